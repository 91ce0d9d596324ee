#pragma once
// The change of screens that the selection windows use: a black window
// covers the screen at once, the action runs when it is shown (so the
// next screen is built behind it), and the window that asked goes.
//
//     ShowBlackScreenTransition("packs", user, &OpenLevels);
#include "game/shell/names/ShellNames.h"

#include <cstdint>
#include <string>

// The black-screen window's name in the window list.
constexpr const char* kBlackScreenWindow = ShellNames::kWindowBlackScreen;

using TransitionAction = void (*)(uintptr_t user);

// Shows "window_black_screen" at once with (user, action) as its callback
// for the shown stage, then closes the named window with its effect. The
// action runs at once when the black screen does not exist, so the change
// of screens still happens.
void ShowBlackScreenTransition(const std::string& windowName, uintptr_t user, TransitionAction action);
