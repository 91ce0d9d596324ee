// The card table: the stock, the slots and the abyss through a level's
// life: dealing, re-deals, undoing deals and empty takes exactly, the
// stock click, the chain edition's slot, slots added and taken away while
// their cards are listed elsewhere or still flying, and the events the
// table posts and hears.
#include "game/play/table/CardTable.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "game/play/commands/GameCommands.h"
#include "tests/support/PlayHarness.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

using KelTest::Edition;

namespace {

std::string Level(int32_t stock, int32_t reserve, const std::string& deck, const std::string& cards = "")
{
    return "<level levelNumber='1' numberOfBonusCards='0' numberOfCardsInStockPile='" + std::to_string(stock) +
           "' numberOfReservePiles='" + std::to_string(reserve) + "' deck='" + deck + "'>" + cards + "</level>";
}

// Two free special board cards well above the table row.
const char* kTwoBoardCards = "<card id='1' zLayer='1' x='200' y='200' angle='0' assignedValue='5' isSpecial='1'/>"
                             "<card id='2' zLayer='1' x='400' y='200' angle='0' assignedValue='18' isSpecial='1'/>";

class TableTest : public ::testing::Test {
protected:
    void Start(Edition edition, const std::string& level, int32_t slots = 2)
    {
        stage_ = std::make_unique<KelTest::PlayStage>(edition);
        board_ = std::make_unique<gcCardsBoard>(&stage_->sheet);
        harness_ = std::make_unique<KelTest::LevelHarness>(*board_, *stage_);
        pugi::xml_document settings;
        ASSERT_TRUE(KelTest::LoadShippedSettings(settings));
        board_->ApplySettings(settings.document_element());
        Table().ApplySettings(settings.document_element());
        harness_->SetSlots(slots);
        ASSERT_TRUE(document_.load_string(level.c_str()));
        ASSERT_TRUE(board_->LoadLevel(document_.child("level"), &stage_->player));
        board_->SetLevelRunning(true);
        ASSERT_TRUE(harness_->WaitIdle());
        harness_->TakeEvents();
    }
    void TearDown() override
    {
        harness_.reset();
        board_.reset();
        stage_.reset();
    }

    gcCardTable& Table() { return board_->GetTable(); }
    // The ids on a pile, bottom first.
    static std::vector<int32_t> Ids(const gcPile& pile)
    {
        std::vector<int32_t> ids;
        for (const gcPile::Entry& entry : pile.GetEntries())
            ids.push_back(entry.card->GetDesc().id);
        return ids;
    }
    gcCard* Card(int32_t id)
    {
        for (gcCard* card : board_->GetDeck().GetCards()) {
            if (card->GetDesc().id == id)
                return card;
        }
        return nullptr;
    }
    void Deal()
    {
        harness_->stack.Execute(new nrCommand_TakeFromAddDeck(&Table()));
        ASSERT_TRUE(harness_->WaitIdle());
    }

    std::unique_ptr<KelTest::PlayStage> stage_;
    std::unique_ptr<gcCardsBoard> board_;
    std::unique_ptr<KelTest::LevelHarness> harness_;
    pugi::xml_document document_;
};

} // namespace

TEST_F(TableTest, ReservePilesGiveTheReDealsLeft)
{
    struct Case {
        int32_t reserve;
        int32_t redeals;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{-4, 0}}) {
        Start(Edition::kStandard, Level(4, c.reserve, ""));
        EXPECT_EQ(Table().GetRedealLimit(), std::max(1, c.reserve));
        EXPECT_EQ(Table().GetLabelText(), std::to_wstring(c.redeals)) << c.reserve;
        int32_t redeals = 0;
        while (Table().Redeal()) {
            ++redeals;
            ASSERT_TRUE(harness_->WaitIdle());
        }
        EXPECT_EQ(redeals, c.redeals) << c.reserve;
        EXPECT_EQ(Table().GetLabelText(), L"0");
        TearDown();
    }
}

TEST_F(TableTest, TheStockIsFilledFirstCardOnTopWithItsPresetValues)
{
    Start(Edition::kStandard, Level(4, 0, "7 9"));
    EXPECT_EQ(Ids(Table().GetStock()), (std::vector<int32_t>{10004, 10003, 10002, 10001}));
    EXPECT_EQ(Card(10001)->GetDesc().value, 7);
    EXPECT_EQ(Card(10002)->GetDesc().value, 9);
    EXPECT_EQ(Card(10001)->GetInitialDesc().value, 7);
    EXPECT_EQ(Card(10003)->GetInitialDesc().value, -1);
    EXPECT_FALSE(Card(10001)->GetDesc().free);
}

