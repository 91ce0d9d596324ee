/*
 * Keeps a value in step with a runner that moves along a track. SetValue and a drag both go
 * through PlaceRunner, which limits the place to the track, cuts it to whole pixels and reads the
 * value back from it. A drag starts on the runner's hit area; after that each move counts until
 * the release, wherever the mouse is. The quads are made by the first restore that finds both
 * textures; a release only unbinds the textures, and a later restore binds them again.
 */
#include "engine/scene/controls/SimpleSlider.h"

#include "engine/foundation/core/HotSpot.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/gui/HitArea.h"
#include "engine/scene/objects/Mesh.h"

#include <algorithm>

namespace KEL {

KC_GUI_SIMPLE_SLIDER::KC_GUI_SIMPLE_SLIDER(int32_t id, const std::string& trackTextureName,
                                           const std::string& runnerTextureName)
    : KC_GUI_OBJECT(id), trackTextureName_(trackTextureName), runnerTextureName_(runnerTextureName)
{
}

KC_GUI_SIMPLE_SLIDER::~KC_GUI_SIMPLE_SLIDER()
{
    // The textures are unbound while the quads that use them still exist.
    ReleaseResources();
    DropDrawables();
}

void KC_GUI_SIMPLE_SLIDER::DropDrawables()
{
    delete runner_;
    runner_ = nullptr;
    delete track_;
    track_ = nullptr;
    delete hitArea_;
    hitArea_ = nullptr;
}

void KC_GUI_SIMPLE_SLIDER::SetValue(float value)
{
    // Without a track the value is kept as given; the restore that makes the quads sends it
    // through PlaceRunner, which limits it.
    value_ = value;
    if (track_) {
        const float centre = track_->transform->GetWorld().position.x;
        PlaceRunner(Controls::IntegerPart(centre - length_ / 2.0f + length_ * value_));
    }
}

// The runner at a whole-pixel x within the track's travel; the value is
// what that place gives.
void KC_GUI_SIMPLE_SLIDER::PlaceRunner(int32_t x)
{
    if (!track_ || !runner_)
        return;
    if (!(length_ > 0.0f)) {
        // No travel: the runner covers the track's middle and the value
        // stays 0 (instead of 0 / 0).
        value_ = 0.0f;
        runner_->transform->SetPosition(0.0f, 0.0f, 0.0f);
        return;
    }
    // A 240 pixel track with a 40 pixel runner has 200 of travel; centred at 400, left is 300, so
    // x 350 gives the value 0.25.
    const float centre = track_->transform->GetWorld().position.x;
    const float left = centre - length_ / 2.0f;
    int32_t p = Controls::IntegerPart(std::max(static_cast<float>(x), left));
    p = Controls::IntegerPart(std::min(static_cast<float>(p), left + length_));
    value_ = (static_cast<float>(p) - left) / length_;
    // The runner's parent is the track, so its position counts from the track's centre: 0.25 of
    // 200 becomes -50.
    runner_->transform->SetPosition(value_ * length_ - length_ / 2.0f, 0.0f, 0.0f);
}

KS_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::OnMouseDown()
{
    event_.type = kGuiEventNone;
    if (hitArea_ && hitArea_->Contains(mouseX_, mouseY_)) {
        dragging_ = 1;
        event_.type = kGuiEventPress;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::OnMouseMove()
{
    event_.type = kGuiEventNone;
    if (dragging_) {
        // The runner's centre goes to the cursor itself; the offset at which it was grabbed is not
        // kept.
        PlaceRunner(Controls::IntegerPart(mouseX_));
        event_.type = kGuiEventDrag;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::OnMouseUp()
{
    event_.type = kGuiEventNone;
    if (dragging_) {
        dragging_ = 0;
        event_.type = kGuiEventClick;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

void KC_GUI_SIMPLE_SLIDER::DrawTrack()
{
    const float width = trackSize_.x;
    // Both passes use the same quad, so the empty half has to be chosen anew on each draw.
    track_->SetUV(0.0f, 0.0f, 0.5f, 1.0f);
    track_->SetSizeWH(width, trackSize_.y);
    track_->DrawWorld();
    if (!(width > 0.0f))
        return;
    const float left = track_->transform->GetWorld().position.x - width / 2.0f;
    // Measured over the whole track width, not the travel: a runner at 350 on a 240 pixel track
    // starting at 280 gives 70 / 240, about 0.29, where the value is 0.25.
    const float f = Clamp((runner_->transform->GetWorld().position.x - left) / width, 0.0f, 1.0f);
    // The pivot stays where the full width put it, so the part is drawn
    // from the same left edge.
    track_->SetUV(0.5f, 0.0f, 0.5f + f * 0.5f, 1.0f);
    track_->SetSizeWH(width * f, trackSize_.y);
    track_->DrawWorld();
    track_->SetSizeWH(width, trackSize_.y);
}

void KC_GUI_SIMPLE_SLIDER::Draw()
{
    if (!track_ || !runner_ || !visible_)
        return;
    DrawTrack();
    runner_->DrawWorld();
}

void KC_GUI_SIMPLE_SLIDER::RestoreResources()
{
    // Existing drawables only need their textures again; sizes, runner place and value stay.
    if (track_ && runner_ && hitArea_) {
        Controls::Rebind(*track_, trackTextureName_);
        Controls::Rebind(*runner_, runnerTextureName_);
        SetAlpha(alpha_);
        return;
    }
    ReleaseResources();
    DropDrawables();
    KCTexture* runnerTexture = Controls::GetTexture(runnerTextureName_);
    KCTexture* trackTexture = Controls::GetTexture(trackTextureName_);
    if (!runnerTexture || !trackTexture)
        return;
    track_ = new KC_QUAD(trackTexture, nullptr);
    track_->transform->parent = transform_;
    trackSize_.Set(static_cast<float>(trackTexture->GetWidth()) * 0.5f, static_cast<float>(trackTexture->GetHeight()));
    track_->SetSize(trackSize_);
    track_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    runner_ = new KC_QUAD(runnerTexture, nullptr);
    runner_->transform->parent = track_->transform;
    runner_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    runnerSize_.Set(static_cast<float>(runnerTexture->GetWidth()), static_cast<float>(runnerTexture->GetHeight()));
    // Zero or negative when the runner is at least as wide as the track; PlaceRunner tests for
    // that.
    length_ = trackSize_.x - runnerSize_.x;
    // The area is tied to the runner's transform, so it follows the runner.
    hitArea_ = new KC_HIT_AREA(KC_HIT_AREA::kRectangle, runner_->transform, runnerSize_.x, runnerSize_.y);
    const float centre = track_->transform->GetWorld().position.x;
    // Applies a value that was set before the quads existed.
    PlaceRunner(Controls::IntegerPart(centre - length_ / 2.0f + length_ * value_));
    SetAlpha(alpha_);
}

void KC_GUI_SIMPLE_SLIDER::ReleaseResources()
{
    if (track_)
        Controls::Unbind(*track_);
    if (runner_)
        Controls::Unbind(*runner_);
}

void KC_GUI_SIMPLE_SLIDER::SetAlpha(float alpha)
{
    if (track_)
        track_->SetAlpha(alpha);
    if (runner_)
        runner_->SetAlpha(alpha);
}

} // namespace KEL
