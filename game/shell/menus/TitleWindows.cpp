/*
 * Runs the title window, its top strip, the game mode choice, the help pages and the credits.
 * Button ids arrive in each window's OnButton, and one window hands over to the next by closing
 * itself and showing another by name through the window manager. A title action that needs a
 * player goes through the name entry window first, with the wanted action kept in pendingAction_
 * until the answer comes back. The game mode window decides where to go only when it starts
 * hiding, from a flag its buttons set before closing it. Tutorial steps reach that window through
 * the event hub and switch its controls off and on.
 */
#include "game/shell/menus/TitleWindows.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "engine/scene/services/Services.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "engine/scene/windows/StockWindows.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/menus/MenuSupport.h"
#include "game/shell/names/ShellNames.h"
#include "game/shell/periphery/OptionsWindow.h"
#include "game/shell/periphery/ShopWindows.h"
#include "game/shell/players/PlayerList.h"

#include <pugixml.hpp>

#include <cmath>

namespace {

// The edit box's control the title's name entry hides.
constexpr int32_t kNameEntryHiddenControl = 58;
// These ids serve twice: as button ids in OnButton and as the action codes kept in pendingAction_
// and passed to ShowWithReturn and ContinueAfterName. The two uses have to keep the same numbers.
constexpr int32_t kTitlePlay = 1;
constexpr int32_t kTitleExit = 3;
constexpr int32_t kTitleHelp = 5;
constexpr int32_t kTitleOptions = 2;
constexpr int32_t kTitleTrophies = 4;
constexpr int32_t kTitlePlayers = 6;
constexpr int32_t kTitleShop = 7;
constexpr int32_t kTitleOfferwall = 8;
// Not a button id like the ones above: it is the argument handed to ShowOfferwall.
constexpr int32_t kOfferwallProvider = 9;

void ShowNamed(KEL::KCWindow& self, const char* name)
{
    if (KEL::KCWindowManager* windows = self.GetManager())
        windows->ShowWindow(name, false);
}

void CloseNamed(KEL::KCWindow& self, const char* name)
{
    if (KEL::KCWindowManager* windows = self.GetManager())
        windows->CloseWindow(name, false);
}

void CloseSelf(KEL::KCWindow& self)
{
    if (KEL::KCWindowManager* windows = self.GetManager())
        windows->CloseWindow(self.GetName(), false);
}

// The answer arrives later in OnExitAnswer, so nothing after this call may assume that the player
// has decided. The context is 0 because the handler needs none.
void AskToExit(KEL::KCWindow& self)
{
    if (KEL::KCWindowManager* windows = self.GetManager())
        windows->ShowConfirm(ShellNames::kWindowTitleExit, 0, &OnExitAnswer, false);
}

} // namespace

// A yes only clears the application's running flag; nothing is torn down here, so the code that
// called this still returns normally.
void OnExitAnswer(uintptr_t, bool yes)
{
    if (!yes)
        return;
    if (KEL::KCApplication* application = KEL::KCApplication::Get())
        application->SetRunning(false);
}

// ------------------------------------------------------------------ title

void NR_WINDOW_TITLE::OnShowBegin()
{
    // The top strip and the logo are windows of their own, so they have to be shown and closed
    // along with the title. OnHideStarted is the counterpart.
    ShowNamed(*this, ShellNames::kWindowTitleTop);
    ShowNamed(*this, ShellNames::kWindowTitleLogo);
}

void NR_WINDOW_TITLE::OnHideStarted()
{
    CloseNamed(*this, ShellNames::kWindowTitleTop);
    CloseNamed(*this, ShellNames::kWindowTitleLogo);
}

