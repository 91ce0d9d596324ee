#include "engine/platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace KEL::Platform {

namespace {

// The image library loads its codecs on first use, and that first use is
// not safe from two threads at once; doing it once up front is.
void InitCodecsOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

bool HintIs(const std::string& hint, const char* type)
{
    std::string lower = hint;
    if (!lower.empty() && lower.front() == '.')
        lower.erase(0, 1);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower == type;
}

uint32_t Big16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | p[1];
}

uint32_t Big32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t Little16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

uint32_t Little32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A size as the header gives it, as an int; false when it does not fit.
bool ToSide(int64_t value, int& side)
{
    if (value < 0 || value > INT32_MAX)
        return false;
    side = static_cast<int>(value);
    return true;
}

// The IHDR chunk, which must come first: width and height, big-endian.
bool PngSize(const uint8_t* p, size_t size, int& width, int& height)
{
    if (size < 24 || Big32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    return ToSide(Big32(p + 16), width) && ToSide(Big32(p + 20), height);
}

// Whether every chunk up to and with IEND lies whole inside the file. The
// image library's read callback ignores short reads, so the codec would
// read on past the end of a cut file, over stale data; after a damaged
// ancillary chunk (only a warning) it then reads that chunk for ever.
bool PngChunksComplete(const uint8_t* p, size_t size)
{
    size_t at = 8;
    while (size >= 12 && at <= size - 12) {
        const uint32_t length = Big32(p + at);
        if (length > 0x7FFFFFFFu || length > size - 12 - at)
            return false;
        const bool end = std::memcmp(p + at + 4, "IEND", 4) == 0;
        at += 12 + size_t(length);
        if (end)
            return true;
    }
    return false;
}

bool IsJpegFrameMarker(uint8_t marker)
{
    // SOF0-SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The first frame header, found by walking the marker segments after SOI
// as the decoder does; anything but a marker where one belongs, a scan
// before the frame, or a segment running past the end is malformed.
bool JpegSize(const uint8_t* p, size_t size, int& width, int& height)
{
    size_t at = 2;
    while (at < size) {
        if (p[at] != 0xFF)
            return false;
        while (at < size && p[at] == 0xFF)
            ++at; // fill bytes
        if (at >= size)
            return false;
        const uint8_t marker = p[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return false;
        if (at + 2 > size)
            return false;
        const size_t length = Big16(p + at);
        if (length < 2 || at + length > size)
            return false;
        if (IsJpegFrameMarker(marker)) {
            if (length < 8)
                return false;
            return ToSide(Big16(p + at + 5), width) && ToSide(Big16(p + at + 3), height);
        }
        at += length;
    }
    return false;
}

// The info header's width and height: 16-bit in the old 12-byte header,
// else signed 32-bit, a negative height meaning rows top to bottom.
bool BmpSize(const uint8_t* p, size_t size, int& width, int& height)
{
    if (size < 18)
        return false;
    const uint32_t infoSize = Little32(p + 14);
    if (infoSize == 12)
        return size >= 26 && ToSide(Little16(p + 18), width) && ToSide(Little16(p + 20), height);
    if (infoSize < 16 || size < 26)
        return false;
    const auto w = static_cast<int32_t>(Little32(p + 18));
    const auto h = static_cast<int32_t>(Little32(p + 22));
    return ToSide(w, width) && ToSide(h < 0 ? -int64_t(h) : int64_t(h), height);
}

// The 18-byte header: width and height, little-endian 16-bit.
bool TgaSize(const uint8_t* p, size_t size, int& width, int& height)
{
    if (size < 18)
        return false;
    width = static_cast<int>(Little16(p + 12));
    height = static_cast<int>(Little16(p + 14));
    return true;
}

SDL_Surface* Decode(ImageFormat format, SDL_RWops* stream)
{
    switch (format) {
    case ImageFormat::Png:
        return IMG_LoadPNG_RW(stream);
    case ImageFormat::Jpeg:
        return IMG_LoadJPG_RW(stream);
    case ImageFormat::Bmp:
        return IMG_LoadBMP_RW(stream);
    case ImageFormat::Tga:
        return IMG_LoadTGA_RW(stream);
    case ImageFormat::Unknown:
        break;
    }
    return nullptr;
}

// Converts a decoded surface straight into the image's ARGB words: the
// words are wrapped as a surface and blitted onto without blending, so no
// converted copy is made beside them. A colour key becomes transparency
// with the key's colour, as a surface conversion would make it.
bool CopySurface(SDL_Surface* surface, Image& image)
{
    const size_t count = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h);
    uint32_t key = 0;
    uint32_t fill = 0;
    // Asked first: SDL_GetColorKey reports a missing key as an error, and
    // an error keeps per-thread storage alive on the loader thread.
    if (SDL_HasColorKey(surface) && SDL_GetColorKey(surface, &key) == 0) {
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(key, surface->format, &r, &g, &b);
        fill = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
    image.pixels.assign(count, fill);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), surface->w, surface->h, 32,
                                                             surface->w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!target)
        return false;
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    const bool ok = SDL_BlitSurface(surface, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(target);
    if (!ok)
        return false;
    image.width = surface->w;
    image.height = surface->h;
    return true;
}

} // namespace

std::string FileExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

bool ReadImageHeader(const void* data, size_t size, const std::string& typeHint, ImageFormat& format,
                     int& width, int& height)
{
    format = ImageFormat::Unknown;
    width = height = 0;
    if (!data || size < 2)
        return false;
    const auto* p = static_cast<const uint8_t*>(data);
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool read = false;
    if (size >= 8 && std::memcmp(p, kPngSignature, 8) == 0) {
        format = ImageFormat::Png;
        read = PngSize(p, size, width, height);
    } else if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        format = ImageFormat::Jpeg;
        read = JpegSize(p, size, width, height);
    } else if (p[0] == 'B' && p[1] == 'M') {
        format = ImageFormat::Bmp;
        read = BmpSize(p, size, width, height);
    } else if (HintIs(typeHint, "tga")) {
        format = ImageFormat::Tga;
        read = TgaSize(p, size, width, height);
    }
    if (!read) {
        width = height = 0;
        return false;
    }
    return true;
}

bool DecodeImage(const void* data, size_t size, const std::string& typeHint, Image& image)
{
    image = Image{};
    ImageFormat format = ImageFormat::Unknown;
    int width = 0, height = 0;
    if (size > static_cast<size_t>(INT_MAX) || !ReadImageHeader(data, size, typeHint, format, width, height))
        return false;
    // Refused before the codec allocates a picture of the claimed size.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    if (format == ImageFormat::Png && !PngChunksComplete(static_cast<const uint8_t*>(data), size))
        return false;
    InitCodecsOnce();
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream)
        return false;
    SDL_Surface* surface = Decode(format, stream);
    SDL_RWclose(stream);
    if (!surface)
        return false;
    const bool ok = surface->w == width && surface->h == height && CopySurface(surface, image);
    SDL_FreeSurface(surface);
    if (!ok)
        image = Image{};
    return ok;
}

bool LoadImageFile(const std::string& path, Image& image)
{
    image = Image{};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes.data(), bytes.size(), FileExtension(path), image);
}

bool SavePng(const std::string& path, const Image& image)
{
    if (image.IsEmpty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height)
        return false;
    InitCodecsOnce();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace KEL::Platform
