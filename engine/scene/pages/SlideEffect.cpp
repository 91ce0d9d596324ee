/*
 * Moves one transform between stops, one per page, and lets the mouse drag it. Each slide is a bot
 * that ticks carry to a stop; at its end OnSlideFinished makes the target page current and tells
 * the delegate. A drag goes from BeginDrag, which drops running slides, through Drag, which
 * follows the mouse, to EndDrag, which picks a page and slides there. The stops depend on turn
 * type and offset, so set both before SetPageCount or SetTransform rebuilds them.
 */
#include "engine/scene/pages/SlideEffect.h"

#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/objects/NamedBots.h"

#include <cmath>

namespace KEL {

namespace {

KS_POINT MousePosition()
{
    return gInput ? gInput->mousePosition : KS_POINT();
}

} // namespace

KCSlideEffect::KCSlideEffect()
    : finish_(&KCSlideEffect::OnSlideFinished, "slide_finished", reinterpret_cast<uintptr_t>(this))
{
    UpdateDragThresholds();
}

KCSlideEffect::~KCSlideEffect()
{
    bots_.Clear();
}

int32_t KCSlideEffect::Process(int32_t event, float, float, float, uintptr_t)
{
    switch (event) {
    case kEventTick:
        bots_.Update();
        return kProcessContinue;
    case kEventMouseDown:
        BeginDrag();
        return kProcessContinue;
    case kEventMouseUp:
        if (!dragging_)
            return kProcessContinue;
        // Cleared before EndDrag, so the drag is over whatever that answers.
        dragging_ = 0;
        return EndDrag() ? kProcessStop : kProcessContinue;
    case kEventMouseMove:
        Drag();
        return kProcessContinue;
    default:
        return kProcessContinue;
    }
}

void KCSlideEffect::SetSlideRect(const KS_VEC2f& leftTop, const KS_VEC2f& rightBottom)
{
    rectLeftTop_ = leftTop;
    rectRightBottom_ = rightBottom;
    UpdateDragThresholds();
}

// Sets the limits a quarter of the size in from each edge: for x from 412 to 612 the quarter is
// 50, giving 462 and 562.
void KCSlideEffect::UpdateDragThresholds()
{
    const float quarterWidth = std::fabs(rectLeftTop_.x - rectRightBottom_.x) / 4.0f;
    const float quarterHeight = std::fabs(rectLeftTop_.y - rectRightBottom_.y) / 4.0f;
    thresholdLeft_ = rectLeftTop_.x + quarterWidth;
    thresholdRight_ = rectRightBottom_.x - quarterWidth;
    thresholdTop_ = rectLeftTop_.y + quarterHeight;
    thresholdBottom_ = rectRightBottom_.y - quarterHeight;
}

void KCSlideEffect::SetPageCount(int32_t count)
{
    pageCount_ = count < 0 ? 0 : count;
    RebuildPageStops();
}

void KCSlideEffect::SetTransform(KS_TRANSFORM3* transform)
{
    transform_ = transform;
    RebuildPageStops();
}

// Takes the transform's present position as page 0. Later pages lie further along, so showing them
// moves the transform back: from x 512 with an offset of 1024, page 2 stops at 512 - 2048 = -1536.
void KCSlideEffect::RebuildPageStops()
{
    stops_.clear();
    if (!transform_)
        return;
    stops_.reserve(static_cast<size_t>(pageCount_));
    for (int32_t k = 0; k < pageCount_; ++k) {
        KS_TRANSFORM3 stop = *transform_;
        // A stop is a local position, compared directly with that of the transform, so it needs no
        // parent.
        stop.parent = nullptr;
        const float page = static_cast<float>(k);
        if (turnType_ == kVertical)
            stop.position.y -= page * turnOffset_.y;
        else
            stop.position.x -= page * turnOffset_.x;
        stops_.push_back(stop);
    }
}

bool KCSlideEffect::SlideTo(int32_t page)
{
    return StartSlide(page, false);
}

bool KCSlideEffect::JumpTo(int32_t page)
{
    return StartSlide(page, true);
}

bool KCSlideEffect::StartSlide(int32_t page, bool instant)
{
    if (page < 0 || page >= pageCount_ || static_cast<size_t>(page) >= stops_.size() || !transform_)
        return false;
    targetPage_ = page;
    const KS_TRANSFORM3& stop = stops_[static_cast<size_t>(page)];
    // Time follows from distance: 1024 pixels at 1500 per second take about 0.68 seconds. For
    // kMomental the distance stays 0, so even SlideTo takes no time.
    float distance = 0.0f;
    if (turnType_ == kHorizontal)
        distance = std::fabs(stop.position.x - transform_->position.x);
    else if (turnType_ == kVertical)
        distance = std::fabs(stop.position.y - transform_->position.y);
    KC_BOT_TRANSFORM* bot = CreateTransformBot(transform_, stop, instant ? 0.0f : distance / turnSpeed_, 0.0f);
    bot->SetFinishCallback(finish_);
    bots_.Add(bot);
    return true;
}

int32_t KCSlideEffect::OnSlideFinished(uintptr_t effect)
{
    auto* self = reinterpret_cast<KCSlideEffect*>(effect);
    // The page changes only here, at the end of a slide, and before the delegate hears of it.
    self->currentPage_ = self->targetPage_;
    if (self->delegate_)
        self->delegate_->OnPageChanged(self->currentPage_);
    return 0;
}

double KCSlideEffect::ClockSeconds()
{
    // Without a clock every drag lasts 0 seconds and so counts as quick.
    return gFrameClock ? gFrameClock->GetTimeSeconds() : 0.0;
}

// A drag needs the current page's stop to measure against, so none begins
// while there are no pages.
bool KCSlideEffect::BeginDrag()
{
    if (!dragEnabled_ || turnType_ == kMomental || !transform_)
        return false;
    if (currentPage_ < 0 || static_cast<size_t>(currentPage_) >= stops_.size())
        return false;
    const KS_POINT mouse = MousePosition();
    const float x = static_cast<float>(mouse.x);
    const float y = static_cast<float>(mouse.y);
    // The edges themselves are outside, so a rectangle without area accepts no press.
    if (!(rectLeftTop_.x < x && x < rectRightBottom_.x && rectLeftTop_.y < y && y < rectRightBottom_.y))
        return false;
    dragging_ = 1;
    lastMouse_ = mouse;
    dragStart_ = ClockSeconds();
    // Running slides write to the same transform as the drag, and EndDrag gives up unless this
    // list is empty.
    bots_.Clear();
    if (delegate_)
        delegate_->OnDragBegin();
    return true;
}

void KCSlideEffect::Drag()
{
    if (!dragging_ || !transform_)
        return;
    const KS_POINT mouse = MousePosition();
    // In 64 bits: two positions far apart do not overflow.
    const int64_t dx = static_cast<int64_t>(mouse.x) - lastMouse_.x;
    const int64_t dy = static_cast<int64_t>(mouse.y) - lastMouse_.y;
    if (turnType_ == kHorizontal)
        transform_->position.x += static_cast<float>(dx);
    else
        transform_->position.y += static_cast<float>(dy);
    // Each move adds just the step since the last one, so the reference point has to follow.
    lastMouse_ = mouse;
}

bool KCSlideEffect::EndDrag()
{
    // A slide started by code during the drag keeps control, and the release is not consumed.
    if (!bots_.IsEmpty() || !transform_)
        return false;
    if (currentPage_ < 0 || static_cast<size_t>(currentPage_) >= stops_.size())
        return false;
    const KS_VEC3f& stop = stops_[static_cast<size_t>(currentPage_)].position;
    // Measured from the current page's stop, not from the press, so a drag that catches an
    // unfinished slide includes the distance still left.
    const float dx = transform_->position.x - stop.x;
    const float dy = transform_->position.y - stop.y;
    int32_t page = currentPage_;
    if (turnType_ == kHorizontal && std::fabs(dx) >= kTurnDistance) {
        // A quick drag goes by direction: 120 pixels to the left in 0.3 seconds gives dx = -120
        // and the next page. A slower one goes by where the mouse is let go: left of the left
        // threshold is next, right of the right one is previous, and between them the page stays.
        if (ClockSeconds() - dragStart_ <= kQuickDragSeconds) {
            page = dx < 0.0f ? page + 1 : page - 1;
        } else {
            const float mouseX = static_cast<float>(MousePosition().x);
            if (mouseX < thresholdLeft_)
                page += 1;
            else if (mouseX > thresholdRight_)
                page -= 1;
        }
    }
    // SlideTo refuses pages beyond either end, such as -1 from page 0; the list then returns to
    // its current stop.
    if (!SlideTo(page))
        SlideTo(currentPage_);
    const float moved = turnType_ == kHorizontal ? std::fabs(dx) : std::fabs(dy);
    return moved >= static_cast<float>(kConsumingDrag);
}

} // namespace KEL
