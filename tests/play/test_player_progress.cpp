// The solitaire profile: counters and their limits, pack and level records,
// plain and bowling pack scores, both stored forms, and the card-face
// texture the profile picks.
#include "game/play/progress/PlayerSolitaire.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Image.h"
#include "game/play/state/GameState.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

// Builds small profiles in memory and checks them through their public calls, most often by
// turning a whole pack list into one line of text and comparing that. Sample gives the save and
// load tests one profile with values in every part, and ExpectSameProfile compares it with what
// came back. Score tests first choose an edition through SelectEdition, because pack scores depend
// on that process-wide setting. Counter notifications land in gObserved, which is also shared
// between tests, so a test clears it just before the calls it wants to see.
KEL_TEST_RESOURCES_ROOT();

using KEL::KCBinaryReader;
using KEL::KCBinaryWriter;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Loads a one-entry edition list from memory, with the flag written as a plist <true/> or <false/>
// element. The setting outlives the calling test, so a test that needs a given scoring must select
// it itself. A failed ASSERT here leaves only this helper, and the caller carries on.
void SelectEdition(bool bowling)
{
    const std::string text = std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>test</key><dict>"
                                         "<key>bowling</key><") +
                             (bowling ? "true" : "false") + "/></dict></dict></plist>";
    ASSERT_TRUE(GetEditions().LoadFromMemory(text.data(), text.size(), "test"));
}

// A pack record with the given levels: each a list of values, open unless
// listed in `closed`.
gPackProgress Pack(const std::vector<std::vector<int32_t>>& levels, const std::vector<size_t>& closed = {})
{
    gPackProgress pack("P");
    for (size_t i = 0; i < levels.size(); ++i) {
        // AddOpenLevel appends, so the level just added sits at index i and can be filled at once.
        // An index in `closed` past the last level matches nothing and is ignored.
        pack.AddOpenLevel();
        pack.GetLevel(static_cast<int32_t>(i))->SetProgress(levels[i]);
        for (size_t c : closed) {
            if (c == i)
                pack.GetLevel(static_cast<int32_t>(i))->SetOpen(false);
        }
    }
    return pack;
}

// Entries stay from one test to the next until someone clears them.
std::vector<std::string> gObserved;
// Reads the value out of the counters it is handed, so each entry shows what was stored at the
// moment of the call. A money change to 25 seen by observer 7 becomes "player_money=25@7".
void Observe(uintptr_t user, const std::string& key, KEL::gPlist& counters)
{
    gObserved.push_back(key + "=" + std::to_string(counters.GetInt(key)) + "@" + std::to_string(user));
}

// In the form Describe prints, the easy list is "Pack01(-1)[o 10 4 -2;o;]Pack02(-1)[o;]" and the
// hard list "Pack01(7)[c;]". The name mixes Cyrillic with a character beyond 16 bits, so both
// stored forms must carry text that does not fit one narrow or one 16-bit unit.
gPlayer_Solitaire Sample()
{
    gPlayer_Solitaire player;
    player.SetName(L"Ярослава 🂡");
    player.SetCounter("player_money", 1234);
    player.SetCounter("player_joker_amount", 3);
    player.SetDifficulty(1);
    player.AddPack("Pack01", gPlayer_Solitaire::kEasyList);
    player.AddPack("Pack02", gPlayer_Solitaire::kEasyList);
    player.OpenNextLevel("Pack01", gPlayer_Solitaire::kEasyList);
    player.FindLevelProgress("Pack01", 0, gPlayer_Solitaire::kEasyList)->SetProgress({10, 4, -2});
    player.AddPack("Pack01", gPlayer_Solitaire::kHardList);
    // Must follow the hard AddPack above: the last level is written to the hard record, and
    // without one the call does nothing.
    player.SetLastLevel("Pack01", 7);
    player.FindLevelProgress("Pack01", 0, gPlayer_Solitaire::kHardList)->SetOpen(false);
    return player;
}

