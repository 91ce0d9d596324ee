// The level controller with a recording host in place of the game object:
// the multiplier's levels, the points of a match, bonuses, undo, the
// level-result rules, actions, pause and resume, trophies and the
// tutorial's step filter.
#include "game/play/level/Gameplay.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "engine/scene/effects/Particles.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "game/play/cards/Card.h"
#include "game/play/level/LevelResults.h"
#include "game/play/level/MultiplierState.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/LevelInfo.h"
#include "tests/support/GameplayHarness.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

using KelTest::Edition;
using KelTest::GameplayCard;
using KelTest::GameplayLevel;
using KelTest::GameplayStage;

// Drives the level controller through a stage that supplies the board, player, windows and a host
// which records calls. Tests start a small level, send clicks, action strings or hub events, and
// read the results from the HUD values, counters, score records and command stack. A match runs as
// a command, is scored with the multiplier and adds a record, which undo later uses to take back
// points, money and bonus. Undo, reshuffles and leaving have no effect while cards fly, so tests
// wait for idle before them, or skip the wait to check just that.
KEL_TEST_RESOURCES_ROOT();

namespace {

// Two fives (1, 2) and two sixes (3, 4), all special and free.
std::string TwoPairs(int32_t stock = 2, int32_t reserve = 0)
{
    // Values 13 apart share a rank: 3 with 16, and 4 with 17. The default stock of two is one deal
    // for the two slots, and without a reserve nothing is dealt after it.
    return GameplayLevel(GameplayCard(1, 100, 200, 3) + GameplayCard(2, 250, 200, 16) +
                             GameplayCard(3, 400, 200, 4) + GameplayCard(4, 550, 200, 17),
                         stock, 0, reserve);
}

// Pairs (1, 2), (3, 4) and (5, 6) of special cards and an ordinary pair
// (7, 8).
std::string ThreeSpecialPairs()
{
    // Values 5 and 18 pair, and so do 6 and 19. No rank occurs in two pairs, so a card has exactly
    // one partner.
    return GameplayLevel(GameplayCard(1, 100, 200, 3) + GameplayCard(2, 250, 200, 16) +
                         GameplayCard(3, 400, 200, 4) + GameplayCard(4, 550, 200, 17) +
                         GameplayCard(5, 100, 400, 5) + GameplayCard(6, 250, 400, 18) +
                         GameplayCard(7, 400, 400, 6, false) + GameplayCard(8, 550, 400, 19, false));
}

// A gameprocess section holding only these bonus entries.
void SetBonuses(gcGameplay& gameplay, const std::string& entries)
{
    // Tests with a single entry give it probability 2. A draw goes up to 1.0, so that entry is
    // certain to be picked.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(("<s><gameprocess><bonuses>" + entries + "</bonuses></gameprocess></s>").c_str()));
    gameplay.ApplySettings(document.document_element());
}

// Recomputes until the state settles (a change of level leaves the
// percent for the next call).
void Settle(gcMultiplerState& m)
{
    // The limit of four calls keeps a state that never settles from hanging the test. It is also
    // enough for a rise from level 1 to 11, since one call can pass several levels.
    for (int i = 0; i < 4 && m.RecomputeLevel(); ++i) {
    }
}

// Matches two cards by clicking them, as a player would. It waits before the clicks but not after
// them, so on success the pair is still flying and a caller that wants to undo has to wait first.
// False means either that the board did not become idle or that the cards did not match.
bool PairOf(GameplayStage& s, int32_t a, int32_t b)
{
    if (!s.WaitIdle())
        return false;
    s.Click(s.Card(a));
    s.Click(s.Card(b));
    return s.Card(a)->GetDesc().removed && s.Card(b)->GetDesc().removed;
}

} // namespace

// ---------------------------------------------------------------- multiplier

TEST(GameplayMultiplier, LevelAndPercentFollowThePool)
{
    // A level n lasts a matches of d - r * (n - 1) seconds, and S(n) is the sum of the first n
    // levels' lengths. The percent is the share of the current level that the pool has filled.
    struct Row {
        int32_t a;
        float d, r, pool;
        int32_t level;
        float percent;
    };
    // With 4, 5 and 1 the first level is 4 * 5 = 20 long and the second 4 * 4 = 16, so a pool of
    // 28 is (28 - 20) / 16 = 0.5 of level 2. With 3, 5 and 1 a pool of 44 is (44 - 42) / 3 of
    // level 5. Without reduction levels are 10 long, so 105 is halfway through level 11. Segments
    // that would be negative end the climb.
    const Row rows[] = {
        {4, 5, 1, 0, 1, 0.0f},
        {4, 5, 1, 10, 1, 0.5f},
        {4, 5, 1, 20, 2, 0.0f}, // exactly S(1) belongs to level 2
        {4, 5, 1, 28, 2, 0.5f},
        {4, 5, 1, 36, 3, 0.0f}, // S(2)
        // The shipped settings: segments 5, 4, 3, 2, 1, so S = 15, 27, 36,
        // 42, 45 and level 5 is the highest.
        {3, 5, 1, 14, 1, 14.0f / 15.0f},
        {3, 5, 1, 44, 5, 2.0f / 3.0f},
        {3, 5, 1, 45, 5, 1.0f},
        {3, 5, 1, 1000, 5, 1.0f},
        // Settings whose first segment is not positive keep level 1.
        {0, 5, 1, 50, 1, 0.0f},
        {-2, 5, 1, 50, 1, 0.0f},
        {4, 0, 1, 50, 1, 0.0f},
        {4, -3, 0, 50, 1, 0.0f},
        // No reduction: every level as long as the first.
        {2, 5, 0, 105, 11, 0.5f},
        // A reduction that turns the second segment negative caps at 1.
        {2, 5, 6, 1000, 1, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "A=" << row.a << " D=" << row.d << " R=" << row.r << " pool=" << row.pool);
        // A fresh state for each row: the search for the level starts from level 1 and not from
        // the row before.
        gcMultiplerState m;
        m.actionToMultipler = row.a;
        m.timeDecrease = row.d;
        m.timeReduction = row.r;
        m.pool = row.pool;
        Settle(m);
        EXPECT_EQ(m.level, row.level);
        EXPECT_FLOAT_EQ(m.percent, row.percent);
    }
}

TEST(GameplayMultiplier, MatchesRaiseTheLevelAndTheDrainBringsItBack)
{
    gcMultiplerState m;
    m.actionToMultipler = 4;
    m.timeDecrease = 5;
    m.timeReduction = 1;
    EXPECT_FLOAT_EQ(m.Segment(1), 5.0f);
    EXPECT_FLOAT_EQ(m.Segment(2), 4.0f);
    // Four matches at level 1 add 5 each, which brings the pool to 20, exactly the end of the
    // level.
    for (int i = 0; i < 4; ++i)
        m.AddAction();
    EXPECT_FLOAT_EQ(m.pool, 20.0f);
    // No time passes, so nothing drains; the call just works out the level from the pool and
    // reports the change.
    EXPECT_TRUE(m.Update(0.0f));
    EXPECT_EQ(m.level, 2);
    m.AddAction(); // a match at level 2 adds seg(2)
    EXPECT_FLOAT_EQ(m.pool, 24.0f);
    EXPECT_TRUE(m.Update(0.0f));
    // (24 - 20) / 16: the part above the first level, over the length of the second.
    EXPECT_FLOAT_EQ(m.percent, 0.25f);
    // The pool drains to 0 and the level returns to 1; nothing more is
    // reported until the next match.
    EXPECT_TRUE(m.Update(100.0f));
    EXPECT_EQ(m.level, 1);
    EXPECT_FLOAT_EQ(m.pool, 0.0f);
    // The pool is already at 0, so there is no change to report and the caller need not publish
    // anything.
    EXPECT_FALSE(m.Update(1.0f));
    EXPECT_FALSE(m.Update(1.0f));
    // A reset keeps the settings.
    m.AddAction();
    // Clears what the level has gathered, the pool and the level number, but not the three values
    // read from the settings.
    m.Reset();
    EXPECT_EQ(m.level, 1);
    EXPECT_FLOAT_EQ(m.pool, 0.0f);
    EXPECT_EQ(m.actionToMultipler, 4);
}

TEST(GameplayMultiplier, TheShippedSettingsAreRead)
{
    GameplayStage s(Edition::kStandard);
    gcMultiplerState& m = s.gameplay->GetMultiplier();
    EXPECT_EQ(m.actionToMultipler, 3);
    EXPECT_FLOAT_EQ(m.timeDecrease, 5.0f);
    EXPECT_FLOAT_EQ(m.timeReduction, 1.0f);
    EXPECT_EQ(s.gameplay->GetScoreValues().GetInt("no_special"), 10);
    EXPECT_EQ(s.gameplay->GetScoreValues().GetInt("special_one"), 20);
    EXPECT_EQ(s.gameplay->GetScoreValues().GetInt("special_two"), 50);
    const auto& entries = s.gameplay->GetBonusTable().GetEntries();
    ASSERT_EQ(entries.size(), 5u);
    // The probabilities together exceed 1, so even the highest draw falls within the table and a
    // pick cannot come out empty.
    float sum = 0.0f;
    for (const auto& entry : entries)
        sum += entry.probability;
    EXPECT_GT(sum, 1.0f);
    // A draw of 1.0 still finds a type.
    EXPECT_FALSE(s.gameplay->GetBonusTable().PickFor(1.0f).empty());
    // Amounts by type, kept apart from the table of probabilities: a money bonus is 50 and a joker
    // bonus is one joker.
    EXPECT_EQ(s.gameplay->GetBonusValues().at("player_money"), 50);
    EXPECT_EQ(s.gameplay->GetBonusValues().at("player_joker_amount"), 1);
}

