#pragma once
// Raw binary reading and writing of profiles and settings: 32-bit values as
// 4 bytes little-endian, single bytes as 1 byte, text as a 32-bit length and
// that many bytes (no terminator). Every operation does nothing while the
// object is not open; nothing is reported, but a short read puts the stream
// into its failed state and leaves a value or text as it was (ReadBytes
// keeps what it did read).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace KEL {

// What a reader and a writer share: the open flag and the stream they work
// on, either the caller's or a file stream of their own.
template <class Stream, class FileStream>
class BinaryStreamState {
public:
    // Opens on the caller's stream, letting go of an own file.
    void Open(Stream& stream);
    // Opens a file of its own with the mode; false (and closed) when it
    // cannot be opened.
    bool OpenFile(const std::filesystem::path& path, std::ios::openmode mode);
    // Closes and lets go of the stream; an own file is closed, and false
    // is returned when that failed.
    bool Close();
    bool IsOpen() const { return open_ != 0; }
    // Open and the stream has not failed.
    bool Good() const { return open_ && stream_->good(); }
    // The stream; only while open.
    Stream& Get() const { return *stream_; }

private:
    uint8_t open_ = 0;
    Stream* stream_ = nullptr;
    std::unique_ptr<FileStream> file_;
};

class KCBinaryReader {
public:
    KCBinaryReader() = default;
    // Open on a stream that the caller keeps alive while this is open.
    explicit KCBinaryReader(std::istream& stream);
    KCBinaryReader(const KCBinaryReader&) = delete;
    KCBinaryReader& operator=(const KCBinaryReader&) = delete;

    void Open(std::istream& stream);
    // Opens a file of its own; false when it cannot be opened.
    bool OpenFile(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return state_.IsOpen(); }
    // Open and no read has failed.
    bool Good() const;

    void Read32(int32_t& place);
    void Read32(uint32_t& place);
    void Read32(float& place);
    void ReadByte(uint8_t& place);
    void ReadByte(char& place);
    void ReadByte(bool& place);
    void ReadBytes(void* buffer, size_t count);
    // A 32-bit length, then that many bytes. A length longer than what the
    // stream still holds leaves the text unchanged.
    void ReadString(std::string& text);
    // Exactly count bytes; false (out unchanged, stream failed) when the
    // stream ends first. Memory grows only with what was really read.
    bool ReadBlock(std::vector<uint8_t>& out, uint64_t count);

private:
    bool ReadRaw(void* buffer, size_t count);

    BinaryStreamState<std::istream, std::ifstream> state_;
};

class KCBinaryWriter {
public:
    KCBinaryWriter() = default;
    explicit KCBinaryWriter(std::ostream& stream);
    KCBinaryWriter(const KCBinaryWriter&) = delete;
    KCBinaryWriter& operator=(const KCBinaryWriter&) = delete;

    void Open(std::ostream& stream);
    bool OpenFile(const std::filesystem::path& path);
    // Flushes and closes; false when anything written failed.
    bool Close();
    bool IsOpen() const { return state_.IsOpen(); }
    bool Good() const;

    void Write32(int32_t value);
    void Write32(uint32_t value);
    void Write32(float value);
    void WriteByte(uint8_t value);
    void WriteByte(char value);
    void WriteByte(bool value);
    void WriteBytes(const void* buffer, size_t count);
    void WriteString(const std::string& text);

private:
    BinaryStreamState<std::ostream, std::ofstream> state_;
};

} // namespace KEL
