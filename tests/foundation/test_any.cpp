// The variant value: exact-kind extraction, deep copies, the to-text
// functions.
#include "engine/foundation/core/Any.h"

#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>

using KEL::gAny;
using KEL::gAnyArray;
using KEL::gAnyBadCast;
using KEL::gAnyDict;

// Five of the seven values hold the same number 7, so a read succeeds or fails by the stored C++
// type alone, never by whether the number would fit.
TEST(Any, EachKindReadsBackOnlyUnderItsOwnType)
{
    const gAny integer(int32_t{7});
    const gAny uinteger(uint32_t{7});
    const gAny shortInt(int16_t{7});
    const gAny longInt(KEL::PlistLong{7});
    const gAny wide(int64_t{7});
    const gAny single(1.5f);
    const gAny real(1.5);

    EXPECT_EQ(integer.Get<int32_t>(), 7);
    EXPECT_EQ(uinteger.Get<uint32_t>(), 7u);
    EXPECT_EQ(shortInt.Get<int16_t>(), 7);
    // PlistLong is a wrapper whose number sits in its value field, which keeps this kind distinct
    // from both int32_t and int64_t.
    EXPECT_EQ(longInt.Get<KEL::PlistLong>().value, 7);
    EXPECT_EQ(wide.Get<int64_t>(), 7);
    EXPECT_EQ(single.Get<float>(), 1.5f);
    EXPECT_EQ(real.Get<double>(), 1.5);

    // No conversion between kinds: the long kind is not the integer kind,
    // nor is a real a float.
    EXPECT_THROW(integer.Get<uint32_t>(), gAnyBadCast);
    EXPECT_THROW(integer.Get<KEL::PlistLong>(), gAnyBadCast);
    EXPECT_THROW(longInt.Get<int32_t>(), gAnyBadCast);
    EXPECT_THROW(shortInt.Get<int32_t>(), gAnyBadCast);
    EXPECT_THROW(wide.Get<int32_t>(), gAnyBadCast);
    EXPECT_THROW(real.Get<float>(), gAnyBadCast);
    EXPECT_THROW(single.Get<double>(), gAnyBadCast);
    EXPECT_TRUE(integer.Is<int32_t>());
    EXPECT_FALSE(integer.Is<uint32_t>());
    // TryGet answers a kind mismatch with a null pointer, where Get throws.
    EXPECT_EQ(integer.TryGet<uint32_t>(), nullptr);
}

TEST(Any, FailedExtractionIsBadCast)
{
    const gAny text("abc");
    EXPECT_EQ(text.Get<std::string>(), "abc");
    // Catching through std::bad_cast shows that callers can handle the failure without knowing the
    // gAny types. The message is compared whole.
    try {
        (void)text.Get<bool>();
        FAIL() << "no error";
    } catch (const std::bad_cast& e) {
        EXPECT_STREQ(e.what(), "bad cast");
    }
    // An empty value holds no kind, so reading it throws as well instead of giving a default such
    // as 0.
    EXPECT_THROW(gAny().Get<int32_t>(), boost::bad_any_cast);
    EXPECT_TRUE(gAny().empty());
}

// The copy is changed at three places, in the nested dictionary, in the nested list and at the top
// level, because a copy that shared any one of these would show up in the source.
TEST(Any, CopyOfDictionaryIsIndependent)
{
    gAnyDict inner{{"n", gAny(int32_t{1})}};
    gAnyDict outer{{"inner", gAny(inner)}, {"list", gAny(gAnyArray{gAny("x")})}};
    const gAny source(outer);

    gAny copy = source;
    // This has to be a reference: with a plain auto the edits below would land in a separate
    // dictionary and say nothing about copy and source.
    auto& copied = copy.Get<gAnyDict>();
    copied.at("inner").Get<gAnyDict>().at("n") = gAny(int32_t{2});
    copied.at("list").Get<gAnyArray>().push_back(gAny("y"));
    copied["new"] = gAny(true);

    const auto& original = source.Get<gAnyDict>();
    // Still "inner" and "list"; a shared top level would also hold "new" and count 3.
    EXPECT_EQ(original.size(), 2u);
    EXPECT_EQ(original.at("inner").Get<gAnyDict>().at("n").Get<int32_t>(), 1);
    EXPECT_EQ(original.at("list").Get<gAnyArray>().size(), 1u);
}

