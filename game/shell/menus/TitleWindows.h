#pragma once
// The main-menu windows: NR_WINDOW_TITLE (the main menu), NR_WINDOW_TITLE_TOP
// (the strip above it that greets the current player and offers the exit),
// NR_WINDOW_GAME_MODE ("mode_select": easy or hard), NR_WINDOW_HELP (a paged
// help text) and NR_WINDOW_CREDITS. The window factory makes them from
// their files; they are shown and closed by name through the game's window
// manager and reach the game through the game object.
//
//     windows->ShowWindow("title", true);    // "title_top" and "title_logo" follow
//
// Main thread only.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/EventHub.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/Window.h"
#include "game/shell/names/ShellNames.h"

#include <cstdint>
#include <string>

namespace KEL {
class KC_TEXT_FONT;
class KCTutorialStep;
} // namespace KEL

class NR_WINDOW_TITLE : public KEL::KCWindow {
public:
    static const char* TypeName() { return ShellNames::kTypeTitle; }

    // "title_top", then "title_logo".
    void OnShowBegin() override;
    void OnHideStarted() override;
    // 1 play, 2 options, 3 exit, 4 trophies, 5 help, 6 players, 7 shop,
    // 8 the offerwall; other ids do nothing.
    void OnButton(int32_t controlId) override;

    // What a name entry continues with once a profile was made (the id of
    // the button that asked for it).
    int32_t GetPendingAction() const { return pendingAction_; }

private:
    // Shows "player_enter_name" with the title's callbacks.
    void AskForName(int32_t action);
    void ContinueAfterName(int32_t action);
    // Options (2) and shop (7): the title and its strip and logo leave;
    // with a player the window shows with the way back to the main menu,
    // without one a name is asked for first.
    void OpenWithReturn(int32_t action);
    void ShowWithReturn(int32_t action);
    static void BackToMainMenu(void* object);
    static bool ValidateName(uintptr_t title, const std::wstring& name);
    static void OnNameEntered(uintptr_t title, bool accepted, const std::wstring& name);

    int32_t pendingAction_ = 0;
};

// The exit question's answer: yes ends the main loop.
void OnExitAnswer(uintptr_t user, bool yes);

class NR_WINDOW_TITLE_TOP : public KEL::KCWindow {
public:
    static const char* TypeName() { return ShellNames::kTypeTitleTop; }

    // The window, then the greeting in the big font at the window's
    // position and shift, centred, in the current colour.
    void Draw() override;
    // The greeting lights while the pointer is over the hover area below
    // control 1. Never takes the event.
    KEL::KS_GUI_EVENT* OnMouseMove() override;
    void OnLoadGui(const pugi::xml_node& gui) override;
    // text_color, text_color_highlight (AARRGGBB), font_big, font_med,
    // shift_x, shift_y; each only when present.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnDeactivate() override;
    // The greeting and the player's name (the default name without one).
    void OnRefresh() override;
    // The fonts from the font map; the hover area from the medium font.
    void OnRestore() override;
    // 3 asks "title_exit".
    void OnButton(int32_t controlId) override;

    const KEL::KS_COLOR& GetCurrentColor() const { return currentColor_; }
    const std::wstring& GetGreetingFormat() const { return greetingFormat_; }
    const std::wstring& GetPlayerName() const { return playerName_; }
    float GetHalfWidth() const { return halfWidth_; }
    float GetHalfHeight() const { return halfHeight_; }

private:
    KEL::KS_COLOR textColor_{0xFFFFFFFFu};
    KEL::KS_COLOR highlightColor_{0xFFFF0000u};
    std::string bigFontName_;
    std::string mediumFontName_;
    KEL::KC_TEXT_FONT* bigFont_ = nullptr;
    KEL::KC_TEXT_FONT* mediumFont_ = nullptr;
    const KEL::KS_TRANSFORM3* anchor_ = nullptr;
    std::wstring greetingFormat_;
    std::wstring playerName_;
    std::wstring changePlayerLabel_;
    KEL::KS_COLOR currentColor_{0xFFFFFFFFu};
    float halfWidth_ = 0.0f;
    float halfHeight_ = 0.0f;
    int32_t shiftX_ = 0;
    int32_t shiftY_ = 0;
};

class NR_WINDOW_GAME_MODE : public KEL::KCWindow, public KEL::gListener {
public:
    static const char* TypeName() { return ShellNames::kTypeGameMode; }

    // Joins the event hub for the tutorial's step events.
    NR_WINDOW_GAME_MODE();

    // The best scores of both modes; the tutorial's first step while the
    // player has not passed it. Nothing without a current player.
    void OnShowBegin() override;
    // Back to the main menu, or on to "packs" once a mode was chosen.
    void OnHideBegin() override;
    // 1 back, 2 easy, 3 hard.
    void OnButton(int32_t controlId) override;

    bool GetBackToMenu() const { return backToMenu_ != 0; }

private:
    // A step's controls of this window disabled (begun) or enabled again
    // (completed or cancelled).
    void OnStepBegun(KEL::KCTutorialStep* step);
    void OnStepEnded(KEL::KCTutorialStep* step);
    void OnStepCancelled(KEL::KCTutorialStep* step);
    void SetStepControlsEnabled(const KEL::KCTutorialStep* step, bool enabled);
    void FillScoreLabel(int32_t id, std::wstring& format, int32_t score);
    static void CloseLock(uintptr_t windows, int32_t controlId);

    uint8_t backToMenu_ = 1;
    std::wstring easyFormat_;
    std::wstring hardFormat_;
    bool easyFormatTaken_ = false;
    bool hardFormatTaken_ = false;
};

class NR_WINDOW_HELP : public KEL::KCWindow, public KEL::KIPagesDelegate {
public:
    static const char* TypeName() { return ShellNames::kTypeHelp; }

    // The pages leave the event bots before they go.
    ~NR_WINDOW_HELP() override;
    // The `gPages` child: pages loaded with the string table, following the
    // window, placed at pos_x, pos_y when both are given; the window then
    // hears the pages' page changes.
    void OnLoadXml(const pugi::xml_node& root) override;
    // Control 3 hidden (the first page shows); the page dots named by the
    // pages' `gui` attribute.
    void OnLoadGui(const pugi::xml_node& gui) override;
    // 2 closes, 3 previous page, 4 next page.
    void OnButton(int32_t controlId) override;

    // Items made after loading are plain page items.
    KEL::KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;
    // However the page was turned (3 and 4, the page dots' own arrows, a
    // drag), 3 shows except on the first page and 4 except on the last.
    void OnPageChanged(int32_t page) override;

    KEL::KCPages& GetPages() { return pages_; }

private:
    KEL::KCPages pages_;
    int32_t pageNumberId_ = -1;
    bool hasPages_ = false;
};

class NR_WINDOW_CREDITS : public KEL::KCWindow {
public:
    static const char* TypeName() { return ShellNames::kTypeCredits; }
    // 1 closes.
    void OnButton(int32_t controlId) override;
};
