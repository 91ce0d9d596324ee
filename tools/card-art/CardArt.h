#pragma once
// The drawings of card-art: a card sheet of one face set (13 x 6 cells of
// 72 x 100: face symbols of the four suits, six card backs, the plain and
// special faces, the special back mark, the highlight, the joker and the
// bonus coin) and the pile images of the card table.
#include <cairo.h>

#include <string>

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// A colour written as 0xRRGGBB.
Rgb HexColor(unsigned value);

// What tells one face set from another.
struct FaceStyle {
    std::string file;          // the sheet's file name
    std::string title;         // for the README
    int id = 0;                // its id in cards_faces.xml
    bool serifIndices = false; // DejaVu Serif Bold, else DejaVu Sans Bold
    Rgb suits[4];              // spades, clubs, hearts, diamonds
    Rgb plainFace;
    Rgb plainBorder;
    Rgb specialFace;
    Rgb specialBorder;
    Rgb accent;                // jewels of the court emblems
};

// The fonts the drawings use, opened once from the DejaVu folder. Its
// destruction also empties cairo's caches.
class ArtFonts {
public:
    explicit ArtFonts(const std::string& folder);
    ~ArtFonts();
    ArtFonts(const ArtFonts&) = delete;
    ArtFonts& operator=(const ArtFonts&) = delete;

    bool Ok() const { return ok_; }
    cairo_font_face_t* Sans() const { return sans_; }
    cairo_font_face_t* SansBold() const { return sansBold_; }
    cairo_font_face_t* SerifBold() const { return serifBold_; }

private:
    void* library_ = nullptr; // FT_Library
    cairo_font_face_t* sans_ = nullptr;
    cairo_font_face_t* sansBold_ = nullptr;
    cairo_font_face_t* serifBold_ = nullptr;
    bool ok_ = false;
};

constexpr int kCellWidth = 72;
constexpr int kCellHeight = 100;
constexpr int kColumns = 13;
constexpr int kRows = 6;
// Around every card shape, where the highlight drawn behind it shows.
constexpr int kMargin = 4;

// A whole sheet; the caller destroys the surface.
cairo_surface_t* DrawSheet(const FaceStyle& style, const ArtFonts& fonts);

// The pile images: the frame of an empty slot and the empty stock (one
// cell each, with the same margin as a card), and the re-deal and end
// icons shown on the empty stock (48 x 48).
cairo_surface_t* DrawSlotFrame();
cairo_surface_t* DrawEmptyStock();
cairo_surface_t* DrawRedealIcon();
cairo_surface_t* DrawEndIcon();
