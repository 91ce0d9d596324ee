// font-baker: renders the glyphs of a TrueType font at one pixel size into a
// single texture page and writes the page as PNG beside a BMFont XML file
// (info, common, pages, chars, kernings) that the engine's text fonts read.
//
//   font-baker --font FILE.ttf --size PIXELS --name NAME --out FOLDER
//              [--charset latin1,cyrillic] [--face "Face Name"]
//
// writes FOLDER/NAME.xml and FOLDER/NAME.png. The output depends only on
// the font file, the options and the FreeType version, so baking twice
// gives the same bytes.
#include "tools/png-out/PngOut.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string font;
    // Zero stands for "not given", which ParseOptions refuses.
    int size = 0;
    std::string name;
    std::string out;
    std::string charsets = "latin1,cyrillic";
    // When empty, Bake takes the font's family name, or `name` if the font has none.
    std::string face;
};

// RenderGlyph fills in everything but x and y, the place on the page, which Pack sets later. The
// XML and the pixel copy need both halves.
struct Glyph {
    uint32_t code = 0;
    FT_UInt index = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    int x = 0;
    int y = 0;
    std::vector<uint8_t> coverage; // width * height alpha values
};

// Gap between glyphs and around the page, so that linear filtering of one
// glyph never reads its neighbour.
constexpr int kPadding = 1;

void Usage()
{
    std::fprintf(stderr,
                 "usage: font-baker --font FILE.ttf --size PIXELS --name NAME --out FOLDER\n"
                 "                  [--charset latin1,cyrillic] [--face \"Face Name\"]\n");
}

// Options come in pairs of key and value, so a key at the end of the line without a value fails,
// as does an unknown key. When a key is repeated the last value holds.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (key == "--font")
            options.font = value;
        else if (key == "--size")
            options.size = std::atoi(value.c_str());
        else if (key == "--name")
            options.name = value;
        else if (key == "--out")
            options.out = value;
        else if (key == "--charset")
            options.charsets = value;
        else if (key == "--face")
            options.face = value;
        else
            return false;
    }
    // atoi gives 0 for text that is no number, so `--size big` is refused by the lower bound here.
    return !options.font.empty() && options.size > 0 && options.size <= 256 && !options.name.empty() &&
           !options.out.empty();
}

// The character codes to bake. '?' (drawn for missing characters by the
// list fonts) and '|' (the caret of the line box) are always included.
bool CollectCodes(const std::string& charsets, std::set<uint32_t>& codes)
{
    // The set merges codes that two character sets share and hands them out in ascending order,
    // which becomes the order of the glyphs in the XML. An empty item, as in "latin1,,cyrillic",
    // counts as an unknown set.
    std::stringstream list(charsets);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item == "ascii") {
            for (uint32_t c = 0x20; c <= 0x7E; ++c)
                codes.insert(c);
        } else if (item == "latin1") {
            for (uint32_t c = 0x20; c <= 0x7E; ++c)
                codes.insert(c);
            // The codes from 0x7F to 0x9F are left out: they are control characters with nothing
            // to draw.
            for (uint32_t c = 0xA0; c <= 0xFF; ++c)
                codes.insert(c);
        } else if (item == "cyrillic") {
            // This set brings no space, digits or punctuation; those come from ascii or latin1.
            for (uint32_t c = 0x400; c <= 0x45F; ++c)
                codes.insert(c);
            codes.insert(0x490); // Ukrainian Ghe with upturn
            codes.insert(0x491);
        } else {
            std::fprintf(stderr, "font-baker: unknown character set '%s'\n", item.c_str());
            return false;
        }
    }
    codes.insert('?');
    codes.insert('|');
    return true;
}

