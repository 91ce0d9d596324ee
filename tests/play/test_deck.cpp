// The deck: matching rules, dealing, shuffling, clicks in both editions,
// removal and restoration with their events, the links that free cards,
// and the option events that apply the sheet again.
#include "game/play/cards/Deck.h"
#include "engine/foundation/core/EventHub.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Hears what the deck posts and writes it down as "27:4" (event, card ids;
// for card events also the chain card at that moment).
class EventLog : public KEL::gListener {
public:
    // Handlers differ in signature: one card, two cards or nothing. Each event has to be
    // registered with the kind that fits what is posted with it.
    EventLog()
    {
        AddCardHandler<27>();
        AddCardHandler<33>();
        AddCardHandler<34>();
        AddCardHandler<35>();
        AddCardHandler<31>();
        AddPairHandler<28>();
        AddPairHandler<29>();
        AddPairHandler<30>();
        AddHandler(14, this, &EventLog::OnPlain14);
    }
    std::vector<std::string> entries;
    // The removed flags and the free flag of card 9 when 29 arrives.
    std::string seenAtRemoval;
    // Stays null until Listen sets it; while it is null, card entries are written without the
    // chain part.
    gcDeck* deck = nullptr;

private:
    static std::string Id(gcCard* card) { return std::to_string(card->GetDesc().id); }
    // The handler receives no event number, so the number is a template argument and each event
    // gets a function of its own that knows it.
    template <int32_t Event>
    void AddCardHandler()
    {
        AddHandler(Event, this, &EventLog::OnCard<Event>);
    }
    template <int32_t Event>
    void AddPairHandler()
    {
        AddHandler(Event, this, &EventLog::OnPair<Event>);
    }
    template <int32_t Event>
    static void OnCard(void* self, gcCard* card)
    {
        auto* log = static_cast<EventLog*>(self);
        std::string entry = std::to_string(Event) + ":" + Id(card);
        // Asked while the event is being delivered, so an entry such as "35:2 chain 1" proves that
        // card 1 was still the chain card at that point.
        if (log->deck && log->deck->GetChainCard())
            entry += " chain " + Id(log->deck->GetChainCard());
        log->entries.push_back(entry);
    }
    template <int32_t Event>
    static void OnPair(void* self, gcCard* a, gcCard* b)
    {
        auto* log = static_cast<EventLog*>(self);
        log->entries.push_back(std::to_string(Event) + ":" + Id(a) + "," + Id(b));
        // Overwritten by 28, 29 and 30 alike, so a test has to read it before the next pair event
        // arrives.
        log->seenAtRemoval = std::string(a->GetDesc().removed ? "removed" : "present") +
                             (b->GetDesc().removed ? " removed" : " present");
    }
    static void OnPlain14(void* self) { static_cast<EventLog*>(self)->entries.push_back("14"); }
};

// Owns the hub, the sheet and the log. The decks are locals of the test bodies, so they are gone
// before TearDown takes the hub away.
class DeckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recording_.Ok());
        // A sheet of 13 columns and 6 rows with cells of 72 by 100, the grid that the texture
        // coordinates in the tests are worked out from.
        texture_ = recording_.Renderer().CreateTexture(13 * 72, 6 * 100);
        sheet_.SetTexture(texture_);
        SetChainMode(0);
        // The hub has to be current before a test makes its deck, because the deck itself reacts
        // to posted events.
        SetEventHub(&hub_);
        SetCurrentPlayer(nullptr);
        // A fixed seed makes the shuffles repeat from run to run.
        std::srand(1);
    }
    void TearDown() override
    {
        // Hub, chain mode and player are global and outlive the fixture. The hub is a member of
        // it, so a pointer left behind would dangle.
        SetEventHub(nullptr);
        SetChainMode(0);
        SetCurrentPlayer(nullptr);
    }

    // The log hears what the deck posts; it registers after the deck.
    void Listen(gcDeck& deck)
    {
        log_.deck = &deck;
        hub_.AddListener(&log_);
    }

    // Makes a card the way a level does, from XML. A value is suit times 13 plus rank, with 0 a
    // two and 12 an ace; -1 takes the next value from the shoe. The links are pasted in as child
    // elements.
    gcCard* Card(gcDeck& deck, int32_t id, int32_t value, const std::string& links = "")
    {
        const std::string xml = "<card id='" + std::to_string(id) + "' assignedValue='" + std::to_string(value) +
                                "'>" + links + "</card>";
        pugi::xml_document document;
        // A function that returns a value can't use ASSERT, so a parse error is reported and the
        // card is still made.
        EXPECT_TRUE(document.load_string(xml.c_str()));
        gcCard* card = deck.CreateCard();
        card->LoadFromXml(document.first_child());
        return card;
    }

    // Hands over the entries and empties the log, so each check sees only what was posted since
    // the last call. Called for its effect alone, it discards events.
    std::vector<std::string> Events()
    {
        std::vector<std::string> events = log_.entries;
        log_.entries.clear();
        return events;
    }

    KelTest::RecordingRenderer recording_;
    KEL::KCTexture* texture_ = nullptr;
    gcCardSheet sheet_;
    KEL::KCEventHub hub_;
    EventLog log_;
};

} // namespace

