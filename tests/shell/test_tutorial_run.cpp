// The tutorial played through in the real game on a fresh user folder:
// the game mode, the pack and level selection, then the first level of
// Pack01 by the cards each step leaves usable, until the tutorial is
// passed, and then the rest of the level to its end by the level's
// certificate. Each step's card pair is checked free and matching when the
// step opens, and the first level step is compared with a committed
// picture.
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/Deck.h"
#include "game/play/level/Gameplay.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/table/CardTable.h"
#include "game/shell/menus/SelectionWindows.h"
#include "tests/support/GameChecks.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using KelTest::CertificatePairs;
using KelTest::GameDriver;

KEL_TEST_GAME_ROOT();

namespace {

KEL::KCTutorial& Tutorial()
{
    return *GetTutorial();
}

gcCardsBoard& Board()
{
    return GetGame()->GetGameplay()->GetBoard();
}

bool WaitStep(GameDriver& game, int32_t index)
{
    return game.RunUntil([&] { return Tutorial().GetCurrentIndex() == index && game.NoTransitions(); });
}

// Both cards lie on the table with nothing over them, and they match.
::testing::AssertionResult FreeMatchingPair(int32_t a, int32_t b)
{
    const gcCard* first = GameDriver::Card(a);
    const gcCard* second = GameDriver::Card(b);
    if (!first || !second)
        return ::testing::AssertionFailure() << "no card " << (first ? b : a);
    for (const gcCard* card : {first, second}) {
        if (!card->GetDesc().free || card->GetDesc().removed)
            return ::testing::AssertionFailure() << "card " << card->GetDesc().id << " is not free";
    }
    if (!Board().GetDeck().Matches(first, second))
        return ::testing::AssertionFailure() << "cards " << a << " and " << b << " do not match";
    return ::testing::AssertionSuccess();
}


// The trophies a move reaches announce themselves one popup at a time;
// each is closed with its button, then the level comes to rest.
::testing::AssertionResult WaitIdlePastTrophies(GameDriver& game)
{
    for (int i = 0; i < 40; ++i) {
        game.RunUntil([&] { return GameDriver::NoTransitions(); });
        if (!game.IsShown("trophy_get"))
            break;
        game.MoveTo(1, 1);
        game.Click("trophy_get", 2);
    }
    return game.WaitIdle() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not at rest";
}

// Clicks both cards of a pair, then lets them fly off.
void PlayPair(GameDriver& game, int32_t a, int32_t b)
{
    ASSERT_TRUE(game.ClickCard(a));
    ASSERT_TRUE(game.ClickCard(b));
    ASSERT_TRUE(WaitIdlePastTrophies(game));
}

TEST(TutorialRun, EveryStepPlayedUntilTheTutorialIsPassed)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    gPlayer_Solitaire* player = GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->GetPassedTutorial());
    ASSERT_EQ(Tutorial().GetStepCount(), 9);

    // 0: the game mode, where only easy works.
    ASSERT_TRUE(game.Click("title", 1));
    ASSERT_TRUE(game.WaitShown("mode_select"));
    ASSERT_TRUE(WaitStep(game, 0));
    KEL::KCWindow* mode = game.Find("mode_select");
    EXPECT_FALSE(mode->GetGui()->FindById(1)->IsEnabled());
    EXPECT_FALSE(mode->GetGui()->FindById(3)->IsEnabled());
    EXPECT_TRUE(mode->GetGui()->FindById(2)->IsEnabled());
    ASSERT_TRUE(game.Click("mode_select", 2));

    // 1: the pack selection, without its way back.
    ASSERT_TRUE(game.WaitShown("packs"));
    ASSERT_TRUE(WaitStep(game, 1));
    auto* packs = dynamic_cast<gcWindow_Pack*>(game.Find("packs"));
    ASSERT_NE(packs, nullptr);
    EXPECT_FALSE(packs->GetGui()->FindById(1)->IsEnabled());
    ASSERT_TRUE(game.ClickItem(packs->GetPages().GetItems()[0]));

    // 2: the level selection; the back button works again.
    ASSERT_TRUE(game.WaitShown("levels"));
    ASSERT_TRUE(WaitStep(game, 2));
    EXPECT_TRUE(packs->GetGui()->FindById(1)->IsEnabled());
    auto* levels = dynamic_cast<NR_WINDOW_LEVEL*>(game.Find("levels"));
    ASSERT_NE(levels, nullptr);
    ASSERT_TRUE(game.ClickItem(levels->GetLevelPages()->GetItems()[0]));

    // 3: the first pair, once the cards have flown in.
    ASSERT_TRUE(game.RunUntil([] { return GetGame()->GetGameplay()->IsLoaded(); }));
    ASSERT_TRUE(game.WaitIdle());
    ASSERT_TRUE(WaitStep(game, 3));
    EXPECT_TRUE(KelTest::MatchesGolden(game.Frame(), "tests/shell/golden/menus/tutorial_step_3.png"));
    EXPECT_TRUE(FreeMatchingPair(1, 2));
    ASSERT_NO_FATAL_FAILURE(PlayPair(game, 1, 2));

    // 4: a deal from the add deck.
    ASSERT_TRUE(WaitStep(game, 4));
    const KEL::KS_VEC2f stock = Board().GetTable().GetStock().GetPosition();
    game.ClickAt(static_cast<int>(std::lround(stock.x)), static_cast<int>(std::lround(stock.y)));
    ASSERT_TRUE(game.WaitIdle());

    // 5: a board card with the slot card (named -1 by the step).
    ASSERT_TRUE(WaitStep(game, 5));
    EXPECT_TRUE(FreeMatchingPair(6, -1));
    ASSERT_NO_FATAL_FAILURE(PlayPair(game, 6, -1));

    // 6: the joker button, then the card it turns into a joker.
    ASSERT_TRUE(WaitStep(game, 6));
    ASSERT_TRUE(game.Click("HUD_buttons", 3));
    ASSERT_TRUE(GetGame()->GetGameplay()->IsJokerArmed());
    ASSERT_TRUE(game.ClickCard(7));
    ASSERT_TRUE(WaitIdlePastTrophies(game));

    // 7: the joker with the card the step names (the second slot card,
    // named -1 again).
    ASSERT_TRUE(WaitStep(game, 7));
    std::vector<int32_t> jokerPair;
    for (const std::string& name : Tutorial().GetCurrentStep()->GetEnabledElements()) {
        if (name.rfind("card_", 0) == 0)
            jokerPair.push_back(std::stoi(name.substr(5)));
    }
    ASSERT_EQ(jokerPair.size(), 2u);
    EXPECT_EQ(jokerPair[0], 7);
    EXPECT_TRUE(FreeMatchingPair(jokerPair[0], jokerPair[1]));
    ASSERT_NO_FATAL_FAILURE(PlayPair(game, jokerPair[0], jokerPair[1]));

    // 8 and after: the board's cards that the tutorial did not take still
    // pair as the level's certificate pairs them (a pair of which the
    // tutorial took one card would leave the other alone); the first such
    // pair passes the tutorial and the others win the level.
    const std::vector<int32_t> taken = {1, 2, 6, jokerPair[0], jokerPair[1]};
    const auto tookPart = [&](int32_t id) { return std::find(taken.begin(), taken.end(), id) != taken.end(); };
    ASSERT_TRUE(WaitStep(game, 8));
    std::vector<std::pair<int32_t, int32_t>> rest;
    for (const auto& pair : CertificatePairs()) {
        if (!tookPart(pair.first) || !tookPart(pair.second))
            rest.push_back(pair);
    }
    ASSERT_FALSE(rest.empty());
    bool first = true;
    for (const auto& [a, b] : rest) {
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
        ASSERT_TRUE(FreeMatchingPair(a, b));
        if (a == rest.back().first) {
            // The last pair ends the level: its result windows follow.
            ASSERT_TRUE(game.ClickCard(a));
            ASSERT_TRUE(game.ClickCard(b));
            break;
        }
        ASSERT_NO_FATAL_FAILURE(PlayPair(game, a, b));
        if (first) {
            EXPECT_TRUE(player->GetPassedTutorial());
            EXPECT_EQ(Tutorial().GetCurrentStep(), nullptr);
            EXPECT_NE(KelTest::ReadFile(GameDriver::PlayersFile()).find("passed_tutorial=\"true\""),
                      std::string::npos);
            first = false;
        }
    }
    EXPECT_TRUE(game.RunUntil([&] { return game.IsShown("gameplay_score") || game.IsShown("gameplay_finish"); }));
    EXPECT_EQ(Board().GetRemovedSpecialCount(), Board().GetSpecialCount());
}

} // namespace
