#pragma once
// A button whose five states are frames of one texture side by side:
// 0 normal, 1 hovered, 2 pressed, 4 disabled (frame 3 is never shown).
// A click is a hover, a press of the left button on it while it is focused
// and a release while it is still pressed; leaving it cancels the press.
#include "engine/scene/gui/GuiObject.h"

#include <cstdint>
#include <string>

namespace KEL {

class KC_QUAD;

class KC_GUI_BUTTON5 : public KC_GUI_OBJECT {
public:
    enum : int32_t { kNormal = 0, kHovered = 1, kPressed = 2, kDisabled = 4 };

    KC_GUI_BUTTON5(int32_t id, const std::string& textureName);
    // Gives back a held texture; deletes the quad and the four hooks.
    ~KC_GUI_BUTTON5() override;

    // Every 0.1 s of frame delta the hover test runs (its enter or leave is
    // not reported), so a button that moves under a resting mouse lights up.
    KS_GUI_EVENT* Update() override;
    void Draw() override;
    KS_GUI_EVENT* OnMouseUp() override;
    KS_GUI_EVENT* OnMouseDown() override;
    KS_GUI_EVENT* OnMouseMove() override;
    // The flag for the subtree, then state 0 or 4 with its frame.
    void SetEnabled(bool enabled) override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    // Looks disabled and ignores hover and press; the enabled flag is left
    // alone, so its children still get input.
    void SetStateDisabled() { SetState(kDisabled); }
    void SetStateNormal() { SetState(kNormal); }
    void SetState(int32_t state);
    int32_t GetState() const { return state_; }
    // The mouse over the quad: offsets from the world position are divided
    // by the world scale before they are compared with the quad's size, so
    // a scaled button reacts where it is drawn; a scale of 0 is never over.
    bool IsMouseOver() const;

    KC_QUAD* GetQuad() const { return quad_; }
    const std::string& GetTextureName() const { return textureName_; }

private:
    void CreateQuad(KCTexture* texture);
    void ShowFrame();
    void UpdateHover();

    int32_t state_ = kNormal;
    KC_QUAD* quad_ = nullptr;
    std::string textureName_;
    float hoverTimer_ = 0.0f;
};

} // namespace KEL
