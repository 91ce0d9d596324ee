/*
 * Each public function here paints one picture or one strip of frames onto a fresh surface. Most
 * get the surface and its context from NewSurface, lay down the layers from back to front, destroy
 * the context and return the surface, while the spinner leaves the frame loop to FrameStrip. The
 * helpers in the unnamed namespaces paint into a context they are handed and keep no data of their
 * own. What links one call to the next is the state of that context (current path, source, font,
 * line width, transform and clip), so the order of calls is the order of the layers, and a source
 * has to be set before the text or fill that uses it.
 */
#include "tools/game-art/TitleArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace GameArt {

namespace {

using namespace Palette;

// The title background and the splashes place their parts by plain pixel numbers worked out for
// this size (512 is the middle column), so changing these two constants alone would not move them.
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

double Deg(double degrees)
{
    return degrees * kPi / 180.0;
}

// A card of a fan: turned by `angle` about a pivot below it.
struct FanCard {
    CardLook look;
    // In radians from upright; a positive angle leans the card to the right, since y grows
    // downward.
    double angle;
};

// Puts each card's centre on a circle of radius `reach` round the pivot (px, py). With pivot (150,
// 820), reach 190 and 30 degrees, the centre lands at 150 + 95 = 245 and 820 - 164.5 = 655.5.
// Cards are laid in list order, so a later one covers an earlier one.
void Fan(cairo_t* cr, const Fonts& fonts, const std::vector<FanCard>& cards, double px, double py, double reach,
         double scale, bool shadows)
{
    for (const FanCard& c : cards) {
        const double cx = px + reach * std::sin(c.angle), cy = py - reach * std::cos(c.angle);
        // The shadow goes down right before its own card, so it also falls on the cards already
        // laid; drawing all shadows first would lose that depth.
        if (shadows)
            CardShadow(cr, cx, cy, scale, c.angle);
        Card(cr, fonts, c.look, cx, cy, scale, c.angle);
    }
}

// The rank must be a real, non-empty string, because a CardLook with an empty rank is drawn as a
// back.
CardLook Face(const char* rank, int suit, bool indices = true)
{
    CardLook look;
    look.rank = rank;
    look.suit = suit;
    look.indices = indices;
    return look;
}

// Leaves the rank empty, which is what makes the card a back. The default numbers repeat
// Palette::kBackBlue and kBackBlueLight, so a change of the palette has to be made here too.
CardLook Back(unsigned dark = 0x1F4E9C, unsigned light = 0x4F7FCC)
{
    CardLook look;
    look.back = Hex(dark);
    look.backLight = Hex(light);
    return look;
}

// A darkening toward the corners over what is drawn.
void Vignette(cairo_t* cr, int w, int h, double strength)
{
    // Nothing is darkened within 0.35 of the height from the centre, and the full strength is
    // reached exactly at the corners. For 1024 x 768 the radii are 268.8 and 1280 / 2 = 640.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.35, w / 2.0, h / 2.0, std::hypot(w, h) / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void CoinWithShadow(cairo_t* cr, double cx, double cy, double r)
{
    SoftShadow(cr, 1.5, 3, 4, 0.45, [&](cairo_t* sc) { cairo_arc(sc, cx, cy, r, 0, 2 * kPi); });
    Coin(cr, cx, cy, r);
}

// The cartouche of the logo: a long plate with pointed ends.
void CartouchePath(cairo_t* cr, double x0, double y0, double x1, double y1, double point)
{
    // Both tips sit at half height, and `point` is how far each one reaches beyond the straight
    // edges. The width must be at least twice `point`, or the top and bottom edges would run
    // backwards. Only the path is set; the caller fills or strokes it.
    const double my = (y0 + y1) / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + point, y0);
    cairo_line_to(cr, x1 - point, y0);
    cairo_line_to(cr, x1, my);
    cairo_line_to(cr, x1 - point, y1);
    cairo_line_to(cr, x0 + point, y1);
    cairo_line_to(cr, x0, my);
    cairo_close_path(cr);
}

// `suit` indexes kSuitGlyphs, so it must be 0 to 3; 2 and 3 are the red suits. The symbol is sized
// and nudged down in proportion to r: at r = 19 it is set at 23.75 and lowered by 0.76.
void Medallion(cairo_t* cr, const Fonts& fonts, double cx, double cy, double r, int suit)
{
    GoldDisc(cr, cx, cy, r, State::kNormal);
    Source(cr, suit >= 2 ? Hex(0xA80E26) : kInk);
    CentredText(cr, fonts.Sans(), r * 1.25, kSuitGlyphs[suit], cx, cy + r * 0.04);
}

// A faint suit symbol at every point of a turned grid.
void SuitGrid(cairo_t* cr, const Fonts& fonts, int w, int h, double step, double size, const Rgb& colour,
              double alpha)
{
    Source(cr, colour, alpha);
    int n = 0;
    // The grid starts one step before the area and runs up to one step past it, so symbols cut by
    // an edge are still drawn. Odd rows are shifted by half a step.
    for (double y = -step; y < h + step; y += step, ++n)
        for (double x = (n % 2 ? step / 2 : 0) - step; x < w + step; x += step) {
            // The suit advances along a row and shifts by three per row. The mask keeps the index
            // in 0..3 for negative sums as well: the first symbol has x / step = -1 and y / step =
            // -1, giving -1 - 3 = -4, and -4 & 3 is 0.
            const int suit = static_cast<int>(std::lround(x / step + y / step * 3)) & 3;
            CentredText(cr, fonts.Sans(), size, kSuitGlyphs[suit], x, y);
        }
}

// Text centred on (cx, cy) with extra room between the letters.
void SpacedText(cairo_t* cr, cairo_font_face_t* face, double size, const char* text, double cx, double cy,
                double spacing)
{
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    std::vector<std::string> letters;
    // Splits the text byte by byte, so it must hold single-byte characters only; a longer UTF-8
    // sequence would be cut apart.
    for (const char* p = text; *p; ++p)
        letters.emplace_back(1, *p);
    double total = 0;
    std::vector<double> advances;
    for (const std::string& l : letters) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, l.c_str(), &e);
        advances.push_back(e.x_advance);
        total += e.x_advance;
    }
    // There is one gap fewer than there are letters: "ENGINE" at a spacing of 14 gains 5 * 14 =
    // 70.
    total += spacing * (letters.size() - 1);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double x = cx - total / 2;
    // The first part centres the font's ascent-to-descent box on cy, and the last term lifts the
    // line by a quarter of the descent. It depends on the font and not on the ink, unlike
    // CentredText.
    const double baseline = cy + (fe.ascent - fe.descent) / 2 - fe.descent * 0.25;
    for (size_t i = 0; i < letters.size(); ++i) {
        // Each letter is placed from the measured advances and added to one path, which the single
        // fill after the loop paints with the source the caller set.
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, letters[i].c_str());
        x += advances[i] + spacing;
    }
    cairo_fill(cr);
}

} // namespace

