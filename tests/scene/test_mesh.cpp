// Meshes and quads: vertices, UVs over a region, hot spots, alpha, drawing
// through the renderer onto the recording device, and the mouse box.
#include "engine/scene/objects/Mesh.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace KEL;

namespace {

// Checks the mesh and quad classes at two levels: vertices, UVs, pivots and flags are read
// straight from the object, while the drawing tests run a frame on a recording device and inspect
// the transformed vertices it received. The fixture owns that renderer and device for one test and
// clears the global renderer pointer afterwards. Drawing has to sit between BeginFrame and
// EndFrame, and the recorded calls are read after EndFrame. Coordinates are screen pixels with y
// growing downwards.
class MeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a renderer that did not start.
        ASSERT_TRUE(recording_.Ok());
    }
    // Runs before the members are destroyed, so the global does not outlive the renderer it may
    // point to.
    void TearDown() override { gRenderer = nullptr; }

    // Must stay the first member: the two below are initialised from it, in the order of
    // declaration.
    KelTest::RecordingRenderer recording_{1024, 768};
    KCRenderer& renderer_ = recording_.Renderer();
    Platform::RecordingDrawDevice* device_ = &recording_.Device();
};

// The tolerance leaves room for the rounding of region arithmetic. The second coordinate is called
// vv because v is the vertex.
void ExpectUV(const KS_VERTEX& v, float u, float vv)
{
    EXPECT_NEAR(v.u, u, 1e-5f);
    EXPECT_NEAR(v.v, vv, 1e-5f);
}

} // namespace

TEST_F(MeshTest, QuadWithoutTextureStartsZeroed)
{
    KC_QUAD quad;
    EXPECT_EQ(quad.renderFlags, 0x2432u);
    EXPECT_EQ(quad.texture, nullptr);
    EXPECT_EQ(quad.transform, nullptr);
    EXPECT_EQ(quad.geometry.vertexCount, 4u);
    EXPECT_EQ(quad.geometry.indexCount, 6u);
    for (int i = 0; i < 4; ++i) {
        // Colour 0 has alpha 0 as well; a quad made over a texture starts opaque white instead.
        EXPECT_EQ(quad.GetVertices()[i].color, 0u);
        EXPECT_EQ(quad.GetVertices()[i].x, 0.0f);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2. The drawing tests rely on
    // this order: Indexed(0) is the top left corner and Indexed(2) the bottom right one.
    const uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(quad.geometry.indices[i], expected[i]);
}

TEST_F(MeshTest, QuadOverATextureTakesItsSizeAndAnOwnTransform)
{
    KCTexture* texture = renderer_.CreateTexture(40, 20);
    KC_QUAD quad(texture, nullptr);
    EXPECT_EQ(quad.texture, texture);
    ASSERT_NE(quad.transform, nullptr);
    EXPECT_TRUE(quad.OwnsTransform());
    EXPECT_FLOAT_EQ(quad.GetWidth(), 40.0f);
    EXPECT_FLOAT_EQ(quad.GetHeight(), 20.0f);
    // The corners run clockwise on screen from the top left, and the UVs go round in the same
    // order.
    const float corners[4][2] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.GetVertices()[i].x, corners[i][0]);
        EXPECT_EQ(quad.GetVertices()[i].y, corners[i][1]);
        ExpectUV(quad.GetVertices()[i], uvs[i][0], uvs[i][1]);
        EXPECT_EQ(*quad.GetVertexColor(i), 0xFFFFFFFFu);
    }

    // A given transform is used, not owned; the owned one goes.
    KS_TRANSFORM3 shared;
    EXPECT_EQ(quad.SetTexture(texture, &shared), 1);
    EXPECT_EQ(quad.transform, &shared);
    EXPECT_FALSE(quad.OwnsTransform());
    // A null texture or region is refused with -1, even on a quad that already has a texture.
    EXPECT_EQ(quad.SetTexture(nullptr, nullptr), -1);
    EXPECT_EQ(quad.SetTextureRegion(nullptr, nullptr), -1);
}

TEST_F(MeshTest, MeshSetTextureNeedsVerticesAndFollowsTheTexturedBit)
{
    KC_MESH bare;
    EXPECT_EQ(bare.SetTexture(renderer_.GetDefaultTexture()), -1);
    KC_QUAD quad;
    // The base class must be named here, because the quad's own SetTexture with two arguments
    // hides the one with a single argument. Null is accepted once there are vertices: it clears
    // the textured bit, and a texture sets it again.
    EXPECT_EQ(quad.KC_MESH::SetTexture(nullptr), 1);
    EXPECT_EQ(quad.renderFlags & RenderFlag::kTextured, 0u);
    EXPECT_EQ(quad.KC_MESH::SetTexture(renderer_.GetDefaultTexture()), 1);
    EXPECT_NE(quad.renderFlags & RenderFlag::kTextured, 0u);
}

