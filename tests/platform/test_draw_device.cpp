// The draw device on SDL's software renderer (offscreen, read back), the
// recording device, and image decoding.
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "engine/platform/Window.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

using namespace KEL::Platform;

namespace {

// Pixels lie row by row from the top, so (39, 29) in a picture 40 wide is word 29 * 40 + 39 =
// 1199, the last of 1200. There is no range check: x and y must lie inside the size that
// ReadPixels gave. The cast widens before the product is formed.
uint32_t PixelAt(const std::vector<uint32_t>& pixels, int width, int x, int y)
{
    return pixels[static_cast<size_t>(y) * width + x];
}

// The shift picks the channel of an ARGB word: 16 is red, 8 green, 0 blue. The result is a signed
// int so that RgbNear can subtract two channels without wrapping round.
int Channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Compares the colour channels (not alpha: the target's alpha depends on
// the blend equations of the backend) within a tolerance.
::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    // Shift 24 is left out, so an expected colour may be written without alpha: 0x336699 matches a
    // pixel 0xFF336699.
    for (int shift : {16, 8, 0}) {
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure()
                   << testing::PrintToString(testing::internal::String::FormatHexUInt32(actual)) << " is not near "
                   << testing::internal::String::FormatHexUInt32(expected);
    }
    return ::testing::AssertionSuccess();
}

// A quad covering the rectangle, with one colour and the whole texture.
struct Quad {
    // Corners run top left, top right, bottom right, bottom left; the index list cuts the quad
    // along the diagonal from corner 0 to corner 2.
    DrawVertex v[4];
    int32_t i[6] = {0, 1, 2, 0, 2, 3};

    Quad(float x0, float y0, float x1, float y1, uint32_t argb)
    {
        // Entry k of the four arrays belongs to corner k, so their orders must change together, or
        // the texture is twisted against the shape.
        const float xs[4] = {x0, x1, x1, x0};
        const float ys[4] = {y0, y0, y1, y1};
        const float us[4] = {0, 1, 1, 0};
        const float vs[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) {
            v[k].x = xs[k];
            v[k].y = ys[k];
            v[k].u = us[k];
            v[k].v = vs[k];
            v[k].SetColor(argb);
        }
    }
};

// An ASSERT macro returns void and so cannot be used in a function that returns a device. The
// failure is only recorded here, and each caller has to assert the pointer itself before using it.
std::unique_ptr<DrawDevice> MakeOffscreen(int width = 64, int height = 64)
{
    auto device = CreateOffscreenDrawDevice(width, height);
    EXPECT_TRUE(device) << "no offscreen device";
    return device;
}

} // namespace

TEST(DrawDevice, OffscreenClearsAndReadsBack)
{
    // Width and height differ, so a device that swapped them would fail the size checks.
    auto device = MakeOffscreen(40, 30);
    ASSERT_TRUE(device);
    int w = 0, h = 0;
    device->GetOutputSize(w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    ASSERT_TRUE(device->Clear(0xFF336699));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(device->ReadPixels(pixels, w, h));
    ASSERT_EQ(pixels.size(), 40u * 30u);
    // The first and the last pixel with no tolerance: a clear that missed an edge, or rows read
    // with a wrong stride, would show at one of them.
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 0, 0), 0x336699, 0));
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 39, 29), 0x336699, 0));
}

// Half-transparent red over grey 0x40 in each blend mode, untextured and
// through a white texture (which must give the same result).
TEST(DrawDevice, BlendModesOverGrey)
{
    struct Case {
        BlendMode mode;
        uint32_t expected;
    };
    // Alpha 0x80 is 128 of 255. Blended, red becomes 128 + 32 = 160 = 0xA0 and the other channels
    // 32 = 0x20; added, red becomes 64 + 128 = 192 = 0xC0 and the others stay 0x40. With no
    // blending the alpha is not applied, so red stays full. RgbNear's default tolerance of 2 takes
    // up the backend's rounding.
    const Case cases[] = {
        {BlendMode::None, 0xFF0000},
        {BlendMode::Alpha, 0xA02020},    // 255 * 0.5 + 64 * 0.5, 64 * 0.5
        {BlendMode::Additive, 0xC04040}, // 64 + 255 * 0.5, 64
    };
    auto device = MakeOffscreen();
    ASSERT_TRUE(device);
    // White texels leave the vertex colour as it is when multiplied, so one expected value serves
    // both passes of the inner loop.
    const std::vector<uint32_t> white(4, 0xFFFFFFFF);
    DeviceTexture* texture = device->CreateTexture(2, 2, white.data());
    ASSERT_TRUE(texture);
    for (const Case& c : cases) {
        // The cast gives both list elements the same type; a bare nullptr beside a DeviceTexture*
        // would not let the list's type be deduced.
        for (DeviceTexture* tex : {static_cast<DeviceTexture*>(nullptr), texture}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (tex ? " textured" : " untextured"));
            // Cleared anew for each draw, because the alpha and additive results depend on what is
            // already in the target.
            ASSERT_TRUE(device->Clear(0xFF404040));
            Quad quad(0, 0, 64, 64, 0x80FF0000);
            DrawState state;
            state.blend = c.mode;
            ASSERT_TRUE(device->DrawTriangles(tex, quad.v, 4, quad.i, 6, state));
            std::vector<uint32_t> pixels;
            int w = 0, h = 0;
            ASSERT_TRUE(device->ReadPixels(pixels, w, h));
            EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 32, 32), c.expected));
        }
    }
}

