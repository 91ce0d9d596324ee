// The XML form of the property-list codec, the codec's entry point and
// base64.
#include "engine/foundation/data/PlistCodec.h"
#include "tests/foundation/PlistTestValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using KEL::gAny;
using KEL::gAnyArray;
using KEL::gAnyData;
using KEL::gAnyDict;
using KEL::KCPlistCodec;
using KEL::PlistError;

namespace {

// The length is passed along with the pointer, so text with zero bytes in it, such as the UTF-16
// document below, arrives whole. Errors are left to the caller, which ReadError depends on.
gAnyDict ReadXml(const std::string& text)
{
    gAnyDict dict;
    KCPlistCodec::Read(text.data(), text.size(), dict);
    return dict;
}

std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// The codec's message, or "no error".
std::string ErrorOf(const std::function<void()>& f)
{
    // Only PlistError is turned into text. An exception of another type leaves this function and
    // fails the test that called it.
    try {
        f();
    } catch (const PlistError& e) {
        return e.what();
    }
    return "no error";
}

std::string ReadError(const std::string& text)
{
    return ErrorOf([&] { ReadXml(text); });
}

// One value element inside a dict under "v".
gAny ReadOne(const std::string& element)
{
    // The dictionary is a temporary, so the element is returned by value; a reference from at()
    // would dangle once this statement ends.
    return ReadXml(Plist("<dict><key>v</key>" + element + "</dict>")).at("v");
}

// WriteXmlValue appends its element below the node it is given, so a throwaway root is made and
// its first child alone is printed. Raw format adds no indentation or line breaks, which lets the
// tests compare whole strings.
std::string WriteXml(const gAny& value)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    KCPlistCodec::WriteXmlValue(root, value);
    std::ostringstream out;
    root.first_child().print(out, "", pugi::format_raw);
    return out.str();
}

// The dictionary counts as a level as well, so the result is one level deeper than the number of
// arrays: Nested(2) has three levels.
std::string Nested(int arrays)
{
    std::string open, close;
    for (int i = 0; i < arrays; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return Plist("<dict><key>deep</key>" + open + close + "</dict>");
}

} // namespace

TEST(PlistXml, ReadsADictionary)
{
    const gAnyDict dict = ReadXml(Plist("<dict><key>a</key><integer>12</integer></dict>"));
    ASSERT_EQ(dict.size(), 1u);
    EXPECT_EQ(dict.at("a").Get<int32_t>(), 12);
    // Get wants the exact stored type. The value 12 would fit a uint32_t, yet asking for one
    // throws because the element was read as int32_t.
    EXPECT_THROW(dict.at("a").Get<uint32_t>(), KEL::gAnyBadCast);
    // The reader attaches a text converter that matches the element: IntToText here, UIntToText
    // for uinteger, and none for a real.
    EXPECT_EQ(dict.at("a").GetToText(), &KEL::IntToText);
}

TEST(PlistXml, ElementKinds)
{
    EXPECT_EQ(ReadOne("<string>hello</string>").Get<std::string>(), "hello");
    EXPECT_EQ(ReadOne("<string/>").Get<std::string>(), "");
    EXPECT_EQ(ReadOne("<string>a &amp; b</string>").Get<std::string>(), "a & b");
    EXPECT_EQ(ReadOne("<string><![CDATA[x<y]]></string>").Get<std::string>(), "x<y");
    EXPECT_EQ(ReadOne("<string>caf\xC3\xA9 \xE2\x82\xAC</string>").Get<std::string>(), "caf\xC3\xA9 \xE2\x82\xAC");
    // This value is above INT32_MAX, so it shows that uinteger is not read by way of a signed
    // 32-bit number.
    EXPECT_EQ(ReadOne("<uinteger>4294967295</uinteger>").Get<uint32_t>(), 4294967295u);
    EXPECT_EQ(ReadOne("<uinteger>7</uinteger>").GetToText(), &KEL::UIntToText);
    EXPECT_EQ(ReadOne("<real>1.5</real>").Get<double>(), 1.5);
    EXPECT_EQ(ReadOne("<real>1.5</real>").GetToText(), nullptr);
    EXPECT_THROW(ReadOne("<real>1.5</real>").Get<float>(), KEL::gAnyBadCast);
    EXPECT_TRUE(ReadOne("<true/>").Get<bool>());
    EXPECT_FALSE(ReadOne("<false/>").Get<bool>());
    // The line break inside the data is skipped. AAEC decodes to 0, 1, 2 and /w== to the single
    // byte 255.
    EXPECT_EQ(ReadOne("<data>AAEC\n/w==</data>").Get<gAnyData>(), PlistTest::Bytes({0, 1, 2, 255}));
    EXPECT_TRUE(ReadOne("<date>2011-01-01T00:00:00Z</date>").Is<KEL::PlistDate>());
    EXPECT_EQ(ReadOne("<date>2011-01-01T00:00:00Z</date>").Get<KEL::PlistDate>().time, 0);

    const gAny list = ReadOne("<array><integer>1</integer><string>x</string><array/></array>");
    // The reference points into the value held by list, so list has to stay a named variable;
    // binding to the result of ReadOne directly would leave it dangling.
    const auto& items = list.Get<gAnyArray>();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Get<int32_t>(), 1);
    EXPECT_EQ(items[1].Get<std::string>(), "x");
    EXPECT_TRUE(items[2].Get<gAnyArray>().empty());
}

