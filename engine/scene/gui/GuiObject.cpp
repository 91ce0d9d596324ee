#include "engine/scene/gui/GuiObject.h"

namespace KEL {

KC_GUI_OBJECT::KC_GUI_OBJECT(int32_t id)
    : transform_(new KS_TRANSFORM3)
{
    event_.id = id;
}

KC_GUI_OBJECT::~KC_GUI_OBJECT()
{
    delete transform_;
    transform_ = nullptr;
    for (KC_GUI_OBJECT* child : children_)
        delete child;
}

KS_GUI_EVENT* KC_GUI_OBJECT::Update() { return nullptr; }
void KC_GUI_OBJECT::Draw() {}
KS_GUI_EVENT* KC_GUI_OBJECT::OnMouseUp() { return nullptr; }
KS_GUI_EVENT* KC_GUI_OBJECT::OnMouseDown() { return nullptr; }
KS_GUI_EVENT* KC_GUI_OBJECT::OnMouseMove() { return nullptr; }
float KC_GUI_OBJECT::GetWidth() { return 0.0f; }
float KC_GUI_OBJECT::GetHeight() { return 0.0f; }
KCTexture* KC_GUI_OBJECT::GetBatchTexture() { return nullptr; }

void KC_GUI_OBJECT::SetPosition(float x, float y, float z)
{
    transform_->SetPosition(x, y, z);
}

void KC_GUI_OBJECT::SetSize(int32_t, int32_t) {}

void KC_GUI_OBJECT::SetEnabled(bool enabled)
{
    enabled_ = enabled ? 1 : 0;
    for (KC_GUI_OBJECT* child : children_)
        child->SetEnabled(enabled);
}

void KC_GUI_OBJECT::RestoreResources() {}
void KC_GUI_OBJECT::ReleaseResources() {}
void KC_GUI_OBJECT::SetAlpha(float) {}

void KC_GUI_OBJECT::AddChild(KC_GUI_OBJECT* child)
{
    if (!child)
        return;
    child->parent_ = this;
    child->transform_->parent = transform_;
    children_.push_back(child);
}

KC_GUI_OBJECT* KC_GUI_OBJECT::FindById(int32_t id)
{
    for (KC_GUI_OBJECT* child : children_) {
        if (child->GetId() == id)
            return child;
        if (KC_GUI_OBJECT* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

void KC_GUI_OBJECT::DrawTree()
{
    if (!visible_)
        return;
    Draw();
    for (KC_GUI_OBJECT* child : children_)
        child->DrawTree();
}

void KC_GUI_OBJECT::SetVisible(bool visible)
{
    visible_ = visible ? 1 : 0;
    for (KC_GUI_OBJECT* child : children_)
        child->SetVisible(visible);
}

void KC_GUI_OBJECT::SetFocusedTree(bool focused)
{
    focused_ = focused ? 1 : 0;
    for (KC_GUI_OBJECT* child : children_)
        child->SetFocusedTree(focused);
}

void KC_GUI_OBJECT::SetAlphaTree(float alpha)
{
    alpha_ = alpha;
    for (KC_GUI_OBJECT* child : children_)
        child->SetAlphaTree(alpha);
    SetAlpha(alpha);
}

void KC_GUI_OBJECT::RestoreResourcesTree()
{
    RestoreResources();
    for (KC_GUI_OBJECT* child : children_)
        child->RestoreResourcesTree();
}

void KC_GUI_OBJECT::ReleaseResourcesTree()
{
    ReleaseResources();
    for (KC_GUI_OBJECT* child : children_)
        child->ReleaseResourcesTree();
}

} // namespace KEL
