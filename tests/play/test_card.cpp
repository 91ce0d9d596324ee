// Cards: reading a level's card element, face or back, the layers drawn in
// each state, hover and click, queued flights and the card-flight flag,
// the hint swing, and the board's helpers.
#include "game/play/cards/Card.h"
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/cards/Deck.h"
#include "game/play/state/GameState.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using KEL::KS_TRANSFORM3;
using KEL::KS_VEC2f;

namespace {

// Single precision, like the rotations it is assigned to, so the half and full turns in the tests
// need no conversion.
constexpr float kPi = std::numbers::pi_v<float>;

// Gives each test its own renderer, sheet, event hub, deck and mouse point, and wires them into
// the globals the cards read. Tests build cards with LoadCard, drive them with Tick or the hover
// and click calls, and check the result in the card's description, its transform or the frames
// from DrawnFrames.
class CardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recording_.Ok());
        // The sheet has 13 columns and 6 rows of 72 by 100 cells. These sizes must divide evenly,
        // because DrawnFrames turns texture coordinates back into whole columns and rows and other
        // tests expect layers of exactly 72 by 100.
        sheetTexture_ = recording_.Renderer().CreateTexture(13 * 72, 6 * 100);
        ASSERT_NE(sheetTexture_, nullptr);
        sheet_.SetTexture(sheetTexture_);
        SetEventHub(&hub_);
        // The global keeps the address of the fixture's point, so a test moves the mouse simply by
        // assigning to mouse_.
        KEL::gMousePosition = &mouse_;
        // The flight flag and chain mode belong to no single card and outlive a test, so they are
        // set to a known state before each one. A flight flag left on would make every hover and
        // click here return 0.
        SetCardInFlight(false);
        SetChainMode(0);
        KEL::gFrameDelta = 0.0f;
    }
    void TearDown() override
    {
        // The globals point into this fixture and must be cleared before it goes. The members are
        // destroyed after TearDown, so the deck is destroyed with no event hub set.
        KEL::gMousePosition = nullptr;
        SetEventHub(nullptr);
        SetCardInFlight(false);
    }

    // The sheet frames the card's draw used, in drawing order, read back
    // from the texture coordinates of each quad's top-left corner.
    std::vector<int32_t> DrawnFrames(gcCard& card)
    {
        // Empties the log first, so that only the calls of this one draw are counted.
        auto& device = recording_.Device();
        device.ClearLog();
        EXPECT_EQ(recording_.Renderer().BeginFrame(), 1);
        card.Draw();
        recording_.Renderer().EndFrame();
        std::vector<int32_t> frames;
        for (const auto& call : device.Calls()) {
            // One call may hold several quads, each of six indices, and the first index of each
            // leads to its top-left corner. The bound i + 5 skips an incomplete group at the end.
            for (size_t i = 0; i + 5 < call.indices.size(); i += 6) {
                const auto& corner = call.Indexed(i);
                // Column and row are rebuilt by scaling the coordinates to cells and rounding,
                // which absorbs float error. Frame 27 starts at u = 1/13 and v = 2/6, which gives
                // column 1 and row 2, so 1 + 13 * 2 = 27.
                frames.push_back(static_cast<int32_t>(std::lround(corner.u * 13.0f)) +
                                 13 * static_cast<int32_t>(std::lround(corner.v * 6.0f)));
            }
        }
        return frames;
    }

    // Makes a card through the deck and fills it from the root element of the text. The deck
    // creates the card and the tests never delete it. The document ends with this function, so a
    // card must not depend on its nodes afterwards.
    gcCard* LoadCard(const std::string& xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        gcCard* card = deck_.CreateCard();
        card->LoadFromXml(document.first_child());
        return card;
    }

    KelTest::RecordingRenderer recording_;
    KEL::KCTexture* sheetTexture_ = nullptr;
    gcCardSheet sheet_;
    KEL::KCEventHub hub_;
    // Declared after the sheet it points to, so it is destroyed before it.
    gcDeck deck_{&sheet_, gcDeck::kModePairs};
    KEL::KS_POINT mouse_;
};

// Records the order in which flight handlers run.
std::vector<std::string> gFlightLog;
// Appends the handler's name, then + or - for the card's own flying flag and F or f for the shared
// flight flag. The entry start1+F therefore proves that both flags were already set when the start
// handler ran.
void LogHandler(void* user, gcCard* card)
{
    gFlightLog.push_back(std::string(static_cast<const char*>(user)) + (card->GetDesc().flying ? "+" : "-") +
                         (IsCardInFlight() ? "F" : "f"));
}

