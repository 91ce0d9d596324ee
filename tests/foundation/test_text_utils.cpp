// Replacing, splitting, the wide formatter, number conversions and the
// UTF-8 <-> wide pair.
#include "engine/foundation/core/TextUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using KEL::FormatArg;
using KEL::MakeFormatArg;

namespace {

// True when MakeFormatArg can be called with a const T. This is settled while compiling, so a
// change to the accepted types breaks the build and not a test run.
template <typename T>
concept Formattable = requires(const T& v) { MakeFormatArg(v); };

// The front end refuses what the core could only misread.
static_assert(Formattable<int> && Formattable<unsigned> && Formattable<double> && Formattable<float>);
static_assert(Formattable<long long> && Formattable<bool>);
static_assert(Formattable<const wchar_t*> && Formattable<std::wstring> && Formattable<std::nullptr_t>);
// Narrow text has no place in a wide format, and it must be refused explicitly: a const char*
// would otherwise convert to bool without a word and print as 1.
static_assert(!Formattable<const char*> && !Formattable<std::string>);
// Character types promote to int, so without a refusal a letter would be printed as its code
// number.
static_assert(!Formattable<char> && !Formattable<wchar_t>);
// Other pointers also convert to bool implicitly, which is why they are checked here too.
static_assert(!Formattable<void*> && !Formattable<int*>);

// Copies the pieces, in order, into a vector so that they can be compared with the expected lists.
std::vector<std::string> Pieces(const std::deque<std::string>& d)
{
    return {d.begin(), d.end()};
}

} // namespace

TEST(TextUtils, ReplaceAll)
{
    struct Case {
        std::string text, find, replacement, expected;
    };
    // In "aXa" each "a" becomes "aa" and the search goes on behind the inserted text. Searching
    // the inserted text again would never end. An empty search text matches everywhere, so it has
    // to be handled apart.
    const Case cases[] = {
        {"data\\share\\main", "\\", "/", "data/share/main"},
        {"plain/path", "\\", "/", "plain/path"},
        {"Pack01/level3", "/", " ", "Pack01 level3"},
        {"", "\\", "/", ""},
        // A longer text to find is replaced whole.
        {"a--b--c", "--", "+", "a+b+c"},
        // A replacement containing the text searched for is inserted once.
        {"aXa", "a", "aa", "aaXaa"},
        // Nothing to search for changes nothing.
        {"abc", "", "x", "abc"},
    };
    for (const Case& c : cases) {
        // ReplaceAll changes its argument in place, so each case works on a copy and the original
        // stays available for the failure message.
        std::string text = c.text;
        KEL::ReplaceAll(text, c.find, c.replacement);
        EXPECT_EQ(text, c.expected) << "text " << c.text;
    }

    std::wstring wide = L"two\nlines\n";
    KEL::ReplaceAllW(wide, L"\n", L" ");
    EXPECT_EQ(wide, L"two lines ");
    std::wstring grow = L"xx";
    // The wide version follows the same rule: two "x" give "xyx" twice, and the new "x" characters
    // are not replaced again.
    KEL::ReplaceAllW(grow, L"x", L"xyx");
    EXPECT_EQ(grow, L"xyxxyx");
}