// Each pack becomes name(last level)[levels]. A level is "o" or "c" for open or closed, then its
// values with a space before each, then ";". Comparing two such strings checks order, counts and
// values at once, and a mismatch prints readably.
std::string Describe(const gPlayer_Solitaire::PackList& list)
{
    std::string text;
    for (const gPackProgress& pack : list) {
        text += pack.GetName() + "(" + std::to_string(pack.GetLastLevel()) + ")[";
        for (size_t i = 0; i < pack.GetLevelCount(); ++i) {
            const gLevelInfo* level = pack.GetLevel(static_cast<int32_t>(i));
            text += level->IsOpen() ? "o" : "c";
            for (int32_t v : level->GetProgress())
                text += " " + std::to_string(v);
            text += ";";
        }
        text += "]";
    }
    return text;
}

void ExpectSameProfile(gPlayer_Solitaire& a, gPlayer_Solitaire& b)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetCounters().GetEntries().size(), b.GetCounters().GetEntries().size());
    for (const auto& [key, value] : a.GetCounters().GetEntries())
        EXPECT_EQ(a.GetCounters().GetInt(key), b.GetCounters().GetInt(key)) << key;
    EXPECT_EQ(a.GetDifficulty(), b.GetDifficulty());
    EXPECT_EQ(Describe(a.GetEasyList()), Describe(b.GetEasyList()));
    EXPECT_EQ(Describe(a.GetHardList()), Describe(b.GetHardList()));
    // Compares addresses inside b. A copied or loaded profile must point at its own list, which
    // equal contents alone would not show if the pointer still led into a.
    EXPECT_EQ(&b.GetCurrentList(), b.GetDifficulty() == 0 ? &b.GetEasyList() : &b.GetHardList());
}

std::string Binary(const gPlayer_Solitaire& player)
{
    std::ostringstream out;
    KCBinaryWriter writer(out);
    // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function returning
    // void.
    EXPECT_TRUE(player.WriteToStream(writer));
    return out.str();
}

} // namespace

TEST(PlayerProgress, NewProfile)
{
    gPlayer_Solitaire player;
    const char* keys[] = {"player_back_id",         "player_faces_id",         "player_money",
                          "player_money_counter",   "player_slots_amount",     "player_shuffle_amount",
                          "player_shuffle_counter", "player_joker_amount",     "player_joker_counter",
                          "player_strike_counter",  "player_strike_counter_max", "player_undo_amount",
                          "player_undo_counter",    "player_undo_bought"};
    EXPECT_EQ(player.GetCounters().GetEntries().size(), 14u);
    for (const char* key : keys) {
        // Presence is checked apart from the value because a missing counter also reads 0, so the
        // next check alone could not tell the two cases apart.
        ASSERT_TRUE(player.GetCounters().Has(key)) << key;
        EXPECT_EQ(player.GetCounters().GetInt(key), std::string(key) == "player_slots_amount" ? 2 : 0) << key;
    }
    EXPECT_EQ(player.GetDifficulty(), 0);
    EXPECT_EQ(&player.GetCurrentList(), &player.GetEasyList());
    EXPECT_TRUE(player.GetEasyList().empty());
    EXPECT_TRUE(player.GetHardList().empty());
}

// Adding 25 raises both money and its lifetime counter. Setting 30 and then taking 40 touch money
// alone: 30 - 40 would be -10 and stops at 0, while the lifetime counter stays at 25.
TEST(PlayerProgress, MoneyAddsToItsLifetimeCounterAndSpendingStopsAtZero)
{
    gPlayer_Solitaire player;
    player.SetCounterObserver(7, &Observe);
    gObserved.clear();
    player.AddCounter("player_money", 25);
    EXPECT_EQ(player.GetCounters().GetInt("player_money"), 25);
    EXPECT_EQ(player.GetCounters().GetInt("player_money_counter"), 25);
    player.SetCounter("player_money", 30);
    player.SubtractCounter("player_money", 40);
    EXPECT_EQ(player.GetCounters().GetInt("player_money"), 0);
    EXPECT_EQ(player.GetCounters().GetInt("player_money_counter"), 25);
    // The order matters: AddCounter reports the lifetime counter before the money itself. Setting
    // and subtracting report one entry each, with the value after clamping.
    const std::vector<std::string> expected = {"player_money_counter=25@7", "player_money=25@7", "player_money=30@7",
                                               "player_money=0@7"};
    EXPECT_EQ(gObserved, expected);
}

