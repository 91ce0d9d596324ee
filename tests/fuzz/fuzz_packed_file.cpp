// layer: kel_foundation
// Any bytes as a folder file: a packed file whose header or stream is
// damaged is a read error; a plain file comes back unchanged with its
// zero byte; nothing is read or written out of bounds.
#include "engine/foundation/resources/PackedFile.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "tests/fuzz/FuzzResources.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
std::string gFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gFolder = KelFuzz::PrepareResources() + "fuzz";
    std::filesystem::create_directories(gFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KelFuzz::WriteFile(gFolder + "/input.bin", data, size);
    KEL::KCResourceEntry entry("input.bin", "fuzz");
    const int result = KEL::GetPaths().LoadResourceData(entry);
    const bool packed = size >= 6 && std::memcmp(data, KEL::KCPackedFile::kMagic, 6) == 0;

    if (result == KEL::kLoadOk) {
        const auto* bytes = static_cast<const unsigned char*>(entry.GetData());
        const size_t loaded = static_cast<size_t>(entry.GetDataSize());
        if (!entry.IsLoaded() || loaded < 1 || bytes[loaded - 1] != 0)
            std::abort();
        if (!packed && (loaded != size + 1 || std::memcmp(bytes, data, size) != 0))
            std::abort();
        if (packed) {
            const uint32_t claimed = static_cast<uint32_t>(data[6]) | static_cast<uint32_t>(data[7]) << 8 |
                                     static_cast<uint32_t>(data[8]) << 16 | static_cast<uint32_t>(data[9]) << 24;
            if (loaded != static_cast<size_t>(claimed) + 1)
                std::abort();
        }
    } else if (result == KEL::kLoadOpenError) {
        // Only a packed header cut inside its size field fails to open.
        if (!packed || size >= KEL::KCPackedFile::kHeaderSize || entry.IsLoaded())
            std::abort();
    } else if (result != KEL::kLoadReadError || !packed || entry.IsLoaded()) {
        std::abort();
    }
    return 0;
}
