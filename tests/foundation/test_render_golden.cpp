// One frame through the renderer on SDL's software renderer, compared with
// a committed image: alpha-blended, additive and vertex-coloured textured
// quads, a wrapped quad, a checker of single texels drawn at scale 1 (sharp,
// not resampled), points, lines and point sprites, and a line of text in the
// baked DejaVu font.
//
// To make the image again after a deliberate change, run the test with
// KEL_UPDATE_GOLDEN=1; it then writes tests/foundation/golden/render_scene.png
// instead of comparing. Look at the new image before committing it.
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>

using namespace KEL;

namespace {

const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

void DrawQuad(float x, float y, float w, float h, const uint32_t colors[4], KCTexture* texture, uint32_t flags,
              float uMax = 1.0f, float vMax = 1.0f)
{
    KS_VERTEX v[4];
    v[0].SetPosition(x, y, 0);
    v[1].SetPosition(x + w, y, 0);
    v[2].SetPosition(x + w, y + h, 0);
    v[3].SetPosition(x, y + h, 0);
    v[0].SetUV(0, 0);
    v[1].SetUV(uMax, 0);
    v[2].SetUV(uMax, vMax);
    v[3].SetUV(0, vMax);
    for (int i = 0; i < 4; ++i)
        v[i].SetColor(colors[i]);
    gRenderer->Draw(v, texture, &flags, 4, kQuadIndices, 6);
}

// 32 x 32 checker of 8-pixel cells: opaque orange and half-transparent
// white, with a blue frame one texel wide.
std::vector<uint32_t> Checker()
{
    std::vector<uint32_t> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t c = ((x / 8 + y / 8) % 2) ? 0x80FFFFFF : 0xFFFF8000;
            if (x == 0 || y == 0 || x == 31 || y == 31)
                c = 0xFF2040FF;
            pixels[y * 32 + x] = c;
        }
    return pixels;
}

// 24 x 24 checker of single texels: opaque white and opaque dark blue.
std::vector<uint32_t> FineChecker()
{
    std::vector<uint32_t> pixels(24 * 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            pixels[size_t(y * 24 + x)] = ((x + y) % 2) ? 0xFFFFFFFF : 0xFF102060;
    return pixels;
}

KS_VERTEX At(float x, float y, uint32_t color)
{
    KS_VERTEX vertex;
    vertex.SetPosition(x, y, 0);
    vertex.SetColor(color);
    return vertex;
}

uint32_t WithKind(uint32_t flags, uint32_t kind)
{
    return (flags & ~RenderFlag::kPrimitiveMask) | (kind << RenderFlag::kPrimitiveShift);
}

// A row of points, a fan of lines coloured from end to end, and point
// sprites of the checker in two sizes.
void DrawPrimitives(KCRenderer& renderer, KCTexture* checker)
{
    renderer.SetWorldTransform(KS_TRANSFORM3{}); // the text left its own
    std::vector<KS_VERTEX> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(At(190.0f + 3.0f * float(i), 80, i % 2 ? 0xFFFFFF00 : 0xFFFF40FF));
    const uint32_t pointFlags = WithKind(RenderFlag::kTexturedQuads, 0);
    renderer.Draw(points.data(), nullptr, &pointFlags, uint32_t(points.size()), nullptr, 0);

    const KS_VERTEX lines[8] = {At(190, 86, 0xFFFF0000), At(214, 86, 0xFF0000FF),
                                At(190, 90, 0xFFFFFFFF), At(214, 122, 0xFF00FF00),
                                At(190, 122, 0xFFFFFF00), At(190, 94, 0xFFFFFF00),
                                At(196, 122, 0xFF00FFFF), At(214, 94, 0xFFFF00FF)};
    const uint32_t lineFlags = WithKind(RenderFlag::kTexturedQuads, 1);
    renderer.Draw(lines, nullptr, &lineFlags, 8, nullptr, 0);

    const uint32_t spriteFlags = WithKind(RenderFlag::kTexturedQuads, 3);
    const KS_VERTEX big[2] = {At(229, 89, 0xFFFFFFFF), At(243, 89, 0xFF80FF80)};
    renderer.SetPointSize(12);
    renderer.Draw(big, checker, &spriteFlags, 2, nullptr, 0);
    const KS_VERTEX small[3] = {At(226, 110, 0xFFFFFFFF), At(236, 110, 0xFFFFFFFF), At(246, 110, 0xFFFF8080)};
    renderer.SetPointSize(6);
    renderer.Draw(small, checker, &spriteFlags, 3, nullptr, 0);
    renderer.SetPointSize(1);
}


} // namespace

