/*
 * Appends three rows to the caller's table, two sound groups and one window type, and keeps the
 * rows already there.
 */
#include "engine/scene/names/SceneNames.h"

namespace KEL::SceneNames {

void AppendTo(KCNameTable& table)
{
    table.push_back({KENameKind::kSoundGroup, kSoundGroupSounds, "", 0, "", "engine/scene/tutorial"});
    table.push_back({KENameKind::kSoundGroup, kSoundGroupMusic, "", 0, "", "the music playlist"});
    table.push_back({KENameKind::kWindowType, kWindowTypeConfirm, "", 0, "", "engine/scene/windows"});
}

} // namespace KEL::SceneNames
