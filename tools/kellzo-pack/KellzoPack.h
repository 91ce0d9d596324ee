#pragma once
// Writes the engine's packed-file form: the magic "kellzo", the unpacked
// size as 32-bit little-endian, then one LZO1X-1 stream. Shared by the
// kellzo-pack tool, the tests and the benchmarks.
#include <lzo/lzo1x.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace KellzoPack {

inline std::string Pack(const std::string& bytes)
{
    if (lzo_init() != LZO_E_OK)
        throw std::runtime_error("LZO cannot start");
    if (bytes.size() > UINT32_MAX)
        throw std::runtime_error("file too large for a packed file");
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    std::vector<unsigned char> packed(bytes.size() + bytes.size() / 16 + 64 + 3);
    lzo_uint packedLength = packed.size();
    if (lzo1x_1_compress(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         packed.data(), &packedLength, work.data()) != LZO_E_OK)
        throw std::runtime_error("LZO compression failed");

    const auto size = static_cast<uint32_t>(bytes.size());
    std::string out = "kellzo";
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((size >> shift) & 0xFF));
    out.append(reinterpret_cast<const char*>(packed.data()), packedLength);
    return out;
}

} // namespace KellzoPack