TEST_F(TableTest, TheSecondDealOfThreeCardsOntoTwoSlotsAndItsUndo)
{
    Start(Edition::kStandard, Level(3, 0, "", kTwoBoardCards));
    Deal();
    EXPECT_EQ(Ids(Table().GetSlot(0)), (std::vector<int32_t>{10001}));
    EXPECT_EQ(Ids(Table().GetSlot(1)), (std::vector<int32_t>{10002}));
    harness_->TakeEvents();
    Deal();
    // The stock runs out after the first slot.
    EXPECT_EQ(Ids(Table().GetSlot(0)), (std::vector<int32_t>{10001, 10003}));
    EXPECT_EQ(Ids(Table().GetSlot(1)), (std::vector<int32_t>{10002}));
    EXPECT_EQ(Table().GetStock().GetCount(), 0u);
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{25, 26}));
    EXPECT_TRUE(Card(10003)->GetDesc().free);

    // Its undo takes back what it dealt, and only that: the second slot
    // keeps the card of the first deal.
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Ids(Table().GetSlot(0)), (std::vector<int32_t>{10001}));
    EXPECT_EQ(Ids(Table().GetSlot(1)), (std::vector<int32_t>{10002}));
    EXPECT_EQ(Ids(Table().GetStock()), (std::vector<int32_t>{10003}));
    EXPECT_FALSE(Card(10003)->GetDesc().free);
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{16}));

    // The first deal's undo: newest first, so the stock's order is back.
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Ids(Table().GetStock()), (std::vector<int32_t>{10003, 10002, 10001}));
    EXPECT_EQ(Table().GetSlot(0).GetCount() + Table().GetSlot(1).GetCount(), 0u);
}

TEST_F(TableTest, AClickOnTheEmptyStockSendsTheCommandThenSeventeen)
{
    Start(Edition::kStandard, Level(0, 0, "", kTwoBoardCards));
    // The back sprite's picture gives the empty stock its rectangle.
    Table().GetStock().GetBackSprite().BindTexture(stage_->recording.Renderer().CreateTexture(72, 100));
    Table().GetStock().SetPosition(Table().GetStock().GetPosition());
    harness_->redealOnEmpty = false;
    EXPECT_EQ(harness_->ClickStock(), -109);
    EXPECT_EQ(harness_->commands, (std::vector<std::string>{"level_take_from_add_deck"}));
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{17}));
    // The take is still recorded.
    EXPECT_EQ(harness_->stack.GetCount(), 1u);

    // Locked, the stock sends nothing; the click goes on to the cards.
    Table().SetAddDeckLocked(true);
    EXPECT_EQ(harness_->ClickStock(), 1);
    EXPECT_EQ(harness_->commands.size(), 1u);
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{20}));
    // Only the left button deals.
    Table().SetAddDeckLocked(false);
    stage_->mouse = KEL::KS_POINT(static_cast<int32_t>(Table().GetStock().GetPosition().x),
                                  static_cast<int32_t>(Table().GetStock().GetPosition().y));
    EXPECT_FALSE(Table().OnClick(2));

    // Not running, an empty stock deals nothing and posts no 17.
    board_->SetLevelRunning(false);
    EXPECT_TRUE(Table().TakeFromAddDeck().empty());
    EXPECT_EQ(harness_->TakeEvents(), (std::vector<int32_t>{25}));
}

TEST_F(TableTest, TheChainEditionStartsWithOneCardOnItsOneSlot)
{
    Start(Edition::kChain, Level(5, 0, "4 20 33"), 3);
    ASSERT_EQ(Table().GetSlotCount(), 1u);
    EXPECT_EQ(Ids(Table().GetSlot(0)), (std::vector<int32_t>{10001}));
    EXPECT_EQ(board_->GetDeck().GetChainCard(), Card(10001));
    EXPECT_EQ(Card(10001)->GetDesc().value, 4);
    // The label counts the stock.
    EXPECT_EQ(Table().GetLabelText(), L"4");
    Deal();
    EXPECT_EQ(Table().GetLabelText(), L"3");
    EXPECT_EQ(board_->GetDeck().GetChainCard(), Card(10002));
    // A re-deal is never allowed in the chain edition.
    EXPECT_FALSE(Table().Redeal());
    // The undo makes the slot's card before it the chain card again.
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(board_->GetDeck().GetChainCard(), Card(10001));
    EXPECT_EQ(Table().GetLabelText(), L"4");
}

