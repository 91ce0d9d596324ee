// The renderer: batching and its flush rules, the state the flags word sets
// on the device, the camera and letter-box projection, frames and device
// resets, textures (also from a second thread), wrap emulation.
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <thread>

using namespace KEL;
using Platform::BlendMode;
using Platform::FilterMode;
using Platform::RecordingDrawDevice;

namespace {

const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// The word with another primitive kind.
uint32_t WithKind(uint32_t flags, uint32_t kind)
{
    return (flags & ~RenderFlag::kPrimitiveMask) | (kind << RenderFlag::kPrimitiveShift);
}

struct Quad {
    KS_VERTEX v[4];

    Quad(float x, float y, float w, float h, uint32_t color = 0xFFFFFFFF, float u0 = 0, float v0 = 0,
         float u1 = 1, float v1 = 1, float z = 0)
    {
        v[0].SetPosition(x, y, z);
        v[1].SetPosition(x + w, y, z);
        v[2].SetPosition(x + w, y + h, z);
        v[3].SetPosition(x, y + h, z);
        v[0].SetUV(u0, v0);
        v[1].SetUV(u1, v0);
        v[2].SetUV(u1, v1);
        v[3].SetUV(u0, v1);
        for (auto& vertex : v)
            vertex.SetColor(color);
    }
};

// Quads side by side in one array, with their indices.
struct QuadStrip {
    std::vector<KS_VERTEX> vertices;
    std::vector<uint16_t> indices;

    explicit QuadStrip(uint32_t quads)
    {
        for (uint32_t q = 0; q < quads; ++q) {
            Quad quad(float(q % 100) * 10.0f, float(q / 100) * 10.0f, 8, 8);
            vertices.insert(vertices.end(), quad.v, quad.v + 4);
        }
        // 16-bit indices reach 65535: enough for the sizes used here.
        for (uint32_t q = 0; q < quads; ++q)
            for (uint16_t i : kQuadIndices)
                indices.push_back(static_cast<uint16_t>(q * 4 + i));
    }
};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { Init(1024, 768); }

    void Init(int width, int height)
    {
        renderer_ = std::make_unique<KCRenderer>();
        auto device = std::make_unique<RecordingDrawDevice>(width, height);
        device_ = device.get();
        ASSERT_EQ(renderer_->Init(std::move(device)), 1);
    }

    int DrawQuad(const Quad& quad, KCTexture* texture, uint32_t flags)
    {
        return renderer_->Draw(quad.v, texture, &flags, 4, kQuadIndices, 6);
    }

    const RecordingDrawDevice::DrawCall& LastCall() const { return device_->Calls().back(); }

    std::unique_ptr<KCRenderer> renderer_;
    RecordingDrawDevice* device_ = nullptr;
};

// Normalised coordinates of a design point at depth z, straight from the
// camera set-up: eye at (w/2, h/2, (h/2)/tan(pi/8)), the view turn of half a
// turn of yaw and roll, a 45-degree perspective of aspect (w+1)/(h+1) and the
// letter-box scale.
void ExpectedNormalised(double x, double y, double z, double designW, double designH, double letterX,
                        double letterY, double& ndcX, double& ndcY)
{
    const double t = std::tan(std::numbers::pi / 8.0);
    const double eyeZ = designH / 2.0 / t;
    const double aspect = (designW + 1.0) / (designH + 1.0);
    const double distance = eyeZ - z;
    ndcX = letterX * (x - designW / 2.0) * (1.0 / t / aspect) / distance;
    ndcY = letterY * -(y - designH / 2.0) * (1.0 / t) / distance;
}

// Where a design point lands in output pixels: its normalised coordinates
// through the output mapping, which puts the design rectangle's edges (at
// depth 0) on the whole pixels where the letter-boxed picture begins and
// ends, centred in the output.
void ExpectedScreen(float x, float y, float designW, float designH, float outW, float outH, float letterX,
                    float letterY, float& sx, float& sy, float z = 0)
{
    double left, top, right, bottom, ndcX, ndcY;
    ExpectedNormalised(0, 0, 0, designW, designH, letterX, letterY, left, top);
    ExpectedNormalised(designW, designH, 0, designW, designH, letterX, letterY, right, bottom);
    ExpectedNormalised(x, y, z, designW, designH, letterX, letterY, ndcX, ndcY);
    const double pixelLeft = std::round((outW - outW * letterX) / 2), pixelRight = std::round((outW + outW * letterX) / 2);
    const double pixelTop = std::round((outH - outH * letterY) / 2), pixelBottom = std::round((outH + outH * letterY) / 2);
    sx = float(pixelLeft + (ndcX - left) / (right - left) * (pixelRight - pixelLeft));
    sy = float(pixelTop + (ndcY - top) / (bottom - top) * (pixelBottom - pixelTop));
}

} // namespace

// ---------------------------------------------------------------------------
// Batching
// ---------------------------------------------------------------------------

