/*
 * Drawing helpers over cairo image surfaces: colours, fonts, shapes, text, pixel filters, frame
 * strips and finished things such as cards and coins. A drawing starts with NewSurface, or with
 * FiveFrames or FrameStrip, which call back with a context shifted and clipped to one frame; the
 * shape and text helpers then work on that context's current path and source. Blur, Desaturate and
 * Grain instead change a surface's premultiplied pixels in place. Shadows and glows combine the
 * two: a path function is filled into a scratch surface, blurred and painted back. Surfaces and
 * patterns returned here belong to the caller.
 */
#include "tools/game-art/Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace GameArt {

// ---------------------------------------------------------------- colours

Rgb Hex(unsigned value)
{
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// Linear blend: t = 0 gives a and t = 1 gives b. t is not clamped, so values outside that range
// run past the two colours.
Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Times(const Rgb& c, double k)
{
    // Factors above 1 are used for highlights, so channels are held to 0..1: 0.95 * 1.12 = 1.064
    // becomes 1.
    auto held = [](double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); };
    return {held(c.r * k), held(c.g * k), held(c.b * k)};
}

void Source(cairo_t* cr, const Rgb& c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// ---------------------------------------------------------------- fonts

const char* const Fonts::kFiles[Fonts::kCount] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf",
                                                  "DejaVuSerif-BoldItalic.ttf"};

namespace {
// Only the address of this key matters; cairo uses it to tell one user-data slot from another.
const cairo_user_data_key_t kFaceKey = {};
void DoneFace(void* face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}
} // namespace

// Loads the faces in the order of kFiles. Any failure returns early with ok_ not set to true, and
// the destructor releases whatever was loaded by then.
Fonts::Fonts(const std::string& folder)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    // Stored before the first face is opened, so the destructor also frees the library after an
    // early return.
    library_ = library;
    for (int i = 0; i < kCount; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, (folder + "/" + kFiles[i]).c_str(), 0, &face) != 0)
            return;
        faces_[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
        // cairo closes the FreeType face when it drops its last reference,
        // which may be after this object lets go of it.
        if (cairo_font_face_set_user_data(faces_[i], &kFaceKey, face, &DoneFace) != CAIRO_STATUS_SUCCESS) {
            FT_Done_Face(face);
            return;
        }
    }
    ok_ = true;
}

// The order is fixed: first the references to the faces, then cairo's caches, which may hold
// further references, and last the library that the FreeType faces belong to. cairo allows its
// static data to be reset only when no cairo objects are in use, so contexts and surfaces should
// be gone before this runs.
Fonts::~Fonts()
{
    for (cairo_font_face_t* face : faces_) {
        if (face)
            cairo_font_face_destroy(face);
    }
    // The caches let go of the faces here, before the library goes.
    cairo_debug_reset_static_data();
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Returns a transparent surface and, through cr, a context on it; the caller destroys both. The
// context holds its own reference to the surface, so it may be destroyed first while the surface
// is returned further up.
cairo_surface_t* NewSurface(int width, int height, cairo_t** cr)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    *cr = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, glyph outlines and metrics are not snapped to the pixel grid, so text keeps
    // its proportions when it is scaled, rotated or centred on a fraction of a pixel.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(*cr, options);
    cairo_font_options_destroy(options);
    cairo_set_antialias(*cr, CAIRO_ANTIALIAS_GRAY);
    return surface;
}

// ---------------------------------------------------------------- shapes

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // A radius over half the shorter side would make the corner arcs overlap. With w = 10, h = 4
    // and r = 3 it becomes 2, which gives round ends.
    r = std::min(r, std::min(w, h) / 2.0);
    // Without a new sub-path, cairo_arc would draw a line from the current point to the first
    // corner. The straight sides come from the same rule: each following arc is joined to the end
    // of the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Places 2 * points corners around the centre, outer and inner by turns, starting straight up