// ---------------------------------------------------------------- icon

cairo_surface_t* DrawIcon(const Fonts& fonts, int size)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(size, size, &cr);
    const double s = size;
    // Below a size of 42 the rim would be thinner than 1.5 pixels, so it is held there; at 256 it
    // is about 9.1.
    const double rim = std::max(1.5, s / 28);
    const double radius = s * 0.2;
    RoundedRect(cr, 0.5, 0.5, s - 1, s - 1, radius);
    FillVertical(cr, 0, kGoldTop, s, kGoldBottom);
    // The felt is laid over the full gold tile, so only the rim stays visible. Its corner radius
    // is cut along with the inset to keep the rim even round the corners.
    RoundedRect(cr, rim, rim, s - 2 * rim, s - 2 * rim, radius - rim * 0.7);
    cairo_pattern_t* felt = cairo_pattern_create_radial(s / 2, s * 0.4, 0, s / 2, s / 2, s * 0.75);
    cairo_pattern_add_color_stop_rgb(felt, 0, 0.19, 0.52, 0.30);
    cairo_pattern_add_color_stop_rgb(felt, 1, 0.05, 0.25, 0.13);
    cairo_set_source(cr, felt);
    cairo_fill(cr);
    cairo_pattern_destroy(felt);
    Source(cr, kBorder, 0.9);
    cairo_set_line_width(cr, std::max(1.0, s / 64));
    // Up to size 64 this line is one pixel wide, and the half-pixel inset keeps all of it inside
    // the surface.
    RoundedRect(cr, 0.5, 0.5, s - 1, s - 1, radius);
    cairo_stroke(cr);

    // Below 64 pixels the indices and shadows are dropped and the cards drawn relatively larger. A
    // card is 100 units high, so size 64 gives 64 * 0.52 / 92 * 100 = 36 pixels and size 32 gives
    // 20.
    const bool detail = size >= 64;
    const double scale = s * (detail ? 0.52 : 0.58) / 92;
    const std::vector<FanCard> cards = {
        {Back(), Deg(-24)},
        {Face("K", 2, detail), Deg(0)},
        {Face("A", 0, detail), Deg(24)},
    };
    cairo_save(cr);
    // The outer cards' corners reach about as far as the tile's edge, so the fan is clipped to the
    // felt's outline to keep the gold rim uncovered.
    RoundedRect(cr, rim, rim, s - 2 * rim, s - 2 * rim, radius - rim * 0.7);
    cairo_clip(cr);
    Fan(cr, fonts, cards, s / 2, s * 0.97, s * 0.5, scale, size >= 64);
    cairo_restore(cr);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- title

