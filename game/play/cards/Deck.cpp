/*
 * Deals values to the cards of a level, judges clicks on them, and takes cards off and puts them
 * back. A click goes through OnCardClick to the rule of the mode, which announces a match but
 * removes nothing itself; removal comes in through RemovePair or RemoveChainCard. Restoring takes
 * two steps: the removed flag is cleared at once, while the links to the cards below return only
 * when the card-back event reaches OnCardBackInPlace.
 */
#include "game/play/cards/Deck.h"

#include "engine/foundation/core/EventHub.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

void PostCard(int32_t id, gcCard* card)
{
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->DispatchCardEvent(id, false, card);
}

void PostPair(int32_t id, gcCard* a, gcCard* b)
{
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->DispatchCardPairEvent(id, false, a, b);
}

// Gives 0 for one rank in any suit (values 3 and 29 differ by 26, which leaves 0). Neighbouring
// ranks give 1 or 12, depending on the suits and the order: 12 and 13 give 1, 12 and 0 give 12.
int32_t RankDistance(const gcCard* a, const gcCard* b)
{
    return std::abs(a->GetDesc().value - b->GetDesc().value) % gcDeck::kRanks;
}

} // namespace

gcDeck::gcDeck(gcCardSheet* sheet, int32_t mode)
    : mode_(mode), sheet_(sheet)
{
    AddMethodHandler<&gcDeck::OnCardBackInPlace>(KEL::kEventCardBackInPlace, this);
    AddMethodHandler<&gcDeck::OnAddDeckDealBegins>(KEL::kEventAddDeckDealBegins, this);
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(this);
}

gcDeck::~gcDeck()
{
    Clear();
}

gcCard* gcDeck::CreateCard()
{
    const int32_t value = NextValue();
    auto* card = new gcCard(sheet_, this);
    card->SetValue(value);
    cards_.push_back(card);
    return card;
}

void gcDeck::Clear()
{
    // The list is emptied before the deletions, so a call into the deck while a card is being
    // destroyed finds no half-deleted cards.
    std::vector<gcCard*> cards;
    cards.swap(cards_);
    for (gcCard* card : cards)
        delete card;
    shoe_.clear();
    first_ = nullptr;
    second_ = nullptr;
    allowed_.clear();
    // The chain card was one of the cards just deleted; a later level
    // without a stock would otherwise match against it.
    chainCard_ = nullptr;
}

bool gcDeck::FillShoe()
{
    if (!shoe_.empty())
        return false;
    for (int32_t v = 0; v < 52; ++v)
        shoe_.push_back(v);
    return true;
}

int32_t gcDeck::NextValue()
{
    if (IsChainMode()) {
        FillShoe();
        const int32_t value = shoe_.front();
        shoe_.pop_front();
        return value;
    }
    // The pair deal counts ranks along with the shoe, so a refill must restart the count as well.
    if (FillShoe())
        ranksLeft_ = kRanks;
    const size_t n = shoe_.size();
    size_t index = 0;
    // The shoe stays sorted, and the next suit of a rank lies one block of remaining ranks further
    // on. With 52 values left, ranksLeft_ drops to 12 and index 0 deals 0; with 51 left the index
    // is 1 * 12, which holds 13; with 50 it is 2 * 12, which holds 26; with 49 it is 36, which
    // holds 39. At 48 the next rank starts with 1.
    if (n % 4 == 0)
        --ranksLeft_;
    else
        index = (4 - n % 4) * static_cast<size_t>(std::max(ranksLeft_, 0));
    // Only a shoe left half dealt by the other edition's rule could point
    // past its end.
    index = std::min(index, n - 1);
    const int32_t value = shoe_[index];
    shoe_.erase(shoe_.begin() + static_cast<std::ptrdiff_t>(index));
    return value;
}

void gcDeck::GetValues(std::vector<int32_t>& out, const std::vector<gcCard*>* cards) const
{
    const std::vector<gcCard*>& list = cards ? *cards : cards_;
    out.clear();
    for (const gcCard* card : list)
        out.push_back(card->GetDesc().value);
}