TEST_F(TableTest, UndoingAnEmptyTakeGivesBackTheReDealThatFollowedIt)
{
    Start(Edition::kStandard, Level(3, 2, "", kTwoBoardCards));
    Deal();
    Deal();
    ASSERT_EQ(Table().GetStock().GetCount(), 0u);
    const std::vector<int32_t> slot0 = Ids(Table().GetSlot(0));
    const std::vector<int32_t> slot1 = Ids(Table().GetSlot(1));
    // The empty take: 17, and the re-deal sends the slots back one after
    // the other.
    Deal();
    EXPECT_EQ(Table().GetDealsUsed(), 2);
    EXPECT_EQ(Ids(Table().GetStock()), (std::vector<int32_t>{10003, 10001, 10002}));
    EXPECT_EQ(Table().GetSlot(0).GetCount() + Table().GetSlot(1).GetCount(), 0u);
    // A deal from the re-dealt stock, and its undo.
    Deal();
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    // The empty take's undo: every card back where it lay, the deal given back.
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Ids(Table().GetSlot(0)), slot0);
    EXPECT_EQ(Ids(Table().GetSlot(1)), slot1);
    EXPECT_EQ(Table().GetStock().GetCount(), 0u);
    EXPECT_EQ(Table().GetDealsUsed(), 1);
    EXPECT_EQ(Table().GetLabelText(), L"1");
    for (int32_t id : {10001, 10002, 10003})
        EXPECT_TRUE(Card(id)->GetDesc().free) << id;
}

TEST_F(TableTest, UndoingAnEmptyTakeWithoutAReDealChangesNothing)
{
    Start(Edition::kStandard, Level(2, 0, "", kTwoBoardCards));
    Deal();
    Deal(); // empty: 17, and no re-deal is left
    EXPECT_EQ(Table().GetDealsUsed(), 1);
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Table().GetDealsUsed(), 1);
    EXPECT_EQ(Table().GetLabelText(), L"0");
    EXPECT_EQ(Ids(Table().GetSlot(0)), (std::vector<int32_t>{10001}));
    EXPECT_EQ(Ids(Table().GetSlot(1)), (std::vector<int32_t>{10002}));
}

TEST_F(TableTest, SlotsAddedWhileTheAbyssNamesThemThenAPairUndone)
{
    // Two slot cards of one rank; many slots added while they lie in the
    // abyss, which must still send them back to their own slots.
    Start(Edition::kStandard, Level(4, 0, "5 18 30 31", kTwoBoardCards));
    Deal();
    gcCard* a = Table().GetSlot(0).GetTopCard();
    gcCard* b = Table().GetSlot(1).GetTopCard();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(harness_->Click(a), -109);
    EXPECT_EQ(harness_->Click(b), -109);
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Ids(Table().GetAbyss()), (std::vector<int32_t>{10001, 10002}));
    for (int32_t count : {3, 5, 8}) {
        harness_->SetSlots(count);
        ASSERT_EQ(Table().GetSlotCount(), static_cast<size_t>(count));
    }
    ASSERT_TRUE(harness_->Undo());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Ids(Table().GetSlot(0)), (std::vector<int32_t>{10001}));
    EXPECT_EQ(Ids(Table().GetSlot(1)), (std::vector<int32_t>{10002}));
    EXPECT_EQ(Table().GetAbyss().GetCount(), 0u);
    // The row is laid out for eight slots, centred on its point.
    const float first = Table().GetStock().GetPosition().x;
    const float last = Table().GetSlot(7).GetPosition().x;
    EXPECT_FLOAT_EQ((first + last) / 2.0f, Table().GetRowCentre().x);
    EXPECT_FLOAT_EQ(Table().GetSlot(1).GetPosition().x - Table().GetSlot(0).GetPosition().x,
                    Table().GetOffsetBetweenSlots().x);
}

TEST_F(TableTest, SlotsTakenAwayWhileCardsFlyOntoThemAndTheAbyssNamesThem)
{
    Start(Edition::kStandard, Level(9, 0, "1 2 15 3 4 5", kTwoBoardCards), 3);
    Deal();
    // A pair of the second and third slots' cards goes to the abyss.
    gcCard* b = Table().GetSlot(1).GetTopCard();
    gcCard* c = Table().GetSlot(2).GetTopCard();
    ASSERT_EQ(b->GetDesc().value % 13, c->GetDesc().value % 13);
    EXPECT_EQ(harness_->Click(b), -109);
    EXPECT_EQ(harness_->Click(c), -109);
    ASSERT_TRUE(harness_->WaitIdle());
    // The next deal is still flying when the slots are taken away.
    harness_->stack.Execute(new nrCommand_TakeFromAddDeck(&Table()));
    ASSERT_TRUE(Table().HasFlightsRunning());
    harness_->SetSlots(1);
    ASSERT_EQ(Table().GetSlotCount(), 1u);
    // The taken slots' cards lie on the stock, without flights, face down.
    EXPECT_EQ(Ids(Table().GetStock()), (std::vector<int32_t>{10009, 10008, 10007, 10006, 10005}));
    for (int32_t id : {10005, 10006}) {
        EXPECT_EQ(Card(id)->GetQueuedFlightCount(), 0u) << id;
        EXPECT_FALSE(Card(id)->GetDesc().free) << id;
        EXPECT_FALSE(Card(id)->IsFaceShown()) << id;
    }
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Ids(Table().GetSlot(0)), (std::vector<int32_t>{10001, 10004}));
    // The abyss names the stock in the taken slots' place: undoing the pair
    // sends both cards there.
    harness_->stack.Undo(); // the deal
    ASSERT_TRUE(harness_->WaitIdle());
    ASSERT_TRUE(harness_->Undo()); // the pair
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Table().GetAbyss().GetCount(), 0u);
    const std::vector<int32_t> stock = Ids(Table().GetStock());
    EXPECT_EQ(stock.back(), 10003);
    EXPECT_EQ(stock[stock.size() - 2], 10002);
}

