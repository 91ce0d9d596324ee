// The GUI root and the dispatch walks: who sees an event, where the focus
// goes, the order controls are drawn in, the grouping by texture, and the
// hit areas the controls test the mouse with.
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/gui/HitArea.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

using Log = std::vector<std::string>;

enum Slot { kUpdate, kDown, kUp, kMove };
const char* const kWalkNames[] = {"update", "down", "up", "move"};

// A control that logs its own slots and answers them as told (-1: null).
struct Probe : KC_GUI_OBJECT {
    Probe(int32_t id, Log* log_) : KC_GUI_OBJECT(id), log(log_) {}

    KS_GUI_EVENT* Answer(Slot walk)
    {
        log->push_back(Join({kWalkNames[walk], " ", std::to_string(GetId())}));
        if (answers[walk] < 0)
            return nullptr;
        event_.type = answers[walk];
        return &event_;
    }
    KS_GUI_EVENT* Update() override { return Answer(kUpdate); }
    KS_GUI_EVENT* OnMouseDown() override { return Answer(kDown); }
    KS_GUI_EVENT* OnMouseUp() override { return Answer(kUp); }
    KS_GUI_EVENT* OnMouseMove() override { return Answer(kMove); }
    void Draw() override { log->push_back(Join({"draw ", std::to_string(GetId())})); }
    KCTexture* GetBatchTexture() override { return texture; }

    Log* log;
    int32_t answers[4] = {-1, -1, -1, -1};
    KCTexture* texture = nullptr;
};

KS_GUI_EVENT* RunWalk(KC_GUI_ROOT& root, Slot walk)
{
    switch (walk) {
    case kUpdate: return root.Update();
    case kDown: return root.OnMouseDown();
    case kUp: return root.OnMouseUp();
    case kMove: return root.OnMouseMove();
    }
    return nullptr;
}

class GuiRootTest : public KelTest::GuiTest {};

} // namespace

// The third of five children answers; what the walk and the focus do.
TEST_F(GuiRootTest, TheFirstAnswerEndsTheWalkAndMovesTheFocus)
{
    struct Row {
        Slot walk;
        int32_t type;
        bool beforeKeepFocus; // children 1 and 2
        bool afterKeepFocus;  // children 4 and 5
        bool topFocused;
    };
    const Row rows[] = {
        {kDown, kGuiEventPress, false, false, true},   {kUp, kGuiEventClick, false, false, true},
        {kMove, kGuiEventTakeFocus, false, false, true}, {kDown, kGuiEventFocusing, false, false, true},
        {kUpdate, kGuiEventPress, false, true, true},  {kUpdate, kGuiEventClick, false, true, true},
        {kDown, kGuiEventEnter, true, true, false},    {kMove, kGuiEventDrag, true, true, false},
        {kUp, kGuiEventNone, true, true, false},       {kUpdate, kGuiEventChange, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Join({kWalkNames[row.walk], " type ", std::to_string(row.type)}));
        Log log;
        KC_GUI_ROOT root;
        std::vector<Probe*> children;
        for (int id = 1; id <= 5; ++id) {
            auto* child = new Probe(id, &log);
            auto* grandchild = new Probe(10 * id, &log);
            child->AddChild(grandchild);
            child->SetFocusedTree(true);
            root.AddControl(child);
            children.push_back(child);
        }
        children[2]->answers[row.walk] = row.type;

        KS_GUI_EVENT* event = RunWalk(root, row.walk);
        ASSERT_EQ(event, children[2]->GetEvent());
        EXPECT_EQ(event->type, row.type);
        EXPECT_EQ(root.GetLastEvent(), event);
        const std::string walk = kWalkNames[row.walk];
        // Each child's subtree is walked first; nothing after the answer,
        // and the top object's own slot is not reached.
        EXPECT_EQ(log, (Log{walk + " 10", walk + " 1", walk + " 20", walk + " 2", walk + " 30", walk + " 3"}));
        for (int i : {0, 1}) {
            EXPECT_EQ(children[static_cast<size_t>(i)]->IsFocused(), row.beforeKeepFocus);
            EXPECT_EQ(children[static_cast<size_t>(i)]->GetChildren()[0]->IsFocused(), row.beforeKeepFocus);
        }
        for (int i : {3, 4}) {
            EXPECT_EQ(children[static_cast<size_t>(i)]->IsFocused(), row.afterKeepFocus);
            EXPECT_EQ(children[static_cast<size_t>(i)]->GetChildren()[0]->IsFocused(), row.afterKeepFocus);
        }
        // The acting control keeps what its own handler left.
        EXPECT_TRUE(children[2]->IsFocused());
        EXPECT_EQ(root.GetTopObject()->IsFocused(), row.topFocused);
    }
}