TEST(PlistXml, NumberTexts)
{
    // Leading blanks and a sign are accepted, reading stops at the first character that is no
    // digit, and text without digits gives 0. For the overflow, 99999999999 less 23 times
    // 4294967296 leaves 1215752191.
    const std::pair<const char*, int32_t> integers[] = {
        {"12abc", 12},        {"", 0},           {"  -7", -7},         {"+3", 3}, {"abc", 0},
        {"2147483647", 2147483647},
        // Numbers beyond 32 bits keep their low 32 bits, as in the binary form.
        {"2147483648", INT32_MIN}, {"4294967295", -1}, {"99999999999", 1215752191}, {"-99999999999", -1215752191},
    };
    for (const auto& [text, value] : integers)
        EXPECT_EQ(ReadOne(std::string("<integer>") + text + "</integer>").Get<int32_t>(), value) << text;

    // A minus sign is accepted here too and wraps around: -1 becomes 4294967295. In the last case
    // 4294967296 is 2 to the power 32, whose low 32 bits are all zero.
    EXPECT_EQ(ReadOne("<uinteger>-1</uinteger>").Get<uint32_t>(), 4294967295u);
    EXPECT_EQ(ReadOne("<uinteger>12x</uinteger>").Get<uint32_t>(), 12u);
    EXPECT_EQ(ReadOne("<uinteger>4294967296</uinteger>").Get<uint32_t>(), 0u);

    // Reals follow the same prefix rule, with an exponent allowed: the unit in 3.5kg is ignored
    // and text without a number gives 0.
    const std::pair<const char*, double> reals[] = {
        {"  -2.5e3", -2500.0}, {"+0.25", 0.25}, {"abc", 0.0}, {"", 0.0}, {"3.5kg", 3.5},
    };
    for (const auto& [text, value] : reals)
        EXPECT_EQ(ReadOne(std::string("<real>") + text + "</real>").Get<double>(), value) << text;

    // The first character decides in these cases: 1, t, T, y and Y give true, while 0, n or no
    // text at all give false.
    const std::pair<const char*, bool> booleans[] = {
        {"yes", true}, {"no", false}, {"", false}, {"1", true}, {"True", true}, {"t", true}, {"Y", true}, {"0", false},
    };
    for (const auto& [text, value] : booleans)
        EXPECT_EQ(ReadOne(std::string("<boolean>") + text + "</boolean>").Get<bool>(), value) << text;
}

TEST(PlistXml, RepeatedKeyKeepsTheLaterValue)
{
    const gAnyDict dict = ReadXml(Plist("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"));
    EXPECT_EQ(dict.at("a").Get<int32_t>(), 2);
}

