// Trophies: the condition table (value types, operators, constants of 0,
// the 64-bit quotient), reading the trophies XML, and the list's rules for
// names, reached flags and the number of conditions.
#include "engine/scene/trophies/Trophies.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

using namespace KEL;

namespace {

// Sets the name alone; the typed fields keep their defaults. Each helper below then fills one
// field, so a condition of another type reads a default: in the row with type "integer", Int(1000)
// is compared as a bool and its boolValue is still false.
KCTrophyValue Value(const char* name)
{
    KCTrophyValue value;
    value.name = name;
    return value;
}

// The default name n is also the default in Condition, so rows that are not about names can leave
// it out on both sides.
KCTrophyValue Int(int32_t v, const char* name = "n")
{
    KCTrophyValue value = Value(name);
    value.intValue = v;
    return value;
}

KCTrophyValue UInt(uint32_t v)
{
    KCTrophyValue value = Value("n");
    value.uintValue = v;
    return value;
}

KCTrophyValue Float(float v)
{
    KCTrophyValue value = Value("n");
    value.floatValue = v;
    return value;
}

KCTrophyValue Bool(bool v)
{
    KCTrophyValue value = Value("n");
    value.boolValue = v;
    return value;
}

// A list with one trophy "t" of the given condition attributes.
class OneTrophy {
public:
    // EXPECT is used because googletest's ASSERT macros cannot stand in a constructor. The XML has
    // to parse all the same, since the tests dereference FindByName("t") without a check.
    explicit OneTrophy(const std::string& conditions)
    {
        const std::string xml = "<trophies><trophy name='t' bonus='25'>" + conditions + "</trophy></trophies>";
        EXPECT_TRUE(document_.load_string(xml.c_str())) << xml;
        EXPECT_TRUE(list_.LoadFromXml(document_.document_element()));
    }
    // True only for the update that turns the trophy from not reached to reached; later ones
    // return false until ResetReached is called.
    bool Update(const KCTrophyValue& value) { return list_.Update("t", value); }
    KCTrophyList& List() { return list_; }

private:
    pugi::xml_document document_;
    KCTrophyList list_;
};

std::string Condition(const std::string& type, const std::string& op, const std::string& value,
                      const std::string& name = "n")
{
    // The texts are pasted in unescaped. That works for the operators < and <= because pugixml
    // accepts a raw < inside an attribute value, but a text holding a single quote would end the
    // attribute early.
    return "<condition name='" + name + "' value_type='" + type + "' operator='" + op + "' value='" + value + "'/>";
}

} // namespace

TEST(TrophyConditionTest, TypesOperatorsAndValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* type;
        const char* op;
        const char* constant;
        KCTrophyValue value;
        bool reached;
    };
    // The integer quotient truncates toward zero: 999 / 1000 is 0 and not enough, while 1200 /
    // 1000 is 1 and counts even for "==". With a negative constant the signs cancel, so -10 / -5
    // is 2 and reached, whereas INT_MAX / -1 is negative. An operator text that is not known falls
    // to the same rule: with the constant 2, the value 2 gives 1 and the value 1 gives 0.
    const Row rows[] = {
        // int: comparisons
        {"int", ">", "3", Int(3), false},
        {"int", ">", "3", Int(4), true},
        {"int", "<", "3", Int(2), true},
        {"int", "<", "3", Int(3), false},
        {"int", "!=", "3", Int(3), false},
        {"int", "!=", "3", Int(-3), true},
        {"int", "<=", "3", Int(3), true},
        {"int", "<=", "3", Int(4), false},
        // int: "==" and ">=" count reaching or passing the constant (v / c >= 1)
        {"int", ">=", "1000", Int(999), false},
        {"int", ">=", "1000", Int(1000), true},
        {"int", ">=", "1000", Int(5000), true},
        {"int", "==", "1000", Int(1200), true},
        {"int", "==", "1000", Int(-1000), false},
        {"int", "==", "-5", Int(-10), true},
        {"int", "anything", "2", Int(2), true},
        {"int", "", "2", Int(1), false},
        // int: a constant of 0 is reached by any v >= 0, and nothing traps
        {"int", ">=", "0", Int(0), true},
        {"int", "==", "0", Int(7), true},
        {"int", ">=", "0", Int(-1), false},
        {"int", ">=", "0", Int(INT_MIN), false},
        // INT_MIN / -1 is 2^31 in 64 bits
        {"int", ">=", "-1", Int(INT_MIN), true},
        {"int", "==", "-1", Int(INT_MAX), false},
        // uint
        {"uint", ">=", "10", UInt(9), false},
        {"uint", ">=", "10", UInt(10), true},
        {"uint", "==", "0", UInt(0), true},
        {"uint", ">=", "0", UInt(UINT_MAX), true},
        {"uint", ">", "4294967295", UInt(UINT_MAX), false},
        {"uint", "<", "1", UInt(0), true},
        // float: quotient in float; a constant of 0 reached only for v > 0
        {"float", ">=", "2.5", Float(2.4f), false},
        {"float", ">=", "2.5", Float(2.5f), true},
        {"float", "==", "0", Float(0.0f), false},
        {"float", "==", "0", Float(0.5f), true},
        {"float", ">=", "0", Float(-0.5f), false},
        {"float", "!=", "1", Float(nan), true},
        {"float", ">", "1", Float(nan), false},
        {"float", ">=", "1", Float(nan), false},
        {"float", "<=", "1.5", Float(1.5f), true},
        // bool: "==" and ">=" compare for equality
        {"bool", "==", "true", Bool(true), true},
        {"bool", "==", "true", Bool(false), false},
        {"bool", ">=", "1", Bool(true), true},
        {"bool", ">=", "false", Bool(false), true},
        {"bool", "!=", "yes", Bool(false), true},
        {"bool", ">", "no", Bool(true), true},
        {"bool", "<", "T", Bool(false), true},
        // boolean texts: a value beginning with 1, T, Y, t or y is true
        {"bool", "==", "Yes", Bool(true), true},
        {"bool", "==", "1", Bool(true), true},
        {"bool", "==", "0", Bool(true), false},
        {"bool", "==", "on", Bool(true), false},
        {"bool", "==", "", Bool(false), true},
        // value-type texts: anything else is bool
        {"Int", "==", "true", Bool(true), true},
        {"integer", "==", "1000", Int(1000), false},
        {"", "==", "1", Bool(true), true},
    };
    for (const Row& row : rows) {
        // Each row gets its own trophy, because a reached one answers false to further updates and
        // would spoil the next row.
        OneTrophy trophy(Condition(row.type, row.op, row.constant));
        EXPECT_EQ(trophy.Update(row.value), row.reached)
            << row.type << " " << row.op << " " << row.constant;
        // The stored flag must agree with the answer of this first update.
        EXPECT_EQ(trophy.List().FindByName("t")->IsReached(), row.reached);
    }
}