// A button inside a panel turns a mouse-down into 7: every ancestor is
// focused, the panel's siblings and their subtrees lose the focus, and the
// panel's own handler is not called.
TEST_F(GuiRootTest, APressDeepInTheTreeFocusesTheChainOfAncestors)
{
    Log log;
    KC_GUI_ROOT root;
    auto* window = new Probe(1, &log);
    auto* panel = new Probe(2, &log);
    auto* button = new Probe(3, &log);
    auto* other = new Probe(4, &log);
    auto* otherChild = new Probe(5, &log);
    auto* sibling = new Probe(6, &log);
    root.AddControl(window);
    window->AddChild(other);
    other->AddChild(otherChild);
    window->AddChild(panel);
    panel->AddChild(button);
    root.AddControl(sibling);
    for (Probe* p : {other, otherChild, sibling})
        p->SetFocused(true);
    button->answers[kDown] = kGuiEventPress;

    EXPECT_EQ(root.OnMouseDown(), button->GetEvent());
    EXPECT_TRUE(panel->IsFocused());
    EXPECT_TRUE(window->IsFocused());
    EXPECT_TRUE(root.GetTopObject()->IsFocused());
    EXPECT_FALSE(other->IsFocused());
    EXPECT_FALSE(otherChild->IsFocused());
    EXPECT_FALSE(sibling->IsFocused());
    EXPECT_EQ(log, (Log{"down 5", "down 4", "down 3"})); // no "down 2", "down 1", "down 6"
}

TEST_F(GuiRootTest, ADisabledSubtreeSeesNothingAndTheOwnSlotRunsWhenNoChildAnswers)
{
    Log log;
    KC_GUI_ROOT root;
    auto* disabled = new Probe(1, &log);
    disabled->AddChild(new Probe(2, &log));
    auto* quiet = new Probe(3, &log);
    root.AddControl(disabled);
    root.AddControl(quiet);
    disabled->SetEnabled(false);
    EXPECT_FALSE(disabled->GetChildren()[0]->IsEnabled());
    disabled->answers[kUp] = kGuiEventClick;

    EXPECT_EQ(root.OnMouseUp(), nullptr);
    EXPECT_EQ(log, (Log{"up 3"}));
    EXPECT_EQ(root.GetLastEvent(), nullptr);

    // A parent whose children are all quiet answers itself.
    log.clear();
    quiet->AddChild(new Probe(4, &log));
    quiet->answers[kUpdate] = kGuiEventChange;
    EXPECT_EQ(root.Update(), quiet->GetEvent());
    EXPECT_EQ(log, (Log{"update 4", "update 3"}));

    // The root enables and disables every control.
    root.SetEnabled(true);
    EXPECT_TRUE(disabled->GetChildren()[0]->IsEnabled());
    root.SetEnabled(false);
    EXPECT_FALSE(quiet->GetChildren()[0]->IsEnabled());
    EXPECT_EQ(root.OnMouseMove(), nullptr);
}

