// level-gen: makes the game's level packs and the certificates that prove
// every level can be won, from one seed, the same bytes every time.
//
//   level-gen --out RESOURCES --certificates FOLDER [--settings FILE] [--seed N]
//
// writes RESOURCES/Pack01..Pack10 (the standard game), and
// RESOURCES/editions/chain/Pack01..02 and RESOURCES/editions/bowling/Pack01..02,
// each pack a Description.xml and level01.xml..level10.xml; and one
// certificate per level below FOLDER, mirroring those paths
// (Pack01/level01.txt). Every level is checked with the shipped rules
// (level-lint's) and its certificate played through before it is written.
#include "tools/level-gen/Layouts.h"
#include "tools/level-gen/Random.h"
#include "tools/level-gen/Solver.h"
#include "tools/level-lint/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using LevelRules::Mode;

namespace {

// Where a level's cards may lie: their rectangles within this box keep
// clear of the screen's edges, the top band and the table row.
constexpr double kAreaLeft = 20.0;
constexpr double kAreaTop = 40.0;
constexpr double kAreaRight = 1004.0;
constexpr double kAreaBottom = 636.0;

// The wishes for one level, set by PlanFor and not changed by the retries in MakeLevel. The card
// count is an aim that may sink from try to try. For chain levels the stock given here is replaced
// by one worked out from the deals.
struct LevelPlan {
    Mode mode = Mode::kStandard;
    int32_t number = 1;
    std::string family;
    int32_t cards = 24;    // about how many cards
    int32_t specials = 20; // how many special cards
    int32_t stock = 20;
    int32_t reserve = 2;
    int32_t bonus = 1;
    double ambiguity = 0.1;
    int32_t minRun = 3; // chain runs
    int32_t maxRun = 6;
    int32_t spare = 4;  // chain: stock cards beyond the certificate's deals
    uint64_t seed = 0;
};

struct Tree {
    Mode mode;
    // Empty for the standard game, whose packs then lie directly in RESOURCES.
    std::string folder;     // below RESOURCES
    std::string namePrefix; // pack names: pack01, chain01, ...
    std::string textPrefix; // string keys: pack_txt_name_01, ...
    int32_t packs;
};

// Indexed by the level number minus one, so it needs an entry for each of the ten levels. "mixed"
// is no family of its own: MakeLayout matches it to no name and joins two half layouts.
const std::vector<std::string> kFamilies = {"peaks", "wall", "rows", "hexagon", "towers",
                                            "fans", "stacks", "ring", "mixed", "mixed"};

// If the bounds ever cross, the lower one wins.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return std::max(lo, std::min(hi, v));
}

// ---------------------------------------------------------------- layouts

Layout PeaksFor(int32_t target, LevelRandom& r)
{
    struct Option {
        int32_t peaks, height;
    };
    // These hold 18, 20, 30, 30 and 42 cards.
    const Option options[] = {{3, 3}, {2, 4}, {3, 4}, {2, 5}, {2, 6}};
    Option best = options[0];
    int32_t bestDistance = 1 << 30;
    for (const Option& o : options) {
        const int32_t count = o.peaks * o.height * (o.height + 1) / 2;
        // One card of difference weighs 4 and the random part at most 3, so chance decides between
        // equally good options alone. For a target of 30, three peaks of height 4 and two of
        // height 5 are both exact, and either may win.
        const int32_t distance = std::abs(count - target) * 4 + r.Int(0, 3);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = o;
        }
    }
    return Peaks(best.peaks, best.height);
}

Layout WallFor(int32_t target, LevelRandom& r)
{
    // Makes the wall wider than it is high. A target of 40 gives the root of 64, so 8 columns
    // before the random change, and then 40 / 8 = 5 rows.
    const int32_t columns = Clamp(static_cast<int32_t>(std::lround(std::sqrt(target * 1.6))) + r.Int(-1, 1), 4, 11);
    const int32_t rows = Clamp(static_cast<int32_t>(std::lround(static_cast<double>(target) / columns)), 2, 8);
    return Wall(rows, columns);
}