// Addition saturates at both ends of int32_t, while subtraction saturates at the top but has a
// floor of 0. So 5 - kMin, which does not fit, gives kMax, and -5 - (-3) = -2 is raised to 0.
TEST(PlayerProgress, CounterArithmeticHoldsAtTheLimits)
{
    struct Case {
        const char* what;
        int32_t start;
        bool add;
        int32_t amount;
        int32_t expected;
    };
    const Case cases[] = {
        {"add within range", 5, true, 7, 12},
        {"add past the top", kMax - 1, true, 5, kMax},
        {"add below the bottom", kMin + 1, true, -5, kMin},
        {"subtract within range", 9, false, 4, 5},
        {"subtract more than held", 3, false, 4, 0},
        {"subtract a negative past the top", 5, false, kMin, kMax},
        {"subtract from a negative counter", -5, false, -3, 0},
    };
    for (const Case& c : cases) {
        // A fresh profile for each case, so no value carries over from the one before.
        gPlayer_Solitaire player;
        player.SetCounter("player_undo_amount", c.start);
        if (c.add)
            player.AddCounter("player_undo_amount", c.amount);
        else
            player.SubtractCounter("player_undo_amount", c.amount);
        EXPECT_EQ(player.GetCounters().GetInt("player_undo_amount"), c.expected) << c.what;
    }
    gPlayer_Solitaire rich;
    rich.SetCounter("player_money", kMax);
    // The lifetime counter saturates on its own account: kMax - 2 plus 10 would overflow, even
    // though money was already full and gains nothing.
    rich.SetCounter("player_money_counter", kMax - 2);
    rich.AddCounter("player_money", 10);
    EXPECT_EQ(rich.GetCounters().GetInt("player_money"), kMax);
    EXPECT_EQ(rich.GetCounters().GetInt("player_money_counter"), kMax);
    // A counter that is not there reads 0 before the addition.
    rich.AddCounter("player_new_counter", 4);
    EXPECT_EQ(rich.GetCounters().GetInt("player_new_counter"), 4);
}

TEST(PlayerProgress, PackAndLevelRecords)
{
    gPlayer_Solitaire player;
    // A new profile has difficulty 0, so kCurrentList means the easy list and the record is found
    // there on the next line.
    player.AddPack("Pack01", gPlayer_Solitaire::kCurrentList);
    gPackProgress* pack = player.FindPackProgress("Pack01", gPlayer_Solitaire::kEasyList);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetLastLevel(), -1);
    EXPECT_EQ(pack->GetLevelCount(), 1u);
    EXPECT_TRUE(pack->GetLevel(0)->IsOpen());
    // A second AddPack of that name changes nothing; the record keeps its
    // address while others are added.
    player.AddPack("Pack01", gPlayer_Solitaire::kEasyList);
    // Adds 38 more records, named Pack2 to Pack39, none of which equals "Pack01". Callers may hold
    // a record pointer across such growth, so the list must not move its elements.
    for (int i = 2; i < 40; ++i)
        player.AddPack("Pack" + std::to_string(i), gPlayer_Solitaire::kEasyList);
    EXPECT_EQ(player.FindPackProgress("Pack01", gPlayer_Solitaire::kEasyList), pack);
    EXPECT_EQ(pack->GetLevelCount(), 1u);
    EXPECT_EQ(player.FindPackProgress("Pack01", gPlayer_Solitaire::kHardList), nullptr);
    // Names are matched with case.
    EXPECT_EQ(player.FindPackProgress("pack01", gPlayer_Solitaire::kEasyList), nullptr);

    // A level index outside the record gives null, below zero as well as past the end. A value
    // index past the end of a level's list reads 0 instead.
    EXPECT_EQ(pack->GetLevel(-1), nullptr);
    EXPECT_EQ(pack->GetLevel(1), nullptr);
    EXPECT_EQ(pack->GetLevel(0)->GetValue(0), 0);
    player.OpenNextLevel("Pack01", gPlayer_Solitaire::kEasyList);
    // An unknown pack name is ignored and no record is created for it.
    player.OpenNextLevel("Nowhere", gPlayer_Solitaire::kEasyList);
    EXPECT_EQ(pack->GetLevelCount(), 2u);
    EXPECT_NE(player.FindLevelProgress("Pack01", 1, gPlayer_Solitaire::kEasyList), nullptr);
    EXPECT_EQ(player.FindLevelProgress("Pack01", 2, gPlayer_Solitaire::kEasyList), nullptr);
    EXPECT_EQ(player.FindLevelProgress("Nowhere", 0, gPlayer_Solitaire::kEasyList), nullptr);

    pack->GetLevel(1)->SetProgress({4});
    // Reset goes back to a single level without values and keeps the name, so the record can still
    // be found in its list.
    pack->Reset();
    EXPECT_EQ(pack->GetLevelCount(), 1u);
    EXPECT_TRUE(pack->GetLevel(0)->GetProgress().empty());
    EXPECT_EQ(pack->GetName(), "Pack01");
}

