// Trophies in the headless game: a counter reaches its trophy through the
// counters' change event, which announces it once and pays its bonus once,
// also after the game starts again over the saved profile; one change that
// reaches two trophies gives two popups and leaves the level unpaused; the
// trophy list shows each trophy open or closed by its state and turns its
// pages.
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "engine/scene/effects/Particles.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/trophies/Trophies.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/level/Gameplay.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/periphery/TrophyWindows.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

using KelTest::GameDriver;

// Changes the player's counters in a running game and checks what follows: the trophy's state, the
// bonus added to the money, and the popups that come up one after another. Player() and Trophy()
// look up the running game's objects at each call, so they need a started game. ClosePopup joins
// the tests to the window queue: it reads the announced name, clicks the popup away and returns
// once it has gone or taken the next trophy. The later tests look at the trophy list's items, page
// buttons and pictures, and at the effect tied to the score popup.
KEL_TEST_GAME_ROOT();

namespace {

// The same text is a trophy's name in the trophy list and its key in the string table, so it goes
// to both Trophy() and Localised().
constexpr const char* kJoker01 = "achievements_txt_joker01_name";
constexpr const char* kJoker02 = "achievements_txt_joker02_name";
constexpr const char* kScore01 = "achievements_txt_score01_name";
constexpr const char* kScore02 = "achievements_txt_score02_name";

// A current profile must exist. The pointer is fetched at each call, so after a second start this
// gives the new game's player.
gPlayer_Solitaire& Player()
{
    return *GetCurrentPlayer();
}

// The name must be in the trophy list. EXPECT is used because googletest's ASSERT macros cannot be
// used in a function that returns a value.
KEL::G_TROPHY& Trophy(const char* name)
{
    KEL::G_TROPHY* trophy = GetTrophyList()->FindByName(name);
    EXPECT_NE(trophy, nullptr) << name;
    return *trophy;
}

std::string LabelText(KEL::KCWindow* window, int32_t id)
{
    // A missing control and one of another type both end as a null pointer here, and the returned
    // marker then shows up in the caller's comparison.
    auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(window->GetGui()->FindById(id));
    return label ? KEL::WideToUtf8(label->GetText()) : "<none>";
}

std::string Localised(const char* key)
{
    return GetStringTable()->GetText(key);
}

// Closes the shown popup with its button and waits until it has hidden or
// the queue has shown it again for the next trophy; the localised name it
// announced.
std::string ClosePopup(GameDriver& game)
{
    EXPECT_TRUE(game.WaitShown("trophy_get"));
    auto* popup = dynamic_cast<gcWindow_TrophyGet*>(game.Find("trophy_get"));
    if (!popup)
        return "<no popup>";
    // The count and the name are read before the click, because afterwards the popup may already
    // show the next trophy.
    const size_t pending = popup->GetPendingTrophies().size();
    const std::string name = LabelText(popup, 3);
    game.MoveTo(1, 1);
    EXPECT_TRUE(game.Click("trophy_get", 2));
    EXPECT_TRUE(game.RunUntil([&] {
        // With one trophy waiting, the count drops from 1 to 0 when the popup takes it, and that
        // ends the wait even if the popup is shown again at once. With none waiting the count
        // cannot drop, so the popup has to be hidden with no transition left.
        return (!game.IsShown("trophy_get") && game.NoTransitions()) || popup->GetPendingTrophies().size() < pending;
    }));
    return name;
}

TEST(TrophiesInGame, ACounterTrophyIsAnnouncedAndPaidOnceAcrossTwoStarts)
{
    // Declared outside the blocks to carry the amount over. The first game is destroyed at the end
    // of its block, before the second starts on the same user data.
    int32_t paid = 0;
    {
        GameDriver game;
        ASSERT_TRUE(game.Started());
        EXPECT_FALSE(Trophy(kJoker01).IsReached());
        // The starting amount is read, not assumed to be zero, so only the difference matters.
        const int32_t money = Player().GetCounters().GetInt("player_money");
        Player().AddCounter("player_joker_counter", 1);
        // No pass of the game runs between the counter change and these checks, so the trophy is
        // reached and paid within AddCounter itself.
        EXPECT_TRUE(Trophy(kJoker01).IsReached());
        EXPECT_FALSE(Trophy(kJoker02).IsReached());
        EXPECT_EQ(Player().GetCounters().GetInt("player_money"), money + Trophy(kJoker01).GetBonus());
        paid = Player().GetCounters().GetInt("player_money");
        EXPECT_EQ(ClosePopup(game), Localised(kJoker01));
        // The next change reaches nothing new and pays nothing.
        Player().AddCounter("player_joker_counter", 1);
        EXPECT_EQ(Player().GetCounters().GetInt("player_money"), paid);
        game.Passes(10);
        EXPECT_FALSE(game.IsShown("trophy_get"));
    }
    {
        KelTest::GameOptions options;
        options.skipSplashes = true;
        // Keeps the profile that the first game left, which is what makes this a second start and
        // not a fresh one.
        options.keepUserData = true;
        GameDriver game(options);
        ASSERT_EQ(game.Start(), 1);
        ASSERT_TRUE(game.WaitUntilRunning());
        ASSERT_TRUE(game.WaitIdle());
        ASSERT_NE(GetCurrentPlayer(), nullptr);
        // Two is the sum of the two single steps made in the first game.
        EXPECT_EQ(Player().GetCounters().GetInt("player_joker_counter"), 2);
        EXPECT_EQ(Player().GetCounters().GetInt("player_money"), paid);
        // The start recomputed the trophy from the saved counter.
        EXPECT_TRUE(Trophy(kJoker01).IsReached());
        // This raises the counter from 2 to 3. If the restarted game had forgotten that the trophy
        // was reached, this change would announce and pay it again.
        Player().AddCounter("player_joker_counter", 1);
        EXPECT_EQ(Player().GetCounters().GetInt("player_money"), paid);
        game.Passes(10);
        EXPECT_FALSE(game.IsShown("trophy_get"));
        // The popup must not be waiting behind something either, so the queue is checked as well
        // as the screen.
        EXPECT_TRUE(game.Windows().GetQueue().empty());
    }
}

TEST(TrophiesInGame, OneChangeReachingTwoTrophiesGivesTwoPopupsAndNoPauseLeft)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_NE(GetPackList()->GetPack(0), nullptr);
    ASSERT_TRUE(GetGame()->StartLevel(0, GetPackList()->GetPack(0)->GetName()));
    game.WaitIdle();
    gcGameplay* gameplay = GetGame()->GetGameplay();
    ASSERT_TRUE(gameplay->IsLoaded());
    ASSERT_FALSE(gameplay->IsPaused());
    // Commands from starting the level are dropped, so the counts at the end cover only the
    // popups.
    game.commands.clear();

