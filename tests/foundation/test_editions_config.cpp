// The editions holder: loading from bytes and through the resource
// repository, and selecting an edition.
#include "engine/foundation/resources/EditionsConfig.h"

#include "engine/foundation/data/PlistCodec.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>

// Loads lists of editions from XML and binary plists, both straight from memory and by resource
// name, and checks which edition's options are selected. The list and the selection are separate:
// a load without a name replaces the list but leaves the selection alone, and an unknown name
// returns false. Loading by name goes through the global gResourceRepository, which the fixture
// points at its own repository. Those tests write their file first, then mount its folder or
// archive, then load.
KEL_TEST_RESOURCES_ROOT();

using KEL::gAny;
using KEL::gAnyDict;
using KEL::KCEditionsConfig;

namespace {

const char kEditionsXml[] =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
    "<key>chain</key><dict><key>window_title</key><string>Chain</string><key>chain</key><true/></dict>"
    "<key>std</key><dict><key>window_title</key><string>Standard</string></dict>"
    "</dict></plist>";

// Builds a binary plist with the single edition "std". The result is a string made from the full
// byte range, so zero bytes inside it survive.
std::string BinaryEditions(const std::string& title)
{
    const gAny tree(gAnyDict{{"std", gAny(gAnyDict{{"window_title", gAny(title)}})}});
    const auto bytes = KEL::KCPlistCodec::WriteBinary(tree);
    return std::string(bytes.begin(), bytes.end());
}

class EditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::ResourcesRoot::Clear();
        KEL::gResourceRepository = &repository_;
    }
    // The global is cleared while repository_ still exists, so it never points at a destroyed
    // member.
    void TearDown() override { KEL::gResourceRepository = nullptr; }

    KEL::KCResourceRepository repository_;
};

} // namespace

TEST(EditionsConfig, LoadsAndSelectsFromMemory)
{
    KCEditionsConfig config;
    // The array's size counts the terminating zero, which is not part of the document, hence the
    // minus one.
    ASSERT_TRUE(config.LoadFromMemory(kEditionsXml, sizeof kEditionsXml - 1, "chain"));
    EXPECT_EQ(config.GetSelected().GetString("window_title"), "Chain");
    EXPECT_TRUE(config.GetSelected().GetBool("chain"));
    EXPECT_TRUE(config.GetEditions().Has("std"));

    EXPECT_TRUE(config.SelectEdition("std"));
    EXPECT_EQ(config.GetSelected().GetString("window_title"), "Standard");
    // Selecting replaces the earlier options and does not merge them: "chain" was set only in the
    // previous edition.
    EXPECT_FALSE(config.GetSelected().Has("chain"));

    // An unknown edition keeps the earlier selection.
    EXPECT_FALSE(config.SelectEdition("gold"));
    EXPECT_EQ(config.GetSelected().GetString("window_title"), "Standard");
    EXPECT_FALSE(config.LoadFromMemory(kEditionsXml, sizeof kEditionsXml - 1, "gold"));
    EXPECT_EQ(config.GetSelected().GetString("window_title"), "Standard");

    // Without a name nothing is selected anew.
    const std::string binary = BinaryEditions("Binary");
    EXPECT_TRUE(config.LoadFromMemory(binary.data(), binary.size()));
    EXPECT_FALSE(config.GetEditions().Has("chain"));
    EXPECT_EQ(config.GetSelected().GetString("window_title"), "Standard");
}

TEST(EditionsConfig, MalformedDataRaisesAndKeepsTheEditions)
{
    KCEditionsConfig config;
    ASSERT_TRUE(config.LoadFromMemory(kEditionsXml, sizeof kEditionsXml - 1, "std"));
    // The inner dictionary has a key without a value, which makes the list malformed although its
    // tags are balanced.
    const std::string bad = "<plist><dict><key>x</key></dict></plist>";
    EXPECT_THROW(config.LoadFromMemory(bad.data(), bad.size(), "std"), KEL::PlistError);
    EXPECT_TRUE(config.GetEditions().Has("chain"));
    EXPECT_EQ(config.GetSelected().GetString("window_title"), "Standard");
}

TEST_F(EditionsTest, LoadsABinaryFileFromAFolder)
{
    KelTest::ResourcesRoot::Write("data/other/editions.plist", BinaryEditions("From folder"));
    ASSERT_EQ(repository_.Mount("data/other"), 1);
    KCEditionsConfig config;
    // A resource name is the mounted folder or archive, a space, and then the file name.
    ASSERT_TRUE(config.Load("data/other editions.plist", "std"));
    EXPECT_EQ(config.GetSelected().GetString("window_title"), "From folder");
    // The reference GetData counted is given back.
    EXPECT_EQ(repository_.Find("data/other editions.plist")->GetReferenceCount(), 0);
}

TEST_F(EditionsTest, LoadsAnXmlFileFromAFolder)
{
    KelTest::ResourcesRoot::Write("data/other/editions.plist", kEditionsXml);
    ASSERT_EQ(repository_.Mount("data/other"), 1);
    KCEditionsConfig config;
    ASSERT_TRUE(config.Load("data/other editions.plist", "chain"));
    EXPECT_TRUE(config.GetSelected().GetBool("chain"));
    // The file itself is readable here; the result is false because it has no edition "gold".
    EXPECT_FALSE(config.Load("data/other editions.plist", "gold"));
}

TEST_F(EditionsTest, ZipEntriesKeepTheirLastByte)
{
    // A binary list whose offset table starts at 256 ends with a zero byte
    // of its own, which must not be cut from an archive entry.
    std::string file;
    // Declared outside the loop because the length that was found is needed again to build the
    // expected title.
    size_t length = 200;
    for (; length < 260; ++length) {
        file = BinaryEditions(std::string(length, 't'));
        // The last eight bytes of a binary plist hold the offset table's position, high byte
        // first. Each added character moves the table on by one, and at 256, which is 0x0100, the
        // final byte becomes zero.
        if (file.back() == '\0')
            break;
    }
    // Without such a length the test would prove nothing, so it stops here.
    ASSERT_EQ(file.back(), '\0');
    KelTest::ResourcesRoot::Write("pack/editions.plist", file);
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("pack", "pack.zip"), 0);
    ASSERT_EQ(repository_.Mount("pack.zip"), 1);
    KCEditionsConfig config;
    ASSERT_TRUE(config.Load("pack.zip editions.plist", "std"));
    EXPECT_EQ(config.GetSelected().GetString("window_title"), std::string(length, 't'));
}

TEST_F(EditionsTest, MissingResourceIsFalse)
{
    KCEditionsConfig config;
    EXPECT_FALSE(config.Load("nowhere editions.plist", "std"));
    // The first call had a repository that lacks the resource; now there is no repository at all,
    // and the answer is the same.
    KEL::gResourceRepository = nullptr;
    EXPECT_FALSE(config.Load("nowhere editions.plist", "std"));
}

TEST_F(EditionsTest, MalformedFileRaisesAndReleases)
{
    KelTest::ResourcesRoot::Write("data/bad/editions.plist", "bplist00 broken");
    ASSERT_EQ(repository_.Mount("data/bad"), 1);
    KCEditionsConfig config;
    // The data has the binary plist signature but no valid content after it. The error must reach
    // the caller, and the reference taken for the load must still be given back, as the count of 0
    // shows.
    EXPECT_THROW(config.Load("data/bad editions.plist", "std"), KEL::PlistError);
    EXPECT_EQ(repository_.Find("data/bad editions.plist")->GetReferenceCount(), 0);
}
