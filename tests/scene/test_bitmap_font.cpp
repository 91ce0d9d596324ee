// The bitmap font of the text controls: glyph table, widths, alignment and
// the quads it draws on the recording device.
#include "engine/scene/text/BitmapFont.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

using namespace KEL;

namespace {

// A 128 x 64 page: 'A' 10 wide, 'B' 6 wide with an offset, '?' 8 wide,
// a space that advances 4, and a glyph with no advance.
const char* kFontXml = R"(<font>
  <info face="Test"/>
  <common lineHeight="16" base="12" scaleW="128" scaleH="64"/>
  <chars count="5">
    <char id="65" x="0" y="0" width="10" height="12" xoffset="0" yoffset="2" xadvance="11"/>
    <char id="66" x="16" y="32" width="6" height="12" xoffset="-1" yoffset="3" xadvance="7"/>
    <char id="63" x="32" y="0" width="8" height="12" xoffset="1" yoffset="2" xadvance="9"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="4"/>
    <char id="67" x="48" y="0" width="4" height="4" xoffset="0" yoffset="0" xadvance="0"/>
  </chars>
</font>)";

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recording_.Ok());
        ASSERT_TRUE(document_.load_string(kFontXml));
        texture_ = renderer_.CreateTexture(128, 64);
        font_ = std::make_unique<KC_BITMAP_FONT>(document_.child("font"), texture_, 10);
    }
    void TearDown() override
    {
        font_.reset();
        gRenderer = nullptr;
    }
    // Top-left corner of glyph quad i in the last frame's draw.
    KS_VEC2f Corner(size_t quad, int vertex = 0) const
    {
        const auto& call = device_->Calls().back();
        const auto& v = call.Indexed(quad * 6 + (vertex == 0 ? 0 : 2));
        return {v.x, v.y};
    }

    KelTest::RecordingRenderer recording_{1024, 768};
    KCRenderer& renderer_ = recording_.Renderer();
    Platform::RecordingDrawDevice* device_ = &recording_.Device();
    pugi::xml_document document_;
    KCTexture* texture_ = nullptr;
    std::unique_ptr<KC_BITMAP_FONT> font_;
};

} // namespace

