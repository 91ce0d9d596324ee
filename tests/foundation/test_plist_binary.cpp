// The binary form of the property-list codec: exact bytes written, values
// read back, and malformed files refused with their message.
#include "engine/foundation/data/PlistCodec.h"
#include "tests/foundation/PlistTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>

using KEL::gAny;
using KEL::gAnyArray;
using KEL::gAnyData;
using KEL::gAnyDict;
using KEL::KCPlistCodec;
using KEL::PlistError;
using PlistTest::Bytes;
using PlistTest::Hex;

namespace {

using Blob = std::vector<uint8_t>;

// Lets a test spell out expected bytes field by field, with the pieces joined in the order given.
Blob Cat(std::initializer_list<Blob> parts)
{
    Blob out;
    for (const Blob& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Writes the highest byte first, so 300 in 2 bytes is 01 2C. Higher bytes that don't fit are
// dropped, and a width of 0 gives nothing. The width must not exceed 8, as the shift would then
// reach 64 bits.
Blob BigEndian(uint64_t value, int width)
{
    Blob out;
    for (int i = width; i-- > 0;)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return out;
}

// A file made of the given objects, numbered in order, with a hand-set
// trailer where a case needs one.
struct Layout {
    // Used both for the table Build writes and for the trailer, so the two agree whatever size is
    // chosen.
    int offsetSize = 1;
    // Goes into the trailer only. References inside the objects are raw bytes from the test, which
    // must write them in this same width.
    int referenceSize = 1;
    // When unset, Build fills in the true count; a set value makes the trailer disagree with the
    // objects present.
    std::optional<uint64_t> objectCount;
    // Changes what the trailer claims; the table itself stays right behind the objects.
    std::optional<uint64_t> tableOffset;
    std::optional<uint64_t> firstOffset; // replaces the offset of object 0
    uint64_t topObject = 0;

    // Each of these returns a changed copy, so calls can be chained, as in
    // Layout().Offsets(4).References(2), and the starting layout stays as it was.
    Layout Offsets(int size) const { Layout l = *this; l.offsetSize = size; return l; }
    Layout References(int size) const { Layout l = *this; l.referenceSize = size; return l; }
    Layout Count(uint64_t n) const { Layout l = *this; l.objectCount = n; return l; }
    Layout Table(uint64_t at) const { Layout l = *this; l.tableOffset = at; return l; }
    Layout First(uint64_t at) const { Layout l = *this; l.firstOffset = at; return l; }
    Layout Top(uint64_t object) const { Layout l = *this; l.topObject = object; return l; }
};

// Puts together header, objects, offset table and trailer. The list of objects must not be empty
// when firstOffset is set, because the first table entry is then overwritten.
Blob Build(const std::vector<Blob>& objects, const Layout& layout = {})
{
    Blob out = Bytes(std::string("bplist00"));
    std::vector<uint64_t> offsets;
    for (const Blob& o : objects) {
        // Taken before the object is appended, so it is the object's start counted from the
        // beginning of the file; object 0 is at 8.
        offsets.push_back(out.size());
        out.insert(out.end(), o.begin(), o.end());
    }
    if (layout.firstOffset)
        offsets[0] = *layout.firstOffset;
    const uint64_t table = out.size();
    for (uint64_t o : offsets) {
        const Blob e = BigEndian(o, layout.offsetSize);
        out.insert(out.end(), e.begin(), e.end());
    }
    // 32 bytes: six zeros, the two sizes, then object count, top object and table offset in 8
    // big-endian bytes each. The malformed cases below rely on this order when they patch or cut a
    // file.
    const Blob trailer = Cat({Blob(6, 0), Bytes({layout.offsetSize, layout.referenceSize}),
                              BigEndian(layout.objectCount.value_or(objects.size()), 8), BigEndian(layout.topObject, 8),
                              BigEndian(layout.tableOffset.value_or(table), 8)});
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

// Lets a PlistError escape, so a file that should be readable but isn't fails the test with the
// codec's own message.
gAnyDict ReadBinary(const Blob& file)
{
    gAnyDict dict;
    KCPlistCodec::Read(file.data(), file.size(), dict);
    return dict;
}

// Passing a target lets the caller look at its entries after the failed read; without one the
// result is thrown away.
std::string ReadError(const Blob& file, gAnyDict* target = nullptr)
{
    gAnyDict local;
    try {
        KCPlistCodec::Read(file.data(), file.size(), target ? *target : local);
    } catch (const PlistError& e) {
        return e.what();
    }
    return "no error";
}

// The object bytes that follow the header, up to the offset table.
Blob ObjectBytes(const Blob& file)
{
    // The table offset is the last 8 bytes of the file. Each step shifts what has been gathered up
    // by a byte and adds the next, which undoes the big-endian order.
    const uint64_t table = [&] {
        uint64_t v = 0;
        for (size_t i = file.size() - 8; i < file.size(); ++i)
            v = (v << 8) | file[i];
        return v;
    }();
    return Blob(file.begin() + 8, file.begin() + static_cast<long>(table));
}

// The bytes of one value written as the only value of a dictionary {"v": value}:
// D1 01 02, 51 76, then the value's own bytes.
Blob ValueBytes(const gAny& value)
{
    // The five bytes are right only while references take one byte. With more than 255 objects the
    // dictionary alone would fill five, so larger values can't be checked through this helper.
    const Blob objects = ObjectBytes(KCPlistCodec::WriteBinary(gAny(gAnyDict{{"v", value}})));
    return Blob(objects.begin() + 5, objects.end());
}

gAny RoundTrip(const gAny& value)
{
    return ReadBinary(KCPlistCodec::WriteBinary(gAny(gAnyDict{{"v", value}}))).at("v");
}

double DoubleFromBits(uint64_t bits)
{
    // Copies the bit pattern instead of converting the number: 1 becomes the smallest denormal,
    // not 1.0.
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Keys are single letters counted up from 'a', so they are distinct, and 15 entries run from a to
// o. Values equal their position.
gAnyDict Entries(int n)
{
    gAnyDict dict;
    for (int i = 0; i < n; ++i)
        dict[std::string(1, static_cast<char>('a' + i))] = gAny(int32_t{i});
    return dict;
}

} // namespace

TEST(PlistBinary, WritesTheOneEntryExample)
{
    const Blob file = KCPlistCodec::WriteBinary(gAny(gAnyDict{{"a", gAny(int32_t{1})}}));
    // D1 01 02 is a dictionary of one entry whose key is object 1 and value object 2; 51 61 is the
    // text "a" and 10 01 the integer 1. They start at 8, 11 and 13, and the table follows at 15,
    // which with 3 offsets and the 32-byte trailer makes 50 bytes.
    const Blob expected = Cat({Bytes(std::string("bplist00")), Bytes({0xD1, 0x01, 0x02, 0x51, 0x61, 0x10, 0x01}),
                               Bytes({0x08, 0x0B, 0x0D}), Blob(6, 0), Bytes({0x01, 0x01}), BigEndian(3, 8),
                               BigEndian(0, 8), BigEndian(15, 8)});
    ASSERT_EQ(file.size(), 50u);
    EXPECT_EQ(Hex(file), Hex(expected));

    const gAnyDict back = ReadBinary(file);
    EXPECT_EQ(back.at("a").Get<int32_t>(), 1);
    // Reading attaches the same to-text function that SetInt does, so loaded and set integers are
    // alike.
    EXPECT_EQ(back.at("a").GetToText(), &KEL::IntToText);
}

TEST(PlistBinary, RootIsTheTrailersTopObject)
{
    // Object 0 is a decoy dictionary; the trailer names object 3 as the root.
    const Blob decoy = Build({Bytes({0xD1, 0x01, 0x02}), Bytes({0x55, 'd', 'e', 'c', 'o', 'y'}), Bytes({0x09}),
                              Bytes({0xD1, 0x04, 0x05}), Bytes({0x51, 'v'}), Bytes({0x10, 0x07})},
                             Layout().Top(3));
    // A reader that took the first object as the root would find the key "decoy" holding true
    // here.
    const gAnyDict fromDecoyFile = ReadBinary(decoy);
    EXPECT_EQ(PlistTest::Describe(gAny(fromDecoyFile)), "{v=int:7,}");

    // A writer that puts its root last: object 0 is a key, not a dictionary.
    const Blob rootLast = Build({Bytes({0x51, 'v'}), Bytes({0x10, 0x07}), Bytes({0xD1, 0x00, 0x01})}, Layout().Top(2));
    // References count objects from 0, so D1 00 01 points back at the key and value stored before
    // the root.
    EXPECT_EQ(PlistTest::Describe(gAny(ReadBinary(rootLast))), "{v=int:7,}");

    // What this system writes names object 0, the root at offset 8.
    const Blob ours = KCPlistCodec::WriteBinary(gAny(gAnyDict{{"v", gAny(int32_t{7})}}));
    EXPECT_EQ(KCPlistCodec::DecodeTrailer(ours).topObject, 0u);
    // The header takes bytes 0 to 7, so the first object's marker is at 8.
    EXPECT_EQ(ours[8], 0xD1);
}

TEST(PlistBinary, IntegerWidths)
{
    // The marker's low digit is the power of two giving the byte count: 10 has 1 byte, 11 has 2,
    // 12 has 4, 13 has 8. Non-negative values take the shortest that fits, so 255 needs one byte
    // and 256 two. Negative ones take all eight, because the short forms are read without a sign.
    const std::pair<gAny, Blob> cases[] = {
        {gAny(int32_t{0}), Bytes({0x10, 0x00})},
        {gAny(int32_t{255}), Bytes({0x10, 0xFF})},
        {gAny(int32_t{256}), Bytes({0x11, 0x01, 0x00})},
        {gAny(int32_t{65535}), Bytes({0x11, 0xFF, 0xFF})},
        {gAny(int32_t{65536}), Bytes({0x12, 0x00, 0x01, 0x00, 0x00})},
        {gAny(int32_t{2147483647}), Bytes({0x12, 0x7F, 0xFF, 0xFF, 0xFF})},
        {gAny(int32_t{-1}), Bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {gAny(int32_t{INT32_MIN}), Bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00})},
        {gAny(int64_t{1} << 40), Bytes({0x13, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {gAny(int16_t{-2}), Bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE})},
        {gAny(KEL::PlistLong{300}), Bytes({0x11, 0x01, 0x2C})},
    };
    // The value's own bytes are compared, so a failure names the value and shows both encodings.
    for (const auto& [value, bytes] : cases)
        EXPECT_EQ(Hex(ValueBytes(value)), Hex(bytes)) << PlistTest::Describe(value);

    for (int32_t v : {0, 255, 256, 65536, 2147483647, -1, -300, INT32_MIN})
        EXPECT_EQ(RoundTrip(gAny(v)).Get<int32_t>(), v);
    // Other integer kinds read back as the integer kind, low 32 bits.
    EXPECT_EQ(RoundTrip(gAny(int16_t{-2})).Get<int32_t>(), -2);
    // Bit 40 lies above the 32 that are kept, which leaves only the 5.
    EXPECT_EQ(RoundTrip(gAny((int64_t{1} << 40) + 5)).Get<int32_t>(), 5);
}

TEST(PlistBinary, IntegersReadAsTheirLow32Bits)
{
    // Four bytes of FF fill the 32 bits and give -1, while two bytes of FF aren't sign-extended
    // and give 65535. The 8-byte case holds 2^32 + 7 and keeps 7; the 16-byte form, marker 14,
    // likewise yields its last four bytes.
    const std::pair<Blob, int32_t> cases[] = {
        {Bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF}), -1},
        {Bytes({0x11, 0xFF, 0xFF}), 65535},
        {Bytes({0x13, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07}), 7},
        {Cat({Bytes({0x14}), Blob(12, 0), Bytes({0x00, 0x00, 0x00, 0x09})}), 9},
    };
    for (const auto& [object, value] : cases) {
        // The object under test is always number 2, behind a one-entry dictionary and its key.
        const Blob file = Build({Bytes({0xD1, 0x01, 0x02}), Bytes({0x51, 'v'}), object});
        EXPECT_EQ(ReadBinary(file).at("v").Get<int32_t>(), value) << Hex(object);
    }
}

TEST(PlistBinary, Reals)
{
    // Zero, whose bits are all 0, gets the 4-byte form. Negative zero has its sign bit set, so it
    // needs eight bytes to keep the sign.
    EXPECT_EQ(Hex(ValueBytes(gAny(0.0))), "22 00 00 00 00");
    EXPECT_EQ(Hex(ValueBytes(gAny(1.5))), "23 3F F8 00 00 00 00 00 00");
    // A float is widened before writing, so it has the same bytes as the equal double.
    EXPECT_EQ(Hex(ValueBytes(gAny(1.5f))), "23 3F F8 00 00 00 00 00 00");
    EXPECT_EQ(Hex(ValueBytes(gAny(-0.0))), "23 80 00 00 00 00 00 00 00");
    // A denormal whose high half is zero keeps all eight bytes: four of
    // them would read back as a single-precision number.
    EXPECT_EQ(Hex(ValueBytes(gAny(DoubleFromBits(1)))), "23 00 00 00 00 00 00 00 01");

    EXPECT_EQ(RoundTrip(gAny(0.0)).Get<double>(), 0.0);
    for (double v : {1.5, -2.25, 1e300, DoubleFromBits(1), 0.1})
        EXPECT_EQ(RoundTrip(gAny(v)).Get<double>(), v);
    // Compared with the widened float, because 0.1f isn't the same number as the double 0.1.
    EXPECT_EQ(RoundTrip(gAny(0.1f)).Get<double>(), static_cast<double>(0.1f));
    // NaN doesn't equal itself, so equality can't be used here.
    EXPECT_TRUE(std::isnan(RoundTrip(gAny(std::numeric_limits<double>::quiet_NaN())).Get<double>()));

    // A 4-byte real is an IEEE single.
    const std::pair<Blob, double> reads[] = {
        {Bytes({0x22, 0x3F, 0xC0, 0x00, 0x00}), 1.5},
        {Bytes({0x22, 0xC0, 0x20, 0x00, 0x00}), -2.5},
        {Bytes({0x22, 0x00, 0x00, 0x00, 0x00}), 0.0},
        {Bytes({0x23, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), 1.5},
    };
    for (const auto& [object, value] : reads) {
        const Blob file = Build({Bytes({0xD1, 0x01, 0x02}), Bytes({0x51, 'v'}), object});
        const gAny v = ReadBinary(file).at("v");
        EXPECT_EQ(v.Get<double>(), value) << Hex(object);
        // Even a 4-byte real is handed out as a double, and Get requires the exact type held.
        EXPECT_THROW(v.Get<float>(), KEL::gAnyBadCast);
    }
}

TEST(PlistBinary, CountsAboveFourteenFollowAsIntegers)
{
    // The marker's low digit holds counts up to 14. F means the count follows as an integer
    // object, so 15 entries start with DF 10 0F and the references come after that.
    const Blob fifteen = ObjectBytes(KCPlistCodec::WriteBinary(gAny(Entries(15))));
    EXPECT_EQ(Hex(Blob(fifteen.begin(), fifteen.begin() + 3)), "DF 10 0F");
    const Blob fourteen = ObjectBytes(KCPlistCodec::WriteBinary(gAny(Entries(14))));
    EXPECT_EQ(fourteen[0], 0xDE);
    EXPECT_EQ(ReadBinary(KCPlistCodec::WriteBinary(gAny(Entries(15)))).size(), 15u);

    const Blob text = ValueBytes(gAny(std::string(15, 'x')));
    EXPECT_EQ(Hex(Blob(text.begin(), text.begin() + 3)), "5F 10 0F");
    EXPECT_EQ(ValueBytes(gAny(std::string(14, 'x')))[0], 0x5E);
    // 300 doesn't fit in one byte, so the count itself becomes a 2-byte integer, 11 01 2C.
    const Blob big = ValueBytes(gAny(gAnyData(300, 7)));
    EXPECT_EQ(Hex(Blob(big.begin(), big.begin() + 4)), "4F 11 01 2C");
    // 20 is hex 14. With root, key and list that is 23 objects, so ValueBytes can still assume
    // 1-byte references.
    const Blob list = ValueBytes(gAny(gAnyArray(20, gAny(true))));
    EXPECT_EQ(Hex(Blob(list.begin(), list.begin() + 3)), "AF 10 14");
    EXPECT_EQ(RoundTrip(gAny(gAnyArray(20, gAny(true)))).Get<gAnyArray>().size(), 20u);
}

TEST(PlistBinary, SmallKinds)
{
    // A count of 0 with nothing behind it; the empty text must come back as a text and not be
    // dropped.
    EXPECT_EQ(Hex(ValueBytes(gAny(std::string()))), "50");
    EXPECT_EQ(RoundTrip(gAny(std::string())).Get<std::string>(), "");
    EXPECT_EQ(Hex(ValueBytes(gAny(gAnyData{}))), "40");
    EXPECT_TRUE(RoundTrip(gAny(gAnyData{})).Get<gAnyData>().empty());
    EXPECT_EQ(Hex(ValueBytes(gAny(true))), "09");
    EXPECT_EQ(Hex(ValueBytes(gAny(false))), "08");
    EXPECT_FALSE(RoundTrip(gAny(false)).Get<bool>());
    EXPECT_EQ(Hex(ValueBytes(gAny(KEL::PlistDate{12345}))), "33 00 00 00 00 00 00 00 00");
    EXPECT_EQ(RoundTrip(gAny(KEL::PlistDate{12345})).Get<KEL::PlistDate>().time, 0);
    // Text is written as its bytes, UTF-8 included, as 8-bit text.
    EXPECT_EQ(Hex(ValueBytes(gAny("\xC3\xA9"))), "52 C3 A9");
    // The count in a text's marker is in bytes, not characters: these two characters take five.
    EXPECT_EQ(RoundTrip(gAny("\xC3\xA9\xE2\x82\xAC")).Get<std::string>(), "\xC3\xA9\xE2\x82\xAC");
}

TEST(PlistBinary, ObjectNumbering)
{
    // Keys first, then each value followed at once by its own children.
    const gAny tree(gAnyDict{{"a", gAny(gAnyArray{gAny("x")})}, {"b", gAny(int32_t{1})}});
    // Root, two keys, the array, its text and the integer: keys count as objects too.
    EXPECT_EQ(KCPlistCodec::CountValues(tree), 6u);
    // After D2 come key references 1 and 2, then value references 3 and 5. Number 4 is the text
    // inside the array, numbered before the second value, so the values' numbers aren't
    // consecutive.
    EXPECT_EQ(Hex(ObjectBytes(KCPlistCodec::WriteBinary(tree))), "D2 01 02 03 05 51 61 51 62 A1 04 51 78 10 01");
}

TEST(PlistBinary, WiderReferencesAndOffsets)
{
    gAnyArray many(300, gAny(true));
    const Blob file = KCPlistCodec::WriteBinary(gAny(gAnyDict{{"m", gAny(many)}}));
    // 303 objects need 2-byte references; the last object lies past 255.
    EXPECT_EQ(file[file.size() - 26], 2);
    EXPECT_EQ(file[file.size() - 25], 2);
    EXPECT_EQ(ReadBinary(file).at("m").Get<gAnyArray>().size(), 300u);
}

TEST(PlistBinary, RoundTripOfATree)
{
    // Nests a dictionary in a list and includes empty containers at both levels, so numbering and
    // counts of zero are tested together with the plain kinds.
    const gAny tree(gAnyDict{
        {"int", gAny(int32_t{-70000})},
        {"text", gAny("caf\xC3\xA9")},
        {"real", gAny(3.25)},
        {"flag", gAny(true)},
        {"data", gAny(gAnyData{1, 2, 3})},
        {"date", gAny(KEL::PlistDate{})},
        {"list", gAny(gAnyArray{gAny(gAnyDict{{"k", gAny("v")}}), gAny(gAnyArray{}), gAny(int32_t{3})})},
        {"empty", gAny(gAnyDict{})},
    });
    gAny back(ReadBinary(KCPlistCodec::WriteBinary(tree)));
    // Integers read back carry their to-text function; compare values only.
    EXPECT_TRUE(PlistTest::SameValue(back, tree)) << PlistTest::Describe(back);
}

TEST(PlistBinary, WriterRefusals)
{
    try {
        // Signed integers of several widths are written, but uint32_t is refused. FAIL covers the
        // case where no exception comes at all.
        KCPlistCodec::WriteBinary(gAny(gAnyDict{{"u", gAny(uint32_t{1})}}));
        FAIL() << "no error";
    } catch (const PlistError& e) {
        EXPECT_STREQ(e.what(), "Plist Error: Can't serialize type unsigned int");
    }
    // One empty array wrapped kMaxDepth times makes kMaxDepth + 1 levels, the first depth the
    // reader refuses as well.
    gAny deep = gAnyArray{};
    for (int i = 0; i < KCPlistCodec::kMaxDepth; ++i)
        deep = gAny(gAnyArray{deep});
    EXPECT_THROW(KCPlistCodec::WriteBinary(deep), PlistError);
}

TEST(PlistBinary, StreamFormPrefixesTheLength)
{
    std::ostringstream out;
    KCPlistCodec::WriteBinaryToStream(out, gAny(gAnyDict{}));
    const std::string bytes = out.str();
    // The 4-byte length is followed by the 42-byte file. The prefix is little-endian, unlike the
    // numbers inside the file.
    ASSERT_EQ(bytes.size(), 46u);
    EXPECT_EQ(Hex(Bytes(bytes.substr(0, 4))), "2A 00 00 00");
    EXPECT_EQ(bytes.substr(4, 8), "bplist00");
    EXPECT_EQ(static_cast<uint8_t>(bytes[12]), 0xD0);
}

TEST(PlistBinary, MalformedFiles)
{
    const Blob root1 = Bytes({0xD1, 0x01, 0x02});
    const Blob keyV = Bytes({0x51, 'v'});
    // Keeps root and key valid, so that only the value or the layout can be the cause of the
    // error.
    auto withValue = [&](const Blob& value, Layout layout = {}) { return Build({root1, keyV, value}, layout); };

    // An empty dictionary takes 42 bytes; cut to 30, the file is shorter than the 32-byte trailer.
    Blob shortTrailer = KCPlistCodec::WriteBinary(gAny(gAnyDict{}));
    shortTrailer.resize(30);
    // Starts out well-formed; only the trailer's last eight bytes are then replaced.
    Blob wrapTable = withValue(Bytes({0x09}));
    // A table offset of 2^32 + 11 lands inside the file once cut to 32 bits.
    for (int i = 0; i < 8; ++i)
        wrapTable[wrapTable.size() - 8 + i] = BigEndian((uint64_t{1} << 32) + 11, 8)[i];

    // The order of checks shows in the messages. A count of 4 claims one offset more than the
    // three present, so the table would run into the trailer. Top object 2 exists, but is a
    // boolean, hence "bad cast". Counts such as 2^63 + 1 have low 32 bits of only 1, so they must
    // be compared at full width or they would look harmless.
    const std::pair<Blob, std::string> cases[] = {
        {withValue(Bytes({0x61, 0x00, 'x'})), "This type is not supported"},
        {withValue(Bytes({0x80, 0x01})), "This type is not supported"},
        {withValue(Bytes({0xB0})), "This type is not supported"},
        {withValue(Bytes({0xE0})), "This type is not supported"},
        {withValue(Bytes({0x24, 0x00})), "This type is not supported"},
        {withValue(Bytes({0x00})), "Plist: null byte encountered, unsure how to parse"},
        {withValue(Bytes({0x0F})), "Plist: fill byte encountered, unsure how to parse"},
        {withValue(Bytes({0x05})), "Plist: unknown header \x05"},
        {Bytes(std::string("bplist00")), "Out of bounds getRange"},
        {shortTrailer, "Out of bounds getRange"},
        {withValue(Bytes({0x09}), Layout().References(0)), "Plist: malformed trailer"},
        {withValue(Bytes({0x09}), Layout().Offsets(0)), "Plist: malformed trailer"},
        {withValue(Bytes({0x09}), Layout().References(9)), "Plist: malformed trailer"},
        {withValue(Bytes({0x09}), Layout().Table(1000)), "Out of bounds getRange"},
        {wrapTable, "Out of bounds getRange"},
        {withValue(Bytes({0x09}), Layout().Count(4)), "Out of bounds getRange"},
        {withValue(Bytes({0x09}), Layout().Count(UINT64_MAX)), "Out of bounds getRange"},
        {withValue(Bytes({0x09}), Layout().Count(0)), "Plist::vecData trying to get pointer to empty std::vector"},
        {withValue(Bytes({0x09}), Layout().First(200)), "Out of bounds getRange"},
        {withValue(Bytes({0x09}), Layout().Top(3)), "Plist: malformed trailer"},
        {withValue(Bytes({0x09}), Layout().Top(UINT64_MAX)), "Plist: malformed trailer"},
        {withValue(Bytes({0x09}), Layout().Top((uint64_t{1} << 32) + 1)), "Plist: malformed trailer"},
        {withValue(Bytes({0x09}), Layout().Top(2)), "bad cast"},
        {Build({Bytes({0xD1, 0x01, 0x07}), keyV, Bytes({0x09})}), "Out of bounds getRange"},
        {withValue(Bytes({0x55, 'a'})), "Out of bounds getRange"},
        {withValue(Bytes({0x5F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), "Out of bounds getRange"},
        {withValue(Bytes({0xAF, 0x13, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00})), "Out of bounds getRange"},
        {withValue(Bytes({0xDF, 0x13, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00})), "Out of bounds getRange"},
        {withValue(Bytes({0x12, 0x01})), "Out of bounds getRange"},
        {withValue(Bytes({0x33, 0x00})), "Out of bounds getRange"},
        {Build({Bytes({0xD1, 0x02, 0x01}), keyV, Bytes({0x09})}), "Error parsing dictionary.  Key can't be parsed as a string"},
        {Build({Bytes({0xA1, 0x01}), Bytes({0x09})}), "bad cast"},
        // A container that holds itself, directly or through another.
        {Build({Bytes({0xD1, 0x01, 0x02}), keyV, Bytes({0xA1, 0x02})}), "Plist: object refers to itself"},
        {Build({Bytes({0xD1, 0x01, 0x00}), keyV}), "Plist: object refers to itself"},
        {Build({Bytes({0xD1, 0x01, 0x02}), keyV, Bytes({0xA1, 0x03}), Bytes({0xA2, 0x04, 0x02}), Bytes({0x09})}),
         "Plist: object refers to itself"},
    };
    for (const auto& [file, message] : cases) {
        // Filled beforehand to show that a failed read leaves the caller's dictionary untouched,
        // with nothing added or removed.
        gAnyDict target{{"kept", gAny(int32_t{1})}};
        EXPECT_EQ(ReadError(file, &target), message) << Hex(file);
        ASSERT_EQ(target.size(), 1u);
        EXPECT_EQ(target.at("kept").Get<int32_t>(), 1);
    }
}

TEST(PlistBinary, NestingIsBounded)
{
    // A chain of arrays, each holding the next: root dict, key, then arrays.
    auto chain = [](int arrays) {
        // References are two bytes wide throughout, so the root reads as key 1 and value 2.
        std::vector<Blob> objects{Bytes({0xD1, 0x00, 0x01, 0x00, 0x02}), Bytes({0x51, 'v'})};
        for (int i = 0; i < arrays; ++i) {
            // The array about to be added gets the current size as its number, so the one after it
            // is size + 1. The last array is empty and ends the chain.
            const uint64_t next = objects.size() + 1;
            objects.push_back(i + 1 < arrays ? Cat({Bytes({0xA1}), BigEndian(next, 2)}) : Bytes({0xA0}));
        }
        // 50000 arrays of three bytes reach past offset 65535, so two-byte offsets wouldn't do;
        // the object numbers still fit in two bytes.
        return Build(objects, Layout().Offsets(4).References(2));
    };
    // The root dictionary counts as a level: with kMaxDepth - 1 arrays the limit is just met, and
    // one more array is refused.
    EXPECT_TRUE(ReadBinary(chain(KCPlistCodec::kMaxDepth - 1)).at("v").Is<gAnyArray>());
    EXPECT_EQ(ReadError(chain(KCPlistCodec::kMaxDepth)), "Plist: nesting too deep");
    EXPECT_EQ(ReadError(chain(50000)), "Plist: nesting too deep");
}

TEST(PlistBinary, SharedObjectsCannotExplode)
{
    // Thirty arrays, each holding the next one twice: 2^30 values decoded.
    std::vector<Blob> objects{Bytes({0xD1, 0x01, 0x02}), Bytes({0x51, 'v'})};
    // Each array adds three bytes but doubles the decoded values. The file has only 169 bytes, so
    // a limit on file size or depth wouldn't catch it; the decoded amount has to be counted.
    for (int i = 0; i < 30; ++i) {
        const auto next = static_cast<int>(objects.size() + 1);
        objects.push_back(Bytes({0xA2, next, next}));
    }
    objects.push_back(Bytes({0x09}));
    EXPECT_EQ(ReadError(Build(objects)), "Plist: decoded data too large");

    // Sharing in moderation, as other writers do with equal texts, is read.
    const Blob shared = Build({Bytes({0xD1, 0x01, 0x02}), Bytes({0x51, 'v'}), Bytes({0xA3, 0x03, 0x03, 0x03}),
                               Bytes({0x53, 'a', 'b', 'c'})});
    // One stored text referenced three times becomes three separate items.
    const auto items = ReadBinary(shared).at("v").Get<gAnyArray>();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].Get<std::string>(), "abc");
}

TEST(PlistBinary, GetRange)
{
    // The arguments are start and length. A range may end exactly at the end of the data, and an
    // empty one may start there, but a start of 5 is refused even with length 0.
    const Blob bytes = Bytes({1, 2, 3, 4});
    EXPECT_EQ(KCPlistCodec::GetRange(bytes, 1, 3).size(), 3u);
    EXPECT_EQ(KCPlistCodec::GetRange(bytes, 4, 0).size(), 0u);
    EXPECT_THROW(KCPlistCodec::GetRange(bytes, 2, 3), PlistError);
    EXPECT_THROW(KCPlistCodec::GetRange(bytes, 5, 0), PlistError);
    // Added in 64 bits, 1 and UINT64_MAX wrap to 0, and the pair below wraps to 1. A plain check
    // of the sum against the size would accept both.
    EXPECT_THROW(KCPlistCodec::GetRange(bytes, 1, UINT64_MAX), PlistError);
    EXPECT_THROW(KCPlistCodec::GetRange(bytes, UINT64_MAX, 2), PlistError);
}