TEST(DrawDevice, TextureIsModulatedByVertexColour)
{
    auto device = MakeOffscreen();
    ASSERT_TRUE(device);
    // Left column white, right column green.
    const uint32_t texels[4] = {0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF, 0xFF00FF00};
    DeviceTexture* texture = device->CreateTexture(2, 2, texels);
    ASSERT_TRUE(texture);
    device->Clear(0xFF000000);
    // Each channel is texel times vertex colour over 255: white gives 0x8080FF back, and green
    // 0x00FF00 keeps only its own channel, at 0x80.
    Quad quad(0, 0, 64, 64, 0xFF8080FF);
    ASSERT_TRUE(device->DrawTriangles(texture, quad.v, 4, quad.i, 6, DrawState{}));
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(pixels, w, h));
    // x = 10 and x = 54 lie well inside the halves 0..31 and 32..63, so filtering at the seam
    // between the columns does not touch the result.
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 10, 32), 0x8080FF));
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 54, 32), 0x008000));
}

TEST(DrawDevice, TexturesComeBackAfterAReset)
{
    auto device = MakeOffscreen();
    ASSERT_TRUE(device);
    const std::vector<uint32_t> red(16, 0xFFFF0000), blue(16, 0xFF0000FF);
    DeviceTexture* texture = device->CreateTexture(4, 4, red.data());
    ASSERT_TRUE(texture);
    // Red is replaced by blue before the loss. Blue after the reset therefore shows that the
    // latest pixels come back, not those the texture was created with.
    ASSERT_TRUE(device->SetTexturePixels(texture, blue.data()));

    // The device has to pass through these states in order: a loss, then the notice that a reset
    // is possible, then Reset itself, which alone brings it back to Working.
    device->NotifyLost();
    EXPECT_EQ(device->GetState(), DeviceState::Lost);
    device->NotifyReset();
    EXPECT_EQ(device->GetState(), DeviceState::Resettable);
    ASSERT_TRUE(device->Reset());
    EXPECT_EQ(device->GetState(), DeviceState::Working);

    device->Clear(0xFF000000);
    Quad quad(0, 0, 64, 64, 0xFFFFFFFF);
    // The pointer from before the loss is used again: a reset must leave the handles that callers
    // hold valid.
    ASSERT_TRUE(device->DrawTriangles(texture, quad.v, 4, quad.i, 6, DrawState{}));
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(pixels, w, h));
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 32, 32), 0x0000FF, 0));
}

TEST(DrawDevice, RefusesTexturesItDoesNotKnow)
{
    auto device = MakeOffscreen();
    ASSERT_TRUE(device);
    // A side of 0 gives no texture, whereas null pixels with a proper size do, as the next lines
    // show.
    EXPECT_EQ(device->CreateTexture(0, 4, nullptr), nullptr);
    DeviceTexture* texture = device->CreateTexture(2, 2, nullptr);
    ASSERT_TRUE(texture);
    device->DestroyTexture(texture);
    // A texture made by another device has a valid pointer but is unknown to this one, so drawing
    // with it and writing to it must both return false.
    RecordingDrawDevice other;
    DeviceTexture* foreign = other.CreateTexture(2, 2, nullptr);
    Quad quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_FALSE(device->DrawTriangles(foreign, quad.v, 4, quad.i, 6, DrawState{}));
    // The temporary vector lives until the call has returned; its four words are the 2 x 2 pixels
    // the texture would need.
    EXPECT_FALSE(device->SetTexturePixels(foreign, std::vector<uint32_t>(4).data()));
}

TEST(RecordingDrawDevice, LogsEveryCallWithItsState)
{
    RecordingDrawDevice device(320, 200);
    const uint32_t texels[4] = {1, 2, 3, 4};
    DeviceTexture* texture = device.CreateTexture(2, 2, texels);
    ASSERT_TRUE(texture);
    EXPECT_EQ(device.TexturePixels(texture), std::vector<uint32_t>({1, 2, 3, 4}));

    device.Clear(0xFF112233);
    Quad quad(1, 2, 3, 4, 0xFF00FF00);
    DrawState state;
    state.blend = BlendMode::Additive;
    state.filter = FilterMode::Linear;
    state.flags = 0x2436;
    device.DrawTriangles(texture, quad.v, 4, quad.i, 6, state);
    device.Present();

    // The clear and the present are kept apart from the draw calls, so one DrawTriangles leaves
    // one entry here.
    ASSERT_EQ(device.Calls().size(), 1u);
    const auto& call = device.Calls()[0];
    EXPECT_EQ(call.texture, texture);
    EXPECT_EQ(call.state.blend, BlendMode::Additive);
    EXPECT_EQ(call.state.filter, FilterMode::Linear);
    EXPECT_EQ(call.state.flags, 0x2436u);
    // Six indices make two triangles. Indexed(2) goes through the index list: its third index is
    // 2, which is the bottom right corner (3, 4), hence x = 3.
    EXPECT_EQ(call.TriangleCount(), 2);
    EXPECT_FLOAT_EQ(call.Indexed(2).x, 3.0f);
    EXPECT_EQ(call.Indexed(2).Color(), 0xFF00FF00u);
    EXPECT_EQ(device.Clears(), std::vector<uint32_t>({0xFF112233}));
    EXPECT_EQ(device.PresentCount(), 1);

    device.DestroyTexture(texture);
    // Destroying the texture takes it off the live list, and a draw that still names it is
    // refused.
    EXPECT_EQ(device.LiveTextureCount(), 0u);
    EXPECT_FALSE(device.DrawTriangles(texture, quad.v, 4, quad.i, 6, state));
}

