#pragma once
// Decoding images into plain ARGB pixels. Callable from any thread: the
// loader thread decodes textures while the main thread draws, and only the
// upload to the draw device waits for the main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KEL::Platform {

// Pixels as 32-bit ARGB words (alpha in the high byte), rows top to bottom
// with no padding: width * height words.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The largest width and height an image may have; larger ones are refused
// before anything is decoded.
constexpr int kMaxImageSide = 16384;

// The formats read: PNG, JPEG and BMP, recognised by their signatures, and
// TGA, which has none and is recognised by the type hint.
enum class ImageFormat { Unknown, Png, Jpeg, Bmp, Tga };

// The format and the size an image file's header gives, read from the
// header alone (nothing is decoded or allocated). The type hint is the
// file's extension ("png", ".PNG", "tga"). False when the format is none of
// those read or the header is cut short or malformed.
bool ReadImageHeader(const void* data, size_t size, const std::string& typeHint, ImageFormat& format,
                     int& width, int& height);

// Decodes an image file held in memory. The type hint is the file's
// extension ("png", ".PNG", "tga"); formats with a signature are recognised
// without it, TGA needs it. The size is read from the header first: a side
// of 0 or above kMaxImageSide is refused before decoding, and so is a PNG
// whose chunks up to IEND do not all lie whole in the data (the image
// library would read on past its end). While it decodes it holds the
// codec's picture and the ARGB pixels, never more. False on any failure,
// with the image left empty.
bool DecodeImage(const void* data, size_t size, const std::string& typeHint, Image& image);

// Reads and decodes an image file; the extension of the path is the hint.
bool LoadImageFile(const std::string& path, Image& image);

// Writes the pixels as a PNG file (golden images of the tests, tools).
bool SavePng(const std::string& path, const Image& image);

// The extension of a file name without the dot ("" when there is none).
std::string FileExtension(const std::string& path);

} // namespace KEL::Platform