Layout RowsFor(int32_t target, LevelRandom& r, double width = 900.0)
{
    int32_t rows = target > 33 ? 4 : 3;
    // Rounded up, so the rows together hold at least the target: 34 cards in 4 rows make 9 a row.
    int32_t perRow = (target + rows - 1) / rows;
    // Spreads the cards over the width less one card, but never more than 32 apart. The lower
    // bound of 1 avoids a division by zero for a single card in a row.
    double step = std::min(32.0, (width - 72.0) / std::max(1, perRow - 1));
    if (step < 20.0) {
        rows = 4;
        perRow = (target + rows - 1) / rows;
        step = std::min(32.0, (width - 72.0) / std::max(1, perRow - 1));
    }
    // Whole steps whose multiples keep clear of a card's width (72), so
    // two cards of a row always clearly overlap or clearly do not.
    step = std::floor(step) - r.Int(0, 3);
    // Tests the distance between every two cards of a row. A step of 25 fails because three steps
    // make 75; 24 gives 72 and 23 gives 69, while 22 passes with 66 and 88.
    auto clean = [perRow](double s) {
        for (int32_t k = 1; k < perRow; ++k) {
            if (k * s >= 67.0 && k * s <= 77.0)
                return false;
        }
        return true;
    };
    // The search ends at 12 even if no clean step was found; PlaceAndLink then has to settle the
    // close pairs.
    while (step > 12.0 && !clean(step))
        step -= 1.0;
    return Rows(rows, perRow, step);
}

Layout TowersFor(int32_t target, LevelRandom& r, int32_t maxColumns = 9)
{
    const int32_t columns = Clamp(target / 5 + r.Int(-1, 1), 3, maxColumns);
    std::vector<int32_t> depths(static_cast<size_t>(columns), target / columns);
    // The cards left over go to the middle column first and then by turns to its right and left.
    // With 33 cards in 7 columns each gets 4, and the other five go to columns 3, 4, 2, 5 and 1.
    for (int32_t k = 0; k < target % columns; ++k)
        ++depths[static_cast<size_t>((columns / 2 + (k % 2 ? k / 2 + 1 : -(k / 2))) % columns + columns) % columns];
    // Taller in the middle, shorter at the sides.
    if (columns >= 5 && depths.front() > 2) {
        // Moves one card from the first column to the middle, so the example above ends as 3, 5,
        // 5, 6, 5, 5, 4 and still holds 33.
        --depths.front();
        ++depths[static_cast<size_t>(columns / 2)];
    }
    for (int32_t& d : depths)
        d = Clamp(d, 1, 13);
    // Steps whose multiples keep clear of a card's height (100).
    const double steps[] = {28.0, 30.0, 31.0, 36.0, 37.0};
    // No multiple of these steps comes closer to 100 than 93 from below or 108 from above, so two
    // cards of a column do not just graze each other.
    const double step = steps[r.Int(0, 4)];
    const double lean = r.Chance(0.5) ? r.Int(2, 5) : 0.0;
    return Towers(depths, step, lean);
}

Layout FansFor(int32_t target, LevelRandom& r, int32_t maxAcross = 3)
{
    const int32_t perFan = Clamp(7 + r.Int(0, 2), 5, 9);
    // The number of fans is rounded, then filled up to whole lines. 40 cards at 8 a fan are 5
    // fans; with 3 across that takes 2 lines, so 6 fans. With one fan across, the limit of two
    // lines allows 18 cards at most, whatever the target.
    const int32_t fans = std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(target) / perFan)));
    const int32_t across = std::min(maxAcross, fans);
    const int32_t lines = Clamp((fans + across - 1) / across, 1, 2);
    const double step = 9.0 + r.Int(0, 4) * 0.5;
    const double radius = 150.0 + r.Int(0, 20);
    return Fans(across, lines, perFan, step, radius);
}