TEST(TextUtils, SplitKeepsEmptyPiecesButNoTrailingOne)
{
    struct Case {
        std::string text;
        // True drops the delimiter from the pieces; false leaves it at the end of the piece it
        // closes.
        bool drop;
        std::vector<std::string> expected;
    };
    // A delimiter closes a piece, even an empty one, and text after the last delimiter makes a
    // piece only if there is some. So "," gives one empty piece, ",," gives two, and "a," gives
    // just "a". With the delimiter kept, "a,,b" splits into "a,", "," and "b".
    const Case cases[] = {
        {"a,,b", true, {"a", "", "b"}},
        {",a", true, {"", "a"}},
        {"a,", true, {"a"}},
        {"", true, {}},
        {",", true, {""}},
        {",,", true, {"", ""}},
        {"abc", true, {"abc"}},
        {"a,b", false, {"a,", "b"}},
        {"a,,b", false, {"a,", ",", "b"}},
        {"a,", false, {"a,"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(KEL::SplitString(c.text, ',', c.drop)), c.expected)
            << "text '" << c.text << "' drop " << c.drop;
    }

    // SplitStringInto appends, so what the container held before stays in front.
    std::deque<std::string> into = {"kept"};
    KEL::SplitStringInto("1 2", ' ', true, into);
    EXPECT_EQ(Pieces(into), (std::vector<std::string>{"kept", "1", "2"}));
}

// Every cut and directive rule of the formatter, over the tagged core.
TEST(TextUtils, FormatWideRules)
{
    // The size counts wide characters including the terminator. The result is the text length, -1
    // when the text was cut, or 0 when a null text stopped the formatting.
    struct Case {
        const wchar_t* format;
        std::vector<FormatArg> args;
        size_t size;
        int result;
        std::wstring text;
    };
    // A null pointer of the text type and a bare nullptr have different types and so may take
    // different overloads; both are tried below.
    const wchar_t* null_text = nullptr;
    // Several rules differ from printf. Precision does not shorten %s, and the zero flag pads text
    // with spaces. One "l" is skipped but a second is an unknown conversion, so "%lld" prints
    // "ld". With 4 cells, plain "abc" fits and returns 3, yet a number or text directive that ends
    // exactly at the last usable cell reports -1: 123 is written whole and still counts as cut.
    const Case cases[] = {
        {L"%5d", {MakeFormatArg(42)}, 64, 5, L"   42"},
        {L"%05d", {MakeFormatArg(42)}, 64, 5, L"00042"},
        {L"%2d", {MakeFormatArg(12345)}, 64, 5, L"12345"},
        {L"%i|%ld", {MakeFormatArg(7), MakeFormatArg(8)}, 64, 3, L"7|8"},
        {L"%d", {MakeFormatArg(0)}, 64, 1, L"0"},
        {L"%3s", {MakeFormatArg(L"abcd")}, 64, 4, L"abcd"},
        {L"%5s", {MakeFormatArg(L"ab")}, 64, 5, L"   ab"},
        {L"%05s", {MakeFormatArg(L"ab")}, 64, 5, L"   ab"},
        {L"%.1s", {MakeFormatArg(L"abc")}, 64, 3, L"abc"},
        {L"%s", {MakeFormatArg(L"")}, 64, 0, L""},
        {L"100%%", {}, 64, 4, L"100%"},
        {L"%q", {}, 64, 1, L"q"},
        // An unknown conversion consumes no argument.
        {L"%-5d %d", {MakeFormatArg(3)}, 64, 5, L"-5d 3"},
        {L"%5%", {}, 64, 1, L"%"},
        {L"%lld", {MakeFormatArg(4)}, 64, 2, L"ld"},
        {L"abc%", {}, 64, 3, L"abc"},
        {L"abc%05", {MakeFormatArg(1)}, 64, 3, L"abc"},
        {L"%.2f", {MakeFormatArg(3.14159)}, 64, 4, L"3.14"},
        {L"%08.3f", {MakeFormatArg(3.14159)}, 64, 8, L"0003.142"},
        {L"%.0f|%lf", {MakeFormatArg(2.5f), MakeFormatArg(0.5)}, 64, 10, L"2|0.500000"},
        // Negative and unsigned integers.
        {L"%d", {MakeFormatArg(-42)}, 64, 3, L"-42"},
        {L"%5d", {MakeFormatArg(-42)}, 64, 5, L"  -42"},
        {L"%05d", {MakeFormatArg(-42)}, 64, 5, L"-0042"},
        {L"%d", {MakeFormatArg(INT_MIN)}, 64, 11, L"-2147483648"},
        {L"%u", {MakeFormatArg(4000000000u)}, 64, 10, L"4000000000"},
        {L"%d", {MakeFormatArg(4000000000u)}, 64, 10, L"4000000000"},
        // Cutting with a buffer of 4.
        {L"abc", {}, 4, 3, L"abc"},
        {L"abcd", {}, 4, -1, L"abc"},
        {L"%d", {MakeFormatArg(123)}, 4, -1, L"123"},
        {L"%d", {MakeFormatArg(12)}, 4, 2, L"12"},
        {L"ab%d", {MakeFormatArg(1)}, 4, -1, L"ab1"},
        {L"%d", {MakeFormatArg(123456)}, 4, -1, L"123"},
        {L"%5s", {MakeFormatArg(L"x")}, 4, -1, L"   "},
        {L"ab%%c", {}, 4, -1, L"ab%"},
        {L"ab%%", {}, 4, 3, L"ab%"},
        {L"abc%", {}, 4, -1, L"abc"},
        {L"", {}, 1, 0, L""},
        {L"a", {}, 1, -1, L""},
        // An explicit null text stops at once with 0, leaving what came before.
        {L"x=%s!", {MakeFormatArg(null_text)}, 64, 0, L"x="},
        {L"x=%s!", {MakeFormatArg(nullptr)}, 64, 0, L"x="},
        // Missing and mismatched arguments format as empty text; a
        // mismatched one is consumed.
        {L"a%db", {}, 64, 2, L"ab"},
        {L"[%s][%f][%d]", {}, 64, 6, L"[][][]"},
        {L"%d", {MakeFormatArg(L"text")}, 64, 0, L""},
        {L"%s|%d", {MakeFormatArg(5), MakeFormatArg(7)}, 64, 2, L"|7"},
        {L"%f|%s", {MakeFormatArg(5), MakeFormatArg(L"ok")}, 64, 3, L"|ok"},
        {L"%d|%d", {MakeFormatArg(1.5), MakeFormatArg(2)}, 64, 2, L"|2"},
        {L"%d%d", {MakeFormatArg(1)}, 64, 1, L"1"},
        // A float directive far longer than any sane one is still read whole.
        {L"%0000000000000000000000000000000000000000005.1f", {MakeFormatArg(1.5)}, 64, 5, L"001.5"},
    };
    for (const Case& c : cases) {
        // Eight spare cells behind the given size hold a marker, so that a write past the end
        // shows up in the loop below without leaving the vector.
        std::vector<wchar_t> buffer(c.size + 8, L'#');
        const int result = KEL::FormatWideArgs(buffer.data(), c.size, c.format, c.args.data(), c.args.size());
        EXPECT_EQ(result, c.result) << "format " << KEL::WideToUtf8(c.format) << " size " << c.size;
        // Reads up to the terminator. The sizes in the cases are at least 1, so a terminator is
        // expected even when the text was cut.
        EXPECT_EQ(std::wstring(buffer.data()), c.text) << "format " << KEL::WideToUtf8(c.format);
        // Nothing is written past the given size.
        for (size_t i = c.size; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], L'#') << "format " << KEL::WideToUtf8(c.format) << " cell " << i;
    }
}

