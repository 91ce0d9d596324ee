/*
 * Turns a layout into a playable level in stages that share one GenLevel: cards on whole pixels
 * with their links, an order in which free cards can be taken, the special cards, and values that
 * make the order legal. The stages must run in that sequence, since the orders need the links, the
 * choice of specials shortens the steps, and values go just to the cards of the steps that remain.
 * Board replays the removals for both kinds of order. Links hold card ids while steps hold indices
 * into the cards; an id is its index plus one.
 */
#include "tools/level-gen/Solver.h"

#include "tools/level-lint/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// Cards that meet must overlap by a visible amount: with their rectangles
// narrowed by this much on every side they still meet. Cards that do not
// meet may lie as close as they like, past a hair for rounding.
constexpr float kOverlap = 1.5f;
// Keeps a pair whose edges all but touch from counting as apart, where a rounding difference could
// turn the answer round.
constexpr float kHair = 0.05f;

// The card's place as the game reads it back from the file (the angle
// through the same float conversion), so the links agree with the rules.
LevelRules::Box BoxOf(const GenCard& c)
{
    const double degrees = c.angle;
    return {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(degrees * 0.017453292519943295)};
}

// The removal state of a level: which cards are gone and how many cards
// still lie over each.
class Board {
public:
    // Translates the ids of the links into indices once, so that the search loops work on plain
    // vectors. The links must name cards of this level, since looking up an unknown id would add
    // it to the map with index 0.
    explicit Board(const GenLevel& level) : level_(level), removed_(level.cards.size(), false)
    {
        std::map<int32_t, int32_t> byId;
        for (size_t i = 0; i < level.cards.size(); ++i)
            byId[level.cards[i].id] = static_cast<int32_t>(i);
        under_.resize(level.cards.size());
        covering_.resize(level.cards.size(), 0);
        for (size_t i = 0; i < level.cards.size(); ++i) {
            for (int32_t id : level.cards[i].under)
                under_[i].push_back(byId[id]);
            // The number of links from above is the starting count; the card comes free when
            // Remove has brought it down to 0.
            covering_[i] = static_cast<int32_t>(level.cards[i].over.size());
        }
        // The depth counts the different cards below a card, at any distance, by walking the links
        // down from it. The set keeps a card reached by two ways from counting twice: a card over
        // two others that both lie on a fourth has depth 3.
        depth_.resize(level.cards.size(), 0);
        for (size_t i = 0; i < level.cards.size(); ++i) {
            std::set<int32_t> below;
            std::vector<int32_t> todo = under_[i];
            while (!todo.empty()) {
                const int32_t j = todo.back();
                todo.pop_back();
                if (below.insert(j).second)
                    todo.insert(todo.end(), under_[static_cast<size_t>(j)].begin(), under_[static_cast<size_t>(j)].end());
            }
            // The depth is never updated, and need not be while just free cards are removed:
            // whatever lies below a card still on the board is covered, so it is still there too.
            depth_[i] = static_cast<int32_t>(below.size());
        }
    }
    // Lists the cards in index order, so the same state and the same random numbers lead to the
    // same pick.
    std::vector<int32_t> Free() const
    {
        std::vector<int32_t> free;
        for (size_t i = 0; i < removed_.size(); ++i) {
            if (!removed_[i] && covering_[i] == 0)
                free.push_back(static_cast<int32_t>(i));
        }
        return free;
    }
    // Call it once for a card, and for a free one. A second call would lower the counts below
    // again and free cards that are still covered.
    void Remove(int32_t i)
    {
        removed_[static_cast<size_t>(i)] = true;
        for (int32_t j : under_[static_cast<size_t>(i)])
            --covering_[static_cast<size_t>(j)];
    }
    int32_t Depth(int32_t i) const { return depth_[static_cast<size_t>(i)]; }
    const std::vector<int32_t>& Under(int32_t i) const { return under_[static_cast<size_t>(i)]; }

private:
    const GenLevel& level_;
    std::vector<bool> removed_;
    std::vector<std::vector<int32_t>> under_;
    std::vector<int32_t> covering_;
    std::vector<int32_t> depth_;
};

