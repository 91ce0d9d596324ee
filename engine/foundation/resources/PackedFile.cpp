#include "engine/foundation/resources/PackedFile.h"

#include <lzo/lzo1x.h>

#include <cstring>
#include <memory>
#include <new>

namespace KEL {

namespace {

// lzo_init() must run once per process before the first decompression; the
// loader thread and the main thread may both get here first.
bool EnsureLzoReady()
{
    static const bool ready = (lzo_init() == LZO_E_OK);
    return ready;
}

uint32_t ReadLittleEndian32(const unsigned char bytes[4])
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The largest stream LZO1X can produce for a given input; a longer stream
// cannot be a valid packing of that many bytes.
uint64_t MaxPackedLength(uint64_t unpacked)
{
    return unpacked + unpacked / 16 + 64 + 3;
}

bool ReadExactly(std::FILE* file, void* destination, uint64_t size)
{
    auto* out = static_cast<unsigned char*>(destination);
    while (size > 0) {
        size_t chunk = size > (1u << 30) ? (1u << 30) : static_cast<size_t>(size);
        size_t got = std::fread(out, 1, chunk, file);
        if (got != chunk)
            return false;
        out += got;
        size -= got;
    }
    return true;
}

} // namespace

KCPackedFile::~KCPackedFile()
{
    Close();
}

bool KCPackedFile::Open(const std::string& path)
{
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    long length = std::ftell(file_);
    if (length < 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
        Close();
        return false;
    }
    fileSize_ = static_cast<uint64_t>(length);

    char magic[sizeof(kMagic)];
    if (std::fread(magic, 1, sizeof magic, file_) == sizeof magic &&
        std::memcmp(magic, kMagic, sizeof magic) == 0) {
        unsigned char size[4];
        if (std::fread(size, 1, sizeof size, file_) != sizeof size || !EnsureLzoReady()) {
            Close();
            return false;
        }
        packed_ = true;
        dataSize_ = ReadLittleEndian32(size);
        return true;
    }
    std::rewind(file_);
    packed_ = false;
    dataSize_ = fileSize_;
    return true;
}

bool KCPackedFile::ReadAll(void* destination)
{
    if (!file_ || !destination)
        return false;
    return packed_ ? ReadPacked(destination) : ReadPlain(destination);
}

bool KCPackedFile::ReadPlain(void* destination)
{
    return ReadExactly(file_, destination, dataSize_);
}

bool KCPackedFile::ReadPacked(void* destination)
{
    uint64_t packedLength = fileSize_ - kHeaderSize;
    // An empty stream never decodes to anything, not even to zero bytes.
    if (packedLength == 0 || packedLength > MaxPackedLength(dataSize_))
        return false;
    std::unique_ptr<unsigned char[]> packed(new (std::nothrow) unsigned char[packedLength]);
    if (!packed || !ReadExactly(file_, packed.get(), packedLength))
        return false;

    // The capacity handed to the decompressor is the unpacked size, so a
    // stream that would write more is stopped and reported, not obeyed.
    lzo_uint written = static_cast<lzo_uint>(dataSize_);
    int result = lzo1x_decompress_safe(packed.get(), static_cast<lzo_uint>(packedLength),
                                       static_cast<unsigned char*>(destination), &written, nullptr);
    return result == LZO_E_OK && written == dataSize_;
}

void KCPackedFile::Close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    fileSize_ = 0;
    dataSize_ = 0;
    packed_ = false;
}

} // namespace KEL
