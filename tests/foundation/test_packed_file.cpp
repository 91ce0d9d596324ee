// The packed-file reader and the loading of folder files through it.
#include "engine/foundation/resources/PackedFile.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "tests/support/ResourcesRoot.h"
#include "tools/kellzo-pack/KellzoPack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Writes packed and plain files into a test resources folder and reads them back by two routes:
// directly through KCPackedFile, and through LoadResourceData, which adds one zero byte to the
// data. The helpers build repeatable content and hand-made headers, so a header can be made to
// contradict its stream. A damaged header fails at opening, a damaged stream at reading, and the
// tests keep these two results apart.
KEL_TEST_RESOURCES_ROOT();

namespace {

class PackedFileTest : public ::testing::Test {
protected:
    // Several tests reuse file names, so each starts from an emptied folder.
    void SetUp() override { KelTest::ResourcesRoot::Clear(); }
};

// The fixed seed gives the same bytes on every run. Bit 8 of the seed chooses between a run of 1
// to 40 equal letters and one arbitrary byte; the unsigned product simply wraps.
std::string Mixed(size_t size)
{
    // Runs and noise, so that LZO finds both matches and literals.
    std::string bytes;
    uint32_t seed = 12345;
    while (bytes.size() < size) {
        seed = seed * 1664525u + 1013904223u;
        if (seed & 0x100)
            bytes.append(1 + (seed >> 24) % 40, static_cast<char>('a' + (seed >> 16) % 26));
        else
            bytes.push_back(static_cast<char>(seed >> 24));
    }
    // The last run can overshoot by up to 39 bytes.
    bytes.resize(size);
    return bytes;
}

// Six bytes of magic, then the unpacked size as four bytes, lowest first: 300000 is 0x000493E0 and
// is written E0 93 04 00.
std::string Header(uint32_t size)
{
    std::string header = "kellzo";
    for (int shift = 0; shift < 32; shift += 8)
        header.push_back(static_cast<char>((size >> shift) & 0xFF));
    return header;
}

// Loads an entry of the resources folder itself.
int Load(KEL::KCResourceEntry& entry)
{
    return KEL::GetPaths().LoadResourceData(entry);
}

// Built with an explicit length, so zero bytes inside the data and the added one at the end take
// part in comparisons.
std::string Bytes(const KEL::KCResourceEntry& entry)
{
    return std::string(static_cast<const char*>(entry.GetData()), static_cast<size_t>(entry.GetDataSize()));
}

} // namespace

TEST_F(PackedFileTest, PackedFilesRoundTripByteForByte)
{
    for (size_t size : {size_t(0), size_t(1), size_t(5), size_t(4096), size_t(300000), size_t(2000001)}) {
        SCOPED_TRACE(size);
        const std::string original = Mixed(size);
        const std::string packed = KellzoPack::Pack(original);
        const auto path = KelTest::ResourcesRoot::Write("packed.bin", packed);

        KEL::KCPackedFile file;
        ASSERT_TRUE(file.Open(path.string()));
        EXPECT_TRUE(file.IsPacked());
        EXPECT_EQ(file.GetDataSize(), size);
        EXPECT_EQ(file.GetFileSize(), packed.size());
        // ReadAll is given no buffer size, so the caller must provide GetDataSize bytes. The extra
        // byte is a guard, and it also gives size 0 a real buffer.
        std::vector<char> out(size + 1, '\x7f');
        ASSERT_TRUE(file.ReadAll(out.data()));
        EXPECT_EQ(std::string(out.data(), size), original);
        EXPECT_EQ(out[size], '\x7f') << "wrote beyond the unpacked size";
        file.Close();

        // Through the file layer: the bytes, then one counted zero byte.
        KEL::KCResourceEntry entry("packed.bin");
        ASSERT_EQ(Load(entry), KEL::kLoadOk);
        EXPECT_EQ(entry.GetKind(), KEL::kResourceRawBytes);
        EXPECT_TRUE(entry.IsLoaded());
        // The added zero counts: an empty file loads as 1 byte, one of 5 bytes as 6.
        ASSERT_EQ(entry.GetDataSize(), static_cast<int>(size + 1));
        EXPECT_EQ(Bytes(entry), original + std::string(1, '\0'));
    }
}