TEST(GameplayMultiplier, TheLevelIsPublishedAndARiseIsHeard)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(ThreeSpecialPairs()));
    EXPECT_EQ(s.Hud("multipler_value"), 1);
    // Three matches at level 1, with no time between them, fill it; the
    // next frame publishes level 2.
    for (int32_t id : {1, 3, 5})
        s.gameplay->OnPairRemoved(s.Card(id), s.Card(id + 1));
    // The removals were reported directly, with no frame between them, so the pool is the full 3 *
    // 5 = 15. A frame of no length publishes the new level without draining it.
    s.Frame(0.0f);
    EXPECT_EQ(s.gameplay->GetMultiplier().level, 2);
    EXPECT_EQ(s.Hud("multipler_value"), 2);
    // Paused, the pool does not drain.
    const float pool = s.gameplay->GetMultiplier().pool;
    s.gameplay->Pause();
    // Five seconds would be a noticeable drain of the 15 if the controller passed the time on
    // while paused.
    s.Frame(5.0f);
    EXPECT_FLOAT_EQ(s.gameplay->GetMultiplier().pool, pool);
    s.gameplay->Resume();
    // Long enough to empty the pool, so the level and the percent must both be published back at
    // their start.
    s.Frame(100.0f);
    EXPECT_EQ(s.Hud("multipler_value"), 1);
    EXPECT_FLOAT_EQ(s.gameplay->GetHudValues().GetFloat("multipler_percent"), 0.0f);
}

// ---------------------------------------------------------------- scoring

TEST(GameplayScoring, PointsAreTheBaseTimesTheMultiplier)
{
    struct Row {
        int32_t specials;
        int32_t level;
        int32_t points;
    };
    // The base is 10, 20 or 50 for no, one or two special cards, and the level multiplies it: two
    // special cards at level 3 give 50 * 3 = 150.
    const Row rows[] = {{0, 1, 10}, {1, 1, 20}, {2, 1, 50}, {0, 3, 30}, {1, 3, 60}, {2, 3, 150}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.specials << " special cards at level " << row.level);
        GameplayStage s(Edition::kStandard);
        ASSERT_TRUE(s.Start(TwoPairs()));
        // Starting at 120 tells the two counters apart: one is the money owned, the other what was
        // earned and starts at 0.
        s.stage.player.SetCounter("player_money", 120);
        s.stage.player.SetCounter("player_money_counter", 0);
        gcCard* a = s.Card(1);
        gcCard* b = s.Card(2);
        // Both cards are special in the level, so the row's number is set by hand, the first card
        // before the second.
        a->GetDesc().isSpecial = row.specials >= 1;
        b->GetDesc().isSpecial = row.specials >= 2;
        // Set directly without filling the pool; the points use this number as it stands, because
        // no frame recomputes it before the match.
        s.gameplay->GetMultiplier().level = row.level;
        // The start may have saved already, so the check counts from here: one match saves once.
        const int saves = s.host.saves;
        // Calls the scoring step alone. The cards are not removed and no command is recorded, so
        // what follows is its work and nothing else's.
        s.gameplay->OnPairRemoved(a, b);
        EXPECT_EQ(s.Hud("score_earned"), row.points);
        EXPECT_EQ(s.Counter("player_money"), 120 + row.points);
        EXPECT_EQ(s.Counter("player_money_counter"), row.points);
        EXPECT_EQ(s.host.saves, saves + 1);
        ASSERT_EQ(s.gameplay->GetScoreRecords().size(), 1u);
        EXPECT_EQ(s.gameplay->GetScoreRecords().back().points, row.points);
        EXPECT_EQ(s.gameplay->GetScoreRecords().back().bonus, "");
        // One match's worth of time at that level.
        EXPECT_FLOAT_EQ(s.gameplay->GetMultiplier().pool, 5.0f - static_cast<float>(row.level - 1));
    }
}

// Goes through the clicks, the command and the scoring together. If the removal were reported
// twice, the score would be 100 and there would be two records.
TEST(GameplayScoring, AMatchMadeByThePlayerScoresOnceAndCountsAnAction)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    s.stage.player.SetCounter("player_money", 0);
    ASSERT_TRUE(PairOf(s, 1, 2));
    EXPECT_EQ(s.Hud("score_earned"), 50);
    EXPECT_EQ(s.Counter("player_money"), 50);
    EXPECT_EQ(s.Hud("actions"), 1);
    EXPECT_EQ(s.gameplay->GetCommandStack().GetCount(), 1u);
    EXPECT_EQ(s.gameplay->GetScoreRecords().size(), 1u);
}

TEST(GameplayScoring, UndoingAPairGivesBackItsPointsMoneyAndBonus)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    // With this table the bonus is one joker, which can be told apart from the match's points when
    // the undo takes it back.
    SetBonuses(*s.gameplay, "<b type='player_joker_amount' probability='2' value='1' text='joker %d'/>");
    s.stage.player.SetCounter("player_money", 0);
    s.stage.player.SetCounter("player_joker_amount", 0);
    s.stage.player.SetCounter("player_undo_amount", 1);
    // The flag on one of the two cards is enough to give a bonus for the pair.
    s.Card(1)->GetDesc().bonus = true;
    // The match is scored at once at level 3: 50 * 3 = 150.
    s.gameplay->GetMultiplier().level = 3;
    ASSERT_TRUE(PairOf(s, 1, 2));
    EXPECT_EQ(s.Hud("score_earned"), 150);
    EXPECT_EQ(s.Counter("player_money"), 150);
    EXPECT_EQ(s.Counter("player_joker_amount"), 1);
    ASSERT_EQ(s.gameplay->GetScoreRecords().size(), 1u);
    // The record keeps the bonus type beside the points, so the undo knows which counter to lower.
    EXPECT_EQ(s.gameplay->GetScoreRecords()[0].bonus, "player_joker_amount");
    // Money was spent meanwhile: the undo takes it down to 0, not below.
    s.stage.player.SetCounter("player_money", 100);
    // The pair must have landed; an undo during the flight would do nothing.
    ASSERT_TRUE(s.WaitIdle());
    // Taken after the wait, in which the pool drains. No frame runs between here and the undo, so
    // any difference afterwards would come from the undo itself.
    const gcMultiplerState before = s.gameplay->GetMultiplier();
    s.gameplay->DoAction("level_undo");
    EXPECT_FALSE(s.Card(1)->GetDesc().removed);
    EXPECT_EQ(s.Hud("score_earned"), 0);
    // 100 - 150 would be -50, and the counter stops at 0. The score beside it loses its full 150.
    EXPECT_EQ(s.Counter("player_money"), 0);
    EXPECT_EQ(s.Counter("player_joker_amount"), 0);
    EXPECT_EQ(s.Counter("player_undo_amount"), 0);
    // A successful undo lowers the amount and raises the use counter, as the joker and reshuffle
    // commands do.
    EXPECT_EQ(s.Counter("player_undo_counter"), 1);
    EXPECT_EQ(s.Hud("actions"), 0);
    EXPECT_TRUE(s.gameplay->GetScoreRecords().empty());
    EXPECT_EQ(s.gameplay->GetMultiplier().level, before.level);
    EXPECT_FLOAT_EQ(s.gameplay->GetMultiplier().pool, before.pool);
}