TEST(PlistXml, Failures)
{
    // The first two messages end without a name because no value element is found below a plist
    // element, and a null pugixml node has an empty name. In "abut" the key a runs straight into
    // the word "but". The last two are well-formed values, but the top level has to be a
    // dictionary.
    const std::pair<std::string, std::string> cases[] = {
        {"<other/>", "Plist: XML unknown node type "},
        {"<plist></plist>", "Plist: XML unknown node type "},
        {Plist("<dict><key>a</key><foo/></dict>"), "Plist: XML unknown node type foo"},
        {Plist("<dict><integer>1</integer></dict>"), "Plist: XML dictionary key expected but not found"},
        {Plist("<dict><key>a</key><key>b</key><integer>1</integer></dict>"),
         "Plist: XML dictionary value expected for key abut found another key node"},
        {Plist("<dict><key>a</key></dict>"), "Plist: XML dictionary value expected for key abut not found"},
        {Plist("<array/>"), "bad cast"},
        {Plist("<string>x</string>"), "bad cast"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(ReadError(text), message) << text;

    // Either a null pointer or a zero size is enough to count as empty; the two calls test each
    // condition without the other.
    EXPECT_EQ(ErrorOf([] {
                  gAnyDict d;
                  KCPlistCodec::Read(nullptr, 10, d);
              }),
              "Plist: Empty plist data");
    EXPECT_EQ(ErrorOf([] {
                  gAnyDict d;
                  KCPlistCodec::Read("x", 0, d);
              }),
              "Plist: Empty plist data");

    // The expected wording is taken from pugixml itself by parsing the same text, so the test does
    // not depend on how the library phrases the error.
    pugi::xml_document probe;
    const std::string broken = "<plist><dict></plist>";
    const std::string description = probe.load_string(broken.c_str()).description();
    EXPECT_EQ(ReadError(broken), "Plist: XML parsed with error " + description);
}

TEST(PlistXml, FailedReadLeavesTheTargetAlone)
{
    gAnyDict target{{"kept", gAny(int32_t{1})}};
    // The fault comes after a complete first entry, so an entry for a has already been read when
    // the missing value of b is found. It must not show up in the target.
    const std::string bad = Plist("<dict><key>a</key><integer>1</integer><key>b</key></dict>");
    EXPECT_THROW(KCPlistCodec::Read(bad.data(), bad.size(), target), PlistError);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target.at("kept").Get<int32_t>(), 1);
}

TEST(PlistXml, NestingIsBounded)
{
    // The root dict is level 1, so 511 arrays inside it reach the limit.
    const gAnyDict ok = ReadXml(Nested(KCPlistCodec::kMaxDepth - 1));
    EXPECT_TRUE(ok.at("deep").Is<gAnyArray>());
    // One array more than the accepted document, which puts the innermost one a level past the
    // limit.
    EXPECT_EQ(ReadError(Nested(KCPlistCodec::kMaxDepth)), "Plist: nesting too deep");
    // A depth far beyond the limit must end in the same message and not in an exhausted stack.
    EXPECT_EQ(ReadError(Nested(100000)), "Plist: nesting too deep");
}

TEST(PlistXml, DetectsTheDocumentEncoding)
{
    // UTF-16 little-endian with a byte-order mark.
    const std::string utf8 = Plist("<dict><key>k\xC3\xA9</key><string>\xE2\x82\xAC</string></dict>");
    std::u16string wide;
    // Decodes UTF-8 sequences of one, two and three bytes, which covers the text above. Four-byte
    // sequences, which would need surrogate pairs, have no branch here, so do not add such
    // characters to the sample.
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            wide += static_cast<char16_t>(c);
        } else if ((c & 0xE0) == 0xC0) {
            // For the bytes C3 A9 this gives 3 shifted left by 6, or 0x29, which is 0xE9.
            wide += static_cast<char16_t>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            i += 1;
        } else {
            // For the bytes E2 82 AC the parts are 0x2000, 0x80 and 0x2C, together 0x20AC.
            wide += static_cast<char16_t>(((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
            i += 2;
        }
    }
    // The mark is followed by each unit with its low byte first, so the letter k becomes 6B 00.
    std::string bytes = "\xFF\xFE";
    for (char16_t u : wide) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    const gAnyDict dict = ReadXml(bytes);
    // Key and text are looked up as UTF-8: whatever the encoding of the document, the values come
    // out in UTF-8.
    EXPECT_EQ(dict.at("k\xC3\xA9").Get<std::string>(), "\xE2\x82\xAC");
}

TEST(PlistXml, ReadXmlNodeTakesTheFirstChild)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<root version=\"1.0\"><dict><key>n</key><true/></dict></root>"));
    gAnyDict dict;
    // The name of the node passed in does not matter, here root instead of plist; its first child
    // is the value.
    KCPlistCodec::ReadXmlNode(document.child("root"), dict);
    EXPECT_TRUE(dict.at("n").Get<bool>());

    // Loading again replaces the whole document, so the node has to be fetched anew from it. The
    // dictionary keeps its one entry from the first read when this one fails.
    ASSERT_TRUE(document.load_string("<root><array/></root>"));
    EXPECT_EQ(ErrorOf([&] { KCPlistCodec::ReadXmlNode(document.child("root"), dict); }), "bad cast");
    EXPECT_EQ(dict.size(), 1u);
}

