// The window manager: creation by type (registry first, then the factory),
// window lists, label translation, the shown list ordered by layer, the
// queue, input walks, activation, the update walk and its events; the
// mended fault (a window shown again from its own hide's last hook was
// listed twice); and the confirm type that the registry knows by itself
// (this program never names the confirm window's class).
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/windows/Window.h"
#include "engine/scene/windows/WindowManager.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A window whose hooks a test can fill in, counting what reaches it.
class ManagedWindow : public KCWindow {
public:
    void OnButton(int32_t id) override
    {
        if (onButton)
            onButton(id);
    }
    void OnHidden() override
    {
        if (onHidden)
            onHidden();
    }
    void OnUpdate() override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    void OnDraw() override { ++draws; }
    void OnActivate() override { ++activations; }
    void OnDeactivate() override { ++deactivations; }
    KS_GUI_EVENT* OnMouseDown(int32_t button) override
    {
        ++downs;
        return KCWindow::OnMouseDown(button);
    }
    KS_GUI_EVENT* OnMouseMove() override
    {
        if (onMove)
            onMove();
        return KCWindow::OnMouseMove();
    }

    std::function<void(int32_t)> onButton;
    std::function<void()> onHidden, onUpdate, onMove;
    int updates = 0, draws = 0, activations = 0, deactivations = 0, downs = 0;
};

// The test's factory: type "TEST" only.
KCWindow* TestFactory(const pugi::xml_document* document)
{
    const pugi::xml_node root = document->document_element();
    if (std::string(root.attribute("_type").value()) != "TEST")
        return nullptr;
    auto* window = new ManagedWindow;
    window->Load(root);
    return window;
}

const char* const kInstant = "_typeOpen='none' _typeClose='none'";

// Public: the rows of the table test act on the fixture.
class WindowManagerTest : public KelTest::GuiTest {
public:
    void SetUp() override
    {
        KelTest::GuiTest::SetUp();
        File("a", kInstant);
        File("b", kInstant);
        File("c", kInstant);
        File("high", Join({kInstant, " _layer='5'"}));
        File("neg", Join({kInstant, " _layer='-1'"}));
        File("modal", Join({kInstant, " _modal='1'"}));
        File("pause", kInstant, "<GUI><BUTTON5 ID='12' TEXTURE='gui_button_wide.png'/></GUI>");
        File("labels", kInstant,
             "<GUI><WLABEL ID='1' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' TEXT='greeting'/>"
             "<BUTTON5 ID='2' TEXTURE='gui_button_wide.png'><CONTEXT>"
             "<WLABEL ID='3' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' TEXT='Play now'/>"
             "<WLABEL ID='4' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' TEXT='confirm_txt_no'/>"
             "</CONTEXT></BUTTON5></GUI>");
        KelTest::ResourcesRoot::Write("data/test/wm/unknown.xml", "<w _type='NOPE' _name='unknown'/>");
        KelTest::ResourcesRoot::Write("data/test/wm/untyped.xml", "<w _name='untyped'/>");
        KelTest::ResourcesRoot::Write("data/test/wm/confirm.xml",
                                      Join({"<w _type='G_WINDOW_CONFIRM' _name='confirm' ", kInstant, "/>"}));
        KelTest::ResourcesRoot::Write(
            "data/test/wm/list.xml",
            "<list><w file='a.xml'/><!-- a comment --><w file='b.xml'/><note/><w other='c.xml'/>"
            "<w file='unknown.xml'/><w file='confirm.xml'/></list>");
        ASSERT_EQ(repository_.Mount("data/test/wm"), 1);
    }
    void TearDown() override
    {
        manager_.reset();
        KelTest::GuiTest::TearDown();
    }
    static void File(const std::string& name, const std::string& attributes, const std::string& body = "")
    {
        KelTest::ResourcesRoot::Write(Join({"data/test/wm/", name, ".xml"}),
                                      Join({"<w _type='TEST' _name='", name, "' ", attributes, ">", body, "</w>"}));
    }
    // A new manager with every test window created, its events logged.
    void Reset(KCWindowManager::Factory factory = &TestFactory, const KCStringTable* strings = nullptr)
    {
        manager_ = std::make_unique<KCWindowManager>(factory, strings);
        events_.clear();
        manager_->SetEventCallback(reinterpret_cast<uintptr_t>(&events_),
                                   [](uintptr_t user, const std::string& text) {
                                       reinterpret_cast<std::vector<std::string>*>(user)->push_back(text);
                                   });
        for (const char* name : {"a", "b", "c", "high", "neg", "modal", "pause"})
            ASSERT_NE(manager_->CreateWindowFromFile(Join({name, ".xml"})), nullptr) << name;
    }
    ManagedWindow* Window(const std::string& name)
    {
        return dynamic_cast<ManagedWindow*>(manager_->FindWindow(name));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            gFrameDelta = kFrame;
            manager_->Update();
        }
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (const KCWindow* window : manager_->GetShownWindows())
            names.push_back(window->GetName());
        return names;
    }
    // A left click at the middle of the screen through the manager.
    void ClickMiddle()
    {
        input_.MouseTo(512, 384);
        manager_->DispatchMouseMove();
        manager_->DispatchMouseMove();
        input_.Down(1);
        manager_->DispatchMouseDown(1);
        input_.Up(1);
        manager_->DispatchMouseUp(1);
    }

    std::unique_ptr<KCWindowManager> manager_;
    std::vector<std::string> events_;
};

} // namespace

