#pragma once
// The base of every GUI control: its event record, its place in the tree
// (parent, owned children), its flags, its own transform that follows the
// parent's, and its opacity; the concrete controls override the virtual
// operations. The dispatch walks carry input and the per-frame update
// through a tree and move the focus.
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>
#include <vector>

namespace KEL {

class KCCallback;
class KCTexture;

// The record a control hands back from a handler: its id and what happened.
struct KS_GUI_EVENT {
    int32_t id = 0;
    int32_t type = 0;
};

// Event types of KS_GUI_EVENT.
enum : int32_t {
    kGuiEventNone = 0,
    kGuiEventFocusing = 2,
    kGuiEventEnter = 3,
    kGuiEventLeave = 4,
    kGuiEventPress = 7,
    kGuiEventClick = 8,
    kGuiEventDrag = 9,
    kGuiEventChange = 10,
    kGuiEventTakeFocus = 11,
};

// Type codes of the concrete controls (0 for the others).
enum : int32_t {
    kGuiTypeNone = 0,
    kGuiTypeButton5 = 1,
    kGuiTypeCheckBox5 = 2,
    kGuiTypeLineBox = 4,
    kGuiTypeProgressBar = 5,
    kGuiTypePanel = 7,
    kGuiTypeImage = 9,
    kGuiTypeSlider13 = 11,
    kGuiTypeWLabel = 13,
    kGuiTypeListBox = 14,
    kGuiTypePanel9 = 15,
    kGuiTypeCheckBoxIos = 16,
};

class KC_GUI_OBJECT {
public:
    explicit KC_GUI_OBJECT(int32_t id = 0);
    KC_GUI_OBJECT(const KC_GUI_OBJECT&) = delete;
    KC_GUI_OBJECT& operator=(const KC_GUI_OBJECT&) = delete;
    // Frees the own transform, then deletes the children, first to last.
    virtual ~KC_GUI_OBJECT();

    // The control's own handlers; the base ones do nothing and report no
    // event (null).
    virtual KS_GUI_EVENT* Update();
    virtual void Draw();
    virtual KS_GUI_EVENT* OnMouseUp();
    virtual KS_GUI_EVENT* OnMouseDown();
    virtual KS_GUI_EVENT* OnMouseMove();
    virtual float GetWidth();
    virtual float GetHeight();
    // The texture the control draws with, for grouping draws; null here.
    virtual KCTexture* GetBatchTexture();
    virtual void SetPosition(float x, float y, float z);
    virtual void SetSize(int32_t width, int32_t height);
    // Sets the flag, then each child's SetEnabled through its override.
    virtual void SetEnabled(bool enabled);
    virtual void RestoreResources();
    virtual void ReleaseResources();
    // Opacity of the control's own drawables; the base has none.
    virtual void SetAlpha(float alpha);

    // Takes ownership; the child's transform follows this control's.
    void AddChild(KC_GUI_OBJECT* child);
    // Depth-first, pre-order among the descendants (not this control).
    KC_GUI_OBJECT* FindById(int32_t id);
    // This control's Draw, then the children's trees; nothing when hidden.
    void DrawTree();
    // The flag of this control and of all its descendants.
    void SetVisible(bool visible);
    void SetFocusedTree(bool focused);
    // Stores the alpha here, fades the children's trees, then SetAlpha.
    void SetAlphaTree(float alpha);
    // Slot 12 or 13 of this control, then of each child's tree.
    void RestoreResourcesTree();
    void ReleaseResourcesTree();

    // The tree walks of the update and of every key-or-button down, up and
    // mouse move. A disabled control answers null and its subtree sees
    // nothing; the move first stores the input state's mouse position; the
    // children are offered the call in order and the first that answers
    // with an event (of any type, 0 included) ends the walk; a focusing
    // answer (2, 7, 8, 11) focuses this control and clears the focus of the
    // other children (for the update only of the children before it); the
    // control's own handler runs only when no child answered. Nothing is
    // allocated.
    KS_GUI_EVENT* DispatchUpdate();
    KS_GUI_EVENT* DispatchMouseDown();
    KS_GUI_EVENT* DispatchMouseUp();
    KS_GUI_EVENT* DispatchMouseMove();

    int32_t GetId() const { return event_.id; }
    void SetId(int32_t id) { event_.id = id; }
    KS_GUI_EVENT* GetEvent() { return &event_; }
    int32_t GetEventType() const { return event_.type; }
    KC_GUI_OBJECT* GetParent() const { return parent_; }
    const std::vector<KC_GUI_OBJECT*>& GetChildren() const { return children_; }
    int32_t GetTypeCode() const { return typeCode_; }
    bool IsVisible() const { return visible_ != 0; }
    bool IsEnabled() const { return enabled_ != 0; }
    bool IsFocused() const { return focused_ != 0; }
    void SetFocused(bool focused) { focused_ = focused ? 1 : 0; }
    KS_TRANSFORM3* GetTransform() const { return transform_; }
    float GetMouseX() const { return mouseX_; }
    float GetMouseY() const { return mouseY_; }
    float GetAlpha() const { return alpha_; }

protected:
    // The root attaches and detaches its top-level controls itself.
    friend class KC_GUI_ROOT;

    KS_GUI_EVENT event_;
    KC_GUI_OBJECT* parent_ = nullptr;
    std::vector<KC_GUI_OBJECT*> children_;
    // Hooks a control may invoke with its events 3, 4, 7 and 8; not owned
    // by the base.
    KCCallback* onEnter_ = nullptr;
    KCCallback* onLeave_ = nullptr;
    KCCallback* onPress_ = nullptr;
    KCCallback* onClick_ = nullptr;
    int32_t typeCode_ = kGuiTypeNone;
    uint8_t visible_ = 1;
    uint8_t enabled_ = 1;
    uint8_t focused_ = 0;
    KS_TRANSFORM3* transform_;
    float mouseX_ = 0.0f;
    float mouseY_ = 0.0f;
    float alpha_ = 1.0f;

private:
    enum class Walk : uint8_t { kUpdate, kDown, kUp, kMove };
    KS_GUI_EVENT* Dispatch(Walk walk);
    KS_GUI_EVENT* OwnSlot(Walk walk);
    // Focus moves to the child at `acting`: this control is focused, the
    // other children (for the update those before it) lose theirs.
    void FocusChild(size_t acting, Walk walk);
};

// Types 2, 7, 8 and 11 move the focus along a dispatch walk.
bool IsFocusingEvent(int32_t type);

} // namespace KEL