// because y grows downwards. Five points give ten corners, 36 degrees apart.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points)
{
    cairo_new_sub_path(cr);
    for (int k = 0; k < 2 * points; ++k) {
        const double a = -kPi / 2 + k * kPi / points;
        const double r = k % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The caller destroys the pattern. y0 and y1 are in user space; above and below them the end
// colours continue.
cairo_pattern_t* Vertical(double y0, const Rgb& top, double y1, const Rgb& bottom, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    return p;
}

// Fills and clears the current path, so the shape must be set before the call. The context keeps
// its own reference to the pattern, which is why it can be released here.
void FillVertical(cairo_t* cr, double y0, const Rgb& top, double y1, const Rgb& bottom)
{
    cairo_pattern_t* p = Vertical(y0, top, y1, bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---------------------------------------------------------------- text

const char* const kSuitGlyphs[4] = {"\xE2\x99\xA0", "\xE2\x99\xA3", "\xE2\x99\xA5", "\xE2\x99\xA6"};

// Centres the inked box of the text and not its advance width, so side bearings do not push it off
// centre. With x_bearing 1, width 10 and cx 50, the pen starts at 44 and the ink covers 45 to 55.
// The outline is added to the current path, and the face and size stay set on the context.
void CentredTextPath(cairo_t* cr, cairo_font_face_t* face, double size, const char* text, double cx, double cy)
{
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - (e.x_bearing + e.width / 2), cy - (e.y_bearing + e.height / 2));
    cairo_text_path(cr, text);
}

// Gives the width of the ink, so leading and trailing spaces do not count. The face and size stay
// set on the context.
double TextWidth(cairo_t* cr, cairo_font_face_t* face, double size, const char* text)
{
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    return e.width;
}

void CentredText(cairo_t* cr, cairo_font_face_t* face, double size, const char* text, double cx, double cy)
{
    CentredTextPath(cr, face, size, text, cx, cy);
    cairo_fill(cr);
}

void GoldText(cairo_t* cr, cairo_font_face_t* face, double size, const char* text, double cx, double cy,
              double outline)
{
    // The extents below are taken from the whole current path, so leftovers would stretch the
    // gradient.
    cairo_new_path(cr);
    CentredTextPath(cr, face, size, text, cx, cy);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke lies half inside the letters, and the fill that follows covers that half. Doubling
    // the width leaves `outline` visible outside.
    cairo_set_line_width(cr, outline * 2);
    Source(cr, Hex(0x2A1A05));
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 1.0, 0.97, 0.82);
    cairo_pattern_add_color_stop_rgb(p, 0.45, Palette::kGoldTop.r, Palette::kGoldTop.g, Palette::kGoldTop.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.89, 0.72, 0.36);
    cairo_pattern_add_color_stop_rgb(p, 1.0, Palette::kGoldBottom.r, Palette::kGoldBottom.g, Palette::kGoldBottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---------------------------------------------------------------- pixels

uint32_t Lcg::Next()
{
    // Unsigned arithmetic wraps modulo 2^32, so the same starting state gives the same sequence on
    // any platform.
    state_ = state_ * 1664525u + 1013904223u;
    return state_;
}

double Lcg::Unit()
{
    // Takes the upper 24 bits, as the low bits of such a generator repeat after short cycles.
    // Dividing by 2^24 gives a value from 0 up to, but not including, 1.
    return (Next() >> 8) / 16777216.0;
}

namespace {

// One pass of a box filter over `count` values `step` apart, transparent
// beyond the ends.
void BoxPass(uint8_t* first, int count, int step, int radius, std::vector<int>& scratch)
{
    // The sums must read the old values, while the results overwrite them in place, hence the
    // copy. The scratch vector is passed in so that its memory is reused from line to line.
    scratch.assign(static_cast<size_t>(count) * 4, 0);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            scratch[static_cast<size_t>(i) * 4 + c] = first[static_cast<ptrdiff_t>(i) * step + c];
    const int span = 2 * radius + 1;
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < count)
                sum += scratch[static_cast<size_t>(i) * 4 + c];
        for (int i = 0; i < count; ++i) {
            // The divisor stays the full span even at the ends, so edges fade out. With radius 1
            // the values 0, 90, 0 become 30, 30, 30. As colour and alpha are averaged alike, no
            // colour can exceed its alpha.
            first[static_cast<ptrdiff_t>(i) * step + c] = static_cast<uint8_t>((sum + span / 2) / span);
            // The window slides by one: the value leaving on the left is dropped and the one
            // entering on the right added, so the cost does not grow with the radius.
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0)
                sum -= scratch[static_cast<size_t>(out) * 4 + c];
            if (in < count)
                sum += scratch[static_cast<size_t>(in) * 4 + c];
        }
    }
}

// Depends on nothing but its arguments, so a lattice point gives the same value whenever it is
// asked for; ValueNoise needs this for neighbouring cells to meet.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// A value in [-1, 1] for a lattice point.
double Lattice(int x, int y, uint32_t seed)
{
    return (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) >> 8) / 8388608.0 - 1.0;
}

// Smooth value noise of cell size `cell`; with `period` (in cells) above 0
// the lattice repeats, so the noise tiles.
double ValueNoise(double x, double y, int cell, int periodX, int periodY, uint32_t seed)
{
    const double fx = x / cell, fy = y / cell;
    // floor, not a plain cast, keeps the cells even below zero: -0.25 falls in cell -1 at 0.75 of
    // its width.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    // This curve is flat at both ends, so the slope does not jump at cell borders and no grid
    // shows.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto at = [&](int px, int py) {
        // The second addition handles negative indices, whose remainder is negative: with period
        // 4, -1 becomes 3. Index 4 becomes 0, so the last cell blends into the first.
        if (periodX > 0)
            px = ((px % periodX) + periodX) % periodX;
        if (periodY > 0)
            py = ((py % periodY) + periodY) % periodY;
        return Lattice(px, py, seed);
    };
    const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

} // namespace

