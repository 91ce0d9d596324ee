// The board: reading a level file (header, cards, bonus cards, preset
// stock values, untrusted numbers), the fly-in and its events, pairs
// flying away and back, completion once per ball, restarts and the next
// ball, frame results, mouse input, and what counts as busy.
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "game/play/commands/GameCommands.h"
#include "tests/support/PlayHarness.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using KelTest::Edition;

namespace {

// Leaves the level element open: a caller appends its cards and then "</level>". The deck string
// lists preset stock values separated by spaces. Strings go in unescaped between single quotes, so
// a quote in deck would break the XML.
std::string Header(int32_t stock, int32_t reserve, const std::string& deck, uint32_t bonus = 0, int32_t number = 1)
{
    return "<level levelNumber='" + std::to_string(number) + "' numberOfBonusCards='" + std::to_string(bonus) +
           "' numberOfCardsInStockPile='" + std::to_string(stock) + "' numberOfReservePiles='" +
           std::to_string(reserve) + "' deck='" + deck + "'>";
}

// A value of -1 leaves the choice of card to the deal. The links string holds child elements:
// "<under>3</under>" names a card this one covers, "<over>1</over>" a card that covers this one.
// The levels here write a link on both of its cards.
std::string CardXml(int32_t id, int32_t z, float x, float y, int32_t value, bool special,
                    const std::string& links = "")
{
    return "<card id='" + std::to_string(id) + "' zLayer='" + std::to_string(z) + "' x='" + std::to_string(x) +
           "' y='" + std::to_string(y) + "' angle='0' assignedValue='" + std::to_string(value) + "' isSpecial='" +
           (special ? "1" : "0") + "'>" + links + "</card>";
}

// Four cards: 1 and 2 free fives, 3 (a special seven) under 1, 4 (a
// seven) free.
std::string FourCards(int32_t stock = 4, int32_t reserve = 0, const std::string& deck = "")
{
    // Cards pair when their values agree modulo 13: 5 and 18 both leave 5, 7 and 20 both leave 7.
    // Cards 1, 2 and 3 are special, so removing the pair 1 and 2 still leaves one special card on
    // the board.
    return Header(stock, reserve, deck) + CardXml(1, 2, 200, 200, 5, true, "<under>3</under>") +
           CardXml(2, 1, 400, 200, 18, true) + CardXml(3, 1, 220, 230, 7, true, "<over>1</over>") +
           CardXml(4, 1, 600, 200, 20, false) + "</level>";
}

// Start runs Make, then Load, then waits out the fly-in. A test that wants to see the fly-in or
// its events calls Make and Load itself.
class BoardTest : public ::testing::Test {
protected:
    // Call TearDown before a second Make. The stage is replaced first, and a board still alive
    // from the previous round was built on that stage's card sheet.
    void Make(Edition edition, int32_t slots = 2)
    {
        stage_ = std::make_unique<KelTest::PlayStage>(edition);
        board_ = std::make_unique<gcCardsBoard>(&stage_->sheet);
        harness_ = std::make_unique<KelTest::LevelHarness>(*board_, *stage_);
        pugi::xml_document settings;
        ASSERT_TRUE(KelTest::LoadShippedSettings(settings));
        board_->ApplySettings(settings.document_element());
        board_->GetTable().ApplySettings(settings.document_element());
        // The slots are set before a level is loaded, so the first deal finds them. The chain
        // edition keeps its single slot whatever count is given.
        harness_->SetSlots(slots);
    }
    // Returns while the cards are still flying in, so a caller can look at the board in that
    // state. It returns a value, which rules out the ASSERT macros; bad XML is therefore reported
    // with EXPECT and the load goes on.
    bool Load(const std::string& level)
    {
        EXPECT_TRUE(document_.load_string(level.c_str())) << level;
        const bool loaded = board_->LoadLevel(document_.child("level"), &stage_->player);
        // An empty take posts 17 only on a running level, and it is 17 that ends a ball in these
        // tests.
        board_->SetLevelRunning(true);
        return loaded;
    }
    void Start(Edition edition, const std::string& level, int32_t slots = 2)
    {
        Make(edition, slots);
        ASSERT_TRUE(Load(level));
        ASSERT_TRUE(harness_->WaitIdle());
        // Drops the 11, 12 and 13 of the fly-in, so the event lists a test compares begin with its
        // own first action.
        harness_->TakeEvents();
    }
    // Goes against the order of Make, because the harness refers to the board and the stage, and
    // the board to the stage's sheet. FrameResults also calls it by hand after each case; the
    // later call by the test framework then finds empty pointers and does nothing.
    void TearDown() override
    {
        harness_.reset();
        board_.reset();
        stage_.reset();
    }
    // Finds board cards by the id in the file and stock cards by 10001 and up, in the order they
    // are dealt. Callers use the result at once, so ask only for ids the loaded level has.
    gcCard* Card(int32_t id)
    {
        for (gcCard* card : board_->GetDeck().GetCards()) {
            if (card->GetDesc().id == id)
                return card;
        }
        return nullptr;
    }
    // The first click selects a card, the second removes both. A click that takes a card returns
    // -109, against 1 for a click on nothing. It doesn't wait for the flight, so a test can check
    // the state while the cards are still moving.
    void Pair(int32_t a, int32_t b)
    {
        EXPECT_EQ(harness_->Click(Card(a)), -109) << a;
        EXPECT_EQ(harness_->Click(Card(b)), -109) << b;
    }

