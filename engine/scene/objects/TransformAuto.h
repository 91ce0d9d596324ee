#pragma once
// A transform whose position is given as a fraction of the design screen:
// windows keep their resting, opening and closing places in it.
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>

namespace KEL {

struct KS_TRANSFORM3_AUTO : KS_TRANSFORM3 {
    KS_VEC2f relative; // fraction of the screen, (0, 0) by default

    // Stores the fraction and places the position at it (z unchanged).
    void SetRelative(float x, float y);

    // The screen size fractions are taken of; 1024 x 768 until set. Positions
    // already set are not recomputed.
    static void SetScreenSize(int32_t width, int32_t height);
    static int32_t GetScreenWidth();
    static int32_t GetScreenHeight();
};

} // namespace KEL
