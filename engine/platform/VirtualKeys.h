#pragma once
// The one table between SDL scancodes and the virtual-key codes the engine
// works with: letters and digits are their upper-case ASCII codes, the
// mouse buttons 1, 2 and 4, and every other key a fixed code below 256.
#include <cstdint>

namespace KEL::Platform {

// Virtual-key codes the engine names.
namespace VK {
constexpr int LeftButton = 1;
constexpr int RightButton = 2;
constexpr int MiddleButton = 4;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int CapsLock = 20;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Digit0 = 48; // '0' .. '9' = 48 .. 57
constexpr int LetterA = 65; // 'A' .. 'Z' = 65 .. 90
constexpr int F1 = 112;    // F1 .. F12 = 112 .. 123
} // namespace VK

// The virtual-key code of a scancode (an SDL_Scancode value); 0 for a key
// the engine has no code for.
int VirtualKeyFromScancode(int scancode);

// The scancode that gives the code (the first in the table); 0 when none.
int ScancodeFromVirtualKey(int virtualKey);

} // namespace KEL::Platform
