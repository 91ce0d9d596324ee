// Text fonts: reading the BMFont description, laying out quads (hot spots,
// lines, kerning, missing glyphs, capacity), literal and formatted text,
// the font map over the repository, font styles and hot-spot names.
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/core/HotSpot.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Image.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using Platform::RecordingDrawDevice;

namespace {

// A: 10 x 12, advance 11; V: 10 x 12, advance 10, kerned -2 after A;
// B: 8 x 12, advance 9; space: advance 5. C only has a kerning entry.
const char* const kFontXml = R"(<?xml version="1.0"?>
<font>
  <info face="Test Face" size="16"/>
  <common lineHeight="20" base="16" scaleW="128" scaleH="64" pages="1"/>
  <pages><page id="0" file="test.png"/></pages>
  <chars count="4">
    <char id="65" x="0" y="0" width="10" height="12" xoffset="1" yoffset="2" xadvance="11"/>
    <char id="86" x="16" y="0" width="10" height="12" xoffset="0" yoffset="2" xadvance="10"/>
    <char id="66" x="32" y="16" width="8" height="12" xoffset="1" yoffset="3" xadvance="9"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5"/>
  </chars>
  <kernings count="2">
    <kerning first="65" second="86" amount="-2"/>
    <kerning first="65" second="67" amount="-1"/>
  </kernings>
</font>)";

// Two opposite corners of a drawn quad in device pixels, taken from its first and third vertex.
struct QuadBox {
    float x0, y0, x1, y1;
};

// The renderer on a recording device whose output is the square design
// size, so that design pixels map one to one onto device pixels.
class FontTest : public ::testing::Test {
protected:
    // The font needs both the parsed document and a texture, so those come first. The texture has
    // the 128 x 64 size named in the description. The frame is opened last and stays open for the
    // whole test; TearDown closes it.
    void SetUp() override
    {
        ASSERT_TRUE(recording_.Ok());
        renderer_.SetMode(1024, 1024, false, false);
        ASSERT_TRUE(document_.load_string(kFontXml));
        texture_ = renderer_.CreateTexture(128, 64);
        ASSERT_TRUE(font_.LoadFromXml(&document_, texture_, 600));
        ASSERT_EQ(renderer_.BeginFrame(), 1);
    }
    // The frame is ended while the renderer is still in place. The global pointer is then cleared
    // because the renderer goes away with the fixture.
    void TearDown() override
    {
        renderer_.EndFrame();
        gRenderer = nullptr;
    }

    // The quads of the font's draws since the last call.
    std::vector<QuadBox> Quads()
    {
        // Draws may still be waiting in the renderer's batch; without the flush the device log
        // would miss them.
        renderer_.Flush();
        std::vector<QuadBox> quads;
        // The vertices come in groups of four per quad. One draw call can hold many quads, so the
        // result is counted in quads and not in calls.
        for (const auto& call : device_->Calls())
            for (size_t q = 0; q + 3 < call.vertices.size(); q += 4)
                quads.push_back({call.vertices[q].x, call.vertices[q].y, call.vertices[q + 2].x,
                                 call.vertices[q + 2].y});
        // Emptying the log makes the next call return just what was drawn after this one.
        device_->ClearLog();
        return quads;
    }

    static void ExpectBox(const QuadBox& box, float x0, float y0, float w, float h)
    {
        EXPECT_NEAR(box.x0, x0, 0.01f);
        EXPECT_NEAR(box.y0, y0, 0.01f);
        EXPECT_NEAR(box.x1, x0 + w, 0.01f);
        EXPECT_NEAR(box.y1, y0 + h, 0.01f);
    }

    // Has to be declared before the two members below, which are initialised from it in
    // declaration order.
    KelTest::RecordingRenderer recording_{1024, 1024};
    KCRenderer& renderer_ = recording_.Renderer();
    RecordingDrawDevice* device_ = &recording_.Device();
    pugi::xml_document document_;
    KCTexture* texture_ = nullptr;
    KC_TEXT_FONT font_;
};

} // namespace

