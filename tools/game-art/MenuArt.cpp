/*
 * Paints the menu artwork with cairo: pack tiles and backgrounds, level buttons, tutorial marks,
 * shop pictures, trophies, effect sprites, the mode button and the window panel. The Draw
 * functions return a surface that the caller then owns, either painted directly on a new surface
 * or built frame by frame through FiveFrames or FrameStrip. Pack art starts from ThemeOf, whose
 * emblem and pattern feed DrawEmblem and DrawPattern, so a pack's tile and background match. The
 * path helpers only lay down outlines, which the calling code then fills or strokes. Painting runs
 * from back to front, so the order of calls decides what covers what.
 */
#include "tools/game-art/MenuArt.h"

#include "tools/game-art/HudArt.h"

#include <cmath>

namespace GameArt {

namespace {

using namespace Palette;

// The four suits must stay first and in this order, because DrawEmblem uses their numeric values 0
// to 3 as an index.
enum class Emblem { kSpade, kHeart, kClub, kDiamond, kCrown, kStar, kMoon, kSun, kGem, kCup, kChain, kBowling };
// kPlain draws nothing and kDamask is kSuits with kLattice on top; the others stand alone.
enum class Pattern { kPlain, kSuits, kLattice, kDiamonds, kRings, kStars, kChevrons, kStripes, kDots, kDamask };

// What tells one pack from another: the colour of its tile, the felt of
// its level screen, the emblem and the pattern both carry.
struct PackTheme {
    // Both colours are 0xRRGGBB values for Hex. This one shades the tile's picture area and the
    // medallion behind its emblem.
    unsigned tile;
    // Used only by the full-screen background, so it can be tuned for a large area without
    // changing the tile.
    unsigned felt;
    Emblem emblem;
    Pattern pattern;
};

// Packs count from 1 and wrap after twelve: pack 12 reads entry 11 and pack 13 reads entry (13 -
// 1) % 12 = 0, the same as pack 1. The number must be at least 1, since the remainder of a
// negative number is negative in C++.
PackTheme ThemeOf(int pack)
{
    static const PackTheme themes[12] = {
        {0x1F6B3A, 0x1F6B3A, Emblem::kSpade, Pattern::kPlain},
        {0x8E1B2B, 0x7A2230, Emblem::kHeart, Pattern::kSuits},
        {0x1F4E9C, 0x1F4A80, Emblem::kClub, Pattern::kLattice},
        {0x5B2A86, 0x4E2C72, Emblem::kDiamond, Pattern::kDiamonds},
        {0x0E6E73, 0x11646A, Emblem::kCrown, Pattern::kRings},
        {0x1B2340, 0x1F2E58, Emblem::kStar, Pattern::kStars},
        {0x34495E, 0x3A4D5E, Emblem::kMoon, Pattern::kChevrons},
        {0x8A4B12, 0x6E4A26, Emblem::kSun, Pattern::kStripes},
        {0x8A1F6A, 0x5E2450, Emblem::kGem, Pattern::kDots},
        {0x3D5A1E, 0x3F5A24, Emblem::kCup, Pattern::kDamask},
        {0x3E4C59, 0x3E4C59, Emblem::kChain, Pattern::kLattice},
        {0x7A4A22, 0x7A4A22, Emblem::kBowling, Pattern::kStripes},
    };
    return themes[(pack - 1) % 12];
}

// ---------------------------------------------------------------- emblems

cairo_pattern_t* GoldPattern(double y0, double y1)
{
    // A vertical gradient, since both ends share x = 0. The caller owns the pattern and must
    // destroy it. Its coordinates follow the transform in force when it is set as the source, so
    // it turns with a rotated shape.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.97, 0.84);
    cairo_pattern_add_color_stop_rgb(p, 0.5, kGoldTop.r, kGoldTop.g, kGoldTop.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kGoldBottom.r, kGoldBottom.g, kGoldBottom.b);
    return p;
}

// Here s is half the width. The middle ball reaches up to cy - 0.99s while the base stops at cy +
// 0.55s, so the shape sits high on its centre and DrawEmblem moves it down by 0.1s.
void CrownPath(cairo_t* cr, double cx, double cy, double s)
{
    cairo_move_to(cr, cx - s, cy + 0.55 * s);
    cairo_line_to(cr, cx - s, cy - 0.45 * s);
    cairo_line_to(cr, cx - 0.5 * s, cy + 0.05 * s);
    cairo_line_to(cr, cx, cy - 0.75 * s);
    cairo_line_to(cr, cx + 0.5 * s, cy + 0.05 * s);
    cairo_line_to(cr, cx + s, cy - 0.45 * s);
    cairo_line_to(cr, cx + s, cy + 0.55 * s);
    cairo_close_path(cr);
    for (double x : {-1.0, 0.0, 1.0}) {
        // An arc is joined to the current point by a straight line, so without a new sub-path a
        // stray line would run from the crown's outline to the ball.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + x * s, cy + (x == 0.0 ? -0.85 : -0.55) * s, 0.14 * s, 0, 2 * kPi);
    }
}

// A disc of radius 0.52s with twelve separate triangular rays, one every 30 degrees. The rays
// start at 0.62s, which leaves a ring of background between them and the disc.
void SunPath(cairo_t* cr, double cx, double cy, double s)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 0.52 * s, 0, 2 * kPi);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, cx + 0.98 * s * std::cos(a), cy + 0.98 * s * std::sin(a));
        cairo_line_to(cr, cx + 0.62 * s * std::cos(a + 0.16), cy + 0.62 * s * std::sin(a + 0.16));
        cairo_line_to(cr, cx + 0.62 * s * std::cos(a - 0.16), cy + 0.62 * s * std::sin(a - 0.16));
        cairo_close_path(cr);
    }
}

// DrawEmblem draws the facet lines over this outline with the same corner coordinates, so a change
// to the proportions here has to be repeated there.
void GemPath(cairo_t* cr, double cx, double cy, double s)
{
    cairo_move_to(cr, cx - 0.55 * s, cy - 0.6 * s);
    cairo_line_to(cr, cx + 0.55 * s, cy - 0.6 * s);
    cairo_line_to(cr, cx + 0.95 * s, cy - 0.2 * s);
    cairo_line_to(cr, cx, cy + 0.85 * s);
    cairo_line_to(cr, cx - 0.95 * s, cy - 0.2 * s);
    cairo_close_path(cr);
}