Layout StacksFor(int32_t target, LevelRandom& r, int32_t deep, int32_t maxColumns = 8)
{
    std::vector<int32_t> depths;
    int32_t total = 0;
    while (total < target) {
        // The last pile takes what is left, which may be a single card, so the depths add up to
        // the target exactly.
        const int32_t d = std::min(r.Int(2, 3 + deep), target - total);
        depths.push_back(std::max(1, d));
        total += depths.back();
    }
    const int32_t piles = static_cast<int32_t>(depths.size());
    // Aims at three rows, with no fewer than 3 columns and no more than the limit.
    const int32_t columns = std::min(maxColumns, std::max(3, (piles + 2) / 3));
    const int32_t rows = (piles + columns - 1) / columns;
    // Piles past the third row are dropped: 14 piles on 4 columns would need four rows, so 12 stay
    // and the layout ends below its target.
    if (rows > 3)
        depths.resize(static_cast<size_t>(columns * 3));
    return Stacks(columns, std::min(rows, 3), depths, r);
}

Layout RingFor(int32_t target, LevelRandom& r)
{
    const double phase = r.Int(0, 71) * 0.5;
    // Small targets get two rings of 23 or 24 cards together. The inner ring may have 7 cards, and
    // an alternating ring needs an even count, so it climbs instead.
    if (target <= 26)
        return Ring({{16, 180.0 + r.Int(0, 8), phase, true}, {7 + r.Int(0, 1), 66.0 + r.Int(0, 10), phase * 3, false}});
    const Layout ring = Ring({{18, 210.0 + r.Int(0, 6), phase, true},
                              {12, 128.0 + r.Int(0, 8), phase * 2, true},
                              {6, 52.0 + r.Int(0, 8), phase * 3, false}});
    // The three rings hold 36 cards, so this is negative for a target of 30, and the rings then
    // stand alone.
    const int32_t rest = target - static_cast<int32_t>(ring.cards.size());
    if (rest < 4)
        return ring;
    // Towers of two columns on either side of the rings.
    const int32_t left = rest / 2;
    // With at least 4 cards to share, each side gets 2 or more, so neither of its two columns is
    // empty.
    const int32_t right = rest - left;
    auto side = [&r](int32_t cards) {
        const std::vector<int32_t> depths = {cards / 2, cards - cards / 2};
        const double steps[] = {28.0, 30.0, 31.0};
        return Towers(depths, steps[r.Int(0, 2)], 0.0);
    };
    Layout both = Beside(Beside(side(left), ring, 24.0), side(right), 24.0);
    // Replaces the family name so that the printed summary tells this form from plain rings.
    both.family = "ring+towers";
    return both;
}

Layout HexagonFor(int32_t target, LevelRandom& r, int32_t maxWide = 11)
{
    int32_t bestHalf = 4, bestNarrow = 3, bestDistance = 1 << 30;
    for (int32_t half = 3; half <= 4; ++half) {
        for (int32_t narrow = 2; narrow + half - 1 <= maxWide; ++narrow) {
            // The formula adds up the rows: narrow 2 and half 3 make rows of 2, 3, 4, 3 and 2,
            // which is 5 * 2 + 2 * 2 = 14. As with the peaks, the random part settles ties alone.
            const int32_t count = (2 * half - 1) * narrow + (half - 1) * (half - 1);
            const int32_t distance = std::abs(count - target) * 4 + r.Int(0, 3);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestHalf = half;
                bestNarrow = narrow;
            }
        }
    }
    return Hexagon(bestNarrow, bestHalf);
}

// Half the board wide: the families that fit there.
Layout HalfFor(int32_t kind, int32_t target, LevelRandom& r, int32_t deep)
{
    // Each call passes a tighter limit than the full board uses, such as 4 columns or a width of
    // 440, since two halves and a gap of 24 have to share 984 pixels.
    switch (kind % 5) {
    case 0:
        return TowersFor(target, r, 4);
    case 1:
        return StacksFor(target, r, deep, 4);
    case 2:
        return FansFor(target, r, 1);
    case 3:
        return HexagonFor(target, r, 5);
    default:
        return RowsFor(target, r, 440.0);
    }
}

