// The binary form ("bplist00") of the property-list codec.
//
// Reading: the root is the trailer's top object (0 in every file written
// here; other writers may put it elsewhere), and a top object outside the
// offset table makes the trailer malformed. Every offset, count, size and
// reference is 64-bit and checked against the bytes it indexes before
// anything is allocated or read. A container that is reached again while
// it is being decoded fails (a cycle would otherwise recurse without end),
// and a budget in proportion to the file's size bounds what shared objects
// can expand to.
//
// Reals: a 4-byte real is an IEEE single and an 8-byte real an IEEE double.
// The writer writes 8-byte doubles; only +0.0 takes the short form
// 22 00 00 00 00, because that is the one double whose 4-byte form reads
// back as the same value.
#include "engine/foundation/data/PlistCodec.h"

#include "engine/foundation/data/BinaryStream.h"

#include <boost/core/demangle.hpp>

#include <cstring>

namespace KEL {

namespace {

// The smallest accepted file is 8 + 32 = 40 bytes. Offsets in the file count from its first byte,
// header included.
constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

// What one decoded object is taken to cost besides its bytes.
constexpr uint64_t kObjectCost = 64;
// Decoded cost allowed: a fixed floor plus a multiple of the file's size,
// far above anything a file without shared containers can need.
constexpr uint64_t kBudgetFloor = uint64_t{64} << 20;
// A 1000-byte file may spend 67108864 + 64000 = 67172864, which is enough for 1049576 objects at
// 64 each when they carry no text or data.
constexpr uint64_t kBudgetPerByte = 64;

[[noreturn]] void OutOfBounds()
{
    throw PlistError("Out of bounds getRange");
}

[[noreturn]] void TooDeep()
{
    throw PlistError("Plist: nesting too deep");
}

// Big-endian; of a number wider than 8 bytes only the low 8 bytes count.
uint64_t ReadBigEndian(std::span<const uint8_t> bytes)
{
    if (bytes.size() > 8)
        bytes = bytes.last(8);
    // Each step moves the earlier bytes up by eight bits: 01 02 gives 258. An empty range gives 0.
    uint64_t value = 0;
    for (const uint8_t b : bytes)
        value = (value << 8) | b;
    return value;
}

// Decodes one file by recursion from the top object. The constructor splits the file into object
// bytes and offset table; after that, objects are named by their index in the table. The spans
// view the caller's bytes, which must outlive the decoder, but decoded values hold their own
// copies.
class BinaryDecoder {
public:
    explicit BinaryDecoder(std::span<const uint8_t> file);
    // The root: the object the trailer names as the top object.
    gAny DecodeRoot() { return DecodeBinaryObject(topObject_, 1); }
    gAny DecodeBinaryObject(uint64_t index, int depth);

private:
    struct Counted {
        uint64_t count;
        uint64_t start; // first byte of the content
    };

    uint8_t MarkerAt(uint64_t offset) const { return KCPlistCodec::GetRange(objects_, offset, 1)[0]; }
    Counted ReadCount(uint8_t marker, uint64_t offset) const;
    std::span<const uint8_t> References(uint64_t start, uint64_t count) const;
    uint64_t Reference(std::span<const uint8_t> references, uint64_t i) const;
    void Charge(uint64_t cost);
    void Enter(uint64_t index, int depth);

    gAny DecodeSimple(uint8_t marker);
    gAny DecodeInteger(uint8_t marker, uint64_t offset) const;
    gAny DecodeReal(uint8_t marker, uint64_t offset) const;
    gAny DecodeArray(uint64_t index, uint8_t marker, uint64_t offset, int depth);
    gAny DecodeDictionary(uint64_t index, uint8_t marker, uint64_t offset, int depth);