// A matching easy record is never used as a substitute: it keeps -1 both when the hard record is
// missing and when it exists.
TEST(PlayerProgress, LastLevelIsKeptInTheHardListWhateverTheDifficulty)
{
    gPlayer_Solitaire player;
    player.AddPack("Pack01", gPlayer_Solitaire::kEasyList);
    player.SetLastLevel("Pack01", 3); // no hard record: nothing
    EXPECT_EQ(player.FindPackProgress("Pack01", gPlayer_Solitaire::kEasyList)->GetLastLevel(), -1);
    player.AddPack("Pack01", gPlayer_Solitaire::kHardList);
    // Makes the easy list current, so the write that follows shows that the choice of list does
    // not depend on it.
    player.SetDifficulty(0);
    player.SetLastLevel("Pack01", 3);
    EXPECT_EQ(player.FindPackProgress("Pack01", gPlayer_Solitaire::kHardList)->GetLastLevel(), 3);
    EXPECT_EQ(player.FindPackProgress("Pack01", gPlayer_Solitaire::kEasyList)->GetLastLevel(), -1);
}

TEST(PlayerProgress, DifficultyPicksTheCurrentList)
{
    gPlayer_Solitaire player;
    // Only 0 means easy; 1, 7 and even -1 select the hard list. The sequence returns to 0 twice to
    // check that the switch works in both directions.
    for (int32_t d : {1, 0, 7, -1, 0}) {
        player.SetDifficulty(d);
        EXPECT_EQ(&player.GetCurrentList(), d == 0 ? &player.GetEasyList() : &player.GetHardList()) << d;
        EXPECT_EQ(&player.GetList(2), &player.GetCurrentList()) << d;
    }
}

// One pack with an open level is not enough. The second pack is then tried with no level and with
// a closed one, and the answer stays false until OpenNextLevel is called for it.
TEST(PlayerProgress, HardModeUnlocks)
{
    gPlayer_Solitaire player;
    player.AddPack("Pack01", gPlayer_Solitaire::kEasyList);
    EXPECT_FALSE(player.IsHardModeUnlocked());
    player.GetEasyList().emplace_back("Pack02"); // a record with no level
    EXPECT_FALSE(player.IsHardModeUnlocked());
    player.GetEasyList().back().AddOpenLevel();
    player.GetEasyList().back().GetLevel(0)->SetOpen(false);
    EXPECT_FALSE(player.IsHardModeUnlocked());
    player.OpenNextLevel("Pack02", gPlayer_Solitaire::kEasyList);
    EXPECT_TRUE(player.IsHardModeUnlocked());
}

