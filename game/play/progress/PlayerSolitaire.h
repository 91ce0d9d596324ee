#pragma once
// The solitaire player profile: the engine's profile base plus the
// player's counters (money, jokers, reshuffles, undo moves, slots, strikes,
// the chosen card back and faces), the difficulty, and the progress
// through the level packs, kept apart for the easy and the hard difficulty.
// The current list is always the one the difficulty names.
//
//     gPlayer_Solitaire player;
//     player.AddCounter("player_money", 25);   // player_money_counter too
//     player.AddPack("Pack01", 2);             // level 0 of Pack01 opens
#include "engine/foundation/data/Plist.h"
#include "engine/scene/players/Player.h"
#include "game/play/progress/PackProgress.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace KEL {
class KCTexture;
}

class gPlayer_Solitaire : public KEL::KCPlayer {
public:
    using PackList = std::deque<gPackProgress>;
    // The maximum score of the pack of that name, false when there is no
    // such pack.
    using PackMaxScore = std::function<bool(const std::string& name, int32_t& maxScore)>;

    // List selectors: 0 the easy list, 1 the hard list, any other value the
    // current one.
    static constexpr int32_t kEasyList = 0;
    static constexpr int32_t kHardList = 1;
    static constexpr int32_t kCurrentList = 2;

    // The profile defaults, the counter defaults, difficulty 0; the faces
    // texture is the renderer's default texture.
    gPlayer_Solitaire();
    // Profile, counters (without their observer), both lists and the
    // difficulty; the copy's faces texture is the default texture.
    gPlayer_Solitaire(const gPlayer_Solitaire& other);
    gPlayer_Solitaire& operator=(const gPlayer_Solitaire&) = delete;
    // The faces texture is given back by ReleaseCardFaces, not here.
    ~gPlayer_Solitaire() override = default;

    // The fourteen counters at their defaults, difficulty 0.
    void SetDefaults();

    KEL::gPlist& GetCounters() { return counters_; }
    const KEL::gPlist& GetCounters() const { return counters_; }
    // counter := counter + amount, held at the limits of 32 bits; money
    // also raises player_money_counter. A missing counter reads 0.
    void AddCounter(const std::string& key, int32_t amount);
    // counter := counter - amount, or 0 when amount is greater than it.
    void SubtractCounter(const std::string& key, int32_t amount);
    void SetCounter(const std::string& key, int32_t value);
    // Called after every stored counter value.
    void SetCounterObserver(uintptr_t user, KEL::gPlist::ChangeFunction function);

    int32_t GetDifficulty() const { return difficulty_; }
    // 0 makes the easy list current, any other value the hard list.
    void SetDifficulty(int32_t difficulty) { difficulty_ = difficulty; }

    PackList& GetList(int32_t list);
    const PackList& GetList(int32_t list) const;
    PackList& GetEasyList() { return easy_; }
    PackList& GetHardList() { return hard_; }
    PackList& GetCurrentList() { return difficulty_ == 0 ? easy_ : hard_; }

    // The first record of that name (same bytes) in the list, or null.
    // Records live in a deque: a pointer stays valid while packs are added.
    gPackProgress* FindPackProgress(const std::string& name, int32_t list);
    gLevelInfo* FindLevelProgress(const std::string& name, int32_t index, int32_t list);
    // A new record with one open level, unless the list has that name.
    void AddPack(const std::string& name, int32_t list);
    // One more open level for the record of that name (nothing without one).
    void OpenNextLevel(const std::string& name, int32_t list);
    // last_level of the hard list's record of that name, whatever the
    // difficulty being played (it is only read in the hard difficulty).
    void SetLastLevel(const std::string& name, int32_t index);
    // The easy list holds two records or more and the second has an open
    // level.
    bool IsHardModeUnlocked() const;
    // Records whose total score equals their pack's maximum score; a record
    // whose pack is unknown is not perfect. The packs are asked through
    // maxScore, since the pack list sits above the progress records.
    int32_t CountPerfectPacks(int32_t list, const PackMaxScore& maxScore) const;
    // Records whose total score is at least score.
    int32_t CountPacksWithScore(int32_t score, int32_t list) const;
    // Sums of the total scores, held at the limits of 32 bits.
    int32_t GetEasyScore() const;
    int32_t GetHardScore() const;

    // The texture the card sheet draws faces with.
    KEL::KCTexture* GetFacesTexture() const { return faces_; }
    // Gives back the faces texture and takes the one of the face set named
    // by player_faces_id; an id cards_faces.xml does not list takes its
    // first set, so the cards never lose their faces.
    void LoadCardFaces();
    void ReleaseCardFaces();

    // The profile base, then: child plist (the counters), attribute
    // difficulty, child packs with packs_easy and packs_hard. Reading
    // appends the records to the lists; counters of other number kinds are
    // taken as 32-bit integers.
    void LoadFromXml(const pugi::xml_node& node) override;
    void SaveToXml(pugi::xml_node& node) const override;
    // The profile base, the counters in the settings stream form, the
    // difficulty and both lists. A stream that ends early, or counters
    // that do not decode, fail (false) and leave the profile as it was.
    bool ReadFromStream(KEL::KCBinaryReader& reader) override;
    bool WriteToStream(KEL::KCBinaryWriter& writer) const override;

private:
    static KEL::KCTexture* DefaultTexture();
    bool ReadOwnPart(KEL::KCBinaryReader& reader);

    KEL::gPlist counters_;
    PackList easy_;
    PackList hard_;
    int32_t difficulty_ = 0;
    KEL::KCTexture* faces_ = nullptr;
};

// Every counter held as another number kind (unsigned, short, long, 64-bit,
// float, real) becomes a 32-bit integer, held at its limits (a real is cut
// toward zero, not-a-number is 0). Other kinds stay.
void NormaliseCounters(KEL::gPlist& counters);