TEST_F(BitmapFontTest, ReadsTheGlyphTable)
{
    EXPECT_EQ(font_->GetGlyphCount(), 5u);
    EXPECT_EQ(font_->GetLineHeight(), 16);
    EXPECT_EQ(font_->GetSpacing(), 20);
    const KC_BITMAP_FONT::Glyph* b = font_->FindGlyph(L'B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->xoffset, -1);
    EXPECT_FLOAT_EQ(b->left, 16.0f / 128.0f);
    EXPECT_FLOAT_EQ(b->top, 0.5f);
    EXPECT_FLOAT_EQ(b->right, 22.0f / 128.0f);
    EXPECT_FLOAT_EQ(b->bottom, 44.0f / 64.0f);
    EXPECT_EQ(font_->FindGlyph(L'Z'), nullptr);
    EXPECT_EQ(font_->GetGlyphQuad().texture, texture_);
}

TEST_F(BitmapFontTest, WidthStopsAtTheFirstLineFeed)
{
    struct Case {
        const wchar_t* text;
        int32_t spacing;
        int32_t width;
    };
    const Case cases[] = {
        {L"AB", 0, 18},     {L"A B", 0, 22},  {L"AB\nAAAA", 0, 18}, {L"AZ", 0, 11}, // unknown adds nothing
        {L"AC", 0, 11},     {L"AB", 2, 22},   {L"", 0, 0},          {L"\nA", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing);
        font_->SetLetterSpacing(c.spacing);
        EXPECT_EQ(font_->GetTextWidth(c.text), c.width);
    }
    font_->SetLetterSpacing(0);
    font_->GetGlyphTransform().scale.x = 2.0f;
    EXPECT_EQ(font_->GetTextWidth(L"AB"), 36);

    pugi::xml_document empty;
    empty.load_string("<font/>");
    KC_BITMAP_FONT none(empty.child("font"), texture_, 0);
    EXPECT_EQ(none.GetTextWidth(L"AB"), 0);
    EXPECT_EQ(none.DrawChar(L'A', 0, 0), 0);
}

TEST_F(BitmapFontTest, AlignmentOffsets)
{
    // Width of "AB" is 18; two lines are 32 high.
    struct Case {
        int32_t hotSpot;
        int32_t horizontal;
        int32_t vertical;
    };
    const Case cases[] = {{0, 0, 0},    {1, -9, 16},  {2, -18, 0},  {3, 0, -16}, {4, -9, -16},
                          {5, -18, -16}, {6, 0, 15},  {7, -9, 15},  {8, -18, 15}, {9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hotSpot);
        font_->SetHotSpot(c.hotSpot);
        EXPECT_EQ(font_->GetAlignOffset(L"AB\nA"), c.horizontal);
        EXPECT_EQ(font_->GetVerticalAlignOffset(L"AB\nA"), c.vertical);
    }
    font_->SetHotSpot(4);
    EXPECT_EQ(font_->GetAlignOffset(L"ABA"), -14); // 29 / 2 truncates
}

TEST_F(BitmapFontTest, MissingCharactersDrawAsQuestionMark)
{
    ASSERT_EQ(renderer_.BeginFrame(), 1);
    EXPECT_EQ(font_->DrawChar(L'Z', 100, 50), 9);
    EXPECT_EQ(font_->GetCharAdvance(L'Z'), 9);
    renderer_.EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    const auto& v = device_->Calls()[0].Indexed(0);
    EXPECT_NEAR(v.x, 101.0f, 0.5f);
    EXPECT_NEAR(v.y, 52.0f, 0.5f);
    EXPECT_NEAR(v.u, 32.0f / 128.0f, 1e-4f);

    pugi::xml_document plain;
    plain.load_string(R"(<font><common lineHeight="10"/><chars>
        <char id="65" x="0" y="0" width="4" height="4" xoffset="0" yoffset="0" xadvance="5"/></chars></font>)");
    KC_BITMAP_FONT noQuestion(plain.child("font"), texture_, 600);
    EXPECT_EQ(noQuestion.DrawChar(L'Z', 0, 0), 0);
    EXPECT_EQ(noQuestion.GetCharAdvance(L'Z'), 0);
}

TEST_F(BitmapFontTest, DrawFormatCentresEachLine)
{
    font_->SetHotSpot(4);
    font_->SetColor(0xFF00FF00);
    font_->SetAlpha(0.5f);
    ASSERT_EQ(renderer_.BeginFrame(), 1);
    EXPECT_EQ(font_->DrawFormat(200, 100, L"A%d\nB", 7), 4);
    renderer_.EndFrame();
    ASSERT_EQ(device_->Calls().size(), 1u);
    // "A7": 'A' drawn, '7' as '?'. The width counts only characters with a
    // glyph of their own (11), so x starts at 200 - 5. "B": width 7, starts
    // at 200 - 3. Lines at 100 - 16 and 100 - 16 + 16.
    ASSERT_EQ(device_->Calls()[0].TriangleCount(), 6);
    EXPECT_NEAR(Corner(0).x, 195.0f, 0.5f);
    EXPECT_NEAR(Corner(0).y, 86.0f, 0.5f);
    EXPECT_NEAR(Corner(1).x, 195.0f + 11.0f + 1.0f, 0.5f);
    EXPECT_NEAR(Corner(2).x, 197.0f - 1.0f, 0.5f);
    EXPECT_NEAR(Corner(2).y, 100.0f + 3.0f, 0.5f);
    EXPECT_EQ(device_->Calls()[0].Indexed(0).Color(), 0x8000FF00u);
}

TEST_F(BitmapFontTest, TextTooLongForTheBufferDrawsNothing)
{
    std::wstring format(700, L'A');
    ASSERT_EQ(renderer_.BeginFrame(), 1);
    EXPECT_EQ(font_->DrawFormat(0, 0, format.c_str()), -1);
    renderer_.EndFrame();
    EXPECT_TRUE(device_->Calls().empty());
}

// Glyph fields and the line height are the file's: sums and products of
// them are taken in 64 bits, and what does not fit 32 bits is held to the
// nearest 32-bit value.
TEST_F(BitmapFontTest, FileValuesBeyondThirtyTwoBitsAreHeldToTheRange)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<font><common lineHeight="2147483647"/><chars>
        <char id="65" x="2147483647" y="2147483647" width="10" height="6" xoffset="0" yoffset="2" xadvance="2147483647"/>
        <char id="66" x="0" y="0" width="4" height="4" xoffset="0" yoffset="0" xadvance="1"/>
        </chars></font>)"));
    KC_BITMAP_FONT font(document.child("font"), texture_, 600);

    // x + width and y + height of the glyph's texture corner.
    const KC_BITMAP_FONT::Glyph* a = font.FindGlyph(L'A');
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->right, 2147483657.0f / 128.0f);
    EXPECT_FLOAT_EQ(a->bottom, 2147483653.0f / 64.0f);

    // Widths: advance + letter spacing, summed over the line.
    struct WidthCase {
        const wchar_t* text;
        int32_t letterSpacing;
        int32_t hotSpot;
        int32_t width;
        int32_t offset;
    };
    const WidthCase widths[] = {
        {L"AA", 0, 2, 2147483647, -2147483647},           // 2^32 - 2 is held at 2^31 - 1
        {L"A", 1, 2, 2147483647, -2147483647},            // 2^31 - 1 + 1
        {L"BB", -2147483647 - 1, 2, -2147483647 - 1, 2147483647}, // -(-2^31) is held at 2^31 - 1
        {L"BB", -2147483647 - 1, 4, -2147483647 - 1, 1073741824},
    };
    for (const WidthCase& c : widths) {
        SCOPED_TRACE(testing::Message() << c.letterSpacing << " " << c.hotSpot);
        font.SetLetterSpacing(c.letterSpacing);
        font.SetHotSpot(c.hotSpot);
        EXPECT_EQ(font.GetTextWidth(c.text), c.width);
        EXPECT_EQ(font.GetAlignOffset(c.text), c.offset);
    }
    font.SetLetterSpacing(0);

    // Line height x lines: three lines are 3 x (2^31 - 1) high.
    struct LinesCase {
        int32_t hotSpot;
        int32_t offset;
    };
    const LinesCase lines[] = {{1, 2147483647}, {4, -2147483647 - 1}, {7, 2147483647}, {0, 0}};
    for (const LinesCase& c : lines) {
        SCOPED_TRACE(c.hotSpot);
        font.SetHotSpot(c.hotSpot);
        EXPECT_EQ(font.GetVerticalAlignOffset(L"A\nA\nA"), c.offset);
    }
    font.SetHotSpot(1);
    EXPECT_EQ(font.GetVerticalAlignOffset(L"A"), 1073741823);

    // Drawing: the run along a line and the line step (line height + line
    // spacing); the glyph transform keeps the last glyph's corner.
    ASSERT_EQ(renderer_.BeginFrame(), 1);
    font.SetHotSpot(0);
    font.SetLetterSpacing(1);
    font.DrawText(0, 0, L"AA");
    EXPECT_FLOAT_EQ(font.GetGlyphTransform().position.x, 2147483648.0f);
    font.SetLetterSpacing(0);
    font.SetLineSpacing(1);
    font.DrawText(0, 0, L"B\nB");
    EXPECT_FLOAT_EQ(font.GetGlyphTransform().position.x, 0.0f);
    EXPECT_FLOAT_EQ(font.GetGlyphTransform().position.y, 2147483648.0f);
    renderer_.EndFrame();
}
