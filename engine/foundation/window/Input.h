#pragma once
// The input state: key and mouse-button states by virtual-key code, the
// character typed this frame, the last key pressed and the mouse position
// in design pixels; and the message pump that fills it once per frame.
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>

namespace KEL {

class KCNativeWindow;

// Key states: 0 up, 1 went down this frame, 2..125 held (a counter that
// wraps from 125 back to 2), 255 went up this frame.
constexpr uint8_t kKeyUp = 0;
constexpr uint8_t kKeyWentDown = 1;
constexpr uint8_t kKeyWentUp = 255;
// Byte 20 of the states (the Caps Lock code) is no key state: it holds the
// upper-case flag (Shift and Caps Lock differ).
constexpr int kUpperCaseFlag = 20;

class KCInput {
public:
    // Sets gInput and gMousePosition to this object.
    KCInput();
    ~KCInput();
    KCInput(const KCInput&) = delete;
    KCInput& operator=(const KCInput&) = delete;

    // Ages the states for a new frame and clears text and last key.
    void NewFrame();
    // A key went down; typed is the character the system's layout gives it
    // (0 when none). Fires AppKeyDown with the code.
    void OnKeyDown(int code, char32_t typed = 0);
    // A key went up: its state becomes 255 (not for code 20); fires AppKeyUp.
    void OnKeyUp(int code);
    // Mouse buttons 1, 2, 4: advanced like keys; fire AppKeyDown / AppKeyUp.
    void OnButtonDown(int code);
    void OnButtonUp(int code);
    // A new mouse position in design pixels; fires AppMouseMove.
    void OnMouseMove(const KS_POINT& position);
    // Sets the upper-case flag from the modifiers of a key-down.
    void SetUpperCaseFlag(bool shiftDown, bool capsLockOn);

    bool IsPressed(int code) const { return State(code) == kKeyWentDown; }
    bool IsReleased(int code) const { return State(code) == kKeyWentUp; }
    uint8_t State(int code) const { return keyStates[static_cast<uint8_t>(code)]; }
    bool IsUpperCase() const { return keyStates[kUpperCaseFlag] != 0; }

    // Read directly by the GUI.
    uint8_t keyStates[256] = {};
    wchar_t text[6] = {};   // the character typed this frame, 0 when none
    int lastKey = 0;        // the code pressed this frame, 0 when none
    KS_POINT mousePosition;
    KS_POINT previousMousePosition;

private:
    void AdvanceKeyState(int code);
    void TranslateText(int code, char32_t typed);
};

extern KCInput* gInput;
extern KS_POINT* gMousePosition;

// Backspace, enter, shift, control, caps lock, escape, end, home, the four
// arrows, insert and delete type no text.
bool IsNonTextKey(int code);

// The message pump of one frame: takes every waiting event, updates the
// input state and fires the input, focus and close slots.
void PumpMessages(KCInput* input, KCNativeWindow* window);

} // namespace KEL
