/*
 * Implements two ready-made dialogs on top of KCWindow, a one-line text entry and a yes/no/close
 * question, and registers the question window's type. Both find their controls by fixed ids once
 * the GUI is loaded. An answer button first calls the owner's callback, if one is set, and then
 * asks the manager to close the window by name. The edit box also validates its line after a
 * release; the result drives the OK button, the error label and the text colour, while the line
 * keeps the focus.
 */
#include "engine/scene/windows/StockWindows.h"

#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/names/SceneNames.h"
#include "engine/scene/windows/WindowManager.h"

#include <pugixml.hpp>

namespace KEL {

namespace {

// Ids are looked up in the window's own GUI tree, so both windows can use 2 to 5 for different
// controls.
enum : int32_t {
    kEditLine = 2,
    kEditOk = 3,
    kEditCancel = 4,
    kEditError = 5,
    kConfirmMessage = 2,
    kConfirmYes = 3,
    kConfirmNo = 4,
    kConfirmClose = 5,
};

KCWindow* CreateConfirmWindow()
{
    return new KCWindow_Confirm;
}

} // namespace

void RegisterStockWindowTypes(KCWindowTypeRegistry& registry)
{
    registry.RegisterWindowType(SceneNames::kWindowTypeConfirm, &CreateConfirmWindow);
}

// ------------------------------------------------------------- the edit box

const wchar_t KCWindow_Editbox::kRefusedCharacters[] = L" \\*/.-+=_?&^!@#$%(){}[]|><,`~;:";

void KCWindow_Editbox::OnLoadGui(const pugi::xml_node&)
{
    lineBox_ = FindControlAs<KC_GUI_LINEBOX>(GetGui(), kEditLine);
    okButton_ = FindControlAs<KC_GUI_BUTTON5>(GetGui(), kEditOk);
    cancelButton_ = FindControlAs<KC_GUI_BUTTON5>(GetGui(), kEditCancel);
    errorLabel_ = FindControlAs<KC_GUI_WLABEL>(GetGui(), kEditError);
    // Without a line box the window still loads; the other methods test the control pointers
    // before using them.
    if (!lineBox_)
        return;
    lineBox_->SetKeepFocus(true);
    lineBox_->SetRefusedChars(kRefusedCharacters);
}

void KCWindow_Editbox::OnLoadSettings(const pugi::xml_node& settings)
{
    if (pugi::xml_attribute a = settings.attribute("text_color"))
        textColor_ = ParseHexColor(a.value());
    if (pugi::xml_attribute a = settings.attribute("text_color_error"))
        errorColor_ = ParseHexColor(a.value());
}

void KCWindow_Editbox::OnShowBegin()
{
    if (!lineBox_)
        return;
    lineBox_->SetFontColor(textColor_);
    // Cleared before UpdateState, which would show the error label for a refused text that is not
    // empty.
    lineBox_->SetText(L"");
    UpdateState(false);
}

// Show takes the focus from the whole tree, so the line gets it here, once the effect has ended
// and input is accepted again.
void KCWindow_Editbox::OnShown()
{
    if (lineBox_)
        lineBox_->SetFocused(true);
}

void KCWindow_Editbox::UpdateState(bool valid)
{
    if (!okButton_)
        return;
    // Hidden first and brought back only for text that failed, so an empty line disables OK
    // without showing an error.
    if (errorLabel_)
        errorLabel_->SetVisible(false);
    if (valid) {
        okButton_->SetStateNormal();
        return;
    }
    okButton_->SetStateDisabled();
    if (errorLabel_ && lineBox_ && !lineBox_->GetText().empty())
        errorLabel_->SetVisible(true);
}

KS_GUI_EVENT* KCWindow_Editbox::OnMouseDown(int32_t button)
{
    KS_GUI_EVENT* event = KCWindow::OnMouseDown(button);
    KeepLineBoxFocus();
    return event;
}

KS_GUI_EVENT* KCWindow_Editbox::OnMouseUp(int32_t button)
{
    // The base call may run OnButton and start the hide; KeepLineBoxFocus then sees IsHiding and
    // leaves the focus alone.
    KS_GUI_EVENT* event = KCWindow::OnMouseUp(button);
    Validate();
    KeepLineBoxFocus();
    return event;
}

KS_GUI_EVENT* KCWindow_Editbox::OnMouseMove()
{
    KS_GUI_EVENT* event = KCWindow::OnMouseMove();
    KeepLineBoxFocus();
    return event;
}

void KCWindow_Editbox::Validate()
{
    if (!lineBox_)
        return;
    const std::wstring& text = lineBox_->GetText();
    if (text.empty()) {
        UpdateState(false);
        return;
    }
    // Without a callback any non-empty text passes and its colour is left as it is. With one, a
    // refused "ab" disables OK, shows the error label and takes errorColor_.
    const bool valid = !validateFunction_ || validateFunction_(validateUser_, text);
    UpdateState(valid);
    if (cancelButton_)
        cancelButton_->SetStateNormal();
    if (validateFunction_)
        lineBox_->SetFontColor(valid ? textColor_ : errorColor_);
}

void KCWindow_Editbox::KeepLineBoxFocus()
{
    if (lineBox_ && IsShown() && !IsHiding())
        lineBox_->SetFocused(true);
}

void KCWindow_Editbox::OnButton(int32_t controlId)
{
    if (controlId != kEditOk && controlId != kEditCancel)
        return;
    // Runs before the close request, so the callback still finds the window shown. Cancel passes
    // the text too, with accepted false.
    if (resultFunction_)
        resultFunction_(resultUser_, controlId == kEditOk, GetText());
    if (GetManager())
        GetManager()->CloseWindow(GetName(), false);
}

void KCWindow_Editbox::SetResultCallback(uintptr_t user, ResultFunction function)
{
    resultUser_ = user;
    resultFunction_ = function;
}

void KCWindow_Editbox::SetValidateCallback(uintptr_t user, ValidateFunction function)
{
    validateUser_ = user;
    validateFunction_ = function;
}

void KCWindow_Editbox::SetMaxLength(int32_t length)
{
    // The line box is found during Load, so an earlier call has no effect. 0 is handed on as -1,
    // while 12 stays 12.
    if (lineBox_)
        lineBox_->SetMaxLength(length == 0 ? -1 : length);
}

std::wstring KCWindow_Editbox::GetText() const
{
    return lineBox_ ? lineBox_->GetText() : std::wstring();
}

// ------------------------------------------------------ the confirm window

void KCWindow_Confirm::OnLoadGui(const pugi::xml_node&)
{
    messageLabel_ = FindControlAs<KC_GUI_WLABEL>(GetGui(), kConfirmMessage);
}

void KCWindow_Confirm::OnButton(int32_t controlId)
{
    // No gives false and -1, close gives false and 0, so only the choice callback can tell them
    // apart. Other controls neither report nor close the window.
    int32_t choice = 0;
    switch (controlId) {
    case kConfirmYes: choice = 1; break;
    case kConfirmNo: choice = -1; break;
    case kConfirmClose: choice = 0; break;
    default: return;
    }
    if (resultFunction_)
        resultFunction_(resultUser_, choice == 1);
    if (choiceFunction_)
        choiceFunction_(choiceUser_, choice);
    if (GetManager())
        GetManager()->CloseWindow(GetName(), false);
}

void KCWindow_Confirm::SetResultCallback(uintptr_t user, ResultFunction function)
{
    resultUser_ = user;
    resultFunction_ = function;
}

void KCWindow_Confirm::SetChoiceCallback(uintptr_t user, ChoiceFunction function)
{
    choiceUser_ = user;
    choiceFunction_ = function;
}

} // namespace KEL
