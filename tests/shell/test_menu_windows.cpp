// The menu windows in the real game, run headless through the game
// driver: the main menu with and without a profile, the greeting and its
// hover colour, the game mode and its locked hard mode, help, the pack and
// level selection, the pause, the finish panel and the result popup, each
// checked by what the windows show and the commands the game object
// receives; and one case per mended fault.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/fonts/Font.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "engine/scene/windows/StockWindows.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/LevelInfo.h"
#include "game/play/progress/PackProgress.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/shell/menus/LevelWindows.h"
#include "game/shell/menus/SelectionWindows.h"
#include "game/shell/menus/TitleWindows.h"
#include "game/shell/players/PlayerList.h"
#include "tests/support/GameDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using KelTest::GameDriver;

// Runs a headless game through GameDriver, opens menu windows by click, by handler or through the
// window manager, and checks label texts, control states, shown windows and the commands the
// driver recorded. Cases built on the MenuTest fixture get a fresh driver whose player has passed
// the tutorial; the plain cases build what they need themselves. The usual order is to set the
// profile or pack list, show the window, wait for it, then act and compare. Command checks
// remember the length of the driver's list before acting and compare what was added after it.
// Game, player and pack list are reached through global accessors, so a setting changed in a case
// is seen by the windows.
KEL_TEST_GAME_ROOT();

namespace {

// These two values serve both as the difficulty a player is set to and as the list number under
// which that player's pack records are kept, so the same constant goes to SetDifficulty and to
// Progress.
constexpr int32_t kEasy = 0;
constexpr int32_t kHard = 1;

// Needs a selected player, as it dereferences the current one without a check. After
// SelectPlayer(nullptr) a case has to use GetCurrentPlayer() and compare it with null instead.
gPlayer_Solitaire& Player()
{
    return *GetCurrentPlayer();
}

// Returns a marker text when the window, its GUI or the control is missing, or when the control is
// not a wide label. The marker differs from an empty string, so a check can tell a label without
// text from one that does not exist.
std::wstring LabelText(KEL::KCWindow* window, int32_t id)
{
    auto* label = window && window->GetGui() ? dynamic_cast<KEL::KC_GUI_WLABEL*>(window->GetGui()->FindById(id))
                                             : nullptr;
    return label ? label->GetText() : L"<no label>";
}

// Gives null for a missing window, a window without GUI, or an unknown id. Enabled and Visible
// build on it and turn that null into false, so a missing control reads as disabled and hidden.
KEL::KC_GUI_OBJECT* Control(KEL::KCWindow* window, int32_t id)
{
    return window && window->GetGui() ? window->GetGui()->FindById(id) : nullptr;
}

bool Enabled(KEL::KCWindow* window, int32_t id)
{
    KEL::KC_GUI_OBJECT* control = Control(window, id);
    return control && control->IsEnabled();
}

bool Visible(KEL::KCWindow* window, int32_t id)
{
    KEL::KC_GUI_OBJECT* control = Control(window, id);
    return control && control->IsVisible();
}

// The commands received from `from` on.
std::vector<std::string> Since(const GameDriver& game, size_t from)
{
    // Copies the tail of the list, so commands that arrive later do not change the result. The
    // index must not exceed the present length; callers take it from commands.size() before the
    // action, and when nothing was sent since, the result is empty.
    return std::vector<std::string>(game.commands.begin() + static_cast<std::ptrdiff_t>(from), game.commands.end());
}

// A game whose current player has passed the tutorial, at the main menu.
class MenuTest : public ::testing::Test {
protected:
    // The driver has to be started before a current player exists to be changed. A fatal failure
    // here makes GoogleTest skip the body of the case, so the bodies can rely on a running game
    // and a selected player.
    void SetUp() override
    {
        game_ = std::make_unique<GameDriver>();
        ASSERT_TRUE(game_->Started());
        ASSERT_NE(GetCurrentPlayer(), nullptr);
        // With an unpassed tutorial a step would open over the mode window and hold back some of
        // its buttons; marking it passed lets the cases click them freely. A case about the
        // tutorial itself sets the flag back.
        Player().SetPassedTutorial(true);
    }
    // Ends the game before the fixture object goes away, so the next case starts its own from
    // nothing.
    void TearDown() override { game_.reset(); }

    GameDriver& Game() { return *game_; }
    KEL::KCWindow* Window(const std::string& name) { return game_->Find(name); }
    // Opens a window through the manager without the clicks that normally lead there, then waits
    // until it is shown. A fatal failure leaves this helper and not the calling case, which is why
    // the window's name is added to the message.
    void Show(const std::string& name)
    {
        Game().Windows().ShowWindow(name, false);
        ASSERT_TRUE(Game().WaitShown(name)) << name;
    }
    // The levels of the current pack with the player's records in that list.
    gPackProgress& Progress(const std::string& pack, int32_t list)
    {
        // Adds the record when the player has none, then looks it up again, so the reference is to
        // the player's own record and changes made through it reach the windows. Calling it has an
        // effect by itself: asking for a pack that was not there gives the player that pack.
        if (!Player().FindPackProgress(pack, list))
            Player().AddPack(pack, list);
        return *Player().FindPackProgress(pack, list);
    }
    // Starts the level through the game object and skips the menus. The wait for idle matters
    // because the cases click HUD buttons or open windows right afterwards.
    void StartFirstLevel()
    {
        ASSERT_TRUE(GetGame()->StartLevel(0, "pack01"));
        ASSERT_TRUE(Game().WaitIdle());
    }

