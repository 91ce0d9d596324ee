#pragma once
// The rules a shipped level must keep, shared by the linter, the level
// generator (which checks what it writes) and the tests. Levels are read
// with the game's own card reader; the table row is laid out by the
// game's own card table from the gameplay settings.
//
//     LevelRules::Context context{LevelRules::Mode::kStandard, 3, &rows, offset};
//     for (const auto& f : LevelRules::LintLevelText(text, context)) ...
//     LevelRules::LintTree("Resources", Mode::kStandard, "tests/play/data/certificates", settings);
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace LevelRules {

constexpr float kCardWidth = 72.0f;
constexpr float kCardHeight = 100.0f;
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
constexpr int32_t kMaxCardId = 10000;
constexpr int32_t kMaxStock = 1000;
// The slot counts the table row is checked for (the most the shop sells).
constexpr int32_t kMinSlots = 1;
constexpr int32_t kMaxSlots = 4;
constexpr int32_t kBowlingSpecials = 10;
constexpr int32_t kBowlingReservePiles = 2;

enum class Mode { kStandard, kChain, kBowling };

// A card's place: its centre and its angle in radians.
struct Box {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
};

struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Whether two cards' drawn rectangles (turned by their angles) meet, edges
// included; grow widens both by that much on every side (negative
// narrows).
bool DrawnMeet(const Box& a, const Box& b, float grow = 0.0f);
// Whether their mouse rectangles (the cell about the centre, never
// turned) meet, edges included.
bool MouseMeet(const Box& a, const Box& b, float grow = 0.0f);
inline bool Meet(const Box& a, const Box& b, float grow = 0.0f)
{
    return DrawnMeet(a, b, grow) || MouseMeet(a, b, grow);
}
// The smallest upright rectangle holding the drawn card.
Rect DrawnBounds(const Box& card);
Rect MouseRect(const Box& card);
bool RectsMeet(const Rect& a, const Rect& b);
Rect Union(const Rect& a, const Rect& b);

// The rectangles of the stock and the slots for one slot count, as the
// game's card table lays them out.
struct TableRow {
    int32_t slots = 0;
    std::vector<Rect> piles;
};
std::vector<TableRow> TableRows(const pugi::xml_node& settingsRoot, int32_t minSlots = kMinSlots,
                                int32_t maxSlots = kMaxSlots);
// The board transform's position (every card is moved by it).
void BoardOffset(const pugi::xml_node& settingsRoot, float& x, float& y);

struct Finding {
    std::string file;
    int32_t card = -1; // -1: the level or the tree
    std::string rule;
    std::string message;
};
std::string Format(const Finding& finding);

struct Context {
    Mode mode = Mode::kStandard;
    int32_t position = 1; // the level's place in its pack, from 1
    const std::vector<TableRow>* rows = nullptr;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

std::vector<Finding> LintLevel(const pugi::xml_document& document, const Context& context);
// The same from the text of a level file ("xml" when it does not parse).
std::vector<Finding> LintLevelText(const std::string& text, const Context& context);

// One line of a certificate: "pair a b", "chain a" or "deal".
struct Move {
    enum Kind { kPair, kChain, kDeal } kind = kDeal;
    int32_t a = -1;
    int32_t b = -1;
};
// False (with the line in error) when a line is none of the three.
bool ParseCertificate(const std::string& text, std::vector<Move>& moves, std::string* error = nullptr);
// Plays the certificate on the level by the rules of the mode, the board's
// cards only and the stock's preset values for deals: every move legal,
// every special card removed at the end. Findings use the rule
// "certificate".
std::vector<Finding> CheckCertificate(const pugi::xml_document& level, const std::vector<Move>& moves, Mode mode);

// A whole tree (Resources, or an edition's folder): the PackNN folders,
// their descriptions and levels, and one certificate per level below
// `certificates` (mirroring the tree: Pack01/level01.txt for
// Pack01/level01.xml).
std::vector<Finding> LintTree(const std::filesystem::path& tree, Mode mode, const std::filesystem::path& certificates,
                              const pugi::xml_node& settingsRoot);

} // namespace LevelRules
