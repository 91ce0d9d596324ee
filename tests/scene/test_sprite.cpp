// Sprites and animations: XML, textures by name from the repository and
// their reference counts, frame sequences, the colour and animation bots,
// and what they draw on the recording device and the software renderer.
#include "engine/scene/objects/Bot.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/objects/NamedBots.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "tests/support/ResourcesRoot.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Exercises sprites, animations and the bots that drive them against three small PNG files that
// the fixture writes and mounts itself. A test first installs a device, since a sprite takes its
// placeholder texture from the global renderer, then builds objects from names or XML and restores
// their textures before it looks at real sizes or draws. Time stands still until a test sets
// gFrameDelta, which animations and bots read at each update, so frame sequences can be counted
// out exactly. The last two tests draw, one to recorded calls and one to pixels.
KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

// An image of cells x 1 cells of the given colours, each cellWidth x height.
Platform::Image Strip(const std::vector<uint32_t>& colours, int cellWidth, int height)
{
    Platform::Image image;
    // Two colours with cells 32 wide give 64, the width of card.png.
    image.width = cellWidth * static_cast<int>(colours.size());
    image.height = height;
    image.pixels.resize(static_cast<size_t>(image.width * image.height));
    // Dividing x by the cell width gives the index of the colour: in card.png x from 0 to 31 is
    // red and from 32 to 63 green, the same in every row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y * image.width + x)] = colours[static_cast<size_t>(x / cellWidth)];
    return image;
}

// SavePng takes a path, so the image goes through a file in a temporary folder. The bytes are read
// back before that folder object goes out of scope.
std::string PngBytes(const Platform::Image& image)
{
    KelTest::TempDir dir;
    const auto path = dir.Path() / "image.png";
    EXPECT_TRUE(Platform::SavePng(path.string(), image));
    return KelTest::ReadFile(path);
}

// The node belongs to the caller's document, which must stay in scope while the node is read.
// Parsing into the same document again invalidates nodes taken from it before.
pugi::xml_node Parse(pugi::xml_document& document, const char* text)
{
    EXPECT_TRUE(document.load_string(text));
    return document.first_child();
}

// A renderer on some device, installed as the application's, and a
// repository with three images in the folder "gfx".
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::ResourcesRoot::Clear();
        KelTest::ResourcesRoot::Write("gfx/card.png", PngBytes(Strip({0xFFFF0000, 0xFF00FF00}, 32, 48)));
        // 130 is deliberately no multiple of 4; the grid test relies on the two columns left over.
        KelTest::ResourcesRoot::Write("gfx/grid.png", PngBytes(Strip({0xFF000000}, 130, 64)));
        KelTest::ResourcesRoot::Write(
            "gfx/strip.png", PngBytes(Strip({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00}, 16, 16)));
        ASSERT_EQ(repository_.Mount("gfx"), 1);
        gResourceRepository = &repository_;
        // The delta is a global, so it is reset before and after a test to keep one test's time
        // step out of the next.
        gFrameDelta = 0.0f;
    }
    void TearDown() override
    {
        // Collecting comes first, while the repository and the renderer are still installed. Both
        // globals point at members of the fixture and are cleared before those are destroyed.
        repository_.CollectGarbage();
        gResourceRepository = nullptr;
        gRenderer = nullptr;
        gFrameDelta = 0.0f;
    }
    void UseDevice(std::unique_ptr<Platform::DrawDevice> device)
    {
        ASSERT_EQ(renderer_.Init(std::move(device)), 1);
        gRenderer = &renderer_;
    }
    Platform::RecordingDrawDevice* UseRecordingDevice()
    {
        auto device = std::make_unique<Platform::RecordingDrawDevice>(1024, 768);
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. It
        // stays good for reading the recorded calls while the renderer owns the device.
        auto* raw = device.get();
        UseDevice(std::move(device));
        return raw;
    }
    // The result of Find is dereferenced at once, so the name must be one of the three files.
    // Looking it up does not change the count.
    int References(const char* name) { return repository_.Find(name)->GetReferenceCount(); }

    KCResourceRepository repository_;
    KCRenderer renderer_;
};

// The frame a sprite shows, from vertex 0's UVs.
int ShownFrame(const G_ANIMATION& animation)
{
    // Turns the UVs of the first corner back into a frame number: on the 4 x 1 strip u = 0.5 gives
    // column 2 and so frame 2. Rounding absorbs the float error. It does not suit a flipped
    // animation, where vertex 0 carries the right edge of the cell and would give the next column.
    const KS_VERTEX& v = animation.GetVertices()[0];
    return static_cast<int>(std::lround(v.u * animation.GetGrid().x)) +
           static_cast<int>(std::lround(v.v * animation.GetGrid().y)) * animation.GetGrid().x;
}

} // namespace