// A free card picked with weight growing with what lies under it, so the
// order digs into deep piles before it runs out of free cards.
int32_t PickFree(const std::vector<int32_t>& free, const Board& board, LevelRandom& random, int32_t skip = -1)
{
    // The weight is (1 + depth) to the power 1.5: 1 for a card with nothing below it, 8 for one
    // with three cards below it. The skipped card gets 0, so the second card of a pair cannot be
    // the first one again.
    double total = 0.0;
    std::vector<double> weights;
    for (int32_t i : free) {
        const double w = i == skip ? 0.0 : std::pow(1.0 + board.Depth(i), 1.5);
        weights.push_back(w);
        total += w;
    }
    // The pick walks along the weights laid end to end. With weights 1 and 8 and a pick of 4, the
    // first card takes 1 off and the second is chosen, as 3 is below 8.
    double pick = random.Unit() * total;
    for (size_t k = 0; k < free.size(); ++k) {
        if (weights[k] <= 0.0)
            continue;
        if (pick < weights[k])
            return free[k];
        pick -= weights[k];
    }
    // Rounding in the subtractions can leave a pick just past the last weight; the last card that
    // may be taken then stands in.
    for (size_t k = free.size(); k-- > 0;) {
        if (free[k] != skip)
            return free[k];
    }
    // Reached when the list is empty or holds nothing but the skipped card; the callers check the
    // number of free cards first.
    return -1;
}

} // namespace

bool PlaceAndLink(const Layout& layout, GenLevel& level, LevelRandom& random)
{
    level.cards.clear();
    for (size_t i = 0; i < layout.cards.size(); ++i) {
        const Placed& p = layout.cards[i];
        GenCard c;
        c.id = static_cast<int32_t>(i) + 1;
        c.x = static_cast<int32_t>(std::lround(p.x));
        c.y = static_cast<int32_t>(std::lround(p.y));
        // Rounds to half degrees: 17.3 doubles to 34.6, rounds to 35 and becomes 17.5.
        double angle = std::round(p.angle * 2.0) / 2.0;
        if (angle > 180.0)
            angle -= 360.0;
        // A small negative angle rounds to negative zero, which compares equal to zero and is
        // replaced by plain zero here.
        c.angle = angle == 0.0 ? 0.0 : angle;
        c.z = p.z;
        level.cards.push_back(c);
    }
    const size_t n = level.cards.size();
    // Filled for i < j alone; the linking loop below reads the same half.
    std::vector<std::vector<bool>> meet(n, std::vector<bool>(n, false));
    bool settled = false;
    // A nudge can spoil a pair tested earlier in the same round, so one full round without a nudge
    // is needed. The meet table then describes the final positions, as nothing moved while it was
    // filled. After 80 rounds the layout is given up.
    for (int32_t round = 0; round < 80 && !settled; ++round) {
        settled = true;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                GenCard& a = level.cards[i];
                GenCard& b = level.cards[j];
                // Narrowed cards that still meet are a clear overlap, and widened cards that do
                // not meet are clearly apart. A pair that fails both tests lies in the band
                // between and has to move.
                const bool clearlyMeet = LevelRules::Meet(BoxOf(a), BoxOf(b), -kOverlap);
                const bool clearlyApart = !LevelRules::Meet(BoxOf(a), BoxOf(b), kHair);
                meet[i][j] = clearlyMeet;
                if (clearlyMeet || clearlyApart)
                    continue;
                // Nudge the card in front a little and look again.
                GenCard& top = a.z >= b.z ? a : b;
                // Either offset may come out as 0, even both; the pair is then simply tested again
                // in the next round. On equal layers the card with the lower index moves.
                top.x += random.Int(-2, 2);
                top.y += random.Int(-2, 2);
                settled = false;
            }
        }
    }
    if (!settled) {
        if (std::getenv("LEVEL_GEN_TRACE"))
            std::fprintf(stderr, "    nudging did not settle\n");
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (!meet[i][j])
                continue;
            GenCard& a = level.cards[i];
            GenCard& b = level.cards[j];
            // Without a higher and a lower card the link would have no direction. The links made
            // so far stay in the level, so a caller that gets false has to discard it.
            if (a.z == b.z)
                return false;
            // Each link is written on both cards. As it runs from a higher layer to a lower one,
            // links cannot form a circle, and some card is free as long as one is left.
            GenCard& top = a.z > b.z ? a : b;
            GenCard& bottom = a.z > b.z ? b : a;
            top.under.push_back(bottom.id);
            bottom.over.push_back(top.id);
        }
    }
    for (GenCard& c : level.cards) {
        std::sort(c.under.begin(), c.under.end());
        std::sort(c.over.begin(), c.over.end());
    }
    return true;
}