    // Declared in the order Make builds them, so plain destruction also runs from the harness back
    // to the stage.
    std::unique_ptr<KelTest::PlayStage> stage_;
    std::unique_ptr<gcCardsBoard> board_;
    std::unique_ptr<KelTest::LevelHarness> harness_;
    // Each Load parses into this same document, which ends the previous level's nodes.
    pugi::xml_document document_;
};

} // namespace

// Uses Make and Load instead of Start, which would wait for the cards to land and throw away the
// very events checked here.
TEST_F(BoardTest, LoadingReadsTheHeaderAndFliesTheCardsIn)
{
    Make(Edition::kStandard);
    // Six stock cards but four preset values: 10005 and 10006 get none. Layers 3, 1 and 2 for
    // cards 1, 2 and 3 give the board order 2, 3, 1 expected below.
    ASSERT_TRUE(Load(Header(6, 2, "3 3 x 17") + CardXml(1, 3, 100, 100, 5, true) + CardXml(2, 1, 300, 100, -1, false) +
                     CardXml(3, 2, 500, 100, 44, true) + "</level>"));
    EXPECT_EQ(board_->GetLevelNumber(), 1);
    EXPECT_EQ(board_->GetStockCount(), 6);
    EXPECT_EQ(board_->GetReservePiles(), 2);
    EXPECT_EQ(board_->GetSpecialCount(), 2);
    EXPECT_EQ(board_->GetLevelCards().size(), 3u);
    // A piece without digits reads as 0.
    EXPECT_EQ(board_->GetPresetStockValues(), (std::deque<int32_t>{3, 3, 0, 17}));
    const std::vector<int32_t> stockValues = {Card(10001)->GetDesc().value, Card(10002)->GetDesc().value,
                                              Card(10003)->GetDesc().value};
    EXPECT_EQ(stockValues, (std::vector<int32_t>{3, 3, 0}));
    // The board's cards by layer, lowest first.
    std::vector<int32_t> order;
    for (const gcCard* card : board_->GetBoardCards())
        order.push_back(card->GetDesc().id);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 1}));
    // 11 is queued at once; 12 and 13 when every card has flown in.
    EXPECT_TRUE(board_->IsBusy());
    // Without the flush, 11 would still wait in the hub's queue and the harness would have nothing
    // to show.
    stage_->hub.FlushQueue();
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{11}));
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{12, 13}));
    // Everyone at home.
    for (const gcCard* card : board_->GetLevelCards()) {
        EXPECT_FLOAT_EQ(card->GetTransform().position.x, card->GetInitialDesc().position.x);
        EXPECT_FLOAT_EQ(card->GetTransform().position.y, card->GetInitialDesc().position.y);
    }
    // The completion ran once and was cleared: later polls post nothing.
    board_->IsBusy();
    // The poll above is made for its side effect. An event it posted would still be queued, so the
    // list means something only after this flush.
    stage_->hub.FlushQueue();
    EXPECT_TRUE(harness_->TakeEvents().empty());
}

