/*
 * Finds controls by id for the menu windows and changes them only when they exist, so a layout may
 * leave a control out without its window having to test for it. The overloads that take a window
 * pass its GUI root on to those that take a root, which also serve callers holding a bare GUI. The
 * text helpers turn keys and counts into wide strings for the labels.
 */
#include "game/shell/menus/MenuSupport.h"

#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "engine/scene/windows/Window.h"
#include "game/play/state/GameState.h"

KEL::KC_GUI_OBJECT* FindControl(const KEL::KC_GUI_ROOT* gui, int32_t id)
{
    return gui ? gui->FindById(id) : nullptr;
}

KEL::KC_GUI_OBJECT* FindControl(const KEL::KCWindow& window, int32_t id)
{
    return FindControl(window.GetGui(), id);
}

KEL::KC_GUI_WLABEL* FindLabel(const KEL::KC_GUI_ROOT* gui, int32_t id)
{
    // The cast gives null for a missing control and for one of another type alike, so callers need
    // a single test.
    return dynamic_cast<KEL::KC_GUI_WLABEL*>(FindControl(gui, id));
}

KEL::KC_GUI_WLABEL* FindLabel(const KEL::KCWindow& window, int32_t id)
{
    return FindLabel(window.GetGui(), id);
}

bool SetLabel(const KEL::KC_GUI_ROOT* gui, int32_t id, const std::wstring& text)
{
    KEL::KC_GUI_WLABEL* label = FindLabel(gui, id);
    if (label)
        label->SetText(text);
    return label != nullptr;
}

bool SetLabel(const KEL::KCWindow& window, int32_t id, const std::wstring& text)
{
    return SetLabel(window.GetGui(), id, text);
}

void SetControlVisible(const KEL::KCWindow& window, int32_t id, bool visible)
{
    if (KEL::KC_GUI_OBJECT* control = FindControl(window, id))
        control->SetVisible(visible);
}

void SetControlEnabled(const KEL::KCWindow& window, int32_t id, bool enabled)
{
    if (KEL::KC_GUI_OBJECT* control = FindControl(window, id))
        control->SetEnabled(enabled);
}

std::wstring Localised(const std::string& key)
{
    if (const KEL::KCStringTable* strings = GetStringTable())
        return strings->GetWideText(key);
    return KEL::Utf8ToWide(key);
}

std::wstring FormatResultWord(const std::wstring& text, int32_t count)
{
    // The 5 extra places include the end mark: "%d pins" has 7 characters, so the buffer holds 12
    // and the result at most 11.
    std::vector<wchar_t> buffer(text.size() + 5, L'\0');
    // The formatter always ends the buffer, also when the text was cut.
    KEL::FormatWide(buffer.data(), buffer.size(), text.c_str(), count);
    // Built from the pointer, not from the whole buffer, so the copy stops at the end mark and
    // leaves the unused places out.
    return std::wstring(buffer.data());
}

std::vector<int32_t> StepDisabledIds(const KEL::KCTutorialStep& step, const std::string& window)
{
    return step.GetDisabledIds(window);
}

std::vector<int32_t> StepHiddenIds(const KEL::KCTutorialStep& step, const std::string& window)
{
    return step.GetHiddenIds(window);
}
