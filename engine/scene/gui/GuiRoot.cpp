#include "engine/scene/gui/GuiRoot.h"

#include <utility>

namespace KEL {

KC_GUI_ROOT::KC_GUI_ROOT()
    : top_(new KC_GUI_OBJECT(0))
{
}

KC_GUI_ROOT::~KC_GUI_ROOT()
{
    delete top_;
}

void KC_GUI_ROOT::AddControl(KC_GUI_OBJECT* control)
{
    top_->AddChild(control);
}

void KC_GUI_ROOT::AddObject(KC_GUI_OBJECT* control)
{
    if (!control)
        return;
    control->parent_ = top_;
    top_->children_.push_back(control);
}

void KC_GUI_ROOT::DetachAll()
{
    for (KC_GUI_OBJECT* child : top_->children_)
        child->parent_ = nullptr;
    top_->children_.clear();
}

void KC_GUI_ROOT::RebuildDrawLists()
{
    drawLists_.clear();
    CollectDepth(top_, -1);
    for (DrawList& list : drawLists_)
        GroupByTexture(list);
}

// Arriving at a control of depth `depth`, its children belong to list
// depth + 1, which is made when it does not exist yet.
void KC_GUI_ROOT::CollectDepth(KC_GUI_OBJECT* control, int depth)
{
    const size_t childList = static_cast<size_t>(depth + 1);
    if (drawLists_.size() == childList)
        drawLists_.emplace_back();
    for (KC_GUI_OBJECT* child : control->children_) {
        drawLists_[childList].push_back(child);
        CollectDepth(child, depth + 1);
    }
}

// Brings the controls of each texture together by swapping: for each
// position j, every later control with j's texture is swapped to the front
// of the ungrouped rest. The displaced controls do not keep their order.
void KC_GUI_ROOT::GroupByTexture(DrawList& list)
{
    size_t grouped = 0;
    for (size_t j = 0; j < list.size(); ++j) {
        KCTexture* texture = list[j]->GetBatchTexture();
        for (size_t k = grouped; k < list.size(); ++k) {
            if (list[k]->GetBatchTexture() == texture) {
                std::swap(list[grouped], list[k]);
                ++grouped;
            }
        }
    }
}

void KC_GUI_ROOT::Draw()
{
    for (size_t depth = 0; depth < drawLists_.size(); ++depth) {
        // A copy: a control's draw may not change what this pass walks.
        drawCopy_.assign(drawLists_[depth].begin(), drawLists_[depth].end());
        for (KC_GUI_OBJECT* control : drawCopy_)
            control->Draw();
    }
}

KS_GUI_EVENT* KC_GUI_ROOT::Update() { return lastEvent_ = top_->DispatchUpdate(); }
KS_GUI_EVENT* KC_GUI_ROOT::OnMouseDown() { return lastEvent_ = top_->DispatchMouseDown(); }
KS_GUI_EVENT* KC_GUI_ROOT::OnMouseUp() { return lastEvent_ = top_->DispatchMouseUp(); }
KS_GUI_EVENT* KC_GUI_ROOT::OnMouseMove() { return lastEvent_ = top_->DispatchMouseMove(); }

void KC_GUI_ROOT::RestoreResources() { top_->RestoreResourcesTree(); }
void KC_GUI_ROOT::ReleaseResources() { top_->ReleaseResourcesTree(); }
KC_GUI_OBJECT* KC_GUI_ROOT::FindById(int32_t id) const { return top_->FindById(id); }
void KC_GUI_ROOT::SetEnabled(bool enabled) { top_->SetEnabled(enabled); }
void KC_GUI_ROOT::SetAlpha(float alpha) { top_->SetAlphaTree(alpha); }

} // namespace KEL