TEST_F(RendererTest, BatchCountTable)
{
    KCTexture* a = renderer_->CreateTexture(4, 4);
    KCTexture* b = renderer_->CreateTexture(4, 4);
    const uint32_t base = RenderFlag::kTexturedQuads;
    struct Case {
        const char* name;
        uint32_t firstQuads;
        uint32_t secondFlags;
        KCTexture* secondTexture;
        size_t calls;
    };
    const Case cases[] = {
        {"equal state", 1, base, a, 1},
        {"antialiasing bit only", 1, base | RenderFlag::kAntialias, a, 1},
        {"texture change", 1, base, b, 2},
        {"additive bit", 1, base | RenderFlag::kAdditive, a, 2},
        {"camera bit", 1, base | RenderFlag::kCameraB, a, 2},
        // Bits without an effect of their own are compared all the same.
        {"bit 3", 1, base | 0x8, a, 2},
        {"bit 8", 1, base | 0x100, a, 2},
        {"depth test bit", 1, base | RenderFlag::kDepthTest, a, 2},
        {"lighting bit", 1, base | RenderFlag::kLighting, a, 2},
        {"wrap u bit", 1, base | RenderFlag::kWrapU, a, 2},
        {"wrap v bit", 1, base | RenderFlag::kWrapV, a, 2},
        {"a bit above 18", 1, base | 0x80000, a, 1},
        {"full batch then one more quad", 2047, base, a, 2},
        {"batch filled exactly", 2046, base, a, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->ClearLog();
        ASSERT_EQ(renderer_->BeginFrame(), 1);
        QuadStrip first(c.firstQuads);
        uint32_t flags = base;
        ASSERT_EQ(renderer_->Draw(first.vertices.data(), a, &flags, uint32_t(first.vertices.size()),
                                  first.indices.data(), uint32_t(first.indices.size())),
                  1);
        // 2047 quads are 8188 vertices: one more quad crosses 8192.
        QuadStrip second(2);
        ASSERT_EQ(renderer_->Draw(second.vertices.data(), c.secondTexture, &c.secondFlags, 8,
                                  second.indices.data(), 12),
                  1);
        ASSERT_EQ(renderer_->EndFrame(), 0);
        EXPECT_EQ(device_->Calls().size(), c.calls);
        size_t triangles = 0;
        for (const auto& call : device_->Calls())
            triangles += size_t(call.TriangleCount());
        EXPECT_EQ(triangles, size_t(c.firstQuads + 2) * 2);
    }
}

TEST_F(RendererTest, DrawLargerThanTheBatchIsCutAtPrimitiveBoundaries)
{
    const uint32_t flags = RenderFlag::kTexturedQuads;
    // 3000 quads: 12000 vertices and 18000 indices.
    QuadStrip strip(3000);
    ASSERT_EQ(renderer_->BeginFrame(), 1);
    EXPECT_EQ(renderer_->Draw(strip.vertices.data(), nullptr, &flags, uint32_t(strip.vertices.size()),
                              strip.indices.data(), uint32_t(strip.indices.size())),
              1);
    renderer_->EndFrame();
    ASSERT_EQ(device_->Calls().size(), 2u);
    size_t triangles = 0;
    for (const auto& call : device_->Calls()) {
        EXPECT_LE(call.vertices.size(), KCRenderer::kBatchVertices);
        triangles += size_t(call.TriangleCount());
    }
    EXPECT_EQ(triangles, 6000u);
    // Every quad keeps its own corners: the last one drawn is the last quad.
    const auto& last = device_->Calls().back();
    const auto& corner = last.Indexed(last.indices.size() - 2);
    Quad expected(float(2999 % 100) * 10.0f, float(2999 / 100) * 10.0f, 8, 8);
    float sx, sy;
    ExpectedScreen(expected.v[2].x, expected.v[2].y, 1024, 768, 1024, 768, 1, 1, sx, sy);
    EXPECT_NEAR(corner.x, sx, 0.01f);
    EXPECT_NEAR(corner.y, sy, 0.01f);
}

TEST_F(RendererTest, DrawWithoutIndicesLargerThanTheBatch)
{
    // 9000 vertices of a triangle list: 3000 triangles in two parts.
    std::vector<KS_VERTEX> vertices(9000);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].SetPosition(float(i % 3) * 4.0f, float(i % 2) * 4.0f, 0.0f);
    const uint32_t flags = RenderFlag::kTexturedQuads;
    renderer_->BeginFrame();
    EXPECT_EQ(renderer_->Draw(vertices.data(), nullptr, &flags, 9000, nullptr, 0), 1);
    renderer_->EndFrame();
    size_t triangles = 0;
    for (const auto& call : device_->Calls()) {
        EXPECT_LE(call.vertices.size(), KCRenderer::kBatchVertices);
        triangles += size_t(call.TriangleCount());
    }
    EXPECT_EQ(triangles, 3000u);
}

// Vertices left over after the last whole triangle of a draw without
// indices are not drawn, and do not shift the triangles of the draws that
// share its batch.
TEST_F(RendererTest, DrawWithoutIndicesLeavesTheNextDrawWhole)
{
    Quad stray(0, 0, 10, 10); // four vertices: one triangle and one left over
    const uint32_t flags = RenderFlag::kTexturedQuads;
    renderer_->BeginFrame();
    ASSERT_EQ(renderer_->Draw(stray.v, nullptr, &flags, 4, nullptr, 0), 1);
    DrawQuad(Quad(100, 200, 50, 60), nullptr, flags);
    renderer_->EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    const auto& call = LastCall();
    ASSERT_EQ(call.TriangleCount(), 3);
    // The quad's two triangles: corners 0, 1, 2 and 0, 2, 3.
    const float corners[6][2] = {{100, 200}, {150, 200}, {150, 260}, {100, 200}, {150, 260}, {100, 260}};
    for (int i = 0; i < 6; ++i) {
        float sx, sy;
        ExpectedScreen(corners[i][0], corners[i][1], 1024, 768, 1024, 768, 1, 1, sx, sy);
        EXPECT_NEAR(call.Indexed(3 + size_t(i)).x, sx, 0.01f) << i;
        EXPECT_NEAR(call.Indexed(3 + size_t(i)).y, sy, 0.01f) << i;
    }
}

TEST_F(RendererTest, RefusedAndEmptyDraws)
{
    Quad quad(0, 0, 10, 10);
    const uint32_t flags = RenderFlag::kTexturedQuads;
    const uint16_t outside[6] = {0, 1, 2, 0, 2, 4};
    renderer_->BeginFrame();
    EXPECT_EQ(renderer_->Draw(quad.v, nullptr, nullptr, 4, kQuadIndices, 6), 0);
    EXPECT_EQ(renderer_->Draw(quad.v, nullptr, &flags, 4, outside, 6), -1);
    EXPECT_EQ(renderer_->Draw(nullptr, nullptr, &flags, 4, kQuadIndices, 6), -1);
    EXPECT_EQ(renderer_->Draw(quad.v, nullptr, &flags, 4, nullptr, 6), -1);
    renderer_->EndFrame();
    EXPECT_TRUE(device_->Calls().empty());
}

// The device state that each word leaves, in sequence: every group of bits
// acts only when it changes, so some steps keep what an earlier one set.
TEST_F(RendererTest, FlagsSetBlendAndFilterOnTheDevice)
{
    struct Step {
        uint32_t flags;
        BlendMode blend;
        FilterMode filter;
    };
    const Step steps[] = {
        {0x2432, BlendMode::Alpha, FilterMode::Linear},
        {0x2436, BlendMode::Additive, FilterMode::Linear},
        {0x2437, BlendMode::None, FilterMode::Linear},    // bit 0 becomes set
        {0x2436, BlendMode::None, FilterMode::Linear},    // bit 0 cleared, bit 1 unchanged: still off
        {0x2434, BlendMode::None, FilterMode::Linear},    // bit 1 cleared
        {0x2436, BlendMode::Additive, FilterMode::Linear},// bit 1 set again
        {0x2406, BlendMode::Additive, FilterMode::Nearest},// filter 0 after 3
        {0x2416, BlendMode::Additive, FilterMode::Nearest},// filter 1 after 0: unchanged
        {0x2476, BlendMode::Additive, FilterMode::Nearest},// filter 7: no change
        {0x2422, BlendMode::Alpha, FilterMode::Linear},
    };
    KCTexture* texture = renderer_->CreateTexture(2, 2);
    renderer_->BeginFrame();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << step.flags);
        DrawQuad(Quad(0, 0, 10, 10), texture, step.flags);
        renderer_->Flush();
        ASSERT_FALSE(device_->Calls().empty());
        EXPECT_EQ(LastCall().state.blend, step.blend);
        EXPECT_EQ(LastCall().state.filter, step.filter);
        EXPECT_EQ(LastCall().state.flags, step.flags);
    }
    renderer_->EndFrame();
}

TEST_F(RendererTest, CameraBitChoosesTheCamera)
{
    EXPECT_EQ(&renderer_->GetCurrentCamera(), &renderer_->GetCameraB()); // the word after a reset has it
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 10, 10), nullptr, RenderFlag::kTexturedQuads);
    EXPECT_EQ(&renderer_->GetCurrentCamera(), &renderer_->GetCameraA());
    DrawQuad(Quad(0, 0, 10, 10), nullptr, RenderFlag::kTexturedQuads | RenderFlag::kCameraB);
    EXPECT_EQ(&renderer_->GetCurrentCamera(), &renderer_->GetCameraB());
    renderer_->EndFrame();
}