cairo_surface_t* DrawTitleBackground(const Fonts& fonts)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(kScreenW, kScreenH, &cr);
    // The last argument seeds the grain. A different seed changes the bytes of the picture, and
    // the regeneration test compares those with the committed file.
    Felt(cr, kScreenW, kScreenH, kFelt, 0.45, 101);
    // A fan low on the left, a loose pair high on the right, a stack and
    // coins low on the right; the middle stays free for the menu.
    Fan(cr, fonts,
        {{Face("10", 2), Deg(-30)}, {Face("J", 2), Deg(-15)}, {Face("Q", 2), Deg(0)},
         {Face("K", 2), Deg(15)}, {Face("A", 2), Deg(30)}},
        150, 820, 190, 1.15, true);
    // The rows give the angle before the scale, while Card and CardShadow take the scale first.
    // List order matters: the red back lies partly over the ace of spades.
    const struct {
        CardLook look;
        double x, y, angle, scale;
    } loose[] = {
        {Face("A", 0), 905, 118, Deg(14), 1.1},
        {Back(0xA3202A, 0xC9444E), 835, 150, Deg(-9), 1.1},
        {Face("7", 3), 960, 300, Deg(28), 1.0},
        {Back(), 84, 110, Deg(-18), 1.0},
        {Face("Q", 1), 150, 180, Deg(8), 1.0},
    };
    for (const auto& c : loose) {
        CardShadow(cr, c.x, c.y, c.scale, c.angle);
        Card(cr, fonts, c.look, c.x, c.y, c.scale, c.angle);
    }
    for (int i = 0; i < 5; ++i) {
        // Builds the stack from the bottom, each card 1.5 to the right and 4 higher, so the fifth
        // lies at (906, 624).
        const double x = 900 + i * 1.5, y = 640 - i * 4;
        CardShadow(cr, x, y, 1.1, Deg(-6));
        Card(cr, fonts, Back(), x, y, 1.1, Deg(-6));
    }
    // Each row is x, y and radius; later coins overlap earlier ones.
    const double coins[][3] = {{790, 700, 17}, {822, 722, 17}, {770, 735, 17}, {808, 688, 17}, {990, 470, 15}};
    for (const auto& c : coins)
        CoinWithShadow(cr, c[0], c[1], c[2]);
    // Comes last so the cards and coins darken toward the corners together with the felt.
    Vignette(cr, kScreenW, kScreenH, 0.45);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawLogo(const Fonts& fonts, double scale)
{
    const int w = static_cast<int>(std::lround(600 * scale));
    const int h = static_cast<int>(std::lround(200 * scale));
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(w, h, &cr);
    cairo_scale(cr, scale, scale);
    const double x0 = 22, y0 = 34, x1 = 578, y1 = 166;
    // The drop and the blur radius are multiplied by `scale` by hand, while the shape stays in the
    // 600 x 200 units of the scaled context. At scale 2 they become 10 and 16.
    SoftShadow(cr, 0, 5 * scale, static_cast<int>(std::lround(8 * scale)), 0.55,
               [&](cairo_t* sc) { CartouchePath(sc, x0, y0, x1, y1, 46); });
    CartouchePath(cr, x0, y0, x1, y1, 46);
    FillVertical(cr, y0, kGoldTop, y1, kGoldDeep);
    // The inner outlines also shorten their points, 46 to 43 to 40, so the slanted ends stay
    // nearly parallel as the height shrinks.
    CartouchePath(cr, x0 + 7, y0 + 5, x1 - 7, y1 - 5, 43);
    FillVertical(cr, y0, Hex(0x236E43), y1, Hex(0x0D3A22));
    cairo_set_line_width(cr, 1.5);
    Source(cr, kGoldTop, 0.8);
    CartouchePath(cr, x0 + 14, y0 + 10, x1 - 14, y1 - 10, 40);
    cairo_stroke(cr);
    Source(cr, kBorder);
    cairo_set_line_width(cr, 1.2);
    CartouchePath(cr, x0, y0, x1, y1, 46);
    cairo_stroke(cr);

    GoldText(cr, fonts.SerifBold(), 70, "Vorlint", 300, 86, 3.5);
    Source(cr, kCream);
    CentredText(cr, fonts.SerifBoldItalic(), 34, "Solitaire", 300, 139);
    // Fine rules either side of the second word, a diamond at their ends.
    const double half = TextWidth(cr, fonts.SerifBoldItalic(), 34, "Solitaire") / 2;
    Source(cr, kGoldTop, 0.85);
    for (double side : {-1.0, 1.0}) {
        const double inner = 300 + side * (half + 14), outer = 300 + side * (half + 74);
        // A rectangle starts at its left end, which is `outer` on the left side and `inner` on the
        // right, hence the min. The width 60 is 74 - 14 and must follow those two offsets. The
        // rule's middle, 139.75, is also the height of the diamond's side points.
        cairo_rectangle(cr, std::min(inner, outer), 139, 60, 1.5);
        cairo_fill(cr);
        cairo_move_to(cr, outer, 136);
        cairo_line_to(cr, outer + side * 4, 139.75);
        cairo_line_to(cr, outer, 143.5);
        cairo_line_to(cr, outer - side * 4, 139.75);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The medallions cover the plate's tips, moved 4 inward; the left one then spans x from 7 to
    // 45 and stays within the picture.
    Medallion(cr, fonts, x0 + 4, 100, 19, 0);
    Medallion(cr, fonts, x1 - 4, 100, 19, 2);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- loading

cairo_surface_t* DrawLoadBackground(const Fonts& fonts)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(kScreenW, kScreenH, &cr);
    Felt(cr, kScreenW, kScreenH, Hex(0x175A31), 0.5, 202);
    cairo_save(cr);
    cairo_translate(cr, kScreenW / 2.0, kScreenH / 2.0);
    cairo_rotate(cr, Deg(-12));
    // The last translate acts on the grid first: it centres the enlarged grid on the origin, which
    // is then turned and moved to the screen's centre. Turned by 12 degrees, the screen needs
    // about 581 by 482 from its centre, and the grid with its margin of 100 gives 612 by 484, so
    // no corner stays bare.
    cairo_translate(cr, -kScreenW / 2.0 - 100, -kScreenH / 2.0 - 100);
    SuitGrid(cr, fonts, kScreenW + 200, kScreenH + 200, 64, 26, Hex(0xFFFFFF), 0.045);
    cairo_restore(cr);
    // Needs the untransformed context, so it follows the restore.
    Vignette(cr, kScreenW, kScreenH, 0.5);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawSpinner()
{
    return FrameStrip(64, 64, 8, [](cairo_t* cr, int frame) {
        // All eight dots are drawn in each frame and only their rank behind the head changes. In
        // frame 0, dot 1 gets (0 - 1 + 8) % 8 = 7, the dimmest, and becomes the head in frame 1;
        // frame 7 leads back into frame 0 without a jump.
        for (int i = 0; i < 8; ++i) {
            // Steps behind the head: 0 is the head, 7 the dimmest.
            const int behind = (frame - i + 8) % 8;
            // Dot 0 is at the top, and growing angles go clockwise because y points down.
            const double a = -kPi / 2 + i * kPi / 4;
            const double x = 32 + 22 * std::cos(a), y = 32 + 22 * std::sin(a);
            // Behind the head the radius falls from 5.15 to 3.05 and the alpha from 0.75 to 0.15.
            const double r = behind == 0 ? 6.5 : 5.5 - 0.35 * behind;
            const double alpha = behind == 0 ? 1.0 : 0.85 - 0.1 * behind;
            const Rgb c = behind == 0 ? Hex(0xFFF6D8) : Mix(kGoldTop, kGoldBottom, behind / 7.0);
            Source(cr, kBorder, alpha * 0.8);
            cairo_arc(cr, x, y + 0.8, r + 1.1, 0, 2 * kPi);
            cairo_fill(cr);
            Source(cr, c, alpha);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            cairo_fill(cr);
        }
    });
}

// ---------------------------------------------------------------- splashes

namespace {

// The engine's mark: a weather vane over a ring, the arrow pointing up and
// to the right.
void VaneMark(cairo_t* cr, double cx, double cy, double r)
{
    // Each measure is a multiple of r, so the mark scales as a whole; its widest reach is 1.22 r,
    // at the tips of the four outer points.
    cairo_set_line_width(cr, r * 0.09);
    Source(cr, kGoldTop);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, r * 0.03);
    Source(cr, kGoldTop, 0.6);
    cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * kPi);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 2;
        Source(cr, kGoldTop);
        cairo_move_to(cr, cx + r * 1.22 * std::cos(a), cy + r * 1.22 * std::sin(a));
        // The base of each point lies at 0.98 r, inside the ring's band of 0.955 to 1.045 r, so no
        // gap shows between them.
        cairo_line_to(cr, cx + r * 0.98 * std::cos(a + 0.09), cy + r * 0.98 * std::sin(a + 0.09));
        cairo_line_to(cr, cx + r * 0.98 * std::cos(a - 0.09), cy + r * 0.98 * std::sin(a - 0.09));
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, Deg(45));
    // Shaft, head and the vane's tail fin.
    cairo_pattern_t* p = Vertical(-r, Hex(0xFFFFFF), r, Hex(0xB8C6D8));
    // cairo ties a pattern to the transform in force when it is set as the source. Setting it
    // after the rotation makes the shading run along the arrow instead of straight down the
    // screen.
    cairo_set_source(cr, p);
    cairo_rectangle(cr, -r * 0.04, -r * 0.55, r * 0.08, r * 1.15);
    cairo_fill(cr);
    cairo_move_to(cr, 0, -r * 0.78);
    cairo_line_to(cr, r * 0.16, -r * 0.5);
    cairo_line_to(cr, -r * 0.16, -r * 0.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * r * 0.04, r * 0.36);
        cairo_line_to(cr, side * r * 0.2, r * 0.5);
        cairo_line_to(cr, side * r * 0.2, r * 0.68);
        cairo_line_to(cr, side * r * 0.04, r * 0.6);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    Source(cr, kGoldTop);
    cairo_arc(cr, cx, cy, r * 0.08, 0, 2 * kPi);
    cairo_fill(cr);
}