TEST_F(DeckTest, MatchingRules)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    struct Case {
        const char* what;
        int32_t a;
        int32_t b; // -1: the same card as a
        bool jokerA;
        bool jokerB;
        bool pair;
        bool chain;
    };
    // Pairs need equal ranks: 0 and 39 both leave 0 when divided by 13. Chains need neighbouring
    // ranks in either direction, and the ace closes the circle: 25 has rank 12 and goes with the
    // two at rank 0. Suits never count.
    const Case cases[] = {
        {"ace and two", 12, 0, false, false, false, true},
        {"ace and king", 12, 11, false, false, false, true},
        {"queen and ace", 10, 12, false, false, false, false},
        {"two twos of other suits", 0, 39, false, false, true, false},
        {"king of spades and queen of diamonds", 11, 49, false, false, false, true},
        {"ace of clubs and two of spades", 25, 0, false, false, false, true},
        {"the same card", 7, -1, false, false, false, false},
        {"a joker and any card", 3, 30, true, false, true, true},
        {"two jokers", 3, 30, true, true, true, true},
        {"a joker and itself", 3, -1, true, true, false, false},
    };
    for (const Case& c : cases) {
        gcCard* a = Card(deck, 1, c.a);
        // The same pointer, not a second card of equal value: the rule under test is that a card
        // doesn't match itself, even as a joker.
        gcCard* b = c.b < 0 ? a : Card(deck, 2, c.b);
        if (c.jokerA)
            a->MakeJoker();
        if (c.jokerB)
            b->MakeJoker();
        EXPECT_EQ(deck.IsPairMatch(a, b), c.pair) << c.what;
        // Each rule is asked both ways round, since the player may click the cards in either
        // order.
        EXPECT_EQ(deck.IsPairMatch(b, a), c.pair) << c.what;
        EXPECT_EQ(deck.IsChainMatch(a, b), c.chain) << c.what;
        EXPECT_EQ(deck.IsChainMatch(b, a), c.chain) << c.what;
        // Deletes the cards of this case, so the next one can use ids 1 and 2 again.
        deck.Clear();
    }
    gcCard* lone = Card(deck, 1, 4);
    EXPECT_FALSE(deck.IsPairMatch(lone, nullptr));
    EXPECT_FALSE(deck.IsChainMatch(nullptr, lone));
    EXPECT_FALSE(deck.Matches(nullptr, nullptr));
}

TEST_F(DeckTest, DealingInThePairEdition)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    std::vector<int32_t> dealt;
    for (int i = 0; i < 8; ++i)
        dealt.push_back(deck.NextValue());
    EXPECT_EQ(dealt, (std::vector<int32_t>{0, 13, 26, 39, 1, 14, 27, 40}));
    // The whole shoe: every rank's four suits in turn, then again.
    for (int i = 8; i < 53; ++i)
        dealt.push_back(deck.NextValue());
    // The suit runs fastest and the rank moves on after four cards: deal 6 is (6 % 4) * 13 + 6 / 4
    // = 27, the second rank in the third suit.
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ(dealt[i], (i % 4) * 13 + i / 4) << i;
    EXPECT_EQ(dealt[52], 0);
    // Clear empties the shoe: the next level starts from the beginning.
    deck.Clear();
    // Without Clear the next value would be 13, because the 53rd deal above had already begun a
    // second round with 0.
    EXPECT_EQ(deck.NextValue(), 0);
    EXPECT_EQ(deck.NextValue(), 13);
}