TEST(PlayerProgress, PlainPackScores)
{
    SelectEdition(false);
    const gPackProgress pack = Pack({{3}, {}, {2, 1}});
    EXPECT_EQ(pack.GetTotalScore(), 6);
    // The argument is the index of the last level to count, itself included. Level 1 has no
    // values, so the sum stays 3. An index past the end, such as 5, or a negative one such as -7
    // counts the whole pack.
    EXPECT_EQ(pack.GetScore(0), 3);
    EXPECT_EQ(pack.GetScore(1), 3);
    EXPECT_EQ(pack.GetScore(5), 6);
    EXPECT_EQ(pack.GetScore(-7), 6);
    EXPECT_EQ(gPackProgress().GetTotalScore(), 0);
    // Closed levels count in the plain edition.
    EXPECT_EQ(Pack({{3}, {4}}, {1}).GetTotalScore(), 7);
    // Two full levels would overflow int32_t, so the total stops at kMax.
    EXPECT_EQ(Pack({{kMax}, {kMax}}).GetTotalScore(), kMax);
}

TEST(PlayerProgress, BowlingPackScores)
{
    SelectEdition(true);
    struct Case {
        const char* what;
        gPackProgress pack;
        // Index of the last frame to score, inclusive; -1 scores the whole pack.
        int32_t last;
        int32_t expected;
    };
    // A strike adds the next two rolls and a spare the next one, taken from later records.
    // {10},{3,4} gives 10 + 7, then 7, so 24. {6,4},{5,0} gives 15 + 5 = 20. {10},{10},{2} gives
    // 22, then 12 since one roll is left, then 2, so 36. Empty frames are skipped when looking for
    // rolls: {10},{},{5} gives 15 + 5 = 20. Closing a frame removes its own score but not its
    // rolls, and a frame of ten in three values is neither strike nor spare.
    const Case cases[] = {
        {"strike then open frame", Pack({{10}, {3, 4}}), -1, 24},
        {"spare then open frame", Pack({{6, 4}, {5, 0}}), -1, 20},
        {"two strikes", Pack({{10}, {10}, {2}}), -1, 36},
        {"strike in the last record earns no bonus", Pack({{3, 4}, {10}}), -1, 17},
        {"spare in the last record earns no bonus", Pack({{7, 3}}), -1, 10},
        {"a closed frame counts nothing", Pack({{10}, {3, 4}}, {0}), -1, 7},
        {"a closed frame still gives bonus rolls", Pack({{10}, {3, 4}}, {1}), -1, 17},
        {"a frame of 0 counts nothing", Pack({{0}, {10}, {2, 3}}), -1, 20},
        {"bonus rolls lie beyond last", Pack({{10}, {3, 4}}), 0, 17},
        {"strike followed by an empty frame", Pack({{10}, {}, {5}}), -1, 20},
        {"three values of ten earn no bonus", Pack({{5, 3, 2}, {4}}), -1, 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pack.GetScore(c.last), c.expected) << c.what;
    // Puts the process-wide edition back to plain scoring for whatever runs next.
    SelectEdition(false);
}

TEST(PlayerProgress, CountsAndTotalsOverAList)
{
    SelectEdition(false);
    gPlayer_Solitaire player;
    player.GetEasyList().push_back(Pack({{5}, {5}}));
    // Pack names every record "P", so each gets its own name here for the maximum-score lookup to
    // tell them apart.
    player.GetEasyList().back().SetName("A");
    player.GetEasyList().push_back(Pack({{3}}));
    player.GetEasyList().back().SetName("B");
    player.GetEasyList().push_back(Pack({{1}}));
    player.GetEasyList().back().SetName("Unknown");
    player.GetHardList().push_back(Pack({{8}}));
    // Returning false means the pack has no known maximum, and such a pack is not counted as
    // perfect.
    const auto maxScore = [](const std::string& name, int32_t& best) {
        if (name == "A")
            best = 10;
        else if (name == "B")
            best = 4;
        else
            return false;
        return true;
    };
    // Pack A scores 5 + 5 = 10 and meets its maximum; B has 3 of 4. An empty callback knows no
    // maximum, so the next call gives 0.
    EXPECT_EQ(player.CountPerfectPacks(gPlayer_Solitaire::kEasyList, maxScore), 1);
    EXPECT_EQ(player.CountPerfectPacks(gPlayer_Solitaire::kEasyList, {}), 0);
    // The threshold is inclusive: scores are 10, 3 and 1, so two packs reach 3 and all three reach
    // 0.
    EXPECT_EQ(player.CountPacksWithScore(3, gPlayer_Solitaire::kEasyList), 2);
    EXPECT_EQ(player.CountPacksWithScore(0, gPlayer_Solitaire::kEasyList), 3);
    EXPECT_EQ(player.GetEasyScore(), 14);
    EXPECT_EQ(player.GetHardScore(), 8);
}

TEST(PlayerProgress, XmlForm)
{
    gPlayer_Solitaire player = Sample();
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("player");
    player.SaveToXml(node);
    EXPECT_STREQ(node.attribute("difficulty").value(), "1");
    EXPECT_STREQ(node.child("plist").attribute("version").value(), "1.0");
    const pugi::xml_node easy = node.child("packs").child("packs_easy");
    EXPECT_STREQ(easy.first_child().name(), "pack");
    EXPECT_STREQ(easy.first_child().attribute("name").value(), "Pack01");
    // -1 is written out like any other value. Leaving it out would change the record, because a
    // missing last_level loads as 0.
    EXPECT_STREQ(easy.first_child().attribute("last_level").value(), "-1");
    EXPECT_STREQ(easy.first_child().first_child().attribute("is_open").value(), "true");
    EXPECT_STREQ(easy.first_child().first_child().child("progress").attribute("val").value(), "10");
    // The children follow the base part's items.
    std::string order;
    for (pugi::xml_node child : node.children())
        order += std::string(child.name()) + " ";
    EXPECT_EQ(order, "playeritems plist packs ");

    gPlayer_Solitaire back;
    back.LoadFromXml(node);
    ExpectSameProfile(player, back);
}

TEST(PlayerProgress, XmlReadingDetails)
{
    pugi::xml_document document;
    // Mixes accepted spellings and gaps: is_open takes 'yes' as true and '0' as false, and a
    // progress element without val still adds a value of 0.
    ASSERT_TRUE(document.load_string(
        "<player name='x' difficulty='1'>"
        "<plist version='1.0'><dict><key>player_money</key><integer>5</integer></dict></plist>"
        "<packs><packs_easy><anything name='E'><level/><level is_open='yes'><progress val='4'/>"
        "<other val='2'/><progress/></level></anything></packs_easy>"
        "<packs_hard><pack name='H' last_level='2'><level is_open='0'/></pack></packs_hard></packs>"
        "</player>"));
    gPlayer_Solitaire player;
    player.AddPack("Old", gPlayer_Solitaire::kEasyList);
    player.LoadFromXml(document.first_child());
    // The lists are appended to; a pack without last_level reads 0, a level
    // without is_open stays closed, and the tags are not checked.
    EXPECT_EQ(Describe(player.GetEasyList()), "Old(-1)[o;]E(0)[c;o 4 2 0;]");
    EXPECT_EQ(Describe(player.GetHardList()), "H(2)[c;]");
    EXPECT_EQ(&player.GetCurrentList(), &player.GetHardList());
    // The file's counters replace the defaults: one it lacks reads 0.
    EXPECT_EQ(player.GetCounters().GetInt("player_money"), 5);
    EXPECT_FALSE(player.GetCounters().Has("player_slots_amount"));
    EXPECT_EQ(player.GetCounters().GetInt("player_slots_amount"), 0);
}

// Reals drop their fraction toward zero, so -3.7 gives -3. Values outside int32_t are clamped:
// 4000000000 is above 2147483647 and becomes kMax. NaN has no nearest integer and reads 0.
TEST(PlayerProgress, CountersOfOtherNumberKindsReadAsIntegers)
{
    struct Case {
        const char* element;
        int32_t expected;
    };
    const Case cases[] = {
        {"<integer>-5</integer>", -5},
        {"<real>3.7</real>", 3},
        {"<real>-3.7</real>", -3},
        {"<real>1e20</real>", kMax},
        {"<real>-1e20</real>", kMin},
        {"<real>nan</real>", 0},
        {"<uinteger>4000000000</uinteger>", kMax},
        {"<uinteger>17</uinteger>", 17},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<player><plist version='1.0'><dict><key>player_money</key>") +
                                 c.element + "</dict></plist></player>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str()));
        gPlayer_Solitaire player;
        player.LoadFromXml(document.first_child());
        EXPECT_EQ(player.GetCounters().GetInt("player_money"), c.expected) << c.element;
        // Saved back as an integer, so the value survives the next load.
        pugi::xml_document saved;
        pugi::xml_node node = saved.append_child("player");
        player.SaveToXml(node);
        // In a plist dict the value element follows its key as a sibling, so this looks at the
        // type written for player_money.
        EXPECT_STREQ(node.child("plist").child("dict").child("key").next_sibling().name(), "integer") << c.element;
    }
}

// The unknown element makes the whole dictionary fail to decode, so the constructor's counters
// remain and the slots still read 2. A dictionary that decodes would have replaced them, and the
// slots would read 0.
TEST(PlayerProgress, CountersThatDoNotDecodeStayAsTheyWere)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<player><plist version='1.0'><dict><key>a</key><bogus/></dict></plist></player>"));
    gPlayer_Solitaire player;
    player.LoadFromXml(document.first_child());
    EXPECT_EQ(player.GetCounters().GetInt("player_slots_amount"), 2);
}

