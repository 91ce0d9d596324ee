// Buying during a level with the HUD's "+" buttons, in the headless game:
// each row sets the money and the counts, clicks a "+" of HUD_buttons and
// gives the answer window shown, the counts and money after, the sounds
// started and what players.xml holds. The level stays paused under an
// answer until it is closed, and the buttons follow the money through
// event 18.
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/trophies/Trophies.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/level/Gameplay.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/players/PlayerList.h"
#include "tests/support/GameChecks.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using KelTest::GameDriver;
using KelTest::QuietSounds;
using KelTest::SavedCounter;
using KelTest::SoundStarted;

KEL_TEST_GAME_ROOT();

namespace {

constexpr const char* kHud = "HUD_buttons";
constexpr int32_t kBuyJoker = 23;
constexpr int32_t kBuyShuffle = 25;
constexpr int32_t kBuyUndo = 27;
constexpr int32_t kAnswerOk = 3;
const char* const kAnswers[] = {"purchase_success", "money_not_enough", "shop_money"};

gPlayer_Solitaire& Player() { return *GetCurrentPlayer(); }

int32_t Counter(const char* key) { return Player().GetCounters().GetInt(key); }



gcGameplay& Gameplay() { return *GetGame()->GetGameplay(); }

class HudBuyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game_.Started());
        ASSERT_NE(GetCurrentPlayer(), nullptr);
        // Trophies count as reached, so no bonus changes the money and no
        // announcement shows ahead of a purchase's answer.
        for (KEL::G_TROPHY* trophy : GetTrophyList()->GetTrophies())
            trophy->SetReached(true);
        const gPackInfo* pack = GetPackList()->GetPack(0);
        ASSERT_NE(pack, nullptr);
        // The second level: the first one opens the tutorial.
        ASSERT_TRUE(GetGame()->StartLevel(1, pack->GetName()));
        ASSERT_TRUE(game_.WaitForWindow(kHud));
        ASSERT_TRUE(game_.WaitIdle());
        ASSERT_TRUE(Gameplay().IsLoaded());
        ASSERT_FALSE(Gameplay().IsPaused());
    }
    KEL::KC_GUI_BUTTON5* Plus(int32_t id)
    {
        KEL::KCWindow* hud = GameDriver::FindShownWindow(kHud);
        return hud ? dynamic_cast<KEL::KC_GUI_BUTTON5*>(hud->GetGui()->FindById(id)) : nullptr;
    }
    void ClickPlus(int32_t id)
    {
        game_.MoveTo(1, 1);
        ASSERT_TRUE(game_.Click(kHud, id));
    }
    std::vector<std::string> ShownAnswers()
    {
        std::vector<std::string> shown;
        for (const char* name : kAnswers) {
            if (game_.IsShown(name))
                shown.push_back(name);
        }
        return shown;
    }
    long Sent(const char* command) const
    {
        return std::count(game_.commands.begin(), game_.commands.end(), command);
    }

    GameDriver game_;
};