TEST(Image, PngRoundTripKeepsEveryChannel)
{
    KelTest::TempDir dir;
    Image image;
    image.width = 3;
    image.height = 2;
    // The third pixel is blue with alpha 0: it survives only if colours are stored without being
    // multiplied by alpha. The fourth has four different bytes, so swapped channels would show.
    image.pixels = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x40102030, 0xFFFFFFFF, 0xFF000000};
    const std::string path = (dir.Path() / "round.png").string();
    ASSERT_TRUE(SavePng(path, image));
    Image back;
    ASSERT_TRUE(LoadImageFile(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST(Image, DecodeFailsCleanlyOnBadInput)
{
    Image image;
    const std::string garbage = "this is no image at all";
    // Bytes that match no known signature and do not decode as the hinted type either; the image
    // must be left empty.
    EXPECT_FALSE(DecodeImage(garbage.data(), garbage.size(), "png", image));
    EXPECT_TRUE(image.IsEmpty());
    // Null data with a length, and data with length 0, are separate cases: each alone must be
    // enough to refuse the input.
    EXPECT_FALSE(DecodeImage(nullptr, 10, "png", image));
    EXPECT_FALSE(DecodeImage(garbage.data(), 0, "png", image));
    EXPECT_FALSE(LoadImageFile("no such file.png", image));
}

// A format without a signature is found only through the type hint.
TEST(Image, TypeHintDecodesTga)
{
    // 2 x 1 uncompressed true-colour TGA, 32 bits, top-left origin.
    std::string tga(18, '\0');
    // The header is 18 bytes with 16-bit sizes, low byte first. Only the low bytes at 12 and 14
    // are set, as the high ones are already 0.
    tga[2] = 2;                          // uncompressed true colour
    tga[12] = 2;                         // width
    tga[14] = 1;                         // height
    tga[16] = 32;                        // bits per pixel
    tga[17] = 0x28;                      // top-left origin, 8 alpha bits
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    tga += std::string("\x00\x00\xFF\xFF", 4); // B G R A: opaque red
    tga += std::string("\xFF\x00\x00\x80", 4); // half-transparent blue
    Image image;
    // The hint has a leading dot and capitals, so this also shows that neither keeps the format
    // from being recognised.
    ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), ".TGA", image));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    // The file's bytes 00 00 FF FF are blue, green, red, alpha and become the word 0xFFFF0000; FF
    // 00 00 80 becomes 0x800000FF.
    EXPECT_EQ(image.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.At(1, 0), 0x800000FFu);
}

TEST(Image, DecodesOnSeveralThreadsAtOnce)
{
    KelTest::TempDir dir;
    Image image;
    image.width = 16;
    image.height = 16;
    // For i = 255 the product is 0x010100FD, one bit beyond 24; that bit falls into the alpha
    // byte, which is already 0xFF, so all pixels stay opaque.
    for (int i = 0; i < 256; ++i)
        image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x010203));
    const auto path = dir.Path() / "t.png";
    ASSERT_TRUE(SavePng(path.string(), image));
    const std::string bytes = KelTest::ReadFile(path);

    // Each thread writes its own element and decodes into its own Image; the bytes and the source
    // image are only read, so no lock is needed.
    bool ok[4] = {};
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it while the threads run; the rest
    // is captured by reference and outlives them through the joins below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Repeated so that decodes on different threads are likely to overlap. A failed round
            // returns at once, so a later good round cannot overwrite the false.
            for (int round = 0; round < 20; ++round) {
                Image decoded;
                ok[t] = DecodeImage(bytes.data(), bytes.size(), "png", decoded) && decoded.pixels == image.pixels;
                if (!ok[t])
                    return;
            }
        });
    // The joins must come before ok is read: they make the threads' writes visible here, and the
    // expectations then run on the test's own thread.
    for (auto& thread : threads)
        thread.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}

// ---------------------------------------------------------------------------
// Image headers and the side limit
// ---------------------------------------------------------------------------