TEST_F(RendererTest, TextureIsBoundOnlyWithTheTexturedBit)
{
    KCTexture* texture = renderer_->CreateTexture(2, 2);
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 10, 10), texture, RenderFlag::kTexturedQuads);
    renderer_->Flush();
    EXPECT_NE(LastCall().texture, nullptr);
    DrawQuad(Quad(0, 0, 10, 10), texture, RenderFlag::kTexturedQuads & ~RenderFlag::kTextured);
    renderer_->Flush();
    EXPECT_EQ(LastCall().texture, nullptr);
    EXPECT_EQ(renderer_->GetCurrentTexture(), nullptr);
    renderer_->EndFrame();
}

TEST_F(RendererTest, PrimitiveKindsFourToSevenDrawNothing)
{
    renderer_->BeginFrame();
    for (uint32_t kind : {4u, 5u, 7u})
        DrawQuad(Quad(0, 0, 10, 10), nullptr, WithKind(RenderFlag::kTexturedQuads, kind));
    renderer_->Flush();
    EXPECT_TRUE(device_->Calls().empty());
    DrawQuad(Quad(0, 0, 10, 10), nullptr, RenderFlag::kTexturedQuads);
    renderer_->EndFrame();
    EXPECT_EQ(device_->Calls().size(), 1u);
}

// ---------------------------------------------------------------------------
// Points, lines and point sprites
// ---------------------------------------------------------------------------

namespace {

KS_VERTEX At(float x, float y, uint32_t color = 0xFFFFFFFF, float u = 0, float v = 0)
{
    KS_VERTEX vertex;
    vertex.SetPosition(x, y, 0);
    vertex.SetColor(color);
    vertex.SetUV(u, v);
    return vertex;
}

// The quads of a call: each pair of triangles (0, 1, 2) (0, 2, 3) as its
// four corners in order.
std::vector<std::array<Platform::DrawVertex, 4>> QuadsOf(const RecordingDrawDevice::DrawCall& call)
{
    std::vector<std::array<Platform::DrawVertex, 4>> quads;
    for (size_t t = 0; t + 5 < call.indices.size(); t += 6)
        quads.push_back({call.Indexed(t), call.Indexed(t + 1), call.Indexed(t + 2), call.Indexed(t + 5)});
    return quads;
}

struct Box {
    float x0, y0, x1, y1;
};

Box BoxOf(const std::array<Platform::DrawVertex, 4>& quad)
{
    Box box{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (const auto& v : quad) {
        box.x0 = std::min(box.x0, v.x);
        box.y0 = std::min(box.y0, v.y);
        box.x1 = std::max(box.x1, v.x);
        box.y1 = std::max(box.y1, v.y);
    }
    return box;
}

void ExpectBox(const Box& box, float x0, float y0, float x1, float y1)
{
    EXPECT_EQ(box.x0, x0);
    EXPECT_EQ(box.y0, y0);
    EXPECT_EQ(box.x1, x1);
    EXPECT_EQ(box.y1, y1);
}

} // namespace

// Each point is the design pixel it names, with its vertex's colour and
// texture coordinates; a point at a fractional position covers the pixel
// about it, still one design pixel in size.
TEST_F(RendererTest, PointsAreOneDesignPixelQuads)
{
    const KS_VERTEX points[3] = {At(10, 20, 0xFF112233, 0.25f, 0.5f), At(0, 0, 0x80FFFFFF), At(100.5f, 7.25f)};
    const uint32_t flags = WithKind(RenderFlag::kTexturedQuads, 0);
    KCTexture* texture = renderer_->CreateTexture(4, 4);
    renderer_->BeginFrame();
    ASSERT_EQ(renderer_->Draw(points, texture, &flags, 3, nullptr, 0), 1);
    renderer_->EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    const auto quads = QuadsOf(LastCall());
    ASSERT_EQ(quads.size(), 3u);
    ExpectBox(BoxOf(quads[0]), 10, 20, 11, 21);
    ExpectBox(BoxOf(quads[1]), 0, 0, 1, 1);
    ExpectBox(BoxOf(quads[2]), 100.5f, 7.25f, 101.5f, 8.25f);
    for (const auto& corner : quads[0]) {
        EXPECT_EQ(corner.Color(), 0xFF112233u);
        EXPECT_FLOAT_EQ(corner.u, 0.25f);
        EXPECT_FLOAT_EQ(corner.v, 0.5f);
    }
    EXPECT_EQ(quads[1][2].Color(), 0x80FFFFFFu);
    EXPECT_NE(LastCall().texture, nullptr);
}

// Indexed points, and points on a letter-boxed screen: one design pixel
// is 1.40625 device pixels there.
TEST_F(RendererTest, IndexedPointsOnALetterBoxedScreen)
{
    Init(1920, 1080);
    renderer_->SetScreenSize(1920, 1080);
    renderer_->SetMode(1024, 768, true, true);
    const KS_VERTEX points[2] = {At(0, 0), At(512, 384)};
    const uint16_t indices[3] = {1, 0, 1};
    const uint32_t flags = WithKind(RenderFlag::kTexturedQuads, 0);
    renderer_->BeginFrame();
    ASSERT_EQ(renderer_->Draw(points, nullptr, &flags, 2, indices, 3), 1);
    renderer_->EndFrame();
    const auto quads = QuadsOf(LastCall());
    ASSERT_EQ(quads.size(), 3u);
    ExpectBox(BoxOf(quads[0]), 960, 540, 960 + 1.40625f, 540 + 1.40625f);
    ExpectBox(BoxOf(quads[1]), 240, 0, 240 + 1.40625f, 1.40625f);
}

// A line is a quad one design pixel wide between the centres of the pixels
// its ends name, coloured from its ends; a line of no length draws nothing,
// and a vertex left over after the last pair is not drawn.
TEST_F(RendererTest, LinesAreOnePixelWideQuadsAlongThem)
{
    const KS_VERTEX lines[7] = {At(0, 5, 0xFFFF0000), At(10, 5, 0xFF0000FF), // across
                                At(3, 0), At(3, 8),                           // down
                                At(20, 20), At(20, 20),                       // no length
                                At(50, 50)};                                  // left over
    const uint32_t flags = WithKind(RenderFlag::kTexturedQuads, 1);
    renderer_->BeginFrame();
    ASSERT_EQ(renderer_->Draw(lines, nullptr, &flags, 7, nullptr, 0), 1);
    renderer_->EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    const auto quads = QuadsOf(LastCall());
    ASSERT_EQ(quads.size(), 2u);
    ExpectBox(BoxOf(quads[0]), 0.5f, 5, 10.5f, 6);
    ExpectBox(BoxOf(quads[1]), 3, 0.5f, 4, 8.5f);
    for (const auto& corner : quads[0])
        EXPECT_EQ(corner.Color(), corner.x < 5 ? 0xFFFF0000u : 0xFF0000FFu) << corner.x;
}

// A slanting line is one design pixel wide across its minor axis, as a
// rasterised line lights one pixel per step along its major one; its ends
// lie on the centres of the pixels they name.
TEST_F(RendererTest, SlantingLinesAreOnePixelAcrossTheMinorAxis)
{
    const KS_VERTEX lines[4] = {At(10, 10), At(40, 50),   // more down than across
                                At(60, 10), At(100, 20)}; // more across than down
    const uint32_t flags = WithKind(RenderFlag::kTexturedQuads, 1);
    renderer_->BeginFrame();
    renderer_->Draw(lines, nullptr, &flags, 4, nullptr, 0);
    renderer_->EndFrame();
    const auto quads = QuadsOf(LastCall());
    ASSERT_EQ(quads.size(), 2u);
    struct Expected {
        float ax, ay, bx, by; // pixel centres of the ends
        float acrossX, acrossY;
    };
    const Expected expected[2] = {{10.5f, 10.5f, 40.5f, 50.5f, 1, 0}, {60.5f, 10.5f, 100.5f, 20.5f, 0, 1}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& q = quads[i];
        const Expected& e = expected[i];
        // Corners 0 and 3 lie across the start, 1 and 2 across the end.
        EXPECT_EQ(std::abs(q[3].x - q[0].x), e.acrossX);
        EXPECT_EQ(std::abs(q[3].y - q[0].y), e.acrossY);
        EXPECT_EQ(std::abs(q[2].x - q[1].x), e.acrossX);
        EXPECT_EQ(std::abs(q[2].y - q[1].y), e.acrossY);
        EXPECT_EQ((q[0].x + q[3].x) / 2, e.ax);
        EXPECT_EQ((q[0].y + q[3].y) / 2, e.ay);
        EXPECT_EQ((q[1].x + q[2].x) / 2, e.bx);
        EXPECT_EQ((q[1].y + q[2].y) / 2, e.by);
    }
}

// A point sprite is a square of the point size about its pixel's centre,
// showing the whole texture; the size is at least 1 and returns to 1 with a
// device reset.
TEST_F(RendererTest, PointSpritesAreSquaresOfThePointSize)
{
    EXPECT_EQ(renderer_->GetPointSize(), 1.0f);
    renderer_->SetPointSize(0.25f);
    EXPECT_EQ(renderer_->GetPointSize(), 1.0f);
    KCTexture* texture = renderer_->CreateTexture(8, 8);
    const KS_VERTEX sprites[2] = {At(50, 50, 0xFF00FF00, 0.7f, 0.7f), At(0, 0)};
    const uint32_t flags = WithKind(RenderFlag::kTexturedQuads, 3);
    renderer_->BeginFrame();
    renderer_->Draw(sprites, texture, &flags, 1, nullptr, 0);
    renderer_->SetPointSize(4); // the sprite drawn before keeps size 1
    EXPECT_EQ(device_->Calls().size(), 1u);
    renderer_->Draw(sprites, texture, &flags, 2, nullptr, 0);
    renderer_->EndFrame();
    ASSERT_EQ(device_->Calls().size(), 2u);
    const auto small = QuadsOf(device_->Calls()[0]);
    ASSERT_EQ(small.size(), 1u);
    ExpectBox(BoxOf(small[0]), 50, 50, 51, 51);
    const auto quads = QuadsOf(LastCall());
    ASSERT_EQ(quads.size(), 2u);
    ExpectBox(BoxOf(quads[0]), 48.5f, 48.5f, 52.5f, 52.5f);
    ExpectBox(BoxOf(quads[1]), -1.5f, -1.5f, 2.5f, 2.5f);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(quads[0][size_t(k)].u, uv[k][0]) << k;
        EXPECT_EQ(quads[0][size_t(k)].v, uv[k][1]) << k;
        EXPECT_EQ(quads[0][size_t(k)].Color(), 0xFF00FF00u);
    }
    renderer_->SetDeviceStateForTesting(KCRenderer::DeviceState::Resettable);
    EXPECT_EQ(renderer_->BeginFrame(), -110);
    EXPECT_EQ(renderer_->GetPointSize(), 1.0f);
}