void gcDeck::ShuffleValues(const std::vector<gcCard*>* cards)
{
    std::vector<int32_t> values;
    GetValues(values, cards);
    // Fisher-Yates over the C library's generator, which the game never
    // seeds: every run deals the same sequence of shuffles.
    for (size_t i = values.size(); i > 1; --i) {
        // j may equal i - 1, which leaves a value in its place; the shuffle needs that choice to
        // reach every order.
        const size_t j = static_cast<size_t>(std::rand()) % i;
        std::swap(values[i - 1], values[j]);
    }
    AssignValues(values, cards);
}

void gcDeck::TakeJokerBack(gcCard* card)
{
    if (gPlayer_Solitaire* player = GetCurrentPlayer()) {
        player->AddCounter("player_joker_amount", 1);
        player->SubtractCounter("player_joker_counter", 1);
    }
    card->ClearJoker();
}

void gcDeck::AssignValues(const std::vector<int32_t>& values, const std::vector<gcCard*>* cards)
{
    const std::vector<gcCard*>& list = cards ? *cards : cards_;
    if (list.empty() || list.size() != values.size())
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->GetDesc().joker)
            TakeJokerBack(list[i]);
        list[i]->SetValue(values[i]);
    }
}

void gcDeck::ResetAll()
{
    // All cards are restored before the shuffle reads their values, so the values dealt out are
    // those the cards hold after Restore.
    for (gcCard* card : cards_)
        card->Restore();
    ShuffleValues();
}

void gcDeck::SetCardValue(gcCard* card, int32_t v)
{
    if (card)
        card->SetValue(v);
}

bool gcDeck::IsPairMatch(const gcCard* a, const gcCard* b) const
{
    if (!a || !b || a == b)
        return false;
    if (a->GetDesc().joker || b->GetDesc().joker)
        return true;
    return RankDistance(a, b) == 0;
}

bool gcDeck::IsChainMatch(const gcCard* a, const gcCard* b) const
{
    if (!a || !b || a == b)
        return false;
    if (a->GetDesc().joker || b->GetDesc().joker)
        return true;
    const int32_t d = RankDistance(a, b);
    return d == 1 || d == kRanks - 1;
}

bool gcDeck::Matches(const gcCard* a, const gcCard* b) const
{
    return mode_ == kModeChain ? IsChainMatch(a, b) : IsPairMatch(a, b);
}

bool gcDeck::IsAllowed(const gcCard* card) const
{
    // An empty list means no restriction, not that every card is barred.
    return allowed_.empty() ||
           std::find(allowed_.begin(), allowed_.end(), card->GetDesc().id) != allowed_.end();
}

bool gcDeck::OnCardClick(gcCard* card)
{
    return mode_ == kModeChain ? OnChainClick(card) : OnPairClick(card);
}

bool gcDeck::OnPairClick(gcCard* card)
{
    if (!card || !IsAllowed(card))
        return false;
    // Clicking the waiting card again keeps it selected and posts no second event.
    if (!first_ || card == first_) {
        if (!card->GetDesc().selected) {
            PostCard(KEL::kEventCardSelected, card);
            card->GetDesc().selected = true;
        }
        first_ = card;
        return true;
    }
    second_ = card;
    card->GetDesc().selected = true;
    if (IsPairMatch(first_, second_)) {
        // Both stay selected until they are removed.
        PostPair(KEL::kEventPairFound, first_, second_);
        // The pair now belongs to whoever handles the event; forgetting both lets the next click
        // start a new pair.
        first_ = nullptr;
        second_ = nullptr;
        return true;
    }
    // A mismatch moves the selection on instead of dropping it: the old card is let go and the
    // clicked one waits for a partner.
    first_->GetDesc().selected = false;
    first_ = card;
    second_ = nullptr;
    PostCard(KEL::kEventCardSelected, card);
    return true;
}