namespace {

// The CRC that PNG chunks carry, worked out bit by bit: it starts with all ones and is inverted at
// the end. The bytes are taken as unsigned, since a sign-extended 0x89 would spoil the upper bits.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG and zlib store numbers with the high byte first. Each char cast keeps the low 8 bits: 20000
// = 0x4E20 gives 00 00 4E 20.
std::string Big32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string Little16(uint32_t value)
{
    // Bits above the sixteenth are dropped without notice, so the callers pass values that fit.
    return {char(value), char(value >> 8)};
}

std::string Little32(uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

std::string Chunk(const std::string& type, const std::string& data)
{
    // The length counts the data alone, while the CRC covers type and data. A chunk is thus 12
    // bytes longer than its data, a number that the sizes and cuts in the tests below build on.
    return Big32(uint32_t(data.size())) + type + data + Big32(Crc32(type + data));
}

// A zlib stream of stored (uncompressed) blocks.
std::string Stored(const std::string& data)
{
    // The two bytes of the zlib header; read as one number, 0x7801 = 30721, they are a multiple of
    // 31, as the format demands.
    std::string out = "\x78\x01";
    size_t at = 0;
    // The test stands at the end so that empty data still gives one block, marked as the last; a
    // stream without a final block would be invalid.
    do {
        // A stored block's length has 16 bits, so longer data is split. One row of 16384 pixels at
        // 4 bytes, plus its filter byte, is 65537 bytes and takes two blocks: 65535 and 2.
        const size_t n = std::min<size_t>(data.size() - at, 65535);
        const bool last = at + n == data.size();
        // Bit 0 marks the final block and the two bits above it, left 0, mean stored. The rest of
        // the byte is padding.
        out += char(last ? 1 : 0);
        // The length is followed by its complement, which a decoder compares with it before it
        // copies the bytes.
        out += Little16(uint32_t(n)) + Little16(uint32_t(~n & 0xFFFF));
        out += data.substr(at, n);
        at += n;
    } while (at < data.size());
    // The Adler-32 checksum that ends a zlib stream: a is 1 plus the sum of the bytes, b the sum
    // of all values of a, both modulo 65521. Empty data gives 1.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return out + Big32((b << 16) | a);
}

// A PNG of the given header whose image data is the rows as given (each
// with its filter byte), plus any chunks before the data.
std::string Png(uint32_t width, uint32_t height, int bitDepth, int colourType, const std::string& rows,
                const std::string& chunks = {})
{
    // IHDR has 13 bytes: two 4-byte sides, bit depth, colour type, and three zeros for
    // compression, filter method and no interlacing. Nothing checks the rows against the sides,
    // which lets a test claim any size with hardly any data.
    std::string header = Big32(width) + Big32(height);
    header += char(bitDepth);
    header += char(colourType);
    header += std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + chunks + Chunk("IDAT", Stored(rows)) +
           Chunk("IEND", "");
}

// JPEG markers up to a frame header (enough for the header reader).
std::string JpegHeader(uint32_t width, uint32_t height, const std::string& before = {})
{
    // A segment's length includes its own two bytes: 0x0010 = 16 is 2 + the 14 bytes of JFIF data.
    std::string app0 = std::string("\xFF\xE0\x00\x10", 4) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    // The frame's length 0x11 = 17 is 2 for itself, 1 for the precision, 4 for the sides, 1 for
    // the component count and 3 * 3 for the components. Height comes before width.
    std::string sof = std::string("\xFF\xC0\x00\x11\x08", 5) + char(height >> 8) + char(height) + char(width >> 8) +
                      char(width) + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    // What is passed as before lands between two well-formed segments, where a reader expects the
    // next marker.
    return std::string("\xFF\xD8", 2) + app0 + before + sof;
}

std::string BmpHeader(int32_t width, int32_t height)
{
    // A 14-byte file header, whose pixel offset is 54, and a 40-byte info header. The cast carries
    // a negative height over as two's complement: -7 is stored as 0xFFFFFFF9, which BMP reads as
    // rows from top to bottom.
    return "BM" + Little32(0) + Little32(0) + Little32(54) + Little32(40) + Little32(uint32_t(width)) +
           Little32(uint32_t(height)) + Little16(1) + Little16(32) + std::string(24, '\0');
}

std::string TgaHeader(uint32_t width, uint32_t height)
{
    std::string tga(18, '\0');
    tga[2] = 2;
    // Both bytes of each side are replaced, so sides above 255 work: 300 = 0x012C is stored as 2C
    // 01. The string keeps its 18 bytes.
    tga.replace(12, 2, Little16(width));
    tga.replace(14, 2, Little16(height));
    tga[16] = 32;
    tga[17] = 0x28;
    return tga;
}

} // namespace

TEST(Image, HeaderGivesFormatAndSize)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* hint;
        bool read;
        ImageFormat format;
        int width, height;
    };
    // The rows are empty, so the file could not be decoded; the reader needs no more than the
    // header to give the size.
    const std::string png = Png(20000, 20000, 8, 6, "");
    // A known signature decides over the hint, and the format is reported even when the sides
    // cannot be read; they are then 0. Twenty bytes of PNG end right after the width. 0x80000000
    // is one more than an int holds. Fill bytes and the restart marker FF D0 have no length and
    // must be stepped over, while a length of 0x0100 with nothing behind it must not be followed.
    // The old BMP header, 12 bytes long, holds its sides in 16 bits.
    const Case cases[] = {
        {"png", png, "", true, ImageFormat::Png, 20000, 20000},
        {"png under another hint", png, "tga", true, ImageFormat::Png, 20000, 20000},
        {"png cut in its header", png.substr(0, 20), "png", false, ImageFormat::Png, 0, 0},
        {"png whose first chunk is not IHDR", std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("gAMA", "abcd") + png.substr(8),
         "png", false, ImageFormat::Png, 0, 0},
        {"png wider than an int", Png(0x80000000u, 1, 8, 6, ""), "png", false, ImageFormat::Png, 0, 0},
        {"jpeg", JpegHeader(640, 480), "", true, ImageFormat::Jpeg, 640, 480},
        {"jpeg with fill bytes and a restart marker", JpegHeader(33, 17, std::string("\xFF\xFF\xFF\xD0", 4)), "jpg",
         true, ImageFormat::Jpeg, 33, 17},
        {"jpeg scan before its frame", JpegHeader(8, 8, std::string("\xFF\xDA\x00\x02", 4)), "", false,
         ImageFormat::Jpeg, 0, 0},
        {"jpeg garbage where a marker belongs", JpegHeader(8, 8, "xyz"), "", false, ImageFormat::Jpeg, 0, 0},
        {"jpeg segment past the end", std::string("\xFF\xD8\xFF\xE0\x01\x00", 6), "", false, ImageFormat::Jpeg, 0, 0},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4), "", false, ImageFormat::Jpeg, 0, 0},
        {"bmp", BmpHeader(5, 7), "", true, ImageFormat::Bmp, 5, 7},
        {"bmp top to bottom", BmpHeader(5, -7), "", true, ImageFormat::Bmp, 5, 7},
        {"bmp of the old header", "BM" + std::string(12, '\0') + Little32(12) + Little16(3) + Little16(4) + Little16(1) + Little16(24),
         "", true, ImageFormat::Bmp, 3, 4},
        {"bmp of a negative width", BmpHeader(-5, 7), "", false, ImageFormat::Bmp, 0, 0},
        {"bmp cut short", BmpHeader(5, 7).substr(0, 20), "", false, ImageFormat::Bmp, 0, 0},
        {"tga by its hint", TgaHeader(300, 2), ".TGA", true, ImageFormat::Tga, 300, 2},
        {"tga without a hint", TgaHeader(300, 2), "", false, ImageFormat::Unknown, 0, 0},
        {"gif is not read", "GIF89a" + Little16(2) + Little16(2) + std::string(10, '\0'), "gif", false,
         ImageFormat::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFormat format = ImageFormat::Unknown;
        // They start at -1 so that a reader which fails without writing them is told apart from
        // one that sets them to 0.
        int width = -1, height = -1;
        EXPECT_EQ(ReadImageHeader(c.bytes.data(), c.bytes.size(), c.hint, format, width, height), c.read);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

namespace {

// Under AddressSanitizer, the allocations made between Start and Stop:
// the largest single one and the peak of the bytes held beyond what was
// held at Start.
class AllocationWatch {
public:
    // Has to be called before Start, as the first call installs the hooks; while it gives false,
    // the figures below mean nothing.
    static bool Available();
    // The counts are global, not held by the object: two watches at a time would reset and stop
    // each other.
    void Start();
    void Stop();
    // Read after Stop, as is Peak, so that allocations made by the expectations themselves stay
    // out of the figures.
    int64_t Largest() const;
    int64_t Peak() const;
};

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__; the branch below asks through __has_feature, as Clang does.
// That test is nested because a preprocessor without __has_feature could not parse it in the same
// condition.
#define KEL_TEST_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_TEST_ALLOCATION_HOOKS 1
#endif
#endif

#if defined(KEL_TEST_ALLOCATION_HOOKS)
} // namespace
// Functions of the sanitizer's runtime, declared by hand. The unnamed namespace is closed around
// them so that the names refer to the runtime's own symbols.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);
namespace {

// Atomic because the hooks run on whichever thread allocates or frees.
std::atomic<bool> gWatching{false};
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};
std::atomic<int64_t> gLargest{0};

void OnMalloc(const volatile void*, size_t size)
{
    // A hook must not allocate, or it would call itself again; from here on it works on the
    // atomics alone.
    if (!gWatching.load())
        return;
    // fetch_add returns the value before the addition, so the size is added once more to get the
    // bytes now held.
    const int64_t live = gLive.fetch_add(int64_t(size)) + int64_t(size);
    // Raises the peak without a lock. A failed exchange reloads peak, so the loop ends once the
    // value is stored or another thread has stored a higher one: with live at 300 and a peak that
    // has just become 350, nothing is written.
    for (int64_t peak = gPeak.load(); live > peak && !gPeak.compare_exchange_weak(peak, live);) {
    }
    for (int64_t largest = gLargest.load(); int64_t(size) > largest && !gLargest.compare_exchange_weak(largest, int64_t(size));) {
    }
}

void OnFree(const volatile void* pointer)
{
    // A free does not pass the size, so the runtime is asked for it. Freeing a block from before
    // Start takes gLive below 0, which keeps the count relative to what was held then.
    if (gWatching.load() && pointer)
        gLive.fetch_sub(int64_t(__sanitizer_get_allocated_size(pointer)));
}

bool AllocationWatch::Available()
{
    // Static, so the hooks are installed once however often this is called; a second pair would
    // count each byte twice.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    return installed;
}
void AllocationWatch::Start()
{
    // The counters are cleared before watching begins, so that no allocation is counted and then
    // wiped.
    gLive = gPeak = gLargest = 0;
    gWatching = true;
}
void AllocationWatch::Stop()
{
    gWatching = false;
}
int64_t AllocationWatch::Largest() const
{
    return gLargest.load();
}
int64_t AllocationWatch::Peak() const
{
    return gPeak.load();
}
#else
bool AllocationWatch::Available()
{
    // Tests must skip on this: the zeros that Largest and Peak return here would pass any upper
    // bound.
    return false;
}
void AllocationWatch::Start() {}
void AllocationWatch::Stop() {}
int64_t AllocationWatch::Largest() const
{
    return 0;
}
int64_t AllocationWatch::Peak() const
{
    return 0;
}
#endif

} // namespace