// Points, lines and sprites follow the batch rules of every draw: one batch
// while the word and the texture stay, a new one when the kind changes, and
// a draw larger than the batch cut into parts.
TEST_F(RendererTest, PrimitivesFollowTheBatchRules)
{
    std::vector<KS_VERTEX> many;
    for (int i = 0; i < 9000; ++i)
        many.push_back(At(float(i % 1000), float(i / 1000)));
    const uint32_t points = WithKind(RenderFlag::kTexturedQuads, 0);
    const uint32_t lines = WithKind(RenderFlag::kTexturedQuads, 1);
    renderer_->BeginFrame();
    renderer_->Draw(many.data(), nullptr, &points, 10, nullptr, 0);
    renderer_->Draw(many.data(), nullptr, &points, 10, nullptr, 0);
    renderer_->Flush();
    ASSERT_EQ(device_->Calls().size(), 1u);
    EXPECT_EQ(QuadsOf(LastCall()).size(), 20u);
    renderer_->Draw(many.data(), nullptr, &points, 10, nullptr, 0);
    renderer_->Draw(many.data(), nullptr, &lines, 10, nullptr, 0);
    renderer_->Flush();
    ASSERT_EQ(device_->Calls().size(), 3u);
    EXPECT_EQ(QuadsOf(device_->Calls()[1]).size(), 10u);
    EXPECT_EQ(QuadsOf(device_->Calls()[2]).size(), 5u);
    device_->ClearLog();
    renderer_->Draw(many.data(), nullptr, &points, 9000, nullptr, 0);
    renderer_->EndFrame();
    ASSERT_EQ(device_->Calls().size(), 2u);
    EXPECT_EQ(QuadsOf(device_->Calls()[0]).size() + QuadsOf(device_->Calls()[1]).size(), 9000u);
}

// ---------------------------------------------------------------------------
// Matrices, camera and projection
// ---------------------------------------------------------------------------

TEST(Geometry, ColourAndTextureScrollReachEveryVertex)
{
    KS_GEOMETRY geometry;
    EXPECT_EQ(geometry.GetColor(), 0u);
    geometry.SetColor(0xFF00FF00); // no vertices: nothing to write
    geometry.ScrollTexCoords(1, 1);
    Quad quad(0, 0, 10, 10, 0xFF123456, 0.25f, 0.5f, 0.75f, 1.0f);
    geometry.SetVertices(quad.v, 4);
    geometry.SetIndices(const_cast<uint16_t*>(kQuadIndices), 6);
    EXPECT_EQ(geometry.GetColor(), 0xFF123456u);
    geometry.SetColor(0x80FF0000);
    geometry.ScrollTexCoords(0.5f, -0.25f);
    for (const KS_VERTEX& v : quad.v)
        EXPECT_EQ(v.color, 0x80FF0000u);
    EXPECT_FLOAT_EQ(quad.v[0].u, 0.75f);
    EXPECT_FLOAT_EQ(quad.v[0].v, 0.25f);
    EXPECT_FLOAT_EQ(quad.v[2].u, 1.25f);
    EXPECT_FLOAT_EQ(quad.v[2].v, 0.75f);
}