// Glyph edges are kept as fractions of the page. B starts at x 32 and is 8 wide, so its right edge
// is 40 / 128; it starts at y 16 and is 12 high, so its bottom is 28 / 64.
TEST_F(FontTest, ReadsTheDescription)
{
    EXPECT_TRUE(font_.IsLoaded());
    EXPECT_EQ(font_.GetFaceName(), "Test Face");
    EXPECT_EQ(font_.GetLineHeight(), 20u);
    EXPECT_EQ(font_.GetBase(), 16u);
    EXPECT_EQ(font_.GetCapacity(), 600u);
    const auto* b = font_.FindGlyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->left, 32.0f / 128);
    EXPECT_FLOAT_EQ(b->top, 16.0f / 64);
    EXPECT_FLOAT_EQ(b->right, 40.0f / 128);
    EXPECT_FLOAT_EQ(b->bottom, 28.0f / 64);
    // A kerning amount is stored with the second glyph of the pair, under the code of the first.
    EXPECT_EQ(font_.FindGlyph('V')->kerning.at('A'), -2);
    // The kerning entry alone creates a record for C, so a non-null result does not mean the glyph
    // can be drawn: callers must also look at present. Z is not mentioned in the description and
    // gives null.
    const auto* c = font_.FindGlyph('C');
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->present);
    EXPECT_EQ(font_.FindGlyph('Z'), nullptr);

    // Loading fails without a document or without a texture and leaves the font unloaded. Drawing
    // with such a font returns 0, unlike the -1 for a text that is too long.
    KC_TEXT_FONT other;
    EXPECT_FALSE(other.LoadFromXml(nullptr, texture_, 10));
    EXPECT_FALSE(other.LoadFromXml(&document_, nullptr, 10));
    EXPECT_FALSE(other.IsLoaded());
    EXPECT_EQ(other.DrawText(0, 0, L"A"), 0);
}

// The width is the sum of the advances up to the first line feed: A and B give 11 + 9 = 20, and a
// space adds 5. X has no record and C no glyph, so neither adds anything. "AV" measures 21
// although its drawn V is moved 2 to the left.
TEST_F(FontTest, WidthStopsAtTheFirstLineFeed)
{
    EXPECT_EQ(font_.GetTextWidth(L"AB\nVVV"), 20u);
    EXPECT_EQ(font_.GetTextWidth(L"A B"), 25u);
    EXPECT_EQ(font_.GetTextWidth(L"AXC"), 11u); // no glyph: no advance
    EXPECT_EQ(font_.GetTextWidth(L"AV"), 21u); // no kerning in the width
    EXPECT_EQ(font_.GetTextWidth(L"\nA"), 0u);
    KC_TEXT_FONT unloaded;
    EXPECT_EQ(unloaded.GetTextWidth(L"AB"), 0u);
}

// Glyph corners and widths from the file's 32-bit numbers do not wrap
// round: a corner past 2^32 - 1 stays past the page, a width past it is
// held at 2^32 - 1.
TEST_F(FontTest, FileValuesDoNotWrapRound)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<font><common lineHeight="20" scaleW="128" scaleH="64"/><chars>
        <char id="65" x="4294967295" y="4294967290" width="10" height="12" xadvance="2147483648"/>
        </chars></font>)"));
    KC_TEXT_FONT font;
    ASSERT_TRUE(font.LoadFromXml(&document, texture_, 600));
    const auto* a = font.FindGlyph('A');
    ASSERT_NE(a, nullptr);
    // 4294967295 + 10 in 32 bits would come out as 9 and put the right edge near the left of the
    // page. The bottom, 4294967290 + 12, would come out as 6.
    EXPECT_FLOAT_EQ(a->right, 4294967305.0f / 128);
    EXPECT_FLOAT_EQ(a->bottom, 4294967302.0f / 64);
    EXPECT_EQ(font.GetTextWidth(L"A"), 2147483648u);
    // Two advances of 2^31 make exactly 2^32, which would wrap to 0. A third must not lift the
    // width off the limit either.
    EXPECT_EQ(font.GetTextWidth(L"AA"), 4294967295u);
    EXPECT_EQ(font.GetTextWidth(L"AAA"), 4294967295u);
}