TEST_F(HudBuyTest, EachPlusAnswersAsItsVerbSays)
{
    struct Row {
        const char* name;
        int32_t plus;
        int32_t money;
        const char* command;
        const char* counter;
        int32_t gained;
        int32_t moneyAfter;
        const char* answer; // the window shown, or ""
        bool thanked;       // "success_purchase_open" started
    };
    const Row rows[] = {
        {"joker, enough", kBuyJoker, 1000, "buy_thanks player_joker_amount", "player_joker_amount", 1, 850,
         "purchase_success", true},
        {"joker, too little", kBuyJoker, 149, "buy_thanks player_joker_amount", "player_joker_amount", 0, 149, "",
         false},
        {"reshuffle, too little", kBuyShuffle, 99, "buy_fail player_shuffle_amount", "player_shuffle_amount", 0, 99,
         "money_not_enough", false},
        {"reshuffle, enough", kBuyShuffle, 100, "buy_fail player_shuffle_amount", "player_shuffle_amount", 1, 0, "",
         false},
        {"undo, too little", kBuyUndo, 49, "buy_force player_undo_amount", "player_undo_amount", 0, 49, "shop_money",
         false},
        {"undo, enough", kBuyUndo, 120, "buy_force player_undo_amount", "player_undo_amount", 1, 70, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player().SetCounter("player_money", row.money);
        GetGame()->SaveAll();
        const int32_t before = Counter(row.counter);
        const int32_t undoBoughtBefore = Counter("player_undo_bought");
        ASSERT_NE(Plus(row.plus), nullptr);
        ASSERT_TRUE(Plus(row.plus)->IsEnabled());
        game_.commands.clear();
        {
            // The sound thread waits meanwhile, so a short sound that has
            // played out on a slow run still reads as started.
            KEL::KCSoundLockGuard soundThreadWaits;
            QuietSounds();
            ClickPlus(row.plus);
            EXPECT_TRUE(SoundStarted("btnclick"));
            EXPECT_EQ(SoundStarted("success_purchase_open"), row.thanked);
        }
        // An answer pauses the level as it begins to show.
        std::vector<std::string> sent = {row.command};
        if (*row.answer)
            sent.push_back("level_pause");
        EXPECT_EQ(game_.commands, sent);
        EXPECT_EQ(Counter(row.counter), before + row.gained);
        EXPECT_EQ(Counter("player_money"), row.moneyAfter);
        const bool undoBought = row.gained && std::string(row.counter) == "player_undo_amount";
        EXPECT_EQ(Counter("player_undo_bought"), undoBoughtBefore + (undoBought ? 1 : 0));
        // A purchase is saved; a refused one leaves the file as it was.
        EXPECT_EQ(SavedCounter(row.counter), before + row.gained);
        EXPECT_EQ(SavedCounter("player_money"), row.moneyAfter);
        EXPECT_EQ(SavedCounter("player_undo_bought"), Counter("player_undo_bought"));

        game_.RunUntil([&] { return game_.NoTransitions(); });
        const std::vector<std::string> expected = *row.answer ? std::vector<std::string>{row.answer}
                                                              : std::vector<std::string>{};
        EXPECT_EQ(ShownAnswers(), expected);
        if (!*row.answer) {
            EXPECT_FALSE(Gameplay().IsPaused());
            EXPECT_EQ(Sent("level_pause"), 0);
            continue;
        }
        // The level waits under the answer, and goes on once it is closed.
        ASSERT_TRUE(game_.WaitShown(row.answer));
        EXPECT_EQ(Gameplay().GetPauseDepth(), 1);
        EXPECT_TRUE(GetGame()->GetPurchaseAnswerPause().IsHolding(row.answer));
        game_.MoveTo(1, 1);
        ASSERT_TRUE(game_.Click(row.answer, kAnswerOk));
        ASSERT_TRUE(game_.WaitClosed(row.answer));
        EXPECT_FALSE(Gameplay().IsPaused());
        EXPECT_FALSE(GetGame()->GetPurchaseAnswerPause().IsHolding(row.answer));
        EXPECT_EQ(Sent("level_pause"), 1);
        EXPECT_EQ(Sent("level_resume"), 1);
        EXPECT_EQ(game_.Windows().GetQueue().size(), 0u);
    }
}

// With no money the three are disabled and a click buys nothing; money
// from anywhere (event 18) enables them again, and spending it all
// disables them.
TEST_F(HudBuyTest, ThePlusButtonsFollowTheMoney)
{
    const int32_t jokers = Counter("player_joker_amount");
    Player().SetCounter("player_money", 0);
    for (int32_t id : {kBuyJoker, kBuyShuffle, kBuyUndo}) {
        ASSERT_NE(Plus(id), nullptr);
        EXPECT_EQ(Plus(id)->GetState(), KEL::KC_GUI_BUTTON5::kDisabled) << id;
    }
    game_.commands.clear();
    ClickPlus(kBuyJoker);
    ClickPlus(kBuyShuffle);
    ClickPlus(kBuyUndo);
    EXPECT_TRUE(game_.commands.empty());
    game_.RunUntil([&] { return game_.NoTransitions(); });
    EXPECT_TRUE(ShownAnswers().empty());

    Player().AddCounter("player_money", 150);
    for (int32_t id : {kBuyJoker, kBuyShuffle, kBuyUndo})
        EXPECT_TRUE(Plus(id)->IsEnabled()) << id;
    ClickPlus(kBuyJoker);
    EXPECT_EQ(Counter("player_joker_amount"), jokers + 1);
    EXPECT_EQ(Counter("player_money"), 0);
    for (int32_t id : {kBuyJoker, kBuyShuffle, kBuyUndo})
        EXPECT_FALSE(Plus(id)->IsEnabled()) << id;
    ASSERT_TRUE(game_.WaitShown("purchase_success"));
    ASSERT_TRUE(game_.Click("purchase_success", kAnswerOk));
    ASSERT_TRUE(game_.WaitClosed("purchase_success"));
    EXPECT_FALSE(Gameplay().IsPaused());
}

// An answer shown while the level is already paused adds its own pause
// and takes back only that one: the level stays paused.
TEST_F(HudBuyTest, AnAnswerTakesBackOnlyItsOwnPause)
{
    GetGame()->OnCommand("level_pause");
    ASSERT_EQ(Gameplay().GetPauseDepth(), 1);
    Player().SetCounter("player_money", 10);
    GetGame()->OnCommand("buy_force player_undo_amount");
    ASSERT_TRUE(game_.WaitShown("shop_money"));
    EXPECT_EQ(Gameplay().GetPauseDepth(), 2);
    game_.MoveTo(1, 1);
    ASSERT_TRUE(game_.Click("shop_money", kAnswerOk));
    ASSERT_TRUE(game_.WaitClosed("shop_money"));
    EXPECT_EQ(Gameplay().GetPauseDepth(), 1);
    GetGame()->OnCommand("level_resume");
    EXPECT_FALSE(Gameplay().IsPaused());
}

// From the main menu an answer pauses nothing.
TEST(HudBuyMenu, AnAnswerOverTheMenuPausesNothing)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    GetCurrentPlayer()->SetCounter("player_money", 10);
    game.commands.clear();
    GetGame()->OnCommand("buy_fail player_joker_amount");
    ASSERT_TRUE(game.WaitShown("money_not_enough"));
    EXPECT_FALSE(GetGame()->GetPurchaseAnswerPause().IsHolding("money_not_enough"));
    game.MoveTo(1, 1);
    ASSERT_TRUE(game.Click("money_not_enough", kAnswerOk));
    ASSERT_TRUE(game.WaitClosed("money_not_enough"));
    EXPECT_EQ(game.commands, std::vector<std::string>{"buy_fail player_joker_amount"});
    EXPECT_FALSE(GetGame()->GetGameplay()->IsPaused());
}

