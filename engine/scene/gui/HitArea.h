#pragma once
// The area a control tests the mouse against: nothing, a circle or a
// rectangle that follows a transform.
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>

namespace KEL {

struct KC_HIT_AREA {
    enum : int32_t {
        kNone = 0,      // never hit
        kCircle = 1,    // radius = width, not scaled
        kRectangle = 2, // width x height, scaled and turned with the transform
    };

    KC_HIT_AREA(int32_t kind, KS_TRANSFORM3* transform, float width, float height);

    void SetWidth(float value) { width = value; }
    void SetHeight(float value) { height = value; }

    // Design pixels. A circle holds the points closer to the world position
    // than the radius. A rectangle is width x |scale x| by height x
    // |scale y| of the world transform, centred on the world position and
    // turned with its z rotation; edges are outside, so a scale of 0 hits
    // nothing.
    bool Contains(float x, float y) const;

    int32_t kind;
    float width;
    float height;
    int32_t spare[2] = {0, 0};
    KS_TRANSFORM3* transform; // followed, not owned
};

} // namespace KEL
