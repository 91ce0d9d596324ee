// Piles and card flights: flight descriptions, flight groups (landing
// handlers, completion, cancelling), the pile's layout, moves with their
// origins, the staggered move's timing and the pile's click and hover.
#include "game/play/table/Pile.h"
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/window/Input.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/cards/Deck.h"
#include "game/play/state/GameState.h"
#include "game/play/table/FlyProperty.h"
#include "game/play/table/FlyQueue.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using KEL::KS_TRANSFORM3;
using KEL::KS_VEC2f;
using KEL::KS_VEC3f;

namespace {

// Half a turn in radians, which is also what one unit of a turnover attribute adds to the target's
// rotation.
constexpr float kPi = std::numbers::pi_v<float>;

// Drives cards by hand: a test sets the frame time and the pointer through globals, and Step takes
// the place of the game loop. The deck makes the cards, and the renderer records draw calls, so
// the tests can count what was drawn.
class PileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recording_.Ok());
        // Thirteen columns of 72 by six rows of 100 pixels; the pointer tests count on cards of 72
        // by 100.
        sheet_.SetTexture(recording_.Renderer().CreateTexture(13 * 72, 6 * 100));
        SetEventHub(&hub_);
        // Chain mode, the flight flag and the frame time are globals, so each test sets them back
        // instead of taking over what an earlier one left.
        SetChainMode(0);
        SetCardInFlight(false);
        KEL::gMousePosition = &mouse_;
        KEL::gFrameDelta = 0.0f;
    }
    void TearDown() override
    {
        // The pointer and the hub are members of the fixture, so the globals naming them are
        // cleared before they are destroyed.
        KEL::gMousePosition = nullptr;
        SetEventHub(nullptr);
        SetCardInFlight(false);
    }

    gcCard* NewCard(int32_t id, float x = 0.0f, float y = 0.0f)
    {
        gcCard* card = deck_.CreateCard();
        gcCardDesc d;
        d.id = id;
        // Keeps the value within 0 to 51 whatever non-negative id a test picks; ids 0 and 52 would
        // share a value.
        d.value = id % 52;
        d.position = {x, y};
        card->SetDesc(d);
        return card;
    }

    // The document lives only for this call, so the pile has to take all it needs from the node
    // while loading.
    static void Load(gcPile& pile, const std::string& xml)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml.c_str())) << xml;
        pile.LoadFromXml(document.first_child());
    }

    // One frame for every card given.
    static void Step(const std::vector<gcCard*>& cards, float dt)
    {
        // Only the listed cards move; a test can leave one out to hold its flight back. The frame
        // time stays set after the call.
        KEL::gFrameDelta = dt;
        for (gcCard* card : cards)
            card->Update();
    }

    KelTest::RecordingRenderer recording_;
    gcCardSheet sheet_;
    KEL::KCEventHub hub_;
    // The deck is given a pointer to the sheet, so the sheet is declared before it and destroyed
    // after it.
    gcDeck deck_{&sheet_, gcDeck::kModePairs};
    KEL::KS_POINT mouse_;
};

// Target for the flight callbacks, which are plain functions with an untyped context pointer: the
// static functions cast that pointer back to the counter. Landed ids are kept in landing order, so
// tests can check the order as well as the number.
struct Counter {
    int completions = 0;
    std::vector<int32_t> landed;
    static void Complete(void* self) { ++static_cast<Counter*>(self)->completions; }
    static void Land(void* self, gcCard* card) { static_cast<Counter*>(self)->landed.push_back(card->GetDesc().id); }
};

KS_TRANSFORM3 At(float x, float y)
{
    KS_TRANSFORM3 t;
    t.SetPosition(x, y, 0.0f);
    return t;
}

} // namespace

