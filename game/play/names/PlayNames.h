#pragma once
// The names the solitaire play code hands to data (sounds it plays, windows
// it shows, effects it starts, texts it formats, trophies it reports, the
// HUD window types its factory creates), written once here and listed for
// the data linter (engine/scene/names/SceneNames.h tells how the tables
// work and how to add a name).
//
//     for (const PlayNames::KSCounterTrophies& row : PlayNames::kCounterTrophies)
//         if (row.counter == changedKey) ...   // report to each of row.trophies
#include "engine/scene/names/SceneNames.h"

#include <span>

namespace PlayNames {

// Sounds of the group "sounds".
inline constexpr char kSoundCardFly[] = "card_fly";
inline constexpr char kSoundJokerUse[] = "joker_use";
inline constexpr char kSoundReshuffleUse[] = "reshuffle_use";
inline constexpr char kSoundCardMatch[] = "card_match";
inline constexpr char kSoundCardSelect[] = "card_select";
inline constexpr char kSoundJokerClick[] = "joker_click";
inline constexpr char kSoundMultiplier[] = "multiplier";
inline constexpr char kSoundButtonClick[] = "btnclick";

// Windows of the scenes list the level controller shows and closes.
inline constexpr char kWindowLevelScore[] = "gameplay_score";
inline constexpr char kWindowFinishPanel[] = "gameplay_finish";
inline constexpr char kWindowPause[] = "gameplay_pause";
inline constexpr char kWindowLevels[] = "levels";

// Effects of fx.xml the level controller starts at the pointer after a
// match: the points as rising text (a font drawer, whose text it sets) and
// a burst of sparks (a sprite drawer).
inline constexpr char kEffectPairFont[] = "pair_font";
inline constexpr char kEffectPairSprite[] = "pair_sprite";

// The level's name in the HUD, formatted with the level's number.
inline constexpr char kTextLevelNumber[] = "game_txt_level_number";
inline constexpr char kTextLevelNumberFormat[] = "%d";

// The trophies the level controller reports a player counter to when the
// counter changes: the value it sends is named after the counter and is
// an int.
struct KSCounterTrophies {
    const char* counter;
    std::span<const char* const> trophies;
};
inline constexpr const char* kTrophiesJoker[] = {"achievements_txt_joker01_name", "achievements_txt_joker02_name",
                                                 "achievements_txt_joker03_name"};
inline constexpr const char* kTrophiesReshuffle[] = {"achievements_txt_reshuffle01_name",
                                                     "achievements_txt_reshuffle02_name",
                                                     "achievements_txt_reshuffle03_name"};
inline constexpr const char* kTrophiesSlots[] = {"trophy_slots"};
inline constexpr const char* kTrophiesStrikes[] = {"achievements_txt_score_max01_name",
                                                   "achievements_txt_score_max02_name",
                                                   "achievements_txt_score_max03_name"};
inline constexpr const char* kTrophiesMoney[] = {"achievements_txt_score01_name", "achievements_txt_score02_name",
                                                 "achievements_txt_score03_name"};
inline constexpr const char* kTrophiesUndoBought[] = {"achievements_txt_mulligan_name"};
inline constexpr KSCounterTrophies kCounterTrophies[] = {
    {"player_joker_counter", kTrophiesJoker},
    {"player_shuffle_counter", kTrophiesReshuffle},
    {"player_slots_amount", kTrophiesSlots},
    {"player_strike_counter_max", kTrophiesStrikes},
    {"player_money", kTrophiesMoney},
    {"player_undo_bought", kTrophiesUndoBought},
};

// The trophies the level controller reports the packs to after a level,
// with an unnamed value: the number of packs of a list (easy, hard) with
// the pack score, the number of packs won with every level perfect (both
// int), and whether every pack of a list is won (bool).
inline constexpr const char* kTrophiesPacksEasy[] = {"trophy_packs_normalmode_01", "trophy_packs_normalmode_02",
                                                     "trophy_packs_normalmode_03"};
inline constexpr const char* kTrophiesPacksHard[] = {"trophy_packs_hardmode_01", "trophy_packs_hardmode_02",
                                                     "trophy_packs_hardmode_03"};
inline constexpr const char* kTrophiesPerfectPacksEasy[] = {"achievements_txt_easy_score01_name",
                                                            "achievements_txt_easy_score02_name",
                                                            "achievements_txt_easy_score03_name"};
inline constexpr const char* kTrophiesPerfectPacksHard[] = {"achievements_txt_hard_score01_name",
                                                            "achievements_txt_hard_score02_name",
                                                            "achievements_txt_hard_score03_name"};
inline constexpr const char* kTrophiesAllPacksEasy[] = {"achievements_txt_easy_all_levels_name"};
inline constexpr const char* kTrophiesAllPacksHard[] = {"achievements_txt_hard_all_levels_name"};

// The `_type` names of the HUD windows (the HUD list of an edition).
inline constexpr char kHudTypeBase[] = "NR_HUD_BASE";
inline constexpr char kHudTypeLevelProgress[] = "NR_HUD_LEVEL_PROGRESS";
inline constexpr char kHudTypeMultiplier[] = "HUD_MULTIPLER";
inline constexpr char kHudTypeLevelProgressBowling[] = "NR_HUD_LEVEL_PROGRESS_BOWLING";
inline constexpr char kHudTypeLevelProgressBonus[] = "HUD_LEVEL_PROGRESS_BONUS";
inline constexpr char kHudTypeCounter[] = "HUD_COUNTER";

// Appends the names the play layer's code uses.
void AppendTo(KEL::KCNameTable& table);

} // namespace PlayNames