// With size 0 there is no room even for a terminator, and without a format there is nothing to
// write. Both return 0 and leave the old content, so a result of 0 does not prove that the buffer
// holds an empty text.
TEST(TextUtils, FormatWideLeavesBufferAloneWithoutSizeOrFormat)
{
    wchar_t buffer[4] = {L'z', L'z', L'z', L'\0'};
    EXPECT_EQ(KEL::FormatWide(buffer, 0, L"abc"), 0);
    EXPECT_EQ(std::wstring(buffer), L"zzz");
    EXPECT_EQ(KEL::FormatWide(buffer, 4, nullptr, 1), 0);
    EXPECT_EQ(std::wstring(buffer), L"zzz");
}

TEST(TextUtils, FormatWideFrontEndTakesTypedArguments)
{
    wchar_t buffer[64];
    const std::wstring name = L"Ann";
    const wchar_t* pointer = L"cards";
    const uint16_t small = 3;
    const long long big = -5000000000LL;
    EXPECT_EQ(KEL::FormatWide(buffer, 64, L"%s has %d %s", name, small, pointer), 15);
    EXPECT_EQ(std::wstring(buffer), L"Ann has 3 cards");
    // The value is outside the 32-bit range, so %d has to print the full width of the argument's
    // type. 0.25 lies halfway between 0.2 and 0.3 and is rounded to the even digit, 0.2.
    EXPECT_EQ(KEL::FormatWideBuffer(buffer, 64, L"%d/%u/%.1f/%s", big, 7u, 0.25f, L"x"), 19);
    EXPECT_EQ(std::wstring(buffer), L"-5000000000/7/0.2/x");
    // A bool prints as a number, and the %s without an argument adds nothing, so the length is 1.
    EXPECT_EQ(KEL::FormatWide(buffer, 64, L"%d%s", true), 1);
    EXPECT_EQ(std::wstring(buffer), L"1");
}