void Blur(cairo_surface_t* surface, int radius)
{
    if (radius <= 0)
        return;
    // Pixels are changed behind cairo's back: flush finishes pending drawing first, and mark_dirty
    // afterwards tells cairo to read them anew.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    std::vector<int> scratch;
    // Three box passes approximate a Gaussian of about the radius.
    const int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            BoxPass(data + static_cast<ptrdiff_t>(y) * stride, w, 4, r, scratch);
        for (int x = 0; x < w; ++x)
            BoxPass(data + static_cast<ptrdiff_t>(x) * 4, h, stride, r, scratch);
    }
    cairo_surface_mark_dirty(surface);
}

namespace {
// The shape is drawn in the target's user space into a scratch surface
// that covers the shape's device extents plus room for the blur, blurred
// and painted back at the offset.
void PaintBlurred(cairo_t* cr, double dx, double dy, int radius, const Rgb& colour, double alpha,
                  const std::function<void(cairo_t*)>& shape)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The first run of the shape only measures it. The path function is called twice, so it must
    // build the same path both times, leave it current and not fill it. The caller's own path on
    // cr is not touched.
    cairo_t* probe = nullptr;
    cairo_surface_t* probeSurface = NewSurface(1, 1, &probe);
    cairo_set_matrix(probe, &m);
    shape(probe);
    // cairo keeps the path in device space, so resetting the matrix after building it makes the
    // extents come out in device pixels.
    cairo_identity_matrix(probe);
    double x0, y0, x1, y1;
    cairo_fill_extents(probe, &x0, &y0, &x1, &y1);
    cairo_destroy(probe);
    cairo_surface_destroy(probeSurface);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The three box passes spread the shape by 3 * max(1, radius / 2) pixels, which this always
    // covers: for radius 4 they reach 6 and the pad is 10.
    const int pad = radius * 2 + 2;
    const int left = static_cast<int>(std::floor(x0)) - pad, top = static_cast<int>(std::floor(y0)) - pad;
    const int width = static_cast<int>(std::ceil(x1)) + pad - left, height = static_cast<int>(std::ceil(y1)) + pad - top;
    cairo_t* sc = nullptr;
    cairo_surface_t* scratch = NewSurface(width, height, &sc);
    // The later call applies first to the coordinates: user space goes through the target's
    // matrix, then shifts so that the scratch corner is at left, top.
    cairo_translate(sc, -left, -top);
    cairo_transform(sc, &m);
    shape(sc);
    Source(sc, colour, alpha);
    cairo_fill(sc);
    cairo_destroy(sc);
    Blur(scratch, radius);
    cairo_save(cr);
    // Painting in device space means dx and dy are pixels, whatever rotation or scale cr has. The
    // clip of cr still applies.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, scratch, left + dx, top + dy);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(scratch);
}
} // namespace

