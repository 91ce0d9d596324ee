#pragma once
// The layout families of the generated levels: where each card lies, its
// angle and its layer. A layout is made about (0, 0); the generator then
// centres it on the board. Cards of a family overlap in a fixed pattern
// (rows 56 pixels apart overlap by 44, cards 76 apart leave a 4 pixel
// gap), so that two cards either clearly meet or clearly do not.
#include "tools/level-gen/Random.h"

#include <cstdint>
#include <string>
#include <vector>

struct Placed {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0; // degrees
    int32_t z = 1;
};

struct Layout {
    std::string family;
    std::vector<Placed> cards;
};

// The fixed first level: a heart of 25 cards, its top row in front.
Layout Heart();
// k pyramids side by side, each `height` rows; the base rows lie in front.
Layout Peaks(int32_t peaks, int32_t height);
// Brick rows, each offset by half a card from the one behind it; the
// front row is free.
Layout Wall(int32_t rows, int32_t columns);
// Rows of cards fanned sideways, each card over the one before it; rows
// alternate their direction.
Layout Rows(int32_t rows, int32_t perRow, double step);
// Columns of cards stacked downwards; each column may lean a little.
Layout Towers(const std::vector<int32_t>& depths, double step, double lean);
// Hand fans: cards turned about a point below them, each over the one on
// its left; `across` fans in each of `lines` lines.
Layout Fans(int32_t across, int32_t lines, int32_t perFan, double stepDegrees, double radius);
// Small piles on a grid, each card a little off and turned from the one
// below it.
Layout Stacks(int32_t columns, int32_t rows, const std::vector<int32_t>& depths, LevelRandom& random);
// Rings of cards turned along their circles, the outer rings in front.
// An alternating ring (an even count) has every other card in front, a
// crown; the others climb around the circle, each over the one before.
struct RingSpec {
    int32_t count = 12;
    double radius = 150.0;
    double phase = 0.0; // degrees
    bool alternate = true;
};
Layout Ring(const std::vector<RingSpec>& rings);
// Rows widening to the middle row and narrowing again; the middle row lies
// in front and frees the rows on both sides.
Layout Hexagon(int32_t narrow, int32_t half);
// Two layouts side by side, a gap between their bounds; the second's
// layers follow the first's.
Layout Beside(const Layout& left, const Layout& right, double gap);

// The extent of a layout: the drawn and mouse rectangles of its cards.
struct Extent {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};
Extent Measure(const Layout& layout);
void Shift(Layout& layout, double dx, double dy);