TEST(TextUtils, FormatWStringGrowsUntilTheTextFits)
{
    std::wstring out = L"old";
    EXPECT_EQ(KEL::FormatWString(out, L"%d", 5), 1);
    EXPECT_EQ(out, L"5");

    // 63 fits the first 64 cells; 64 and 100 need the second attempt (320),
    // 319 the second, 320 the third.
    for (size_t length : {size_t{63}, size_t{64}, size_t{100}, size_t{319}, size_t{320}, size_t{2000}}) {
        // The text serves as the format itself, which works because it holds no percent sign. The
        // longest, 2000, needs more growth than the two steps named above.
        const std::wstring literal(length, L'x');
        EXPECT_EQ(KEL::FormatWString(out, literal.c_str()), static_cast<int>(length));
        EXPECT_EQ(out, literal);
    }
    // A directive whose output fills exactly the first buffer is cut there
    // and completed in the next.
    const std::wstring text(63, L'y');
    // Here the first attempt returns -1 although all 63 characters fitted, by the same rule that
    // makes 123 in 4 cells count as cut. The growing loop has to take that as a reason to try
    // again.
    EXPECT_EQ(KEL::FormatWString(out, L"%s", text), 63);
    EXPECT_EQ(out, text);

    // A null format empties the target, unlike the fixed buffer version, which leaves its buffer
    // alone.
    EXPECT_EQ(KEL::FormatWString(out, nullptr), 0);
    EXPECT_EQ(out, L"");
    // A null text returns 0 and not -1, so the loop ends instead of growing, and the "a" written
    // before it is kept.
    EXPECT_EQ(KEL::FormatWString(out, L"a%sb", nullptr), 0);
    EXPECT_EQ(out, L"a");
}

// FormatWString retries with a larger buffer as long as the text is cut, so an unlimited width
// would make it grow until memory ran out. Capping width and precision bounds the text a directive
// can ask for.
TEST(TextUtils, FieldsAreCappedSoFormatWStringEnds)
{
    std::wstring out;
    // The width has too many digits for any integer type. It must end at the cap and not wrap:
    // limit - 1 spaces and the digit.
    EXPECT_EQ(KEL::FormatWString(out, L"%99999999999999999999d", 1), KEL::kFormatFieldLimit);
    EXPECT_EQ(out, std::wstring(KEL::kFormatFieldLimit - 1, L' ') + L"1");

    EXPECT_EQ(KEL::FormatWString(out, L"%099999s", L"ab"), KEL::kFormatFieldLimit);
    EXPECT_EQ(out, std::wstring(KEL::kFormatFieldLimit - 2, L' ') + L"ab");

    // The precision is capped separately from the width: "1", the point and the capped number of
    // zeros make the limit plus 2.
    EXPECT_EQ(KEL::FormatWString(out, L"%.99999f", 1.0), KEL::kFormatFieldLimit + 2);
    EXPECT_EQ(out, L"1." + std::wstring(KEL::kFormatFieldLimit, L'0'));

    // The widest float text there is: the largest double with every cap.
    const int length = KEL::FormatWString(out, L"%099999.99999f", -1.7976931348623157e308);
    // A sign, 309 digits before the point, the point and the capped decimals. The width is capped
    // to less than this, so no padding comes before the sign, and the text starts with "-179".
    EXPECT_EQ(length, 1 + 309 + 1 + KEL::kFormatFieldLimit);
    EXPECT_EQ(out.substr(0, 4), L"-179");
}

