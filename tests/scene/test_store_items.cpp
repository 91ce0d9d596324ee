// The store-item tree: which elements become items, which tier a lookup
// with a count finds, the found tier rather than its top-level item, and
// the depth bound.
#include "engine/scene/store/StoreItems.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

using namespace KEL;

namespace {

// Holds the parsed document and the items read from it. The list stores raw pointers, so what is
// loaded must also be freed; Load and the destructor do that between them, and a test may call
// Load several times.
class StoreItemsTest : public ::testing::Test {
protected:
    // The ASSERT macros return from Load alone, not from the calling test. If the text does not
    // parse, the test goes on with the empty list that FreeStoreItems left.
    void Load(const std::string& xml)
    {
        FreeStoreItems(items_);
        ASSERT_TRUE(document_.load_string(xml.c_str()));
        ASSERT_TRUE(LoadStoreItems(items_, document_.document_element()));
    }
    ~StoreItemsTest() override { FreeStoreItems(items_); }

    // "name/price/value" of the item found, or "none".
    std::string Found(const std::string& name, int32_t count)
    {
        const KCStoreItem* item = FindStoreItemInList(items_, name, count);
        if (!item)
            return "none";
        return item->GetName() + "/" + std::to_string(item->GetPrice()) + "/" + std::to_string(item->GetValue());
    }

    pugi::xml_document document_;
    KCStoreItemList items_;
};

// The order counts: SecondSlotTierIsSoldAtItsOwnPrice takes the player_slots_amount parent as
// items_[3], so a new top-level item above it would shift that index.
const char* const kCatalogue = R"(
<shop>
  <item name="player_joker_amount" price="100" value="5" annotation="shop_joker" image="joker.png"/>
  <item name="player_undo_amount" price="50" endless="true" value="-1"/>
  <item name="bundle" price="1" value="1">
    <item name="player_shuffle_amount" price="70" value="3"/>
  </item>
  <item name="player_slots_amount" price="500" value="3">
    <item name="player_slots_amount" price="1500" value="4"/>
  </item>
  <item name="twin" price="10" value="9">
    <item name="twin" price="20" value="9"/>
  </item>
</shop>)";

} // namespace