// Here the shoe runs straight through the values, so cards dealt in sequence are neighbours in
// rank instead of equals.
TEST_F(DeckTest, DealingInTheChainEdition)
{
    SetChainMode(1);
    gcDeck deck(&sheet_, gcDeck::kModeChain);
    std::vector<int32_t> dealt;
    for (int i = 0; i < 14; ++i)
        dealt.push_back(deck.NextValue());
    EXPECT_EQ(dealt, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // Takes the remaining 38 values, so that the following call is the 53rd and shows the shoe
    // starting over.
    for (int i = 14; i < 52; ++i)
        deck.NextValue();
    EXPECT_EQ(deck.NextValue(), 0);
}

TEST_F(DeckTest, TenDealtCardsMakeWholeGroupsOfARank)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    // No shuffle follows, so the cards keep the order of the shoe and the ranks can be listed
    // exactly.
    for (int i = 0; i < 10; ++i)
        Card(deck, i, -1);
    std::vector<int32_t> ranks;
    for (gcCard* card : deck.GetCards())
        ranks.push_back(card->GetDesc().value % 13);
    // The four twos, the four threes and two fours.
    EXPECT_EQ(ranks, (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2}));
}

TEST_F(DeckTest, AShuffleIsAPermutationOfTheValues)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    for (int i = 0; i < 30; ++i)
        Card(deck, i, -1);
    std::vector<int32_t> before;
    deck.GetValues(before);
    bool moved = false;
    for (int round = 0; round < 5; ++round) {
        deck.ShuffleValues();
        std::vector<int32_t> after;
        deck.GetValues(after);
        // Compared before the sort below, which destroys the order that this looks at. One changed
        // round out of five is enough, since a shuffle may return the same order.
        moved = moved || after != before;
        std::sort(after.begin(), after.end());
        std::vector<int32_t> sorted = before;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(after, sorted);
    }
    EXPECT_TRUE(moved);
}

TEST_F(DeckTest, AShuffleKeepsPresetValues)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    // The 7 appears twice on purpose: with duplicates among the presets, the check below has to
    // count values and not merely look them up.
    const int32_t presets[] = {-1, 51, -1, -1, 7, -1, -1, -1, 7, -1, -1, -1};
    for (int i = 0; i < 12; ++i)
        Card(deck, i, presets[i]);
    for (int round = 0; round < 20; ++round) {
        // Read again before each shuffle. Values get lost along the way, so the pool of the first
        // round would not describe the later ones.
        std::vector<int32_t> pool;
        deck.GetValues(pool);
        std::sort(pool.begin(), pool.end());
        deck.ShuffleValues();
        std::vector<int32_t> free;
        for (int i = 0; i < 12; ++i) {
            const int32_t value = deck.GetCards()[i]->GetDesc().value;
            if (presets[i] >= 0)
                EXPECT_EQ(value, presets[i]) << i;
            else
                free.push_back(value);
        }
        // The others take values from the pool (which holds the presets
        // too), each at most as often as the pool has it; a value dealt to
        // a card with a preset is lost.
        std::sort(free.begin(), free.end());
        // includes needs both ranges sorted and respects multiplicity: nine free values must be
        // found among the twelve, and a value the pool holds once can't serve two cards.
        EXPECT_TRUE(std::includes(pool.begin(), pool.end(), free.begin(), free.end()));
    }
    // A subset shuffle touches only the cards given.
    std::vector<gcCard*> some = {deck.GetCards()[0], deck.GetCards()[2]};
    // Card 3 has no preset, so nothing but its absence from the subset protects its value.
    const int32_t untouched = deck.GetCards()[3]->GetDesc().value;
    deck.ShuffleValues(&some);
    EXPECT_EQ(deck.GetCards()[3]->GetDesc().value, untouched);
}