TEST(TextUtils, StringToNumbers)
{
    struct IntCase {
        const char* text;
        int32_t value;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // not a digit. Numbers are decimal, so "010" is 10 and "0x1A" stops after its 0. A value out
    // of range gives 0 and is not clamped to the nearest limit, so 0 alone does not tell a failure
    // from a real zero.
    const IntCase ints[] = {
        {"12abc", 12}, {" -7", -7}, {"+5", 5}, {"abc", 0}, {"", 0}, {"0x1A", 0}, {"010", 10},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"2147483648", 0},
        {"-2147483649", 0}, {"99999999999", 0}, {"12.9", 12}, {"\t\n 3", 3}, {"- 3", 0},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(KEL::StringToInt(c.text), c.value) << "text '" << c.text << "'";

    struct UIntCase {
        const char* text;
        uint32_t value;
    };
    // The unsigned version keeps the same rules with its own range: 4294967295 is the last value
    // accepted, and one more gives 0.
    const UIntCase uints[] = {
        {"4294967295", UINT32_MAX}, {"4294967296", 0}, {"12abc", 12}, {"0x10", 0}, {"abc", 0}, {"007", 7},
    };
    for (const UIntCase& c : uints)
        EXPECT_EQ(KEL::StringToUInt(c.text), c.value) << "text '" << c.text << "'";

    struct FloatCase {
        const char* text;
        float value;
    };
    // Plain strtof would read "0x1A" as 26 and "inf" as infinity; here both give 0. 1e40 is beyond
    // the range of float and gives 0 too. The other values are exact in binary, so they can be
    // compared for equality.
    const FloatCase floats[] = {
        {"1.5e2", 150.0f}, {"abc", 0.0f}, {"", 0.0f}, {"12.5", 12.5f}, {" -2.5x", -2.5f},
        {"0x1A", 0.0f}, {"1e40", 0.0f}, {".5", 0.5f}, {"7", 7.0f}, {"inf", 0.0f},
    };
    for (const FloatCase& c : floats)
        EXPECT_EQ(KEL::StringToFloat(c.text), c.value) << "text '" << c.text << "'";
}

TEST(TextUtils, NumbersToText)
{
    EXPECT_EQ(KEL::IntToString(0), "0");
    EXPECT_EQ(KEL::IntToString(-5), "-5");
    // The smallest value has no positive counterpart in 32 bits, so a conversion that negates
    // first and then writes the digits would overflow here.
    EXPECT_EQ(KEL::IntToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(KEL::IntToString(1234567), "1234567");
    EXPECT_EQ(KEL::UIntToString(UINT32_MAX), "4294967295");
    EXPECT_EQ(KEL::BoolToString(true), "1");
    EXPECT_EQ(KEL::BoolToString(false), "0");
    EXPECT_EQ(KEL::IntToWString(-12), L"-12");
    EXPECT_EQ(KEL::IntToWString(INT32_MAX), L"2147483647");
}

TEST(TextUtils, Utf8ToWideReplacesEachMalformedPart)
{
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const wchar_t R = 0xFFFD;
    // Each malformed part gives one replacement character, where a part is the longest start of a
    // valid sequence. The cut "\xE2\x82" gives one. In "\xE0\x80\xAF" the second byte cannot
    // follow the first, so each of the three bytes gives its own; encoded surrogates and values
    // above 0x10FFFF behave alike. Literals such as "\xE2\x82" "A" are split because the letter
    // would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"", L""},
        {"abc", L"abc"},
        {"\xC3\xA9", L"\u00E9"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xF0\x9F\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {"\xF4\x8F\xBF\xBF", std::wstring(1, static_cast<wchar_t>(0x10FFFF))},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"\x80", {R}},
        {"a\xBF" "b", {L'a', R, L'b'}},
        {"\xC3", {R}},
        {"\xE2\x82", {R}},
        {"\xF0\x9F\x98", {R}},
        {"\xE2\x82" "A", {R, L'A'}},
        {"\xC0\xAF", {R, R}},
        {"\xE0\x80\xAF", {R, R, R}},
        {"\xED\xA0\x80", {R, R, R}},
        {"\xF4\x90\x80\x80", {R, R, R, R}},
        {"\xF5\x80", {R, R}},
        {"\xFF\xFE", {R, R}},
        {"\xC3\xA9\xC3", {L'\u00E9', R}},
    };
    for (const Case& c : cases) {
        // Exactly sized copies, so reading past the end would be caught.
        const std::vector<char> bytes(c.utf8.begin(), c.utf8.end());
        EXPECT_EQ(KEL::Utf8ToWide(std::string(bytes.begin(), bytes.end())), c.wide);
    }
}

TEST(TextUtils, WideToUtf8)
{
    EXPECT_EQ(KEL::WideToUtf8(L"abc"), "abc");
    EXPECT_EQ(KEL::WideToUtf8(L"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");
    // A surrogate, the first value above Unicode and a negative value: none can be encoded, so
    // each becomes the three bytes of U+FFFD. These casts keep their values only where wchar_t has
    // 32 bits.
    const std::wstring notScalar = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                                    static_cast<wchar_t>(-1)};
    EXPECT_EQ(KEL::WideToUtf8(notScalar), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");

    // Every scalar value survives the way there and back.
    std::wstring all;
    // Covers 1,112,063 values in a single text. Surrogates are left out because they would come
    // back as U+FFFD and spoil the comparison.
    for (uint32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            all.push_back(static_cast<wchar_t>(c));
    }
    EXPECT_EQ(KEL::Utf8ToWide(KEL::WideToUtf8(all)), all);
}