// Traced down the right side from the rim and back up the left with mirrored x offsets; change
// both halves together to keep the cup symmetrical.
void CupPath(cairo_t* cr, double cx, double cy, double s)
{
    cairo_move_to(cr, cx - 0.6 * s, cy - 0.8 * s);
    cairo_line_to(cr, cx + 0.6 * s, cy - 0.8 * s);
    cairo_curve_to(cr, cx + 0.6 * s, cy - 0.05 * s, cx + 0.3 * s, cy + 0.2 * s, cx + 0.1 * s, cy + 0.25 * s);
    cairo_line_to(cr, cx + 0.1 * s, cy + 0.55 * s);
    cairo_line_to(cr, cx + 0.45 * s, cy + 0.62 * s);
    cairo_line_to(cr, cx + 0.45 * s, cy + 0.8 * s);
    cairo_line_to(cr, cx - 0.45 * s, cy + 0.8 * s);
    cairo_line_to(cr, cx - 0.45 * s, cy + 0.62 * s);
    cairo_line_to(cr, cx - 0.1 * s, cy + 0.55 * s);
    cairo_line_to(cr, cx - 0.1 * s, cy + 0.25 * s);
    cairo_curve_to(cr, cx - 0.3 * s, cy + 0.2 * s, cx - 0.6 * s, cy - 0.05 * s, cx - 0.6 * s, cy - 0.8 * s);
    cairo_close_path(cr);
}

// Fills the current path gold with a dark rim.
void GoldFill(cairo_t* cr, double y0, double y1, double rim)
{
    // Works on whatever path the caller has built and leaves it empty. The source holds its own
    // reference to the gradient, so it can be destroyed before the stroke. The rim is stroked
    // after the fill and straddles the outline, half of its width lying outside the shape.
    cairo_pattern_t* p = GoldPattern(y0, y1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    Source(cr, kBorder);
    cairo_set_line_width(cr, rim);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Three links along a slanted line, the middle one turned crosswise by swapping width and height.
// The centres step by (0.62s, 0.2s), a slope of about 0.31 radians, so the rotation of 0.32 lines
// the outer links up with the chain.
void ChainEmblem(cairo_t* cr, double cx, double cy, double s)
{
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx + (i - 1) * 0.62 * s, cy + (i - 1) * 0.2 * s);
        cairo_rotate(cr, 0.32);
        const bool across = i == 1;
        const double w = across ? 0.5 * s : 0.9 * s, h = across ? 0.9 * s : 0.5 * s;
        for (int pass = 0; pass < 2; ++pass) {
            // Taking half of the shorter side as radius rounds the ends fully. The path is built
            // again for the second pass because the stroke clears it; gold at 0.14s over dark at
            // 0.22s leaves a dark edge of 0.04s on either side.
            RoundedRect(cr, -w / 2, -h / 2, w, h, std::min(w, h) / 2);
            if (pass == 0) {
                Source(cr, kBorder);
                cairo_set_line_width(cr, 0.22 * s);
                cairo_stroke(cr);
            } else {
                cairo_pattern_t* p = GoldPattern(-h / 2, h / 2);
                cairo_set_source(cr, p);
                cairo_set_line_width(cr, 0.14 * s);
                cairo_stroke(cr);
                cairo_pattern_destroy(p);
            }
        }
        cairo_restore(cr);
    }
}

// Stands on the point (cx, bottom) and grows upward. The nominal height h is 1.5s, but the head
// ends at about 0.98h because a curve does not reach its control points.
void PinPath(cairo_t* cr, double cx, double bottom, double s)
{
    const double h = 1.5 * s;
    cairo_move_to(cr, cx, bottom);
    cairo_curve_to(cr, cx - 0.32 * s, bottom, cx - 0.34 * s, bottom - 0.45 * h, cx - 0.22 * s, bottom - 0.6 * h);
    cairo_curve_to(cr, cx - 0.1 * s, bottom - 0.72 * h, cx - 0.08 * s, bottom - 0.75 * h, cx - 0.12 * s,
                   bottom - 0.86 * h);
    cairo_curve_to(cr, cx - 0.16 * s, bottom - 1.02 * h, cx + 0.16 * s, bottom - 1.02 * h, cx + 0.12 * s,
                   bottom - 0.86 * h);
    cairo_curve_to(cr, cx + 0.08 * s, bottom - 0.75 * h, cx + 0.1 * s, bottom - 0.72 * h, cx + 0.22 * s,
                   bottom - 0.6 * h);
    cairo_curve_to(cr, cx + 0.34 * s, bottom - 0.45 * h, cx + 0.32 * s, bottom, cx, bottom);
    cairo_close_path(cr);
}