TEST(GameplayScoring, AClearAllScoresItsRemovalsOnceAndLeavesNoRecord)
{
    GameplayStage s(Edition::kStandard);
    // Pairs (1, 2) of a special and an ordinary card, (3, 4) and (5, 6)
    // of special cards, and an ordinary pair (7, 8).
    ASSERT_TRUE(s.Start(GameplayLevel(
        GameplayCard(1, 100, 200, 3) + GameplayCard(2, 250, 200, 16, false) + GameplayCard(3, 400, 200, 4) +
        GameplayCard(4, 550, 200, 17) + GameplayCard(5, 100, 400, 5) + GameplayCard(6, 250, 400, 18) +
        GameplayCard(7, 400, 400, 6, false) + GameplayCard(8, 550, 400, 19, false))));
    SetBonuses(*s.gameplay, "<b type='clear_all' probability='2' value='0' text='cleared'/>");
    // Before the tutorial is passed only bonuses that raise a player counter are given, so
    // clearing the board needs this flag.
    s.stage.player.SetPassedTutorial(true);
    s.stage.player.SetCounter("player_money", 0);
    s.stage.player.SetCounter("player_undo_amount", 1);
    ASSERT_TRUE(PairOf(s, 5, 6)); // an earlier match: 50
    s.Card(1)->GetDesc().bonus = true;
    // The match has one special card and earns 20. Its bonus then removes the remaining special
    // pair for another 50: 50 + 20 + 50 = 120.
    ASSERT_TRUE(PairOf(s, 1, 2)); // the bonus match: 20, then (3, 4) cleared: 50
    for (int32_t id : {3, 4})
        EXPECT_TRUE(s.Card(id)->GetDesc().removed) << id;
    // Clearing takes away special cards only, so the ordinary pair stays on the board.
    EXPECT_FALSE(s.Card(7)->GetDesc().removed);
    EXPECT_EQ(s.Hud("score_earned"), 120);
    EXPECT_EQ(s.Counter("player_money"), 120);
    // The cleared pair adds points but no record of its own: one record is for the earlier match
    // and one for the match with the bonus.
    ASSERT_EQ(s.gameplay->GetScoreRecords().size(), 2u);
    EXPECT_EQ(s.gameplay->GetScoreRecords()[1].points, 20);
    EXPECT_EQ(s.gameplay->GetScoreRecords()[1].bonus, "clear_all");
    // Cards 5, 6, 1, 3 and 4; card 2 is ordinary and is not counted.
    EXPECT_EQ(s.gameplay->GetBoard().GetRemovedSpecialCount(), 5);
    // Undoing takes back exactly the points of the match undone, not the
    // clear-all's.
    ASSERT_TRUE(s.WaitIdle());
    s.gameplay->DoAction("level_undo");
    EXPECT_FALSE(s.Card(1)->GetDesc().removed);
    // 120 - 20. The 50 of the cleared pair stay, since the record undone holds just the match's
    // own points.
    EXPECT_EQ(s.Hud("score_earned"), 100);
    EXPECT_EQ(s.Counter("player_money"), 100);
    ASSERT_EQ(s.gameplay->GetScoreRecords().size(), 1u);
    EXPECT_EQ(s.gameplay->GetScoreRecords()[0].points, 50);
}

// ---------------------------------------------------------------- bonuses

TEST(GameplayBonus, WhatAPickGives)
{
    // One row is a table, the tutorial state and what a pick must do: the type returned, the
    // jokers added, whether the board is cleared and the text shown.
    struct Row {
        const char* what;
        const char* entries;
        bool passed;
        const char* given;
        int32_t jokers;
        bool cleared;
        const wchar_t* text; // shown in the score window; null for none
    };
    // The number in the entry goes both to the counter and into the text, so value 2 gives two
    // jokers and "joker 2". In the last row the text cannot be filled in safely and comes out
    // empty, yet the joker is still given.
    const Row rows[] = {
        {"a player type", "<b type='player_joker_amount' probability='2' value='2' text='joker %d'/>", false,
         "player_joker_amount", 2, false, L"joker 2"},
        {"a player type after the tutorial", "<b type='player_joker_amount' probability='2' value='1' text='+%d'/>",
         true, "player_joker_amount", 1, false, L"+1"},
        {"a non-player type before the tutorial is drawn again, then none",
         "<b type='clear_all' probability='2' text='x'/>", false, "", 0, false, nullptr},
        {"a non-player type after the tutorial clears the board", "<b type='clear_all' probability='2' text='x'/>",
         true, "clear_all", 0, true, nullptr},
        {"an empty table before the tutorial", "", false, "", 0, false, nullptr},
        {"an empty table after the tutorial: the empty type clears", "", true, "", 0, true, nullptr},
        {"a text that asks for text gets nothing for it", "<b type='player_joker_amount' probability='2' "
                                                          "value='1' text='%s%d'/>",
         false, "player_joker_amount", 1, false, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameplayStage s(Edition::kStandard);
        ASSERT_TRUE(s.Start(TwoPairs()));
        // Entries replace the shipped table.
        SetBonuses(*s.gameplay, row.entries);
        s.stage.player.SetPassedTutorial(row.passed);
        s.stage.player.SetCounter("player_joker_amount", 0);
        EXPECT_EQ(s.gameplay->GiveBonus(), row.given);
        EXPECT_EQ(s.Counter("player_joker_amount"), row.jokers);
        // One card of each pair is enough to look at: the four cards are special, so clearing
        // takes them all.
        EXPECT_EQ(s.Card(1)->GetDesc().removed, row.cleared);
        EXPECT_EQ(s.Card(3)->GetDesc().removed, row.cleared);
        // A text opens the score window, even an empty one. When no bonus text is due, nothing is
        // sent to it.
        if (row.text) {
            ASSERT_EQ(s.Score()->bonuses.size(), 1u);
            EXPECT_EQ(s.Score()->bonuses[0], row.text);
            EXPECT_NE(s.windows->FindShownWindow("gameplay_score"), nullptr);
        } else {
            EXPECT_TRUE(s.Score()->bonuses.empty());
        }
    }
}

TEST(GameplayBonus, MixedTablesBeforeTheTutorialEndInAPlayerTypeOrNone)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    // The first half of the range belongs to a type that is not allowed yet, so a pick often has
    // to be drawn again.
    SetBonuses(*s.gameplay, "<b type='clear_all' probability='0.5'/>"
                            "<b type='player_money' probability='0.6' value='50' text='%d'/>");
    s.stage.player.SetPassedTutorial(false);
    // Picks are random; twenty of them make it very likely that the disallowed type is drawn at
    // least once.
    for (int i = 0; i < 20; ++i) {
        const std::string type = s.gameplay->GiveBonus();
        EXPECT_TRUE(type.empty() || type == "player_money") << type;
    }
    // One disallowed pick that slipped through would have removed the special cards, so this
    // covers all twenty.
    EXPECT_FALSE(s.Card(1)->GetDesc().removed);
}

// ---------------------------------------------------------------- level results

TEST(GameplayResults, BowlingFrameAllowsAnotherBall)
{
    struct Row {
        int32_t frame;
        std::vector<int32_t> balls;
        bool open;
    };
    // Frames count from 0. Before the last one a frame stays open until ten pins are down or two
    // balls are thrown, so {6} is open while {10} and {6, 2} are closed. In frame 9 a strike or a
    // spare among the first two balls earns a third: {7, 3} is open and {7, 2} is closed. Three
    // balls close it in any case.
    const Row rows[] = {
        {2, {}, true},       {2, {6}, true},       {2, {6, 2}, false},     {2, {10}, false},
        {2, {9}, true},      {0, {0}, true},       {9, {10}, true},        {9, {10, 10}, true},
        {9, {7, 3}, true},   {9, {7, 2}, false},   {9, {10, 10, 10}, false}, {9, {7, 3, 5}, false},
        {9, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "frame " << row.frame << ", " << row.balls.size() << " balls");
        EXPECT_EQ(IsBowlingFrameOpenFor(row.frame, row.balls), row.open);
    }
}

TEST(GameplayResults, OutsideTheBowlingEditionNoFrameIsOpen)
{
    // No level is loaded either; the edition alone settles the answer.
    GameplayStage s(Edition::kStandard);
    EXPECT_FALSE(s.gameplay->IsBowlingFrameOpen());
}

TEST(GameplayResults, FrameScoreTexts)
{
    struct Row {
        Edition edition;
        std::vector<int32_t> values;
        int32_t count;
        const wchar_t* separator;
        const wchar_t* text;
    };
    // The standard edition shows the sum over the count: 3 + 4 gives 7/10. The bowling edition
    // lists the balls: ten pins on a fresh set are X, and a ball that completes ten with the one
    // before is a slash. So {0, 10} ends in a slash and not in X, while in {10, 10, 10} each ball
    // meets a fresh set.
    const Row rows[] = {
        {Edition::kStandard, {3, 4}, 10, L"/", L"7/10"},
        {Edition::kStandard, {}, 12, L"/", L"0/12"},
        {Edition::kBowling, {3, 4}, 10, L" ", L"3 4"},
        {Edition::kBowling, {10, 7, 3}, 10, L" ", L"X 7 /"},
        {Edition::kBowling, {7, 3, 5}, 10, L" ", L"7 / 5"},
        {Edition::kBowling, {10, 10, 10}, 10, L" ", L"X X X"},
        {Edition::kBowling, {0, 10}, 10, L" ", L"0 /"},
        {Edition::kBowling, {}, 10, L" ", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KEL::WideToUtf8(row.text));
        // The formatting asks for the current edition, so it is selected before the call.
        KelTest::SelectTestEdition(row.edition);
        EXPECT_EQ(FormatFrameScores(row.values, row.count, row.separator), row.text);
    }
    // The edition is process-wide; the last row leaves the bowling one, which later tests must not
    // inherit.
    KelTest::SelectTestEdition(Edition::kStandard);
}

TEST(GameplayResults, ABetterResultReplacesTheStoredOne)
{
    struct Row {
        std::vector<int32_t> stored;
        std::vector<int32_t> fresh;
        bool replaced;
    };
    // The sums are compared first. On a tie fewer values win, so 10 in one ball beats 6 and 4, and
    // an equal result does not replace the stored one.
    const Row rows[] = {
        {{6, 4}, {10}, true},   // equal sum, fewer values
        {{6, 4}, {7, 2}, false}, // lower sum
        {{6, 4}, {6, 4}, false}, // the same
        {{10}, {6, 4}, false},  // equal sum, more values
        {{}, {0}, false},       // nothing removed: not better than nothing
        {{}, {1}, true},
        {{5}, {3, 3}, true},
    };
    for (const Row& row : rows) {
        // The function takes the new result as its sum and its number of values, so the sum is
        // made here.
        int32_t total = 0;
        for (int32_t v : row.fresh)
            total += v;
        EXPECT_EQ(IsBetterResult(row.stored, total, row.fresh.size()), row.replaced);
    }
}