void SoftShadow(cairo_t* cr, double dx, double dy, int radius, double alpha,
                const std::function<void(cairo_t*)>& shape)
{
    PaintBlurred(cr, dx, dy, radius, Rgb{0, 0, 0}, alpha, shape);
}

void SoftGlow(cairo_t* cr, int radius, const Rgb& colour, double alpha, const std::function<void(cairo_t*)>& shape)
{
    PaintBlurred(cr, 0, 0, radius, colour, alpha, shape);
}

// Turns the pixels grey and pulls them towards a middle grey: flatten 0 keeps the brightness, 1
// leaves one even tone. With 0.35, opaque white goes from 255 to 218.
void Desaturate(cairo_surface_t* surface, double flatten)
{
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The weights add up to 256, so the shift by 8 divides by their sum, and 128 rounds.
            const int luma = (77 * r + 150 * g + 29 * b + 128) >> 8;
            // The middle grey of 150 is scaled by alpha because the pixels are premultiplied; the
            // clamp to a below keeps them valid.
            const int mid = (150 * a + 127) / 255;
            int v = static_cast<int>(std::lround(luma + (mid - luma) * flatten));
            v = std::clamp(v, 0, a);
            row[x] = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(v) << 16) |
                     (static_cast<uint32_t>(v) << 8) | static_cast<uint32_t>(v);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Adds one shared lightness offset to the three colour channels, at most `strength` of the full
