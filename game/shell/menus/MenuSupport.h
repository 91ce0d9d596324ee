#pragma once
// Small helpers the game's menu windows share: controls and labels of a
// window by id, the game's string table, the engine's typed formatter over
// a template with the windows' length limits, and the tutorial steps'
// control lists taken by exact window name.
//
//     SetLabel(window, 2, L"Pack01");
//     std::wstring text = FormatLimited(L"Best: %d", 255, score);
#include "engine/foundation/core/TextUtils.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KEL {
class KC_GUI_OBJECT;
class KC_GUI_WLABEL;
class KC_GUI_ROOT;
class KCTutorialStep;
class KCWindow;
} // namespace KEL

// The control of that id in the window's GUI, or null.
KEL::KC_GUI_OBJECT* FindControl(const KEL::KCWindow& window, int32_t id);
KEL::KC_GUI_OBJECT* FindControl(const KEL::KC_GUI_ROOT* gui, int32_t id);
// The label of that id, or null (also for a control of another kind).
KEL::KC_GUI_WLABEL* FindLabel(const KEL::KCWindow& window, int32_t id);
KEL::KC_GUI_WLABEL* FindLabel(const KEL::KC_GUI_ROOT* gui, int32_t id);
// Sets the label's text when it exists; whether it does.
bool SetLabel(const KEL::KCWindow& window, int32_t id, const std::wstring& text);
bool SetLabel(const KEL::KC_GUI_ROOT* gui, int32_t id, const std::wstring& text);
void SetControlVisible(const KEL::KCWindow& window, int32_t id, bool visible);
void SetControlEnabled(const KEL::KCWindow& window, int32_t id, bool enabled);

// The localised text of a key through the game's string table; without a
// table the key itself.
std::wstring Localised(const std::string& key);

// The template formatted with the engine's typed formatter and cut to at
// most `limit` characters.
template <typename... Args>
std::wstring FormatLimited(const std::wstring& format, size_t limit, const Args&... args)
{
    std::wstring text;
    KEL::FormatWString(text, format.c_str(), args...);
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// A result word: formatted into a buffer of the text's length + 5
// characters, so a count longer than that is cut.
std::wstring FormatResultWord(const std::wstring& text, int32_t count);

// The control ids a tutorial step names for exactly this window: an entry
// is the window name, '.', then a decimal id; an entry for a window whose
// name only begins with this one acts on nothing here.
std::vector<int32_t> StepDisabledIds(const KEL::KCTutorialStep& step, const std::string& window);
std::vector<int32_t> StepHiddenIds(const KEL::KCTutorialStep& step, const std::string& window);