TEST_F(PackedFileTest, PlainFilesAreReadUnchangedWithAZeroByte)
{
    // Shorter than the magic, a near miss, and ordinary text.
    for (const std::string& content : {std::string(), std::string("kel"), std::string("kellz"),
                                       std::string("kellzO and more"), std::string("<xml>text</xml>")}) {
        SCOPED_TRACE(content);
        const auto path = KelTest::ResourcesRoot::Write("plain.txt", content);
        KEL::KCPackedFile file;
        ASSERT_TRUE(file.Open(path.string()));
        EXPECT_FALSE(file.IsPacked());
        // The zero byte belongs to the loaded entry only; the reader reports the plain length.
        EXPECT_EQ(file.GetDataSize(), content.size());

        KEL::KCResourceEntry entry("plain.txt");
        ASSERT_EQ(Load(entry), KEL::kLoadOk);
        EXPECT_EQ(Bytes(entry), content + std::string(1, '\0'));
    }
}

TEST_F(PackedFileTest, ACutSizeFieldDoesNotOpen)
{
    // With the magic present, all four size bytes must follow. These files have none and three of
    // them, and they are refused, not taken as plain files.
    for (const std::string& content : {std::string("kellzo"), std::string("kellzo\x01\x02\x03", 9)}) {
        const auto path = KelTest::ResourcesRoot::Write("cut.bin", content);
        KEL::KCPackedFile file;
        EXPECT_FALSE(file.Open(path.string()));
        KEL::KCResourceEntry entry("cut.bin");
        EXPECT_EQ(Load(entry), KEL::kLoadOpenError);
        EXPECT_FALSE(entry.IsLoaded());
    }
}

TEST_F(PackedFileTest, HeadersThatDisagreeWithTheStreamAreReadErrors)
{
    const std::string original = Mixed(5000);
    // A genuine stream without its header, so that in most cases below only the size is wrong.
    const std::string stream = KellzoPack::Pack(original).substr(KEL::KCPackedFile::kHeaderSize);
    const uint32_t size = static_cast<uint32_t>(original.size());
    struct Case {
        const char* what;
        std::string file;
    };
    // The stream must end exactly at the stated size and at the end of the file; too little and
    // too much are both errors. Size 0 is no exception: an empty file needs its own valid stream,
    // so the header alone fails.
    const std::vector<Case> cases = {
        {"size 0, no stream", Header(0)},
        {"size 0 before a real stream", Header(0) + stream},
        {"size one too small", Header(size - 1) + stream},
        {"size far too small", Header(10) + stream},
        {"size one too large", Header(size + 1) + stream},
        {"size far too large", Header(size * 4) + stream},
        {"size 0xFFFFFFFF", Header(0xFFFFFFFFu) + stream},
        {"size above the bound", Header(static_cast<uint32_t>(KEL::kMaxResourceSize + 1)) + stream},
        {"stream cut short", Header(size) + stream.substr(0, stream.size() / 2)},
        {"stream without its end", Header(size) + stream.substr(0, stream.size() - 3)},
        {"data after the stream", Header(size) + stream + "trailing"},
        {"noise for a stream", Header(size) + std::string(64, '\xff')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KelTest::ResourcesRoot::Write("bad.bin", c.file);
        KEL::KCResourceEntry entry("bad.bin");
        EXPECT_EQ(Load(entry), KEL::kLoadReadError);
        EXPECT_FALSE(entry.IsLoaded());
        // Data unpacked before the error is not left in the entry.
        EXPECT_EQ(entry.GetData(), nullptr);
    }
}

TEST_F(PackedFileTest, ReadAllWithoutAnOpenFileFails)
{
    KEL::KCPackedFile file;
    char out[4];
    EXPECT_FALSE(file.ReadAll(out));
    // A failed Open must leave the reader as unusable as one never opened.
    EXPECT_FALSE(file.Open((KelTest::ResourcesRoot::Resources() / "missing.bin").string()));
    EXPECT_FALSE(file.ReadAll(out));
}