TEST(TrophyConditionTest, IncompleteConditionsAreSkipped)
{
    struct Row {
        const char* conditions;
        size_t count;
        bool reachedBy5;
    };
    // Operator, value type and value must all be present for a condition to be kept; a missing
    // name does not drop it. Skipped conditions are not counted, so an incomplete one beside a
    // complete one leaves a trophy that 5 can reach. Two kept conditions block it even when 5
    // meets both.
    const Row rows[] = {
        {"<condition name='n' value_type='int' value='5'/>", 0, false},
        {"<condition name='n' operator='>=' value='5'/>", 0, false},
        {"<condition name='n' value_type='int' operator='>='/>", 0, false},
        {"<condition value_type='int' operator='>=' value='5'/>", 1, false}, // its name is empty
        {"<condition name='n' value_type='int' value='5'/><condition name='n' value_type='int' operator='>=' value='5'/>",
         1, true},
        // two complete conditions: never reached
        {"<condition name='n' value_type='int' operator='>=' value='5'/><condition name='n' value_type='int' operator='>=' value='1'/>",
         2, false},
        // the first element named condition and every element after it
        {"<image_open/><condition name='n' value_type='int' operator='>' value='9'/><other name='n' value_type='int' operator='>=' value='1'/>",
         2, false},
        {"<other name='n' value_type='int' operator='>=' value='1'/>", 0, false},
        {"<other name='n' value_type='int' operator='>=' value='1'/><condition name='n' value_type='int' operator='>=' value='5'/>",
         1, true},
    };
    for (const Row& row : rows) {
        OneTrophy trophy(row.conditions);
        // The size is checked apart from the outcome, since one kept condition does not mean that
        // 5 reaches the trophy: the nameless one is kept but does not match n.
        EXPECT_EQ(trophy.List().FindByName("t")->GetConditions().size(), row.count) << row.conditions;
        EXPECT_EQ(trophy.Update(Int(5)), row.reachedBy5) << row.conditions;
    }
}

TEST(TrophyConditionTest, EmptyConditionNameMatchesOnlyAnEmptyValueName)
{
    OneTrophy trophy("<condition value_type='bool' operator='==' value='true'/>");
    KCTrophyValue named = Bool(true);
    // The named value goes first. A mismatch must leave the trophy unreached, or the second update
    // could not return true.
    EXPECT_FALSE(trophy.Update(named));
    KCTrophyValue unnamed = Bool(true);
    unnamed.name.clear();
    EXPECT_TRUE(trophy.Update(unnamed));
}

TEST(TrophyListTest, MoneyTrophyIsReachedOnce)
{
    OneTrophy trophy(Condition("int", ">=", "1000", "player_money"));
    EXPECT_FALSE(trophy.Update(Int(999, "player_money")));
    EXPECT_TRUE(trophy.Update(Int(1000, "player_money")));
    // 5000 meets the condition as well, but the trophy is already reached, so nothing new is
    // reported.
    EXPECT_FALSE(trophy.Update(Int(5000, "player_money")));
    EXPECT_TRUE(trophy.List().FindByName("t")->IsReached());
    // Clears the flag and keeps the trophy with its condition, so the next qualifying value
    // reports it again.
    trophy.List().ResetReached();
    EXPECT_FALSE(trophy.List().FindByName("t")->IsReached());
    EXPECT_TRUE(trophy.Update(Int(5000, "player_money")));
}

