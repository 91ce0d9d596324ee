// The GUI control base: ownership, transforms that follow the parent, the
// tree walks the bots and windows use.
#include "engine/scene/gui/GuiObject.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace KEL;

namespace {

using KelTest::Join;
using Log = std::vector<std::string>;

// Test double that writes its virtual calls to a shared log, so a test can check the order in
// which the tree walks reach the nodes. The log is borrowed and must outlive the control, because
// the destructor writes to it too.
struct Recorder : KC_GUI_OBJECT {
    Recorder(int32_t id, Log* log_) : KC_GUI_OBJECT(id), log(log_) {}
    ~Recorder() override { log->push_back(Join({"~", std::to_string(GetId())})); }
    void Draw() override { log->push_back(Join({"draw ", std::to_string(GetId())})); }
    void SetEnabled(bool enabled) override
    {
        log->push_back(Join({"enabled ", std::to_string(GetId())}));
        // Logging comes before the base call, and the base passes the change on to the children,
        // so a parent's entry lands ahead of theirs.
        KC_GUI_OBJECT::SetEnabled(enabled);
    }
    void SetAlpha(float alpha) override
    {
        // Alpha is logged as whole tenths to keep the text exact: 0.5 becomes 5. The base setter
        // is not called here.
        log->push_back(Join({"alpha ", std::to_string(GetId()), " ", std::to_string(static_cast<int>(alpha * 10))}));
    }
    void RestoreResources() override { log->push_back(Join({"restore ", std::to_string(GetId())})); }
    void ReleaseResources() override { log->push_back(Join({"release ", std::to_string(GetId())})); }
    Log* log;
};

} // namespace

TEST(GuiObject, DefaultsAndBaseBehaviour)
{
    KC_GUI_OBJECT control(12);
    EXPECT_EQ(control.GetId(), 12);
    EXPECT_EQ(control.GetEventType(), 0);
    EXPECT_EQ(control.GetEvent()->id, 12);
    EXPECT_EQ(control.GetParent(), nullptr);
    EXPECT_EQ(control.GetTypeCode(), kGuiTypeNone);
    EXPECT_TRUE(control.IsVisible());
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_FALSE(control.IsFocused());
    EXPECT_FLOAT_EQ(control.GetAlpha(), 1.0f);
    ASSERT_NE(control.GetTransform(), nullptr);
    EXPECT_EQ(control.Update(), nullptr);
    EXPECT_EQ(control.OnMouseDown(), nullptr);
    EXPECT_EQ(control.OnMouseUp(), nullptr);
    EXPECT_EQ(control.OnMouseMove(), nullptr);
    EXPECT_EQ(control.GetWidth(), 0.0f);
    EXPECT_EQ(control.GetHeight(), 0.0f);
    EXPECT_EQ(control.GetBatchTexture(), nullptr);
    control.SetPosition(1, 2, 3);
    EXPECT_FLOAT_EQ(control.GetTransform()->position.y, 2.0f);
}

TEST(GuiObject, ChildrenFollowTheParentAndAreDeletedWithIt)
{
    Log log;
    auto* root = new Recorder(0, &log);
    auto* panel = new Recorder(1, &log);
    auto* button = new Recorder(2, &log);
    root->AddChild(panel);
    panel->AddChild(button);
    // Added to the root after panel, so it must come last in the deletion order even though button
    // sits deeper.
    root->AddChild(new Recorder(3, &log));
    EXPECT_EQ(button->GetParent(), panel);
    EXPECT_EQ(button->GetTransform()->parent, panel->GetTransform());

    panel->SetPosition(100, 50, 0);
    button->SetPosition(10, 10, 0);
    // World position adds the parent's offset to the local one: 100 + 10 = 110 in x and 50 + 10 =
    // 60 in y.
    KS_TRANSFORM3 world = button->GetTransform()->GetWorld();
    EXPECT_FLOAT_EQ(world.position.x, 110.0f);
    EXPECT_FLOAT_EQ(world.position.y, 60.0f);

    delete root;
    // A derived destructor body runs before the base destructor that deletes the children, hence
    // parent first.
    EXPECT_EQ(log, (Log{"~0", "~1", "~2", "~3"}));
}

TEST(GuiObject, FindByIdIsPreOrderAndSkipsItself)
{
    // Declared before top so that it is destroyed after it; the destructors still write here when
    // the test ends.
    Log log;
    Recorder top(0, &log);
    auto* a = new Recorder(5, &log);
    auto* deep = new Recorder(7, &log);
    auto* later = new Recorder(7, &log);
    top.AddChild(a);
    a->AddChild(deep);
    top.AddChild(later);
    // Two controls share id 7. The search goes down through a before it moves on to the sibling
    // later, so deep wins.
    EXPECT_EQ(top.FindById(7), deep);
    EXPECT_EQ(top.FindById(0), nullptr);
    EXPECT_EQ(top.FindById(99), nullptr);
    EXPECT_EQ(a->FindById(5), nullptr);
    log.clear();
}

TEST(GuiObject, TreeWalks)
{
    Log log;
    Recorder top(0, &log);
    auto* a = new Recorder(1, &log);
    auto* b = new Recorder(2, &log);
    top.AddChild(a);
    a->AddChild(b);

    top.SetAlphaTree(0.5f);
    // Alpha runs children first, the reverse of the other walks here.
    EXPECT_EQ(log, (Log{"alpha 2 5", "alpha 1 5", "alpha 0 5"}));
    // Recorder's override stores nothing, so this shows that the tree walk sets the value without
    // relying on it.
    EXPECT_FLOAT_EQ(b->GetAlpha(), 0.5f);

    log.clear();
    top.SetEnabled(false);
    EXPECT_EQ(log, (Log{"enabled 0", "enabled 1", "enabled 2"}));
    EXPECT_FALSE(b->IsEnabled());

    log.clear();
    top.RestoreResourcesTree();
    top.ReleaseResourcesTree();
    EXPECT_EQ(log, (Log{"restore 0", "restore 1", "restore 2", "release 0", "release 1", "release 2"}));

    log.clear();
    top.DrawTree();
    EXPECT_EQ(log, (Log{"draw 0", "draw 1", "draw 2"}));
    a->SetVisible(false);
    // Hiding a also hides its child, and the next draw stops at the root.
    EXPECT_FALSE(b->IsVisible());
    log.clear();
    top.DrawTree();
    EXPECT_EQ(log, (Log{"draw 0"}));

    top.SetFocusedTree(true);
    EXPECT_TRUE(b->IsFocused());
    // Unlike SetVisible, this changes one control only; b keeps its focus.
    a->SetFocused(false);
    EXPECT_FALSE(a->IsFocused());
    EXPECT_TRUE(b->IsFocused());
    log.clear();
}