void PairOrder(GenLevel& level, LevelRandom& random)
{
    std::vector<Step> best;
    // Random picks can end with the remaining cards in one pile, where two are never free
    // together. The longest of up to 24 orders is kept, the earlier one on a tie.
    for (int attempt = 0; attempt < 24; ++attempt) {
        Board board(level);
        std::vector<Step> steps;
        while (true) {
            const std::vector<int32_t> free = board.Free();
            if (free.size() < 2)
                break;
            Step step;
            step.kind = Step::kPair;
            // Both cards come from the list made before either is removed, so the second is never
            // one that the first has just uncovered.
            step.a = PickFree(free, board, random);
            step.b = PickFree(free, board, random, step.a);
            step.freeBefore = free;
            board.Remove(step.a);
            board.Remove(step.b);
            steps.push_back(step);
        }
        if (steps.size() > best.size())
            best = steps;
        // Nothing longer is possible once all cards are paired or one is left over: 12 pairs are
        // the most that 25 cards allow.
        if (best.size() * 2 == level.cards.size() || best.size() * 2 + 1 == level.cards.size())
            break;
    }
    level.steps = best;
}

// Takes cards one at a time, so unlike the pair order it clears the whole board. That needs a
// minRun of at least 1, so that each run takes a card before the next deal.
void ChainOrder(GenLevel& level, LevelRandom& random, int32_t minRun, int32_t maxRun)
{
    Board board(level);
    std::vector<Step> steps;
    while (true) {
        const int32_t run = random.Int(minRun, maxRun);
        int32_t laid = 0;
        for (; laid < run; ++laid) {
            const std::vector<int32_t> free = board.Free();
            if (free.empty())
                break;
            Step step;
            step.kind = Step::kChain;
            step.a = PickFree(free, board, random);
            step.freeBefore = free;
            board.Remove(step.a);
            steps.push_back(step);
        }
        // Tested before the deal is added, so the order never ends with a deal and no two deals
        // follow each other.
        if (board.Free().empty())
            break;
        Step deal;
        deal.kind = Step::kDeal;
        deal.freeBefore = board.Free();
        steps.push_back(deal);
    }
    level.steps = steps;
}

int32_t ChooseSpecials(GenLevel& level, LevelRandom& random, int32_t count)
{
    std::vector<int32_t> ordered;
    for (const Step& s : level.steps) {
        // An index of -1 marks a slot without a card: both slots of a deal, the second of a chain
        // step.
        if (s.a >= 0)
            ordered.push_back(s.a);
        if (s.b >= 0)
            ordered.push_back(s.b);
    }
    // A random sample of the ordered cards.
    for (size_t i = ordered.size(); i > 1; --i)
        std::swap(ordered[i - 1], ordered[static_cast<size_t>(random.Int(0, static_cast<int32_t>(i) - 1))]);
    // A short order yields fewer specials than asked for; the caller learns of it from the return
    // value.
    const int32_t marked = std::min<int32_t>(count, static_cast<int32_t>(ordered.size()));
    for (int32_t k = 0; k < marked; ++k)
        level.cards[static_cast<size_t>(ordered[static_cast<size_t>(k)])].special = true;
    // The certificate ends with the move that removes the last special card.
    size_t keep = 0;
    // keep ends as the number of steps up to the last special one: with specials in steps 0 and 4
    // of seven, five steps remain. Cards of the dropped steps get no preset value later. With no
    // special card the order becomes empty.
    for (size_t i = 0; i < level.steps.size(); ++i) {
        const Step& s = level.steps[i];
        const bool special = (s.a >= 0 && level.cards[static_cast<size_t>(s.a)].special) ||
                             (s.b >= 0 && level.cards[static_cast<size_t>(s.b)].special);
        if (special)
            keep = i + 1;
    }
    level.steps.resize(keep);
    return marked;
}