KS_TRANSFORM3 At(float x, float y)
{
    KS_TRANSFORM3 t;
    t.SetPosition(x, y, 0.0f);
    return t;
}

// Advances one card by dt seconds through the global frame time. Other cards stand still, so a
// test decides exactly which flights progress.
void Tick(gcCard& card, float dt)
{
    KEL::gFrameDelta = dt;
    card.Update();
}

} // namespace

TEST_F(CardTest, ReadingACardElement)
{
    // The deck deals 0 to the first card it makes, 13 to the second...
    gcCard* dealt = LoadCard("<card id='4' zLayer='2' x='10.5' y='-3' angle='90' assignedValue='-1'/>");
    // An assignedValue of -1 asks the deck for a value, and this first card receives 0.
    EXPECT_EQ(dealt->GetDesc().value, 0);
    EXPECT_EQ(dealt->GetDesc().id, 4);
    EXPECT_EQ(dealt->GetDesc().zLayer, 2);
    EXPECT_FLOAT_EQ(dealt->GetDesc().position.x, 10.5f);
    EXPECT_FLOAT_EQ(dealt->GetDesc().position.y, -3.0f);
    // The attribute is in degrees and the description in radians: 90 becomes about 1.5708.
    EXPECT_FLOAT_EQ(dealt->GetDesc().angle, static_cast<float>(90.0 * 0.017453292519943295));
    EXPECT_FLOAT_EQ(dealt->GetTransform().position.x, 10.5f);
    EXPECT_FLOAT_EQ(dealt->GetTransform().rotation.z, dealt->GetDesc().angle);
    // A dealt value is not a preset: a new deal replaces it.
    dealt->SetValue(30);
    EXPECT_EQ(dealt->GetDesc().value, 30);

    gcCard* absent = LoadCard("<card id='5'/>");
    // A missing assignedValue counts as a preset 0, not as -1. That is why the SetValue(30) that
    // follows changes nothing, while it did replace the dealt value above.
    EXPECT_EQ(absent->GetDesc().value, 0);
    absent->SetValue(30);
    EXPECT_EQ(absent->GetDesc().value, 0);

    gcCard* preset = LoadCard("<card id='6' assignedValue='17'/>");
    EXPECT_EQ(preset->GetDesc().value, 17);
    preset->SetValue(3);
    // After both an attempted new value and a restore the preset 17 must still stand.
    preset->Restore();
    EXPECT_EQ(preset->GetDesc().value, 17);

    struct Special {
        const char* text; // null: absent
        bool expected;
    };
    // The expected results agree with pugixml's boolean reading, where the first character
    // decides: 1, t, T, y or Y means true. Empty text and a missing attribute are both false.
    for (const Special& s : {Special{"1", true}, Special{"true", true}, Special{"True", true}, Special{"yes", true},
                             Special{"Y", true}, Special{"0", false}, Special{"false", false}, Special{"no", false},
                             Special{"", false}, Special{nullptr, false}}) {
        const std::string xml =
            s.text ? std::string("<card isSpecial='") + s.text + "'/>" : std::string("<card/>");
        EXPECT_EQ(LoadCard(xml)->GetDesc().isSpecial, s.expected) << xml;
    }
}

TEST_F(CardTest, LinksAreReadInDocumentOrder)
{
    gcCard* card = LoadCard("<card id='9'><under>3</under><over>12</over><under>1</under><under></under>"
                            "<over> 7</over><under>0x5</under></card>");
    // The four under elements leave three entries. The empty one and 0x5 together yield a single
    // 0, and no 5 appears, so hexadecimal is not understood. A leading blank, as in the over link
    // 7, does no harm.
    EXPECT_EQ(card->GetDesc().under, (std::vector<int32_t>{3, 1, 0}));
    EXPECT_EQ(card->GetDesc().over, (std::vector<int32_t>{12, 7}));
    // Only over links cover a card. Card 9 has two and is not free, while card 10 has just an
    // under link and is.
    EXPECT_FALSE(card->GetDesc().free);
    EXPECT_TRUE(LoadCard("<card id='10'><under>9</under></card>")->GetDesc().free);
}