TEST(GameplayResults, FinishingALevelOpensTheNextLevelAndPack)
{
    struct Row {
        const char* what;
        int32_t level;     // the current level of Pack01 (of 3)
        int32_t pack01Score; // the best results of Pack01 before
        bool nextLevelOpens;
        bool nextPackOpens;
    };
    // The two outcomes are independent: the next level depends on the position in the pack, and
    // the next pack on the score reached in this one, even from its first level.
    const Row rows[] = {
        {"a first level, below the score to win", 0, 0, true, false},
        {"a first level, at the score to win", 0, 4, true, true},
        {"the last level opens no further level", 2, 0, false, false},
        {"the last level at the score to win opens the next pack", 2, 4, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameplayStage s(Edition::kStandard);
        s.MakePacks(3, 4);
        gPackProgress* progress = s.stage.player.FindPackProgress("Pack01", gPlayer_Solitaire::kCurrentList);
        ASSERT_NE(progress, nullptr);
        // A new pack has its first level open, so this opens as many more as it takes for the
        // current level to be there.
        for (int32_t i = 0; i < row.level; ++i)
            s.stage.player.OpenNextLevel("Pack01", gPlayer_Solitaire::kCurrentList);
        // The whole score is put on the first level; it counts for the pack, whichever level is
        // current.
        progress->GetLevel(0)->SetProgress({row.pack01Score});
        s.packs.SetCurrentLevelIndex(row.level);
        // Compared with the count before, because rows start with different numbers of open
        // levels. At the last level, 3 open levels stay 3.
        const size_t levelsBefore = progress->GetLevelCount();
        UnlockNextLevelAndPack(s.stage.player, s.packs);
        EXPECT_EQ(progress->GetLevelCount(), levelsBefore + (row.nextLevelOpens ? 1 : 0));
        EXPECT_EQ(s.stage.player.FindPackProgress("Pack02", gPlayer_Solitaire::kCurrentList) != nullptr,
                  row.nextPackOpens);
        // The hard list's record remembers the level last finished.
        const gPackProgress* hard = s.stage.player.FindPackProgress("Pack01", gPlayer_Solitaire::kHardList);
        if (hard) {
            EXPECT_EQ(hard->GetLastLevel(), row.level);
        }
    }
}

// ---------------------------------------------------------------- actions

TEST(GameplayActions, TheJokerIsArmedAndTheNextSelectionTakesIt)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    s.stage.player.SetCounter("player_joker_amount", 0);
    // Without a joker in hand nothing is armed, so the next click would be an ordinary selection.
    s.gameplay->DoAction("level_use_joker");
    EXPECT_FALSE(s.gameplay->IsJokerArmed());
    s.stage.player.SetCounter("player_joker_amount", 1);
    // Arming spends nothing yet; the joker is used when a card is chosen.
    s.gameplay->DoAction("level_use_joker");
    EXPECT_TRUE(s.gameplay->IsJokerArmed());
    // The click turns the card into a joker through a command instead of selecting it for a pair,
    // so it can be undone later.
    s.Click(s.Card(1));
    EXPECT_TRUE(s.Card(1)->GetDesc().joker);
    EXPECT_FALSE(s.gameplay->IsJokerArmed());
    EXPECT_EQ(s.Counter("player_joker_amount"), 0);
    EXPECT_EQ(s.gameplay->GetCommandStack().GetCount(), 1u);
}

TEST(GameplayActions, UndoSpendsAMoveOnlyWhenSomethingWasUndone)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    // First of three refusals: there is something to undo, but no undo left to spend.
    s.stage.player.SetCounter("player_undo_amount", 0);
    ASSERT_TRUE(PairOf(s, 1, 2));
    ASSERT_TRUE(s.WaitIdle());
    s.gameplay->DoAction("level_undo");
    EXPECT_TRUE(s.Card(1)->GetDesc().removed);
    s.stage.player.SetCounter("player_undo_amount", 1);
    // While the pair flies nothing is undone.
    ASSERT_TRUE(PairOf(s, 3, 4));
    // The helper returned while the cards were still moving, which is the second refusal: an undo
    // is owned but the board is busy.
    ASSERT_TRUE(s.gameplay->IsBusy());
    s.gameplay->DoAction("level_undo");
    EXPECT_TRUE(s.Card(3)->GetDesc().removed);
    EXPECT_EQ(s.Counter("player_undo_amount"), 1);
    ASSERT_TRUE(s.WaitIdle());
    // Third refusal: the board is idle and an undo is owned, but no command is left to take back.
    s.gameplay->GetCommandStack().Clear();
    s.gameplay->DoAction("level_undo");
    EXPECT_EQ(s.Counter("player_undo_amount"), 1);
    EXPECT_EQ(s.Counter("player_undo_counter"), 0);
}

TEST(GameplayActions, OpenShowsExactlyOneNamedWindow)
{
    struct Row {
        const char* command;
        bool shown;
    };
    // The action needs exactly one space and one window name. A missing name, a second word, a
    // double space or an unknown window makes the whole action do nothing.
    const Row rows[] = {
        {"level_open levels", true},   {"level_open", false},        {"level_open levels extra", false},
        {"level_open  levels", false}, {"level_openlevels", false},  {"level_open nothing", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        GameplayStage s(Edition::kStandard);
        s.gameplay->DoAction(row.command);
        EXPECT_EQ(s.windows->FindShownWindow("levels") != nullptr, row.shown);
    }
}

TEST(GameplayActions, BlockAndUnblockInput)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    // A card on the allowed list shows how the two actions differ: blocking keeps the list,
    // unblocking empties it.
    s.gameplay->GetBoard().GetDeck().AllowCard(1);
    s.gameplay->DoAction("level_block_input");
    EXPECT_TRUE(s.gameplay->GetBoard().IsInputBlocked());
    // Blocking covers the stock as well as the board, so both ways of making a move are shut.
    EXPECT_TRUE(s.gameplay->GetBoard().GetTable().IsAddDeckLocked());
    EXPECT_EQ(s.gameplay->GetBoard().GetDeck().GetAllowed().size(), 1u);
    s.gameplay->DoAction("level_unblock_input");
    EXPECT_FALSE(s.gameplay->GetBoard().IsInputBlocked());
    EXPECT_FALSE(s.gameplay->GetBoard().GetTable().IsAddDeckLocked());
    // An empty list does not shut the cards out; it means that input is not limited to certain
    // cards.
    EXPECT_TRUE(s.gameplay->GetBoard().GetDeck().GetAllowed().empty());
    // Unknown strings, and known ones with more, do nothing.
    for (const char* command : {"level_block_input ", "LEVEL_PAUSE", "level_", "", "level_pause2"})
        s.gameplay->DoAction(command);
    EXPECT_FALSE(s.gameplay->GetBoard().IsInputBlocked());
    EXPECT_FALSE(s.gameplay->IsPaused());
}

TEST(GameplayActions, ADealAndAReshuffleRunAsCommands)
{
    GameplayStage s(Edition::kStandard);
    // A stock of four gives two deals of two cards, so one deal leaves two.
    ASSERT_TRUE(s.Start(TwoPairs(4)));
    s.gameplay->DoAction("level_take_from_add_deck");
    EXPECT_EQ(s.gameplay->GetCommandStack().GetCount(), 1u);
    EXPECT_EQ(s.gameplay->GetBoard().GetTable().GetStock().GetCount(), 2u);
    // The dealt cards are flying, and a reshuffle during that flight would be refused.
    ASSERT_TRUE(s.WaitIdle());
    s.stage.player.SetCounter("player_shuffle_amount", 1);
    s.gameplay->DoAction("level_use_shuffle");
    EXPECT_EQ(s.gameplay->GetCommandStack().GetCount(), 2u);
    EXPECT_EQ(s.Counter("player_shuffle_amount"), 0);
    // The deal and the reshuffle both count as actions, as a match does.
    EXPECT_EQ(s.Hud("actions"), 2);
}

// ---------------------------------------------------------------- pause