void EngineSplash(cairo_t* cr, const Fonts& fonts)
{
    // The light starts above the middle, at y = 330, while the outer circle is centred on the
    // screen. Its radius of 700 exceeds the 640 to a corner, so the gradient covers the whole
    // picture.
    cairo_pattern_t* p = cairo_pattern_create_radial(512, 330, 0, 512, 384, 700);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.13, 0.19, 0.27);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.05, 0.08);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // Applied before the mark and the lettering, so only the background gets the grain.
    Grain(cairo_get_target(cr), 303, 0.02, false);
    VaneMark(cr, 512, 290, 96);
    cairo_set_font_face(cr, fonts.SansBold());
    cairo_set_font_size(cr, 92);
    cairo_text_extents_t kel, vane;
    cairo_text_extents(cr, "Kel", &kel);
    cairo_text_extents(cr, "VANE", &vane);
    // Both halves are measured before either is drawn, so the two-coloured word is centred as one;
    // the second half starts where the first one's advance ends.
    const double total = kel.x_advance + vane.x_advance;
    const double x = 512 - total / 2, baseline = 530;
    Source(cr, Hex(0xE8EEF5));
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, "Kel");
    Source(cr, kGoldTop);
    cairo_move_to(cr, x + kel.x_advance, baseline);
    cairo_show_text(cr, "VANE");
    Source(cr, Hex(0x8FA3BA));
    SpacedText(cr, fonts.Sans(), 24, "ENGINE", 512, 585, 14);
}

