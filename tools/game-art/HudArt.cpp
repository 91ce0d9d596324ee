/*
 * Draws the HUD's pictures with cairo: counter plates, gauge, bars, command buttons, badges,
 * bowling parts and the short effect strips. The Draw functions return a surface holding either
 * one picture or several frames side by side; FrameStrip and FiveFrames call a lambda per frame,
 * while the two bars place their halves by hand at x = 0 and x = w. Shapes are painted back to
 * front, usually shadow, dark border, body, then highlight, so the order of the calls decides what
 * stays visible. Frame sizes and counts are repeated as text in Catalogue.cpp and have to be
 * changed together with it.
 */
#include "tools/game-art/HudArt.h"

#include <cmath>

namespace GameArt {

namespace {

using namespace Palette;

// The dark plate with a gold rim that every HUD counter sits on.
void Plate(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The shadow goes first so that the plate covers all of it but the part that falls outside its
    // edge.
    SoftShadow(cr, 0, 2, 3, 0.45, [&](cairo_t* sc) { RoundedRect(sc, x, y, w, h, r); });
    Source(cr, kBorder);
    RoundedRect(cr, x, y, w, h, r);
    cairo_fill(cr);
    // The rim comes from filled shapes of shrinking size, not from strokes. Insets of 1 and 3
    // pixels leave 1 pixel of border and 2 of gold in view, and the radius shrinks with them so
    // that the corners stay nearly parallel.
    RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
    FillVertical(cr, y, kGoldTop, y + h, kGoldBottom);
    RoundedRect(cr, x + 3, y + 3, w - 6, h - 6, r - 2.5);
    cairo_pattern_t* p = Vertical(y, kTeal, y + h, kTealDark, 0.94);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo_set_source took its own reference to the pattern, so ours has to be dropped here or
    // the pattern would leak.
    cairo_pattern_destroy(p);
    // A faint white sheen over the upper part only, which makes the plate look slightly raised.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    RoundedRect(cr, x + 4, y + 4, w - 8, (h - 8) * 0.45, r - 3.5);
    cairo_fill(cr);
}

// The strip is built from bands that fill the 56 rows exactly: 51 of teal, 3 of gold, 1 of border
// and 1 of soft shade. A change to one height means moving all the bands below it.
cairo_surface_t* TopBar()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(1024, 56, &cr);
    cairo_rectangle(cr, 0, 0, 1024, 51);
    cairo_pattern_t* p = Vertical(0, kTealDark, 51, kTeal, 0.9);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_rectangle(cr, 0, 51, 1024, 3);
    FillVertical(cr, 51, kGoldTop, 54, kGoldBottom);
    Source(cr, kBorder);
    cairo_rectangle(cr, 0, 54, 1024, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 55, 1024, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    // Drops only the drawing context. The surface has its own reference and goes to the caller,
    // who has to destroy it.
    cairo_destroy(cr);
    return surface;
}

// A bar's trough or fill between its rim, in a half of w x h at x.
void BarRim(cairo_t* cr, double x, double w, double h)
{
    Source(cr, kBorder);
    RoundedRect(cr, x + 1, 2, w - 2, h - 4, (h - 4) / 2);
    cairo_fill(cr);
}

// The dark, empty inside of a bar, inset to leave the rim in view. With a radius of half its
// height the ends are full half circles: for h = 24 it is 16 high with a radius of 8.
void BarTrough(cairo_t* cr, double x, double w, double h)
{
    const double r = (h - 8) / 2;
    RoundedRect(cr, x + 3, 4, w - 6, h - 8, r);
    FillVertical(cr, 4, Hex(0x1A130A), h - 4, Hex(0x3A2C1A));
}

// A highlight along the upper part of the fill. Its height factor is 0.45 and its radius factor
// 0.22, just under half, so the ends are almost round without the radius outgrowing the shape.
void BarShine(cairo_t* cr, double x, double w, double h)
{
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    RoundedRect(cr, x + 5, 5, w - 10, (h - 10) * 0.45, (h - 10) * 0.22);
    cairo_fill(cr);
}

} // namespace

cairo_surface_t* DrawHudPanel(HudPanel kind)
{
    if (kind == HudPanel::kTop)
        return TopBar();
    // Indexed by the numeric value of HudPanel, so the rows have to keep the order of the enum.
    // The first row only holds the place of kTop, which has returned above and never reads it.
    const struct {
        int w, h;
    } sizes[] = {{0, 0}, {220, 56}, {180, 44}, {240, 44}, {96, 40}};
    const auto size = sizes[static_cast<int>(kind)];
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(size.w, size.h, &cr);
    // Leaves 2 pixels at the sides, 1 above and 4 below the plate; the larger margin at the bottom
    // is for the shadow, which falls downwards.
    Plate(cr, 2, 1, size.w - 4, size.h - 5, (size.h - 5) / 2.6);
    if (kind == HudPanel::kMoney) {
        // The coin sits at the middle height of the plate: with h = 44 the plate is 39 high from y
        // = 1, so its centre is 1 + 19.5 = 20.5. It spans x 7 to 35, which keeps it clear of the
        // text that starts at 42.
        SoftShadow(cr, 1, 1.5, 2, 0.5, [&](cairo_t* sc) { cairo_arc(sc, 21, 20.5, 14, 0, 2 * kPi); });
        Coin(cr, 21, 20.5, 14);
    }
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawMultiplierStrip(const Fonts&)
{
    constexpr int kFrames = 10;
    return FrameStrip(72, 72, kFrames, [](cairo_t* cr, int frame) {
        const double c = 36;
        SoftShadow(cr, 0, 2, 3, 0.5, [&](cairo_t* sc) { cairo_arc(sc, c, c, 33, 0, 2 * kPi); });
        Source(cr, kBorder);
        // cairo_arc draws a line from the current point if there is one. The fill or stroke after
        // each circle clears the path, and that keeps the next circle from being joined to it.
        cairo_arc(cr, c, c, 34, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, c, c, 33, 0, 2 * kPi);
        FillVertical(cr, c - 33, kGoldTop, c + 33, kGoldBottom);
        cairo_arc(cr, c, c, 30.5, 0, 2 * kPi);
        cairo_pattern_t* p = cairo_pattern_create_radial(c, c - 8, 2, c, c, 31);
        // The factor lightens the teal at the inner stop, and cairo clamps a component that would
        // pass 1. The inner circle lies 8 pixels above the centre, so the light seems to come from
        // above.
        cairo_pattern_add_color_stop_rgb(p, 0, kTeal.r * 1.3, kTeal.g * 1.3, kTeal.b * 1.3);
        cairo_pattern_add_color_stop_rgb(p, 1, kTealDark.r, kTealDark.g, kTealDark.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // Nine segments clockwise from the top; frame k lights the first k,
        // warming from gold to orange as they go round.
        cairo_set_line_width(cr, 8);
        // In radians, about 5 degrees, taken half from each end of a segment so that the gaps stay
        // centred on the divisions.
        const double gap = 0.09;
        for (int seg = 0; seg < kFrames - 1; ++seg) {
            // Starts at -pi/2, the top, and grows clockwise because cairo's y axis points down. A
            // segment takes 40 degrees less the gap: segment 0 runs from about -87.4 to -52.6
            // degrees.
            const double a0 = -kPi / 2 + seg * 2 * kPi / (kFrames - 1) + gap / 2;
            const double a1 = a0 + 2 * kPi / (kFrames - 1) - gap;
            cairo_new_path(cr);
            cairo_arc(cr, c, c, 24, a0, a1);
            // Frame 0 lights nothing and frame 9 lights all nine. The colour depends on the
            // segment and not on the frame, so a lit segment keeps its colour as the gauge fills;
            // the divisor 8 makes the last one reach the full orange.
            if (seg < frame)
                Source(cr, Mix(Hex(0xFFE27A), Hex(0xF06A1E), seg / static_cast<double>(kFrames - 2)));
            else
                Source(cr, Hex(0x071A17));
            cairo_stroke(cr);
        }
        cairo_set_line_width(cr, 1);
        Source(cr, kGoldTop, 0.55);
        cairo_arc(cr, c, c, 19.5, 0, 2 * kPi);
        cairo_stroke(cr);
    });
}

cairo_surface_t* DrawHudProgress()
{
    // The size of one half; the surface is twice as wide. The fill has the same outline as the
    // trough, so a part of the full half can be laid over the empty one without a step at the
    // edge.
    constexpr int w = 240, h = 24;
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(2 * w, h, &cr);
    for (int half = 0; half < 2; ++half) {
        const double x = half * w;
        BarRim(cr, x, w, h);
        if (half == 0) {
            BarTrough(cr, x, w, h);
            continue;
        }
        RoundedRect(cr, x + 3, 4, w - 6, h - 8, (h - 8) / 2.0);
        FillVertical(cr, 4, Hex(0xFFE9A0), h - 4, Hex(0xD0901E));
        BarShine(cr, x, w, h);
    }
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawBonusBar()
{
    constexpr int w = 200, h = 28;
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(2 * w, h, &cr);
    for (int half = 0; half < 2; ++half) {
        const double x = half * w;
        BarRim(cr, x, w, h);
        if (half == 0) {
            BarTrough(cr, x, w, h);
        } else {
            RoundedRect(cr, x + 3, 4, w - 6, h - 8, (h - 8) / 2.0);
            cairo_save(cr);
            // The clip keeps the stripes inside the rounded fill and out of the other half.
            // Preserving the path lets the gradient fill the same shape. A cairo clip can only
            // shrink, so the save and restore around it are what lift it again before the shine
            // and the star.
            cairo_clip_preserve(cr);
            FillVertical(cr, 4, Hex(0xE889E8), h - 4, Hex(0x7B2AA8));
            cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
            // Slanted stripes 7 pixels wide, one every 14, leaning right by the bar's height. They
            // start 20 pixels left of the bar because the lean carries their tops inwards: the
            // first has its foot at x - 20 and its top at x + 8.
            for (double sx = x - 20; sx < x + w + 20; sx += 14) {
                cairo_move_to(cr, sx, h);
                cairo_line_to(cr, sx + 7, h);
                cairo_line_to(cr, sx + 7 + h, 0);
                cairo_line_to(cr, sx + h, 0);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            cairo_restore(cr);
            BarShine(cr, x, w, h);
        }
        // The prize at the end of the bar: dim while it fills, gold when full.
        const double sx = x + w - 15, sy = h / 2.0;
        // The dim star keeps its path through cairo_fill_preserve, while the gold one lays it
        // again after the gradient fill. Either way a star path and an outline colour are ready
        // for the shared stroke below.
        StarPath(cr, sx, sy + 0.5, 11, 4.6);
        if (half == 0) {
            Source(cr, Hex(0x6E6250));
            cairo_fill_preserve(cr);
            Source(cr, Hex(0x1A130A));
        } else {
            FillVertical(cr, sy - 11, Hex(0xFFF4C0), sy + 11, kGoldBottom);
            StarPath(cr, sx, sy + 0.5, 11, 4.6);
            Source(cr, kBorder);
        }
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    return surface;
}

// ---------------------------------------------------------------- icons

namespace {

// Draws the hat from three horns, three bells and a band, with all coordinates as fractions of s
// around (cx, cy). When coloured is false every part is painted in ink, giving a plain silhouette;
// when it is true, ink is not used at all.
void JokerHat(cairo_t* cr, double cx, double cy, double s, const Rgb& ink, bool coloured)
{
    const Rgb horns[3] = {Hex(0xC62828), Hex(0x2E7D32), Hex(0x6A2C91)};
    const double tips[3][2] = {{-0.62, -0.42}, {0, -0.72}, {0.62, -0.42}};
    // Left and right foot of each horn. Neighbours overlap by 0.1, so no gap shows between them
    // and a later horn covers the edge of the one before.
    const double bases[3][2] = {{-0.5, -0.1}, {-0.2, 0.2}, {0.1, 0.5}};
    const double baseY = 0.28;
    cairo_set_line_width(cr, 0.06 * s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double tx = cx + tips[i][0] * s, ty = cy + tips[i][1] * s;
        const double b0 = cx + bases[i][0] * s, b1 = cx + bases[i][1] * s, by = cy + baseY * s;
        cairo_move_to(cr, b0, by);
        cairo_curve_to(cr, b0, by - 0.3 * s, tx, ty + 0.25 * s, tx, ty);
        cairo_curve_to(cr, tx, ty + 0.25 * s, b1, by - 0.3 * s, b1, by);
        cairo_close_path(cr);
        Source(cr, coloured ? horns[i] : ink);
        cairo_fill_preserve(cr);
        Source(cr, coloured ? kInk : ink);
        cairo_stroke(cr);
    }
    for (const auto& tip : tips) {
        cairo_arc(cr, cx + tip[0] * s, cy + tip[1] * s, 0.12 * s, 0, 2 * kPi);
        Source(cr, coloured ? Hex(0xF2C94C) : ink);
        cairo_fill_preserve(cr);
        Source(cr, coloured ? kInk : ink);
        cairo_stroke(cr);
    }
    // Drawn after the horns so that it hides their feet: they end at 0.28, inside the band's 0.22
    // to 0.44.
    RoundedRect(cr, cx - 0.62 * s, cy + 0.22 * s, 1.24 * s, 0.22 * s, 0.08 * s);
    Source(cr, coloured ? Hex(0xF2C94C) : ink);
    cairo_fill_preserve(cr);
    Source(cr, coloured ? kInk : ink);
    cairo_stroke(cr);
    if (coloured) {
        Source(cr, kInk);
        // Five small diamonds along the band, centred on its middle line at 0.33. They gather in
        // one path and are filled together, and the silhouette leaves them out because they would
        // vanish in the single colour.
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(cr, cx + i * 0.22 * s, cy + 0.27 * s);
            cairo_line_to(cr, cx + i * 0.22 * s + 0.07 * s, cy + 0.33 * s);
            cairo_line_to(cr, cx + i * 0.22 * s, cy + 0.39 * s);
            cairo_line_to(cr, cx + i * 0.22 * s - 0.07 * s, cy + 0.33 * s);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    }
}

// Fills a triangle whose base is centred on (x, y) and whose tip lies length further along (dx,
// dy); half is half the width of the base. The direction may have any length but must not be zero,
// since it is divided by that length. The colour is whatever source is set.
void ArrowHead(cairo_t* cr, double x, double y, double dx, double dy, double length, double half)
{
    const double n = std::hypot(dx, dy);
    dx /= n;
    dy /= n;
    cairo_move_to(cr, x + dx * length, y + dy * length);
    cairo_line_to(cr, x - dy * half, y + dx * half);
    cairo_line_to(cr, x + dy * half, y - dx * half);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void ShuffleArrows(cairo_t* cr, double cx, double cy, double s)
{
    cairo_set_line_width(cr, 0.14 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The two passes mirror each other: with -1 the line runs from top left to bottom right, with
    // 1 from bottom left to top right, so they cross in the middle.
    for (double sign : {-1.0, 1.0}) {
        const double y0 = cy + sign * 0.38 * s, y1 = cy - sign * 0.38 * s;
        cairo_move_to(cr, cx - 0.62 * s, y0);
        cairo_curve_to(cr, cx - 0.1 * s, y0, cx - 0.05 * s, y1, cx + 0.38 * s, y1);
        cairo_stroke(cr);
        // The base lies slightly before the end of the line, at 0.34 against 0.38, so the head
        // covers the round cap.
        ArrowHead(cr, cx + 0.34 * s, y1, 1, 0, 0.34 * s, 0.24 * s);
    }
}

void UndoArrow(cairo_t* cr, double cx, double cy, double s)
{
    const double ox = cx + 0.08 * s, oy = cy + 0.12 * s, r = 0.46 * s;
    // The arc goes from the lower right over the top to the left, 228 degrees in all.
    // cairo_arc_negative runs towards smaller angles, which is anticlockwise on screen, and the
    // end is already below the start, so it is used as it stands.
    const double start = 40 * kPi / 180, end = -188 * kPi / 180;
    cairo_set_line_width(cr, 0.16 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc_negative(cr, ox, oy, r, start, end);
    cairo_stroke(cr);
    const double ex = ox + r * std::cos(end), ey = oy + r * std::sin(end);
    // (sin, -cos) is the direction of travel for a falling angle. At -188 degrees it is about
    // (0.14, 0.99), almost straight down. The small shift upwards makes the head overlap the line.
    ArrowHead(cr, ex, ey - 0.04 * s, std::sin(end), -std::cos(end), 0.32 * s, 0.27 * s);
}

// The bars are centred 0.24 s either side of cx and are 0.22 s wide, which leaves a gap of 0.26 s.
// Like the two arrow icons it sets no colour of its own.
void PauseBars(cairo_t* cr, double cx, double cy, double s)
{
    for (double side : {-1.0, 1.0}) {
        RoundedRect(cr, cx + side * 0.24 * s - 0.11 * s, cy - 0.42 * s, 0.22 * s, 0.84 * s, 0.06 * s);
        cairo_fill(cr);
    }
}

} // namespace

// Draws a command's icon centred on (cx, cy). The helpers work in units of half the size, hence s.
// Ink is set before the switch because the shuffle, undo and pause helpers paint with the current
// source; coloured matters only to the joker. The hat is moved down a little since it reaches
// further above its centre than below.
void CommandIcon(cairo_t* cr, Command command, double cx, double cy, double size, const Rgb& ink, bool coloured)
{
    const double s = size / 2;
    Source(cr, ink);
    switch (command) {
    case Command::kJoker: JokerHat(cr, cx, cy + 0.1 * s, s, ink, coloured); break;
    case Command::kShuffle: ShuffleArrows(cr, cx, cy, s); break;
    case Command::kUndo: UndoArrow(cr, cx, cy, s); break;
    case Command::kPause: PauseBars(cr, cx, cy, s); break;
    }
}

cairo_surface_t* DrawHudButton(Command command)
{
    return FiveFrames(72, 72, [command](cairo_t* cr, State state) {
        // Despite its name this moves the button down, by one pixel while pressed. The shadow gets
        // shorter at the same time, so the button seems to sink towards the screen.
        const double lift = state == State::kPressed ? 1 : 0;
        SoftShadow(cr, 0, state == State::kPressed ? 1 : 2.5, 3, 0.5,
                   [&](cairo_t* sc) { cairo_arc(sc, 36, 35 + lift, 31, 0, 2 * kPi); });
        GoldDisc(cr, 36, 35 + lift, 31, state);
        // The ring lies outside the disc, from 32.5 to 34.5 around a disc of 31. It needs no lift,
        // because only the pressed state has one.
        if (state == State::kHover) {
            cairo_set_line_width(cr, 2);
            cairo_set_source_rgba(cr, 1, 0.97, 0.8, 0.9);
            cairo_arc(cr, 36, 35, 33.5, 0, 2 * kPi);
            cairo_stroke(cr);
        }
        CommandIcon(cr, command, 36, 35 + lift, command == Command::kJoker ? 46 : 36, InkOf(state), true);
    });
}

cairo_surface_t* DrawBuyPlus()
{
    return FiveFrames(28, 28, [](cairo_t* cr, State state) {
        const double lift = state == State::kPressed ? 0.8 : 0;
        // One factor for both gradient colours: hover is lighter, pressed is darker, and other
        // states keep the plain green.
        const double k = state == State::kHover ? 1.15 : (state == State::kPressed ? 0.85 : 1.0);
        Source(cr, Hex(0x1B4D12));
        cairo_arc(cr, 14, 14 + lift, 12.5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, 14, 14 + lift, 11, 0, 2 * kPi);
        FillVertical(cr, 3, Times(Hex(0x9BE36A), k), 25, Times(Hex(0x3F9A2C), k));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
        cairo_arc(cr, 14, 10 + lift, 6.5, 0, 2 * kPi);
        cairo_fill(cr);
        Source(cr, Hex(0xFFFFFF));
        // Both bars of the plus are centred on (14, 14) before the lift: 8 + 12 / 2 and 12.2 + 3.6
        // / 2 both give 14.
        RoundedRect(cr, 8, 12.2 + lift, 12, 3.6, 1.2);
        RoundedRect(cr, 12.2, 8 + lift, 3.6, 12, 1.2);
        cairo_fill(cr);
    });
}

// Stacked discs make the rings: radii of 12.5, 11.5 and 9.8 leave 1 pixel of dark red and 1.7 of
// white around the red middle. The number itself is not part of the picture.
cairo_surface_t* DrawCountBadge()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(28, 28, &cr);
    SoftShadow(cr, 0, 1, 2, 0.5, [](cairo_t* sc) { cairo_arc(sc, 14, 14, 12.5, 0, 2 * kPi); });
    Source(cr, Hex(0x6B0A12));
    cairo_arc(cr, 14, 14, 12.5, 0, 2 * kPi);
    cairo_fill(cr);
    Source(cr, Hex(0xFFFFFF));
    cairo_arc(cr, 14, 14, 11.5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, 14, 14, 9.8, 0, 2 * kPi);
    FillVertical(cr, 4, Hex(0xF0504A), 24, Hex(0xB5121B));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_arc(cr, 14, 10.5, 5.5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawBowlingBox()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(48, 40, &cr);
    SoftShadow(cr, 0, 1.5, 2, 0.45, [](cairo_t* sc) { RoundedRect(sc, 1, 1, 46, 37, 4); });
    Source(cr, kBorder);
    RoundedRect(cr, 1, 1, 46, 37, 4);
    cairo_fill(cr);
    RoundedRect(cr, 2.5, 2.5, 43, 34, 3);
    FillVertical(cr, 2, kCream, 37, kCreamShade);
    // The small box of the second ball, as on a score sheet.
    Source(cr, kBorder);
    cairo_set_line_width(cr, 1.2);
    // Shares the top right corner of the cream area, which ends at x 45.5 and starts at y 2.5, so
    // the two boxes look like one frame.
    cairo_rectangle(cr, 30.5, 2.5, 15, 14);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawBowlingPins()
{
    // The pins as a score board shows them, the head pin in front; they
    // fall in this order as the count grows.
    const double pins[10][2] = {{32, 52}, {25, 40}, {39, 40}, {18, 28}, {32, 28},
                                {46, 28}, {11, 16}, {25, 16}, {39, 16}, {53, 16}};
    // Indices into pins, each from 0 to 9 once; a repeated index would leave a pin standing in the
    // last frame. Frame k drops the first k, so a fallen pin stays down in all later frames. Frame
    // 3 has lost pins 0, 2 and 1, the head pin and the row behind it.
    const int order[10] = {0, 2, 1, 4, 5, 3, 8, 7, 9, 6};
    return FrameStrip(64, 64, 11, [&](cairo_t* cr, int knocked) {
        bool down[10] = {};
        for (int i = 0; i < knocked; ++i)
            down[order[i]] = true;
        for (int p = 0; p < 10; ++p) {
            const double x = pins[p][0], y = pins[p][1];
            // A fallen pin leaves a dim, see-through mark in its place, so the triangle stays
            // readable even with all ten down.
            if (down[p]) {
                cairo_set_line_width(cr, 1.2);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
                cairo_arc(cr, x, y, 5, 0, 2 * kPi);
                cairo_fill_preserve(cr);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
                cairo_stroke(cr);
                continue;
            }
            Source(cr, Hex(0x2A1A05), 0.6);
            cairo_arc(cr, x, y + 1, 5.6, 0, 2 * kPi);
            cairo_fill(cr);
            // The small inner circle is moved up and to the left, which puts the light there and
            // makes the flat disc look round.
            cairo_pattern_t* g = cairo_pattern_create_radial(x - 1.5, y - 1.5, 0.5, x, y, 5.5);
            cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.82, 0.80, 0.76);
            cairo_arc(cr, x, y, 5.2, 0, 2 * kPi);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            cairo_set_line_width(cr, 1.3);
            Source(cr, kRed);
            cairo_arc(cr, x, y, 3, 0, 2 * kPi);
            cairo_stroke(cr);
        }
    });
}

// Uses the same radius as the coin on the money plate, so the two match in size. The centre at
// 15.5 leaves a little more room below than above, for the shadow.
cairo_surface_t* DrawHudCoin()
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(32, 32, &cr);
    SoftShadow(cr, 0.5, 1.5, 2, 0.5, [](cairo_t* sc) { cairo_arc(sc, 16, 15.5, 14, 0, 2 * kPi); });
    Coin(cr, 16, 15.5, 14);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* DrawSpecialPulse()
{
    // Frame 0 is the star at rest; it swells and glows to frame 3, then
    // settles back, so a strip played once ends where it started.
    const double scale[8] = {1.0, 1.12, 1.24, 1.32, 1.24, 1.14, 1.06, 1.0};
    // Goes with scale entry by entry; both need one value per frame of the strip. Frames 0 and 7
    // have no glow and a scale of 1, so they are the same picture, while frame 3 is the peak with
    // an outer radius of 12 x 1.32 = 15.84.
    const double glow[8] = {0.0, 0.35, 0.7, 0.9, 0.7, 0.45, 0.2, 0.0};
    return FrameStrip(40, 40, 8, [&](cairo_t* cr, int frame) {
        const double c = 20;
        const double outer = 12 * scale[frame];
        if (glow[frame] > 0)
            SoftGlow(cr, 4, Hex(0xFFE27A), glow[frame], [&](cairo_t* gc) { StarPath(gc, c, c, outer + 2, outer * 0.5); });
        StarPath(cr, c, c, outer, outer * 0.45);
        cairo_pattern_t* p = Vertical(c - outer, kGoldTop, c + outer, kGoldBottom);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_line_width(cr, 1.2);
        Source(cr, kBorder);
        cairo_stroke(cr);
    });
}

cairo_surface_t* DrawBonusBurst()
{
    // Twelve rays that grow outward while the ring fades; frame 7 is
    // almost clear.
    return FrameStrip(64, 64, 8, [](cairo_t* cr, int frame) {
        const double c = 32;
        // Runs from 0 to exactly 1 over the eight frames, and everything below follows from it.
        // Frame 0 has rays from radius 6 to 14 at full strength; frame 7 has them from 20 to 30 at
        // 0.15. There they are 2 wide, so the round caps end at 31, inside the half frame of 32.
        const double t = frame / 7.0;
        const double inner = 6 + 14 * t;
        const double outer = 14 + 16 * t;
        const double alpha = 1.0 - 0.85 * t;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 3.5 - 1.5 * t);
        for (int ray = 0; ray < 12; ++ray) {
            const double a = ray * 2 * kPi / 12;
            cairo_move_to(cr, c + inner * std::cos(a), c + inner * std::sin(a));
            cairo_line_to(cr, c + outer * std::cos(a), c + outer * std::sin(a));
            // Rays alternate between two colours, so each is stroked by itself; one path for all
            // twelve could carry only one source.
            Source(cr, ray % 2 ? Hex(0xFFE27A) : Hex(0xF6A83A), alpha);
            cairo_stroke(cr);
        }
        cairo_set_line_width(cr, 2);
        cairo_arc(cr, c, c, inner, 0, 2 * kPi);
        Source(cr, kGoldTop, alpha * 0.8);
        cairo_stroke(cr);
    });
}

} // namespace GameArt
