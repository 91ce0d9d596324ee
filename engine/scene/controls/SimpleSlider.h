#pragma once
// A slider of a track and a runner dragged along it; its value runs from 0
// at the left end to 1 at the right end, in whole pixels. The track texture
// holds the empty track in its left half and the filled one in its right.
#include "engine/scene/gui/GuiObject.h"

#include <cstdint>
#include <string>

namespace KEL {

class KC_QUAD;
struct KC_HIT_AREA;

class KC_GUI_SIMPLE_SLIDER : public KC_GUI_OBJECT {
public:
    // Value 0.
    KC_GUI_SIMPLE_SLIDER(int32_t id, const std::string& trackTextureName, const std::string& runnerTextureName);
    // Gives the textures back; deletes both quads and the hit area.
    ~KC_GUI_SIMPLE_SLIDER() override;

    float GetValue() const { return value_; }
    // Places the runner (once it exists) and keeps the value its whole-pixel
    // place gives; no event.
    void SetValue(float value);

    // Any key or button going down over the runner starts a drag (7); moves
    // drag the runner (9); the next release anywhere ends it (8).
    KS_GUI_EVENT* OnMouseDown() override;
    KS_GUI_EVENT* OnMouseMove() override;
    KS_GUI_EVENT* OnMouseUp() override;
    // Only when visible: the empty track, the filled part up to the
    // runner's centre, the runner.
    void Draw() override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    // The distance the runner's centre travels: track width minus runner
    // width. A runner as wide as the track (or wider) travels nowhere and
    // the value stays 0.
    float GetLength() const { return length_; }
    bool IsDragging() const { return dragging_ != 0; }
    KC_QUAD* GetTrack() const { return track_; }
    KC_QUAD* GetRunner() const { return runner_; }
    const KS_VEC2f& GetTrackSize() const { return trackSize_; }

private:
    void PlaceRunner(int32_t x);
    void DrawTrack();
    void DropDrawables();

    std::string trackTextureName_;
    std::string runnerTextureName_;
    KS_VEC2f runnerSize_;
    KS_VEC2f trackSize_;
    KC_QUAD* track_ = nullptr;
    KC_QUAD* runner_ = nullptr;
    KC_HIT_AREA* hitArea_ = nullptr;
    float length_ = 0.0f;
    float value_ = 0.0f;
    uint8_t dragging_ = 0;
};

} // namespace KEL