void MakerSplash(cairo_t* cr, const Fonts& fonts)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(512, 360, 0, 512, 384, 680);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.99, 0.96, 0.88);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.84, 0.76, 0.58);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Grain(cairo_get_target(cr), 404, 0.03, false);
    // Four suits around a gold star.
    const double cx = 512, cy = 280;
    Source(cr, kGoldBottom);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, cx, cy, 118, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_arc(cr, cx, cy, 108, 0, 2 * kPi);
    cairo_stroke(cr);
    // The spots go clockwise from the top, and the suit list alternates black and red: spades,
    // hearts, clubs, diamonds.
    const double spots[4][2] = {{0, -66}, {66, 0}, {0, 66}, {-66, 0}};
    const int suits[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        Source(cr, suits[i] >= 2 ? kRed : kBlack);
        CentredText(cr, fonts.Sans(), 56, kSuitGlyphs[suits[i]], cx + spots[i][0], cy + spots[i][1]);
    }
    // A five-pointed star reaches 30 up but only about 24 down, so its centre is set 2 lower to
    // look centred in the ring.
    StarPath(cr, cx, cy + 2, 30, 12);
    FillVertical(cr, cy - 30, kGoldTop, cy + 30, kGoldBottom);
    Source(cr, kBorder);
    cairo_set_line_width(cr, 1.5);
    StarPath(cr, cx, cy + 2, 30, 12);
    cairo_stroke(cr);
    Source(cr, Hex(0x4A3210));
    CentredText(cr, fonts.SerifBold(), 84, "Vorlint", 512, 490);
    Source(cr, Hex(0x7A5A2A));
    CentredText(cr, fonts.SerifBoldItalic(), 30, "presents", 512, 560);
}

