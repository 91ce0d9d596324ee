/*
 * Translates between SDL's event queue and the engine's own records, in both directions. PollEvent
 * runs queued main-thread tasks, hands out a record left over from the previous SDL event if there
 * is one, and otherwise takes SDL events until Translate makes a record of one. PushEvent goes the
 * other way, building SDL events that later come back through that same path. The two directions
 * must stay in step: a key-down finds its character by looking ahead for the text event that
 * PushKey queues behind it. Render resets leave this path and go to a listener kept under a lock.
 */
#include "engine/platform/Events.h"

#include "engine/platform/Thread.h"
#include "engine/platform/VirtualKeys.h"
#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstring>
#include <deque>
#include <mutex>

namespace KEL::Platform {

namespace {

// Events that one SDL event produced beyond the first (main thread only).
std::deque<Event> gPending;

// Guards gRenderResetListener, which can be replaced while a reset is being reported.
std::mutex gListenerLock;
RenderResetListener gRenderResetListener;

void NotifyRenderReset(EventType type)
{
    // The listener is copied under the lock and called after its release, so a listener that
    // itself calls SetRenderResetListener does not deadlock on the non-recursive mutex.
    RenderResetListener listener;
    {
        std::lock_guard<std::mutex> guard(gListenerLock);
        listener = gRenderResetListener;
    }
    if (listener)
        listener(type);
}

// The first code point of UTF-8 text; 0 for empty or malformed text.
char32_t FirstCodePoint(const char* text)
{
    auto byte = [&](int i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    // The high bits of the lead byte give the sequence length. A stray continuation byte (0x80 to
    // 0xBF) matches no pattern and gives 0, as malformed text does.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0)
        return 0;
    // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // The terminating zero fails this test too, so a sequence cut short ends here and nothing
        // past the end of the string is read.
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    return cp;
}

// Writes up to four bytes and a terminating zero, so out needs room for five. 0x20AC takes the
// three-byte branch and becomes E2 82 AC.
void EncodeUtf8(char32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        out[1] = 0;
    } else if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        out[2] = 0;
    } else if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        out[3] = 0;
    } else {
        out[0] = static_cast<char>(0xF0 | (cp >> 18));
        out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (cp & 0x3F));
        out[4] = 0;
    }
}

// SDL queues the text a key types right after its key-down. Look ahead for
// it without taking anything off the queue: text found before the next key
// event belongs to this key.
char32_t TextOfKeyDown()
{
    SDL_Event ahead[16];
    // Peeking does not pump the system, so only text already queued, within the next 16 events, is
    // found. An error gives a negative count, which skips the loop.
    int count = SDL_PeepEvents(ahead, 16, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i) {
        if (ahead[i].type == SDL_TEXTINPUT)
            return FirstCodePoint(ahead[i].text.text);
        // Without this stop, a key that types nothing, such as an arrow key, would claim the
        // character of the key pressed after it.
        if (ahead[i].type == SDL_KEYDOWN || ahead[i].type == SDL_KEYUP)
            break;
    }
    return 0;
}

// Gives 0 for other buttons, such as the side buttons, which makes TranslateButton drop the event.
int ButtonCode(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return VK::LeftButton;
    case SDL_BUTTON_RIGHT: return VK::RightButton;
    case SDL_BUTTON_MIDDLE: return VK::MiddleButton;
    default: return 0;
    }
}

uint8_t SdlButton(int code)
{
    switch (code) {
    case VK::LeftButton: return SDL_BUTTON_LEFT;
    case VK::RightButton: return SDL_BUTTON_RIGHT;
    case VK::MiddleButton: return SDL_BUTTON_MIDDLE;
    default: return 0;
    }
}

