#pragma once
// A card pile: an ordered stack of cards (bottom first) with a layout
// rule, a back sprite drawn where it lies, a face-up or face-down state
// and its own flights. Each entry remembers the pile its card came from,
// so a card can be sent back. The card table is built from piles.
//
// Properties (the "params" node of the pile's XML may set any of them):
// position, shift_one and shift_first (points), max_draw_cards (unsigned,
// 1), back_sprite (resource name), debug_name, is_face (false).
//
//     gcPile stock("deck"), slot("add");
//     stock.LoadFromXml(node);          // fly_property and params
//     stock.AddCard(card);              // no flight
//     stock.MoveTopTo(slot);            // flies, remembers the stock as origin
#include "engine/foundation/core/PropertyMap.h"
#include "engine/scene/objects/Sprite.h"
#include "game/play/table/FlyProperty.h"
#include "game/play/table/FlyQueue.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

class gcCard;

class gcPile : public KEL::KCPropertyMap {
public:
    struct Entry {
        gcCard* card = nullptr;
        gcPile* origin = nullptr; // the pile the card came from, or none
    };

    // An empty pile with the default properties; debug_name := name.
    explicit gcPile(const std::string& name);
    // A copy of the properties, flight description and back sprite (a
    // slot copies the table's template); its cards and flights start empty.
    gcPile(const gcPile& other);
    gcPile& operator=(const gcPile&) = delete;
    ~gcPile() override = default;

    // The child "fly_property" into the flight description, the child
    // "params" into the properties, then the back sprite from back_sprite.
    bool LoadFromXml(const pugi::xml_node& node);

    // position + shift_first + shift_one x min(i, max_draw_cards).
    KEL::KS_VEC2f CardPosition(size_t i) const;
    // Sets position and lays out the back sprite and every card.
    void SetPosition(const KEL::KS_VEC2f& position);
    KEL::KS_VEC2f GetPosition() const;
    bool IsFace() const;
    uint32_t GetMaxDrawCards() const;

    // At the next position, angle 0, no origin, no flight.
    void AddCard(gcCard* card);
    // Flies the card from where it is onto this pile (rotation about z 0,
    // turning by `turn` half-turns); appended with no origin.
    void FlyCardIn(gcCard* card, const KEL::KS_VEC3f& turn);
    // Flies the card with this pile's flight description onto dest, in
    // dest's group, appended there with this pile as origin. The card is
    // not taken off this pile.
    void MoveCardTo(gcCard* card, gcPile& dest);
    // The same with the given origin (an undo puts back the one the entry
    // had).
    void MoveCardTo(gcCard* card, gcPile& dest, gcPile* origin);
    // Dest's group gets an empty completion and dest's landing handler, as
    // before every move that is not staggered.
    void PrepareArrival();
    // Takes the top card off and moves it to dest; null when empty.
    gcCard* MoveTopTo(gcPile& dest);
    // Takes the card off and flies it back to its origin; false when it is
    // not on the pile or has no origin.
    bool ReturnCard(gcCard* card);
    // Every card with an origin flies back to it; the others stay.
    void ReturnAllToOrigin();
    // Takes the card off and appends it to dest with this pile as origin,
    // without a flight, in dest's face state. False when not on the pile.
    bool TransferCard(gcCard* card, gcPile& dest);
    // From the top down, each card placed on dest (next position, this pile
    // as origin, dest's face state) and taken off; no flight.
    void MoveAllTo(gcPile& dest);
    // From the top down, each card flies to dest, 0.05 s after the one
    // before it; dest forgets its cards in flight and runs the completion
    // when the last has landed. This pile is emptied.
    void MoveAllStaggered(gcPile& dest, void* user, gcFlyQueue::Completion completion);

    bool RemoveCard(gcCard* card);
    gcCard* PopTop();
    void Clear() { cards_.clear(); }
    void RemoveEntriesWithoutOrigin();
    // Every entry that names `from` as origin names `to` instead.
    void ReplaceOrigin(const gcPile* from, gcPile* to);

    gcCard* GetTopCard() const { return cards_.empty() ? nullptr : cards_.back().card; }
    size_t GetCount() const { return cards_.size(); }
    const std::vector<Entry>& GetEntries() const { return cards_; }
    bool Holds(const gcCard* card) const;
    // The back sprite's transform (the table's GUI hangs on the stock's).
    KEL::KS_TRANSFORM3* GetTransform() const { return backSprite_.GetTransform(); }

    // With cards: the top card's hit test; empty: the back sprite's
    // rectangle about its position, edges included.
    bool IsMouseOver() const;
    // Only the top card is offered the click; the cards below it lose
    // their hover. True when the top card took it.
    bool OnClick(int32_t button);
    // Only the top card can be hovered; the cards below it lose their
    // hover. True when the top card is hovered.
    bool OnHover();
    void Update();
    // Face-down: every card; face-up: the top min(max_draw_cards, count).
    void Draw();
    // The back sprite, when it has its picture.
    void DrawBack();
    void RestoreResources();
    void ReleaseResources();

    gcFlyProperty& GetFlyProperty() { return flight_; }
    const gcFlyProperty& GetFlyProperty() const { return flight_; }
    gcFlyQueue& GetFlyQueue() { return queue_; }
    const gcFlyQueue& GetFlyQueue() const { return queue_; }
    KEL::G_SPRITE& GetBackSprite() { return backSprite_; }

    // The staggered move's step between two cards, in seconds.
    static constexpr float kStaggerStep = 0.05f;

private:
    // The pile's landing handler: the card takes the pile's face state.
    static void OnCardLanded(void* pile, gcCard* card);
    gcFlyQueue::Landing LandingHandler() { return {this, &gcPile::OnCardLanded}; }
    KEL::KS_TRANSFORM3 TargetFor(const gcCard* card, size_t index) const;
    void PlaceBackSprite();
    std::vector<Entry>::iterator Find(const gcCard* card);

    gcFlyProperty flight_;
    gcFlyQueue queue_;
    KEL::G_SPRITE backSprite_;
    std::vector<Entry> cards_;
};