// Stock count, preset values and card values each have their own limit. A stock of 5000000 becomes
// 1000, and a card value of 60 or -7 becomes -1 instead of the nearest legal value.
TEST_F(BoardTest, NumbersFromTheFileAreHeldToWhatTheGameCanShow)
{
    Make(Edition::kStandard);
    ASSERT_TRUE(Load(Header(5000000, 0, "60 -2 51 -1 99999999999") + CardXml(1, 1, 100, 100, 60, true) +
                     CardXml(2, 1, 300, 100, -7, true) + CardXml(3, 1, 500, 100, 51, true) + "</level>"));
    EXPECT_EQ(board_->GetStockCount(), 1000);
    EXPECT_EQ(board_->GetTable().GetStock().GetCount(), 1000u);
    // Values outside -1..51 are dealt, as -1 is.
    // A number too large for 32 bits reads as 0, as every number of the data.
    EXPECT_EQ(board_->GetPresetStockValues(), (std::deque<int32_t>{-1, -1, 51, -1, 0}));
    // The initial description keeps the -1 from the file, while the current one holds the card
    // that was dealt. That is why the loop below finds only 0 to 51.
    EXPECT_EQ(Card(1)->GetInitialDesc().value, -1);
    EXPECT_EQ(Card(2)->GetInitialDesc().value, -1);
    EXPECT_EQ(Card(3)->GetInitialDesc().value, 51);
    EXPECT_EQ(Card(10001)->GetInitialDesc().value, -1);
    EXPECT_EQ(Card(10003)->GetInitialDesc().value, 51);
    for (const gcCard* card : board_->GetDeck().GetCards()) {
        EXPECT_GE(card->GetDesc().value, 0);
        EXPECT_LE(card->GetDesc().value, 51);
    }
    // A negative stock is none.
    ASSERT_TRUE(Load(Header(-3, 0, "4") + CardXml(1, 1, 100, 100, 5, true) + "</level>"));
    EXPECT_EQ(board_->GetStockCount(), 0);
    EXPECT_TRUE(board_->GetPresetStockValues().empty());
}

TEST_F(BoardTest, BonusCardsAreOnlyOrdinaryCardsAndAsManyAsThereAre)
{
    Make(Edition::kStandard);
    // Asks for 50 bonus cards where four can take one: even values of i are special, so ids 2, 4,
    // 6 and 8 are the ordinary cards.
    std::string level = Header(0, 0, "", 50);
    for (int i = 0; i < 8; ++i)
        level += CardXml(i + 1, 1, 60.0f + 110.0f * static_cast<float>(i), 100, i, i % 2 == 0);
    ASSERT_TRUE(Load(level + "</level>"));
    for (const gcCard* card : board_->GetLevelCards())
        EXPECT_EQ(card->GetDesc().bonus, !card->GetDesc().isSpecial) << card->GetDesc().id;
    // Two of four ordinary cards.
    level = Header(0, 0, "", 2);
    for (int i = 0; i < 8; ++i)
        level += CardXml(i + 1, 1, 60.0f + 110.0f * static_cast<float>(i), 100, i, i % 2 == 0);
    ASSERT_TRUE(Load(level + "</level>"));
    // Which two cards get the bonus is left open, so the test counts them and checks that neither
    // is special.
    size_t bonus = 0;
    for (const gcCard* card : board_->GetLevelCards()) {
        bonus += card->GetDesc().bonus ? 1 : 0;
        EXPECT_FALSE(card->GetDesc().bonus && card->GetDesc().isSpecial);
    }
    EXPECT_EQ(bonus, 2u);
}