TEST_F(PileTest, AFlightDescriptionReadsItsAttributesAndTurnsTheTarget)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<f time='0.4' turnover='0 1 2' delayminmax='0.1 0.2'/>"));
    gcFlyProperty flight;
    flight.LoadFromXml(document.first_child());
    EXPECT_FLOAT_EQ(flight.GetTime(), 0.4f);
    EXPECT_FLOAT_EQ(flight.GetDelayRange().x, 0.1f);
    EXPECT_FLOAT_EQ(flight.GetDelayRange().y, 0.2f);
    // The delay is random, so only its bounds can be checked; several draws make a value outside
    // them more likely to show.
    for (int i = 0; i < 20; ++i) {
        const float delay = flight.GetRandomDelay();
        EXPECT_GE(delay, 0.1f);
        EXPECT_LE(delay, 0.2f);
    }
    KS_TRANSFORM3 to = At(10, 20);
    // The start angle shows that turns are added to the target's own rotation: a z turnover of 2
    // gives 0.5 + 2 pi, and the reverse call 0.5 - 2 pi. The third call uses the vector passed in
    // instead of the loaded turnover, so x turns by pi and y not at all.
    to.rotation.z = 0.5f;
    flight.SetFromTo(At(0, 0), to);
    EXPECT_FLOAT_EQ(flight.GetTo().rotation.x, 0.0f);
    EXPECT_FLOAT_EQ(flight.GetTo().rotation.y, kPi);
    EXPECT_FLOAT_EQ(flight.GetTo().rotation.z, 0.5f + 2 * kPi);
    flight.SetFromToReverse(At(0, 0), to);
    EXPECT_FLOAT_EQ(flight.GetTo().rotation.y, -kPi);
    EXPECT_FLOAT_EQ(flight.GetTo().rotation.z, 0.5f - 2 * kPi);
    flight.SetFromToTurn(At(0, 0), to, KS_VEC3f(1, 0, 0));
    EXPECT_FLOAT_EQ(flight.GetTo().rotation.x, kPi);
    EXPECT_FLOAT_EQ(flight.GetTo().rotation.y, 0.0f);
    EXPECT_FLOAT_EQ(flight.GetFrom().position.x, 0.0f);

    // Missing attributes read as 0; a short turnover is none at all.
    ASSERT_TRUE(document.load_string("<f turnover='1 1'/>"));
    gcFlyProperty empty;
    empty.LoadFromXml(document.first_child());
    EXPECT_FLOAT_EQ(empty.GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(empty.GetTurnover().x, 0.0f);
    EXPECT_FLOAT_EQ(empty.GetDelayRange().y, 0.0f);
}

TEST_F(PileTest, ATurnoverOfTwoSpinsOneWholeTurnAboutZ)
{
    gcPile pile("p");
    Load(pile, "<pile><fly_property time='1' turnover='0 0 2'/>"
               "<params><param key='position' value='100 100'/><param key='is_face' value='true'/></params></pile>");
    gcPile dest("d");
    Load(dest, "<pile><params><param key='position' value='300 100'/><param key='is_face' value='true'/></params>"
               "</pile>");
    gcCard* card = NewCard(1);
    pile.AddCard(card);
    pile.MoveTopTo(dest);
    // Half of the one-second flight: x goes from 100 to 200 on the way to 300, and z reaches half
    // of the two pi. Time and turnover come from the pile the card leaves, as the destination sets
    // neither.
    Step({card}, 0.5f);
    // Half way: half a turn, half way along.
    EXPECT_NEAR(card->GetTransform().rotation.z, kPi, 1e-4);
    EXPECT_NEAR(card->GetTransform().position.x, 200.0f, 1e-3);
    // Together 1.1 s, more than the flight takes: the card must stop on its target and not run
    // past it. The angle stays at two pi and is not reduced to 0.
    Step({card}, 0.6f);
    EXPECT_NEAR(card->GetTransform().rotation.z, 2 * kPi, 1e-5);
    EXPECT_NEAR(card->GetTransform().position.x, 300.0f, 1e-4);
    EXPECT_FALSE(card->GetDesc().flying);
}

TEST_F(PileTest, CardPositionsFanOutToMaxDrawCardsThenStay)
{
    gcPile pile("fan");
    Load(pile, "<pile><params><param key='position' value='100 200'/><param key='shift_first' value='5 0'/>"
               "<param key='shift_one' value='10 -2'/><param key='max_draw_cards' value='3'/></params></pile>");
    struct Case {
        size_t index;
        KS_VEC2f expected;
    };
    // The place is position + shift_first + min(index, max_draw_cards) x shift_one. Index 3 gives
    // 100 + 5 + 30 = 135 and 200 - 6 = 194, and so does every later one. A maximum of 3 therefore
    // gives four different places.
    const Case cases[] = {
        {0, {105, 200}}, {1, {115, 198}}, {2, {125, 196}}, {3, {135, 194}}, {4, {135, 194}}, {50, {135, 194}},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(pile.CardPosition(c.index).x, c.expected.x) << c.index;
        EXPECT_FLOAT_EQ(pile.CardPosition(c.index).y, c.expected.y) << c.index;
    }
    // The defaults: at the position, one card fanned, face down.
    gcPile plain("plain");
    EXPECT_EQ(plain.Get("debug_name").GetString(), "plain");
    EXPECT_EQ(plain.GetMaxDrawCards(), 1u);
    EXPECT_FALSE(plain.IsFace());
    EXPECT_FLOAT_EQ(plain.CardPosition(7).x, 0.0f);

    // Setting the position lays the cards out again and moves the back.
    std::vector<gcCard*> cards;
    for (int i = 0; i < 5; ++i) {
        cards.push_back(NewCard(i));
        pile.AddCard(cards.back());
    }
    // From the new origin, card 1 lies at 5 + 10 = 15. Card 4 is held at index 3 and lies at 5 +
    // 30 = 35.
    pile.SetPosition(KS_VEC2f(0, 0));
    EXPECT_FLOAT_EQ(cards[1]->GetTransform().position.x, 15.0f);
    EXPECT_FLOAT_EQ(cards[4]->GetTransform().position.x, 35.0f);
    EXPECT_FLOAT_EQ(pile.GetTransform()->position.x, 0.0f);
}

