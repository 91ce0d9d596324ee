/*
 * Turns platform events into per-key states, typed text, a last key and a mouse position, and
 * tells the application through slots. PumpMessages drains the event queue; each event goes first
 * to the KCInput methods through HandleInputEvent, then to WindowProcedure. The KCInput methods
 * change the state before they fire a slot, so a handler already reads the new values. NewFrame
 * has to run before the pump of its frame: run after it, a fresh press would turn from 1 to 2 and
 * the typed text would be lost before anyone read them.
 */
#include "engine/foundation/window/Input.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/platform/Events.h"

#include <cwctype>

namespace KEL {

KCInput* gInput = nullptr;
KS_POINT* gMousePosition = nullptr;

KCInput::KCInput()
{
    gInput = this;
    gMousePosition = &mousePosition;
}

KCInput::~KCInput()
{
    // A KCInput constructed later has taken over both globals, and its registration must survive
    // the end of this one.
    if (gInput == this) {
        gInput = nullptr;
        gMousePosition = nullptr;
    }
}

bool IsNonTextKey(int code)
{
    switch (code) {
    case 8: case 13: case 16: case 17: case 20: case 27:
    case 35: case 36: case 37: case 38: case 39: case 40:
    case 45: case 46:
        return true;
    default:
        return false;
    }
}

void KCInput::NewFrame()
{
    text[0] = 0;
    lastKey = 0;
    for (int code = 0; code < 256; ++code) {
        uint8_t& state = keyStates[code];
        // The release mark lasts one frame: 255 becomes 0 here, while a held key counts 1, 2, 3 up
        // to 125 and then goes back to 2. Byte 20 is left out because counting would spoil the
        // flag.
        if (state == kKeyWentUp)
            state = kKeyUp;
        else if (code != kUpperCaseFlag && state != kKeyUp && ++state > 125)
            state = 2;
    }
}

// Counts down events on top of the ageing in NewFrame. A state of 121 to 125 drops to 2, so the
// counter stays far from 255, which means released. The cast of the code keeps the index within
// the 256 states.
void KCInput::AdvanceKeyState(int code)
{
    uint8_t& state = keyStates[static_cast<uint8_t>(code)];
    // Released and pressed again within one frame: a new press, not lost.
    if (state == kKeyWentUp)
        state = kKeyWentDown;
    else if (static_cast<int8_t>(state) > 120)
        state = 2;
    else
        ++state;
}

void KCInput::TranslateText(int code, char32_t typed)
{
    char32_t ch = typed;
    bool letter = code >= 'A' && code <= 'Z';
    // Where the system typed nothing (a letter, digit or space with Control
    // held), the key's own character stands in.
    if (ch == 0 && (letter || (code >= '0' && code <= '9') || code == ' '))
        ch = static_cast<char32_t>(code);
    // Text typed earlier in the same frame stays; otherwise the latest character replaces it.
    if (ch == 0)
        return;
    // Letters take their case from the upper-case flag alone, so Caps Lock
    // and Shift together give lower case; other keys keep what the layout
    // typed with Shift.
    if (letter) {
        // With Control+A typed is 0, so ch becomes 'A', and with the flag clear the text is 'a'.
        auto wide = static_cast<wint_t>(ch);
        ch = static_cast<char32_t>(IsUpperCase() ? std::towupper(wide) : std::towlower(wide));
    }
    text[0] = static_cast<wchar_t>(ch);
    text[1] = 0;
}

void KCInput::OnKeyDown(int code, char32_t typed)
{
    lastKey = code;
    if (code != kUpperCaseFlag)
        AdvanceKeyState(code);
    if (!IsNonTextKey(code))
        TranslateText(code, typed);
    FireSlot(AppKeyDown, static_cast<uintptr_t>(code));
}

void KCInput::OnKeyUp(int code)
{
    if (code != kUpperCaseFlag)
        keyStates[static_cast<uint8_t>(code)] = kKeyWentUp;
    FireSlot(AppKeyUp, static_cast<uintptr_t>(code));
}

void KCInput::OnButtonDown(int code)
{
    lastKey = code;
    AdvanceKeyState(code);
    FireSlot(AppKeyDown, static_cast<uintptr_t>(code));
}

void KCInput::OnButtonUp(int code)
{
    keyStates[static_cast<uint8_t>(code)] = kKeyWentUp;
    FireSlot(AppKeyUp, static_cast<uintptr_t>(code));
}

void KCInput::OnMouseMove(const KS_POINT& position)
{
    // This is the position before the latest move event, not that of the last frame; several moves
    // may arrive in one frame.
    previousMousePosition = mousePosition;
    mousePosition = position;
    FireSlot(AppMouseMove);
}

void KCInput::SetUpperCaseFlag(bool shiftDown, bool capsLockOn)
{
    keyStates[kUpperCaseFlag] = shiftDown != capsLockOn ? 1 : 0;
}

namespace {

void HandleInputEvent(KCInput* input, KCNativeWindow* window, const Platform::Event& event)
{
    switch (event.type) {
    case Platform::EventType::KeyDown:
        // Must come before OnKeyDown, which reads the flag to choose the case of a letter.
        input->SetUpperCaseFlag(event.shift, event.capsLock);
        input->OnKeyDown(event.virtualKey, event.text);
        break;
    case Platform::EventType::KeyUp:
        input->OnKeyUp(event.virtualKey);
        break;
    case Platform::EventType::MouseMove:
        input->OnMouseMove(window ? window->ClientToDesign(event.x, event.y) : KS_POINT(event.x, event.y));
        break;
    case Platform::EventType::MouseButtonDown:
        input->OnButtonDown(event.virtualKey);
        break;
    case Platform::EventType::MouseButtonUp:
        input->OnButtonUp(event.virtualKey);
        break;
    default:
        break;
    }
}

} // namespace

void PumpMessages(KCInput* input, KCNativeWindow* window)
{
    Platform::Event event;
    while (Platform::PollEvent(event)) {
        // Without an input object the focus and close events still reach WindowProcedure.
        if (input)
            HandleInputEvent(input, window, event);
        WindowProcedure(event);
    }
}

} // namespace KEL
