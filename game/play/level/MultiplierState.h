#pragma once
// The multiplier of a level: every match adds time to a pool that drains
// with the frame time, and the multiplier's level follows how full the
// pool is. Level k holds A matches' worth of segment k, the time one match
// adds at level k: seg(k) = D - (k - 1) x R, in single precision. The level
// rises while matches come faster than the pool drains and falls back as
// it drains.
//
//     gcMultiplerState multiplier;          // A = D = R = 0, level 1
//     multiplier.actionToMultipler = 4; multiplier.timeDecrease = 5; multiplier.timeReduction = 1;
//     multiplier.AddAction();               // pool += seg(level)
//     each unpaused frame: if (multiplier.Update(dt)) publish it;
//
// Settings under which a segment is not positive do not make the level
// search endless: with A < 1 or D <= 0 the level stays 1 and the percent
// 0; with R > 0 the level stops at the last positive segment, the percent
// held to 0..1.
#include <cstdint>

class gcMultiplerState {
public:
    // A new level's values: level 1, percent 0, an empty pool; A, D and R
    // stay.
    void Reset();

    // seg(k), computed as float: D - float(k - 1) x R.
    float Segment(int32_t k) const;
    // A x seg(k).
    float LevelSpan(int32_t k) const;
    // Whether the settings give level 1 a positive span at all.
    bool HasLevels() const;

    // pool += seg(level) when that is positive.
    void AddAction();
    // One frame of frame delta dt (seconds): nothing while the pool is
    // empty; otherwise the pool drains (not below 0) and the level, or when
    // it stays, the percent is computed again. Whether either changed.
    bool Update(float dt);
    // The smallest k >= 1 with pool < S(k), or the cap; sets the level when
    // it differs and otherwise the percent. Whether either changed.
    bool RecomputeLevel();

    int32_t actionToMultipler = 0; // A
    float timeDecrease = 0.0f;     // D
    float timeReduction = 0.0f;    // R
    int32_t level = 1;             // L
    float percent = 0.0f;
    float pool = 0.0f;
};