TEST(GameplayPause, PausesNestAndAnExtraResumeDoesNotCount)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    // The test opens the window itself; the interest lies in when the resume closes it.
    s.windows->ShowWindow("gameplay_pause", true);
    // Two pauses make the depth 2, so the first resume brings it to 1: still paused, with the
    // window open.
    s.gameplay->DoAction("level_pause");
    s.gameplay->DoAction("level_pause");
    s.gameplay->DoAction("level_resume");
    EXPECT_TRUE(s.gameplay->IsPaused());
    EXPECT_NE(s.windows->FindShownWindow("gameplay_pause"), nullptr);
    // Paused: no input reaches the board.
    EXPECT_FALSE(s.Click(s.Card(1)));
    // The click must not leave a first card selected, or it would take effect after the resume.
    EXPECT_EQ(s.gameplay->GetBoard().GetDeck().GetFirst(), nullptr);
    s.gameplay->DoAction("level_resume");
    EXPECT_FALSE(s.gameplay->IsPaused());
    // The window's closing is seen after a frame, not in the call that asks for it.
    s.Frame();
    EXPECT_EQ(s.windows->FindShownWindow("gameplay_pause"), nullptr);
    // A resume without a pause (a restart from the finish panel) leaves
    // the depth at 0, so the next pause pauses.
    s.gameplay->Resume();
    // If the depth went to -1 here, the next pause would bring it to 0 and the level would go on
    // running.
    EXPECT_EQ(s.gameplay->GetPauseDepth(), 0);
    s.gameplay->Pause();
    EXPECT_TRUE(s.gameplay->IsPaused());
}

TEST(GameplayPause, TheTutorialPausesWithTheLevel)
{
    GameplayStage s(Edition::kStandard);
    // Local and declared after the stage, so it is destroyed first; it is unregistered at the end
    // for that reason.
    KEL::KCTutorial tutorial;
    SetTutorial(&tutorial);
    s.gameplay->Pause();
    EXPECT_TRUE(tutorial.IsPaused());
    s.gameplay->Pause();
    s.gameplay->Resume();
    // The tutorial follows the depth and not the single calls: it stays paused until the last
    // resume.
    EXPECT_TRUE(tutorial.IsPaused());
    s.gameplay->Resume();
    EXPECT_FALSE(tutorial.IsPaused());
    SetTutorial(nullptr);
}

// ---------------------------------------------------------------- level flow

TEST(GameplayFlow, LoadingSetsTheRunningFlagAndPostsTheSlots)
{
    GameplayStage s(Edition::kStandard);
    // A failed load leaves the controller without a level and the table not running, so the state
    // can be relied on after a false result.
    EXPECT_FALSE(s.gameplay->LoadLevel("missing.xml"));
    EXPECT_FALSE(s.gameplay->IsLoaded());
    EXPECT_FALSE(s.gameplay->GetBoard().GetTable().IsLevelRunning());
    // The same controller loads a proper level after the failure, with no reset between.
    ASSERT_TRUE(s.Load(TwoPairs()));
    EXPECT_TRUE(s.gameplay->IsLoaded());
    EXPECT_TRUE(s.gameplay->GetBoard().GetTable().IsLevelRunning());
    // The slot count reached the table through event 18.
    EXPECT_EQ(s.gameplay->GetBoard().GetTable().GetSlotCount(), 2u);
    EXPECT_EQ(s.gameplay->GetHudValues().GetString("name_pack"), "");
    EXPECT_EQ(s.gameplay->GetHudValues().GetString("name_level"), "game_txt_level_number");
    // Called directly, without the action that first lets the cards fly out, so the change of
    // state shows at once.
    s.gameplay->LeaveToLevelList();
    EXPECT_FALSE(s.gameplay->IsLoaded());
    EXPECT_FALSE(s.gameplay->GetBoard().GetTable().IsLevelRunning());
    EXPECT_NE(s.windows->FindShownWindow("levels"), nullptr);
}

TEST(GameplayFlow, ALevelStartAnnouncesItsValuesAndThePlayersCounters)
{
    GameplayStage s(Edition::kStandard);
    // Records the keys in the order they arrive, since the expected list below fixes the order and
    // not just the set.
    struct Keys : KEL::gListener {
        std::vector<std::string> seen;
        static void On(void* self, const std::string& key, const KEL::gPlist&)
        {
            static_cast<Keys*>(self)->seen.push_back(key);
        }
    } keys;
    keys.AddHandler(KEL::kEventPropertyChanged, &keys, &Keys::On);
    // Listens before the load, so the first announcement is not missed.
    s.stage.hub.AddListener(&keys);
    // This change is not announced: no observer connects the player's counters to the hub here,
    // and the expected list starts with the level's name.
    s.stage.player.SetCounter("player_money", 75);
    ASSERT_TRUE(s.Load(TwoPairs()));
    EXPECT_EQ(keys.seen, (std::vector<std::string>{"name_level", "name_pack", "score_start", "score_earned", "actions",
                                                   "multipler_percent", "multipler_value", "player_joker_amount",
                                                   "player_shuffle_amount", "player_slots_amount", "player_money",
                                                   "player_undo_amount"}));
    // The money at the start of the level is kept as the base score, while the score earned begins
    // anew.
    EXPECT_EQ(s.Hud("score_start"), 75);
    // The listener is destroyed before the stage and its hub, so it has to be taken out first.
    s.stage.hub.RemoveListener(&keys);
}

TEST(GameplayFlow, WithoutAPlayerNothingIsScoredOnAMissingProfile)
{
    GameplayStage s(Edition::kStandard);
    // Taken away before the load, so loading and flying in run without a player too.
    SetCurrentPlayer(nullptr);
    ASSERT_TRUE(s.Load(TwoPairs()));
    ASSERT_TRUE(s.WaitIdle());
    // Calls the entry points that use the player one after another. They have to return quietly;
    // the two checks at the end look for effects.
    s.gameplay->OnPairRemoved(s.Card(1), s.Card(2));
    s.gameplay->OnPairRestored();
    s.gameplay->GiveBonus();
    s.gameplay->RefundTutorialUses();
    s.gameplay->OnLevelComplete();
    s.gameplay->CheckAchievements("player_money");
    s.gameplay->CheckPackTrophies();
    s.gameplay->DoAction("level_undo");
    s.gameplay->DoAction("level_use_joker");
    EXPECT_TRUE(s.host.trophies.empty());
    EXPECT_FALSE(s.gameplay->IsJokerArmed());
    // Put back, because the current player is process-wide and the stage expects its own.
    SetCurrentPlayer(&s.stage.player);
}