TEST_F(MeshTest, AlphaRounding)
{
    struct Case {
        float alpha;
        uint32_t byte;
    };
    // Alpha is held to 0..1, scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128,
    // 0.0019 gives 0.48 and so 0, 0.999 gives 254.7 and so 255.
    const Case cases[] = {{0.5f, 128}, {0.0019f, 0}, {1.2f, 255}, {1.0f, 255}, {0.0f, 0}, {-3.0f, 0}, {0.999f, 255}};
    KC_QUAD quad(renderer_.CreateTexture(2, 2), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        quad.SetAlpha(c.alpha);
        // Only the top byte may change; the white below it stays, whatever the alpha before.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(*quad.GetVertexColor(i), (c.byte << 24) | 0x00FFFFFFu);
        EXPECT_EQ(AlphaToByte(c.alpha), c.byte);
    }
}

TEST_F(MeshTest, RegionRelativeUVsPlainAndRotated)
{
    // The pixel size is deliberately at odds with the UVs, which span 32 x 32 pixels of the
    // texture. The quad must take 16 x 8 from the region's own fields.
    KS_TEXTURE_REGION region;
    region.texture = renderer_.CreateTexture(64, 64);
    region.width = 16;
    region.height = 8;
    region.topLeft = {0.5f, 0.25f};
    region.bottomRight = {1.0f, 0.75f};
    KC_QUAD quad;
    ASSERT_EQ(quad.SetTextureRegion(&region, nullptr), 1);
    EXPECT_FLOAT_EQ(quad.GetWidth(), 16.0f);
    EXPECT_FLOAT_EQ(quad.GetHeight(), 8.0f);
    ExpectUV(quad.GetVertices()[0], 0.5f, 0.25f);
    ExpectUV(quad.GetVertices()[2], 1.0f, 0.75f);
    // The arguments are shares of the region, not of the texture: u 0.5 becomes 0.5 + 0.5 * 0.5 =
    // 0.75, and v 0.5 becomes 0.25 + 0.5 * 0.5 = 0.5.
    quad.SetUV(0.5f, 0.0f, 1.0f, 0.5f);
    ExpectUV(quad.GetVertices()[0], 0.75f, 0.25f);
    ExpectUV(quad.GetVertices()[1], 1.0f, 0.25f);
    ExpectUV(quad.GetVertices()[2], 1.0f, 0.5f);
    ExpectUV(quad.GetVertices()[3], 0.75f, 0.5f);

    // The region is set again after the change. This also drops the part chosen by SetUV, so the
    // corners below span the full region once more.
    region.rotated = true;
    ASSERT_EQ(quad.SetTextureRegion(&region, nullptr), 1);
    EXPECT_TRUE(quad.IsRotated());
    // Turned a quarter: vertex 0 = (L + du b, T + dv (1 - a)) and so on.
    ExpectUV(quad.GetVertices()[0], 0.5f, 0.75f);
    ExpectUV(quad.GetVertices()[1], 0.5f, 0.25f);
    ExpectUV(quad.GetVertices()[2], 1.0f, 0.25f);
    ExpectUV(quad.GetVertices()[3], 1.0f, 0.75f);
}

