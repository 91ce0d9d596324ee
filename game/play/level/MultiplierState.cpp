#include "game/play/level/MultiplierState.h"

#include <algorithm>

void gcMultiplerState::Reset()
{
    level = 1;
    percent = 0.0f;
    pool = 0.0f;
}

float gcMultiplerState::Segment(int32_t k) const
{
    return timeDecrease - static_cast<float>(k - 1) * timeReduction;
}

float gcMultiplerState::LevelSpan(int32_t k) const
{
    return static_cast<float>(actionToMultipler) * Segment(k);
}

bool gcMultiplerState::HasLevels() const
{
    return actionToMultipler >= 1 && LevelSpan(1) > 0.0f;
}

void gcMultiplerState::AddAction()
{
    if (level < 1)
        return;
    const float segment = Segment(level);
    if (segment > 0.0f)
        pool += segment;
}

bool gcMultiplerState::Update(float dt)
{
    if (!(pool > 0.0f))
        return false;
    pool -= dt;
    if (pool < 0.0f)
        pool = 0.0f;
    return RecomputeLevel();
}

bool gcMultiplerState::RecomputeLevel()
{
    int32_t found = 1;
    float fraction = 0.0f;
    if (HasLevels()) {
        // below is S(k - 1), the pool the levels under k hold.
        float below = 0.0f;
        for (int32_t k = 1;; ++k) {
            const float span = LevelSpan(k);
            const float bound = below + span; // S(k)
            found = k;
            if (pool < bound) {
                fraction = (pool - below) / span;
                break;
            }
            // The last positive segment caps the level; so does a span too
            // small to move the sum in single precision (the search would
            // never end otherwise).
            if (!(LevelSpan(k + 1) > 0.0f) || bound == below) {
                fraction = std::clamp((pool - below) / span, 0.0f, 1.0f);
                break;
            }
            below = bound;
        }
    }
    if (found != level) {
        level = found;
        return true;
    }
    if (fraction != percent) {
        percent = fraction;
        return true;
    }
    return false;
}
