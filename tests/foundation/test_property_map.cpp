// The property bag: the setter table, insert-or-update, change reports,
// copies that report to themselves, and loading from XML.
#include "engine/foundation/core/PropertyMap.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>
#include <vector>

using KEL::KCPropertyMap;
using KEL::KCPropertyValue;
using KEL::KS_VEC2f;

namespace {

// The forms in which one property value can be read: signed, unsigned, float, text and the two
// parts of the point. A setter is expected to bring all of them up to date together, whichever
// form it was given.
struct Forms {
    int32_t i;
    uint32_t u;
    float f;
    std::string text;
    float px, py;
};

void ExpectForms(const KCPropertyValue& v, const Forms& f, const std::string& what)
{
    EXPECT_EQ(v.GetInt(), f.i) << what;
    EXPECT_EQ(v.GetUInt(), f.u) << what;
    EXPECT_EQ(v.GetFloat(), f.f) << what;
    EXPECT_EQ(v.GetString(), f.text) << what;
    EXPECT_EQ(v.GetPoint().x, f.px) << what;
    EXPECT_EQ(v.GetPoint().y, f.py) << what;
    // The boolean has no field of its own in Forms because it follows the integer: text "12.5" has
    // the integer 12 and is true, while the point 1.5 2.0 has the integer 0 and is false.
    EXPECT_EQ(v.GetBool(), f.i != 0) << what;
}

// Records the reports of a map's change callback.
struct Reports {
    std::vector<std::string> keys;
    // Addresses are stored instead of copies, so a test can tell which map a reported value
    // belongs to. They are good only while that map still holds the value.
    std::vector<KCPropertyValue*> values;
    static void Record(uintptr_t user, const std::string& key, KCPropertyValue& value)
    {
        // The callback passes its user data as an integer, which Watch filled with the address of
        // the Reports object.
        auto* self = reinterpret_cast<Reports*>(user);
        self->keys.push_back(key);
        self->values.push_back(&value);
    }
    // The map keeps the bare address of this object, so the object must stay in place and alive
    // for as long as the map can report a change.
    void Watch(KCPropertyMap& map) { map.SetChangeCallback(&Reports::Record, reinterpret_cast<uintptr_t>(this)); }
};

// Counts the calls of a callback set directly on a value, without a map. It is shared by the whole
// file, so a test has to zero it before the step it measures.
int gValueReports = 0;
void CountValueReport(uintptr_t, KCPropertyValue*)
{
    ++gValueReports;
}

} // namespace

