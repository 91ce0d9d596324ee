/*
 * Loads bitmap fonts from XML descriptions and textures, measures text and draws it as textured
 * quads. Loading a font fills its glyph table and then its fixed vertex, index and text buffers;
 * until that has succeeded, measuring and drawing return 0. A draw copies the text into the font's
 * buffer, lays out one quad per known glyph, with each line shifted by its own width and the hot
 * spot, and submits them in one call. The font map owns the fonts by name, and a style only
 * borrows a pointer, so the map must outlive the styles that use it.
 */
#include "engine/foundation/fonts/Font.h"

#include "engine/foundation/core/HotSpot.h"
#include "engine/foundation/resources/ResourceRepository.h"

#include <algorithm>

namespace KEL {

namespace {

// The horizontal and vertical share of the text's size that the hot spot
// moves it by: 0 for the left (top) column (row), 1/2 the middle, 1 the
// right (bottom).
float ColumnShare(int hotSpot)
{
    // Hot spots 0 to 8 number a 3 by 3 grid row by row, so 5 is the right column (1.0) of the
    // middle row (0.5). Other values count as top left.
    switch (hotSpot) {
    case 1: case 4: case 7:
        return 0.5f;
    case 2: case 5: case 8:
        return 1.0f;
    default:
        return 0.0f;
    }
}

float RowShare(int hotSpot)
{
    switch (hotSpot) {
    case 3: case 4: case 5:
        return 0.5f;
    case 6: case 7: case 8:
        return 1.0f;
    default:
        return 0.0f;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// KC_TEXT_FONT
// ---------------------------------------------------------------------------

KC_TEXT_FONT::KC_TEXT_FONT() = default;
KC_TEXT_FONT::~KC_TEXT_FONT() = default;

bool KC_TEXT_FONT::LoadFromXml(const pugi::xml_document* document, KCTexture* texture, uint32_t capacity)
{
    // Checked before any member changes, so a refused call leaves an already loaded font usable.
    if (!document || !texture)
        return false;
    texture_ = texture;
    glyphs_.clear();
    const pugi::xml_node font = document->first_child();

    faceName_ = font.child("info").attribute("face").as_string();
    const pugi::xml_node common = font.child("common");
    lineHeight_ = common.attribute("lineHeight").as_uint();
    base_ = common.attribute("base").as_uint();
    scaleWidth_ = common.attribute("scaleW").as_uint();
    scaleHeight_ = common.attribute("scaleH").as_uint();
    // A description without the page size maps onto the texture itself.
    const float pageWidth = float(scaleWidth_ ? scaleWidth_ : uint32_t(std::max(texture->GetWidth(), 1)));
    const float pageHeight = float(scaleHeight_ ? scaleHeight_ : uint32_t(std::max(texture->GetHeight(), 1)));

    for (const pugi::xml_node c : font.child("chars").children()) {
        Glyph& glyph = glyphs_[c.attribute("id").as_uint()];
        glyph.present = true;
        const uint32_t x = c.attribute("x").as_uint();
        const uint32_t y = c.attribute("y").as_uint();
        glyph.width = c.attribute("width").as_uint(glyph.width);
        glyph.height = c.attribute("height").as_uint(glyph.height);
        glyph.xoffset = c.attribute("xoffset").as_int();
        glyph.yoffset = c.attribute("yoffset").as_int();
        glyph.xadvance = c.attribute("xadvance").as_uint();
        // Texture coordinates are fractions of the page: x 64 and width 32 on a page 256 wide give
        // left 0.25 and right 0.375.
        glyph.left = float(x) / pageWidth;
        glyph.top = float(y) / pageHeight;
        // In 64 bits: a corner past 2^32 - 1 must not wrap to the page's left.
        glyph.right = float(uint64_t(x) + glyph.width) / pageWidth;
        glyph.bottom = float(uint64_t(y) + glyph.height) / pageHeight;
    }
    for (const pugi::xml_node k : font.child("kernings").children()) {
        // Pairs are stored on the second character, keyed by the first. A pair whose second
        // character has no entry under chars creates a glyph here with present still false, which
        // is why users of the table test present as well as the lookup.
        Glyph& glyph = glyphs_[k.attribute("second").as_uint()];
        glyph.kerning[k.attribute("first").as_uint()] = k.attribute("amount").as_int();
    }
    Reserve(capacity);
    loaded_ = true;
    return true;
}

void KC_TEXT_FONT::Reserve(uint32_t capacity)
{
    capacity_ = std::min(capacity, kMaxCapacity);
    // The spare element leaves room in text_ for the terminator after a text of full capacity.
    // Indices are 16 bits wide, so quads times 4 must not exceed 65536, which a capacity of 16383
    // just meets.
    const size_t quads = size_t(capacity_) + 1;
    vertices_.assign(quads * 4, KS_VERTEX{});
    indices_.resize(quads * 6);
    static const uint16_t kCorner[6] = {0, 1, 2, 0, 2, 3};
    // The index pattern does not depend on the text, so it is built once here; quad 2, for
    // instance, gets 8, 9, 10, 8, 10, 11.
    for (size_t k = 0; k < quads; ++k)
        for (size_t i = 0; i < 6; ++i)
            indices_[k * 6 + i] = static_cast<uint16_t>(k * 4 + kCorner[i]);
    text_.assign(quads, L'\0');
}

const KC_TEXT_FONT::Glyph* KC_TEXT_FONT::FindGlyph(uint32_t code) const
{
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Measures only up to the first line feed, so a caller with several lines has to pass each one
// separately.
uint32_t KC_TEXT_FONT::GetTextWidth(const std::wstring& text) const
{
    if (!loaded_)
        return 0;
    // Summed in 64 bits and held to the 32-bit range: advances from the
    // file must not wrap a long line's width round to a short one.
    uint64_t width = 0;
    for (wchar_t c : text) {
        if (c == L'\n')
            break;
        const Glyph* glyph = FindGlyph(uint32_t(c));
        if (glyph && glyph->present)
            width += glyph->xadvance;
    }
    return uint32_t(std::min<uint64_t>(width, UINT32_MAX));
}

float KC_TEXT_FONT::LineOffset(const wchar_t* line, const wchar_t* end) const
{
    const wchar_t* stop = std::find(line, end, L'\n');
    return -float(GetTextWidth(std::wstring(line, stop))) * ColumnShare(hotSpot_);
}

int KC_TEXT_FONT::DrawTextLiteral(float x, float y, const std::wstring& text)
{
    if (!loaded_ || text.empty())
        return 0;
    // DrawBuffer writes up to one quad per character without checking bounds, so this test is what
    // keeps it inside the buffers.
    if (text.size() > capacity_)
        return -1;
    std::copy(text.begin(), text.end(), text_.begin());
    text_[text.size()] = L'\0';
    return DrawBuffer(x, y, static_cast<uint32_t>(text.size()));
}

// Lays the characters out as quads from the text's own origin (the hot
// spot's alignment included) and draws them in one call through the font's
// transform placed at (x, y).
int KC_TEXT_FONT::DrawBuffer(float x, float y, uint32_t count)
{
    const wchar_t* text = text_.data();
    const wchar_t* end = text + count;
    const uint32_t lineFeeds = uint32_t(std::count(text, end, L'\n'));
    float h = LineOffset(text, end);
    // The block is as tall as its line feeds plus one: two line feeds at line height 20 make 60,
    // so v starts at -30 for the middle row and -60 for the bottom.
    float v = -float(lineHeight_) * float(1 + lineFeeds) * RowShare(hotSpot_);
    uint32_t quads = 0;
    const Glyph* previousGlyph = nullptr;
    uint32_t previous = 0;
    for (const wchar_t* p = text; p < end; ++p) {
        if (*p == L'\n') {
            v += float(lineHeight_);
            h = LineOffset(p + 1, end);
            // Kerning pairs belong to one line.
            previousGlyph = nullptr;
            continue;
        }
        const Glyph* glyph = FindGlyph(uint32_t(*p));
        // A character without a present glyph takes no room, just as in GetTextWidth, so drawn
        // lines and their alignment agree. It also leaves previous alone, so kerning looks past
        // it.
        if (!glyph || !glyph->present)
            continue;
        float kerning = 0.0f;
        if (previousGlyph) {
            // For "AV" the table of V is searched for the code of A.
            auto pair = glyph->kerning.find(previous);
            if (pair != glyph->kerning.end())
                kerning = float(pair->second);
        }
        const float x0 = h + kerning + float(glyph->xoffset);
        const float y0 = v + float(glyph->yoffset);
        const float x1 = x0 + float(glyph->width);
        const float y1 = y0 + float(glyph->height);
        KS_VERTEX* quad = &vertices_[size_t(quads) * 4];
        quad[0].SetPosition(x0, y0, 0.0f);
        quad[1].SetPosition(x1, y0, 0.0f);
        quad[2].SetPosition(x1, y1, 0.0f);
        quad[3].SetPosition(x0, y1, 0.0f);
        quad[0].SetUV(glyph->left, glyph->top);
        quad[1].SetUV(glyph->right, glyph->top);
        quad[2].SetUV(glyph->right, glyph->bottom);
        quad[3].SetUV(glyph->left, glyph->bottom);
        ++quads;
        h += float(glyph->xadvance);
        previousGlyph = glyph;
        previous = uint32_t(*p);
    }
    // Only the vertices filled by this call are coloured; those beyond quads * 4 still hold older
    // data and are not submitted.
    for (uint32_t i = 0; i < quads * 4; ++i)
        vertices_[i].SetColor(color_);
    transform_.SetPosition(x, y, 0.0f);
    if (gRenderer && quads > 0) {
        gRenderer->SetWorldTransform(transform_.GetWorld());
        gRenderer->Draw(vertices_.data(), texture_, &flags_, quads * 4, indices_.data(), quads * 6);
    }
    // Counts characters, not quads: line feeds and characters without a glyph are included, and
    // the result is the same when there is no renderer.
    return static_cast<int>(count);
}

// ---------------------------------------------------------------------------
// KCFontMap
// ---------------------------------------------------------------------------

KCFontMap::KCFontMap() = default;
KCFontMap::~KCFontMap() = default;

int KCFontMap::LoadFromXml(const pugi::xml_node& node)
{
    for (const pugi::xml_node child : node.children()) {
        const std::string name = child.attribute("name").as_string();
        const std::string textureKey = child.attribute("texture").as_string();
        const std::string xmlKey = child.attribute("xml").as_string();
        // Skipped before any resource is requested. The first font under a name wins, also across
        // repeated calls, so pointers already handed out by Find stay valid.
        if (name.empty() || textureKey.empty() || xmlKey.empty() || fonts_.count(name))
            continue;
        pugi::xml_document* document = gResourceRepository ? gResourceRepository->GetXml(xmlKey) : nullptr;
        CheckXmlLoaded(document, xmlKey);
        KCTexture* texture = gResourceRepository->GetTexture(textureKey);
        auto font = std::make_unique<KC_TEXT_FONT>();
        font->LoadFromXml(document, texture, kFontCapacity);
        // The glyphs are in the font's own table by now, so the document can go; the texture is
        // still needed for drawing and is held until ReleaseTextures.
        gResourceRepository->Release(document);
        fonts_.emplace(name, std::move(font));
    }
    return 1;
}

KC_TEXT_FONT* KCFontMap::Find(const std::string& name) const
{
    auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second.get();
}

int KCFontMap::ReleaseTextures()
{
    if (!gResourceRepository)
        return 0;
    // The fonts themselves stay in the map, so borrowed pointers and text measuring keep working.
    // Garbage is collected once, after every font has given up its texture.
    for (auto& [name, font] : fonts_) {
        gResourceRepository->ReleaseTexture(font->GetTexture());
        font->SetTexture(nullptr);
    }
    return gResourceRepository->CollectGarbage();
}

// ---------------------------------------------------------------------------
// KS_FONT_STYLE
// ---------------------------------------------------------------------------

bool KS_FONT_STYLE::LoadFromXml(const pugi::xml_node& node, const KCFontMap& fonts)
{
    // Cleared first, so a missing or unknown name cannot leave the style pointing at its former
    // font.
    font = nullptr;
    const pugi::xml_attribute name = node.attribute("fntName");
    // Colour and hot spot are taken even when the node names no font and the result is false; an
    // absent attribute keeps the style's current value.
    if (const pugi::xml_attribute c = node.attribute("fntColor"))
        color = ParseHexColor(c.as_string()).ToARGB();
    if (const pugi::xml_attribute h = node.attribute("fntHotSpot"))
        hotSpot = HotSpotFromName(h.as_string());
    if (!name)
        return false;
    fontName = name.as_string();
    font = fonts.Find(fontName);
    return font != nullptr;
}

} // namespace KEL