// A 68-byte PNG whose header claims 20000 x 20000, and files of the other
// formats claiming more than 16384 on a side or nothing at all: refused
// from the header, before the codec allocates anything of that size.
TEST(Image, SidesAboveTheLimitAreRefusedBeforeDecoding)
{
    const std::string hostile = Png(20000, 20000, 8, 6, "");
    // 8 for the signature, 25 for IHDR, 12 + 11 for an IDAT holding an empty zlib stream and 12
    // for IEND make 68.
    ASSERT_EQ(hostile.size(), 68u);
    struct Case {
        const char* name;
        std::string bytes;
        const char* hint;
    };
    // 16385 is one above the limit on a single side, with little area, so the check has to look at
    // each side and not at the product. A JPEG height of 0 means that a later marker gives it, so
    // the header alone cannot show that the size is allowed.
    const Case cases[] = {
        {"png 20000 x 20000", hostile, "png"},
        {"png 16385 x 1", Png(16385, 1, 8, 6, ""), "png"},
        {"png 1 x 0", Png(1, 0, 8, 6, ""), "png"},
        {"jpeg 20000 x 20000", JpegHeader(20000, 20000), "jpg"},
        {"jpeg of a height given later", JpegHeader(16, 0), "jpg"},
        {"bmp 20000 x 20000", BmpHeader(20000, 20000), "bmp"},
        {"tga 20000 x 20000", TgaHeader(20000, 20000), "tga"},
    };
    if (!AllocationWatch::Available())
        GTEST_SKIP() << "allocations are watched only under AddressSanitizer";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        AllocationWatch watch;
        // Start and Stop enclose the decode alone; building the case and reporting a failure
        // allocate too and must not count.
        watch.Start();
        const bool decoded = DecodeImage(c.bytes.data(), c.bytes.size(), c.hint, image);
        watch.Stop();
        EXPECT_FALSE(decoded);
        EXPECT_TRUE(image.IsEmpty());
        // One MiB leaves room for a codec's small buffers, while 20000 x 20000 pixels of 4 bytes
        // would be 1,600,000,000 bytes.
        EXPECT_LT(watch.Largest(), 1 << 20) << "bytes in one allocation";
    }
}

