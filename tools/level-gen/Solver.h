#pragma once
// From a layout to a level: the links that the geometry makes, a removal
// order that the links allow, the special cards, and values assigned
// backwards from the order so that it stays legal whatever the deck
// deals (every card of the order has a preset value).
#include "tools/level-gen/Layouts.h"
#include "tools/level-gen/Random.h"

#include <cstdint>
#include <string>
#include <vector>

struct GenCard {
    int32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
    double angle = 0.0; // degrees, in half degrees
    int32_t z = 1;
    int32_t value = -1;
    bool special = false;
    std::vector<int32_t> under; // ids
    std::vector<int32_t> over;
};

// One move of the certificate: a pair, a chain card or a deal.
struct Step {
    enum Kind { kPair, kChain, kDeal } kind = kPair;
    int32_t a = -1; // card indices
    int32_t b = -1;
    std::vector<int32_t> freeBefore; // the free cards just before the move
};

struct GenLevel {
    std::vector<GenCard> cards;
    std::vector<Step> steps;
    std::vector<int32_t> deck; // chain: the stock's preset values, top first
};

// Places the layout's cards (rounded to whole pixels and half degrees)
// with ids 1, 2, ... in order and links every two that meet, the higher
// layer over the lower. Two cards that barely meet are moved a pixel or
// two until each pair clearly meets or clearly does not. False when that
// does not settle, or two that meet share a layer.
bool PlaceAndLink(const Layout& layout, GenLevel& level, LevelRandom& random);

// A pair order: two free cards at a time, deep cards first; stops when
// fewer than two cards are free. The best of a few tries.
void PairOrder(GenLevel& level, LevelRandom& random);
// A chain order: runs of minRun..maxRun free cards, a deal between runs.
void ChainOrder(GenLevel& level, LevelRandom& random, int32_t minRun, int32_t maxRun);

// Marks `count` of the ordered cards special (as many as there are at
// most) and drops the moves after the last one that removes a special
// card. Returns the number marked.
int32_t ChooseSpecials(GenLevel& level, LevelRandom& random, int32_t count);

// Ranks from the last move back to the first: a pair's two cards share a
// rank, a chain card is next in rank to the card or deal before it.
// With probability `ambiguity` a rank may repeat one that another free
// card already shows; otherwise ranks that would offer a second move are
// avoided where possible. Suits spread the values over the 52 faces.
void AssignValues(GenLevel& level, LevelRandom& random, double ambiguity, bool chain);

// The certificate's lines.
std::string CertificateText(const GenLevel& level);