    // Owned by the fixture and replaceable within a case: the finish panel's button case drops it
    // and builds a new game for each row.
    std::unique_ptr<GameDriver> game_;
};

// ------------------------------------------------------------------ title

TEST_F(MenuTest, PlayWithAProfileOpensTheGameMode)
{
    ASSERT_TRUE(Game().Click("title", 1));
    ASSERT_TRUE(Game().WaitShown("mode_select"));
    EXPECT_FALSE(Game().IsShown("title"));
    EXPECT_FALSE(Game().IsShown("title_top"));
}

TEST_F(MenuTest, PlayWithoutAProfileAsksForANameRefusesADuplicateAndCancelKeepsTheMenu)
{
    // Deselects the profile without deleting it. The list still holds the one start-up profile,
    // which is why its name counts as taken and the count stays at 1 to the end.
    GetGame()->SelectPlayer(nullptr);
    ASSERT_TRUE(Game().Click("title", 1));
    ASSERT_TRUE(Game().WaitShown("player_enter_name"));
    auto* entry = dynamic_cast<KEL::KCWindow_Editbox*>(Window("player_enter_name"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(Visible(entry, 58));
    // The start-up profile is called "player".
    Game().Type("player");
    EXPECT_EQ(entry->GetText(), L"player");
    // OK refuses the name: the entry stays and no profile is made.
    ASSERT_TRUE(Game().Click("player_enter_name", 3));
    // A check that something did not happen needs time in which it could have: after these passes
    // an accepted name would have closed the entry.
    Game().Passes(30);
    EXPECT_TRUE(Game().IsShown("player_enter_name"));
    EXPECT_EQ(GetPlayerList()->GetCount(), 1u);
    ASSERT_TRUE(Game().Click("player_enter_name", 4));
    ASSERT_TRUE(Game().WaitClosed("player_enter_name"));
    EXPECT_TRUE(Game().IsShown("title"));
    EXPECT_FALSE(Game().IsShown("mode_select"));
    EXPECT_EQ(GetCurrentPlayer(), nullptr);
    EXPECT_EQ(GetPlayerList()->GetCount(), 1u);
}

// The same path as with a refused name, but with one that is free: OK creates the profile, selects
// it and goes on to the mode window in place of the title.
TEST_F(MenuTest, ANewNameMakesAndSelectsAProfileThenOpensTheGameMode)
{
    GetGame()->SelectPlayer(nullptr);
    ASSERT_TRUE(Game().Click("title", 1));
    ASSERT_TRUE(Game().WaitShown("player_enter_name"));
    Game().Type("Ann");
    ASSERT_TRUE(Game().Click("player_enter_name", 3));
    ASSERT_TRUE(Game().WaitShown("mode_select"));
    EXPECT_FALSE(Game().IsShown("title"));
    ASSERT_NE(GetCurrentPlayer(), nullptr);
    EXPECT_EQ(Player().GetName(), L"Ann");
    // Reads the players file from disk while the game still runs, so the new profile must have
    // been written by the time the mode window is up and not merely on exit.
    EXPECT_NE(KelTest::ReadFile(GameDriver::PlayersFile()).find("Ann"), std::string::npos);
}

TEST_F(MenuTest, TheGreetingNamesThePlayerOrTheDefaultName)
{
    auto* top = dynamic_cast<NR_WINDOW_TITLE_TOP*>(Window("title_top"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetGreetingFormat(), L"Hello, %s!");
    EXPECT_EQ(top->GetPlayerName(), L"player");
    // The same window object is asked again with no refresh in between, so the name has to follow
    // the current player at the time of the call.
    GetGame()->SelectPlayer(nullptr);
    EXPECT_EQ(top->GetPlayerName(), L"Guest");
}

TEST_F(MenuTest, TheGreetingLightsWhileThePointerIsOverTheHoverArea)
{
    auto* top = dynamic_cast<NR_WINDOW_TITLE_TOP*>(Window("title_top"));
    ASSERT_NE(top, nullptr);
    KEL::KC_TEXT_FONT* big = GetFontMap()->Find("sans_24");
    ASSERT_NE(big, nullptr);
    ASSERT_GT(top->GetHalfWidth(), 0.0f);
    // The strip slides in; the area is measured once it rests.
    ASSERT_TRUE(Game().WaitShown("title_top"));
    // The hover area is placed relative to the label's position, so measuring while the strip
    // still moves would send the pointer to the wrong place.
    Game().Frames(60);
    const std::optional<KEL::KS_POINT> anchor = Game().ControlPosition("title_top", 1);
    ASSERT_TRUE(anchor.has_value());
    const int x = anchor->x;
    const int y = anchor->y;
    // The middle of the area: y + 0.7 half heights + the big font's line.
    const int middle = static_cast<int>(static_cast<float>(y) + 0.7f * top->GetHalfHeight() +
                                        static_cast<float>(big->GetLineHeight()));
    // Lands 4 pixels below the lower edge. With y = 100, a half height of 10 and a line height of
    // 30, the middle is 100 + 7 + 30 = 137 and this point is 151, while the area ends at 147.
    Game().MoveTo(x, middle + static_cast<int>(top->GetHalfHeight()) + 4);
    EXPECT_EQ(top->GetCurrentColor().ToARGB(), 0xFFF6DE94u);
    Game().MoveTo(x, middle);
    EXPECT_EQ(top->GetCurrentColor().ToARGB(), 0xFFFFFFFFu);
    Game().MoveTo(x, middle + static_cast<int>(top->GetHalfHeight()) + 4);
    EXPECT_EQ(top->GetCurrentColor().ToARGB(), 0xFFF6DE94u);
    // The cast drops the fraction, so the point stays on or just inside the right edge: a half
    // width of 80.6 gives x + 80. It must still count as over the area.
    Game().MoveTo(x + static_cast<int>(top->GetHalfWidth()), middle);
    EXPECT_EQ(top->GetCurrentColor().ToARGB(), 0xFFFFFFFFu);
    // A modal window on top puts the greeting back in its colour.
    top->OnDeactivate();
    // The pointer has not moved since the highlight was checked, so the plain colour can come back
    // through the deactivation alone.
    EXPECT_EQ(top->GetCurrentColor().ToARGB(), 0xFFF6DE94u);
}

// The question can be opened from the strip's button and from the main menu's button, and both
// ways are used: the first is answered with no (4) and leaves the application running, the second
// with yes (3) and clears its running flag.
TEST_F(MenuTest, ExitAsksAndYesEndsTheLoop)
{
    ASSERT_TRUE(Game().Click("title_top", 3));
    ASSERT_TRUE(Game().WaitShown("title_exit"));
    ASSERT_TRUE(Game().Click("title_exit", 4));
    ASSERT_TRUE(Game().WaitClosed("title_exit"));
    EXPECT_TRUE(KEL::KCApplication::Get()->IsRunning());
    ASSERT_TRUE(Game().Click("title", 3));
    ASSERT_TRUE(Game().WaitShown("title_exit"));
    ASSERT_TRUE(Game().Click("title_exit", 3));
    EXPECT_FALSE(KEL::KCApplication::Get()->IsRunning());
}

// -------------------------------------------------------------- game mode

TEST_F(MenuTest, TheModeWindowGoesBackToTheMenuUntilAModeWasChosen)
{
    struct Row {
        const char* route;
        int32_t button; // 0: closed by the manager
        const char* next;
    };
    // In order on one window: its flag carries over from row to row. The
    // buttons are pressed by code: a window shown again keeps the focus on
    // the button last clicked, so a first click elsewhere only moves it.
    const Row rows[] = {
        {"closed before any choice", 0, "title"},
        {"easy", 2, "packs"},
        {"closed after easy", 0, "packs"},
        {"back", 1, "title"},
        {"closed after back", 0, "title"},
    };
    // Traces the window's memory of a choice. A plain close leads to the title at first; easy
    // leads to the packs and makes a later plain close lead there too; back leads to the title and
    // clears the choice, so the last plain close ends at the title again.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.route);
        // Both possible targets are closed first. Otherwise one left open by the row before would
        // satisfy the check below without this row having opened it.
        Game().Windows().CloseWindow("packs", false);
        Game().Windows().CloseWindow("title", false);
        ASSERT_TRUE(Game().WaitIdle());
        Show("mode_select");
        if (row.button) {
            Window("mode_select")->OnButton(row.button);
        } else {
            Game().Windows().CloseWindow("mode_select", false);
        }
        ASSERT_TRUE(Game().WaitClosed("mode_select"));
        EXPECT_TRUE(Game().IsShown(row.next));
    }
    EXPECT_EQ(Player().GetDifficulty(), kEasy);
}

// The expected texts come from the player's own totals, so the case checks that each label shows
// the right one of the two and not how a score is computed. The last check makes sure the easy
// score is not zero, as two equal zeros could hide swapped labels.
TEST_F(MenuTest, TheModeWindowShowsBothBestScores)
{
    Progress("pack01", kEasy).GetLevel(0)->SetProgress({7, 3});
    Show("mode_select");
    EXPECT_EQ(LabelText(Window("mode_select"), 4), L"Best: " + std::to_wstring(Player().GetEasyScore()));
    EXPECT_EQ(LabelText(Window("mode_select"), 5), L"Best: " + std::to_wstring(Player().GetHardScore()));
    EXPECT_GT(Player().GetEasyScore(), 0);
}

TEST_F(MenuTest, LockedHardModeShowsTheLockAndAnyClickClosesIt)
{
    ASSERT_FALSE(Player().IsHardModeUnlocked());
    Show("mode_select");
    // Both controls of the lock window have to close it, so it is opened once for each. The mode
    // window stays shown beneath throughout, which lets the second round click hard mode again
    // without reopening anything.
    for (int32_t control : {1, 2}) {
        SCOPED_TRACE(control);
        ASSERT_TRUE(Game().Click("mode_select", 3));
        ASSERT_TRUE(Game().WaitShown("mode_select_pack_lock"));
        EXPECT_TRUE(Game().IsShown("mode_select"));
        ASSERT_TRUE(Game().Click("mode_select_pack_lock", control));
        ASSERT_TRUE(Game().WaitClosed("mode_select_pack_lock"));
        EXPECT_TRUE(Game().IsShown("mode_select"));
    }
    EXPECT_EQ(Player().GetDifficulty(), kEasy);
}

TEST_F(MenuTest, UnlockedHardModeSetsTheDifficultyAndGoesToThePacks)
{
    // Called for its effect and not its result: an easy record for the second pack is what makes
    // hard mode count as unlocked.
    Progress("pack02", kEasy);
    ASSERT_TRUE(Player().IsHardModeUnlocked());
    Show("mode_select");
    ASSERT_TRUE(Game().Click("mode_select", 3));
    ASSERT_TRUE(Game().WaitShown("packs"));
    EXPECT_EQ(Player().GetDifficulty(), kHard);
    // The packs window has one control for each difficulty, 3 for hard and 2 for easy, and shows
    // the one that matches the player's setting. The case on pack items checks the opposite pair
    // in easy mode.
    EXPECT_TRUE(Visible(Window("packs"), 3));
    EXPECT_FALSE(Visible(Window("packs"), 2));
}

// ------------------------------------------------------------------- help

TEST_F(MenuTest, HelpTurnsItsPagesAndShowsTheButtonsOfEach)
{
    ASSERT_TRUE(Game().Click("title", 5));
    ASSERT_TRUE(Game().WaitShown("help"));
    EXPECT_TRUE(Game().IsShown("title"));
    auto* help = dynamic_cast<NR_WINDOW_HELP*>(Window("help"));
    ASSERT_NE(help, nullptr);
    struct Row {
        int32_t click; // 0: as opened
        int32_t page;
        bool previous;
        bool next;
    };
    // Opens on page 0 with just the next arrow, goes to page 1 with button 4, where just the
    // previous arrow is left, and returns with button 3. The arrow states follow from there being
    // two pages.
    for (const Row& row : {Row{0, 0, false, true}, Row{4, 1, true, false}, Row{3, 0, false, true}}) {
        SCOPED_TRACE(row.click);
        if (row.click) {
            ASSERT_TRUE(Game().Click("help", row.click));
        }
        EXPECT_TRUE(Game().RunUntil([&] { return help->GetPages().GetCurrentPage() == row.page; }, 600));
        EXPECT_EQ(Visible(help, 3), row.previous);
        EXPECT_EQ(Visible(help, 4), row.next);
        // A hidden arrow takes no click either.
        EXPECT_EQ(Enabled(help, 3), row.previous);
        EXPECT_EQ(Enabled(help, 4), row.next);
    }
    ASSERT_TRUE(Game().Click("help", 2));
    EXPECT_TRUE(Game().WaitClosed("help"));
}

// The page dots' own arrows turn the pages too; the window's arrows follow
// them as they follow the window's own, and a help shown again keeps the
// page it was left on with the arrows that page has.
TEST_F(MenuTest, HelpArrowsFollowThePagesTurnedByThePageDots)
{
    ASSERT_TRUE(Game().Click("title", 5));
    ASSERT_TRUE(Game().WaitShown("help"));
    auto* help = dynamic_cast<NR_WINDOW_HELP*>(Window("help"));
    ASSERT_NE(help, nullptr);
    auto* dots = dynamic_cast<KEL::KCGUI_PageNumber*>(Control(help, 6));
    ASSERT_NE(dots, nullptr);
    // The last two actions are not page turns: they close the help and open it again, to see
    // whether the page survives.
    enum class Click { kDotsNext, kDotsPrevious, kNext, kClose, kReopen };
    struct Row {
        Click click;
        int32_t page;
        bool previous;
        bool next;
    };
    // Dot arrows and window arrows are mixed on purpose: the window's next arrow is followed by
    // the dots' previous arrow, so both must work from one shared page number. The close and
    // reopen rows expect page 1 unchanged, and the last row turns back from there.
    const Row rows[] = {
        {Click::kDotsNext, 1, true, false},  {Click::kDotsPrevious, 0, false, true},
        {Click::kNext, 1, true, false},      {Click::kDotsPrevious, 0, false, true},
        {Click::kDotsNext, 1, true, false},  {Click::kClose, 1, true, false},
        {Click::kReopen, 1, true, false},    {Click::kDotsPrevious, 0, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.click));
        switch (row.click) {
        case Click::kDotsNext:
        case Click::kDotsPrevious: {
            KEL::KC_GUI_BUTTON5* arrow =
                row.click == Click::kDotsNext ? dots->GetNextButton() : dots->GetPreviousButton();
            ASSERT_NE(arrow, nullptr);
            // The arrows belong to the page number control and are reached through it, not through
            // an id of the help window, so they are clicked by position. The float coordinates are
            // rounded to the nearest pixel.
            const KEL::KS_VEC3f at = arrow->GetTransform()->GetWorld().position;
            Game().ClickAt(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
            break;
        }
        case Click::kNext:
            ASSERT_TRUE(Game().Click("help", 4));
            break;
        case Click::kClose:
            ASSERT_TRUE(Game().Click("help", 2));
            ASSERT_TRUE(Game().WaitClosed("help"));
            break;
        case Click::kReopen:
            // The title stays shown under the help, so its help button can be pressed again at
            // once.
            ASSERT_TRUE(Game().Click("title", 5));
            ASSERT_TRUE(Game().WaitShown("help"));
            break;
        }
        EXPECT_TRUE(Game().RunUntil([&] { return help->GetPages().GetCurrentPage() == row.page; }, 600));
        // Reaching the page number does not mean all movement is over, and the next row may click
        // by screen position, so everything has to rest first.
        ASSERT_TRUE(Game().WaitIdle());
        EXPECT_EQ(Visible(help, 3), row.previous);
        EXPECT_EQ(Visible(help, 4), row.next);
        // A hidden arrow takes no click either.
        EXPECT_EQ(Enabled(help, 3), row.previous);
        EXPECT_EQ(Enabled(help, 4), row.next);
    }
}

// ------------------------------------------------------------------ packs

TEST_F(MenuTest, PackItemsShowTheRecordOrNothingAndOnlyOpenPacksAreEnabled)
{
    // The record is made before the window is shown, so its items are filled with it. Having a
    // record for the first pack and none for the second gives one open and one locked item to
    // compare.
    Progress("pack01", kEasy).GetLevel(0)->SetProgress({7, 3});
    Show("packs");
    auto* packs = dynamic_cast<gcWindow_Pack*>(Window("packs"));
    ASSERT_NE(packs, nullptr);
    const auto& items = packs->GetPages().GetItems();
    ASSERT_GE(items.size(), 2u);
    const gPackInfo* first = GetPackList()->GetPack(0);
    const gPackInfo* second = GetPackList()->GetPack(1);
    const std::wstring firstScore =
        std::to_wstring(Progress("pack01", kEasy).GetTotalScore()) + L"/" + std::to_wstring(first->GetScoreToWin());
    EXPECT_EQ(LabelText(nullptr, 0), L"<no label>");
    // Each item carries a GUI of its own, so label 3 is searched within the item and not in the
    // window. The lookup is repeated at every call and therefore sees texts changed by a refresh.
    auto itemLabel = [&](size_t index) {
        auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(items[index]->GetGui()->FindById(3));
        return label ? label->GetText() : L"<no label>";
    };
    EXPECT_EQ(itemLabel(0), firstScore);
    EXPECT_EQ(itemLabel(1), L"0/" + std::to_wstring(second->GetScoreToWin()));
    EXPECT_TRUE(items[0]->GetGui()->GetTopObject()->IsEnabled());
    EXPECT_FALSE(items[1]->GetGui()->GetTopObject()->IsEnabled());
    EXPECT_TRUE(Visible(packs, 2));
    EXPECT_FALSE(Visible(packs, 3));
    // The chain edition leaves a locked pack's score empty.
    SetChainMode(1);
    // The items are already filled, so the new mode shows in their texts after a refresh.
    Game().Windows().RefreshWindow("packs");
    EXPECT_EQ(itemLabel(1), L"");
    EXPECT_EQ(itemLabel(0), firstScore);
    // The mode is a global setting and not part of the window, so it is put back to leave the
    // cases that follow in the ordinary one.
    SetChainMode(0);
}

// The item handler is called twice with the same locked pack, and the tutorial flag is the one
// thing changed in between. The first call is given some passes so that a window wrongly opened
// would have appeared.
TEST_F(MenuTest, ALockedPackAnswersOnlyOnceTheTutorialIsPassed)
{
    Player().SetPassedTutorial(false);
    Show("packs");
    auto* packs = dynamic_cast<gcWindow_Pack*>(Window("packs"));
    ASSERT_NE(packs, nullptr);
    KEL::KCPagesItem* locked = packs->GetPages().GetItems()[1];
    packs->OnItemClick(locked);
    Game().Passes(30);
    EXPECT_FALSE(Game().IsShown("pack_lock"));
    Player().SetPassedTutorial(true);
    packs->OnItemClick(locked);
    EXPECT_TRUE(Game().WaitShown("pack_lock"));
    EXPECT_TRUE(Game().IsShown("packs"));
}

TEST_F(MenuTest, AnOpenPackFadesToItsLevelList)
{
    Show("packs");
    auto* packs = dynamic_cast<gcWindow_Pack*>(Window("packs"));
    ASSERT_NE(packs, nullptr);
    packs->OnItemClick(packs->GetPages().GetItems()[0]);
    ASSERT_TRUE(Game().WaitShown("levels"));
    EXPECT_FALSE(Game().IsShown("packs"));
    EXPECT_FALSE(Game().IsShown("window_black_screen"));
    EXPECT_FALSE(Game().IsShown("window_background"));
    EXPECT_EQ(GetPackList()->GetCurrentPackIndex(), 0);
    auto* levels = dynamic_cast<NR_WINDOW_LEVEL*>(Window("levels"));
    ASSERT_NE(levels, nullptr);
    // Compares addresses: the level window shows the pages owned by the pack itself and not a
    // copy, so a change to the pack's pages is a change to what the window shows.
    EXPECT_EQ(levels->GetLevelPages(), &GetPackList()->GetPack(0)->GetLevelPages());
    ASSERT_NE(levels->GetPackBackground(), nullptr);
    // Back returns to the packs over the background.
    ASSERT_TRUE(Game().Click("levels", 1));
    ASSERT_TRUE(Game().WaitShown("packs"));
    EXPECT_TRUE(Game().IsShown("window_background"));
    EXPECT_FALSE(Game().IsShown("levels"));
    EXPECT_FALSE(Game().IsShown("window_black_screen"));
}

TEST_F(MenuTest, BackFromThePacksReturnsToTheMainMenu)
{
    Show("packs");
    ASSERT_TRUE(Game().Click("packs", 1));
    ASSERT_TRUE(Game().WaitClosed("packs"));
    EXPECT_TRUE(Game().WaitShown("title"));
}

// ----------------------------------------------------------------- levels

TEST_F(MenuTest, HardModeWithLastLevelTwoEnablesOnlyTheFirstAndTheNextLevel)
{
    Player().SetDifficulty(kHard);
    gPackProgress& hard = Progress("pack01", kHard);
    for (int i = 0; i < 4; ++i)
        hard.AddOpenLevel();
    // With 2 as the last level played, the next is 3. Levels 1 and 2 have open records but stay
    // disabled, because a hard run is continued at the next level or begun again from level 0;
    // hence the ids 0 and 3 below.
    hard.SetLastLevel(2);
    ASSERT_GE(hard.GetLevelCount(), 4u);
    GetPackList()->SetCurrentPackByIndex(0);
    Show("levels");
    auto* levels = dynamic_cast<NR_WINDOW_LEVEL*>(Window("levels"));
    ASSERT_NE(levels, nullptr);
    const auto& items = levels->GetLevelPages()->GetItems();
    std::vector<int32_t> enabled;
    for (KEL::KCPagesItem* item : items) {
        if (item->GetGui()->GetTopObject()->IsEnabled())
            enabled.push_back(item->id);
    }
    EXPECT_EQ(enabled, (std::vector<int32_t>{0, 3}));

    // Level 0 while level 1 has a record asks first; yes starts the pack
    // again with one open level.
    levels->GetLevelPages()->OnItemClick(items[0]);
    ASSERT_TRUE(Game().WaitShown("levels_confirm_from_begin"));
    ASSERT_TRUE(Game().Click("levels_confirm_from_begin", 3));
    ASSERT_TRUE(Game().RunUntil([] { return GetGame()->GetGameplay()->IsLoaded(); }));
    // The record is looked up again and not read through the earlier reference, so the check holds
    // whether starting over reuses the record or makes a new one.
    const gPackProgress* reset = Player().FindPackProgress("pack01", kHard);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->GetLevelCount(), 1u);
    EXPECT_EQ(GetPackList()->GetCurrentLevelIndex(), 0);
}

// One result of 7 on the first level gives a row with a number and a row without: row index 0
// shows level 1 with sum 7, row index 1 shows level 2 with a dash. The window's own label 4 shows
// the total of the pack.
TEST_F(MenuTest, ScoreRowsShowTheLevelNumberItsResultAndItsSum)
{
    gPackProgress& easy = Progress("pack01", kEasy);
    easy.GetLevel(0)->SetProgress({7});
    GetPackList()->SetCurrentPackByIndex(0);
    Show("levels");
    auto* levels = dynamic_cast<NR_WINDOW_LEVEL*>(Window("levels"));
    ASSERT_NE(levels, nullptr);
    const auto& rows = levels->GetScorePages().GetItems();
    ASSERT_GE(rows.size(), 2u);
    auto rowLabel = [&](size_t row, int32_t id) {
        auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(rows[row]->GetGui()->FindById(id));
        return label ? label->GetText() : L"<no label>";
    };
    // The standard rows have no result label 2; label 3 is the level's sum.
    EXPECT_EQ(rowLabel(0, 1), L"1");
    EXPECT_EQ(rowLabel(0, 2), L"<no label>");
    EXPECT_EQ(rowLabel(0, 3), L"7");
    EXPECT_EQ(rowLabel(1, 1), L"2");
    EXPECT_EQ(rowLabel(1, 3), L"-");
    EXPECT_EQ(LabelText(levels, 4), std::to_wstring(easy.GetTotalScore()));
}

// Every row draws its result, the dash of an unplayed level included: the
// dash is one pixel tall, so it shows only where the label sets its text
// on whole pixels.
TEST_F(MenuTest, EveryScoreRowDrawsItsResultTheDashIncluded)
{
    Progress("pack01", kEasy).GetLevel(0)->SetProgress({7});
    GetPackList()->SetCurrentPackByIndex(0);
    Show("levels");
    auto* levels = dynamic_cast<NR_WINDOW_LEVEL*>(Window("levels"));
    ASSERT_NE(levels, nullptr);
    const auto& rows = levels->GetScorePages().GetItems();
    ASSERT_EQ(rows.size(), 10u);
    // A single frame serves all rows, so they are judged from the same moment. Checking the
    // label's text alone would not show whether any of its pixels reach the screen.
    const KEL::Platform::Image frame = Game().Frame();
    ASSERT_FALSE(frame.IsEmpty());
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(row + 1);
        auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(rows[row]->GetGui()->FindById(3));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), row == 0 ? L"7" : L"-");
        // The label's text is white on the dark panel.
        const KEL::KS_VEC3f at = label->GetTransform()->GetWorld().position;
        int white = 0;
        // Searches a square of 24 by 24 pixels around the label's position, large enough to meet a
        // dash wherever it falls near the middle.
        for (int y = static_cast<int>(at.y) - 12; y < static_cast<int>(at.y) + 12; ++y) {
            for (int x = static_cast<int>(at.x) - 12; x < static_cast<int>(at.x) + 12; ++x) {
                const uint32_t pixel = frame.At(x, y);
                // All three colour channels must exceed 200, which keeps tinted pixels out:
                // F6DE94, the greeting's colour, has a blue of 148 and would not count, while pure
                // white has 255 in each.
                if (((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 200)
                    ++white;
            }
        }
        EXPECT_GT(white, 0);
    }
}

// ------------------------------------------------------------------ pause

TEST_F(MenuTest, TheHudPauseButtonOpensThePauseAndResumeReturnsToDepthZero)
{
    StartFirstLevel();
    // Taken after the level has started, so the commands of starting it are left out and the list
    // below holds the pause and resume alone, in the order they were sent.
    const size_t from = Game().commands.size();
    ASSERT_TRUE(Game().Click("HUD_buttons", 9));
    ASSERT_TRUE(Game().WaitShown("gameplay_pause"));
    EXPECT_EQ(GetGame()->GetGameplay()->GetPauseDepth(), 1);
    ASSERT_TRUE(Game().Click("gameplay_pause", 1));
    ASSERT_TRUE(Game().WaitClosed("gameplay_pause"));
    EXPECT_EQ(GetGame()->GetGameplay()->GetPauseDepth(), 0);
    EXPECT_EQ(Since(Game(), from),
              (std::vector<std::string>{"level_open gameplay_pause", "level_pause", "level_resume"}));
}

TEST_F(MenuTest, PauseButtonsSendTheirCommandsAfterTheirConfirmations)
{
    struct Row {
        int32_t button;
        const char* confirm;
        const char* command;
    };
    for (const Row& row : {Row{2, "gameplay_restart_confirm", "level_restart"},
                           Row{4, "gameplay_levels_confirm", "level_close_levels"},
                           Row{5, "gameplay_menu_confirm", "level_close_main_menu"}}) {
        SCOPED_TRACE(row.command);
        // The yes of the row before restarted or left the level, so each row begins with a level
        // started anew.
        StartFirstLevel();
        Show("gameplay_pause");
        ASSERT_TRUE(Game().Click("gameplay_pause", row.button));
        ASSERT_TRUE(Game().WaitShown(row.confirm));
        // No keeps the pause open.
        ASSERT_TRUE(Game().Click(row.confirm, 4));
        ASSERT_TRUE(Game().WaitClosed(row.confirm));
        EXPECT_TRUE(Game().IsShown("gameplay_pause"));
        // Taken after the refused question and with the pause already open, so neither can add to
        // the list. What remains must be exactly the one command of the accepted question.
        const size_t from = Game().commands.size();
        ASSERT_TRUE(Game().Click("gameplay_pause", row.button));
        ASSERT_TRUE(Game().WaitShown(row.confirm));
        ASSERT_TRUE(Game().Click(row.confirm, 3));
        ASSERT_TRUE(Game().WaitClosed("gameplay_pause"));
        EXPECT_EQ(Since(Game(), from), std::vector<std::string>{row.command});
        ASSERT_TRUE(Game().WaitIdle());
    }
}

// Giving the driver a level file starts the game straight in that level in test mode. There the
// buttons that would restart from the pause or leave the level open no question and close nothing,
// while resume on the pause and again on the finish panel still work.
TEST(MenuTestMode, PauseAndFinishButtonsThatLeaveDoNothingInTestMode)
{
    GameDriver game("Pack01/level01.xml");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(GetGame()->GetGameplay()->IsLoaded());
    EXPECT_TRUE(IsTestModeRun());
    game.Windows().ShowWindow("gameplay_pause", false);
    ASSERT_TRUE(game.WaitShown("gameplay_pause"));
    for (int32_t button : {2, 4, 5}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(game.Click("gameplay_pause", button));
        game.Passes(30);
        EXPECT_TRUE(game.IsShown("gameplay_pause"));
        EXPECT_FALSE(game.IsShown("gameplay_restart_confirm"));
        EXPECT_FALSE(game.IsShown("gameplay_levels_confirm"));
        EXPECT_FALSE(game.IsShown("gameplay_menu_confirm"));
    }
    ASSERT_TRUE(game.Click("gameplay_pause", 1));
    ASSERT_TRUE(game.WaitClosed("gameplay_pause"));

    game.Windows().ShowWindow("gameplay_finish", false);
    ASSERT_TRUE(game.WaitShown("gameplay_finish"));
    for (int32_t button : {1, 3}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(game.Click("gameplay_finish", button));
        game.Passes(30);
        EXPECT_TRUE(game.IsShown("gameplay_finish"));
    }
    const size_t from = game.commands.size();
    ASSERT_TRUE(game.Click("gameplay_finish", 2));
    ASSERT_TRUE(game.WaitClosed("gameplay_finish"));
    // Input is given back to the level before the restart is asked for, the same order as in an
    // ordinary game.
    EXPECT_EQ(Since(game, from), (std::vector<std::string>{"level_unblock_input", "level_restart"}));
}

// ------------------------------------------------------------ finish panel

TEST_F(MenuTest, FinishPanelAfterThePacksLastLevelTellsTheMissingPoints)
{
    StartFirstLevel();
    const gPackInfo* pack = GetPackList()->GetPack(0);
    // Moves the pack list to the last level without playing up to it, as the message about missing
    // points belongs to the end of a pack. The level count is one more than the last index.
    GetPackList()->SetCurrentLevelIndex(pack->GetLevelCount() - 1);
    struct Row {
        const char* what;
        int32_t points;
        bool missingShown;
    };
    // A single result makes up the whole pack total, so the first row lies exactly 20 points short
    // and the second exactly on the limit. Reaching the limit counts as enough: the message goes
    // and the next button is enabled.
    for (const Row& row : {Row{"points missing", pack->GetScoreToWin() - 20, true},
                           Row{"enough points", pack->GetScoreToWin(), false}}) {
        SCOPED_TRACE(row.what);
        Progress("pack01", kEasy).GetLevel(0)->SetProgress({row.points});
        Show("gameplay_finish");
        KEL::KCWindow* panel = Window("gameplay_finish");
        EXPECT_EQ(Visible(panel, 8), row.missingShown);
        EXPECT_EQ(Enabled(panel, 1), !row.missingShown);
        if (row.missingShown) {
            EXPECT_EQ(LabelText(panel, 8), L"20 more points open the next pack");
        }
        // Closed so that the next row shows the panel afresh and its message is worked out again
        // from the changed total.
        Game().Windows().CloseWindow("gameplay_finish", false);
        ASSERT_TRUE(Game().WaitClosed("gameplay_finish"));
    }
}

TEST_F(MenuTest, FinishPanelButtonsSendTheirCommandsWhenItHasHidden)
{
    struct Row {
        int32_t button;
        std::vector<std::string> commands;
    };
    const std::vector<Row> rows = {
        {1, {"level_unblock_input", "level_next_level"}},
        {2, {"level_unblock_input", "level_restart"}},
        {3, {"level_unblock_input", "level_resume", "level_close_levels"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // The old game is ended first on its own line. Assigning the new one directly would
        // construct it while the old one still exists, since the right side is evaluated before
        // the pointer lets go of its object.
        game_.reset();
        game_ = std::make_unique<GameDriver>();
        ASSERT_TRUE(Game().Started());
        StartFirstLevel();
        const size_t shown = Game().commands.size();
        Show("gameplay_finish");
        EXPECT_EQ(Since(Game(), shown), std::vector<std::string>{"level_block_input"});
        const size_t from = Game().commands.size();
        ASSERT_TRUE(Game().Click("gameplay_finish", row.button));
        ASSERT_TRUE(Game().WaitClosed("gameplay_finish"));
        // The list is compared once the panel has closed. Button 3 also sends a resume before the
        // level is left, which the other two do not.
        EXPECT_EQ(Since(Game(), from), row.commands);
        // The panel unloads itself once hidden.
        EXPECT_FALSE(Window("gameplay_finish")->IsLoaded());
    }
}

TEST_F(MenuTest, ResultWordsAndScoreTexts)
{
    StartFirstLevel();
    auto* panel = dynamic_cast<NR_FINISH_PANEL*>(Window("gameplay_finish"));
    auto* popup = dynamic_cast<NR_WINDOW_LEVEL_SCORE*>(Window("gameplay_score"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(popup, nullptr);
    Show("gameplay_finish");
    struct Row {
        int32_t kind;
        const wchar_t* panelText;
        const wchar_t* popupText;
        const char* sound;
    };
    // The number 7 is passed for all kinds but appears just in the text of kind 2. Kind 5 has no
    // word at all, so both labels become empty, yet the popup still chooses the common sound.
    for (const Row& row : {Row{0, L"Strike!", L"Strike!", "level_strike"}, Row{1, L"Spare!", L"Spare!", "level_spare"},
                           Row{2, L"7 down", L"7 down", "level_other"}, Row{5, L"", L"", "level_other"}}) {
        SCOPED_TRACE(row.kind);
        panel->SetResult(row.kind, 7);
        popup->SetResult(row.kind, 7);
        EXPECT_EQ(LabelText(panel, 4), row.panelText);
        EXPECT_EQ(LabelText(popup, 1), row.popupText);
        EXPECT_EQ(popup->GetShowSound(), row.sound);
    }
    // A bonus replaces text, sound and particles of the popup together, whatever result was set
    // before; here that was the empty one of kind 5.
    popup->SetBonus(L"Bonus: 1 joker");
    EXPECT_EQ(LabelText(popup, 1), L"Bonus: 1 joker");
    EXPECT_EQ(popup->GetShowSound(), "bonus");
    EXPECT_EQ(popup->GetSettings().Get("particles"), "score_burst");

    GetPackList()->SetCurrentLevelIndex(2);
    panel->SetScoreTexts(L"7/10", L"5/10");
    // The level number comes from the pack list, which counts from 0, so index 2 is shown as level
    // 3. The two score texts are placed in the labels' own templates.
    EXPECT_EQ(LabelText(panel, 5), L"Level 3");
    EXPECT_EQ(LabelText(panel, 6), L"Best: 7/10");
    EXPECT_EQ(LabelText(panel, 7), L"This game: 5/10");
    // The templates stay: a second fill formats them again.
    panel->SetScoreTexts(L"9/10", L"9/10");
    EXPECT_EQ(LabelText(panel, 6), L"Best: 9/10");
}

// -------------------------------------------------------------- the popup

TEST_F(MenuTest, InputComesBackToTheLevelOnlyAfterThePopupHasHidden)
{
    StartFirstLevel();
    // The HUD buttons belong to the gameplay's own set of windows and not to the menu's window
    // manager, so they are looked up there.
    KEL::KCWindow* buttons = GetGame()->GetGameplay()->GetHudWindows()->FindWindow("HUD_buttons");
    ASSERT_NE(buttons, nullptr);
    const size_t from = Game().commands.size();
    Game().Windows().QueueWindow("gameplay_score", false);
    // No pass runs between queueing and this check, so the input has to be blocked at the moment
    // the popup is queued and not when it appears. That leaves no gap in which a click could reach
    // the level.
    EXPECT_EQ(Since(Game(), from), std::vector<std::string>{"level_block_input"});
    EXPECT_TRUE(buttons->IsInputBlocked());
    ASSERT_TRUE(Game().RunUntil([&] {
        KEL::KCWindow* popup = Game().Windows().FindShownWindow("gameplay_score");
        return popup && popup->IsHiding();
    }));
    // Shown and already on its way out: the level still waits.
    EXPECT_TRUE(buttons->IsInputBlocked());
    EXPECT_EQ(Since(Game(), from), std::vector<std::string>{"level_block_input"});
    ASSERT_TRUE(Game().WaitClosed("gameplay_score"));
    EXPECT_FALSE(buttons->IsInputBlocked());
    EXPECT_EQ(Since(Game(), from), (std::vector<std::string>{"level_block_input", "level_unblock_input"}));
}

// ------------------------------------------------------------ confirm ex

TEST(ConfirmEx, TheMessageIsItsTemplateFormattedWithTheText)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<window _type='NR_WINDOW_CONFIRM_EX' _name='c'><GUI>"
                                     "<WLABEL ID='2' FONT='f.xml' FONT_TEXTURE='f.png' TEXT='Delete %s?'/>"
                                     "</GUI></window>"));
    NR_WINDOW_CONFIRM_EX confirm;
    confirm.Load(document.document_element());
    confirm.SetText(L"Ann");
    EXPECT_EQ(LabelText(&confirm, 2), L"Delete Ann?");
    // The full text would have 7 + 600 + 1 = 608 characters. The formatted message is cut at 511
    // instead of growing or failing.
    confirm.SetText(std::wstring(600, L'x'));
    EXPECT_EQ(LabelText(&confirm, 2).size(), 511u);
}

// ------------------------------------------------------------------ faults

// A step read from XML, handed to the windows as the hub's step events.
std::unique_ptr<KEL::KCTutorialStep> StepOf(const std::string& xml)
{
    // The document lives only inside this function, so the step has to take all it needs while it
    // is constructed. The load is checked with EXPECT because a GoogleTest ASSERT cannot be used
    // in a function that returns a value.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    return std::make_unique<KEL::KCTutorialStep>(0, nullptr, document.document_element());
}

TEST_F(MenuTest, AControlEntryActsOnlyOnTheWindowItNamesExactly)
{
    Show("mode_select");
    Show("packs");
    auto step = StepOf("<step><disable_gui><item value='mode_select_pack_lock.1'/><item value='packs_x.1'/>"
                       "<item value='mode_select.3'/><item value='packs.1'/></disable_gui>"
                       "<hide_gui><item value='packsx.2'/><item value='packs.2'/></hide_gui></step>");
    KEL::KCWindow* mode = Window("mode_select");
    KEL::KCWindow* packs = Window("packs");
    // The event is sent by hand, without the game's tutorial opening the step. Entries have the
    // form window.id, and the step must stay alive while the windows handle it, which the local
    // pointer ensures.
    GetEventHub()->DispatchStepEvent(KEL::kEventTutorialStepBegun, false, step.get());
    // "mode_select_pack_lock.1" and "packs_x.1" act on nothing here.
    EXPECT_TRUE(Enabled(mode, 1));
    // Control 2 is named by no entry, so it shows that a step naming one control of a window
    // leaves its others alone.
    EXPECT_TRUE(Enabled(mode, 2));
    EXPECT_FALSE(Enabled(mode, 3));
    EXPECT_FALSE(Enabled(packs, 1));
    EXPECT_FALSE(Visible(packs, 2));
}

TEST_F(MenuTest, ACancelledStepGivesItsControlsBack)
{
    Show("mode_select");
    Show("packs");
    auto step = StepOf("<step><disable_gui><item value='mode_select.3'/><item value='packs.1'/></disable_gui>"
                       "<hide_gui><item value='packs.2'/></hide_gui></step>");
    GetEventHub()->DispatchStepEvent(KEL::kEventTutorialStepBegun, false, step.get());
    // Makes sure the step took hold; without it, the checks after the cancel would also pass if
    // the step had done nothing.
    ASSERT_FALSE(Enabled(Window("mode_select"), 3));
    GetEventHub()->DispatchStepEvent(KEL::kEventTutorialStepCancelled, false, step.get());
    EXPECT_TRUE(Enabled(Window("mode_select"), 3));
    EXPECT_TRUE(Enabled(Window("packs"), 1));
    EXPECT_TRUE(Visible(Window("packs"), 2));
}

TEST_F(MenuTest, EasyWithoutAPlayerDoesNothing)
{
    Show("mode_select");
    // The player is removed after the window is already open, so the buttons themselves have to
    // cope with having none. Hard mode must not even open its lock window, as there is no player
    // to ask.
    GetGame()->SelectPlayer(nullptr);
    ASSERT_TRUE(Game().Click("mode_select", 2));
    Game().Passes(30);
    EXPECT_TRUE(Game().IsShown("mode_select"));
    ASSERT_TRUE(Game().Click("mode_select", 3));
    Game().Passes(30);
    EXPECT_TRUE(Game().IsShown("mode_select"));
    EXPECT_FALSE(Game().IsShown("mode_select_pack_lock"));
}

TEST_F(MenuTest, TheTitleStripWithoutItsMediumFontHasNoHoverArea)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<window _type='NR_WINDOW_TITLE_TOP' _name='t'><GUI><WLABEL ID='1' FONT='f.xml' FONT_TEXTURE='f.png' TEXT=''>"
        "<POSITION>0 0</POSITION></WLABEL></GUI>"
        "<settings text_color='FF000001' text_color_highlight='FF000002' font_big='sans_24' font_med='none'/>"
        "</window>"));
    // Built outside the window manager, so loading, resources and mouse moves are called by hand
    // in the order a shown window would need. The big font exists but the medium one does not, and
    // that alone leaves the area at zero size.
    NR_WINDOW_TITLE_TOP top;
    top.Load(document.document_element());
    top.RestoreResources();
    EXPECT_EQ(top.GetHalfWidth(), 0.0f);
    EXPECT_EQ(top.GetHalfHeight(), 0.0f);
    Game().MoveTo(0, 0);
    top.OnMouseMove();
    // Without an area there is nothing to light, also at the anchor itself.
    EXPECT_EQ(top.GetCurrentColor().ToARGB(), 0xFFFFFFFFu);
    // Gives back what RestoreResources took before the local window is destroyed.
    top.ReleaseResources(true);
}

