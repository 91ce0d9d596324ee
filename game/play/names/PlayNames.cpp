/*
 * Fills the caller's name table for the data linter, one row per name, with the source folder of
 * the using code in the last field. Rows are only appended, so a second call on the same table
 * would list every name twice. Most kinds leave the value field empty, while effects, format keys
 * and counter trophies put their extra fact there.
 */
#include "game/play/names/PlayNames.h"

namespace PlayNames {

using KEL::KENameKind;

namespace {

constexpr char kLevel[] = "game/play/level";

void AppendTrophies(KEL::KCNameTable& table, std::span<const char* const> trophies, const char* value,
                    const char* valueType)
{
    // One value and one type serve the whole group, so trophies that expect different types need
    // separate calls.
    for (const char* trophy : trophies)
        table.push_back({KENameKind::kTrophy, trophy, value, 0, valueType, kLevel});
}

} // namespace

void AppendTo(KEL::KCNameTable& table)
{
    table.push_back({KENameKind::kSound, kSoundCardFly, "", 0, "", "game/play/board"});
    table.push_back({KENameKind::kSound, kSoundJokerUse, "", 0, "", "game/play/commands"});
    table.push_back({KENameKind::kSound, kSoundReshuffleUse, "", 0, "", "game/play/commands"});
    for (const char* sound : {kSoundCardMatch, kSoundCardSelect, kSoundJokerClick, kSoundMultiplier})
        table.push_back({KENameKind::kSound, sound, "", 0, "", kLevel});
    table.push_back({KENameKind::kSound, kSoundButtonClick, "", 0, "", "game/play/packs"});

    for (const char* window : {kWindowLevelScore, kWindowFinishPanel, kWindowPause, kWindowLevels})
        table.push_back({KENameKind::kWindow, window, "", 0, "", kLevel});

    // The value field names the drawer kind here, font for the first effect and sprite for the
    // second.
    table.push_back({KENameKind::kEffect, kEffectPairFont, KEL::SceneNames::kDrawerFont, 0, "", kLevel});
    table.push_back({KENameKind::kEffect, kEffectPairSprite, KEL::SceneNames::kDrawerSprite, 0, "", kLevel});

    table.push_back({KENameKind::kFormatKey, kTextLevelNumber, kTextLevelNumberFormat, 0, "", kLevel});

    // The player_joker_counter row, for example, adds three trophy rows, each with that counter
    // name as its value.
    for (const KSCounterTrophies& row : kCounterTrophies)
        AppendTrophies(table, row.trophies, row.counter, "int");
    // The arrays are wrapped in spans because bare array names in this list would decay to
    // pointers and lose their lengths.
    for (std::span<const char* const> trophies :
         {std::span<const char* const>(kTrophiesPacksEasy), std::span<const char* const>(kTrophiesPacksHard),
          std::span<const char* const>(kTrophiesPerfectPacksEasy),
          std::span<const char* const>(kTrophiesPerfectPacksHard)})
        AppendTrophies(table, trophies, "", "int");
    AppendTrophies(table, kTrophiesAllPacksEasy, "", "bool");
    AppendTrophies(table, kTrophiesAllPacksHard, "", "bool");

    for (const char* type : {kHudTypeBase, kHudTypeLevelProgress, kHudTypeMultiplier, kHudTypeLevelProgressBowling,
                             kHudTypeLevelProgressBonus, kHudTypeCounter})
        table.push_back({KENameKind::kHudWindowType, type, "", 0, "", "game/play/hud"});
}

} // namespace PlayNames