TEST_F(SpriteTest, NamedSpriteHoldsTheDefaultTextureUntilRestored)
{
    UseRecordingDevice();
    G_SPRITE sprite("card.png");
    EXPECT_EQ(sprite.texture, renderer_.GetDefaultTexture());
    EXPECT_FALSE(sprite.HoldsRealTexture());
    // Without a size of its own a sprite says -1 until a real texture supplies one.
    EXPECT_EQ(sprite.GetSize().x, -1.0f);
    EXPECT_EQ(sprite.GetHotSpot(), 4);
    EXPECT_EQ(sprite.renderFlags, 0x2432u);
    ASSERT_NE(sprite.GetTransform(), nullptr);

    // Fetches the texture by name. As no size was set, the sprite takes over the 64 x 48 of
    // card.png, and the pivot moves to half of that, 32 and 24.
    sprite.RestoreTexture();
    ASSERT_TRUE(sprite.HoldsRealTexture());
    EXPECT_EQ(sprite.texture->GetWidth(), 64);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(sprite.GetHeight(), 48.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[2].x, 64.0f);
    EXPECT_FLOAT_EQ(sprite.GetTransform()->pivot.x, 32.0f); // middle hot spot re-applied
    EXPECT_FLOAT_EQ(sprite.GetTransform()->pivot.y, 24.0f);
    EXPECT_EQ(References("card.png"), 1);

    sprite.ReleaseTexture();
    EXPECT_EQ(sprite.texture, renderer_.GetDefaultTexture());
    EXPECT_EQ(References("card.png"), 0);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 64.0f); // the size stays
}

TEST_F(SpriteTest, ReferenceCountsReturnToZero)
{
    UseRecordingDevice();
    constexpr int kSprites = 5;
    std::vector<std::unique_ptr<G_SPRITE>> sprites;
    for (int i = 0; i < kSprites; ++i)
        sprites.push_back(std::make_unique<G_SPRITE>("card.png"));
    // Repeating the round shows a leak as a growing number: one lost reference in a round would
    // make the second round end at 6 instead of 5.
    for (int round = 0; round < 3; ++round) {
        for (auto& s : sprites) {
            s->RestoreTexture();
            s->RestoreTexture(); // holding one already: no second reference
        }
        EXPECT_EQ(References("card.png"), kSprites);
        // The second release finds no real texture held and must give nothing back, or the count
        // would drop below zero.
        for (auto& s : sprites) {
            s->ReleaseTexture();
            s->ReleaseTexture();
        }
        EXPECT_EQ(References("card.png"), 0);
    }

    // Copies fetch their own reference; the destructor gives it back.
    sprites[0]->RestoreTexture();
    {
        // The count runs 1, 2 for the copy and 3 for the assigned sprite, then back to 2 when that
        // one takes over an empty sprite. Leaving the block destroys the copy and leaves 1.
        G_SPRITE copy(*sprites[0]);
        EXPECT_TRUE(copy.HoldsRealTexture());
        EXPECT_EQ(References("card.png"), 2);
        G_SPRITE assigned;
        assigned = copy;
        EXPECT_EQ(References("card.png"), 3);
        G_SPRITE& same = assigned;
        assigned = same; // self-assignment changes nothing
        EXPECT_EQ(References("card.png"), 3);
        G_SPRITE plain;
        assigned = plain; // gives its texture back
        EXPECT_EQ(References("card.png"), 2);
    }
    EXPECT_EQ(References("card.png"), 1);
    sprites.clear();
    EXPECT_EQ(References("card.png"), 0);
    // card.png is the one texture this test loaded; the other two files are mounted but were not
    // asked for, so one resource is dropped.
    EXPECT_EQ(repository_.CollectGarbage(), 1);
}

TEST_F(SpriteTest, SetTextureNameSwapsAHeldTexture)
{
    UseRecordingDevice();
    G_SPRITE sprite;
    sprite.SetTextureName("card.png");
    EXPECT_FALSE(sprite.HoldsRealTexture()); // only the name while holding none
    sprite.RestoreTexture();
    sprite.SetTextureName("strip.png");
    EXPECT_TRUE(sprite.HoldsRealTexture());
    EXPECT_EQ(sprite.texture->GetWidth(), 64);
    // Both images are 64 wide, so it is the height, 16 against 48, that proves the swap.
    EXPECT_EQ(sprite.texture->GetHeight(), 16);
    EXPECT_EQ(References("card.png"), 0);
    EXPECT_EQ(References("strip.png"), 1);
}

