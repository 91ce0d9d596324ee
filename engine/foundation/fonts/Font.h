#pragma once
// Bitmap text fonts: KC_TEXT_FONT (a BMFont XML description over one
// texture page, with kerning, colour, a 3 x 3 hot spot and its own
// transform), the font map that registers them by name from fonts.xml,
// and KS_FONT_STYLE, the record through which GUI and HUD XML name a font
// with colour and hot spot.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/core/TextUtils.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KEL {

class KC_TEXT_FONT {
public:
    // One character of the font. A kerning entry for a character the font
    // has no glyph for makes an entry without a glyph: it draws nothing.
    struct Glyph {
        bool present = false;
        uint32_t width = 10;
        uint32_t height = 10;
        int32_t xoffset = 0;
        int32_t yoffset = 0;
        uint32_t xadvance = 0;
        float left = 0.0f;
        float top = 0.0f;
        float right = 1.0f;
        float bottom = 1.0f;
        // Amount added before this glyph when it follows the character.
        std::map<uint32_t, int32_t> kerning;
    };

    // Characters a font can hold at most (its quad indices are 16-bit).
    static constexpr uint32_t kMaxCapacity = 16383;

    KC_TEXT_FONT();
    ~KC_TEXT_FONT();
    KC_TEXT_FONT(const KC_TEXT_FONT&) = delete;
    KC_TEXT_FONT& operator=(const KC_TEXT_FONT&) = delete;

    // Reads info, common, chars and kernings from the document's first
    // child (the font element) and makes room for `capacity` characters
    // per draw. False without a document or a texture.
    bool LoadFromXml(const pugi::xml_document* document, KCTexture* texture, uint32_t capacity);
    // Room for `capacity` characters (at most kMaxCapacity).
    void Reserve(uint32_t capacity);

    // The sum of the advances up to the first line feed (characters without
    // a glyph add 0; no kerning); 0 when not loaded.
    uint32_t GetTextWidth(const std::wstring& text) const;
    uint32_t GetLineHeight() const { return lineHeight_; }
    // A label's override of the description's line height.
    void SetLineHeight(uint32_t height) { lineHeight_ = height; }
    KCTexture* GetTexture() const { return texture_; }
    void SetTexture(KCTexture* texture) { texture_ = texture; }
    uint32_t GetColor() const { return color_; }
    void SetColor(uint32_t argb) { color_ = argb; }
    void SetColorf(const KS_COLORf& color) { color_ = color.ToARGB(); }
    int GetHotSpot() const { return hotSpot_; }
    void SetHotSpot(int hotSpot) { hotSpot_ = hotSpot; }
    KS_TRANSFORM3& GetTransform() { return transform_; }
    void SetParentTransform(const KS_TRANSFORM3* parent) { transform_.parent = parent; }
    uint32_t GetFlags() const { return flags_; }

    // Formats the text with the engine's formatter (typed arguments; a
    // missing or mismatched one formats as empty text) and draws it at
    // (x, y) aligned by the hot spot. The number of characters formatted;
    // 0 when not loaded or the text is empty, -1 when it does not fit the
    // capacity (nothing is drawn then).
    template <typename... Args>
    int DrawText(float x, float y, const wchar_t* format, const Args&... args)
    {
        if (!loaded_)
            return 0;
        const int count = FormatWide(text_.data(), text_.size(), format, args...);
        if (count <= 0)
            return count;
        return DrawBuffer(x, y, static_cast<uint32_t>(count));
    }

    // Draws the text as it is, never reading it as a format (the texts of
    // controls). Results as DrawText.
    int DrawTextLiteral(float x, float y, const std::wstring& text);

    bool IsLoaded() const { return loaded_; }
    uint32_t GetCapacity() const { return capacity_; }
    const std::string& GetFaceName() const { return faceName_; }
    uint32_t GetBase() const { return base_; }
    uint32_t GetScaleWidth() const { return scaleWidth_; }
    uint32_t GetScaleHeight() const { return scaleHeight_; }
    // The entry of a character, or null.
    const Glyph* FindGlyph(uint32_t code) const;

private:
    int DrawBuffer(float x, float y, uint32_t count);
    // The horizontal start of the line that begins at `line` (its width up
    // to the next line feed), by the hot spot.
    float LineOffset(const wchar_t* line, const wchar_t* end) const;

    std::string faceName_;
    uint32_t lineHeight_ = 0;
    uint32_t base_ = 0;
    uint32_t scaleWidth_ = 0;
    uint32_t scaleHeight_ = 0;
    std::map<uint32_t, Glyph> glyphs_;
    KCTexture* texture_ = nullptr; // shared, not owned
    uint32_t color_ = 0xFFFFFFFF;
    int hotSpot_ = 4;
    uint32_t flags_ = RenderFlag::kTexturedQuads;
    KS_TRANSFORM3 transform_;
    uint32_t capacity_ = 0;
    std::vector<KS_VERTEX> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<wchar_t> text_;
    bool loaded_ = false;
};

// The game's text fonts by name, read from fonts.xml through the resource
// repository.
class KCFontMap {
public:
    // Characters per draw of the fonts the map loads.
    static constexpr uint32_t kFontCapacity = 600;

    KCFontMap();
    ~KCFontMap();
    KCFontMap(const KCFontMap&) = delete;
    KCFontMap& operator=(const KCFontMap&) = delete;

    // Every child of the node with non-empty name, texture and xml
    // attributes becomes a font, unless a font of that name exists (the
    // first one wins). The BMFont document must load (a missing or broken
    // one ends the program); a missing texture gives the default one. 1.
    int LoadFromXml(const pugi::xml_node& node);
    KC_TEXT_FONT* Find(const std::string& name) const;
    // Gives every font's texture back to the repository and collects; the
    // number of entries the collection released. The fonts keep no texture.
    int ReleaseTextures();
    size_t GetCount() const { return fonts_.size(); }

private:
    std::map<std::string, std::unique_ptr<KC_TEXT_FONT>> fonts_;
};

// A font named in XML with colour and hot spot.
struct KS_FONT_STYLE {
    KC_TEXT_FONT* font = nullptr;
    std::string fontName;
    uint32_t color = 0xFFFFFFFF;
    int hotSpot = 4;

    // fntName (required), fntColor (AARRGGBB in hexadecimal), fntHotSpot
    // (HS_UL ... HS_DR, anything else the middle). True when the map has the
    // named font; without fntName or with an unknown name the font is null.
    bool LoadFromXml(const pugi::xml_node& node, const KCFontMap& fonts);
    bool HasFont() const { return font != nullptr; }
};

} // namespace KEL