TEST(PlistXml, WritesEachKind)
{
    // Signed integers of 16, 32 and 64 bits all become integer elements, and uint32_t becomes
    // uinteger. Reals are written with six significant digits, so 1234567 turns into 1.23457e+06
    // and does not read back as the same number. Exponent form starts below 0.0001, as with the %g
    // format of printf. A default date is written as an empty element.
    const std::pair<gAny, const char*> cases[] = {
        {gAny(int32_t{-5}), "<integer>-5</integer>"},
        {gAny(uint32_t{4000000000u}), "<uinteger>4000000000</uinteger>"},
        {gAny(int64_t{-5000000000}), "<integer>-5000000000</integer>"},
        {gAny(KEL::PlistLong{42}), "<integer>42</integer>"},
        {gAny(int16_t{-3}), "<integer>-3</integer>"},
        {gAny("a<b&c"), "<string>a&lt;b&amp;c</string>"},
        {gAny(gAnyData{0, 1, 2, 255}), "<data>AAEC/w==</data>"},
        {gAny(0.1), "<real>0.1</real>"},
        {gAny(1234567.0), "<real>1.23457e+06</real>"},
        {gAny(0.00001), "<real>1e-05</real>"},
        {gAny(0.0001), "<real>0.0001</real>"},
        {gAny(100000.0), "<real>100000</real>"},
        {gAny(1.5f), "<real>1.5</real>"},
        {gAny(KEL::PlistDate{}), "<date/>"},
        {gAny(true), "<true/>"},
        {gAny(false), "<false/>"},
        {gAny(gAnyArray{gAny(int32_t{1}), gAny("x")}), "<array><integer>1</integer><string>x</string></array>"},
    };
    for (const auto& [value, xml] : cases)
        EXPECT_EQ(WriteXml(value), xml) << PlistTest::Describe(value);

    // Empty text still gets its string element, and reads back empty.
    const std::string empty = WriteXml(gAny(std::string()));
    EXPECT_EQ(ReadOne(empty).Get<std::string>(), "");
    EXPECT_NE(empty.find("string"), std::string::npos);
}

TEST(PlistXml, WritesDictionaryKeysInOrder)
{
    // Keys are ordered by byte value and not by insertion or alphabet: B is 0x42 and comes before
    // a, which is 0x61.
    const gAnyDict dict{{"b", gAny(int32_t{2})}, {"a", gAny(int32_t{1})}, {"B", gAny(int32_t{3})}};
    EXPECT_EQ(WriteXml(gAny(dict)),
              "<dict><key>B</key><integer>3</integer><key>a</key><integer>1</integer>"
              "<key>b</key><integer>2</integer></dict>");
}

TEST(PlistXml, WriterRefusesUnknownTypesAndTooDeepTrees)
{
    // An empty gAny has no element to stand for it, and the message names its type as void.
    EXPECT_EQ(ErrorOf([] { WriteXml(gAny()); }), "Plist Error: Can't serialize type void");

    // One array to begin with and kMaxDepth wrappings make kMaxDepth + 1 levels, one more than the
    // writer accepts.
    gAny deep = gAnyArray{};
    for (int i = 0; i < KCPlistCodec::kMaxDepth; ++i)
        deep = gAny(gAnyArray{deep});
    EXPECT_EQ(ErrorOf([&] { WriteXml(deep); }), "Plist: nesting too deep");
}

