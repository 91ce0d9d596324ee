/*
 * Keeps an ordered stack of cards and moves them between piles, either at once or as flights. A
 * flight uses the sending pile's description but is tracked by the receiving pile's queue. The
 * card is listed on the receiver as soon as its flight is queued, so counts and positions already
 * include cards still in the air. A flown card takes the receiver's face state when it lands; one
 * transferred without a flight takes it at once. Cards and origins are plain pointers, and nothing
 * here deletes them.
 */
#include "game/play/table/Pile.h"

#include "engine/foundation/window/Input.h"
#include "game/play/cards/Card.h"

#include <algorithm>

gcPile::gcPile(const std::string& name)
{
    SetPoint("position", KEL::KS_VEC2f(0.0f, 0.0f));
    SetPoint("shift_one", KEL::KS_VEC2f(0.0f, 0.0f));
    SetPoint("shift_first", KEL::KS_VEC2f(0.0f, 0.0f));
    SetInt("max_draw_cards", 1);
    SetString("back_sprite", "");
    SetString("debug_name", name);
    SetBool("is_face", false);
}

// The flight queue is not copied: its handlers point at the other pile, and its cards would be
// tracked twice.
gcPile::gcPile(const gcPile& other)
    : KEL::KCPropertyMap(other), flight_(other.flight_), backSprite_(other.backSprite_)
{
}

bool gcPile::LoadFromXml(const pugi::xml_node& node)
{
    flight_.LoadFromXml(node.child("fly_property"));
    KEL::KCPropertyMap::LoadFromXml(node.child("params"));
    // A sprite holding its picture gives it back as it is replaced.
    const bool held = backSprite_.HoldsRealTexture();
    // Must follow the loading of params, which may have changed both back_sprite and the position
    // the sprite is placed at.
    backSprite_ = KEL::G_SPRITE(Get("back_sprite").GetString());
    PlaceBackSprite();
    if (held)
        backSprite_.RestoreTexture();
    return true;
}

KEL::KS_VEC2f gcPile::GetPosition() const
{
    return Get("position").GetPoint();
}

bool gcPile::IsFace() const
{
    return Get("is_face").GetBool();
}

uint32_t gcPile::GetMaxDrawCards() const
{
    return Get("max_draw_cards").GetUInt();
}

KEL::KS_VEC2f gcPile::CardPosition(size_t i) const
{
    // The step stops growing at max_draw_cards: with 3, cards 0 to 3 get steps 0 to 3, and card 7
    // lies on card 3's place.
    const float step = static_cast<float>(std::min<uint64_t>(i, GetMaxDrawCards()));
    return GetPosition() + Get("shift_first").GetPoint() + Get("shift_one").GetPoint() * step;
}

void gcPile::PlaceBackSprite()
{
    if (KEL::KS_TRANSFORM3* transform = backSprite_.GetTransform())
        transform->SetPositionXY(GetPosition());
}

void gcPile::SetPosition(const KEL::KS_VEC2f& position)
{
    SetPoint("position", position);
    PlaceBackSprite();
    for (size_t i = 0; i < cards_.size(); ++i)
        cards_[i].card->SetPosition(CardPosition(i));
}

KEL::KS_TRANSFORM3 gcPile::TargetFor(const gcCard* card, size_t index) const
{
    // Starting from the card's own transform keeps what the pile does not set, such as its x and y
    // rotation; a flight's turn is added to that.
    KEL::KS_TRANSFORM3 target = card->GetTransform();
    target.SetPositionXY(CardPosition(index));
    target.rotation.z = 0.0f;
    return target;
}

std::vector<gcPile::Entry>::iterator gcPile::Find(const gcCard* card)
{
    return std::find_if(cards_.begin(), cards_.end(), [card](const Entry& e) { return e.card == card; });
}

bool gcPile::Holds(const gcCard* card) const
{
    return std::any_of(cards_.begin(), cards_.end(), [card](const Entry& e) { return e.card == card; });
}

void gcPile::OnCardLanded(void* pile, gcCard* card)
{
    card->SetFree(static_cast<gcPile*>(pile)->IsFace());
}