TEST_F(StoreItemsTest, LookupsByNameAndCount)
{
    Load(kCatalogue);
    struct Row {
        const char* name;
        int32_t count;
        const char* found;
    };
    // An item qualifies while count is below its value, or when it is endless. For
    // player_slots_amount at count 3 the parent fails, 3 < 3, and the search goes on to its child,
    // 3 < 4; at count 4 both fail.
    const Row rows[] = {
        // value 5, not endless: counts 0 to 4 find it, 5 does not
        {"player_joker_amount", 0, "player_joker_amount/100/5"},
        {"player_joker_amount", 4, "player_joker_amount/100/5"},
        {"player_joker_amount", 5, "none"},
        {"player_joker_amount", -1, "player_joker_amount/100/5"},
        // endless: any count
        {"player_undo_amount", 0, "player_undo_amount/50/-1"},
        {"player_undo_amount", 1000000, "player_undo_amount/50/-1"},
        // a child is found under a parent of another name
        {"player_shuffle_amount", 2, "player_shuffle_amount/70/3"},
        {"player_shuffle_amount", 3, "none"},
        // tiers: the parent while it qualifies, then the child's own price and limit
        {"player_slots_amount", 2, "player_slots_amount/500/3"},
        {"player_slots_amount", 3, "player_slots_amount/1500/4"},
        {"player_slots_amount", 4, "none"},
        // parent and child share the name and both qualify: the parent
        {"twin", 0, "twin/10/9"},
        {"nothing", 0, "none"},
        {"Player_joker_amount", 0, "none"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Found(row.name, row.count), row.found) << row.name << " at " << row.count;
}

TEST_F(StoreItemsTest, SecondSlotTierIsSoldAtItsOwnPrice)
{
    Load(kCatalogue);
    KCStoreItem* second = FindStoreItemInList(items_, "player_slots_amount", 3);
    ASSERT_NE(second, nullptr);
    // A lookup that answered with the top-level item holding the match would fail here, before the
    // prices are compared.
    EXPECT_NE(second, items_[3]);
    ASSERT_EQ(items_[3]->GetChildren().size(), 1u);
    EXPECT_EQ(second, items_[3]->GetChildren()[0]);
    EXPECT_EQ(second->GetPrice(), 1500);
    EXPECT_EQ(second->GetValue(), 4);
}

TEST_F(StoreItemsTest, WhichElementsBecomeItems)
{
    struct Row {
        const char* xml;
        size_t count;
    };
    // Reading starts at the first element named item and then takes each later sibling element
    // whatever its name. So the element other counts after two items, giving 3, but is left out
    // when it stands before the first one. Comments and text between elements add nothing.
    const Row rows[] = {
        {"<r><item name='a'/><item name='b'/><other name='c'/></r>", 3},
        {"<r><other name='c'/><item name='a'/></r>", 1},
        {"<r><other/><more/></r>", 0},
        {"<r><!-- note --><item/>text<x/></r>", 2},
        {"<r/>", 0},
    };
    for (const Row& row : rows) {
        Load(row.xml);
        EXPECT_EQ(items_.size(), row.count) << row.xml;
    }
    pugi::xml_node missing;
    EXPECT_FALSE(LoadStoreItems(items_, missing));
}

TEST_F(StoreItemsTest, PropertiesAsTheyAreStored)
{
    Load(R"(<r><item name="x" price="12abc" value="" annotation="a b" image="i.png" endless="yes"/>
              <item name="y"/></r>)");
    ASSERT_EQ(items_.size(), 2u);
    const KCStoreItem& x = *items_[0];
    EXPECT_EQ(x.Get("price").GetString(), "12abc");
    EXPECT_EQ(x.GetPrice(), 12); // the bag reads the leading number
    EXPECT_EQ(x.GetValue(), 0);
    EXPECT_EQ(x.GetAnnotation(), "a b");
    EXPECT_EQ(x.GetImage(), "i.png");
    EXPECT_TRUE(x.IsEndless());
    const KCStoreItem& y = *items_[1];
    // An absent attribute is still stored, as an empty string, so Has cannot tell a missing
    // annotation from an empty one.
    EXPECT_TRUE(y.Has("annotation"));
    EXPECT_EQ(y.GetAnnotation(), "");
    EXPECT_FALSE(y.IsEndless());
}

TEST_F(StoreItemsTest, PropertyQueries)
{
    Load(kCatalogue);
    const KCPropertyValue* price = GetStoreItemProperty(items_, "player_slots_amount", "price");
    ASSERT_NE(price, nullptr);
    // The query looks up with a count of -1, and -1 < 3 lets the parent qualify, so the price is
    // the first tier's 500 and not the child's 1500.
    EXPECT_EQ(price->GetInt(), 500);
    const KCPropertyValue* image = GetStoreItemProperty(items_, "player_joker_amount", "image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetString(), "joker.png");
    EXPECT_EQ(GetStoreItemProperty(items_, "nothing", "price"), nullptr);
    EXPECT_EQ(GetStoreItemProperty(items_, "player_joker_amount", "colour"), nullptr);
    // -1 finds only items with a value of 0 or more (or endless ones).
    Load("<r><item name='neg' price='3' value='-2'/></r>");
    // -1 < -2 is false, so the item is passed over although its name matches and it has a price.
    EXPECT_EQ(GetStoreItemProperty(items_, "neg", "price"), nullptr);
}

TEST_F(StoreItemsTest, ItemsNestSixtyFourDeep)
{
    std::string xml = "<r>";
    // Values run from 1 at the top to 200 at the bottom, so an item's value equals its depth.
    for (int i = 0; i < 200; ++i)
        xml += "<item name='deep' value='" + std::to_string(i + 1) + "'>";
    for (int i = 0; i < 200; ++i)
        xml += "</item>";
    xml += "</r>";
    Load(xml);
    ASSERT_EQ(items_.size(), 1u);
    int depth = 0;
    for (const KCStoreItem* item = items_[0]; item; item = item->GetChildren().empty() ? nullptr : item->GetChildren()[0])
        ++depth;
    EXPECT_EQ(depth, KCStoreItem::kMaxDepth);
    // Count 63 needs a value above 63, which the 64th and deepest kept item has. Count 64 would
    // need the item with value 65, which lies below the bound.
    EXPECT_EQ(Found("deep", 63), "deep/0/64");
    EXPECT_EQ(Found("deep", 64), "none");
    FreeStoreItems(items_);
    EXPECT_TRUE(items_.empty());
}
