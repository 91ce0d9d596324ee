#pragma once
// The KCBot family: tweens with a start delay, run by an inner timer, and
// a Tick/Finish protocol. Windows make them from the bot descriptions of
// their XML; the HUD and the controls use the movers and interpolators.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/scene/objects/BaseObject.h"

#include <cstdint>

namespace KEL {

class G_ANIMATION;
class KC_GUI_OBJECT;
class KCPropertyMap;

class KCBot : public KC_BASE {
public:
    using FinishFunction = void (*)(uintptr_t user);

    // The inner list gets a timer that starts the bot after the delay.
    explicit KCBot(float delay);
    // Deletes what the inner list still holds.
    ~KCBot() override;

    // Tick while waiting: the timer counts, OnStart runs when it fires and
    // Tick from the next frame on. Tick while running: the inner list, then
    // Tick. Other events: 0.
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

    virtual void OnStart() {}
    virtual int32_t Tick(float dt) = 0;
    virtual void Finish() = 0;

    void SetFinishCallback(uintptr_t user, FinishFunction function)
    {
        finishUser_ = user;
        finishFunction_ = function;
    }
    bool IsStarted() const { return step_ == Step::kRunning; }
    float GetDelay() const { return delay_; }

protected:
    void CallFinishCallback();
    static float FrameDelta() { return gFrameDelta.load(std::memory_order_relaxed); }

    uintptr_t finishUser_ = 0;
    FinishFunction finishFunction_ = nullptr;
    KC_BASE_LIST inner_;

private:
    enum class Step : uint8_t { kWaiting, kRunning };
    static void OnDelayElapsed(uintptr_t bot);

    Step step_ = Step::kWaiting;
    float delay_;
};

// Moves a transform's x and y from one point to another. A time of 0 or
// less puts it at the target and finishes on the first tick.
class KCBot_Move : public KCBot {
public:
    // Puts the transform's x, y at `from` at once.
    KCBot_Move(KS_TRANSFORM3* transform, const KS_VEC3f& from, const KS_VEC3f& to, float time, float delay);
    int32_t Tick(float dt) override;
    void Finish() override { elapsed_ = time_; }

private:
    KS_VEC3f from_;
    KS_VEC3f to_;
    float time_;
    float elapsed_ = 0.0f;
    KS_TRANSFORM3* transform_;
};

// Moves a transform back and forth between two points until its list is
// cleared, pausing before each further leg; the finish callback runs at
// the end of every leg.
class KCBot_MoveLoop : public KCBot {
public:
    KCBot_MoveLoop(KS_TRANSFORM3* transform, const KS_VEC3f& begin, const KS_VEC3f& end, float time, float delay,
                   float stepDelay);
    void OnStart() override;
    int32_t Tick(float dt) override;
    void Finish() override;

private:
    static void OnLegEnd(uintptr_t loop);
    void StartLeg(const KS_VEC3f& from, float delay);

    KS_VEC3f begin_;
    KS_VEC3f end_;
    float time_;
    float stepDelay_;
    bool towardEnd_ = true;
    KS_TRANSFORM3* transform_;
};

// Plays an animation once it starts and finishes when it stops playing.
class KCBot_Animation : public KCBot {
public:
    KCBot_Animation(G_ANIMATION* animation, float delay);
    void OnStart() override;
    int32_t Tick(float dt) override;
    void Finish() override {}

private:
    G_ANIMATION* animation_;
};

// Shows a control (and its descendants) by fading them in from alpha 0.
class KCBot_GuiShow : public KCBot {
public:
    // Hides the control with alpha 0 at once.
    KCBot_GuiShow(KC_GUI_OBJECT* control, float time, float delay);
    void OnStart() override;
    int32_t Tick(float dt) override;
    void Finish() override;

private:
    KC_GUI_OBJECT* control_;
    float time_;
};

// Fades a control out and hides it; a time of 0 or less hides it at once.
class KCBot_GuiHide : public KCBot {
public:
    KCBot_GuiHide(KC_GUI_OBJECT* control, float time, float delay);
    void OnStart() override;
    int32_t Tick(float dt) override;
    void Finish() override;

private:
    float time_;
    KC_GUI_OBJECT* control_;
};

// Interpolates a value from begin to end and hands every step to a
// function; the last step hands it the end value.
template <typename T>
class KCBot_LerpTick : public KCBot {
public:
    using TickFunction = void (*)(uintptr_t user, T* value);

    KCBot_LerpTick(float time, const T& begin, const T& end, uintptr_t user, TickFunction function, float delay)
        : KCBot(delay), begin_(begin), end_(end), current_(begin), time_(time), user_(user), tick_(function)
    {
    }

    int32_t Tick(float dt) override
    {
        elapsed_ += dt;
        if (time_ <= elapsed_) {
            Finish();
            return kProcessFinished;
        }
        current_ = begin_ + (end_ - begin_) * Clamp(elapsed_ / time_, 0.0f, 1.0f);
        if (tick_)
            tick_(user_, &current_);
        return kProcessContinue;
    }

    void Finish() override
    {
        current_ = end_;
        if (tick_)
            tick_(user_, &current_);
        CallFinishCallback();
    }

    const T& GetValue() const { return current_; }

private:
    T begin_;
    T end_;
    T current_;
    float time_;
    float elapsed_ = 0.0f;
    uintptr_t user_;
    TickFunction tick_;
};

// Creators from a window's bot description (keys delay, time,
// position_begin, position_end, delay_step; a missing key reads as 0 or as
// the point (0, 0, 0)). Each returns null, adding nothing, when it has no
// object to work on.
KCBot_Move* CreateMoveBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control);
KCBot_MoveLoop* CreateMoveLoopBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control);
KCBot_GuiShow* CreateGuiShowBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control);
KCBot_GuiHide* CreateGuiHideBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control);
KCBot_Animation* CreateAnimationBotFromDescription(const KCPropertyMap& description, G_ANIMATION* animation);

// The animation bot for a control found by id: only an image control (the
// class given, which has GetSprite returning its animation) gets one; any
// other control, or none, gets no bot.
template <typename ImageControl>
KCBot_Animation* CreateAnimationBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control)
{
    auto* image = dynamic_cast<ImageControl*>(control);
    if (!image)
        return nullptr;
    return CreateAnimationBotFromDescription(description, image->GetSprite());
}

} // namespace KEL
