/*
 * Draws playing-card artwork with cairo: one sheet holding a grid of cells, and a few single
 * images. DrawSheet walks the grid and hands each cell to a painter through InCell, which moves
 * the origin and clips, so painters work in cell coordinates. Painters share the cairo context:
 * text and pips take whatever colour was set last, so colour is set before they are called.
 * ArtFonts loads the three typefaces and must outlive the drawing calls that use it. Each drawing
 * function returns a surface that the caller must destroy.
 */
#include "tools/card-art/CardArt.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// The suit symbols of DejaVu Sans: spades, clubs, hearts, diamonds.
const char* const kSuitGlyphs[4] = {"\xE2\x99\xA0", "\xE2\x99\xA3", "\xE2\x99\xA5", "\xE2\x99\xA6"};
// Indexed by rank, counted from 0: the number cards are rank + 2, so rank 8 is "10", ranks 9 to 11
// are the courts and rank 12 is the ace.
const char* const kRankTexts[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

void SetColor(cairo_t* cr, const Rgb& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Rgb Hex(unsigned value)
{
    return HexColor(value);
}

// Adds the outline to the path without painting it. The straight sides are not drawn explicitly:
// cairo_arc joins the current point to the start of the next arc with a line. The new sub-path
// keeps a line from running in from an earlier point. With y pointing down, growing angles go
// clockwise, starting at the top-right corner.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The card shape of a cell whose top-left corner is at the origin.
void CardShape(cairo_t* cr, double inset = 0.0, double radius = 6.0)
{
    // The inset is taken off both sides, hence the factor 2. Callers that stroke the card's edge
    // pass half the line width, so a line of width 1 with inset 0.5 ends exactly at the edge
    // instead of spilling into the margin.
    RoundedRect(cr, kMargin + inset, kMargin + inset, kCellWidth - 2 * (kMargin + inset),
                kCellHeight - 2 * (kMargin + inset), radius);
}

// Text whose ink is centred on (cx, cy).
void CentredText(cairo_t* cr, cairo_font_face_t* face, double size, const char* text, double cx, double cy)
{
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Extents are measured from the text origin, so the bearing has to be taken out as well as
    // half the size. With x_bearing 1 and width 10 the origin goes to cx - 6, and the ink runs
    // from cx - 5 to cx + 5. Vertically the bearing is usually negative, which puts the baseline
    // below cy.
    cairo_move_to(cr, cx - (extents.x_bearing + extents.width / 2), cy - (extents.y_bearing + extents.height / 2));
    cairo_text_path(cr, text);
    cairo_fill(cr);
}

// Runs draw with the origin at a cell's top-left corner, clipped to it.
template <typename Draw>
void InCell(cairo_t* cr, int column, int row, Draw draw)
{
    // Save and restore also contain the colour, line width, line cap and dash that draw sets, so
    // one cell's settings do not reach the next. The translation comes before the rectangle, which
    // lets the clip be given in cell coordinates.
    cairo_save(cr);
    cairo_translate(cr, column * kCellWidth, row * kCellHeight);
    cairo_rectangle(cr, 0, 0, kCellWidth, kCellHeight);
    cairo_clip(cr);
    draw();
    cairo_restore(cr);
}

// Runs draw once as it is and once turned half about the cell's centre.
template <typename Draw>
void TopAndTurned(cairo_t* cr, Draw draw)
{
    draw();
    cairo_save(cr);
    // cairo applies the last transform to points first: move the centre to the origin, turn, move
    // back. A point (13, 17) therefore lands at (kCellWidth - 13, kCellHeight - 17). As draw runs
    // twice, it has to leave the colour as it found it.
    cairo_translate(cr, kCellWidth / 2.0, kCellHeight / 2.0);
    cairo_rotate(cr, kPi);
    cairo_translate(cr, -kCellWidth / 2.0, -kCellHeight / 2.0);
    draw();
    cairo_restore(cr);
}

// The origin moves to the pip's centre first, so a turned pip spins in place rather than around
// the cell. The glyph is filled with the caller's current colour.
void Pip(cairo_t* cr, const ArtFonts& fonts, int suit, double size, double cx, double cy, bool turned)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (turned)
        cairo_rotate(cr, kPi);
    CentredText(cr, fonts.Sans(), size, kSuitGlyphs[suit], 0, 0);
    cairo_restore(cr);
}

// The rank and suit in the top-left corner and, turned, bottom-right.
void Indices(cairo_t* cr, const FaceStyle& style, const ArtFonts& fonts, int suit, int rank)
{
    cairo_font_face_t* face = style.serifIndices ? fonts.SerifBold() : fonts.SansBold();
    // The "10" is the one rank text with two characters, so it is set smaller to take up less
    // width.
    const double rankSize = rank == 8 ? 12.5 : 15.0;
    TopAndTurned(cr, [&] {
        CentredText(cr, face, rankSize, kRankTexts[rank], 13, 17);
        Pip(cr, fonts, suit, 12, 13, 31, false);
    });
}

struct PipAt {
    double x;
    double y;
};

// Centres of the pips for a number card, with count from 2 to 10; the default case is the ten.
// Pips stand in a left, centre and right column, and the rows y0 to y4 are 13 apart around the
// middle at 50.
std::vector<PipAt> PipLayout(int count)
{
    const double l = 26, c = 36, r = 46;
    const double y0 = 24, y1 = 37, y2 = 50, y3 = 63, y4 = 76;
    std::vector<PipAt> corners = {{l, y0}, {r, y0}, {l, y4}, {r, y4}};
    switch (count) {
    case 2:
        return {{c, y0}, {c, y4}};
    case 3:
        return {{c, y0}, {c, y2}, {c, y4}};
    case 4:
        return corners;
    case 5:
        corners.push_back({c, y2});
        return corners;
    case 6:
        return {{l, y0}, {r, y0}, {l, y2}, {r, y2}, {l, y4}, {r, y4}};
    case 7:
        return {{l, y0}, {r, y0}, {l, y2}, {r, y2}, {l, y4}, {r, y4}, {c, y1}};
    case 8:
        return {{l, y0}, {r, y0}, {l, y2}, {r, y2}, {l, y4}, {r, y4}, {c, y1}, {c, y3}};
    case 9:
        // Nine and ten need four rows in the outer columns. Dividing the 52 units from 24 to 76 by
        // three gives steps of about 17.3, hence 41.3 and 58.7.
        return {{l, y0}, {r, y0}, {l, 41.3}, {r, 41.3}, {l, 58.7}, {r, 58.7}, {l, y4}, {r, y4}, {c, y2}};
    default:
        return {{l, y0}, {r, y0}, {l, 41.3}, {r, 41.3}, {l, 58.7}, {r, 58.7}, {l, y4}, {r, y4}, {c, 32}, {c, 68}};
    }
}

// The court emblems: the body in the suit's colour, jewels and trim in the
// set's accent colour.
void JackEmblem(cairo_t* cr, const Rgb& body, const Rgb& jewel, double cx, double cy)
{
    SetColor(cr, body);
    // From pi to 2 pi the arc passes over the top, because y points down; closing it adds the flat
    // lower edge of the cap.
    cairo_arc(cr, cx, cy + 4, 9, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColor(cr, jewel);
    cairo_rectangle(cr, cx - 11, cy + 4, 22, 3);
    cairo_fill(cr);
    // The width and round cap stay in force after this function and end with the cell's restore.
    // Court strokes its frame before calling here, so the frame is not affected.
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx + 3, cy - 4);
    cairo_curve_to(cr, cx + 8, cy - 12, cx + 12, cy - 12, cx + 15, cy - 14);
    cairo_stroke(cr);
}

void QueenEmblem(cairo_t* cr, const Rgb& body, const Rgb& jewel, double cx, double cy)
{
    SetColor(cr, body);
    cairo_rectangle(cr, cx - 11, cy + 3, 22, 4);
    cairo_fill(cr);
    const double xs[3] = {cx - 8, cx, cx + 8};
    const double tops[3] = {cy - 2, cy - 6, cy - 2};
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, xs[i] - 4, cy + 3);
        // Each point stops 2 units below the centre of its jewel. The jewel has radius 2.6 and is
        // drawn later, so it covers the tip.
        cairo_line_to(cr, xs[i], tops[i] + 2);
        cairo_line_to(cr, xs[i] + 4, cy + 3);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    SetColor(cr, jewel);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, xs[i], tops[i], 2.6, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void KingEmblem(cairo_t* cr, const Rgb& body, const Rgb& jewel, double cx, double cy)
{
    SetColor(cr, body);
    cairo_move_to(cr, cx - 12, cy + 7);
    cairo_line_to(cr, cx - 12, cy - 6);
    cairo_line_to(cr, cx - 6, cy);
    cairo_line_to(cr, cx, cy - 10);
    cairo_line_to(cr, cx + 6, cy);
    cairo_line_to(cr, cx + 12, cy - 6);
    cairo_line_to(cr, cx + 12, cy + 7);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColor(cr, jewel);
    cairo_rectangle(cr, cx - 12, cy + 3, 24, 2);
    cairo_fill(cr);
    for (double x : {cx - 12, cx, cx + 12}) {
        // Comparing doubles for equality works here because the list holds cx itself. Each jewel
        // sits 1 above its point: the middle point at cy - 10 gets cy - 11, the outer ones at cy -
        // 6 get cy - 7.
        cairo_arc(cr, x, x == cx ? cy - 11 : cy - 7, 2.2, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// Our own court cards: a frame in the suit's colour, an emblem (a cap, a
// tiara, a crown) and a large pip.
void Court(cairo_t* cr, const FaceStyle& style, const ArtFonts& fonts, int suit, int rank)
{
    SetColor(cr, style.suits[suit]);
    cairo_set_line_width(cr, 1.2);
    RoundedRect(cr, 21.5, 15.5, 29, 69, 3);
    cairo_stroke(cr);
    const double cx = 36, cy = 34;
    if (rank == 9)
        JackEmblem(cr, style.suits[suit], style.accent, cx, cy);
    else if (rank == 10)
        QueenEmblem(cr, style.suits[suit], style.accent, cx, cy);
    else
        KingEmblem(cr, style.suits[suit], style.accent, cx, cy);
    // The emblem leaves the accent colour set, so the suit colour has to be chosen again before
    // the pip is filled.
    SetColor(cr, style.suits[suit]);
    Pip(cr, fonts, suit, 24, cx, 62, false);
}

// Paints the symbols of one card on a transparent cell and no card body; the blank faces are
// separate cells of the sheet. Ranks 0 to 8 get a pip layout, 9 to 11 a court picture and 12 one
// large pip.
void Symbol(cairo_t* cr, const FaceStyle& style, const ArtFonts& fonts, int suit, int rank)
{
    SetColor(cr, style.suits[suit]);
    Indices(cr, style, fonts, suit, rank);
    SetColor(cr, style.suits[suit]);
    if (rank <= 8) {
        // Rank 0 is the two, hence rank + 2. Pips below the middle are turned upside down; the
        // limit of 50.5 keeps those on the middle row, at 50, upright.
        for (const PipAt& p : PipLayout(rank + 2))
            Pip(cr, fonts, suit, 15, p.x, p.y, p.y > 50.5);
    } else if (rank <= 11) {
        Court(cr, style, fonts, suit, rank);
    } else {
        Pip(cr, fonts, suit, 44, 36, 50, false);
    }
}

// ---------------------------------------------------------------- backs

void BackPattern(cairo_t* cr, int back, const Rgb& light)
{
    // The patterns run past the card's edges on purpose, and the clip set by Back trims them. Each
    // case gathers its shapes into one path and paints once, so crossing lines are not blended
    // over each other.
    SetColor(cr, light);
    switch (back) {
    case 0: // a lattice of diagonals
        cairo_set_line_width(cr, 1.5);
        // Each step adds two diagonals, one falling and one rising, 100 units wide. Starting at
        // -100 brings in those that begin left of the cell and cross its lower part.
        for (int i = -100; i < 170; i += 8) {
            cairo_move_to(cr, i, 0);
            cairo_line_to(cr, i + 100, 100);
            cairo_move_to(cr, i + 100, 0);
            cairo_line_to(cr, i, 100);
        }
        cairo_stroke(cr);
        break;
    case 1: // diamonds
        // Odd rows shift by half the spacing: y = 2 gives row 0 starting at x = 2, y = 12 gives
        // row 1 starting at 7. The small stars below are staggered the same way.
        for (int y = 2; y < 100; y += 10)
            for (int x = (y / 10) % 2 ? 7 : 2; x < 72; x += 10) {
                cairo_move_to(cr, x, y - 4);
                cairo_line_to(cr, x + 4, y);
                cairo_line_to(cr, x, y + 4);
                cairo_line_to(cr, x - 4, y);
                cairo_close_path(cr);
            }
        cairo_fill(cr);
        break;
    case 2: // rings
        cairo_set_line_width(cr, 1.5);
        for (int y = 5; y < 100; y += 9)
            for (int x = 5; x < 72; x += 9) {
                // Without a new sub-path, cairo would draw a line from the end of one ring to the
                // start of the next.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, 3, 0, 2 * kPi);
            }
        cairo_stroke(cr);
        break;
    case 3: // stripes
        for (int x = 2; x < 72; x += 7)
            cairo_rectangle(cr, x, 0, 3, 100);
        cairo_fill(cr);
        break;
    case 4: // chevrons
        cairo_set_line_width(cr, 2);
        for (int y = -4; y < 104; y += 8) {
            cairo_move_to(cr, 0, y + 6);
            for (int x = 0; x < 72; x += 12) {
                cairo_line_to(cr, x + 6, y);
                cairo_line_to(cr, x + 12, y + 6);
            }
        }
        cairo_stroke(cr);
        break;
    default: // small stars
        for (int y = 8; y < 100; y += 12)
            for (int x = (y / 12) % 2 ? 12 : 6; x < 72; x += 12) {
                for (int k = 0; k < 10; ++k) {
                    const double a = -kPi / 2 + k * kPi / 5;
                    const double r = k % 2 ? 1.3 : 3.2;
                    if (k == 0)
                        cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
                    else
                        cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
                }
                cairo_close_path(cr);
            }
        cairo_fill(cr);
        break;
    }
}

// Draws a complete card back; back must be 0 to 5, as it indexes both colour tables without a
// check. The coloured panel is inset by 3, which leaves a white rim around it.
void Back(cairo_t* cr, int back)
{
    static const unsigned dark[6] = {0x1F4E9C, 0xA3202A, 0x1E6B3A, 0x5B2A86, 0x0E6E73, 0x1B2340};
    static const unsigned light[6] = {0x4F7FCC, 0xC9444E, 0x3E9A5E, 0x7C4BAA, 0x2E9EA3, 0xD9B341};
    SetColor(cr, Hex(0xFAFAFA));
    CardShape(cr);
    cairo_fill(cr);
    SetColor(cr, Hex(dark[back]));
    CardShape(cr, 3, 4);
    // The path is kept after filling so that it can serve as the clip for the pattern. The restore
    // below lifts that clip, as otherwise the grey outline, which lies outside the panel, would be
    // cut away.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    BackPattern(cr, back, Hex(light[back]));
    cairo_restore(cr);
    SetColor(cr, Hex(0x9A9A9A));
    cairo_set_line_width(cr, 1);
    CardShape(cr, 0.5, 5.5);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- row 5

void PlainFace(cairo_t* cr, const FaceStyle& style)
{
    SetColor(cr, style.plainFace);
    CardShape(cr);
    cairo_fill(cr);
    SetColor(cr, style.plainBorder);
    cairo_set_line_width(cr, 1);
    CardShape(cr, 0.5, 5.5);
    cairo_stroke(cr);
}

void SpecialFace(cairo_t* cr, const FaceStyle& style)
{
    SetColor(cr, style.specialFace);
    CardShape(cr);
    cairo_fill(cr);
    SetColor(cr, style.specialBorder);
    cairo_set_line_width(cr, 1.5);
    CardShape(cr, 0.75, 5.25);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    CardShape(cr, 3.5, 3);
    cairo_stroke(cr);
    // A small diamond in each corner of the inner frame.
    for (double x : {9.0, 63.0})
        for (double y : {9.0, 91.0}) {
            // The four diamonds collect in one path, filled after the loops in the border colour
            // that is still set.
            cairo_move_to(cr, x, y - 2.5);
            cairo_line_to(cr, x + 2.5, y);
            cairo_line_to(cr, x, y + 2.5);
            cairo_line_to(cr, x - 2.5, y);
            cairo_close_path(cr);
        }
    cairo_fill(cr);
}

// Adds a closed five-pointed star to the path; the caller fills or strokes it. Ten points lie 36
// degrees apart, switching between the outer and inner radius. The first is at -90 degrees,
// straight up at (cx, cy - outer).
void Star(cairo_t* cr, double cx, double cy, double outer, double inner)
{
    for (int k = 0; k < 10; ++k) {
        const double a = -kPi / 2 + k * kPi / 5;
        const double r = k % 2 ? inner : outer;
        if (k == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void SpecialBackMark(cairo_t* cr)
{
    cairo_set_line_width(cr, 2);
    SetColor(cr, Hex(0xF2C94C));
    cairo_arc(cr, 36, 50, 21, 0, 2 * kPi);
    cairo_stroke(cr);
    Star(cr, 36, 50, 17, 7);
    // Keeping the path lets the same star be outlined in the darker colour after the gold fill.
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x6B4E00));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void Highlight(cairo_t* cr)
{
    // Strongest next to the card's edge, fading to the cell's edge; the
    // card drawn over it hides the inside.
    for (int i = 0; i <= kMargin; ++i) {
        // The layers add up: each rectangle is one unit smaller and covers what lies inside it
        // again. One layer gives an opacity of 0.22, two give 1 - 0.78 * 0.78 = 0.39, three about
        // 0.53. The last one has the bounds of the card.
        cairo_set_source_rgba(cr, 1.0, 0.84, 0.25, 0.22);
        RoundedRect(cr, i, i, kCellWidth - 2 * i, kCellHeight - 2 * i, 10 - i);
        cairo_fill(cr);
    }
}

void Joker(cairo_t* cr, const ArtFonts& fonts)
{
    const Rgb purple = Hex(0x6A2C91), red = Hex(0xC62828), green = Hex(0x2E7D32), gold = Hex(0xD4A017);
    SetColor(cr, purple);
    TopAndTurned(cr, [&] {
        const char* letters[5] = {"J", "O", "K", "E", "R"};
        // The letters run down the left edge, 9 units apart, with centres from y = 14 to 50;
        // TopAndTurned repeats the column on the right, upside down.
        for (int i = 0; i < 5; ++i)
            CentredText(cr, fonts.SansBold(), 9, letters[i], 11, 14 + 9 * i);
    });
    const double cx = 36, cy = 44;
    const Rgb colours[3] = {red, green, purple};
    const double tips[3][2] = {{cx - 17, cy - 12}, {cx, cy - 19}, {cx + 17, cy - 12}};
    // Left and right foot of each horn. Neighbours overlap by 3 units, so the horns leave no gap,
    // and a later one covers the edge of the one before it.
    const double bases[3][2] = {{cx - 14, cx - 3}, {cx - 6, cx + 6}, {cx + 3, cx + 14}};
    for (int i = 0; i < 3; ++i) {
        SetColor(cr, colours[i]);
        cairo_move_to(cr, bases[i][0], cy + 8);
        cairo_curve_to(cr, bases[i][0], cy - 2, tips[i][0], tips[i][1] + 6, tips[i][0], tips[i][1]);
        cairo_curve_to(cr, tips[i][0], tips[i][1] + 6, bases[i][1], cy - 2, bases[i][1], cy + 8);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    SetColor(cr, gold);
    for (const auto& tip : tips) {
        cairo_arc(cr, tip[0], tip[1], 3, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // The gold band starts at cy + 7, one unit above the feet of the horns, and so hides their
    // lower edges.
    RoundedRect(cr, cx - 16, cy + 7, 32, 6, 2);
    cairo_fill(cr);
    Star(cr, cx, cy + 27, 9, 4);
    cairo_fill(cr);
}

void BonusCoin(cairo_t* cr, const ArtFonts& fonts)
{
    const double cx = 56, cy = 16;
    SetColor(cr, Hex(0xE8B923));
    cairo_arc(cr, cx, cy, 8.5, 0, 2 * kPi);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x8A6508));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    cairo_arc(cr, cx, cy, 6, 0, 2 * kPi);
    cairo_stroke(cr);
    CentredText(cr, fonts.SansBold(), 10, "+", cx, cy);
}

// Makes a transparent image and a context for drawing on it. The caller must destroy the context
// when done and owns the returned surface. Hinting is turned off so that glyph outlines and their
// measured extents are not snapped to the pixel grid, which CentredText relies on for fractional
// positions.
cairo_surface_t* NewSurface(int width, int height, cairo_t** cr)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    *cr = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(*cr, options);
    cairo_font_options_destroy(options);
    cairo_set_antialias(*cr, CAIRO_ANTIALIAS_GRAY);
    return surface;
}

} // namespace

// Splits 0xRRGGBB into parts from 0 to 1: 0x1F4E9C gives 31/255, 78/255 and 156/255, about 0.12,
// 0.31 and 0.61. Bits above the lowest 24 are ignored.
Rgb HexColor(unsigned value)
{
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// ---------------------------------------------------------------- fonts

namespace {
// cairo tells user data apart by the address of the key, so its contents do not matter.
const cairo_user_data_key_t kFaceKey = {};
void DoneFace(void* face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}
} // namespace

// A failure does not throw: the constructor returns early with ok_ not set to true, and the
// destructor still releases whatever was loaded up to then.
ArtFonts::ArtFonts(const std::string& folder)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    // Stored before the faces are loaded, so the library is also freed when a font file cannot be
    // opened.
    library_ = library;
    const char* files[3] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf"};
    cairo_font_face_t** targets[3] = {&sans_, &sansBold_, &serifBold_};
    for (int i = 0; i < 3; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, (folder + "/" + files[i]).c_str(), 0, &face) != 0)
            return;
        *targets[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
        // cairo may hold the face after we let it go; it closes the FreeType
        // face when it drops its last reference.
        if (cairo_font_face_set_user_data(*targets[i], &kFaceKey, face, &DoneFace) != CAIRO_STATUS_SUCCESS) {
            FT_Done_Face(face);
            return;
        }
    }
    ok_ = true;
}

ArtFonts::~ArtFonts()
{
    for (cairo_font_face_t* face : {sans_, sansBold_, serifBold_}) {
        if (face)
            cairo_font_face_destroy(face);
    }
    // cairo's caches let go of the faces here, which closes them, before the
    // FreeType library goes.
    cairo_debug_reset_static_data();
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// ---------------------------------------------------------------- outputs

cairo_surface_t* DrawSheet(const FaceStyle& style, const ArtFonts& fonts)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(kColumns * kCellWidth, kRows * kCellHeight, &cr);
    // Suits are rows 0 to 3 and ranks are columns 0 to 12, so the cell of a card follows directly
    // from its two numbers. Row 4 holds the backs.
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 13; ++rank)
            InCell(cr, rank, suit, [&] { Symbol(cr, style, fonts, suit, rank); });
    for (int back = 0; back < 6; ++back)
        InCell(cr, back, 4, [&] { Back(cr, back); });
    InCell(cr, 0, 5, [&] { PlainFace(cr, style); });
    InCell(cr, 1, 5, [&] { SpecialFace(cr, style); });
    InCell(cr, 2, 5, [&] { SpecialBackMark(cr); });
    InCell(cr, 3, 5, [&] { Highlight(cr); });
    // Column 4 of this row is skipped and stays transparent.
    InCell(cr, 5, 5, [&] { Joker(cr, fonts); });
    InCell(cr, 6, 5, [&] { BonusCoin(cr, fonts); });
    // Destroying the context drops its own reference to the surface; the one returned here stays
    // valid.
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawSlotFrame()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(kCellWidth, kCellHeight, &cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    CardShape(cr);
    cairo_fill(cr);
    const double dashes[2] = {6, 4};
    // Set after the solid fill: 6 units of line, then 4 of gap. The inset of 1 is half the line
    // width, which keeps the dashes inside the card's edge.
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    CardShape(cr, 1, 5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawEmptyStock()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(kCellWidth, kCellHeight, &cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    CardShape(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    CardShape(cr, 1, 5);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    // Reuses the line width of 2 from the frame and takes a fainter white.
    cairo_arc(cr, 36, 50, 14, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawRedealIcon()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(48, 48, &cr);
    SetColor(cr, Hex(0x2E7D32), 0.92);
    cairo_arc(cr, 24, 24, 22, 0, 2 * kPi);
    cairo_fill(cr);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_set_line_width(cr, 4.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The arc leaves a gap at the top for the arrowhead. It runs clockwise from about -58 to 250
    // degrees, some 308 degrees in all.
    const double start = -kPi / 2 + 0.55;
    const double end = 3 * kPi / 2 - 0.35;
    cairo_arc(cr, 24, 24, 12, start, end);
    cairo_stroke(cr);
    // The arrowhead at the arc's end, pointing along it.
    const double ex = 24 + 12 * std::cos(end), ey = 24 + 12 * std::sin(end);
    // The arc ends near (19.9, 12.7), just left of the top, where clockwise motion heads mostly
    // right. The head therefore points right, from 3 units behind the end to 7 beyond it.
    cairo_move_to(cr, ex + 7, ey);
    cairo_line_to(cr, ex - 3, ey - 6);
    cairo_line_to(cr, ex - 3, ey + 6);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawEndIcon()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(48, 48, &cr);
    SetColor(cr, Hex(0xB71C1C), 0.92);
    cairo_arc(cr, 24, 24, 22, 0, 2 * kPi);
    cairo_fill(cr);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both strokes of the cross go into one path and meet at the disc's centre, (24, 24).
    cairo_move_to(cr, 15, 15);
    cairo_line_to(cr, 33, 33);
    cairo_move_to(cr, 33, 15);
    cairo_line_to(cr, 15, 33);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}
