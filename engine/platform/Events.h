#pragma once
// The event pump: SDL events translated into the small records the engine
// handles, with virtual-key codes, mouse buttons 1/2/4 and positions in
// window client pixels.
#include <cstdint>
#include <functional>

namespace KEL::Platform {

enum class EventType {
    None,
    KeyDown,         // virtualKey, text, shift, capsLock, repeat
    KeyUp,           // virtualKey
    MouseMove,       // x, y
    MouseButtonDown, // virtualKey 1 left, 2 right, 4 middle; x, y
    MouseButtonUp,   // as MouseButtonDown
    Activate,        // activation
    FocusGained,
    FocusLost,
    Close,           // the user asks to close the window
    RenderTargetsReset, // for the draw device (see SetRenderResetListener)
    RenderDeviceReset,
};

// Activation codes: the low word is the state, the high word the minimised
// flag, as the engine's window procedure expects them.
constexpr uint32_t kActivationInactive = 0;
constexpr uint32_t kActivationActive = 1;
constexpr uint32_t kActivationClickActive = 2;
constexpr uint32_t kActivationMinimised = 0x10000;

struct Event {
    EventType type = EventType::None;
    int virtualKey = 0;
    // Key down: the character the key types with the current layout and
    // modifiers (known before the key-down is handed on), 0 when none.
    char32_t text = 0;
    bool shift = false;    // key down: a Shift key is held
    bool capsLock = false; // key down: Caps Lock is on
    bool repeat = false;   // key down: an auto-repeat
    int x = 0;
    int y = 0;
    uint32_t activation = 0;
};

// Takes the next event of the queue, pumping the system first when the
// queue is empty; false when none is left. Tasks queued for the main thread
// run before the first event is taken. Focus changes arrive as an Activate
// event followed by FocusGained or FocusLost. Render resets are handed to
// the render-reset listener and not returned.
bool PollEvent(Event& event);

// Feeds an event through the real pump path: it is turned into the SDL
// events the system would send (a key down with text also queues the
// matching text input) and pushed onto SDL's queue. For tests. Activate
// events cannot be pushed (the system reports focus changes instead).
bool PushEvent(const Event& event);

// Called on the main thread, from PollEvent, when SDL reports that render
// targets (RenderTargetsReset) or the whole render device
// (RenderDeviceReset) were reset. One listener; an empty function removes it.
using RenderResetListener = std::function<void(EventType)>;
void SetRenderResetListener(RenderResetListener listener);

} // namespace KEL::Platform
