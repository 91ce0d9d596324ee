#pragma once
// Panels: the image panel KC_GUI_PANEL and the nine-slice panel
// KC_GUI_PANEL9, which stretches to any size with tiled edges. Both report
// enter and leave, press (7) and click (8) like a button, and follow a
// drag of the left button when movable.
#include "engine/scene/gui/GuiObject.h"

#include <array>
#include <cstdint>
#include <string>

namespace KEL {

class KC_QUAD;
struct KC_HIT_AREA;

// The input both panels share: hover over the hit area, press, drag and
// release.
class KC_GUI_PANEL_INPUT : public KC_GUI_OBJECT {
public:
    // Deletes the grab hook and the four hooks.
    ~KC_GUI_PANEL_INPUT() override;

    // Enter (3) and leave (4) over the hit area at the stored mouse
    // position; while dragging a movable panel, the panel follows the mouse
    // and the grab hook runs (9, which replaces a 3 or 4 of the same call).
    KS_GUI_EVENT* OnMouseMove() override;
    // A left press while hovered grabs the panel (7) and focuses it; a left
    // press elsewhere takes the focus away.
    KS_GUI_EVENT* OnMouseDown() override;
    // Any left release that reaches the panel ends its drag, so a drag
    // never outlives the button; the click (8) needs the release over the
    // focused panel.
    KS_GUI_EVENT* OnMouseUp() override;

    void SetMovable(bool movable) { movable_ = movable ? 1 : 0; }
    bool IsMovable() const { return movable_ != 0; }
    // Owned; replaces (and deletes) an earlier hook. Invoked with the panel
    // on every drag step.
    void SetGrabHook(KCCallback* hook);
    const KCCallback* GetGrabHook() const { return grabHook_; }
    bool IsHovered() const { return hovered_ != 0; }
    bool IsDragging() const { return dragging_ != 0; }
    KC_HIT_AREA* GetHitArea() const { return hitArea_; }

protected:
    KC_GUI_PANEL_INPUT(int32_t id, bool movable);

    uint8_t movable_;
    KCCallback* grabHook_ = nullptr;
    uint8_t hovered_ = 0;
    uint8_t dragging_ = 0;
    int32_t grabX_ = 0;
    int32_t grabY_ = 0;
    KC_HIT_AREA* hitArea_ = nullptr; // owned, made with the drawables
};

class KC_GUI_PANEL : public KC_GUI_PANEL_INPUT {
public:
    // Movable unless told otherwise.
    KC_GUI_PANEL(int32_t id, const std::string& textureName);
    // Gives back a held texture; deletes the hit area and the quad.
    ~KC_GUI_PANEL() override;

    void Draw() override;
    // Stored; the quad and the hit area take it once they exist. The first
    // restore sizes the panel to its texture, replacing an earlier size.
    void SetSize(int32_t width, int32_t height) override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    float GetPanelWidth() const { return width_; }
    float GetPanelHeight() const { return height_; }
    KC_QUAD* GetQuad() const { return quad_; }
    bool IsCreated() const { return created_ != 0; }

private:
    void CreateQuad(KCTexture* texture);

    std::string textureName_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    KC_QUAD* quad_ = nullptr;
    uint8_t created_ = 0;
};

class KC_GUI_PANEL9 : public KC_GUI_PANEL_INPUT {
public:
    // The pieces row by row from the top-left corner: TX_1_1 ... TX_3_3.
    enum Piece : int32_t {
        k11, k12, k13,
        k21, k22, k23,
        k31, k32, k33,
        kPieceCount
    };
    using Names = std::array<std::string, kPieceCount>;

    // Not movable unless told otherwise. An empty name gives the default
    // texture for that piece.
    KC_GUI_PANEL9(int32_t id, const Names& textureNames);
    // Gives back held textures; deletes the nine pieces and the hit area.
    ~KC_GUI_PANEL9() override;

    // Only when visible: the nine pieces, top row first.
    void Draw() override;
    // At least the corners' size (known from the first restore); the centre
    // and the edges stretch, their textures repeat one texel per pixel.
    void SetSize(int32_t width, int32_t height) override;
    // The first restore makes the pieces and clamps a size given before it
    // (none given: the minimum); later ones bind the textures again.
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    float GetPanelWidth() const { return width_; }
    float GetPanelHeight() const { return height_; }
    float GetMinimumWidth() const { return minWidth_; }
    float GetMinimumHeight() const { return minHeight_; }
    KC_QUAD* GetPiece(Piece piece) const { return pieces_[piece]; }
    bool IsCreated() const { return created_ != 0; }

private:
    void CreateResources(const std::array<KCTexture*, kPieceCount>& textures);
    void Layout();
    void PlacePieces(float centreWidth, float centreHeight);

    float width_ = 0.0f;
    float height_ = 0.0f;
    float minWidth_ = 0.0f;
    float minHeight_ = 0.0f;
    std::array<KC_QUAD*, kPieceCount> pieces_{};
    Names names_;
    uint8_t created_ = 0;
};

} // namespace KEL