void BowlingEmblem(cairo_t* cr, double cx, double cy, double s)
{
    // Two pins standing behind the ball, to its right.
    for (double dx : {0.22, 0.58}) {
        // With a scale of 0.85s the pin is nominally 1.275s high. The red band below starts 0.78s
        // + 0.2s = 0.98s above the foot, about 0.77 of that height, which puts it on the neck.
        // Moving or scaling the pin means moving the band too.
        PinPath(cr, cx + dx * s, cy + 0.78 * s, 0.85 * s);
        Source(cr, Hex(0xFAFAF5));
        cairo_fill_preserve(cr);
        Source(cr, kBorder);
        cairo_set_line_width(cr, 0.05 * s);
        cairo_stroke(cr);
        Source(cr, kRed);
        cairo_rectangle(cr, cx + dx * s - 0.1 * s, cy - 0.2 * s, 0.2 * s, 0.07 * s);
        cairo_fill(cr);
    }
    // The ball is painted after the pins so that it hides part of them. The small inner circle of
    // the gradient lies up and to the left of the centre, which gives the highlight.
    const double bx = cx - 0.3 * s, by = cy + 0.28 * s, br = 0.56 * s;
    cairo_pattern_t* p = cairo_pattern_create_radial(bx - br * 0.4, by - br * 0.4, br * 0.1, bx, by, br);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.5, 0.75);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.1, 0.25);
    cairo_arc(cr, bx, by, br, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    Source(cr, kBorder);
    cairo_set_line_width(cr, 0.05 * s);
    cairo_stroke(cr);
    Source(cr, Hex(0x05060F));
    // Offsets from the ball's centre in units of s, not of the ball's radius of 0.56s.
    const double holes[3][2] = {{-0.15, -0.24}, {0.08, -0.28}, {-0.03, -0.04}};
    for (const auto& h : holes) {
        cairo_arc(cr, bx + h[0] * s, by + h[1] * s, 0.08 * s, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// The emblem of a pack, about 2s across, centred on (cx, cy).
void DrawEmblem(cairo_t* cr, const Fonts& fonts, Emblem emblem, double cx, double cy, double s)
{
    // The rim never gets thinner than 1.2 pixels: the tile's size of 20 would give 1.0 and is
    // raised to 1.2, while the background's 34 gives 1.7. The path should be empty on entry, as
    // some branches start with a bare arc, and it is empty again on return.
    const double rim = std::max(1.2, s * 0.05);
    switch (emblem) {
    case Emblem::kSpade:
    case Emblem::kHeart:
    case Emblem::kClub:
    case Emblem::kDiamond: {
        // Translates the enum order into the order of kSuitGlyphs: the heart is value 1 and takes
        // glyph 2, the club is value 2 and takes glyph 1, and the other two keep their numbers.
        const int suit[4] = {0, 2, 1, 3};
        CentredTextPath(cr, fonts.Sans(), 2.1 * s, kSuitGlyphs[suit[static_cast<int>(emblem)]], cx, cy);
        GoldFill(cr, cy - s, cy + s, rim);
        break;
    }
    case Emblem::kCrown:
        CrownPath(cr, cx, cy + 0.1 * s, s);
        GoldFill(cr, cy - s, cy + s, rim);
        break;
    case Emblem::kStar:
        StarPath(cr, cx, cy + 0.08 * s, s, 0.42 * s);
        GoldFill(cr, cy - s, cy + s, rim);
        break;
    case Emblem::kMoon:
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_arc(cr, cx, cy, 0.9 * s, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + 0.42 * s, cy - 0.22 * s, 0.72 * s, 0, 2 * kPi);
        GoldFill(cr, cy - s, cy + s, rim);
        // The fill rule is context state that this function does not save, so it goes back to
        // cairo's default before the small star and before whatever the caller draws next.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        StarPath(cr, cx + 0.55 * s, cy + 0.35 * s, 0.22 * s, 0.09 * s);
        GoldFill(cr, cy, cy + s, rim * 0.6);
        break;
    case Emblem::kSun:
        SunPath(cr, cx, cy, s);
        GoldFill(cr, cy - s, cy + s, rim);
        break;
    case Emblem::kGem:
        GemPath(cr, cx, cy, s);
        GoldFill(cr, cy - s, cy + s, rim);
        // Facet lines: one across the widest part, from corner to corner of GemPath, and one
        // zigzag from the top edge through that line to the bottom point and back up.
        Source(cr, kBorder, 0.7);
        cairo_set_line_width(cr, rim * 0.7);
        cairo_move_to(cr, cx - 0.95 * s, cy - 0.2 * s);
        cairo_line_to(cr, cx + 0.95 * s, cy - 0.2 * s);
        cairo_move_to(cr, cx - 0.3 * s, cy - 0.6 * s);
        cairo_line_to(cr, cx - 0.45 * s, cy - 0.2 * s);
        cairo_line_to(cr, cx, cy + 0.85 * s);
        cairo_line_to(cr, cx + 0.45 * s, cy - 0.2 * s);
        cairo_line_to(cr, cx + 0.3 * s, cy - 0.6 * s);
        cairo_stroke(cr);
        break;
    case Emblem::kCup:
        CupPath(cr, cx, cy, s);
        GoldFill(cr, cy - s, cy + s, rim);
        break;
    case Emblem::kChain: ChainEmblem(cr, cx, cy, s); break;
    case Emblem::kBowling: BowlingEmblem(cr, cx, cy, s); break;
    }
}

// ---------------------------------------------------------------- patterns

void DrawPattern(cairo_t* cr, const Fonts& fonts, Pattern pattern, double w, double h, double step, double alpha)
{
    // The pattern starts at the origin and its loops run past w and h so that no gap shows at the
    // far edges. A caller with anything beside the area must translate to its corner and clip
    // first, as DrawPackTile does; on the background the surface's own edge cuts it off.
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    // Lines scale with the spacing: a step of 64 gives about 2.7 pixels, a step of 28 about 1.2,
    // and smaller steps stop at 1.
    cairo_set_line_width(cr, std::max(1.0, step / 24));
    switch (pattern) {
    case Pattern::kPlain: break;
    case Pattern::kSuits:
    case Pattern::kDamask: {
        // Odd rows start half a step to the right, like bricks. The glyph index advances by one
        // along a row and by one from row to row, modulo four, so row 0 starts with glyph 0, row 1
        // with glyph 1 and row 4 with glyph 0 again.
        int row = 0;
        for (double y = step / 2; y < h + step; y += step, ++row)
            for (double x = (row % 2 ? step / 2 : 0); x < w + step; x += step)
                CentredText(cr, fonts.Sans(), step * 0.42, kSuitGlyphs[(row + static_cast<int>(x / step)) & 3], x, y);
        // The damask goes on into the lattice case, which lays its lines over the suits.
        if (pattern == Pattern::kSuits)
            break;
        [[fallthrough]];
    }
    case Pattern::kLattice:
        // Each turn adds two opposite diagonals at 45 degrees, as they move h sideways over a
        // height of h. Starting at -h brings in the lines that begin left of the area but cross
        // into it.
        for (double i = -h; i < w + h; i += step / 2) {
            cairo_move_to(cr, i, 0);
            cairo_line_to(cr, i + h, h);
            cairo_move_to(cr, i + h, 0);
            cairo_line_to(cr, i, h);
        }
        // The lines are collected into one path and stroked once. Stroking them one by one would
        // blend the translucent white twice at the crossings and leave brighter dots there.
        cairo_stroke(cr);
        break;
    // Rows are only half a step apart here and alternate by half a step sideways, so the diamonds
    // form a diagonal grid.
    case Pattern::kDiamonds: {
        int row = 0;
        for (double y = 0; y < h + step; y += step / 2, ++row)
            for (double x = (row % 2 ? step / 2 : 0); x < w + step; x += step) {
                cairo_move_to(cr, x, y - step * 0.18);
                cairo_line_to(cr, x + step * 0.18, y);
                cairo_line_to(cr, x, y + step * 0.18);
                cairo_line_to(cr, x - step * 0.18, y);
                cairo_close_path(cr);
            }
        cairo_fill(cr);
        break;
    }
    case Pattern::kRings:
        for (double y = step / 2; y < h + step; y += step)
            for (double x = step / 2; x < w + step; x += step) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, step * 0.3, 0, 2 * kPi);
            }
        cairo_stroke(cr);
        break;
    case Pattern::kStars: {
        int row = 0;
        for (double y = step / 2; y < h + step; y += step, ++row)
            for (double x = (row % 2 ? step / 2 : 0); x < w + step; x += step)
                StarPath(cr, x, y, step * 0.16, step * 0.065);
        cairo_fill(cr);
        break;
    }
    case Pattern::kChevrons:
        // One zigzag per row, starting in a trough, with a peak every half step. At a step of 28
        // the rows are 14 pixels apart, the peaks repeat every 14 and each rises 7.
        for (double y = 0; y < h + step; y += step / 2) {
            cairo_move_to(cr, 0, y + step / 4);
            for (double x = 0; x < w + step; x += step / 2) {
                cairo_line_to(cr, x + step / 4, y);
                cairo_line_to(cr, x + step / 2, y + step / 4);
            }
        }
        cairo_stroke(cr);
        break;
    case Pattern::kStripes:
        // A stripe takes a tenth of a step and repeats every half step, so a fifth of the width is
        // covered: 6.4 pixels in every 32 at a step of 64.
        for (double x = 0; x < w + step; x += step / 2)
            cairo_rectangle(cr, x, 0, step / 10, h);
        cairo_fill(cr);
        break;
    case Pattern::kDots:
        for (double y = step / 4; y < h + step; y += step / 2)
            for (double x = step / 4; x < w + step; x += step / 2) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, step * 0.06, 0, 2 * kPi);
            }
        cairo_fill(cr);
        break;
    }
    cairo_restore(cr);
}