    // One change of the money passes both steps.
    Player().SetCounter("player_money", 5000);
    EXPECT_TRUE(Trophy(kScore01).IsReached());
    EXPECT_TRUE(Trophy(kScore02).IsReached());
    // The bonuses go into the same counter that reached the trophies, so paying them changes it
    // again; the exact sum shows that each was paid once.
    EXPECT_EQ(Player().GetCounters().GetInt("player_money"),
              5000 + Trophy(kScore01).GetBonus() + Trophy(kScore02).GetBonus());
    ASSERT_TRUE(game.WaitShown("trophy_get"));
    // Two trophies are reached but only one popup is shown, and the pause depth is 1, not 2.
    EXPECT_EQ(gameplay->GetPauseDepth(), 1);

    std::vector<std::string> shown;
    shown.push_back(ClosePopup(game));
    shown.push_back(ClosePopup(game));
    // With the queue empty the first trophy reached shows at once; the
    // second waits for it.
    EXPECT_EQ(shown, (std::vector<std::string>{Localised(kScore01), Localised(kScore02)}));
    game.Passes(10);
    EXPECT_FALSE(game.IsShown("trophy_get"));
    EXPECT_EQ(gameplay->GetPauseDepth(), 0);
    // Each of the two popups pauses and resumes the level once, which brings the depth back to 0.
    EXPECT_EQ(std::count(game.commands.begin(), game.commands.end(), "level_pause"), 2);
    EXPECT_EQ(std::count(game.commands.begin(), game.commands.end(), "level_resume"), 2);
}

