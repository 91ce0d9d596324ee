/*
 * Runs one card's state, drawing, mouse handling and flights. Two descriptions carry the state:
 * the initial one is the reference that a restore and the home transform go back to, while play
 * changes the live one. The seven layers share one transform, so flights, the swing and turns move
 * them together. Hover sets a flag that a later click relies on, and the deck decides what the
 * click does. Flights run through a queue of bots whose start and end callbacks come back to the
 * card, raise and lower the flying flags and call the handlers queued beside them.
 */
#include "game/play/cards/Card.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/scene/objects/NamedBots.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/cards/Deck.h"
#include "game/play/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct HintSwingSettings {
    float shift = 3.0f;
    float speed = 100.0f;
    float damping = 100.0f;
};

// One set of values shared by all cards, created with the defaults on first use, so a change
// affects swings started afterwards on any card.
HintSwingSettings& HintSwing()
{
    static HintSwingSettings settings;
    return settings;
}

constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

void gcCard::SetHintSwing(float shift, float speed, float damping)
{
    HintSwing() = {shift, speed, damping};
}

// The callbacks hold the card's own address and the layers point at its transform, so a card has
// to stay where it was built. Without a renderer or a default texture the layers still get the
// transform.
gcCard::gcCard(gcCardSheet* sheet, gcDeck* deck)
    : sheet_(sheet), deck_(deck),
      flightStart_(&gcCard::OnFlightStart, "card_flight_start", reinterpret_cast<uintptr_t>(this)),
      flightEnd_(&gcCard::OnFlightEnd, "card_flight_end", reinterpret_cast<uintptr_t>(this))
{
    KEL::KCTexture* texture = KEL::gRenderer ? KEL::gRenderer->GetDefaultTexture() : nullptr;
    for (KEL::KC_QUAD& layer : layers_) {
        if (texture)
            layer.SetTexture(texture, &transform_);
        else
            layer.transform = &transform_;
    }
}

gcCard::~gcCard()
{
    CancelFlights();
    // The swing's bots hold pointers into the transform, so they go while it still exists.
    effects_.Clear();
}

// ---------------------------------------------------------------- drawing

bool gcCard::IsFaceShown() const
{
    // Both cosines are positive while the turns about x and y stay within a quarter turn of zero.
    // At zero turn a free card shows its face and a covered one its back; with y at half a turn
    // the cosine is -1 and the two swap.
    const bool flat = std::cos(transform_.rotation.y) > 0.0f && std::cos(transform_.rotation.x) > 0.0f;
    // A covered card lies face down; turned over it shows its face.
    return live_.free ? flat : !flat;
}

void gcCard::DrawLayer(int32_t layer)
{
    layers_[layer].Draw();
}

void gcCard::Draw()
{
    if (!IsFaceShown()) {
        DrawLayer(kLayerBack);
        if (live_.isSpecial)
            DrawLayer(kLayerSpecialBackMark);
        return;
    }
    // Seen from behind the face would be mirrored; half a turn more about
    // y shows it the right way round.
    if (std::fabs(transform_.rotation.y) >= kPi / 2.0f)
        transform_.rotation.y += kPi;
    if (live_.selected || live_.hovered)
        DrawLayer(kLayerHighlight);
    DrawLayer(live_.isSpecial ? kLayerSpecialFace : kLayerPlainFace);
    DrawLayer(kLayerSymbol);
    if (live_.bonus)
        DrawLayer(kLayerBonusMark);
}

// ---------------------------------------------------------------- input

int32_t gcCard::OnHover()
{
    // Any card's flight stops the test here and leaves the hovered flag as it was; OnClick makes
    // the same check, so the old flag cannot take a click meanwhile.
    if (live_.flying || IsCardInFlight())
        return 0;
    // A face that does not show is never hovered, also when it was before
    // it turned away: otherwise the stale flag would let the card take
    // clicks anywhere.
    if (!IsFaceShown()) {
        live_.hovered = false;
        return 0;
    }
    live_.hovered = IsMouseOver();
    return live_.hovered ? 1 : 0;
}

int32_t gcCard::OnClick(int32_t)
{
    if (live_.flying || IsCardInFlight())
        return 0;
    if (!IsFaceShown()) {
        live_.hovered = false;
        return 0;
    }
    if (!live_.hovered)
        return 0;
    // A selected card takes the click without asking the deck, so clicking it again does not reach
    // OnCardClick.
    if (live_.selected)
        return 1;
    return deck_ && deck_->OnCardClick(this) ? 1 : 0;
}

int32_t gcCard::Update()
{
    flights_.Update();
    effects_.Update();
    return 1;
}

bool gcCard::IsMouseOver() const
{
    // The plain face stands for the whole card, whichever layers are drawn.
    return KEL::IsMouseOverMesh(&layers_[kLayerPlainFace]);
}

// ---------------------------------------------------------------- state

void gcCard::TakeDescription(const gcCardDesc& description)
{
    // Initial comes first because live is then copied from the merged result. Depth and the turns
    // about x and y are left alone.
    initial_.Assign(description);
    live_.Assign(initial_);
    ApplyAllLayers();
    transform_.position.x = live_.position.x;
    transform_.position.y = live_.position.y;
    transform_.rotation.z = live_.angle;
}