Layout MakeLayout(const LevelPlan& plan, int32_t target, LevelRandom& r)
{
    // Adds to the greatest pile depth of the stacks: 0 up to level 3, 1 up to level 7 and 2 from
    // level 8. Bowling levels use 1 throughout.
    const int32_t deep = plan.mode == Mode::kBowling ? 1 : Clamp(plan.number / 4, 0, 2);
    const std::string& f = plan.family;
    // The heart has a fixed shape, so the target has no effect on it.
    if (f == "heart")
        return Heart();
    if (f == "peaks")
        return PeaksFor(target, r);
    if (f == "wall")
        return WallFor(target, r);
    if (f == "rows")
        return RowsFor(target, r);
    if (f == "hexagon")
        return HexagonFor(target, r);
    if (f == "towers")
        return TowersFor(target, r);
    if (f == "fans")
        return FansFor(target, r);
    if (f == "stacks")
        return StacksFor(target, r, deep);
    if (f == "ring")
        return RingFor(target, r);
    // Adding 1 to 4 modulo 5 gives a second kind that differs from the first: 3 and a draw of 4
    // give 2. An odd target leaves its extra card to the right half.
    const int32_t a = r.Int(0, 4);
    const int32_t b = (a + r.Int(1, 4)) % 5;
    const int32_t left = target / 2;
    return Beside(HalfFor(a, left, r, deep), HalfFor(b, target - left, r, deep), 24.0);
}

// Centres the layout on the board; false when it does not fit.
bool Fit(Layout& layout)
{
    const Extent e = Measure(layout);
    // The box is 984 by 596 pixels. A layout that is too large is refused, not scaled, because
    // scaling would upset the overlaps between its cards.
    if (e.Width() > kAreaRight - kAreaLeft || e.Height() > kAreaBottom - kAreaTop)
        return false;
    // The shift is rounded to whole pixels, so it leaves the fractions of the positions alone.
    // Edges at -301 and 300 have their centre at -0.5, so the shift to the board's centre at 512
    // is 512.5, rounded to 513.
    Shift(layout, std::round((kAreaLeft + kAreaRight) / 2 - (e.left + e.right) / 2),
          std::round((kAreaTop + kAreaBottom) / 2 - (e.top + e.bottom) / 2));
    return true;
}

// ---------------------------------------------------------------- writing