// The chain and bowling editions play with the same buttons: in a level
// of each, a "+" answers and the level waits under the answer.
class HudBuyEdition : public ::testing::TestWithParam<const char*> {};

TEST_P(HudBuyEdition, ThePlusButtonsBuyInALevelOfTheEdition)
{
    KelTest::GameOptions options;
    options.skipSplashes = true;
    options.tree = KelTest::EditionTree(GetParam());
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitUntilRunning());
    ASSERT_TRUE(game.WaitIdle());
    for (KEL::G_TROPHY* trophy : GetTrophyList()->GetTrophies())
        trophy->SetReached(true);
    const gPackInfo* pack = GetPackList()->GetPack(0);
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(GetGame()->StartLevel(1, pack->GetName()));
    ASSERT_TRUE(game.WaitForWindow(kHud));
    ASSERT_TRUE(game.WaitIdle());

    Player().SetCounter("player_money", 99);
    const int32_t shuffles = Counter("player_shuffle_amount");
    game.MoveTo(1, 1);
    ASSERT_TRUE(game.Click(kHud, kBuyShuffle));
    ASSERT_TRUE(game.WaitShown("money_not_enough"));
    EXPECT_EQ(Gameplay().GetPauseDepth(), 1);
    EXPECT_EQ(Counter("player_shuffle_amount"), shuffles);
    game.MoveTo(1, 1);
    ASSERT_TRUE(game.Click("money_not_enough", kAnswerOk));
    ASSERT_TRUE(game.WaitClosed("money_not_enough"));
    EXPECT_FALSE(Gameplay().IsPaused());

    Player().SetCounter("player_money", 1000);
    const int32_t jokers = Counter("player_joker_amount");
    game.MoveTo(1, 1);
    ASSERT_TRUE(game.Click(kHud, kBuyJoker));
    EXPECT_EQ(Counter("player_joker_amount"), jokers + 1);
    EXPECT_EQ(Counter("player_money"), 850);
    ASSERT_TRUE(game.WaitShown("purchase_success"));
    EXPECT_EQ(Gameplay().GetPauseDepth(), 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, HudBuyEdition, ::testing::Values("chain", "bowling"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