// Removal takes effect on the second click, the return only on landing. Flag, layer and the freed
// card 3 are therefore checked before the wait on the way out, and after it on the way back.
TEST_F(BoardTest, APairFliesAwayAndItsUndoFliesItHomeAndCoversAgain)
{
    Start(Edition::kStandard, FourCards());
    EXPECT_FALSE(Card(3)->GetDesc().free);
    Pair(1, 2);
    // The selecting click posts 27; the click that completes the pair adds 28 and 29.
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{27, 28, 29}));
    EXPECT_TRUE(Card(1)->GetDesc().removed);
    EXPECT_EQ(Card(1)->GetDesc().zLayer, gcCardsBoard::kRemovedLayer);
    EXPECT_TRUE(Card(3)->GetDesc().free);
    ASSERT_TRUE(harness_->WaitIdle());
    // Off the screen, beyond a corner.
    for (int32_t id : {1, 2}) {
        // Both coordinates must be outside the 1024 by 768 screen, so a card that left over one
        // edge alone would fail.
        const auto& p = Card(id)->GetTransform().position;
        EXPECT_TRUE(p.x < 0 || p.x > 1024) << id;
        EXPECT_TRUE(p.y < 0 || p.y > 768) << id;
    }
    ASSERT_TRUE(harness_->Undo());
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{30}));
    ASSERT_TRUE(harness_->WaitIdle());
    // Back in place each posts 22, and the card under the first is covered.
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{22, 22}));
    EXPECT_FALSE(Card(1)->GetDesc().removed);
    EXPECT_FALSE(Card(3)->GetDesc().free);
    EXPECT_FLOAT_EQ(Card(1)->GetTransform().position.x, 200.0f);
}

// Two flights compete for one card here: the one leaving and the one home. The first must be
// dropped from the group, or its landing would be reported after the undo.
TEST_F(BoardTest, AnUndoDuringThePairsFlightCancelsItAndLandsWith22)
{
    Start(Edition::kStandard, FourCards());
    Pair(1, 2);
    // One frame puts the flight under way, and the check below makes sure the undo really meets a
    // tracked card.
    harness_->Frame();
    ASSERT_TRUE(board_->GetFlights().IsTracking(Card(1)));
    // Taken back while flying (a level controller would wait; the board
    // must not lose track either way).
    ASSERT_TRUE(harness_->stack.Undo());
    // Each card is in the group once, for its flight home.
    EXPECT_EQ(std::count(board_->GetFlights().GetCards().begin(), board_->GetFlights().GetCards().end(), Card(1)), 1);
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(harness_->Count(22), 2u);
    EXPECT_FALSE(Card(3)->GetDesc().free);
    EXPECT_EQ(harness_->Count(15), 0u);
}

// Cards 1, 2, 3 and 5 have values 1 to 4, so no two match in rank; the bonus pairs them all the
// same. Cards 6 and 7 do match, 9 and 22 both leaving 9, yet they stay because they are ordinary.
TEST_F(BoardTest, TheAllSpecialsBonusLeavesNoStaleHandlerForALaterUndo)
{
    // Specials 1, 2, 3 and 5: two pairs removed at once by the bonus; then
    // an ordinary pair whose undo must still report its cards back, so the
    // card under one of them is covered again.
    std::string level = Header(0, 0, "") + CardXml(1, 1, 100, 100, 1, true) + CardXml(2, 1, 220, 100, 2, true) +
                        CardXml(3, 1, 340, 100, 3, true) + CardXml(5, 1, 460, 100, 4, true) +
                        CardXml(6, 2, 600, 300, 9, false, "<under>8</under>") + CardXml(7, 1, 800, 300, 22, false) +
                        CardXml(8, 1, 620, 330, 30, false, "<over>6</over>") + "</level>";
    Start(Edition::kStandard, level);
    board_->RemoveAllFreePairs();
    // 29 is posted once for each pair, at the call and before the cards have landed.
    EXPECT_EQ(harness_->Count(29), 2u);
    ASSERT_TRUE(harness_->WaitIdle());
    // A handler left here would belong to the bonus pairs and could take the place of the one that
    // reports cards 6 and 7 home. Card 8 would then stay free after the undo.
    EXPECT_EQ(board_->GetFlights().GetHandlerCount(), 0u);
    EXPECT_EQ(board_->GetRemovedSpecialCount(), 4);
    EXPECT_EQ(harness_->Count(15), 1u);
    Pair(6, 7);
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_TRUE(Card(8)->GetDesc().free);
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_FALSE(Card(8)->GetDesc().free);
}

