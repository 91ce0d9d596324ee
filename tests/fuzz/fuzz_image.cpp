// layer: kel_platform
// Any bytes as an image file: the first byte picks the type hint (png, jpg,
// bmp, tga or none), the rest is the file. The header reader must agree
// with the decoder (no image where no header could be read; an image has
// the header's size and all its pixels), and nothing is read or written
// out of bounds.
//
// Files whose header claims more than 1024 x 1024 pixels are only read to
// their header: their refusal above the side limit is tested by the unit
// tests, and decoding a claimed 16384 x 16384 would allocate a gigabyte per
// input and slow the run down to nothing.
#include "engine/platform/Image.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kHints[] = {"png", "jpg", "bmp", "tga", ""};
    const std::string hint = kHints[data[0] % 5];
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;

    KEL::Platform::ImageFormat format = KEL::Platform::ImageFormat::Unknown;
    int width = 0, height = 0;
    const bool header = KEL::Platform::ReadImageHeader(file, fileSize, hint, format, width, height);
    if (header && int64_t(width) * int64_t(height) > (int64_t(1) << 20))
        return 0;

    KEL::Platform::Image image;
    const bool decoded = KEL::Platform::DecodeImage(file, fileSize, hint, image);
    if (decoded && (!header || image.width != width || image.height != height ||
                    image.pixels.size() != size_t(width) * size_t(height)))
        std::abort();
    if (!decoded && !image.IsEmpty())
        std::abort();
    return 0;
}