TEST_F(SpriteTest, SpriteXml)
{
    UseRecordingDevice();
    struct Case {
        const char* xml;
        const char* texture;
        int hotSpot;
        // With the middle hot spot, code 4, this is half the width; with HS_UL, code 0, it is 0.
        float pivotX;
        float width;
        uint32_t color;
        float texel[4];
    };
    // The FILE element wins over the TEXTURE attribute. Hot spot names are case-sensitive, so
    // hs_ul is unknown like HS_NOPE and leaves the middle in place. COLOR lists alpha first: 128
    // 255 0 16 becomes 0x80FF0010. A TEXEL with three numbers instead of four gives zeros
    // throughout, not the three that could be read.
    const Case cases[] = {
        {"<S TEXTURE='card.png'><SIZE>20 10</SIZE><POS>5 6</POS></S>", "card.png", 4, 10, 20, 0xFFFFFFFF, {0, 0, 1, 1}},
        {"<S TEXTURE='x'><FILE>card.png</FILE><HOT_SPOT>HS_UL</HOT_SPOT><SIZE>20 10</SIZE></S>", "card.png", 0, 0, 20,
         0xFFFFFFFF, {0, 0, 1, 1}},
        {"<S><HOT_SPOT>hs_ul</HOT_SPOT><SIZE>20 10</SIZE></S>", "", 4, 10, 20, 0xFFFFFFFF, {0, 0, 1, 1}},
        {"<S><HOT_SPOT>HS_NOPE</HOT_SPOT><SIZE>8 8</SIZE></S>", "", 4, 4, 8, 0xFFFFFFFF, {0, 0, 1, 1}},
        {"<S><SIZE>8 8</SIZE><COLOR>128 255 0 16</COLOR><TEXEL>0.25 0.5 0.75 1</TEXEL></S>", "", 4, 4, 8, 0x80FF0010,
         {0.25f, 0.5f, 0.75f, 1}},
        {"<S><SIZE>8 8</SIZE><TEXEL>0.25 0.5 0.75</TEXEL></S>", "", 4, 4, 8, 0xFFFFFFFF, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document document;
        G_SPRITE sprite(Parse(document, c.xml));
        EXPECT_EQ(sprite.GetTextureName(), c.texture);
        EXPECT_EQ(sprite.GetHotSpot(), c.hotSpot);
        EXPECT_FLOAT_EQ(sprite.GetTransform()->pivot.x, c.pivotX);
        EXPECT_FLOAT_EQ(sprite.GetWidth(), c.width);
        EXPECT_EQ(sprite.GetColor(), c.color);
        KS_VEC2f topLeft, bottomRight;
        sprite.GetTexel(topLeft, bottomRight);
        EXPECT_FLOAT_EQ(topLeft.x, c.texel[0]);
        EXPECT_FLOAT_EQ(topLeft.y, c.texel[1]);
        EXPECT_FLOAT_EQ(bottomRight.x, c.texel[2]);
        EXPECT_FLOAT_EQ(bottomRight.y, c.texel[3]);
        // Vertex 1 is the right end of the top edge, so its x follows the width while the pivot
        // sits in the transform.
        EXPECT_FLOAT_EQ(sprite.GetVertices()[1].x, c.width);
    }
    G_SPRITE sprite;
    // An empty node is refused with false and not treated as a sprite with default values.
    EXPECT_FALSE(sprite.LoadFromXml(pugi::xml_node()));
}

TEST_F(SpriteTest, SizeFromXmlSurvivesTheTexture)
{
    UseRecordingDevice();
    pugi::xml_document document;
    G_SPRITE sprite(Parse(document, "<S TEXTURE='card.png'><SIZE>20 10</SIZE><POS>5 6</POS></S>"));
    EXPECT_FLOAT_EQ(sprite.GetTransform()->position.x, 5.0f);
    // card.png is 64 x 48, but a size given in the XML has precedence and stays 20 x 10.
    sprite.RestoreTexture();
    EXPECT_TRUE(sprite.HoldsRealTexture());
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(sprite.GetHeight(), 10.0f);
    sprite.ReleaseTexture();
}

TEST_F(SpriteTest, TransformReplacesPosAndHotSpot)
{
    UseRecordingDevice();
    pugi::xml_document document;
    // The twelve numbers are four groups of three: position 1 2 3, pivot 4 5 6, rotation 0 0 0.5
    // and scale 2 2 1. So the x position is 1 and not the 5 of POS, and the pivot is 4 whatever
    // HS_DR would have given.
    G_SPRITE sprite(Parse(document, "<S><HOT_SPOT>HS_DR</HOT_SPOT><POS>5 6</POS>"
                                    "<TRANSFORM>1 2 3 4 5 6 0 0 0.5 2 2 1</TRANSFORM></S>"));
    const KS_TRANSFORM3& t = *sprite.GetTransform();
    EXPECT_FLOAT_EQ(t.position.x, 1.0f);
    EXPECT_FLOAT_EQ(t.pivot.x, 4.0f);
    EXPECT_FLOAT_EQ(t.rotation.z, 0.5f);
    EXPECT_FLOAT_EQ(t.scale.x, 2.0f);
}

TEST_F(SpriteTest, AlphaAndSharedTransform)
{
    UseRecordingDevice();
    G_SPRITE sprite;
    sprite.SetColor(0xFF102030);
    // Replaces the top byte alone: 0.5 becomes 0x80 and the colour part 102030 stays.
    sprite.SetAlpha(0.5f);
    EXPECT_EQ(sprite.GetColor(), 0x80102030u);
    KS_TRANSFORM3 shared;
    sprite.SetTransform(&shared);
    // Compares addresses: the sprite works on the caller's transform itself and not on a copy of
    // it.
    EXPECT_EQ(sprite.GetTransform(), &shared);
    G_SPRITE copy(sprite);
    EXPECT_EQ(copy.GetTransform(), &shared); // a shared transform stays shared
}

TEST_F(SpriteTest, GridCellSizeComesFromTheRealTexture)
{
    UseRecordingDevice();
    pugi::xml_document document;
    G_ANIMATION animation;
    ASSERT_TRUE(animation.LoadFromXml(Parse(document, "<I TEXTURE='grid.png'><ANIMATION grid='4 2' frames='8'/></I>")));
    // Until restored, the cell is a part of the 16 x 16 default texture.
    EXPECT_FLOAT_EQ(animation.GetWidth(), 4.0f);
    EXPECT_FLOAT_EQ(animation.GetHeight(), 8.0f);
    animation.RestoreTexture();
    // Integer division drops the remainder: 4 cells of 32 cover 128 of the 130 pixels. The height
    // divides evenly, 64 by 2 rows.
    EXPECT_FLOAT_EQ(animation.GetWidth(), 32.0f); // 130 div 4
    EXPECT_FLOAT_EQ(animation.GetHeight(), 32.0f);
    animation.ReleaseTexture();
    EXPECT_EQ(References("grid.png"), 0);
}

// A size from XML beyond the 32-bit range fits the texels of the nearest
// 32-bit integer; grid cells follow the quads' rule (counts below 1 are 1).
TEST_F(SpriteTest, TexelsOfHugeSizesAndGridCells)
{
    UseRecordingDevice();
    struct FitCase {
        const char* xml;
        float u;
        float v;
    };
    // The texel end is the size as an integer divided by the texture's 64 x 48. Width 32 gives
    // 0.5, and height 24.9 is cut to 24 and gives 0.5 too. 4.4e23 is held at the largest 32-bit
    // integer, which as a float is 2147483648, and -3e38 at the smallest.
    const FitCase fits[] = {
        {"<S TEXTURE='card.png'/>", 1.0f, 1.0f},
        {"<S TEXTURE='card.png'><SIZE>32 4.4e23</SIZE></S>", 0.5f, 2147483648.0f / 48.0f},
        {"<S TEXTURE='card.png'><SIZE>-3e38 24.9</SIZE></S>", -2147483648.0f / 64.0f, 0.5f},
    };
    for (const FitCase& c : fits) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document document;
        G_SPRITE sprite(Parse(document, c.xml));
        sprite.RestoreTexture();
        // Fatal, since the expected fractions hold for the dimensions of the real texture and mean
        // nothing for the placeholder.
        ASSERT_TRUE(sprite.HoldsRealTexture());
        sprite.FitTexelToSize();
        KS_VEC2f topLeft, bottomRight;
        sprite.GetTexel(topLeft, bottomRight);
        EXPECT_FLOAT_EQ(topLeft.x, 0.0f);
        EXPECT_FLOAT_EQ(topLeft.y, 0.0f);
        EXPECT_FLOAT_EQ(bottomRight.x, c.u);
        EXPECT_FLOAT_EQ(bottomRight.y, c.v);
        sprite.ReleaseTexture();
    }

    struct CellCase {
        int32_t columns;
        int32_t rows;
        int32_t cell;
        float texel[4];
    };
    // Cell 6 of a 4 x 2 grid is column 6 mod 4 = 2 and row 6 div 4 = 1, so u runs from 0.5 to 0.75
    // and v from 0.5 to 1. Zero columns count as one, which puts cell 1 in the second row. In the
    // last case the lower edge is row 2147483647 plus one, which must not overflow a 32-bit
    // integer.
    const CellCase cells[] = {
        {4, 2, 6, {0.5f, 0.5f, 0.75f, 1.0f}},
        {0, 2, 1, {0.0f, 0.5f, 1.0f, 1.0f}},
        {1, 1, 2147483647, {0.0f, 2147483647.0f, 1.0f, 2147483648.0f}},
    };
    for (const CellCase& c : cells) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " cell " << c.cell);
        G_SPRITE sprite;
        sprite.SetGridCell(c.columns, c.rows, c.cell);
        KS_VEC2f topLeft, bottomRight;
        sprite.GetTexel(topLeft, bottomRight);
        EXPECT_FLOAT_EQ(topLeft.x, c.texel[0]);
        EXPECT_FLOAT_EQ(topLeft.y, c.texel[1]);
        EXPECT_FLOAT_EQ(bottomRight.x, c.texel[2]);
        EXPECT_FLOAT_EQ(bottomRight.y, c.texel[3]);
    }
}