TEST_F(CardTest, FaceOrBackFromTheFreeFlagAndTheTurns)
{
    struct Case {
        bool free;
        float rx;
        float ry;
        bool face;
    };
    // A card counts as turned when either angle has reached a quarter turn, and a full turn counts
    // as none. A free card shows its face when not turned, a covered card when turned. Two half
    // turns do not cancel: with both angles at pi the free card still shows its back.
    const Case cases[] = {
        {true, 0, 0, true},          {true, 0, kPi, false},       {true, kPi, 0, false},
        {true, kPi, kPi, false},     {true, 0, kPi / 2, false},   {true, 0, 2 * kPi, true},
        {false, 0, 0, false},        {false, 0, kPi, true},       {false, kPi, 0, true},
        {false, kPi, kPi, true},     {false, 0, kPi / 2, true},   {false, 0, 0.4f, false},
    };
    gcCard* card = LoadCard("<card id='1' assignedValue='5'/>");
    for (const Case& c : cases) {
        card->GetDesc().free = c.free;
        card->GetTransform().rotation.x = c.rx;
        card->GetTransform().rotation.y = c.ry;
        EXPECT_EQ(card->IsFaceShown(), c.face) << c.free << " " << c.rx << " " << c.ry;
    }
}

TEST_F(CardTest, TheLayersDrawnInEachState)
{
    gcCard* card = LoadCard("<card id='1' assignedValue='27'/>");
    // Frames are listed from bottom to top: the plain face 65, then the value, whose number is
    // also its frame.
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{65, 27}));
    card->GetDesc().hovered = true;
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{68, 65, 27}));
    card->GetDesc().hovered = false;
    card->GetDesc().selected = true;
    card->SetBonus();
    // Selection uses the same frame 68 as hovering, beneath the face, and the bonus mark 71 goes
    // on top of the value.
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{68, 65, 27, 71}));
    card->GetDesc().selected = false;
    card->MakeJoker();
    // The joker picture 70 takes the place of the value and leaves the bonus mark alone, so
    // clearing the joker brings 27 back.
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{65, 70, 71}));
    card->ClearJoker();
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{65, 27, 71}));

    gcCard* special = LoadCard("<card id='2' assignedValue='51' isSpecial='1'/>");
    EXPECT_EQ(DrawnFrames(*special), (std::vector<int32_t>{66, 51}));
    special->AddOver(1);
    // Face down, a special card draws the back and then its own mark 67, and its value stays
    // hidden.
    EXPECT_EQ(DrawnFrames(*special), (std::vector<int32_t>{52, 67}));
    gcCard* covered = LoadCard("<card id='3' assignedValue='0'><over>2</over></card>");
    EXPECT_EQ(DrawnFrames(*covered), (std::vector<int32_t>{52}));

    // A new back shows once the back layer is applied again.
    sheet_.SetBackId(3);
    // The card's back layer keeps the frame it was given, so a change on the sheet alone does not
    // reach existing cards. Back 3 becomes frame 52 + 3 = 55 once applied.
    EXPECT_EQ(DrawnFrames(*covered), (std::vector<int32_t>{52}));
    covered->ApplyBackLayer();
    EXPECT_EQ(DrawnFrames(*covered), (std::vector<int32_t>{55}));
}

TEST_F(CardTest, LayersAreCellSizedAndCentredOnTheCard)
{
    gcCard* card = LoadCard("<card id='1' x='300' y='200' assignedValue='3'/>");
    for (int32_t layer = 0; layer < gcCard::kLayerCount; ++layer) {
        EXPECT_FLOAT_EQ(card->GetLayer(layer).GetWidth(), 72.0f) << layer;
        EXPECT_FLOAT_EQ(card->GetLayer(layer).GetHeight(), 100.0f) << layer;
        EXPECT_EQ(card->GetLayer(layer).texture, sheetTexture_) << layer;
        // All layers share the card's own transform, so moving or turning the card carries every
        // layer with it.
        EXPECT_EQ(card->GetLayer(layer).transform, &card->GetTransform()) << layer;
    }
    EXPECT_FLOAT_EQ(card->GetTransform().pivot.x, 36.0f);
    EXPECT_FLOAT_EQ(card->GetTransform().pivot.y, 50.0f);
    // The mouse box is the plain face's, centred on the card.
    mouse_ = {300 + 36, 200 - 50};
    // Half a cell is 36 by 50, so the box runs from 264 to 336 and from 150 to 250. This point is
    // its exact corner, which shows that the edge belongs to the card; one pixel further right
    // does not.
    EXPECT_TRUE(card->IsMouseOver());
    mouse_ = {300 + 37, 200};
    EXPECT_FALSE(card->IsMouseOver());
}

