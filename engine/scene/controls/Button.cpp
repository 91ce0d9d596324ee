/*
 * Turns mouse events and a timed hover test into the states of a one-texture button, where state_
 * decides both the reaction and the frame shown. A press is accepted from hovered only and a click
 * from pressed only, so both depend on an earlier hover test. The first RestoreResources that gets
 * the texture makes the quad, and until then the mouse handlers report nothing. The handlers share
 * event_ and clear its type first, so a result left by an earlier call is not reported again.
 */
#include "engine/scene/controls/Button.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/core/HotSpot.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/objects/Mesh.h"

#include <cmath>

namespace KEL {

namespace {
constexpr float kHoverPeriod = 0.1f;
constexpr int32_t kFrames = 5;
} // namespace

KC_GUI_BUTTON5::KC_GUI_BUTTON5(int32_t id, const std::string& textureName)
    : KC_GUI_OBJECT(id), textureName_(textureName)
{
    typeCode_ = kGuiTypeButton5;
}

KC_GUI_BUTTON5::~KC_GUI_BUTTON5()
{
    if (quad_)
        Controls::Unbind(*quad_);
    delete quad_;
    delete onEnter_;
    delete onLeave_;
    delete onPress_;
    delete onClick_;
}

void KC_GUI_BUTTON5::ShowFrame()
{
    if (quad_)
        quad_->SetGridFrame(kFrames, 1, state_, false);
}

void KC_GUI_BUTTON5::SetState(int32_t state)
{
    // Without a quad only the number changes; CreateQuad shows its frame once the texture is
    // there.
    state_ = state;
    ShowFrame();
}

bool KC_GUI_BUTTON5::IsMouseOver() const
{
    if (!quad_)
        return false;
    const KS_TRANSFORM3 world = transform_->GetWorld();
    if (world.scale.x == 0.0f || world.scale.y == 0.0f)
        return false;
    const KS_VEC2f mouse = Controls::MousePosition();
    float x = mouse.x;
    float y = mouse.y;
    transform_->ToLocal(x, y);
    // ToLocal leaves the scale in: take it out of the offset from the pivot.
    x = (x - world.pivot.x) / world.scale.x + world.pivot.x;
    y = (y - world.pivot.y) / world.scale.y + world.pivot.y;
    // With pivot 50, world scale 2 and a quad 100 wide, a local x of 90 becomes (90 - 50) / 2 + 50
    // = 70 and is inside; the edges 0 and 100 themselves are outside.
    return 0.0f < x && x < quad_->GetWidth() && 0.0f < y && y < quad_->GetHeight();
}

void KC_GUI_BUTTON5::UpdateHover()
{
    if (!quad_)
        return;
    // Disabled matches neither branch and so stays as it is; a pressed button keeps its state
    // while the mouse remains over it.
    if (IsMouseOver()) {
        if (state_ == kNormal) {
            SetState(kHovered);
            KCCallback::Invoke(onEnter_);
            event_.type = kGuiEventEnter;
            focused_ = 1;
        }
    } else if (state_ == kHovered || state_ == kPressed) {
        SetState(kNormal);
        KCCallback::Invoke(onLeave_);
        event_.type = kGuiEventLeave;
        focused_ = 0;
    }
}

KS_GUI_EVENT* KC_GUI_BUTTON5::OnMouseMove()
{
    if (!quad_)
        return nullptr;
    event_.type = kGuiEventNone;
    UpdateHover();
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_BUTTON5::Update()
{
    hoverTimer_ += gFrameDelta.load(std::memory_order_relaxed);
    if (hoverTimer_ >= kHoverPeriod) {
        UpdateHover();
        // The excess is dropped: deltas of 0.04 run the test on the third call, at 0.12, and
        // counting restarts from 0.
        hoverTimer_ = 0.0f;
    }
    return nullptr;
}

KS_GUI_EVENT* KC_GUI_BUTTON5::OnMouseDown()
{
    if (!quad_)
        return nullptr;
    event_.type = kGuiEventNone;
    if (focused_ && state_ == kHovered && Controls::LeftPressed()) {
        SetState(kPressed);
        KCCallback::Invoke(onPress_);
        event_.type = kGuiEventPress;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_BUTTON5::OnMouseUp()
{
    if (!quad_)
        return nullptr;
    event_.type = kGuiEventNone;
    if (focused_ && state_ == kPressed && Controls::LeftReleased()) {
        // The position is tested afresh because the mouse may have moved since the last hover
        // test.
        SetState(IsMouseOver() ? kHovered : kNormal);
        KCCallback::Invoke(onClick_);
        event_.type = kGuiEventClick;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

void KC_GUI_BUTTON5::SetEnabled(bool enabled)
{
    KC_GUI_OBJECT::SetEnabled(enabled);
    SetState(enabled ? kNormal : kDisabled);
}

void KC_GUI_BUTTON5::Draw()
{
    if (quad_ && visible_)
        quad_->DrawWorld();
}

void KC_GUI_BUTTON5::SetAlpha(float alpha)
{
    if (quad_)
        quad_->SetAlpha(alpha);
}

void KC_GUI_BUTTON5::RestoreResources()
{
    if (quad_)
        Controls::Rebind(*quad_, textureName_);
    else
        CreateQuad(Controls::GetTexture(textureName_));
    SetAlpha(alpha_);
}

// The whole texture on the control's transform, one fifth of its width,
// centred on the control, showing the current state.
void KC_GUI_BUTTON5::CreateQuad(KCTexture* texture)
{
    if (!texture)
        return;
    quad_ = new KC_QUAD(texture, transform_);
    // A texture of 500 x 80 gives a quad of 100 x 80.
    quad_->SetSizeWH(static_cast<float>(texture->GetWidth()) / kFrames, static_cast<float>(texture->GetHeight()));
    quad_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    ShowFrame();
}

void KC_GUI_BUTTON5::ReleaseResources()
{
    // The quad itself stays, so the next RestoreResources only has to rebind its texture.
    if (quad_)
        Controls::Unbind(*quad_);
}

} // namespace KEL
