/*
 * Lets the player choose a pack and then a level, and shows the scores kept for both. The pack
 * items and the level window borrow GUIs and level pages that belong to the packs, so they attach
 * and detach them but never delete them. Moves between the windows go through a black-screen
 * transition, which is handed a static callback and the window as an integer; the callback shows
 * what comes next. Scores are read from the progress records when a window is shown. Tutorial
 * events reach the pack window through handlers that switch controls off and later give them back.
 */
#include "game/shell/menus/SelectionWindows.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/level/LevelResults.h"
#include "game/play/names/PlayNames.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/LevelInfo.h"
#include "game/play/progress/PackProgress.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/menus/MenuSupport.h"
#include "game/shell/settings/ScreenTransition.h"

#include <pugixml.hpp>

namespace {

// A label's text as a wide decimal number.
std::wstring Decimal(int64_t value)
{
    // Digits and sign are plain ASCII, so the conversion maps them one to one: -12 becomes L"-12".
    return KEL::Utf8ToWide(std::to_string(value));
}

bool IsBowlingEdition()
{
    return GetEdition().GetBool("bowling");
}

bool TutorialPassed()
{
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    // Without a player the tutorial counts as passed, so callers that need a player test for one
    // themselves.
    return !player || player->GetPassedTutorial();
}

void PlayButtonSound()
{
    if (gcGame* game = GetGame())
        game->PlaySound(PlayNames::kSoundButtonClick);
}

} // namespace

// ------------------------------------------------------------- pack items

gcPagesItem_Pack::gcPagesItem_Pack(gPackInfo& pack) : KCPagesItem(pack.GetIndex()), pack_(&pack)
{
    gui_ = &pack.GetGui();
    // The pack's GUI hangs on the item's own transform, so it moves along when the pages move the
    // item.
    if (KEL::KS_TRANSFORM3* transform = gui_->GetTopObject()->GetTransform())
        transform->parent = &transform_;
}

gcPagesItem_Pack::~gcPagesItem_Pack()
{
    // The pack owns its GUI.
    gui_ = nullptr;
}

int32_t gcPagesItem_Pack::Process(int32_t event, float a, float b, float c, uintptr_t d)
{
    // The item's size is asked for through events. A pack answers with its own size cut to whole
    // numbers, so 250.8 gives 250; other events go to the base.
    if (event == KEL::kEventItemWidth)
        return static_cast<int32_t>(pack_->GetSize().x);
    if (event == KEL::kEventItemHeight)
        return static_cast<int32_t>(pack_->GetSize().y);
    return KCPagesItem::Process(event, a, b, c, d);
}

void gcPagesItem_Pack::RefreshFromProgress()
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    const gPackList* packs = GetPackList();
    if (!player || !packs)
        return;
    // The id is the pack's index, handed to the base in the constructor; OnItemClick selects the
    // pack by the same number.
    const gPackInfo* pack = packs->GetPack(id);
    if (!pack)
        return;
    const gPackProgress* record = player->FindPackProgress(pack->GetName(), gPlayer_Solitaire::kCurrentList);
    const int32_t total = record ? record->GetTotalScore() : 0;
    scoreText_ = Decimal(total) + L"/" + Decimal(pack->GetScoreToWin());
    // With no record and 500 points to win the label reads "0/500", but in chain mode it stays
    // empty. With a record of 120 points it reads "120/500" in either mode.
    SetLabel(gui_, 3, IsChainMode() && !record ? std::wstring() : scoreText_);
    // Only a pack with a progress record is enabled; OnItemClick likewise opens the levels only
    // for a pack with progress.
    gui_->SetEnabled(record != nullptr);
}

// -------------------------------------------------------------- pack pages

void gcPages_Pack::AddPackItems(bool appendToGui)
{
    const gPackList* packs = GetPackList();
    if (!packs)
        return;
    // The walk ends at the first index for which the list has no pack.
    for (int32_t i = 0; gPackInfo* pack = packs->GetPack(i); ++i) {
        auto* item = new gcPagesItem_Pack(*pack);
        AddItem(item);
        // Only LoadFromFile asks for this; after LoadFromNode the items are not added to the
        // pages' GUI.
        if (appendToGui && item->GetGui())
            gui_->AddObject(item->GetGui()->GetTopObject());
    }
    // Done once, after the last item has been added, so that the list covers them all.
    RebuildDrawList();
}

void gcPages_Pack::LoadFromNode(const pugi::xml_node& element, const KEL::KCStringTable* strings)
{
    // The base loads first, because the pack items are added to what it has set up; the same order
    // holds in LoadFromFile.
    KCPages::LoadFromNode(element, strings);
    AddPackItems(false);
}