TEST(Matrix, MultiplyRotateAndCompose)
{
    const KS_MATRIX t = KS_MATRIX::Translation(10, 0, 0);
    const KS_MATRIX s = KS_MATRIX::Scaling(2, 2, 2);
    KS_MATRIX m;
    m.Multiply(t, s); // s x t: scale first, then translate
    float x = 1, y = 1, z = 0;
    m.TransformPoint(x, y, z);
    EXPECT_FLOAT_EQ(x, 12);
    EXPECT_FLOAT_EQ(y, 2);

    // Turned about Z first, then X: (1, 0, 0) -> (0, 1, 0) -> (0, 0, 1).
    KS_MATRIX r;
    r.RotateXYZ(std::numbers::pi_v<float> / 2, 0, std::numbers::pi_v<float> / 2);
    x = 1, y = 0, z = 0;
    r.TransformPoint(x, y, z);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    EXPECT_NEAR(z, 1, 1e-6);

    // p - pivot, scaled, turned, moved: the pivot lands on the position.
    KS_TRANSFORM3 transform;
    transform.SetPivot(5, 5, 0);
    transform.SetScale(2, 3, 1);
    transform.SetRotationZ(std::numbers::pi_v<float> / 2);
    transform.SetPosition(100, 200, 0);
    KS_MATRIX c;
    c.Compose(transform);
    x = 5, y = 5, z = 0;
    c.TransformPoint(x, y, z);
    EXPECT_NEAR(x, 100, 1e-4);
    EXPECT_NEAR(y, 200, 1e-4);
    x = 6, y = 5, z = 0; // one unit right of the pivot: scaled to 2, turned onto +y
    c.TransformPoint(x, y, z);
    EXPECT_NEAR(x, 100, 1e-4);
    EXPECT_NEAR(y, 202, 1e-4);
}

TEST(Matrix, ViewTurnAndPerspective)
{
    const KS_MATRIX view = KS_MATRIX::RotationYawPitchRoll(std::numbers::pi_v<float>, 0, std::numbers::pi_v<float>);
    EXPECT_NEAR(view.m[0][0], 1, 1e-6);
    EXPECT_NEAR(view.m[1][1], -1, 1e-6);
    EXPECT_NEAR(view.m[2][2], -1, 1e-6);
    const KS_MATRIX p = KS_MATRIX::PerspectiveFovLH(std::numbers::pi_v<float> / 2, 2.0f, 1.0f, 11.0f);
    float out[4];
    p.Transform(0, 0, 1, out); // the near plane: depth 0
    EXPECT_NEAR(out[2] / out[3], 0, 1e-6);
    p.Transform(0, 0, 11, out); // the far plane: depth 1
    EXPECT_NEAR(out[2] / out[3], 1, 1e-6);
    p.Transform(2, 1, 1, out); // 90 degrees, aspect 2: x 2 and y 1 at depth 1 are the corner
    EXPECT_NEAR(out[0] / out[3], 1, 1e-6);
    EXPECT_NEAR(out[1] / out[3], 1, 1e-6);
}

TEST(Camera, SetupForTheDesignSize)
{
    KCCamera camera;
    camera.Setup(1024, 768);
    const float eyeZ = 384.0f / std::tan(std::numbers::pi_v<float> / 8);
    EXPECT_FLOAT_EQ(camera.GetEye().z, eyeZ);
    const KS_MATRIX& m = camera.GetMatrix();
    EXPECT_FLOAT_EQ(m.m[0][0], 1); // right = x
    EXPECT_FLOAT_EQ(m.m[1][1], 1); // up = y
    EXPECT_FLOAT_EQ(m.m[2][2], 1); // look = z
    EXPECT_FLOAT_EQ(m.m[3][0], -512);
    EXPECT_FLOAT_EQ(m.m[3][1], -384);
    EXPECT_FLOAT_EQ(m.m[3][2], -eyeZ);
}

TEST_F(RendererTest, ProjectedCornersInAWindow)
{
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 1024, 768), nullptr, RenderFlag::kTexturedQuads);
    DrawQuad(Quad(100, 200, 50, 60), nullptr, RenderFlag::kTexturedQuads);
    renderer_->EndFrame();
    const auto& call = LastCall();
    ASSERT_EQ(call.vertices.size(), 8u);
    const float corners[8][2] = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768},
                                 {100, 200}, {150, 200}, {150, 260}, {100, 260}};
    for (int i = 0; i < 8; ++i) {
        float sx, sy;
        ExpectedScreen(corners[i][0], corners[i][1], 1024, 768, 1024, 768, 1, 1, sx, sy);
        EXPECT_NEAR(call.vertices[i].x, sx, 0.01f) << i;
        EXPECT_NEAR(call.vertices[i].y, sy, 0.01f) << i;
    }
    // The design rectangle's corners land exactly on the output's, and
    // whole design pixels on whole device pixels.
    EXPECT_EQ(call.vertices[0].x, 0.0f);
    EXPECT_EQ(call.vertices[0].y, 0.0f);
    EXPECT_EQ(call.vertices[2].x, 1024.0f);
    EXPECT_EQ(call.vertices[2].y, 768.0f);
    EXPECT_EQ(call.vertices[4].x, 100.0f);
    EXPECT_EQ(call.vertices[4].y, 200.0f);
    EXPECT_EQ(call.vertices[6].x, 150.0f);
    EXPECT_EQ(call.vertices[6].y, 260.0f);
}

// At scale 1 every whole design position lands on a whole device pixel,
// across the whole screen: SDL's software renderer truncates positions, so
// a hair below a whole pixel would move an edge by one.
TEST_F(RendererTest, WholeDesignPixelsLandOnWholeDevicePixels)
{
    renderer_->BeginFrame();
    for (int y = 0; y <= 768; y += 16)
        for (int x = 0; x <= 1024; x += 16)
            DrawQuad(Quad(float(x), float(y), 1, 1), nullptr, RenderFlag::kTexturedQuads);
    renderer_->EndFrame();
    int off = 0, checked = 0;
    for (const auto& call : device_->Calls())
        for (const auto& v : call.vertices) {
            ++checked;
            off += (v.x != std::round(v.x) || v.y != std::round(v.y)) ? 1 : 0;
        }
    EXPECT_EQ(checked, 65 * 49 * 4);
    EXPECT_EQ(off, 0);
}

TEST_F(RendererTest, LetterBoxOnAWideDesktop)
{
    Init(1920, 1080);
    renderer_->SetScreenSize(1920, 1080);
    renderer_->SetMode(1024, 768, true, true);
    EXPECT_EQ(renderer_->GetBackBufferWidth(), 1920);
    EXPECT_EQ(renderer_->GetBackBufferHeight(), 1080);
    const KS_MATRIX& box = renderer_->GetLetterBoxMatrix();
    EXPECT_FLOAT_EQ(box.m[0][0], 0.75f); // 1.40625 / 1.875
    EXPECT_FLOAT_EQ(box.m[1][1], 1.0f);

    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 1024, 768), nullptr, RenderFlag::kTexturedQuads);
    renderer_->EndFrame();
    const auto& call = LastCall();
    const float corners[4][2] = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};
    for (int i = 0; i < 4; ++i) {
        float sx, sy;
        ExpectedScreen(corners[i][0], corners[i][1], 1024, 768, 1920, 1080, 0.75f, 1, sx, sy);
        EXPECT_NEAR(call.vertices[i].x, sx, 0.01f) << i;
        EXPECT_NEAR(call.vertices[i].y, sy, 0.01f) << i;
    }
    // The design picture is 1440 pixels wide, 240 from each side.
    EXPECT_EQ(call.vertices[0].x, 240.0f);
    EXPECT_EQ(call.vertices[1].x, 1680.0f);
    EXPECT_EQ(call.vertices[0].y, 0.0f);
    EXPECT_EQ(call.vertices[2].y, 1080.0f);
}

