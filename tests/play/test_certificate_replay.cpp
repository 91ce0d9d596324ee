// Every shipped level is played to its end by its certificate, through
// the board's own click path, with a stand-in for the level controller
// running the commands: it posts 15 once, removes every special card,
// scores a strike, and comes back to where its fly-in left it when the
// whole command stack is undone. One test case per pack.
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "tests/support/PlayHarness.h"
#include "tools/level-lint/LevelRules.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using KelTest::Edition;

namespace {

// The same tree and number locate both a pack's levels and its certificates, so the two folder
// trees must mirror each other.
struct Pack {
    const char* tree; // below Resources and below the certificates
    Edition edition;
    int32_t number;
};

std::string PackFolder(int32_t n)
{
    // Sixteen bytes hold the longest result: four letters, up to eleven characters of an int32_t
    // and the terminator. The padding turns 3 into Pack03 and leaves 10 as Pack10.
    char name[16];
    std::snprintf(name, sizeof name, "Pack%02d", n);
    return name;
}

// Test names must be unique within the suite. Pack 1 exists in all three editions, so the edition
// goes in front, as in Chain_Pack01.
std::string Name(const ::testing::TestParamInfo<Pack>& info)
{
    const char* kind = info.param.edition == Edition::kChain     ? "Chain"
                       : info.param.edition == Edition::kBowling ? "Bowling"
                                                                 : "Standard";
    return std::string(kind) + "_" + PackFolder(info.param.number);
}

std::vector<Pack> AllPacks()
{
    std::vector<Pack> packs;
    for (int32_t n = 1; n <= 10; ++n)
        packs.push_back({"", Edition::kStandard, n});
    for (int32_t n = 1; n <= 2; ++n)
        packs.push_back({"editions/chain", Edition::kChain, n});
    for (int32_t n = 1; n <= 2; ++n)
        packs.push_back({"editions/bowling", Edition::kBowling, n});
    return packs;
}

// What a level looks like between moves: every card's state and place,
// and what each pile holds.
struct CardState {
    int32_t id;
    int32_t value;
    bool removed, free, selected, hovered, joker;
    float x, y, angle;
    std::vector<int32_t> over;
    // The defaulted comparison takes floats exactly and over in order, so Take has to round the
    // angle and sort the list before it stores them.
    bool operator==(const CardState&) const = default;
};

struct Snapshot {
    std::vector<CardState> cards;
    std::vector<std::vector<int32_t>> piles;
    int32_t dealsUsed = 0;
};

// Maps equal orientations to one number, so that a card which came back by another number of turns
// still compares equal.
float Turn(float angle)
{
    const float full = 2 * std::numbers::pi_v<float>;
    float a = std::fmod(angle, full);
    // fmod keeps the sign of its argument: -1.571 stays negative here and becomes 4.712 once a
    // full turn is added.
    if (a < 0)
        a += full;
    // A whole turn either way is the same place.
    return std::fabs(a - full) < 1e-3f ? 0.0f : std::round(a * 1e3f) / 1e3f;
}

Snapshot Take(gcCardsBoard& board)
{
    Snapshot s;
    for (const gcCard* card : board.GetDeck().GetCards()) {
        const gcCardDesc& d = card->GetDesc();
        std::vector<int32_t> over = d.over;
        // The order of the ids depends on the order in which covering cards came back, which is no
        // difference in the layout. The copy is sorted, not the card's own list.
        std::sort(over.begin(), over.end());
        s.cards.push_back({d.id, d.value, d.removed, d.free, d.selected, d.hovered, d.joker,
                           card->GetTransform().position.x, card->GetTransform().position.y,
                           Turn(card->GetTransform().rotation.z), over});
    }
    // Sorting by id lets ExpectSame pair the cards of two snapshots by index.
    std::sort(s.cards.begin(), s.cards.end(), [](const CardState& a, const CardState& b) { return a.id < b.id; });
    gcCardTable& table = board.GetTable();
    auto ids = [](const gcPile& pile) {
        std::vector<int32_t> v;
        for (const gcPile::Entry& e : pile.GetEntries())
            v.push_back(e.card->GetDesc().id);
        return v;
    };
    // The piles go in as stock, abyss, then the slots. Their entries are not sorted, because the
    // order within a pile is part of what undo must bring back.
    s.piles.push_back(ids(table.GetStock()));
    s.piles.push_back(ids(table.GetAbyss()));
    for (size_t i = 0; i < table.GetSlotCount(); ++i)
        s.piles.push_back(ids(table.GetSlot(i)));
    s.dealsUsed = table.GetDealsUsed();
    return s;
}

void ExpectSame(const Snapshot& want, const Snapshot& got, const std::string& where)
{
    // Equal sizes are required before the loop indexes both lists. A failure here leaves only this
    // function; the calling test goes on.
    ASSERT_EQ(got.cards.size(), want.cards.size()) << where;
    for (size_t i = 0; i < want.cards.size(); ++i) {
        const CardState& w = want.cards[i];
        const CardState& g = got.cards[i];
        // EXPECT rather than ASSERT, so one run reports each card that differs.
        EXPECT_TRUE(w == g) << where << ": card " << w.id << " was value " << w.value << " removed " << w.removed
                            << " free " << w.free << " at " << w.x << "," << w.y << " turned " << w.angle
                            << ", is value " << g.value << " removed " << g.removed << " free " << g.free << " at "
                            << g.x << "," << g.y << " turned " << g.angle << " selected " << g.selected
                            << " hovered " << g.hovered << " joker " << g.joker;
    }
    EXPECT_EQ(got.piles, want.piles) << where;
    EXPECT_EQ(got.dealsUsed, want.dealsUsed) << where;
}

// Returns null for an id the deck doesn't hold; callers assert on that before they click, so a
// certificate naming an unknown card fails cleanly.
gcCard* FindCard(gcCardsBoard& board, int32_t id)
{
    for (gcCard* card : board.GetDeck().GetCards()) {
        if (card->GetDesc().id == id)
            return card;
    }
    return nullptr;
}

class CertificateReplay : public ::testing::TestWithParam<Pack> {};

} // namespace

