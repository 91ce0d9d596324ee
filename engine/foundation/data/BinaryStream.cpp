/*
 * Reads and writes little-endian 32-bit values, single bytes, raw blocks and length-prefixed
 * strings over a stream that is either the caller's or a file opened here. Reads go through
 * ReadRaw and writes through WriteBytes, and both do nothing while no stream is open. The typed
 * reads return no result and leave their target unchanged when the data runs short.
 */
#include "engine/foundation/data/BinaryStream.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace KEL {

namespace {

// Reads in pieces of this size, so that a length field that claims more
// than the stream holds costs no more memory than the stream really has.
constexpr uint64_t kReadPiece = uint64_t{1} << 20;

// The bytes 78 56 34 12 give 0x12345678 on any host. Each byte is widened to unsigned before its
// shift, since a plain int could overflow at 24 bits.
uint32_t FromLittleEndian(const unsigned char bytes[4])
{
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

void ToLittleEndian(uint32_t value, unsigned char bytes[4])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

template <class Stream, class FileStream>
void BinaryStreamState<Stream, FileStream>::Open(Stream& stream)
{
    // A file opened earlier is closed here. The new stream is only borrowed and must outlive its
    // use.
    file_.reset();
    stream_ = &stream;
    open_ = 1;
}

template <class Stream, class FileStream>
bool BinaryStreamState<Stream, FileStream>::OpenFile(const std::filesystem::path& path, std::ios::openmode mode)
{
    // Closing first means that a failed open leaves the state closed and not on the previous
    // stream.
    Close();
    auto file = std::make_unique<FileStream>(path, mode);
    if (!file->is_open())
        return false;
    file_ = std::move(file);
    stream_ = file_.get();
    open_ = 1;
    return true;
}

template <class Stream, class FileStream>
bool BinaryStreamState<Stream, FileStream>::Close()
{
    bool good = true;
    if (file_) {
        // Closing writes out what is still buffered, so a failure may first show here. It must be
        // read before the reset destroys the file.
        file_->close();
        good = !file_->fail();
    }
    open_ = 0;
    stream_ = nullptr;
    file_.reset();
    return good;
}

// The template bodies live in this source file, so another stream pair needs its own line here to
// link.
template class BinaryStreamState<std::istream, std::ifstream>;
template class BinaryStreamState<std::ostream, std::ofstream>;

KCBinaryReader::KCBinaryReader(std::istream& stream)
{
    Open(stream);
}

void KCBinaryReader::Open(std::istream& stream)
{
    state_.Open(stream);
}

bool KCBinaryReader::OpenFile(const std::filesystem::path& path)
{
    return state_.OpenFile(path, std::ios::binary);
}

void KCBinaryReader::Close()
{
    state_.Close();
}

bool KCBinaryReader::Good() const
{
    return state_.Good();
}

bool KCBinaryReader::ReadRaw(void* buffer, size_t count)
{
    if (!state_.IsOpen())
        return false;
    std::istream& stream = state_.Get();
    stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    // A short read may already have filled part of the buffer, which is why the typed reads go
    // through a local.
    return static_cast<size_t>(stream.gcount()) == count;
}

void KCBinaryReader::Read32(uint32_t& place)
{
    unsigned char bytes[4];
    if (ReadRaw(bytes, sizeof bytes))
        place = FromLittleEndian(bytes);
}

void KCBinaryReader::Read32(int32_t& place)
{
    // The old value goes in, so a failed read hands it back unchanged. The float form does the
    // same with its bit pattern.
    uint32_t value = static_cast<uint32_t>(place);
    Read32(value);
    place = static_cast<int32_t>(value);
}

void KCBinaryReader::Read32(float& place)
{
    uint32_t value = 0;
    std::memcpy(&value, &place, sizeof value);
    Read32(value);
    std::memcpy(&place, &value, sizeof value);
}

void KCBinaryReader::ReadByte(uint8_t& place)
{
    uint8_t value = 0;
    if (ReadRaw(&value, 1))
        place = value;
}

void KCBinaryReader::ReadByte(char& place)
{
    char value = 0;
    if (ReadRaw(&value, 1))
        place = value;
}

void KCBinaryReader::ReadByte(bool& place)
{
    // Read as a number first, because a bool must not hold a byte other than 0 or 1; any nonzero
    // byte gives true.
    uint8_t value = 0;
    if (ReadRaw(&value, 1))
        place = value != 0;
}

void KCBinaryReader::ReadBytes(void* buffer, size_t count)
{
    ReadRaw(buffer, count);
}

bool KCBinaryReader::ReadBlock(std::vector<uint8_t>& out, uint64_t count)
{
    if (!state_.IsOpen())
        return false;
    std::vector<uint8_t> block;
    while (block.size() < count) {
        // A count of 2.5 MiB is read as 1, 1 and 0.5 MiB, and a stream that ends early stops the
        // growth at that piece.
        const uint64_t piece = std::min<uint64_t>(kReadPiece, count - block.size());
        const size_t at = block.size();
        block.resize(at + piece);
        if (!ReadRaw(block.data() + at, piece)) {
            state_.Get().setstate(std::ios::failbit);
            return false;
        }
    }
    // Only a complete block reaches `out`; on failure it keeps its old contents. A count of 0
    // empties it.
    out.swap(block);
    return true;
}

void KCBinaryReader::ReadString(std::string& text)
{
    if (!state_.IsOpen())
        return;
    uint32_t length = 0;
    unsigned char bytes[4];
    if (!ReadRaw(bytes, sizeof bytes))
        return;
    length = FromLittleEndian(bytes);
    std::vector<uint8_t> block;
    if (ReadBlock(block, length))
        text.assign(block.begin(), block.end());
}

KCBinaryWriter::KCBinaryWriter(std::ostream& stream)
{
    Open(stream);
}

void KCBinaryWriter::Open(std::ostream& stream)
{
    state_.Open(stream);
}

bool KCBinaryWriter::OpenFile(const std::filesystem::path& path)
{
    // This flushes a borrowed stream too, which the state's own Close would not do.
    Close();
    return state_.OpenFile(path, std::ios::binary | std::ios::trunc);
}

bool KCBinaryWriter::Close()
{
    bool good = true;
    if (state_.IsOpen()) {
        // For a borrowed stream this flush is the only check on the written data, since the
        // state's Close tests only a file it owns.
        state_.Get().flush();
        good = state_.Get().good();
    }
    // The state's Close stands first so that it runs even when the flush has failed.
    return state_.Close() && good;
}

bool KCBinaryWriter::Good() const
{
    return state_.Good();
}

void KCBinaryWriter::WriteBytes(const void* buffer, size_t count)
{
    if (state_.IsOpen())
        state_.Get().write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
}

void KCBinaryWriter::Write32(uint32_t value)
{
    unsigned char bytes[4];
    ToLittleEndian(value, bytes);
    WriteBytes(bytes, sizeof bytes);
}

void KCBinaryWriter::Write32(int32_t value)
{
    Write32(static_cast<uint32_t>(value));
}

// The bit pattern is written: 1.0 is 0x3F800000 and gives the bytes 00 00 80 3F.
void KCBinaryWriter::Write32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Write32(bits);
}

void KCBinaryWriter::WriteByte(uint8_t value)
{
    WriteBytes(&value, 1);
}

void KCBinaryWriter::WriteByte(char value)
{
    WriteBytes(&value, 1);
}

void KCBinaryWriter::WriteByte(bool value)
{
    WriteByte(static_cast<uint8_t>(value ? 1 : 0));
}

void KCBinaryWriter::WriteString(const std::string& text)
{
    // The length counts bytes and no terminator follows: "abc" gives 03 00 00 00 61 62 63, the
    // layout ReadString expects.
    Write32(static_cast<uint32_t>(text.size()));
    WriteBytes(text.data(), text.size());
}

} // namespace KEL