// The manager's rules as one table: each row starts from a fresh manager,
// acts, and names the events reported and the shown list from the top.
TEST_F(WindowManagerTest, TheShownListTheQueueAndTheEvents)
{
    struct Row {
        const char* name;
        std::function<void(WindowManagerTest&)> act;
        std::vector<std::string> events;
        std::vector<std::string> shown;
    };
    const std::vector<Row> rows = {
        {"showing a shown window changes nothing",
         [](WindowManagerTest& t) {
             EXPECT_NE(t.manager_->ShowWindow("a", false), nullptr);
             t.Frames(1);
             EXPECT_EQ(t.manager_->ShowWindow("a", false), t.manager_->FindWindow("a"));
             t.Frames(1);
         },
         {"open.a"},
         {"a"}},
        {"a missing name shows nothing",
         [](WindowManagerTest& t) { EXPECT_EQ(t.manager_->ShowWindow("nobody", false), nullptr); },
         {},
         {}},
        {"two windows of one layer: the later on top",
         [](WindowManagerTest& t) {
             t.manager_->ShowWindow("a", false);
             t.manager_->ShowWindow("b", false);
         },
         {"open.a", "open.b"},
         {"b", "a"}},
        {"a higher layer stays above a later window",
         [](WindowManagerTest& t) {
             t.manager_->ShowWindow("high", false);
             t.manager_->ShowWindow("a", false);
         },
         {"open.high", "open.a"},
         {"high", "a"}},
        {"a negative layer counts as the highest",
         [](WindowManagerTest& t) {
             t.manager_->ShowWindow("neg", false);
             t.manager_->ShowWindow("high", false);
             t.manager_->ShowWindow("a", false);
         },
         {"open.neg", "open.high", "open.a"},
         {"neg", "high", "a"}},
        {"a show from a click joins after the walk; the click is reported",
         [](WindowManagerTest& t) {
             t.manager_->ShowWindow("pause", false);
             t.Frames(1);
             t.Window("pause")->onButton = [&t](int32_t id) {
                 EXPECT_EQ(id, 12);
                 EXPECT_TRUE(t.manager_->IsDispatching());
                 t.manager_->ShowWindow("b", false);
                 EXPECT_EQ(t.manager_->FindShownWindow("b"), nullptr);
             };
             t.ClickMiddle();
         },
         {"open.pause", "click.pause.12", "open.b"},
         {"b", "pause"}},
        {"a show from an update joins after the walk",
         [](WindowManagerTest& t) {
             t.manager_->ShowWindow("a", false);
             t.Window("a")->onUpdate = [&t] {
                 t.manager_->ShowWindow("c", false);
                 EXPECT_EQ(t.manager_->FindShownWindow("c"), nullptr);
             };
             t.Frames(1);
             t.Window("a")->onUpdate = nullptr;
         },
         {"open.a", "open.c"},
         {"c", "a"}},
        {"three queued windows follow one another",
         [](WindowManagerTest& t) {
             for (const char* name : {"a", "b", "c"})
                 EXPECT_NE(t.manager_->QueueWindow(name, false), nullptr);
             EXPECT_EQ(t.manager_->QueueWindow("nobody", false), nullptr);
             EXPECT_EQ(t.manager_->GetQueue().size(), 3u);
             t.Frames(2);
             EXPECT_EQ(t.manager_->FindShownWindow("b"), nullptr);
             t.manager_->CloseWindow("a", false);
             t.Frames(3);
             EXPECT_NE(t.manager_->FindShownWindow("b"), nullptr);
             EXPECT_EQ(t.manager_->FindShownWindow("c"), nullptr);
             t.manager_->CloseWindow("b", false);
             t.Frames(3);
         },
         {"open.a", "close.a", "open.b", "close.b", "open.c"},
         {"c"}},
        {"one window leaves the list per frame",
         [](WindowManagerTest& t) {
             t.manager_->ShowWindow("a", true);
             t.manager_->ShowWindow("b", true);
             t.Frames(1);
             t.manager_->CloseAll(true);
             t.Frames(1); // both hides end; the walk stops at the first
             EXPECT_EQ(t.manager_->GetShownWindows().size(), 1u);
             t.Frames(1);
         },
         {"open.a", "open.b", "close.b", "close.a"},
         {}},
        {"a window file of an unknown type creates nothing",
         [](WindowManagerTest& t) {
             const size_t before = t.manager_->GetAllWindows().size();
             EXPECT_EQ(t.manager_->CreateWindowFromFile("unknown.xml"), nullptr);
             EXPECT_EQ(t.manager_->CreateWindowFromFile("untyped.xml"), nullptr);
             EXPECT_EQ(t.manager_->GetAllWindows().size(), before);
             EXPECT_EQ(t.manager_->FindWindow("unknown"), nullptr);
         },
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        row.act(*this);
        EXPECT_EQ(events_, row.events);
        EXPECT_EQ(Shown(), row.shown);
    }
}

// A modal window below a window of a higher layer: the upper window is
// asked first, the modal one ends the walk, the one below is never asked.
TEST_F(WindowManagerTest, AModalWindowKeepsTheInputFromTheWindowsBelow)
{
    Reset();
    manager_->ShowWindow("a", false);
    manager_->ShowWindow("modal", false);
    manager_->ShowWindow("high", false);
    Frames(1);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"high", "modal", "a"}));
    input_.MouseTo(10, 10);
    input_.Down(1);
    EXPECT_TRUE(manager_->DispatchMouseDown(1));
    EXPECT_EQ(Window("high")->downs, 1);
    EXPECT_EQ(Window("modal")->downs, 1);
    EXPECT_EQ(Window("a")->downs, 0);
    input_.Up(1);
    EXPECT_TRUE(manager_->DispatchMouseUp(1));
    EXPECT_TRUE(manager_->DispatchMouseMove());
    // Without the modal window nothing takes input over empty space.
    manager_->CloseWindow("modal", true);
    Frames(2);
    input_.Down(1);
    EXPECT_FALSE(manager_->DispatchMouseDown(1));
    EXPECT_EQ(Window("a")->downs, 1);
    EXPECT_FALSE(manager_->DispatchMouseMove());
}