// A PNG cut short, or one whose last chunk runs past the end, is refused:
// the codec would read on past the end (the image library ignores short
// reads), and after a damaged ancillary chunk it then reads the same stale
// chunk for ever.
TEST(Image, PngCutShortIsRefused)
{
    // One row: filter byte 0, then red, green, blue and alpha.
    const std::string pixel = Png(1, 1, 8, 6, std::string("\x00\x11\x22\x33\x44", 5));
    Image image;
    // Shows that the uncut file is good, so the refusals below come from the cuts. It also leaves
    // a picture in image, which the first refusal must clear.
    ASSERT_TRUE(DecodeImage(pixel.data(), pixel.size(), "png", image));
    // 8 bytes of signature and 12 + 13 of IHDR.
    const std::string start = pixel.substr(0, 33); // signature and IHDR
    std::string brokenTrns = Chunk("tRNS", "ab");
    brokenTrns[brokenTrns.size() - 1] ^= 0x55; // a wrong CRC: only a warning for an ancillary chunk
    struct Case {
        const char* name;
        std::string bytes;
    };
    // IEND is the last 12 bytes, so cutting 12 removes just that chunk, and cutting 16 also takes
    // the 4-byte CRC of IDAT. The last case claims 1000 bytes of data and has 3.
    const Case cases[] = {
        {"ends after a damaged ancillary chunk", start + brokenTrns},
        {"ends inside its image data", pixel.substr(0, pixel.size() - 16)},
        {"has no end chunk", pixel.substr(0, pixel.size() - 12)},
        {"last chunk longer than the file", start + Big32(1000) + "IDAT" + "xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), "png", image));
        EXPECT_TRUE(image.IsEmpty());
    }
}

// The limit itself is a size that decodes.
TEST(Image, SideOfTheLimitDecodes)
{
    // The row's filter byte, 0 for none; the pixels follow at 4 bytes each.
    std::string rows(1, '\0');
    rows += std::string(size_t(kMaxImageSide) * 4, '\x7F');
    const std::string png = Png(uint32_t(kMaxImageSide), 1, 8, 6, rows);
    Image image;
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), "png", image));
    EXPECT_EQ(image.width, kMaxImageSide);
    // All four channels are 0x7F, so their order does not matter; the last pixel shows that the
    // row was decoded to its end.
    EXPECT_EQ(image.At(kMaxImageSide - 1, 0), 0x7F7F7F7Fu);
}

// While an image decodes, its pixels are held twice at most: the codec's
// picture and the ARGB words it is converted into.
TEST(Image, DecodingHoldsThePixelsTwiceAtMost)
{
    KelTest::TempDir dir;
    Image source;
    source.width = 2048;
    source.height = 1024;
    source.pixels.assign(size_t(source.width) * size_t(source.height), 0x80402010u);
    const auto path = dir.Path() / "big.png";
    ASSERT_TRUE(SavePng(path.string(), source));
    const std::string bytes = KelTest::ReadFile(path);
    source.pixels = {};
    if (!AllocationWatch::Available())
        GTEST_SKIP() << "allocations are watched only under AddressSanitizer";
    Image image;
    AllocationWatch watch;
    // Saving and reading the file come before this, so their buffers do not count.
    watch.Start();
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), "png", image));
    watch.Stop();
    const int64_t copy = int64_t(2048) * 1024 * 4;
    // One copy is 8 MiB. The bound is two and a quarter, 18 MiB: the quarter is for the codec's
    // working memory, and a third copy would exceed it.
    EXPECT_LE(watch.Peak(), copy * 2 + copy / 4) << "bytes held at once; one copy is " << copy;
    EXPECT_EQ(image.At(2047, 1023), 0x80402010u);
}

