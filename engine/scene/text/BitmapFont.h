#pragma once
// The bitmap font of the line box and the list box: glyphs of a BMFont
// description drawn one by one through a single textured quad.
#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/objects/Mesh.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEL {

class KC_BITMAP_FONT {
public:
    struct Glyph {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t xoffset = 0;
        int32_t yoffset = 0;
        int32_t xadvance = 0;
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    static constexpr int32_t kMinimumCapacity = 600;

    // From the `font` element of a BMFont document (its `common` line height
    // and its `chars`) over the glyph page texture (may be null until
    // bound). A capacity at or below 600 becomes 600.
    KC_BITMAP_FONT(const pugi::xml_node& font, KCTexture* texture, int32_t capacity);
    KC_BITMAP_FONT(const KC_BITMAP_FONT&) = delete;
    KC_BITMAP_FONT& operator=(const KC_BITMAP_FONT&) = delete;

    // Up to the first line feed: (advance + letter spacing) x the glyph
    // quad's horizontal scale, for each character that has a glyph with an
    // advance of at least 1.
    int32_t GetTextWidth(const std::wstring& text) const;
    // The advance of the glyph DrawChar would draw (0 when none).
    int32_t GetCharAdvance(wchar_t code) const;
    // The glyph of the code, else of '?', at (x, y); its advance, or 0 when
    // nothing could be drawn.
    int32_t DrawChar(wchar_t code, float x, float y);
    // Formats with the engine's formatter into the text buffer and draws
    // line by line, each aligned by the hot spot; the formatter's result.
    template <typename... Args>
    int DrawFormat(float x, float y, const wchar_t* format, const Args&... args)
    {
        const int result = FormatWide(buffer_.data(), buffer_.size(), format, args...);
        if (result > 0)
            DrawText(x, y, std::wstring(buffer_.data(), static_cast<size_t>(result)));
        return result;
    }
    // Draws a text as it is (never used as a format).
    void DrawText(float x, float y, const std::wstring& text);

    // The horizontal offset of the first line for the hot spot: 1, 4, 7 give
    // minus half the width, 2, 5, 8 minus the width, others 0.
    int32_t GetAlignOffset(const std::wstring& text) const;
    // The vertical offset of a text of some lines for the hot spot.
    int32_t GetVerticalAlignOffset(const std::wstring& text) const;

    void SetColor(uint32_t argb) { quad_.SetColor(argb); }
    void SetAlpha(float alpha) { quad_.SetAlpha(alpha); }
    void SetHotSpot(int32_t code) { hotSpot_ = code; }
    int32_t GetHotSpot() const { return hotSpot_; }
    void SetLetterSpacing(int32_t spacing) { letterSpacing_ = spacing; }
    int32_t GetLetterSpacing() const { return letterSpacing_; }
    void SetLineSpacing(int32_t spacing) { lineSpacing_ = spacing; }
    int32_t GetLineHeight() const { return lineHeight_; }
    // Set to 20 by loading; the line box insets its aligned text by half.
    int32_t GetSpacing() const { return spacing_; }

    // The quad every glyph is drawn with; owners bind the font texture to it
    // and give its transform a parent for a draw.
    KC_QUAD& GetGlyphQuad() { return quad_; }
    KS_TRANSFORM3& GetGlyphTransform() { return transform_; }
    const Glyph* FindGlyph(wchar_t code) const;
    size_t GetGlyphCount() const { return glyphs_.size(); }

private:
    const Glyph* GlyphToDraw(wchar_t code) const;
    int32_t HorizontalOffset(int32_t width) const;

    KS_TRANSFORM3 transform_;
    KC_QUAD quad_;
    std::map<int32_t, Glyph> glyphs_;
    int32_t lineHeight_ = 0;
    int32_t letterSpacing_ = 0;
    int32_t lineSpacing_ = 0;
    int32_t hotSpot_ = 0;
    std::vector<wchar_t> buffer_;
    int32_t spacing_ = 0;
};

} // namespace KEL