TEST_F(RendererTest, LetterBoxCases)
{
    struct Case {
        int screenW, screenH;
        bool fullscreen, keepAspect;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {1920, 1080, true, true, 0.75f, 1.0f},
        {1280, 1024, true, true, 1.0f, 0.9375f}, // 1.25 / 1.3333
        {1024, 768, true, true, 1.0f, 1.0f},     // the design size itself
        {1920, 1080, true, false, 1.0f, 1.0f},   // stretched
        {1920, 1080, false, true, 1.0f, 1.0f},   // windowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << " " << c.fullscreen << c.keepAspect);
        Init(c.screenW, c.screenH);
        renderer_->SetScreenSize(c.screenW, c.screenH);
        renderer_->SetMode(1024, 768, c.fullscreen, c.keepAspect);
        EXPECT_NEAR(renderer_->GetLetterBoxMatrix().m[0][0], c.scaleX, 1e-6);
        EXPECT_NEAR(renderer_->GetLetterBoxMatrix().m[1][1], c.scaleY, 1e-6);
        const bool screenBuffer = c.fullscreen && c.keepAspect;
        EXPECT_EQ(renderer_->GetBackBufferWidth(), screenBuffer ? c.screenW : 1024);

        // The design picture lands centred on the output at the scaled size
        // (the bars are what is left), its edges on whole pixels.
        renderer_->BeginFrame();
        DrawQuad(Quad(0, 0, 1024, 768), nullptr, RenderFlag::kTexturedQuads);
        renderer_->EndFrame();
        const auto& call = LastCall();
        const float pictureW = float(c.screenW) * c.scaleX, pictureH = float(c.screenH) * c.scaleY;
        const float left = (float(c.screenW) - pictureW) / 2, top = (float(c.screenH) - pictureH) / 2;
        EXPECT_EQ(call.vertices[0].x, left);
        EXPECT_EQ(call.vertices[0].y, top);
        EXPECT_EQ(call.vertices[2].x, left + pictureW);
        EXPECT_EQ(call.vertices[2].y, top + pictureH);
    }
}

TEST_F(RendererTest, WorldTransformAndDepthGoThroughTheProjection)
{
    KS_TRANSFORM3 transform;
    transform.SetPosition(100, 50, 0);
    renderer_->SetWorldTransform(transform);
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 10, 10), nullptr, RenderFlag::kTexturedQuads);
    renderer_->Flush();
    float sx, sy;
    ExpectedScreen(100, 50, 1024, 768, 1024, 768, 1, 1, sx, sy);
    EXPECT_NEAR(LastCall().vertices[0].x, sx, 0.01f);
    EXPECT_NEAR(LastCall().vertices[0].y, sy, 0.01f);

    // Twice as far from the eye: half the size about the middle.
    renderer_->SetWorldTransform(KS_TRANSFORM3{});
    const float eyeZ = 384.0f / std::tan(std::numbers::pi_v<float> / 8);
    DrawQuad(Quad(0, 0, 1024, 768, 0xFFFFFFFF, 0, 0, 1, 1, -eyeZ), nullptr, RenderFlag::kTexturedQuads);
    renderer_->Flush();
    EXPECT_NEAR(LastCall().vertices[0].x, 256, 0.05f);
    EXPECT_NEAR(LastCall().vertices[0].y, 192, 0.05f);
    EXPECT_NEAR(LastCall().vertices[2].x, 768, 0.05f);
    EXPECT_NEAR(LastCall().vertices[2].y, 576, 0.05f);
    ExpectedScreen(1024, 768, 1024, 768, 1024, 768, 1, 1, sx, sy, -eyeZ);
    EXPECT_NEAR(LastCall().vertices[2].x, sx, 0.01f);
    EXPECT_NEAR(LastCall().vertices[2].y, sy, 0.01f);

    // Behind the eye: dropped, not drawn mirrored.
    device_->ClearLog();
    DrawQuad(Quad(0, 0, 10, 10, 0xFFFFFFFF, 0, 0, 1, 1, 2 * eyeZ), nullptr, RenderFlag::kTexturedQuads);
    renderer_->EndFrame();
    EXPECT_TRUE(device_->Calls().empty());
}

// ---------------------------------------------------------------------------
// Frames and device resets
// ---------------------------------------------------------------------------

namespace {
int gResets = 0;
int32_t CountReset(uintptr_t)
{
    ++gResets;
    return 1;
}
} // namespace

TEST_F(RendererTest, FrameResults)
{
    EXPECT_EQ(renderer_->EndFrame(), -1);
    EXPECT_EQ(renderer_->BeginFrame(), 1);
    EXPECT_FALSE(renderer_->IsIdle());
    EXPECT_EQ(renderer_->BeginFrame(), -1);
    EXPECT_EQ(renderer_->EndFrame(), 0);
    EXPECT_EQ(renderer_->EndFrame(), -1);
    EXPECT_EQ(device_->PresentCount(), 1);
    ASSERT_EQ(device_->Clears().size(), 1u);
    EXPECT_EQ(device_->Clears()[0], 0xFF444444u);
    renderer_->SetClearColor(0xFF000000);
    renderer_->BeginFrame();
    EXPECT_EQ(device_->Clears().back(), 0xFF000000u);
    renderer_->EndFrame();
}

TEST_F(RendererTest, LostDeviceSkipsFramesUntilItCanBeReset)
{
    gResets = 0;
    AppDeviceReset = KCCallback::Create(&CountReset, "reset", 0);
    KCTexture* texture = renderer_->CreateTexture(2, 2);
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 10, 10), texture, RenderFlag::kTexturedQuads | RenderFlag::kAdditive);
    renderer_->EndFrame();
    EXPECT_NE(renderer_->GetStateFlags(), RenderFlag::kAfterReset);

    renderer_->SetDeviceStateForTesting(KCRenderer::DeviceState::Lost);
    EXPECT_EQ(renderer_->BeginFrame(), -1);
    EXPECT_EQ(renderer_->BeginFrame(), -1);
    EXPECT_TRUE(renderer_->IsIdle());
    EXPECT_EQ(gResets, 0);

    renderer_->SetDeviceStateForTesting(KCRenderer::DeviceState::Resettable);
    EXPECT_EQ(renderer_->BeginFrame(), -110);
    EXPECT_EQ(gResets, 1);
    EXPECT_EQ(device_->ResetCount(), 1);
    EXPECT_EQ(renderer_->GetDeviceState(), KCRenderer::DeviceState::Working);
    EXPECT_EQ(renderer_->GetStateFlags(), RenderFlag::kAfterReset);
    EXPECT_TRUE(renderer_->IsIdle());

    // The next pass draws again, with the texture it had.
    device_->ClearLog();
    EXPECT_EQ(renderer_->BeginFrame(), 1);
    DrawQuad(Quad(0, 0, 10, 10), texture, RenderFlag::kTexturedQuads);
    renderer_->EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    EXPECT_TRUE(device_->IsLive(LastCall().texture));

    // The event pump's hook leads to the same path.
    renderer_->NotifyDeviceReset();
    EXPECT_EQ(renderer_->BeginFrame(), -110);
    EXPECT_EQ(gResets, 2);

    delete AppDeviceReset;
    AppDeviceReset = nullptr;
}

