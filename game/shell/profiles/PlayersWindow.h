#pragma once
// The players window ("player_list"): every profile by name in list box 4,
// create (5) through the name entry "player_enter_name", delete (6) after
// the confirmation "player_confirm_delete", and select (8), which makes
// the chosen profile current and closes the window. When it has hidden the
// main menu comes back.
//
//     windows->ShowWindow("player_list", false);
#include "engine/scene/windows/Window.h"
#include "game/shell/names/ShellNames.h"

#include <cstdint>
#include <string>

namespace KEL {
class KC_GUI_BUTTON5;
class KC_GUI_LISTBOX;
class KC_GUI_OBJECT;
} // namespace KEL

class NR_WINDOW_PLAYERS : public KEL::KCWindow {
public:
    static const char* TypeName() { return ShellNames::kTypePlayers; }
    // Names are held to this many characters.
    static constexpr int32_t kMaxNameLength = 20;

    ~NR_WINDOW_PLAYERS() override;

    void OnLoadGui(const pugi::xml_node& gui) override;
    void OnShowStarted() override;
    void OnHidden() override;
    void OnButton(int32_t controlId) override;

    KEL::KC_GUI_LISTBOX* GetListBox() const { return listBox_; }
    KEL::KC_GUI_BUTTON5* GetCreateButton() const { return createButton_; }
    KEL::KC_GUI_BUTTON5* GetDeleteButton() const { return deleteButton_; }

private:
    void AskForName();
    void AskToDelete();
    void SelectChosen();
    void RefillList();
    void SelectCurrentRow();
    void UpdateButtonStates();
    static bool ValidateName(uintptr_t window, const std::wstring& name);
    static void OnNameEntered(uintptr_t window, bool accepted, const std::wstring& name);
    static void OnDeleteAnswered(uintptr_t window, bool yes);

    KEL::KC_GUI_LISTBOX* listBox_ = nullptr;
    KEL::KC_GUI_BUTTON5* createButton_ = nullptr;
    KEL::KC_GUI_BUTTON5* deleteButton_ = nullptr;
    KEL::KC_GUI_OBJECT* nameTakenMessage_ = nullptr;
};