void NR_WINDOW_TITLE::OnButton(int32_t controlId)
{
    switch (controlId) {
    case kTitlePlay:
        if (GetCurrentPlayer()) {
            CloseSelf(*this);
            ShowNamed(*this, ShellNames::kWindowGameMode);
        } else {
            // The title stays open behind the name entry here. A cancelled entry therefore needs
            // no way back, and ContinueAfterName closes the title once a player exists.
            AskForName(kTitlePlay);
        }
        break;
    case kTitleExit:
        AskToExit(*this);
        break;
    case kTitleHelp:
        ShowNamed(*this, ShellNames::kWindowHelp);
        break;
    case kTitleOptions:
    case kTitleShop:
        // The button id is passed on as the action, which works because ShowWithReturn tests the
        // same constants.
        OpenWithReturn(controlId);
        break;
    case kTitleTrophies:
        CloseSelf(*this);
        CloseNamed(*this, ShellNames::kWindowTitleTop);
        CloseNamed(*this, ShellNames::kWindowTitleLogo);
        ShowNamed(*this, ShellNames::kWindowTrophies);
        break;
    case kTitlePlayers:
        ShowNamed(*this, ShellNames::kWindowPlayers);
        break;
    case kTitleOfferwall:
        KEL::KCAdManager::Get().ShowOfferwall(kOfferwallProvider);
        break;
    default:
        break;
    }
}

// The title and its two companions close before the player is checked, so from here on something
// must bring the main menu back: the return action when a player exists, or OnNameEntered when the
// name entry is cancelled.
void NR_WINDOW_TITLE::OpenWithReturn(int32_t action)
{
    CloseSelf(*this);
    CloseNamed(*this, ShellNames::kWindowTitleTop);
    CloseNamed(*this, ShellNames::kWindowTitleLogo);
    if (GetCurrentPlayer())
        ShowWithReturn(action);
    else
        AskForName(action);
}

void NR_WINDOW_TITLE::ShowWithReturn(int32_t action)
{
    KEL::KCWindowManager* windows = GetManager();
    if (!windows)
        return;
    if (action == kTitleOptions) {
        // The return action is added before the window is shown, so it is in place by the time the
        // player can leave. If the lookup finds no window of this type, the window is still asked
        // for by name, but without a way back registered.
        if (auto* options = dynamic_cast<NR_WINDOW_OPTIONS*>(windows->FindWindow(ShellNames::kWindowOptions)))
            options->AddReturnAction(this, &BackToMainMenu);
        windows->ShowWindow(ShellNames::kWindowOptions, false);
    } else if (action == kTitleShop) {
        if (auto* shop = dynamic_cast<NR_WINDOW_SHOP*>(windows->FindWindow(ShellNames::kWindowShop)))
            shop->AddReturnAction(this, &BackToMainMenu);
        windows->ShowWindow(ShellNames::kWindowShop, false);
    }
}

// Goes through the game rather than the title passed in, since by now the title has been closed.
void NR_WINDOW_TITLE::BackToMainMenu(void*)
{
    if (gcGame* game = GetGame())
        game->ShowMainMenu(false);
}

void NR_WINDOW_TITLE::AskForName(int32_t action)
{
    KEL::KCWindowManager* windows = GetManager();
    if (!windows)
        return;
    // The result callback receives only the title pointer, so the action has to wait in this
    // member. There is one slot: a second request replaces the first.
    pendingAction_ = action;
    KEL::KCWindow* shown = windows->ShowWindow(ShellNames::kWindowNameEntry, false);
    // The cast yields null both when nothing was shown and when the window is of another type, so
    // one test covers both.
    auto* editbox = dynamic_cast<KEL::KCWindow_Editbox*>(shown);
    if (!editbox)
        return;
    if (KEL::KC_GUI_OBJECT* control = FindControl(*editbox, kNameEntryHiddenControl))
        control->SetVisible(false);
    // The title travels as a plain integer and OnNameEntered casts it back, so the title object
    // must outlive the name entry, even though it may already be closed.
    editbox->SetValidateCallback(reinterpret_cast<uintptr_t>(this), &ValidateName);
    editbox->SetResultCallback(reinterpret_cast<uintptr_t>(this), &OnNameEntered);
}