TEST_F(SpriteTest, AnimationWithoutItsChildOrWithBadCounts)
{
    UseRecordingDevice();
    pugi::xml_document document;
    G_ANIMATION plain;
    // The texture alone is not enough: without an ANIMATION child the load reports false.
    EXPECT_FALSE(plain.LoadFromXml(Parse(document, "<I TEXTURE='grid.png'/>")));
    EXPECT_FALSE(plain.LoadFromXml(pugi::xml_node()));

    // Counts below one keep one: frames, columns and rows never divide by 0.
    const char* bad[] = {"<I><ANIMATION frames='0' grid='0 0'/></I>", "<I><ANIMATION frames='-3' grid='-2 3'/></I>",
                         "<I><ANIMATION frames='x' grid='4 0'/></I>"};
    for (const char* xml : bad) {
        SCOPED_TRACE(xml);
        pugi::xml_document doc;
        G_ANIMATION animation;
        ASSERT_TRUE(animation.LoadFromXml(Parse(doc, xml)));
        EXPECT_EQ(animation.GetFrames(), 1);
        EXPECT_GE(animation.GetGrid().x, 1);
        EXPECT_GE(animation.GetGrid().y, 1);
        animation.Play(0.0f);
        // Two seconds per update make sure that time is large enough to step frames, so the
        // divisions by the corrected counts really run.
        gFrameDelta = 2.0f;
        for (int i = 0; i < 4; ++i)
            animation.Update();
        // With a single frame the remainder of -5 by 1 is 0.
        animation.SetFrame(-5);
        EXPECT_EQ(animation.GetFrame(), 0);
        animation.SetGrid(0, -1);
        EXPECT_EQ(animation.GetGrid().x, 1);
        EXPECT_EQ(animation.GetGrid().y, 1);
    }
}