TEST_F(RendererTest, SetModeResetsOnlyOnAChange)
{
    gResets = 0;
    AppDeviceReset = KCCallback::Create(&CountReset, "reset", 0);
    renderer_->SetMode(1024, 768, false, false);
    EXPECT_EQ(gResets, 0);
    renderer_->SetMode(800, 600, false, false);
    EXPECT_EQ(gResets, 1);
    EXPECT_EQ(renderer_->GetDesignWidth(), 800);
    EXPECT_EQ(renderer_->GetBackBufferHeight(), 600);
    EXPECT_EQ(renderer_->GetCurrentCamera().GetEye().x, 400);
    delete AppDeviceReset;
    AppDeviceReset = nullptr;
}

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------

TEST_F(RendererTest, DefaultTextureIsOpaqueWhite)
{
    KCTexture* texture = renderer_->GetDefaultTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 16);
    EXPECT_EQ(texture->GetHeight(), 16);
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 10, 10), texture, RenderFlag::kTexturedQuads);
    renderer_->EndFrame();
    const auto pixels = device_->TexturePixels(LastCall().texture);
    ASSERT_EQ(pixels.size(), 256u);
    for (uint32_t p : pixels)
        ASSERT_EQ(p, 0xFFFFFFFFu);
}

TEST_F(RendererTest, LoadingAndReleasingTextures)
{
    KelTest::TempDir dir;
    Platform::Image image;
    image.width = 3;
    image.height = 2;
    image.pixels = {0xFF010203, 0xFF040506, 0x80070809, 1, 2, 3};
    const std::string path = (dir.Path() / "small.png").string();
    ASSERT_TRUE(Platform::SavePng(path, image));
    const std::string bytes = KelTest::ReadFile(path);

    KCTexture* fromFile = renderer_->LoadTexture(path);
    KCTexture* fromMemory = renderer_->LoadTextureFromMemory(bytes.data(), bytes.size(), "png");
    for (KCTexture* t : {fromFile, fromMemory}) {
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t, renderer_->GetDefaultTexture());
        EXPECT_EQ(t->GetWidth(), 3);
        EXPECT_EQ(t->GetHeight(), 2);
        EXPECT_TRUE(t->IsOnDevice());
    }
    EXPECT_EQ(renderer_->GetTextureCount(), 3u);

    // Failures give the default texture.
    EXPECT_EQ(renderer_->LoadTexture(""), renderer_->GetDefaultTexture());
    EXPECT_EQ(renderer_->LoadTexture((dir.Path() / "none.png").string()), renderer_->GetDefaultTexture());
    EXPECT_EQ(renderer_->LoadTextureFromMemory("junk", 4, "png"), renderer_->GetDefaultTexture());
    device_->FailTextureCreation(true);
    EXPECT_EQ(renderer_->LoadTexture(path), renderer_->GetDefaultTexture());
    EXPECT_EQ(renderer_->CreateTexture(4, 4), nullptr);
    device_->FailTextureCreation(false);
    EXPECT_EQ(renderer_->CreateTexture(0, 4), nullptr);
    EXPECT_EQ(renderer_->GetTextureCount(), 3u);

    const size_t live = device_->LiveTextureCount();
    EXPECT_EQ(renderer_->ReleaseTexture(fromFile), 1);
    EXPECT_EQ(device_->LiveTextureCount(), live - 1);
    EXPECT_EQ(renderer_->ReleaseTexture(nullptr), -1);
    EXPECT_EQ(renderer_->ReleaseTexture(renderer_->GetDefaultTexture()), -1);
    EXPECT_EQ(renderer_->ReleaseTexture(fromFile), -1); // no longer in the table
    EXPECT_EQ(renderer_->ReleaseTexture(fromMemory), 1);
    EXPECT_EQ(renderer_->GetTextureCount(), 1u);
}

TEST(RendererTextures, NoDefaultTextureShowsTheMessage)
{
    KCRenderer renderer; // never initialised: no default texture
    std::string caption, text;
    Platform::SetMessageCapture([&](const std::string& c, const std::string& t) { caption = c; text = t; });
    EXPECT_EQ(renderer.LoadTexture("missing.png"), nullptr);
    Platform::SetMessageCapture({});
    EXPECT_EQ(caption, "error");
    EXPECT_EQ(text, "defaultTexture not exist!!!");
    EXPECT_EQ(renderer.LoadTexture(""), nullptr);
}

TEST_F(RendererTest, SetPixelsReachesTheDevice)
{
    KCTexture* texture = renderer_->CreateTexture(2, 2);
    ASSERT_NE(texture, nullptr);
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 10, 10), texture, RenderFlag::kTexturedQuads);
    renderer_->Flush();
    EXPECT_EQ(device_->TexturePixels(LastCall().texture), std::vector<uint32_t>(4, 0u));
    const uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
    EXPECT_EQ(texture->SetPixels(pixels), 1);
    EXPECT_EQ(texture->SetPixels(nullptr), -1);
    EXPECT_EQ(device_->TexturePixels(LastCall().texture), std::vector<uint32_t>(pixels, pixels + 4));
    renderer_->EndFrame();
}

// The batch that uses a texture is drawn before the texture goes.
TEST_F(RendererTest, ReleasingTheBoundTextureFlushesFirst)
{
    KCTexture* texture = renderer_->CreateTexture(2, 2);
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 10, 10), texture, RenderFlag::kTexturedQuads);
    EXPECT_TRUE(device_->Calls().empty());
    const size_t live = device_->LiveTextureCount();
    EXPECT_EQ(renderer_->ReleaseTexture(texture), 1);
    ASSERT_EQ(device_->Calls().size(), 1u);
    EXPECT_EQ(device_->LiveTextureCount(), live - 1);
    EXPECT_EQ(renderer_->GetCurrentTexture(), nullptr);
    renderer_->EndFrame();
    EXPECT_EQ(device_->Calls().size(), 1u);
}

// Made on the loader thread, refused by the device when the main thread
// first draws it: drawn as the default texture instead of nothing.
TEST_F(RendererTest, TextureTheDeviceRefusesDrawsAsTheDefaultOne)
{
    KCTexture* texture = nullptr;
    std::thread([&] { texture = renderer_->CreateTexture(4, 4); }).join();
    ASSERT_NE(texture, nullptr);
    device_->FailTextureCreation(true);
    renderer_->BeginFrame();
    DrawQuad(Quad(0, 0, 10, 10), texture, RenderFlag::kTexturedQuads);
    renderer_->EndFrame();
    device_->FailTextureCreation(false);
    ASSERT_EQ(device_->Calls().size(), 1u);
    EXPECT_EQ(device_->TexturePixels(LastCall().texture), std::vector<uint32_t>(256, 0xFFFFFFFFu));
    EXPECT_FALSE(texture->IsOnDevice());
}

TEST_F(RendererTest, TextureReleasedOnAnotherThreadIsDeletedByTheMainThread)
{
    KCTexture* texture = renderer_->CreateTexture(2, 2);
    const size_t live = device_->LiveTextureCount();
    int result = 0;
    std::thread([&] { result = renderer_->ReleaseTexture(texture); }).join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(renderer_->GetTextureCount(), 1u);
    EXPECT_EQ(device_->LiveTextureCount(), live);
    renderer_->BeginFrame();
    EXPECT_EQ(device_->LiveTextureCount(), live - 1);
    renderer_->EndFrame();
}

