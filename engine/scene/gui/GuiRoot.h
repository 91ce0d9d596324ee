#pragma once
// The owner of a tree of controls: a bare top object (id 0) whose children
// are the top-level controls, and the draw lists that draw the tree depth
// by depth with controls of one texture side by side, so that their draws
// fall into one renderer batch.
//
//     KC_GUI_ROOT root;
//     LoadGuiFromXml(&root, guiElement, nullptr);   // ends with RebuildDrawLists
//     root.RestoreResources();
//     root.OnMouseMove(); root.Update(); root.Draw();
#include "engine/scene/gui/GuiObject.h"

#include <cstdint>
#include <vector>

namespace KEL {

class KC_GUI_ROOT {
public:
    using DrawList = std::vector<KC_GUI_OBJECT*>;

    KC_GUI_ROOT();
    // Deletes the top object and so every control still attached.
    ~KC_GUI_ROOT();
    KC_GUI_ROOT(const KC_GUI_ROOT&) = delete;
    KC_GUI_ROOT& operator=(const KC_GUI_ROOT&) = delete;

    KC_GUI_OBJECT* GetTopObject() const { return top_; }
    // A child of the top object whose transform follows the root's.
    void AddControl(KC_GUI_OBJECT* control);
    // A child of the top object that keeps its own transform parent (page
    // items place their objects themselves).
    void AddObject(KC_GUI_OBJECT* control);
    // Empties the top object's children without deleting them.
    void DetachAll();

    // The lists are built from the tree as it is now; whoever changes the
    // tree later builds them again.
    void RebuildDrawLists();
    // Every control of depth 0, then of depth 1, ...; within a depth in the
    // grouped order. Each control's Draw decides about visibility.
    void Draw();

    // The top object's dispatch; the result is kept as the last event.
    KS_GUI_EVENT* Update();
    KS_GUI_EVENT* OnMouseDown();
    KS_GUI_EVENT* OnMouseUp();
    KS_GUI_EVENT* OnMouseMove();
    KS_GUI_EVENT* GetLastEvent() const { return lastEvent_; }

    void RestoreResources();
    void ReleaseResources();
    // Among the controls; never the top object.
    KC_GUI_OBJECT* FindById(int32_t id) const;
    void SetEnabled(bool enabled);
    void SetAlpha(float alpha);

    const std::vector<DrawList>& GetDrawLists() const { return drawLists_; }

private:
    void CollectDepth(KC_GUI_OBJECT* control, int depth);
    static void GroupByTexture(DrawList& list);

    KS_GUI_EVENT* lastEvent_ = nullptr;
    KC_GUI_OBJECT* top_;
    std::vector<DrawList> drawLists_;
    DrawList drawCopy_; // reused by Draw, so a frame allocates nothing
};

// The control of that id as the class its caller works with; null without
// a root, without such a control, or when the control is of another class.
template <typename Control>
Control* FindControlAs(const KC_GUI_ROOT* root, int32_t id)
{
    return root ? dynamic_cast<Control*>(root->FindById(id)) : nullptr;
}

} // namespace KEL