TEST(TrophyListTest, NamesMustMatchExactly)
{
    OneTrophy trophy(Condition("int", ">=", "1", "player_money"));
    // A longer name that merely begins with the condition's name is no match, and neither is a
    // change of case or an empty name.
    EXPECT_FALSE(trophy.Update(Int(10, "player_money_counter")));
    EXPECT_FALSE(trophy.Update(Int(10, "Player_money")));
    EXPECT_FALSE(trophy.Update(Int(10, "")));
    // The trophy's own name is matched by case too, and a name that is not in the list gives
    // false.
    EXPECT_FALSE(trophy.List().Update("T", Int(10, "player_money")));
    EXPECT_FALSE(trophy.List().Update("nobody", Int(10, "player_money")));
    EXPECT_EQ(trophy.List().FindByName("nobody"), nullptr);
    // The same value 10 with the right names succeeds, which shows that the names alone held back
    // the updates above.
    EXPECT_TRUE(trophy.Update(Int(10, "player_money")));
}

TEST(TrophyListTest, ReadsTheTrophyElements)
{
    pugi::xml_document document;
    // The three elements differ in form: the first has its images as attributes, the second has
    // its open image as a child element ahead of the condition, and the third is not named trophy
    // and repeats the first one's name. All three become trophies.
    ASSERT_TRUE(document.load_string(R"(
<trophies>
  <trophy name="achievements_txt_joker01_name" gc_id="joker1" desc="achievements_txt_joker01_desc"
          image_open="cup_open.png" image_close="cup_closed.png" bonus="100">
    <condition name="player_joker_counter" value_type="int" operator=">=" value="1"/>
  </trophy>
  <!-- a comment is no trophy -->
  <trophy name="pack" bonus="x">
    <image_open TEXTURE="anim_open.png"><ANIMATION grid="2 1" frames="2"/></image_open>
    <condition value_type="bool" operator="==" value="true"/>
  </trophy>
  <any name="achievements_txt_joker01_name" bonus="7"/>
</trophies>)"));
    KCTrophyList list;
    ASSERT_TRUE(list.LoadFromXml(document.document_element()));
    ASSERT_EQ(list.GetTrophies().size(), 3u);

    G_TROPHY* joker = list.FindByName("achievements_txt_joker01_name");
    // Two trophies share this name. The lookup returns the earlier one, with bonus 100, not the
    // third with bonus 7.
    ASSERT_EQ(joker, list.GetTrophies()[0]);
    EXPECT_EQ(joker->GetGcId(), "joker1");
    EXPECT_EQ(joker->GetDescription(), "achievements_txt_joker01_desc");
    EXPECT_EQ(joker->GetBonus(), 100);
    EXPECT_FALSE(joker->IsReached());
    EXPECT_EQ(joker->GetOpenImage().GetTextureName(), "cup_open.png");
    EXPECT_EQ(joker->GetClosedImage().GetTextureName(), "cup_closed.png");
    ASSERT_EQ(joker->GetConditions().size(), 1u);
    const G_TROPHY_CONDITION& condition = joker->GetConditions()[0];
    EXPECT_EQ(condition.name, "player_joker_counter");
    EXPECT_EQ(condition.valueType, G_TROPHY_CONDITION::kInt);
    EXPECT_EQ(condition.op, G_TROPHY_CONDITION::kGreaterEqual);
    EXPECT_EQ(condition.intConstant, 1);

    G_TROPHY* pack = list.GetTrophies()[1];
    // The text x has no leading number, so the bonus reads as 0.
    EXPECT_EQ(pack->GetBonus(), 0);
    EXPECT_EQ(pack->GetGcId(), "");
    // Here the texture comes from the TEXTURE attribute of the child element; for joker it came
    // from the image_open attribute.
    EXPECT_EQ(pack->GetOpenImage().GetTextureName(), "anim_open.png");
    EXPECT_EQ(pack->GetOpenImage().GetGrid().x, 2);
    EXPECT_EQ(pack->GetClosedImage().GetTextureName(), "");
    // A condition without a name is kept, with an empty name.
    EXPECT_EQ(pack->GetConditions()[0].name, "");

    EXPECT_EQ(list.GetTrophies()[2]->GetBonus(), 7);
    EXPECT_TRUE(list.GetTrophies()[2]->GetConditions().empty());

    pugi::xml_node missing;
    // A failed load leaves the three trophies already in the list untouched.
    EXPECT_FALSE(list.LoadFromXml(missing));
    EXPECT_EQ(list.GetTrophies().size(), 3u);
}
