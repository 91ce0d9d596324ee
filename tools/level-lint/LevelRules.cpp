/*
 * Checks card-game levels for mistakes and replays written solutions against them, returning
 * everything found as a list of findings. LintTree drives the whole run: it measures the table and
 * the board offset once, walks the numbered pack folders, and passes each listed level's text to
 * LintLevelText, which parses it and hands it to LevelLinter. The level's certificate, a text file
 * of moves, then goes through ParseCertificate and is played move by move in CheckCertificate.
 * Checks on a single level do not know its path, so LintTree adds the file name to their findings
 * afterwards. The geometry functions are shared by the checks and count touching edges as meeting.
 */
#include "tools/level-lint/LevelRules.h"

#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "game/play/cards/CardDesc.h"
#include "game/play/state/GameState.h"
#include "engine/scene/controls/Label.h"
#include "game/play/table/CardTable.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace LevelRules {

namespace {

// The room the stock's counter takes: three digits of the larger font.
constexpr float kLabelWidth = 48.0f;
constexpr float kLabelHeight = 32.0f;

// An oriented rectangle: centre, half sizes and angle.
struct Oriented {
    float x;
    float y;
    float halfWidth;
    float halfHeight;
    // In radians, since it goes straight to std::cos and std::sin.
    float angle;
};

// grow is added to the half sizes, so the full width and height each gain 2 * grow, which matches
// the sum MouseMeet uses.
Oriented CardShape(const Box& card, float grow)
{
    return {card.x, card.y, kCardWidth / 2 + grow, kCardHeight / 2 + grow, card.angle};
}

// Gives an upright rectangle the angle 0, so that it can be tested against a turned card in
// OrientedMeet.
Oriented RectShape(const Rect& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2, (r.right - r.left) / 2, (r.bottom - r.top) / 2, 0.0f};
}

// Separating axes: the two edge directions of each; closed rectangles
// meet unless one axis separates them.
bool OrientedMeet(const Oriented& a, const Oriented& b)
{
    // The axes have length 1, so the projections below are true distances and can be compared with
    // half sizes directly.
    const double axes[4][2] = {{std::cos(a.angle), std::sin(a.angle)},
                               {-std::sin(a.angle), std::cos(a.angle)},
                               {std::cos(b.angle), std::sin(b.angle)},
                               {-std::sin(b.angle), std::cos(b.angle)}};
    // Half the length of the rectangle's shadow on axis n. For an upright rectangle and n = (1, 0)
    // it is halfWidth * 1 + halfHeight * 0, that is, halfWidth.
    auto radius = [](const Oriented& o, const double* n) {
        const double ux = std::cos(o.angle), uy = std::sin(o.angle);
        return o.halfWidth * std::fabs(ux * n[0] + uy * n[1]) + o.halfHeight * std::fabs(-uy * n[0] + ux * n[1]);
    };
    for (const auto& n : axes) {
        const double distance = std::fabs((a.x - b.x) * n[0] + (a.y - b.y) * n[1]);
        // The test is strict: when the distance equals the sum of the radii the edges touch, and
        // that still counts as meeting.
        if (distance > radius(a, n) + radius(b, n))
            return false;
    }
    return true;
}

