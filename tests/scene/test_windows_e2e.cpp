// Windows end to end, headless: a manager loads the fixture window list
// (with the shipped confirm and name-entry windows) over a copy of the
// project's GUI art, fonts and window files; input arrives as platform
// events through the real pump and the application's input slots; time is
// simulated. Two frames are compared with committed pictures: 0.25 s into
// the menu's slide, and at rest with the confirm window on top.
//
// To make the pictures again after a deliberate change, run the test with
// KEL_UPDATE_GOLDEN=1; it then writes tests/scene/golden/windows_mid.png and
// windows_rest.png instead of comparing. Look at them before committing.
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/window/Input.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Events.h"
#include "engine/platform/Image.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/windows/StockWindows.h"
#include "engine/scene/windows/WindowManager.h"
#include "tests/support/EventBuilders.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kFrame = 1.0f / 60.0f;

const char* const kFixtureFolder = "data/test/windows";
const char* const kWindowFolder = "data/share/main/windows";
const char* const kStringFolder = "data/en";

// The test's factory: the two stock types the game's factory makes.
KCWindow* TestFactory(const pugi::xml_document* document)
{
    const pugi::xml_node root = document->document_element();
    const std::string type = root.attribute("_type").value();
    KCWindow* window = nullptr;
    if (type == "G_WINDOW_SIMPLE")
        window = new KCWindow_Simple;
    else if (type == "G_WINDOW_EDITBOX")
        window = new KCWindow_Editbox;
    if (window)
        window->Load(root);
    return window;
}

// What the windows report, in order.
struct Journal {
    std::vector<std::string> events;
    std::vector<std::string> sounds;
    std::vector<std::wstring> names;
};

KCWindowManager* gManager = nullptr;

int32_t KeyDown(uintptr_t code)
{
    gManager->DispatchMouseDown(static_cast<int32_t>(code));
    return 0;
}
int32_t KeyUp(uintptr_t code)
{
    gManager->DispatchMouseUp(static_cast<int32_t>(code));
    return 0;
}
int32_t MouseMove(uintptr_t)
{
    gManager->DispatchMouseMove();
    return 0;
}

// Compares a frame with its committed picture (or writes it), ±2 per
// channel.
void CheckGolden(const char* name, const std::vector<uint32_t>& pixels, int width, int height)
{
    Platform::Image actual;
    actual.width = width;
    actual.height = height;
    actual.pixels = pixels;
    EXPECT_TRUE(KelTest::MatchesGolden(actual, Join({"tests/scene/golden/", name})));
}

class WindowsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::ResourcesRoot::Clear();
        KelTest::CopyShippedFolder(KelTest::kGuiArtFolder);
        KelTest::CopyShippedFolder(KelTest::kFontFolder);
        KelTest::CopyShippedFolder(kWindowFolder);
        KelTest::CopyShippedFolder(kStringFolder);
        const auto fixtures = KelTest::ResourcesRoot::Resources() / kFixtureFolder;
        std::filesystem::create_directories(fixtures);
        std::filesystem::copy(KelTest::SourceDir() / "tests/scene/data/windows", fixtures,
                              std::filesystem::copy_options::recursive);
        for (const char* folder : {KelTest::kGuiArtFolder, KelTest::kFontFolder, kFixtureFolder, kWindowFolder,
                                   kStringFolder})
            ASSERT_EQ(repository_.Mount(folder), 1) << folder;
        gResourceRepository = &repository_;

        auto device = Platform::CreateOffscreenDrawDevice(kWidth, kHeight);
        ASSERT_TRUE(device);
        ASSERT_EQ(renderer_.Init(std::move(device)), 1);
        renderer_.SetMode(kWidth, kHeight, false, false);
        renderer_.SetClearColor(0xFF000000);
        gRenderer = &renderer_;

        window_.Create("");
        ASSERT_NE(window_.GetHandle(), nullptr) << window_.GetCreateError();
        PumpMessages(&input_, &window_);
        savedDown_ = AppKeyDown;
        savedUp_ = AppKeyUp;
        savedMove_ = AppMouseMove;
        AppKeyDown = KCCallback::Create(&KeyDown, "key_down", 0);
        AppKeyUp = KCCallback::Create(&KeyUp, "key_up", 0);
        AppMouseMove = KCCallback::Create(&MouseMove, "mouse_move", 0);

        pugi::xml_document* table = repository_.GetXml("strings.xml");
        ASSERT_NE(table, nullptr);
        strings_.LoadSpreadsheet(table);
        repository_.Release(table);
        gFrameDelta = 0.0f;
    }
    void TearDown() override
    {
        delete AppKeyDown;
        delete AppKeyUp;
        delete AppMouseMove;
        AppKeyDown = savedDown_;
        AppKeyUp = savedUp_;
        AppMouseMove = savedMove_;
        gManager = nullptr;
        gRenderer = nullptr;
        gResourceRepository = nullptr;
        gFrameDelta = 0.0f;
    }

    // One frame of the loop: the windows' update, then the input of the
    // frame through the pump.
    void Frame(KCWindowManager& manager)
    {
        gFrameDelta = kFrame;
        time_.Advance(16);
        manager.Update();
        input_.NewFrame();
        PumpMessages(&input_, &window_);
    }
    void Frames(KCWindowManager& manager, int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(manager);
    }
    void Push(const Platform::Event& event) { ASSERT_TRUE(Platform::PushEvent(event)); }
    // A left click as the mouse gives it: it arrives (two moves, so that
    // a control left behind does not end the walk before the one entered),
    // presses in the next frame and releases in the one after.
    void Click(KCWindowManager& manager, int x, int y)
    {
        Push(KelTest::Move(x - 1, y));
        Push(KelTest::Move(x, y));
        Frame(manager);
        Push(KelTest::Button(1, true, x, y));
        Frame(manager);
        Push(KelTest::Button(1, false, x, y));
        Frame(manager);
    }
    void TypeKey(KCWindowManager& manager, int key, char32_t text, bool shift = false)
    {
        Push(KelTest::KeyDown(key, text, shift));
        Frame(manager);
        Push(KelTest::KeyUp(key));
        Frame(manager);
    }
    std::vector<uint32_t> DrawFrame(KCWindowManager& manager)
    {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        EXPECT_EQ(renderer_.BeginFrame(), 1);
        manager.Draw();
        EXPECT_TRUE(renderer_.ReadPixels(pixels, width, height));
        renderer_.EndFrame();
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        return pixels;
    }

    Platform::SimulatedTime time_{0};
    KCResourceRepository repository_;
    KCRenderer renderer_;
    KCNativeWindow window_;
    KCInput input_;
    KCStringTable strings_;
    Journal journal_;
    KCCallback* savedDown_ = nullptr;
    KCCallback* savedUp_ = nullptr;
    KCCallback* savedMove_ = nullptr;
};

} // namespace