bool MainWindowMinimised()
{
    SDL_Window* window = ToSdlWindow(GetMainWindow());
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

// A focus change becomes two records: an activation (carrying the
// minimised flag), which the window procedure tells apart by its code, and
// then the focus change itself.
bool TranslateFocus(bool gained, Event& out)
{
    // The two parts are combined as bits: focus gained while minimised gives 0x10001, focus lost
    // while minimised gives 0x10000. Without a main window the flag stays clear.
    out.type = EventType::Activate;
    out.activation = (gained ? kActivationActive : kActivationInactive) |
                     (MainWindowMinimised() ? kActivationMinimised : 0);
    Event focus;
    focus.type = gained ? EventType::FocusGained : EventType::FocusLost;
    // PollEvent empties this queue before it asks SDL again, so no other event comes between the
    // two records.
    gPending.push_back(focus);
    return true;
}

bool TranslateWindowEvent(const SDL_WindowEvent& window, Event& out)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: return TranslateFocus(true, out);
    case SDL_WINDOWEVENT_FOCUS_LOST: return TranslateFocus(false, out);
    case SDL_WINDOWEVENT_CLOSE:
        out.type = EventType::Close;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
        // Repainting is handled here and gives no record. The window is looked up by its ID
        // because it may be gone by the time the event is taken.
        if (SDL_Window* w = SDL_GetWindowFromID(window.windowID))
            PaintWindowBackground(w);
        return false;
    default: return false;
    }
}

bool TranslateKey(const SDL_KeyboardEvent& key, Event& out)
{
    out.virtualKey = VirtualKeyFromScancode(key.keysym.scancode);
    if (out.virtualKey == 0)
        return false;
    if (key.type == SDL_KEYUP) {
        out.type = EventType::KeyUp;
        return true;
    }
    out.type = EventType::KeyDown;
    // Works only because SDL_PollEvent has already removed this key-down from the queue; otherwise
    // the look-ahead would meet it first and stop.
    out.text = TextOfKeyDown();
    out.shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    out.capsLock = (key.keysym.mod & KMOD_CAPS) != 0;
    out.repeat = key.repeat != 0;
    return true;
}

bool TranslateButton(const SDL_MouseButtonEvent& button, Event& out)
{
    out.virtualKey = ButtonCode(button.button);
    if (out.virtualKey == 0)
        return false;
    out.type = button.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
    out.x = button.x;
    out.y = button.y;
    return true;
}

// One SDL event into at most one record (a second one goes to gPending);
// false when the event means nothing to the engine.
bool Translate(const SDL_Event& sdl, Event& out)
{
    // PollEvent passes the same record for each SDL event it tries, so fields set by a rejected
    // one must be cleared.
    out = Event{};
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return TranslateKey(sdl.key, out);
    case SDL_MOUSEMOTION:
        out.type = EventType::MouseMove;
        out.x = sdl.motion.x;
        out.y = sdl.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return TranslateButton(sdl.button, out);
    case SDL_WINDOWEVENT: return TranslateWindowEvent(sdl.window, out);
    case SDL_QUIT:
        out.type = EventType::Close;
        return true;
    case SDL_RENDER_TARGETS_RESET:
        NotifyRenderReset(EventType::RenderTargetsReset);
        return false;
    case SDL_RENDER_DEVICE_RESET:
        NotifyRenderReset(EventType::RenderDeviceReset);
        return false;
    default:
        // Text input travels with its key-down (see TextOfKeyDown).
        return false;
    }
}

SDL_Event KeyEvent(const Event& event)
{
    SDL_Event sdl{};
    sdl.type = event.type == EventType::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
    sdl.key.state = event.type == EventType::KeyDown ? SDL_PRESSED : SDL_RELEASED;
    sdl.key.repeat = event.repeat ? 1 : 0;
    sdl.key.keysym.scancode = static_cast<SDL_Scancode>(ScancodeFromVirtualKey(event.virtualKey));
    sdl.key.keysym.sym = SDL_GetKeyFromScancode(sdl.key.keysym.scancode);
    uint16_t mod = 0;
    // One side is enough for the round trip, since TranslateKey tests KMOD_SHIFT, which covers
    // both Shift keys.
    if (event.shift)
        mod |= KMOD_LSHIFT;
    if (event.capsLock)
        mod |= KMOD_CAPS;
    sdl.key.keysym.mod = mod;
    return sdl;
}

