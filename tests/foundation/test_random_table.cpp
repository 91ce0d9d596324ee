// The weighted random table.
#include "engine/foundation/data/RandomTable.h"
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <string>

using KEL::KCRandomTable;

namespace {

// Checks how a weighted random table loads from XML and how a draw becomes a type. The tests parse
// short XML strings into tables, then compare picks with explicit draws between 0 and 1, or with a
// separately built generator given the same seed. Picking by a second seeds the table's own
// sequence, and later picks continue it, so the order of calls on one table decides the results.
// Simulated time makes the clock-driven picks repeatable.
KCRandomTable Table(const char* xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml));
    KCRandomTable table;
    // The document dies when this helper returns, so the loaded entries must hold their own text,
    // not pointers into the XML.
    EXPECT_TRUE(table.LoadFromXml(document.first_child()));
    return table;
}

} // namespace

TEST(RandomTable, LoadsOneEntryPerChild)
{
    const KCRandomTable table = Table(
        "<bonuses><bonus type=\"a\" probability=\"0.25\"/><bonus type=\"b\"/><bonus probability=\"0.5\"/></bonuses>");
    const auto& entries = table.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, "a");
    EXPECT_EQ(entries[0].probability, 0.25f);
    EXPECT_EQ(entries[1].type, "b");
    // A missing probability loads as 0, and a missing type as an empty string; neither drops the
    // entry.
    EXPECT_EQ(entries[1].probability, 0.0f);
    EXPECT_EQ(entries[2].type, "");
    EXPECT_EQ(entries[2].probability, 0.5f);

    // Loading again replaces the entries rather than adding to them.
    KCRandomTable reloaded = Table("<t><e type=\"old\" probability=\"1\"/></t>");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<t><e type=\"new\" probability=\"0.5\"/></t>"));
    EXPECT_TRUE(reloaded.LoadFromXml(document.first_child()));
    ASSERT_EQ(reloaded.GetEntries().size(), 1u);
    EXPECT_EQ(reloaded.PickFor(0.0f), "new");
}

TEST(RandomTable, TheDrawSelectsByRunningSum)
{
    const KCRandomTable halves = Table("<t><e type=\"a\" probability=\"0.5\"/><e type=\"b\" probability=\"0.5\"/></t>");
    EXPECT_EQ(halves.PickFor(0.0f), "a");
    EXPECT_EQ(halves.PickFor(0.49f), "a");
    // An entry wins only while the draw is strictly below the running sum: 0.5 is not below 0.5,
    // so it passes to b, whose sum is 1.0. A draw of 1.0 passes both and gives an empty string.
    EXPECT_EQ(halves.PickFor(0.5f), "b");
    EXPECT_EQ(halves.PickFor(0.99f), "b");
    EXPECT_EQ(halves.PickFor(1.0f), "");

    const KCRandomTable one = Table("<t><e type=\"x\" probability=\"0.3\"/></t>");
    EXPECT_EQ(one.PickFor(0.29f), "x");
    // Weights are not scaled up to 1: with a sum of 0.3, draws from 0.3 upward select nothing.
    EXPECT_EQ(one.PickFor(0.3f), "");
    EXPECT_EQ(one.PickFor(0.8f), "");

    EXPECT_EQ(KCRandomTable().PickFor(0.0f), "");
}

TEST(RandomTable, PicksFollowTheClockSeed)
{
    KCRandomTable table = Table("<t><e type=\"a\" probability=\"0.5\"/><e type=\"b\" probability=\"0.5\"/></t>");
    for (int64_t seconds : {int64_t{0}, int64_t{1700000000}, int64_t{1700000001}, int64_t{5000000000}}) {
        // The cast keeps the low 32 bits and the product wraps too: 5000000000 becomes 705032704
        // before the multiplication.
        KEL::KCRandom expected(static_cast<uint32_t>(seconds) * 1000u);
        EXPECT_EQ(table.PickAt(seconds), table.PickFor(expected.NextFloat(0.0f, 1.0f))) << seconds;
        // The same second, the same type.
        EXPECT_EQ(table.PickAt(seconds), table.PickAt(seconds));
    }
    const std::string picked = table.Pick();
    EXPECT_TRUE(picked == "a" || picked == "b");
}

// On simulated time the pick takes the simulated calendar's second, so a
// test's draws repeat from run to run: a pick and the draws after it are
// those of the seed of that second.
TEST(RandomTable, OnSimulatedTimeThePickFollowsTheSimulatedCalendar)
{
    // The last weight is 0.11, so the sum is about 1.01 and float rounding cannot leave a gap just
    // below 1.
    const char* tenTypes = "<t><e type=\"0\" probability=\"0.1\"/><e type=\"1\" probability=\"0.1\"/>"
                           "<e type=\"2\" probability=\"0.1\"/><e type=\"3\" probability=\"0.1\"/>"
                           "<e type=\"4\" probability=\"0.1\"/><e type=\"5\" probability=\"0.1\"/>"
                           "<e type=\"6\" probability=\"0.1\"/><e type=\"7\" probability=\"0.1\"/>"
                           "<e type=\"8\" probability=\"0.1\"/><e type=\"9\" probability=\"0.11\"/></t>";
    KCRandomTable table = Table(tenTypes);
    // A separate table is needed because each one carries its own sequence; interleaved picks on
    // one would disturb each other.
    KCRandomTable reference = Table(tenTypes);
    KEL::Platform::SimulatedTime time(0, 1700000000);
    // The clock reads 0, 999, 1000 and 3500 ms, so the calendar seconds added are 0, 0, 1 and 3.
    for (uint32_t step : {0u, 999u, 1u, 2500u}) {
        time.Advance(step);
        const int64_t second = 1700000000 + time.Now() / 1000;
        std::string drawn = table.Pick();
        std::string expected = reference.PickAt(second);
        for (int i = 0; i < 3; ++i) {
            drawn += table.PickNext();
            expected += reference.PickNext();
        }
        EXPECT_EQ(drawn, expected) << time.Now();
    }
}

// PickNext goes on with the sequence the last pick seeded, so re-picks in
// the same second can differ where PickAt cannot.
TEST(RandomTable, PickNextDrawsOnWithoutReseeding)
{
    KCRandomTable table = Table("<t><e type=\"a\" probability=\"0.5\"/><e type=\"b\" probability=\"0.5\"/></t>");
    const int64_t second = 1700000000;
    KEL::KCRandom expected(static_cast<uint32_t>(second) * 1000u);
    // This uses up the first draw of the expected generator, keeping it in step with the table for
    // the loop.
    EXPECT_EQ(table.PickAt(second), table.PickFor(expected.NextFloat(0.0f, 1.0f)));
    std::string seen;
    for (int i = 0; i < 8; ++i) {
        const std::string next = table.PickNext();
        EXPECT_EQ(next, table.PickFor(expected.NextFloat(0.0f, 1.0f))) << i;
        seen += next;
    }
    EXPECT_NE(seen.find('a'), std::string::npos) << seen;
    EXPECT_NE(seen.find('b'), std::string::npos) << seen;
}