void gcPages_Pack::LoadFromFile(const std::string& key)
{
    KCPages::LoadFromFile(key);
    AddPackItems(true);
}

// ------------------------------------------------------------ pack window

gcWindow_Pack::gcWindow_Pack()
{
    AddMethodHandler<&gcWindow_Pack::OnStepBegun>(KEL::kEventTutorialStepBegun, this);
    // A cancelled step gives its controls back as a completed one does, so
    // a hidden or rewound step leaves nothing dead.
    AddMethodHandler<&gcWindow_Pack::OnStepEnded>(KEL::kEventTutorialStepCancelled, this);
    AddMethodHandler<&gcWindow_Pack::OnStepEnded>(KEL::kEventTutorialStepCompleted, this);
    AddMethodHandler<&gcWindow_Pack::OnTutorialFinished>(KEL::kEventTutorialFinished, this);
    // Joins the hub after the handlers are registered, so none of the four tutorial events can
    // arrive without one.
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(this);
}

gcWindow_Pack::~gcWindow_Pack()
{
    // The pages are a member of this window, so they leave the bot list before they are destroyed.
    // The flag is false when OnLoadXml found no pages and never added them.
    if (hasPages_)
        RemoveBot(&pages_);
}

void gcWindow_Pack::OnLoadXml(const pugi::xml_node& root)
{
    pugi::xml_node element = root.child("gPages");
    if (!element)
        return;
    // The delegate stays set after loading, so that clicks on packs reach OnItemClick.
    pages_.SetDelegate(this);
    pages_.LoadFromNode(element, nullptr);
    pages_.SetParentTransform(GetTransform());
    // Both coordinates are needed; with just one of them the position is left as loading set it.
    if (element.attribute("pos_x") && element.attribute("pos_y"))
        pages_.SetPosition(static_cast<float>(KEL::StringToInt(element.attribute("pos_x").value())),
                           static_cast<float>(KEL::StringToInt(element.attribute("pos_y").value())));
    if (pugi::xml_attribute gui = element.attribute("gui"))
        pageNumberId_ = KEL::StringToInt(gui.value());
    AddBot(&pages_);
    hasPages_ = true;
}

void gcWindow_Pack::OnLoadGui(const pugi::xml_node&)
{
    if (!hasPages_)
        return;
    // Relies on OnLoadXml having run before, which reads the id. A negative id means that no page
    // number was asked for, and a control of another type is passed on as null.
    if (pageNumberId_ >= 0)
        pages_.SetPageNumberControl(dynamic_cast<KEL::KCGUI_PageNumber*>(FindControl(*this, pageNumberId_)));
    // Swiping the pages is a touch-screen gesture.
    pages_.SetSwipeEnabled(IsMobilePlatform());
}

void gcWindow_Pack::RefreshPackItems()
{
    if (!GetCurrentPlayer())
        return;
    for (KEL::KCPagesItem* item : pages_.GetItems()) {
        // The pages may also hold items that are not packs; the cast passes over them.
        if (auto* pack = dynamic_cast<gcPagesItem_Pack*>(item))
            pack->RefreshFromProgress();
    }
}

void gcWindow_Pack::OnShowBegin()
{
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!player)
        return;
    // Controls 2 and 3 are never both shown: difficulty 1 shows 3, and every other value shows 2.
    const bool hard = player->GetDifficulty() == 1;
    SetControlVisible(*this, 3, hard);
    SetControlVisible(*this, 2, !hard);
    pages_.RefreshItems();
    RefreshPackItems();
    // Pages cannot be turned until the tutorial has been passed; OnTutorialFinished lifts this for
    // a window that is already up.
    pages_.SetPagingEnabled(player->GetPassedTutorial());
    backToMenu_ = 0;
}

void gcWindow_Pack::OnRefresh()
{
    pages_.RefreshItems();
    RefreshPackItems();
}

void gcWindow_Pack::OnShown()
{
    if (gcGame* game = GetGame())
        game->ShowAd(0, "PacksScreen");
    // The other pages are drawn only between the end of the show and the start of the hide;
    // OnHideBegin goes back to the current page alone.
    pages_.SetDrawCurrentPageOnly(false);
}

void gcWindow_Pack::OnHideBegin()
{
    pages_.SetDrawCurrentPageOnly(true);
}

void gcWindow_Pack::OnHidden()
{
    // Only button 1 sets the flag, so a close for another reason, such as opening the level list,
    // does not bring up the main menu.
    if (!backToMenu_)
        return;
    if (gcGame* game = GetGame())
        game->ShowMainMenu(false);
}