TEST(PlayerProgress, BinaryRoundTrip)
{
    gPlayer_Solitaire player = Sample();
    std::istringstream in(Binary(player));
    KCBinaryReader reader(in);
    gPlayer_Solitaire back;
    ASSERT_TRUE(back.ReadFromStream(reader));
    ExpectSameProfile(player, back);
    // The binary reader, like the XML one, points the current list at the
    // difficulty's list.
    EXPECT_EQ(&back.GetCurrentList(), &back.GetHardList());
}

TEST(PlayerProgress, BinaryReadingKeepsTheObserverAndAppends)
{
    gPlayer_Solitaire player = Sample();
    const std::string bytes = Binary(player);
    gPlayer_Solitaire back;
    back.AddPack("Old", gPlayer_Solitaire::kEasyList);
    back.SetCounterObserver(1, &Observe);
    std::istringstream in(bytes);
    KCBinaryReader reader(in);
    ASSERT_TRUE(back.ReadFromStream(reader));
    EXPECT_EQ(Describe(back.GetEasyList()).substr(0, 9), "Old(-1)[o");
    // Cleared after the read, so the check below covers only the AddCounter call and not anything
    // reported while loading.
    gObserved.clear();
    back.AddCounter("player_undo_amount", 1);
    EXPECT_EQ(gObserved, std::vector<std::string>{"player_undo_amount=1@1"});
}