// Activation is computed when a modal window enters or leaves the list:
// down to and including the first modal window, on the list as it is
// before the layer sort.
TEST_F(WindowManagerTest, ActivationWithAModalWindow)
{
    Reset();
    manager_->ShowWindow("a", false);
    manager_->ShowWindow("b", false);
    EXPECT_FALSE(Window("a")->IsActive()); // no modal window yet: nothing computed
    manager_->ShowWindow("modal", false);
    EXPECT_TRUE(Window("modal")->IsActive());
    EXPECT_FALSE(Window("b")->IsActive());
    EXPECT_FALSE(Window("a")->IsActive());
    EXPECT_EQ(Window("b")->deactivations, 1);
    Frames(1);
    // The modal window leaves: everything is active again.
    manager_->CloseWindow("modal", true);
    Frames(2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(Window("a")->IsActive());
    EXPECT_TRUE(Window("b")->IsActive());

    // Inserted at the top before the sort: a higher window already shown
    // is deactivated and stays so above the modal one.
    Reset();
    manager_->ShowWindow("high", false);
    manager_->ShowWindow("modal", false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"high", "modal"}));
    EXPECT_TRUE(Window("modal")->IsActive());
    EXPECT_FALSE(Window("high")->IsActive());
    EXPECT_EQ(Window("high")->deactivations, 1);
}