// Shadow, rim and glow of the clickable tiles (packs and levels), with
// `inside` drawing the face within the rim's inner rectangle.
void TileFrame(cairo_t* cr, double x, double y, double w, double h, double r, State state,
               const std::function<void(double, double, double, double, double)>& inside)
{
    // A pressed tile moves down one pixel while its shadow shrinks from 2.5 to 1, so it seems to
    // sink towards the table. The change to y comes first because everything below, the face
    // included, is placed from it.
    const double lift = state == State::kPressed ? 1 : 0;
    y += lift;
    SoftShadow(cr, 0, state == State::kPressed ? 1 : 2.5, 3, 0.5, [&](cairo_t* sc) { RoundedRect(sc, x, y, w, h, r); });
    if (state == State::kHover)
        SoftGlow(cr, 4, Hex(0xFFE9A0), 0.95, [&](cairo_t* sc) { RoundedRect(sc, x - 1, y - 1, w + 2, h + 2, r + 1); });
    // The frame is built from filled shapes, each covering the middle of the one before: what
    // stays visible is one pixel of dark border, then three of gold, then the face.
    Source(cr, kBorder);
    RoundedRect(cr, x, y, w, h, r);
    cairo_fill(cr);
    RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
    // The same factor goes to `inside`, so that the face brightens on hover and darkens on press
    // together with the rim.
    const double k = state == State::kHover ? 1.08 : (state == State::kPressed ? 0.9 : 1.0);
    FillVertical(cr, y, Times(kGoldTop, k), y + h, Times(kGoldBottom, k));
    // The save lets the clip be lifted again, since a clip can otherwise only get smaller. It does
    // not cover the path, so `inside` must finish with an empty one or its remains would join the
    // line drawn below.
    cairo_save(cr);
    RoundedRect(cr, x + 4, y + 4, w - 8, h - 8, r - 3);
    cairo_clip(cr);
    inside(x + 4, y + 4, w - 8, h - 8, k);
    cairo_restore(cr);
    Source(cr, kBorder, 0.8);
    cairo_set_line_width(cr, 1);
    // The half-pixel inset puts a one-pixel line exactly on a pixel column. It is drawn after the
    // clip is lifted and covers the seam between face and gold.
    RoundedRect(cr, x + 4.5, y + 4.5, w - 9, h - 9, r - 3.5);
    cairo_stroke(cr);
}

} // namespace

// ---------------------------------------------------------------- packs

