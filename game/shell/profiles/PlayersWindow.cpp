/*
 * Runs the window in which players are created, deleted and chosen. Rows hold only names, and each
 * action takes the selected row's text and finds the profile by it. Create and delete open a
 * second window and continue in static callbacks, which get this window back as an integer. After
 * a successful change the callbacks refill the list, select a row, renew the buttons and save, in
 * that order. The game's SelectPlayer is what makes a profile the game's player or lets it go.
 */
#include "game/shell/profiles/PlayersWindow.h"

#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/ListBox.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/windows/StockWindows.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/menus/LevelWindows.h"
#include "game/shell/names/ShellNames.h"
#include "game/shell/players/PlayerList.h"

namespace {

constexpr int32_t kListBox = ShellNames::kPlayersList;
constexpr int32_t kCreate = ShellNames::kPlayersCreate;
constexpr int32_t kDelete = ShellNames::kPlayersDelete;
constexpr int32_t kSelect = 8;
constexpr int32_t kNameTaken = 58;

constexpr const char* kNameEntry = ShellNames::kWindowNameEntry;
constexpr const char* kDeleteConfirm = ShellNames::kWindowDeletePlayer;

// The integer must come from an NR_WINDOW_PLAYERS pointer, as in AskForName and AskToDelete,
// because the cast back adjusts nothing. The window has to be alive when a callback runs.
NR_WINDOW_PLAYERS* Self(uintptr_t window)
{
    return reinterpret_cast<NR_WINDOW_PLAYERS*>(window);
}

void SaveAll()
{
    if (gcGame* game = GetGame())
        game->SaveAll();
}

} // namespace

NR_WINDOW_PLAYERS::~NR_WINDOW_PLAYERS() = default;

void NR_WINDOW_PLAYERS::OnLoadGui(const pugi::xml_node&)
{
    KEL::KC_GUI_ROOT* gui = GetGui();
    // A control of another class yields null, as an absent one does; the methods below test the
    // pointers before use.
    createButton_ = dynamic_cast<KEL::KC_GUI_BUTTON5*>(gui->FindById(kCreate));
    deleteButton_ = dynamic_cast<KEL::KC_GUI_BUTTON5*>(gui->FindById(kDelete));
    listBox_ = dynamic_cast<KEL::KC_GUI_LISTBOX*>(gui->FindById(kListBox));
}

// The order matters: selecting needs the rows, the delete button depends on the selection and the
// create button on the row count.
void NR_WINDOW_PLAYERS::OnShowStarted()
{
    RefillList();
    SelectCurrentRow();
    UpdateButtonStates();
}

void NR_WINDOW_PLAYERS::OnHidden()
{
    if (gcGame* game = GetGame())
        game->ShowMainMenu(false);
}

void NR_WINDOW_PLAYERS::OnButton(int32_t controlId)
{
    switch (controlId) {
    case kCreate: AskForName(); break;
    case kDelete: AskToDelete(); break;
    case kSelect: SelectChosen(); break;
    default: break;
    }
}

void NR_WINDOW_PLAYERS::AskForName()
{
    KEL::KCWindowManager* windows = GetWindowManager();
    if (!listBox_ || !windows)
        return;
    KEL::KCWindow* entry = windows->ShowWindow(kNameEntry, false);
    if (!entry)
        return;
    // The message belongs to the name entry window. It is hidden at each opening so that a notice
    // from an earlier attempt does not show, and ValidateName switches it from then on.
    nameTakenMessage_ = entry->GetGui()->FindById(kNameTaken);
    if (nameTakenMessage_)
        nameTakenMessage_->SetVisible(false);
    if (auto* editbox = dynamic_cast<KEL::KCWindow_Editbox*>(entry)) {
        editbox->SetResultCallback(reinterpret_cast<uintptr_t>(this), &OnNameEntered);
        editbox->SetValidateCallback(reinterpret_cast<uintptr_t>(this), &ValidateName);
        editbox->SetMaxLength(kMaxNameLength);
    }
}

void NR_WINDOW_PLAYERS::AskToDelete()
{
    KEL::KCWindowManager* windows = GetWindowManager();
    if (!listBox_ || !windows)
        return;
    const std::wstring* selected = listBox_->GetSelectedText();
    if (!selected)
        return;
    // This copy is only for the text of the confirmation; OnDeleteAnswered reads the selection
    // again.
    const std::wstring name = *selected;
    auto* confirm = dynamic_cast<NR_WINDOW_CONFIRM_EX*>(windows->ShowWindow(kDeleteConfirm, false));
    if (!confirm)
        return;
    confirm->SetResultCallback(reinterpret_cast<uintptr_t>(this), &OnDeleteAnswered);
    confirm->SetText(name);
}