TEST_F(MenuTest, ALevelThatFailsToStartBringsTheLevelListBack)
{
    GetPackList()->SetCurrentPackByIndex(0);
    Show("levels");
    auto* levels = dynamic_cast<NR_WINDOW_LEVEL*>(Window("levels"));
    ASSERT_NE(levels, nullptr);
    // The index lies far outside the pack's list, so the fade begins but no level can be started
    // at its end.
    levels->FadeAndStartLevel(99);
    // Both conditions are needed: the list can be shown again while the black screen still covers
    // it.
    ASSERT_TRUE(Game().RunUntil([&] { return Game().IsShownAndIdle("levels") && !Game().IsShown("window_black_screen"); }));
    EXPECT_FALSE(GetGame()->GetGameplay()->IsLoaded());
}

TEST_F(MenuTest, ACloseByAnotherRouteSendsNothing)
{
    StartFirstLevel();
    struct Row {
        const char* what;
        int32_t earlier; // the button of an earlier show (0: none)
        int32_t button;  // the button of this show (0: none)
    };
    // The first row chooses options, which has no command for the closing pause. The second
    // chooses restart in an earlier show and nothing in this one, so the earlier choice must be
    // forgotten when the pause opens again.
    for (const Row& row : {Row{"options chosen", 0, 3}, Row{"restart chosen before", 2, 0}}) {
        SCOPED_TRACE(row.what);
        if (row.earlier) {
            Show("gameplay_pause");
            ASSERT_TRUE(Game().Click("gameplay_pause", row.earlier));
            ASSERT_TRUE(Game().WaitShown("gameplay_restart_confirm"));
            ASSERT_TRUE(Game().Click("gameplay_restart_confirm", 3));
            ASSERT_TRUE(Game().WaitClosed("gameplay_pause"));
            ASSERT_TRUE(Game().WaitIdle());
        }
        Show("gameplay_pause");
        // The options button comes with the options window; here it is
        // pressed by code.
        if (row.button)
            Window("gameplay_pause")->OnButton(row.button);
        // Taken after the button was pressed, so the list holds just what the close itself sends.
        const size_t from = Game().commands.size();
        Game().Windows().CloseWindow("gameplay_pause", false);
        ASSERT_TRUE(Game().WaitClosed("gameplay_pause"));
        EXPECT_TRUE(Since(Game(), from).empty());
        // A pause closed this way sends no resume, so the level is resumed by hand to leave it
        // running for the next row.
        GetGame()->GetGameplay()->DoAction("level_resume");
    }
}

// Having no player counts as having passed the tutorial, and so a request for step 0 leaves no
// current step.
TEST_F(MenuTest, WithoutAPlayerTheTutorialKeepsNoneAndOpensNothing)
{
    GetGame()->SelectPlayer(nullptr);
    KEL::KCTutorial* tutorial = GetTutorial();
    EXPECT_EQ(tutorial->GetPlayer(), nullptr);
    EXPECT_TRUE(tutorial->IsPassed());
    tutorial->OpenStep(0);
    EXPECT_EQ(tutorial->GetCurrentStep(), nullptr);
}

} // namespace