// True means that no existing player has the name. Without a player list there is nothing to clash
// with, so any name passes. Empty names are not looked at here; OnNameEntered handles them.
bool NR_WINDOW_TITLE::ValidateName(uintptr_t, const std::wstring& name)
{
    const KEL::KCPlayerList* players = GetPlayerList();
    return !players || players->FindPlayer(name) == nullptr;
}

void NR_WINDOW_TITLE::OnNameEntered(uintptr_t title, bool accepted, const std::wstring& name)
{
    auto* self = reinterpret_cast<NR_WINDOW_TITLE*>(title);
    // A cancelled entry for play leaves the main menu as it is; the edit
    // box closes itself. For the options and the shop the title has gone:
    // the main menu comes back.
    if (!accepted || name.empty()) {
        if (!accepted && (self->pendingAction_ == kTitleOptions || self->pendingAction_ == kTitleShop)) {
            CloseNamed(*self, ShellNames::kWindowNameEntry);
            if (gcGame* game = GetGame())
                game->ShowMainMenu(false);
        }
        return;
    }
    gcGame* game = GetGame();
    if (!game)
        return;
    gPlayer_Solitaire* created = game->CreatePlayer(name);
    if (!created)
        return;
    // Selection has to come before ContinueAfterName: the game mode window reads the current
    // player as it opens and fills no scores without one.
    game->SelectPlayer(created);
    game->SaveAll();
    self->ContinueAfterName(self->pendingAction_);
}

// For play the title is still open and is closed here; for the options and the shop OpenWithReturn
// closed it before the name was asked for.
void NR_WINDOW_TITLE::ContinueAfterName(int32_t action)
{
    if (action == kTitlePlay) {
        ShowNamed(*this, ShellNames::kWindowGameMode);
        CloseNamed(*this, ShellNames::kWindowTitle);
    } else if (action == kTitleOptions || action == kTitleShop) {
        ShowWithReturn(action);
    }
}

// -------------------------------------------------------------- title top

void NR_WINDOW_TITLE_TOP::OnLoadSettings(const pugi::xml_node& settings)
{
    // Each setting is optional: a missing attribute leaves its member at the value it already had.
    if (pugi::xml_attribute a = settings.attribute("text_color"))
        textColor_ = KEL::ParseHexColor(a.value());
    if (pugi::xml_attribute a = settings.attribute("text_color_highlight"))
        highlightColor_ = KEL::ParseHexColor(a.value());
    if (pugi::xml_attribute a = settings.attribute("font_big"))
        bigFontName_ = a.value();
    if (pugi::xml_attribute a = settings.attribute("font_med"))
        mediumFontName_ = a.value();
    if (pugi::xml_attribute a = settings.attribute("shift_x"))
        shiftX_ = KEL::StringToInt(a.value());
    if (pugi::xml_attribute a = settings.attribute("shift_y"))
        shiftY_ = KEL::StringToInt(a.value());
}

void NR_WINDOW_TITLE_TOP::OnLoadGui(const pugi::xml_node&)
{
    // The hover area is centred on control 1. The transform is borrowed from that control, and
    // without the control it is null, which makes OnMouseMove give up early.
    KEL::KC_GUI_OBJECT* control = FindControl(*this, 1);
    anchor_ = control ? control->GetTransform() : nullptr;
}