bool gcDeck::OnChainClick(gcCard* card)
{
    if (!card || !chainCard_ || !IsAllowed(card))
        return false;
    const bool match = IsChainMatch(chainCard_, card);
    // Goes out for a wrong card too, and before the match event, so listeners hear of every click
    // that passes the checks above.
    PostCard(KEL::kEventChainCardClicked, card);
    if (!match)
        return false;
    PostCard(KEL::kEventChainMatchFound, card);
    return true;
}

void gcDeck::ClearSelection()
{
    // second_ needs no reset here, because OnPairClick sets it back to null on every path that
    // fills it.
    if (first_)
        first_->GetDesc().selected = false;
    first_ = nullptr;
}

gcCard* gcDeck::FindById(int32_t id) const
{
    for (gcCard* card : cards_) {
        if (card->GetDesc().id == id)
            return card;
    }
    return nullptr;
}

void gcDeck::RemoveLinks(gcCard* card)
{
    const int32_t id = card->GetDesc().id;
    // Links are ids, held at both ends: a card's under list names the cards whose over lists name
    // it. Ids with no card in the deck are skipped.
    for (int32_t below : card->GetDesc().under) {
        if (gcCard* other = FindById(below))
            other->RemoveOver(id);
    }
}

void gcDeck::RestoreLinks(gcCard* card)
{
    const int32_t id = card->GetDesc().id;
    // Goes by the links the level gave the card, while RemoveLinks walks the live ones.
    for (int32_t below : card->GetInitialDesc().under) {
        if (gcCard* other = FindById(below))
            other->AddOver(id);
    }
}

bool gcDeck::RemovePair(gcCard* a, gcCard* b)
{
    if (!a || !b || a == b)
        return false;
    // The allowed list lasts until the next removal; once empty, it lets every card be clicked
    // again.
    allowed_.clear();
    // Both cards are unlinked before the event, so its listeners already see the cards below
    // without them.
    RemoveLinks(a);
    RemoveLinks(b);
    PostPair(KEL::kEventPairRemoved, a, b);
    a->Remove();
    b->Remove();
    return true;
}

bool gcDeck::RestorePair(gcCard* a, gcCard* b)
{
    if (!a || !b || a == b)
        return false;
    ClearSelection();
    // Only the flag changes here. The cards below stay unblocked until OnCardBackInPlace puts the
    // links back.
    a->GetDesc().removed = false;
    b->GetDesc().removed = false;
    PostPair(KEL::kEventPairRestored, a, b);
    return true;
}

void gcDeck::RemoveChainCard(gcCard* card)
{
    if (!card || !chainCard_)
        return;
    allowed_.clear();
    RemoveLinks(card);
    PostCard(KEL::kEventChainCardRemoved, card);
    // The removed card becomes the one that the next click is matched against. The event above
    // still goes out with the previous chain card in place.
    chainCard_ = card;
    card->Remove();
}

void gcDeck::RestoreChainCard(gcCard* card)
{
    if (!card)
        return;
    // chainCard_ stays as it is; only RemoveChainCard, SetChainCard and Clear change it.
    card->GetDesc().removed = false;
    PostCard(KEL::kEventChainCardRestored, card);
}

gcCard* gcDeck::AllowCard(int32_t id)
{
    // The id is kept even when no card has it, and from then on cards not in the list refuse
    // clicks.
    allowed_.push_back(id);
    return FindById(id);
}

void gcDeck::OnCardRemoved()
{
    if (!IsChainMode())
        return;
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->Post(KEL::kEventChainCardRemovedCheck, true);
}

void gcDeck::OnCardBackChanged()
{
    for (gcCard* card : cards_)
        card->ApplyBackLayer();
}

void gcDeck::OnCardFacesChanged()
{
    for (gcCard* card : cards_)
        card->ApplyAllLayers();
}

void gcDeck::OnCardBackInPlace(gcCard* card)
{
    if (card)
        RestoreLinks(card);
}

void gcDeck::OnAddDeckDealBegins()
{
    ClearSelection();
}
