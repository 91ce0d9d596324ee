#pragma once
// The mover of a paged list: slides the pages' transform from one page's
// stop to another's at a fixed speed, and lets the mouse drag the pages
// inside a rectangle, turning the page on release when the drag went far
// or fast enough. The owning pages hear drag starts and page changes.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/Callback.h"
#include "engine/scene/objects/BaseObject.h"

#include <cstdint>
#include <vector>

namespace KEL {

class KCSlideEffectDelegate {
public:
    virtual ~KCSlideEffectDelegate() = default;
    virtual void OnDragBegin() = 0;
    virtual void OnPageChanged(int32_t page) = 0;
};

class KCSlideEffect : public KC_BASE {
public:
    // Turn types, shared with the pages.
    enum : int32_t { kHorizontal = 0, kVertical = 1, kMomental = 2 };

    static constexpr float kTurnSpeed = 1500.0f;       // pixels per second
    static constexpr float kTurnDistance = 100.0f;     // a drag this long may turn the page
    static constexpr double kQuickDragSeconds = 0.5;   // a drag this short turns by direction
    static constexpr int32_t kConsumingDrag = 4;       // a drag this long eats the release

    KCSlideEffect();
    // Deletes the running slides.
    ~KCSlideEffect() override;

    // 1 advances the slides; 47 may begin a drag; 48 ends one (-109 when
    // the drag moved far enough to consume the release, else 0); 49 drags.
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

    void SetDelegate(KCSlideEffectDelegate* delegate) { delegate_ = delegate; }
    void SetEnabled(bool enabled) { dragEnabled_ = enabled ? 1 : 0; }
    void SetTurnType(int32_t type) { turnType_ = type; }
    // Used when the stops are next rebuilt.
    void SetTurnOffset(const KS_VEC2f& offset) { turnOffset_ = offset; }
    // The drag rectangle in screen pixels; recomputes the thresholds.
    void SetSlideRect(const KS_VEC2f& leftTop, const KS_VEC2f& rightBottom);
    // Negative counts as 0; rebuilds the stops.
    void SetPageCount(int32_t count);
    // The moved transform; rebuilds the stops from where it is now.
    void SetTransform(KS_TRANSFORM3* transform);

    // A slide to the page's stop at the turn speed; false for no such page.
    // A running slide is not stopped: both run, and each reports its end.
    bool SlideTo(int32_t page);
    // The same in no time (done at the next tick).
    bool JumpTo(int32_t page);

    bool BeginDrag();
    void Drag();
    // Turns or slides back; true when the drag moved at least 4 pixels
    // along the slide axis. False while a slide still runs.
    bool EndDrag();

    int32_t GetCurrentPage() const { return currentPage_; }
    int32_t GetTargetPage() const { return targetPage_; }
    int32_t GetPageCount() const { return pageCount_; }
    int32_t GetTurnType() const { return turnType_; }
    bool IsEnabled() const { return dragEnabled_ != 0; }
    bool IsDragging() const { return dragging_ != 0; }
    bool IsSliding() const { return !bots_.IsEmpty(); }
    const KS_VEC2f& GetTurnOffset() const { return turnOffset_; }
    const KS_VEC2f& GetSlideRectLeftTop() const { return rectLeftTop_; }
    const KS_VEC2f& GetSlideRectRightBottom() const { return rectRightBottom_; }
    const std::vector<KS_TRANSFORM3>& GetPageStops() const { return stops_; }
    float GetLeftThreshold() const { return thresholdLeft_; }
    float GetRightThreshold() const { return thresholdRight_; }

private:
    void RebuildPageStops();
    void UpdateDragThresholds();
    bool StartSlide(int32_t page, bool instant);
    static int32_t OnSlideFinished(uintptr_t effect);
    static double ClockSeconds();

    KC_BASE_LIST bots_;
    uint8_t dragEnabled_ = 1;
    int32_t turnType_ = kHorizontal;
    int32_t pageCount_ = 1;
    float turnSpeed_ = kTurnSpeed;
    KS_VEC2f rectLeftTop_{412.0f, 284.0f};
    KS_VEC2f rectRightBottom_{612.0f, 484.0f};
    KS_VEC2f turnOffset_{1024.0f, 768.0f};
    KCSlideEffectDelegate* delegate_ = nullptr;
    KS_TRANSFORM3* transform_ = nullptr;
    KCCallback finish_;
    uint8_t dragging_ = 0;
    int32_t currentPage_ = 0;
    int32_t targetPage_ = 0;
    KS_POINT lastMouse_;
    double dragStart_ = 0.0;
    std::vector<KS_TRANSFORM3> stops_;
    float thresholdLeft_ = 0.0f;
    float thresholdTop_ = 0.0f;
    float thresholdRight_ = 0.0f;
    float thresholdBottom_ = 0.0f;
};

} // namespace KEL
