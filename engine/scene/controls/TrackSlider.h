#pragma once
// A slider laid along a straight track between two points, with a minus
// button at the start, a plus button at the end and a knob between them;
// the value runs from a minimum to a maximum in steps. KC_BASESLIDER holds
// the geometry, the value arithmetic and the input; KC_GUI_SLIDER13 draws
// it from one texture of thirteen frames side by side: 0-2 minus (idle,
// hovered, pressed), 3-5 plus, 6-8 knob, 9 start cap, 10 track, 11 end
// cap, 12 fill.
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/HitArea.h"

#include <array>
#include <cstdint>
#include <string>

namespace KEL {

class KC_QUAD;

class KC_BASESLIDER : public KC_GUI_OBJECT {
public:
    enum : int32_t { kIdle = 0, kHovered = 1, kPressed = 2 };
    enum Part : int32_t { kMinus = 0, kPlus = 1, kKnob = 2 };

    // Deletes the hit areas, the marker transforms and the value hook.
    ~KC_BASESLIDER() override;

    // Polls the input state once a frame: hover, press, drag and release.
    KS_GUI_EVENT* Update() override;
    // Hover over the three round parts near the track (3, 4), the knob's
    // drag (10), and the end of a drag when the cursor leaves the track's
    // ellipse (10).
    KS_GUI_EVENT* OnMouseMove() override;
    // A left press on a hovered part presses it (7).
    KS_GUI_EVENT* OnMouseDown() override;
    // A left release anywhere: a pressed button steps the value, a pressed
    // knob jumps to its snapped value (10).
    KS_GUI_EVENT* OnMouseUp() override;
    // Held to the range; the knob follows and the value hook runs.
    virtual void SetValue(float value);

    float GetValue() const { return value_; }
    float GetMinimum() const { return minimum_; }
    float GetMaximum() const { return maximum_; }
    float GetStep() const { return step_; }
    float GetMargin() const { return margin_; }
    int32_t GetKnobSize() const { return knobSize_; }
    int32_t GetPartState(Part part) const { return states_[part]; }
    bool IsDragging() const { return dragging_ != 0; }
    const KS_VEC2f& GetStart() const { return start_; }
    const KS_VEC2f& GetEnd() const { return end_; }
    const KS_VEC2f& GetStepVector() const { return stepVector_; }
    // The marker transforms, children of the control's: start (minus
    // button), end (plus button), knob.
    KS_TRANSFORM3* GetMarker(Part part) const { return markers_[part]; }
    const KC_HIT_AREA* GetHitArea(Part part) const { return hitAreas_[part]; }
    float GetButtonDistance() const { return buttonDistance_; }
    // Owned; replaces (and deletes) an earlier hook. Invoked with the slider
    // whenever its value is set.
    void SetValueHook(KCCallback* hook);
    const KCCallback* GetValueHook() const { return valueHook_; }
    // Near exactly when the mouse lies within the ellipse |AP| + |PB| <=
    // 1.05 |AB| around the start and end markers' world positions.
    bool IsCursorNearTrack() const;

protected:
    KC_BASESLIDER(int32_t id, float startX, float startY, float endX, float endY, int32_t knobSize, float radius,
                  float buttonDistance, float minimum, float maximum, float step, float value);

    void SetKnobSize(int32_t size);
    // Insets both ends by half the knob, moves the control to the track's
    // midpoint and makes the ends relative to it.
    void InitTrack(KS_VEC2f& start, KS_VEC2f& end, int32_t knobSize);
    void SetTrackEnds(const KS_VEC2f& start, const KS_VEC2f& end);
    void SetRange(float minimum, float maximum);

    KS_VEC2f MarkerPosition(Part part) const;
    const KS_VEC2f& GetDirection() const { return direction_; }

    float margin_;
    float minimum_;
    float maximum_;
    float step_;
    float value_;
    KS_VEC2f start_;
    KS_VEC2f end_;
    int32_t knobSize_;
    std::array<int32_t, 3> states_{};
    int32_t dragging_ = 0;
    KS_VEC2f stepVector_;
    KS_VEC2f marginVector_;
    KS_VEC2f direction_;
    std::array<KC_HIT_AREA*, 3> hitAreas_{};
    std::array<KS_TRANSFORM3*, 3> markers_{};
    KCCallback* valueHook_ = nullptr;
    float buttonDistance_;

private:
    void TrackHover(Part part);
    void DragKnob();
    // The value of a knob dragged d pixels past the margin, snapped.
    float SnappedValue(float d) const;
};

class KC_GUI_SLIDER13 : public KC_BASESLIDER {
public:
    KC_GUI_SLIDER13(int32_t id, const std::string& textureName, const KS_VEC2f& start, const KS_VEC2f& end,
                    float radius, float buttonDistance, float minimum, float maximum, float step, float value);
    // Gives back a held texture; deletes the seven pieces.
    ~KC_GUI_SLIDER13() override;

    // No polling: the slider reacts to the dispatched events only.
    KS_GUI_EVENT* Update() override;
    // Only when visible, once made: caps, track, fill, then the buttons and
    // the knob.
    void Draw() override;
    KS_GUI_EVENT* OnMouseUp() override;
    KS_GUI_EVENT* OnMouseDown() override;
    KS_GUI_EVENT* OnMouseMove() override;
    // The first restore lays the track out again with the texture's knob
    // size and centres the control on it; later ones bind the texture.
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;
    void SetValue(float value) override;

    bool IsCreated() const { return created_ != 0; }
    enum Piece : int32_t { kMinusPiece, kPlusPiece, kKnobPiece, kStartCap, kEndCap, kMiddle, kFill, kPieceCount };
    KC_QUAD* GetPiece(Piece piece) const { return pieces_[piece]; }
    float GetFillLength() const { return fillLength_; }

private:
    void CreateResources(KCTexture* texture);
    void OnSliderEvent(const KS_GUI_EVENT* event);
    void ShowPartFrames();
    void UpdateFill();

    std::string textureName_;
    KCTexture* texture_;
    std::array<KC_QUAD*, kPieceCount> pieces_{};
    float pieceWidth_ = 0.0f;
    float pieceHeight_ = 0.0f;
    KS_VEC2f offset_;
    KS_VEC2f startCapPosition_;
    KS_VEC2f middlePosition_;
    KS_VEC2f endCapPosition_;
    KS_VEC2f fillPosition_;
    float fillLength_ = 0.0f;
    float middleLength_ = 0.0f;
    uint8_t created_ = 0;
};

} // namespace KEL