void NR_WINDOW_TITLE_TOP::OnRestore()
{
    // The font names come from OnLoadSettings, so the settings must be read before this runs. A
    // font that is not found leaves a null pointer, which Draw and OnMouseMove test for.
    const KEL::KCFontMap* fonts = GetFontMap();
    bigFont_ = fonts ? fonts->Find(bigFontName_) : nullptr;
    mediumFont_ = fonts ? fonts->Find(mediumFontName_) : nullptr;
    changePlayerLabel_ = Localised(ShellNames::kTextChangePlayer);
    // Without the medium font there is nothing to measure the hover area
    // by, so there is none.
    if (bigFont_ && mediumFont_) {
        // Half sizes, because the hover area is built outwards from its centre: a text 120 wide in
        // a font with line height 20 gives 60 and 10.
        halfWidth_ = 0.5f * static_cast<float>(mediumFont_->GetTextWidth(changePlayerLabel_));
        halfHeight_ = 0.5f * static_cast<float>(mediumFont_->GetLineHeight());
    } else {
        halfWidth_ = 0.0f;
        halfHeight_ = 0.0f;
    }
}

void NR_WINDOW_TITLE_TOP::OnRefresh()
{
    // The format and the name are fetched again on each refresh, so a changed player shows up
    // here. Draw uses only these stored copies.
    greetingFormat_ = Localised(ShellNames::kTextGreeting);
    if (const gPlayer_Solitaire* player = GetCurrentPlayer())
        playerName_ = player->GetName();
    else
        playerName_ = Localised(ShellNames::kTextDefaultPlayerName);
}

void NR_WINDOW_TITLE_TOP::Draw()
{
    KCWindow::Draw();
    if (!bigFont_)
        return;
    // Hot spot and colour are set on the font itself, which comes from the shared font map, so
    // they are set again for every draw instead of being relied on from the last one.
    bigFont_->SetHotSpot(4);
    bigFont_->SetColor(currentColor_.ToARGB());
    const KEL::KS_VEC3f& position = GetTransform()->GetPosition();
    bigFont_->DrawText(position.x + static_cast<float>(shiftX_), position.y + static_cast<float>(shiftY_),
                       greetingFormat_.c_str(), playerName_);
}

KEL::KS_GUI_EVENT* NR_WINDOW_TITLE_TOP::OnMouseMove()
{
    KCWindow::OnMouseMove();
    if (!bigFont_ || !mediumFont_ || !anchor_ || !KEL::gMousePosition)
        return nullptr;
    const KEL::KS_VEC3f world = anchor_->GetWorld().position;
    // With the anchor at (400, 100), half sizes 60 and 10 and a big font line height of 30, y
    // becomes 107 and the area runs from 340 to 460 across and from 127 to 147 down, edges
    // included.
    const float y = world.y + 0.7f * halfHeight_;
    const float lineHeight = static_cast<float>(bigFont_->GetLineHeight());
    const int32_t left = static_cast<int32_t>(world.x - halfWidth_);
    const int32_t right = static_cast<int32_t>(world.x + halfWidth_);
    const int32_t top = static_cast<int32_t>(y - halfHeight_ + lineHeight);
    const int32_t bottom = static_cast<int32_t>(y + halfHeight_ + lineHeight);
    const KEL::KS_POINT& mouse = *KEL::gMousePosition;
    const bool inside = mouse.x >= left && mouse.x <= right && mouse.y >= top && mouse.y <= bottom;
    currentColor_ = inside ? highlightColor_ : textColor_;
    return nullptr;
}

void NR_WINDOW_TITLE_TOP::OnDeactivate()
{
    // Otherwise only a mouse move sets the colour back, so without this a highlighted greeting
    // could stay highlighted after the window loses activation.
    currentColor_ = textColor_;
}

void NR_WINDOW_TITLE_TOP::OnButton(int32_t controlId)
{
    if (controlId == kTitleExit)
        AskToExit(*this);
}

// -------------------------------------------------------------- game mode