TEST_F(CardTest, ACardThatIsFreedShowsItsFaceAtOnce)
{
    gcCard* card = LoadCard("<card id='1' assignedValue='8'><over>2</over><over>3</over></card>");
    card->GetTransform().rotation.x = 0.3f;
    // A tilt of 0.3 is under a quarter turn, so the covered card still shows its back.
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{52}));
    card->RemoveOver(2);
    EXPECT_FALSE(card->GetDesc().free);
    card->RemoveOver(3);
    EXPECT_TRUE(card->GetDesc().free);
    // Removing the last cover also clears the tilt. A leftover turn past a quarter would make a
    // free card show its back.
    EXPECT_EQ(card->GetTransform().rotation.x, 0.0f);
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{65, 8}));
    card->AddOver(7);
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{52}));
}

TEST_F(CardTest, RestoreShowsTheValueAgainWhileRemoveKeepsTheJokerLook)
{
    // Changes the layer, links, joker look and selection before removal, so that Restore has
    // something to bring back in each.
    gcCard* card = LoadCard("<card id='1' zLayer='4' assignedValue='9'><under>2</under><over>3</over></card>");
    card->MakeJoker();
    card->SetZLayer(500);
    card->RemoveOver(3);
    card->GetDesc().selected = true;
    card->Remove();
    EXPECT_TRUE(card->GetDesc().removed);
    EXPECT_FALSE(card->GetDesc().joker);
    EXPECT_FALSE(card->GetDesc().selected);
    // Flying away it still looks like the joker it was.
    card->SetFree(true);
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{65, 70}));

    card->Restore();
    EXPECT_FALSE(card->GetDesc().removed);
    EXPECT_EQ(card->GetDesc().zLayer, 4);
    // The links return although the free flag stays true, so for a while the two disagree. Code
    // that runs between Restore and the landing must not derive one from the other.
    EXPECT_EQ(card->GetDesc().over, std::vector<int32_t>{3});
    EXPECT_EQ(card->GetDesc().under, std::vector<int32_t>{2});
    // The free flag waits for the card's landing.
    EXPECT_TRUE(card->GetDesc().free);
    EXPECT_EQ(DrawnFrames(*card), (std::vector<int32_t>{65, 9}));
}

TEST_F(CardTest, AFaceThatIsHiddenIsNeverHovered)
{
    gcCard* card = LoadCard("<card id='1' x='100' y='100' assignedValue='2'/>");
    mouse_ = {100, 100};
    EXPECT_EQ(card->OnHover(), 1);
    EXPECT_TRUE(card->GetDesc().hovered);
    // The card turns face down under the mouse; then the mouse goes.
    card->AddOver(2);
    mouse_ = {900, 700};
    // Hovering is worked out anew on each call, so the flag set while the face was showing is
    // dropped here.
    EXPECT_EQ(card->OnHover(), 0);
    EXPECT_FALSE(card->GetDesc().hovered);
    EXPECT_EQ(card->OnClick(1), 0);
    EXPECT_EQ(deck_.GetFirst(), nullptr);

    // A click reaching a card whose face turned away since the last hover
    // is not taken either.
    card->RemoveOver(2);
    mouse_ = {100, 100};
    EXPECT_EQ(card->OnHover(), 1);
    card->AddOver(2);
    EXPECT_EQ(card->OnClick(1), 0);
    EXPECT_FALSE(card->GetDesc().hovered);
    EXPECT_EQ(deck_.GetFirst(), nullptr);
}

TEST_F(CardTest, ClickingAHoveredCardAsksTheDeckAndASelectedCardTakesItAgain)
{
    gcCard* card = LoadCard("<card id='1' x='100' y='100' assignedValue='2'/>");
    mouse_ = {100, 100};
    EXPECT_EQ(card->OnClick(1), 0); // not hovered yet
    card->OnHover();
    EXPECT_EQ(card->OnClick(1), 1);
    EXPECT_EQ(deck_.GetFirst(), card);
    EXPECT_TRUE(card->GetDesc().selected);
    // A second click is accepted and does not deselect: the card stays the deck's first choice.
    EXPECT_EQ(card->OnClick(1), 1);
    EXPECT_EQ(deck_.GetFirst(), card);
}