// Two overlapping controls: the first that answers ends the walk, so the
// later one does not even see the new mouse position.
TEST_F(GuiRootTest, TheMoveStoresTheMousePositionOnlyWhereItArrives)
{
    Log log;
    KC_GUI_ROOT root;
    auto* first = new Probe(1, &log);
    auto* second = new Probe(2, &log);
    root.AddControl(first);
    root.AddControl(second);
    first->answers[kMove] = kGuiEventEnter;
    input_.MouseTo(120, 80);

    EXPECT_EQ(root.OnMouseMove(), first->GetEvent());
    EXPECT_FLOAT_EQ(first->GetMouseX(), 120.0f);
    EXPECT_FLOAT_EQ(first->GetMouseY(), 80.0f);
    EXPECT_FLOAT_EQ(root.GetTopObject()->GetMouseX(), 120.0f);
    EXPECT_FLOAT_EQ(second->GetMouseX(), 0.0f);
    EXPECT_EQ(log, (Log{"move 1"}));
}

TEST_F(GuiRootTest, EveryChildIsDrawnAboveEveryTopLevelControl)
{
    Log log;
    KC_GUI_ROOT root;
    auto* panel = new Probe(1, &log); // P
    panel->AddChild(new Probe(11, &log)); // B1
    panel->AddChild(new Probe(12, &log)); // B2
    root.AddControl(panel);
    root.AddControl(new Probe(2, &log)); // L
    root.RebuildDrawLists();
    root.Draw();
    EXPECT_EQ(log, (Log{"draw 1", "draw 2", "draw 11", "draw 12"}));

    // The lists are not kept up to date: a later control is drawn only
    // after the lists are built again.
    log.clear();
    panel->AddChild(new Probe(13, &log));
    root.Draw();
    EXPECT_EQ(log.size(), 4u);
    root.RebuildDrawLists();
    log.clear();
    root.Draw();
    EXPECT_EQ(log, (Log{"draw 1", "draw 2", "draw 11", "draw 12", "draw 13"}));
}

TEST_F(GuiRootTest, OneDepthIsGroupedByTextureWithTheSwapOrder)
{
    KCTexture* a = Renderer().CreateTexture(4, 4);
    KCTexture* b = Renderer().CreateTexture(4, 4);
    KCTexture* c = Renderer().CreateTexture(4, 4);
    struct Row {
        std::vector<KCTexture*> textures;
        std::vector<int> drawn; // ids in drawing order
    };
    const Row rows[] = {
        {{a, b, a, c, a}, {1, 3, 5, 4, 2}},        // A1 B1 A2 C1 A3 -> A1 A2 A3 C1 B1
        {{nullptr, a, nullptr, a}, {1, 3, 2, 4}},  // untextured controls form a group too
        {{a, b, a, b}, {1, 3, 2, 4}},
        {{a, a, b}, {1, 2, 3}},
    };
    for (const Row& row : rows) {
        Log log;
        KC_GUI_ROOT root;
        for (size_t i = 0; i < row.textures.size(); ++i) {
            auto* probe = new Probe(static_cast<int32_t>(i + 1), &log);
            probe->texture = row.textures[i];
            root.AddControl(probe);
        }
        root.RebuildDrawLists();
        root.Draw();
        Log expected;
        for (int id : row.drawn)
            expected.push_back(Join({"draw ", std::to_string(id)}));
        EXPECT_EQ(log, expected);
    }
    for (KCTexture* t : {a, b, c})
        Renderer().ReleaseTexture(t);
}