// Returns false for a code that cannot be drawn, and Bake then leaves it out. The face must
// already have its pixel size, and `base` is the distance in pixels from the top of the line to
// the baseline.
bool RenderGlyph(FT_Face face, uint32_t code, int base, Glyph& glyph)
{
    glyph.code = code;
    glyph.index = FT_Get_Char_Index(face, code);
    // Index 0 is the font's glyph for missing characters; without this test each unsupported code
    // would be baked as that same box.
    if (glyph.index == 0)
        return false;
    if (FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The copy below takes one byte per pixel, so other pixel formats are refused. A glyph without
    // rows, such as the space, passes and keeps its advance.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
        return false;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.xoffset = slot->bitmap_left;
    // FreeType measures bitmap_top upwards from the baseline, while the XML counts downwards from
    // the top of the line: base 20 and top 14 give 6. A glyph that rises above the ascender gets a
    // negative offset.
    glyph.yoffset = base - slot->bitmap_top;
    // The advance is in 64ths of a pixel; adding 32 rounds to the nearest one: 650 gives 682 >> 6
    // = 10, and 700 gives 732 >> 6 = 11.
    glyph.xadvance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    // Rows are copied one at a time because the pitch, the step between FreeType's rows, may
    // differ from the width, while coverage holds them without gaps.
    for (int row = 0; row < glyph.height; ++row)
        std::memcpy(glyph.coverage.data() + static_cast<size_t>(row) * glyph.width,
                    bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, static_cast<size_t>(glyph.width));
    return true;
}

// Shelf packing, tallest glyphs first, into the smallest power-of-two page
// (wider before taller) that takes them all.
bool Pack(std::vector<Glyph>& glyphs, int& pageWidth, int& pageHeight)
{
    // Sorting pointers leaves the glyphs themselves in code order for the XML. The vector must not
    // grow while these pointers are in use.
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs)
        order.push_back(&g);
    // A stable sort keeps glyphs of equal height in code order, so the same input gives the same
    // page.
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    for (int height = 64; height <= 4096; height *= 2) {
        // The pages tried are 64 x 64, 128 x 64, 128 x 128, 256 x 128 and so on up to 4096 x 4096.
        for (int width : {height, height * 2}) {
            if (width > 4096)
                continue;
            int x = kPadding, y = kPadding, shelf = 0;
            bool fits = true;
            for (Glyph* g : order) {
                // Starts a new shelf when the glyph and its gap pass the right edge. On a page 64
                // wide, glyphs 20 wide go to x = 1, 22 and 43, the third ending exactly at 43 + 20
                // + 1 = 64; the fourth wraps. If the shelf was 18 high, the next begins at y = 1 +
                // 18 + 1 = 20.
                if (x + g->width + kPadding > width) {
                    x = kPadding;
                    y += shelf + kPadding;
                    shelf = 0;
                }
                // The width test catches a glyph too wide even for a fresh shelf: 62 pixels is the
                // most a page of 64 takes.
                if (g->width + 2 * kPadding > width || y + g->height + kPadding > height) {
                    fits = false;
                    break;
                }
                // Positions left from a page that proved too small are overwritten by the next
                // attempt.
                g->x = x;
                g->y = y;
                x += g->width + kPadding;
                shelf = std::max(shelf, g->height);
            }
            if (fits) {
                pageWidth = width;
                pageHeight = height;
                return true;
            }
        }
    }
    return false;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    return PngOut::WriteRgba(path, width, height, rgba.data());
}

// One pass over the input, so the ampersands it inserts are not escaped again. Apostrophes may
// stay, since the attributes are written in double quotes, and bytes of UTF-8 pass through
// unchanged.
std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

struct Kerning {
    uint32_t first;
    uint32_t second;
    int amount;
};

// Asks for each ordered pair, as "AV" and "VA" may differ. The work grows with the square of the
// glyphs: the default sets hold up to 289 codes, which makes 83521 lookups.
std::vector<Kerning> CollectKernings(FT_Face face, const std::vector<Glyph>& glyphs)
{
    std::vector<Kerning> kernings;
    if (!FT_HAS_KERNING(face))
        return kernings;
    for (const Glyph& left : glyphs) {
        for (const Glyph& right : glyphs) {
            FT_Vector delta{};
            if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_DEFAULT, &delta) != 0)
                continue;
            // Rounds the size of the value and then restores the sign, so both directions behave
            // alike: 32 gives 1 and -32 gives -1, where adding 32 to -32 and shifting would give
            // 0.
            const int amount = static_cast<int>(delta.x >= 0 ? (delta.x + 32) >> 6 : -((-delta.x + 32) >> 6));
            if (amount != 0)
                kernings.push_back({left.code, right.code, amount});
        }
    }
    return kernings;
}