TEST_F(PileTest, MovesRememberTheirOriginAndOnlyThoseReturn)
{
    gcPile stock("deck");
    gcPile slot("add");
    Load(slot, "<pile><params><param key='position' value='300 0'/><param key='is_face' value='true'/></params>"
               "</pile>");
    gcCard* added = NewCard(1);
    gcCard* flown = NewCard(2);
    gcCard* moved = NewCard(3);
    slot.AddCard(added);
    EXPECT_EQ(added->GetDesc().angle, 0.0f);
    slot.FlyCardIn(flown, KS_VEC3f(0, 0, 0));
    stock.AddCard(moved);
    // Only a move from pile to pile records an origin; cards added or flown in have none. A second
    // move finds the stock empty and returns null.
    EXPECT_EQ(stock.MoveTopTo(slot), moved);
    EXPECT_EQ(stock.MoveTopTo(slot), nullptr);
    ASSERT_EQ(slot.GetCount(), 3u);
    EXPECT_EQ(slot.GetEntries()[0].origin, nullptr);
    EXPECT_EQ(slot.GetEntries()[1].origin, nullptr);
    EXPECT_EQ(slot.GetEntries()[2].origin, &stock);

    // Cards without an origin stay; the one with its origin flies back.
    EXPECT_FALSE(slot.ReturnCard(added));
    EXPECT_FALSE(slot.ReturnCard(flown));
    EXPECT_FALSE(slot.ReturnCard(NewCard(9)));
    EXPECT_EQ(slot.GetCount(), 3u);
    EXPECT_TRUE(slot.ReturnCard(moved));
    EXPECT_EQ(slot.GetCount(), 2u);
    ASSERT_EQ(stock.GetCount(), 1u);
    // Going back is a move like any other, so the slot is now recorded as the origin. That is why
    // ReturnAllToOrigin further down sends the card to the slot once more.
    EXPECT_EQ(stock.GetEntries()[0].origin, &slot);

    // A transfer is no flight and takes the destination's face state.
    gcPile abyss("abyss");
    Load(abyss, "<pile><params><param key='is_face' value='true'/></params></pile>");
    // Cleared first, so that a free card after the transfer can only be due to the face-up
    // destination.
    added->SetFree(false);
    EXPECT_TRUE(slot.TransferCard(added, abyss));
    // The card has already left the slot, so a second transfer finds nothing to move and reports
    // false.
    EXPECT_FALSE(slot.TransferCard(added, abyss));
    EXPECT_TRUE(added->GetDesc().free);
    EXPECT_EQ(added->GetQueuedFlightCount(), 0u);
    EXPECT_EQ(abyss.GetEntries()[0].origin, &slot);

    // Every card with an origin goes back to it; the others stay.
    stock.ReturnAllToOrigin();
    EXPECT_EQ(stock.GetCount(), 0u);
    EXPECT_EQ(slot.GetTopCard(), moved);
    // The flown card never had an origin and goes; the moved one has just come back from the stock
    // and stays.
    slot.RemoveEntriesWithoutOrigin();
    ASSERT_EQ(slot.GetCount(), 1u);
    EXPECT_EQ(slot.GetTopCard(), moved);
}

