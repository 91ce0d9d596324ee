// Property lists exchanged with another implementation: plistutil (Debian
// libplist-utils) converts our XML fixtures to binary for our reader, and
// converts our binary output to XML that must read as the same value.
#include "engine/foundation/data/PlistCodec.h"
#include "tests/foundation/PlistTestValues.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using KEL::gAny;
using KEL::gAnyArray;
using KEL::gAnyData;
using KEL::gAnyDict;
using KEL::KCPlistCodec;
using PlistTest::Describe;
using PlistTest::SameValue;

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    return KelTest::SourceDir() / "tests/foundation/data/plist" / name;
}

// Read is given both forms here, binary output of plistutil as well as XML text, and finds out
// from the bytes which one it has. A PlistError passes through to the caller.
gAnyDict ReadBytes(const std::string& bytes)
{
    gAnyDict dict;
    KCPlistCodec::Read(bytes.data(), bytes.size(), dict);
    return dict;
}

bool HavePlistutil()
{
    // The version text is captured and dropped; an exit status of 0 is what counts as installed.
    std::string out;
    return KelTest::RunProcess({"plistutil", "-v"}, &out) == 0;
}

// plistutil's conversion of the file into the given form ("bin" or "xml").
std::string Convert(const KelTest::TempDir& dir, const std::filesystem::path& in, const char* form)
{
    // The name depends on the form alone, so a second conversion to the same form within a test
    // overwrites the first file. Callers therefore work with the returned contents and not with
    // this path.
    const auto out = dir.Path() / (std::string("converted.") + form);
    const int status = KelTest::RunProcess({"plistutil", "-i", in.string(), "-o", out.string(), "-f", form});
    // An ASSERT macro needs a function returning void, so a failed conversion is recorded here and
    // the read below still goes ahead.
    EXPECT_EQ(status, 0) << "plistutil failed on " << in;
    return KelTest::ReadFile(out);
}

// GoogleTest builds a new fixture object for each test, so every test gets its own temporary
// directory.
class PlistInterop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a machine without the tool
        // reports a skip and not a failure.
        if (!HavePlistutil())
            GTEST_SKIP() << "plistutil (Debian package libplist-utils) is not installed; interoperability not checked";
    }
    KelTest::TempDir dir_;
};

} // namespace

TEST_F(PlistInterop, ReadsBinaryWrittenByPlistutil)
{
    const std::string binary = Convert(dir_, Fixture("kinds.plist"), "bin");
    // Checking the signature first matters because ReadBytes takes XML too: without it, a
    // conversion that gave XML would compare XML with XML and pass.
    ASSERT_EQ(binary.substr(0, 8), "bplist00");
    const gAnyDict fromBinary = ReadBytes(binary);
    // The same fixture through the XML reader supplies the expected value. Both readers could
    // agree on a wrong value, which is why literal values are checked further down.
    const gAnyDict fromXml = ReadBytes(KelTest::ReadFile(Fixture("kinds.plist")));
    EXPECT_TRUE(SameValue(gAny(fromBinary), gAny(fromXml))) << Describe(gAny(fromBinary)) << "\n"
                                                            << Describe(gAny(fromXml));

    // And the values themselves, every integer width included.
    EXPECT_EQ(fromBinary.at("int_zero").Get<int32_t>(), 0);
    // These widths show up sign errors: 200 taken as a signed byte would be -56, and 40000 as a
    // signed 16-bit number would be -25536.
    EXPECT_EQ(fromBinary.at("int_1_byte").Get<int32_t>(), 200);
    EXPECT_EQ(fromBinary.at("int_2_bytes").Get<int32_t>(), 40000);
    EXPECT_EQ(fromBinary.at("int_4_bytes").Get<int32_t>(), 100000000);
    EXPECT_EQ(fromBinary.at("int_max").Get<int32_t>(), 2147483647);
    // The binary format holds negative integers in eight bytes, so narrowing to 32 bits has to
    // keep the sign.
    EXPECT_EQ(fromBinary.at("int_min").Get<int32_t>(), INT32_MIN);
    EXPECT_EQ(fromBinary.at("int_negative").Get<int32_t>(), -5);
    // plistutil writes 1.5 as a 4-byte real, an IEEE single.
    EXPECT_EQ(fromBinary.at("real_float").Get<double>(), 1.5);
    // Exact comparison is intended: 0.1 passed through a float would no longer equal the double
    // 0.1, and 1e300 is beyond the range of a float.
    EXPECT_EQ(fromBinary.at("real_double").Get<double>(), 0.1);
    EXPECT_EQ(fromBinary.at("real_negative").Get<double>(), -0.25);
    EXPECT_EQ(fromBinary.at("real_large").Get<double>(), 1e300);
    EXPECT_EQ(fromBinary.at("real_zero").Get<double>(), 0.0);
    EXPECT_TRUE(fromBinary.at("bool_true").Get<bool>());
    EXPECT_FALSE(fromBinary.at("bool_false").Get<bool>());
    EXPECT_EQ(fromBinary.at("data").Get<gAnyData>().size(), 96u);
    // The last of the 96 bytes is looked at too, so a block of the right length with shifted
    // contents is caught.
    EXPECT_EQ(fromBinary.at("data").Get<gAnyData>()[95], 95);
    EXPECT_TRUE(fromBinary.at("empty_data").Get<gAnyData>().empty());
    EXPECT_TRUE(fromBinary.at("date").Is<KEL::PlistDate>());
    EXPECT_EQ(fromBinary.at("text").Get<std::string>(), "plain & simple");
    EXPECT_EQ(fromBinary.at("same_b").Get<std::string>(), "shared text");
    // Sixteen items are more than the marker byte can count (14 at most), so the length is read
    // from a separate integer behind it.
    EXPECT_EQ(fromBinary.at("many").Get<gAnyArray>().size(), 16u);
    EXPECT_TRUE(fromBinary.at("array").Get<gAnyArray>()[2].Get<gAnyDict>().at("inner").Get<bool>());
}

