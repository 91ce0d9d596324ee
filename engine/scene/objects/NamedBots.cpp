#include "engine/scene/objects/NamedBots.h"

#include "engine/scene/objects/Mesh.h"

#include <cmath>

namespace KEL {

KC_NAMED_BOT::KC_NAMED_BOT(const char* botName)
{
    name = botName;
    priority = kNamedBotPriority;
    drawGroup = 0;
}

// ---------------------------------------------------------------- KC_BOT_MOVE

KC_BOT_MOVE::KC_BOT_MOVE(KS_TRANSFORM3* transform, float time, const KS_VEC3f& target, float delay)
    : KC_NAMED_BOT("bot_move"), transform_(transform), target_(target), delay_(delay),
      time_(time == 0.0f ? 1.0f : time), invTime_(1.0f / time_)
{
    if (delay_ <= 0.0f && transform_)
        start_ = transform_->position;
}

int32_t KC_BOT_MOVE::Process(int32_t event, float, float, float, uintptr_t)
{
    if (event != kEventTick)
        return kProcessContinue;
    float dt = FrameDelta();
    if (WaitDelay(delay_, dt, [this] {
            if (transform_)
                start_ = transform_->position;
        }))
        return kProcessContinue;
    if (elapsed_ <= time_) {
        // The first step after the delay places the start itself.
        float t = Clamp(elapsed_ * invTime_, 0.0f, 1.0f);
        if (transform_) {
            transform_->position = {start_.x + (target_.x - start_.x) * t, start_.y + (target_.y - start_.y) * t,
                                    start_.z + (target_.z - start_.z) * t};
        }
        elapsed_ += dt;
        return kProcessContinue;
    }
    elapsed_ = time_ + 1.0f;
    if (transform_)
        transform_->position = target_;
    transform_ = nullptr;
    Finished();
    return kProcessFinished;
}

// ---------------------------------------------------------------- KC_BOT_COLOR

KC_BOT_COLOR::KC_BOT_COLOR(KC_MESH* mesh, float time, const KS_COLOR& target, float delay)
    : KC_NAMED_BOT("bot_color"), mesh_(mesh), target_(target), time_(time), remaining_(time), delay_(delay)
{
    if (delay_ <= 0.0f)
        Capture();
}

void KC_BOT_COLOR::Capture()
{
    if (mesh_)
        start_ = KS_COLOR(mesh_->GetColor());
    diffRed_ = int32_t(target_.r) - int32_t(start_.r);
    diffGreen_ = int32_t(target_.g) - int32_t(start_.g);
    diffBlue_ = int32_t(target_.b) - int32_t(start_.b);
    diffAlpha_ = int32_t(target_.a) - int32_t(start_.a);
}

void KC_BOT_COLOR::Apply(const KS_COLOR& color)
{
    if (mesh_)
        mesh_->SetColor(color.ToARGB());
}

int32_t KC_BOT_COLOR::Process(int32_t event, float, float, float, uintptr_t)
{
    if (event != kEventTick)
        return kProcessContinue;
    float dt = FrameDelta();
    if (WaitDelay(delay_, dt, [this] { Capture(); }))
        return kProcessContinue;
    if (remaining_ > 0.0f) {
        // remaining starts at the time, so the time is positive here.
        auto channel = [this](int32_t difference, uint8_t start) {
            return static_cast<uint8_t>(
                static_cast<int32_t>(static_cast<float>(difference) * elapsed_ / time_ + static_cast<float>(start)) &
                0xFF);
        };
        Apply(KS_COLOR(channel(diffAlpha_, start_.a), channel(diffRed_, start_.r), channel(diffGreen_, start_.g),
                       channel(diffBlue_, start_.b)));
        elapsed_ += dt;
        remaining_ -= dt;
        return kProcessContinue;
    }
    remaining_ = 0.0f;
    Apply(target_);
    Finished();
    return kProcessFinished;
}

// ---------------------------------------------------------------- KC_BOT_SLEEP

KC_BOT_SLEEP::KC_BOT_SLEEP(int32_t* target, float time, int32_t value)
    : KC_NAMED_BOT("bot_sleep"), target_(target), value_(value), remaining_(time)
{
}

int32_t KC_BOT_SLEEP::Process(int32_t event, float, float, float, uintptr_t)
{
    if (event != kEventTick)
        return kProcessContinue;
    remaining_ -= FrameDelta();
    if (remaining_ > 0.0f)
        return kProcessContinue;
    remaining_ = 0.0f;
    if (target_)
        *target_ = value_;
    Finished();
    return kProcessFinished;
}

// ---------------------------------------------------------------- KC_BOT_TRANSFORM

KC_BOT_TRANSFORM::KC_BOT_TRANSFORM(KS_TRANSFORM3* transform, const KS_TRANSFORM3& target, float time, float delay)
    : KC_NAMED_BOT("bot_transform"), transform_(transform), end_(target.GetWorld()), delay_(delay), time_(time)
{
    if (delay_ <= 0.0f)
        TakeStart();
}

void KC_BOT_TRANSFORM::TakeStart()
{
    if (transform_)
        start_ = *transform_;
    KCCallback::Invoke(&startCallback_);
}

void KC_BOT_TRANSFORM::SetStartCallback(const KCCallback& callback)
{
    startCallback_ = callback;
    if (delay_ <= 0.0f)
        KCCallback::Invoke(&startCallback_);
}

void KC_BOT_TRANSFORM::PlaceAtEnd()
{
    if (!transform_)
        return;
    transform_->pivot = end_.pivot;
    transform_->position = end_.position;
    transform_->rotation = end_.rotation;
    transform_->scale = end_.scale;
}

namespace {
KS_VEC3f Mix(const KS_VEC3f& a, const KS_VEC3f& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
} // namespace

int32_t KC_BOT_TRANSFORM::Process(int32_t event, float, float, float, uintptr_t)
{
    if (event != kEventTick)
        return kProcessContinue;
    float dt = FrameDelta();
    if (WaitDelay(delay_, dt, [this] { TakeStart(); }))
        return kProcessContinue;
    elapsed_ += dt;
    // A time of 0 or less has no in-between: it ends on its first tick
    // rather than dividing by it.
    if (time_ > 0.0f && elapsed_ <= time_) {
        float t = elapsed_ / time_;
        if (transform_) {
            transform_->position = Mix(start_.position, end_.position, t);
            transform_->rotation = Mix(start_.rotation, end_.rotation, t);
            transform_->scale = Mix(start_.scale, end_.scale, t);
            transform_->pivot = Mix(start_.pivot, end_.pivot, t);
        }
        return kProcessContinue;
    }
    PlaceAtEnd();
    transform_ = nullptr;
    Finished();
    elapsed_ = time_ + 1.0f;
    return kProcessFinished;
}

// ---------------------------------------------------------------- KC_BOT_SWING

KC_BOT_SWING::KC_BOT_SWING(float* target, float amplitude, float period, float decayPerSecond)
    : KC_NAMED_BOT("bot_swing"), rest_(target ? *target : 0.0f), target_(target), amplitude_(amplitude),
      period_(period), decay_(decayPerSecond), rate_(period == 0.0f ? 0.0f : amplitude / period)
{
}

int32_t KC_BOT_SWING::Process(int32_t event, float, float, float, uintptr_t)
{
    if (event == kEventFinishNow) {
        rate_ = 0.0f;
        if (target_)
            *target_ = rest_;
        return kProcessContinue;
    }
    if (event != kEventTick)
        return kProcessContinue;
    if (!(rate_ > 0.0f)) {
        if (target_)
            *target_ = rest_;
        return kProcessFinished;
    }
    float dt = FrameDelta();
    elapsed_ += dt;
    if (target_)
        *target_ += std::cos(elapsed_ / period_) * rate_ * dt;
    rate_ -= decay_ * dt;
    return kProcessContinue;
}

// ---------------------------------------------------------------- creators

KC_BOT_MOVE* CreateMoveBot(KS_TRANSFORM3* transform, float time, float, float x, float y, float z, float delay)
{
    return new KC_BOT_MOVE(transform, time, KS_VEC3f(x, y, z), delay);
}

KC_BOT_COLOR* CreateColorBot(KC_MESH* mesh, float time, const KS_COLOR& target, float delay)
{
    return new KC_BOT_COLOR(mesh, time, target, delay);
}

KC_BOT_SLEEP* CreateSleepBot(int32_t* target, const KCCallback* finish, float time, int32_t value)
{
    auto* bot = new KC_BOT_SLEEP(target, time, value);
    if (finish)
        bot->SetFinishCallback(*finish);
    return bot;
}

KC_BOT_TRANSFORM* CreateTransformBot(KS_TRANSFORM3* transform, const KS_TRANSFORM3& target, float time, float delay)
{
    return new KC_BOT_TRANSFORM(transform, target, time, delay);
}

KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>* CreateTransformSleepBot(KS_TRANSFORM3_AUTO* target, const KCCallback* finish,
                                                          float time, const KS_TRANSFORM3_AUTO& value)
{
    auto* bot = new KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>(target, time, value);
    if (finish)
        bot->SetFinishCallback(*finish);
    return bot;
}

} // namespace KEL