// range. With wrap, width and height should be multiples of 64, so that whole cells of each layer
// fit: 256 pixels give periods of 4, 32 and 64 cells.
void Grain(cairo_surface_t* surface, uint32_t seed, double strength, bool wrap)
{
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Broad clouds, a finer mottle and a touch of fibre along x.
            const double coarse = ValueNoise(x, y, 64, wrap ? w / 64 : 0, wrap ? h / 64 : 0, seed);
            const double mottle = ValueNoise(x, y, 8, wrap ? w / 8 : 0, wrap ? h / 8 : 0, seed + 1);
            // The scaling makes cells 4 pixels wide and 1 high, so rows are independent and short
            // streaks run along x.
            const double fibre = ValueNoise(x * 0.5, y * 2.0, 2, wrap ? w / 4 : 0, wrap ? h : 0, seed + 2);
            const double delta = strength * (0.45 * coarse + 0.35 * mottle + 0.2 * fibre);
            const uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            if (a == 0)
                continue;
            const int d = static_cast<int>(std::lround(delta * a));
            auto shift = [&](int c) { return static_cast<uint32_t>(std::clamp(c + d, 0, a)); };
            row[x] = (static_cast<uint32_t>(a) << 24) | (shift((p >> 16) & 0xFF) << 16) |
                     (shift((p >> 8) & 0xFF) << 8) | shift(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Lays the ground of a picture and must come before other drawing: it paints over what is there,
// and the grain covers the whole target surface. A vignette of 0.3 darkens the corners to 0.7 of
// the colour.
void Felt(cairo_t* cr, int width, int height, const Rgb& colour, double vignette, uint32_t seed)
{
    const double cx = width / 2.0, cy = height / 2.0;
    const double reach = std::hypot(cx, cy);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy * 0.9, 0, cx, cy, reach);
    const Rgb lit = Times(colour, 1.12), edge = Times(colour, 1.0 - vignette);
    cairo_pattern_add_color_stop_rgb(p, 0.0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, edge.r, edge.g, edge.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Grain(cairo_get_target(cr), seed, 0.035, false);
}

// ---------------------------------------------------------------- frames

cairo_surface_t* FiveFrames(int w, int h, const std::function<void(cairo_t*, State)>& frame)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(w * 5, h, &cr);
    for (int i = 0; i < 5; ++i) {
        const State state = static_cast<State>(i);
        if (state == State::kUnused)
            continue;
        if (state == State::kDisabled) {
            cairo_t* dc = nullptr;
            // Desaturate works on a whole surface, so this frame is drawn on its own; on the strip
            // it would turn the other frames grey too.
            cairo_surface_t* grey = NewSurface(w, h, &dc);
            frame(dc, state);
            cairo_destroy(dc);
            Desaturate(grey, 0.35);
            cairo_set_source_surface(cr, grey, i * w, 0);
            cairo_paint(cr);
            cairo_surface_destroy(grey);
            continue;
        }
        cairo_save(cr);
        cairo_translate(cr, i * w, 0);
        // Keeps shadows and glows from spilling into the neighbouring frames.
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        frame(cr, state);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* FrameStrip(int w, int h, int count, const std::function<void(cairo_t*, int)>& frame)
{
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = NewSurface(w * count, h, &cr);
    for (int i = 0; i < count; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i * w, 0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        frame(cr, i);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return surface;
}

namespace {
struct FaceColours {
    Rgb top;
    Rgb bottom;
    Rgb border;
};

FaceColours FaceOf(State state)
{
    using namespace Palette;
    switch (state) {
    case State::kHover: return {Times(kGoldTop, 1.06), Times(kGoldBottom, 1.18), kBorder};
    // The gradient is turned over, dark at the top, so the face looks pushed in.
    case State::kPressed: return {Times(kGoldBottom, 0.9), Times(kGoldTop, 0.92), kBorder};
    case State::kDisabled: return {Hex(0xB4B4AE), Hex(0x7E7E78), Hex(0x4A4A46)};
    default: return {kGoldTop, kGoldBottom, kBorder};
    }
}
} // namespace

// Stacks three fills: the border, the face and a white gloss over the upper part. The face's inset
// of 2 against 0.5 leaves a rim of 1.5, and the radius shrinks by the same 1.5 so the corners
// share their centres.
void GoldFace(cairo_t* cr, double x, double y, double w, double h, double radius, State state)
{
    const FaceColours face = FaceOf(state);
    Source(cr, face.border);
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    cairo_fill(cr);
    RoundedRect(cr, x + 2, y + 2, w - 4, h - 4, radius - 1.5);
    FillVertical(cr, y + 2, face.top, y + h - 2, face.bottom);
    cairo_set_source_rgba(cr, 1, 1, 1, state == State::kPressed ? 0.12 : 0.35);
    RoundedRect(cr, x + 4, y + 3, w - 8, h * 0.45 - 3, radius - 3);
    cairo_fill(cr);
}

// Same layers as GoldFace, on circles. The current path must be empty, since cairo_arc would join
// the circle to an existing point.
void GoldDisc(cairo_t* cr, double cx, double cy, double r, State state)
{
    const FaceColours face = FaceOf(state);
    Source(cr, face.border);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 1.6, 0, 2 * kPi);
    FillVertical(cr, cy - r, face.top, cy + r, face.bottom);
    cairo_set_source_rgba(cr, 1, 1, 1, state == State::kPressed ? 0.12 : 0.32);
    cairo_arc(cr, cx, cy - r * 0.35, r * 0.55, 0, 2 * kPi);
    cairo_fill(cr);
}

Rgb InkOf(State state)
{
    return state == State::kDisabled ? Hex(0x3C3C3A) : Palette::kInk;
}

// ---------------------------------------------------------------- things

namespace {
constexpr double kCardW = 64, kCardH = 92;

// The card is centred on the origin, so PlaceCard turns it about its own middle.
void CardOutline(cairo_t* cr, double inset, double radius)
{
    RoundedRect(cr, -kCardW / 2 + inset, -kCardH / 2 + inset, kCardW - 2 * inset, kCardH - 2 * inset, radius);
}

// Scales, then rotates, then moves the card's points. It changes the matrix for good, so callers
// wrap it in save and restore.
void PlaceCard(cairo_t* cr, double cx, double cy, double scale, double angle)
{
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, scale, scale);
}
} // namespace

// Call it before Card, so that the shadow lies underneath. The offset is in device pixels and does
// not turn with the card, so cards at different angles seem lit from one side.
void CardShadow(cairo_t* cr, double cx, double cy, double scale, double angle)
{
    const int radius = std::max(2, static_cast<int>(std::lround(4 * scale)));
    SoftShadow(cr, 2 * scale, 4 * scale, radius, 0.45, [&](cairo_t* sc) {
        cairo_save(sc);
        PlaceCard(sc, cx, cy, scale, angle);
        CardOutline(sc, 0, 6);
        // Restoring resets the matrix but not the path, which is not part of the saved state, so
        // the outline remains for PaintBlurred.
        cairo_restore(sc);
    });
}

// An empty rank means a card lying face down. Otherwise look.suit must be 0 to 3, as it indexes
// kSuitGlyphs.
void Card(cairo_t* cr, const Fonts& fonts, const CardLook& look, double cx, double cy, double scale, double angle)
{
    cairo_save(cr);
    PlaceCard(cr, cx, cy, scale, angle);
    if (look.rank.empty()) {
        Source(cr, Hex(0xFAFAFA));
        CardOutline(cr, 0, 6);
        cairo_fill(cr);
        Source(cr, look.back);
        CardOutline(cr, 3, 4);
        cairo_fill_preserve(cr);
        // A clip can only be narrowed, so it is saved here and undone before the border is drawn.
        cairo_save(cr);
        cairo_clip(cr);
        Source(cr, look.backLight);
        cairo_set_line_width(cr, 1.5);
        // A line crosses y = 0 at x = i. The card needs crossings from -78 to 78 (32 + 46), so
        // this range covers the corners in both directions.
        for (int i = -100; i < 170; i += 8) {
            cairo_move_to(cr, i - 50, -50);
            cairo_line_to(cr, i + 50, 50);
            cairo_move_to(cr, i + 50, -50);
            cairo_line_to(cr, i - 50, 50);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    } else {
        Source(cr, Hex(0xFCFCF8));
        CardOutline(cr, 0, 6);
        cairo_fill(cr);
        const Rgb ink = look.suit >= 2 ? Palette::kRed : Palette::kBlack;
        Source(cr, ink);
        // The second turn rotates by 180 degrees about the centre, taking the mark at -23, -29 to
        // 23, 29.
        for (int turn = 0; turn < (look.indices ? 2 : 0); ++turn) {
            cairo_save(cr);
            cairo_rotate(cr, turn * kPi);
            CentredText(cr, fonts.SerifBold(), look.rank.size() > 1 ? 12.5 : 15, look.rank.c_str(), -23, -29);
            CentredText(cr, fonts.Sans(), 12, kSuitGlyphs[look.suit], -23, -15);
            cairo_restore(cr);
        }
        CentredText(cr, fonts.Sans(), 40, kSuitGlyphs[look.suit], 0, 0);
    }
    Source(cr, Hex(0x8C8C8C));
    cairo_set_line_width(cr, 1);
    // The half-pixel inset keeps the line of width 1 within the card's edge.
    CardOutline(cr, 0.5, 5.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Sizes follow r, with lower limits so that the rings stay visible on small coins: for r = 8 the
// rim would be 0.8 wide and is drawn at 1. The rim is centred on r, so the coin reaches half a
// line further out. Expects an empty current path.
void Coin(cairo_t* cr, double cx, double cy, double r)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.93, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.91, 0.73, 0.14);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.72, 0.52, 0.06);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    Source(cr, Hex(0x7A5806));
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    cairo_stroke(cr);
    cairo_set_line_width(cr, std::max(0.8, r * 0.06));
    Source(cr, Hex(0x9A7210), 0.9);
    cairo_arc(cr, cx, cy, r * 0.74, 0, 2 * kPi);
    cairo_stroke(cr);
    // The stamped star: a light edge above a darker face.
    Source(cr, Hex(0xFFF3C4), 0.9);
    StarPath(cr, cx, cy - r * 0.03, r * 0.5, r * 0.21);
    cairo_fill(cr);
    Source(cr, Hex(0xB88A14));
    StarPath(cr, cx, cy + r * 0.03, r * 0.47, r * 0.2);
    cairo_fill(cr);
}

} // namespace GameArt