TEST_F(DeckTest, AssigningValuesNeedsOneForEachCard)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    Card(deck, 1, -1);
    Card(deck, 2, -1);
    // One value for two cards is refused as a whole: the first card keeps the 0 it was dealt and
    // doesn't take the 5.
    deck.AssignValues({5});
    EXPECT_EQ(deck.GetCards()[0]->GetDesc().value, 0);
    deck.AssignValues({5, 6});
    EXPECT_EQ(deck.GetCards()[0]->GetDesc().value, 5);
    EXPECT_EQ(deck.GetCards()[1]->GetDesc().value, 6);
    // An empty subset matches an empty value list, and a null card is ignored; both calls must
    // pass without effect on the cards.
    std::vector<gcCard*> none;
    deck.AssignValues({}, &none);
    deck.SetCardValue(deck.GetCards()[1], 9);
    deck.SetCardValue(nullptr, 9);
    EXPECT_EQ(deck.GetCards()[1]->GetDesc().value, 9);
}

TEST_F(DeckTest, AReshuffleTakesAJokerBack)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    // Both cards have preset values, which a shuffle keeps, so the symbol to expect afterwards is
    // certain to be that of value 5.
    gcCard* joker = Card(deck, 1, 5);
    Card(deck, 2, 6);
    joker->MakeJoker();
    gPlayer_Solitaire player;
    // The counters start away from zero so that both changes show: the joker returned raises the
    // amount from 2 to 3, and the other counter drops from 1 to 0.
    player.SetCounter("player_joker_amount", 2);
    player.SetCounter("player_joker_counter", 1);
    SetCurrentPlayer(&player);
    deck.ShuffleValues();
    EXPECT_FALSE(joker->GetDesc().joker);
    EXPECT_EQ(player.GetCounters().GetInt("player_joker_amount"), 3);
    EXPECT_EQ(player.GetCounters().GetInt("player_joker_counter"), 0);
    // The symbol layer shows the value again (frame 5: column 5, row 0).
    EXPECT_NEAR(joker->GetLayer(gcCard::kLayerSymbol).GetVertices()[0].u, 5.0f / 13.0f, 1e-6f);
    EXPECT_NEAR(joker->GetLayer(gcCard::kLayerSymbol).GetVertices()[0].v, 0.0f, 1e-6f);

    // Without a current player the joker still goes; no counter changes.
    joker->MakeJoker();
    // The player object still exists here, so its counters can be read to show that the deck
    // didn't touch them.
    SetCurrentPlayer(nullptr);
    deck.ShuffleValues();
    EXPECT_FALSE(joker->GetDesc().joker);
    EXPECT_EQ(player.GetCounters().GetInt("player_joker_amount"), 3);
    EXPECT_EQ(player.GetCounters().GetInt("player_joker_counter"), 0);
}

TEST_F(DeckTest, PairClicks)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    Listen(deck);
    // The values 0 and 13 are twos of different suits and match; 1 is a three and matches neither.
    gcCard* two = Card(deck, 1, 0);
    gcCard* three = Card(deck, 2, 1);
    gcCard* otherTwo = Card(deck, 3, 13);
    EXPECT_FALSE(deck.OnCardClick(nullptr));
    EXPECT_TRUE(deck.OnCardClick(two));
    EXPECT_EQ(Events(), std::vector<std::string>{"27:1"});
    EXPECT_TRUE(two->GetDesc().selected);
    // The same card again: no second selection event.
    EXPECT_TRUE(deck.OnCardClick(two));
    EXPECT_TRUE(Events().empty());
    // No match: the new card is the selection.
    EXPECT_TRUE(deck.OnCardClick(three));
    EXPECT_EQ(Events(), std::vector<std::string>{"27:2"});
    EXPECT_FALSE(two->GetDesc().selected);
    // After a mismatch the clicked card moves into first place and second is empty again, so the
    // next click is compared with the three.
    EXPECT_EQ(deck.GetFirst(), three);
    EXPECT_EQ(deck.GetSecond(), nullptr);
    EXPECT_TRUE(deck.OnCardClick(two));
    EXPECT_EQ(Events(), std::vector<std::string>{"27:1"});
    // A match: 28, both stay selected, the selection is forgotten.
    EXPECT_TRUE(deck.OnCardClick(otherTwo));
    EXPECT_EQ(Events(), std::vector<std::string>{"28:1,3"});
    EXPECT_TRUE(two->GetDesc().selected);
    EXPECT_TRUE(otherTwo->GetDesc().selected);
    // The deck lets go of both cards at the match, before anything removes them. Removal is a
    // separate call to RemovePair.
    EXPECT_EQ(deck.GetFirst(), nullptr);
    EXPECT_EQ(deck.GetSecond(), nullptr);
}

