#pragma once
// Writes 8-bit straight RGBA pixels as a PNG with fixed settings (no time
// or text chunks), so the same pixels always give the same bytes. Every
// image tool writes through it.
#include <cstdint>
#include <string>

namespace PngOut {

// rgba holds height rows of width pixels, four bytes each. A compression
// level of -1 leaves zlib's default.
bool WriteRgba(const std::string& path, int width, int height, const uint8_t* rgba, int compressionLevel = -1);

} // namespace PngOut
