/*
 * Each generator turns a few numbers into a list of placed cards: x, y growing downwards, an angle
 * in degrees and a z where higher lies in front. Most patterns are centred on x = 0 and start near
 * y = 0, leaving the final position to the caller. Measure finds the space a layout takes up, and
 * Beside uses it with Shift to join two layouts into one. Stacks alone draws random numbers; the
 * others depend only on their arguments.
 */
#include "tools/level-gen/Layouts.h"

#include "tools/level-lint/LevelRules.h"

#include <algorithm>
#include <vector>
#include <cmath>

namespace {

constexpr double kStep = 76.0;     // neighbours in a row: 4 pixels apart
constexpr double kRowStep = 56.0;  // rows: 44 pixels of overlap, every second row apart
constexpr double kPi = 3.14159265358979323846;

} // namespace

Layout Heart()
{
    Layout layout{"heart", {}};
    // Top row first (in front), down to the point at the back.
    const std::vector<std::vector<double>> rows = {
        {-152, -76, 76, 152}, {-190, -114, -38, 38, 114, 190}, {-152, -76, 0, 76, 152},
        {-114, -38, 38, 114},  {-76, 0, 76},                   {-38, 38},
        {0},
    };
    // z counts down from the number of rows, so the top row gets 7 and the point 1.
    const int32_t count = static_cast<int32_t>(rows.size());
    for (int32_t r = 0; r < count; ++r) {
        for (double x : rows[static_cast<size_t>(r)])
            layout.cards.push_back({x, r * kRowStep, 0.0, count - r});
    }
    return layout;
}

Layout Peaks(int32_t peaks, int32_t height)
{
    Layout layout{"peaks", {}};
    // The bottom row holds height cards, so peaks this far apart continue it at the same step.
    // With height 4 the centres are 304 apart: one peak's row ends at 114 and the next begins at
    // 190, which is 76 further.
    const double width = height * kStep;
    for (int32_t q = 0; q < peaks; ++q) {
        const double centre = (q - (peaks - 1) / 2.0) * width;
        for (int32_t r = 0; r < height; ++r) {
            for (int32_t j = 0; j <= r; ++j)
                layout.cards.push_back({centre + (j - r / 2.0) * kStep, r * kRowStep, 0.0, r + 1});
        }
    }
    return layout;
}

Layout Wall(int32_t rows, int32_t columns)
{
    Layout layout{"wall", {}};
    for (int32_t r = 0; r < rows; ++r) {
        // Odd rows move half a step right like bricks, and are not recentred: three columns give
        // -76, 0, 76 and then -38, 38, 114.
        const double offset = (r % 2) ? kStep / 2 : 0.0;
        for (int32_t c = 0; c < columns; ++c)
            layout.cards.push_back({(c - (columns - 1) / 2.0) * kStep + offset, r * kRowStep, 0.0, r + 1});
    }
    return layout;
}

Layout Rows(int32_t rows, int32_t perRow, double step)
{
    Layout layout{"rows", {}};
    const double rowStep = 116.0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t k = 0; k < perRow; ++k) {
            // The overlap changes direction from row to row: with four cards, even rows get z 1,
            // 2, 3, 4 and odd rows 4, 3, 2, 1.
            const int32_t z = (r % 2) ? perRow - k : k + 1;
            layout.cards.push_back({(k - (perRow - 1) / 2.0) * step, r * rowStep, 0.0, z});
        }
    }
    return layout;
}

Layout Towers(const std::vector<int32_t>& depths, double step, double lean)
{
    Layout layout{"towers", {}};
    const double spacing = 92.0;
    const int32_t columns = static_cast<int32_t>(depths.size());
    for (int32_t c = 0; c < columns; ++c) {
        const double x = (c - (columns - 1) / 2.0) * spacing;
        // Neighbouring towers lean opposite ways, the first by -lean. The drift below follows the
        // sine of this tilt, so lean 0 gives straight columns.
        const double tilt = lean * ((c % 2) ? 1.0 : -1.0);
        for (int32_t k = 0; k < depths[static_cast<size_t>(c)]; ++k) {
            // A leaning tower drifts sideways as it grows.
            const double drift = std::sin(tilt * kPi / 180.0) * k * step;
            layout.cards.push_back({x + drift, k * step, tilt, k + 1});
        }
    }
    return layout;
}

Layout Fans(int32_t across, int32_t lines, int32_t perFan, double stepDegrees, double radius)
{
    Layout layout{"fans", {}};
    const double spread = (perFan - 1) * stepDegrees;
    // Sideways reach of the outermost card's centre, plus a margin for the card itself. Five cards
    // at 10 degrees spread over 40, so the outermost stand at 20 either side.
    const double halfWidth = radius * std::sin(spread / 2 * kPi / 180.0) + 62.0;
    const double fanWidth = 2 * halfWidth + 12.0;
    const double lineStep = 214.0;
    for (int32_t line = 0; line < lines; ++line) {
        for (int32_t f = 0; f < across; ++f) {
            const double px = (f - (across - 1) / 2.0) * fanWidth;
            // The pivot lies radius below the line, which puts a card at 0 degrees exactly at line
            // * lineStep; cards to the sides sit lower.
            const double py = line * lineStep + radius;
            for (int32_t k = 0; k < perFan; ++k) {
                const double degrees = -spread / 2 + k * stepDegrees;
                const double a = degrees * kPi / 180.0;
                layout.cards.push_back({px + radius * std::sin(a), py - radius * std::cos(a), degrees, k + 1});
            }
        }
    }
    return layout;
}