void TableSplash(cairo_t* cr, const Fonts& fonts)
{
    Felt(cr, kScreenW, kScreenH, kFelt, 0.5, 505);
    Fan(cr, fonts,
        {{Face("10", 3), Deg(-36)}, {Face("J", 0), Deg(-18)}, {Face("A", 2), Deg(0)},
         {Face("Q", 1), Deg(18)}, {Face("K", 3), Deg(36)}},
        512, 480, 190, 1.9, true);
    const double coins[][3] = {{262, 430, 22}, {296, 454, 22}, {250, 466, 22}, {770, 444, 22}, {742, 472, 22}};
    for (const auto& c : coins)
        CoinWithShadow(cr, c[0], c[1], c[2]);
    // Darkens the cards and coins but comes before the lettering, which keeps its full brightness.
    Vignette(cr, kScreenW, kScreenH, 0.4);
    // Face, size, text and position must match the GoldText call that follows, or the shadow would
    // part from the letters.
    SoftShadow(cr, 0, 4, 6, 0.6, [&](cairo_t* sc) { CentredTextPath(sc, fonts.SerifBold(), 80, "Vorlint", 512, 560); });
    GoldText(cr, fonts.SerifBold(), 80, "Vorlint", 512, 560, 3.5);
    Source(cr, kCream);
    CentredText(cr, fonts.SerifBoldItalic(), 40, "Solitaire", 512, 630);
    Source(cr, Hex(0xBFD8C4), 0.8);
    CentredText(cr, fonts.Sans(), 16, "made with the KelVANE engine", 512, 730);
}

} // namespace