std::string Number(double v)
{
    char text[32];
    // One decimal is enough because PlaceAndLink has rounded the angles to half degrees; whole
    // angles are written without a point.
    if (v == std::floor(v))
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    else
        std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Takes the stock and bonus counts apart from the plan, as MakeLevel may have changed both. All
// values written are numbers, so nothing needs escaping.
std::string LevelText(const GenLevel& level, const LevelPlan& plan, int32_t stock, int32_t bonus)
{
    // Stays empty for pair levels, whose deck has no preset values.
    std::string deck;
    for (int32_t v : level.deck)
        deck += (deck.empty() ? "" : " ") + std::to_string(v);
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    text += "<level levelNumber=\"" + std::to_string(plan.number) + "\" numberOfBonusCards=\"" +
            std::to_string(bonus) + "\" numberOfCardsInStockPile=\"" + std::to_string(stock) +
            "\" numberOfReservePiles=\"" + std::to_string(plan.reserve) + "\" deck=\"" + deck + "\">\n";
    for (const GenCard& c : level.cards) {
        text += "\t<card id=\"" + std::to_string(c.id) + "\" zLayer=\"" + std::to_string(c.z) + "\" x=\"" +
                std::to_string(c.x) + "\" y=\"" + std::to_string(c.y) + "\" angle=\"" + Number(c.angle) +
                "\" assignedValue=\"" + std::to_string(c.value) + "\" isSpecial=\"" + (c.special ? "1" : "0") + "\"";
        // A card that touches no other has no child elements, so its tag is closed at once.
        if (c.under.empty() && c.over.empty()) {
            text += "/>\n";
            continue;
        }
        text += ">\n";
        for (int32_t id : c.under)
            text += "\t\t<under>" + std::to_string(id) + "</under>\n";
        for (int32_t id : c.over)
            text += "\t\t<over>" + std::to_string(id) + "</over>\n";
        text += "\t</card>\n";
    }
    return text + "</level>\n";
}

bool WriteFile(const fs::path& path, const std::string& text)
{
    // The folders must exist before the stream is opened. This form of the call throws if they
    // cannot be made.
    fs::create_directories(path.parent_path());
    // Binary mode keeps the line ends as they are on every platform, which the promise of
    // identical bytes depends on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing first flushes the last bytes, so a failed write shows in the test below.
    out.close();
    if (!out)
        std::fprintf(stderr, "level-gen: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// Filled by MakeLevel on success alone; a failed call leaves it as it was.
struct Made {
    std::string level;
    std::string certificate;
    int32_t specials = 0;
    int32_t cards = 0;
    std::string family;
};

// One level: tries until a layout places cleanly, its order removes the
// special cards and the finished file passes every rule.
bool MakeLevel(const LevelPlan& plan, const std::vector<LevelRules::TableRow>& rows, Made& made)
{
    const bool trace = std::getenv("LEVEL_GEN_TRACE") != nullptr;
    int32_t target = plan.cards;
    for (int32_t attempt = 0; attempt < 400; ++attempt) {
        // Asks for two cards fewer after every 40 failed tries, down to 12 at the least: a target
        // of 40 has sunk to 22 by the last forty.
        if (attempt > 0 && attempt % 40 == 0)
            target = std::max(12, target - 2);
        // Each try has its own stream, made from the plan's seed and the try's number, so the
        // draws of a failed try have no influence on the next.
        LevelRandom r(LevelRandom::Mix(plan.seed, static_cast<uint64_t>(attempt)));
        Layout layout = MakeLayout(plan, target, r);
        if (!Fit(layout)) {
            if (trace)
                std::fprintf(stderr, "  %s %d: does not fit\n", layout.family.c_str(), target);
            continue;
        }
        // Made anew for each try, so links and steps of a failed one cannot leak into the next.
        GenLevel level;
        if (!PlaceAndLink(layout, level, r)) {
            if (trace)
                std::fprintf(stderr, "  %s %d: cards neither clearly meet nor stay apart\n", layout.family.c_str(),
                             target);
            continue;
        }
        const bool chain = plan.mode == Mode::kChain;
        if (chain)
            ChainOrder(level, r, plan.minRun, plan.maxRun);
        else
            PairOrder(level, r);
        const int32_t specials = ChooseSpecials(level, r, plan.specials);
        // The last try accepts fewer special cards than planned rather than giving up over the
        // count.
        if (specials < plan.specials && attempt < 399) {
            if (trace)
                std::fprintf(stderr, "  %s %d: %d of %d special cards\n", layout.family.c_str(), target, specials,
                             plan.specials);
            continue;
        }
        // Has to follow ChooseSpecials, which cuts the steps that the values are built from.
        AssignValues(level, r, plan.ambiguity, chain);
        int32_t stock = plan.stock;
        if (chain) {
            // The deck holds the first chain card and one card for each deal left in the order.
            // With 6 of them and 4 spare cards the stock is 10.
            const int32_t deals = static_cast<int32_t>(level.deck.size());
            stock = deals + plan.spare;
        }
        // Bonus cards are limited to the number of cards that are not special.
        const int32_t ordinary = static_cast<int32_t>(level.cards.size()) - specials;
        const int32_t bonus = std::min(plan.bonus, ordinary);
        const std::string text = LevelText(level, plan, stock, bonus);
        LevelRules::Context context{plan.mode, plan.number, &rows, 0.0f, 0.0f};
        // The rules read the finished text and not the structures behind it, so mistakes made in
        // writing it are caught as well.
        const auto findings = LevelRules::LintLevelText(text, context);
        if (!findings.empty()) {
            if (trace)
                std::fprintf(stderr, "  %s %d: %s\n", layout.family.c_str(), target,
                             LevelRules::Format(findings.front()).c_str());
            continue;
        }
        std::vector<LevelRules::Move> moves;
        const std::string certificate = CertificateText(level);
        pugi::xml_document document;
        // The order matters: the certificate is played only after its moves have been parsed and
        // the level's text has loaded. Both start from the text that will be written.
        if (!LevelRules::ParseCertificate(certificate, moves) || !document.load_string(text.c_str()) ||
            !LevelRules::CheckCertificate(document, moves, plan.mode).empty()) {
            if (trace)
                std::fprintf(stderr, "  %s %d: the certificate fails\n", layout.family.c_str(), target);
            continue;
        }
        made = {text, certificate, specials, static_cast<int32_t>(level.cards.size()), layout.family};
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the packs

LevelPlan PlanFor(const Tree& tree, int32_t pack, int32_t level, uint64_t seed)
{
    LevelPlan plan;
    plan.mode = tree.mode;
    plan.number = level;
    plan.family = kFamilies[static_cast<size_t>(level - 1)];
    // Mixes the mode and then the pack and level into the seed, so every level has its own. Pack
    // 2, level 3 contributes 203, which no other pair shares as long as levels stay below 100.
    plan.seed = LevelRandom::Mix(LevelRandom::Mix(seed, static_cast<uint64_t>(tree.mode) + 1),
                                 static_cast<uint64_t>(pack * 100 + level));
    const int32_t step = level - 1;
    switch (tree.mode) {
    case Mode::kStandard:
        // Special cards rise by two a level and one a pack: 310 in the
        // first pack, 400 in the tenth.
        plan.specials = 21 + pack + 2 * step;
        // A few cards more than specials, as not every card need be part of the order. Pack 10,
        // level 10 has 49 specials and 49 + 4 + 3 + 3 = 59 cards.
        plan.cards = plan.specials + 4 + step / 3 + pack / 3;
        plan.stock = std::max(8, 26 - pack - step / 2);
        // Three piles up to pack 4, two up to pack 8 and one after that, less one from level 8 on.
        // The lower bound matters in packs 9 and 10, where that would leave none.
        plan.reserve = std::max(1, (pack <= 4 ? 3 : pack <= 8 ? 2 : 1) - (level >= 8 ? 1 : 0));
        plan.bonus = 1 + step / 4 + pack / 4;
        // Grows from 0.05 in the first level to 0.59 in the last of pack 10, so later levels more
        // often show a rank twice.
        plan.ambiguity = std::min(0.65, 0.05 + 0.04 * (pack - 1) + 0.02 * step);
        if (pack == 1 && level == 1) {
            // The first level of the game: a heart, every card in reach.
            plan.family = "heart";
            // Within reach of a pair order, which can take at most 24 of the heart's 25 cards.
            plan.specials = 22;
            plan.stock = 24;
            plan.reserve = 3;
            plan.bonus = 1;
            plan.ambiguity = 0.0;
        }
        break;
    case Mode::kChain:
        // The first pack runs from 26 to 44 special cards, 350 in all, which clears the minimum of
        // 300 that main checks.
        plan.specials = 24 + 2 * pack + 2 * step;
        plan.cards = plan.specials + 3;
        plan.reserve = 0;
        plan.bonus = 1 + step / 4;
        plan.minRun = 3;
        // Shorter runs mean more deals: the longest run falls from 8 cards in the first level to 5
        // in the last of pack 2. No stock is set here, since it depends on the deals.
        plan.maxRun = std::max(4, 9 - pack - step / 4);
        plan.spare = std::max(2, 7 - step / 2 - pack);
        plan.ambiguity = std::min(0.6, 0.1 + 0.1 * (pack - 1) + 0.03 * step);
        break;
    case Mode::kBowling:
        plan.specials = LevelRules::kBowlingSpecials;
        // The number of special cards is fixed here, so the levels grow through ordinary cards:
        // from 22 cards in all at the start to 34 in the last level of pack 2.
        plan.cards = 18 + level + 3 * pack;
        plan.stock = std::max(8, 16 - step / 2 - pack);
        plan.reserve = pack == 1 ? 3 : 2;
        plan.bonus = 1 + step / 5;
        plan.ambiguity = std::min(0.6, 0.15 + 0.1 * (pack - 1) + 0.04 * step);
        break;
    }
    return plan;
}

std::string PackFolder(int32_t pack)
{
    char name[16];
    std::snprintf(name, sizeof name, "Pack%02d", pack);
    return name;
}

std::string LevelFile(int32_t level)
{
    // Without an extension, since the same name serves the level, its certificate and the entry in
    // the description.
    char name[24];
    std::snprintf(name, sizeof name, "level%02d", level);
    return name;
}

// The tile of a pack in the pack selection: the standard packs each have
// their own, the chain and bowling packs share their edition's.
std::string PackTile(const Tree& tree, const char* suffix)
{
    switch (tree.mode) {
    case Mode::kChain: return "pack_tile_chain.png";
    case Mode::kBowling: return "pack_tile_bowling.png";
    default: return std::string("pack_tile_") + suffix + ".png";
    }
}

// A label of the baked fonts, its text a string key or empty.
std::string Label(int32_t id, int32_t size, const std::string& text, const char* colour, int32_t x, int32_t y)
{
    // The texture and the font description share one name, so a size can be used only if both
    // files exist for it. The text goes in unescaped and must hold no XML special characters.
    const std::string font = "dejavu_sans_" + std::to_string(size);
    return "<WLABEL ID=\"" + std::to_string(id) + "\" FONT=\"" + font + ".xml\" FONT_TEXTURE=\"" + font +
           ".png\" TEXT=\"" + text + "\" FONT_COLOR=\"" + colour + "\"><POSITION>" + std::to_string(x) + " " +
           std::to_string(y) + "</POSITION></WLABEL>";
}

// The pack's item in the pack selection (the tile as button 1 with the
// pack's name, label 3 the score under it) and its level buttons, five by
// two on one page, each with its number (label 2) and score (label 3). A
// bowling button separates the balls with blanks; the others read
// "score/cards".
std::string Description(const Tree& tree, int32_t pack, int32_t scoreToWin, int32_t levels)
{
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%02d", pack);
    const std::string spaces = tree.mode == Mode::kBowling ? " " : "/";
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<description>\n\t<resource_list/>\n";
    // The background follows the pack number alone, so pack 1 of each edition names the same
    // picture.
    text += "\t<pack name=\"" + tree.namePrefix + suffix + "\" name_in_game=\"" + tree.textPrefix + suffix +
            "\" score_2_win=\"" + std::to_string(scoreToWin) + "\" size=\"220 180\" background=\"pack_background_" +
            suffix + ".png\" show_lvl_number=\"0\">\n";
    text += "\t\t<GUI>\n\t\t\t<BUTTON5 ID=\"1\" TEXTURE=\"" + PackTile(tree, suffix) + "\">\n\t\t\t\t<CONTEXT>" +
            Label(2, 16, tree.textPrefix + suffix, "FF3A2608", 0, 43) + "</CONTEXT>\n\t\t\t</BUTTON5>\n\t\t\t" +
            Label(3, 16, "", "FFF6DE94", 0, 84) + "\n\t\t</GUI>\n";
    text += "\t\t<levels pos=\"0 -170\" cols=\"5\" rows=\"2\" interval_x=\"28\" interval_y=\"28\" turn_type=\"SLIDE_HORIZONTAL\">\n";
    // The grid above has 5 by 2 places on its page, enough for ten levels. The file names must
    // match those that main writes beside this description.
    for (int32_t l = 1; l <= levels; ++l) {
        text += "\t\t\t<level file=\"" + LevelFile(l) + ".xml\" size=\"96 96\" spaces=\"" + spaces + "\">\n";
        text += "\t\t\t\t<GUI><BUTTON5 ID=\"1\" TEXTURE=\"level_button.png\"><CONTEXT>" +
                Label(2, 24, "", "FF3A2608", 0, -10) + Label(3, 16, "", "FF5A3A10", 0, 24) +
                "</CONTEXT></BUTTON5></GUI>\n\t\t\t</level>\n";
    }
    return text + "\t\t</levels>\n\t</pack>\n</description>\n";
}

void Usage()
{
    std::fprintf(stderr, "usage: level-gen --out RESOURCES --certificates FOLDER [--settings FILE] [--seed N]\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::string certificates;
    std::string settings = "Resources/data/share/main/other/gameplay_settings.xml";
    uint64_t seed = 20;
    // Reads the arguments as pairs of an option and its value, in any order; a repeated option
    // takes its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--out")
            out = argv[i + 1];
        else if (arg == "--certificates")
            certificates = argv[i + 1];
        else if (arg == "--settings")
            settings = argv[i + 1];
        else if (arg == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else {
            Usage();
            return 2;
        }
    }
    // The program's name makes argc odd when every option has a value. An even count means that
    // the last option has none, which the loop above passes over.
    if (out.empty() || certificates.empty() || argc % 2 == 0) {
        Usage();
        return 2;
    }
    pugi::xml_document settingsDocument;
    if (!settingsDocument.load_file(settings.c_str())) {
        std::fprintf(stderr, "level-gen: cannot read the settings %s\n", settings.c_str());
        // Exit code 2 stands for wrong arguments or settings, 1 for a failure while making or
        // writing the packs.
        return 2;
    }
    const std::vector<LevelRules::TableRow> rows = LevelRules::TableRows(settingsDocument.document_element());
    const std::vector<Tree> trees = {
        {Mode::kStandard, "", "pack", "pack_txt_name_", 10},
        {Mode::kChain, "editions/chain", "chain", "pack_txt_chain_", 2},
        {Mode::kBowling, "editions/bowling", "bowling", "pack_txt_bowling_", 2},
    };
    // A failed write is remembered and the run goes on, while a level that cannot be made ends it
    // at once.
    bool ok = true;
    for (const Tree& tree : trees) {
        for (int32_t pack = 1; pack <= tree.packs; ++pack) {
            const fs::path folder = fs::path(out) / tree.folder / PackFolder(pack);
            const fs::path proofs = fs::path(certificates) / tree.folder / PackFolder(pack);
            int32_t total = 0;
            std::string summary;
            for (int32_t level = 1; level <= 10; ++level) {
                // The plan rests on the indices and the seed alone, so a level does not depend on
                // those made before it.
                const LevelPlan plan = PlanFor(tree, pack, level, seed);
                Made made;
                if (!MakeLevel(plan, rows, made)) {
                    std::fprintf(stderr, "level-gen: no %s level fits %s %s\n", plan.family.c_str(),
                                 folder.c_str(), LevelFile(level).c_str());
                    return 1;
                }
                total += made.specials;
                summary += " " + made.family + "(" + std::to_string(made.cards) + "/" +
                           std::to_string(made.specials) + ")";
                // The write stands before the && so that it still happens after an earlier
                // failure.
                ok = WriteFile(folder / (LevelFile(level) + ".xml"), made.level) && ok;
                ok = WriteFile(proofs / (LevelFile(level) + ".txt"), made.certificate) && ok;
            }
            // Bowling packs are left out because their number of special cards per level is fixed
            // by the rules.
            if (tree.mode != Mode::kBowling && total < 300) {
                std::fprintf(stderr, "level-gen: %s has %d special cards, fewer than 300\n", folder.c_str(), total);
                return 1;
            }
            // Standard and chain packs open the next at seven tenths of their
            // special cards; a bowling pack at 120 pins of its 300.
            const int32_t toWin = tree.mode == Mode::kBowling ? 120 + 30 * (pack - 1) : total * 7 / 100 * 10;
            // The score to win was cut down to a full ten: 310 special cards give 2170 / 100 = 21,
            // so 210. The second bowling pack asks for 150.
            ok = WriteFile(folder / "Description.xml", Description(tree, pack, toWin, 10)) && ok;
            std::printf("%s: %d special cards, %d to win:%s\n", (fs::path(tree.folder) / PackFolder(pack)).c_str(),
                        total, toWin, summary.c_str());
        }
    }
    return ok ? 0 : 1;
}
