#include "engine/platform/VirtualKeys.h"

#include <SDL_scancode.h>

#include <array>

namespace KEL::Platform {

namespace {

struct KeyPair {
    SDL_Scancode scancode;
    int virtualKey;
};

// Letters, digits and keypad digits are filled in by position below. Both
// Shift keys and both Control keys share one code (the engine asks whether
// Shift or Control is down, never which one); the punctuation keys carry
// codes of their own, the same whatever the keyboard layout, so that the
// characters they type reach text fields.
constexpr KeyPair kNamedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 8},  {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},    {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},     {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_CAPSLOCK, 20},  {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},     {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},      {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},        {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},      {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},     {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},     {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_PAGEUP, 33},     {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},  {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
};

std::array<uint8_t, SDL_NUM_SCANCODES> BuildTable()
{
    std::array<uint8_t, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 26; ++i)
        table[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
    // SDL orders the digit row 1 .. 9, 0.
    for (int i = 0; i < 9; ++i)
        table[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
    table[SDL_SCANCODE_0] = '0';
    // The keypad digits carry their Num Lock codes 96 .. 105; with Num Lock
    // off they type nothing.
    for (int i = 0; i < 9; ++i)
        table[SDL_SCANCODE_KP_1 + i] = static_cast<uint8_t>(97 + i);
    table[SDL_SCANCODE_KP_0] = 96;
    for (int i = 0; i < 12; ++i)
        table[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(112 + i);
    for (const KeyPair& pair : kNamedKeys)
        table[pair.scancode] = static_cast<uint8_t>(pair.virtualKey);
    return table;
}

const std::array<uint8_t, SDL_NUM_SCANCODES>& Table()
{
    static const auto table = BuildTable();
    return table;
}

} // namespace

int VirtualKeyFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return Table()[static_cast<size_t>(scancode)];
}

int ScancodeFromVirtualKey(int virtualKey)
{
    if (virtualKey <= 0)
        return 0;
    const auto& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == virtualKey)
            return static_cast<int>(i);
    return 0;
}

} // namespace KEL::Platform
