/*
 * Lets the player change volumes, cursor, full-screen mode, card faces and card back, with each
 * change taking effect at once and announced by an event. OnShowBegin copies the profile and the
 * screen mode, then fills the controls; the mouse handlers and OnButton write to the live profile.
 * OK therefore only saves, while Cancel writes the copy back. The faces and backs are two optional
 * lists that work as radio groups, and the chosen item's id is kept in a profile counter. Help and
 * Credits close the window and bring it back afterwards with the first copy intact.
 */
#include "game/shell/periphery/OptionsWindow.h"

#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/controls/CheckBox.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/SimpleSlider.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/host/GameHost.h"
#include "game/shell/names/ShellNames.h"
#include "game/shell/settings/ScreenMode.h"

#include <pugixml.hpp>

namespace {

using KEL::KC_GUI_CHECKBOX5;
using KEL::KC_GUI_SIMPLE_SLIDER;

// The ids must match the window's GUI data. 3 to 6 are the buttons that work without a player;
// those taken from ShellNames are also listed for the data linter.
constexpr int32_t kOk = 3;
constexpr int32_t kCancel = 4;
constexpr int32_t kHelp = 5;
constexpr int32_t kCredits = 6;
constexpr int32_t kFullscreen = ShellNames::kOptionsFullscreen;
constexpr int32_t kGameCursor = ShellNames::kOptionsGameCursor;
constexpr int32_t kSoundVolume = ShellNames::kOptionsSoundVolume;
constexpr int32_t kMusicVolume = ShellNames::kOptionsMusicVolume;
constexpr int32_t kFullscreenCaption = 11;
constexpr float kDefaultVolume = 0.5f;

// Profile counters that hold the id of the chosen item in each list. OnMouseUp writes them, and
// OnShowBegin reads them back to select the same item.
constexpr const char* kFacesCounter = "player_faces_id";
constexpr const char* kBackCounter = "player_back_id";

void Post(int32_t event)
{
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->Post(event, false);
}

void CloseWindow(const std::string& name)
{
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->CloseWindow(name, false);
}

// The profile's volume as the slider may show it; the template's stands in
// for one that is not a number.
float ShownVolume(float volume, bool music)
{
    // The constant 0.5 is used only when there is no game host to ask for the template.
    float fallback = kDefaultVolume;
    if (gIGameHost* game = GetGameHost()) {
        const gPlayer_Solitaire& profile = game->GetPlayerTemplate();
        fallback = music ? profile.GetMusicVolume() : profile.GetSoundVolume();
    }
    return UsableVolume(volume, fallback);
}

} // namespace

// ------------------------------------------------------------ list items

gOptionsPagesItem::gOptionsPagesItem(const pugi::xml_node& element, int32_t index, const KEL::KCStringTable* strings)
    : KCPagesItem(element, index, strings)
{
    // Without the attribute the item has no check box, so every use of checkBox_ tests it first.
    // The item's transform becomes the box's parent, which makes the box move with the item as the
    // list is laid out.
    if (pugi::xml_attribute texture = element.attribute("checkbox")) {
        checkBox_ = new KC_GUI_CHECKBOX5(index, texture.value());
        checkBox_->GetTransform()->parent = &transform_;
    }
}

// The item owns its check box. It goes here, before the transform_ it points to as its parent is
// destroyed.
gOptionsPagesItem::~gOptionsPagesItem()
{
    delete checkBox_;
}

int32_t gOptionsPagesItem::Process(int32_t event, float a, float b, float c, uintptr_t d)
{
    // An item with a size of its own (a preview beside its check box) is
    // laid out by it; a bare check box by the check box's size.
    const bool ownSize = size_.x > 0 || size_.y > 0;
    // One positive side is enough to count as an own size: an item of 120 by 0 is answered by the
    // base class for both width and height. An item with neither a size nor a check box reports 0.
    if (event == KEL::kEventItemWidth && !ownSize)
        return checkBox_ ? KEL::Controls::IntegerPart(checkBox_->GetWidth()) : 0;
    if (event == KEL::kEventItemHeight && !ownSize)
        return checkBox_ ? KEL::Controls::IntegerPart(checkBox_->GetHeight()) : 0;
    return KCPagesItem::Process(event, a, b, c, d);
}

