#pragma once
// The windows over a running level: the pause menu NR_WINDOW_PAUSE
// ("gameplay_pause"), the panel at a level's end NR_FINISH_PANEL
// ("gameplay_finish"), the short popup with a bowling result or a bonus
// NR_WINDOW_LEVEL_SCORE ("gameplay_score"), and NR_WINDOW_CONFIRM_EX, a
// confirmation whose message is formatted with a text. They act on the
// level only through "level_..." commands to the game object; the level
// controller fills the finish panel and the popup through their interfaces.
//
//     windows->ShowWindow("gameplay_pause", false);   // sends "level_pause"
//
// Main thread only.
#include "engine/scene/windows/StockWindows.h"
#include "engine/scene/windows/Window.h"
#include "game/play/level/LevelWindows.h"
#include "game/shell/names/ShellNames.h"

#include <cstdint>
#include <map>
#include <string>

// Whether this run plays one level file given on the command line.
bool IsTestModeRun();

class NR_WINDOW_PAUSE : public KEL::KCWindow {
public:
    static const char* TypeName() { return ShellNames::kTypePause; }

    // "level_pause"; the choice of an earlier show is forgotten.
    void OnShowBegin() override;
    // The command of the chosen button (1 resume, 2 restart, 4 level list,
    // 5 main menu), then the choice is cleared.
    void OnHidden() override;
    void OnButton(int32_t controlId) override;

    int32_t GetChosen() const { return chosen_; }

private:
    // Asks the confirmation; without one the pause closes at once.
    void Confirm(const char* name);
    static void OnConfirmAnswer(uintptr_t pause, bool yes);

    int32_t chosen_ = 0;
};

// The settings of the finish panel and the popup: key -> value, the first
// of a repeated key kept; a missing key reads as an empty text.
class gcWindowSettings {
public:
    void Load(const pugi::xml_node& settings);
    std::string Get(const std::string& key) const;

private:
    std::map<std::string, std::string> values_;
};

class NR_FINISH_PANEL : public KEL::KCWindow, public gIFinishPanel {
public:
    static const char* TypeName() { return ShellNames::kTypeFinishPanel; }

    ~NR_FINISH_PANEL() override = default;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // "level_block_input"; label 8 and next level 1 by the points the pack
    // still lacks after its last level. The choice of an earlier show is
    // forgotten.
    void OnShowBegin() override;
    // "level_unblock_input", the chosen button's commands, then the panel
    // unloads itself.
    void OnHidden() override;
    // 1 next level and 3 level list (not in test mode), 2 play again.
    void OnButton(int32_t controlId) override;

    // Label 4: the localised word of the result, formatted with the count
    // when it holds a '%'.
    void SetResult(int32_t kind, int32_t count) override;
    // Labels 5 (level number), 6 and 7 from their templates.
    void SetScoreTexts(const std::wstring& first, const std::wstring& second) override;

    int32_t GetChosen() const { return chosen_; }
    const gcWindowSettings& GetSettings() const { return settings_; }

private:
    // The label's text on its first fill becomes its template.
    template <typename Arg>
    void FillTemplate(int32_t id, const Arg& value);

    int32_t chosen_ = 0;
    std::map<int32_t, std::wstring> templates_;
    gcWindowSettings settings_;
};

class NR_WINDOW_LEVEL_SCORE : public KEL::KCWindow, public gILevelScoreWindow {
public:
    static const char* TypeName() { return ShellNames::kTypeLevelScore; }

    ~NR_WINDOW_LEVEL_SCORE() override = default;
    // The settings; a `particles` effect follows the window.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // "level_block_input".
    void OnShowBegin() override;
    // The show sound and the particles.
    void OnShowStarted() override;
    // Closes itself at once: it stays for its show and leaves with its hide.
    void OnShown() override;
    // "level_unblock_input".
    void OnHidden() override;
    void OnButton(int32_t) override {}

    void SetBonus(const std::wstring& text) override;
    void SetResult(int32_t kind, int32_t count) override;

    const std::string& GetShowSound() const { return showSound_; }
    const gcWindowSettings& GetSettings() const { return settings_; }

private:
    gcWindowSettings settings_;
    std::string showSound_;
};

class NR_WINDOW_CONFIRM_EX : public KEL::KCWindow_Confirm {
public:
    static const char* TypeName() { return ShellNames::kTypeConfirmEx; }

    ~NR_WINDOW_CONFIRM_EX() override = default;
    // Label 2 := its template (its text on the first call) formatted with
    // the text, at most 511 characters.
    void SetText(const std::wstring& text);

private:
    std::wstring template_;
    bool templateTaken_ = false;
};
