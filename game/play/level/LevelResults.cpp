/*
 * Judges and formats a level's result from its list of ball values, and turns stored progress into
 * unlocks and trophy values. The functions keep no state between calls: results come in as
 * arguments, and just the formatter asks the edition whether bowling rules apply.
 * UnlockNextLevelAndPack alone changes what it is given, the player. It reads the pack's total
 * from the player's record, so a fresh result counts towards the next pack only if it was stored
 * there first.
 */
#include "game/play/level/LevelResults.h"

#include "engine/foundation/data/Plist.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/names/PlayNames.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/LevelInfo.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"

#include <string>

namespace {

constexpr int32_t kTenthFrame = 9;
constexpr int32_t kPins = 10;

bool IsBowlingEdition()
{
    return GetEdition().GetBool("bowling");
}

} // namespace

bool IsBowlingFrameOpenFor(int32_t frame, const std::vector<int32_t>& balls)
{
    // Summed in 64 bits so that large values cannot overflow before the comparisons.
    const int64_t sum = [&] {
        int64_t total = 0;
        for (int32_t v : balls)
            total += v;
        return total;
    }();
    const size_t n = balls.size();
    // With no balls the frame is open; {7} leaves it open, while {10} or {7, 2} closes it.
    if (frame != kTenthFrame)
        return n <= 1 && sum <= kPins - 1;
    if (n >= 3)
        return false;
    // Fewer than two balls always leave the tenth open. {3, 4} sums to 7 and ends it; {3, 7} or
    // {10, 2} reaches 10 and earns a third ball.
    return !(n == 2 && sum < kPins);
}

bool IsBetterResult(const std::vector<int32_t>& stored, int32_t freshTotal, size_t freshCount)
{
    const int32_t storedTotal = SumIntVector(stored);
    // A full tie in sum and count keeps the stored values.
    return storedTotal < freshTotal || (storedTotal == freshTotal && stored.size() > freshCount);
}

std::wstring FormatFrameScores(const std::vector<int32_t>& values, int32_t count, const std::wstring& separator)
{
    if (!IsBowlingEdition())
        return std::to_wstring(SumIntVector(values)) + separator + std::to_wstring(count);
    std::wstring text;
    bool opensFrame = true;
    int32_t previous = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const int32_t v = values[i];
        // A value that opens a frame ignores the one before it, so {10, 10} gives "X X" while {0,
        // 10} gives "0 /". The 64-bit type keeps p + v from overflowing.
        const int64_t p = opensFrame ? 0 : previous;
        std::wstring entry;
        if (p + v == kPins)
            entry = opensFrame ? L"X" : L"/";
        else
            entry = std::to_wstring(v);
        if (i > 0)
            text += separator;
        text += entry;
        // Only a value after "X" or "/" opens a frame again.
        opensFrame = entry == L"X" || entry == L"/";
        previous = v;
    }
    return text;
}

std::wstring FormatLevelScoreText(const gLevelInfo& record, const gcCardsBoard& board, const std::wstring& separator)
{
    return FormatFrameScores(record.GetProgress(), board.GetSpecialCount(), separator);
}

void UnlockNextLevelAndPack(gPlayer_Solitaire& player, const gPackList& packs)
{
    const gPackInfo* pack = packs.GetCurrentPack();
    if (!pack)
        return;
    const std::string name = pack->GetName();
    const int32_t level = packs.GetCurrentLevelIndex();
    gPackProgress* record = player.FindPackProgress(name, gPlayer_Solitaire::kCurrentList);
    // The bound is tested first, so the last level (index 9 of 10) never looks up a level beyond
    // the pack. An existing next record is left alone, which makes replays harmless.
    if (static_cast<int64_t>(level) + 1 < pack->GetLevelCount() && record && !record->GetLevel(level + 1))
        player.OpenNextLevel(name, gPlayer_Solitaire::kCurrentList);
    player.SetLastLevel(name, level);
    const gPackInfo* next = packs.GetPack(pack->GetIndex() + 1);
    // Without a progress record for the current pack neither unlock happens, though the last level
    // is still set. The lookup keeps an already opened pack from being added again.
    if (next && record && record->GetTotalScore() >= pack->GetScoreToWin() &&
        !player.FindPackProgress(next->GetName(), gPlayer_Solitaire::kCurrentList))
        player.AddPack(next->GetName(), gPlayer_Solitaire::kCurrentList);
}

std::array<KSPackTrophyValue, 6> PackTrophyValues(const gPlayer_Solitaire& player, const gPackList* packs)
{
    constexpr int32_t kPackScore = 300;
    // Each helper fills just the field its trophy kind uses; the others keep their defaults.
    const auto integer = [](int32_t n) {
        KEL::KCTrophyValue value;
        value.intValue = n;
        return value;
    };
    const auto boolean = [](bool b) {
        KEL::KCTrophyValue value;
        value.boolValue = b;
        return value;
    };
    constexpr int32_t kEasy = gPlayer_Solitaire::kEasyList;
    constexpr int32_t kHard = gPlayer_Solitaire::kHardList;
    // A null pack list makes both all-packs values false; the four counts do not need it.
    return {{
        {PlayNames::kTrophiesPacksEasy, integer(player.CountPacksWithScore(kPackScore, kEasy))},
        {PlayNames::kTrophiesPacksHard, integer(player.CountPacksWithScore(kPackScore, kHard))},
        {PlayNames::kTrophiesPerfectPacksEasy, integer(CountPerfectPacks(player, kEasy))},
        {PlayNames::kTrophiesPerfectPacksHard, integer(CountPerfectPacks(player, kHard))},
        {PlayNames::kTrophiesAllPacksEasy, boolean(packs && packs->AreAllPacksWon(kEasy))},
        {PlayNames::kTrophiesAllPacksHard, boolean(packs && packs->AreAllPacksWon(kHard))},
    }};
}
