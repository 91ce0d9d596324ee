/*
 * Holds one pointer to the game object, replaced without deleting the old one, and answers level
 * queries through it.
 */
#include "game/shell/host/GameHost.h"

#include "game/play/level/Gameplay.h"

#include <algorithm>
#include <cmath>

namespace {

gIGameHost* gGameHost = nullptr;

} // namespace

gIGameHost* GetGameHost()
{
    return gGameHost;
}

void SetGameHost(gIGameHost* host)
{
    gGameHost = host;
}

bool IsLevelLoaded()
{
    const gcGameplay* gameplay = gGameHost ? gGameHost->GetGameplay() : nullptr;
    return gameplay && gameplay->IsLoaded();
}

float UsableVolume(float volume, float fallback)
{
    // Comparisons with not-a-number are false, so the clamp alone could not replace it; a fallback
    // of 1.5 still ends as 1.
    if (std::isnan(volume))
        volume = std::isnan(fallback) ? 0.0f : fallback;
    return std::clamp(volume, 0.0f, 1.0f);
}