// A's quad starts at 101, the pen at 100 plus its xoffset of 1. The pen then moves by 11, and V is
// drawn 2 to the left of it with no offset of its own. Both quads start at 202 from the yoffset of
// 2.
TEST_F(FontTest, KerningPairMovesTheSecondGlyph)
{
    font_.SetHotSpot(0);
    EXPECT_EQ(font_.DrawTextLiteral(100, 200, L"AV"), 2);
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    ExpectBox(quads[0], 101, 202, 10, 12);
    ExpectBox(quads[1], 109, 202, 10, 12); // 100 + 11 - 2
    // Not kerned after another glyph, nor across a line break.
    font_.DrawTextLiteral(100, 200, L"BV\nAV");
    quads = Quads();
    ASSERT_EQ(quads.size(), 4u);
    // The same 109 as above by another route: B advances 9 and nothing is kerned. A pair wrongly
    // applied here would give 107.
    ExpectBox(quads[1], 109, 202, 10, 12); // 100 + 9
    // The second line starts again at x 100 and lies one line height of 20 lower, so its V is at
    // 200 + 20 + 2.
    ExpectBox(quads[3], 109, 222, 10, 12);
    // The pair is with the previous drawn character: one without a glyph
    // in between neither draws nor breaks it.
    font_.DrawTextLiteral(100, 200, L"AXV");
    quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    ExpectBox(quads[1], 109, 202, 10, 12);
}

// The return value counts the characters of the text, including X and C, which draw nothing. It is
// therefore no measure of the quads drawn, which are two here.
TEST_F(FontTest, MissingGlyphDrawsNothingAndAdvancesNothing)
{
    font_.SetHotSpot(0);
    EXPECT_EQ(font_.DrawTextLiteral(100, 200, L"AXCB"), 4);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    ExpectBox(quads[0], 101, 202, 10, 12);
    ExpectBox(quads[1], 112, 203, 8, 12); // 100 + 11 + 1
}

// Hot spot 4 is the centre, and each line is centred by its own width: 20 / 2 = 10 for the first,
// 10 / 2 = 5 for the second. Vertically the block moves as one, by half of 2 x 20. The line feed
// counts in the result of 4 but has no quad.
TEST_F(FontTest, TwoCentredLines)
{
    font_.SetHotSpot(4);
    EXPECT_EQ(font_.DrawTextLiteral(500, 300, L"AB\nV"), 4);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    // First line 20 wide, second 10; both lines 40 high in all.
    ExpectBox(quads[0], 500 - 10 + 1, 300 - 20 + 2, 10, 12);
    ExpectBox(quads[1], 500 - 10 + 11 + 1, 300 - 20 + 3, 8, 12);
    ExpectBox(quads[2], 500 - 5 + 0, 300 - 20 + 20 + 2, 10, 12);
}

TEST_F(FontTest, HotSpotsPlaceTheText)
{
    // "A": 11 wide, one line of 20.
    const float columns[3] = {0, -5.5f, -11};
    const float rows[3] = {0, -10, -20};
    // The remainder by 3 picks the column (left, centre, right) and the quotient the row (top,
    // middle, bottom). Hot spot 5 is column 2, row 1, so the quad starts at 400 - 11 + 1 = 390 and
    // 400 - 10 + 2 = 392.
    for (int hotSpot = 0; hotSpot < 9; ++hotSpot) {
        SCOPED_TRACE(hotSpot);
        font_.SetHotSpot(hotSpot);
        font_.DrawTextLiteral(400, 400, L"A");
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        ExpectBox(quads[0], 400 + columns[hotSpot % 3] + 1, 400 + rows[hotSpot / 3] + 2, 10, 12);
    }
}