// Both sets of flights are running when the new level arrives: the removed pair in the board's
// group and a deal in the table's.
TEST_F(BoardTest, LoadingALevelWhileCardsFlyLeavesNoneTracked)
{
    Start(Edition::kStandard, FourCards());
    Pair(1, 2);
    harness_->stack.Execute(new nrCommand_TakeFromAddDeck(&board_->GetTable()));
    harness_->Frame();
    ASSERT_TRUE(board_->GetTable().HasFlightsRunning());
    // The pair and the deal on the stack belong to the level about to be replaced, so they must
    // not be left to undo into the new one.
    harness_->stack.Clear();
    ASSERT_TRUE(Load(FourCards()));
    // Only the new level's fly-in is tracked.
    for (const gcCard* card : board_->GetFlights().GetCards())
        EXPECT_NE(std::find(board_->GetLevelCards().begin(), board_->GetLevelCards().end(), card),
                  board_->GetLevelCards().end());
    // The new stock is laid down without flying, so right after the load the table has no flights
    // of its own.
    EXPECT_FALSE(board_->GetTable().HasFlightsRunning());
    ASSERT_TRUE(harness_->WaitIdle());
}

// With no special cards, nothing is left to clear once the first pair has landed, so 15 comes
// then. All four values leave 5 modulo 13, so any two of them pair.
TEST_F(BoardTest, ALevelWithoutSpecialCardsCompletesOncePerBall)
{
    Start(Edition::kStandard, Header(0, 0, "") + CardXml(1, 1, 200, 200, 5, false) +
                                  CardXml(2, 1, 400, 200, 18, false) + CardXml(3, 1, 600, 200, 31, false) +
                                  CardXml(4, 1, 800, 200, 44, false) + "</level>");
    Pair(1, 2);
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(harness_->Count(15), 1u);
    Pair(3, 4);
    ASSERT_TRUE(harness_->WaitIdle());
    // Polls of the idle group run the completion again; it posts no more.
    for (int i = 0; i < 5; ++i)
        board_->IsBusy();
    stage_->hub.FlushQueue();
    EXPECT_EQ(harness_->Count(15), 1u);
    // A ball's result counts removed special cards, so it is 0 here although four cards are gone.
    EXPECT_EQ(board_->GetBallResults(), (std::vector<int32_t>{0}));
    // The next ball posts it once more.
    ASSERT_TRUE(board_->NextBall());
    ASSERT_TRUE(harness_->WaitIdle());
    Pair(1, 2);
    ASSERT_TRUE(harness_->WaitIdle());
    // Count doesn't use up the events it counts: one 15 from each ball makes two.
    EXPECT_EQ(harness_->Count(15), 2u);
    EXPECT_EQ(board_->GetBallResults(), (std::vector<int32_t>{0, 0}));
}

TEST_F(BoardTest, AClickOnNothingAndABlockedBoardClearTheSelectionAndPost20)
{
    Start(Edition::kStandard, FourCards());
    EXPECT_EQ(harness_->Click(Card(1)), -109);
    EXPECT_EQ(board_->GetDeck().GetFirst(), Card(1));
    harness_->TakeEvents();
    // A point clear of all four cards, which lie around y 200 to 230 and reach no further right
    // than about x 600.
    stage_->mouse = KEL::KS_POINT(900, 500);
    EXPECT_EQ(board_->OnMouseDown(1), 1);
    EXPECT_EQ(board_->GetDeck().GetFirst(), nullptr);
    EXPECT_FALSE(Card(1)->GetDesc().selected);
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{20}));
    // Blocked, a click on a card does the same.
    board_->SetInputBlocked(true);
    EXPECT_EQ(harness_->Click(Card(2)), 1);
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{20}));
    EXPECT_FALSE(Card(2)->GetDesc().selected);
    board_->SetInputBlocked(false);
    EXPECT_EQ(harness_->Click(Card(2)), -109);
    // Inactive, nothing at all.
    board_->SetActive(false);
    EXPECT_EQ(board_->OnMouseDown(1), 0);
    // The 27 comes from the click on card 2 just before the board was made inactive; the click
    // after that added nothing.
    EXPECT_TRUE(harness_->TakeEvents() == std::vector<int32_t>{27});
}