TEST(PlistXml, RoundTripThroughText)
{
    // The integers carry the converters that the reader attaches. The 100 bytes are more than one
    // base64 line holds, so the data contains a line break, and 2.5 fits in the six digits written
    // for a real.
    const gAnyDict dict{
        {"int", gAny(int32_t{-7}, KEL::IntToText)},
        {"uint", gAny(uint32_t{7}, KEL::UIntToText)},
        {"text", gAny("na\xC3\xAFve \"quoted\" <tag>")},
        {"bytes", gAny(gAnyData(100, 0xAB))},
        {"real", gAny(2.5)},
        {"yes", gAny(true)},
        {"list", gAny(gAnyArray{gAny(gAnyDict{{"x", gAny(false)}})})},
    };
    pugi::xml_document document;
    pugi::xml_node plist = document.append_child("plist");
    KCPlistCodec::WriteXmlValue(plist, gAny(dict));
    std::ostringstream out;
    // Saving with tabs puts white space between the elements, which the reader has to pass over
    // when it looks for keys and values.
    document.save(out, "\t");
    const gAnyDict back = ReadXml(out.str());
    EXPECT_TRUE(PlistTest::SameValue(gAny(back), gAny(dict))) << PlistTest::Describe(gAny(back));
}

TEST(Base64, Encode)
{
    using PlistTest::Bytes;
    // Three bytes fill four characters. Two left over give three characters and one "=", a single
    // one gives two characters and "==".
    EXPECT_EQ(KEL::Base64Encode(Bytes({'M', 'a', 'n'})), "TWFu");
    EXPECT_EQ(KEL::Base64Encode(Bytes({'M', 'a'})), "TWE=");
    EXPECT_EQ(KEL::Base64Encode(Bytes({'M'})), "TQ==");
    EXPECT_EQ(KEL::Base64Encode(gAnyData{}), "");

    // A line holds 72 characters, which is 18 groups or 54 bytes. The line break follows each full
    // line even when nothing comes after it, so 54 bytes end in a break and 55 go on with AA== on
    // the next line.
    const std::string line(72, 'A');
    EXPECT_EQ(KEL::Base64Encode(gAnyData(54, 0)), line + "\r\n");
    EXPECT_EQ(KEL::Base64Encode(gAnyData(55, 0)), line + "\r\nAA==");
    EXPECT_EQ(KEL::Base64Encode(gAnyData(108, 0)), line + "\r\n" + line + "\r\n");
    EXPECT_EQ(KEL::Base64Encode(gAnyData(57, 0)), line + "\r\nAAAA");
}

TEST(Base64, EncodeIntoReplacesTheText)
{
    using PlistTest::Bytes;
    // The buffer starts out longer than any result here, so text left over from before would show.
    // It is then reused to check growing and emptying as well.
    std::string text = std::string(200, 'x');
    KEL::Base64EncodeInto(Bytes({'M'}), text);
    EXPECT_EQ(text, "TQ==");
    KEL::Base64EncodeInto(gAnyData(54, 0), text);
    EXPECT_EQ(text, std::string(72, 'A') + "\r\n");
    KEL::Base64EncodeInto(gAnyData{}, text);
    EXPECT_EQ(text, "");
}

TEST(Base64, Decode)
{
    using PlistTest::Bytes;
    EXPECT_EQ(KEL::Base64Decode("TWFu"), Bytes({'M', 'a', 'n'}));
    EXPECT_EQ(KEL::Base64Decode("TWE="), Bytes({'M', 'a'}));
    EXPECT_EQ(KEL::Base64Decode("TQ=="), Bytes({'M'}));
    // Characters outside the alphabet, such as this blank or the line break in the next case, are
    // skipped without disturbing the group they fall in.
    EXPECT_EQ(KEL::Base64Decode("TW Fu"), Bytes({'M', 'a', 'n'}));
    EXPECT_EQ(KEL::Base64Decode("TWFu\r\nTWFu"), Bytes({'M', 'a', 'n', 'M', 'a', 'n'}));
    // A final group of three without "=" gives nothing; "=" ends the data.
    EXPECT_EQ(KEL::Base64Decode("TWFuTWE"), Bytes({'M', 'a', 'n'}));
    EXPECT_EQ(KEL::Base64Decode("TQ==TWFu"), Bytes({'M'}));
    // One character carries only six bits, too few for a byte, so nothing comes out.
    EXPECT_EQ(KEL::Base64Decode("T="), gAnyData{});
    EXPECT_EQ(KEL::Base64Decode(""), gAnyData{});

    // Covers every byte value. The 256 bytes make four full lines of 54 and a rest of 40, so line
    // breaks and a final group with "==" are decoded as well.
    gAnyData all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(KEL::Base64Decode(KEL::Base64Encode(all)), all);
}