// Colour types other than true colour with alpha: grey and true colour come
// out opaque, a palette's one transparent entry (a colour key) as its
// colour with alpha 0, as a conversion of the decoded picture would.
TEST(Image, PaletteGreyAndColourPngs)
{
    struct Case {
        const char* name;
        std::string png;
        std::vector<uint32_t> expected;
    };
    // Three entries of red, green and blue: 0xFF0000, 0x00FF00 and 0x102030.
    const std::string palette = Chunk("PLTE", std::string("\xFF\x00\x00\x00\xFF\x00\x10\x20\x30", 9));
    // One alpha byte for each palette entry, in the same order: here the third is clear, in
    // halfClear the second is 0x80.
    const std::string oneClear = Chunk("tRNS", std::string("\xFF\xFF\x00", 3));
    const std::string halfClear = Chunk("tRNS", std::string("\xFF\x80\xFF", 3));
    // The first byte of each row is the filter. Grey 0x80 is copied into three channels, giving
    // 0xFF808080; palette rows hold indices, so 0, 1, 2 name the entries in order. The clear entry
    // keeps its colour under alpha 0, 0x00102030.
    const Case cases[] = {
        {"grey", Png(3, 1, 8, 0, std::string("\x00\x00\x80\xFF", 4)), {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"true colour", Png(2, 1, 8, 2, std::string("\x00\x01\x02\x03\xFF\xFE\xFD", 7)), {0xFF010203, 0xFFFFFEFD}},
        {"palette", Png(3, 1, 8, 3, std::string("\x00\x00\x01\x02", 4), palette), {0xFFFF0000, 0xFF00FF00, 0xFF102030}},
        {"palette with one clear entry", Png(3, 1, 8, 3, std::string("\x00\x00\x01\x02", 4), palette + oneClear),
         {0xFFFF0000, 0xFF00FF00, 0x00102030}},
        {"palette with a translucent entry", Png(3, 1, 8, 3, std::string("\x00\x00\x01\x02", 4), palette + halfClear),
         {0xFFFF0000, 0x8000FF00, 0xFF102030}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        ASSERT_TRUE(DecodeImage(c.png.data(), c.png.size(), "png", image));
        EXPECT_EQ(image.pixels, c.expected);
    }
}

TEST(Image, FileExtension)
{
    // The extension comes back without its dot and in its own case. Only the last dot counts, and
    // one in a folder's name does not.
    EXPECT_EQ(FileExtension("data/share/fonts/a.PNG"), "PNG");
    EXPECT_EQ(FileExtension("folder.d/file"), "");
    EXPECT_EQ(FileExtension("file"), "");
    EXPECT_EQ(FileExtension("a.b.tga"), "tga");
}

// A triangle whose u is 1 at every corner shows the last column, on every
// row: nothing beyond the texture is read.
TEST(DrawDevice, EdgeCoordinateWithoutExtentReadsTheEdgeTexel)
{
    auto device = MakeOffscreen();
    ASSERT_TRUE(device);
    // The left column is red; the right one is green above blue, so the colour read tells both the
    // column and the row.
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF};
    DeviceTexture* texture = device->CreateTexture(2, 2, texels);
    ASSERT_TRUE(texture);
    device->Clear(0xFF000000);
    DrawVertex v[3];
    // v is 0 at the top left corner and 1 at the other two. At pixel (2, 2) it is about 2.5 / 64 +
    // 2.5 / 64 = 0.08, still the upper row, so green is expected; red would mean that u = 1 had
    // wrapped round to the left column.
    v[0].x = 0, v[0].y = 0, v[0].u = 1, v[0].v = 0;
    v[1].x = 64, v[1].y = 0, v[1].u = 1, v[1].v = 1;
    v[2].x = 0, v[2].y = 64, v[2].u = 1, v[2].v = 1;
    // And one at u = 1 and v = 1 over its whole area: the corner texel.
    DrawVertex w[3] = {v[0], v[1], v[2]};
    for (auto& p : w)
        p.v = 1;
    const int32_t indices[3] = {0, 1, 2};
    ASSERT_TRUE(device->DrawTriangles(texture, v, 3, indices, 3, DrawState{}));
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(device->ReadPixels(pixels, width, height));
    EXPECT_TRUE(RgbNear(PixelAt(pixels, width, 2, 2), 0x00FF00, 0));
    // Drawn over the first triangle without a clear: the same pixel has to turn from green to
    // blue.
    ASSERT_TRUE(device->DrawTriangles(texture, w, 3, indices, 3, DrawState{}));
    ASSERT_TRUE(device->ReadPixels(pixels, width, height));
    EXPECT_TRUE(RgbNear(PixelAt(pixels, width, 2, 2), 0x0000FF, 0));
}

// One texture drawn nearest and then linear, and opaque and then blended,
// in the same frame: each draw keeps its own state, though a batching
// renderer (what a window gets) runs its queue only later.
TEST(DrawDevice, StateOfEachDrawStaysWithIt)
{
    // Set before the device is made, because SDL looks at it when it creates the renderer.
    setenv("SDL_RENDER_BATCHING", "1", 1);
    auto device = MakeOffscreen(64, 16);
    ASSERT_TRUE(device);
    const uint32_t texels[2] = {0xFF000000, 0xFFFFFFFF};
    DeviceTexture* texture = device->CreateTexture(2, 1, texels);
    ASSERT_TRUE(texture);
    device->Clear(0xFF000000);
    DrawState nearest, linear;
    nearest.filter = FilterMode::Nearest;
    linear.filter = FilterMode::Linear;
    Quad left(0, 0, 32, 8, 0xFFFFFFFF), right(32, 0, 64, 8, 0xFFFFFFFF);
    // The same texture with two filters and no read between: a filter set on the texture but
    // applied only when the queue runs would give both draws the last one.
    ASSERT_TRUE(device->DrawTriangles(texture, left.v, 4, left.i, 6, nearest));
    ASSERT_TRUE(device->DrawTriangles(texture, right.v, 4, right.i, 6, linear));
    // Half-transparent white over the black of the clear: replaced, then mixed.
    const uint32_t white = 0x80FFFFFF;
    DeviceTexture* glass = device->CreateTexture(1, 1, &white);
    ASSERT_TRUE(glass);
    DrawState opaque, blended;
    opaque.blend = BlendMode::None;
    blended.blend = BlendMode::Alpha;
    Quad top(0, 8, 32, 16, 0xFFFFFFFF), bottom(32, 8, 64, 16, 0xFFFFFFFF);
    ASSERT_TRUE(device->DrawTriangles(glass, top.v, 4, top.i, 6, opaque));
    ASSERT_TRUE(device->DrawTriangles(glass, bottom.v, 4, bottom.i, 6, blended));
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(pixels, w, h));
    // A quarter of the way along: the black texel nearest, grey between the
    // two texels' centres linearly.
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 12, 4), 0x000000, 0));
    // Pixel 12 has its centre at 12.5 / 32 * 2 = 0.78 texels. Nearest takes texel 0, black; linear
    // lies 0.28 of the way from centre 0.5 to centre 1.5, about 72 of 255. The bound of 30 leaves
    // room for coarser filtering.
    EXPECT_GT(Channel(PixelAt(pixels, w, 32 + 12, 4), 8), 30);
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 12, 12), 0xFFFFFF));
    // Half of white over black: 255 * 128 / 255 = 128 = 0x80. The opaque draw above ignores the
    // same alpha and stays white.
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 32 + 12, 12), 0x808080));
}

