// Checks the tests of the driven game share: what the saved players file
// holds, which sounds a step starts, and the pairs a level's certificate
// wins it with.
#pragma once

#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/players/PlayerList.h"
#include "tests/support/GameDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace KelTest {

// A counter of the current player as players.xml holds it, read back by a
// list of its own; -1 when the file has no current player.
inline int32_t SavedCounter(const char* key)
{
    KEL::KCPlayerList read;
    read.Load(GameDriver::PlayersFile().parent_path().string() + "/");
    auto* profile = dynamic_cast<gPlayer_Solitaire*>(read.GetCurrentPlayer());
    return profile ? profile->GetCounters().GetInt(key) : -1;
}

// Every sound of the "sounds" group marked as not playing, so a step shows
// which ones it starts.
inline void QuietSounds()
{
    for (auto& [name, record] : GetSoundLibrary()->GetGroup("sounds")->records) {
        if (record.sound)
            record.sound->Stop();
    }
}

inline bool SoundStarted(const std::string& name)
{
    const KEL::KSSoundGroup* group = GetSoundLibrary()->GetGroup("sounds");
    auto found = group->records.find(name);
    return found != group->records.end() && found->second.sound && found->second.sound->IsMarkedPlaying();
}

// The pairs that win a level, in order, from its certificate
// ("Pack01/level01" names tests/play/data/certificates/Pack01/level01.txt).
inline std::vector<std::pair<int32_t, int32_t>> CertificatePairs(const std::string& level = "Pack01/level01")
{
    std::ifstream in(SourceDir() / "tests/play/data/certificates" / (level + ".txt"));
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::string word;
    int32_t a = 0;
    int32_t b = 0;
    while (in >> word >> a >> b) {
        EXPECT_EQ(word, "pair");
        pairs.emplace_back(a, b);
    }
    return pairs;
}

} // namespace KelTest