bool gcCard::LoadFromXml(const pugi::xml_node& node)
{
    gcCardDesc description;
    description.LoadFromXml(node);
    TakeDescription(description);
    return true;
}

bool gcCard::SetDesc(const gcCardDesc& description)
{
    TakeDescription(description);
    return true;
}

void gcCard::SetValue(int32_t v)
{
    // With a preset of 12, SetValue(30) leaves the live value at 12; with kDealtValue it becomes
    // 30. The initial value is not written, so a later deal can give the card another one.
    live_.value = initial_.value != gcCardDesc::kDealtValue ? initial_.value : v;
    ApplySymbolLayer();
}

void gcCard::ApplySymbolLayer()
{
    // The joker only replaces the picture; the live value underneath stays and shows again once
    // the flag is cleared.
    if (sheet_)
        sheet_->ApplyFrame(layers_[kLayerSymbol], live_.joker ? gcCardSheet::kJoker : live_.value, &transform_);
}

void gcCard::ApplyBackLayer()
{
    if (sheet_)
        sheet_->ApplyFrame(layers_[kLayerBack], sheet_->GetBackFrame(), &transform_);
}

void gcCard::ApplyAllLayers()
{
    if (!sheet_)
        return;
    sheet_->ApplyFrame(layers_[kLayerPlainFace], gcCardSheet::kPlainFace, &transform_);
    ApplyBackLayer();
    sheet_->ApplyFrame(layers_[kLayerSpecialBackMark], gcCardSheet::kSpecialBackMark, &transform_);
    ApplySymbolLayer();
    sheet_->ApplyFrame(layers_[kLayerSpecialFace], gcCardSheet::kSpecialFace, &transform_);
    sheet_->ApplyFrame(layers_[kLayerBonusMark], gcCardSheet::kBonusMark, &transform_);
    sheet_->ApplyFrame(layers_[kLayerHighlight], gcCardSheet::kHighlight, &transform_);
}

void gcCard::MakeJoker()
{
    live_.joker = true;
    ApplySymbolLayer();
}

void gcCard::ClearJoker()
{
    live_.joker = false;
    ApplySymbolLayer();
}

void gcCard::SetBonus()
{
    // Set in both descriptions, so copying initial over live keeps the mark.
    initial_.bonus = true;
    live_.bonus = true;
}

void gcCard::Remove()
{
    live_.removed = true;
    live_.selected = false;
    live_.hovered = false;
    live_.joker = false;
    // The deck is told last, when the card's flags already say it is out of play.
    if (deck_)
        deck_->OnCardRemoved();
}

void gcCard::Restore()
{
    live_.zLayer = initial_.zLayer;
    live_.removed = false;
    live_.selected = false;
    live_.hovered = false;
    live_.joker = false;
    live_.under = initial_.under;
    live_.over = initial_.over;
    // Remove left the joker symbol for the flight away; a card back in
    // play shows its value.
    ApplySymbolLayer();
}

void gcCard::RemoveOver(int32_t id)
{
    // An unknown id changes nothing. With 4 and 7 over the card, removing 4 leaves it covered and
    // removing 7 frees it. AddOver does not look for duplicates, so an id added twice has to be
    // removed twice.
    auto it = std::find(live_.over.begin(), live_.over.end(), id);
    if (it != live_.over.end())
        live_.over.erase(it);
    UpdateFree();
}

void gcCard::AddOver(int32_t id)
{
    live_.over.push_back(id);
    UpdateFree();
}

void gcCard::UpdateFree()
{
    SetFree(live_.over.empty());
}

void gcCard::SetFree(bool free)
{
    live_.free = free;
    if (free) {
        transform_.rotation.x = 0.0f;
        transform_.rotation.y = 0.0f;
    }
}

void gcCard::SetPosition(const KEL::KS_VEC2f& position)
{
    transform_.position.x = position.x;
    transform_.position.y = position.y;
    live_.position = position;
}

void gcCard::SetAngle(float angle)
{
    live_.angle = angle;
    transform_.rotation.z = angle;
}

void gcCard::MoveBy(const KEL::KS_TRANSFORM3& t)
{
    // The home position shifts with the card, so GetHomeTransform gives the moved place.
    initial_.position.x += t.position.x;
    initial_.position.y += t.position.y;
    transform_.position.x += t.position.x;
    transform_.position.y += t.position.y;
    transform_.position.z += t.position.z;
}

KEL::KS_TRANSFORM3 gcCard::GetHomeTransform() const
{
    // Starts from the present transform, so depth and the turns about x and y are the current
    // ones, not initial ones.
    KEL::KS_TRANSFORM3 home = transform_;
    home.position.x = initial_.position.x;
    home.position.y = initial_.position.y;
    home.rotation.z = initial_.angle;
    return home;
}

// ---------------------------------------------------------------- flights