NR_WINDOW_GAME_MODE::NR_WINDOW_GAME_MODE()
{
    AddMethodHandler<&NR_WINDOW_GAME_MODE::OnStepBegun>(KEL::kEventTutorialStepBegun, this);
    // A cancelled step gives its controls back as a completed one does, so
    // a hidden or rewound step leaves nothing dead.
    AddMethodHandler<&NR_WINDOW_GAME_MODE::OnStepCancelled>(KEL::kEventTutorialStepCancelled, this);
    AddMethodHandler<&NR_WINDOW_GAME_MODE::OnStepEnded>(KEL::kEventTutorialStepCompleted, this);
    // Joining comes after the three handlers are registered, so no step event can arrive before
    // there is a handler for it.
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(this);
}

void NR_WINDOW_GAME_MODE::FillScoreLabel(int32_t id, std::wstring& format, int32_t score)
{
    KEL::KC_GUI_WLABEL* label = FindLabel(*this, id);
    if (!label)
        return;
    bool& taken = id == 4 ? easyFormatTaken_ : hardFormatTaken_;
    // The label's own text is the format, and SetText below overwrites it. It is therefore taken
    // once only; reading it again on the next visit would yield the text with the old score
    // already filled in. Id 4 uses the easy flag and any other id the hard one, so a third label
    // would need a flag of its own.
    if (!taken) {
        format = label->GetText();
        taken = true;
    }
    label->SetText(FormatLimited(format, 255, score));
}

void NR_WINDOW_GAME_MODE::OnShowBegin()
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!player)
        return;
    FillScoreLabel(4, easyFormat_, player->GetEasyScore());
    FillScoreLabel(5, hardFormat_, player->GetHardScore());
    // Until the player has passed the tutorial, every showing of this window opens step 0 again.
    if (!player->GetPassedTutorial()) {
        if (KEL::KCTutorial* tutorial = GetTutorial())
            tutorial->OpenStep(0);
    }
}

void NR_WINDOW_GAME_MODE::OnHideBegin()
{
    // Reads the flag the buttons set, so each button must set it before it calls CloseSelf.
    if (backToMenu_) {
        if (gcGame* game = GetGame())
            game->ShowMainMenu(false);
    } else {
        ShowNamed(*this, ShellNames::kWindowPacks);
    }
}

void NR_WINDOW_GAME_MODE::OnButton(int32_t controlId)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    switch (controlId) {
    case 1:
        backToMenu_ = 1;
        CloseSelf(*this);
        break;
    case 2:
        // Without a current player there is no mode to set; the button then
        // does nothing, as the hard one does.
        if (!player)
            break;
        player->SetDifficulty(0);
        backToMenu_ = 0;
        CloseSelf(*this);
        break;
    case 3:
        if (!player)
            break;
        if (player->IsHardModeUnlocked()) {
            player->SetDifficulty(1);
            backToMenu_ = 0;
            CloseSelf(*this);
        } else if (KEL::KCWindowManager* windows = GetManager()) {
            // A locked hard mode leaves the difficulty and this window as they are and puts the
            // lock window up. The manager goes along as context because CloseLock is static and
            // needs it to close that window by name.
            if (KEL::KCWindow* lock = windows->ShowWindow(ShellNames::kWindowGameModeLock, false))
                lock->SetButtonCallback(8, reinterpret_cast<uintptr_t>(windows), &CloseLock);
        }
        break;
    default:
        break;
    }
}

void NR_WINDOW_GAME_MODE::CloseLock(uintptr_t windows, int32_t)
{
    reinterpret_cast<KEL::KCWindowManager*>(windows)->CloseWindow(ShellNames::kWindowGameModeLock, false);
}

void NR_WINDOW_GAME_MODE::SetStepControlsEnabled(const KEL::KCTutorialStep* step, bool enabled)
{
    if (!step)
        return;
    // The step is asked for its ids by this window's name. Earlier states are not remembered:
    // ending or cancelling a step enables every listed control.
    for (int32_t id : StepDisabledIds(*step, GetName()))
        SetControlEnabled(*this, id, enabled);
}

void NR_WINDOW_GAME_MODE::OnStepBegun(KEL::KCTutorialStep* step)
{
    SetStepControlsEnabled(step, false);
}