TEST_F(DeckTest, ClicksOutsideTheAllowedListAreNotTaken)
{
    struct Case {
        int32_t mode;
        int32_t clicked; // card id
        bool taken;
        std::vector<std::string> events;
    };
    // Only cards 2 and 4 are on the list. The king, card 3, would chain with the ace, so its
    // refusal comes from the list alone. The seven is listed but no neighbour of the ace: 33 is
    // posted, 34 is not, and the click isn't taken.
    const Case cases[] = {
        {gcDeck::kModePairs, 3, false, {}},
        {gcDeck::kModePairs, 2, true, {"27:2 chain 1"}},
        {gcDeck::kModeChain, 3, false, {}},
        {gcDeck::kModeChain, 2, true, {"33:2 chain 1", "34:2 chain 1"}},
        {gcDeck::kModeChain, 4, false, {"33:4 chain 1"}},
    };
    for (const Case& c : cases) {
        SetChainMode(c.mode);
        gcDeck deck(&sheet_, c.mode);
        Listen(deck);
        gcCard* chain = Card(deck, 1, 12); // an ace
        Card(deck, 2, 0);                  // a two
        Card(deck, 3, 11);                 // a king
        Card(deck, 4, 5);                  // a seven
        deck.SetChainCard(chain);
        EXPECT_EQ(deck.AllowCard(2), deck.GetCards()[1]);
        EXPECT_EQ(deck.AllowCard(4), deck.GetCards()[3]);
        // An unknown id gives null, while a known one gives back the card it put on the list.
        EXPECT_EQ(deck.AllowCard(99), nullptr);
        EXPECT_EQ(deck.OnCardClick(deck.GetCards()[c.clicked - 1]), c.taken) << c.mode << " " << c.clicked;
        EXPECT_EQ(Events(), c.events) << c.mode << " " << c.clicked;
        // The first removal empties the list: every card may be clicked.
        deck.RemovePair(deck.GetCards()[2], deck.GetCards()[3]);
        EXPECT_TRUE(deck.GetAllowed().empty());
        // Listen registers the log again for the next deck, and only after that deck exists. The
        // entries are dropped because the removal above has posted 29.
        hub_.RemoveListener(&log_);
        log_.entries.clear();
    }
}

TEST_F(DeckTest, ChainClicks)
{
    SetChainMode(1);
    gcDeck deck(&sheet_, gcDeck::kModeChain);
    Listen(deck);
    gcCard* ace = Card(deck, 1, 12);
    // 13 is a two of another suit than the ace at 12, so the match depends on rank going round
    // from ace to two.
    gcCard* two = Card(deck, 2, 13);
    gcCard* queen = Card(deck, 3, 10);
    // No chain card: nothing.
    EXPECT_FALSE(deck.OnCardClick(two));
    EXPECT_TRUE(Events().empty());
    deck.SetChainCard(ace);
    EXPECT_TRUE(deck.OnCardClick(two));
    EXPECT_EQ(Events(), (std::vector<std::string>{"33:2 chain 1", "34:2 chain 1"}));
    // Still measured against card 1: a matching click only posts 34 and leaves the chain card as
    // it is until RemoveChainCard.
    EXPECT_FALSE(deck.OnCardClick(queen));
    EXPECT_EQ(Events(), std::vector<std::string>{"33:3 chain 1"});
    EXPECT_FALSE(two->GetDesc().selected);
}