TEST(GameplayFlow, RunningOutOfMovesRedealsOrEndsTheLevel)
{
    GameplayStage s(Edition::kStandard);
    // One re-deal: the first empty stock re-deals and shows the score
    // window only; the second ends the level.
    s.MakePacks(3, 4);
    // Two cards in the stock and two in reserve: one deal, one re-deal, and then the cards are
    // used up.
    ASSERT_TRUE(s.Start(TwoPairs(2, 2)));
    ASSERT_TRUE(PairOf(s, 1, 2));
    ASSERT_TRUE(s.WaitIdle());
    // The first take deals the last two cards. The second finds the stock empty, which ends the
    // first part and brings in the reserve.
    for (int i = 0; i < 2; ++i) {
        s.gameplay->DoAction("level_take_from_add_deck");
        ASSERT_TRUE(s.WaitIdle());
    }
    // The score window got a result, but neither the finish panel nor the host was called: the
    // level goes on.
    EXPECT_EQ(s.Score()->results.size(), 1u);
    EXPECT_TRUE(s.Finish()->texts.empty());
    EXPECT_TRUE(s.host.calls.empty());
    // The same two steps again, but now the reserve is used up, so the empty take ends the level.
    for (int i = 0; i < 2; ++i) {
        s.gameplay->DoAction("level_take_from_add_deck");
        ASSERT_TRUE(s.WaitIdle());
    }
    EXPECT_EQ(s.host.calls, (std::vector<std::string>{"SubmitLeaderboardScores"}));
    ASSERT_EQ(s.Score()->results.size(), 2u);
    // The board still has cards, so its state is open, and two of them were removed.
    EXPECT_EQ(s.Score()->results[1], std::make_pair(gcCardsBoard::kOpen, 2));
    // The finish panel follows once the score window is hidden.
    EXPECT_TRUE(s.Finish()->results.empty());
    s.windows->CloseWindow("gameplay_score", true);
    // The panel waits until the score window is really hidden, which takes a few frames after the
    // close.
    for (int i = 0; i < 4; ++i)
        s.Frame();
    EXPECT_EQ(s.Finish()->results.size(), 1u);
    ASSERT_EQ(s.Finish()->texts.size(), 1u);
    // Two cards removed out of the four on the board; the result just reached is also the best
    // one.
    EXPECT_EQ(s.Finish()->texts[0], std::make_pair(std::wstring(L"2/4"), std::wstring(L"2/4")));
    // The result was stored and the next level opened.
    const gPackProgress* progress = s.stage.player.FindPackProgress("Pack01", gPlayer_Solitaire::kCurrentList);
    // One value for each deal: two cards before the re-deal and none after it.
    EXPECT_EQ(progress->GetLevel(0)->GetProgress(), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(progress->GetLevelCount(), 2u);
}

TEST(GameplayFlow, TheNextLevelStartsThroughTheHostAfterTheFlyOut)
{
    GameplayStage s(Edition::kStandard);
    s.MakePacks(3, 4);
    ASSERT_TRUE(s.Start(TwoPairs()));
    // The next level is asked for from a paused state, so the action has to end the pause;
    // otherwise the fly-out would stand still.
    s.gameplay->Pause();
    s.gameplay->DoAction("level_next_level");
    EXPECT_FALSE(s.gameplay->IsPaused());
    ASSERT_TRUE(s.WaitIdle());
    // The request to start the next level comes through the event queue after the flight, so it is
    // seen once that is flushed.
    s.stage.hub.FlushQueue();
    // Index 1 follows the current index 0. The host starts the level; the controller only asks for
    // it.
    EXPECT_EQ(s.host.calls, (std::vector<std::string>{"StartLevel 1 ''"}));
    // At the pack's last level the board flies out to the level list.
    s.packs.SetCurrentLevelIndex(2);
    ASSERT_TRUE(s.Start(TwoPairs()));
    s.gameplay->DoAction("level_next_level");
    ASSERT_TRUE(s.WaitIdle());
    // Index 2 is the last of three, so no start is asked for, and the level list opens instead.
    EXPECT_TRUE(s.host.calls.empty());
    EXPECT_FALSE(s.gameplay->IsLoaded());
    EXPECT_NE(s.windows->FindShownWindow("levels"), nullptr);
}

TEST(GameplayFlow, LeavingToTheMainMenuAsksForTheAdInFreeEditions)
{
    // The same path in both kinds of edition; the host's calls are the difference.
    for (bool free : {false, true}) {
        SCOPED_TRACE(free);
        GameplayStage s(Edition::kStandard, free ? "<key>free</key><true/>" : "");
        ASSERT_TRUE(s.Start(TwoPairs()));
        s.gameplay->DoAction("level_close_main_menu");
        ASSERT_TRUE(s.WaitIdle());
        EXPECT_FALSE(s.gameplay->IsLoaded());
        // In a free edition the menu is shown first and the ad is asked for after it, and the menu
        // call carries a 1 instead of a 0.
        EXPECT_EQ(s.host.calls, free ? (std::vector<std::string>{"ShowMainMenu 1", "ShowAd LevelGameToMainMenu"})
                                     : (std::vector<std::string>{"ShowMainMenu 0"}));
    }
}

TEST(GameplayFlow, LeavingWhileCardsFlyOnlyResumes)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    // With the tutorial not passed, leaving would refund the joker. The counter therefore shows
    // below whether the level was really left.
    s.stage.player.SetPassedTutorial(false);
    s.stage.player.SetCounter("player_joker_amount", 1);
    s.gameplay->DoAction("level_use_joker");
    s.Click(s.Card(1));
    ASSERT_EQ(s.Counter("player_joker_amount"), 0);
    ASSERT_TRUE(PairOf(s, 1, 3)); // the joker matches a six; both fly
    ASSERT_TRUE(s.gameplay->IsBusy());
    // Opens the pause window and pauses, as a player would who asks to leave from there.
    s.windows->ShowWindow("gameplay_pause", true);
    s.gameplay->Pause();
    // The request arrives while the pair flies. It ends the pause and closes the window, but the
    // leaving itself is dropped, not put off until the cards land.
    s.gameplay->DoAction("level_close_levels");
    EXPECT_FALSE(s.gameplay->IsPaused());
    s.Frame();
    EXPECT_EQ(s.windows->FindShownWindow("gameplay_pause"), nullptr);
    ASSERT_TRUE(s.WaitIdle());
    EXPECT_TRUE(s.gameplay->IsLoaded());
    EXPECT_EQ(s.windows->FindShownWindow("levels"), nullptr);
    // Still 0: no refund was made, so the level was not left.
    EXPECT_EQ(s.Counter("player_joker_amount"), 0);
    // The joker's use and the pair; a real leave in the tutorial would have emptied the stack.
    EXPECT_EQ(s.gameplay->GetCommandStack().GetCount(), 2u);
}

// ---------------------------------------------------------------- tutorial

TEST(GameplayTutorial, UsesDuringTheTutorialAreRefundedOnce)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    s.stage.player.SetPassedTutorial(false);
    s.stage.player.SetCounter("player_joker_amount", 1);
    s.stage.player.SetCounter("player_shuffle_amount", 1);
    // Starts at 0, so the undo that the refund gives can be seen; no undo is used in this test.
    s.stage.player.SetCounter("player_undo_amount", 0);
    // A reshuffle would take a joker back, so it comes first.
    s.gameplay->DoAction("level_use_shuffle");
    // The second use must not overlap the reshuffle, whose end takes jokers back.
    ASSERT_TRUE(s.WaitIdle());
    s.gameplay->DoAction("level_use_joker");
    s.Click(s.Card(1));
    ASSERT_TRUE(s.WaitIdle());
    ASSERT_EQ(s.Counter("player_joker_amount"), 0);
    ASSERT_EQ(s.Counter("player_shuffle_amount"), 0);
    // Leaving, then quitting: one refund.
    s.gameplay->DoAction("level_close_levels");
    // Leaving refunds once the cards have flown out, so the wait has to come before the release.
    ASSERT_TRUE(s.WaitIdle());
    // A second chance to refund. The counters would reach 2 if the uses were not forgotten after
    // the first.
    s.gameplay->ReleaseResources();
    EXPECT_EQ(s.Counter("player_joker_amount"), 1);
    EXPECT_EQ(s.Counter("player_shuffle_amount"), 1);
    EXPECT_EQ(s.Counter("player_undo_amount"), 1);
    // Emptying the stack is what prevents a double refund: the joker's undo would otherwise give
    // it back again.
    EXPECT_EQ(s.gameplay->GetCommandStack().GetCount(), 0u);
    // Nothing is left that an undo could refund once more.
    s.gameplay->DoAction("level_undo");
    EXPECT_EQ(s.Counter("player_joker_amount"), 1);
    EXPECT_EQ(s.Counter("player_undo_amount"), 1);
}

TEST(GameplayTutorial, APassedTutorialRefundsNothing)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    s.stage.player.SetPassedTutorial(true);
    s.stage.player.SetCounter("player_joker_amount", 1);
    s.stage.player.SetCounter("player_undo_amount", 0);
    s.gameplay->DoAction("level_use_joker");
    s.Click(s.Card(1));
    // Called directly to show that the flag alone decides: the joker stays spent and its command
    // can still be undone.
    s.gameplay->RefundTutorialUses();
    EXPECT_EQ(s.Counter("player_joker_amount"), 0);
    EXPECT_EQ(s.Counter("player_undo_amount"), 0);
    EXPECT_EQ(s.gameplay->GetCommandStack().GetCount(), 1u);
}

TEST(GameplayTutorial, StepsDecideWhichCardsAndPilesTakeInput)
{
    // Input is described by three things together: the board's block, the stock's lock and the
    // list of allowed cards. An empty list on an open board means that any card may be used.
    struct Row {
        const char* what;
        int32_t index;
        std::vector<std::string> names;
        bool boardBlocked;
        bool addDeckLocked;
        std::vector<int32_t> allowed;
    };
    // Steps count from 0, so index 2 is the third and is left alone. Named cards fill the list and
    // lock the stock; the add deck alone opens the stock and blocks the board; naming all cards
    // leaves the list empty on an open board. With nothing named, both stay shut.
    const Row rows[] = {
        {"the first three steps change nothing", 2, {"card_1"}, false, false, {}},
        {"a pair of cards", 3, {"card_1", "card_2"}, false, true, {1, 2}},
        {"the add deck", 4, {"add_deck"}, true, false, {}},
        {"every card", 5, {"all_card", "HUD_buttons"}, false, true, {}},
        {"nothing named", 3, {}, true, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameplayStage s(Edition::kStandard);
        ASSERT_TRUE(s.Start(TwoPairs()));
        // Called with an index and names in place of a step object; the hub event test goes
        // through a real step.
        s.gameplay->FilterTutorialStep(row.index, row.names);
        EXPECT_EQ(s.gameplay->GetBoard().IsInputBlocked(), row.boardBlocked);
        EXPECT_EQ(s.gameplay->GetBoard().GetTable().IsAddDeckLocked(), row.addDeckLocked);
        EXPECT_EQ(s.gameplay->GetBoard().GetDeck().GetAllowed(), row.allowed);
    }
}

TEST(GameplayTutorial, ACardPairedWithTheFirstSlotCard)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(GameplayLevel(GameplayCard(12, 100, 200, 7) + GameplayCard(13, 250, 200, 30), 4)));
    // A deal comes first, because the step below works on the card on top of the first slot and
    // there is none before it.
    s.gameplay->DoAction("level_take_from_add_deck");
    ASSERT_TRUE(s.WaitIdle());
    gcCard* slot = s.gameplay->GetBoard().GetTable().GetFirstSlotTopCard();
    ASSERT_NE(slot, nullptr);
    // The name with -1 stands for the first slot's top card. That card takes the id -1 and the
    // value of the card named with it, so the pair matches whatever was dealt.
    s.gameplay->FilterTutorialStep(3, {"card_12", "card_-1"});
    EXPECT_EQ(slot->GetDesc().id, -1);
    EXPECT_EQ(slot->GetDesc().value, s.Card(12)->GetDesc().value);
    EXPECT_TRUE(s.gameplay->GetBoard().GetDeck().Matches(slot, s.Card(12)));
    // The ids keep the order of the names, and -1 is let through like a board card's id.
    EXPECT_EQ(s.gameplay->GetBoard().GetDeck().GetAllowed(), (std::vector<int32_t>{12, -1}));
    EXPECT_FALSE(s.gameplay->GetBoard().IsInputBlocked());
    EXPECT_TRUE(s.gameplay->GetBoard().GetTable().IsAddDeckLocked());
    // A cancelled step lets everything through again.
    s.stage.hub.DispatchStepEvent(KEL::kEventTutorialStepCancelled, false, nullptr);
    // The event carries no step, so the release cannot depend on which step was cancelled.
    EXPECT_FALSE(s.gameplay->GetBoard().GetTable().IsAddDeckLocked());
    EXPECT_TRUE(s.gameplay->GetBoard().GetDeck().GetAllowed().empty());
}