Layout Stacks(int32_t columns, int32_t rows, const std::vector<int32_t>& depths, LevelRandom& random)
{
    Layout layout{"stacks", {}};
    const double dx = 110.0;
    const double dy = 140.0;
    size_t pile = 0;
    for (int32_t r = 0; r < rows; ++r) {
        // pile runs on across the rows. Once depths is used up, the remaining places stay empty;
        // depths beyond the grid are ignored.
        for (int32_t c = 0; c < columns && pile < depths.size(); ++c, ++pile) {
            // Every other row sits half a step over.
            const double x = (c - (columns - 1) / 2.0 + ((r % 2) ? 0.25 : -0.25)) * dx;
            const double y = r * dy;
            double ox = 0.0, oy = 0.0;
            for (int32_t k = 0; k < depths[pile]; ++k) {
                // The bottom card lies straight and draws no number for its angle. The order of
                // the random calls is part of the result: adding or moving one changes the cards
                // after it for the same seed.
                const double angle = k == 0 ? 0.0 : random.Int(-8, 8) * 0.5;
                layout.cards.push_back({x + ox, y + oy, angle, k + 1});
                // The offsets add up from card to card, so a pile wanders sideways while creeping
                // downwards.
                ox += random.Int(-3, 3);
                oy += random.Int(2, 4);
            }
        }
    }
    return layout;
}

Layout Ring(const std::vector<RingSpec>& rings)
{
    Layout layout{"ring", {}};
    // Innermost first, at the back.
    std::vector<RingSpec> order = rings;
    // Sorting by radius matters because z is handed out in this order, with outer rings above
    // inner ones.
    std::sort(order.begin(), order.end(), [](const RingSpec& a, const RingSpec& b) { return a.radius < b.radius; });
    int32_t base = 0;
    for (const RingSpec& ring : order) {
        for (int32_t k = 0; k < ring.count; ++k) {
            const double degrees = ring.phase + 360.0 * k / ring.count;
            const double a = degrees * kPi / 180.0;
            // Alternating rings use two levels, so every second card lies over both neighbours; an
            // even count lets the pattern close. Otherwise each card lies above the one before it.
            const int32_t z = ring.alternate ? base + 1 + (k % 2) : base + 1 + k;
            layout.cards.push_back({ring.radius * std::cos(a), ring.radius * std::sin(a),
                                    std::fmod(degrees + 90.0, 360.0), z});
        }
        // Advance by the levels this ring used, so that the next one starts above them all.
        base += ring.alternate ? 2 : ring.count;
    }
    return layout;
}

Layout Hexagon(int32_t narrow, int32_t half)
{
    Layout layout{"hexagon", {}};
    const int32_t rows = 2 * half - 1;
    for (int32_t r = 0; r < rows; ++r) {
        // Rows grow by one card towards the middle and shrink again, which also gives the
        // half-step offset. narrow 3 and half 3 give widths 3, 4, 5, 4, 3 and z 1, 2, 3, 2, 1.
        const int32_t fromMiddle = std::abs(r - (half - 1));
        const int32_t width = narrow + (half - 1) - fromMiddle;
        for (int32_t j = 0; j < width; ++j)
            layout.cards.push_back({(j - (width - 1) / 2.0) * kStep, r * kRowStep, 0.0, half - fromMiddle});
    }
    return layout;
}

Extent Measure(const Layout& layout)
{
    // Starts inside out so that the first card replaces every side; an empty layout returns these
    // values as they are.
    Extent e{1e9, 1e9, -1e9, -1e9};
    for (const Placed& p : layout.cards) {
        const LevelRules::Box box{static_cast<float>(p.x), static_cast<float>(p.y),
                                  static_cast<float>(p.angle * kPi / 180.0)};
        // The extent covers both the drawn card and its mouse area, whichever reaches further on a
        // side.
        for (const LevelRules::Rect& r : {LevelRules::DrawnBounds(box), LevelRules::MouseRect(box)}) {
            e.left = std::min(e.left, static_cast<double>(r.left));
            e.top = std::min(e.top, static_cast<double>(r.top));
            e.right = std::max(e.right, static_cast<double>(r.right));
            e.bottom = std::max(e.bottom, static_cast<double>(r.bottom));
        }
    }
    return e;
}

void Shift(Layout& layout, double dx, double dy)
{
    for (Placed& p : layout.cards) {
        p.x += dx;
        p.y += dy;
    }
}

Layout Beside(const Layout& left, const Layout& right, double gap)
{
    Layout a = left;
    Layout b = right;
    const Extent ea = Measure(a);
    const Extent eb = Measure(b);
    const double width = ea.Width() + gap + eb.Width();
    // Centres the pair on x = 0 and each part on y = 0. Widths 300 and 200 with gap 20 total 520:
    // a spans -260 to 40 and b 60 to 260.
    Shift(a, -width / 2 - ea.left, -(ea.top + ea.bottom) / 2);
    Shift(b, -width / 2 + ea.Width() + gap - eb.left, -(eb.top + eb.bottom) / 2);
    int32_t top = 0;
    for (const Placed& p : a.cards)
        top = std::max(top, p.z);
    Layout both{a.family + "+" + b.family, a.cards};
    for (Placed p : b.cards) {
        // Raising b by a's highest z keeps its own order and, as generated z values start at 1,
        // puts it above a.
        p.z += top;
        both.cards.push_back(p);
    }
    return both;
}
