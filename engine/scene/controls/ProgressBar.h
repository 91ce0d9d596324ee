#pragma once
// Progress bars: the abstract KC_BASEPROGRESS (a fraction 0..1 and a full
// flag) and KC_GUI_PROGRESS_BAR, whose texture holds the empty bar in its
// left half and the full bar in its right half; the fill grows from the
// background's left edge.
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/objects/Sprite.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace KEL {

class KC_BASEPROGRESS : public KC_GUI_OBJECT {
public:
    // Percent / 100 held to 0..1; full from 1 on; then OnValueChanged.
    void SetPercent(float percent);
    float GetPercent() const { return fraction_ * 100.0f; }
    bool IsFull() const { return full_ != 0; }
    float GetFraction() const { return fraction_; }

    // Called after every change of the fraction.
    virtual void OnValueChanged() = 0;

protected:
    explicit KC_BASEPROGRESS(int32_t id) : KC_GUI_OBJECT(id) {}

    uint8_t full_ = 0;
    float fraction_ = 0.0f;
};

class KC_GUI_PROGRESS_BAR : public KC_BASEPROGRESS {
public:
    // Id -1 until its element is read; armed, so a first value of 100 or
    // more already runs the full hook.
    KC_GUI_PROGRESS_BAR();
    ~KC_GUI_PROGRESS_BAR() override;

    // False without ID; otherwise the id and both sprites from the element's
    // sprite keys.
    bool LoadFromXml(const pugi::xml_node& element);

    // Only when visible: the background, then the fill.
    void Draw() override;
    // The first restore fixes the bar's size: half the texture's width.
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;
    // The fill's size and texture part follow the fraction; the full hook
    // runs once per filling.
    void OnValueChanged() override;

    // Owned; invoked with the bar when it becomes full.
    void SetFullHook(KCCallback* hook);
    const KS_VEC2f& GetBarSize() const { return size_; }
    G_SPRITE& GetBackground() { return background_; }
    G_SPRITE& GetFill() { return fill_; }
    bool IsArmed() const { return armed_ != 0; }

private:
    KCCallback* fullHook_ = nullptr;
    uint8_t armed_ = 1;
    KS_VEC2f size_{-1.0f, -1.0f};
    G_SPRITE background_;
    G_SPRITE fill_;
};

} // namespace KEL
