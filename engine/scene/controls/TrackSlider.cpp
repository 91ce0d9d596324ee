/*
 * Moves a knob between a minus and a plus button on a straight track of any direction, turns its
 * place into a value, and draws it all from one texture of 13 frames. InitTrack and SetTrackEnds
 * lay out the markers, SetRange derives the pixels per unit, and SetValue places the knob. The
 * base class's mouse methods change the part states; the derived class calls them and refreshes
 * the fill and the frames when they give an event. The base constructor lays the track out with a
 * provisional knob size, and the first successful restore repeats this with the real one.
 */
#include "engine/scene/controls/TrackSlider.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/HotSpot.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/objects/Mesh.h"

#include <cmath>
#include <numbers>

namespace KEL {

namespace {

// The frames lie side by side: the minus button's states from 0, the plus button's from 3, the
// knob's from 6, then start cap 9, middle 10, end cap 11 and fill 12.
constexpr int32_t kFrames = 13;
constexpr float kPi = std::numbers::pi_v<float>;

KS_VEC2f Unit(KS_VEC2f v)
{
    v.Normalize();
    return v;
}

KS_VEC2f WorldXY(const KS_TRANSFORM3* transform)
{
    return transform->GetWorld().GetPositionXY();
}

} // namespace

// ------------------------------------------------------------ KC_BASESLIDER

KC_BASESLIDER::KC_BASESLIDER(int32_t id, float startX, float startY, float endX, float endY, int32_t knobSize,
                             float radius, float buttonDistance, float minimum, float maximum, float step,
                             float value)
    : KC_GUI_OBJECT(id), margin_(buttonDistance * static_cast<float>(knobSize)), minimum_(minimum),
      maximum_(maximum), step_(step), value_(value), start_(startX, startY), end_(endX, endY),
      knobSize_(knobSize), buttonDistance_(buttonDistance)
{
    // Each part is a marker under the slider's transform with a round hit area on it, so moving
    // the marker also moves the place that can be hit.
    for (size_t i = 0; i < markers_.size(); ++i) {
        markers_[i] = new KS_TRANSFORM3;
        markers_[i]->parent = transform_;
        hitAreas_[i] = new KC_HIT_AREA(KC_HIT_AREA::kCircle, markers_[i], radius, 0.0f);
    }
    // The stored ends stay the given ones until the first restore lays the
    // track out with the real knob size.
    KS_VEC2f start = start_;
    KS_VEC2f end = end_;
    InitTrack(start, end, knobSize_);
    SetTrackEnds(start, end);
}

KC_BASESLIDER::~KC_BASESLIDER()
{
    // The hit areas were built on the markers, so they are deleted before them.
    for (KC_HIT_AREA* area : hitAreas_)
        delete area;
    for (KS_TRANSFORM3* marker : markers_)
        delete marker;
    delete valueHook_;
}

void KC_BASESLIDER::SetValueHook(KCCallback* hook)
{
    if (hook == valueHook_)
        return;
    delete valueHook_;
    valueHook_ = hook;
}

void KC_BASESLIDER::SetKnobSize(int32_t size)
{
    // Only the margin follows here; the pixels per unit and the knob's place stay old until
    // SetRange runs, so a new layout has to come after this call.
    knobSize_ = size;
    margin_ = buttonDistance_ * static_cast<float>(size);
}

void KC_BASESLIDER::InitTrack(KS_VEC2f& start, KS_VEC2f& end, int32_t knobSize)
{
    // Pulls both ends in by half a knob, puts the slider's transform on the middle and makes the
    // ends relative to it. Ends (100, 50) and (300, 50) with a knob of 20 become 110 and 290, the
    // middle is (200, 50), and the caller gets (-90, 0) and (90, 0) back. Because the arguments
    // are overwritten, a second call on the same pair would take relative ends for absolute ones.
    const KS_VEC2f d = Unit(end - start);
    const float half = static_cast<float>(knobSize) / 2.0f;
    start += d * half;
    end -= d * half;
    const KS_VEC2f middle = (start + end) / 2.0f;
    transform_->SetPositionXY(middle);
    start -= middle;
    end -= middle;
}

void KC_BASESLIDER::SetTrackEnds(const KS_VEC2f& start, const KS_VEC2f& end)
{
    // The buttons sit on the track's ends, and SetRange measures the track between these markers,
    // so they must be placed before it runs.
    markers_[kMinus]->SetPosition(start.x, start.y, 0.0f);
    markers_[kPlus]->SetPosition(end.x, end.y, 0.0f);
    direction_ = Unit(end - start);
    SetRange(minimum_, maximum_);
}

void KC_BASESLIDER::SetRange(float minimum, float maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    // The knob's travel is the track without a margin at each end: a track of 180 with margins of
    // 30 and a range of 0 to 100 gives 1.2 pixels per unit. An empty range gives 0, which leaves
    // the knob at its first place and avoids a division by zero.
    const KS_VEC2f track = MarkerPosition(kPlus) - MarkerPosition(kMinus);
    const float span = std::fabs(maximum - minimum);
    const float pixelsPerUnit = span > 0.0f ? (track.Length() - 2.0f * margin_) / span : 0.0f;
    const KS_VEC2f unit = Unit(track);
    marginVector_ = unit * margin_;
    stepVector_ = unit * pixelsPerUnit;
    // Puts the old value into the new range. The call is qualified to stay in the base class:
    // CreateResources comes through here before its pieces are made, and the derived SetValue
    // would go on to the fill.
    KC_BASESLIDER::SetValue(value_);
}

KS_VEC2f KC_BASESLIDER::MarkerPosition(Part part) const
{
    return markers_[part]->GetPositionXY();
}

void KC_BASESLIDER::SetValue(float value)
{
    value_ = value;
    // The minimum is tested last, so it wins if the range is reversed. The value is limited but
    // not snapped to the step. With 1.2 pixels per unit, a margin of 30 and the minus button at
    // -90, the value 50 puts the knob at -90 + 30 + 60 = 0, the middle.
    if (value_ > maximum_)
        value_ = maximum_;
    if (minimum_ > value_)
        value_ = minimum_;
    const KS_VEC2f knob = MarkerPosition(kMinus) + marginVector_ + stepVector_ * (value_ - minimum_);
    markers_[kKnob]->SetPositionXY(knob);
    Controls::Invoke(valueHook_, this);
}

bool KC_BASESLIDER::IsCursorNearTrack() const
{
    const KS_VEC2f p = Controls::MousePosition();
    const KS_VEC2f a = WorldXY(markers_[kMinus]);
    const KS_VEC2f b = WorldXY(markers_[kPlus]);
    const float length = KS_VEC2f::Distance(a, b);
    // The way from one end to the other through the cursor may be at most 5% longer than the
    // track, which makes the region an ellipse around it. For a track of 200 the limit is 210:
    // about 32 pixels to the side at the middle, but only 5 beyond an end.
    return KS_VEC2f::Distance(a, p) + KS_VEC2f::Distance(p, b) - length <= 0.05f * length;
}

void KC_BASESLIDER::TrackHover(Part part)
{
    // One change of hover per call: once a part has given an event, the parts after it keep their
    // state until a later move.
    if (event_.type != kGuiEventNone)
        return;
    int32_t& state = states_[part];
    const bool inside = hitAreas_[part]->Contains(mouseX_, mouseY_);
    // A pressed part matches neither branch, so a knob being dragged is not lost when the cursor
    // slips off its circle.
    if (state == kIdle && inside) {
        state = kHovered;
        event_.type = kGuiEventEnter;
    } else if (state == kHovered && !inside) {
        state = kIdle;
        event_.type = kGuiEventLeave;
        dragging_ = 0;
    }
}

float KC_BASESLIDER::SnappedValue(float d) const
{
    // Here d is the distance in pixels past the margin. At 1.2 pixels per unit and a minimum of 0,
    // 64 pixels give 53.3 and so 53; a step of 10 makes that 50, a step of 2.5 counts as 2 and
    // makes it 52. Multiples are counted from 0, not from the minimum, so the result can lie below
    // the minimum; DragKnob corrects that.
    const float unit = stepVector_.Length();
    // No pixels per unit (minimum equal to maximum): the minimum.
    float value = unit > 0.0f ? std::floor(d / unit + minimum_) : minimum_;
    if (step_ > 0.0f) {
        const float whole = std::trunc(step_);
        if (whole >= 1.0f) // toward zero to a multiple of the step's integer part
            value -= std::fmod(std::trunc(value), whole);
        else // a step below 1: whole multiples of the step, toward zero
            value = std::trunc(value / step_) * step_;
    }
    return std::isfinite(value) ? value : minimum_;
}

void KC_BASESLIDER::DragKnob()
{
    event_.type = kGuiEventChange;
    const KS_VEC2f startWorld = WorldXY(markers_[kMinus]);
    const KS_VEC2f v(mouseX_ - startWorld.x, mouseY_ - startWorld.y);
    const KS_VEC2f start = MarkerPosition(kMinus);
    const KS_VEC2f end = MarkerPosition(kPlus);
    // Projects the cursor onto the track: its distance from the minus button times the cosine of
    // the angle to the track. Places behind the start count as the start.
    float along = v.Length() * std::cos(KS_VEC2f::AngleTo(end - start, v));
    if (along < 0.0f)
        along = 0.0f;
    // The knob glides with the cursor while the value moves in steps; the SetValue at the end of
    // the drag brings the knob to the value's own place. The value hook does not run during the
    // drag, as value_ is written directly.
    KS_VEC2f knob = start + direction_ * along;
    value_ = SnappedValue(KS_VEC2f::Distance(knob, start) - margin_);
    // Less than one step from an end, value and knob go to that end. This also stops the knob
    // beyond the far end, since the projection has no upper limit of its own. With 0 to 100 and a
    // step of 10, 90 stays 90, while 0 is taken as the minimum.
    if (value_ > maximum_ - step_) {
        value_ = maximum_;
        knob = end - marginVector_;
    }
    if (value_ < minimum_ + step_) {
        value_ = minimum_;
        knob = start + marginVector_;
    }
    markers_[kKnob]->SetPositionXY(knob);
}

KS_GUI_EVENT* KC_BASESLIDER::OnMouseMove()
{
    event_.type = kGuiEventNone;
    const bool near = IsCursorNearTrack();
    focused_ = near ? 1 : 0;
    if (near) {
        TrackHover(kMinus);
        TrackHover(kPlus);
        TrackHover(kKnob);
        // An enter or leave takes this call; the drag goes on with the next move.
        if (event_.type != kGuiEventNone)
            return &event_;
        if (states_[kKnob] == kPressed && dragging_)
            DragKnob();
    } else if (states_[kKnob] == kPressed) {
        // Moving too far from the track ends the drag as a release would. The knob becomes
        // hovered, not idle, so that the next move near the track can still report the leave.
        dragging_ = 0;
        states_[kKnob] = kHovered;
        SetValue(value_);
        event_.type = kGuiEventChange;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_BASESLIDER::OnMouseDown()
{
    event_.type = kGuiEventNone;
    // A part can keep its hovered state after the cursor has left the track's surroundings, so the
    // press also needs the focus set by the last move.
    if (focused_ && Controls::LeftPressed()) {
        for (int32_t& state : states_) {
            if (state == kHovered) {
                state = kPressed;
                event_.type = kGuiEventPress;
                // Set for the buttons too, but only a pressed knob is moved by it. The break keeps
                // a single part pressed where circles overlap.
                dragging_ = 1;
                break;
            }
        }
    }
    KCCallback::Invoke(onPress_);
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_BASESLIDER::OnMouseUp()
{
    event_.type = kGuiEventNone;
    if (Controls::LeftReleased()) {
        // A button acts on the release, wherever the cursor is by then, and SetValue holds the
        // result to the range: 95 plus a step of 10 gives 100.
        if (states_[kMinus] == kPressed) {
            SetValue(value_ - step_);
            event_.type = kGuiEventChange;
            dragging_ = 0;
            states_[kMinus] = kHovered;
        } else if (states_[kPlus] == kPressed) {
            SetValue(value_ + step_);
            event_.type = kGuiEventChange;
            dragging_ = 0;
            states_[kPlus] = kHovered;
        } else if (states_[kKnob] == kPressed) {
            dragging_ = 0;
            // Moves the knob from the cursor's place to that of the snapped value and runs the
            // value hook.
            SetValue(value_);
            event_.type = kGuiEventChange;
            states_[kKnob] = kHovered;
        }
    }
    KCCallback::Invoke(onClick_);
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_BASESLIDER::Update()
{
    const KS_VEC2f mouse = Controls::MousePosition();
    mouseX_ = mouse.x;
    mouseY_ = mouse.y;
    // The calls are qualified, so overrides in a derived class are not entered. The first step
    // that gives an event ends the update; a press is looked at only if the move gave none.
    KS_GUI_EVENT* event = KC_BASESLIDER::OnMouseMove();
    if (!event && Controls::LeftPressed())
        event = KC_BASESLIDER::OnMouseDown();
    if (!event && Controls::LeftReleased())
        event = KC_BASESLIDER::OnMouseUp();
    return event;
}

// ------------------------------------------------------------ KC_GUI_SLIDER13

namespace {
// The knob size the slider starts with: a frame of the default texture.
int32_t DefaultKnobSize()
{
    const KCTexture* texture = Controls::DefaultTexture();
    return texture ? texture->GetWidth() / kFrames : 0;
}
} // namespace

KC_GUI_SLIDER13::KC_GUI_SLIDER13(int32_t id, const std::string& textureName, const KS_VEC2f& start,
                                 const KS_VEC2f& end, float radius, float buttonDistance, float minimum,
                                 float maximum, float step, float value)
    : KC_BASESLIDER(id, start.x, start.y, end.x, end.y, DefaultKnobSize(), radius, buttonDistance, minimum, maximum,
                    step, value),
      textureName_(textureName), texture_(Controls::DefaultTexture())
{
    typeCode_ = kGuiTypeSlider13;
}

KC_GUI_SLIDER13::~KC_GUI_SLIDER13()
{
    Controls::GiveBack(texture_);
    for (KC_QUAD* piece : pieces_)
        delete piece;
}

KS_GUI_EVENT* KC_GUI_SLIDER13::Update()
{
    // Replaces the polling of the base class, so this slider reacts only through its mouse
    // methods.
    return nullptr;
}

void KC_GUI_SLIDER13::OnSliderEvent(const KS_GUI_EVENT* event)
{
    if (!event || event->type == kGuiEventNone)
        return;
    event_.type = event->type;
    // An event can mean a moved knob as well as a changed state, so both the fill and the frames
    // are renewed.
    UpdateFill();
    ShowPartFrames();
}

void KC_GUI_SLIDER13::ShowPartFrames()
{
    if (!created_)
        return;
    // The frame is the part's first frame plus its state: state 1 of the plus button shows frame
    // 4.
    pieces_[kMinusPiece]->SetGridFrame(kFrames, 1, states_[kMinus], false);
    pieces_[kPlusPiece]->SetGridFrame(kFrames, 1, 3 + states_[kPlus], false);
    pieces_[kKnobPiece]->SetGridFrame(kFrames, 1, 6 + states_[kKnob], false);
}

KS_GUI_EVENT* KC_GUI_SLIDER13::OnMouseDown()
{
    event_.type = kGuiEventNone;
    OnSliderEvent(KC_BASESLIDER::OnMouseDown());
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_SLIDER13::OnMouseMove()
{
    event_.type = kGuiEventNone;
    OnSliderEvent(KC_BASESLIDER::OnMouseMove());
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_SLIDER13::OnMouseUp()
{
    event_.type = kGuiEventNone;
    OnSliderEvent(KC_BASESLIDER::OnMouseUp());
    if (event_.type == kGuiEventNone)
        return nullptr;
    if (onClick_)
        KCCallback::Invoke(onClick_);
    return &event_;
}

void KC_GUI_SLIDER13::SetValue(float value)
{
    KC_BASESLIDER::SetValue(value);
    UpdateFill();
}

void KC_GUI_SLIDER13::RestoreResources()
{
    if (created_) {
        // The pieces survive a release, so only a slider that fell back to the default texture
        // needs its own again; the layout is not repeated.
        if (!Controls::IsRealTexture(texture_)) {
            texture_ = Controls::GetTexture(textureName_);
            for (KC_QUAD* piece : pieces_)
                piece->SetTexture(texture_);
        }
    } else {
        CreateResources(Controls::GetTexture(textureName_));
    }
    // Pieces made just now have not had the control's alpha yet.
    SetAlpha(alpha_);
}

void KC_GUI_SLIDER13::ReleaseResources()
{
    if (!Controls::IsRealTexture(texture_))
        return;
    Controls::GiveBack(texture_);
    // The pieces go over to the default texture, so none keeps a pointer to the one given back.
    // This is also how a later restore sees that the real one is missing.
    texture_ = Controls::DefaultTexture();
    if (!created_)
        return;
    for (KC_QUAD* piece : pieces_)
        piece->SetTexture(texture_);
}

void KC_GUI_SLIDER13::CreateResources(KCTexture* texture)
{
    if (!texture)
        return;
    texture_ = texture;
    created_ = 1;
    const float textureWidth = static_cast<float>(texture->GetWidth());
    // The order matters: the margin comes from the knob size, and SetTrackEnds uses it through
    // SetRange. InitTrack turns the stored ends into relative ones, which is right once only;
    // created_ keeps later restores from coming here.
    SetKnobSize(Controls::IntegerPart(textureWidth / kFrames));
    InitTrack(start_, end_, knobSize_);
    SetTrackEnds(start_, end_);

    pieceWidth_ = textureWidth / kFrames;
    pieceHeight_ = static_cast<float>(texture->GetHeight());
    const KS_VEC2f& d = direction_;
    // With pieces 20 wide, a button distance of 1.5 and ends at -90 and 90, the offset is 30. The
    // usable track runs from -60 to 60, the caps are centred at -70 and 70, and the middle piece
    // of length 120 meets them without a gap.
    offset_ = d * (pieceWidth_ * buttonDistance_);
    const KS_VEC2f knob = MarkerPosition(kKnob);
    startCapPosition_ = start_ + offset_ - d * (pieceWidth_ / 2.0f);
    middlePosition_ = (start_ + end_) / 2.0f;
    endCapPosition_ = end_ - offset_ + d * (pieceWidth_ / 2.0f);
    fillPosition_ = (start_ + offset_ + knob) / 2.0f;
    middleLength_ = KS_VEC2f::Distance(end_ - offset_, start_ + offset_);
    fillLength_ = KS_VEC2f::Distance(knob, start_ + offset_);

    // These three share the markers' transforms and so move with them; the other four get a place
    // of their own under the slider.
    pieces_[kMinusPiece] = new KC_QUAD(texture, markers_[kMinus]);
    pieces_[kPlusPiece] = new KC_QUAD(texture, markers_[kPlus]);
    pieces_[kKnobPiece] = new KC_QUAD(texture, markers_[kKnob]);
    for (Piece own : {kStartCap, kEndCap, kMiddle, kFill}) {
        pieces_[own] = new KC_QUAD(texture, nullptr);
        pieces_[own]->transform->parent = transform_;
    }
    pieces_[kKnobPiece]->renderFlags |= RenderFlag::kWrapU | RenderFlag::kWrapV;
    pieces_[kMiddle]->renderFlags |= RenderFlag::kWrapU | RenderFlag::kWrapV;

    for (Piece square : {kMinusPiece, kPlusPiece, kKnobPiece, kStartCap, kEndCap})
        pieces_[square]->SetSizeWH(pieceWidth_, pieceHeight_);
    // The length goes into the height, as the frames stand upright in the texture; the quarter
    // turn below lays it along the track.
    pieces_[kMiddle]->SetSizeWH(pieceWidth_, middleLength_);
    pieces_[kFill]->SetSizeWH(pieceWidth_, fillLength_);
    for (KC_QUAD* piece : pieces_)
        piece->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);

    ShowPartFrames();
    pieces_[kStartCap]->SetGridFrame(kFrames, 1, 9, false);
    pieces_[kEndCap]->SetGridFrame(kFrames, 1, 11, false);
    const std::pair<Piece, int32_t> repeated[] = {{kMiddle, 10}, {kFill, 12}};
    for (auto [piece, frame] : repeated) {
        // The texture part is fitted to the piece's size first and then shifted sideways to its
        // frame, 10 / 13 for the middle.
        pieces_[piece]->FitUVToTexture();
        pieces_[piece]->geometry.ScrollTexCoords(static_cast<float>(frame) / kFrames, 0.0f);
        pieces_[piece]->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    }
    pieces_[kStartCap]->transform->SetPositionXY(startCapPosition_);
    pieces_[kMiddle]->transform->SetPositionXY(middlePosition_);
    pieces_[kEndCap]->transform->SetPositionXY(endCapPosition_);
    pieces_[kFill]->transform->SetPositionXY(fillPosition_);

    // The track's direction angle in 0..2 pi; the track and the fill are
    // turned a quarter back so that their long side runs along it.
    const float angle = MarkerPosition(kPlus).y > MarkerPosition(kMinus).y
                            ? std::acos(Clamp(d.x, -1.0f, 1.0f))
                            : std::acos(Clamp(-d.x, -1.0f, 1.0f)) + kPi;
    // A track along +x gives acos(-1) + pi, a full turn that changes nothing to the eye; (0, 1)
    // gives pi / 2 and (0, -1) gives 3 pi / 2.
    for (KC_QUAD* piece : pieces_)
        piece->transform->SetRotationZ(angle);
    pieces_[kMiddle]->transform->SetRotationZ(angle - kPi / 2.0f);
    pieces_[kFill]->transform->SetRotationZ(angle - kPi / 2.0f);
    // Replaces the fill's centred placement from above with the one used from now on, tied to the
    // track's start.
    UpdateFill();
}

// The fill runs from the start of the usable track to the knob.
void KC_GUI_SLIDER13::UpdateFill()
{
    if (!created_)
        return;
    KC_QUAD* fill = pieces_[kFill];
    // The place is the fixed start, not the fill's middle, so only the length follows the knob:
    // from -60 to a knob at 0 it is 60, and at the minimum it is 0.
    fillPosition_ = start_ + offset_;
    fillLength_ = KS_VEC2f::Distance(MarkerPosition(kKnob), start_ + offset_);
    fill->SetSizeWH(pieceWidth_, fillLength_);
    fill->SetHotSpot(1, 0.0f, 0.0f);
    // A new length needs the texture part fitted again, which is why the shift to frame 12 is
    // repeated too.
    fill->FitUVToTexture();
    fill->geometry.ScrollTexCoords(12.0f / kFrames, 0.0f);
    fill->SetHotSpot(1, 0.0f, 0.0f);
    fill->transform->SetPositionXY(fillPosition_);
}

void KC_GUI_SLIDER13::Draw()
{
    if (!created_ || !visible_)
        return;
    // The order sets what covers what: the fill over the middle, then the buttons, and the knob on
    // top.
    for (Piece piece : {kStartCap, kEndCap, kMiddle, kFill, kMinusPiece, kPlusPiece, kKnobPiece})
        pieces_[piece]->DrawWorld();
}

void KC_GUI_SLIDER13::SetAlpha(float alpha)
{
    if (!created_)
        return;
    for (KC_QUAD* piece : pieces_)
        piece->SetAlpha(alpha);
}

} // namespace KEL