TEST(DrawDevice, SoftwareRasteriserNames)
{
    struct Case {
        const char* name;
        bool software;
    };
    // The Radeon name contains LLVM although it is a GPU, so that word alone must not decide; an
    // empty name counts as hardware.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"zink (lavapipe)", true},
        {"Apple Software Renderer", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSoftwareRasteriser(c.name), c.software) << c.name;
}

namespace {

// Runs with SDL_RENDER_DRIVER set to the value (or unset for null) and puts
// the test environment's value back afterwards.
class RenderDriverEnvironment {
public:
    explicit RenderDriverEnvironment(const char* value)
    {
        // Copied at once, since setenv and unsetenv may invalidate the pointer that getenv
        // returns.
        if (const char* old = std::getenv("SDL_RENDER_DRIVER"))
            saved_ = old;
        if (value)
            setenv("SDL_RENDER_DRIVER", value, 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
    }
    ~RenderDriverEnvironment()
    {
        // An empty saved_ stands for a variable that was unset; one set to an empty string is
        // therefore unset afterwards as well.
        if (saved_.empty())
            unsetenv("SDL_RENDER_DRIVER");
        else
            setenv("SDL_RENDER_DRIVER", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

} // namespace

// SDL's offscreen driver offers OpenGL through Mesa's llvmpipe, which is
// what a machine without a GPU gets: the window's device draws with SDL's
// software renderer instead.
TEST(DrawDevice, WindowDeviceOverASoftwareRasteriserTakesTheSoftwareRenderer)
{
    ASSERT_TRUE(InitVideo());
    NativeWindowHandle window = CreateMainWindow("", 64, 48);
    ASSERT_TRUE(window);
    std::unique_ptr<DrawDevice> device;
    {
        // The block ends as soon as the device exists, so the variable is restored before any
        // assertion can leave the test. The object needs its name: a temporary would put the old
        // value back before the device is made.
        RenderDriverEnvironment noChoice(nullptr);
        device = CreateWindowDrawDevice(window, false);
    }
    ASSERT_TRUE(device);
    EXPECT_EQ(device->RendererName(), "software");
    ASSERT_TRUE(device->Clear(0xFF336699));
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(pixels, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 10, 10), 0x336699, 0));
}

// A renderer asked for by name is what the window gets, rasteriser or not.
TEST(DrawDevice, WindowDeviceKeepsTheRendererNamedInTheEnvironment)
{
    ASSERT_TRUE(InitVideo());
    NativeWindowHandle window = CreateMainWindow("", 64, 48);
    ASSERT_TRUE(window);
    std::unique_ptr<DrawDevice> device;
    {
        RenderDriverEnvironment opengl("opengl");
        device = CreateWindowDrawDevice(window, false);
    }
    ASSERT_TRUE(device);
    // Without a usable OpenGL the device falls back to software even though opengl was named; that
    // says nothing about the choice, so the test skips instead of failing.
    if (device->RendererName() == "software")
        GTEST_SKIP() << "no OpenGL renderer on this machine";
    EXPECT_EQ(device->RendererName(), "opengl");
}