// The item's own GUI (the preview) is kept as every item keeps it; the
// check box is drawn over it.
void gOptionsPagesItem::RestoreResources()
{
    KCPagesItem::RestoreResources();
    if (checkBox_)
        checkBox_->RestoreResourcesTree();
}

void gOptionsPagesItem::ReleaseResources()
{
    KCPagesItem::ReleaseResources();
    if (checkBox_)
        checkBox_->ReleaseResourcesTree();
}

void gOptionsPagesItem::Draw()
{
    KCPagesItem::Draw();
    if (checkBox_)
        checkBox_->DrawTree();
}

// Only the check box is updated; unlike Draw and the resource methods, this one does not call the
// base class.
void gOptionsPagesItem::Update()
{
    if (checkBox_)
        checkBox_->DispatchUpdate();
}

int32_t gOptionsPagesItem::OnMouseDown(int32_t)
{
    return checkBox_ && checkBox_->DispatchMouseDown() ? KEL::kProcessStop : 0;
}

int32_t gOptionsPagesItem::OnMouseUp(int32_t)
{
    if (!checkBox_)
        return 0;
    // The state is compared around the release because only a changed check counts as a click. A
    // release that leaves the box as it was returns 0, so the list can tell it from a choice.
    const bool before = checkBox_->IsChecked();
    checkBox_->DispatchMouseUp();
    return checkBox_->IsChecked() != before ? KEL::kProcessStop : 0;
}

int32_t gOptionsPagesItem::OnMouseMove()
{
    if (checkBox_)
        checkBox_->DispatchMouseMove();
    return 0;
}

// ------------------------------------------------------------ radio list

void gOptionsPages::Draw()
{
    // Draws all items, since the choices of a radio list are seen side by side and not one page at
    // a time.
    for (KEL::KCPagesItem* item : items_)
        item->Draw();
}

KEL::KCPagesItem* gOptionsPages::CreateItem(const pugi::xml_node& element, int32_t index)
{
    // Makes the list's items of the class with the check box; the dynamic_casts below rely on it
    // and pass over items of another class.
    return new gOptionsPagesItem(element, index, GetStringTable());
}

void gOptionsPages::OnItemClick(KEL::KCPagesItem* item)
{
    // The click may already have toggled the box, even switching off the one that was chosen.
    // Clearing all and checking the clicked one again keeps exactly that item chosen, so a second
    // click cannot leave the list empty.
    UncheckAll();
    selected_ = dynamic_cast<gOptionsPagesItem*>(item);
    if (selected_ && selected_->GetCheckBox())
        selected_->GetCheckBox()->SetChecked(true, true);
}

void gOptionsPages::SelectById(int32_t id)
{
    // The old choice is dropped before the search, so an id that no item has leaves everything
    // unchecked and GetSelectedId returns kNoSelection. With duplicate ids the first item wins.
    UncheckAll();
    selected_ = nullptr;
    for (KEL::KCPagesItem* item : items_) {
        if (item->id != id)
            continue;
        selected_ = dynamic_cast<gOptionsPagesItem*>(item);
        if (selected_ && selected_->GetCheckBox())
            selected_->GetCheckBox()->SetChecked(true, true);
        return;
    }
}

int32_t gOptionsPages::GetSelectedId() const
{
    return selected_ ? selected_->id : kNoSelection;
}

void gOptionsPages::UncheckAll()
{
    for (KEL::KCPagesItem* item : items_) {
        auto* entry = dynamic_cast<gOptionsPagesItem*>(item);
        if (entry && entry->GetCheckBox())
            entry->GetCheckBox()->SetChecked(false, true);
    }
}

// ---------------------------------------------------------------- window

NR_WINDOW_OPTIONS::NR_WINDOW_OPTIONS() = default;
NR_WINDOW_OPTIONS::~NR_WINDOW_OPTIONS() = default;

std::unique_ptr<gOptionsPages> NR_WINDOW_OPTIONS::LoadList(const pugi::xml_node& element)
{
    auto list = std::make_unique<gOptionsPages>();
    list->LoadFromFile(element.attribute("file").value());
    list->SetParentTransform(GetTransform());
    const pugi::xml_attribute x = element.attribute("pos_x");
    const pugi::xml_attribute y = element.attribute("pos_y");
    // A position needs both coordinates; with only one given the list stays where it was loaded.
    if (x && y)
        list->SetPosition(KEL::StringToFloat(x.value()), KEL::StringToFloat(y.value()));
    // Starts on the item with id 0, so the list has a choice before a profile is shown;
    // OnShowBegin replaces it with the player's own.
    list->SelectById(0);
    return list;
}

