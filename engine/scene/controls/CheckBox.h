#pragma once
// Check boxes behind one interface: the image check box KC_GUI_CHECKBOX5
// (five frames of one texture: box, hovered, pressed, mark, unused) and the
// sliding switch KC_GUI_CHECKBOX_IOS (a knob that slides across a panel).
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/objects/BaseObject.h"

#include <cstdint>
#include <string>

namespace KEL {

class KC_QUAD;
struct KC_HIT_AREA;

class KC_GUI_CHECKBOX_INTERFACE : public KC_GUI_OBJECT {
public:
    virtual bool IsChecked() = 0;
    // `immediately` skips an animation where the box has one.
    virtual void SetChecked(bool checked, bool immediately) = 0;

protected:
    explicit KC_GUI_CHECKBOX_INTERFACE(int32_t id) : KC_GUI_OBJECT(id) {}
};

class KC_GUI_CHECKBOX5 : public KC_GUI_CHECKBOX_INTERFACE {
public:
    // 0 unchecked, 1 unchecked and hovered, 2 unchecked and pressed, 3 checked.
    enum : int32_t { kUnchecked = 0, kHovered = 1, kPressed = 2, kChecked = 3 };

    // Unchecked.
    KC_GUI_CHECKBOX5(int32_t id, const std::string& textureName);
    // Gives back a held texture; deletes the quad, the hit area and the
    // four hooks.
    ~KC_GUI_CHECKBOX5() override;

    // A click toggles: enter (3), press with any key or button while
    // focused (7), release anywhere (8). Leaving an unchecked box keeps a
    // press.
    KS_GUI_EVENT* OnMouseMove() override;
    KS_GUI_EVENT* OnMouseDown() override;
    KS_GUI_EVENT* OnMouseUp() override;
    // Only when visible: a checked box draws the box frame, then the mark.
    void Draw() override;
    // Quad and hit area to this size, once they exist.
    void SetSize(int32_t width, int32_t height) override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    bool IsChecked() override { return state_ == kChecked; }
    // State 3 or 0; no event.
    void SetChecked(bool checked, bool immediately) override;

    int32_t GetState() const { return state_; }
    bool IsHovered() const { return hovered_ != 0; }
    bool IsPressed() const { return pressed_ != 0; }
    KC_QUAD* GetQuad() const { return quad_; }
    KC_HIT_AREA* GetHitArea() const { return hitArea_; }

private:
    void CreateQuad(KCTexture* texture);
    void ShowFrame(int32_t frame);

    uint8_t hovered_ = 0;
    uint8_t pressed_ = 0;
    KC_HIT_AREA* hitArea_ = nullptr;
    std::string textureName_;
    int32_t state_ = kUnchecked;
    KC_QUAD* quad_ = nullptr;
    uint8_t created_ = 0;
};

class KC_GUI_CHECKBOX_IOS : public KC_GUI_CHECKBOX_INTERFACE {
public:
    // Checked (the knob at the left end).
    KC_GUI_CHECKBOX_IOS(int32_t id, const std::string& panelTextureName, const std::string& knobTextureName);
    // Gives back held textures; deletes the knob's slide, both quads and
    // the hit area.
    ~KC_GUI_CHECKBOX_IOS() override;

    // Runs the knob's slide.
    KS_GUI_EVENT* Update() override;
    // Only when visible: the panel, then the knob.
    void Draw() override;
    // Any key or button going down with the mouse over the switch toggles
    // it (a slide of 0.3 s) and reports a click (8).
    KS_GUI_EVENT* OnMouseDown() override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    bool IsChecked() override { return checked_ != 0; }
    // Nothing for the current value or during a slide. Before the first
    // restore the value is kept and the knob is made where it says.
    void SetChecked(bool checked, bool immediately) override;

    bool IsIdle() const { return idle_ != 0; }
    KC_QUAD* GetKnob() const { return knob_; }
    KC_QUAD* GetPanel() const { return panel_; }
    const KS_VEC3f& GetOnPosition() const { return onPosition_; }
    const KS_VEC3f& GetOffPosition() const { return offPosition_; }

private:
    void CreateResources(KCTexture* panelTexture, KCTexture* knobTexture);
    static void OnMoveFinished(uintptr_t control);

    KC_HIT_AREA* hitArea_ = nullptr;
    uint8_t idle_ = 1;
    uint8_t checked_ = 1;
    KS_VEC3f onPosition_;
    KS_VEC3f offPosition_;
    KC_QUAD* panel_ = nullptr;
    KC_QUAD* knob_ = nullptr;
    std::string panelTextureName_;
    std::string knobTextureName_;
    KC_BASE_LIST bots_;
    uint8_t created_ = 0;
};

} // namespace KEL
