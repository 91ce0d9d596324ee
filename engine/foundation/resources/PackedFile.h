#pragma once
// Reader of the engine's packed resource files. Every file of a mounted
// folder is read through it: a file that starts with the magic "kellzo" is
// a 32-bit little-endian unpacked size followed by one LZO1X stream; any
// other file is read unchanged.
#include <cstdint>
#include <cstdio>
#include <string>

namespace KEL {

// Largest resource the engine will hold in memory. Sizes read from a packed
// header or a ZIP directory are refused above it, so a damaged or hostile
// header cannot make the loader allocate without bound.
constexpr uint64_t kMaxResourceSize = 256ull * 1024 * 1024;

class KCPackedFile {
public:
    static constexpr char kMagic[6] = {'k', 'e', 'l', 'l', 'z', 'o'};
    static constexpr uint64_t kHeaderSize = sizeof(kMagic) + 4;

    KCPackedFile() = default;
    ~KCPackedFile();
    KCPackedFile(const KCPackedFile&) = delete;
    KCPackedFile& operator=(const KCPackedFile&) = delete;

    // Opens the file and reads its header. A packed file whose size field
    // is cut short, or whose decompressor cannot start, fails to open.
    bool Open(const std::string& path);
    // Fills the destination, which holds at least GetDataSize() bytes, and
    // never writes beyond that. True only when every byte arrived and, for
    // a packed file, the stream decompressed to exactly the unpacked size.
    bool ReadAll(void* destination);
    void Close();

    // The file's length on disk.
    uint64_t GetFileSize() const { return fileSize_; }
    // The unpacked size of a packed file, else the file's length. Taken
    // from the header as it stands: the caller checks it against its bound.
    uint64_t GetDataSize() const { return dataSize_; }
    bool IsPacked() const { return packed_; }

private:
    bool ReadPlain(void* destination);
    bool ReadPacked(void* destination);

    std::FILE* file_ = nullptr;
    uint64_t fileSize_ = 0;
    uint64_t dataSize_ = 0;
    bool packed_ = false;
};

} // namespace KEL