TEST_F(MeshTest, GridFrameAndFitToTexture)
{
    KC_QUAD quad(renderer_.CreateTexture(100, 40), nullptr);
    // Cell 5 of 4 columns is column 5 mod 4 = 1 and row 5 div 4 = 1. The last argument also sizes
    // the quad to the cell: 100 / 4 by 40 / 2.
    quad.SetGridFrame(4, 2, 5, true); // column 1, row 1
    ExpectUV(quad.GetVertices()[0], 0.25f, 0.5f);
    ExpectUV(quad.GetVertices()[2], 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(quad.GetWidth(), 25.0f);
    EXPECT_FLOAT_EQ(quad.GetHeight(), 20.0f);
    // The width is cut to whole pixels before the division: 50 / 100 = 0.5, not 0.507.
    quad.SetSizeWH(50.7f, 10.0f);
    quad.FitUVToTexture();
    ExpectUV(quad.GetVertices()[2], 0.5f, 0.25f);
    quad.SetWidth(30.0f);
    EXPECT_FLOAT_EQ(quad.GetWidth(), 30.0f);
    EXPECT_FLOAT_EQ(quad.GetHeight(), 10.0f);
    // In spite of its name the method switches the additive bit. Turning it off must give back
    // exactly the flags the quad started with.
    quad.SetMultiply(true);
    EXPECT_NE(quad.renderFlags & RenderFlag::kAdditive, 0u);
    quad.SetMultiply(false);
    EXPECT_EQ(quad.renderFlags, 0x2432u);
}

// Sizes come from data: a float beyond the 32-bit range counts as the
// nearest 32-bit integer, NaN as 0.
TEST_F(MeshTest, FitToTextureHoldsSizesToTheIntegerRange)
{
    struct Case {
        float width;
        float height;
        float u;
        float v;
    };
    // The largest 32-bit integer, 2147483647, has no exact float and rounds to 2147483648, hence
    // that number in the second row. Negative sizes are kept, not raised to 0, and give negative
    // UVs.
    const Case cases[] = {
        {50.7f, 10.0f, 0.5f, 0.25f},
        {32.0f, 4.4e23f, 0.32f, 2147483648.0f / 40.0f},
        {-4.4e23f, 10.0f, -2147483648.0f / 100.0f, 0.25f},
        {std::nanf(""), 10.0f, 0.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        KC_QUAD quad(renderer_.CreateTexture(100, 40), nullptr);
        quad.SetSizeWH(c.width, c.height);
        quad.FitUVToTexture();
        ExpectUV(quad.GetVertices()[0], 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(quad.GetVertices()[2].u, c.u);
        EXPECT_FLOAT_EQ(quad.GetVertices()[2].v, c.v);
    }
}

// The one grid-cell rule of quads and sprites: column cell mod columns, row
// cell div columns; counts below 1 are 1, and the next row past the last
// 32-bit one is still counted.
TEST_F(MeshTest, GridCells)
{
    struct Case {
        int32_t columns;
        int32_t rows;
        int32_t cell;
        KS_GRID_CELL corners;
    };
    // Cell -1 follows the C++ rules for division: -1 mod 4 is -1 and -1 div 4 is 0, so only the
    // column lies outside. With counts of 0 the grid is 1 x 1 and cell 3 is row 3. In the last row
    // the bottom edge is row + 1, which would overflow in 32 bits.
    const Case cases[] = {
        {4, 2, 5, {0.25f, 0.5f, 0.5f, 1.0f}},
        {4, 2, 0, {0.0f, 0.0f, 0.25f, 0.5f}},
        {4, 2, -1, {-0.25f, 0.0f, 0.0f, 0.5f}},
        {0, 0, 3, {0.0f, 3.0f, 1.0f, 4.0f}},
        {3, -2, 4, {1.0f / 3.0f, 1.0f, 2.0f / 3.0f, 2.0f}},
        {1, 1, 2147483647, {0.0f, 2147483647.0f, 1.0f, 2147483648.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " cell " << c.cell);
        const KS_GRID_CELL corners = GridCell(c.columns, c.rows, c.cell);
        EXPECT_FLOAT_EQ(corners.left, c.corners.left);
        EXPECT_FLOAT_EQ(corners.top, c.corners.top);
        EXPECT_FLOAT_EQ(corners.right, c.corners.right);
        EXPECT_FLOAT_EQ(corners.bottom, c.corners.bottom);

        // The same case through a quad, which must agree with GridCell. Its size divides by the
        // counts after they are raised to at least 1.
        KC_QUAD quad(renderer_.CreateTexture(100, 40), nullptr);
        quad.SetGridFrame(c.columns, c.rows, c.cell, true);
        EXPECT_FLOAT_EQ(quad.GetVertices()[0].u, c.corners.left);
        EXPECT_FLOAT_EQ(quad.GetVertices()[0].v, c.corners.top);
        EXPECT_FLOAT_EQ(quad.GetVertices()[2].u, c.corners.right);
        EXPECT_FLOAT_EQ(quad.GetVertices()[2].v, c.corners.bottom);
        EXPECT_FLOAT_EQ(quad.GetWidth(), 100.0f / static_cast<float>(std::max(c.columns, 1)));
        EXPECT_FLOAT_EQ(quad.GetHeight(), 40.0f / static_cast<float>(std::max(c.rows, 1)));
    }
}

TEST_F(MeshTest, HotSpotPivots)
{
    KC_QUAD quad(renderer_.CreateTexture(40, 20), nullptr);
    // The code is column + 3 * row, counted left, middle, right and top, middle, bottom. Code 5 is
    // column 2, row 1, that is (40, 10) on this 40 x 20 quad; the offset (1, -1) is then added.
    const float expected[9][2] = {{0, 0}, {20, 0}, {40, 0}, {0, 10}, {20, 10}, {40, 10}, {0, 20}, {20, 20}, {40, 20}};
    for (int code = 0; code < 9; ++code) {
        SCOPED_TRACE(code);
        quad.SetHotSpot(code, 1.0f, -1.0f);
        EXPECT_FLOAT_EQ(quad.transform->pivot.x, expected[code][0] + 1.0f);
        EXPECT_FLOAT_EQ(quad.transform->pivot.y, expected[code][1] - 1.0f);
    }
    // Pivot z does not belong to the hot spot and must survive setting one.
    quad.transform->pivot.z = 7.0f;
    quad.SetHotSpotBySize(4, 0, 0);
    EXPECT_FLOAT_EQ(quad.transform->pivot.x, 20.0f);
    EXPECT_FLOAT_EQ(quad.transform->pivot.z, 7.0f);
    quad.SetHotSpot(9, 0, 0); // not a code: pivot unchanged
    quad.SetHotSpot(-1, 0, 0);
    EXPECT_FLOAT_EQ(quad.transform->pivot.x, 20.0f);
}

TEST_F(MeshTest, CopiesHaveTheirOwnVerticesAndTransform)
{
    KC_QUAD quad(renderer_.CreateTexture(8, 8), nullptr);
    quad.transform->SetPosition(3, 4, 0);
    KC_QUAD copy(quad);
    EXPECT_NE(copy.transform, quad.transform);
    EXPECT_EQ(copy.transform->position.x, 3.0f);
    // The geometry holds a pointer to the vertices. Copied as it is, it would still point into the
    // source, so the copy must aim it at its own.
    EXPECT_EQ(copy.geometry.vertices, copy.GetVertices());
    copy.SetSizeWH(1, 1);
    EXPECT_FLOAT_EQ(quad.GetWidth(), 8.0f);

    KS_TRANSFORM3 shared;
    // Assignment follows the source: an owned transform is duplicated, a shared one stays shared,
    // and the target no longer owns one.
    KC_QUAD sharing(quad.texture, &shared);
    quad = sharing;
    EXPECT_EQ(quad.transform, &shared);
    EXPECT_FALSE(quad.OwnsTransform());
}

TEST_F(MeshTest, DrawUsesOwnWorldOrRawTransform)
{
    KCTexture* texture = renderer_.CreateTexture(10, 10);
    KS_TRANSFORM3 parent;
    parent.SetPosition(100, 0, 0);
    KS_TRANSFORM3 own;
    own.parent = &parent;
    own.SetPosition(10, 20, 0);
    KC_QUAD quad(texture, &own);

    // Methods of the base class convert to pointers to members of the quad, so both ways of
    // drawing fit one table.
    struct Case {
        const char* name;
        void (KC_QUAD::*draw)();
        float x0;
    };
    // Draw uses the quad's own position and ignores the parent, so x is 10. DrawWorld adds the
    // parent's 100.
    const Case cases[] = {
        {"Draw", &KC_MESH::Draw, 10.0f},
        {"DrawWorld", &KC_MESH::DrawWorld, 110.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the log, so the single call expected below belongs to this case.
        device_->ClearLog();
        ASSERT_EQ(renderer_.BeginFrame(), 1);
        (quad.*c.draw)();
        renderer_.EndFrame();
        ASSERT_EQ(device_->Calls().size(), 1u);
        const auto& call = device_->Calls()[0];
        ASSERT_EQ(call.TriangleCount(), 2);
        EXPECT_NEAR(call.Indexed(0).x, c.x0, 0.5f);
        EXPECT_NEAR(call.Indexed(0).y, 20.0f, 0.5f);
        EXPECT_NEAR(call.Indexed(2).x, c.x0 + 10.0f, 0.5f);
        EXPECT_EQ(call.state.flags, 0x2432u);
    }

    // DrawRaw keeps what the renderer holds.
    device_->ClearLog();
    ASSERT_EQ(renderer_.BeginFrame(), 1);
    KS_TRANSFORM3 elsewhere;
    elsewhere.SetPosition(500, 300, 0);
    // Placed far from both positions above, so x 500 can only come from the renderer and not from
    // the quad's transform.
    renderer_.SetWorldTransform(elsewhere);
    quad.DrawRaw();
    renderer_.EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    EXPECT_NEAR(device_->Calls()[0].Indexed(0).x, 500.0f, 0.5f);
}

TEST_F(MeshTest, DrawAtPutsTheTransformBack)
{
    KS_TRANSFORM3 own;
    // Every field gets a value of its own, so the checks at the end can tell what was put back
    // from what was reset.
    own.SetPosition(1, 2, 3);
    own.SetRotation(0.1f, 0.2f, 0.3f);
    own.SetScale(2, 0, 5);
    KC_QUAD quad(renderer_.CreateTexture(10, 10), &own);
    ASSERT_EQ(renderer_.BeginFrame(), 1);
    quad.DrawAt(200, 100, 0.0f, 3.0f, 0.0f);
    renderer_.EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    const auto& call = device_->Calls()[0];
    EXPECT_NEAR(call.Indexed(0).x, 200.0f, 0.5f);
    // The drawn corners are square to the screen, so the quad's own rotation plays no part while
    // DrawAt draws.
    EXPECT_NEAR(call.Indexed(2).x, 230.0f, 0.5f); // sy 0 is sx: 30 x 30
    EXPECT_NEAR(call.Indexed(2).y, 130.0f, 0.5f);
    EXPECT_FLOAT_EQ(own.position.x, 1.0f);
    EXPECT_FLOAT_EQ(own.position.y, 2.0f);
    // Only x and y of position and scale come back. Position z ends at 0 and scale z at 1, so a
    // caller that needs depth has to set it again.
    EXPECT_FLOAT_EQ(own.position.z, 0.0f);
    EXPECT_FLOAT_EQ(own.rotation.x, 0.1f);
    EXPECT_FLOAT_EQ(own.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(own.scale.y, 2.0f); // a saved y scale of 0 comes back as x
    EXPECT_FLOAT_EQ(own.scale.z, 1.0f);
}

TEST_F(MeshTest, DrawRegionAtDrawsOneGlyph)
{
    KS_TRANSFORM3 own;
    // A pivot of (5, 5) would shift the glyph if it were used. The top left corner must land
    // exactly on (40, 50), and the pivot is left at 0 afterwards.
    own.SetPivot(5, 5, 0);
    KC_QUAD quad(renderer_.CreateTexture(64, 64), &own);
    ASSERT_EQ(renderer_.BeginFrame(), 1);
    // Position, then the UV corners, then the size in pixels. The size is independent of the
    // texture: the far corner is (40 + 8, 50 + 12).
    quad.DrawRegionAt(40, 50, 0.25f, 0.0f, 0.5f, 0.5f, 8, 12);
    renderer_.EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    const auto& call = device_->Calls()[0];
    EXPECT_NEAR(call.Indexed(0).x, 40.0f, 0.5f);
    EXPECT_NEAR(call.Indexed(0).y, 50.0f, 0.5f);
    EXPECT_NEAR(call.Indexed(2).x, 48.0f, 0.5f);
    EXPECT_NEAR(call.Indexed(2).y, 62.0f, 0.5f);
    EXPECT_NEAR(call.Indexed(0).u, 0.25f, 1e-4f);
    EXPECT_NEAR(call.Indexed(2).v, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(own.pivot.x, 0.0f);
}

TEST_F(MeshTest, MouseBoxAroundTheWorldPositionEdgesIncluded)
{
    KS_TRANSFORM3 parent;
    parent.SetPosition(100, 100, 0);
    KS_TRANSFORM3 own;
    own.parent = &parent;
    own.SetPosition(50, 0, 0);
    own.SetPivot(0, 0, 0); // the hot spot is not considered
    KC_QUAD quad(renderer_.CreateTexture(40, 20), &own);
    KS_POINT mouse;
    // The global will point at a local variable, so the old pointer is saved and put back at the
    // end. The checks in between are EXPECT and not ASSERT, which would return early and leave the
    // global dangling.
    KS_POINT* saved = gMousePosition;
    gMousePosition = &mouse;
    struct Case {
        int x, y;
        bool over;
    };
    // The world position (150, 100) is the centre of the 40 x 20 box, so it spans 130..170 and
    // 90..110. The rows test both edges and one pixel beyond.
    const Case cases[] = {{150, 100, true}, {130, 90, true}, {170, 110, true}, {129, 100, false},
                          {171, 100, false}, {150, 111, false}, {150, 89, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        mouse = KS_POINT(c.x, c.y);
        EXPECT_EQ(IsMouseOverMesh(&quad), c.over);
    }
    EXPECT_FALSE(IsMouseOverMesh(nullptr));
    // Without a mouse position nothing is under the cursor, and the pointer must not be followed.
    gMousePosition = nullptr;
    EXPECT_FALSE(IsMouseOverMesh(&quad));
    gMousePosition = saved;
}
