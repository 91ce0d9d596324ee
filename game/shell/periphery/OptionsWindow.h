#pragma once
// The options window ("options"): sound and music volume, full screen, the
// game cursor, and two radio lists of card faces and card backs. Every
// change goes into the current profile (full screen into the settings) at
// once and is announced with the option events 0 to 5; OK saves, Cancel
// puts back what the profile held when the window was shown. Help and
// Credits leave the window for their own and bring it back when they hide.
//
//     options->AddReturnAction(title, &BackToMainMenu);   // before showing
//     windows->ShowWindow("options", false);
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/Window.h"
#include "game/shell/names/ShellNames.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace KEL {
class KC_GUI_CHECKBOX5;
class KCStringTable;
} // namespace KEL

class gPlayer_Solitaire;

// One entry of a card list: a check box (texture from the element's
// `checkbox`, control id the item's id) placed on the item.
class gOptionsPagesItem : public KEL::KCPagesItem {
public:
    gOptionsPagesItem(const pugi::xml_node& element, int32_t index, const KEL::KCStringTable* strings);
    ~gOptionsPagesItem() override;

    // The check box's width for event 23 and height for event 24 (0
    // without one); other events as every item.
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void Draw() override;
    void Update() override;
    // -109 when the check box took the press.
    int32_t OnMouseDown(int32_t button) override;
    // -109 exactly when the check box's state changed: the list takes it
    // as a click on the item.
    int32_t OnMouseUp(int32_t button) override;
    int32_t OnMouseMove() override;

    KEL::KC_GUI_CHECKBOX5* GetCheckBox() const { return checkBox_; }

private:
    KEL::KC_GUI_CHECKBOX5* checkBox_ = nullptr;
};

// A radio list: clicking an item checks it alone.
class gOptionsPages : public KEL::KCPages {
public:
    static constexpr int32_t kNoSelection = 100500;

    // Every item of every page, in order.
    void Draw() override;
    KEL::KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;
    void OnItemClick(KEL::KCPagesItem* item) override;

    // Checks the first item of that id alone and selects it. An id no item
    // has leaves nothing checked and nothing selected, so the list never
    // shows the mark of an earlier profile.
    void SelectById(int32_t id);
    // The selected item's id, or kNoSelection.
    int32_t GetSelectedId() const;
    void UncheckAll();

private:
    gOptionsPagesItem* selected_ = nullptr;
};

class NR_WINDOW_OPTIONS : public KEL::KCWindow {
public:
    using ReturnFunction = void (*)(void* object);

    static const char* TypeName() { return ShellNames::kTypeOptions; }

    NR_WINDOW_OPTIONS();
    ~NR_WINDOW_OPTIONS() override;

    void Draw() override;
    KEL::KS_GUI_EVENT* OnMouseDown(int32_t button) override;
    KEL::KS_GUI_EVENT* OnMouseUp(int32_t button) override;
    KEL::KS_GUI_EVENT* OnMouseMove() override;
    void OnLoadXml(const pugi::xml_node& root) override;
    void OnLoadGui(const pugi::xml_node& gui) override;
    void OnShowBegin() override;
    void OnHidden() override;
    void OnRestore() override;
    void OnRelease() override;
    void OnButton(int32_t controlId) override;

    // The last pair added runs (when its function is not null) each time
    // the window has hidden, and is removed.
    void AddReturnAction(void* object, ReturnFunction function);

    gOptionsPages* GetFacesList() const { return faces_.get(); }
    gOptionsPages* GetBacksList() const { return backs_.get(); }
    gPlayer_Solitaire* GetPlayer() const { return player_; }
    size_t GetReturnActionCount() const { return returnActions_.size(); }

private:
    std::unique_ptr<gOptionsPages> LoadList(const pugi::xml_node& element);
    void LeaveFor(const char* windowName);
    void RestoreFromBackup();
    void ApplyScreenLimits();
    static void ReturnFromDetour(uintptr_t window);

    gPlayer_Solitaire* player_ = nullptr;
    std::unique_ptr<gPlayer_Solitaire> backup_;
    bool savedFullscreen_ = false;
    std::unique_ptr<gOptionsPages> faces_;
    std::unique_ptr<gOptionsPages> backs_;
    std::vector<std::pair<void*, ReturnFunction>> returnActions_;
    // Set while Help or Credits is up: the show that follows their hide
    // keeps the backup and the full-screen flag of the first show.
    bool detourPending_ = false;
    KEL::KCWindow* detour_ = nullptr;
    // What a press that one of the lists took answers: no control of the
    // window's own, but taken.
    KEL::KS_GUI_EVENT listTook_;
};