void gcWindow_Pack::OnButton(int32_t controlId)
{
    backToMenu_ = 0;
    if (controlId != 1)
        return;
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->RewindToCheckpoint();
    if (KEL::KCWindowManager* windows = GetManager())
        windows->CloseWindow(GetName(), false);
    backToMenu_ = 1;
}

void gcWindow_Pack::OnItemClick(KEL::KCPagesItem* item)
{
    gPackList* packs = GetPackList();
    if (!item || !packs)
        return;
    // The clicked pack becomes the current one even when it turns out to be locked, because the
    // progress test below asks about the current pack.
    packs->SetCurrentPackByIndex(item->id);
    PlayButtonSound();
    if (packs->GetCurrentPackProgress()) {
        ShowBlackScreenTransition(GetName(), reinterpret_cast<uintptr_t>(this), &OpenLevels);
        return;
    }
    // Reached for a pack without progress. While the tutorial is still running, or without a
    // player, the click ends here and no lock window appears.
    if (!TutorialPassed() || !GetCurrentPlayer())
        return;
    if (KEL::KCWindowManager* windows = GetManager())
        windows->ShowWindow(ShellNames::kWindowPackLock, false);
}

void gcWindow_Pack::OpenLevels(uintptr_t window)
{
    KEL::KCWindowManager* windows = reinterpret_cast<gcWindow_Pack*>(window)->GetManager();
    if (!windows)
        return;
    // Unloaded first, so the show below starts from a freshly loaded window and not from one
    // filled for an earlier pack.
    windows->UnloadWindow(PlayNames::kWindowLevels);
    windows->ShowWindow(PlayNames::kWindowLevels, false);
    // ReturnToPacks shows this background again on the way back.
    windows->CloseWindow(ShellNames::kWindowBackground, false);
}

void gcWindow_Pack::OnStepBegun(KEL::KCTutorialStep* step)
{
    if (!step)
        return;
    // The controls are kept as pointers for RestoreStepControls, so they must stay valid until the
    // step has ended.
    for (int32_t id : StepDisabledIds(*step, GetName())) {
        if (KEL::KC_GUI_OBJECT* control = FindControl(*this, id)) {
            control->SetEnabled(false);
            disabled_.push_back(control);
        }
    }
    for (int32_t id : StepHiddenIds(*step, GetName())) {
        if (KEL::KC_GUI_OBJECT* control = FindControl(*this, id)) {
            control->SetVisible(false);
            hidden_.push_back(control);
        }
    }
    // The name compared is the open-event prefix followed by this window's name; a step that
    // matches it puts the pages back to page 0.
    if (step->IsOpenEvent(std::string(KEL::SceneNames::kEventWindowOpen) + ShellNames::kWindowPacks))
        pages_.JumpToPage(0);
}

void gcWindow_Pack::RestoreStepControls()
{
    // The lists keep growing; giving a control back twice does no harm.
    for (KEL::KC_GUI_OBJECT* control : disabled_)
        control->SetEnabled(true);
    for (KEL::KC_GUI_OBJECT* control : hidden_)
        control->SetVisible(true);
}

void gcWindow_Pack::OnStepEnded(KEL::KCTutorialStep*)
{
    RestoreStepControls();
}

void gcWindow_Pack::OnTutorialFinished()
{
    RestoreStepControls();
    // OnShowBegin may have switched paging off for a player still in the tutorial, and this window
    // may stay up when the tutorial ends.
    pages_.SetPagingEnabled(true);
}

// -------------------------------------------------------------- score rows

gLevel_Score_Item::gLevel_Score_Item(const pugi::xml_node& element, int32_t index)
    : KCPagesItem(element, index, GetStringTable())
{
    // An absent attribute leaves the member's default; so does a missing "spaces" below.
    if (pugi::xml_attribute level = element.attribute("level"))
        levelNumber_ = KEL::StringToInt(level.value());
    if (pugi::xml_attribute spaces = element.attribute("spaces"))
        spaces_ = KEL::Utf8ToWide(spaces.value());
}

void gLevel_Score_Item::Fill(const gPackProgress* record)
{
    if (!record || !gui_)
        return;
    SetLabel(gui_, 1, Decimal(levelNumber_));
    // The row counts levels from 1 and the record from 0, so the row for level 3 reads entry 2.
    // The result may be null, which the lines below turn into placeholder texts.
    const gLevelInfo* level = record->GetLevel(levelNumber_ - 1);
    const std::wstring text = level ? FormatFrameScores(level->GetProgress(), 0, spaces_) : std::wstring();
    SetLabel(gui_, 2, BlankFrameSlashes(text));
    // The bowling edition shows the record's score, or 0 when there is no frame text. Other
    // editions take the total from the level's own progress and show a dash when the level has no
    // entry.
    if (IsBowlingEdition())
        SetLabel(gui_, 3, text.empty() ? std::wstring(L"0") : Decimal(record->GetScore(levelNumber_ - 1)));
    else
        SetLabel(gui_, 3, level ? Decimal(SumIntVector(level->GetProgress())) : std::wstring(L"-"));
}