TEST(PlayerProgress, ABinaryStreamThatEndsEarlyFailsAndChangesNothing)
{
    const std::string bytes = Binary(Sample());
    // Cuts at every seventh byte, starting with an empty stream. The cut is always below the full
    // size, so at least one byte is missing each time and the read must fail.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        std::istringstream in(bytes.substr(0, cut));
        KCBinaryReader reader(in);
        gPlayer_Solitaire player;
        EXPECT_FALSE(player.ReadFromStream(reader)) << "cut at " << cut;
        // Sample has a name, easy packs and difficulty 1, so a reader that stored parts as it went
        // would show here. The fields must be set only once the whole stream has been read.
        EXPECT_TRUE(player.GetName().empty()) << "cut at " << cut;
        EXPECT_EQ(player.GetCounters().GetInt("player_slots_amount"), 2) << "cut at " << cut;
        EXPECT_TRUE(player.GetEasyList().empty()) << "cut at " << cut;
        EXPECT_EQ(player.GetDifficulty(), 0) << "cut at " << cut;
    }
}

TEST(PlayerProgress, HugeCountsInTheBinaryFormDoNotReserveMemory)
{
    // A profile with one easy pack of one level: the level count, then the
    // pack count claimed as four billion.
    gPlayer_Solitaire player;
    player.AddPack("P", gPlayer_Solitaire::kEasyList);
    const std::string bytes = Binary(player);
    // The explicit length takes exactly four bytes. All four are the same, so the count is
    // 4294967295 in either byte order.
    const std::string huge("\xFF\xFF\xFF\xFF", 4);
    // Layout from the end: hard count (4), value count (4), is_open (1),
    // level count (4), last level (4), name (4 + 1), easy count (4).
    for (size_t at : {bytes.size() - 8, bytes.size() - 13, bytes.size() - 26}) {
        // Only one count is damaged at a time and the rest stays valid, so each of the value,
        // level and easy pack counts is tested by itself. The entries claimed run past the end of
        // the stream, and the read must report failure.
        std::string bad = bytes;
        bad.replace(at, 4, huge);
        std::istringstream in(bad);
        KCBinaryReader reader(in);
        gPlayer_Solitaire back;
        EXPECT_FALSE(back.ReadFromStream(reader)) << "count at " << at;
    }
}

