/*
 * Turns a cairo image surface into one tightly packed RGBA buffer, row by row, and hands that to
 * the shared PNG writer. The surface must hold 32-bit pixels with alpha in the top byte.
 */
#include "tools/card-art/PngOut.h"

#include "tools/png-out/PngOut.h"

#include <cstdint>
#include <vector>

namespace {

// cairo keeps premultiplied ARGB in native-endian words; PNG wants straight
// RGBA bytes.
std::vector<uint8_t> StraightRgbaRow(const uint8_t* row, int width)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * 4);
    const auto* words = reinterpret_cast<const uint32_t*>(row);
    for (int x = 0; x < width; ++x) {
        const uint32_t p = words[x];
        const uint32_t a = p >> 24;
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Dividing by alpha undoes the premultiplying, and a / 2 rounds to the nearest value: a =
        // 128 and r = 64 give (16320 + 64) / 128 = 128. Alpha 0 must not reach the division.
        if (a != 0 && a != 255) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        } else if (a == 0) {
            r = g = b = 0;
        }
        uint8_t* o = &out[static_cast<size_t>(x) * 4];
        o[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
        o[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
        o[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
        o[3] = static_cast<uint8_t>(a);
    }
    return out;
}

} // namespace

bool WritePng(cairo_surface_t* surface, const std::string& path, int compressionLevel)
{
    // cairo may hold drawing back until a flush, so this comes before the pixels are read.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Rows start stride bytes apart, which may be more than width * 4.
        const std::vector<uint8_t> row = StraightRgbaRow(data + static_cast<size_t>(y) * stride, width);
        rgba.insert(rgba.end(), row.begin(), row.end());
    }
    return PngOut::WriteRgba(path, width, height, rgba.data(), compressionLevel);
}
