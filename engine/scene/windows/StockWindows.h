#pragma once
// The engine's ready-made windows, used as they are or derived from:
// KCWindow_Simple does nothing of its own; KCWindow_Editbox is a one-line
// text entry (line box 2, OK 3, cancel 4, error label 5) with validation;
// KCWindow_Confirm asks a question (label 2) answered by yes 3, no 4 or
// close 5. "G_WINDOW_CONFIRM" is in the window-type registry from its
// first use; the other two are the game factory's.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/scene/windows/Window.h"

#include <cstdint>
#include <string>

namespace KEL {

class KC_GUI_BUTTON5;
class KC_GUI_LINEBOX;
class KC_GUI_WLABEL;

class KCWindow_Simple : public KCWindow {
public:
    ~KCWindow_Simple() override = default;
    void OnButton(int32_t) override {}
};

class KCWindow_Editbox : public KCWindow {
public:
    using ResultFunction = void (*)(uintptr_t user, bool accepted, const std::wstring& text);
    using ValidateFunction = bool (*)(uintptr_t user, const std::wstring& text);

    // The characters typing never inserts, a space first, then a backslash.
    static const wchar_t kRefusedCharacters[];
    static constexpr uint32_t kDefaultTextColor = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultErrorColor = 0xFFFF0000u;

    ~KCWindow_Editbox() override = default;

    // Base input, then, while the window is shown and not hiding, the line
    // box gets the focus back: a press elsewhere (on OK or cancel, released
    // off the button) takes it from its siblings, and clicks do not move
    // the line box's focus.
    KS_GUI_EVENT* OnMouseDown(int32_t button) override;
    // The base behaviour, then the validation of the text (every key and
    // button release comes here).
    KS_GUI_EVENT* OnMouseUp(int32_t button) override;
    KS_GUI_EVENT* OnMouseMove() override;
    // Controls 2, 3, 4 and 5 (each null when missing or of another kind);
    // the line box keeps the focus it is given and refuses the characters.
    void OnLoadGui(const pugi::xml_node& gui) override;
    // `text_color` and `text_color_error`, AARRGGBB.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // An empty line in the text colour, OK disabled, the error label hidden.
    void OnShowBegin() override;
    void OnShown() override;
    // 3 and 4 hand the text to the result callback (accepted or not), then
    // ask the manager to close the window.
    void OnButton(int32_t controlId) override;

    void SetResultCallback(uintptr_t user, ResultFunction function);
    void SetValidateCallback(uintptr_t user, ValidateFunction function);
    // 0 means no limit.
    void SetMaxLength(int32_t length);
    // The line's text, or empty without a line box.
    std::wstring GetText() const;

    KC_GUI_LINEBOX* GetLineBox() const { return lineBox_; }
    KC_GUI_BUTTON5* GetOkButton() const { return okButton_; }
    KC_GUI_BUTTON5* GetCancelButton() const { return cancelButton_; }
    KC_GUI_WLABEL* GetErrorLabel() const { return errorLabel_; }
    const KS_COLOR& GetTextColor() const { return textColor_; }
    const KS_COLOR& GetErrorColor() const { return errorColor_; }

private:
    void UpdateState(bool valid);
    void Validate();
    void KeepLineBoxFocus();

    KC_GUI_LINEBOX* lineBox_ = nullptr;
    KC_GUI_BUTTON5* okButton_ = nullptr;
    KC_GUI_BUTTON5* cancelButton_ = nullptr;
    KC_GUI_WLABEL* errorLabel_ = nullptr;
    KS_COLOR textColor_{kDefaultTextColor};
    KS_COLOR errorColor_{kDefaultErrorColor};
    uintptr_t resultUser_ = 0;
    ResultFunction resultFunction_ = nullptr;
    uintptr_t validateUser_ = 0;
    ValidateFunction validateFunction_ = nullptr;
};

class KCWindow_Confirm : public KCWindow {
public:
    using ResultFunction = void (*)(uintptr_t user, bool result);
    using ChoiceFunction = void (*)(uintptr_t user, int32_t choice);

    ~KCWindow_Confirm() override = default;

    void OnLoadGui(const pugi::xml_node& gui) override;
    // 3 yes (true, 1), 4 no (false, -1), 5 close (false, 0): the result
    // callback, then the choice callback, then the window asks its manager
    // to close it.
    void OnButton(int32_t controlId) override;

    void SetResultCallback(uintptr_t user, ResultFunction function);
    void SetChoiceCallback(uintptr_t user, ChoiceFunction function);
    KC_GUI_WLABEL* GetMessageLabel() const { return messageLabel_; }

protected:
    KC_GUI_WLABEL* messageLabel_ = nullptr;
    // Kept for subclasses; the engine does not use it.
    std::wstring message_;

private:
    uintptr_t resultUser_ = 0;
    ResultFunction resultFunction_ = nullptr;
    uintptr_t choiceUser_ = 0;
    ChoiceFunction choiceFunction_ = nullptr;
};

} // namespace KEL