TEST_F(TableTest, TheSlotCountIsAtLeastOneAndAtMostEight)
{
    Start(Edition::kStandard, Level(3, 0, ""));
    struct Case {
        int32_t wanted;
        size_t slots;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{4, 4}, Case{1000000, 8}, Case{1, 1}}) {
        harness_->SetSlots(c.wanted);
        EXPECT_EQ(Table().GetSlotCount(), c.slots) << c.wanted;
        EXPECT_EQ(Table().GetDrawOrder().size(), c.slots + 2) << c.wanted;
    }
    // Another counter changes nothing.
    stage_->hub.DispatchPlistEvent(KEL::kEventPropertyChanged, false, "player_money", stage_->player.GetCounters());
    EXPECT_EQ(Table().GetSlotCount(), 1u);
}

TEST_F(TableTest, PilesWhoseTopCardFliesAreDrawnLast)
{
    Start(Edition::kStandard, Level(6, 0, "", kTwoBoardCards), 3);
    harness_->stack.Execute(new nrCommand_TakeFromAddDeck(&Table()));
    harness_->Frame();
    const std::vector<gcPile*>& order = Table().GetDrawOrder();
    ASSERT_EQ(order.size(), 5u);
    // Stock and abyss first (their tops are still), then the three slots.
    EXPECT_EQ(order[0], &Table().GetStock());
    EXPECT_EQ(order[1], &Table().GetAbyss());
    for (size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(order[i]->GetTopCard()->GetDesc().flying);
}

TEST_F(TableTest, ARestartSendsTheAbyssAndTheSlotsBackToTheStock)
{
    Start(Edition::kStandard, Level(4, 3, "5 18", kTwoBoardCards));
    Deal();
    EXPECT_EQ(harness_->Click(Table().GetSlot(0).GetTopCard()), -109);
    EXPECT_EQ(harness_->Click(Table().GetSlot(1).GetTopCard()), -109);
    ASSERT_TRUE(harness_->WaitIdle());
    Deal();
    ASSERT_TRUE(Table().Redeal());
    ASSERT_TRUE(harness_->WaitIdle());
    ASSERT_TRUE(board_->RestartLevel());
    ASSERT_TRUE(harness_->WaitIdle());
    EXPECT_EQ(Table().GetDealsUsed(), 1);
    EXPECT_EQ(Table().GetStock().GetCount(), 4u);
    EXPECT_EQ(Table().GetAbyss().GetCount(), 0u);
    EXPECT_EQ(Table().GetSlot(0).GetCount() + Table().GetSlot(1).GetCount(), 0u);
}

TEST_F(TableTest, SlotsMadeBeforeTheSettingsTakeThemWhenTheyAreRead)
{
    stage_ = std::make_unique<KelTest::PlayStage>(Edition::kStandard);
    board_ = std::make_unique<gcCardsBoard>(&stage_->sheet);
    harness_ = std::make_unique<KelTest::LevelHarness>(*board_, *stage_);
    // The slot count first (a profile's counters are set while it loads),
    // the settings after.
    harness_->SetSlots(3);
    ASSERT_EQ(Table().GetSlotCount(), 3u);
    EXPECT_FALSE(Table().GetSlot(0).IsFace());
    pugi::xml_document settings;
    ASSERT_TRUE(KelTest::LoadShippedSettings(settings));
    Table().ApplySettings(settings.document_element());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Table().GetSlot(i).IsFace()) << i;
        EXPECT_EQ(Table().GetSlot(i).Get("back_sprite").GetString(),
                  Table().GetSlotTemplate().Get("back_sprite").GetString());
        EXPECT_FLOAT_EQ(Table().GetSlot(i).GetFlyProperty().GetTime(), Table().GetSlotTemplate().GetFlyProperty().GetTime());
    }
    // Still in their row.
    EXPECT_FLOAT_EQ(Table().GetSlot(1).GetPosition().x - Table().GetSlot(0).GetPosition().x,
                    Table().GetOffsetBetweenSlots().x);
}