void gcCard::FlyTo(const KEL::KS_TRANSFORM3& from, const KEL::KS_TRANSFORM3& to, float time, float delayMin,
                   float delayMax, const gcFlightHandler& onStart, const gcFlightHandler& onEnd)
{
    // Handlers are queued before the callback is set, because a start that runs at once takes its
    // handler from the front of this queue.
    startHandlers_.push_back(onStart);
    endHandlers_.push_back(onEnd);
    transform_.position.x = from.position.x;
    transform_.position.y = from.position.y;
    transform_.rotation = from.rotation;
    const float delay = KEL::KCRandom::Get().NextFloat(delayMin, delayMax);
    KEL::KC_BOT_TRANSFORM* bot = KEL::CreateTransformBot(&transform_, to, time, delay);
    // A flight without a delay starts the moment it is made: its start
    // routine runs at once when it is first in line. Queued behind others,
    // it starts when the one before it ends (see EndFlight), so the start
    // handlers run in the order of the flights.
    const bool first = flights_.IsEmpty();
    // Two flights without delay give false, then true: the first starts through its bot, the
    // second from EndFlight. A queued flight with a delay keeps the bot's own start callback.
    const bool startsLater = !first && !(delay > 0.0f);
    startWhenFront_.push_back(startsLater);
    if (!startsLater)
        bot->SetStartCallback(flightStart_);
    bot->SetFinishCallback(flightEnd_);
    flights_.Add(bot);
}

void gcCard::CancelFlights()
{
    startHandlers_.clear();
    endHandlers_.clear();
    startWhenFront_.clear();
    flights_.Clear();
    // The flight's end will not come to clear the flags; left set they
    // would keep every card from hover and clicks.
    if (live_.flying) {
        live_.flying = false;
        SetCardInFlight(false);
    }
}

int32_t gcCard::OnFlightStart(uintptr_t card)
{
    reinterpret_cast<gcCard*>(card)->BeginFlight();
    return 0;
}

int32_t gcCard::OnFlightEnd(uintptr_t card)
{
    reinterpret_cast<gcCard*>(card)->EndFlight();
    return 0;
}

void gcCard::BeginFlight()
{
    SetCardInFlight(true);
    live_.flying = true;
    if (startHandlers_.empty())
        return;
    // Copied and popped before the call, so the handler may queue or cancel flights without
    // touching the entry in use.
    const gcFlightHandler handler = startHandlers_.front();
    startHandlers_.pop_front();
    if (handler.function)
        handler.function(handler.user, this);
}

void gcCard::EndFlight()
{
    SetCardInFlight(false);
    live_.flying = false;
    if (!startWhenFront_.empty())
        startWhenFront_.pop_front();
    if (!endHandlers_.empty()) {
        const gcFlightHandler handler = endHandlers_.front();
        endHandlers_.pop_front();
        if (handler.function)
            handler.function(handler.user, this);
    }
    // The next flight in line runs from this frame on.
    if (!startWhenFront_.empty() && startWhenFront_.front()) {
        startWhenFront_.front() = false;
        BeginFlight();
    }
}

void gcCard::StartHintSwing()
{
    effects_.Broadcast(KEL::kEventFinishNow, 0.0f, 0.0f, 0.0f, 0);
    const HintSwingSettings& swing = HintSwing();
    const float turn = transform_.rotation.z;
    // The shift is split along the card's own width: with shift 3, an upright card swings 3 along
    // x and 0 along y, and one turned a quarter swings along y. Dividing by the speed, which must
    // not be zero, gives 0.03 at the defaults.
    const float vx = swing.shift * std::cos(turn);
    const float vy = swing.shift * std::sin(turn);
    effects_.Add(new KEL::KC_BOT_SWING(&transform_.position.x, vx, vx / swing.speed, swing.damping));
    effects_.Add(new KEL::KC_BOT_SWING(&transform_.position.y, vy, vy / swing.speed, swing.damping));
}

// ---------------------------------------------------------------- free functions

KEL::KS_VEC2f GetCornerPoint(int32_t corner)
{
    const KEL::KCApplication* application = KEL::KCApplication::Get();
    const float w = static_cast<float>(application->GetDesignWidth());
    const float h = static_cast<float>(application->GetDesignHeight());
    // For corners 0 to 3 the low bit picks the right side and the next bit the bottom. On a 1000
    // by 700 design, corner 3 gives 1400, 1100.
    if (corner < 0 || corner > 3)
        corner = KEL::KCRandom::Get().NextInt(0, 3);
    switch (corner) {
    case 0:
        return {-400.0f, -400.0f};
    case 1:
        return {w + 400.0f, -400.0f};
    case 2:
        return {-400.0f, h + 400.0f};
    default:
        return {w + 400.0f, h + 400.0f};
    }
}

bool CompareCardsByLayer(const gcCard* a, const gcCard* b)
{
    // Flight outranks the layer: a flying card on layer 2 sorts after a resting one on layer 500.
    // Equal cards compare false both ways, as a sort needs, so their mutual order is left to the
    // sort.
    const bool aFlying = a->GetDesc().flying;
    const bool bFlying = b->GetDesc().flying;
    if (aFlying != bFlying)
        return bFlying;
    return a->GetDesc().zLayer < b->GetDesc().zLayer;
}