TEST(TrophiesInGame, TwoTrophiesQueuedBehindAnotherWindowShowTheNewestFirst)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    // Another window at the front of the queue: both trophies wait.
    game.Windows().QueueWindow("purchase_success", false);
    ASSERT_TRUE(game.WaitShown("purchase_success"));
    Player().SetCounter("player_joker_counter", 10);
    // The trophies count as reached while their popups still wait, so the state does not depend on
    // the announcement.
    EXPECT_TRUE(Trophy(kJoker01).IsReached());
    EXPECT_TRUE(Trophy(kJoker02).IsReached());
    EXPECT_FALSE(game.IsShown("trophy_get"));
    game.MoveTo(1, 1);
    // Closing the window in front lets the queue move on to the trophies.
    ASSERT_TRUE(game.Click("purchase_success", 3));
    std::vector<std::string> shown;
    shown.push_back(ClosePopup(game));
    shown.push_back(ClosePopup(game));
    // The reverse of the test before: there the first trophy was already on show when the second
    // came, while here both were still waiting, and the one reached last comes first.
    EXPECT_EQ(shown, (std::vector<std::string>{Localised(kJoker02), Localised(kJoker01)}));
}

class TrophyWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game_.Started());
        // The window can be found before it is shown. The pointer belongs to the game, so it is
        // good only as long as game_ lives.
        list_ = dynamic_cast<gcWindow_Trophy*>(game_.Find("trophy"));
        ASSERT_NE(list_, nullptr);
    }
    gcPagesItem_Trophy* Item(const char* name)
    {
        // Entries of another type are skipped, and an unknown name gives null, which callers have
        // to check.
        for (KEL::KCPagesItem* item : list_->GetPages().GetItems()) {
            auto* entry = dynamic_cast<gcPagesItem_Trophy*>(item);
            if (entry && entry->GetTrophyName() == name)
                return entry;
        }
        return nullptr;
    }
    bool Enabled(int32_t id)
    {
        auto* button = dynamic_cast<KEL::KC_GUI_BUTTON5*>(list_->GetGui()->FindById(id));
        // A missing button also counts as not enabled, so a false result alone does not prove that
        // the button exists.
        return button && button->GetState() != KEL::KC_GUI_BUTTON5::kDisabled;
    }

    GameDriver game_;
    gcWindow_Trophy* list_ = nullptr;
};

TEST_F(TrophyWindowsTest, EachItemShowsItsTrophyOpenWhenReachedAndClosedWhenNot)
{
    // One is enough for the first joker trophy but not for the second, which gives one item in
    // each state.
    Player().SetCounter("player_joker_counter", 1);
    ASSERT_TRUE(Trophy(kJoker01).IsReached());
    // The counter change has put up the trophy popup; it is cleared away so that the list can be
    // shown by itself.
    game_.Windows().CloseAll(true);
    game_.WaitIdle();
    game_.Windows().ShowWindow("trophy", false);
    ASSERT_TRUE(game_.WaitShown("trophy"));
    gcPagesItem_Trophy* reached = Item(kJoker01);
    // Here "open" means still to be reached, so this item is expected to show the closed picture.
    gcPagesItem_Trophy* open = Item(kJoker02);
    ASSERT_NE(reached, nullptr);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(reached->GetControls().image, nullptr);
    EXPECT_EQ(reached->GetControls().image->GetTextureName(), Trophy(kJoker01).GetOpenImage().GetTextureName());
    EXPECT_EQ(open->GetControls().image->GetTextureName(), Trophy(kJoker02).GetClosedImage().GetTextureName());
    // The two pictures have to differ, or the checks above would pass whichever state the items
    // showed.
    EXPECT_NE(Trophy(kJoker01).GetOpenImage().GetTextureName(), Trophy(kJoker01).GetClosedImage().GetTextureName());
    EXPECT_EQ(KEL::WideToUtf8(reached->GetControls().name->GetText()), Localised(kJoker01));
    std::wstring bonus;
    // The expected text is built from the string table's own format, so a changed translation does
    // not break the test.
    KEL::FormatWString(bonus, GetStringTable()->GetWideText("trophy_txt_bonus").c_str(), Trophy(kJoker01).GetBonus());
    EXPECT_EQ(reached->GetControls().bonus->GetText(), bonus);
}