// ------------------------------------------------------------ level window

NR_WINDOW_LEVEL::NR_WINDOW_LEVEL() = default;

NR_WINDOW_LEVEL::~NR_WINDOW_LEVEL()
{
    // The level pages belong to the pack and can outlive this window. Left attached, they would
    // keep a host pointer to a destroyed window.
    if (levelPages_) {
        RemoveBot(levelPages_);
        levelPages_->SetHost(nullptr);
    }
    if (hasScorePages_)
        RemoveBot(&scorePages_);
}

void NR_WINDOW_LEVEL::OnLoadSettings(const pugi::xml_node& settings)
{
    // Stored as 1 or 0, and unchanged when the attribute is missing; 0 makes RefreshLevels put the
    // pack's own background in.
    if (pugi::xml_attribute visible = settings.attribute("background_visible"))
        backgroundVisible_ = visible.as_bool() ? 1 : 0;
}

void NR_WINDOW_LEVEL::OnLoadXml(const pugi::xml_node& root)
{
    pugi::xml_node element = root.child("gPagesScore");
    if (!element)
        return;
    // The window makes the rows only while they load; they take no clicks.
    scorePages_.SetDelegate(this);
    scorePages_.LoadFromFile(element.attribute("file").value());
    scorePages_.SetDelegate(nullptr);
    scorePages_.SetParentTransform(GetTransform());
    AddBot(&scorePages_);
    hasScorePages_ = true;
}

KEL::KCPagesItem* NR_WINDOW_LEVEL::CreateItem(const pugi::xml_node& element, int32_t index)
{
    // Called by the score pages while OnLoadXml has this window set as their delegate;
    // RefreshLevels later finds these rows again by their type.
    return new gLevel_Score_Item(element, index);
}

void NR_WINDOW_LEVEL::OnShowBegin()
{
    if (gcGame* game = GetGame())
        game->ShowAd(0, "LevelsScreen");
    RefreshLevels();
}

void NR_WINDOW_LEVEL::RefreshLevels()
{
    const gPackList* packs = GetPackList();
    gPackInfo* pack = packs ? packs->GetCurrentPack() : nullptr;
    if (!pack)
        return;
    // The pages of the pack shown before are detached first. Otherwise they would stay in the bot
    // list beside the new ones, or be added twice when the pack is the same.
    if (levelPages_) {
        RemoveBot(levelPages_);
        levelPages_->SetHost(nullptr);
    }
    levelPages_ = &pack->GetLevelPages();
    levelPages_->SetHost(this);
    levelPages_->SetParentTransform(GetTransform());
    // Paired with ReleaseResources in OnHidden, so the pages hold their resources only around the
    // time they are shown.
    levelPages_->RestoreResources();
    AddBot(levelPages_);

    // May be null for a pack without progress; the rows and the total below are then left
    // untouched.
    const gPackProgress* record = packs->GetPackProgress(pack->GetName(), gPlayer_Solitaire::kCurrentList);
    for (KEL::KCPagesItem* item : scorePages_.GetItems()) {
        if (auto* row = dynamic_cast<gLevel_Score_Item*>(item))
            row->Fill(record);
    }
    if (!backgroundVisible_)
        ReplaceBackground(*pack);
    SetLabel(*this, 2, Localised(pack->GetNameInGame()));
    if (record)
        SetLabel(*this, 4, Decimal(record->GetTotalScore()));
}

void NR_WINDOW_LEVEL::ReplaceBackground(const gPackInfo& pack)
{
    // Works on a copy, so the hot spot and position set here do not change the pack's own sprite.
    auto sprite = std::make_unique<KEL::G_SPRITE>(pack.GetBackground());
    const KEL::KCApplication* application = KEL::KCApplication::Get();
    // Without an application the size falls back to 1024 by 768, which puts the sprite at 512,
    // 384.
    const float width = application ? static_cast<float>(application->GetDesignWidth()) : 1024.0f;
    const float height = application ? static_cast<float>(application->GetDesignHeight()) : 768.0f;
    sprite->SetHotSpot(4, 0.0f, 0.0f);
    sprite->SetPosition(width * 0.5f, height * 0.5f, 0.0f);
    sprite->RestoreTexture();
    // Assigned only when the sprite is ready; this also destroys the one from an earlier show.
    packBackground_ = std::move(sprite);
}

