#include "engine/scene/gui/HitArea.h"

#include <cmath>

namespace KEL {

KC_HIT_AREA::KC_HIT_AREA(int32_t kind_, KS_TRANSFORM3* transform_, float width_, float height_)
    : kind(kind_), width(width_), height(height_), transform(transform_)
{
}

bool KC_HIT_AREA::Contains(float x, float y) const
{
    if (!transform || (kind != kCircle && kind != kRectangle))
        return false;
    const KS_TRANSFORM3 world = transform->GetWorld();
    const float px = world.position.x;
    const float py = world.position.y;
    if (kind == kCircle) {
        const float r = width;
        if (x > px + r || x < px - r || y > py + r || y < py - r)
            return false;
        return r > std::hypot(x - px, y - py);
    }
    // Into the rectangle's frame: turned back about its centre; the offsets
    // stay in design pixels and are compared with the scaled half sizes.
    float dx = x - px;
    float dy = y - py;
    const float r = world.rotation.z;
    if (r != 0.0f) {
        const float c = std::cos(-r);
        const float s = std::sin(-r);
        const float tx = dx * c - dy * s;
        dy = dy * c + dx * s;
        dx = tx;
    }
    const float halfWidth = width * std::fabs(world.scale.x) * 0.5f;
    const float halfHeight = height * std::fabs(world.scale.y) * 0.5f;
    return -halfWidth < dx && dx < halfWidth && -halfHeight < dy && dy < halfHeight;
}

} // namespace KEL