cairo_surface_t* DrawPackTile(const Fonts& fonts, int pack)
{
    // The frame hands the face 182 x 122 pixels at (9, 8), one lower when pressed. The picture
    // takes the upper 88 and a cream band the lower 34, which is left blank here. Coordinates
    // inside are taken from x, y, w and h so that they follow the pressed offset.
    const PackTheme theme = ThemeOf(pack);
    return FiveFrames(200, 140, [&](cairo_t* cr, State state) {
        TileFrame(cr, 5, 4, 190, 130, 14, state, [&](double x, double y, double w, double h, double k) {
            const double band = 34;
            const Rgb colour = Times(Hex(theme.tile), k);
            cairo_pattern_t* felt = cairo_pattern_create_radial(x + w / 2, y + 30, 4, x + w / 2, y + 40, w * 0.7);
            const Rgb lit = Times(colour, 1.35), dark = Times(colour, 0.7);
            cairo_pattern_add_color_stop_rgb(felt, 0, lit.r, lit.g, lit.b);
            cairo_pattern_add_color_stop_rgb(felt, 1, dark.r, dark.g, dark.b);
            cairo_rectangle(cr, x, y, w, h - band);
            cairo_set_source(cr, felt);
            cairo_fill(cr);
            cairo_pattern_destroy(felt);
            // DrawPattern begins at the origin and overruns its area, so it is moved to the
            // picture's corner and clipped there; the restore undoes both before the medallion is
            // drawn.
            cairo_save(cr);
            cairo_rectangle(cr, x, y, w, h - band);
            cairo_clip(cr);
            cairo_translate(cr, x, y);
            // A plain pack still gets a lattice on its tile, while its background stays without a
            // pattern.
            DrawPattern(cr, fonts, theme.pattern == Pattern::kPlain ? Pattern::kLattice : theme.pattern, w, h - band,
                        28, 0.09);
            cairo_restore(cr);
            // The emblem on a dark medallion ringed in gold.
            const double ex = x + w / 2, ey = y + (h - band) / 2 + 1;
            SoftShadow(cr, 0, 2, 3, 0.5, [&](cairo_t* sc) { cairo_arc(sc, ex, ey, 33, 0, 2 * kPi); });
            // Discs of radius 33, 32 and 29.5 on one centre leave a one-pixel dark edge and a gold
            // ring 2.5 pixels wide around the face.
            Source(cr, kBorder);
            cairo_arc(cr, ex, ey, 33, 0, 2 * kPi);
            cairo_fill(cr);
            Source(cr, Times(kGoldBottom, k));
            cairo_arc(cr, ex, ey, 32, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_arc(cr, ex, ey, 29.5, 0, 2 * kPi);
            cairo_pattern_t* disc = cairo_pattern_create_radial(ex, ey - 10, 2, ex, ey, 30);
            const Rgb inner = Times(colour, 0.85), outer = Times(colour, 0.45);
            cairo_pattern_add_color_stop_rgb(disc, 0, inner.r, inner.g, inner.b);
            cairo_pattern_add_color_stop_rgb(disc, 1, outer.r, outer.g, outer.b);
            cairo_set_source(cr, disc);
            cairo_fill(cr);
            cairo_pattern_destroy(disc);
            // The chain and the ball with pins are drawn smaller for their
            // size, so they get more of the medallion.
            const double size = theme.emblem == Emblem::kBowling ? 27 : (theme.emblem == Emblem::kChain ? 24 : 20);
            DrawEmblem(cr, fonts, theme.emblem, ex, ey, size);
            cairo_rectangle(cr, x, y + h - band, w, band);
            FillVertical(cr, y + h - band, Times(kCream, k), y + h, Times(kCreamShade, k));
            // The gold line lies across the seam, 1.5 pixels above it and 0.5 below, so it must
            // come after both the picture and the band.
            cairo_rectangle(cr, x, y + h - band - 1.5, w, 2);
            Source(cr, kGoldBottom);
            cairo_fill(cr);
        });
    });
}

// Layers from the bottom: felt, pattern, corner emblems, then darkening towards the edges over all
// of them.
cairo_surface_t* DrawPackBackground(const Fonts& fonts, int pack)
{
    const PackTheme theme = ThemeOf(pack);
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(1024, 768, &cr);
    // The last argument differs from pack to pack and uses the number as given, not wrapped: pack
    // 13 shares the theme of pack 1 but passes 713 instead of 701.
    Felt(cr, 1024, 768, Hex(theme.felt), 0.5, 700 + static_cast<uint32_t>(pack));
    DrawPattern(cr, fonts, theme.pattern, 1024, 768, 64, 0.035);
    // A faint emblem of the pack in each corner.
    cairo_push_group(cr);
    for (const auto& c : {std::pair{70.0, 70.0}, {954.0, 70.0}, {70.0, 698.0}, {954.0, 698.0}})
        DrawEmblem(cr, fonts, theme.emblem, c.first, c.second, 34);
    // The emblems are drawn at full strength into a group and faded as one picture. Fading the
    // single strokes instead would let pins show through the ball and fills through their rims.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.16);
    // Clear out to 300 pixels from the centre, then darker up to 0.35 at 700. A corner is 640
    // pixels away, so it gets (640 - 300) / 400 of that, about 0.3.
    cairo_pattern_t* p = cairo_pattern_create_radial(512, 384, 300, 512, 384, 700);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- levels

cairo_surface_t* DrawLevelButton()
{
    return FiveFrames(96, 96, [](cairo_t* cr, State state) {
        // The 84-pixel tile leaves a margin in its 96-pixel frame for the shadow and the hover
        // glow, which would otherwise be cut off at the frame's edge.
        TileFrame(cr, 6, 5, 84, 84, 16, state, [&](double x, double y, double w, double h, double k) {
            cairo_rectangle(cr, x, y, w, h);
            FillVertical(cr, y, Times(kCream, k), y + h, Times(kCreamShade, k));
            Source(cr, kGoldBottom, 0.55);
            cairo_set_line_width(cr, 1);
            RoundedRect(cr, x + 4.5, y + 4.5, w - 9, h - 9, 8);
            cairo_stroke(cr);
            // A small diamond at the top and the bottom of the inner line.
            Source(cr, kGoldBottom, 0.8);
            // Here dy is the height of a diamond's centre, not an offset. Both values match the
            // inner line's top and bottom edges, so the diamonds sit on that line.
            for (double dy : {y + 4.5, y + h - 4.5}) {
                cairo_move_to(cr, x + w / 2, dy - 3);
                cairo_line_to(cr, x + w / 2 + 3, dy);
                cairo_line_to(cr, x + w / 2, dy + 3);
                cairo_line_to(cr, x + w / 2 - 3, dy);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        });
    });
}

cairo_surface_t* DrawLevelStar()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(32, 32, &cr);
    SoftShadow(cr, 0, 1.5, 2, 0.5, [](cairo_t* sc) { StarPath(sc, 16, 17, 14.5, 6.3); });
    StarPath(cr, 16, 17, 14.5, 6.3);
    GoldFill(cr, 3, 29, 1.3);
    // A smaller translucent star, moved up by 1.5 pixels, serves as the highlight.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    StarPath(cr, 16, 15.5, 7, 3);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawLockBadge()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(40, 48, &cr);
    SoftShadow(cr, 0, 1.5, 2, 0.5, [](cairo_t* sc) { RoundedRect(sc, 6, 21, 28, 24, 5); });
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // The shackle comes before the body, which starts at y = 21 and so hides the ends of the legs
    // at y = 24. The dark stroke of 6.5 under the metal one of 4 shows as an edge of 1.25 on each
    // side.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, 11, 24);
        cairo_line_to(cr, 11, 15);
        // With y pointing down, the arc from pi to 2 pi passes over the top. The radius of 9
        // around x = 20 ends at 11 and 29, exactly where the legs stand.
        cairo_arc(cr, 20, 15, 9, kPi, 2 * kPi);
        cairo_line_to(cr, 29, 24);
        if (pass == 0) {
            Source(cr, Hex(0x3A3F45));
            cairo_set_line_width(cr, 6.5);
            cairo_stroke(cr);
        } else {
            cairo_pattern_t* p = cairo_pattern_create_linear(10, 0, 30, 0);
            cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.59, 0.63);
            cairo_pattern_add_color_stop_rgb(p, 0.35, 0.93, 0.95, 0.97);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.5, 0.54, 0.58);
            cairo_set_source(cr, p);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            cairo_pattern_destroy(p);
        }
    }
    RoundedRect(cr, 6, 21, 28, 24, 5);
    GoldFill(cr, 21, 45, 1.4);
    Source(cr, kInk);
    cairo_arc(cr, 20, 30.5, 3.4, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, 18.2, 31);
    cairo_line_to(cr, 21.8, 31);
    cairo_line_to(cr, 22.6, 39);
    cairo_line_to(cr, 17.4, 39);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- tutorial