// Images of one texture interleaved with another's at one depth fall into
// one batch each.
TEST_F(GuiRootTest, ImagesOfOneTextureShareOneRendererBatch)
{
    KC_GUI_ROOT root;
    const char* const textures[] = {"gui_page_dots.png", "gui_dim.png", "gui_page_dots.png", "gui_dim.png",
                                    "gui_page_dots.png"};
    int x = 40;
    for (const char* texture : textures) {
        const std::string xml =
            Join({"<IMAGE ID='1' TEXTURE='", texture, "'><POS>", std::to_string(x), " 40</POS></IMAGE>"});
        root.AddControl(new KC_GUI_IMAGE(Xml(xml.c_str())));
        x += 40;
    }
    root.RestoreResources();
    root.RebuildDrawLists();
    const auto& calls = DrawFrame([&] { root.Draw(); });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].TriangleCount(), 6); // three dots images
    EXPECT_EQ(calls[1].TriangleCount(), 4);
    root.ReleaseResources();
}

TEST_F(GuiRootTest, FindByIdSearchesTheControlsOnly)
{
    Log log;
    KC_GUI_ROOT root;
    auto* first = new Probe(7, &log);
    auto* deep = new Probe(9, &log);
    first->AddChild(deep);
    root.AddControl(first);
    auto* later = new Probe(9, &log);
    root.AddControl(later);
    root.AddControl(new Probe(0, &log));

    EXPECT_EQ(root.FindById(9), deep); // pre-order: the first child's subtree first
    EXPECT_EQ(root.FindById(7), first);
    EXPECT_EQ(root.FindById(42), nullptr);
    KC_GUI_OBJECT* zero = root.FindById(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_NE(zero, root.GetTopObject());
    EXPECT_EQ(zero->GetParent(), root.GetTopObject());
}

TEST_F(GuiRootTest, AddObjectKeepsItsTransformAndDetachAllDeletesNothing)
{
    Log log;
    KS_TRANSFORM3 owner;
    owner.SetPosition(50, 60, 0);
    Probe item(1, &log);
    item.GetTransform()->parent = &owner;
    auto* control = new Probe(2, &log);
    {
        KC_GUI_ROOT root;
        root.GetTopObject()->GetTransform()->SetPosition(500, 500, 0);
        root.AddObject(&item);
        root.AddControl(control);
        EXPECT_EQ(item.GetParent(), root.GetTopObject());
        EXPECT_EQ(item.GetTransform()->parent, &owner);
        EXPECT_EQ(control->GetTransform()->parent, root.GetTopObject()->GetTransform());
        EXPECT_EQ(root.FindById(1), &item);
        root.DetachAll();
        EXPECT_EQ(root.FindById(1), nullptr);
        EXPECT_TRUE(root.GetTopObject()->GetChildren().empty());
    }
    // The root is gone; both controls still live (the test owns them now).
    EXPECT_TRUE(log.empty());
    delete control;
}

TEST_F(GuiRootTest, AlphaAndResourcesReachTheWholeTree)
{
    Log log;
    KC_GUI_ROOT root;
    auto* parent = new Probe(1, &log);
    parent->AddChild(new Probe(2, &log));
    root.AddControl(parent);
    root.SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(parent->GetChildren()[0]->GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(root.GetTopObject()->GetAlpha(), 0.25f);
}

// Hit areas: the edge cases of the circle and the rectangle, and the
// rectangle where the world transform scales and turns it.
TEST_F(GuiRootTest, HitAreaPoints)
{
    constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
    struct Row {
        const char* what;
        int32_t kind;
        float width;
        float height;
        float scale;       // of the parent
        float rotation;    // of the area's own transform
        float x;
        float y;
        bool inside;
    };
    const Row rows[] = {
        {"circle at the radius", KC_HIT_AREA::kCircle, 20, 0, 1, 0, 120, 100, false},
        {"circle just inside", KC_HIT_AREA::kCircle, 20, 0, 1, 0, 119.9f, 100, true},
        {"circle diagonal out", KC_HIT_AREA::kCircle, 20, 0, 1, 0, 115, 115, false},
        {"circle ignores scale", KC_HIT_AREA::kCircle, 20, 0, 2, 0, 130, 100, false},
        {"rectangle left edge", KC_HIT_AREA::kRectangle, 40, 20, 1, 0, 80, 100, false},
        {"rectangle bottom edge", KC_HIT_AREA::kRectangle, 40, 20, 1, 0, 100, 110, false},
        {"rectangle corner inside", KC_HIT_AREA::kRectangle, 40, 20, 1, 0, 81, 91, true},
        {"rectangle right inside", KC_HIT_AREA::kRectangle, 40, 20, 1, 0, 119, 109, true},
        {"scale 2 reaches its drawn edge", KC_HIT_AREA::kRectangle, 40, 20, 2, 0, 139, 119, true},
        {"scale 2 left part", KC_HIT_AREA::kRectangle, 40, 20, 2, 0, 62, 100, true},
        {"scale 2 beyond the edge", KC_HIT_AREA::kRectangle, 40, 20, 2, 0, 141, 100, false},
        {"scale 2 below", KC_HIT_AREA::kRectangle, 40, 20, 2, 0, 100, 121, false},
        {"turned 90: tall", KC_HIT_AREA::kRectangle, 40, 20, 1, kQuarter, 100, 119, true},
        {"turned 90: narrow", KC_HIT_AREA::kRectangle, 40, 20, 1, kQuarter, 111, 100, false},
        {"turned 90: inside", KC_HIT_AREA::kRectangle, 40, 20, 1, kQuarter, 109, 81, true},
        {"scale 0 hits nothing", KC_HIT_AREA::kRectangle, 40, 20, 0, 0, 100, 100, false},
        {"kind 0 never", KC_HIT_AREA::kNone, 40, 20, 1, 0, 100, 100, false},
        {"unknown kind never", 7, 40, 20, 1, 0, 100, 100, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KS_TRANSFORM3 parent;
        parent.SetPosition(100, 100, 0);
        parent.SetScale(row.scale, row.scale, 1);
        KS_TRANSFORM3 own;
        own.parent = &parent;
        own.SetRotationZ(row.rotation);
        own.SetPivot(row.width / 2, row.height / 2, 0);
        const KC_HIT_AREA area(row.kind, &own, row.width, row.height);
        EXPECT_EQ(area.Contains(row.x, row.y), row.inside);
    }
    const KC_HIT_AREA noTransform(KC_HIT_AREA::kRectangle, nullptr, 10, 10);
    EXPECT_FALSE(noTransform.Contains(0, 0));
}

// The input area of a line box with equal margins lies symmetrically in its
// background: the margin off each side, at scale 1 and at scale 2.
TEST_F(GuiRootTest, ALineBoxInputAreaIsHitSymmetrically)
{
    struct Row {
        float scale;
        float x;
        bool inside;
    };
    // gui_linebox.png is 240 x 36; margins 4: the area is 232 x 28 (x scale).
    const Row rows[] = {
        {1, 300 - 115.5f, true}, {1, 300 + 115.5f, true}, {1, 300 - 116.5f, false}, {1, 300 + 116.5f, false},
        {2, 300 - 231, true},    {2, 300 + 231, true},    {2, 300 - 233, false},    {2, 300 + 233, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Join({"scale ", std::to_string(row.scale), " x ", std::to_string(row.x)}));
        KC_GUI_LINEBOX box(1, "gui_linebox.png", "dejavu_sans_16.png", "dejavu_sans_16.xml");
        box.SetPosition(300, 200, 0);
        box.GetTransform()->SetScale(row.scale, row.scale, 1);
        box.RestoreResources();
        ASSERT_NE(box.GetInputArea(), nullptr);
        EXPECT_EQ(box.GetInputArea()->Contains(row.x, 200), row.inside);
        EXPECT_TRUE(box.GetInputArea()->Contains(300, 200 + 13.5f * row.scale));
        EXPECT_FALSE(box.GetInputArea()->Contains(300, 200 - 14.5f * row.scale));
        box.ReleaseResources();
    }
}