TEST_F(WindowManagerTest, WindowLists)
{
    Reset();
    const size_t before = manager_->GetAllWindows().size();
    EXPECT_TRUE(manager_->LoadWindowList("list.xml"));
    // a, b and the confirm window: the element without `file`, the comment
    // and the unknown type add nothing.
    ASSERT_EQ(manager_->GetAllWindows().size(), before + 3);
    EXPECT_EQ(manager_->GetAllWindows()[before]->GetName(), "a");
    EXPECT_EQ(manager_->GetAllWindows()[before + 1]->GetName(), "b");
    EXPECT_EQ(manager_->GetAllWindows()[before + 2]->GetName(), "confirm");
    // The first of equal names is found.
    EXPECT_EQ(manager_->FindWindow("a"), manager_->GetAllWindows()[0]);
    EXPECT_EQ(manager_->FindShownWindow("a"), nullptr);
    EXPECT_EQ(References("list.xml"), 0);
    EXPECT_EQ(References("a.xml"), 0);

    // Without a factory a list does nothing.
    KCWindowManager bare(nullptr, nullptr);
    EXPECT_FALSE(bare.LoadWindowList("list.xml"));
    EXPECT_TRUE(bare.GetAllWindows().empty());
    // Registered types need no factory.
    EXPECT_NE(bare.CreateWindowFromFile("confirm.xml"), nullptr);
    EXPECT_EQ(bare.CreateWindowFromFile("a.xml"), nullptr);
}

// Labels (type 13) anywhere in the tree take the table's text for their
// own; texts that are no keys stay as they are.
TEST_F(WindowManagerTest, LabelsAreTranslated)
{
    pugi::xml_document spreadsheet;
    ASSERT_TRUE(spreadsheet.load_string(
        "<Workbook><Worksheet><Table>"
        "<Row><Cell><Data>greeting</Data></Cell><Cell><Data>Grüß dich</Data></Cell></Row>"
        "<Row><Cell><Data>confirm_txt_no</Data></Cell><Cell><Data>No</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>"));
    KCStringTable strings;
    strings.LoadSpreadsheet(&spreadsheet);
    Reset(&TestFactory, &strings);
    KCWindow* window = manager_->CreateWindowFromFile("labels.xml");
    ASSERT_NE(window, nullptr);
    auto text = [&](int32_t id) { return dynamic_cast<KC_GUI_WLABEL*>(window->GetGui()->FindById(id))->GetText(); };
    EXPECT_EQ(text(1), L"Grüß dich");
    EXPECT_EQ(text(3), L"Play now");
    EXPECT_EQ(text(4), L"No");
    // Without a table nothing changes.
    Reset();
    KCWindow* plain = manager_->CreateWindowFromFile("labels.xml");
    EXPECT_EQ(dynamic_cast<KC_GUI_WLABEL*>(plain->GetGui()->FindById(1))->GetText(), L"greeting");
}

// Every created window gets the manager and its sound callback.
TEST_F(WindowManagerTest, CreatedWindowsGetTheManagerAndTheSoundCallback)
{
    static std::vector<std::string> sounds;
    sounds.clear();
    manager_ = std::make_unique<KCWindowManager>(&TestFactory, nullptr);
    manager_->SetSoundCallback(7, [](uintptr_t user, const std::string& sound) {
        sounds.push_back(Join({std::to_string(user), " ", sound}));
    });
    KelTest::ResourcesRoot::Write("data/test/wm2/beep.xml",
                                  Join({"<w _type='TEST' _name='beep' ", kInstant,
                                        "><GUI><BUTTON5 ID='12' TEXTURE='gui_button_wide.png'/></GUI>"
                                        "<sounds><item id='12' sound='btnclick'/></sounds></w>"}));
    ASSERT_EQ(repository_.Mount("data/test/wm2"), 1);
    KCWindow* window = manager_->CreateWindowFromFile("beep.xml");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetManager(), manager_.get());
    manager_->ShowWindow("beep", false);
    Frames(1);
    ClickMiddle();
    EXPECT_EQ(sounds, (std::vector<std::string>{"7 btnclick"}));
}

// A window shown again from its own hide's last hook never left the list:
// it stays listed once, is drawn and updated once a frame, and is not
// announced again.
TEST_F(WindowManagerTest, AWindowShownFromItsHiddenHookIsListedOnce)
{
    Reset();
    ManagedWindow* a = Window("a");
    int reshows = 0;
    a->onHidden = [&] {
        if (reshows++ == 0)
            manager_->ShowWindow("a", false);
    };
    manager_->ShowWindow("a", false);
    Frames(2);
    manager_->CloseWindow("a", false);
    Frames(3);
    EXPECT_EQ(reshows, 1);
    EXPECT_TRUE(a->IsShown());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(events_, (std::vector<std::string>{"open.a"}));
    a->updates = 0;
    a->draws = 0;
    Frames(1);
    manager_->Draw();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(a->draws, 1);
    // It closes normally later.
    manager_->CloseWindow("a", false);
    Frames(3);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(events_, (std::vector<std::string>{"open.a", "close.a"}));
}

