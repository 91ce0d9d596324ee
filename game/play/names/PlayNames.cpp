#include "game/play/names/PlayNames.h"

namespace PlayNames {

using KEL::KENameKind;

void AppendTo(KEL::KCNameTable& table)
{
    table.push_back({KENameKind::kSound, kSoundCardFly, "", 0, "", "game/play/board"});
    table.push_back({KENameKind::kSound, kSoundJokerUse, "", 0, "", "game/play/commands"});
    table.push_back({KENameKind::kSound, kSoundReshuffleUse, "", 0, "", "game/play/commands"});
    for (const char* type : {kHudTypeBase, kHudTypeLevelProgress, kHudTypeMultiplier, kHudTypeLevelProgressBowling,
                             kHudTypeLevelProgressBonus, kHudTypeCounter})
        table.push_back({KENameKind::kHudWindowType, type, "", 0, "", "the HUD window factory"});
}

} // namespace PlayNames