TEST_F(DeckTest, RemovingAndRestoringAPair)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    Listen(deck);
    // Card 9 lies under cards 1 and 2.
    gcCard* a = Card(deck, 1, 0, "<under>9</under>");
    gcCard* b = Card(deck, 2, 13, "<under>9</under>");
    // A card is free only while its over list is empty, so with two cards on top both links have
    // to go before it can be played.
    gcCard* below = Card(deck, 9, 5, "<over>1</over><over>2</over>");
    EXPECT_FALSE(below->GetDesc().free);
    // A pair needs two different cards; a refused call posts nothing and changes nothing.
    EXPECT_FALSE(deck.RemovePair(a, a));
    EXPECT_FALSE(deck.RemovePair(a, nullptr));
    EXPECT_TRUE(Events().empty());

    // Selects one of the two first, so that the empty selection checked after the restore means
    // something. The next call throws the selection event away.
    deck.OnCardClick(a);
    Events();
    EXPECT_TRUE(deck.RemovePair(a, b));
    // The links go before the event; the cards are marked removed after it.
    EXPECT_EQ(Events(), std::vector<std::string>{"29:1,2"});
    // Listeners to 29 still find both cards present; only after they have run does RemovePair set
    // the flags.
    EXPECT_EQ(log_.seenAtRemoval, "present present");
    EXPECT_TRUE(below->GetDesc().free);
    EXPECT_TRUE(a->GetDesc().removed);
    EXPECT_TRUE(b->GetDesc().removed);

    EXPECT_TRUE(deck.RestorePair(a, b));
    EXPECT_EQ(Events(), std::vector<std::string>{"30:1,2"});
    EXPECT_FALSE(a->GetDesc().removed);
    EXPECT_EQ(deck.GetFirst(), nullptr);
    // The card under them stays free until each is back in place.
    EXPECT_TRUE(below->GetDesc().free);
    // The event for one card puts back just that card's link. Card 9 is covered from the first
    // arrival on, and its list grows from 1 to 1 and 2 with the second.
    hub_.DispatchCardEvent(KEL::kEventCardBackInPlace, false, a);
    EXPECT_FALSE(below->GetDesc().free);
    EXPECT_EQ(below->GetDesc().over, std::vector<int32_t>{1});
    hub_.DispatchCardEvent(KEL::kEventCardBackInPlace, false, b);
    EXPECT_EQ(below->GetDesc().over, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(deck.RestorePair(b, b));
}

TEST_F(DeckTest, RemovingAndRestoringChainCards)
{
    SetChainMode(1);
    gcDeck deck(&sheet_, gcDeck::kModeChain);
    Listen(deck);
    gcCard* slot = Card(deck, 1, 12);
    gcCard* card = Card(deck, 2, 0, "<under>3</under>");
    gcCard* below = Card(deck, 3, 7, "<over>2</over>");
    // Without a chain card nothing happens.
    deck.RemoveChainCard(card);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(card->GetDesc().removed);

    deck.SetChainCard(slot);
    // Fills the list so that finding it empty after the removal shows that RemoveChainCard clears
    // it.
    deck.AllowCard(2);
    deck.RemoveChainCard(card);
    // The handlers of 35 still see the old chain card.
    EXPECT_EQ(Events(), std::vector<std::string>{"35:2 chain 1"});
    // The removed card becomes the new chain card, but only after 35 has been delivered.
    EXPECT_EQ(deck.GetChainCard(), card);
    EXPECT_TRUE(card->GetDesc().removed);
    EXPECT_TRUE(below->GetDesc().free);
    EXPECT_TRUE(deck.GetAllowed().empty());
    // The chain edition checks for completion once the queue is flushed.
    EXPECT_EQ(hub_.GetQueue(), std::vector<int32_t>{KEL::kEventChainCardRemovedCheck});
    // 14 was only queued by the removal. It reaches the log at the flush, which is why the earlier
    // call to Events showed 35 alone.
    hub_.FlushQueue();
    EXPECT_EQ(Events(), std::vector<std::string>{"14"});

    deck.RestoreChainCard(card);
    EXPECT_FALSE(card->GetDesc().removed);
    // The entry ends in "chain 2": restoring clears the removed flag and posts 31 but doesn't
    // bring back the former chain card. The caller has to set that.
    EXPECT_EQ(Events(), std::vector<std::string>{"31:2 chain 2"});
    deck.RestoreChainCard(nullptr);
    EXPECT_TRUE(Events().empty());
}

TEST_F(DeckTest, ThePairEditionQueuesNothingForARemovedCard)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    // The two cards may be created in either order, which doesn't matter as both ids and values
    // are given.
    deck.RemovePair(Card(deck, 1, 0), Card(deck, 2, 13));
    EXPECT_TRUE(hub_.GetQueue().empty());
}

