#pragma once
// Runs the real game frame by frame, headless, on simulated time: the
// game's own main function in its two halves (BeginGame, EndGame) with the
// application's passes between them, the offscreen SDL driver and software
// renderer, OpenAL Soft's null device, and a user data folder that starts
// empty. Input arrives as platform events through the real pump; frames
// are read back from the renderer. Header-only: it needs game_shell, which
// the support library does not link.
//
// The start folder, the user data folder and the lock folder are per
// process; a test file registers them once, at namespace scope (without
// it the first driver makes them, which works as long as nothing built the
// paths object before):
//     KEL_TEST_GAME_ROOT();
//
// Started and run to the main menu at once (splashes skipped by clicks):
//     KelTest::GameDriver game;                    // or game("Pack01/level03.xml")
//     ASSERT_TRUE(game.Started());
//     ASSERT_TRUE(game.Click("title", 1));
//     ASSERT_TRUE(game.WaitShown("mode_select"));
//     game.commands;                               // every gcGame::OnCommand text
//     KEL::Platform::Image frame = game.Frame();   // the next frame's pixels
//
// Or step by step, from the first frame of the loading screen:
//     KelTest::GameDriver game(KelTest::GameOptions{});
//     ASSERT_EQ(game.Start(), 1);
//     ASSERT_TRUE(game.WaitForWindow("title"));
//     ASSERT_TRUE(game.ClickControl("title", 3));
//     EXPECT_EQ(game.Close(), 100500);
//
// A run may start from another tree or change files of the shipped one:
//     KelTest::GameOptions options;
//     options.skipSplashes = true;                   // keys skip the splashes
//     options.tree = KelTest::EditionTree("chain");
//     options.files["game.plist"] = "...";           // replaced for this run
//     options.files["data/share/fx"] = std::nullopt;  // left out
//     options.arguments = {"-level", "Pack01/level01.xml"};
//
// The commands the game object receives are logged through its observer
// hook (Commands()); message boxes are captured (Messages()).
//
// Every run sees the same simulated timeline: while the game's own loading
// job works (on its thread, in real time), Step() and Pass() wait for it
// before they run the loop on, so the frames of the loading screen, and
// with them every simulated time after it (the frame deltas, the calendar
// second of a bonus draw, the particles' seed), do not depend on how fast
// the machine loads. A test's own job (GameOptions::job) may wait on the
// simulated clock and is not waited for.
#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/core/Thread.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Events.h"
#include "engine/platform/Image.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/Window.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "game/play/level/Gameplay.h"
#include "game/play/state/GameState.h"
#include "game/shell/entry/GameMain.h"
#include "game/shell/game/Game.h"
#include "game/shell/init/GameInit.h"
#include "game/shell/loading/LoadingScreen.h"
#include "game/shell/settings/ScreenMode.h"
#include "tests/support/EventBuilders.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace KelTest {

// The shipped standard tree, and the tree of the chain or bowling edition.
inline std::filesystem::path StandardTree() { return SourceDir() / "Resources"; }
inline std::filesystem::path EditionTree(const std::string& edition)
{
    return SourceDir() / "Resources" / "editions" / edition;
}

// The process's start folder: a real Resources folder (filled per run), the
// user data folder ($XDG_DATA_HOME) and the lock folder ($XDG_RUNTIME_DIR),
// so that test processes running side by side never share a lock or a
// profile.
class GameRoot : public ::testing::Environment {
public:
    void SetUp() override
    {
        start_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(start_->Path() / "Resources");
        std::filesystem::create_directories(UserDataHome());
        std::filesystem::create_directories(start_->Path() / "run");
        setenv("XDG_DATA_HOME", UserDataHome().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (start_->Path() / "run").c_str(), 1);
        ASSERT_EQ(chdir(start_->Path().c_str()), 0);
        KEL::GetPaths();
        Instance() = this;
    }
    void TearDown() override
    {
        Instance() = nullptr;
        if (chdir(start_->Path().parent_path().c_str()) != 0)
            ADD_FAILURE() << "cannot leave the temporary folder";
        start_.reset();
    }