// ---------------------------------------------------------------- trophies

TEST(GameplayTrophies, CountersAreReportedToTheirTrophiesInOrder)
{
    struct Row {
        const char* key;
        std::vector<std::string> trophies;
    };
    // A counter feeds several trophies, and they are reported in this order. The last two keys
    // belong to none, so a change of them reports nothing.
    const Row rows[] = {
        {"player_joker_counter",
         {"achievements_txt_joker01_name", "achievements_txt_joker02_name", "achievements_txt_joker03_name"}},
        {"player_shuffle_counter",
         {"achievements_txt_reshuffle01_name", "achievements_txt_reshuffle02_name",
          "achievements_txt_reshuffle03_name"}},
        {"player_slots_amount", {"trophy_slots"}},
        {"player_strike_counter_max",
         {"achievements_txt_score_max01_name", "achievements_txt_score_max02_name",
          "achievements_txt_score_max03_name"}},
        {"player_money",
         {"achievements_txt_score01_name", "achievements_txt_score02_name", "achievements_txt_score03_name"}},
        {"player_undo_bought", {"achievements_txt_mulligan_name"}},
        {"player_undo_amount", {}},
        {"score_earned", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        GameplayStage s(Edition::kStandard);
        // Setting up the stage may already have reported some, so the list starts empty here.
        s.host.trophies.clear();
        // The counter's change is heard through event 18.
        s.stage.player.SetCounterObserver(0, &PostPropertyChangedEvent);
        // The observer posts the change, the hub carries it to the controller, and the controller
        // reports it to the host. The value 7 has no special meaning; it just has to arrive
        // unchanged.
        s.stage.player.SetCounter(row.key, 7);
        std::vector<std::string> names;
        // What is passed on is the counter's name and value. Whether a trophy is reached is not
        // decided at this point.
        for (const auto& [name, value] : s.host.trophies) {
            names.push_back(name);
            EXPECT_EQ(value.name, row.key);
            EXPECT_EQ(value.intValue, 7);
        }
        EXPECT_EQ(names, row.trophies);
        // The observer is taken off before the stage goes, since it posts to a hub that ends with
        // it.
        s.stage.player.SetCounterObserver(0, nullptr);
    }
}

TEST(GameplayTrophies, PackTrophiesGetTheirCountsInOrder)
{
    GameplayStage s(Edition::kStandard);
    s.MakePacks(2, 4);
    // 300 is far above the score of 4 given for the packs, and it sits in one level of the first
    // pack only.
    s.stage.player.FindPackProgress("Pack01", gPlayer_Solitaire::kCurrentList)->GetLevel(0)->SetProgress({300});
    // Dropped because setting up the packs and the progress may have reported trophies too.
    s.host.trophies.clear();
    s.gameplay->CheckPackTrophies();
    std::vector<std::string> names;
    for (const auto& entry : s.host.trophies)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "trophy_packs_normalmode_01", "trophy_packs_normalmode_02", "trophy_packs_normalmode_03",
                         "trophy_packs_hardmode_01", "trophy_packs_hardmode_02", "trophy_packs_hardmode_03",
                         "achievements_txt_easy_score01_name", "achievements_txt_easy_score02_name",
                         "achievements_txt_easy_score03_name", "achievements_txt_hard_score01_name",
                         "achievements_txt_hard_score02_name", "achievements_txt_hard_score03_name",
                         "achievements_txt_easy_all_levels_name", "achievements_txt_hard_all_levels_name"}));
    ASSERT_EQ(s.host.trophies.size(), 14u);
    EXPECT_EQ(s.host.trophies[0].second.intValue, 1); // one easy pack at 300
    EXPECT_EQ(s.host.trophies[3].second.intValue, 0);
    EXPECT_EQ(s.host.trophies[6].second.intValue, 0); // 300 is not the pack's maximum of 4
    EXPECT_FALSE(s.host.trophies[12].second.boolValue); // Pack02 is not won
    // These are counts worked out from the packs and not player counters, so they carry no name.
    for (const auto& entry : s.host.trophies)
        EXPECT_EQ(entry.second.name, "");
}

// ---------------------------------------------------------------- chain edition

TEST(GameplayChain, ChainCardsScoreAndTheirUndoTakesBackTheNewestRecord)
{
    GameplayStage s(Edition::kChain);
    // The slot starts with a two (value 1); a three and a four follow it.
    ASSERT_TRUE(s.Start(GameplayLevel(GameplayCard(1, 300, 200, 2) + GameplayCard(2, 500, 200, 3), 3, 0, 0,
                                      "1 9 9")));
    // The first stock card was laid on the slot at the start, so there is a card to build the
    // chain on before any deal.
    ASSERT_NE(s.gameplay->GetBoard().GetDeck().GetChainCard(), nullptr);
    s.stage.player.SetCounter("player_money", 0);
    s.stage.player.SetCounter("player_undo_amount", 1);
    // One click is enough in this edition: the card goes straight onto the chain if it follows,
    // and no second card is chosen.
    s.Click(s.Card(1));
    ASSERT_TRUE(s.Card(1)->GetDesc().removed);
    ASSERT_TRUE(s.WaitIdle());
    s.Click(s.Card(2));
    ASSERT_TRUE(s.Card(2)->GetDesc().removed);
    // Each card against the chain card it was laid on: the three on the
    // stock's two (one special card), the four on the three (two).
    EXPECT_EQ(s.Hud("score_earned"), 70);
    // 20 for the first card and 50 for the second, both at level 1.
    EXPECT_EQ(s.Counter("player_money"), 70);
    ASSERT_EQ(s.gameplay->GetScoreRecords().size(), 2u);
    ASSERT_TRUE(s.WaitIdle());
    // The newest record is the second card's 50, so 70 goes down to 20 and the first card's record
    // stays.
    s.gameplay->DoAction("level_undo");
    EXPECT_FALSE(s.Card(2)->GetDesc().removed);
    EXPECT_EQ(s.Hud("score_earned"), 20);
    EXPECT_EQ(s.Counter("player_money"), 20);
    EXPECT_EQ(s.gameplay->GetScoreRecords().size(), 1u);
}

TEST(GameplayChain, TheJokerTurnsTheChainCardAtOnce)
{
    GameplayStage s(Edition::kChain);
    // Neither 7 nor 9 is next to the chain's value of 1, so without a joker no card could be
    // removed.
    ASSERT_TRUE(s.Start(GameplayLevel(GameplayCard(1, 300, 200, 7) + GameplayCard(2, 500, 200, 9), 3, 0, 0,
                                      "1 1 1")));
    gcCard* chain = s.gameplay->GetBoard().GetDeck().GetChainCard();
    ASSERT_NE(chain, nullptr);
    s.stage.player.SetCounter("player_joker_amount", 0);
    // With no joker in hand the chain card stays as it is.
    s.gameplay->DoAction("level_use_joker");
    EXPECT_FALSE(chain->GetDesc().joker);
    s.stage.player.SetCounter("player_joker_amount", 1);
    s.gameplay->DoAction("level_use_joker");
    EXPECT_TRUE(chain->GetDesc().joker);
    // There is just one card the joker can go to, so no click has to choose it and nothing stays
    // armed.
    EXPECT_FALSE(s.gameplay->IsJokerArmed());
    EXPECT_EQ(s.Counter("player_joker_amount"), 0);
    // Any free card now matches the joker.
    ASSERT_TRUE(s.WaitIdle());
    // This removal works through the joker alone: value 7 does not follow the chain card's own
    // value.
    s.Click(s.Card(1));
    EXPECT_TRUE(s.Card(1)->GetDesc().removed);
}

// ---------------------------------------------------------------- hub events

