#pragma once
// One playing card on the board or in a pile: its initial and live state,
// its drawing from the card sheet in seven stacked layers, mouse hover and
// click, flights queued one after the other towards target transforms, and
// the damped hint swing. Every card belongs to the level's deck, which
// creates and deletes it and decides what a click means.
//
//     gcCard* card = deck.CreateCard();   // the next dealt value
//     card->LoadFromXml(cardNode);        // the level's state, layers applied
//     card->FlyTo(from, to, 0.4f, 0.0f, 0.1f, {}, {this, &OnLanded});
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/Callback.h"
#include "engine/scene/objects/BaseObject.h"
#include "engine/scene/objects/Mesh.h"
#include "game/play/cards/CardDesc.h"

#include <pugixml.hpp>

#include <cstdint>
#include <deque>

class gcCardSheet;
class gcDeck;
class gcCard;

// A handler of a flight's start or end: a function called with its user
// data and the card. One without a function is skipped.
struct gcFlightHandler {
    void* user = nullptr;
    void (*function)(void* user, gcCard* card) = nullptr;
};

class gcCard {
public:
    // The layers, bottom to top in the order they are listed.
    enum Layer : int32_t {
        kLayerPlainFace = 0,
        kLayerBack = 1,
        kLayerSpecialBackMark = 2,
        kLayerSymbol = 3,
        kLayerSpecialFace = 4,
        kLayerBonusMark = 5,
        kLayerHighlight = 6,
        kLayerCount = 7,
    };

    // Both descriptions reset; the layers carry the renderer's default
    // texture until the sheet is applied.
    gcCard(gcCardSheet* sheet, gcDeck* deck);
    // Deletes the queued flights and the swing. A card deleted in flight
    // also clears the game-wide card-flight flag, which its flight's end
    // would have cleared.
    virtual ~gcCard();
    gcCard(const gcCard&) = delete;
    gcCard& operator=(const gcCard&) = delete;

    // Draws the back (with the special mark) or the face (highlight,
    // plain or special face, symbol, bonus mark).
    virtual void Draw();
    // A mouse-down offered by the board or a pile; non-zero when this card
    // took it. The button is not looked at.
    virtual int32_t OnClick(int32_t button);
    // Re-evaluates the hovered flag; 1 when hovered.
    virtual int32_t OnHover();
    // Ticks the flights, then the swing; returns 1.
    virtual int32_t Update();

    // The level's state from a "card" element, or a given description
    // (stock cards): initial := it (a description without a value keeps
    // the card's), live := initial, every layer applied, the transform at
    // the live position and angle. True.
    bool LoadFromXml(const pugi::xml_node& node);
    bool SetDesc(const gcCardDesc& description);

    // live value := the preset value when there is one, else v; the symbol
    // layer shows it.
    void SetValue(int32_t v);
    void ApplyAllLayers();
    void ApplyBackLayer();
    void MakeJoker();
    void ClearJoker();
    void SetBonus();
    // removed; selected, hovered and joker cleared; the deck is told. The
    // symbol layer is left as it is, so a removed joker keeps its look
    // while it flies away.
    void Remove();
    // Back at its initial layer and links, not removed, selected, hovered
    // or a joker, with the symbol layer showing its value again. Value,
    // position, angle and the free flag stay.
    void Restore();
    void RemoveOver(int32_t id);
    void AddOver(int32_t id);
    // free := nothing lies over it; a free card lies flat (rotations about
    // x and y 0).
    void UpdateFree();
    void SetFree(bool free);
    void SetPosition(const KEL::KS_VEC2f& position);
    void SetAngle(float angle);
    void SetZLayer(int32_t zLayer) { live_.zLayer = zLayer; }
    // Adds t's position to the initial position and to the transform's.
    void MoveBy(const KEL::KS_TRANSFORM3& t);

    KEL::KS_TRANSFORM3& GetTransform() { return transform_; }
    const KEL::KS_TRANSFORM3& GetTransform() const { return transform_; }
    // The transform at the initial position and angle.
    KEL::KS_TRANSFORM3 GetHomeTransform() const;
    bool IsMouseOver() const;
    // Whether the face (not the back) shows with the present rotations.
    bool IsFaceShown() const;

    // Queues a flight: the card jumps to `from` at once and, once the
    // flights before it have ended, moves to `to` over `time` seconds
    // after a delay drawn from [delayMin, delayMax]. Flights of one card
    // run strictly one after the other, each with its own handlers.
    void FlyTo(const KEL::KS_TRANSFORM3& from, const KEL::KS_TRANSFORM3& to, float time, float delayMin,
               float delayMax, const gcFlightHandler& onStart, const gcFlightHandler& onEnd);
    // Drops the queued handlers without calling them and deletes every
    // queued flight. A card that was flying stops flying, and the
    // game-wide card-flight flag is cleared, as the flight's end would.
    void CancelFlights();
    size_t GetQueuedFlightCount() const { return flights_.Count(); }
    // Finishes a running swing, then swings the card about its position.
    void StartHintSwing();
    // The hint swing's shift (pixels), speed and damping, from the gameplay
    // settings; 3, 100 and 100 until set.
    static void SetHintSwing(float shift, float speed, float damping);

    gcCardDesc& GetDesc() { return live_; }
    const gcCardDesc& GetDesc() const { return live_; }
    const gcCardDesc& GetInitialDesc() const { return initial_; }
    KEL::KC_QUAD& GetLayer(int32_t layer) { return layers_[layer]; }
    gcCardSheet* GetSheet() const { return sheet_; }
    gcDeck* GetDeck() const { return deck_; }

private:
    static int32_t OnFlightStart(uintptr_t card);
    static int32_t OnFlightEnd(uintptr_t card);
    void BeginFlight();
    void EndFlight();
    void ApplySymbolLayer();
    void TakeDescription(const gcCardDesc& description);
    void DrawLayer(int32_t layer);

    gcCardDesc initial_;
    gcCardDesc live_;
    KEL::KS_TRANSFORM3 transform_;
    gcCardSheet* sheet_;
    gcDeck* deck_;
    KEL::KC_BASE_LIST effects_;
    KEL::KC_BOT_QUEUE flights_;
    std::deque<gcFlightHandler> startHandlers_;
    std::deque<gcFlightHandler> endHandlers_;
    // Per queued flight: its start waits for the flight before it to end.
    std::deque<bool> startWhenFront_;
    KEL::KC_QUAD layers_[kLayerCount];
    KEL::KCCallback flightStart_;
    KEL::KCCallback flightEnd_;
};

// An off-screen point 400 pixels beyond a corner of the screen: 0 top-left,
// 1 top-right, 2 bottom-left, 3 bottom-right; any other value one of the
// first three at random.
KEL::KS_VEC2f GetCornerPoint(int32_t corner);
// The board's drawing order: cards in flight after the others, else the
// lower live layer first.
bool CompareCardsByLayer(const gcCard* a, const gcCard* b);