    static GameRoot*& Instance()
    {
        static GameRoot* root = nullptr;
        return root;
    }
    // For a test file without KEL_TEST_GAME_ROOT(): one made on first use
    // and kept to the process's end.
    static GameRoot* MadeByTheDriver()
    {
        static GameRoot* root = [] {
            auto* made = new GameRoot;
            made->SetUp();
            return made;
        }();
        return root;
    }
    std::filesystem::path Start() const { return start_->Path(); }
    std::filesystem::path Resources() const { return start_->Path() / "Resources"; }
    std::filesystem::path UserDataHome() const { return start_->Path() / "xdg"; }

private:
    std::unique_ptr<TempDir> start_;
};

// Fills `target` with links to every entry of `source`; an entry that an
// override lies below becomes a real folder filled the same way, one level
// at a time, so that nothing shipped is ever written through a link.
inline void LinkTree(const std::filesystem::path& source, const std::filesystem::path& target)
{
    for (const auto& item : std::filesystem::directory_iterator(source))
        std::filesystem::create_symlink(std::filesystem::canonical(item.path()), target / item.path().filename());
}

inline void OpenUpTo(const std::filesystem::path& root, const std::filesystem::path& relative)
{
    std::filesystem::path at = root;
    for (const auto& part : relative.parent_path()) {
        at /= part;
        if (std::filesystem::is_symlink(at)) {
            const std::filesystem::path source = std::filesystem::canonical(at);
            std::filesystem::remove(at);
            std::filesystem::create_directory(at);
            LinkTree(source, at);
        } else if (!std::filesystem::exists(at)) {
            std::filesystem::create_directory(at);
        }
    }
}

// Makes `root` (emptied first) a copy of `tree` made of links, with the
// given files replaced (a text) or left out (nullopt).
inline void BuildGameTree(const std::filesystem::path& root, const std::filesystem::path& tree,
                          const std::map<std::string, std::optional<std::string>>& files)
{
    for (const auto& item : std::filesystem::directory_iterator(root))
        std::filesystem::remove_all(item.path());
    LinkTree(tree, root);
    for (const auto& [relative, bytes] : files) {
        OpenUpTo(root, relative);
        const std::filesystem::path file = root / relative;
        std::filesystem::remove_all(file);
        if (!bytes)
            continue;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    }
}

struct GameOptions {
    // The tree the Resources folder shows, and files replaced or left out.
    std::filesystem::path tree = StandardTree();
    std::map<std::string, std::optional<std::string>> files;
    // The command line after the program's name.
    std::vector<std::string> arguments;
    // The desktop the screen mode is worked out for (none: the driver's).
    std::optional<KEL::KS_POINT> desktop;
    // Keeps what an earlier run (or the test) left in the user data folder.
    bool keepUserData = false;
    // Replaces the loading job (none: the game's own).
    KEL::KC_LOADER::Job job = nullptr;
    // Presses a key in every frame while the loading screen shows, as an
    // impatient player does, so the splashes do not hold the start up.
    bool skipSplashes = false;
};

class GameDriver {
public:
    // A frame of the game: 1/60 s of simulated time.
    static constexpr uint32_t kFrameMs = 17;
    // Waits give up after this many frames (those while the loader still
    // works not counted), and in any case after this much wall-clock time.
    static constexpr int kMaxFrames = 3000;
    static constexpr std::chrono::seconds kMaxWait{120};

    // The standard edition started and run to the main menu (or to the
    // level of that key, "Pack01/level03.xml"), every window at rest.
    GameDriver() : GameDriver(std::string()) {}
    explicit GameDriver(const std::string& level) : GameDriver(QuickStart(level))
    {
        if (Start() == 1 && WaitUntilRunning())
            running_ = WaitIdle();
    }
    // Not started: Start() begins the run.
    explicit GameDriver(GameOptions options) : options_(std::move(options))
    {
        GameRoot* root = GameRoot::Instance();
        if (!root)
            root = GameRoot::MadeByTheDriver();
        if (!root)
            return;
        BuildGameTree(root->Resources(), options_.tree, options_.files);
        if (!options_.keepUserData) {
            for (const auto& item : std::filesystem::directory_iterator(root->UserDataHome()))
                std::filesystem::remove_all(item.path());
        }
        KEL::Platform::SetMessageCapture(
            [this](const std::string& caption, const std::string& text) { messages_.emplace_back(caption, text); });
        SetScreenModeDesktop(options_.desktop);
        gcLoadingScreen::ResetFirstUpdateForTesting();
        SetLoadingJobForTesting(options_.job);
    }