TEST_P(CertificateReplay, EveryLevelOfThePackIsWonByItsCertificateAndUndoneToItsStart)
{
    const Pack& pack = GetParam();
    const fs::path folder = KelTest::SourceDir() / "Resources" / pack.tree / PackFolder(pack.number);
    const fs::path proofs =
        KelTest::SourceDir() / "tests/play/data/certificates" / pack.tree / PackFolder(pack.number);
    pugi::xml_document description;
    ASSERT_TRUE(description.load_file((folder / "Description.xml").c_str())) << folder;
    int32_t played = 0;
    for (const pugi::xml_node entry : description.document_element().child("pack").child("levels").children()) {
        const std::string file = entry.attribute("file").as_string();
        const std::string where = (fs::path(pack.tree) / PackFolder(pack.number) / file).string();
        // Counted before the slot number is worked out: the first level gets 1 + 1 % 4 = 2 slots,
        // the third 4 and the fourth 1.
        ++played;
        // Pair certificates hold for any slot count: the levels take turns.
        const int32_t slots = pack.edition == Edition::kChain ? 1 : 1 + played % 4;
        KelTest::BoardSetup s(pack.edition, slots);
        std::string text = KelTest::ReadFile(folder / file);
        ASSERT_TRUE(s.Load(text)) << where;
        ASSERT_TRUE(s.level.WaitIdle()) << where;
        // The chain edition deals its first chain card as the level is set up.
        const std::vector<int32_t> opening = pack.edition == Edition::kChain ? std::vector<int32_t>{25, 26, 11, 12, 13}
                                                                             : std::vector<int32_t>{11, 12, 13};
        EXPECT_EQ(s.level.TakeEvents(), opening) << where;
        // Taken only after WaitIdle, when the fly-in has ended; earlier positions would be
        // mid-flight and could not be matched after the undo.
        const Snapshot start = Take(s.board);

        std::vector<LevelRules::Move> moves;
        // A certificate carries its level's file name with the extension replaced by .txt.
        ASSERT_TRUE(LevelRules::ParseCertificate(
            KelTest::ReadFile(proofs / (fs::path(file).stem().string() + ".txt")), moves))
            << where;
        ASSERT_FALSE(moves.empty()) << where;
        // Expected height of the command stack, which grows by one for each move.
        size_t commands = 0;
        for (size_t m = 0; m < moves.size(); ++m) {
            const LevelRules::Move& move = moves[m];
            ASSERT_TRUE(s.level.WaitIdle()) << where << " move " << m + 1;
            if (move.kind == LevelRules::Move::kDeal) {
                ASSERT_EQ(s.level.ClickStock(), -109) << where << " move " << m + 1;
            } else {
                gcCard* a = FindCard(s.board, move.a);
                ASSERT_NE(a, nullptr) << where;
                ASSERT_EQ(s.level.Click(a), -109) << where << " move " << m + 1 << " card " << move.a;
                // A pair needs two clicks, the first to select and the second to match, yet it
                // makes one command. That is why the count is raised once, outside the branches.
                if (move.kind == LevelRules::Move::kPair) {
                    gcCard* b = FindCard(s.board, move.b);
                    ASSERT_NE(b, nullptr) << where;
                    ASSERT_EQ(s.level.Click(b), -109) << where << " move " << m + 1 << " card " << move.b;
                }
            }
            ++commands;
            // An accepted click alone doesn't prove a match. Only the new command does, so a wrong
            // move is caught here and not at the end of the level.
            ASSERT_EQ(s.level.stack.GetCount(), commands) << where << " move " << m + 1 << " found no match";
        }
        // The last move may still be running its commands, so the end of the level is checked only
        // when the controller is idle.
        ASSERT_TRUE(s.level.WaitIdle()) << where;
        EXPECT_EQ(s.level.Count(KEL::kEventLevelComplete), 1u) << where;
        EXPECT_EQ(s.board.GetRemovedSpecialCount(), s.board.GetSpecialCount()) << where;
        EXPECT_EQ(s.board.FrameResult(), gcCardsBoard::kStrike) << where;

        // The assertion also ends the loop: an Undo that fails would leave the count above zero
        // for ever. The undos follow each other without a wait, and one wait after the last covers
        // them.
        while (s.level.stack.GetCount() > 0)
            ASSERT_TRUE(s.level.Undo()) << where;
        ASSERT_TRUE(s.level.WaitIdle()) << where;
        ExpectSame(start, Take(s.board), where);
        // The flight state is asked without naming a board and is not part of the snapshot, so it
        // needs its own check.
        EXPECT_FALSE(IsCardInFlight()) << where;
    }
    // pugixml gives empty nodes for missing elements, so a description without a level list would
    // run the loop zero times and pass without this count.
    EXPECT_EQ(played, 10);
}

// Name supplies the suffix of each case, which lets a single pack be picked by a test filter.
INSTANTIATE_TEST_SUITE_P(Shipped, CertificateReplay, ::testing::ValuesIn(AllPacks()), Name);