cairo_surface_t* DrawSplash(const Fonts& fonts, int which)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(kScreenW, kScreenH, &cr);
    // A value other than 1 or 2 gives the table scene, so no number is refused.
    if (which == 1)
        EngineSplash(cr, fonts);
    else if (which == 2)
        MakerSplash(cr, fonts);
    else
        TableSplash(cr, fonts);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- ears

cairo_surface_t* DrawEarTile()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(256, 256, &cr);
    // The base is one flat colour because the tile repeats; a gradient or vignette would show at
    // the seams. The grain is then added in its wrapping form.
    Source(cr, Hex(0x113F24));
    cairo_paint(cr);
    cairo_destroy(cr);
    Grain(surface, 606, 0.03, true);
    return surface;
}

namespace {
// A gold moulding across `length` pixels, the same from both sides, so one
// picture serves the edge on either side of the game's picture.
cairo_pattern_t* Moulding(double x0, double y0, double x1, double y1)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    // Each row is an offset followed by red, green and blue. The offsets mirror round 0.5 (0.17
    // and 0.83) with equal colours, and a change to one side must be made to the other to keep the
    // symmetry.
    const double stops[][4] = {
        {0.0, 0.16, 0.10, 0.02}, {0.17, 0.60, 0.42, 0.12}, {0.5, 0.97, 0.87, 0.58},
        {0.83, 0.60, 0.42, 0.12}, {1.0, 0.16, 0.10, 0.02},
    };
    for (const auto& s : stops)
        cairo_pattern_add_color_stop_rgb(p, s[0], s[1], s[2], s[3]);
    // The caller owns the pattern and destroys it after painting.
    return p;
}
} // namespace

cairo_surface_t* DrawEarLineUpright()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(12, 64, &cr);
    // The colours change only across the 12 pixels of width, so the rows are all alike and the
    // picture can repeat downward.
    cairo_pattern_t* p = Moulding(0, 0, 12, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawEarLineLying()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(16, 12, &cr);
    // The same 12-pixel profile turned to run from top to bottom, so here the columns are alike.
    cairo_pattern_t* p = Moulding(0, 0, 0, 12);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- cursor

cairo_surface_t* DrawCursor()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(32, 32, &cr);
    // One outline serves the shadow, the fill and the stroke; it is set again before the stroke
    // because filling uses up the path.
    auto arrow = [](cairo_t* c) {
        cairo_move_to(c, 1, 1);
        cairo_line_to(c, 1, 22);
        cairo_line_to(c, 6.5, 17);
        cairo_line_to(c, 10.5, 26);
        cairo_line_to(c, 14.5, 24.2);
        cairo_line_to(c, 10.6, 15.6);
        cairo_line_to(c, 18, 15.6);
        cairo_close_path(c);
    };
    SoftShadow(cr, 1.5, 2, 2, 0.45, arrow);
    arrow(cr);
    FillVertical(cr, 1, Hex(0xFFF8E4), 26, kGoldBottom);
    arrow(cr);
    // The mitred corner carries the outline past (1, 1) into the top-left pixel, where the hot
    // spot is; a round or bevelled join would blunt the tip.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_width(cr, 1.4);
    Source(cr, kInk);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}

} // namespace GameArt