TEST(KCPropertyValue, SetterTable)
{
    struct Case {
        std::string what;
        std::function<void(KCPropertyValue&)> set;
        Forms forms;
        bool reported;
    };
    // Text is read as a number from its start: "12.5" gives the integer 12, and "0x1A" gives 0
    // because reading stops at the x. A point needs two numbers, so "12.5" leaves it at 0, 0 while
    // "3 4.5" fills both parts and also gives the integer 3. Setting a point zeroes the number
    // forms and writes its text with three decimals.
    const Case cases[] = {
        {"SetInt 5", [](KCPropertyValue& v) { v.SetInt(5); }, {5, 5, 5.0f, "5", 0, 0}, true},
        // The float form is the signed value, not the unsigned bits.
        {"SetInt -1", [](KCPropertyValue& v) { v.SetInt(-1); }, {-1, 0xFFFFFFFFu, -1.0f, "-1", 0, 0}, true},
        {"SetInt min", [](KCPropertyValue& v) { v.SetInt(INT32_MIN); },
         {INT32_MIN, 0x80000000u, -2147483648.0f, "-2147483648", 0, 0}, true},
        {"SetText 12.5", [](KCPropertyValue& v) { v.SetText("12.5"); }, {12, 12, 12.5f, "12.5", 0, 0}, true},
        {"SetText point", [](KCPropertyValue& v) { v.SetText("3 4.5"); }, {3, 3, 3.0f, "3 4.5", 3.0f, 4.5f}, true},
        {"SetText word", [](KCPropertyValue& v) { v.SetText("abc"); }, {0, 0, 0.0f, "abc", 0, 0}, true},
        {"SetText hex", [](KCPropertyValue& v) { v.SetText("0x1A"); }, {0, 0, 0.0f, "0x1A", 0, 0}, true},
        {"SetText empty", [](KCPropertyValue& v) { v.SetText(""); }, {0, 0, 0.0f, "", 0, 0}, true},
        {"SetPoint", [](KCPropertyValue& v) { v.SetPoint(KS_VEC2f(1.5f, 2.0f)); },
         {0, 0, 0.0f, "1.500 2.000", 1.5f, 2.0f}, true},
        {"SetBool true", [](KCPropertyValue& v) { v.SetBool(true); }, {1, 1, 1.0f, "1", 0, 0}, false},
        {"SetBool false", [](KCPropertyValue& v) { v.SetBool(false); }, {0, 0, 0.0f, "0", 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Start from a value with every form set, so a setter that leaves a
        // form alone is caught.
        KCPropertyValue v(std::string("7 8"));
        v.SetChangeCallback(&CountValueReport, 0);
        gValueReports = 0;
        c.set(v);
        ExpectForms(v, c.forms, c.what);
        // A setter changes several forms but reports once, and the boolean setter does not report
        // at all.
        EXPECT_EQ(gValueReports, c.reported ? 1 : 0) << c.what;
    }
}

TEST(KCPropertyValue, KindConstructorsFillWithoutReporting)
{
    ExpectForms(KCPropertyValue(), {0, 0, 0.0f, "", 0, 0}, "empty");
    // The unsigned form has the same bits as the signed one: -3 becomes 2 to the power 32 less 3,
    // which is 0xFFFFFFFD.
    ExpectForms(KCPropertyValue(int32_t{-3}), {-3, 0xFFFFFFFDu, -3.0f, "-3", 0, 0}, "int");
    // A string literal converts to bool more readily than to std::string. Without a constructor
    // that takes the literal as text, this would pick the boolean one and the text would be "1".
    ExpectForms(KCPropertyValue("2 3"), {2, 2, 2.0f, "2 3", 2, 3}, "text");
    ExpectForms(KCPropertyValue(KS_VEC2f(0.25f, -1)), {0, 0, 0.0f, "0.250 -1.000", 0.25f, -1}, "point");
    ExpectForms(KCPropertyValue(true), {1, 1, 1.0f, "1", 0, 0}, "bool");
    EXPECT_EQ(KCPropertyValue(5).GetChangeFunction(), nullptr);

    // A copy takes the callback along.
    KCPropertyValue hooked(1);
    hooked.SetChangeCallback(&CountValueReport, 9);
    // The callback and its user value are copied as they are. For a value inside a map this would
    // leave the copy pointing at the old map, which is why copying a map has to hook its values
    // again.
    KCPropertyValue copy = hooked;
    EXPECT_EQ(copy.GetChangeFunction(), &CountValueReport);
    EXPECT_EQ(copy.GetChangeUserValue(), 9u);
}

TEST(KCPropertyMap, TypedSetsInsertOrUpdateInPlace)
{
    KCPropertyMap map;
    Reports reports;
    reports.Watch(map);

    map.SetInt("a", 5);
    ASSERT_TRUE(map.Has("a"));
    ExpectForms(map.Get("a"), {5, 5, 5.0f, "5", 0, 0}, "inserted int");
    EXPECT_TRUE(reports.keys.empty()) << "an insertion reports nothing";

    // Kept to show that an update reuses the existing value. Code that holds such a pointer sees
    // the new contents after a set.
    KCPropertyValue* const a = &map.Get("a");
    map.SetInt("a", 7);
    EXPECT_EQ(&map.Get("a"), a) << "changed in place";
    EXPECT_EQ(a->GetInt(), 7);
    ASSERT_EQ(reports.keys.size(), 1u);
    EXPECT_EQ(reports.keys[0], "a");
    // The report hands over the stored value itself and not a copy.
    EXPECT_EQ(reports.values[0], a);

    map.SetString("b", "12.5");
    ExpectForms(map.Get("b"), {12, 12, 12.5f, "12.5", 0, 0}, "inserted text");
    map.SetBool("c", true);
    ExpectForms(map.Get("c"), {1, 1, 1.0f, "1", 0, 0}, "inserted bool");
    map.SetPoint("d", KS_VEC2f(1.5f, 2.0f));
    ExpectForms(map.Get("d"), {0, 0, 0.0f, "1.500 2.000", 1.5f, 2.0f}, "inserted point");
    // Still the one report from changing a: inserting b, c and d added none.
    EXPECT_EQ(reports.keys.size(), 1u);

    // An existing key takes the setter of the new kind; the boolean setter
    // reports nothing.
    map.SetString("a", "3 4");
    ExpectForms(map.Get("a"), {3, 3, 3.0f, "3 4", 3, 4}, "text over int");
    map.SetPoint("b", KS_VEC2f(0, 1));
    map.SetBool("d", false);
    ExpectForms(map.Get("d"), {0, 0, 0.0f, "0", 0, 0}, "bool over point");
    // The second a is the text set over the integer and b is the point set over the text. The
    // boolean set over d is missing because that setter is silent.
    EXPECT_EQ(reports.keys, (std::vector<std::string>{"a", "a", "b"}));

    // A change made on the value itself reaches the map too.
    map.Get("c").SetInt(-1);
    EXPECT_EQ(map.Get("c").GetFloat(), -1.0f);
    EXPECT_EQ(reports.keys.back(), "c");
}

TEST(KCPropertyMap, WithoutACallbackChangesReachOnlyTheValue)
{
    KCPropertyMap map;
    map.SetInt("a", 1);
    map.SetInt("a", 2);
    EXPECT_EQ(map.Get("a").GetInt(), 2);
    // Each stored value has the address of its map as user value, even while no callback is set on
    // the map.
    EXPECT_EQ(map.Get("a").GetChangeUserValue(), reinterpret_cast<uintptr_t>(&map));
}

TEST(KCPropertyMap, MissingKeysCreateNothing)
{
    KCPropertyMap map;
    map.SetInt("here", 1);
    EXPECT_FALSE(map.Has("never"));
    // A missing key gives a reference to a shared empty value and adds no entry, so a plain lookup
    // cannot make Has true later.
    const KCPropertyValue& missing = map.Get("never");
    ExpectForms(missing, {0, 0, 0.0f, "", 0, 0}, "missing");
    EXPECT_FALSE(map.Has("never"));
    EXPECT_EQ(map.GetEntries().size(), 1u);

    // What is done to the shared empty value does not last.
    map.Get("never").SetText("9 9");
    // The text written just before went into the shared empty value. It has to be blank again by
    // the next lookup, or one caller's write would show up under every missing key.
    ExpectForms(map.Get("other"), {0, 0, 0.0f, "", 0, 0}, "missing after a write");
    const KCPropertyMap& constant = map;
    ExpectForms(constant.Get("never"), {0, 0, 0.0f, "", 0, 0}, "missing through const");

    map.Clear();
    EXPECT_FALSE(map.Has("here"));
    EXPECT_TRUE(map.GetEntries().empty());
}

TEST(KCPropertyMap, CopiesReportToThemselves)
{
    KCPropertyMap source;
    Reports sourceReports;
    sourceReports.Watch(source);
    source.SetInt("a", 1);
    source.SetString("b", "x");

    KCPropertyMap copy(source);
    // The copied values must carry the address of the new map. If they kept the one from the
    // source, a change in the copy would be reported through the source.
    EXPECT_EQ(copy.Get("a").GetChangeUserValue(), reinterpret_cast<uintptr_t>(&copy));
    // The copy keeps the source's callback, which now hears the copy's keys
    // and values, never the source's.
    copy.SetInt("a", 2);
    EXPECT_EQ(source.Get("a").GetInt(), 1);
    // The copy was made with the callback and user pointer of the source, so its change lands in
    // sourceReports; the address shows that the value is the copy's own.
    ASSERT_EQ(sourceReports.values.size(), 1u);
    EXPECT_EQ(sourceReports.values[0], &copy.Get("a"));

    Reports copyReports;
    // Gives the copy a callback of its own. From here on the two maps report to separate objects,
    // which the changes to b on both sides confirm.
    copyReports.Watch(copy);
    source.SetInt("b", 5);
    copy.SetString("b", "y");
    EXPECT_EQ(source.Get("b").GetInt(), 5);
    EXPECT_EQ(copy.Get("b").GetString(), "y");
    EXPECT_EQ(copyReports.values, (std::vector<KCPropertyValue*>{&copy.Get("b")}));
    EXPECT_EQ(sourceReports.values.back(), &source.Get("b"));

    // Copy assignment re-hooks as well, and replaces what was there.
    KCPropertyMap assigned;
    assigned.SetInt("old", 1);
    assigned = source;
    EXPECT_FALSE(assigned.Has("old"));
    EXPECT_EQ(assigned.Get("b").GetChangeUserValue(), reinterpret_cast<uintptr_t>(&assigned));
    Reports assignedReports;
    // The assignment brought over the callback of the source, so a new one is set to keep the next
    // change out of sourceReports.
    assignedReports.Watch(assigned);
    assigned.SetInt("a", 3);
    EXPECT_EQ(source.Get("a").GetInt(), 1);
    EXPECT_EQ(assignedReports.keys, (std::vector<std::string>{"a"}));

    // The right side is the same object. An assignment that cleared its entries before copying
    // would lose them here, and the hooks must still point at this map afterwards.
    assigned = *&assigned; // self-assignment keeps everything
    EXPECT_EQ(assigned.Get("a").GetInt(), 3);
    EXPECT_EQ(assigned.Get("a").GetChangeUserValue(), reinterpret_cast<uintptr_t>(&assigned));

    // A copy outlives its source.
    auto* temporary = new KCPropertyMap(source);
    KCPropertyMap survivor(*temporary);
    delete temporary;
    // Changing an existing key runs the change hook. Had the values kept the address of the
    // deleted map, this call would reach into freed memory.
    survivor.SetInt("a", 4);
    EXPECT_EQ(survivor.Get("a").GetInt(), 4);
}

TEST(KCPropertyMap, LoadFromXml)
{
    pugi::xml_document doc;
    // By default pugixml drops comments while parsing. The extra flag keeps the comment as a node,
    // so that the loader really has to pass over one.
    ASSERT_TRUE(doc.load_string("<options>"
                                "<o key='on' value='true'/>"
                                "<o key='off' value='false'/>"
                                "<o key='caps' value='False'/>"
                                "<o key='upper' value='TRUE'/>"
                                "<o key='number' value='12'/>"
                                "<o key='point' value='1 2'/>"
                                "<!-- a comment -->"
                                "stray text"
                                "<o value='no key'/>"
                                "<o key='no value'/>"
                                "<o key='number' value='13'/>"
                                "</options>",
                                pugi::parse_default | pugi::parse_comments));
    KCPropertyMap map;
    // Set before loading to show that LoadFromXml adds to the map and does not empty it first.
    map.SetString("kept", "old");
    map.LoadFromXml(doc.child("options"));

    ExpectForms(map.Get("on"), {1, 1, 1.0f, "1", 0, 0}, "true");
    ExpectForms(map.Get("off"), {0, 0, 0.0f, "0", 0, 0}, "false");
    // Only the exact lower-case words true and false are taken as booleans, with the text "1" or
    // "0". Other spellings are stored as text, and since that has no number in it, even TRUE reads
    // as false.
    ExpectForms(map.Get("caps"), {0, 0, 0.0f, "False", 0, 0}, "False");
    ExpectForms(map.Get("upper"), {0, 0, 0.0f, "TRUE", 0, 0}, "TRUE");
    ExpectForms(map.Get("number"), {13, 13, 13.0f, "13", 0, 0}, "later child wins");
    ExpectForms(map.Get("point"), {1, 1, 1.0f, "1 2", 1, 2}, "point");
    // A missing attribute reads as empty text in pugixml, so a child without a key is stored under
    // the empty key and one without a value gets empty text.
    EXPECT_EQ(map.Get("").GetString(), "no key");
    ASSERT_TRUE(map.Has("no value"));
    EXPECT_EQ(map.Get("no value").GetString(), "");
    EXPECT_EQ(map.Get("kept").GetString(), "old");
    // The nine are on, off, caps, upper, number, point, the empty key, "no value" and kept; number
    // occurs twice in the XML but counts once.
    EXPECT_EQ(map.GetEntries().size(), 9u) << "the comment and the text add nothing";

    // Loading into a map whose key exists changes the value in place.
    Reports reports;
    reports.Watch(map);
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string("<r><o key='kept' value='new'/><o key='on' value='false'/></r>"));
    map.LoadFromXml(again.child("r"));
    EXPECT_EQ(map.Get("kept").GetString(), "new");
    EXPECT_FALSE(map.Get("on").GetBool());
    // Both values changed, but "false" goes through the boolean setter, which reports nothing, so
    // on is absent from the list.
    EXPECT_EQ(reports.keys, (std::vector<std::string>{"kept"}));

    // An empty node loads nothing.
    map.LoadFromXml(pugi::xml_node());
    EXPECT_EQ(map.GetEntries().size(), 9u);
}