void gcPile::AddCard(gcCard* card)
{
    card->SetPosition(CardPosition(cards_.size()));
    card->SetAngle(0.0f);
    cards_.push_back({card, nullptr});
}

void gcPile::FlyCardIn(gcCard* card, const KEL::KS_VEC3f& turn)
{
    PrepareArrival();
    gcFlyProperty flight = flight_;
    // The target index is the count before the card is appended, which is the place it will hold.
    flight.SetFromToTurn(card->GetTransform(), TargetFor(card, cards_.size()), turn);
    queue_.Add(card, flight);
    cards_.push_back({card, nullptr});
}

void gcPile::MoveCardTo(gcCard* card, gcPile& dest)
{
    MoveCardTo(card, dest, this);
}

// Queues no landing handler itself: dest must have had PrepareArrival or SetHandlers called first,
// or the card may land without taking dest's face state.
void gcPile::MoveCardTo(gcCard* card, gcPile& dest, gcPile* origin)
{
    gcFlyProperty flight = flight_;
    flight.SetFromTo(card->GetTransform(), dest.TargetFor(card, dest.cards_.size()));
    dest.queue_.Add(card, flight);
    dest.cards_.push_back({card, origin});
}

void gcPile::PrepareArrival()
{
    // The null completion also replaces one that an earlier staggered move onto this pile had set.
    queue_.SetHandlers(this, nullptr, LandingHandler());
}

gcCard* gcPile::MoveTopTo(gcPile& dest)
{
    if (cards_.empty())
        return nullptr;
    dest.PrepareArrival();
    gcCard* card = cards_.back().card;
    cards_.pop_back();
    MoveCardTo(card, dest);
    return card;
}

bool gcPile::ReturnCard(gcCard* card)
{
    auto it = Find(card);
    if (it == cards_.end() || !it->origin)
        return false;
    // Read before the erase, which invalidates the iterator.
    gcPile& origin = *it->origin;
    cards_.erase(it);
    origin.PrepareArrival();
    // The card's new entry names this pile as origin, so returning it once more would bring it
    // back here.
    MoveCardTo(card, origin);
    return true;
}

void gcPile::ReturnAllToOrigin()
{
    std::vector<Entry> keep;
    std::vector<Entry> back;
    for (const Entry& entry : cards_)
        (entry.origin ? back : keep).push_back(entry);
    // The list is settled before any flight starts, because MoveCardTo appends to the origin's
    // list, and that could be this one. Going bottom first keeps the order: A, B, C arrive with C
    // on top.
    cards_ = keep;
    for (const Entry& entry : back) {
        entry.origin->PrepareArrival();
        MoveCardTo(entry.card, *entry.origin);
    }
}

bool gcPile::TransferCard(gcCard* card, gcPile& dest)
{
    auto it = Find(card);
    if (it == cards_.end())
        return false;
    cards_.erase(it);
    dest.cards_.push_back({card, this});
    // No flight means no landing handler, so the face state is set here.
    card->SetFree(dest.IsFace());
    return true;
}

void gcPile::MoveAllTo(gcPile& dest)
{
    // Taking from the top reverses the order: A, B, C (C on top) end on dest as C, B, A. The dest
    // must be another pile, or the loop would never empty this one.
    while (!cards_.empty()) {
        gcCard* card = cards_.back().card;
        card->SetPosition(dest.CardPosition(dest.cards_.size()));
        dest.cards_.push_back({card, this});
        card->SetFree(dest.IsFace());
        cards_.pop_back();
    }
}

