// The shipped trophies, shop items and leaderboards, read through the
// engine's readers from the game's resource keys: every trophy the game
// reports exists with the condition it is reported with, the counter
// steps and pack values reach each one exactly at its step, the store
// tiers sell at their own price and limit, and the names and pictures they
// show resolve.
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/services/Services.h"
#include "engine/scene/store/StoreItems.h"
#include "engine/scene/trophies/Trophies.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

// Loads the game's trophy, shop and leaderboard XML with the engine's own readers and compares the
// result with tables written out here. The fixture copies the data folders into the test's
// resource root, mounts two of them and installs its repository as the global one, while the
// string table is read straight from its copied file. A trophy or shop test first calls
// LoadTrophies or LoadItems to fill the member it needs, then walks its rows. Updating a trophy
// changes state that later updates in the same test see, so their order matters.
KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

const char* const kOther = "data/share/main/other";

class ShippedCataloguesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::ResourcesRoot::Clear();
        // data/en is copied but not mounted, because strings.xml is opened by its path below. The
        // other two folders are mounted, so that Find and GetXml can reach the catalogues and the
        // pictures.
        for (const char* folder : {kOther, "data/share/image/game", "data/en"})
            KelTest::CopyShippedFolder(folder);
        ASSERT_EQ(repository_.Mount(kOther), 1);
        ASSERT_EQ(repository_.Mount("data/share/image/game"), 1);
        // The global points at a member of the fixture, which is why TearDown has to clear it
        // before the fixture is destroyed.
        gResourceRepository = &repository_;
        pugi::xml_document strings;
        ASSERT_TRUE(strings.load_file((KelTest::ResourcesRoot::Resources() / "data/en/strings.xml").c_str()));
        strings_.LoadSpreadsheet(&strings);
    }
    void TearDown() override
    {
        // The items are freed while the repository is still installed, then unreferenced resources
        // are collected, and the global is cleared last.
        FreeStoreItems(items_);
        repository_.CollectGarbage();
        gResourceRepository = nullptr;
    }

    bool HasKey(const std::string& key) const
    {
        // Looks for an exact key among the loaded entries. Asking for the translated text instead
        // would not tell a missing key from one whose text is merely odd.
        for (const KCStringTable::Entry& entry : strings_.GetEntries()) {
            if (entry.key == key)
                return true;
        }
        return false;
    }

    void LoadTrophies()
    {
        // The resource key is the folder, one space and the file name. GetXml hands out a counted
        // reference, which Release gives back once the list has been filled.
        pugi::xml_document* document = repository_.GetXml("data/share/main/other trophies.xml");
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(trophies_.LoadFromXml(document->document_element()));
        repository_.Release(document);
    }

    void LoadItems()
    {
        pugi::xml_document* document = repository_.GetXml("data/share/main/other shop_items.xml");
        ASSERT_NE(document, nullptr);
        // A failed ASSERT leaves just this helper and not the test that called it. The size check
        // that follows LoadItems in the test is what stops it from going on with an empty list.
        ASSERT_TRUE(LoadStoreItems(items_, document->document_element()));
        repository_.Release(document);
    }

    KCResourceRepository repository_;
    KCStringTable strings_;
    KCTrophyList trophies_;
    KCStoreItemList items_;
};

KCTrophyValue IntValue(const std::string& name, int32_t value)
{
    KCTrophyValue v;
    v.name = name;
    v.intValue = value;
    return v;
}

// The name stays at its default, which fits the two bool rows of kTrophies: both have an empty
// counter.
KCTrophyValue BoolValue(bool value)
{
    KCTrophyValue v;
    v.boolValue = value;
    return v;
}

// A trophy as the game reports it: the value's name (the counter key, or
// empty for pack values), its type and the step that reaches it.
struct TrophyRow {
    // Serves both as the argument of FindByName and, since a trophy's name is also its title's
    // key, as a key of the string table.
    const char* name;
    const char* counter;
    int32_t valueType;
    // For an int row this is the smallest value that reaches the trophy. Bool rows carry 1 here,
    // but neither test reads it for them.
    int32_t step;
};

constexpr int32_t kInt = G_TROPHY_CONDITION::kInt;
constexpr int32_t kBool = G_TROPHY_CONDITION::kBool;