void NR_WINDOW_PLAYERS::SelectChosen()
{
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->CloseWindow(GetName(), false);
    if (!listBox_)
        return;
    // Stays null when no row is selected or no profile matches, and null is then passed to
    // SelectPlayer, the same call OnDeleteAnswered uses to let the current profile go.
    gPlayer_Solitaire* profile = nullptr;
    const std::wstring* selected = listBox_->GetSelectedText();
    if (KEL::KCPlayerList* players = GetPlayerList(); players && selected)
        profile = dynamic_cast<gPlayer_Solitaire*>(players->FindPlayer(*selected));
    if (gcGame* game = GetGame())
        game->SelectPlayer(profile);
}

bool NR_WINDOW_PLAYERS::ValidateName(uintptr_t window, const std::wstring& name)
{
    NR_WINDOW_PLAYERS* self = Self(window);
    const KEL::KCPlayerList* players = GetPlayerList();
    // Names are compared exactly, so "Anna" and "anna" can both exist. Without a player list no
    // name counts as taken.
    const bool taken = players && players->FindPlayer(name);
    if (self->nameTakenMessage_)
        self->nameTakenMessage_->SetVisible(taken);
    return !taken;
}

void NR_WINDOW_PLAYERS::OnNameEntered(uintptr_t window, bool accepted, const std::wstring& name)
{
    NR_WINDOW_PLAYERS* self = Self(window);
    gcGame* game = GetGame();
    if (!accepted || !game)
        return;
    gPlayer_Solitaire* created = game->CreatePlayer(name);
    if (!created)
        return;
    // The list makes its first profile current by itself; it becomes the
    // game's player only through a selection, which gives it its faces,
    // its counter observer and the tutorial.
    const KEL::KCPlayerList* players = GetPlayerList();
    // True for the first profile of an empty list, which the list has made current but the game
    // has not yet taken over. For a second one the list's current profile is still the first, so
    // the player in the game does not change.
    if (players && players->GetCurrentPlayer() == created && GetCurrentPlayer() != created)
        game->SelectPlayer(created);
    self->RefillList();
    // Selects the new row for the next action; this alone does not make the profile current.
    if (self->listBox_)
        self->listBox_->SelectRowByText(name);
    self->UpdateButtonStates();
    game->SaveAll();
}

void NR_WINDOW_PLAYERS::OnDeleteAnswered(uintptr_t window, bool yes)
{
    NR_WINDOW_PLAYERS* self = Self(window);
    if (!yes || !self->listBox_)
        return;
    const std::wstring* selected = self->listBox_->GetSelectedText();
    if (!selected)
        return;
    const std::wstring name = *selected;
    KEL::KCPlayerList* players = GetPlayerList();
    if (!players)
        return;
    // The current profile is let go through the game object, so its faces
    // texture is given back, the tutorial holds no profile and the greeting
    // names none before the profile is deleted.
    if (const gPlayer_Solitaire* current = GetCurrentPlayer(); current && current->GetName() == name) {
        // Without a game object the list clears its own current profile, and the game-wide player
        // too when it is the same one.
        if (gcGame* game = GetGame())
            game->SelectPlayer(nullptr);
        else
            players->SetCurrentPlayer(nullptr);
    }
    // When nothing was removed, the rows stay as they are and nothing is saved.
    if (!players->RemovePlayer(name))
        return;
    self->RefillList();
    // The deleted name's row is gone, so the selection moves to the current player's row, or to
    // the first row when there is no current player.
    self->SelectCurrentRow();
    self->UpdateButtonStates();
    SaveAll();
}

void NR_WINDOW_PLAYERS::RefillList()
{
    if (!listBox_)
        return;
    listBox_->Clear();
    if (const KEL::KCPlayerList* players = GetPlayerList()) {
        for (const std::wstring& name : players->GetNames())
            listBox_->AddRow(name);
    }
}

void NR_WINDOW_PLAYERS::SelectCurrentRow()
{
    const KEL::KCPlayerList* players = GetPlayerList();
    // An empty list has no row 0 to fall back on. The count comes from the player list and not the
    // box, so RefillList must have run before.
    if (!listBox_ || !players || players->GetCount() == 0)
        return;
    const gPlayer_Solitaire* current = GetCurrentPlayer();
    listBox_->SelectRowByText(current ? current->GetName() : listBox_->GetRowText(0));
}

void NR_WINDOW_PLAYERS::UpdateButtonStates()
{
    if (deleteButton_) {
        if (listBox_ && listBox_->GetSelectedText())
            deleteButton_->SetStateNormal();
        else
            deleteButton_->SetStateDisabled();
    }
    if (createButton_ && listBox_) {
        // A box with 10 rows and a maximum of 10 is full. Compared as unsigned, a maximum of -1
        // becomes 4294967295 and so acts as no limit.
        const bool full =
            static_cast<uint32_t>(listBox_->GetRowCount()) >= static_cast<uint32_t>(listBox_->GetMaxRows());
        if (full)
            createButton_->SetStateDisabled();
        else
            createButton_->SetStateNormal();
    }
}