void NR_WINDOW_GAME_MODE::OnStepEnded(KEL::KCTutorialStep* step)
{
    SetStepControlsEnabled(step, true);
}

void NR_WINDOW_GAME_MODE::OnStepCancelled(KEL::KCTutorialStep* step)
{
    SetStepControlsEnabled(step, true);
}

// ------------------------------------------------------------------- help

NR_WINDOW_HELP::~NR_WINDOW_HELP()
{
    // AddBot was given the address of a member, so it has to be withdrawn before the member is
    // destroyed. The flag is set only where AddBot has run.
    if (hasPages_)
        RemoveBot(&pages_);
}

void NR_WINDOW_HELP::OnLoadXml(const pugi::xml_node& root)
{
    pugi::xml_node element = root.child("gPages");
    if (!element)
        return;
    pages_.LoadFromNode(element, GetStringTable());
    pages_.SetParentTransform(GetTransform());
    // Both coordinates are needed; with only one of them given, the position is left alone.
    if (element.attribute("pos_x") && element.attribute("pos_y"))
        pages_.SetPosition(static_cast<float>(KEL::StringToInt(element.attribute("pos_x").value())),
                           static_cast<float>(KEL::StringToInt(element.attribute("pos_y").value())));
    // Only the id is kept here. OnLoadGui turns it into a control, so this has to run first.
    if (pugi::xml_attribute gui = element.attribute("gui"))
        pageNumberId_ = KEL::StringToInt(gui.value());
    // Only now: while loading, a delegate would make the items itself.
    pages_.SetDelegate(this);
    AddBot(&pages_);
    hasPages_ = true;
}

namespace {

// A hidden control still takes clicks; an arrow is hidden and disabled
// together, so an arrow the player cannot see cannot turn the page.
void ShowArrow(KEL::KCWindow& window, int32_t id, bool shown)
{
    if (shown)
        KEL::ShowGuiButton(window.GetGui(), id);
    else
        KEL::HideGuiButton(window.GetGui(), id);
}

} // namespace

void NR_WINDOW_HELP::OnLoadGui(const pugi::xml_node&)
{
    // The pages start at the first one, where there is nothing to go back to.
    ShowArrow(*this, 3, false);
    if (hasPages_ && pageNumberId_ >= 0)
        pages_.SetPageNumberControl(dynamic_cast<KEL::KCGUI_PageNumber*>(FindControl(*this, pageNumberId_)));
}

void NR_WINDOW_HELP::OnButton(int32_t controlId)
{
    switch (controlId) {
    case 2:
        CloseSelf(*this);
        break;
    case 3:
        // The two arrows simply swap here, as they do between two pages; OnPageChanged is the
        // place that works them out from the page number and count.
        pages_.PrevPage();
        ShowArrow(*this, 3, false);
        ShowArrow(*this, 4, true);
        break;
    case 4:
        pages_.NextPage();
        ShowArrow(*this, 3, true);
        ShowArrow(*this, 4, false);
        break;
    default:
        break;
    }
}

KEL::KCPagesItem* NR_WINDOW_HELP::CreateItem(const pugi::xml_node& element, int32_t index)
{
    // The window keeps no pointer to the new item, so whoever asked for it takes it over.
    return new KEL::KCPagesItem(element, index, GetStringTable());
}

void NR_WINDOW_HELP::OnPageChanged(int32_t page)
{
    // Pages count from 0. With three pages, page 0 shows only arrow 4, page 1 shows both, and page
    // 2 only arrow 3, since 2 + 1 is not below 3. A single page shows neither.
    ShowArrow(*this, 3, page > 0);
    ShowArrow(*this, 4, page + 1 < pages_.GetPageCount());
}

// ---------------------------------------------------------------- credits

void NR_WINDOW_CREDITS::OnButton(int32_t controlId)
{
    if (controlId == 1)
        CloseSelf(*this);
}
