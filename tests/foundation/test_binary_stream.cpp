// Raw binary reading and writing of profiles and dictionaries.
#include "engine/foundation/data/BinaryStream.h"

#include "tests/foundation/PlistTestValues.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using KEL::KCBinaryReader;
using KEL::KCBinaryWriter;
using PlistTest::Bytes;
using PlistTest::Hex;

// Checks a stream writer and reader against literal byte strings and against each other. Text goes
// out as a four-byte little-endian length followed by its characters without a terminator, numbers
// as four little-endian bytes, and small values as a single byte. Nothing in the bytes marks their
// type, so a reader must ask for the same kinds in the same order. A read that cannot be met
// leaves the caller's variable as it was and shows up in Good(). Both classes can work on a
// caller's stream or open a file themselves.
TEST(BinaryStream, WritesRawLittleEndian)
{
    std::ostringstream out;
    KCBinaryWriter writer(out);
    writer.WriteString("abc");
    writer.Write32(int32_t{-2});
    writer.Write32(uint32_t{0x01020304});
    writer.Write32(1.5f);
    writer.WriteByte(uint8_t{0xAB});
    writer.WriteByte('z');
    writer.WriteByte(true);
    // In order: length 3 and "abc", then -2 as FE FF FF FF, 0x01020304 with its low byte first,
    // and 1.5f, whose bits are 0x3FC00000. The last three bytes are the single-byte writes.
    EXPECT_EQ(Hex(Bytes(out.str())),
              "03 00 00 00 61 62 63 FE FF FF FF 04 03 02 01 00 00 C0 3F AB 7A 01");
}

TEST(BinaryStream, ReadsBackWhatWasWritten)
{
    std::stringstream stream;
    KCBinaryWriter writer(stream);
    writer.WriteString("abc");
    writer.WriteString("");
    writer.Write32(int32_t{-2});
    writer.Write32(uint32_t{7});
    writer.Write32(0.25f);
    writer.WriteByte(false);
    writer.WriteByte(uint8_t{0xC8});
    writer.WriteByte('q');
    writer.WriteBytes("xyz", 3);

    KCBinaryReader reader(stream);
    // Both texts start non-empty, so the empty string read into b must really clear it. The flag
    // below starts as true for the same reason.
    std::string a = "old", b = "old";
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    bool flag = true;
    uint8_t byte = 0;
    char letter = 0;
    char raw[3] = {};
    reader.ReadString(a);
    reader.ReadString(b);
    reader.Read32(i);
    reader.Read32(u);
    reader.Read32(f);
    reader.ReadByte(flag);
    reader.ReadByte(byte);
    reader.ReadByte(letter);
    reader.ReadBytes(raw, 3);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "");
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(f, 0.25f);
    EXPECT_FALSE(flag);
    EXPECT_EQ(byte, 0xC8);
    EXPECT_EQ(letter, 'q');
    EXPECT_EQ(std::string(raw, 3), "xyz");
    // Taking exactly the last byte is no failure; only a read past it clears Good().
    EXPECT_TRUE(reader.Good());
    // The stream is used up: a further read keeps its place.
    reader.ReadByte(byte);
    EXPECT_EQ(byte, 0xC8);
    EXPECT_FALSE(reader.Good());
}

TEST(BinaryStream, ClosedObjectsDoNothing)
{
    KCBinaryWriter writer;
    writer.Write32(int32_t{1});
    writer.WriteString("x");
    EXPECT_FALSE(writer.IsOpen());

    KCBinaryReader reader;
    int32_t place = 9;
    std::string text = "kept";
    reader.Read32(place);
    reader.ReadString(text);
    EXPECT_EQ(place, 9);
    EXPECT_EQ(text, "kept");
    // The one element is there beforehand to show that a refused block read does not resize the
    // vector.
    std::vector<uint8_t> block{1};
    EXPECT_FALSE(reader.ReadBlock(block, 1));
    EXPECT_EQ(block.size(), 1u);
}

TEST(BinaryStream, ShortReadsLeaveTheirPlace)
{
    // A length far beyond the bytes that follow.
    std::istringstream in(std::string("\xFF\xFF\xFF\x7F" "abc", 7));
    KCBinaryReader reader(in);
    std::string text = "kept";
    // The prefix reads as 0x7FFFFFFF, over two billion characters, while three follow. The text
    // must not end up holding the partial "abc".
    reader.ReadString(text);
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(reader.Good());

    std::istringstream shortInt(std::string("\x01\x02", 2));
    KCBinaryReader r2(shortInt);
    uint32_t value = 5;
    // Two of the four bytes needed are present, and they must not be put together into a partial
    // number such as 0x0201.
    r2.Read32(value);
    EXPECT_EQ(value, 5u);

    // The literal is split because 'a' and 'b' are hex digits and would otherwise join the last
    // escape. The length of 6 is given since the zero bytes would end a plain C string.
    std::istringstream exact(std::string("\x02\x00\x00\x00" "ab", 6));
    KCBinaryReader r3(exact);
    r3.ReadString(text);
    EXPECT_EQ(text, "ab");
}

TEST(BinaryStream, OpensFiles)
{
    KelTest::TempDir dir;
    const auto path = dir.Path() / "stream.bin";
    KCBinaryWriter writer;
    ASSERT_TRUE(writer.OpenFile(path));
    writer.WriteString("saved");
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());

    KCBinaryReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    std::string text;
    reader.ReadString(text);
    EXPECT_EQ(text, "saved");
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());

    EXPECT_FALSE(reader.OpenFile(dir.Path() / "missing.bin"));
    // The parent folders do not exist, and opening for writing does not create them.
    EXPECT_FALSE(writer.OpenFile(dir.Path() / "no" / "such" / "folder.bin"));
}

TEST(BinaryStream, ReopeningLetsGoOfTheEarlierStream)
{
    KelTest::TempDir dir;
    KCBinaryWriter writer;
    ASSERT_TRUE(writer.OpenFile(dir.Path() / "first.bin"));
    writer.WriteString("one");
    // A second file closes the first one complete; a caller's stream then
    // closes the second.
    ASSERT_TRUE(writer.OpenFile(dir.Path() / "second.bin"));
    writer.WriteString("two");
    std::ostringstream out;
    writer.Open(out);
    writer.WriteByte('x');
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(KelTest::ReadFile(dir.Path() / "first.bin"), std::string("\x03\x00\x00\x00one", 7));
    EXPECT_EQ(KelTest::ReadFile(dir.Path() / "second.bin"), std::string("\x03\x00\x00\x00two", 7));
    EXPECT_EQ(out.str(), "x");

    KCBinaryReader reader;
    ASSERT_TRUE(reader.OpenFile(dir.Path() / "first.bin"));
    std::istringstream in(std::string("\x01\x00\x00\x00z", 5));
    reader.Open(in);
    std::string text;
    reader.ReadString(text);
    EXPECT_EQ(text, "z");
    // A failed open leaves the reader closed, not on the earlier stream.
    EXPECT_FALSE(reader.OpenFile(dir.Path() / "missing.bin"));
    EXPECT_FALSE(reader.IsOpen());
}

TEST(BinaryStream, CloseReportsAFailedWrite)
{
    std::ostringstream out;
    KCBinaryWriter writer(out);
    // The stream is broken from outside, so the next write fails. Close must report that and still
    // leave the writer closed.
    out.setstate(std::ios::badbit);
    writer.WriteByte('x');
    EXPECT_FALSE(writer.Good());
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());
    // Closing a closed writer has nothing to report.
    EXPECT_TRUE(writer.Close());
}