TEST_F(PileTest, MoveAllToPlacesTopFirstWithoutFlights)
{
    gcPile from("from");
    gcPile to("to");
    Load(to, "<pile><params><param key='position' value='50 60'/><param key='shift_one' value='1 0'/>"
             "<param key='max_draw_cards' value='9'/></params></pile>");
    std::vector<gcCard*> cards = {NewCard(1), NewCard(2), NewCard(3)};
    for (gcCard* card : cards) {
        card->SetFree(true);
        from.AddCard(card);
    }
    // Taking from the top each time reverses the order: card 3 ends at the bottom at x 50, card 2
    // at 51 and card 1 on top at 52.
    from.MoveAllTo(to);
    EXPECT_EQ(from.GetCount(), 0u);
    ASSERT_EQ(to.GetCount(), 3u);
    EXPECT_EQ(to.GetEntries()[0].card, cards[2]);
    EXPECT_EQ(to.GetTopCard(), cards[0]);
    EXPECT_FLOAT_EQ(cards[2]->GetTransform().position.x, 50.0f);
    EXPECT_FLOAT_EQ(cards[0]->GetTransform().position.x, 52.0f);
    for (gcCard* card : cards) {
        EXPECT_FALSE(card->GetDesc().free);
        EXPECT_EQ(card->GetQueuedFlightCount(), 0u);
    }
}

TEST_F(PileTest, AnInstantFlightLandsOnTheNextUpdateAndTheLandingHandlerRuns)
{
    gcPile stock("deck");
    gcPile slot("add");
    Load(slot, "<pile><params><param key='position' value='200 100'/><param key='is_face' value='true'/></params>"
               "</pile>");
    gcCard* card = NewCard(4);
    stock.AddCard(card);
    EXPECT_FALSE(card->GetDesc().free);
    stock.MoveTopTo(slot);
    // Without a fly_property the flight takes no time, yet it still waits in the queue. The card
    // becomes free only on landing, so between the move and the next update it is under way and
    // not free.
    EXPECT_TRUE(slot.GetFlyQueue().HasCardsInFlight());
    EXPECT_FALSE(card->GetDesc().free);
    Step({card}, 1.0f / 60);
    EXPECT_FALSE(slot.GetFlyQueue().HasCardsInFlight());
    EXPECT_TRUE(card->GetDesc().free);
    EXPECT_FLOAT_EQ(card->GetTransform().position.x, 200.0f);
}

TEST_F(PileTest, AGroupThatReceivesNoCardCompletesOnTheNextPoll)
{
    gcPile empty("empty");
    gcPile dest("dest");
    Counter counter;
    // With no card to fly there is no landing to trigger the completion, and it is not run inside
    // the call either; polling the destination's group does it.
    empty.MoveAllStaggered(dest, &counter, &Counter::Complete);
    EXPECT_EQ(counter.completions, 0);
    EXPECT_TRUE(dest.GetFlyQueue().Poll());
    EXPECT_EQ(counter.completions, 1);
    // A completion left set runs again on every poll of the idle group.
    EXPECT_TRUE(dest.GetFlyQueue().Poll());
    EXPECT_EQ(counter.completions, 2);
}

TEST_F(PileTest, AStaggeredMoveLandsTheLastCardAFifthOfASecondLaterForFiveCards)
{
    // The wide delay range must not affect this move, which replaces it with its own steps for
    // each card and puts it back afterwards.
    gcPile slot("add");
    Load(slot, "<pile><fly_property time='0.3' delayminmax='0.5 0.9'/>"
               "<params><param key='is_face' value='true'/></params></pile>");
    gcPile stock("deck");
    Load(stock, "<pile><params><param key='position' value='0 500'/></params></pile>");
    std::vector<gcCard*> cards;
    for (int i = 0; i < 5; ++i) {
        cards.push_back(NewCard(i));
        slot.AddCard(cards.back());
    }
    Counter counter;
    slot.MoveAllStaggered(stock, &counter, &Counter::Complete);
    EXPECT_EQ(slot.GetCount(), 0u);
    ASSERT_EQ(stock.GetCount(), 5u);
    // The top card leaves first and ends at the bottom.
    EXPECT_EQ(stock.GetEntries()[0].card, cards[4]);
    EXPECT_EQ(stock.GetTopCard(), cards[0]);
    // The pile's own delay range is back.
    EXPECT_FLOAT_EQ(slot.GetFlyProperty().GetDelayRange().x, 0.5f);
    EXPECT_FLOAT_EQ(slot.GetFlyProperty().GetDelayRange().y, 0.9f);

    const float dt = 0.001f;
    float t = 0.0f;
    // -1 marks a card that has not landed yet, so only the first frame in which the group no
    // longer tracks it is recorded.
    std::vector<float> landed(5, -1.0f);
    // The time limit ends the loop if the completion never comes; the check after it then fails
    // instead of the test hanging.
    while (counter.completions == 0 && t < 2.0f) {
        Step(cards, dt);
        t += dt;
        for (size_t i = 0; i < cards.size(); ++i) {
            if (landed[i] < 0 && !stock.GetFlyQueue().IsTracking(cards[i]))
                landed[i] = t;
        }
    }
    ASSERT_EQ(counter.completions, 1);
    // Each card 0.05 s after the one above it; the whole move takes the
    // flight time plus (5 - 1) x 0.05 s.
    EXPECT_NEAR(t, 0.3f + 4 * 0.05f, 3 * dt);
    // Higher indexes lie nearer the top and leave earlier: card 4 starts at once, card 3 after
    // 0.05 s and card 0 after 0.2 s. The tolerance of three frames covers landings falling between
    // steps and the rounding in the summed time.
    for (size_t i = 1; i < cards.size(); ++i)
        EXPECT_NEAR(landed[i - 1] - landed[i], 0.05f, 3 * dt) << i;
    for (gcCard* card : cards)
        EXPECT_FALSE(card->GetDesc().free);
}