// A text over the limit is refused whole with -1; its beginning is not drawn either. For DrawText
// the formatted result is what counts: "AAA%dA" with 12 becomes the six characters "AAA12A", one
// more than the capacity of 5.
TEST_F(FontTest, TextOverTheCapacityDrawsNothing)
{
    KC_TEXT_FONT small;
    ASSERT_TRUE(small.LoadFromXml(&document_, texture_, 5));
    EXPECT_EQ(small.DrawTextLiteral(0, 0, L"AAAAAA"), -1);
    EXPECT_EQ(small.DrawText(0, 0, L"AAA%dA", 12), -1);
    EXPECT_TRUE(Quads().empty());
    // A directive that would end on the last cell counts as cut.
    EXPECT_EQ(small.DrawText(0, 0, L"AA%d", 123), -1);
    EXPECT_TRUE(Quads().empty());
    // "AA12" stays one below the capacity and is accepted, while "AA123" above would have filled
    // it exactly. Literal text has no such margin: five characters fit into five.
    EXPECT_EQ(small.DrawText(0, 0, L"AA%d", 12), 4);
    EXPECT_EQ(Quads().size(), 2u); // the digits have no glyphs
    EXPECT_EQ(small.DrawTextLiteral(0, 0, L"AAAAA"), 5);
    EXPECT_EQ(Quads().size(), 5u);
    EXPECT_EQ(small.DrawTextLiteral(0, 0, L""), 0);
}

// Texts of controls come from data: drawn as they are, a '%' included.
TEST_F(FontTest, LiteralTextIsNeverAFormat)
{
    font_.SetHotSpot(0);
    // The six characters count as they stand, but just A and B have glyphs, hence two quads.
    EXPECT_EQ(font_.DrawTextLiteral(0, 0, L"A%sB%d"), 6);
    EXPECT_EQ(Quads().size(), 2u);
    EXPECT_EQ(font_.DrawText(0, 0, L"A%sB%d"), 2); // the formatter drops both directives
    EXPECT_EQ(font_.DrawText(0, 0, L"A%lsB", std::wstring(L"VV")), 4);
    const auto quads = Quads();
    // The two DrawText calls above were not read in between, so their quads arrive together: two
    // for "AB", then four for "AVVB". Indices 3 and 4 are therefore the two V's.
    ASSERT_EQ(quads.size(), 2u + 4u);
    // The second V of "AVVB": kerning moves only the kerned glyph, the pen
    // goes on by the advances.
    ExpectBox(quads[3], 11 - 2, 2, 10, 12);
    ExpectBox(quads[4], 11 + 10 + 0, 2, 10, 12);
}

