/*
 * Scales screen fractions to pixels by one screen size shared by all transforms of this type: at
 * 1024 x 768, (0.5, 0.25) becomes (512, 192). A new size affects only later calls.
 */
#include "engine/scene/objects/TransformAuto.h"

namespace KEL {

namespace {
int32_t gScreenWidthFactor = 1024;
int32_t gScreenHeightFactor = 768;
} // namespace

void KS_TRANSFORM3_AUTO::SetRelative(float x, float y)
{
    relative.Set(x, y);
    position.x = x * static_cast<float>(gScreenWidthFactor);
    position.y = y * static_cast<float>(gScreenHeightFactor);
}

void KS_TRANSFORM3_AUTO::SetScreenSize(int32_t width, int32_t height)
{
    gScreenWidthFactor = width;
    gScreenHeightFactor = height;
}

int32_t KS_TRANSFORM3_AUTO::GetScreenWidth()
{
    return gScreenWidthFactor;
}

int32_t KS_TRANSFORM3_AUTO::GetScreenHeight()
{
    return gScreenHeightFactor;
}

} // namespace KEL