// Selecting by the last hover would pick card 2, which the pointer has already left.
TEST_F(BoardTest, TheHoverIsTakenAgainBeforeEveryMouseDown)
{
    Start(Edition::kStandard, FourCards());
    harness_->PointAt(Card(2));
    ASSERT_TRUE(Card(2)->GetDesc().hovered);
    // The pointer moves to card 4 with no hover pass in between (as while
    // cards fly); the click belongs to card 4.
    stage_->mouse = KEL::KS_POINT(600, 200);
    // Goes straight to the board with only the mouse position changed, so the board starts from
    // the outdated hover on card 2.
    EXPECT_EQ(board_->OnMouseDown(1), -109);
    EXPECT_EQ(board_->GetDeck().GetFirst(), Card(4));
    EXPECT_FALSE(Card(2)->GetDesc().selected);
}

TEST_F(BoardTest, ARestartBringsEveryCardBackAndPosts11Then12And13)
{
    Start(Edition::kStandard, FourCards());
    Pair(1, 2);
    ASSERT_TRUE(harness_->WaitIdle());
    harness_->TakeEvents();
    // The first call succeeds and sets the cards flying, which is what makes the two calls after
    // it fail.
    ASSERT_TRUE(board_->RestartLevel());
    // Nothing restarts while cards fly.
    EXPECT_FALSE(board_->RestartLevel());
    EXPECT_FALSE(board_->NextBall());
    ASSERT_TRUE(harness_->WaitIdle());
    // The two refused calls added no events, and cards brought back by a restart don't post 22 as
    // undone ones do.
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{11, 12, 13}));
    for (const gcCard* card : board_->GetLevelCards()) {
        EXPECT_FALSE(card->GetDesc().removed);
        // A removed card had been moved to kRemovedLayer, so its layer has to be restored along
        // with its place.
        EXPECT_EQ(card->GetDesc().zLayer, card->GetInitialDesc().zLayer);
    }
    EXPECT_FALSE(Card(3)->GetDesc().free);
    EXPECT_TRUE(board_->GetBallResults().empty());
}

