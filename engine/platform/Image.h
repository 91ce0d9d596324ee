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

// Decodes an image file held in memory. The type hint is the file's
// extension ("png", ".PNG", "tga"); formats with a signature are recognised
// without it, formats without one (TGA) need it. False on any failure, with
// the image left empty.
bool DecodeImage(const void* data, size_t size, const std::string& typeHint, Image& image);

// Reads and decodes an image file; the extension of the path is the hint.
bool LoadImageFile(const std::string& path, Image& image);

// Writes the pixels as a PNG file (golden images of the tests, tools).
bool SavePng(const std::string& path, const Image& image);

// The extension of a file name without the dot ("" when there is none).
std::string FileExtension(const std::string& path);

} // namespace KEL::Platform
