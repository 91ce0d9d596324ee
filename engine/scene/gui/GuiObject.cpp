/*
 * Implements the tree behaviour that GUI controls inherit: flags, opacity and resource calls
 * spread from a control to its descendants, while input and updates are offered downwards and one
 * answer travels back up. The four public dispatch calls share a single recursive walk, which
 * tells them apart by a Walk value until it reaches a handler. An event that moves the focus is
 * acted on at each ancestor it passes, so one answer settles the focus along its whole path.
 */
#include "engine/scene/gui/GuiObject.h"

#include "engine/foundation/window/Input.h"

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
    // The old flags are not remembered, so enabling a parent also enables children that had been
    // disabled on their own.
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
    // The child must not be in a child list yet, this one included, since the destructor deletes
    // each entry it finds.
    child->parent_ = this;
    child->transform_->parent = transform_;
    children_.push_back(child);
}

KC_GUI_OBJECT* KC_GUI_OBJECT::FindById(int32_t id)
{
    for (KC_GUI_OBJECT* child : children_) {
        if (child->GetId() == id)
            return child;
        // A child's whole subtree is searched before its next sibling, so with duplicate ids a
        // deep match under the first child wins over the second child.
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

bool IsFocusingEvent(int32_t type)
{
    return type == kGuiEventFocusing || type == kGuiEventPress || type == kGuiEventClick ||
           type == kGuiEventTakeFocus;
}

KS_GUI_EVENT* KC_GUI_OBJECT::DispatchUpdate() { return Dispatch(Walk::kUpdate); }
KS_GUI_EVENT* KC_GUI_OBJECT::DispatchMouseDown() { return Dispatch(Walk::kDown); }
KS_GUI_EVENT* KC_GUI_OBJECT::DispatchMouseUp() { return Dispatch(Walk::kUp); }
KS_GUI_EVENT* KC_GUI_OBJECT::DispatchMouseMove() { return Dispatch(Walk::kMove); }

KS_GUI_EVENT* KC_GUI_OBJECT::Dispatch(Walk walk)
{
    if (!enabled_)
        return nullptr;
    // Handlers of the other walks see the position from the last move that reached this control;
    // without an input object the old position stays.
    if (walk == Walk::kMove && gInput) {
        mouseX_ = static_cast<float>(gInput->mousePosition.x);
        mouseY_ = static_cast<float>(gInput->mousePosition.y);
    }
    // By index: the count is read again after every child's walk.
    for (size_t i = 0; i < children_.size(); ++i) {
        KS_GUI_EVENT* event = children_[i]->Dispatch(walk);
        if (!event)
            continue;
        if (IsFocusingEvent(event->type))
            FocusChild(i, walk);
        return event;
    }
    return OwnSlot(walk);
}

KS_GUI_EVENT* KC_GUI_OBJECT::OwnSlot(Walk walk)
{
    switch (walk) {
    case Walk::kUpdate: return Update();
    case Walk::kDown: return OnMouseDown();
    case Walk::kUp: return OnMouseUp();
    case Walk::kMove: return OnMouseMove();
    }
    return nullptr;
}

void KC_GUI_OBJECT::FocusChild(size_t acting, Walk walk)
{
    focused_ = 1;
    // With four children and number 2 acting, an update clears 0 and 1, while a mouse walk clears
    // 0, 1 and 3. The acting child's own flag is not written here.
    const size_t end = walk == Walk::kUpdate ? acting : children_.size();
    for (size_t j = 0; j < end && j < children_.size(); ++j) {
        if (j == acting)
            continue;
        KC_GUI_OBJECT* sibling = children_[j];
        sibling->focused_ = 0;
        for (KC_GUI_OBJECT* nephew : sibling->children_)
            nephew->SetFocusedTree(false);
    }
}

} // namespace KEL
