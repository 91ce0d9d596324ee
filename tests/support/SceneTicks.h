#pragma once
// Drives engine objects one event at a time, as their lists do.
#include "engine/foundation/core/FrameClock.h"
#include "engine/scene/objects/BaseObject.h"

namespace KelTest {

// One update of an object with the frame delta already set.
inline int32_t Tick(KEL::KC_BASE& object) { return object.Process(KEL::kEventTick, 0, 0, 0, 0); }

// Sets the frame delta, then runs one update.
inline int32_t Tick(KEL::KC_BASE& object, float dt)
{
    KEL::gFrameDelta = dt;
    return Tick(object);
}

} // namespace KelTest