TEST_F(WindowsEndToEnd, MenuConfirmAndNameEntry)
{
    {
        KCWindowManager manager(&TestFactory, &strings_);
        gManager = &manager;
        manager.SetEventCallback(reinterpret_cast<uintptr_t>(&journal_), [](uintptr_t user, const std::string& text) {
            reinterpret_cast<Journal*>(user)->events.push_back(text);
        });
        manager.SetSoundCallback(reinterpret_cast<uintptr_t>(&journal_), [](uintptr_t user, const std::string& sound) {
            reinterpret_cast<Journal*>(user)->sounds.push_back(sound);
        });
        ASSERT_TRUE(manager.LoadWindowList("windows.xml"));
        ASSERT_EQ(manager.GetAllWindows().size(), 5u);
        auto* confirm = dynamic_cast<KCWindow_Confirm*>(manager.FindWindow("title_exit"));
        auto* entry = dynamic_cast<KCWindow_Editbox*>(manager.FindWindow("player_enter_name"));
        ASSERT_NE(confirm, nullptr);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(confirm->GetMessageLabel(), nullptr);
        EXPECT_EQ(confirm->GetMessageLabel()->GetText(), L"Do you really want to quit?");

        manager.ShowWindow("background", false);
        manager.ShowWindow("menu", false);
        manager.ShowWindow("panel", false);
        manager.QueueWindow("title_exit", false);
        Frames(manager, 15);
        CheckGolden("windows_mid.png", DrawFrame(manager), kWidth, kHeight);
        Frames(manager, 45);
        ASSERT_FALSE(confirm->IsInTransition());
        ASSERT_FALSE(manager.FindWindow("menu")->IsInTransition());
        EXPECT_EQ(manager.GetShownWindows().front(), confirm);
        CheckGolden("windows_rest.png", DrawFrame(manager), kWidth, kHeight);

        // The modal confirm keeps the menu's buttons from the mouse; "no"
        // closes it.
        static std::vector<std::string> answers;
        answers.clear();
        manager.ShowConfirm("title_exit", 0, [](uintptr_t, bool yes) { answers.push_back(yes ? "yes" : "no"); },
                            false);
        Click(manager, 240, 360); // the menu's Play button, beside the question's frame
        EXPECT_TRUE(answers.empty());
        Click(manager, 612, 434);
        EXPECT_EQ(answers, (std::vector<std::string>{"no"}));
        Frames(manager, 25);
        EXPECT_EQ(manager.FindShownWindow("title_exit"), nullptr);
        EXPECT_TRUE(manager.GetQueue().empty());

        // The name, key by key, handed to the result callback.
        entry->SetResultCallback(reinterpret_cast<uintptr_t>(&journal_),
                                 [](uintptr_t user, bool accepted, const std::wstring& text) {
                                     if (accepted)
                                         reinterpret_cast<Journal*>(user)->names.push_back(text);
                                 });
        manager.ShowWindow("player_enter_name", false);
        Frames(manager, 25);
        ASSERT_TRUE(entry->GetLineBox()->IsFocused());
        TypeKey(manager, 'Z', U'Z', true);
        TypeKey(manager, 'O', U'o');
        TypeKey(manager, 'E', U'ë');
        EXPECT_EQ(entry->GetText(), L"Zoë");
        Click(manager, 412, 464);
        EXPECT_EQ(journal_.names, (std::vector<std::wstring>{L"Zoë"}));
        Frames(manager, 25);
        EXPECT_EQ(manager.FindShownWindow("player_enter_name"), nullptr);

        const std::vector<std::string> expected = {
            "open.background",         "open.menu",          "open.panel",
            "open.title_exit",         "click.title_exit.4", "close.title_exit",
            "open.player_enter_name",  "click.player_enter_name.3", "close.player_enter_name",
        };
        EXPECT_EQ(journal_.events, expected);
        EXPECT_EQ(journal_.sounds, (std::vector<std::string>{"btnclick", "btnclick"}));

        manager.UnloadAll(true);
        manager.DeleteAll();
        gManager = nullptr;
    }
    repository_.WalkFolderEntries([](const KCResourceEntry& entry) {
        EXPECT_EQ(entry.GetReferenceCount(), 0) << entry.GetName();
    });
}
