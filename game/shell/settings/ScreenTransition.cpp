/*
 * Puts the black window up before closing the one that asked, and leaves the action to the black
 * window's stage callback or, without that window, runs it directly.
 */
#include "game/shell/settings/ScreenTransition.h"

#include "engine/scene/windows/WindowManager.h"
#include "game/play/state/GameState.h"

namespace {
// The window's stage "shown".
constexpr int32_t kStageShown = 2;
}

void ShowBlackScreenTransition(const std::string& windowName, uintptr_t user, TransitionAction action)
{
    KEL::KCWindowManager* windows = GetWindowManager();
    KEL::KCWindow* black = windows ? windows->ShowWindow(kBlackScreenWindow, true) : nullptr;
    if (black)
        black->SetStageCallback(kStageShown, user, action);
    else if (action)
        action(user);
    // Closed last, even when the action has already run above.
    if (windows)
        windows->CloseWindow(windowName, false);
}