TEST(PlayerProgress, CopiesTakeEverythingButTheFacesAndTheObserver)
{
    gPlayer_Solitaire player = Sample();
    player.SetCounterObserver(3, &Observe);
    // ExpectSameProfile also checks that the copy's current list is the copy's own hard list, not
    // the one in the source profile.
    gPlayer_Solitaire copy(player);
    ExpectSameProfile(player, copy);
    gObserved.clear();
    copy.AddCounter("player_undo_amount", 1);
    // The source's observer would have logged this change, so an empty log shows that the copy
    // does not notify it.
    EXPECT_TRUE(gObserved.empty());
}

TEST(PlayerProgress, CardFacesComeFromTheFaceListAndAnUnknownIdTakesItsFirstSet)
{
    KelTest::RecordingRenderer recording;
    ASSERT_TRUE(recording.Ok());
    KEL::KCResourceRepository repository;
    // The global points at a local object, so it has to be set to null again before the test
    // returns.
    KEL::gResourceRepository = &repository;
    KelTest::ResourcesRoot::Clear();
    const auto resources = KelTest::ResourcesRoot::Resources();
    std::filesystem::create_directories(resources / "cards");
    // The two images differ in width, which lets the checks below tell from the texture alone
    // which file was loaded.
    for (auto [name, width] : {std::pair<const char*, int>{"a.png", 26}, {"b.png", 39}}) {
        KEL::Platform::Image image;
        image.width = width;
        image.height = 12;
        image.pixels.assign(static_cast<size_t>(width) * 12, 0xFFFFFFFFu);
        ASSERT_TRUE(KEL::Platform::SavePng((resources / "cards" / name).string(), image));
    }
    ASSERT_EQ(repository.Mount("cards"), 1);
    GetCardFaces().clear();
    GetCardFaces()[3] = "cards a.png";
    GetCardFaces()[5] = "cards b.png";

    gPlayer_Solitaire player;
    KEL::KCTexture* fallback = recording.Renderer().GetDefaultTexture();
    // Before any load, the profile hands out the renderer's default texture rather than null.
    EXPECT_EQ(player.GetFacesTexture(), fallback);
    player.SetCounter("player_faces_id", 5);
    player.LoadCardFaces();
    ASSERT_NE(player.GetFacesTexture(), fallback);
    EXPECT_EQ(player.GetFacesTexture()->GetWidth(), 39);

    // Id 9 is not in the face list, so the load falls back to the first entry, id 3, whose image
    // is 26 wide.
    player.SetCounter("player_faces_id", 9);
    player.LoadCardFaces();
    ASSERT_NE(player.GetFacesTexture(), fallback);
    EXPECT_EQ(player.GetFacesTexture()->GetWidth(), 26);
    EXPECT_EQ(GetCardFaceFile(9), "");
    // The counter is left as the player chose it.
    EXPECT_EQ(player.GetCounters().GetInt("player_faces_id"), 9);

    player.ReleaseCardFaces();
    EXPECT_EQ(player.GetFacesTexture(), fallback);
    // Both textures are free by now: the second load let go of the 39-wide one and
    // ReleaseCardFaces of the 26-wide one. A count below 2 would mean a reference is still held.
    EXPECT_EQ(repository.CollectGarbage(), 2);
    // The face list is shared by the whole process, so the test's entries are removed.
    GetCardFaces().clear();
    KEL::gResourceRepository = nullptr;
}