void NR_WINDOW_OPTIONS::OnLoadXml(const pugi::xml_node& root)
{
    // The lists are told apart by order alone: the first gPages is the faces, and the backs must
    // be the very next sibling. If the first is absent or has no file, neither list is made, and
    // the window runs with both pointers empty.
    const pugi::xml_node faces = root.child("gPages");
    if (!faces || !faces.attribute("file"))
        return;
    faces_ = LoadList(faces);
    const pugi::xml_node backs = faces.next_sibling();
    if (backs && std::string(backs.name()) == "gPages" && backs.attribute("file"))
        backs_ = LoadList(backs);
}

void NR_WINDOW_OPTIONS::OnLoadGui(const pugi::xml_node&)
{
    KEL::KC_GUI_ROOT* gui = GetGui();
    // These values stay visible when the window is shown without a player, because OnShowBegin
    // then returns before it touches the controls.
    for (int32_t id : {kSoundVolume, kMusicVolume}) {
        if (auto* slider = dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(gui->FindById(id)))
            slider->SetValue(kDefaultVolume);
    }
    if (auto* box = dynamic_cast<KC_GUI_CHECKBOX5*>(gui->FindById(kFullscreen)))
        box->SetChecked(false, true);
    if (auto* box = dynamic_cast<KC_GUI_CHECKBOX5*>(gui->FindById(kGameCursor)))
        box->SetChecked(true, true);
}

void NR_WINDOW_OPTIONS::OnShowBegin()
{
    // Fetched anew at each show, as the current player may have changed while the window was
    // closed. The handlers use this pointer until the next show, and the window does not own it.
    player_ = GetCurrentPlayer();
    if (!player_) {
        detourPending_ = false;
        return;
    }
    // After a detour through Help or Credits the first show's copy stays,
    // so Cancel still undoes what was changed before the detour.
    if (!detourPending_ || !backup_) {
        // A pending detour alone is not enough to skip the copy: if Help was opened while there
        // was no player, no copy may exist yet, and Cancel would have nothing to restore.
        backup_ = std::make_unique<gPlayer_Solitaire>(*player_);
        savedFullscreen_ = IsFullscreen();
    }
    // Cleared once used, so the next ordinary show takes a fresh copy instead of letting Cancel go
    // back to values from an earlier visit.
    detourPending_ = false;
    KEL::KC_GUI_ROOT* gui = GetGui();
    if (auto* slider = dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(gui->FindById(kMusicVolume)))
        slider->SetValue(ShownVolume(player_->GetMusicVolume(), true));
    if (auto* slider = dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(gui->FindById(kSoundVolume)))
        slider->SetValue(ShownVolume(player_->GetSoundVolume(), false));
    if (faces_)
        faces_->SelectById(player_->GetCounters().GetInt(kFacesCounter));
    if (backs_)
        backs_->SelectById(player_->GetCounters().GetInt(kBackCounter));
    // The cursor and full-screen boxes are filled on desktop platforms only; on mobile they keep
    // what OnLoadGui gave them.
    if (IsMobilePlatform())
        return;
    if (auto* box = dynamic_cast<KC_GUI_CHECKBOX5*>(gui->FindById(kGameCursor)))
        box->SetChecked(player_->GetGameCursor(), true);
    ApplyScreenLimits();
}

void NR_WINDOW_OPTIONS::ApplyScreenLimits()
{
    KEL::KC_GUI_ROOT* gui = GetGui();
    auto* box = dynamic_cast<KC_GUI_CHECKBOX5*>(gui->FindById(kFullscreen));
    const KEL::KS_POINT screen = GetScreenModeDesktop();
    // Either side being too small is enough: a 1280 by 720 desktop loses the full-screen choice
    // because 720 is below 768, while exactly 1024 by 768 keeps it. The caption is a separate
    // control and has to be hidden along with the box.
    if (screen.x < 1024 || screen.y < 768) {
        if (KEL::KC_GUI_OBJECT* caption = gui->FindById(kFullscreenCaption))
            caption->SetVisible(false);
        if (box) {
            box->SetEnabled(false);
            box->SetVisible(false);
        }
        return;
    }
    if (box)
        box->SetChecked(savedFullscreen_, true);
}