void AssignValues(GenLevel& level, LevelRandom& random, double ambiguity, bool chain)
{
    std::vector<int32_t> rank(level.cards.size(), -1);
    std::vector<int32_t> uses(13, 0);
    // Picks a rank outside `avoid`, or any of the 13 when none is left or the ambiguity draw says
    // so.
    auto pickRank = [&](const std::set<int32_t>& avoid) {
        std::vector<int32_t> candidates;
        for (int32_t r = 0; r < 13; ++r) {
            if (!avoid.count(r))
                candidates.push_back(r);
        }
        if (candidates.empty() || random.Chance(ambiguity)) {
            candidates.clear();
            for (int32_t r = 0; r < 13; ++r)
                candidates.push_back(r);
        }
        // The least used ranks first, so each appears about equally often.
        int32_t least = 1 << 30;
        for (int32_t r : candidates)
            least = std::min(least, uses[static_cast<size_t>(r)]);
        std::vector<int32_t> fewest;
        for (int32_t r : candidates) {
            // Ranks used once more than the least used one also qualify, which leaves some choice
            // while the counts stay close together.
            if (uses[static_cast<size_t>(r)] <= least + 1)
                fewest.push_back(r);
        }
        return fewest[static_cast<size_t>(random.Int(0, static_cast<int32_t>(fewest.size()) - 1))];
    };
    std::vector<int32_t> chainRanks; // for the deals and the first chain card, filled below
    if (!chain) {
        // Going backwards, the cards taken later already have their ranks, so those still free
        // beside this pair can be avoided. A free card whose rank is still -1 is not taken by any
        // remaining step and has nothing to avoid.
        for (size_t i = level.steps.size(); i-- > 0;) {
            const Step& s = level.steps[i];
            std::set<int32_t> avoid;
            for (int32_t f : s.freeBefore) {
                if (f != s.a && f != s.b && rank[static_cast<size_t>(f)] >= 0)
                    avoid.insert(rank[static_cast<size_t>(f)]);
            }
            const int32_t r = pickRank(avoid);
            rank[static_cast<size_t>(s.a)] = r;
            rank[static_cast<size_t>(s.b)] = r;
            uses[static_cast<size_t>(r)] += 2;
        }
    } else {
        // Walking back: each chain card gives the card or deal before it a
        // rank next to its own; the last card of a run is free to choose.
        // Deal i (0: the first chain card, from the stock at the start).
        const size_t deals = 1 + static_cast<size_t>(std::count_if(
                                     level.steps.begin(), level.steps.end(),
                                     [](const Step& s) { return s.kind == Step::kDeal; }));
        // For the steps card, card, deal, card there are two entries: the last card fills entry 1,
        // passing the deal moves the index to 0, and the first card fills entry 0.
        chainRanks.assign(deals, -1);
        size_t dealIndex = deals - 1;
        for (size_t i = level.steps.size(); i-- > 0;) {
            const Step& s = level.steps[i];
            if (s.kind == Step::kDeal) {
                --dealIndex;
                continue;
            }
            int32_t& own = rank[static_cast<size_t>(s.a)];
            // Unset just for the last card of the order; the others received a rank from the step
            // after them.
            if (own < 0) {
                own = pickRank({});
                ++uses[static_cast<size_t>(own)];
            }
            // The chain before this move: up a rank or down one, whichever
            // offers fewer other free cards a move.
            int32_t bestRank = -1;
            int32_t bestCount = 1 << 30;
            const int32_t first = random.Int(0, 1);
            for (int32_t k = 0; k < 2; ++k) {
                // Adding 12 modulo 13 is one rank down, so the ranks form a circle: from rank 0
                // the neighbours are 1 and 12. The random start decides ties, as the second
                // candidate must be strictly better.
                const int32_t candidate = (own + (((k + first) % 2) ? 1 : 12)) % 13;
                int32_t count = 0;
                for (int32_t f : s.freeBefore) {
                    const int32_t fr = f == s.a ? -1 : rank[static_cast<size_t>(f)];
                    // Counts the other free cards that would also fit on the candidate; a
                    // difference of 12 is the step between the lowest and the highest rank.
                    if (fr >= 0 && (std::abs(fr - candidate) % 13 == 1 || std::abs(fr - candidate) % 13 == 12))
                        ++count;
                }
                if (count < bestCount) {
                    bestCount = count;
                    bestRank = candidate;
                }
            }
            // Ignores the counts and takes the candidate that was tried first.
            if (random.Chance(ambiguity))
                bestRank = (own + (first ? 1 : 12)) % 13;
            const bool fromDeal = i == 0 || level.steps[i - 1].kind == Step::kDeal;
            if (fromDeal)
                chainRanks[dealIndex] = bestRank;
            else
                rank[static_cast<size_t>(level.steps[i - 1].a)] = bestRank;
            ++uses[static_cast<size_t>(bestRank)];
        }
        for (int32_t& r : chainRanks) {
            // Covers an order without any steps, where no card has filled the first entry.
            if (r < 0)
                r = pickRank({});
        }
    }
    // Suits: the least used face of each rank.
    std::map<int32_t, int32_t> faceUses;
    auto face = [&](int32_t r, int32_t avoidSuit) {
        int32_t bestSuit = -1;
        int32_t bestUses = 1 << 30;
        const int32_t start = random.Int(0, 3);
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t suit = (start + k) % 4;
            // A value is the suit times 13 plus the rank, so 30 is suit 2, rank 4. The penalty of
            // 1000 makes the suit of the partner a last resort, which keeps the two cards of a
            // pair different.
            const int32_t used = faceUses[suit * 13 + r] + (suit == avoidSuit ? 1000 : 0);
            if (used < bestUses) {
                bestUses = used;
                bestSuit = suit;
            }
        }
        ++faceUses[bestSuit * 13 + r];
        return bestSuit * 13 + r;
    };
    // Faces are handed out in playing order. Cards outside the steps keep the value -1.
    for (const Step& s : level.steps) {
        if (s.kind == Step::kPair) {
            const int32_t va = face(rank[static_cast<size_t>(s.a)], -1);
            level.cards[static_cast<size_t>(s.a)].value = va;
            level.cards[static_cast<size_t>(s.b)].value = face(rank[static_cast<size_t>(s.b)], va / 13);
        } else if (s.kind == Step::kChain) {
            level.cards[static_cast<size_t>(s.a)].value = face(rank[static_cast<size_t>(s.a)], -1);
        }
    }
    level.deck.clear();
    for (int32_t r : chainRanks)
        level.deck.push_back(face(r, -1));
}

std::string CertificateText(const GenLevel& level)
{
    std::string text;
    // Steps hold indices but the certificate names ids, so each card is looked up.
    for (const Step& s : level.steps) {
        if (s.kind == Step::kPair)
            text += "pair " + std::to_string(level.cards[static_cast<size_t>(s.a)].id) + " " +
                    std::to_string(level.cards[static_cast<size_t>(s.b)].id) + "\n";
        else if (s.kind == Step::kChain)
            text += "chain " + std::to_string(level.cards[static_cast<size_t>(s.a)].id) + "\n";
        else
            text += "deal\n";
    }
    return text;
}