bool WriteXml(const std::string& path, const Options& options, const std::string& faceName, int lineHeight,
              int base, int pageWidth, int pageHeight, const std::vector<Glyph>& glyphs,
              const std::vector<Kerning>& kernings)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out << "<?xml version=\"1.0\"?>\n<font>\n";
    out << "  <info face=\"" << XmlEscape(faceName) << "\" size=\"" << options.size
        << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\""
        << " padding=\"0,0,0,0\" spacing=\"" << kPadding << "," << kPadding << "\" outline=\"0\"/>\n";
    out << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << pageWidth
        << "\" scaleH=\"" << pageHeight << "\" pages=\"1\" packed=\"0\"/>\n";
    // The page is named without its folder, so the PNG has to lie beside the XML under the same
    // name.
    out << "  <pages>\n    <page id=\"0\" file=\"" << XmlEscape(options.name) << ".png\"/>\n  </pages>\n";
    out << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const Glyph& g : glyphs)
        out << "    <char id=\"" << g.code << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.width
            << "\" height=\"" << g.height << "\" xoffset=\"" << g.xoffset << "\" yoffset=\"" << g.yoffset
            << "\" xadvance=\"" << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
    out << "  </chars>\n";
    out << "  <kernings count=\"" << kernings.size() << "\">\n";
    for (const Kerning& k : kernings)
        out << "    <kerning first=\"" << k.first << "\" second=\"" << k.second << "\" amount=\"" << k.amount
            << "\"/>\n";
    out << "  </kernings>\n</font>\n";
    // Flushing first brings out errors of text still in the buffer, such as a full disk, before
    // the stream's state is returned.
    return static_cast<bool>(out.flush());
}

// Returns the exit status: 2 for an unknown character set, 1 when the font, the packing or the
// writing fails, 0 on success. The character sets are read before FreeType starts, so that early
// return has nothing to release.
int Bake(const Options& options)
{
    std::set<uint32_t> codes;
    if (!CollectCodes(options.charsets, codes))
        return 2;

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "font-baker: FreeType cannot start\n");
        return 1;
    }
    // The size is set only if the face opened. The width of 0 tells FreeType to use the height for
    // both directions.
    if (FT_New_Face(library, options.font.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.size)) != 0) {
        std::fprintf(stderr, "font-baker: cannot open %s at %d pixels\n", options.font.c_str(), options.size);
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return 1;
    }
    // These metrics belong to the size chosen above, so they cannot be read before it is set. They
    // too are 64ths of a pixel, rounded to the nearest.
    const int base = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    const int lineHeight = static_cast<int>((face->size->metrics.height + 32) >> 6);
    std::string faceName = options.face;
    if (faceName.empty())
        faceName = face->family_name ? face->family_name : options.name;

    std::vector<Glyph> glyphs;
    for (uint32_t code : codes) {
        Glyph glyph;
        // Codes the font lacks are dropped without a word, except for the two that the engine's
        // fonts rely on.
        if (RenderGlyph(face, code, base, glyph))
            glyphs.push_back(std::move(glyph));
        else if (code == '?' || code == '|')
            std::fprintf(stderr, "font-baker: the font has no glyph for '%c'\n", static_cast<char>(code));
    }
    // Needs the finished glyph list and a face that is still open. After it FreeType can go, since
    // the glyphs hold their own copies of the coverage.
    const std::vector<Kerning> kernings = CollectKernings(face, glyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    int pageWidth = 0, pageHeight = 0;
    if (!Pack(glyphs, pageWidth, pageHeight)) {
        std::fprintf(stderr, "font-baker: the glyphs do not fit a 4096 x 4096 page\n");
        return 1;
    }
    // White glyphs whose alpha is the coverage: the font colour tints them.
    std::vector<uint8_t> rgba(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
    // Empty pixels are white as well, with alpha 0, so filtering at a glyph's edge does not mix in
    // a dark colour.
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    // Writes just the alpha byte, the fourth of a pixel. On a page 128 wide, the first pixel of a
    // glyph at (1, 1) has its alpha at (1 * 128 + 1) * 4 + 3 = 519.
    for (const Glyph& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                rgba[(static_cast<size_t>(g.y + row) * pageWidth + g.x + col) * 4 + 3] =
                    g.coverage[static_cast<size_t>(row) * g.width + col];

    const std::string stem = options.out + "/" + options.name;
    // The XML is written only after the PNG succeeded; if the XML then fails, the PNG stays
    // behind. The output folder is not created here.
    if (!WritePng(stem + ".png", pageWidth, pageHeight, rgba) ||
        !WriteXml(stem + ".xml", options, faceName, lineHeight, base, pageWidth, pageHeight, glyphs, kernings)) {
        std::fprintf(stderr, "font-baker: cannot write %s.png / .xml\n", stem.c_str());
        return 1;
    }
    std::printf("%s: %zu glyphs, %zu kerning pairs, page %d x %d\n", stem.c_str(), glyphs.size(), kernings.size(),
                pageWidth, pageHeight);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    return Bake(options);
}
