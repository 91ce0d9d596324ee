/*
 * Turns a font description in XML into a table of glyphs, then measures and draws text with it.
 * The constructor prepares the quad and stores each glyph's pixel box, offsets and texture
 * coordinates under its character code. DrawText takes the alignment offsets from the hot spot,
 * then walks through the text, hands each character to DrawChar and moves on by the advance it
 * returns. Measuring and drawing both read the transform's scale and the letter spacing, so
 * changing either one shifts aligned text too.
 */
#include "engine/scene/text/BitmapFont.h"

#include <pugixml.hpp>

#include <cmath>
#include <limits>

namespace KEL {

namespace {
int32_t IntAttribute(const pugi::xml_node& node, const char* name)
{
    return StringToInt(node.attribute(name).value());
}

// Glyph fields and the line height come from the font file, so their sums
// and products are taken in 64 bits or doubles and held to the 32-bit range
// the results are handed out in (NaN, from a NaN scale, as 0).
int32_t ClampToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t ClampToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because converting a double outside the 32-bit range
    // is undefined behaviour. Inside the range the cast drops the fraction: 12.9 becomes 12 and
    // -12.9 becomes -12.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A glyph's advance with the letter spacing added.
int64_t SpacedAdvance(int32_t advance, int32_t letterSpacing)
{
    return static_cast<int64_t>(advance) + letterSpacing;
}
} // namespace

KC_BITMAP_FONT::KC_BITMAP_FONT(const pugi::xml_node& font, KCTexture* texture, int32_t capacity)
{
    // Both branches hand the quad the address of transform_, the same object whose scale the
    // measuring code reads.
    if (texture) {
        quad_.SetTexture(texture, &transform_);
    } else {
        quad_.transform = &transform_;
        quad_.SetColor(0xFFFFFFFF);
    }
    // The fallback of 1 keeps the divisions below from dividing by zero; without a texture the
    // coordinates simply stay in pixels.
    const float textureWidth = texture && texture->GetWidth() > 0 ? static_cast<float>(texture->GetWidth()) : 1.0f;
    const float textureHeight = texture && texture->GetHeight() > 0 ? static_cast<float>(texture->GetHeight()) : 1.0f;

    lineHeight_ = IntAttribute(font.child("common"), "lineHeight");
    for (pugi::xml_node c : font.child("chars").children()) {
        Glyph g;
        g.x = IntAttribute(c, "x");
        g.y = IntAttribute(c, "y");
        g.width = IntAttribute(c, "width");
        g.height = IntAttribute(c, "height");
        g.xoffset = IntAttribute(c, "xoffset");
        g.yoffset = IntAttribute(c, "yoffset");
        g.xadvance = IntAttribute(c, "xadvance");
        // Texture coordinates are fractions of the texture size: in a texture 256 pixels wide, x
        // 64 and width 32 give left 0.25 and right 96 / 256 = 0.375.
        g.left = static_cast<float>(g.x) / textureWidth;
        g.top = static_cast<float>(g.y) / textureHeight;
        g.right = static_cast<float>(static_cast<int64_t>(g.x) + g.width) / textureWidth;
        g.bottom = static_cast<float>(static_cast<int64_t>(g.y) + g.height) / textureHeight;
        // A later entry with the same id replaces the earlier one.
        glyphs_[IntAttribute(c, "id")] = g;
    }
    // A capacity at or below the minimum is raised to it, and one more element is added on top;
    // all start as zero.
    buffer_.assign(static_cast<size_t>(capacity <= kMinimumCapacity ? kMinimumCapacity : capacity) + 1, L'\0');
    spacing_ = 20;
}

const KC_BITMAP_FONT::Glyph* KC_BITMAP_FONT::FindGlyph(wchar_t code) const
{
    auto it = glyphs_.find(static_cast<int32_t>(code));
    return it == glyphs_.end() ? nullptr : &it->second;
}

// An unknown character is drawn as '?'. The result is null only when the font has no '?' either,
// so callers must still check it.
const KC_BITMAP_FONT::Glyph* KC_BITMAP_FONT::GlyphToDraw(wchar_t code) const
{
    if (const Glyph* glyph = FindGlyph(code))
        return glyph;
    return FindGlyph(L'?');
}

int32_t KC_BITMAP_FONT::GetTextWidth(const std::wstring& text) const
{
    if (glyphs_.empty())
        return 0;
    // Summed as a double and cut to an integer once at the end: two advances of 3 at scale 0.5
    // give 3, where cutting each one would give 2.
    double width = 0.0;
    for (wchar_t ch : text) {
        // Only the first line is measured; DrawText relies on this when it passes all the
        // remaining text.
        if (ch == L'\n')
            break;
        const Glyph* glyph = FindGlyph(ch);
        if (!glyph || glyph->xadvance < 1)
            continue;
        width += static_cast<double>(SpacedAdvance(glyph->xadvance, letterSpacing_)) * transform_.scale.x;
    }
    return ClampToInt32(width);
}

int32_t KC_BITMAP_FONT::GetCharAdvance(wchar_t code) const
{
    const Glyph* glyph = GlyphToDraw(code);
    return glyph ? glyph->xadvance : 0;
}

int32_t KC_BITMAP_FONT::HorizontalOffset(int32_t width) const
{
    // In 64 bits: the negated width of -2^31 does not fit 32.
    const int64_t w = width;
    // For a width of 100, hot spots 1, 4 and 7 shift the text by -50 and so centre it on x, 2, 5
    // and 8 shift it by -100 so that it ends at x, and the others start at x. An odd width rounds
    // toward zero: 101 gives -50.
    switch (hotSpot_) {
    case 1: case 4: case 7: return ClampToInt32(-w / 2);
    case 2: case 5: case 8: return ClampToInt32(-w);
    default: return 0;
    }
}

int32_t KC_BITMAP_FONT::GetAlignOffset(const std::wstring& text) const
{
    return HorizontalOffset(GetTextWidth(text));
}

int32_t KC_BITMAP_FONT::GetVerticalAlignOffset(const std::wstring& text) const
{
    // Starts at 1 because text without a line break, even empty text, counts as one line.
    int64_t lines = 1;
    for (wchar_t ch : text) {
        if (ch == L'\n')
            ++lines;
    }
    // At most 2^31 x the text's length: no 64-bit overflow.
    const int64_t total = static_cast<int64_t>(lineHeight_) * lines;
    // With a line height of 20 and three lines the total is 60: hot spot 1 gives 30, spots 3 to 5
    // give -30 and spots 6 to 8 give 29.
    switch (hotSpot_) {
    case 1: return ClampToInt32(total / 2);
    case 3: case 4: case 5: return ClampToInt32(-(total / 2));
    case 6: case 7: case 8: return ClampToInt32(total / 2 - 1);
    default: return 0;
    }
}

int32_t KC_BITMAP_FONT::DrawChar(wchar_t code, float x, float y)
{
    const Glyph* glyph = GlyphToDraw(code);
    if (!glyph)
        return 0;
    quad_.DrawRegionAt(x + static_cast<float>(glyph->xoffset), y + static_cast<float>(glyph->yoffset) * transform_.scale.y,
                       glyph->left, glyph->top, glyph->right, glyph->bottom, static_cast<float>(glyph->width),
                       static_cast<float>(glyph->height));
    // The advance goes back without scale or letter spacing; DrawText applies both.
    return glyph->xadvance;
}

void KC_BITMAP_FONT::DrawText(float x, float y, const std::wstring& text)
{
    const float top = y + static_cast<float>(GetVerticalAlignOffset(text));
    // offset is the alignment shift of the current line and run the distance already covered on
    // it; a line break renews both.
    float offset = static_cast<float>(GetAlignOffset(text));
    float run = 0.0f;
    double line = 0.0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t ch = text[i];
        if (ch == L'\n') {
            line += 1.0;
            // Each line is aligned by its own width. When the break is the last character, the
            // substring is empty and its width is 0.
            offset = static_cast<float>(GetAlignOffset(text.substr(i + 1)));
            run = 0.0f;
            continue;
        }
        // With a line height of 20 and a line spacing of 4 the step is 24, so the third line (line
        // is 2) starts 48 below the top.
        const double lineStep = static_cast<double>(lineHeight_) + lineSpacing_;
        const int32_t advance = DrawChar(ch, x + run + offset, top + static_cast<float>(line * lineStep));
        // DrawChar returns 0 both for a missing glyph and for one with no advance. The second
        // lookup tells them apart, so only a character that was drawn adds letter spacing.
        if (GlyphToDraw(ch))
            run += static_cast<float>(SpacedAdvance(advance, letterSpacing_)) * transform_.scale.x;
    }
}

} // namespace KEL
