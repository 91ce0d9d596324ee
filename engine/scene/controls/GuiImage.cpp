/*
 * Passes a control's calls on to one sprite that it owns and that works on the control's
 * transform. The constructor makes, binds and loads the sprite, so the other methods use sprite_
 * without a null check.
 */
#include "engine/scene/controls/GuiImage.h"

#include "engine/foundation/core/HotSpot.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/objects/Sprite.h"

#include <pugixml.hpp>

namespace KEL {

KC_GUI_IMAGE::KC_GUI_IMAGE(const pugi::xml_node& element)
    : KC_GUI_OBJECT(StringToInt(element.attribute("ID").value())), sprite_(new G_ANIMATION)
{
    typeCode_ = kGuiTypeImage;
    // Bound before the load, so that a position or transform read from the element lands on the
    // control's transform.
    sprite_->SetTransform(transform_);
    sprite_->LoadFromXml(element);
    // Runs after the load, so a given attribute has the last word; without it the sprite keeps
    // what the load left.
    if (pugi::xml_attribute hotSpot = element.attribute("HOT_SPOT"))
        sprite_->SetHotSpot(HotSpotFromName(hotSpot.value()), 0.0f, 0.0f);
}

KC_GUI_IMAGE::~KC_GUI_IMAGE()
{
    delete sprite_;
}

KS_GUI_EVENT* KC_GUI_IMAGE::Update()
{
    sprite_->Update();
    return nullptr;
}

void KC_GUI_IMAGE::Draw()
{
    if (visible_)
        sprite_->Draw();
}

KS_GUI_EVENT* KC_GUI_IMAGE::OnMouseUp()
{
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_IMAGE::OnMouseDown()
{
    return OnMouseUp();
}

float KC_GUI_IMAGE::GetWidth() { return sprite_->GetWidth(); }
float KC_GUI_IMAGE::GetHeight() { return sprite_->GetHeight(); }
KCTexture* KC_GUI_IMAGE::GetBatchTexture() { return sprite_->texture; }

void KC_GUI_IMAGE::RestoreResources()
{
    sprite_->RestoreTexture();
    SetAlpha(alpha_);
}

void KC_GUI_IMAGE::ReleaseResources()
{
    sprite_->ReleaseTexture();
}

void KC_GUI_IMAGE::SetAlpha(float alpha)
{
    sprite_->SetAlpha(alpha);
}

const std::string& KC_GUI_IMAGE::GetTextureName() const
{
    return sprite_->GetTextureName();
}

void KC_GUI_IMAGE::SetTexture(const std::string& name)
{
    sprite_->SetTextureName(name);
}

} // namespace KEL
