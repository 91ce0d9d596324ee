/*
 * Builds input events by value, setting the type and the fields passed in; GameDriver pushes them
 * into the platform queue and runs frames to have them handled.
 */
#pragma once
// Platform events as tests push them through the real pump path.
#include "engine/platform/Events.h"

namespace KelTest {

// Text is not derived from the key or shift: GameDriver::Type sends 'a' as key 65 with text 'a',
// and 'A' as key 65 with text 'A' and shift set.
inline KEL::Platform::Event KeyDown(int vk, char32_t text = 0, bool shift = false, bool caps = false,
                                    bool repeat = false)
{
    KEL::Platform::Event e;
    e.type = KEL::Platform::EventType::KeyDown;
    e.virtualKey = vk;
    e.text = text;
    e.shift = shift;
    e.capsLock = caps;
    e.repeat = repeat;
    return e;
}

inline KEL::Platform::Event KeyUp(int vk)
{
    KEL::Platform::Event e;
    e.type = KEL::Platform::EventType::KeyUp;
    e.virtualKey = vk;
    return e;
}

// Mouse buttons: 1 left, 2 right, 4 middle; x, y in window pixels.
inline KEL::Platform::Event Button(int code, bool down, int x = 0, int y = 0)
{
    KEL::Platform::Event e;
    e.type = down ? KEL::Platform::EventType::MouseButtonDown : KEL::Platform::EventType::MouseButtonUp;
    // The button code shares the key field, so only the event type tells button 1 from key 1.
    e.virtualKey = code;
    e.x = x;
    e.y = y;
    return e;
}

// The position is absolute: ClickAt at x 100 sends 99, then 100.
inline KEL::Platform::Event Move(int x, int y)
{
    KEL::Platform::Event e;
    e.type = KEL::Platform::EventType::MouseMove;
    e.x = x;
    e.y = y;
    return e;
}

// For events without a payload, such as the Close that GameDriver::Close pushes.
inline KEL::Platform::Event Simple(KEL::Platform::EventType type)
{
    KEL::Platform::Event e;
    e.type = type;
    return e;
}

} // namespace KelTest