// Every name the level controller and the game object report, in the
// order they report them.
const TrophyRow kTrophies[] = {
    {"achievements_txt_joker01_name", "player_joker_counter", kInt, 1},
    {"achievements_txt_joker02_name", "player_joker_counter", kInt, 10},
    {"achievements_txt_joker03_name", "player_joker_counter", kInt, 50},
    {"achievements_txt_reshuffle01_name", "player_shuffle_counter", kInt, 1},
    {"achievements_txt_reshuffle02_name", "player_shuffle_counter", kInt, 10},
    {"achievements_txt_reshuffle03_name", "player_shuffle_counter", kInt, 50},
    {"trophy_slots", "player_slots_amount", kInt, 4},
    {"achievements_txt_score_max01_name", "player_strike_counter_max", kInt, 2},
    {"achievements_txt_score_max02_name", "player_strike_counter_max", kInt, 5},
    {"achievements_txt_score_max03_name", "player_strike_counter_max", kInt, 10},
    {"achievements_txt_score01_name", "player_money", kInt, 1000},
    {"achievements_txt_score02_name", "player_money", kInt, 5000},
    {"achievements_txt_score03_name", "player_money", kInt, 20000},
    {"achievements_txt_mulligan_name", "player_undo_bought", kInt, 1},
    {"trophy_packs_normalmode_01", "", kInt, 1},
    {"trophy_packs_normalmode_02", "", kInt, 5},
    {"trophy_packs_normalmode_03", "", kInt, 10},
    {"trophy_packs_hardmode_01", "", kInt, 1},
    {"trophy_packs_hardmode_02", "", kInt, 5},
    {"trophy_packs_hardmode_03", "", kInt, 10},
    {"achievements_txt_easy_score01_name", "", kInt, 1},
    {"achievements_txt_easy_score02_name", "", kInt, 5},
    {"achievements_txt_easy_score03_name", "", kInt, 10},
    {"achievements_txt_hard_score01_name", "", kInt, 1},
    {"achievements_txt_hard_score02_name", "", kInt, 5},
    {"achievements_txt_hard_score03_name", "", kInt, 10},
    {"achievements_txt_easy_all_levels_name", "", kBool, 1},
    {"achievements_txt_hard_all_levels_name", "", kBool, 1},
};

} // namespace

TEST_F(ShippedCataloguesTest, EveryReportedTrophyExistsWithItsCondition)
{
    LoadTrophies();
    // The 28 rows have distinct names. Equal sizes together with a successful lookup for every row
    // therefore prove that the catalogue holds no trophy beyond the table.
    ASSERT_EQ(trophies_.GetTrophies().size(), std::size(kTrophies));
    std::vector<std::string> gcIds;
    for (const TrophyRow& row : kTrophies) {
        SCOPED_TRACE(row.name);
        G_TROPHY* trophy = trophies_.FindByName(row.name);
        ASSERT_NE(trophy, nullptr);
        EXPECT_FALSE(trophy->IsReached());
        // Fatal, because the next line takes element 0.
        ASSERT_EQ(trophy->GetConditions().size(), 1u);
        const G_TROPHY_CONDITION& condition = trophy->GetConditions()[0];
        EXPECT_EQ(condition.name, row.counter);
        EXPECT_EQ(condition.valueType, row.valueType);
        if (row.valueType == kBool) {
            EXPECT_EQ(condition.op, G_TROPHY_CONDITION::kEqual);
            EXPECT_TRUE(condition.boolConstant);
        } else {
            // The step itself counts: with 4 for trophy_slots, a value of 3 is too low and 4 is
            // enough.
            EXPECT_EQ(condition.op, G_TROPHY_CONDITION::kGreaterEqual);
            EXPECT_EQ(condition.intConstant, row.step);
        }
        EXPECT_GT(trophy->GetBonus(), 0);
        EXPECT_TRUE(HasKey(trophy->GetName()));
        EXPECT_TRUE(HasKey(trophy->GetDescription())) << trophy->GetDescription();
        EXPECT_NE(trophy->GetDescription(), trophy->GetName());
        // All trophies share one closed picture, while the open one is checked just for being
        // found.
        EXPECT_EQ(trophy->GetClosedImage().GetTextureName(), "trophy_closed.png");
        EXPECT_NE(repository_.Find(trophy->GetOpenImage().GetTextureName()), nullptr)
            << trophy->GetOpenImage().GetTextureName();
        EXPECT_NE(repository_.Find(trophy->GetClosedImage().GetTextureName()), nullptr);
        EXPECT_FALSE(trophy->GetGcId().empty());
        gcIds.push_back(trophy->GetGcId());
    }
    // adjacent_find compares neighbours, so equal ids must first be brought together by sorting.
    std::sort(gcIds.begin(), gcIds.end());
    EXPECT_EQ(std::adjacent_find(gcIds.begin(), gcIds.end()), gcIds.end()) << "a gc_id given twice";
}

