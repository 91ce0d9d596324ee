#pragma once
// The named bots: small tweens of one value (a position, a mesh colour, an
// integer, a whole transform, a swinging float) that run before anything
// else in their list, are never drawn, and finish themselves. Windows build
// their show and hide effects from them; cards fly and swing with them.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/scene/objects/BaseObject.h"
#include "engine/scene/objects/TransformAuto.h"

#include <cstdint>

namespace KEL {

class KC_MESH;

// What every named bot shares: its name, the front priority, draw group 0
// and a finish callback (empty until set).
class KC_NAMED_BOT : public KC_BASE {
public:
    explicit KC_NAMED_BOT(const char* botName);
    // The callback is copied.
    void SetFinishCallback(const KCCallback& callback) { finish_ = callback; }

protected:
    void Finished() { KCCallback::Invoke(&finish_); }
    static float FrameDelta() { return gFrameDelta.load(std::memory_order_relaxed); }
    // Counts a start delay down by dt. True while the bot is still waiting,
    // which includes the tick in which the delay runs out; onEnd runs then.
    template <typename OnEnd>
    static bool WaitDelay(float& delay, float dt, OnEnd onEnd)
    {
        if (delay <= 0.0f)
            return false;
        delay -= dt;
        if (delay <= 0.0f)
            onEnd();
        return true;
    }

    KCCallback finish_{nullptr, nullptr, 0};
};

// Moves a transform's position to a target in a given time, after a delay.
class KC_BOT_MOVE : public KC_NAMED_BOT {
public:
    // A time of 0 takes one second; the start is taken when the delay ends
    // (at once without one).
    KC_BOT_MOVE(KS_TRANSFORM3* transform, float time, const KS_VEC3f& target, float delay);
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

    KS_TRANSFORM3* GetTransform() const { return transform_; }

private:
    KS_TRANSFORM3* transform_;
    KS_VEC3f start_;
    KS_VEC3f target_;
    float delay_;
    float elapsed_ = 0.0f;
    float time_;
    float invTime_;
};

// Fades every vertex colour of a mesh to a target colour.
class KC_BOT_COLOR : public KC_NAMED_BOT {
public:
    KC_BOT_COLOR(KC_MESH* mesh, float time, const KS_COLOR& target, float delay);
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

private:
    void Capture();
    void Apply(const KS_COLOR& color);

    KC_MESH* mesh_;
    KS_COLOR target_;
    int32_t diffRed_ = 0;
    int32_t diffGreen_ = 0;
    int32_t diffBlue_ = 0;
    int32_t diffAlpha_ = 0;
    KS_COLOR start_;
    float elapsed_ = 0.0f;
    float time_;
    float remaining_;
    float delay_;
};

// Waits, then writes a value into an integer (when given) and calls back.
class KC_BOT_SLEEP : public KC_NAMED_BOT {
public:
    KC_BOT_SLEEP(int32_t* target, float time, int32_t value);
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

private:
    int32_t* target_;
    int32_t value_;
    float remaining_;
};

// Waits, then copies a stored value whole over a target and calls back.
template <typename T>
class KT_BOT_SLEEP : public KC_NAMED_BOT {
public:
    KT_BOT_SLEEP(T* target, float time, const T& value)
        : KC_NAMED_BOT("bot_sleep_template"), target_(target), value_(value), remaining_(time)
    {
    }

    int32_t Process(int32_t event, float, float, float, uintptr_t) override
    {
        if (event != kEventTick)
            return kProcessContinue;
        remaining_ -= FrameDelta();
        if (remaining_ > 0.0f)
            return kProcessContinue;
        if (target_)
            *target_ = value_;
        Finished();
        return kProcessFinished;
    }

private:
    T* target_;
    T value_;
    float remaining_;
};

// Takes a transform (position, rotation, scale, pivot) linearly to the
// world transform another one has when the bot is made.
class KC_BOT_TRANSFORM : public KC_NAMED_BOT {
public:
    KC_BOT_TRANSFORM(KS_TRANSFORM3* transform, const KS_TRANSFORM3& target, float time, float delay);
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

    // Called at once when no delay remains, else when the delay ends.
    void SetStartCallback(const KCCallback& callback);

private:
    void TakeStart();
    void PlaceAtEnd();

    KS_TRANSFORM3* transform_;
    KS_TRANSFORM3 start_;
    KS_TRANSFORM3 end_;
    float delay_;
    float elapsed_ = 0.0f;
    float time_;
    KCCallback startCallback_{nullptr, nullptr, 0};
};

// A damped swing of one float about its value at construction.
class KC_BOT_SWING : public KC_NAMED_BOT {
public:
    KC_BOT_SWING(float* target, float amplitude, float period, float decayPerSecond);
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

private:
    float rest_;
    float* target_;
    float amplitude_;
    float period_;
    float decay_;
    float elapsed_ = 0.0f;
    float rate_;
};

// The creators; the caller adds the bot to a list. Speed is unused.
KC_BOT_MOVE* CreateMoveBot(KS_TRANSFORM3* transform, float time, float speed, float x, float y, float z,
                           float delay);
KC_BOT_COLOR* CreateColorBot(KC_MESH* mesh, float time, const KS_COLOR& target, float delay);
KC_BOT_SLEEP* CreateSleepBot(int32_t* target, const KCCallback* finish, float time, int32_t value);
KC_BOT_TRANSFORM* CreateTransformBot(KS_TRANSFORM3* transform, const KS_TRANSFORM3& target, float time,
                                     float delay);
KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>* CreateTransformSleepBot(KS_TRANSFORM3_AUTO* target, const KCCallback* finish,
                                                          float time, const KS_TRANSFORM3_AUTO& value);

} // namespace KEL
