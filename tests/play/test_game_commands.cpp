// The game commands on a command stack: what each refuses, what it
// spends and gives back, and the looks of the cards after undos, in both
// editions.
#include "game/play/commands/GameCommands.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/CardSheet.h"
#include "tests/support/PlayHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using KelTest::BoardSetup;
using KelTest::Edition;

namespace {

// Builds small levels as XML text, loads them into a board that shares a command stack and a
// player, and runs the game commands through that stack. A command that succeeds moves a unit from
// the player's amount counter to the use counter and is recorded; a refused one changes neither
// the counters nor the stack. Undo then walks the stack backwards, and the tests compare counters,
// card values and drawn symbols with those from before. Commands start flights of cards and queue
// events, so most steps wait for the board to be idle before the next one.
std::string CardXml(int32_t id, float x, float y, int32_t value, const std::string& links = "", int32_t z = 1)
{
    return "<card id='" + std::to_string(id) + "' zLayer='" + std::to_string(z) + "' x='" + std::to_string(x) +
           "' y='" + std::to_string(y) + "' angle='0' assignedValue='" + std::to_string(value) +
           "' isSpecial='1'>" + links + "</card>";
}

// The deck text presets the stock's card values, separated by spaces. There are no reserve piles,
// so an empty stock has nothing to be dealt again from.
std::string Level(const std::string& cards, int32_t stock = 3, const std::string& deck = "")
{
    return "<level levelNumber='1' numberOfBonusCards='0' numberOfCardsInStockPile='" + std::to_string(stock) +
           "' numberOfReservePiles='0' deck='" + deck + "'>" + cards + "</level>";
}

// Six free cards in a row: 1 and 2 are fives, the rest dealt.
std::string SixCards()
{
    // Values 3 and 16 are 13 apart, so they share a rank and the two cards make a pair.
    std::string cards = CardXml(1, 100, 200, 3) + CardXml(2, 250, 200, 16);
    // The positions continue the row: id 3 gives x = 100 + 150 * 2 = 400, and id 6 gives 850. The
    // value -1 asks the board to deal one.
    for (int32_t id = 3; id <= 6; ++id)
        cards += CardXml(id, 100.0f + 150.0f * static_cast<float>(id - 1), 200, -1);
    return Level(cards);
}

int32_t Counter(const BoardSetup& s, const char* key)
{
    return s.stage.player.GetCounters().GetInt(key);
}

// The sheet cell the card's symbol layer shows, from its texture
// coordinates.
int32_t SymbolFrame(gcCard* card)
{
    // The sheet has 13 columns and 6 rows, so the first vertex gives the column as u * 13 and the
    // row as v * 6. Rounding absorbs float error: u = 3/13 and v = 1/6 give 3 + 13 * 1 = 16, which
    // can be compared directly with a card's value.
    const auto& corner = card->GetLayer(gcCard::kLayerSymbol).GetVertices()[0];
    return static_cast<int32_t>(std::lround(corner.u * 13.0f)) + 13 * static_cast<int32_t>(std::lround(corner.v * 6.0f));
}

} // namespace