cairo_surface_t* DrawTutorialArrow()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(64, 80, &cr);
    // One outline for both shadow and arrow keeps them in step. It takes the context as a
    // parameter because SoftShadow passes its own.
    auto arrow = [](cairo_t* c) {
        cairo_move_to(c, 23, 4);
        cairo_line_to(c, 41, 4);
        cairo_line_to(c, 41, 42);
        cairo_line_to(c, 57, 42);
        cairo_line_to(c, 32, 75);
        cairo_line_to(c, 7, 42);
        cairo_line_to(c, 23, 42);
        cairo_close_path(c);
    };
    SoftShadow(cr, 1.5, 2.5, 3, 0.5, arrow);
    arrow(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(7, 0, 57, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.96, 0.80);
    cairo_pattern_add_color_stop_rgb(p, 0.45, kGoldTop.r, kGoldTop.g, kGoldTop.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kGoldBottom.r, kGoldBottom.g, kGoldBottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2.2);
    Source(cr, kBorder);
    cairo_stroke(cr);
    // The light strip lies inside the left edge of the shaft, which runs from x = 23 to 41.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_rectangle(cr, 26, 7, 3, 33);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawTutorialPlate()
{
    // Every edge is the same along its length and the middle is one flat
    // colour, so the plate can also be cut at 16 pixels into nine pieces.
    constexpr int w = 400, h = 160;
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(w, h, &cr);
    // The lambda can use w and h without capturing them because they are constexpr. The plate
    // leaves 3 pixels above and 6 below, the extra room being for the shadow that falls downward.
    SoftShadow(cr, 0, 2, 3, 0.5, [](cairo_t* sc) { RoundedRect(sc, 4, 3, w - 8, h - 9, 12); });
    Source(cr, kBorder);
    RoundedRect(cr, 4, 3, w - 8, h - 9, 12);
    cairo_fill(cr);
    // The layers move inward from the dark edge through gold to cream, and the corner radii shrink
    // with them (12, 10.5, 8, 5.5) so that the bands keep a fairly even width round the corners.
    Source(cr, Hex(0xD9AE55));
    RoundedRect(cr, 5.5, 4.5, w - 11, h - 12, 10.5);
    cairo_fill(cr);
    Source(cr, kCream);
    RoundedRect(cr, 8.5, 7.5, w - 17, h - 18, 8);
    cairo_fill(cr);
    Source(cr, kGoldBottom, 0.7);
    cairo_set_line_width(cr, 1);
    RoundedRect(cr, 11.5, 10.5, w - 23, h - 24, 5.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- shop

namespace {

void Backdrop(cairo_t* cr)
{
    // The glow reaches zero at radius 62, just inside the 128-pixel picture. Beyond its last stop
    // a cairo gradient repeats that stop's colour, here fully transparent, so painting the whole
    // surface leaves no visible edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(64, 64, 8, 64, 64, 62);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.75, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.75, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Coins are stacked from the bottom up, each drawn over the one below and 0.32r higher: with r =
// 26 that is about 8.3 pixels, so the sixth coin sits 41.6 above the first. A count of zero draws
// nothing.
void CoinStack(cairo_t* cr, double cx, double bottom, int count, double r)
{
    for (int i = 0; i < count; ++i) {
        const double y = bottom - i * r * 0.32;
        cairo_save(cr);
        cairo_translate(cr, cx, y);
        cairo_scale(cr, 1, 0.38);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        // Cairo keeps path points already transformed, so the ellipse survives the restore.
        // Undoing the squash before painting keeps the gradient in picture coordinates and the
        // ring's line equally thick all round.
        cairo_restore(cr);
        Source(cr, Hex(0x8A6508));
        cairo_fill(cr);
        cairo_save(cr);
        // The bright face lies 0.12r above the dark disc, which stays visible below it as the
        // coin's edge.
        cairo_translate(cr, cx, y - r * 0.12);
        cairo_scale(cr, 1, 0.38);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_restore(cr);
        FillVertical(cr, y - r * 0.5, Hex(0xFFE9A0), y + r * 0.3, Hex(0xD4A017));
        cairo_save(cr);
        cairo_translate(cr, cx, y - r * 0.12);
        cairo_scale(cr, 1, 0.38);
        cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * kPi);
        cairo_restore(cr);
        Source(cr, Hex(0xB88A14), 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

void CardWithShadow(cairo_t* cr, const Fonts& fonts, const CardLook& look, double x, double y, double s, double a)
{
    CardShadow(cr, x, y, s, a);
    Card(cr, fonts, look, x, y, s, a);
}

} // namespace

cairo_surface_t* DrawShopPicture(const Fonts& fonts, ShopItem item)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(128, 128, &cr);
    // The glow goes down first because it paints the whole surface; each item then builds its
    // scene on top, shadows before the things that cast them.
    Backdrop(cr);
    CardLook back;
    CardLook face;
    face.rank = "A";
    face.suit = 2;
    switch (item) {
    case ShopItem::kJoker:
        SoftShadow(cr, 1, 3, 3, 0.45, [](cairo_t* sc) { cairo_arc(sc, 64, 66, 40, 0, 2 * kPi); });
        GoldDisc(cr, 64, 66, 42, State::kNormal);
        CommandIcon(cr, Command::kJoker, 64, 64, 80, kInk, true);
        break;
    case ShopItem::kShuffle:
        // The two cards lean by the same angle to either side, about 14 degrees, and are mirrored
        // about x = 64. The disc comes last and covers where they overlap.
        CardWithShadow(cr, fonts, back, 50, 62, 0.95, -0.25);
        CardWithShadow(cr, fonts, back, 78, 62, 0.95, 0.25);
        SoftShadow(cr, 1, 2, 3, 0.6, [](cairo_t* sc) { cairo_arc(sc, 64, 84, 26, 0, 2 * kPi); });
        GoldDisc(cr, 64, 84, 26, State::kNormal);
        CommandIcon(cr, Command::kShuffle, 64, 84, 30, kInk, false);
        break;
    case ShopItem::kUndo:
        CardWithShadow(cr, fonts, face, 58, 58, 0.95, -0.12);
        SoftShadow(cr, 1, 2, 3, 0.6, [](cairo_t* sc) { cairo_arc(sc, 82, 84, 26, 0, 2 * kPi); });
        GoldDisc(cr, 82, 84, 26, State::kNormal);
        CommandIcon(cr, Command::kUndo, 82, 84, 30, kInk, false);
        break;
    case ShopItem::kSlot: {
        RoundedRect(cr, 34, 14, 60, 88, 7);
        cairo_set_source_rgba(cr, 0.1, 0.35, 0.2, 0.55);
        cairo_fill_preserve(cr);
        // Seven pixels drawn, five skipped. The dash stays set in the context, so it is cleared
        // after the stroke to keep later strokes solid.
        const double dashes[2] = {7, 5};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_line_width(cr, 2.5);
        Source(cr, kCream);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        SoftShadow(cr, 1, 2, 3, 0.5, [](cairo_t* sc) { cairo_arc(sc, 88, 94, 20, 0, 2 * kPi); });
        Source(cr, Hex(0x1B4D12));
        cairo_arc(cr, 88, 94, 20, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, 88, 94, 18, 0, 2 * kPi);
        FillVertical(cr, 76, Hex(0x9BE36A), 112, Hex(0x3F9A2C));
        Source(cr, Hex(0xFFFFFF));
        // The two bars cross at (88, 94), the centre of the green disc. They share one path and
        // one fill.
        RoundedRect(cr, 78, 91, 20, 6, 2);
        RoundedRect(cr, 85, 84, 6, 20, 2);
        cairo_fill(cr);
        break;
    }
    case ShopItem::kCoin:
        SoftShadow(cr, 1, 2, 3, 0.45, [](cairo_t* sc) {
            cairo_save(sc);
            cairo_translate(sc, 48, 100);
            cairo_scale(sc, 1, 0.45);
            cairo_arc(sc, 0, 0, 30, 0, 2 * kPi);
            cairo_restore(sc);
        });
        // The stack is drawn before the large coin, which stands in front of it and overlaps its
        // upper right.
        CoinStack(cr, 46, 100, 6, 26);
        SoftShadow(cr, 2, 3, 3, 0.5, [](cairo_t* sc) { cairo_arc(sc, 84, 66, 30, 0, 2 * kPi); });
        Coin(cr, 84, 66, 30);
        break;
    }
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawShopMaximum(const Fonts& fonts)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(96, 48, &cr);
    SoftShadow(cr, 0, 2, 3, 0.5, [](cairo_t* sc) { RoundedRect(sc, 4, 6, 88, 34, 12); });
    Source(cr, kBorder);
    RoundedRect(cr, 4, 6, 88, 34, 12);
    cairo_fill(cr);
    RoundedRect(cr, 5, 7, 86, 32, 11);
    FillVertical(cr, 7, kGoldTop, 39, kGoldBottom);
    RoundedRect(cr, 8, 10, 80, 26, 9);
    FillVertical(cr, 10, Hex(0xE8473E), 36, Hex(0x9E1420));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    RoundedRect(cr, 10, 11, 76, 11, 6);
    cairo_fill(cr);
    cairo_new_path(cr);
    CentredTextPath(cr, fonts.SansBold(), 20, "MAX", 48, 23.5);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, Hex(0x5A0A10));
    // The outline is stroked before the white fill. Its inner half is then painted over, so the
    // letters keep their full weight and 1.5 pixels of dark red remain around them.
    cairo_stroke_preserve(cr);
    Source(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    // Both stars are 31 pixels from the plate's middle at x = 48.
    for (double x : {17.0, 79.0}) {
        StarPath(cr, x, 23.5, 5, 2.1);
        Source(cr, Hex(0xFFE27A));
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- trophies

namespace {

// Symmetrical about x = 64, with the foot ending at y = 94 where TrophyBase begins. Every trophy,
// open or not, uses this outline for its shadow and its body, so they keep the same silhouette.
void TrophyCup(cairo_t* cr)
{
    cairo_move_to(cr, 32, 16);
    cairo_line_to(cr, 96, 16);
    cairo_curve_to(cr, 96, 54, 82, 72, 68, 75);
    cairo_line_to(cr, 68, 84);
    cairo_curve_to(cr, 68, 88, 80, 90, 82, 94);
    cairo_line_to(cr, 46, 94);
    cairo_curve_to(cr, 48, 90, 60, 88, 60, 84);
    cairo_line_to(cr, 60, 75);
    cairo_curve_to(cr, 46, 72, 32, 54, 32, 16);
    cairo_close_path(cr);
}

// Two open arcs centred on the cup's rim edges, meant to be stroked rather than filled. The left
// one runs the negative way round so that it bulges outward as the right one does. Their lower
// ends reach into the cup, so the cup has to be painted after them.
void TrophyHandles(cairo_t* cr)
{
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 32, 34, 13, -kPi / 2 - 0.1, kPi / 2 - 0.4);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 96, 34, 13, -kPi / 2 + 0.1, kPi / 2 + 0.4);
}

void TrophyBase(cairo_t* cr)
{
    RoundedRect(cr, 38, 94, 52, 20, 3);
}

} // namespace

cairo_surface_t* DrawTrophy(const Fonts& fonts, Metal metal, bool open)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(128, 128, &cr);
    SoftShadow(cr, 2, 3, 4, 0.5, [](cairo_t* sc) {
        TrophyCup(sc);
        TrophyBase(sc);
    });
    // A trophy not yet open is a flat grey-green shape with a question mark, whatever the metal.
    // This branch returns early and destroys the context itself; the gradient below does not exist
    // yet, so nothing else needs freeing.
    if (!open) {
        const Rgb fill = Hex(0x2A3A34), line = Hex(0x5E7268);
        cairo_set_line_width(cr, 6);
        TrophyHandles(cr);
        Source(cr, fill, 0.9);
        cairo_stroke(cr);
        // Cup and base form one path so that the translucent fill covers them in a single pass.
        TrophyCup(cr);
        TrophyBase(cr);
        Source(cr, fill, 0.92);
        cairo_fill_preserve(cr);
        Source(cr, line);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        Source(cr, kCream, 0.55);
        CentredText(cr, fonts.SansBold(), 34, "?", 64, 42);
        cairo_destroy(cr);
        return surface;
    }
    // One row for each numeric value of Metal, 0 to 2, so reordering that enum would swap the
    // looks and a new value would need a new row. Within a row the colours run from left to right:
    // dark edge, highlight, body, shade.
    const double stops[3][4][3] = {
        {{0.62, 0.42, 0.10}, {1.0, 0.95, 0.70}, {0.90, 0.70, 0.22}, {0.55, 0.36, 0.08}},
        {{0.45, 0.49, 0.55}, {1.0, 1.0, 1.0}, {0.78, 0.81, 0.85}, {0.40, 0.44, 0.50}},
        {{0.45, 0.24, 0.08}, {0.98, 0.80, 0.60}, {0.78, 0.47, 0.22}, {0.40, 0.20, 0.06}},
    };
    const auto& st = stops[static_cast<int>(metal)];
    // One gradient in picture coordinates serves handles, plate and cup, so the light falls across
    // them as on a single object. It has to live until the last of them is painted and is
    // destroyed at the end.
    cairo_pattern_t* shine = cairo_pattern_create_linear(30, 0, 98, 0);
    const double at[4] = {0, 0.3, 0.65, 1};
    for (int i = 0; i < 4; ++i)
        cairo_pattern_add_color_stop_rgb(shine, at[i], st[i][0], st[i][1], st[i][2]);
    // The outline colour is 60 percent of the row's last stop; for row 0 the red part is 0.55 *
    // 0.6 = 0.33.
    const Rgb dark = {st[3][0] * 0.6, st[3][1] * 0.6, st[3][2] * 0.6};
    // The same arcs are stroked 8 wide in dark and then 5 wide in metal, which leaves a 1.5 pixel
    // edge on both sides.
    for (int pass = 0; pass < 2; ++pass) {
        TrophyHandles(cr);
        cairo_set_line_width(cr, pass == 0 ? 8 : 5);
        if (pass == 0)
            Source(cr, dark);
        else
            cairo_set_source(cr, shine);
        cairo_stroke(cr);
    }
    TrophyBase(cr);
    FillVertical(cr, 94, Hex(0x6B4423), 114, Hex(0x3A220E));
    RoundedRect(cr, 50, 99, 28, 10, 2);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    TrophyCup(cr);
    cairo_set_source(cr, shine);
    cairo_fill_preserve(cr);
    Source(cr, dark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The mouth is a circle of radius 31 squashed to about 5.6 high, centred on the rim at y = 16.
    // It goes over the finished cup to suggest the hollow inside.
    cairo_save(cr);
    cairo_translate(cr, 64, 16);
    cairo_scale(cr, 1, 0.18);
    cairo_arc(cr, 0, 0, 31, 0, 2 * kPi);
    cairo_restore(cr);
    Source(cr, dark, 0.75);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_move_to(cr, 40, 22);
    cairo_curve_to(cr, 41, 44, 48, 58, 56, 66);
    cairo_line_to(cr, 50, 66);
    cairo_curve_to(cr, 42, 56, 37, 44, 36, 22);
    cairo_close_path(cr);
    cairo_fill(cr);
    // A dark star one pixel down and to the right, then a light one over it, make the star look
    // raised.
    StarPath(cr, 66, 42, 13, 5.5);
    Source(cr, dark, 0.55);
    cairo_fill(cr);
    StarPath(cr, 65, 41, 13, 5.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- effects

cairo_surface_t* DrawFxSpark()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(32, 32, &cr);
    // The radius equals half the picture, so the spark has faded out by the middle of each side
    // and the corners stay empty.
    cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.2, 1, 0.95, 0.7, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.82, 0.4, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.75, 0.3, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawFxConfetti()
{
    // One colour per frame; the frame count passed to FrameStrip must not exceed this table.
    const unsigned colours[6] = {0xE53935, 0xF2C94C, 0x43A047, 0x1E88E5, 0x8E24AA, 0xFFF3E0};
    return FrameStrip(16, 16, 6, [&](cairo_t* cr, int i) {
        const Rgb c = Hex(colours[i]);
        // The move and the turn are not undone here, so each call needs a context placed afresh
        // for its own frame.
        cairo_translate(cr, 8, 8);
        // Spreads the tilt without randomness, so the strip comes out the same each time: frame 1
        // gives 37 - 45 = -8 degrees, and frame 3 gives 111 % 90 - 45 = -24.
        cairo_rotate(cr, (i * 37 % 90 - 45) * kPi / 180);
        // Frames 0 and 2 take the default rectangle. The shapes stay within about 7 pixels of the
        // centre, edge included, so no tilt pushes them out of their 16-pixel frame.
        switch (i) {
        case 1: cairo_arc(cr, 0, 0, 4.5, 0, 2 * kPi); break;
        case 3:
            cairo_move_to(cr, 0, -5.5);
            cairo_line_to(cr, 5, 4);
            cairo_line_to(cr, -5, 4);
            cairo_close_path(cr);
            break;
        case 4:
            cairo_move_to(cr, -6, -1.5);
            cairo_curve_to(cr, -2, -5, 2, 2, 6, -1.5);
            cairo_line_to(cr, 6, 1.5);
            cairo_curve_to(cr, 2, 5, -2, -2, -6, 1.5);
            cairo_close_path(cr);
            break;
        case 5: StarPath(cr, 0, 0.5, 6, 2.6); break;
        default: cairo_rectangle(cr, -5.5, -3, 11, 6); break;
        }
        Source(cr, c);
        cairo_fill_preserve(cr);
        Source(cr, Times(c, 0.6), 0.8);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_rectangle(cr, -3, -2, 4, 1.2);
        cairo_fill(cr);
    });
}

cairo_surface_t* DrawFxStar()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(32, 32, &cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(16, 16, 0, 16, 16, 14);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.4, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // The last argument asks for four points, and the small inner radius makes them thin, like a
    // glint. The glow had to come first since it is painted over the whole surface.
    StarPath(cr, 16, 16, 15, 3.2, 4);
    cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 15);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.84, 0.35);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- mode

cairo_surface_t* DrawModeButton(bool hard)
{
    return FiveFrames(240, 80, [hard](cairo_t* cr, State state) {
        const double lift = state == State::kPressed ? 1 : 0;
        SoftShadow(cr, 0, state == State::kPressed ? 1 : 2.5, 3, 0.5,
                   [&](cairo_t* sc) { RoundedRect(sc, 4, 4 + lift, 232, 70, 18); });
        // The glow ignores the lift because only the pressed state has one.
        if (state == State::kHover)
            SoftGlow(cr, 4, Hex(0xFFE9A0), 0.9, [&](cairo_t* sc) { RoundedRect(sc, 3, 3, 234, 72, 19); });
        GoldFace(cr, 4, 4 + lift, 232, 70, 18, state);
        // The badge's centre is the middle of the face, 4 + 70 / 2 = 39, and carries the lift so
        // that the badge moves with the button.
        const double cx = 42, cy = 39 + lift;
        Source(cr, kBorder);
        cairo_arc(cr, cx, cy, 26, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 24.5, 0, 2 * kPi);
        if (hard)
            FillVertical(cr, cy - 25, Hex(0xE0483C), cy + 25, Hex(0x8E1420));
        else
            FillVertical(cr, cy - 25, Hex(0x7FCF5A), cy + 25, Hex(0x2A7A28));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_arc(cr, cx, cy - 8, 14, 0, 2 * kPi);
        cairo_fill(cr);
        const double stars[3][3] = {{cx, cy - 1, 11}, {cx - 13, cy + 8, 6.5}, {cx + 13, cy + 8, 6.5}};
        for (int i = 0; i < (hard ? 3 : 1); ++i) {
            // The hard mode uses all three entries, a large star between two small ones. The other
            // mode draws one star and takes only x from the first entry, with its own radius of 14
            // and a centre one pixel below the badge's.
            const double r = hard ? stars[i][2] : 14;
            StarPath(cr, stars[i][0], hard ? stars[i][1] : cy + 1, r, r * 0.43);
            Source(cr, Hex(0xFFF8E4));
            cairo_fill_preserve(cr);
            Source(cr, kInk, 0.6);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        // A fine divider between the emblem and the caption.
        Source(cr, kBorder, 0.35);
        cairo_rectangle(cr, 78, 16 + lift, 1, 48);
        cairo_fill(cr);
    });
}

// ---------------------------------------------------------------- panel

namespace {

// Rims at fixed insets from every edge and one flat colour inside: what
// a nine-slice cut at 16 pixels needs.
void PanelShape(cairo_t* cr, double w, double h)
{
    // From the edge inward: a dark line, three pixels of gold with a paler line on its outer edge,
    // another dark line, then the teal field. The widest corner ends 14.5 pixels in, inside the
    // 16-pixel cut; keep inset plus radius below 16 when changing any of them.
    Source(cr, kBorder);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 13);
    cairo_fill(cr);
    Source(cr, Hex(0xD9AE55));
    RoundedRect(cr, 2, 2, w - 4, h - 4, 12);
    cairo_fill(cr);
    Source(cr, Hex(0xF3D98E));
    RoundedRect(cr, 2.5, 2.5, w - 5, h - 5, 11.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Source(cr, kBorder);
    RoundedRect(cr, 5, 5, w - 10, h - 10, 9);
    cairo_fill(cr);
    Source(cr, kTeal, 0.95);
    // Replacing instead of blending puts the teal's alpha of 0.95 into the surface itself, so the
    // finished panel is slightly see-through. Blended normally over the dark layer it would come
    // out opaque. The operator must go back before the faint gold line, which is meant to blend.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    RoundedRect(cr, 6, 6, w - 12, h - 12, 8);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    Source(cr, kGoldTop, 0.35);
    RoundedRect(cr, 9.5, 9.5, w - 19, h - 19, 5);
    cairo_stroke(cr);
}

} // namespace

cairo_surface_t* DrawWindowPanel()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(640, 480, &cr);
    PanelShape(cr, 640, 480);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawWindowPanelPiece(int row, int column)
{
    cairo_t* whole = nullptr;
    // A panel of three times 16 pixels is the smallest that holds all nine pieces. As the rims do
    // not depend on the size, its pieces match the large panel.
    cairo_surface_t* source = NewSurface(48, 48, &whole);
    PanelShape(whole, 48, 48);
    cairo_destroy(whole);
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(16, 16, &cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Rows and columns count from 1 to 3. The small panel is shifted so that the wanted piece
    // lands on the origin: column 3 moves it 32 pixels left, bringing pixels 32 to 47 to 0 to 15.
    // Numbers outside that range give an empty piece.
    cairo_set_source_surface(cr, source, -(column - 1) * 16.0, -(row - 1) * 16.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    return surface;
}

} // namespace GameArt