TEST_F(TrophyWindowsTest, PageButtonsOnTheFirstAndTheLastPage)
{
    game_.Windows().ShowWindow("trophy", false);
    ASSERT_TRUE(game_.WaitShown("trophy"));
    KEL::KCPages& pages = list_->GetPages();
    // With a single page, the next button would have nothing to turn to and the loop below would
    // never run.
    ASSERT_GT(pages.GetPageCount(), 1);
    EXPECT_FALSE(Enabled(1));
    EXPECT_TRUE(Enabled(2));
    // With three pages this clicks twice, from 0 to 1 and from 1 to 2, and then there is no next
    // page.
    while (pages.HasNextPage()) {
        const int32_t page = pages.GetCurrentPage();
        game_.MoveTo(1, 1);
        ASSERT_TRUE(game_.Click("trophy", 2));
        ASSERT_TRUE(game_.RunUntil([&] { return pages.GetCurrentPage() == page + 1; }));
        // Lets the page turn finish before the button's state is read.
        game_.Passes(60);
        EXPECT_TRUE(Enabled(1));
    }
    EXPECT_FALSE(Enabled(2));
    EXPECT_TRUE(Enabled(1));
}

TEST_F(TrophyWindowsTest, WithoutASecondPageBothButtonsAreDisabled)
{
    // A list window whose file names no page list: no page to turn to.
    pugi::xml_document document;
    // The three buttons are given but no page list, so the window has its controls and nothing to
    // turn through.
    ASSERT_TRUE(document.load_string(R"(<window _type="NR_WINDOW_TROPHY" _name="trophy_test"><GUI>
        <BUTTON5 ID="1" TEXTURE="gui_arrow_prev.png"/><BUTTON5 ID="2" TEXTURE="gui_arrow_next.png"/>
        <BUTTON5 ID="3" TEXTURE="gui_close.png"/></GUI></window>)"));
    gcWindow_Trophy window;
    window.Load(document.document_element());
    // Called by hand in place of a real show, so the buttons are checked in the state they have as
    // a show begins.
    window.OnShowBegin();
    for (int32_t id : {1, 2}) {
        // Enabled() looks only in the game's own list window and takes a missing button for a
        // disabled one, so the button is looked up and asserted here.
        auto* button = dynamic_cast<KEL::KC_GUI_BUTTON5*>(window.GetGui()->FindById(id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetState(), KEL::KC_GUI_BUTTON5::kDisabled) << id;
    }
}

TEST_F(TrophyWindowsTest, TheListAndThePopupLookAsCommitted)
{
    Player().SetCounter("player_joker_counter", 1);
    // The popup raised by the counter change is closed first, so that it is neither in the list's
    // picture nor still waiting later.
    ClosePopup(game_);
    game_.Windows().CloseAll(true);
    game_.WaitIdle();
    game_.Windows().ShowWindow("trophy", false);
    ASSERT_TRUE(game_.WaitShown("trophy"));
    // Puts the pointer in a fixed place, so the picture does not depend on the last click.
    game_.MoveTo(1, 1);
    game_.Passes(2);
    EXPECT_TRUE(KelTest::MatchesGolden(game_.CaptureFrame(), "tests/shell/golden/trophy_list.png"));
    game_.Windows().CloseAll(true);
    game_.WaitIdle();
    auto* popup = dynamic_cast<gcWindow_TrophyGet*>(game_.Find("trophy_get"));
    ASSERT_NE(popup, nullptr);
    // The trophy is handed over directly, without another counter change, and before the window is
    // queued, so the popup has something to announce when it shows.
    popup->QueueTrophy(&Trophy(kJoker01));
    game_.Windows().QueueWindow("trophy_get", false);
    ASSERT_TRUE(game_.WaitShown("trophy_get"));
    game_.Passes(2);
    EXPECT_TRUE(KelTest::MatchesGolden(game_.CaptureFrame(), "tests/shell/golden/trophy_get.png"));
}

} // namespace

namespace {

// The score popup's effect follows the popup and starts with its show.
TEST(EffectsInGame, TheScorePopupStartsItsEffectWhereThePopupIs)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    KEL::KCWindow* popup = game.Find("gameplay_score");
    ASSERT_NE(popup, nullptr);
    KEL::KCParticles* effect = GetEffectLibrary()->Find("score_burst");
    ASSERT_NE(effect, nullptr);
    // As a child of the popup's transform, the effect moves with it and needs no position of its
    // own set here.
    EXPECT_EQ(effect->GetTransform()->parent, popup->GetTransform());
    EXPECT_FALSE(effect->GetSystem()->IsRunning());
    game.Windows().QueueWindow("gameplay_score", false);
    // Checked without running a pass: with nothing ahead in the queue, the show and its effect
    // start within the QueueWindow call.
    EXPECT_TRUE(effect->GetSystem()->IsRunning());
}

} // namespace
