// The draw device on SDL's software renderer (offscreen, read back), the
// recording device, and image decoding.
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "engine/platform/Window.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace KEL::Platform;

namespace {

uint32_t PixelAt(const std::vector<uint32_t>& pixels, int width, int x, int y)
{
    return pixels[static_cast<size_t>(y) * width + x];
}

int Channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Compares the colour channels (not alpha: the target's alpha depends on
// the blend equations of the backend) within a tolerance.
::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int tolerance = 2)
{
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
    DrawVertex v[4];
    int32_t i[6] = {0, 1, 2, 0, 2, 3};

    Quad(float x0, float y0, float x1, float y1, uint32_t argb)
    {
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

std::unique_ptr<DrawDevice> MakeOffscreen(int width = 64, int height = 64)
{
    auto device = CreateOffscreenDrawDevice(width, height);
    EXPECT_TRUE(device) << "no offscreen device";
    return device;
}

} // namespace

TEST(DrawDevice, OffscreenClearsAndReadsBack)
{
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
    const Case cases[] = {
        {BlendMode::None, 0xFF0000},
        {BlendMode::Alpha, 0xA02020},    // 255 * 0.5 + 64 * 0.5, 64 * 0.5
        {BlendMode::Additive, 0xC04040}, // 64 + 255 * 0.5, 64
    };
    auto device = MakeOffscreen();
    ASSERT_TRUE(device);
    const std::vector<uint32_t> white(4, 0xFFFFFFFF);
    DeviceTexture* texture = device->CreateTexture(2, 2, white.data());
    ASSERT_TRUE(texture);
    for (const Case& c : cases) {
        for (DeviceTexture* tex : {static_cast<DeviceTexture*>(nullptr), texture}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (tex ? " textured" : " untextured"));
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
    Quad quad(0, 0, 64, 64, 0xFF8080FF);
    ASSERT_TRUE(device->DrawTriangles(texture, quad.v, 4, quad.i, 6, DrawState{}));
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(pixels, w, h));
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
    ASSERT_TRUE(device->SetTexturePixels(texture, blue.data()));

    device->NotifyLost();
    EXPECT_EQ(device->GetState(), DeviceState::Lost);
    device->NotifyReset();
    EXPECT_EQ(device->GetState(), DeviceState::Resettable);
    ASSERT_TRUE(device->Reset());
    EXPECT_EQ(device->GetState(), DeviceState::Working);

    device->Clear(0xFF000000);
    Quad quad(0, 0, 64, 64, 0xFFFFFFFF);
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
    EXPECT_EQ(device->CreateTexture(0, 4, nullptr), nullptr);
    DeviceTexture* texture = device->CreateTexture(2, 2, nullptr);
    ASSERT_TRUE(texture);
    device->DestroyTexture(texture);
    RecordingDrawDevice other;
    DeviceTexture* foreign = other.CreateTexture(2, 2, nullptr);
    Quad quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_FALSE(device->DrawTriangles(foreign, quad.v, 4, quad.i, 6, DrawState{}));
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

    ASSERT_EQ(device.Calls().size(), 1u);
    const auto& call = device.Calls()[0];
    EXPECT_EQ(call.texture, texture);
    EXPECT_EQ(call.state.blend, BlendMode::Additive);
    EXPECT_EQ(call.state.filter, FilterMode::Linear);
    EXPECT_EQ(call.state.flags, 0x2436u);
    EXPECT_EQ(call.TriangleCount(), 2);
    EXPECT_FLOAT_EQ(call.Indexed(2).x, 3.0f);
    EXPECT_EQ(call.Indexed(2).Color(), 0xFF00FF00u);
    EXPECT_EQ(device.Clears(), std::vector<uint32_t>({0xFF112233}));
    EXPECT_EQ(device.PresentCount(), 1);

    device.DestroyTexture(texture);
    EXPECT_EQ(device.LiveTextureCount(), 0u);
    EXPECT_FALSE(device.DrawTriangles(texture, quad.v, 4, quad.i, 6, state));
}

TEST(Image, PngRoundTripKeepsEveryChannel)
{
    KelTest::TempDir dir;
    Image image;
    image.width = 3;
    image.height = 2;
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
    EXPECT_FALSE(DecodeImage(garbage.data(), garbage.size(), "png", image));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_FALSE(DecodeImage(nullptr, 10, "png", image));
    EXPECT_FALSE(DecodeImage(garbage.data(), 0, "png", image));
    EXPECT_FALSE(LoadImageFile("no such file.png", image));
}

// A format without a signature is found only through the type hint.
TEST(Image, TypeHintDecodesTga)
{
    // 2 x 1 uncompressed true-colour TGA, 32 bits, top-left origin.
    std::string tga(18, '\0');
    tga[2] = 2;                          // uncompressed true colour
    tga[12] = 2;                         // width
    tga[14] = 1;                         // height
    tga[16] = 32;                        // bits per pixel
    tga[17] = 0x28;                      // top-left origin, 8 alpha bits
    tga += std::string("\x00\x00\xFF\xFF", 4); // B G R A: opaque red
    tga += std::string("\xFF\x00\x00\x80", 4); // half-transparent blue
    Image image;
    ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), ".TGA", image));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    EXPECT_EQ(image.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.At(1, 0), 0x800000FFu);
}

TEST(Image, DecodesOnSeveralThreadsAtOnce)
{
    KelTest::TempDir dir;
    Image image;
    image.width = 16;
    image.height = 16;
    for (int i = 0; i < 256; ++i)
        image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x010203));
    const auto path = dir.Path() / "t.png";
    ASSERT_TRUE(SavePng(path.string(), image));
    const std::string bytes = KelTest::ReadFile(path);

    bool ok[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                Image decoded;
                ok[t] = DecodeImage(bytes.data(), bytes.size(), "png", decoded) && decoded.pixels == image.pixels;
                if (!ok[t])
                    return;
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}

TEST(Image, FileExtension)
{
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
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF};
    DeviceTexture* texture = device->CreateTexture(2, 2, texels);
    ASSERT_TRUE(texture);
    device->Clear(0xFF000000);
    DrawVertex v[3];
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
    ASSERT_TRUE(device->DrawTriangles(texture, w, 3, indices, 3, DrawState{}));
    ASSERT_TRUE(device->ReadPixels(pixels, width, height));
    EXPECT_TRUE(RgbNear(PixelAt(pixels, width, 2, 2), 0x0000FF, 0));
}

// One texture drawn nearest and then linear, and opaque and then blended,
// in the same frame: each draw keeps its own state, though a batching
// renderer (what a window gets) runs its queue only later.
TEST(DrawDevice, StateOfEachDrawStaysWithIt)
{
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
    EXPECT_GT(Channel(PixelAt(pixels, w, 32 + 12, 4), 8), 30);
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 12, 12), 0xFFFFFF));
    EXPECT_TRUE(RgbNear(PixelAt(pixels, w, 32 + 12, 12), 0x808080));
}

TEST(DrawDevice, SoftwareRasteriserNames)
{
    struct Case {
        const char* name;
        bool software;
    };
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
        if (const char* old = std::getenv("SDL_RENDER_DRIVER"))
            saved_ = old;
        if (value)
            setenv("SDL_RENDER_DRIVER", value, 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
    }
    ~RenderDriverEnvironment()
    {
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
    if (device->RendererName() == "software")
        GTEST_SKIP() << "no OpenGL renderer on this machine";
    EXPECT_EQ(device->RendererName(), "opengl");
}