void NR_WINDOW_LEVEL::Draw()
{
    // The window's own background is drawn by the base; the pack's takes
    // its place under everything else.
    if (packBackground_)
        packBackground_->Draw();
    KCWindow::Draw();
}

void NR_WINDOW_LEVEL::OnShown()
{
    // The transition that leads to this window leaves the black screen up; it is taken away only
    // now that the list is fully shown.
    if (KEL::KCWindowManager* windows = GetManager())
        windows->CloseWindow(kBlackScreenWindow, false);
}

void NR_WINDOW_LEVEL::OnHidden()
{
    if (levelPages_)
        levelPages_->ReleaseResources();
    // StartPendingLevel sets this when a level did not start while the list was still hiding. It
    // is cleared before the show, so the next ordinary hide does not open the list again.
    if (reopen_) {
        reopen_ = false;
        if (KEL::KCWindowManager* windows = GetManager()) {
            windows->ShowWindow(GetName(), false);
            windows->CloseWindow(kBlackScreenWindow, false);
        }
    }
}

void NR_WINDOW_LEVEL::OnButton(int32_t controlId)
{
    if (controlId != 1)
        return;
    // Leaving the list takes the tutorial back to its checkpoint, just as the back button of the
    // pack window does.
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->RewindToCheckpoint();
    ShowBlackScreenTransition(GetName(), reinterpret_cast<uintptr_t>(this), &ReturnToPacks);
}

void NR_WINDOW_LEVEL::ReturnToPacks(uintptr_t window)
{
    KEL::KCWindowManager* windows = reinterpret_cast<NR_WINDOW_LEVEL*>(window)->GetManager();
    if (!windows)
        return;
    // Both windows are asked for before the black screen is closed, so there is something beneath
    // it when it goes.
    windows->ShowWindow(ShellNames::kWindowBackground, false);
    windows->ShowWindow(ShellNames::kWindowPacks, false);
    windows->CloseWindow(kBlackScreenWindow, false);
}

void NR_WINDOW_LEVEL::ConfirmStartFromBeginning(gPages_Level& pages)
{
    // The pages travel as an integer to the static callback, which hands them the answer, so they
    // have to outlive the question. They are the pack's, not this window's.
    if (KEL::KCWindowManager* windows = GetManager())
        windows->ShowConfirm(ShellNames::kWindowLevelsFromBeginning, reinterpret_cast<uintptr_t>(&pages),
                             &OnStartFromBeginningAnswer, false);
}

void NR_WINDOW_LEVEL::OnStartFromBeginningAnswer(uintptr_t pages, bool yes)
{
    reinterpret_cast<gPages_Level*>(pages)->AnswerStartFromBeginning(yes);
}

void NR_WINDOW_LEVEL::FadeAndStartLevel(int32_t index)
{
    // The callback receives only the window, so the index waits in a member until the screen is
    // black. A second call before then replaces it.
    pendingLevel_ = index;
    ShowBlackScreenTransition(GetName(), reinterpret_cast<uintptr_t>(this), &StartPendingLevel);
}

void NR_WINDOW_LEVEL::StartPendingLevel(uintptr_t window)
{
    auto* self = reinterpret_cast<NR_WINDOW_LEVEL*>(window);
    gcGame* game = GetGame();
    // A null game is treated like a level that did not start, and a successful start needs nothing
    // more from here.
    if (game && game->StartLevel(self->pendingLevel_, std::string()))
        return;
    // A level that does not start would leave the black screen up with
    // nothing under it; the level list comes back instead (once its own
    // hide has ended, when it is still on its way out), and its show takes
    // the black screen away.
    KEL::KCWindowManager* windows = self->GetManager();
    if (!windows)
        return;
    if (self->IsShown()) {
        self->reopen_ = true;
        return;
    }
    windows->ShowWindow(self->GetName(), false);
    windows->CloseWindow(kBlackScreenWindow, false);
}

void NR_WINDOW_LEVEL::StartLevel(int32_t index)
{
    // No black screen is raised on this route, so the result is not needed to decide whether to
    // take one away.
    if (gcGame* game = GetGame())
        game->StartLevel(index, std::string());
}

std::wstring NR_WINDOW_LEVEL::FormatLevelScore(const gLevelInfo& record, int32_t specialCount,
                                               const std::wstring& separator) const
{
    // The score rows use the same formatter in Fill, with a special count of 0 and their own
    // separator.
    return FormatFrameScores(record.GetProgress(), specialCount, separator);
}