Uint32 MainWindowId()
{
    SDL_Window* window = ToSdlWindow(GetMainWindow());
    return window ? SDL_GetWindowID(window) : 0;
}

bool Push(SDL_Event& sdl)
{
    sdl.common.timestamp = SDL_GetTicks();
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error; the last two both count as failure.
    return SDL_PushEvent(&sdl) == 1;
}

bool PushKey(const Event& event)
{
    // A key without a scancode is refused before anything is queued, so its text is not left
    // behind alone.
    if (ScancodeFromVirtualKey(event.virtualKey) == 0)
        return false;
    SDL_Event key = KeyEvent(event);
    key.key.windowID = MainWindowId();
    if (!Push(key))
        return false;
    if (event.type != EventType::KeyDown || event.text == 0)
        return true;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = MainWindowId();
    EncodeUtf8(event.text, text.text.text);
    // The text must follow its key-down for TextOfKeyDown to find it. A false result here still
    // leaves the key-down queued.
    return Push(text);
}

bool PushWindowEvent(SDL_WindowEventID id)
{
    SDL_Event sdl{};
    sdl.type = SDL_WINDOWEVENT;
    sdl.window.event = static_cast<Uint8>(id);
    sdl.window.windowID = MainWindowId();
    return Push(sdl);
}

bool PushButton(const Event& event)
{
    SDL_Event sdl{};
    bool down = event.type == EventType::MouseButtonDown;
    sdl.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    sdl.button.button = SdlButton(event.virtualKey);
    if (sdl.button.button == 0)
        return false;
    sdl.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    sdl.button.clicks = 1;
    sdl.button.x = event.x;
    sdl.button.y = event.y;
    sdl.button.windowID = MainWindowId();
    return Push(sdl);
}

bool PushSimple(Uint32 type)
{
    SDL_Event sdl{};
    sdl.type = type;
    return Push(sdl);
}

} // namespace

bool PollEvent(Event& event)
{
    // Runs on every call, even when a pending record is returned without touching SDL.
    RunMainThreadTasks();
    if (!gPending.empty()) {
        event = gPending.front();
        gPending.pop_front();
        return true;
    }
    if (!InitVideo())
        return false;
    SDL_Event sdl;
    // Events without a record are skipped here, so false means that SDL's queue ran empty and not
    // that one event was ignored.
    while (SDL_PollEvent(&sdl)) {
        if (Translate(sdl, event))
            return true;
    }
    return false;
}

bool PushEvent(const Event& event)
{
    if (!InitVideo())
        return false;
    switch (event.type) {
    case EventType::KeyDown:
    case EventType::KeyUp: return PushKey(event);
    case EventType::MouseMove: {
        SDL_Event sdl{};
        sdl.type = SDL_MOUSEMOTION;
        sdl.motion.x = event.x;
        sdl.motion.y = event.y;
        sdl.motion.windowID = MainWindowId();
        return Push(sdl);
    }
    case EventType::MouseButtonDown:
    case EventType::MouseButtonUp: return PushButton(event);
    // Comes back from PollEvent as two records, Activate and then FocusGained, because
    // TranslateFocus handles it like a real focus change.
    case EventType::FocusGained: return PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    case EventType::FocusLost: return PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    case EventType::Close: return PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    case EventType::RenderTargetsReset: return PushSimple(SDL_RENDER_TARGETS_RESET);
    case EventType::RenderDeviceReset: return PushSimple(SDL_RENDER_DEVICE_RESET);
    default: return false;
    }
}

void SetRenderResetListener(RenderResetListener listener)
{
    // Waits only for the copy in NotifyRenderReset, not for the call itself, so a replaced
    // listener may still be running, or about to run, when this returns.
    std::lock_guard<std::mutex> guard(gListenerLock);
    gRenderResetListener = std::move(listener);
}

} // namespace KEL::Platform