void NR_WINDOW_OPTIONS::OnHidden()
{
    if (returnActions_.empty())
        return;
    // The action is taken off the list before it runs, so it may add another or show this window
    // again without being run twice. The latest one added goes first, and one hide uses up one
    // entry; an entry without a function does nothing.
    const std::pair<void*, ReturnFunction> action = returnActions_.back();
    returnActions_.pop_back();
    if (action.second)
        action.second(action.first);
}

void NR_WINDOW_OPTIONS::AddReturnAction(void* object, ReturnFunction function)
{
    returnActions_.emplace_back(object, function);
}

void NR_WINDOW_OPTIONS::OnRestore()
{
    if (faces_)
        faces_->RestoreResources();
    if (backs_)
        backs_->RestoreResources();
}

void NR_WINDOW_OPTIONS::OnRelease()
{
    if (faces_)
        faces_->ReleaseResources();
    if (backs_)
        backs_->ReleaseResources();
}

void NR_WINDOW_OPTIONS::Draw()
{
    KCWindow::Draw();
    if (faces_)
        faces_->Draw();
    if (backs_)
        backs_->Draw();
}

KEL::KS_GUI_EVENT* NR_WINDOW_OPTIONS::OnMouseDown(int32_t button)
{
    // The window's own controls get the press first, but their result is not used. The return
    // value tells only whether a list took it, and the backs are asked only when the faces did
    // not.
    KCWindow::OnMouseDown(button);
    int32_t taken = 0;
    if (faces_)
        taken = faces_->OnMouseDown(button);
    if (backs_ && taken == 0)
        taken = backs_->OnMouseDown(button);
    return taken != 0 ? &listTook_ : nullptr;
}

KEL::KS_GUI_EVENT* NR_WINDOW_OPTIONS::OnMouseUp(int32_t button)
{
    KCWindow::OnMouseUp(button);
    // A release taken by the faces does not reach the backs, even when there is no player to store
    // the choice for.
    if (faces_ && faces_->OnMouseUp(button) != 0) {
        if (gPlayer_Solitaire* player = player_) {
            player->SetCounter(kFacesCounter, faces_->GetSelectedId());
            // The faces are loaded before the event is posted, so whoever redraws on it finds the
            // new ones.
            player->LoadCardFaces();
            Post(KEL::kEventCardFacesChanged);
        }
    } else if (backs_ && backs_->OnMouseUp(button) != 0) {
        if (player_) {
            player_->SetCounter(kBackCounter, backs_->GetSelectedId());
            Post(KEL::kEventCardBackChanged);
        }
    }
    return nullptr;
}

KEL::KS_GUI_EVENT* NR_WINDOW_OPTIONS::OnMouseMove()
{
    const KEL::KS_GUI_EVENT* event = KCWindow::OnMouseMove();
    // Volumes follow the slider while it is dragged, so the change is heard before the button is
    // released. If the slider is not found the volume is left alone.
    if (event && event->type != KEL::kGuiEventNone && player_) {
        if (event->id == kSoundVolume) {
            if (auto* slider = dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(GetGui()->FindById(kSoundVolume))) {
                player_->SetSoundVolume(slider->GetValue());
                Post(KEL::kEventSoundVolumeChanged);
            }
        } else if (event->id == kMusicVolume) {
            if (auto* slider = dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(GetGui()->FindById(kMusicVolume))) {
                player_->SetMusicVolume(slider->GetValue());
                Post(KEL::kEventMusicVolumeChanged);
            }
        }
    }
    if (faces_)
        faces_->OnMouseMove();
    if (backs_)
        backs_->OnMouseMove();
    return nullptr;
}

