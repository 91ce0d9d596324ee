/*
 * Changes transforms, control opacity and animations frame by frame once a delay has passed. A
 * bot's inner list first holds only the delay timer; when that fires, the bot switches to running
 * and OnStart may put child bots into the same list. From then on Process updates the list before
 * calling Tick, whose return value says whether the bot is done. The looping mover and the fades
 * do their work through such children, so their Tick mainly checks whether the list is empty.
 * Targets are held as raw pointers and must outlive the bot.
 */
#include "engine/scene/objects/Bot.h"

#include "engine/foundation/core/PropertyMap.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/objects/Sprite.h"

namespace KEL {

// ---------------------------------------------------------------- KCBot

KCBot::KCBot(float delay)
    : delay_(delay)
{
    // The timer keeps this object's address as a plain integer, so the bot must stay where it was
    // built for as long as the timer is in the list.
    inner_.Add(new KCTimer(delay, reinterpret_cast<uintptr_t>(this), &KCBot::OnDelayElapsed));
}

KCBot::~KCBot()
{
    // Timers and child bots call back into this bot or its target through raw addresses, so they
    // must go no later than the bot itself.
    inner_.Clear();
}

void KCBot::OnDelayElapsed(uintptr_t bot)
{
    auto* self = reinterpret_cast<KCBot*>(bot);
    // The step changes before OnStart runs, so IsStarted already returns true inside an override.
    self->step_ = Step::kRunning;
    self->OnStart();
}

int32_t KCBot::Process(int32_t event, float, float, float, uintptr_t)
{
    if (event != kEventTick)
        return kProcessContinue;
    if (step_ == Step::kWaiting) {
        // The timer's firing switches the step; Tick waits for the next frame.
        inner_.Update();
        return kProcessContinue;
    }
    // Children run before the bot's own Tick, so a Tick that tests the list sees what they did in
    // this frame, including a new leg added by a callback.
    inner_.Update();
    return Tick(FrameDelta());
}

void KCBot::CallFinishCallback()
{
    if (finishFunction_)
        finishFunction_(finishUser_);
}

// ---------------------------------------------------------------- KCBot_Move

KCBot_Move::KCBot_Move(KS_TRANSFORM3* transform, const KS_VEC3f& from, const KS_VEC3f& to, float time, float delay)
    : KCBot(delay), from_(from), to_(to), time_(time), transform_(transform)
{
    // The jump to the start happens at construction, not after the delay: a mover that waits two
    // seconds already shows its target at the start point. The z coordinate is left alone.
    if (transform_) {
        transform_->position.x = from.x;
        transform_->position.y = from.y;
    }
}

// The position is computed afresh from the elapsed share, so rounding does not build up over
// frames. Moving x from 10 to 30 in 0.5 s, an elapsed 0.25 s gives t = 0.5 and x = 20. A long last
// frame is clamped to t = 1 and cannot overshoot. Finish only raises the elapsed time, so the jump
// to the target and the callback come with the next Tick.
int32_t KCBot_Move::Tick(float dt)
{
    elapsed_ += dt;
    // No time to spread the move over: straight to the target.
    float t = time_ > 0.0f ? Clamp(elapsed_ / time_, 0.0f, 1.0f) : 1.0f;
    if (transform_) {
        transform_->position.x = from_.x + (to_.x - from_.x) * t;
        transform_->position.y = from_.y + (to_.y - from_.y) * t;
    }
    if (time_ > 0.0f && elapsed_ < time_)
        return kProcessContinue;
    // The transform is already at the target here; the loop's callback relies on that when it
    // reads the position as the start of its next leg.
    CallFinishCallback();
    return kProcessFinished;
}

// ---------------------------------------------------------------- KCBot_MoveLoop

KCBot_MoveLoop::KCBot_MoveLoop(KS_TRANSFORM3* transform, const KS_VEC3f& begin, const KS_VEC3f& end, float time,
                               float delay, float stepDelay)
    : KCBot(delay), begin_(begin), end_(end), time_(time), stepDelay_(stepDelay), transform_(transform)
{
}

void KCBot_MoveLoop::StartLeg(const KS_VEC3f& from, float delay)
{
    // The direction flag picks the target, so it has to be set before this call. The new leg also
    // writes its start point to the transform at once.
    auto* leg = new KCBot_Move(transform_, from, towardEnd_ ? end_ : begin_, time_, delay);
    leg->SetFinishCallback(reinterpret_cast<uintptr_t>(this), &KCBot_MoveLoop::OnLegEnd);
    inner_.Add(leg);
}

void KCBot_MoveLoop::OnStart()
{
    towardEnd_ = true;
    StartLeg(begin_, 0.0f);
}

void KCBot_MoveLoop::OnLegEnd(uintptr_t loop)
{
    auto* self = reinterpret_cast<KCBot_MoveLoop*>(loop);
    // Flipping first makes StartLeg aim at the opposite point. The next leg is added while the
    // finished one is still inside its Tick, which keeps the list from running empty between legs
    // and so keeps the loop alive.
    self->towardEnd_ = !self->towardEnd_;
    KS_VEC3f here = self->transform_ ? self->transform_->position : KS_VEC3f();
    self->StartLeg(here, self->stepDelay_);
    self->CallFinishCallback();
}

int32_t KCBot_MoveLoop::Tick(float)
{
    // Legs replace themselves without end, so the list is empty only after Finish has cleared it.
    return inner_.IsEmpty() ? kProcessFinished : kProcessContinue;
}

void KCBot_MoveLoop::Finish()
{
    inner_.Clear();
}

// ---------------------------------------------------------------- KCBot_Animation

KCBot_Animation::KCBot_Animation(G_ANIMATION* animation, float delay)
    : KCBot(delay), animation_(animation)
{
}

void KCBot_Animation::OnStart()
{
    animation_->Play(0.0f);
}

int32_t KCBot_Animation::Tick(float)
{
    // The bot advances the animation itself, then asks whether it is still playing, so the end is
    // noticed in the same frame.
    animation_->Update();
    return animation_->IsPlaying() ? kProcessContinue : kProcessFinished;
}

// ---------------------------------------------------------------- show and hide

namespace {
void SetTreeAlpha(uintptr_t control, float* alpha)
{
    reinterpret_cast<KC_GUI_OBJECT*>(control)->SetAlphaTree(*alpha);
}
} // namespace

KCBot_GuiShow::KCBot_GuiShow(KC_GUI_OBJECT* control, float time, float delay)
    : KCBot(delay), control_(control), time_(time)
{
    control_->SetVisible(false);
    control_->SetAlphaTree(0.0f);
}

void KCBot_GuiShow::OnStart()
{
    // Visibility and alpha are set again because other code may have changed them during the
    // delay. The fade is a child with its own waiting step, so its first alpha value comes in a
    // later frame, and until then the control has to stay at 0.
    control_->SetVisible(true);
    control_->SetAlphaTree(0.0f);
    inner_.Add(new KCBot_LerpTick<float>(time_, 0.0f, 1.0f, reinterpret_cast<uintptr_t>(control_), &SetTreeAlpha,
                                         0.0f));
}

int32_t KCBot_GuiShow::Tick(float)
{
    return inner_.IsEmpty() ? kProcessFinished : kProcessContinue;
}

void KCBot_GuiShow::Finish()
{
    control_->SetVisible(true);
    control_->SetAlphaTree(1.0f);
}

KCBot_GuiHide::KCBot_GuiHide(KC_GUI_OBJECT* control, float time, float delay)
    : KCBot(delay), time_(time), control_(control)
{
}

void KCBot_GuiHide::OnStart()
{
    // No child is added here, so the next Tick finds no fade to wait for and finishes.
    if (time_ <= 0.0f) {
        control_->SetAlphaTree(0.0f);
        control_->SetVisible(false);
        return;
    }
    // The fade starts from full opacity whatever alpha the control had before.
    control_->SetAlphaTree(1.0f);
    inner_.Add(new KCBot_LerpTick<float>(time_, 1.0f, 0.0f, reinterpret_cast<uintptr_t>(control_), &SetTreeAlpha,
                                         0.0f));
}

int32_t KCBot_GuiHide::Tick(float)
{
    if (!inner_.IsEmpty())
        return kProcessContinue;
    // Hiding waits until the fade has left the list; doing it earlier would cut the fade short.
    control_->SetVisible(false);
    return kProcessFinished;
}

void KCBot_GuiHide::Finish()
{
    control_->SetAlphaTree(0.0f);
    control_->SetVisible(false);
}

// ---------------------------------------------------------------- from descriptions

namespace {
float Number(const KCPropertyMap& description, const char* key)
{
    return description.Get(key).GetFloat();
}

KS_VEC3f Position(const KCPropertyMap& description, const char* key)
{
    return KS_VEC3f(description.Get(key).GetString());
}
} // namespace

KCBot_Move* CreateMoveBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control)
{
    if (!control)
        return nullptr;
    // Building the mover places the control at position_begin immediately, even when a delay is
    // given. Without a time the move completes on its first Tick.
    return new KCBot_Move(control->GetTransform(), Position(description, "position_begin"),
                          Position(description, "position_end"), Number(description, "time"),
                          Number(description, "delay"));
}

KCBot_MoveLoop* CreateMoveLoopBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control)
{
    if (!control)
        return nullptr;
    // Unlike the single mover, the loop leaves the control where it is until the delay has passed,
    // because its first leg is built in OnStart.
    return new KCBot_MoveLoop(control->GetTransform(), Position(description, "position_begin"),
                              Position(description, "position_end"), Number(description, "time"),
                              Number(description, "delay"), Number(description, "delay_step"));
}

KCBot_GuiShow* CreateGuiShowBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control)
{
    if (!control)
        return nullptr;
    return new KCBot_GuiShow(control, Number(description, "time"), Number(description, "delay"));
}

KCBot_GuiHide* CreateGuiHideBotFromDescription(const KCPropertyMap& description, KC_GUI_OBJECT* control)
{
    if (!control)
        return nullptr;
    return new KCBot_GuiHide(control, Number(description, "time"), Number(description, "delay"));
}

KCBot_Animation* CreateAnimationBotFromDescription(const KCPropertyMap& description, G_ANIMATION* animation)
{
    if (!animation)
        return nullptr;
    return new KCBot_Animation(animation, Number(description, "delay"));
}

} // namespace KEL
