#pragma once
// Typing and list helpers for tests that run the game through GameDriver:
// characters go through the platform's event queue as key presses that
// type them, so the edit boxes see what a keyboard would give them.
#include "engine/platform/Events.h"
#include "tests/support/EventBuilders.h"
#include "tests/support/GameDriver.h"

#include <string>

namespace KelTest {

// Each character as a key press and release, a pass after each.
inline void TypeText(GameDriver& game, const std::wstring& text)
{
    for (wchar_t ch : text) {
        int vk = 'E';
        if (ch >= L'a' && ch <= L'z')
            vk = static_cast<int>(ch - L'a' + 'A');
        else if (ch >= L'A' && ch <= L'Z')
            vk = static_cast<int>(ch);
        else if (ch >= L'0' && ch <= L'9')
            vk = static_cast<int>(ch);
        KEL::Platform::PushEvent(KeyDown(vk, static_cast<char32_t>(ch), ch >= L'A' && ch <= L'Z'));
        game.Pass();
        KEL::Platform::PushEvent(KeyUp(vk));
        game.Pass();
    }
}

} // namespace KelTest