TEST(GameCommands, WhatEachCommandRefuses)
{
    BoardSetup s(Edition::kStandard);
    ASSERT_TRUE(s.Load(SixCards()));
    gcCard* card = s.Card(1);
    KEL::KCCommandStack& stack = s.level.stack;
    struct Case {
        const char* what;
        int32_t jokers;
        int32_t shuffles;
        bool joker;     // the card is a joker already
        bool busy;      // cards fly
        bool player;    // a current player
        bool jokerOk;
        bool shuffleOk;
    };
    // The last two columns differ where the commands' conditions differ: flying cards stop a
    // reshuffle but not a joker, and a card that is a joker already stops the joker but not the
    // reshuffle.
    const Case cases[] = {
        {"none of either", 0, 0, false, false, true, false, false},
        {"one of each", 1, 1, false, false, true, true, true},
        {"the card is a joker already", 2, 1, true, false, true, false, true},
        {"cards are flying", 1, 1, false, true, true, true, false},
        {"no current player", 1, 1, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The rows share one board, and the previous row may have left a reshuffle or a restart in
        // flight, which would make this row's reshuffle fail.
        ASSERT_TRUE(s.level.WaitIdle());
        // The count checked at the end of the row must hold this row's commands alone.
        stack.Clear();
        if (card->GetDesc().joker)
            card->ClearJoker();
        if (c.joker)
            card->MakeJoker();
        // The counters are set after the wait, because a reshuffle of the previous row may refund
        // its joker while the cards settle.
        s.stage.player.SetCounter("player_joker_amount", c.jokers);
        s.stage.player.SetCounter("player_shuffle_amount", c.shuffles);
        s.stage.player.SetCounter("player_joker_counter", 0);
        s.stage.player.SetCounter("player_shuffle_counter", 0);
        if (c.busy) {
            // A restart sends the cards flying, which gives the busy state this row needs.
            ASSERT_TRUE(s.board.RestartLevel());
            ASSERT_TRUE(s.board.IsBusy());
        }
        // The current player is process-wide, so it is put back right after the two commands; the
        // counters are read from the stage's own player either way.
        SetCurrentPlayer(c.player ? &s.stage.player : nullptr);
        EXPECT_EQ(stack.Execute(new nrCommand_JokerUse(card)), c.jokerOk) << c.what;
        EXPECT_EQ(stack.Execute(new nrCommand_ShuffleUse(&s.board)), c.shuffleOk) << c.what;
        SetCurrentPlayer(&s.stage.player);
        // A refusal spends nothing.
        EXPECT_EQ(Counter(s, "player_joker_amount"), c.jokers - (c.jokerOk ? 1 : 0)) << c.what;
        // Read before any wait: the reshuffle's refund of a joker comes later and would change
        // both joker counters.
        EXPECT_EQ(Counter(s, "player_joker_counter"), c.jokerOk ? 1 : 0) << c.what;
        EXPECT_EQ(Counter(s, "player_shuffle_amount"), c.shuffles - (c.shuffleOk ? 1 : 0)) << c.what;
        EXPECT_EQ(Counter(s, "player_shuffle_counter"), c.shuffleOk ? 1 : 0) << c.what;
        EXPECT_EQ(stack.GetCount(), static_cast<size_t>((c.jokerOk ? 1 : 0) + (c.shuffleOk ? 1 : 0))) << c.what;
    }
    // The others never refuse: a take from an empty stock is recorded too.
    ASSERT_TRUE(s.level.WaitIdle());
    s.level.redealOnEmpty = false;
    // These takes go straight to the table and leave no commands, so the command after the loop
    // meets an empty stock.
    while (s.board.GetTable().GetStock().GetCount() > 0)
        s.board.GetTable().TakeFromAddDeck();
    EXPECT_TRUE(stack.Execute(new nrCommand_TakeFromAddDeck(&s.board.GetTable())));
    EXPECT_TRUE(stack.Execute(new nrCommand_RemovePair(&s.board.GetDeck(), card, card)));
    EXPECT_TRUE(stack.Execute(new nrCommand_RemoveChain(&s.board.GetDeck(), nullptr)));
    // The names the level controller reads.
    EXPECT_EQ(nrCommand_JokerUse(card).GetName(), "joker_use");
    EXPECT_EQ(nrCommand_ShuffleUse(&s.board).GetName(), "shuffle_use");
    EXPECT_EQ(nrCommand_RemovePair(nullptr, card, card).GetName(), "remove_pair");
    // Shares its name with the pair command, so code that goes by the name treats both removals
    // alike.
    EXPECT_EQ(nrCommand_RemoveChain(nullptr, card).GetName(), "remove_pair");
    EXPECT_EQ(nrCommand_TakeFromAddDeck(nullptr).GetName(), "take_from_add_deck");
}

TEST(GameCommands, AJokerRemovedInAPairIsAJokerAgainAfterItsUndo)
{
    BoardSetup s(Edition::kStandard);
    // Start leaves the board idle, whereas Load leaves the cards flying.
    ASSERT_TRUE(s.Start(SixCards()));
    s.stage.player.SetCounter("player_joker_amount", 1);
    gcCard* joker = s.Card(3);
    gcCard* other = s.Card(1);
    KEL::KCCommandStack& stack = s.level.stack;
    ASSERT_TRUE(stack.Execute(new nrCommand_JokerUse(joker)));
    // The joker's event waits in the hub's queue and reaches the recording level only when that is
    // flushed.
    s.stage.hub.FlushQueue();
    EXPECT_EQ(s.level.TakeEvents(), (std::vector<int32_t>{24}));
    EXPECT_EQ(SymbolFrame(joker), gcCardSheet::kJoker);
    // The joker pairs with a card of any rank.
    EXPECT_EQ(s.level.Click(joker), -109);
    EXPECT_EQ(s.level.Click(other), -109);
    ASSERT_TRUE(s.level.WaitIdle());
    ASSERT_TRUE(joker->GetDesc().removed);
    // Removal clears the joker flag, so the pair's undo cannot learn it from the card and has to
    // bring it back itself.
    EXPECT_FALSE(joker->GetDesc().joker);
    EXPECT_EQ(Counter(s, "player_joker_amount"), 0);
    EXPECT_EQ(Counter(s, "player_joker_counter"), 1);

    ASSERT_TRUE(s.level.Undo()); // the pair
    ASSERT_TRUE(s.level.WaitIdle());
    EXPECT_TRUE(joker->GetDesc().joker);
    EXPECT_EQ(SymbolFrame(joker), gcCardSheet::kJoker);
    EXPECT_FALSE(other->GetDesc().joker);
    // The symbol's cell number equals the card's value, which shows that the ordinary card got its
    // own face back.
    EXPECT_EQ(SymbolFrame(other), other->GetDesc().value);
    EXPECT_EQ(Counter(s, "player_joker_amount"), 0);

    ASSERT_TRUE(s.level.Undo()); // the joker
    EXPECT_FALSE(joker->GetDesc().joker);
    EXPECT_EQ(SymbolFrame(joker), joker->GetDesc().value);
    EXPECT_EQ(Counter(s, "player_joker_amount"), 1);
    EXPECT_EQ(Counter(s, "player_joker_counter"), 0);
    // Both commands are undone, so the stack is empty and a further undo reports failure.
    EXPECT_FALSE(s.level.Undo());
}

TEST(GameCommands, AJokerTakenBackByAReshuffleIsNotRefundedTwice)
{
    BoardSetup s(Edition::kStandard);
    ASSERT_TRUE(s.Start(SixCards()));
    s.stage.player.SetCounter("player_joker_amount", 1);
    s.stage.player.SetCounter("player_shuffle_amount", 1);
    gcCard* joker = s.Card(4);
    KEL::KCCommandStack& stack = s.level.stack;
    std::vector<int32_t> before;
    // Taken before the joker is used; a joker changes the card's flag and face but leaves its
    // value.
    s.board.GetDeck().GetValues(before);
    ASSERT_TRUE(stack.Execute(new nrCommand_JokerUse(joker)));
    ASSERT_TRUE(stack.Execute(new nrCommand_ShuffleUse(&s.board)));
    EXPECT_EQ(Counter(s, "player_shuffle_amount"), 0);
    EXPECT_EQ(Counter(s, "player_shuffle_counter"), 1);
    ASSERT_TRUE(s.level.WaitIdle());
    // The reshuffle took the joker back and refunded it.
    EXPECT_FALSE(joker->GetDesc().joker);
    // The amount went from 1 to 0 with the joker and back to 1 with the reshuffle. The joker's own
    // undo below must leave it at 1; a second refund would make it 2.
    EXPECT_EQ(Counter(s, "player_joker_amount"), 1);
    EXPECT_EQ(Counter(s, "player_joker_counter"), 0);
    EXPECT_EQ(s.level.Count(13), 1u);

    ASSERT_TRUE(s.level.Undo()); // the reshuffle: the old values come back
    ASSERT_TRUE(s.level.WaitIdle());
    std::vector<int32_t> after;
    s.board.GetDeck().GetValues(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Counter(s, "player_shuffle_amount"), 1);
    EXPECT_EQ(Counter(s, "player_shuffle_counter"), 0);
    ASSERT_TRUE(s.level.Undo()); // the joker: already given back
    EXPECT_FALSE(joker->GetDesc().joker);
    EXPECT_EQ(SymbolFrame(joker), joker->GetDesc().value);
    EXPECT_EQ(Counter(s, "player_joker_amount"), 1);
    EXPECT_EQ(Counter(s, "player_joker_counter"), 0);
}

TEST(GameCommands, AChainReshufflesUndoGivesEveryCardItsValueAfterTheBoardWasReordered)
{
    BoardSetup s(Edition::kChain);
    // Dealt values all on one layer; the slot starts with a two.
    std::string cards;
    for (int32_t id = 1; id <= 6; ++id)
        cards += CardXml(id, 100.0f + 150.0f * static_cast<float>(id - 1), 200, -1);
    ASSERT_TRUE(s.Start(Level(cards, 4, "0 0 0 0")));
    s.stage.player.SetCounter("player_shuffle_amount", 1);
    std::vector<int32_t> before;
    // Read in the order of the level's cards, which stays fixed while the board's list is
    // reordered, so the two vectors can be compared by position.
    for (gcCard* card : s.board.GetLevelCards())
        before.push_back(card->GetDesc().value);
    KEL::KCCommandStack& stack = s.level.stack;
    ASSERT_TRUE(stack.Execute(new nrCommand_ShuffleUse(&s.board)));
    ASSERT_TRUE(s.level.WaitIdle());
    // A chain card removed and restored goes to the end of the board's
    // list, after cards that come after it in the file.
    ASSERT_TRUE(stack.Execute(new nrCommand_RemoveChain(&s.board.GetDeck(), s.Card(2))));
    ASSERT_TRUE(s.level.Undo());
    ASSERT_TRUE(s.level.WaitIdle());
    // Makes sure the reorder really happened; without it the next undo would prove nothing.
    ASSERT_EQ(s.board.GetBoardCards().back(), s.Card(2));
    // The board's list is now 1, 3, 4, 5, 6, 2. Giving the old values back by position in it would
    // hand card 3 the value of card 2, so they must go back by card.
    ASSERT_TRUE(s.level.Undo()); // the reshuffle
    ASSERT_TRUE(s.level.WaitIdle());
    std::vector<int32_t> after;
    for (gcCard* card : s.board.GetLevelCards())
        after.push_back(card->GetDesc().value);
    EXPECT_EQ(after, before);
    // Only the board's cards took part: the stock kept its presets.
    EXPECT_EQ(s.Card(10002)->GetDesc().value, 0);
}

TEST(GameCommands, AReshuffleWhileCardsFlyIsIgnoredByTheBoard)
{
    BoardSetup s(Edition::kStandard);
    ASSERT_TRUE(s.Load(SixCards()));
    ASSERT_TRUE(s.board.IsBusy());
    std::vector<int32_t> before;
    s.board.GetDeck().GetValues(before);
    // Sent straight to the hub, because the reshuffle command would refuse first and the board's
    // own check would not be reached.
    s.stage.hub.DispatchIntListEvent(KEL::kEventCardsReshuffled, false, nullptr);
    ASSERT_TRUE(s.level.WaitIdle());
    std::vector<int32_t> after;
    s.board.GetDeck().GetValues(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(s.level.Count(13), 1u); // the fly-in's only
}

TEST(GameCommands, ADealRecordsWhetherAReDealFollowedAnEmptyTake)
{
    BoardSetup s(Edition::kStandard);
    ASSERT_TRUE(s.Start(Level(CardXml(1, 100, 200, 3), 2, "")));
    // The pointer is kept to question the command after it ran; the stack holds it from then on,
    // so the test does not delete it.
    auto* first = new nrCommand_TakeFromAddDeck(&s.board.GetTable());
    ASSERT_TRUE(s.level.stack.Execute(first));
    EXPECT_EQ(first->GetDealtCards().size(), 2u);
    EXPECT_FALSE(first->WasFollowedByRedeal());
    ASSERT_TRUE(s.level.WaitIdle());
    // The first take emptied the stock of two, so this one deals nothing.
    auto* empty = new nrCommand_TakeFromAddDeck(&s.board.GetTable());
    ASSERT_TRUE(s.level.stack.Execute(empty));
    EXPECT_TRUE(empty->GetDealtCards().empty());
    EXPECT_FALSE(empty->WasFollowedByRedeal()); // no reserve pile: no re-deal
}