TEST_F(FontTest, ColourFlagsTextureAndTransformReachTheDraw)
{
    KS_TRANSFORM3 parent;
    parent.SetPosition(50, 60, 0);
    font_.SetParentTransform(&parent);
    font_.SetHotSpot(0);
    font_.SetColorf(KS_COLORf(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(font_.GetColor(), 0x80FF0000u);
    font_.DrawTextLiteral(10, 20, L"A");
    // Flushed by hand because Quads() would reduce the calls to boxes and clear the log, and this
    // test needs their flags, texture and colours.
    renderer_.Flush();
    ASSERT_EQ(device_->Calls().size(), 1u);
    // A reference into the device's log, so the log may be cleared only after the last check.
    const auto& call = device_->Calls()[0];
    EXPECT_EQ(call.state.flags, 0x2432u);
    EXPECT_NE(call.texture, nullptr);
    for (const auto& v : call.vertices)
        EXPECT_EQ(v.Color(), 0x80FF0000u);
    EXPECT_NEAR(call.vertices[0].x, 50 + 10 + 1, 0.01f);
    EXPECT_NEAR(call.vertices[0].y, 60 + 20 + 2, 0.01f);
    // Vertex 2 is the corner opposite vertex 0. A starts at the page's origin, so the coordinates
    // there are just its size over the page size.
    EXPECT_FLOAT_EQ(call.vertices[2].u, 10.0f / 128);
    EXPECT_FLOAT_EQ(call.vertices[2].v, 12.0f / 64);
    device_->ClearLog();
}

// The position in the list is the code, running row by row from the upper left. Names are matched
// exactly, with case and length. Anything else gives 4, the same as HS_MID, so a caller cannot
// tell an unknown name from the centre.
TEST(HotSpot, Names)
{
    const char* names[9] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID", "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int code = 0; code < 9; ++code)
        EXPECT_EQ(HotSpotFromName(names[code]), code) << names[code];
    for (const char* other : {"hs_ul", "", "HS_UL ", "MID", "HS_MIDDLE"})
        EXPECT_EQ(HotSpotFromName(other), 4) << other;
}

// ---------------------------------------------------------------------------
// The font map over the repository
// ---------------------------------------------------------------------------

namespace {

class FontMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty directory, so files left by another test cannot be found. The fonts
        // are written before the directory is mounted.
        KelTest::ResourcesRoot::Clear();
        auto device = std::make_unique<RecordingDrawDevice>();
        ASSERT_EQ(renderer_.Init(std::move(device)), 1);
        gRenderer = &renderer_;
        gResourceRepository = &repository_;
        WriteFont("data/fonts/a", 64, 32, "20");
        WriteFont("data/fonts/b", 32, 16, "30");
        ASSERT_EQ(repository_.Mount("data/fonts"), 1);
    }
    void TearDown() override
    {
        // Both objects are members of the fixture, so the globals must not keep pointing at them
        // after the test.
        gResourceRepository = nullptr;
        gRenderer = nullptr;
    }

    // Writes a description and a white image under one stem. Line height and image size differ
    // between the stems, which lets a test tell which of the two files a font really came from.
    static void WriteFont(const std::string& stem, int width, int height, const std::string& lineHeight)
    {
        std::string xml = kFontXml;
        // 15 is the length of the replaced text, lineHeight="20" with its quotes. Changing that
        // number in the shared description means changing the search text and this length as well.
        xml.replace(xml.find("lineHeight=\"20\""), 15, "lineHeight=\"" + lineHeight + "\"");
        KelTest::ResourcesRoot::Write(stem + ".xml", xml);
        Platform::Image image;
        image.width = width;
        image.height = height;
        image.pixels.assign(size_t(width) * height, 0xFFFFFFFF);
        const auto path = KelTest::ResourcesRoot::Resources() / (stem + ".png");
        ASSERT_TRUE(Platform::SavePng(path.string(), image));
    }

    KCRenderer renderer_;
    KCResourceRepository repository_;
};

// Paths give the mounted directory, a space and the file name. Besides usable fonts the list holds
// a repeated name, an entry without a texture, an empty name and an image that does not exist.
const char* const kFontsXml = R"(<fonts>
  <font name="main" texture="data/fonts a.png" xml="data/fonts a.xml"/>
  <font name="main" texture="data/fonts b.png" xml="data/fonts b.xml"/>
  <font name="other" texture="data/fonts b.png" xml="data/fonts b.xml"/>
  <font name="no texture" xml="data/fonts b.xml"/>
  <font name="" texture="data/fonts b.png" xml="data/fonts b.xml"/>
  <font name="bad image" texture="data/fonts missing.png" xml="data/fonts a.xml"/>
</fonts>)";

} // namespace