TEST_F(PileTest, ACompletionDropsTheLandingHandlersQueuedBeforeIt)
{
    gcFlyQueue queue;
    gcFlyProperty flight;
    flight.SetTime(0.1f);
    Counter first;
    Counter later;
    gcCard* a = NewCard(1);
    gcCard* b = NewCard(2);
    // One batch that queued three handlers (as several pairs removed at
    // once do): the first handler sees every landing.
    queue.SetHandlers(&first, &Counter::Complete, {&first, &Counter::Land});
    queue.SetHandlers(&first, &Counter::Complete, {});
    queue.SetHandlers(&first, &Counter::Complete, {});
    flight.SetFromTo(At(0, 0), At(10, 0));
    queue.Add(a, flight);
    queue.Add(b, flight);
    // One step longer than the flight lands both cards, in the order they are updated. The
    // completion runs once, after the second landing, not once for each card.
    Step({a, b}, 0.2f);
    EXPECT_EQ(first.landed, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(first.completions, 1);
    EXPECT_EQ(queue.GetHandlerCount(), 0u);

    // The next batch's handler is the front one at once.
    queue.SetHandlers(&later, nullptr, {&later, &Counter::Land});
    queue.Add(a, flight);
    Step({a}, 0.2f);
    EXPECT_EQ(later.landed, (std::vector<int32_t>{1}));
    // Still the two landings of the first batch: its handler is no longer called for the second.
    EXPECT_EQ(first.landed.size(), 2u);
}

TEST_F(PileTest, CancellingACardTakesItOutOfItsGroupWithoutHandlers)
{
    gcFlyQueue queue;
    gcFlyProperty flight;
    flight.SetTime(0.5f);
    Counter counter;
    gcCard* a = NewCard(1);
    gcCard* b = NewCard(2);
    queue.SetHandlers(&counter, &Counter::Complete, {&counter, &Counter::Land});
    flight.SetFromTo(At(0, 0), At(10, 0));
    queue.Add(a, flight);
    queue.Add(b, flight);
    EXPECT_TRUE(queue.Cancel(a));
    // The group no longer holds the card, so a second cancel finds nothing and returns false.
    EXPECT_FALSE(queue.Cancel(a));
    EXPECT_EQ(a->GetQueuedFlightCount(), 0u);
    EXPECT_FALSE(queue.IsTracking(a));
    EXPECT_TRUE(queue.IsTracking(b));
    // Only the second card lands. The cancelled one is not waited for, so the batch completes with
    // this single landing.
    Step({a, b}, 0.6f);
    EXPECT_EQ(counter.landed, (std::vector<int32_t>{2}));
    EXPECT_EQ(counter.completions, 1);
    // A card the group has forgotten lands on its pile, but completes no
    // batch of the group.
    queue.Reset();
    // The counter is not cleared, so the numbers below continue from one completion.
    queue.SetHandlers(&counter, &Counter::Complete, {&counter, &Counter::Land});
    queue.Add(a, flight);
    queue.Add(b, flight);
    queue.Forget(a);
    // Only the forgotten card is stepped. Its flight goes on and the landing handler sees it, but
    // the batch still waits for the other card, so the completions stay at 1.
    Step({a}, 0.6f);
    EXPECT_EQ(counter.completions, 1);
    EXPECT_EQ(counter.landed.back(), 1);
    Step({b}, 0.6f);
    EXPECT_EQ(counter.completions, 2);
}

TEST_F(PileTest, OnlyTheTopCardIsHoveredOrClicked)
{
    gcPile slot("add");
    Load(slot, "<pile><params><param key='position' value='100 100'/><param key='shift_one' value='0 -10'/>"
               "<param key='max_draw_cards' value='3'/><param key='is_face' value='true'/></params></pile>");
    std::vector<gcCard*> cards;
    for (int i = 0; i < 3; ++i) {
        cards.push_back(NewCard(i + 1));
        cards.back()->SetFree(true);
        slot.AddCard(cards.back());
    }
    // The pointer lies on the lowest card only, below the top card.
    mouse_ = KEL::KS_POINT(100, 145);
    // Hovered directly, past the pile, so that the pile's own hover has a flag to clear.
    cards[0]->OnHover();
    ASSERT_TRUE(cards[0]->GetDesc().hovered);
    EXPECT_FALSE(slot.OnHover());
    EXPECT_FALSE(cards[0]->GetDesc().hovered);
    cards[0]->GetDesc().hovered = true; // a flag left from before
    EXPECT_FALSE(slot.OnClick(1));
    EXPECT_FALSE(cards[0]->GetDesc().selected);
    // Even with the old flag set, the click must not reach the lower card, so the deck has no
    // first card chosen.
    EXPECT_EQ(deck_.GetFirst(), nullptr);
    // On the top card: hovered and clicked.
    mouse_ = KEL::KS_POINT(100, 80);
    EXPECT_TRUE(slot.OnHover());
    EXPECT_TRUE(slot.OnClick(1));
    EXPECT_EQ(deck_.GetFirst(), cards[2]);
}

TEST_F(PileTest, AnEmptyPileIsHitOnItsBackSprite)
{
    KEL::KCTexture* frame = recording_.Renderer().CreateTexture(72, 100);
    gcPile stock("deck");
    stock.GetBackSprite().BindTexture(frame);
    stock.SetPosition(KS_VEC2f(200, 300));
    // The frame is centred on the pile: 200 plus or minus 36 and 300 plus or minus 50. The edges
    // at 164, 236, 250 and 350 still count as inside, one pixel further does not.
    for (const auto& [x, y, inside] : {std::tuple{200, 300, true}, std::tuple{164, 250, true},
                                       std::tuple{236, 350, true}, std::tuple{237, 300, false},
                                       std::tuple{200, 249, false}}) {
        mouse_ = KEL::KS_POINT(x, y);
        EXPECT_EQ(stock.IsMouseOver(), inside) << x << " " << y;
    }
    // With cards, the top card answers.
    gcCard* card = NewCard(1);
    stock.AddCard(card);
    mouse_ = KEL::KS_POINT(236, 350);
    EXPECT_TRUE(stock.IsMouseOver());
    // Pointer and back sprite have not moved, so a miss now shows that the back is not asked while
    // the pile holds a card.
    card->SetPosition(KS_VEC2f(0, 0));
    EXPECT_FALSE(stock.IsMouseOver());
}

TEST_F(PileTest, AFaceUpPileDrawsItsTopCardsAndAFaceDownPileEveryCard)
{
    // Draws the pile in a frame of its own with an empty log, so nothing from before is counted. A
    // quad is two triangles, thus six indices.
    auto drawn = [this](gcPile& pile) {
        recording_.Device().ClearLog();
        EXPECT_EQ(recording_.Renderer().BeginFrame(), 1);
        pile.Draw();
        recording_.Renderer().EndFrame();
        size_t quads = 0;
        for (const auto& call : recording_.Device().Calls())
            quads += call.indices.size() / 6;
        return quads;
    };
    gcPile up("up");
    Load(up, "<pile><params><param key='max_draw_cards' value='2'/><param key='is_face' value='true'/></params>"
             "</pile>");
    gcPile down("down");
    Load(down, "<pile><params><param key='max_draw_cards' value='2'/></params></pile>");
    for (int i = 0; i < 4; ++i) {
        gcCard* a = NewCard(i);
        a->SetFree(true);
        up.AddCard(a);
        down.AddCard(NewCard(10 + i));
    }
    // A free face is two quads (face and symbol), a back one.
    EXPECT_EQ(drawn(up), 2u * 2u);
    // The same total by another way: four backs of one quad each, with max_draw_cards of 2 not
    // limiting a face-down pile.
    EXPECT_EQ(drawn(down), 4u);
}
