#pragma once
// The names the solitaire play code hands to data (sounds it plays, the
// HUD window types its factory creates), written once here and listed for
// the data linter (engine/scene/names/SceneNames.h tells how the tables
// work and how to add a name).
#include "engine/scene/names/SceneNames.h"

namespace PlayNames {

// Sounds of the group "sounds".
inline constexpr char kSoundCardFly[] = "card_fly";
inline constexpr char kSoundJokerUse[] = "joker_use";
inline constexpr char kSoundReshuffleUse[] = "reshuffle_use";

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
