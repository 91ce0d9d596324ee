/*
 * Builds one card flight: the settings give duration, turn and delay range, one of the SetFromTo
 * variants fixes the two transforms, and FlyCard, which must come after it, hands all of it to the
 * card.
 */
#include "game/play/table/FlyProperty.h"

#include "engine/foundation/core/TextUtils.h"
#include "game/play/cards/Card.h"

#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

void gcFlyProperty::LoadFromXml(const pugi::xml_node& node)
{
    time_ = KEL::StringToFloat(node.attribute("time").as_string());
    turnover_ = KEL::KS_VEC3f(std::string(node.attribute("turnover").as_string()));
    delayMinMax_ = KEL::KS_VEC2f(std::string(node.attribute("delayminmax").as_string()));
}

void gcFlyProperty::SetFromToTurn(const KEL::KS_TRANSFORM3& from, const KEL::KS_TRANSFORM3& to,
                                  const KEL::KS_VEC3f& turn)
{
    from_ = from;
    to_ = to;
    // The turn is added to the target's own angle: turn.z = 2 on a target at 0 ends at 2 pi, one
    // whole turn that looks unrotated.
    to_.rotation.x += turn.x * kPi;
    to_.rotation.y += turn.y * kPi;
    to_.rotation.z += turn.z * kPi;
}

void gcFlyProperty::SetFromTo(const KEL::KS_TRANSFORM3& from, const KEL::KS_TRANSFORM3& to)
{
    SetFromToTurn(from, to, turnover_);
}

void gcFlyProperty::SetFromToReverse(const KEL::KS_TRANSFORM3& from, const KEL::KS_TRANSFORM3& to)
{
    // A stored turnover of 0 1 0 takes a target's y angle of 0 to -pi here, not pi.
    SetFromToTurn(from, to, KEL::KS_VEC3f(-turnover_.x, -turnover_.y, -turnover_.z));
}

float gcFlyProperty::GetRandomDelay() const
{
    return KEL::KCRandom::Get().NextFloat(delayMinMax_.x, delayMinMax_.y);
}

void gcFlyProperty::FlyCard(gcCard* card, const gcFlightHandler& onStart, const gcFlightHandler& onEnd) const
{
    card->FlyTo(from_, to_, time_, delayMinMax_.x, delayMinMax_.y, onStart, onEnd);
}