TEST_F(BoardTest, TheNextBallKeepsTheEarlierBallResults)
{
    // One stock card: the first take deals it and the second finds the stock empty.
    Start(Edition::kStandard, FourCards(1, 0));
    Pair(1, 2);
    ASSERT_TRUE(harness_->WaitIdle());
    // Keeps the harness from answering 17 with a re-deal, so that the empty take ends the ball.
    harness_->redealOnEmpty = false;
    board_->GetTable().TakeFromAddDeck();
    ASSERT_TRUE(harness_->WaitIdle());
    board_->GetTable().TakeFromAddDeck(); // empty: 17 ends the ball
    // Cards 1 and 2 are the special cards removed; card 3, the third, is still on the board.
    EXPECT_EQ(board_->GetBallResults(), (std::vector<int32_t>{2}));
    ASSERT_TRUE(board_->NextBall());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(board_->GetBallResults(), (std::vector<int32_t>{2}));
    // The running count starts again for the new ball, while the finished ball's 2 stays in the
    // results.
    EXPECT_EQ(board_->GetRemovedSpecialCount(), 0);
    Pair(1, 2);
    ASSERT_TRUE(harness_->WaitIdle());
    board_->GetTable().TakeFromAddDeck();
    ASSERT_TRUE(harness_->WaitIdle());
    board_->GetTable().TakeFromAddDeck();
    EXPECT_EQ(board_->GetBallResults(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(board_->GetPinsTotal(), 4);
}

TEST_F(BoardTest, FrameResults)
{
    // Each entry in balls is the number of special cards removed in that ball. The re-deals are
    // all made in the last ball.
    struct Case {
        const char* what;
        Edition edition;
        int32_t levelNumber;
        int32_t specials;
        std::vector<int32_t> balls;
        int32_t redeals;
        int32_t expected;
    };
    // In the third bowling level, 6 and 4 make all 10 special cards and give a spare, while 6 and
    // 2 make 8 and stay open. With no special cards at all, removing 0 of 0 is open, not a strike.
    const Case cases[] = {
        {"tenth frame, three balls", Edition::kBowling, 10, 10, {10, 4, 3}, 0, gcCardsBoard::kOpen},
        {"tenth frame, two strikes", Edition::kBowling, 10, 10, {10, 10}, 0, gcCardsBoard::kStrike},
        {"tenth frame, a spare", Edition::kBowling, 10, 10, {7, 3}, 1, gcCardsBoard::kSpare},
        {"a strike", Edition::kBowling, 3, 10, {10}, 0, gcCardsBoard::kStrike},
        {"all in two balls on a re-deal", Edition::kBowling, 3, 10, {6, 4}, 1, gcCardsBoard::kSpare},
        {"open", Edition::kBowling, 3, 10, {6, 2}, 1, gcCardsBoard::kOpen},
        {"nothing removed", Edition::kStandard, 4, 12, {0}, 0, gcCardsBoard::kOpen},
        {"no balls", Edition::kStandard, 4, 12, {}, 0, gcCardsBoard::kOpen},
        {"standard, all at once", Edition::kStandard, 10, 12, {12}, 0, gcCardsBoard::kStrike},
        {"standard tenth level, not recomputed", Edition::kStandard, 10, 10, {10, 10}, 0, gcCardsBoard::kStrike},
        {"no special cards at all", Edition::kStandard, 1, 0, {0}, 0, gcCardsBoard::kOpen},
    };
    for (const Case& c : cases) {
        Make(c.edition);
        // Two stock cards on two slots are gone after one take, and three reserve piles allow two
        // re-deals, enough for the one some cases need.
        std::string level = Header(2, 3, "", 0, c.levelNumber);
        // A case without special cards still gets one ordinary card, so its board isn't empty.
        for (int32_t i = 0; i < std::max(c.specials, 1); ++i)
            level += CardXml(i + 1, 1, 50.0f + 60.0f * static_cast<float>(i % 15), 100.0f + 120.0f * (i / 15.0f), i,
                             i < c.specials);
        ASSERT_TRUE(Load(level + "</level>"));
        ASSERT_TRUE(harness_->WaitIdle());
        // Each ball as the level plays it: the next ball brings every card
        // back, some special cards go, the stock runs out and 17 ends it.
        harness_->redealOnEmpty = false;
        for (size_t ball = 0; ball < c.balls.size(); ++ball) {
            if (ball > 0) {
                // NextBall refuses while cards fly, and the takes that ended the previous ball
                // were not waited for.
                ASSERT_TRUE(harness_->WaitIdle());
                ASSERT_TRUE(board_->NextBall());
                ASSERT_TRUE(harness_->WaitIdle());
            }
            if (ball + 1 == c.balls.size()) {
                for (int32_t r = 0; r < c.redeals; ++r) {
                    // A re-deal is made while the stock is still full; it counts even with no
                    // cards on the slots.
                    ASSERT_TRUE(board_->GetTable().Redeal());
                    ASSERT_TRUE(harness_->WaitIdle());
                }
            }
            int32_t left = c.balls[ball];
            for (gcCard* card : board_->GetSpecialCards()) {
                if (left > 0 && !card->GetDesc().removed) {
                    // Set directly on the card, since the special cards have values 0 to 11 at
                    // most and no two would pair by clicks. This gives the exact count the case
                    // asks for.
                    card->GetDesc().removed = true;
                    --left;
                }
            }
            while (board_->GetTable().GetStock().GetCount() > 0)
                board_->GetTable().TakeFromAddDeck();
            // The stock is empty by now, so this take deals nothing and posts the 17 that records
            // the ball.
            board_->GetTable().TakeFromAddDeck();
        }
        ASSERT_TRUE(harness_->WaitIdle());
        EXPECT_EQ(board_->GetBallResults(), c.balls) << c.what;
        EXPECT_EQ(board_->FrameResult(), c.expected) << c.what;
        // Clears the stage, board and harness in their safe order before the next case calls Make.
        TearDown();
    }
}

TEST_F(BoardTest, BusyCountsTheTablesFlightsWithoutRunningTheirCompletions)
{
    // Four stock cards on two slots last for two deals, and two reserve piles allow one re-deal,
    // so the third take is empty and starts it.
    Start(Edition::kStandard, FourCards(4, 2));
    harness_->stack.Execute(new nrCommand_TakeFromAddDeck(&board_->GetTable()));
    ASSERT_TRUE(harness_->WaitIdle());
    harness_->stack.Execute(new nrCommand_TakeFromAddDeck(&board_->GetTable()));
    ASSERT_TRUE(harness_->WaitIdle());
    // The empty take: 17, a re-deal, its staggered return under way.
    harness_->stack.Execute(new nrCommand_TakeFromAddDeck(&board_->GetTable()));
    harness_->Frame();
    EXPECT_TRUE(board_->IsBusy());
    // An undo now would take the re-deal back while its completion is
    // still to run; a controller that waits while busy never lets it.
    const size_t stockBefore = board_->GetTable().GetStock().GetCount();
    EXPECT_TRUE(board_->IsBusy());
    // Asking whether the board is busy must not move the return along: the stock holds the same
    // count before and after the question.
    EXPECT_EQ(board_->GetTable().GetStock().GetCount(), stockBefore);
    ASSERT_TRUE(harness_->WaitIdle());
    // All four cards are back, and the re-deal raised the deals used from 1 to 2.
    EXPECT_EQ(board_->GetTable().GetStock().GetCount(), 4u);
    EXPECT_EQ(board_->GetTable().GetDealsUsed(), 2);
}

// The slot starts with value 6 from the deck, and cards 1 and 2 carry 7 and 8, so each can follow
// the one before it on the chain.
TEST_F(BoardTest, BusyWhileAChainCardFliesOntoTheSlot)
{
    Start(Edition::kChain, Header(3, 0, "6 30 1") + CardXml(1, 1, 200, 200, 7, true) +
                               CardXml(2, 1, 400, 200, 8, true) + "</level>");
    EXPECT_EQ(board_->GetDeck().GetChainCard(), Card(10001));
    EXPECT_EQ(harness_->Click(Card(1)), -109);
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{33, 34, 35}));
    // The click makes card 1 the chain card and takes it off the board's list at once, before it
    // has landed on the slot.
    EXPECT_EQ(board_->GetDeck().GetChainCard(), Card(1));
    EXPECT_EQ(board_->GetBoardCards().size(), 1u);
    // The board's own group is idle; the slot's is not.
    EXPECT_TRUE(board_->GetFlights().Poll());
    EXPECT_TRUE(board_->IsBusy());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(board_->GetTable().GetSlot(0).GetTopCard(), Card(1));
    // Chain completion comes with 14.
    EXPECT_EQ(harness_->Click(Card(2)), -109);
    ASSERT_TRUE(harness_->WaitIdle());
    // Both special cards have now gone onto the chain, which completes the ball.
    EXPECT_EQ(harness_->Count(15), 1u);
    // Undo: the card flies home, the slot's card below it is the chain card.
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(board_->GetDeck().GetChainCard(), Card(1));
    EXPECT_FLOAT_EQ(Card(2)->GetTransform().position.x, 400.0f);
    // The card back on the board is card 2; card 1 stays on the slot, since only the last click
    // was undone.
    EXPECT_EQ(board_->GetBoardCards().size(), 1u);
}