    // The file up to the offset table, with the header still in front, so table offsets index it
    // directly.
    std::span<const uint8_t> objects_;
    std::vector<uint64_t> offsets_;
    uint8_t referenceSize_ = 1;
    uint64_t topObject_ = 0;
    // One flag per object, set only while that container is being decoded. It marks the current
    // path, not everything visited, so two siblings may share a container.
    std::vector<uint8_t> onPath_;
    uint64_t spent_ = 0;
    uint64_t budget_ = 0;
};

BinaryDecoder::BinaryDecoder(std::span<const uint8_t> file)
{
    if (file.size() < kHeaderSize + kTrailerSize)
        OutOfBounds();
    const KCPlistCodec::Trailer trailer = KCPlistCodec::DecodeTrailer(file);
    const uint64_t trailerStart = file.size() - kTrailerSize;
    // This check has to come before the split below, because first and subspan do no checking of
    // their own.
    if (trailer.offsetTableOffset > trailerStart)
        OutOfBounds();
    objects_ = file.first(trailer.offsetTableOffset);
    const auto table = file.subspan(trailer.offsetTableOffset, trailerStart - trailer.offsetTableOffset);
    offsets_ = KCPlistCodec::DecodeOffsetTable(table, trailer.offsetSize, trailer.objectCount);
    if (trailer.topObject >= offsets_.size())
        throw PlistError("Plist: malformed trailer");
    topObject_ = trailer.topObject;
    referenceSize_ = trailer.referenceSize;
    onPath_.assign(offsets_.size(), 0);
    budget_ = kBudgetFloor + kBudgetPerByte * static_cast<uint64_t>(file.size());
}

void BinaryDecoder::Charge(uint64_t cost)
{
    // spent_ never passes budget_, so the subtraction cannot wrap, whereas adding a huge cost to
    // spent_ first could.
    if (cost > budget_ - spent_)
        throw PlistError("Plist: decoded data too large");
    spent_ += cost;
}

void BinaryDecoder::Enter(uint64_t index, int depth)
{
    // The index must already be checked against the table, as DecodeBinaryObject does. The caller
    // clears the flag once the container is complete; after an exception it stays set, which is
    // harmless because DecodeBinary makes a new decoder for each file.
    if (onPath_[index])
        throw PlistError("Plist: object refers to itself");
    if (depth > KCPlistCodec::kMaxDepth)
        TooDeep();
    onPath_[index] = 1;
}

// A low nibble of 15 means that the count follows as an integer object.
BinaryDecoder::Counted BinaryDecoder::ReadCount(uint8_t marker, uint64_t offset) const
{
    // Marker A3 holds the count 3 itself and its content starts at offset + 1. For AF 10 14 the
    // integer marker 10 announces one byte, 14, so the count is 20 and the content starts at
    // offset + 3.
    const uint64_t low = marker & 0x0F;
    if (low != 0x0F)
        return {low, offset + 1};
    const uint8_t intMarker = MarkerAt(offset + 1);
    const uint64_t width = uint64_t{1} << (intMarker & 0x0F);
    const auto bytes = KCPlistCodec::GetRange(objects_, offset + 2, width);
    return {ReadBigEndian(bytes), offset + 2 + width};
}

std::span<const uint8_t> BinaryDecoder::References(uint64_t start, uint64_t count) const
{
    // Dividing first keeps the multiplication below from wrapping: with 100 object bytes and
    // 2-byte references, a count above 50 is refused. DecodeTrailer has ruled out a reference size
    // of 0.
    if (count > objects_.size() / referenceSize_)
        OutOfBounds();
    return KCPlistCodec::GetRange(objects_, start, count * referenceSize_);
}

uint64_t BinaryDecoder::Reference(std::span<const uint8_t> references, uint64_t i) const
{
    return ReadBigEndian(references.subspan(i * referenceSize_, referenceSize_));
}

gAny BinaryDecoder::DecodeBinaryObject(uint64_t index, int depth)
{
    // The index may come straight from a reference in the file, so it is checked before it is used
    // on offsets_ or, later, on onPath_.
    if (index >= offsets_.size())
        OutOfBounds();
    const uint64_t offset = offsets_[index];
    const uint8_t marker = MarkerAt(offset);
    // Charged on each visit, not once per object, so a shared object costs again every time it is
    // expanded.
    Charge(kObjectCost);
    switch (marker >> 4) {
    case 0x0:
        return DecodeSimple(marker);
    case 0x1:
        return DecodeInteger(marker, offset);
    case 0x2:
        return DecodeReal(marker, offset);
    case 0x3:
        // The eight bytes only have to be present. Their value is not kept, and a date decodes as
        // a default PlistDate.
        KCPlistCodec::GetRange(objects_, offset + 1, 8);
        return gAny(PlistDate{});
    case 0x4:
    case 0x5: {
        const Counted c = ReadCount(marker, offset);
        const auto bytes = KCPlistCodec::GetRange(objects_, c.start, c.count);
        // The range is known to exist by now, and the charge comes before the bytes are copied.
        // Data and text share this layout: 53 61 62 63 is the text abc, and 43 with the same bytes
        // is data.
        Charge(c.count);
        if ((marker >> 4) == 0x4)
            return gAny(gAnyData(bytes.begin(), bytes.end()));
        return gAny(std::string(bytes.begin(), bytes.end()));
    }
    case 0xA:
        return DecodeArray(index, marker, offset, depth);
    case 0xD:
        return DecodeDictionary(index, marker, offset, depth);
    default:
        throw PlistError("This type is not supported");
    }
}

gAny BinaryDecoder::DecodeSimple(uint8_t marker)
{
    switch (marker) {
    case 0x08:
        return gAny(false);
    case 0x09:
        return gAny(true);
    case 0x00:
        throw PlistError("Plist: null byte encountered, unsure how to parse");
    case 0x0F:
        throw PlistError("Plist: fill byte encountered, unsure how to parse");
    default:
        throw PlistError("Plist: unknown header " + std::string(1, static_cast<char>(marker)));
    }
}

// The low 32 bits, as a signed value.
gAny BinaryDecoder::DecodeInteger(uint8_t marker, uint64_t offset) const
{
    // The width is two to the power of the low nibble. Short forms are not sign-extended, so 10 FF
    // is 255, while 13 followed by eight FF bytes is -1. This fits the writer, which gives
    // negative values all eight bytes.
    const uint64_t width = uint64_t{1} << (marker & 0x0F);
    const uint64_t value = ReadBigEndian(KCPlistCodec::GetRange(objects_, offset + 1, width));
    return gAny(static_cast<int32_t>(static_cast<uint32_t>(value)), IntToText);
}

gAny BinaryDecoder::DecodeReal(uint8_t marker, uint64_t offset) const
{
    // An exponent of 3 means 8 bytes, the most that fit into the 64-bit pattern below.
    const unsigned exponent = marker & 0x0F;
    if (exponent > 3)
        throw PlistError("This type is not supported");
    const uint64_t width = uint64_t{1} << exponent;
    const uint64_t bits = ReadBigEndian(KCPlistCodec::GetRange(objects_, offset + 1, width));
    if (width == 4) {
        // The bits are copied unchanged into a float: 22 3F 80 00 00 gives 1.0. Widening it to
        // double is exact.
        const auto single = static_cast<uint32_t>(bits);
        float value = 0.0f;
        std::memcpy(&value, &single, sizeof value);
        return gAny(static_cast<double>(value));
    }
    // 8 bytes are the double itself; 1 and 2 bytes fill its low end.
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return gAny(value);
}

gAny BinaryDecoder::DecodeArray(uint64_t index, uint8_t marker, uint64_t offset, int depth)
{
    const Counted c = ReadCount(marker, offset);
    const auto references = References(c.start, c.count);
    Enter(index, depth);
    gAnyArray items;
    // References has already refused counts that the object bytes cannot hold, so a made-up count
    // cannot ask for a huge reservation.
    items.reserve(c.count);
    for (uint64_t i = 0; i < c.count; ++i)
        items.push_back(DecodeBinaryObject(Reference(references, i), depth + 1));
    // Without this reset, a second use of the same array elsewhere in the tree would be taken for
    // a cycle.
    onPath_[index] = 0;
    return gAny(std::move(items));
}

gAny BinaryDecoder::DecodeDictionary(uint64_t index, uint8_t marker, uint64_t offset, int depth)
{
    const Counted c = ReadCount(marker, offset);
    // Guards the doubling below: a count of 2^63 would wrap to 0 and pass the check in References.
    if (c.count > objects_.size() / 2)
        OutOfBounds();
    const auto references = References(c.start, 2 * c.count);
    Enter(index, depth);
    gAnyDict dict;
    // The references list the keys first and then the values in the same order. With three
    // entries, key 1 is in slot 1 and its value in slot 4. A repeated key keeps the last value.
    for (uint64_t i = 0; i < c.count; ++i) {
        gAny key = DecodeBinaryObject(Reference(references, i), depth + 1);
        std::string* text = key.TryGet<std::string>();
        if (!text)
            throw PlistError("Error parsing dictionary.  Key can't be parsed as a string");
        dict.insert_or_assign(std::move(*text), DecodeBinaryObject(Reference(references, c.count + i), depth + 1));
    }
    onPath_[index] = 0;
    return gAny(std::move(dict));
}

// The fewest bytes (at least one) that hold the value.
uint8_t BytesFor(uint64_t value)
{
    uint8_t n = 1;
    // 255 needs one byte and 256 needs two; 0 still takes one. The test n < 8 comes first because
    // a shift by 64 would be undefined.
    while (n < 8 && (value >> (8 * n)) != 0)
        ++n;
    return n;
}

void AppendBigEndian(std::vector<uint8_t>& out, uint64_t value, unsigned width)
{
    // Writes the highest of the width bytes first: 258 in four bytes is 00 00 01 02. Bits above
    // the width are dropped, so the caller must pick a width that fits.
    for (unsigned i = width; i-- > 0;)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Overwrites bytes that are already there; the place must have been reserved before.
void PatchBigEndian(std::vector<uint8_t>& out, size_t at, uint64_t value, unsigned width)
{
    for (unsigned i = 0; i < width; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// Writes the tree depth-first in one pass and numbers objects in the order of the BeginObject
// calls. A container's references are reserved ahead and filled in as its children get their
// numbers. An encoder serves for one Finish, which moves the buffer out and leaves the offsets
// filled.
class BinaryEncoder {
public:
    // References hold indexes, and the highest is objectCount - 1: 256 objects still fit one byte,
    // 257 need two. The count must be at least 1, or the subtraction wraps.
    BinaryEncoder(uint64_t objectCount) : referenceSize_(BytesFor(objectCount - 1)) {}
    std::vector<uint8_t> Finish(const gAny& root, uint64_t objectCount);

private:
    uint64_t EncodeObject(const gAny& value, int depth);
    uint64_t BeginObject();
    uint64_t EncodeText(const std::string& text);
    void WriteText(const std::string& text);
    void WriteInteger(int64_t value);
    void WriteMarkerCount(uint8_t base, uint64_t count);
    void WriteReal(double value);
    size_t ReserveReferences(uint64_t count);
    void EncodeDictionary(const gAnyDict& dict, int depth);
    void EncodeArray(const gAnyArray& items, int depth);

    uint8_t referenceSize_;
    std::vector<uint8_t> out_;
    std::vector<uint64_t> offsets_;
};

uint64_t BinaryEncoder::BeginObject()
{
    // Records where the next byte will go, so the object's marker must be written right after this
    // call.
    offsets_.push_back(out_.size());
    return offsets_.size() - 1;
}

// Sign-extended to 64 bits; negative values take all eight bytes, others
// the fewest of 1, 2, 4 or 8.
void BinaryEncoder::WriteInteger(int64_t value)
{
    // 300 needs two bytes and becomes 11 01 2C. 70000 needs three, which is rounded up to four: 12
    // 00 01 11 70.
    const auto bits = static_cast<uint64_t>(value);
    const uint8_t needed = BytesFor(bits);
    unsigned log2 = 0;
    while ((1u << log2) < needed)
        ++log2;
    out_.push_back(static_cast<uint8_t>(0x10 + log2));
    AppendBigEndian(out_, bits, 1u << log2);
}

void BinaryEncoder::WriteMarkerCount(uint8_t base, uint64_t count)
{
    // 14 is the largest count that fits the marker, since 15 is the sign for a separate count. An
    // array of 15 items therefore starts AF 10 0F.
    if (count < 15) {
        out_.push_back(static_cast<uint8_t>(base + count));
        return;
    }
    out_.push_back(static_cast<uint8_t>(base | 0x0F));
    WriteInteger(static_cast<int64_t>(count));
}

void BinaryEncoder::WriteReal(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The bits are tested, not the value, because -0.0 compares equal to 0.0 but must take the
    // long form to keep its sign.
    if (bits == 0) {
        out_.push_back(0x22);
        AppendBigEndian(out_, 0, 4);
        return;
    }
    out_.push_back(0x23);
    AppendBigEndian(out_, bits, 8);
}

void BinaryEncoder::WriteText(const std::string& text)
{
    WriteMarkerCount(0x50, text.size());
    out_.insert(out_.end(), text.begin(), text.end());
}

uint64_t BinaryEncoder::EncodeText(const std::string& text)
{
    // Equal texts are not shared; each occurrence becomes an object of its own, which is how
    // CountValuesAt counts keys.
    const uint64_t index = BeginObject();
    WriteText(text);
    return index;
}

size_t BinaryEncoder::ReserveReferences(uint64_t count)
{
    // A position is returned instead of a pointer, because encoding the children grows out_ and
    // may move its memory.
    const size_t at = out_.size();
    out_.resize(at + count * referenceSize_);
    return at;
}

// Keys in key order first, then each value followed by its own children.
void BinaryEncoder::EncodeDictionary(const gAnyDict& dict, int depth)
{
    WriteMarkerCount(0xD0, dict.size());
    const size_t at = ReserveReferences(2 * dict.size());
    // The slot runs on through both loops, so value references follow the key references. As a
    // root, a dictionary of a = 1 and b = 2 is object 0, its keys are 1 and 2 and its values 3 and
    // 4, giving D2 01 02 03 04.
    size_t slot = 0;
    for (const auto& entry : dict)
        PatchBigEndian(out_, at + referenceSize_ * slot++, EncodeText(entry.first), referenceSize_);
    for (const auto& entry : dict)
        PatchBigEndian(out_, at + referenceSize_ * slot++, EncodeObject(entry.second, depth + 1), referenceSize_);
}

void BinaryEncoder::EncodeArray(const gAnyArray& items, int depth)
{
    WriteMarkerCount(0xA0, items.size());
    const size_t at = ReserveReferences(items.size());
    // Item numbers need not be consecutive: for [[5], 6] the inner array is object 1, its 5 is 2
    // and the 6 is 3, so the outer references are 01 03.
    size_t slot = 0;
    for (const gAny& item : items)
        PatchBigEndian(out_, at + referenceSize_ * slot++, EncodeObject(item, depth + 1), referenceSize_);
}

uint64_t BinaryEncoder::EncodeObject(const gAny& value, int depth)
{
    // Only containers count against the depth limit, here as in the decoder's Enter, so nesting
    // that is accepted for writing is also accepted for reading.
    if (value.Is<gAnyDict>() || value.Is<gAnyArray>()) {
        if (depth > KCPlistCodec::kMaxDepth)
            TooDeep();
    }
    // The number is taken before any child is encoded, so a parent precedes its children and the
    // root is object 0, as the trailer states.
    const uint64_t index = BeginObject();
    if (const auto* v = value.TryGet<int32_t>())
        WriteInteger(*v);
    else if (const auto* v = value.TryGet<int64_t>())
        WriteInteger(*v);
    else if (const auto* v = value.TryGet<PlistLong>())
        WriteInteger(v->value);
    else if (const auto* v = value.TryGet<int16_t>())
        WriteInteger(*v);
    else if (const auto* v = value.TryGet<gAnyDict>())
        EncodeDictionary(*v, depth);
    else if (const auto* v = value.TryGet<std::string>())
        WriteText(*v);
    else if (const auto* v = value.TryGet<gAnyArray>())
        EncodeArray(*v, depth);
    else if (const auto* v = value.TryGet<gAnyData>()) {
        WriteMarkerCount(0x40, v->size());
        out_.insert(out_.end(), v->begin(), v->end());
    } else if (const auto* v = value.TryGet<double>())
        WriteReal(*v);
    else if (const auto* v = value.TryGet<float>())
        WriteReal(static_cast<double>(*v));
    else if (value.Is<PlistDate>()) {
        // Mirrors the reader: a date is written as eight zero bytes whatever it holds.
        out_.push_back(0x33);
        AppendBigEndian(out_, 0, 8);
    } else if (const auto* v = value.TryGet<bool>())
        out_.push_back(*v ? 0x09 : 0x08);
    else
        throw PlistError("Plist Error: Can't serialize type " + boost::core::demangle(value.type().name()));
    return index;
}

std::vector<uint8_t> BinaryEncoder::Finish(const gAny& root, uint64_t objectCount)
{
    out_.assign({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
    offsets_.reserve(objectCount);
    EncodeObject(root, 1);
    const uint64_t tableOffset = out_.size();
    // Offsets only grow, so the last one is the largest and its width fits them all.
    const uint8_t offsetSize = BytesFor(offsets_.back());
    for (const uint64_t offset : offsets_)
        AppendBigEndian(out_, offset, offsetSize);
    // The trailer's order and widths must match what DecodeTrailer picks out: six unused bytes,
    // the two sizes at 6 and 7, then the object count at 8, the top object 0 at 16 and the table
    // offset at 24, 32 bytes in total. A root of true makes a file of 8 + 1 + 1 + 32 = 42 bytes.
    AppendBigEndian(out_, 0, 6);
    out_.push_back(offsetSize);
    out_.push_back(referenceSize_);
    AppendBigEndian(out_, offsets_.size(), 8);
    AppendBigEndian(out_, 0, 8);
    AppendBigEndian(out_, tableOffset, 8);
    return std::move(out_);
}

uint64_t CountValuesAt(const gAny& value, int depth)
{
    const auto* dict = value.TryGet<gAnyDict>();
    const auto* items = value.TryGet<gAnyArray>();
    if (!dict && !items)
        return 1;
    if (depth > KCPlistCodec::kMaxDepth)
        TooDeep();
    // One for the container itself, then one for each key besides its value. A dictionary with a =
    // 1 and b = [2, 3] counts 1 + 2 + 4 = 7. The total must equal the number of BeginObject calls,
    // because the reference width is derived from it.
    uint64_t count = 1;
    if (dict) {
        for (const auto& entry : *dict)
            count += 1 + CountValuesAt(entry.second, depth + 1);
    } else {
        for (const gAny& item : *items)
            count += CountValuesAt(item, depth + 1);
    }
    return count;
}

} // namespace

std::span<const uint8_t> KCPlistCodec::GetRange(std::span<const uint8_t> bytes, uint64_t start, uint64_t length)
{
    // Comparing with what is left after start avoids the sum, which could wrap: start 4 and length
    // 2^64 - 2 add up to 2. An empty range right at the end is allowed.
    if (start > bytes.size() || length > bytes.size() - start)
        OutOfBounds();
    return bytes.subspan(start, length);
}

KCPlistCodec::Trailer KCPlistCodec::DecodeTrailer(std::span<const uint8_t> file)
{
    if (file.size() < kTrailerSize)
        OutOfBounds();
    const auto bytes = GetRange(file, file.size() - kTrailerSize, kTrailerSize);
    Trailer trailer;
    trailer.offsetSize = bytes[6];
    trailer.referenceSize = bytes[7];
    // A size of 0 would later be a divisor, and ReadBigEndian would drop the upper bytes of
    // anything wider than 8.
    if (trailer.offsetSize == 0 || trailer.offsetSize > 8 || trailer.referenceSize == 0 ||
        trailer.referenceSize > 8)
        throw PlistError("Plist: malformed trailer");
    trailer.objectCount = ReadBigEndian(bytes.subspan(8, 8));
    trailer.topObject = ReadBigEndian(bytes.subspan(16, 8));
    trailer.offsetTableOffset = ReadBigEndian(bytes.subspan(24, 8));
    return trailer;
}

std::vector<uint64_t> KCPlistCodec::DecodeOffsetTable(std::span<const uint8_t> table, uint8_t offsetSize,
                                                      uint64_t count)
{
    if (count == 0 || table.empty())
        throw PlistError("Plist::vecData trying to get pointer to empty std::vector");
    // Dividing avoids an overflow in count * offsetSize and bounds the reservation below. The
    // offsets themselves are checked only when MarkerAt reaches their object.
    if (offsetSize == 0 || count > table.size() / offsetSize)
        OutOfBounds();
    std::vector<uint64_t> offsets;
    offsets.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        offsets.push_back(ReadBigEndian(table.subspan(i * offsetSize, offsetSize)));
    return offsets;
}

gAny KCPlistCodec::DecodeBinary(std::span<const uint8_t> file)
{
    BinaryDecoder decoder(file);
    return decoder.DecodeRoot();
}

uint64_t KCPlistCodec::CountValues(const gAny& value)
{
    return CountValuesAt(value, 1);
}

std::vector<uint8_t> KCPlistCodec::WriteBinary(const gAny& value)
{
    // Counting comes first because the width of references must be known before the first
    // container is written. It also finds excessive nesting before any output is made.
    const uint64_t count = CountValues(value);
    return BinaryEncoder(count).Finish(value, count);
}

void KCPlistCodec::WriteBinaryToStream(std::ostream& stream, const gAny& value)
{
    KCBinaryWriter writer(stream);
    WriteBinaryToStream(writer, value);
}

void KCPlistCodec::WriteBinaryToStream(KCBinaryWriter& writer, const gAny& value)
{
    // The whole file is built before the length goes out, so an encoding error leaves the writer
    // untouched.
    const std::vector<uint8_t> file = WriteBinary(value);
    if (file.size() > UINT32_MAX)
        throw PlistError("Plist Error: too large for the stream form");
    writer.Write32(static_cast<uint32_t>(file.size()));
    writer.WriteBytes(file.data(), file.size());
}

} // namespace KEL