TEST_F(CardTest, QueuedFlightsRunInOrderEachWithItsHandlers)
{
    gcCard* card = LoadCard("<card id='1' assignedValue='2'/>");
    // The log is shared by the tests and the fixture does not empty it, so each test that reads it
    // clears it first.
    gFlightLog.clear();
    card->FlyTo(At(0, 0), At(100, 0), 1.0f, 0.5f, 0.5f, {(void*)"start1", &LogHandler},
                {(void*)"end1", &LogHandler});
    card->FlyTo(At(500, 500), At(200, 0), 1.0f, 0.0f, 0.0f, {(void*)"start2", &LogHandler},
                {(void*)"end2", &LogHandler});
    // The count covers waiting flights as well as a running one. The second flight has no delay of
    // its own but still waits behind the first.
    EXPECT_EQ(card->GetQueuedFlightCount(), 2u);
    // The card jumped to the last flight's start; nothing has started.
    EXPECT_TRUE(gFlightLog.empty());
    EXPECT_FALSE(card->GetDesc().flying);

    Tick(*card, 0.25f);
    EXPECT_TRUE(gFlightLog.empty());
    Tick(*card, 0.25f); // the first delay ends
    EXPECT_EQ(gFlightLog, std::vector<std::string>{"start1+F"});
    EXPECT_TRUE(card->GetDesc().flying);
    // It starts from where the card is when its delay ends: the second
    // flight's start, where queuing that flight put the card.
    Tick(*card, 0.5f);
    // The flight goes from x = 500, not from its given start of 0, to 100. Halfway through its one
    // second that is (500 + 100) / 2 = 300.
    EXPECT_NEAR(card->GetTransform().position.x, 300.0f, 1e-3f);
    Tick(*card, 0.6f); // the first ends, the second starts in the same frame
    // The flags drop before the end handler runs and rise again before the next start handler, so
    // an end handler sees no flight even when another follows in the same update.
    EXPECT_EQ(gFlightLog, (std::vector<std::string>{"start1+F", "end1-f", "start2+F"}));
    EXPECT_EQ(card->GetQueuedFlightCount(), 1u);
    Tick(*card, 1.1f);
    EXPECT_EQ(gFlightLog, (std::vector<std::string>{"start1+F", "end1-f", "start2+F", "end2-f"}));
    EXPECT_FLOAT_EQ(card->GetTransform().position.x, 200.0f);
    EXPECT_EQ(card->GetQueuedFlightCount(), 0u);
    EXPECT_FALSE(card->GetDesc().flying);
    EXPECT_FALSE(IsCardInFlight());
}

TEST_F(CardTest, AFlightWithoutDelayStartsAtOnce)
{
    gcCard* card = LoadCard("<card id='1' assignedValue='2'/>");
    gFlightLog.clear();
    card->FlyTo(At(10, 0), At(20, 0), 0.5f, 0.0f, 0.0f, {(void*)"s", &LogHandler}, {});
    // With no delay and an empty queue the start handler runs inside FlyTo, before any update.
    // Callers must have everything that handler needs ready beforehand.
    EXPECT_EQ(gFlightLog, std::vector<std::string>{"s+F"});
    EXPECT_FLOAT_EQ(card->GetTransform().position.x, 10.0f);
    Tick(*card, 0.6f);
    EXPECT_FALSE(IsCardInFlight());
}