void gcPile::MoveAllStaggered(gcPile& dest, void* user, gcFlyQueue::Completion completion)
{
    // Cards already flying to dest no longer count, so the completion waits for this batch alone.
    // If this pile is empty, nothing lands and the completion runs at the next Poll of dest's
    // queue.
    dest.queue_.ClearCards();
    dest.queue_.SetHandlers(user, completion, dest.LandingHandler());
    const KEL::KS_VEC2f stored = flight_.GetDelayRange();
    float delay = 0.0f;
    for (auto it = cards_.rbegin(); it != cards_.rend(); ++it) {
        // Equal ends leave the random delay no choice: the cards start after 0, 0.05, 0.10 seconds
        // and so on. The pile's own range is put back after the loop.
        flight_.SetDelayRange(KEL::KS_VEC2f(delay, delay));
        MoveCardTo(it->card, dest);
        delay += kStaggerStep;
    }
    flight_.SetDelayRange(stored);
    cards_.clear();
}

bool gcPile::RemoveCard(gcCard* card)
{
    auto it = Find(card);
    if (it == cards_.end())
        return false;
    cards_.erase(it);
    return true;
}

gcCard* gcPile::PopTop()
{
    if (cards_.empty())
        return nullptr;
    gcCard* card = cards_.back().card;
    cards_.pop_back();
    return card;
}

void gcPile::RemoveEntriesWithoutOrigin()
{
    cards_.erase(std::remove_if(cards_.begin(), cards_.end(), [](const Entry& e) { return !e.origin; }),
                 cards_.end());
}

void gcPile::ReplaceOrigin(const gcPile* from, gcPile* to)
{
    // Origins are plain pointers, so entries must be redirected before the pile they name is
    // destroyed. With a null replacement the cards can no longer be returned.
    for (Entry& entry : cards_) {
        if (entry.origin == from)
            entry.origin = to;
    }
}

bool gcPile::IsMouseOver() const
{
    if (!cards_.empty())
        return cards_.back().card->IsMouseOver();
    const KEL::KS_TRANSFORM3* transform = backSprite_.GetTransform();
    const KEL::KS_VEC2f size = backSprite_.GetSize();
    if (!transform || !KEL::gMousePosition || size.x < 0.0f || size.y < 0.0f)
        return false;
    const KEL::KS_TRANSFORM3 world = transform->GetWorld();
    const float mx = static_cast<float>(KEL::gMousePosition->x);
    const float my = static_cast<float>(KEL::gMousePosition->y);
    // The rectangle is centred on the sprite: at x = 100 with width 40 it spans 80 to 120.
    return mx >= world.position.x - size.x * 0.5f && mx <= world.position.x + size.x * 0.5f &&
           my >= world.position.y - size.y * 0.5f && my <= world.position.y + size.y * 0.5f;
}

bool gcPile::OnHover()
{
    if (cards_.empty())
        return false;
    // A card below the top is covered by it: a hover flag left from when
    // it was the top would let it take clicks meant for the top card.
    for (size_t i = 0; i + 1 < cards_.size(); ++i)
        cards_[i].card->GetDesc().hovered = false;
    return cards_.back().card->OnHover() != 0;
}

bool gcPile::OnClick(int32_t button)
{
    if (cards_.empty())
        return false;
    // Repeated from OnHover because the top card may have changed since the last hover pass.
    for (size_t i = 0; i + 1 < cards_.size(); ++i)
        cards_[i].card->GetDesc().hovered = false;
    return cards_.back().card->OnClick(button) != 0;
}

void gcPile::Update()
{
    // A card's update may end its flight, and its landing may change this
    // list; walk a copy.
    const std::vector<Entry> entries = cards_;
    // A card that leaves the pile during this loop still gets its update for this round.
    for (const Entry& entry : entries)
        entry.card->Update();
}

void gcPile::Draw()
{
    size_t first = 0;
    if (IsFace()) {
        const size_t shown = std::min<size_t>(GetMaxDrawCards(), cards_.size());
        // With 5 cards and max_draw_cards 3, drawing starts at index 2 and ends with the top card.
        first = cards_.size() - shown;
    }
    for (size_t i = first; i < cards_.size(); ++i)
        cards_[i].card->Draw();
}

void gcPile::DrawBack()
{
    if (backSprite_.HoldsRealTexture())
        backSprite_.Draw();
}

void gcPile::RestoreResources()
{
    backSprite_.RestoreTexture();
}

void gcPile::ReleaseResources()
{
    backSprite_.ReleaseTexture();
}