    ~GameDriver()
    {
        if (started_ && !ended_)
            Close();
        CleanUp();
        SetLoadingJobForTesting(nullptr);
        SetScreenModeDesktop(std::nullopt);
        KEL::Platform::SetMessageCapture({});
    }
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // The game's first half: the lock, the callbacks, the application with
    // its init callback (settings, edition, loading screen); then the loop
    // begins. BeginGame's result: 1, or -100500 when the game refused.
    int32_t Start()
    {
        options_map_ = new KEL::KCPropertyMap;
        std::vector<std::string> argv = {"solitaire"};
        argv.insert(argv.end(), options_.arguments.begin(), options_.arguments.end());
        std::vector<const char*> pointers;
        for (const std::string& argument : argv)
            pointers.push_back(argument.c_str());
        KEL::ParseCommandLine(static_cast<int>(pointers.size()), pointers.data(), *options_map_);
        KEL::gCommandLineOptions = options_map_;
        started_ = true;
        const int32_t result = BeginGame();
        if (result != 1) {
            ended_ = true;
            return result;
        }
        WrapDraw();
        KEL::KCApplication::Get()->BeginRun();
        return result;
    }

    // Passes of the loop until one frame has been drawn (the update step
    // sleeps on simulated time while its slot is not due). False once the
    // loop has ended.
    bool Step()
    {
        KEL::KCApplication* app = KEL::KCApplication::Get();
        if (!started_ || ended_ || !app->IsRunning())
            return false;
        AwaitOwnLoading();
        if (options_.skipSplashes && GetGameState() == 0 && GetLoadingScreen()) {
            Push(KeyDown(32));
            Push(KeyUp(32));
        }
        const uint64_t before = frames_;
        for (int pass = 0; pass < 16 && frames_ == before && app->IsRunning(); ++pass)
            app->RunPass();
        return app->IsRunning();
    }
    // Frames; false when the loop ended before they were done.
    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!Step())
                return false;
        }
        return true;
    }
    // One pass of the loop (an update step, and a draw step when its slot
    // has come), and several.
    void Pass()
    {
        if (started_ && !ended_ && KEL::KCApplication::Get()->IsRunning()) {
            AwaitOwnLoading();
            KEL::KCApplication::Get()->RunPass();
        }
    }
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            Pass();
    }
    // Frames until the condition holds (checked before each); false when
    // the loop ended or the wait gave up first.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = kMaxFrames)
    {
        const auto deadline = std::chrono::steady_clock::now() + kMaxWait;
        int counted = 0;
        while (counted < maxFrames && std::chrono::steady_clock::now() < deadline) {
            if (condition())
                return true;
            // Frames while a test's own loading job still works (in real
            // time) do not count: a slow machine only takes longer.
            const gcLoadingScreen* screen = GetGameState() == 0 ? GetLoadingScreen() : nullptr;
            if (!screen || screen->GetProgress() >= 100)
                ++counted;
            if (!Step())
                return condition();
        }
        return condition();
    }
    // Until the loading screen has handed over to the running game.
    bool WaitUntilRunning()
    {
        return RunUntil([] { return GetGameState() == 1; });
    }
    // Until the game runs and the named window (of the game's windows or
    // the level's HUD) is shown, at rest (its show effect over).
    bool WaitForWindow(const std::string& name)
    {
        return RunUntil([&name] {
            KEL::KCWindow* window = FindShownWindow(name);
            return GetGameState() == 1 && window && !window->IsInTransition() && !window->IsHiding();
        });
    }
    // Until no shown window is in a transition, none is queued and no
    // card flies.
    bool WaitIdle()
    {
        return RunUntil([this] {
            if (GetGameState() != 1)
                return false;
            KEL::KCWindowManager* windows = GetWindowManager();
            if (windows && !windows->GetQueue().empty())
                return false;
            gcGame* game = GetGame();
            gcGameplay* gameplay = game ? game->GetGameplay() : nullptr;
            return NoTransitions() && !(gameplay && gameplay->IsLoaded() && gameplay->IsBusy());
        });
    }
    // Whether the run reached the running game (the constructors that
    // start it) and came to rest.
    bool Started() const { return running_; }
    // The game's window manager; a window of it by name (shown or not);
    // whether one is shown; shown with every window at rest.
    KEL::KCWindowManager& Windows() const { return *GetWindowManager(); }
    KEL::KCWindow* Find(const std::string& name) const { return Windows().FindWindow(name); }
    bool IsShown(const std::string& name) const { return FindShownWindow(name) != nullptr; }
    bool IsShownAndIdle(const std::string& name) const
    {
        KEL::KCWindow* window = FindShownWindow(name);
        return window && !window->IsInTransition() && NoTransitions();
    }
    static bool NoTransitions()
    {
        KEL::KCWindowManager* windows = GetWindowManager();
        if (GetGameState() != 1)
            return false;
        if (!windows)
            return true;
        for (const KEL::KCWindow* window : windows->GetShownWindows()) {
            if (window->IsInTransition())
                return false;
        }
        return true;
    }
    bool WaitShown(const std::string& name)
    {
        return RunUntil([&] { return IsShownAndIdle(name); });
    }
    bool WaitClosed(const std::string& name)
    {
        return RunUntil([&] { return !IsShown(name) && NoTransitions(); });
    }

    // A left click as the mouse gives it, at design pixels (the windowed
    // game maps them one to one): the pointer arrives, presses in the next
    // frame and releases in the one after.
    void ClickAt(int x, int y, int button = 1)
    {
        Push(Move(x - 1, y));
        Push(Move(x, y));
        Step();
        Push(Button(button, true, x, y));
        Step();
        Push(Button(button, false, x, y));
        Step();
    }
    void MoveTo(int x, int y)
    {
        Push(Move(x, y));
        Step();
    }
    // A click on the control of that id of the named window (the game's
    // or the level's HUD).
    ::testing::AssertionResult Click(const std::string& windowName, int32_t id)
    {
        if (!ClickControl(windowName, id))
            return ::testing::AssertionFailure() << "no control " << id << " in a shown " << windowName;
        return ::testing::AssertionSuccess();
    }
    // Clicks the middle of a control of a shown window; false when there
    // is no such window or control.
    bool ClickControl(const std::string& windowName, int32_t id)
    {
        const std::optional<KEL::KS_POINT> at = ControlPosition(windowName, id);
        if (!at)
            return false;
        ClickAt(at->x, at->y);
        return true;
    }
    // A shown window of the game's window manager or, in a level, of the
    // level controller's HUD windows; null when neither shows one so named.
    static KEL::KCWindow* FindShownWindow(const std::string& name)
    {
        // While loading, the loader thread builds the windows and the
        // level controller: the driver looks only once the game runs.
        if (GetGameState() != 1)
            return nullptr;
        KEL::KCWindowManager* windows = GetWindowManager();
        if (KEL::KCWindow* window = windows ? windows->FindShownWindow(name) : nullptr)
            return window;
        gcGame* game = GetGame();
        gcGameplay* gameplay = game ? game->GetGameplay() : nullptr;
        KEL::KCWindowManager* hud = gameplay ? gameplay->GetHudWindows() : nullptr;
        return hud ? hud->FindShownWindow(name) : nullptr;
    }
    // The world position of a control of a shown window, in design pixels.
    std::optional<KEL::KS_POINT> ControlPosition(const std::string& windowName, int32_t id) const
    {
        KEL::KCWindow* window = FindShownWindow(windowName);
        KEL::KC_GUI_OBJECT* control = window ? window->GetGui()->FindById(id) : nullptr;
        if (!control)
            return std::nullopt;
        const KEL::KS_TRANSFORM3 world = control->GetTransform()->GetWorld();
        return KEL::KS_POINT(static_cast<int32_t>(std::lround(world.position.x)),
                             static_cast<int32_t>(std::lround(world.position.y)));
    }
    // Clicks the level's card of that id where it lies.
    ::testing::AssertionResult ClickCard(int32_t id)
    {
        const gcCard* card = Card(id);
        if (!card)
            return ::testing::AssertionFailure() << "no card " << id;
        ClickAt(static_cast<int>(std::lround(card->GetTransform().position.x)),
                static_cast<int>(std::lround(card->GetTransform().position.y)));
        return ::testing::AssertionSuccess();
    }
    // Clicks the control of that id (1 by default: the tile or button) of
    // a page item's GUI: a pack of the pack selection, a level button.
    ::testing::AssertionResult ClickItem(KEL::KCPagesItem* item, int32_t id = 1)
    {
        KEL::KC_GUI_OBJECT* control = item && item->GetGui() ? item->GetGui()->FindById(id) : nullptr;
        if (!control || !control->GetTransform())
            return ::testing::AssertionFailure() << "no control " << id << " in the item";
        const KEL::KS_VEC3f position = control->GetTransform()->GetWorld().position;
        ClickAt(static_cast<int>(std::lround(position.x)), static_cast<int>(std::lround(position.y)));
        return ::testing::AssertionSuccess();
    }
    // Types letters and digits as key presses that carry their text.
    void Type(const std::string& text)
    {
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            const int vk = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            Push(KeyDown(vk, static_cast<char32_t>(c), upper));
            Step();
            Push(KeyUp(vk));
            Step();
        }
    }
    // The card of that id of the level's deck, or null without a level.
    static gcCard* Card(int32_t id)
    {
        if (GetGameState() != 1)
            return nullptr;
        gcGame* game = GetGame();
        gcGameplay* gameplay = game ? game->GetGameplay() : nullptr;
        if (!gameplay)
            return nullptr;
        for (gcCard* card : gameplay->GetBoard().GetDeck().GetCards()) {
            if (card && card->GetDesc().id == id)
                return card;
        }
        return nullptr;
    }
    // A key press and release in two frames.
    void PressKey(int virtualKey)
    {
        Push(KeyDown(virtualKey));
        Step();
        Push(KeyUp(virtualKey));
        Step();
    }
    void Push(const KEL::Platform::Event& event) { EXPECT_TRUE(KEL::Platform::PushEvent(event)); }

    // The picture of the next frame, read back before it is presented.
    KEL::Platform::Image CaptureFrame()
    {
        capture_ = true;
        captured_ = KEL::Platform::Image{};
        Step();
        capture_ = false;
        return captured_;
    }
    KEL::Platform::Image Frame() { return CaptureFrame(); }

    // Asks the window to close, runs the loop out (the exit callback
    // runs) and ends the game: GameMain's result, 100500.
    int32_t Close()
    {
        if (!started_ || ended_)
            return 0;
        Push(Simple(KEL::Platform::EventType::Close));
        for (int i = 0; i < 64 && KEL::KCApplication::Get()->IsRunning(); ++i)
            KEL::KCApplication::Get()->RunPass();
        return End();
    }
    // Ends a loop the game itself has stopped (running flag cleared).
    int32_t End()
    {
        if (!started_ || ended_)
            return 0;
        KEL::KCApplication::Get()->SetRunning(false);
        KEL::KCApplication::Get()->EndRun();
        ended_ = true;
        return EndGame();
    }

    const std::vector<std::string>& Commands() const { return commands; }
    const std::vector<std::pair<std::string, std::string>>& Messages() const { return messages_; }
    uint64_t FramesDrawn() const { return frames_; }
    KEL::Platform::SimulatedTime& Time() { return time_; }
    // The edition's user folder: $XDG_DATA_HOME/<company>/<product>.
    static std::filesystem::path UserFolder(const std::string& company = "Vorlint",
                                            const std::string& product = "Solitaire")
    {
        return DataHome() / company / product;
    }
    // $XDG_DATA_HOME of the process, and the standard edition's profiles.
    static std::filesystem::path DataHome() { return GameRoot::Instance()->UserDataHome(); }
    static std::filesystem::path PlayersFile() { return UserFolder() / "players.xml"; }

    // Every command the game object received, in order.
    std::vector<std::string> commands;