TEST_F(DeckTest, ADealFromTheAddDeckClearsTheSelection)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    gcCard* card = Card(deck, 1, 0);
    deck.OnCardClick(card);
    // The deck hears this through the hub without being called, so both the stored pointer and the
    // card's own flag have to be cleared by its handler.
    hub_.Post(KEL::kEventAddDeckDealBegins, false);
    EXPECT_EQ(deck.GetFirst(), nullptr);
    EXPECT_FALSE(card->GetDesc().selected);
}

TEST_F(DeckTest, OptionEventsApplyTheSheetAgain)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    gcCard* card = Card(deck, 1, 27);
    // A reference to the layer inside the card, so the later checks read its current vertices and
    // not a copy.
    const auto& back = card->GetLayer(gcCard::kLayerBack);
    EXPECT_NEAR(back.GetVertices()[0].u, 0.0f, 1e-6f); // frame 52: column 0 of row 4
    // Back 4 lies four frames after frame 52. 56 = 4 * 13 + 4 gives column 4 of row 4, hence 4/13
    // across and 4/6 down.
    sheet_.SetBackId(4);
    hub_.Post(KEL::kEventCardBackChanged, false);
    EXPECT_NEAR(back.GetVertices()[0].u, 4.0f / 13.0f, 1e-6f);
    EXPECT_NEAR(back.GetVertices()[0].v, 4.0f / 6.0f, 1e-6f);
    EXPECT_EQ(card->GetLayer(gcCard::kLayerPlainFace).texture, texture_);

    // New faces: event 5 takes every layer to the new texture and cells.
    KEL::KCTexture* other = recording_.Renderer().CreateTexture(13 * 36, 6 * 50);
    sheet_.SetTexture(other);
    // Changing the sheet alone does nothing to cards already made; they follow when the event
    // arrives.
    EXPECT_EQ(card->GetLayer(gcCard::kLayerPlainFace).texture, texture_);
    hub_.Post(KEL::kEventCardFacesChanged, false);
    for (int32_t layer = 0; layer < gcCard::kLayerCount; ++layer) {
        EXPECT_EQ(card->GetLayer(layer).texture, other) << layer;
        EXPECT_FLOAT_EQ(card->GetLayer(layer).GetWidth(), 36.0f) << layer;
    }
    // The other option events do nothing here.
    sheet_.SetTexture(texture_);
    for (int32_t id : {0, 1, 2, 3})
        hub_.Post(id, false);
    EXPECT_EQ(card->GetLayer(gcCard::kLayerPlainFace).texture, other);
}

TEST_F(DeckTest, ClearForgetsTheChainCard)
{
    SetChainMode(1);
    gcDeck deck(&sheet_, gcDeck::kModeChain);
    gcCard* slot = Card(deck, 1, 12);
    deck.SetChainCard(slot);
    deck.OnCardClick(Card(deck, 2, 0));
    deck.Clear();
    EXPECT_TRUE(deck.GetCards().empty());
    // The shoe goes with the cards, so the next level is dealt from the first value again.
    EXPECT_TRUE(deck.GetShoe().empty());
    EXPECT_EQ(deck.GetChainCard(), nullptr);
    // A level without a stock: the chain card was never set again. A click
    // is not taken, and nothing reads the deleted card (ASan).
    Listen(deck);
    // A king would chain with the ace that was the chain card before Clear, so a remembered
    // pointer would show up as a click that is taken.
    EXPECT_FALSE(deck.OnCardClick(Card(deck, 3, 11)));
    EXPECT_TRUE(Events().empty());
}

TEST_F(DeckTest, ResetAllRestoresEveryCardAndShuffles)
{
    gcDeck deck(&sheet_, gcDeck::kModePairs);
    for (int i = 0; i < 8; ++i)
        Card(deck, i, -1);
    // Cards 0 and 1 hold 0 and 13, the first two values of the shoe, and are removed; card 2
    // becomes a joker. The reset thus has both kinds of change to take back.
    deck.RemovePair(deck.GetCards()[0], deck.GetCards()[1]);
    deck.GetCards()[2]->MakeJoker();
    deck.ResetAll();
    for (gcCard* card : deck.GetCards()) {
        EXPECT_FALSE(card->GetDesc().removed);
        EXPECT_FALSE(card->GetDesc().joker);
    }
}