TEST_F(CardTest, NoHoverOrClickWhileFlyingAndCancellingClearsTheFlag)
{
    gcCard* card = LoadCard("<card id='1' x='100' y='100' assignedValue='2'/>");
    gcCard* other = LoadCard("<card id='2' x='400' y='100' assignedValue='15'/>");
    // Start and target are the same point, which keeps the card under the mouse, so only the
    // flight can be the reason for the refusals below.
    card->FlyTo(At(100, 100), At(100, 100), 5.0f, 0.0f, 0.0f, {}, {});
    ASSERT_TRUE(IsCardInFlight());
    mouse_ = {100, 100};
    EXPECT_EQ(card->OnHover(), 0);
    EXPECT_EQ(card->OnClick(1), 0);
    // The flag is one for all cards: another card takes nothing either.
    mouse_ = {400, 100};
    EXPECT_EQ(other->OnHover(), 0);
    // Set by hand so that the click is refused because of the flight and not for want of a hover.
    other->GetDesc().hovered = true;
    EXPECT_EQ(other->OnClick(1), 0);

    card->CancelFlights();
    EXPECT_FALSE(card->GetDesc().flying);
    EXPECT_FALSE(IsCardInFlight());
    EXPECT_EQ(card->GetQueuedFlightCount(), 0u);
    EXPECT_EQ(other->OnHover(), 1);
    EXPECT_EQ(other->OnClick(1), 1);

    // Cancelling a card that waits for its flight leaves the flag alone.
    other->FlyTo(At(0, 0), At(1, 1), 1.0f, 0.0f, 0.0f, {}, {});
    // With a delay of two seconds this card is only waiting, and the shared flag belongs to the
    // other card's flight. Clearing it here would let clicks through while that card is still in
    // the air.
    card->FlyTo(At(0, 0), At(1, 1), 1.0f, 2.0f, 2.0f, {}, {});
    card->CancelFlights();
    EXPECT_TRUE(IsCardInFlight());
    other->CancelFlights();
    EXPECT_FALSE(IsCardInFlight());
}

TEST_F(CardTest, CancelledFlightsCallNoHandlers)
{
    gcCard* card = LoadCard("<card id='1' assignedValue='2'/>");
    gFlightLog.clear();
    card->FlyTo(At(0, 0), At(1, 0), 1.0f, 1.0f, 1.0f, {(void*)"s1", &LogHandler}, {(void*)"e1", &LogHandler});
    card->FlyTo(At(0, 0), At(1, 0), 1.0f, 0.0f, 0.0f, {(void*)"s2", &LogHandler}, {(void*)"e2", &LogHandler});
    // Cancelling drops the whole queue. The updates that follow cover 5 seconds, more than the 3
    // both flights would have needed, so a handler that survived would show up.
    card->CancelFlights();
    for (int i = 0; i < 10; ++i)
        Tick(*card, 0.5f);
    EXPECT_TRUE(gFlightLog.empty());
}

TEST_F(CardTest, DeletingACardInFlightClearsTheFlag)
{
    // Built directly and not through the deck's CreateCard, so the test owns it and may delete it.
    auto* card = new gcCard(&sheet_, &deck_);
    card->FlyTo(At(0, 0), At(1, 0), 1.0f, 0.0f, 0.0f, {}, {});
    card->FlyTo(At(0, 0), At(2, 0), 1.0f, 0.0f, 0.0f, {}, {});
    ASSERT_TRUE(IsCardInFlight());
    delete card; // its queued flights go with it
    EXPECT_FALSE(IsCardInFlight());
}

TEST_F(CardTest, TheHintSwingShakesAboutThePositionAndEnds)
{
    gcCard* card = LoadCard("<card id='1' x='100' y='50' assignedValue='2'/>");
    card->StartHintSwing();
    Tick(*card, 0.01f);
    EXPECT_NE(card->GetTransform().position.x, 100.0f);
    // Without a turn there is no swing along y.
    EXPECT_FLOAT_EQ(card->GetTransform().position.y, 50.0f);
    // A new swing first puts the running one back.
    card->StartHintSwing();
    // Were the shaken position taken as the new centre, repeated hints would make the card drift
    // away from its place.
    EXPECT_FLOAT_EQ(card->GetTransform().position.x, 100.0f);
    for (int i = 0; i < 200; ++i)
        Tick(*card, 0.01f);
    // Two seconds of updates are enough for the swing to die down to within half a pixel of its
    // centre.
    EXPECT_NEAR(card->GetTransform().position.x, 100.0f, 0.5f);

    // Turned a quarter, the swing runs along y; its settings come from the
    // level's settings.
    gcCard::SetHintSwing(20.0f, 100.0f, 100.0f);
    card->SetAngle(kPi / 2);
    card->StartHintSwing();
    Tick(*card, 0.05f);
    EXPECT_GT(std::fabs(card->GetTransform().position.y - 50.0f), 1.0f);
    // The swing settings are static and shared by all cards, so the larger ones must not stay
    // behind for later tests.
    gcCard::SetHintSwing(3.0f, 100.0f, 100.0f);
}

