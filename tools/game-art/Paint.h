#pragma once
// The brushes game-art draws with: colours, shapes, text set in DejaVu,
// the felt of the card table, soft shadows and the five-frame strips of
// buttons. Everything is computed from its arguments (the grain of the felt
// from a fixed seed), so a drawing gives the same pixels on every run.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace GameArt {

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// A colour written as 0xRRGGBB.
Rgb Hex(unsigned value);
Rgb Mix(const Rgb& a, const Rgb& b, double t);
// Each channel times k, held to 0..1.
Rgb Times(const Rgb& c, double k);
void Source(cairo_t* cr, const Rgb& c, double alpha = 1.0);

// The palette the whole game shares (the GUI controls and the card sheet
// use the same golds, browns and creams).
namespace Palette {
inline const Rgb kGoldTop = Hex(0xF6DE94);
inline const Rgb kGoldBottom = Hex(0xC7953A);
inline const Rgb kGoldDeep = Hex(0x9A6B1E);
inline const Rgb kBorder = Hex(0x5C3D12);
inline const Rgb kInk = Hex(0x3A2608);
inline const Rgb kCream = Hex(0xFBF3DC);
inline const Rgb kCreamShade = Hex(0xE5D8B4);
inline const Rgb kFelt = Hex(0x1F6B3A);
inline const Rgb kFeltDark = Hex(0x0C3B20);
inline const Rgb kTeal = Hex(0x1C4641);
inline const Rgb kTealDark = Hex(0x102E2A);
inline const Rgb kRed = Hex(0xC8102E);
inline const Rgb kBlack = Hex(0x151515);
inline const Rgb kBackBlue = Hex(0x1F4E9C);
inline const Rgb kBackBlueLight = Hex(0x4F7FCC);
} // namespace Palette

// The DejaVu faces, opened once from their folder. Its destruction also
// empties cairo's caches.
class Fonts {
public:
    explicit Fonts(const std::string& folder);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool Ok() const { return ok_; }
    cairo_font_face_t* Sans() const { return faces_[0]; }
    cairo_font_face_t* SansBold() const { return faces_[1]; }
    cairo_font_face_t* SerifBold() const { return faces_[2]; }
    cairo_font_face_t* SerifBoldItalic() const { return faces_[3]; }

    static constexpr int kCount = 4;
    static const char* const kFiles[kCount];

private:
    void* library_ = nullptr; // FT_Library
    cairo_font_face_t* faces_[kCount] = {};
    bool ok_ = false;
};

// A fresh transparent ARGB surface and its context, with grey antialiasing
// and unhinted text (hinting would tie the shapes to the FreeType build's
// hinter settings).
cairo_surface_t* NewSurface(int width, int height, cairo_t** cr);

// ---------------------------------------------------------------- shapes

constexpr double kPi = 3.14159265358979323846;

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A star of `points` points around (cx, cy), tip up.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);
// Vertical linear gradient from top to bottom colour over y0..y1.
cairo_pattern_t* Vertical(double y0, const Rgb& top, double y1, const Rgb& bottom, double alpha = 1.0);
void FillVertical(cairo_t* cr, double y0, const Rgb& top, double y1, const Rgb& bottom);

// ---------------------------------------------------------------- text

// Puts the path of text, its ink centred on (cx, cy), into the context.
void CentredTextPath(cairo_t* cr, cairo_font_face_t* face, double size, const char* text, double cx, double cy);
// The ink width of text at that size.
double TextWidth(cairo_t* cr, cairo_font_face_t* face, double size, const char* text);
// Text filled with the current source, ink centred on (cx, cy).
void CentredText(cairo_t* cr, cairo_font_face_t* face, double size, const char* text, double cx, double cy);
// Text with a dark outline under a gold gradient face: the look of every
// title text of the game.
void GoldText(cairo_t* cr, cairo_font_face_t* face, double size, const char* text, double cx, double cy,
              double outline);

// The suit symbols of DejaVu Sans: spades, clubs, hearts, diamonds.
extern const char* const kSuitGlyphs[4];

// ---------------------------------------------------------------- pixels

// A small linear congruential generator with a fixed seed, so scattered
// things land in the same places on every run.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t Next();
    // Uniform in [0, 1).
    double Unit();
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

private:
    uint32_t state_;
};

// Blurs an image surface in place (three box passes each way, integer
// arithmetic), for soft shadows and glows.
void Blur(cairo_surface_t* surface, int radius);
// Draws `shape` (a path-filling function) as a soft shadow: filled black
// with the alpha into a scratch surface, blurred, painted at the offset.
void SoftShadow(cairo_t* cr, double dx, double dy, int radius, double alpha,
                const std::function<void(cairo_t*)>& shape);
// Same, as a coloured glow.
void SoftGlow(cairo_t* cr, int radius, const Rgb& colour, double alpha, const std::function<void(cairo_t*)>& shape);
// Turns the surface grey (luma), pulled toward mid grey by `flatten`.
void Desaturate(cairo_surface_t* surface, double flatten);

// The felt of a card table over the whole surface: the colour lit from
// the centre, darker toward the edges by `vignette`, with a fine mottled
// grain from the seed.
void Felt(cairo_t* cr, int width, int height, const Rgb& colour, double vignette, uint32_t seed);
// Grain alone over what is already drawn (a seamless tile when `wrap`).
void Grain(cairo_surface_t* surface, uint32_t seed, double strength, bool wrap);

// ---------------------------------------------------------------- frames

// The frames of a five-frame button, in the order the button shows them.
enum class State { kNormal, kHover, kPressed, kUnused, kDisabled };

// A strip of five frames of w x h side by side; `frame` draws one frame
// with its origin at the frame's top-left corner. The unused frame stays
// empty; the disabled frame is the normal one drawn with State::kDisabled
// and then turned grey.
cairo_surface_t* FiveFrames(int w, int h, const std::function<void(cairo_t*, State)>& frame);
// A strip of `count` frames of w x h; `frame` gets the index.
cairo_surface_t* FrameStrip(int w, int h, int count, const std::function<void(cairo_t*, int)>& frame);

// The raised gold face of the GUI buttons in a rectangle, for each state.
void GoldFace(cairo_t* cr, double x, double y, double w, double h, double radius, State state);
// The same face as a disc.
void GoldDisc(cairo_t* cr, double cx, double cy, double r, State state);
// The ink of icons on a gold face.
Rgb InkOf(State state);

// ---------------------------------------------------------------- things

// A playing card of 72 x 100 scaled by `scale`, centred on (cx, cy) and
// turned by `angle`, with a soft shadow when `shadow`. A face shows the
// rank text and the suit (0 spades .. 3 diamonds); a back (rank empty) the
// lattice of the card sheet's first back in the given colours.
struct CardLook {
    std::string rank; // "A", "K", "7"...; empty for a back
    int suit = 0;
    Rgb back = Palette::kBackBlue;
    Rgb backLight = Palette::kBackBlueLight;
    bool indices = true; // off where the card is too small to read them
};
void Card(cairo_t* cr, const Fonts& fonts, const CardLook& look, double cx, double cy, double scale, double angle);
// The card's own soft shadow, drawn before it.
void CardShadow(cairo_t* cr, double cx, double cy, double scale, double angle);

// A gold coin of radius r with a star stamped on it.
void Coin(cairo_t* cr, double cx, double cy, double r);

} // namespace GameArt
