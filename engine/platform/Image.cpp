#include "engine/platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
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

std::string TypeFromHint(const std::string& hint)
{
    std::string type = hint;
    if (!type.empty() && type.front() == '.')
        type.erase(0, 1);
    return type;
}

// Copies a surface into the image as ARGB words, whatever its format.
bool CopySurface(SDL_Surface* surface, Image& image)
{
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb)
        return false;
    bool ok = false;
    if (argb->w > 0 && argb->h > 0 && SDL_LockSurface(argb) == 0) {
        image.width = argb->w;
        image.height = argb->h;
        image.pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
        const auto* src = static_cast<const uint8_t*>(argb->pixels);
        const size_t rowBytes = static_cast<size_t>(argb->w) * 4;
        for (int y = 0; y < argb->h; ++y)
            std::memcpy(image.pixels.data() + static_cast<size_t>(y) * argb->w,
                        src + static_cast<size_t>(y) * argb->pitch, rowBytes);
        SDL_UnlockSurface(argb);
        ok = true;
    }
    SDL_FreeSurface(argb);
    return ok;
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

bool DecodeImage(const void* data, size_t size, const std::string& typeHint, Image& image)
{
    image = Image{};
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX))
        return false;
    InitCodecsOnce();
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream)
        return false;
    const std::string type = TypeFromHint(typeHint);
    SDL_Surface* surface = IMG_LoadTyped_RW(stream, 1, type.empty() ? nullptr : type.c_str());
    if (!surface)
        return false;
    const bool ok = CopySurface(surface, image);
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
