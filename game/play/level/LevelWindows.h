#pragma once
// What the level controller asks of the two game windows that end a level,
// the score window ("gameplay_score") and the finish panel
// ("gameplay_finish"). The game's window classes implement them beside
// KCWindow; the controller finds the windows by name in the game's window
// manager and takes them as these interfaces, so it needs nothing of the
// game shell. A window of the name that does not implement its interface
// counts as absent.
#include <cstdint>
#include <string>

class gILevelScoreWindow {
public:
    virtual ~gILevelScoreWindow() = default;
    // The frame result (0 strike, 1 spare, 2 open) and the special cards
    // removed.
    virtual void SetResult(int32_t frameResult, int32_t removedSpecialCount) = 0;
    // The text of a bonus just given.
    virtual void SetBonus(const std::wstring& text) = 0;
};

class gIFinishPanel {
public:
    virtual ~gIFinishPanel() = default;
    virtual void SetResult(int32_t frameResult, int32_t removedSpecialCount) = 0;
    // The best result stored and this level's result, as frame-score texts.
    virtual void SetScoreTexts(const std::wstring& best, const std::wstring& current) = 0;
};
