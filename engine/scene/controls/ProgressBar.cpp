/*
 * Turns a percentage into a clamped fraction and shows it with two sprites that share one
 * transform. Setting a percentage and restoring the textures both end in OnValueChanged, which
 * resizes the fill and decides about the full hook. The bar's size comes from the background
 * texture, so it is known from the first restore on.
 */
#include "engine/scene/controls/ProgressBar.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/controls/ControlSupport.h"

#include <pugixml.hpp>

namespace KEL {

void KC_BASEPROGRESS::SetPercent(float percent)
{
    fraction_ = Clamp(percent / 100.0f, 0.0f, 1.0f);
    full_ = fraction_ >= 1.0f ? 1 : 0;
    OnValueChanged();
}

KC_GUI_PROGRESS_BAR::KC_GUI_PROGRESS_BAR()
    : KC_BASEPROGRESS(-1)
{
    typeCode_ = kGuiTypeProgressBar;
    background_.SetTransform(transform_);
    fill_.SetTransform(transform_);
}

KC_GUI_PROGRESS_BAR::~KC_GUI_PROGRESS_BAR()
{
    delete fullHook_;
}

void KC_GUI_PROGRESS_BAR::SetFullHook(KCCallback* hook)
{
    // Setting the hook already held must not delete it.
    if (hook == fullHook_)
        return;
    delete fullHook_;
    fullHook_ = hook;
}

bool KC_GUI_PROGRESS_BAR::LoadFromXml(const pugi::xml_node& element)
{
    pugi::xml_attribute id = element.attribute("ID");
    if (!id)
        return false;
    event_.id = StringToInt(id.value());
    background_.LoadFromXml(element);
    fill_.LoadFromXml(element);
    return true;
}

void KC_GUI_PROGRESS_BAR::RestoreResources()
{
    background_.RestoreTexture();
    fill_.RestoreTexture();
    // -1 by -1 marks a size not yet taken: a 200 x 20 texture gives a 100 x 20 bar, and later
    // restores keep it.
    if (size_.x == -1.0f && size_.y == -1.0f) {
        size_.Set(background_.GetWidth() / 2.0f, background_.GetHeight());
        background_.SetSizeVector(size_);
        background_.SetGridCell(2, 1, 0);
    }
    OnValueChanged();
}

// The fill's left edge stays on the background's left edge while the
// background keeps its middle hot spot: both sprites share the control's
// transform, and the fill's pivot lands where the background's is.
void KC_GUI_PROGRESS_BAR::OnValueChanged()
{
    // A 100 pixel bar at 0.25 gets a fill 25 wide that shows u 0.5 to 0.625, with its pivot at x
    // 50.
    const float f = fraction_;
    fill_.SetSize(size_.x * f, size_.y);
    fill_.SetUV(0.5f, 0.0f, 0.5f + f * 0.5f, 1.0f);
    fill_.SetHotSpot(3, size_.x / 2.0f, 0.0f);
    if (!full_) {
        // A value below full arms the hook again, so repeated full values run it once.
        armed_ = 1;
    } else if (armed_) {
        Controls::Invoke(fullHook_, this);
        armed_ = 0;
    }
}

void KC_GUI_PROGRESS_BAR::ReleaseResources()
{
    background_.ReleaseTexture();
    fill_.ReleaseTexture();
}

void KC_GUI_PROGRESS_BAR::SetAlpha(float alpha)
{
    background_.SetAlpha(alpha);
    fill_.SetAlpha(alpha);
}

void KC_GUI_PROGRESS_BAR::Draw()
{
    if (!visible_)
        return;
    background_.Draw();
    fill_.Draw();
}

} // namespace KEL