TEST_F(CardTest, PositionAngleAndHome)
{
    gcCard* card = LoadCard("<card id='1' x='10' y='20' angle='30' assignedValue='2'/>");
    card->SetPosition({300, 400});
    card->SetAngle(1.0f);
    EXPECT_FLOAT_EQ(card->GetDesc().position.x, 300.0f);
    EXPECT_FLOAT_EQ(card->GetTransform().rotation.z, 1.0f);
    // Home comes from the description read at load, so SetPosition and SetAngle leave it at 10, 20
    // and 30 degrees.
    KS_TRANSFORM3 home = card->GetHomeTransform();
    EXPECT_FLOAT_EQ(home.position.x, 10.0f);
    EXPECT_FLOAT_EQ(home.position.y, 20.0f);
    EXPECT_FLOAT_EQ(home.rotation.z, card->GetInitialDesc().angle);
    KS_TRANSFORM3 shift;
    shift.SetPosition(5, -5, 2);
    card->MoveBy(shift);
    // MoveBy shifts both places by the same amount: home goes from 10 to 15 and the card itself
    // from 300 to 305.
    EXPECT_FLOAT_EQ(card->GetHomeTransform().position.x, 15.0f);
    EXPECT_FLOAT_EQ(card->GetTransform().position.x, 305.0f);
    EXPECT_FLOAT_EQ(card->GetTransform().position.z, 2.0f);
}

TEST_F(CardTest, CornerPoints)
{
    // The corners lie 400 outside a 1024 by 768 area: 1024 + 400 = 1424 and 768 + 400 = 1168.
    const KS_VEC2f expected[4] = {{-400, -400}, {1424, -400}, {-400, 1168}, {1424, 1168}};
    for (int corner = 0; corner < 4; ++corner) {
        const KS_VEC2f p = GetCornerPoint(corner);
        EXPECT_EQ(p.x, expected[corner].x) << corner;
        EXPECT_EQ(p.y, expected[corner].y) << corner;
    }
    // Any other value: one of the first three corners, never the fourth.
    int seen[3] = {};
    for (int i = 0; i < 300; ++i) {
        // Alternates between values just past either end of the valid range 0 to 3.
        const KS_VEC2f p = GetCornerPoint(i % 2 ? -1 : 4);
        const bool bottomRight = p.x == 1424 && p.y == 1168;
        ASSERT_FALSE(bottomRight);
        for (int c = 0; c < 3; ++c)
            seen[c] += p.x == expected[c].x && p.y == expected[c].y ? 1 : 0;
    }
    // The choice varies from call to call. With three equally likely corners, the chance that 300
    // calls miss one of them is negligible.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(CardTest, FlyingCardsSortAfterTheOthersWhateverTheirLayers)
{
    std::vector<gcCard*> cards;
    const int32_t layers[] = {5, -3, 9, 0, 7, 1};
    for (int i = 0; i < 6; ++i) {
        gcCard* card = LoadCard("<card id='" + std::to_string(i) + "' zLayer='" + std::to_string(layers[i]) + "'/>");
        // The flying cards have layers 9 and 0, so layer order alone would put the second of them
        // among the resting cards.
        card->GetDesc().flying = i == 2 || i == 3;
        cards.push_back(card);
    }
    std::stable_sort(cards.begin(), cards.end(), CompareCardsByLayer);
    std::vector<int32_t> order;
    for (gcCard* card : cards)
        order.push_back(card->GetDesc().id);
    // Resting cards come first by layer (-3, 1, 5, 7), then the flying ones, again by layer (0,
    // 9).
    EXPECT_EQ(order, (std::vector<int32_t>{1, 5, 0, 4, 3, 2}));
}

TEST_F(CardTest, TheSheetCellSizeFollowsItsTexture)
{
    gcCardSheet sheet;
    // Without a texture the cell size is zero, not an error.
    EXPECT_EQ(sheet.GetCellSize().x, 0.0f);
    KEL::KCTexture* odd = recording_.Renderer().CreateTexture(100, 50);
    sheet.SetTexture(odd);
    // Cells are cut down to whole pixels: 100 / 13 = 7.69 gives 7 and 50 / 6 = 8.33 gives 8.
    EXPECT_EQ(sheet.GetCellSize().x, 7.0f);
    EXPECT_EQ(sheet.GetCellSize().y, 8.0f);
    EXPECT_EQ(sheet.GetColumns(), 13);
    sheet.SetBackId(5);
    EXPECT_EQ(sheet.GetBackFrame(), 57);
}