private:
    static GameOptions QuickStart(const std::string& level)
    {
        GameOptions options;
        options.skipSplashes = true;
        if (!level.empty())
            options.arguments = {"-" + std::string(kLevelOption), level};
        return options;
    }

    // Holds the loop, in real time, while the game's own loading job has
    // neither reported 100 nor ended (bounded by kMaxWait): the simulated
    // clock stands still meanwhile. Close() does not wait, so a close while
    // loading still stops the job.
    void AwaitOwnLoading() const
    {
        if (options_.job || GetGameState() != 0)
            return;
        const gcLoadingScreen* screen = GetLoadingScreen();
        if (!screen)
            return;
        const auto deadline = std::chrono::steady_clock::now() + kMaxWait;
        while (static_cast<unsigned>(screen->GetProgress()) < 100u && screen->GetExitCode() == KEL::kThreadStillActive &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    static int32_t DrawFrame(uintptr_t user)
    {
        auto* self = reinterpret_cast<GameDriver*>(user);
        const int32_t result = KEL::KCCallback::Invoke(self->gameDraw_);
        ++self->frames_;
        if (!self->observed_ && GetGameState() == 1) {
            if (gcGame* game = GetGame()) {
                game->SetCommandObserver([self](const std::string& command) { self->commands.push_back(command); });
                self->observed_ = true;
            }
        }
        if (self->capture_ && KEL::gRenderer) {
            std::vector<uint32_t> pixels;
            int width = 0;
            int height = 0;
            if (KEL::gRenderer->ReadPixels(pixels, width, height)) {
                self->captured_.width = width;
                self->captured_.height = height;
                self->captured_.pixels = std::move(pixels);
            }
        }
        return result;
    }

    // The draw slot runs the game's frame and then the driver's bookkeeping.
    void WrapDraw()
    {
        gameDraw_ = KEL::AppDraw;
        KEL::AppDraw = KEL::KCCallback::Create(&GameDriver::DrawFrame, nullptr, reinterpret_cast<uintptr_t>(this));
    }

    // What a run that ended before the game's own shutdown leaves (a close
    // while loading returns at once, a refused start never ran, a test ran
    // EngineMain itself): the game's objects, the platform objects and the
    // slots.
    void CleanUp()
    {
        delete gameDraw_;
        gameDraw_ = nullptr;
        if (GetGame() || GetWindowManager() || GetEventHub())
            GameShutdown();
        if (KEL::gInput || KEL::gRenderer)
            KEL::KCApplication::Get()->Shutdown();
        for (KEL::KCCallback** slot :
             {&KEL::AppUpdate, &KEL::AppDraw, &KEL::AppInit, &KEL::AppKeyDown, &KEL::AppKeyUp, &KEL::AppMouseMove,
              &KEL::AppExit, &KEL::AppClose, &KEL::AppFocusGained, &KEL::AppFocusLost, &KEL::AppMain}) {
            delete *slot;
            *slot = nullptr;
        }
        // Whoever made them (Start, or EngineMain in a test that calls it),
        // the options of this run go with it.
        delete KEL::gCommandLineOptions;
        KEL::gCommandLineOptions = nullptr;
        options_map_ = nullptr;
        EndGame();
    }

    GameOptions options_;
    KEL::Platform::SimulatedTime time_;
    KEL::KCPropertyMap* options_map_ = nullptr;
    KEL::KCCallback* gameDraw_ = nullptr;
    bool started_ = false;
    bool ended_ = false;
    bool observed_ = false;
    bool capture_ = false;
    bool running_ = false;
    uint64_t frames_ = 0;
    KEL::Platform::Image captured_;
    std::vector<std::pair<std::string, std::string>> messages_;
};

} // namespace KelTest

#define KEL_TEST_GAME_ROOT()                                                                  \
    static ::KelTest::GameRoot* const gKelGameRoot [[maybe_unused]] =                         \
        static_cast<::KelTest::GameRoot*>(::testing::AddGlobalTestEnvironment(new ::KelTest::GameRoot))
