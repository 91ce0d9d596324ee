/*
 * Implements two check boxes: one shows frames of a single texture, the other slides a knob over a
 * panel. The first finds hover in OnMouseMove, and its press and release handlers build on the
 * state and flags that the move left behind. The second toggles on the press alone, through
 * SetChecked, and Update then carries the slide until OnMoveFinished marks the knob idle. Both
 * build their quads and hit area in the first RestoreResources that gets the textures; later calls
 * rebind the textures to the same quads.
 */
#include "engine/scene/controls/CheckBox.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/HotSpot.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/gui/HitArea.h"
#include "engine/scene/objects/Bot.h"
#include "engine/scene/objects/Mesh.h"

namespace KEL {

namespace {
constexpr int32_t kFrames = 5;
constexpr float kSlideTime = 0.3f;
} // namespace

// ------------------------------------------------------------ KC_GUI_CHECKBOX5

KC_GUI_CHECKBOX5::KC_GUI_CHECKBOX5(int32_t id, const std::string& textureName)
    : KC_GUI_CHECKBOX_INTERFACE(id), textureName_(textureName)
{
    typeCode_ = kGuiTypeCheckBox5;
}

KC_GUI_CHECKBOX5::~KC_GUI_CHECKBOX5()
{
    if (quad_)
        Controls::Unbind(*quad_);
    delete quad_;
    delete hitArea_;
    delete onEnter_;
    delete onLeave_;
    delete onPress_;
    delete onClick_;
}

void KC_GUI_CHECKBOX5::ShowFrame(int32_t frame)
{
    if (quad_)
        quad_->SetGridFrame(kFrames, 1, frame, false);
}

// The second argument has no effect here: there is no slide, so state and frame change at once. No
// hook runs and no event is set.
void KC_GUI_CHECKBOX5::SetChecked(bool checked, bool)
{
    state_ = checked ? kChecked : kUnchecked;
    ShowFrame(state_);
}

KS_GUI_EVENT* KC_GUI_CHECKBOX5::OnMouseMove()
{
    event_.type = kGuiEventNone;
    if (!hitArea_)
        return nullptr;
    const bool inside = hitArea_->Contains(mouseX_, mouseY_);
    if (inside && state_ == kChecked) {
        // Reported on every move over a checked box.
        hovered_ = 1;
        focused_ = 1;
        KCCallback::Invoke(onEnter_);
        event_.type = kGuiEventEnter;
    } else if (inside && state_ == kUnchecked) {
        state_ = kHovered;
        KCCallback::Invoke(onEnter_);
        event_.type = kGuiEventEnter;
        focused_ = 1;
    } else if (!inside && state_ == kChecked) {
        // A checked box keeps state_ at kChecked under the mouse, so hover and press live in these
        // two flags. Clearing pressed_ makes OnMouseUp ignore a release that follows after the
        // mouse has left.
        hovered_ = 0;
        pressed_ = 0;
    } else if (!inside && state_ == kHovered) {
        state_ = kUnchecked;
        pressed_ = 0;
        KCCallback::Invoke(onLeave_);
        event_.type = kGuiEventLeave;
        focused_ = 0;
    }
    ShowFrame(state_);
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_CHECKBOX5::OnMouseDown()
{
    event_.type = kGuiEventNone;
    if (!hitArea_)
        return nullptr;
    // The mouse position is not tested again; the hover found by the last move decides. An
    // unchecked box moves on to kPressed, while a checked one keeps its state and records the
    // press in pressed_ alone.
    if (state_ == kHovered && focused_)
        state_ = kPressed;
    else if (!(state_ == kChecked && hovered_))
        return nullptr;
    // The shown frame follows at the next move.
    pressed_ = 1;
    KCCallback::Invoke(onPress_);
    event_.type = kGuiEventPress;
    return &event_;
}

KS_GUI_EVENT* KC_GUI_CHECKBOX5::OnMouseUp()
{
    event_.type = kGuiEventNone;
    // A release counts only after a press that this box accepted.
    if (!pressed_)
        return nullptr;
    if (state_ == kChecked) {
        pressed_ = 0;
        // Unchecking ends in hovered rather than unchecked, because a move off the checked box
        // would already have cleared the press.
        state_ = kHovered;
        ShowFrame(state_);
        KCCallback::Invoke(onClick_);
        event_.type = kGuiEventClick;
    } else if (state_ == kPressed) {
        pressed_ = 0;
        state_ = kChecked;
        ShowFrame(state_);
        KCCallback::Invoke(onClick_);
        event_.type = kGuiEventClick;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

void KC_GUI_CHECKBOX5::Draw()
{
    if (!quad_ || !visible_)
        return;
    if (state_ == kChecked) {
        // A checked box is drawn in two passes: first the frame for its mouse state, then the
        // checked frame over it. With hovered_ and pressed_ both set, that is kPressed below and
        // kChecked on top.
        ShowFrame(hovered_ && pressed_ ? kPressed : hovered_ ? kHovered : kUnchecked);
        quad_->DrawWorld();
        ShowFrame(kChecked);
    }
    quad_->DrawWorld();
}

void KC_GUI_CHECKBOX5::SetSize(int32_t width, int32_t height)
{
    // CreateQuad makes the hit area along with the quad, so this one test covers both.
    if (!quad_)
        return;
    quad_->SetSizeWH(static_cast<float>(width), static_cast<float>(height));
    quad_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    hitArea_->SetWidth(static_cast<float>(width));
    hitArea_->SetHeight(static_cast<float>(height));
}

void KC_GUI_CHECKBOX5::RestoreResources()
{
    if (created_)
        Controls::Rebind(*quad_, textureName_);
    else
        CreateQuad(Controls::GetTexture(textureName_));
    SetAlpha(alpha_);
}

void KC_GUI_CHECKBOX5::CreateQuad(KCTexture* texture)
{
    if (!texture)
        return;
    created_ = 1;
    quad_ = new KC_QUAD(texture, transform_);
    // A texture of 200 x 40 gives a quad and a hit area of 40 x 40.
    const float width = static_cast<float>(texture->GetWidth()) / kFrames;
    const float height = static_cast<float>(texture->GetHeight());
    hitArea_ = new KC_HIT_AREA(KC_HIT_AREA::kRectangle, transform_, width, height);
    quad_->SetSizeWH(width, height);
    quad_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    ShowFrame(state_);
}

void KC_GUI_CHECKBOX5::ReleaseResources()
{
    // Quad and hit area are kept, and created_ stays set, so RestoreResources takes its rebinding
    // path.
    if (quad_)
        Controls::Unbind(*quad_);
}

void KC_GUI_CHECKBOX5::SetAlpha(float alpha)
{
    if (quad_)
        quad_->SetAlpha(alpha);
}

// ------------------------------------------------------------ KC_GUI_CHECKBOX_IOS

KC_GUI_CHECKBOX_IOS::KC_GUI_CHECKBOX_IOS(int32_t id, const std::string& panelTextureName,
                                         const std::string& knobTextureName)
    : KC_GUI_CHECKBOX_INTERFACE(id), panelTextureName_(panelTextureName), knobTextureName_(knobTextureName)
{
    typeCode_ = kGuiTypeCheckBoxIos;
}

KC_GUI_CHECKBOX_IOS::~KC_GUI_CHECKBOX_IOS()
{
    // The slide moves the knob's transform: it goes first.
    bots_.Clear();
    if (panel_)
        Controls::Unbind(*panel_);
    if (knob_)
        Controls::Unbind(*knob_);
    delete knob_;
    delete panel_;
    delete hitArea_;
}

void KC_GUI_CHECKBOX_IOS::SetChecked(bool checked, bool immediately)
{
    if (!knob_) {
        // Kept for the knob's first placement.
        checked_ = checked ? 1 : 0;
        return;
    }
    // A request made during a slide is dropped, even an immediate one, so a running slide always
    // ends at the place that checked_ names.
    if (checked == (checked_ != 0) || !idle_)
        return;
    // The new value holds from the start of the slide, not from its end.
    checked_ = checked ? 1 : 0;
    const KS_VEC3f target = checked ? onPosition_ : offPosition_;
    if (immediately) {
        idle_ = 1;
        knob_->transform->SetPosition(target.x, target.y, target.z);
        return;
    }
    idle_ = 0;
    auto* slide = new KCBot_Move(knob_->transform, knob_->transform->position, target, kSlideTime, 0.0f);
    // The callback is a static function that takes a number, so the control's address travels as
    // one and is cast back in OnMoveFinished.
    slide->SetFinishCallback(reinterpret_cast<uintptr_t>(this), &OnMoveFinished);
    bots_.Add(slide);
}

void KC_GUI_CHECKBOX_IOS::OnMoveFinished(uintptr_t control)
{
    reinterpret_cast<KC_GUI_CHECKBOX_IOS*>(control)->idle_ = 1;
}

KS_GUI_EVENT* KC_GUI_CHECKBOX_IOS::OnMouseDown()
{
    event_.type = kGuiEventNone;
    const KS_VEC2f mouse = Controls::MousePosition();
    if (!hitArea_ || !hitArea_->Contains(mouse.x, mouse.y))
        return nullptr;
    SetChecked(!checked_, false);
    event_.type = kGuiEventClick;
    return &event_;
}

KS_GUI_EVENT* KC_GUI_CHECKBOX_IOS::Update()
{
    // Moves the knob along; until the slide reports its end, idle_ stays 0 and SetChecked refuses
    // changes.
    bots_.Update();
    return nullptr;
}

void KC_GUI_CHECKBOX_IOS::Draw()
{
    if (!created_ || !visible_)
        return;
    panel_->DrawWorld();
    knob_->DrawWorld();
}

void KC_GUI_CHECKBOX_IOS::SetAlpha(float alpha)
{
    if (!created_)
        return;
    panel_->SetAlpha(alpha);
    knob_->SetAlpha(alpha);
}

void KC_GUI_CHECKBOX_IOS::RestoreResources()
{
    if (created_) {
        Controls::Rebind(*panel_, panelTextureName_);
        Controls::Rebind(*knob_, knobTextureName_);
    } else {
        CreateResources(Controls::GetTexture(panelTextureName_), Controls::GetTexture(knobTextureName_));
    }
    SetAlpha(alpha_);
}

// The knob sits flush with the left end when checked, the right end when
// not.
void KC_GUI_CHECKBOX_IOS::CreateResources(KCTexture* panelTexture, KCTexture* knobTexture)
{
    // Both textures are needed: if either is missing nothing is built, and the next
    // RestoreResources tries again.
    if (!panelTexture || !knobTexture)
        return;
    panel_ = new KC_QUAD(panelTexture, transform_);
    knob_ = new KC_QUAD(knobTexture, nullptr);
    // With the panel as parent, the knob's positions are offsets from the panel and follow it when
    // it moves.
    knob_->transform->parent = panel_->transform;
    hitArea_ = new KC_HIT_AREA(KC_HIT_AREA::kRectangle, panel_->transform, panel_->GetWidth(), panel_->GetHeight());
    // With a panel 100 wide and a knob 40 wide, the off position is x = (100 - 40) / 2 = 30 and
    // the on position, negated, is x = -30.
    offPosition_ = KS_VEC3f((panel_->GetWidth() - knob_->GetWidth()) / 2.0f, 0.0f, 0.0f);
    onPosition_ = offPosition_;
    onPosition_.Negate();
    const KS_VEC3f& place = checked_ ? onPosition_ : offPosition_;
    knob_->transform->SetPosition(place.x, place.y, place.z);
    panel_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    knob_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    // Set last, once both quads exist, because Draw, SetAlpha and RestoreResources test only this
    // flag before they use them.
    created_ = 1;
}

void KC_GUI_CHECKBOX_IOS::ReleaseResources()
{
    if (panel_)
        Controls::Unbind(*panel_);
    if (knob_)
        Controls::Unbind(*knob_);
}

} // namespace KEL