TEST_F(PlistInterop, SixteenBitTextFromPlistutilIsNotSupported)
{
    // plistutil stores non-ASCII text as 16-bit text, which this system
    // does not read; the XML form carries it.
    const std::string binary = Convert(dir_, Fixture("non_ascii.plist"), "bin");
    // The entry put in beforehand shows that a refused read neither clears the target nor adds to
    // it; the size is checked after the catch.
    gAnyDict target{{"kept", gAny(true)}};
    try {
        KCPlistCodec::Read(binary.data(), binary.size(), target);
        FAIL() << "16-bit text was read";
    } catch (const KEL::PlistError& e) {
        EXPECT_STREQ(e.what(), "This type is not supported");
    }
    EXPECT_EQ(target.size(), 1u);

    const gAnyDict fromXml = ReadBytes(KelTest::ReadFile(Fixture("non_ascii.plist")));
    // The literal is split before the 5 because a hex escape takes in every hex digit that
    // follows, so \xAC5 would be read as one escape.
    EXPECT_EQ(fromXml.at("title").Get<std::string>(), "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC" "5");
}

TEST_F(PlistInterop, PlistutilReadsOurBinary)
{
    gAnyDict many;
    // Twenty entries are past the 14 that a marker byte can count, so the dictionary has to be
    // written with a separate length.
    for (int i = 0; i < 20; ++i)
        many[std::to_string(100 + i)] = gAny(int32_t{i});
    // The integers sit at the steps in width: 255 is the last to fit one byte, 256 needs two and
    // 65536 needs four, while -1 and INT32_MIN test the sign. The empty text, data and dictionary
    // test zero lengths.
    const gAny tree(gAnyDict{
        {"ints", gAny(gAnyArray{gAny(int32_t{0}), gAny(int32_t{255}), gAny(int32_t{256}), gAny(int32_t{65536}),
                                gAny(int32_t{2147483647}), gAny(int32_t{-1}), gAny(int32_t{INT32_MIN})})},
        {"reals", gAny(gAnyArray{gAny(0.0), gAny(1.5), gAny(0.1), gAny(-1e-300), gAny(12345.678)})},
        {"text", gAny("Caf\xC3\xA9 \xE2\x82\xAC")},
        {"ascii", gAny("a text longer than fourteen characters")},
        {"empty", gAny(std::string())},
        {"flags", gAny(gAnyArray{gAny(true), gAny(false)})},
        {"data", gAny(gAnyData{0, 1, 2, 253, 254, 255})},
        {"no_data", gAny(gAnyData{})},
        {"date", gAny(KEL::PlistDate{})},
        {"many", gAny(many)},
        {"nested", gAny(gAnyArray{gAny(gAnyDict{{"deep", gAny(gAnyArray{gAny(gAnyDict{})})}})})},
    });
    const auto bytes = KCPlistCodec::WriteBinary(tree);
    const auto ours = dir_.Path() / "ours.bin";
    dir_.Write("ours.bin", std::string(bytes.begin(), bytes.end()));

    const std::string xml = Convert(dir_, ours, "xml");
    ASSERT_NE(xml.find("<plist"), std::string::npos) << xml;
    // Our 8-bit text carries UTF-8 bytes, which plistutil passes through.
    EXPECT_NE(xml.find("Caf\xC3\xA9 \xE2\x82\xAC"), std::string::npos) << xml;

    // The value has now gone through our binary writer, plistutil and our XML reader, so a
    // mismatch can come from any of the three; both trees are printed to help tell them apart.
    const gAnyDict back = ReadBytes(xml);
    EXPECT_TRUE(SameValue(gAny(back), tree)) << Describe(gAny(back)) << "\n" << Describe(tree);

    // plistutil's own binary of the same value reads alike, as far as it
    // keeps to 8-bit text.
    gAnyDict asciiOnly = tree.Get<gAnyDict>();
    // This is the one entry with non-ASCII text. Left in, plistutil would store it as 16-bit text
    // and the final read would throw.
    asciiOnly.erase("text");
    const auto asciiBytes = KCPlistCodec::WriteBinary(gAny(asciiOnly));
    dir_.Write("ascii.bin", std::string(asciiBytes.begin(), asciiBytes.end()));
    const auto againXml = dir_.Path() / "again.xml";
    // Convert hands back contents, so the XML is saved under its own name to serve as input again.
    // The full path is our binary, plistutil's XML, plistutil's binary, then our reader.
    dir_.Write("again.xml", Convert(dir_, dir_.Path() / "ascii.bin", "xml"));
    const gAnyDict rebuilt = ReadBytes(Convert(dir_, againXml, "bin"));
    EXPECT_TRUE(SameValue(gAny(rebuilt), gAny(asciiOnly))) << Describe(gAny(rebuilt));
}
