#pragma once
// An image control: a picture or a grid animation read from its XML
// element, drawn on the control's own transform. The only control that
// reports a batch texture, so images of one texture are drawn together.
#include "engine/scene/gui/GuiObject.h"

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

class G_ANIMATION;

class KC_GUI_IMAGE : public KC_GUI_OBJECT {
public:
    // ID, the sprite keys (FILE or TEXTURE, HOT_SPOT, POS, TRANSFORM, SIZE,
    // COLOR, TEXEL, ANIMATION) and the HOT_SPOT attribute, a name HS_UL ...
    // HS_DR. POS and TRANSFORM move the control.
    explicit KC_GUI_IMAGE(const pugi::xml_node& element);
    ~KC_GUI_IMAGE() override;

    // Plays the animation.
    KS_GUI_EVENT* Update() override;
    void Draw() override;
    // Images produce no events (both the down and the up slot).
    KS_GUI_EVENT* OnMouseUp() override;
    KS_GUI_EVENT* OnMouseDown() override;
    float GetWidth() override;
    float GetHeight() override;
    KCTexture* GetBatchTexture() override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    // Callers set frames, play it and change its size; the animation bots
    // of windows drive it.
    G_ANIMATION* GetSprite() const { return sprite_; }
    const std::string& GetTextureName() const;
    // A held texture goes back and the new one is fetched at once.
    void SetTexture(const std::string& name);

private:
    G_ANIMATION* sprite_;
};

} // namespace KEL