TEST_F(SpriteTest, FrameSequencesForEveryPlayMode)
{
    UseRecordingDevice();
    struct Case {
        const char* flags; // loop, ping_pong, reverese
        std::vector<int> shown; // at Play, then after each step; -1 once stopped
    };
    // The expected rows pin down what the flags do in practice. The start frame stands twice,
    // because Play shows it and the first update shows it again. With reverese='1' the run starts
    // at 0 and counts up; with '0' it starts at 3. Ping-pong turns at the ends without repeating
    // the end frame: 2, 3, 2. Without loop and with reverese='0', ping-pong stops right after the
    // start frame, while the plain mode wraps and goes on.
    const Case cases[] = {
        {"loop='1' ping_pong='1' reverese='1'", {0, 0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"loop='1' ping_pong='1' reverese='0'", {3, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}},
        {"loop='1' ping_pong='0' reverese='1'", {0, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}},
        {"loop='1' ping_pong='0' reverese='0'", {3, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
        {"loop='0' ping_pong='1' reverese='1'", {0, 0, 1, 2, 3, 2, 1, 0, -1}},
        {"loop='0' ping_pong='1' reverese='0'", {3, 3, -1}},
        {"loop='0' ping_pong='0' reverese='1'", {0, 0, 1, 2, 3, -1}},
        {"loop='0' ping_pong='0' reverese='0'", {3, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::string xml = std::string("<I TEXTURE='strip.png'><ANIMATION grid='4 1' frames='4' fps='10' ") +
                                c.flags + "/></I>";
        pugi::xml_document document;
        G_ANIMATION animation;
        ASSERT_TRUE(animation.LoadFromXml(Parse(document, xml.c_str())));
        animation.RestoreTexture();
        animation.Play(0.0f);
        std::vector<int> shown = {ShownFrame(animation)};
        gFrameDelta = 0.11f; // fps x dt = 1.1: one step per update
        // The expected length limits the run, as looping modes do not end by themselves. Stopping
        // is looked for before the update, so it adds a single -1 and ends the run.
        while (shown.size() < c.shown.size()) {
            if (!animation.IsPlaying()) {
                shown.push_back(-1);
                break;
            }
            EXPECT_EQ(animation.Update(), 1);
            shown.push_back(ShownFrame(animation));
        }
        EXPECT_EQ(shown, c.shown);
        animation.ReleaseTexture();
    }
}

TEST_F(SpriteTest, AnimationTiming)
{
    UseRecordingDevice();
    pugi::xml_document document;
    G_ANIMATION animation;
    ASSERT_TRUE(animation.LoadFromXml(Parse(document, "<I><ANIMATION grid='4 1' frames='4' fps='10'/></I>")));
    EXPECT_EQ(animation.Update(), 0); // not playing
    // Half a second of delay against steps of 0.25 takes two updates. The second one uses it up
    // and still counts its whole 0.25 s, which at 10 fps is 2.5 and yet moves one frame.
    animation.Play(0.5f);
    gFrameDelta = 0.0f;
    EXPECT_EQ(animation.Update(), 0); // a zero delta does nothing
    gFrameDelta = 0.25f;
    EXPECT_EQ(animation.Update(), 0); // 0.25 of the delay left
    EXPECT_EQ(animation.Update(), 1); // the delay runs out; the whole delta counts
    EXPECT_EQ(animation.GetFrame(), 1);

    // Leftover time is dropped: fps x dt = 1.5 is still one step a frame,
    // and 0.6 needs two frames.
    gFrameDelta = 0.15f;
    EXPECT_EQ(animation.Update(), 1);
    gFrameDelta = 0.06f;
    EXPECT_EQ(animation.Update(), 0);
    EXPECT_EQ(animation.Update(), 1);
    animation.Stop();
    EXPECT_EQ(animation.Update(), 0);
}

TEST_F(SpriteTest, FlipMirrorsEachFrame)
{
    UseRecordingDevice();
    pugi::xml_document document;
    G_ANIMATION animation;
    ASSERT_TRUE(animation.LoadFromXml(Parse(document, "<I><ANIMATION grid='4 2' frames='8' flip='1'/></I>")));
    // Frame 5 of four columns is column 1 in row 1, with u from 0.25 to 0.5 and v from 0.5 to 1.
    // Flipping swaps the two u values, so the left corner gets 0.5, and leaves v alone.
    animation.SetFrame(5);
    const KS_VERTEX* v = animation.GetVertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[1].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
    animation.SetFrame(-3); // the remainder keeps its sign
    EXPECT_EQ(animation.GetFrame(), -3);
}

TEST_F(SpriteTest, ColourFadeIsMidGreyAtHalfTime)
{
    UseRecordingDevice();
    G_SPRITE sprite;
    sprite.SetColor(0xFF000000);
    KC_BASE_LIST list;
    // The arguments after the quad are the duration of one second, the target colour and a delay
    // of zero. The list updates the bot and takes it out once it has finished.
    list.Add(CreateColorBot(&sprite, 1.0f, KS_COLOR(0xFFFFFFFF), 0.0f));
    gFrameDelta = 0.25f;
    // The colour is set from the time elapsed before this update, and the delta is added
    // afterwards. The five updates thus stand at 0, 0.25, 0.5, 0.75 and 1. Halfway, 127.5 is cut
    // to 0x7F.
    list.Update(); // elapsed 0
    EXPECT_EQ(sprite.GetColor(), 0xFF000000u);
    list.Update();
    list.Update(); // elapsed 0.5
    EXPECT_EQ(sprite.GetColor(), 0xFF7F7F7Fu);
    list.Update(); // elapsed 0.75, nothing left after it
    EXPECT_FALSE(list.IsEmpty());
    list.Update();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(sprite.GetColor(), 0xFFFFFFFFu);
    // The colour must reach the four corners too, as they are what gets drawn.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sprite.GetVertices()[i].color, 0xFFFFFFFFu);
}

TEST_F(SpriteTest, ColourBotTakesItsStartWhenTheDelayEndsAndTimeZeroJumps)
{
    UseRecordingDevice();
    KC_QUAD quad(renderer_.CreateTexture(4, 4), nullptr);
    quad.SetColor(0xFFFFFFFF);
    // The half-second delay takes the first two ticks. The start colour is read when it ends and
    // not here, so the fade runs from alpha 0x80 to 0 and is at 0x40 halfway; a start of 0xFF
    // taken here would give about 0x7F.
    KC_BOT_COLOR bot(&quad, 1.0f, KS_COLOR(0x00FFFFFF), 0.5f);
    quad.SetColor(0x80FFFFFF); // changed during the delay
    gFrameDelta = 0.25f;
    bot.Process(kEventTick, 0, 0, 0, 0);
    bot.Process(kEventTick, 0, 0, 0, 0); // the delay ends: start 0x80
    bot.Process(kEventTick, 0, 0, 0, 0);
    bot.Process(kEventTick, 0, 0, 0, 0);
    bot.Process(kEventTick, 0, 0, 0, 0); // elapsed 0.5
    EXPECT_EQ(quad.GetColor(), 0x40FFFFFFu);

    int calls = 0;
    KC_BOT_COLOR now(&quad, 0.0f, KS_COLOR(0xFF000000), 0.0f);
    // A lambda converts to a plain function pointer just when it captures nothing, so the
    // counter's address travels in the user value.
    now.SetFinishCallback(KCCallback(
        [](uintptr_t user) {
            ++*reinterpret_cast<int*>(user);
            return 0;
        },
        nullptr, reinterpret_cast<uintptr_t>(&calls)));
    // With a duration of zero the first tick jumps to the target and finishes, even though no time
    // passes, and the callback runs once.
    gFrameDelta = 0.0f;
    EXPECT_EQ(now.Process(kEventTick, 0, 0, 0, 0), kProcessFinished);
    EXPECT_EQ(quad.GetColor(), 0xFF000000u);
    EXPECT_EQ(calls, 1);
}

namespace {

// Stands in for the image control: a control of type 9 holding an animation.
struct ImageControl : KC_GUI_OBJECT {
    // The type code is what marks the object as an image control. The plain KC_GUI_OBJECT in
    // AnimationBotOnlyForImageControls does not set it and gets no bot.
    explicit ImageControl(int32_t id) : KC_GUI_OBJECT(id) { typeCode_ = kGuiTypeImage; }
    G_ANIMATION* GetSprite() { return &animation; }
    G_ANIMATION animation;
};

} // namespace

TEST_F(SpriteTest, AnimationBotPlaysAfterItsDelayAndEndsWhenStopped)
{
    UseRecordingDevice();
    ImageControl image(3);
    pugi::xml_document document;
    ASSERT_TRUE(image.animation.LoadFromXml(
        Parse(document, "<I><ANIMATION grid='4 1' frames='4' fps='10' loop='0'/></I>")));
    KCPropertyMap description;
    description.SetString("delay", "0.25");
    KC_BASE_LIST list;
    KCBot_Animation* bot = CreateAnimationBotFromDescription<ImageControl>(description, &image);
    ASSERT_NE(bot, nullptr);
    list.Add(bot);
    // 0.125 and 0.25 are exact in binary, so two updates use up the delay without a rounding rest
    // that would call for a third.
    gFrameDelta = 0.125f;
    list.Update();
    EXPECT_FALSE(image.animation.IsPlaying());
    list.Update(); // the delay is over: Play
    EXPECT_TRUE(image.animation.IsPlaying());
    gFrameDelta = 0.11f;
    int frames = 0;
    // The limit of 20 ends the loop if the animation does not stop, so a mistake shows as a wrong
    // count and not as a hanging test.
    while (!list.IsEmpty() && frames < 20) {
        list.Update();
        ++frames;
    }
    EXPECT_EQ(frames, 4); // 0, 1, 2, 3 and it stops
    EXPECT_FALSE(image.animation.IsPlaying());
}

TEST_F(SpriteTest, AnimationBotOnlyForImageControls)
{
    UseRecordingDevice();
    KCPropertyMap description;
    KC_GUI_OBJECT label(4);
    EXPECT_EQ(CreateAnimationBotFromDescription<ImageControl>(description, &label), nullptr);
    EXPECT_EQ(CreateAnimationBotFromDescription<ImageControl>(description, nullptr), nullptr);
    // The cast gives the null pointer a type, which selects the form that takes an animation
    // directly instead of a control.
    EXPECT_EQ(CreateAnimationBotFromDescription(description, static_cast<G_ANIMATION*>(nullptr)), nullptr);
}

TEST_F(SpriteTest, SpriteAndAnimationFromXmlDrawTheirQuads)
{
    Platform::RecordingDrawDevice* device = UseRecordingDevice();
    pugi::xml_document spriteXml;
    G_SPRITE sprite(Parse(spriteXml, "<S TEXTURE='card.png'><HOT_SPOT>HS_UL</HOT_SPOT><POS>100 50</POS></S>"));
    pugi::xml_document animationXml;
    G_ANIMATION animation;
    ASSERT_TRUE(animation.LoadFromXml(Parse(
        animationXml, "<I TEXTURE='strip.png'><POS>300 200</POS><ANIMATION grid='4 1' frames='4'/></I>")));
    // Textures must be restored before drawing; until then both objects hold the same placeholder.
    sprite.RestoreTexture();
    animation.RestoreTexture();
    animation.SetFrame(2);

    ASSERT_EQ(renderer_.BeginFrame(), 1);
    sprite.Draw();
    animation.Draw();
    renderer_.EndFrame();
    ASSERT_EQ(device->Calls().size(), 2u); // two textures, two batches
    const auto& card = device->Calls()[0];
    ASSERT_EQ(card.TriangleCount(), 2);
    ASSERT_NE(card.texture, nullptr);
    EXPECT_EQ(card.texture->Width(), 64);
    EXPECT_NEAR(card.Indexed(0).x, 100.0f, 0.5f); // top-left hot spot
    EXPECT_NEAR(card.Indexed(0).y, 50.0f, 0.5f);
    // Index 2 is the corner opposite index 0: 100 + 64 = 164 across and 50 + 48 = 98 down.
    EXPECT_NEAR(card.Indexed(2).x, 164.0f, 0.5f);
    EXPECT_NEAR(card.Indexed(2).y, 98.0f, 0.5f);
    EXPECT_EQ(card.Indexed(0).Color(), 0xFFFFFFFFu);

    const auto& frame = device->Calls()[1];
    ASSERT_EQ(frame.TriangleCount(), 2);
    EXPECT_EQ(frame.texture->Width(), 64);
    EXPECT_EQ(frame.texture->Height(), 16);
    // The animation keeps the middle hot spot, so its position 300, 200 is the centre and half a
    // cell, 8, is taken off. Frame 2 of 4 covers u from 0.5 to 0.75.
    EXPECT_NEAR(frame.Indexed(0).x, 292.0f, 0.5f); // 16 x 16 cell about its middle
    EXPECT_NEAR(frame.Indexed(0).y, 192.0f, 0.5f);
    EXPECT_NEAR(frame.Indexed(2).x, 308.0f, 0.5f);
    EXPECT_NEAR(frame.Indexed(0).u, 0.5f, 1e-4f);
    EXPECT_NEAR(frame.Indexed(2).u, 0.75f, 1e-4f);
    sprite.ReleaseTexture();
    animation.ReleaseTexture();
}

// One frame on the software renderer against the committed image.
TEST_F(SpriteTest, OneFrameOnTheSoftwareRendererMatchesTheGoldenImage)
{
    auto device = Platform::CreateOffscreenDrawDevice(128, 64);
    ASSERT_TRUE(device);
    UseDevice(std::move(device));
    renderer_.SetMode(128, 64, false, false);
    renderer_.SetClearColor(0xFF202020);

    pugi::xml_document spriteXml;
    G_SPRITE sprite(Parse(spriteXml, "<S TEXTURE='card.png'><HOT_SPOT>HS_UL</HOT_SPOT><POS>8 8</POS>"
                                     "<SIZE>32 24</SIZE></S>"));
    pugi::xml_document animationXml;
    G_ANIMATION animation;
    ASSERT_TRUE(animation.LoadFromXml(Parse(animationXml, "<I TEXTURE='strip.png'><POS>80 32</POS>"
                                                          "<SIZE>32 32</SIZE><ANIMATION grid='4 1' frames='4'/></I>")));
    sprite.RestoreTexture();
    animation.RestoreTexture();
    // Sets 32 x 32 after restoring, so the cell covers x 64 to 96 and y 16 to 48 around its centre
    // at 80, 32.
    animation.SetSize(32, 32);
    animation.SetFrame(2); // the blue cell
    // Nearest filtering keeps the colour edges sharp.
    sprite.renderFlags &= ~RenderFlag::kFilterMask;
    animation.renderFlags &= ~RenderFlag::kFilterMask;
    sprite.SetAlpha(0.5f);

    ASSERT_EQ(renderer_.BeginFrame(), 1);
    sprite.Draw();
    animation.Draw();
    Platform::Image frame;
    // The pixels are read before EndFrame, while the frame is still open.
    ASSERT_TRUE(renderer_.ReadPixels(frame.pixels, frame.width, frame.height));
    renderer_.EndFrame();
    sprite.ReleaseTexture();
    animation.ReleaseTexture();

    EXPECT_TRUE(KelTest::MatchesGolden(frame, "tests/scene/data/sprite_frame.png"));
    // The half-transparent red over the clear colour (about 0x8F1010), the
    // green half beside it, and the blue cell.
    auto near = [](uint32_t pixel, uint32_t rgb) {
        // Compares blue, green and red at shifts 0, 8 and 16 and ignores alpha. The bytes become
        // signed integers first, since an unsigned difference would wrap when the pixel is the
        // darker one. A difference of 2 per channel is allowed for rounding.
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 2)
                return false;
        }
        return true;
    };
    // The card stretches from x 8 to 40, red up to 24 and green after it. Half of 255 plus half of
    // the background's 32 is 143.5, near 0x8F; channels without colour keep half of 32, which is
    // 0x10.
    EXPECT_TRUE(near(frame.At(12, 20), 0x8F1010)) << std::hex << frame.At(12, 20);
    EXPECT_TRUE(near(frame.At(36, 20), 0x108F10)) << std::hex << frame.At(36, 20);
    EXPECT_TRUE(near(frame.At(80, 32), 0x0000FF)) << std::hex << frame.At(80, 32);
    // This point lies outside both quads and must still have the clear colour.
    EXPECT_TRUE(near(frame.At(2, 2), 0x202020)) << std::hex << frame.At(2, 2);
}