// The move walk neither sets the dispatching flag nor waits with a show.
TEST_F(WindowManagerTest, TheMoveWalkIsNoDispatch)
{
    Reset();
    manager_->ShowWindow("a", false);
    Frames(1);
    bool dispatching = true;
    Window("a")->onMove = [&] { dispatching = manager_->IsDispatching(); };
    manager_->DispatchMouseMove();
    EXPECT_FALSE(dispatching);
}

// "G_WINDOW_CONFIRM" is known to the registry in a program that never names
// the class: the manager makes it, ShowConfirm and ShowChoice set its
// callbacks, and its buttons answer and close it.
TEST_F(WindowManagerTest, TheRegistryMakesConfirmWindowsByItself)
{
    EXPECT_TRUE(KCWindowTypeRegistry::Get().Has("G_WINDOW_CONFIRM"));
    EXPECT_FALSE(KCWindowTypeRegistry::Get().Has("g_window_confirm"));
    Reset();
    KCWindow* confirm = manager_->CreateWindowFromFile("confirm.xml");
    ASSERT_NE(confirm, nullptr);
    static std::vector<std::string> answers;
    answers.clear();
    EXPECT_EQ(manager_->ShowConfirm("confirm", 5,
                                    [](uintptr_t user, bool yes) {
                                        answers.push_back(Join({std::to_string(user), yes ? " yes" : " no"}));
                                    },
                                    false),
              confirm);
    Frames(1);
    confirm->OnButton(3);
    EXPECT_EQ(answers, (std::vector<std::string>{"5 yes"}));
    EXPECT_TRUE(confirm->IsHiding());
    Frames(2);
    EXPECT_EQ(manager_->FindShownWindow("confirm"), nullptr);

    manager_->ShowChoice("confirm", 6,
                         [](uintptr_t user, int32_t choice) {
                             answers.push_back(Join({std::to_string(user), " ", std::to_string(choice)}));
                         },
                         false);
    Frames(1);
    confirm->OnButton(5);
    EXPECT_EQ(answers, (std::vector<std::string>{"5 yes", "5 no", "6 0"}));

    // Other windows and missing names get no callbacks.
    EXPECT_EQ(manager_->ShowConfirm("nobody", 0, nullptr, false), nullptr);
    EXPECT_EQ(manager_->ShowChoice("a", 0, nullptr, false), manager_->FindWindow("a"));

    // A registration of the game's own replaces nothing of the engine's.
    const auto creator = [] () -> KCWindow* { return nullptr; };
    EXPECT_EQ(RegisterWindowType("TEST_NULL", creator), static_cast<KCWindowTypeRegistry::Creator>(creator));
    EXPECT_EQ(CreateRegisteredWindow("TEST_NULL"), nullptr);
    EXPECT_EQ(CreateRegisteredWindow("MISSING"), nullptr);
    EXPECT_TRUE(KCWindowTypeRegistry::Get().Has("G_WINDOW_CONFIRM"));
}

TEST_F(WindowManagerTest, ResourcesRefreshAndDeletion)
{
    Reset();
    ManagedWindow* pause = Window("pause");
    EXPECT_FALSE(pause->IsLoaded());
    EXPECT_EQ(manager_->PreloadWindow("pause"), pause);
    EXPECT_TRUE(pause->IsLoaded());
    EXPECT_EQ(References("gui_button_wide.png"), 1);
    EXPECT_EQ(manager_->UnloadWindow("pause"), pause);
    EXPECT_FALSE(pause->IsLoaded());
    EXPECT_EQ(manager_->PreloadWindow("nobody"), nullptr);
    EXPECT_EQ(manager_->UnloadWindow("nobody"), nullptr);
    EXPECT_EQ(manager_->RefreshWindow("nobody"), nullptr);
    EXPECT_EQ(manager_->RefreshWindow("pause"), pause);
    manager_->RefreshAll();

    // A show restores; an unload during the show waits for a hide.
    manager_->ShowWindow("pause", false);
    EXPECT_TRUE(pause->IsLoaded());
    manager_->UnloadWindow("pause");
    EXPECT_TRUE(pause->IsUnloadPending());
    manager_->UnloadAll(true);
    EXPECT_FALSE(pause->IsLoaded());
    EXPECT_EQ(References("gui_button_wide.png"), 0);

    manager_->ShowWindow("a", false);
    manager_->QueueWindow("b", false);
    manager_->DeleteAll();
    EXPECT_TRUE(manager_->GetAllWindows().empty());
    EXPECT_TRUE(manager_->GetShownWindows().empty());
    EXPECT_TRUE(manager_->GetQueue().empty());
    EXPECT_EQ(manager_->FindWindow("a"), nullptr);
    manager_->Update();
    manager_->Draw();
}