TEST(Any, ToTextFunctionTravelsWithTheValue)
{
    gAny value(int32_t{-12}, KEL::IntToText);
    std::string text;
    ASSERT_TRUE(value.ToText(text));
    EXPECT_EQ(text, "-12");

    gAny copy = value;
    EXPECT_EQ(copy.GetToText(), &KEL::IntToText);

    // Replace swaps value and function together. With IntToText left in place, the bool would be
    // of the wrong kind for the call below.
    copy.Replace(true, KEL::BoolToText);
    ASSERT_TRUE(copy.ToText(text));
    EXPECT_EQ(text, "1");
    EXPECT_TRUE(copy.Get<bool>());

    std::string untouched = "keep";
    // This value was made without a to-text function, so ToText returns false and must not touch
    // the output string.
    EXPECT_FALSE(gAny(1.5).ToText(untouched));
    EXPECT_EQ(untouched, "keep");
}

TEST(Any, ToTextFormats)
{
    struct Case {
        KEL::ToTextFunction function;
        gAny value;
        const char* text;
    };
    // The largest uint32_t would print as -1 if it passed through a signed type, and 1234567.0
    // shows that doubles keep six significant digits.
    const Case cases[] = {
        {KEL::BoolToText, gAny(true), "1"},
        {KEL::BoolToText, gAny(false), "0"},
        {KEL::IntToText, gAny(int32_t{-12}), "-12"},
        {KEL::UIntToText, gAny(uint32_t{4294967295u}), "4294967295"},
        {KEL::FloatToText, gAny(0.1f), "0.1"},
        {KEL::FloatToText, gAny(1.5f), "1.5"},
        {KEL::DoubleToText, gAny(0.1), "0.1"},
        {KEL::DoubleToText, gAny(1234567.0), "1.23457e+06"},
        {KEL::DoubleToText, gAny(3.0), "3"},
        {KEL::StringToText, gAny("text with spaces"), "text with spaces"},
    };
    for (const Case& c : cases) {
        // The old content proves that each function replaces the string; appending would give
        // "stale1" for the first case.
        std::string out = "stale";
        c.function(out, c.value);
        EXPECT_EQ(out, c.text);
    }
}

TEST(Any, ToTextOfAnotherKindIsBadCast)
{
    std::string out;
    EXPECT_THROW(KEL::IntToText(out, gAny(uint32_t{1})), gAnyBadCast);
    EXPECT_THROW(KEL::FloatToText(out, gAny(1.0)), gAnyBadCast);
    EXPECT_THROW(KEL::StringToText(out, gAny(int32_t{1})), gAnyBadCast);
    // A failed call leaves the shared stream usable.
    KEL::IntToText(out, gAny(int32_t{5}));
    EXPECT_EQ(out, "5");
}

// The three ranges, 1000000 to 1001999, -1000000 to -998001 and 500 to 2499, do not overlap, so
// text that leaks from one thread into another cannot pass as correct.
TEST(Any, ToTextFromSeveralThreadsAtOnce)
{
    auto work = [](int32_t base, bool* ok) {
        for (int32_t i = 0; i < 2000; ++i) {
            std::string out;
            KEL::IntToText(out, gAny(base + i));
            if (out != std::to_string(base + i)) {
                *ok = false;
                return;
            }
        }
    };
    // Each thread writes only its own flag, and the flags are read after the joins, so they need
    // no lock.
    bool ok1 = true, ok2 = true, ok3 = true;
    std::thread a(work, 1000000, &ok1), b(work, -1000000, &ok2), c(work, 500, &ok3);
    a.join();
    b.join();
    c.join();
    EXPECT_TRUE(ok1 && ok2 && ok3);
}