// Decoded on the loader thread, made on the device by the main thread when
// first drawn, and drawn right (software renderer, read back).
TEST(RendererThreads, TextureFromASecondThreadIsDrawnOnTheMainThread)
{
    auto device = Platform::CreateOffscreenDrawDevice(64, 64);
    ASSERT_TRUE(device);
    KCRenderer renderer;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    renderer.SetMode(64, 64, false, false);

    KelTest::TempDir dir;
    // Red left half, blue right half. Wide enough that the software
    // renderer's approximate texel mapping of triangles (up to a texel off)
    // cannot blur the halves at the points looked at.
    Platform::Image image;
    image.width = 32;
    image.height = 1;
    image.pixels.assign(16, 0xFFFF0000);
    image.pixels.resize(32, 0xFF0000FF);
    const auto path = dir.Path() / "two.png";
    ASSERT_TRUE(Platform::SavePng(path.string(), image));
    const std::string bytes = KelTest::ReadFile(path);

    KCTexture* texture = nullptr;
    std::thread loader([&] { texture = renderer.LoadTextureFromMemory(bytes.data(), bytes.size(), "png"); });
    loader.join();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture, renderer.GetDefaultTexture());
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_FALSE(texture->IsOnDevice());

    ASSERT_EQ(renderer.BeginFrame(), 1);
    Quad quad(0, 0, 64, 64);
    uint32_t flags = RenderFlag::kTexturedQuads & ~RenderFlag::kFilterMask; // nearest
    ASSERT_EQ(renderer.Draw(quad.v, texture, &flags, 4, kQuadIndices, 6), 1);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
    renderer.EndFrame();
    EXPECT_TRUE(texture->IsOnDevice());
    ASSERT_EQ(w, 64);
    EXPECT_EQ(pixels[32 * 64 + 10] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[32 * 64 + 54] & 0xFFFFFF, 0x0000FFu);
}

// A sprite drawn at scale 1 shows its texels one to one on the software
// renderer, with either filter: a checker of single texels stays sharp, and
// nothing is drawn beside it.
TEST(RendererPixels, SpriteAtScaleOneIsDrawnTexelForTexel)
{
    constexpr int kW = 256, kH = 192, kSide = 32, kX = 40, kY = 30;
    auto device = Platform::CreateOffscreenDrawDevice(kW, kH);
    ASSERT_TRUE(device);
    KCRenderer renderer;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    renderer.SetMode(kW, kH, false, false);
    renderer.SetClearColor(0xFF000000);
    std::vector<uint32_t> texels(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            texels[size_t(y * kSide + x)] = ((x + y) % 2) ? 0xFFFFFFFF : 0xFFFF0000;
    KCTexture* texture = renderer.CreateTexture(kSide, kSide);
    ASSERT_NE(texture, nullptr);
    texture->SetPixels(texels.data());
    for (uint32_t flags : {RenderFlag::kTexturedQuads, RenderFlag::kTexturedQuads & ~RenderFlag::kFilterMask}) {
        SCOPED_TRACE(testing::Message() << std::hex << flags);
        ASSERT_EQ(renderer.BeginFrame(), 1);
        Quad quad(kX, kY, kSide, kSide);
        ASSERT_EQ(renderer.Draw(quad.v, texture, &flags, 4, kQuadIndices, 6), 1);
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
        renderer.EndFrame();
        ASSERT_EQ(w, kW);
        int differing = 0;
        for (int y = kY - 2; y < kY + kSide + 2; ++y)
            for (int x = kX - 2; x < kX + kSide + 2; ++x) {
                const bool inside = x >= kX && x < kX + kSide && y >= kY && y < kY + kSide;
                const uint32_t expected = inside ? texels[size_t((y - kY) * kSide + (x - kX))] : 0xFF000000u;
                differing += (pixels[size_t(y * kW + x)] & 0xFFFFFF) != (expected & 0xFFFFFF) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << "of " << (kSide + 4) * (kSide + 4);
    }
}

// ---------------------------------------------------------------------------
// Texture wrap
// ---------------------------------------------------------------------------

TEST_F(RendererTest, WrapSplitsQuadsAtWholeTextureCoordinates)
{
    renderer_->BeginFrame();
    // u runs 0..2 over 200 pixels, v 0..1.
    DrawQuad(Quad(0, 0, 200, 100, 0xFFFFFFFF, 0, 0, 2, 1), nullptr, RenderFlag::kTexturedQuads | RenderFlag::kWrapU);
    renderer_->EndFrame();
    const auto& call = LastCall();
    double area = 0;
    for (size_t t = 0; t < call.indices.size(); t += 3) {
        const auto &a = call.Indexed(t), &b = call.Indexed(t + 1), &c = call.Indexed(t + 2);
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        for (const auto* p : {&a, &b, &c}) {
            EXPECT_GE(p->u, 0.0f);
            EXPECT_LE(p->u, 1.0f);
            // Left half maps u = x / 100, right half u = x / 100 - 1.
            const float expectedU = p->x < 100.0f - 0.5f ? p->x / 100.0f : p->x / 100.0f - 1.0f;
            const bool onSeam = std::abs(p->x - 100.0f) < 0.5f;
            if (!onSeam) {
                EXPECT_NEAR(p->u, expectedU, 0.01f) << p->x;
            }
        }
    }
    float left, top, right, bottom;
    ExpectedScreen(0, 0, 1024, 768, 1024, 768, 1, 1, left, top);
    ExpectedScreen(200, 100, 1024, 768, 1024, 768, 1, 1, right, bottom);
    EXPECT_NEAR(area, (right - left) * (bottom - top), 0.5);
    EXPECT_GE(call.TriangleCount(), 4);
}

// A texture of a red and a blue half over a quad whose u runs 0..2: wrapped
// the halves repeat, clamped the blue edge texel fills the rest.
TEST(RendererWrap, RepeatAndClampOnTheSoftwareRenderer)
{
    auto device = Platform::CreateOffscreenDrawDevice(80, 20);
    ASSERT_TRUE(device);
    KCRenderer renderer;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    renderer.SetMode(80, 20, false, false);
    KCTexture* texture = renderer.CreateTexture(32, 1);
    std::vector<uint32_t> texels(16, 0xFFFF0000);
    texels.resize(32, 0xFF0000FF);
    texture->SetPixels(texels.data());
    struct Case {
        uint32_t wrap;
        uint32_t expected[4];
    };
    const Case cases[] = {
        {RenderFlag::kWrapU, {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF}},
        {RenderFlag::kWrapU | RenderFlag::kWrapV, {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF}},
        {0, {0xFF0000, 0x0000FF, 0x0000FF, 0x0000FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrap);
        ASSERT_EQ(renderer.BeginFrame(), 1);
        Quad quad(0, 0, 80, 20, 0xFFFFFFFF, 0, 0, 2, 1);
        uint32_t flags = (RenderFlag::kTexturedQuads & ~RenderFlag::kFilterMask) | c.wrap;
        renderer.Draw(quad.v, texture, &flags, 4, kQuadIndices, 6);
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
        renderer.EndFrame();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixels[10 * w + 10 + 20 * i] & 0xFFFFFF, c.expected[i]) << i;
    }
}