TEST(RenderGolden, SceneMatchesTheCommittedImage)
{
    auto device = Platform::CreateOffscreenDrawDevice(256, 128);
    ASSERT_TRUE(device);
    KCRenderer renderer;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    renderer.SetMode(256, 128, false, false);
    renderer.SetClearColor(0xFF203048);
    gRenderer = &renderer;

    KCTexture* checker = renderer.CreateTexture(32, 32);
    ASSERT_NE(checker, nullptr);
    checker->SetPixels(Checker().data());
    KCTexture* fine = renderer.CreateTexture(24, 24);
    ASSERT_NE(fine, nullptr);
    fine->SetPixels(FineChecker().data());

    const auto fonts = KelTest::SourceDir() / "Resources/data/share/fonts";
    pugi::xml_document description;
    ASSERT_TRUE(description.load_file((fonts / "dejavu_sans_16.xml").c_str()));
    KCTexture* page = renderer.LoadTexture((fonts / "dejavu_sans_16.png").string());
    ASSERT_NE(page, renderer.GetDefaultTexture());
    KC_TEXT_FONT font;
    ASSERT_TRUE(font.LoadFromXml(&description, page, 64));
    font.SetHotSpot(0);
    font.SetColor(0xFFFFE070);

    ASSERT_EQ(renderer.BeginFrame(), 1);
    const uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    const uint32_t tint[4] = {0xFF4080FF, 0xFF4080FF, 0xFF4080FF, 0xFF4080FF};
    const uint32_t corners[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
    const uint32_t textured = RenderFlag::kTexturedQuads;
    // Alpha-blended, then additive over it, then vertex-coloured.
    DrawQuad(8, 8, 64, 64, white, checker, textured);
    DrawQuad(40, 24, 64, 64, tint, checker, textured | RenderFlag::kAdditive);
    DrawQuad(116, 8, 64, 64, corners, checker, textured);
    // Untextured colour through the default texture, and the checker
    // repeated twice each way.
    const uint32_t green[4] = {0xC000C060, 0xC000C060, 0xC000C060, 0xC000C060};
    DrawQuad(188, 8, 24, 64, green, renderer.GetDefaultTexture(), textured);
    DrawQuad(216, 8, 32, 32, white, checker, textured | RenderFlag::kWrapU | RenderFlag::kWrapV, 2, 2);
    // At scale 1, with the linear filter of the quads' word: texel for texel.
    DrawQuad(220, 46, 24, 24, white, fine, textured);
    EXPECT_GT(font.DrawTextLiteral(8, 96, L"Solitaire AV Ёжик 42?"), 0);
    DrawPrimitives(renderer, checker);

    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(renderer.ReadPixels(pixels, width, height));
    renderer.EndFrame();
    gRenderer = nullptr;
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 128);
    const std::vector<uint32_t> fineTexels = FineChecker();
    int blurred = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            blurred += (pixels[size_t((46 + y) * 256 + 220 + x)] & 0xFFFFFF) != (fineTexels[size_t(y * 24 + x)] & 0xFFFFFF);
    EXPECT_EQ(blurred, 0) << "pixels of the single-texel checker that are not its texels";

    Platform::Image actual;
    actual.width = width;
    actual.height = height;
    actual.pixels = pixels;
    EXPECT_TRUE(KelTest::MatchesGolden(actual, "tests/foundation/golden/render_scene.png"));
}