// "Pack" and digits: the number, else -1.
int64_t PackNumber(const std::string& name)
{
    // Names of 5 to 13 characters leave one to nine digits, so n cannot overflow and also fits 32
    // bits. Leading zeros are accepted here: "Pack1" and "Pack01" both give 1, and LintTree
    // compares the spelling itself.
    if (name.size() <= 4 || name.compare(0, 4, "Pack") != 0 || name.size() > 13)
        return -1;
    int64_t n = 0;
    for (size_t i = 4; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// True for a plain run of digits, with one leading minus if allowed. An empty text or a lone "-"
// fails, and the limit of 10 characters counts the minus too.
bool IsDecimal(const std::string& text, bool allowMinus)
{
    size_t i = 0;
    if (allowMinus && !text.empty() && text[0] == '-')
        i = 1;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return text.size() <= 10;
}

// Splits at each single space and keeps empty pieces: "5  7" with two spaces gives "5", "" and
// "7". CheckHeader relies on this, because the empty piece fails IsDecimal and is reported. An
// empty text gives no pieces rather than one empty piece.
std::vector<std::string> Pieces(const std::string& text)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(' ', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pieces;
}

// A card as read, with two additions: box is its place on the screen, the board offset included,
// and node lets CheckCards ask which attributes were really written. The node is a handle into the
// document, so the document must outlive it.
struct LevelCard {
    gcCardDesc desc;
    Box box;
    pugi::xml_node node;
};

// Attributes whose presence is tested by name. Reading a missing attribute through pugixml raises
// no error, so its absence has to be looked for separately.
const char* const kLevelAttributes[] = {"levelNumber", "numberOfBonusCards", "numberOfCardsInStockPile",
                                        "numberOfReservePiles", "deck"};
const char* const kCardAttributes[] = {"id", "zLayer", "x", "y", "angle", "assignedValue", "isSpecial"};

// Runs the checks on one level. Findings, cards and the index pile up in the members, so an object
// serves for a single Run. It keeps references to the document and the context, which must both
// outlive it.
class LevelLinter {
public:
    LevelLinter(const pugi::xml_document& document, const Context& context) : document_(document), context_(context)
    {
    }

    // The order of the steps matters: ReadCards fills cards_, CheckCards builds index_ from it,
    // and CheckLinks looks targets up in index_. CheckCounts needs bonus_ from CheckHeader. With a
    // wrong root element nothing below it can be trusted to be a level, so the run stops with that
    // one finding.
    std::vector<Finding> Run()
    {
        const pugi::xml_node root = document_.document_element();
        if (std::string(root.name()) != "level") {
            Add(-1, "root", std::string("the root element is \"") + root.name() + "\", not \"level\"");
            return findings_;
        }
        for (const pugi::xml_node child : root.children()) {
            // Comments and text nodes are let through; the element test limits the finding to
            // foreign elements.
            if (child.type() == pugi::node_element && std::string(child.name()) != "card")
                Add(-1, "root", std::string("\"level\" holds a \"") + child.name() + "\" element");
        }
        CheckHeader(root);
        ReadCards(root);
        CheckCards();
        CheckLinks();
        CheckGeometry();
        CheckCounts();
        return findings_;
    }

private:
    // card is -1 when the finding concerns the level as a whole. The file stays empty here, and
    // Prefix sets it later.
    void Add(int32_t card, const std::string& rule, const std::string& message)
    {
        findings_.push_back({"", card, rule, message});
    }

    // Besides reporting, this stores the header numbers in the members. The values are read even
    // if an attribute is missing, so one absent attribute can lead to a second finding about its
    // value.
    void CheckHeader(const pugi::xml_node& root)
    {
        for (const char* name : kLevelAttributes) {
            if (!root.attribute(name))
                Add(-1, "attribute", std::string("\"level\" has no ") + name);
        }
        levelNumber_ = KEL::StringToInt(root.attribute("levelNumber").as_string());
        bonus_ = KEL::StringToUInt(root.attribute("numberOfBonusCards").as_string());
        stock_ = KEL::StringToInt(root.attribute("numberOfCardsInStockPile").as_string());
        reserve_ = KEL::StringToInt(root.attribute("numberOfReservePiles").as_string());
        if (levelNumber_ != context_.position)
            Add(-1, "level-number",
                "levelNumber is " + std::to_string(levelNumber_) + " at position " + std::to_string(context_.position));
        if (stock_ < 0 || stock_ > kMaxStock)
            Add(-1, "stock", "numberOfCardsInStockPile " + std::to_string(stock_) + " is outside 0..1000");
        if (context_.mode == Mode::kChain && stock_ < 1)
            Add(-1, "stock", "a chain level needs a stock card for its first chain card");
        const std::vector<std::string> pieces = Pieces(root.attribute("deck").as_string());
        for (const std::string& piece : pieces) {
            // IsDecimal comes first so that the conversion sees digits alone; "-3" and "x" are
            // reported without being converted.
            if (!IsDecimal(piece, false) || KEL::StringToInt(piece) > 51)
                Add(-1, "deck", "deck piece \"" + piece + "\" is not a value 0..51");
        }
        // A deck shorter than the stock is accepted, the remaining stock cards having no preset
        // value. With a stock of 3, "5 7" passes and four pieces are reported. A negative stock
        // counts as 0, so any piece is then too many.
        if (static_cast<int64_t>(pieces.size()) > std::max(stock_, 0))
            Add(-1, "deck", "deck has " + std::to_string(pieces.size()) + " pieces for " + std::to_string(stock_) +
                                " stock cards");
        if (context_.mode == Mode::kBowling && reserve_ < kBowlingReservePiles)
            Add(-1, "reserve", "a bowling frame needs at least 2 reserve piles so a second ball can follow");
    }

    // Keeps the cards in document order. Positions in the file are relative to the board, so the
    // offset is added to make the boxes comparable with the screen and with the table rows.
    void ReadCards(const pugi::xml_node& root)
    {
        for (const pugi::xml_node node : root.children("card")) {
            LevelCard card;
            card.desc.LoadFromXml(node);
            card.node = node;
            card.box = {card.desc.position.x + context_.offsetX, card.desc.position.y + context_.offsetY,
                        card.desc.angle};
            cards_.push_back(card);
        }
    }

    // Checks each card by itself and builds index_ on the way. Cards with a bad or repeated id
    // stay in cards_ and take part in the later checks.
    void CheckCards()
    {
        std::map<int32_t, int> seen;
        for (const LevelCard& card : cards_) {
            const int32_t id = card.desc.id;
            for (const char* name : kCardAttributes) {
                if (!card.node.attribute(name))
                    Add(id, "attribute", std::string("the card has no ") + name);
            }
            if (id < 0 || id > kMaxCardId)
                Add(id, "id", "id " + std::to_string(id) + " is outside 0..10000");
            // Reports at the second use and not again, so an id used three times gives one
            // finding.
            if (++seen[id] == 2)
                Add(id, "id", "id " + std::to_string(id) + " is used twice");
            if (card.desc.value < -1 || card.desc.value > 51)
                Add(id, "value", "assignedValue " + std::to_string(card.desc.value) + " is outside -1..51");
            // The first card with an id owns it in index_; links to a repeated id lead to that
            // card. A position is stored, found by subtracting the start of the vector from the
            // card's address.
            if (seen[id] == 1)
                index_[id] = &card - cards_.data();
        }
    }

    bool Lists(const std::vector<int32_t>& list, int32_t id) const
    {
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    // The over list of a card names the cards lying on top of it, and under names those beneath
    // it. A link has to appear at both ends, and the upper card has to be on a higher layer.
    // Cycles are searched for afterwards over the whole level.
    void CheckLinks()
    {
        for (const LevelCard& card : cards_) {
            const int32_t id = card.desc.id;
            // Handles both directions with one body: the list to walk, the opposite list to look
            // in on the target card, and the word for the message. If card 4 has 9 in over, card 9
            // must have 4 in under.
            for (const auto& [list, other, name] :
                 {std::tuple{&card.desc.under, &gcCardDesc::over, "under"},
                  std::tuple{&card.desc.over, &gcCardDesc::under, "over"}}) {
                for (int32_t target : *list) {
                    auto it = index_.find(target);
                    // Both cases end here: an unknown target has no card to look at, and a card
                    // linked to itself has no second end to compare.
                    if (it == index_.end() || target == id) {
                        Add(id, "link-target", std::string(name) + " names " + std::to_string(target) +
                                                   (target == id ? ", the card itself" : ", no card of the level"));
                        continue;
                    }
                    const LevelCard& to = cards_[it->second];
                    if (!Lists(to.desc.*other, id))
                        Add(id, "link-symmetric", std::string("lists ") + std::to_string(target) + " " + name +
                                                      " it, but " + std::to_string(target) + " does not list it back");
                    // Walking over, the target is the upper card; walking under, this card is.
                    const bool covered = std::string(name) == "over";
                    const LevelCard& top = covered ? to : card;
                    const LevelCard& bottom = covered ? card : to;
                    // Tested from the over side alone, so a link listed at both ends gives one
                    // finding instead of two. Equal layers are reported as well: a card on layer 3
                    // cannot cover another on layer 3.
                    if (top.desc.zLayer <= bottom.desc.zLayer && covered)
                        Add(top.desc.id, "link-layer", "covers " + std::to_string(bottom.desc.id) + " on layer " +
                                                           std::to_string(top.desc.zLayer) + ", not above its " +
                                                           std::to_string(bottom.desc.zLayer));
                }
            }
        }
        // Cycles along "over": a card that is, through others, over itself.
        std::vector<int> state(cards_.size(), 0);
        // Depth-first search. State 0 is not visited, 1 is on the current path and 2 is finished
        // without a cycle. Reaching a card in state 1 closes a loop: with 1 under 2, 2 under 3 and
        // 3 under 1, the walk goes 1, 2, 3 and meets 1 again. It is a std::function because a
        // plain lambda cannot call itself by name.
        std::function<bool(size_t)> visit = [&](size_t i) {
            state[i] = 1;
            for (int32_t target : cards_[i].desc.over) {
                auto it = index_.find(target);
                // Unknown targets were reported above and lead nowhere, so the walk passes over
                // them.
                if (it == index_.end())
                    continue;
                if (state[it->second] == 1)
                    return true;
                if (state[it->second] == 0 && visit(it->second))
                    return true;
            }
            state[i] = 2;
            return false;
        };
        for (size_t i = 0; i < cards_.size(); ++i) {
            // Cards finished by an earlier walk are skipped, so a card is not walked again from a
            // new start.
            if (state[i] == 0 && visit(i))
                Add(cards_[i].desc.id, "link-cycle", "its over links lead back to a card they started from");
        }
    }

    // One mention in either card's lists is enough. A link missing at its other end is reported by
    // CheckLinks, and it should not appear a second time as an unlinked overlap.
    bool Linked(const LevelCard& a, const LevelCard& b) const
    {
        return Lists(a.desc.over, b.desc.id) || Lists(a.desc.under, b.desc.id) || Lists(b.desc.over, a.desc.id) ||
               Lists(b.desc.under, a.desc.id);
    }

    // Compares links with positions in both directions: cards that meet need a link, and linked
    // cards need to meet. Then each card is held against the screen and against the table's piles.
    void CheckGeometry()
    {
        for (size_t i = 0; i < cards_.size(); ++i) {
            // Starting at i + 1 takes each pair once and leaves out a card with itself. The
            // finding is filed under the card that comes first in the document.
            for (size_t j = i + 1; j < cards_.size(); ++j) {
                const bool meet = Meet(cards_[i].box, cards_[j].box);
                const bool linked = Linked(cards_[i], cards_[j]);
                if (meet && !linked)
                    Add(cards_[i].desc.id, "unlinked-overlap",
                        "meets card " + std::to_string(cards_[j].desc.id) + " but no link joins them");
                if (linked && !meet)
                    Add(cards_[i].desc.id, "link-apart",
                        "is linked to card " + std::to_string(cards_[j].desc.id) + " but they do not meet");
            }
        }
        const Rect screen{0.0f, 0.0f, kScreenWidth, kScreenHeight};
        for (const LevelCard& card : cards_) {
            // The turned card and its upright rectangle reach to different places once the angle
            // is not 0, so both have to fit. The break keeps it to one finding per card.
            for (const Rect& r : {DrawnBounds(card.box), MouseRect(card.box)}) {
                if (r.left < screen.left || r.top < screen.top || r.right > screen.right || r.bottom > screen.bottom) {
                    Add(card.desc.id, "screen", "reaches beyond the 1024 x 768 screen");
                    break;
                }
            }
            // The table rows are optional in the context; without them the other checks still run.
            if (!context_.rows)
                continue;
            for (const TableRow& row : *context_.rows) {
                bool hit = false;
                for (const Rect& pile : row.piles) {
                    // A pile is hit if either the upright rectangle or the turned outline of the
                    // card meets it. The corners of a turned card can reach a pile that the
                    // upright rectangle misses, and the other way round.
                    if (RectsMeet(pile, MouseRect(card.box)) ||
                        OrientedMeet(CardShape(card.box, 0.0f), RectShape(pile)))
                        hit = true;
                }
                // Stops at the first row that is hit, so a card blocked for several slot counts
                // gives one finding. With rows in the rising order TableRows builds, it names the
                // smallest such count.
                if (hit) {
                    Add(card.desc.id, "table-row",
                        "meets the table row of " + std::to_string(row.slots) + " slot" + (row.slots == 1 ? "" : "s"));
                    break;
                }
            }
        }
    }

    // Compares totals over the whole level. Bonus cards are counted against the cards that are not
    // special: 12 cards with 10 special ones leave 2, so a bonus number of 3 is reported.
    void CheckCounts()
    {
        int32_t specials = 0;
        for (const LevelCard& card : cards_)
            specials += card.desc.isSpecial ? 1 : 0;
        const int64_t ordinary = static_cast<int64_t>(cards_.size()) - specials;
        if (specials == 0)
            Add(-1, "special", "the level has no special card");
        if (context_.mode == Mode::kBowling && specials != kBowlingSpecials)
            Add(-1, "special", "a bowling frame needs exactly 10 special cards, not " + std::to_string(specials));
        // bonus_ is unsigned, so both sides are compared as int64_t to keep the comparison signed.
        if (static_cast<int64_t>(bonus_) > ordinary)
            Add(-1, "bonus", std::to_string(bonus_) + " bonus cards for " + std::to_string(ordinary) +
                                 " cards that are not special");
    }

    const pugi::xml_document& document_;
    const Context& context_;
    std::vector<Finding> findings_;
    std::vector<LevelCard> cards_;
    // Card id to position in cards_. Positions stay right as long as cards_ is not reordered after
    // CheckCards.
    std::map<int32_t, size_t> index_;
    int32_t levelNumber_ = 0;
    uint32_t bonus_ = 0;
    int32_t stock_ = 0;
    int32_t reserve_ = 0;
};

// Returns false when the file cannot be opened and then leaves text as it was. An empty file is a
// success with an empty text. Binary mode hands the bytes on without newline translation.
bool ReadText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Sets the file of each finding, replacing what was there; it does not put text in front of it.
void Prefix(std::vector<Finding>& findings, const std::string& file)
{
    for (Finding& f : findings)
        f.file = file;
}

} // namespace

// ---------------------------------------------------------------- geometry

bool DrawnMeet(const Box& a, const Box& b, float grow)
{
    // Both cards grow, so two upright cards side by side still meet across a gap of up to 2 *
    // grow.
    return OrientedMeet(CardShape(a, grow), CardShape(b, grow));
}

// Ignores the angles. Two upright rectangles of equal size meet when their centres are at most one
// full width apart across and one full height apart down, each widened by grow on both cards.
bool MouseMeet(const Box& a, const Box& b, float grow)
{
    return std::fabs(a.x - b.x) <= kCardWidth + 2 * grow && std::fabs(a.y - b.y) <= kCardHeight + 2 * grow;
}

// The smallest upright rectangle around the turned card. The absolute values make it hold for
// angles in any quadrant. At a quarter turn c is about 0 and s is 1, so the half width becomes
// half the card's height.
Rect DrawnBounds(const Box& card)
{
    const float c = std::fabs(std::cos(card.angle));
    const float s = std::fabs(std::sin(card.angle));
    const float hx = kCardWidth / 2 * c + kCardHeight / 2 * s;
    const float hy = kCardWidth / 2 * s + kCardHeight / 2 * c;
    return {card.x - hx, card.y - hy, card.x + hx, card.y + hy};
}

// The angle is left out on purpose of the result: this rectangle stays upright however the card is
// turned.
Rect MouseRect(const Box& card)
{
    return {card.x - kCardWidth / 2, card.y - kCardHeight / 2, card.x + kCardWidth / 2, card.y + kCardHeight / 2};
}

// Closed rectangles: a shared edge or corner counts as meeting, as it does in OrientedMeet.
bool RectsMeet(const Rect& a, const Rect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The smallest rectangle holding both, including any space between them.
Rect Union(const Rect& a, const Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Finds where the piles lie by setting up a real gcCardTable for each slot count and asking it, so
// the rules follow the game's own layout. The event hub and the chain mode are global, so both are
// saved first and put back at the end. If minSlots is above maxSlots the result is empty.
std::vector<TableRow> TableRows(const pugi::xml_node& settingsRoot, int32_t minSlots, int32_t maxSlots)
{
    std::vector<TableRow> rows;
    KEL::KCEventHub* hubBefore = GetEventHub();
    const int32_t chainBefore = IsChainMode();
    SetChainMode(0);
    for (int32_t slots = minSlots; slots <= maxSlots; ++slots) {
        // Each slot count gets its own hub and table. The hub is set before the table is built,
        // and being declared first it is also destroyed last.
        KEL::KCEventHub hub;
        SetEventHub(&hub);
        gcCardTable table(nullptr);
        table.ApplySettings(settingsRoot);
        // The slot count is announced as a property change through the hub, after the settings
        // have been applied.
        KEL::gPlist counters;
        counters.SetInt("player_slots_amount", slots);
        hub.DispatchPlistEvent(KEL::kEventPropertyChanged, false, "player_slots_amount", counters);
        TableRow row;
        row.slots = slots;
        auto pileRect = [](const gcPile& pile) {
            const KEL::KS_VEC2f at = pile.GetPosition();
            Rect r = MouseRect({at.x, at.y, 0.0f});
            // The loop includes its upper end, so a pile that draws 3 cards contributes positions
            // 0 to 3. The cap of 64 keeps the loop short when the draw limit is very large.
            const uint32_t fanned = std::min<uint32_t>(pile.GetMaxDrawCards(), 64);
            for (uint32_t i = 0; i <= fanned; ++i) {
                const KEL::KS_VEC2f p = pile.CardPosition(i);
                r = Union(r, MouseRect({p.x, p.y, 0.0f}));
            }
            return r;
        };
        row.piles.push_back(pileRect(table.GetStock()));
        // The counter beside the stock: a box for a few digits about its point.
        if (const KEL::KC_GUI_WLABEL* label = table.GetLabel()) {
            // The label's position is taken relative to the stock, so the two are added. A table
            // without a label simply gives a row without this box.
            const KEL::KS_VEC2f at = table.GetStock().GetPosition() + label->GetTransform()->GetPositionXY();
            row.piles.push_back({at.x - kLabelWidth / 2, at.y - kLabelHeight / 2, at.x + kLabelWidth / 2,
                                 at.y + kLabelHeight / 2});
        }
        for (size_t i = 0; i < table.GetSlotCount(); ++i)
            row.piles.push_back(pileRect(table.GetSlot(i)));
        rows.push_back(row);
        // The hub ends with this round of the loop, so the global pointer is cleared before it
        // would point to a destroyed object.
        SetEventHub(nullptr);
    }
    SetEventHub(hubBefore);
    SetChainMode(chainBefore);
    return rows;
}

// Overwrites x and y in every case. Without a transform node they get the position of a
// default-constructed transform.
void BoardOffset(const pugi::xml_node& settingsRoot, float& x, float& y)
{
    KEL::KS_TRANSFORM3 transform;
    if (const pugi::xml_node node = settingsRoot.child("gameprocess").child("transform"))
        transform.Parse(node.text().as_string());
    x = transform.position.x;
    y = transform.position.y;
}

// Gives a line such as "a.xml: card 7: id: ..."; an empty file or a card of -1 leaves out its
// part.
std::string Format(const Finding& f)
{
    std::string text = f.file.empty() ? std::string() : f.file + ": ";
    if (f.card >= 0 || f.rule != "root") {
        if (f.card != -1)
            text += "card " + std::to_string(f.card) + ": ";
    }
    return text + f.rule + ": " + f.message;
}

// ---------------------------------------------------------------- levels

std::vector<Finding> LintLevel(const pugi::xml_document& document, const Context& context)
{
    return LevelLinter(document, context).Run();
}

// A text that does not parse gives a single "xml" finding, and no other rule runs on it.
std::vector<Finding> LintLevelText(const std::string& text, const Context& context)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        return {{"", -1, "xml", parsed.description()}};
    return LintLevel(document, context);
}

// ---------------------------------------------------------------- certificates

bool ParseCertificate(const std::string& text, std::vector<Move>& moves, std::string* error)
{
    // Starts from an empty list. After a failure it holds the moves read before the bad line, and
    // error, if given, holds that line.
    moves.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Skips empty lines and those with "#" in the first column. A line of spaces is neither,
        // so it is rejected as unreadable.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        Move move;
        std::string a, b, rest;
        // Reading one more word has to fail, so "pair 3 7 9" is rejected. The kinds are compared
        // first, which means a branch that does not match by name has taken no words from the
        // stream.
        if (kind == "pair" && (words >> a >> b) && !(words >> rest) && IsDecimal(a, false) && IsDecimal(b, false)) {
            move = {Move::kPair, KEL::StringToInt(a), KEL::StringToInt(b)};
        } else if (kind == "chain" && (words >> a) && !(words >> rest) && IsDecimal(a, false)) {
            move = {Move::kChain, KEL::StringToInt(a), -1};
        } else if (kind == "deal" && !(words >> rest)) {
            move = {Move::kDeal, -1, -1};
        } else {
            if (error)
                *error = line;
            return false;
        }
        moves.push_back(move);
    }
    return true;
}

// Plays the moves on a copy of the level's cards and records the first thing that goes wrong. A
// card's value modulo 13 is its rank.
std::vector<Finding> CheckCertificate(const pugi::xml_document& level, const std::vector<Move>& moves, Mode mode)
{
    std::vector<Finding> findings;
    auto add = [&](int32_t card, const std::string& message) { findings.push_back({"", card, "certificate", message}); };
    const pugi::xml_node root = level.document_element();
    std::vector<gcCardDesc> cards;
    std::map<int32_t, size_t> index;
    for (const pugi::xml_node node : root.children("card")) {
        gcCardDesc d;
        d.LoadFromXml(node);
        // emplace keeps the first card of a repeated id, the same choice LevelLinter makes for its
        // index.
        index.emplace(d.id, cards.size());
        cards.push_back(d);
    }
    std::set<int32_t> removed;
    // A card is free once the cards listed in its over have been removed; an empty list is free
    // from the start. An id there that belongs to no card can never be removed, so it keeps the
    // card blocked.
    auto isFree = [&](const gcCardDesc& d) {
        return std::all_of(d.over.begin(), d.over.end(), [&](int32_t id) { return removed.count(id) != 0; });
    };
    // Returns the card if it can be played now, else records why not and returns null. The pointer
    // leads into cards, which must not grow during the replay.
    auto playable = [&](int32_t id, size_t step) -> const gcCardDesc* {
        auto it = index.find(id);
        const std::string at = "move " + std::to_string(step + 1) + ": ";
        if (it == index.end()) {
            add(id, at + "no such card");
            return nullptr;
        }
        const gcCardDesc& d = cards[it->second];
        if (removed.count(id)) {
            add(id, at + "already removed");
            return nullptr;
        }
        if (!isFree(d)) {
            add(id, at + "not free");
            return nullptr;
        }
        // The certificate must hold for every shuffle, so a card without a preset value cannot
        // take part.
        if (d.value < 0 || d.value > 51) {
            add(id, at + "has no preset value, so the shuffle decides it");
            return nullptr;
        }
        return &d;
    };
    const std::vector<std::string> deck = Pieces(root.attribute("deck").as_string());
    size_t dealt = 0;
    int32_t chain = -1;
    // The first chain card is the first piece of the deck. It counts as dealt, so the next deal
    // takes the second piece.
    if (mode == Mode::kChain) {
        if (deck.empty())
            add(-1, "the first chain card has no preset value");
        else
            chain = KEL::StringToInt(deck[dealt++]);
    }
    const int32_t stock = KEL::StringToInt(root.attribute("numberOfCardsInStockPile").as_string());
    // The first finding ends the replay, because later moves depend on the state this one should
    // have left. That is why the branches below can just continue after add.
    for (size_t step = 0; step < moves.size() && findings.empty(); ++step) {
        const Move& move = moves[step];
        const std::string at = "move " + std::to_string(step + 1) + ": ";
        // A deal needs both a preset piece and a card in the stock. With three pieces and a stock
        // of 2, the first chain card and one deal are possible.
        if (move.kind == Move::kDeal) {
            if (mode != Mode::kChain)
                add(-1, at + "a pair certificate deals nothing, so it holds for any slot count");
            else if (dealt >= deck.size() || static_cast<int64_t>(dealt) >= stock)
                add(-1, at + "the stock has no preset card left to deal");
            else
                chain = KEL::StringToInt(deck[dealt++]);
            continue;
        }
        // True when the move does not fit the mode: a pair in a chain level, or a chain move in
        // one of the other modes.
        if ((move.kind == Move::kPair) != (mode != Mode::kChain)) {
            add(-1, at + (mode == Mode::kChain ? "a pair in a chain level" : "a chain move in a pair level"));
            continue;
        }
        if (move.kind == Move::kPair) {
            // Has to be tested by itself: a card would pass playable twice and match its own rank,
            // as nothing is removed until both are accepted.
            if (move.a == move.b) {
                add(move.a, at + "a card cannot pair with itself");
                continue;
            }
            const gcCardDesc* a = playable(move.a, step);
            // The second card is looked up only if the first is playable, so a move gives at most
            // one finding.
            const gcCardDesc* b = a ? playable(move.b, step) : nullptr;
            if (!a || !b)
                continue;
            // Equal ranks pair whatever the suit: 5 and 18 both leave 5.
            if (a->value % 13 != b->value % 13) {
                add(move.a, at + "its rank differs from card " + std::to_string(move.b) + "'s");
                continue;
            }
            // Both cards were checked before either is removed, so a card cannot be paired with
            // the one that covers it.
            removed.insert(move.a);
            removed.insert(move.b);
        } else {
            const gcCardDesc* a = playable(move.a, step);
            if (!a)
                continue;
            // A remainder of 1 or 12 means neighbouring ranks, whichever value is larger. 30 and 3
            // differ by 27, which leaves 1 (ranks 4 and 3); 14 and 2 differ by 12 (ranks 1 and 2).
            // Ranks 12 and 0 are neighbours too.
            const int32_t d = std::abs(a->value - chain) % 13;
            if (chain < 0 || (d != 1 && d != 12)) {
                add(move.a, at + "its rank is not next to the chain card's");
                continue;
            }
            chain = a->value;
            removed.insert(move.a);
        }
    }
    // A replay without findings must also have removed the special cards. Other cards may remain,
    // and the first special one left is enough to report.
    if (findings.empty()) {
        for (const gcCardDesc& d : cards) {
            if (d.isSpecial && !removed.count(d.id)) {
                add(d.id, "a special card the certificate leaves");
                break;
            }
        }
    }
    return findings;
}

// ---------------------------------------------------------------- trees

std::vector<Finding> LintTree(const fs::path& tree, Mode mode, const fs::path& certificates,
                              const pugi::xml_node& settingsRoot)
{
    std::vector<Finding> findings;
    auto add = [&](const std::string& file, const std::string& rule, const std::string& message) {
        findings.push_back({file, -1, rule, message});
    };
    // Measured once for the whole tree. The contexts below keep a pointer to this vector, so it
    // must stay alive until the last level is checked.
    const std::vector<TableRow> rows = TableRows(settingsRoot);
    float offsetX = 0.0f, offsetY = 0.0f;
    BoardOffset(settingsRoot, offsetX, offsetY);

    // The packs the game finds: Pack01, Pack02, ... up to the first gap.
    int32_t packs = 0;
    while (true) {
        char name[16];
        std::snprintf(name, sizeof name, "Pack%02d", packs + 1);
        if (!fs::is_directory(tree / name))
            break;
        ++packs;
    }
    if (packs == 0)
        add(tree.string(), "pack-folders", "no Pack01 folder");
    // Iterating a folder that does not exist would throw, so this is tested first.
    if (fs::is_directory(tree)) {
        for (const auto& entry : fs::directory_iterator(tree)) {
            const std::string name = entry.path().filename().string();
            const int64_t n = PackNumber(name);
            if (n < 0)
                continue;
            char expected[24];
            // Writes the number back the way the game spells it: "Pack1" gives 1 and then
            // "Pack01", which differs, so it is reported. "Pack05" is spelled right but is
            // reported when the packs end at 3.
            std::snprintf(expected, sizeof expected, "Pack%02lld", static_cast<long long>(n));
            if (name != expected || n < 1 || n > packs)
                add((tree / name).string(), "pack-folders", "the game never reads it (Pack01 to Pack" +
                                                                 std::string(packs < 10 ? "0" : "") +
                                                                 std::to_string(packs) + " come without a gap)");
        }
    }

    std::set<std::string> names;
    // The certificate paths that listed levels expect, used at the end to find certificates
    // without a level.
    std::set<fs::path> certified;
    for (int32_t p = 1; p <= packs; ++p) {
        char folderName[16];
        std::snprintf(folderName, sizeof folderName, "Pack%02d", p);
        const fs::path folder = tree / folderName;
        const fs::path descriptionPath = folder / "Description.xml";
        pugi::xml_document description;
        // A pack whose description does not load is skipped, so its levels add nothing to
        // certified and any certificates kept for it are reported at the end too.
        if (!description.load_file(descriptionPath.c_str())) {
            add(descriptionPath.string(), "pack-files", "missing or not well formed");
            continue;
        }
        const pugi::xml_node root = description.document_element();
        if (!root.child("resource_list"))
            add(descriptionPath.string(), "pack-files", "no resource_list");
        const pugi::xml_node pack = root.child("pack");
        const std::string name = pack.attribute("name").as_string();
        if (name.empty())
            add(descriptionPath.string(), "pack-name", "the pack has no name");
        else if (!names.insert(name).second)
            add(descriptionPath.string(), "pack-name", "the name \"" + name + "\" is another pack's too");
        for (const char* attribute : {"name_in_game", "score_2_win"}) {
            if (!pack.attribute(attribute))
                add(descriptionPath.string(), "pack-files", std::string("the pack has no ") + attribute);
        }
        int32_t position = 0;
        for (const pugi::xml_node entry : pack.child("levels").children()) {
            if (entry.type() != pugi::node_element)
                continue;
            // Counted before the file is looked for, so a missing level still takes its number and
            // those after it keep theirs. CheckHeader compares levelNumber with this position.
            ++position;
            const std::string file = entry.attribute("file").as_string();
            const fs::path levelPath = folder / file;
            if (file.empty() || !fs::is_regular_file(levelPath)) {
                add(descriptionPath.string(), "pack-files", "level " + std::to_string(position) + " (\"" + file +
                                                                "\") is not in the folder");
                continue;
            }
            std::string text;
            ReadText(levelPath, text);
            Context context{mode, position, &rows, offsetX, offsetY};
            std::vector<Finding> level = LintLevelText(text, context);
            Prefix(level, levelPath.string());
            findings.insert(findings.end(), level.begin(), level.end());

            // The certificate has the level's file name with the extension changed, in a folder
            // named like the pack: Pack01/a.xml goes with Pack01/a.txt.
            const fs::path certificate = certificates / folderName / (levelPath.stem().string() + ".txt");
            // Entered before the file is read, so a certificate that cannot be parsed is not also
            // reported as belonging to no level.
            certified.insert(certificate.lexically_normal());
            std::string moves;
            if (!ReadText(certificate, moves)) {
                add(levelPath.string(), "certificate", "no certificate at " + certificate.string());
                continue;
            }
            std::vector<Move> parsed;
            std::string bad;
            if (!ParseCertificate(moves, parsed, &bad)) {
                add(certificate.string(), "certificate", "cannot read the line \"" + bad + "\"");
                continue;
            }
            pugi::xml_document document;
            // Parsed again because LintLevelText keeps its document to itself. A failure was
            // already reported there as an "xml" finding, so nothing is added here.
            if (!document.load_buffer(text.data(), text.size()))
                continue;
            std::vector<Finding> played = CheckCertificate(document, parsed, mode);
            Prefix(played, certificate.string());
            findings.insert(findings.end(), played.begin(), played.end());
        }
        if (position == 0)
            add(descriptionPath.string(), "pack-files", "the pack lists no level");
    }
    // Certificates of levels that do not exist.
    if (fs::is_directory(certificates)) {
        for (const auto& entry : fs::directory_iterator(certificates)) {
            // Looks into folders named like packs and leaves anything else beside them alone.
            if (!entry.is_directory() || PackNumber(entry.path().filename().string()) < 0)
                continue;
            for (const auto& file : fs::directory_iterator(entry.path())) {
                // Both sides are normalized, so that paths written differently, such as a/./b and
                // a/b, compare equal. An entry of any other name or extension in the folder is
                // reported as well.
                if (!certified.count(file.path().lexically_normal()))
                    add(file.path().string(), "certificate", "no level of the tree has this certificate");
            }
        }
    }
    return findings;
}

} // namespace LevelRules
