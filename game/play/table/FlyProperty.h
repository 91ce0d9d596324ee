#pragma once
// How a card flies from one place to another: the duration, the start and
// target transforms, the range its start delay is drawn from and the
// half-turns added to the target's rotation on the way.
//
//     gcFlyProperty flight;
//     flight.LoadFromXml(node);             // time="0.4" turnover="0 1 0" delayminmax="0 0.1"
//     flight.SetFromTo(card->GetTransform(), target);
//     queue.Add(card, flight);
#include "engine/foundation/core/BaseTypes.h"

#include <pugixml.hpp>

class gcCard;
struct gcFlightHandler;

class gcFlyProperty {
public:
    gcFlyProperty() = default;

    // "time" (seconds), "turnover" (x y z half-turns) and "delayminmax"
    // (min max seconds); a missing attribute reads as 0.
    void LoadFromXml(const pugi::xml_node& node);

    // from and to copied; the target's rotation gains turnover x pi (about
    // x, y and z each).
    void SetFromTo(const KEL::KS_TRANSFORM3& from, const KEL::KS_TRANSFORM3& to);
    // The same with the given half-turns instead of the stored ones.
    void SetFromToTurn(const KEL::KS_TRANSFORM3& from, const KEL::KS_TRANSFORM3& to, const KEL::KS_VEC3f& turn);
    // The same with the stored half-turns taken away.
    void SetFromToReverse(const KEL::KS_TRANSFORM3& from, const KEL::KS_TRANSFORM3& to);

    // Queues the flight from `from` to `to` on the card, its delay drawn
    // from the delay range.
    void FlyCard(gcCard* card, const gcFlightHandler& onStart, const gcFlightHandler& onEnd) const;

    float GetTime() const { return time_; }
    void SetTime(float time) { time_ = time; }
    // A delay drawn uniformly from [min, max] with the engine's generator.
    float GetRandomDelay() const;
    const KEL::KS_VEC2f& GetDelayRange() const { return delayMinMax_; }
    void SetDelayRange(const KEL::KS_VEC2f& range) { delayMinMax_ = range; }
    const KEL::KS_VEC3f& GetTurnover() const { return turnover_; }
    void SetTurnover(const KEL::KS_VEC3f& turnover) { turnover_ = turnover; }
    const KEL::KS_TRANSFORM3& GetFrom() const { return from_; }
    const KEL::KS_TRANSFORM3& GetTo() const { return to_; }

private:
    float time_ = 0.0f;
    KEL::KS_TRANSFORM3 from_;
    KEL::KS_TRANSFORM3 to_;
    KEL::KS_VEC2f delayMinMax_;
    KEL::KS_VEC3f turnover_;
};