void NR_WINDOW_OPTIONS::OnButton(int32_t controlId)
{
    KEL::KC_GUI_ROOT* gui = GetGui();
    switch (controlId) {
    // The settings are already in the live profile by now, so OK has nothing to apply and only
    // saves. Closing without Cancel keeps the changes.
    case kOk:
        if (gIGameHost* game = GetGameHost())
            game->SaveAll();
        CloseWindow(GetName());
        return;
    case kCancel:
        RestoreFromBackup();
        CloseWindow(GetName());
        return;
    case kHelp: LeaveFor(ShellNames::kWindowHelp); return;
    case kCredits: LeaveFor(ShellNames::kWindowCredits); return;
    default: break;
    }
    // The buttons above work without a player, but every setting below needs one, including
    // full-screen, which is not stored in the profile.
    if (!player_)
        return;
    if (controlId == kFullscreen) {
        auto* box = dynamic_cast<KC_GUI_CHECKBOX5*>(gui->FindById(kFullscreen));
        SetFullscreenSetting(box && box->IsChecked());
        Post(KEL::kEventFullscreenChanged);
    } else if (controlId == kGameCursor) {
        auto* box = dynamic_cast<KC_GUI_CHECKBOX5*>(gui->FindById(kGameCursor));
        player_->SetGameCursor(box && box->IsChecked());
        Post(KEL::kEventCursorChanged);
    } else if (controlId == kSoundVolume) {
        auto* slider = dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(gui->FindById(kSoundVolume));
        // A slider that cannot be found counts as 0, which silences the sound; a missing check box
        // likewise counts as unchecked.
        player_->SetSoundVolume(slider ? slider->GetValue() : 0.0f);
        Post(KEL::kEventSoundVolumeChanged);
    } else if (controlId == kMusicVolume) {
        auto* slider = dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(gui->FindById(kMusicVolume));
        player_->SetMusicVolume(slider ? slider->GetValue() : 0.0f);
        Post(KEL::kEventMusicVolumeChanged);
    }
}

void NR_WINDOW_OPTIONS::LeaveFor(const char* windowName)
{
    // Closing for the detour also runs OnHidden, which would use up the caller's return action.
    // This empty entry is taken in its place: with the main menu's action already on the list, the
    // detour's hide pops the empty one, and the final close still leads back to the menu.
    AddReturnAction(nullptr, nullptr);
    CloseWindow(GetName());
    KEL::KCWindowManager* windows = GetWindowManager();
    KEL::KCWindow* detour = windows ? windows->ShowWindow(windowName, false) : nullptr;
    if (!detour)
        return;
    // Set only once the other window is really there. If it could not be shown, the next show of
    // the options counts as an ordinary one and takes a new copy.
    detourPending_ = true;
    detour_ = detour;
    // The callback holds this window's address as a plain number, so the options window must still
    // exist when the detour window is hidden.
    detour->SetStageCallback(KEL::KCWindow::kStageHidden, reinterpret_cast<uintptr_t>(this), &ReturnFromDetour);
}

// The detour window's end of hide: the hook clears itself first, so Help
// opened later from elsewhere does not bring the options back.
void NR_WINDOW_OPTIONS::ReturnFromDetour(uintptr_t options)
{
    auto* self = reinterpret_cast<NR_WINDOW_OPTIONS*>(options);
    if (self->detour_)
        self->detour_->SetStageCallback(KEL::KCWindow::kStageHidden, 0, nullptr);
    self->detour_ = nullptr;
    // detourPending_ is still set here, which is how the coming OnShowBegin knows to keep the
    // first copy.
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->ShowWindow(self->GetName(), false);
}

void NR_WINDOW_OPTIONS::RestoreFromBackup()
{
    // Both are needed: the copy holds the old values, and the live profile receives them. Without
    // a player at the last show nothing is undone.
    if (!player_ || !backup_)
        return;
    player_->SetGameCursor(backup_->GetGameCursor());
    SetFullscreenSetting(savedFullscreen_);
    player_->SetMusicVolume(backup_->GetMusicVolume());
    player_->SetSoundVolume(backup_->GetSoundVolume());
    player_->SetCounter(kFacesCounter, backup_->GetCounters().GetInt(kFacesCounter));
    player_->SetCounter(kBackCounter, backup_->GetCounters().GetInt(kBackCounter));
    // Done last, when every value is back, so the host is handed the fully restored profile. No
    // change events are posted from here.
    if (gIGameHost* game = GetGameHost())
        game->SelectPlayer(player_);
}