TEST_F(FontMapTest, FirstFontOfANameWins)
{
    pugi::xml_document fonts;
    ASSERT_TRUE(fonts.load_string(kFontsXml));
    KCFontMap map;
    // Skipped entries do not make the load fail. Three fonts remain: "main", "other" and "bad
    // image".
    EXPECT_EQ(map.LoadFromXml(fonts.child("fonts")), 1);
    EXPECT_EQ(map.GetCount(), 3u);
    KC_TEXT_FONT* main = map.Find("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetLineHeight(), 20u); // a.xml, not b.xml
    ASSERT_NE(main->GetTexture(), nullptr);
    EXPECT_EQ(main->GetTexture()->GetWidth(), 64);
    EXPECT_EQ(main->GetCapacity(), KCFontMap::kFontCapacity);
    ASSERT_NE(map.Find("other"), nullptr);
    EXPECT_EQ(map.Find("other")->GetLineHeight(), 30u);
    EXPECT_EQ(map.Find("no texture"), nullptr);
    // A missing image gives the default texture.
    ASSERT_NE(map.Find("bad image"), nullptr);
    EXPECT_EQ(map.Find("bad image")->GetTexture(), renderer_.GetDefaultTexture());

    // Two real textures back to the repository, and the two documents
    // that the loading already gave back.
    EXPECT_EQ(renderer_.GetTextureCount(), 3u);
    EXPECT_EQ(map.ReleaseTextures(), 4);
    EXPECT_EQ(renderer_.GetTextureCount(), 1u);
    // The fonts stay in the map after the release, but without a texture, so none keeps a pointer
    // to one that was given back.
    EXPECT_EQ(main->GetTexture(), nullptr);
}

// A missing description is fatal, whereas a missing image is replaced. The load runs in a child
// process, which must end with code 255 and name the path in its error output.
TEST_F(FontMapTest, MissingFontDescriptionEndsTheProgram)
{
    pugi::xml_document fonts;
    ASSERT_TRUE(fonts.load_string(R"(<fonts><font name="x" texture="data/fonts a.png" xml="data/fonts none.xml"/></fonts>)"));
    KCFontMap map;
    EXPECT_EXIT(map.LoadFromXml(fonts.child("fonts")), testing::ExitedWithCode(255), "data/fonts none.xml");
}

TEST_F(FontMapTest, StylesNameAFontWithColourAndHotSpot)
{
    pugi::xml_document fonts;
    ASSERT_TRUE(fonts.load_string(kFontsXml));
    KCFontMap map;
    map.LoadFromXml(fonts.child("fonts"));

    struct Case {
        const char* xml;
        bool found;
        const char* name;
        uint32_t color;
        int hotSpot;
    };
    // Colour and hot spot are read even when the font is not found, as the last two rows show.
    // Without the attributes they are opaque white and 4. The colour is hexadecimal with or
    // without "0x", and a misspelt hot spot falls back to 4 without failing the load.
    const Case cases[] = {
        {R"(<L fntName="main" fntColor="80FF0000" fntHotSpot="HS_DR"/>)", true, "main", 0x80FF0000, 8},
        {R"(<L fntName="other" fntColor="0x12345678"/>)", true, "other", 0x12345678, 4},
        {R"(<L fntName="other" fntHotSpot="hs_ul"/>)", true, "other", 0xFFFFFFFF, 4},
        {R"(<L fntName="nowhere" fntHotSpot="HS_UL"/>)", false, "nowhere", 0xFFFFFFFF, 0},
        {R"(<L fntColor="FF00FF00"/>)", false, "", 0xFF00FF00, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document node;
        ASSERT_TRUE(node.load_string(c.xml));
        // A new style for each row, so that values from the row before cannot hide a missing
        // default.
        KS_FONT_STYLE style;
        EXPECT_EQ(style.LoadFromXml(node.first_child(), map), c.found);
        EXPECT_EQ(style.HasFont(), c.found);
        // The style points at the map's own font, so the map must stay alive as long as the style
        // is used.
        EXPECT_EQ(style.font, c.found ? map.Find(c.name) : nullptr);
        EXPECT_EQ(style.fontName, c.name);
        EXPECT_EQ(style.color, c.color);
        EXPECT_EQ(style.hotSpot, c.hotSpot);
    }
}