TEST(GameplayEvents, BonusTutorialAndRestartEvents)
{
    GameplayStage s(Edition::kStandard);
    ASSERT_TRUE(s.Start(TwoPairs()));
    // 21: the bonus bar's amount is money, saved at once.
    s.stage.player.SetCounter("player_money", 5);
    const int saves = s.host.saves;
    // Dispatched at once, so the money can be checked in the next line: 5 + 25 = 30.
    s.stage.hub.DispatchUIntEvent(KEL::kEventBonusReached, false, 25);
    EXPECT_EQ(s.Counter("player_money"), 30);
    EXPECT_EQ(s.host.saves, saves + 1);
    // 6: a step begins and decides the input; 9 lets everything through
    // and saves.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<step open='a' compleat='b'><enabled_elements><e name='card_3'/>"
                                     "<e name='card_4'/></enabled_elements></step>"));
    // Index 4 lies past the first three steps, which leave the input alone.
    KEL::KCTutorialStep step(4, nullptr, document.first_child());
    s.stage.hub.DispatchStepEvent(KEL::kEventTutorialStepBegun, false, &step);
    EXPECT_EQ(s.gameplay->GetBoard().GetDeck().GetAllowed(), (std::vector<int32_t>{3, 4}));
    EXPECT_TRUE(s.gameplay->GetBoard().GetTable().IsAddDeckLocked());
    s.stage.hub.Post(KEL::kEventTutorialFinished, false);
    // The end of the tutorial clears the limits that the last step left, or the player could go on
    // using just cards 3 and 4.
    EXPECT_TRUE(s.gameplay->GetBoard().GetDeck().GetAllowed().empty());
    EXPECT_FALSE(s.gameplay->GetBoard().GetTable().IsAddDeckLocked());
    EXPECT_EQ(s.host.saves, saves + 2);
    // 11 (a restart): the stack and the score records are emptied together.
    ASSERT_TRUE(PairOf(s, 1, 2));
    // The pair has to land before the restart, and its record must be there for the emptying to be
    // visible.
    ASSERT_TRUE(s.WaitIdle());
    ASSERT_EQ(s.gameplay->GetScoreRecords().size(), 1u);
    // (With the tutorial passed the restart refunds nothing, so only 11
    // empties them.)
    s.stage.player.SetPassedTutorial(true);
    s.gameplay->Pause();
    // The restart is sent while paused and ends the pause itself, so the cards can fly in again.
    s.gameplay->DoAction("level_restart");
    EXPECT_FALSE(s.gameplay->IsPaused());
    ASSERT_TRUE(s.WaitIdle());
    // Stack and records go together: a record left without its command would give the next undo
    // the wrong points.
    EXPECT_EQ(s.gameplay->GetCommandStack().GetCount(), 0u);
    EXPECT_TRUE(s.gameplay->GetScoreRecords().empty());
    EXPECT_FALSE(s.Card(1)->GetDesc().removed);
}

TEST(GameplayEvents, ADealAboutToHappenSwingsTheCardThatMatchesASlotCard)
{
    GameplayStage s(Edition::kStandard);
    // The first deal puts a five and a six on the slots; before the
    // second, the five on the first slot finds board card 1.
    ASSERT_TRUE(s.Start(GameplayLevel(GameplayCard(1, 300, 200, 3) + GameplayCard(2, 500, 200, 4), 4, 0, 0,
                                      "16 30 9 9")));
    // Fills the two slots with 16 and 30, whose ranks equal those of board values 3 and 4, since
    // 16 = 13 + 3 and 30 = 26 + 4.
    s.gameplay->DoAction("level_take_from_add_deck");
    ASSERT_TRUE(s.WaitIdle());
    // Both places are read while the cards are at rest, so a later difference comes from the
    // swing.
    const KEL::KS_VEC2f one = s.Card(1)->GetTransform().GetPositionXY();
    const KEL::KS_VEC2f two = s.Card(2)->GetTransform().GetPositionXY();
    s.gameplay->DoAction("level_take_from_add_deck");
    // The swing starts from the rest position, so it takes a frame or two before it can be seen.
    s.Frame();
    s.Frame();
    const KEL::KS_VEC2f swung = s.Card(1)->GetTransform().GetPositionXY();
    EXPECT_TRUE(swung.x != one.x || swung.y != one.y);
    // Compared exactly, not roughly: the second card would match the other slot, yet it must not
    // move at all, because only the first match found swings.
    EXPECT_EQ(s.Card(2)->GetTransform().GetPositionXY().x, two.x);
    EXPECT_EQ(s.Card(2)->GetTransform().GetPositionXY().y, two.y);
}

TEST(GameplayEvents, PairPointsAppearAtThePointer)
{
    GameplayStage s(Edition::kStandard);
    pugi::xml_document document;
    // The effect gets a position of its own, 512 by 384, so the move to the pointer can be told
    // from the starting place.
    ASSERT_TRUE(document.load_string(
        "<fx><effect name='pair_sprite'><system type='sprite' count_max='4' emission_time='0.3' loop='0' "
        "position='512 384'/><emitter><emission><per_second value='10'/></emission><particle>"
        "<life_time min='0.3' max='0.3'/></particle></emitter><texture image='fx dot.png'/></effect></fx>"));
    KEL::KCEffectLibrary effects;
    ASSERT_TRUE(effects.LoadFromXml(document.document_element()));
    ASSERT_TRUE(effects.Has("pair_sprite"));
    // Registered for the call and taken off again at the end, because the library is local and
    // ends before the stage.
    SetEffectLibrary(&effects);
    // The points appear where the mouse is at the moment of the call; this pointer stands in for
    // the place of the player's last click.
    s.stage.mouse = KEL::KS_POINT(200, 300);
    s.gameplay->ShowPairPoints(50);
    EXPECT_FLOAT_EQ(effects.Find("pair_sprite")->GetPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(effects.Find("pair_sprite")->GetPosition().y, 300.0f);
    SetEffectLibrary(nullptr);
}

// ---------------------------------------------------------------- bowling

TEST(GameplayBowling, BallsWhileTheFrameIsOpenThenTheFrameEnds)
{
    GameplayStage s(Edition::kBowling);
    s.MakePacks(10, 4);
    // Frame 3 (index 2), opened.
    s.stage.player.OpenNextLevel("Pack01", gPlayer_Solitaire::kCurrentList);
    // With the first frame open from the start, two openings reach index 2, which is made the
    // current one next.
    s.stage.player.OpenNextLevel("Pack01", gPlayer_Solitaire::kCurrentList);
    s.packs.SetCurrentLevelIndex(2);
    // First ball: one pair, then the stock runs out and is dealt again;
    // the frame allows a second ball on that deal.
    ASSERT_TRUE(s.Start(TwoPairs(2, 2)));
    // No ball has been thrown yet, so the frame is open whatever comes.
    ASSERT_TRUE(s.gameplay->IsBowlingFrameOpen());
    ASSERT_TRUE(PairOf(s, 1, 2));
    // The first take deals the last two cards, and the second meets an empty stock. That ends the
    // ball with two pins and brings in the reserve.
    for (int i = 0; i < 2; ++i) {
        s.gameplay->DoAction("level_take_from_add_deck");
        ASSERT_TRUE(s.WaitIdle());
    }
    EXPECT_EQ(s.gameplay->GetBoard().GetBallResults(), (std::vector<int32_t>{2}));
    EXPECT_EQ(s.Score()->results.size(), 1u);
    // The frame is still open after {2}, so the result is shown but nothing is submitted.
    EXPECT_TRUE(s.host.calls.empty());
    EXPECT_TRUE(s.gameplay->IsBowlingFrameOpen());
    // Second ball: the last pair completes the level; two balls close the
    // frame, so the level ends with its result stored.
    ASSERT_TRUE(PairOf(s, 3, 4));
    ASSERT_TRUE(s.WaitIdle());
    // Each ball counts its own cards: the second has 2 and not the 4 removed in total.
    EXPECT_EQ(s.gameplay->GetBoard().GetBallResults(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(s.host.calls, (std::vector<std::string>{"SubmitLeaderboardScores"}));
    s.windows->CloseWindow("gameplay_score", true);
    for (int i = 0; i < 4; ++i)
        s.Frame();
    ASSERT_EQ(s.Finish()->texts.size(), 1u);
    // Shown as two balls with a space between. 2 + 2 is less than ten, so no slash appears.
    EXPECT_EQ(s.Finish()->texts[0], std::make_pair(std::wstring(L"2 2"), std::wstring(L"2 2")));
    const gPackProgress* progress = s.stage.player.FindPackProgress("Pack01", gPlayer_Solitaire::kCurrentList);
    EXPECT_EQ(progress->GetLevel(2)->GetProgress(), (std::vector<int32_t>{2, 2}));
    // Three frames were open, and finishing the third opens the fourth.
    EXPECT_EQ(progress->GetLevelCount(), 4u);
}

TEST(GameplayBowling, AClearedBoardWithPinsLeftIsDealtAgainForTheNextBall)
{
    GameplayStage s(Edition::kBowling);
    s.MakePacks(10, 4);
    // No reserve pile here, so the new deal for the second ball cannot come from one; the board
    // itself is set up again.
    ASSERT_TRUE(s.Start(TwoPairs()));
    ASSERT_TRUE(PairOf(s, 1, 2));
    ASSERT_TRUE(PairOf(s, 3, 4));
    // The wait covers the pair's flight and the return of the cards, since the new deal follows
    // without further input.
    ASSERT_TRUE(s.WaitIdle());
    // Four pins of ten: the frame allows another ball, so the cards come
    // back and the ball is kept.
    EXPECT_EQ(s.gameplay->GetBoard().GetBallResults(), (std::vector<int32_t>{4}));
    EXPECT_FALSE(s.Card(1)->GetDesc().removed);
    // A cleared board would end a level in the standard edition; here the open frame holds back
    // the submission.
    EXPECT_TRUE(s.host.calls.empty());
    EXPECT_EQ(s.Score()->results.size(), 1u);
}