// One below the step leaves a trophy unreached, the step reaches it once,
// and a value under another name (or, for packs, under the counter's)
// never does.
TEST_F(ShippedCataloguesTest, EachTrophyIsReachedAtItsStep)
{
    LoadTrophies();
    for (const TrophyRow& row : kTrophies) {
        SCOPED_TRACE(row.name);
        if (row.valueType == kBool) {
            EXPECT_FALSE(trophies_.Update(row.name, BoolValue(false)));
            // The value is the right one, but it comes under a name the condition does not have,
            // so it must not count. This has to run before the true value below, since a reached
            // trophy answers false to any further update and would hide a mistake.
            KCTrophyValue named = BoolValue(true);
            named.name = "player_money";
            EXPECT_FALSE(trophies_.Update(row.name, named));
            EXPECT_TRUE(trophies_.Update(row.name, BoolValue(true)));
            EXPECT_FALSE(trophies_.Update(row.name, BoolValue(true)));
            continue;
        }
        // For achievements_txt_score01_name this sends 999, one short of 1000.
        EXPECT_FALSE(trophies_.Update(row.name, IntValue(row.counter, row.step - 1)));
        EXPECT_FALSE(trophies_.Update(row.name, IntValue(std::string(row.counter) + "_other", row.step)));
        // Rows with an empty counter are left out because there the unnamed value is the correct
        // one and would reach the trophy too early.
        if (row.counter[0] != '\0') {
            EXPECT_FALSE(trophies_.Update(row.name, IntValue("", row.step))) << "an unnamed value";
        }
        EXPECT_TRUE(trophies_.Update(row.name, IntValue(row.counter, row.step)));
        // Update reports the moment of reaching, not the state: a value 100 past the step returns
        // false the second time, although IsReached stays true.
        EXPECT_FALSE(trophies_.Update(row.name, IntValue(row.counter, row.step + 100)));
        EXPECT_TRUE(trophies_.FindByName(row.name)->IsReached());
    }
    // A value past several steps at once reaches each of them (the game
    // reports one value to the three trophies of its counter).
    trophies_.ResetReached();
    int reached = 0;
    // 6000 is at least 1000 and at least 5000 but below 20000, so two of the three updates return
    // true.
    for (const char* name : {"achievements_txt_score01_name", "achievements_txt_score02_name",
                             "achievements_txt_score03_name"})
        reached += trophies_.Update(name, IntValue("player_money", 6000)) ? 1 : 0;
    EXPECT_EQ(reached, 2);
}

TEST_F(ShippedCataloguesTest, StoreTiersSellAtTheirOwnPriceAndLimit)
{
    LoadItems();
    // Four top-level items; the further slot tier is found among an item's children and does not
    // count here.
    ASSERT_EQ(items_.size(), 4u);
    struct Row {
        const char* name;
        // The amount passed to the lookup, which decides the tier that is on sale.
        int32_t count;
        int32_t price; // -1: nothing is sold at that count
        int32_t value;
    };
    // The slots show the tiers at work: at 2 the price is 500 for value 3, at 3 it is 1500 for
    // value 4, and at 4 nothing is left. A count of -1 still gets the first tier. The joker costs
    // 150 at 0 and at 999 alike, as it has no limit. player_money is no store item at any count.
    const Row rows[] = {
        {"player_joker_amount", 0, 150, 1},     {"player_joker_amount", 999, 150, 1},
        {"player_shuffle_amount", 0, 100, 1},   {"player_shuffle_amount", 40, 100, 1},
        {"player_undo_amount", 0, 50, 1},       {"player_undo_amount", 7, 50, 1},
        {"player_slots_amount", 2, 500, 3},     {"player_slots_amount", 3, 1500, 4},
        {"player_slots_amount", 4, -1, 0},      {"player_slots_amount", -1, 500, 3},
        {"player_money", 0, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.count));
        const KCStoreItem* item = FindStoreItemInList(items_, row.name, row.count);
        if (row.price < 0) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetName(), row.name);
        EXPECT_EQ(item->GetPrice(), row.price);
        EXPECT_EQ(item->GetValue(), row.value);
    }
    for (const KCStoreItem* top : items_) {
        SCOPED_TRACE(top->GetName());
        EXPECT_EQ(top->IsEndless(), top->GetName() != "player_slots_amount");
        EXPECT_TRUE(HasKey(top->GetName())) << "the shop's title of the item";
        // The top item is a tier like its children, so it joins them in one list and gets the same
        // checks.
        std::vector<const KCStoreItem*> tiers{top};
        for (const KCStoreItem* child : top->GetChildren())
            tiers.push_back(child);
        for (const KCStoreItem* tier : tiers) {
            EXPECT_GE(tier->GetPrice(), 0);
            EXPECT_GE(tier->GetValue(), 0);
            EXPECT_TRUE(HasKey(tier->GetAnnotation())) << tier->GetAnnotation();
            EXPECT_NE(repository_.Find(tier->GetImage()), nullptr) << tier->GetImage();
        }
    }
    const KCPropertyValue* price = GetStoreItemProperty(items_, "player_undo_amount", "price");
    ASSERT_NE(price, nullptr);
    // The property holds the price as text, and it must agree with the 50 that GetPrice returns
    // for the same item above.
    EXPECT_EQ(price->GetString(), "50");
}

TEST_F(ShippedCataloguesTest, LeaderboardsNameMoneyAndScore)
{
    KCLeaderboardIds ids;
    EXPECT_TRUE(ids.Load("data/share/main/other leaderboards.xml"));
    EXPECT_EQ(ids.GetCount(), 2u);
    EXPECT_EQ(ids.GetId("money"), "vorlint.solitaire.money");
    EXPECT_EQ(ids.GetId("score"), "vorlint.solitaire.score");
    // Loading must give back the reference it took on the XML. Find adds none itself, or the count
    // could not be zero here.
    EXPECT_EQ(repository_.Find("data/share/main/other leaderboards.xml")->GetReferenceCount(), 0);
}
