// The application object: Create's steps, the frame loop's caps on
// simulated time, lost and reset devices, and Shutdown.
#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/window/Input.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/core/Thread.h"
#include "engine/platform/Clock.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Window.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#if KEL_HAVE_X11
#include <X11/Xlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

using namespace KEL;
using KEL::Platform::SimulatedTime;

namespace {

// What the slots saw during one run.
struct Seen {
    int inits = 0;
    int updates = 0;
    int draws = 0;
    int runStarts = 0;
    int exits = 0;
    int resets = 0;
    double updateDelta = 0.0; // summed frame delta over the updates
    double drawDelta = 0.0;   // summed frame delta over the draws
    std::vector<double> drawTickTimes;
    int32_t initResult = 1;
    bool initSawPlatform = false; // every platform object existed at AppInit
    int stopAfterUpdates = 0;  // clear the running flag at this update
    uint32_t stopAfterMs = 0;  // or once the clock is past this time
};
Seen gSeen;

int32_t OnInit(uintptr_t)
{
    ++gSeen.inits;
    gSeen.initSawPlatform = gInput && gNativeWindow && gRenderer && gFrameClock && gSoundDevice && gResourceRepository;
    return gSeen.initResult;
}

int32_t OnUpdate(uintptr_t)
{
    if (gSeen.stopAfterMs && Platform::GetMilliseconds() > gSeen.stopAfterMs) {
        KCApplication::Get()->SetRunning(false);
        return 1;
    }
    ++gSeen.updates;
    gSeen.updateDelta += gFrameDelta.load();
    if (gSeen.stopAfterUpdates && gSeen.updates >= gSeen.stopAfterUpdates)
        KCApplication::Get()->SetRunning(false);
    return 1;
}

int32_t OnDraw(uintptr_t)
{
    ++gSeen.draws;
    gSeen.drawDelta += gFrameDelta.load();
    gSeen.drawTickTimes.push_back(gFrameClock->GetTimeSeconds());
    return 1;
}

int32_t OnRunStart(uintptr_t) { return ++gSeen.runStarts; }
int32_t OnExit(uintptr_t) { return ++gSeen.exits; }
int32_t OnDeviceReset(uintptr_t) { return ++gSeen.resets; }

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        gSeen = Seen{};
        Install(AppInit, &OnInit);
        Install(AppUpdate, &OnUpdate);
        Install(AppDraw, &OnDraw);
        Install(AppRunStart, &OnRunStart);
        Install(AppExit, &OnExit);
        Install(AppDeviceReset, &OnDeviceReset);
        app_ = KCApplication::Get();
    }

    void TearDown() override
    {
        app_->Shutdown();
        for (KCCallback** slot : {&AppInit, &AppUpdate, &AppDraw, &AppRunStart, &AppExit, &AppDeviceReset}) {
            delete *slot;
            *slot = nullptr;
        }
        Platform::SetMessageCapture({});
    }

    static void Install(KCCallback*& slot, KCCallback::Function function)
    {
        delete slot;
        slot = KCCallback::Create(function, nullptr, 0);
    }

    KCApplication* app_ = nullptr;
};

} // namespace

TEST_F(ApplicationTest, CreateMakesThePlatformObjectsAndReturnsTheInitResult)
{
    SimulatedTime time;
    gSeen.initResult = 7;
    EXPECT_EQ(app_->Create("Title"), 7);
    EXPECT_EQ(gSeen.inits, 1);
    EXPECT_TRUE(gSeen.initSawPlatform); // AppInit is the last step
    EXPECT_EQ(app_->GetTitle(), "Title");
    EXPECT_NE(gInput, nullptr);
    ASSERT_NE(gNativeWindow, nullptr);
    EXPECT_NE(gNativeWindow->GetHandle(), nullptr);
    EXPECT_EQ(gNativeWindow->GetWidth(), 1024);
    EXPECT_EQ(gNativeWindow->GetHeight(), 768);
    EXPECT_NE(gRenderer, nullptr);
    EXPECT_NE(gFrameClock, nullptr);
    EXPECT_NE(gSoundDevice, nullptr);
    EXPECT_NE(gResourceRepository, nullptr);
    EXPECT_EQ(app_->GetDesktopSize().x, gScreenWidth);

    gCommandLineOptions = new KCPropertyMap;
    EXPECT_EQ(app_->Shutdown(), 1);
    EXPECT_EQ(gInput, nullptr);
    EXPECT_EQ(gNativeWindow, nullptr);
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(gFrameClock, nullptr);
    EXPECT_EQ(gSoundDevice, nullptr);
    EXPECT_EQ(gResourceRepository, nullptr);
    EXPECT_EQ(gCommandLineOptions, nullptr);
}

// OpenAL reads its driver list once per process: like every case here,
// this one relies on running in a process of its own.
TEST_F(ApplicationTest, MissingSoundDeviceWarnsAndStartUpGoesOn)
{
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    std::vector<std::pair<std::string, std::string>> boxes;
    Platform::SetMessageCapture([&](const std::string& c, const std::string& t) { boxes.emplace_back(c, t); });
    EXPECT_EQ(app_->Create(""), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Warning");
    EXPECT_EQ(boxes[0].second, "No sound device has been detected. The game will continue without audio.");
    EXPECT_NE(gSoundDevice, nullptr); // the silent device stays
    EXPECT_NE(gResourceRepository, nullptr);
    EXPECT_EQ(gSeen.inits, 1);
}

// Without a draw cap (0) the draw step still follows the update limiter:
// a pass whose update step slept draws nothing, so the game's frame (which
// updates in its draw callback) never sees the same frame delta twice.
TEST_F(ApplicationTest, BothCapsAt60GiveSixtyUpdatesAndNoMoreDrawsThanTicksInOneSecond)
{
    for (int drawCap : {60, 0}) {
        SCOPED_TRACE("draw cap " + std::to_string(drawCap));
        gSeen = Seen{};
        SimulatedTime time(0);
        ASSERT_EQ(app_->Create(""), 1);
        app_->SetUpdateCap(60);
        app_->SetDrawCap(drawCap);
        gSeen.stopAfterMs = 1000;
        app_->Run();

        EXPECT_EQ(gSeen.runStarts, 1);
        EXPECT_EQ(gSeen.exits, 1);
        EXPECT_EQ(gSeen.updates, 60);
        // A draw for every tick, never more: the game's time (the frame delta
        // its draw callback sees) is the clock's time, one second.
        EXPECT_EQ(gSeen.draws, 60);
        EXPECT_NEAR(gSeen.updateDelta, 1.0, 1e-5);
        EXPECT_NEAR(gSeen.drawDelta, 1.0, 1e-5);
        // At most one draw per clock tick.
        for (size_t i = 1; i < gSeen.drawTickTimes.size(); ++i)
            EXPECT_LT(gSeen.drawTickTimes[i - 1], gSeen.drawTickTimes[i]) << i;
        // Every millisecond that passed was slept, none spun away.
        EXPECT_EQ(time.Slept(), time.Now());
        app_->Shutdown();
    }
}

TEST_F(ApplicationTest, CapZeroNeverSleepsAndDrawsEveryPass)
{
    SimulatedTime time(0);
    ASSERT_EQ(app_->Create(""), 1);
    app_->SetUpdateCap(0);
    app_->SetDrawCap(0);
    gSeen.stopAfterUpdates = 25;
    app_->Run();
    EXPECT_EQ(time.Slept(), 0u);
    EXPECT_EQ(gSeen.updates, 25);
    EXPECT_EQ(gSeen.draws, 24); // the last pass ends after its update step
}

TEST_F(ApplicationTest, DrawCapAloneLimitsDrawsToItsRate)
{
    SimulatedTime time(0);
    ASSERT_EQ(app_->Create(""), 1);
    app_->SetUpdateCap(0);
    app_->SetDrawCap(60);
    // Each pass takes 4 ms of simulated time; two seconds of passes.
    for (int pass = 0; pass < 500; ++pass) {
        time.Advance(4);
        app_->UpdateStep();
        app_->DrawStep();
    }
    EXPECT_EQ(time.Slept(), 0u);
    EXPECT_LE(gSeen.draws, 120);
    EXPECT_GE(gSeen.draws, 110);
}

TEST_F(ApplicationTest, LostDeviceSkipsDrawsAndAResetFiresTheSlot)
{
    SimulatedTime time(0);
    ASSERT_EQ(app_->Create(""), 1);
    app_->SetUpdateCap(0);
    app_->SetDrawCap(0);
    auto passes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            time.Advance(16);
            app_->UpdateStep();
            app_->DrawStep();
        }
    };
    // Creating the device is itself a reset; count only the later ones.
    const int resetsAtStart = gSeen.resets;
    gRenderer->SetDeviceStateForTesting(KCRenderer::DeviceState::Lost);
    passes(10);
    EXPECT_EQ(gSeen.updates, 10);
    EXPECT_EQ(gSeen.draws, 0);
    EXPECT_EQ(gSeen.resets, resetsAtStart);

    gRenderer->SetDeviceStateForTesting(KCRenderer::DeviceState::Resettable);
    passes(10);
    EXPECT_EQ(gSeen.updates, 20);
    EXPECT_EQ(gSeen.resets, resetsAtStart + 1);
    EXPECT_EQ(gSeen.draws, 9); // the pass that reset the device draws nothing
}

namespace {
// A game main as the game writes it: a failed Create is not run.
int32_t GameMain(uintptr_t)
{
    KCApplication* app = KCApplication::Get();
    if (app->Create("") < 0)
        return -100500;
    app->Run();
    return 100500;
}
} // namespace

TEST_F(ApplicationTest, NegativeInitResultIsPassedOnAndRunIsNotCalled)
{
    gSeen.initResult = -112;
    EXPECT_EQ(app_->Create(""), -112);
    app_->Shutdown();

    KCAppRegistrar registrar(&GameMain);
    char program[] = "solitaire";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(EngineMain(1, argv), -100500);
    EXPECT_EQ(gSeen.inits, 2);
    EXPECT_EQ(gSeen.runStarts, 0);
    EXPECT_EQ(gSeen.exits, 0);
    EXPECT_TRUE(GetThreadList().empty()); // no sound thread was started
    delete AppMain;
    delete AppClose;
    AppMain = AppClose = nullptr;
}

TEST_F(ApplicationTest, RunWithoutCreateReturnsAtOnce)
{
    app_->Run();
    EXPECT_EQ(gSeen.runStarts, 0);
    EXPECT_EQ(gSeen.exits, 0);
}

namespace {
int32_t StopOnFirstUpdate(uintptr_t)
{
    ++gSeen.updates;
    // The sound thread runs now, started by Run.
    gSeen.runStarts += static_cast<int>(GetThreadList().size()) * 100;
    KCApplication::Get()->SetRunning(false);
    return 1;
}
} // namespace

TEST_F(ApplicationTest, ShutdownStopsTheSoundThread)
{
    ASSERT_EQ(app_->Create(""), 1);
    Install(AppUpdate, &StopOnFirstUpdate);
    app_->SetUpdateCap(0);
    app_->Run();
    EXPECT_EQ(gSeen.updates, 1);
    EXPECT_EQ(gSeen.runStarts, 101);
    ASSERT_EQ(GetThreadList().size(), 1u);
    EXPECT_EQ(GetThreadList()[0]->GetExitCode(), kThreadStillActive);
    app_->Shutdown();
    EXPECT_TRUE(GetThreadList().empty());
}

TEST_F(ApplicationTest, VideoModeAskedFromAnotherThreadWaitsForTheMainThread)
{
    ASSERT_EQ(app_->Create(""), 1);
    std::thread([] { KCApplication::Get()->SetVideoMode(1024, 768, true, true); }).join();
    EXPECT_FALSE(app_->IsFullscreen());
    EXPECT_FALSE(gNativeWindow->IsFullscreen());
    PumpMessages(gInput, gNativeWindow);
    EXPECT_TRUE(app_->IsFullscreen());
    EXPECT_TRUE(app_->KeepsAspect());
    EXPECT_TRUE(gNativeWindow->IsFullscreen());
    EXPECT_TRUE(gNativeWindow->KeepsAspect());

    // The same four values again change nothing.
    app_->SetVideoMode(1024, 768, true, true);
    app_->SetVideoMode(1024, 768, false, false);
    EXPECT_FALSE(gNativeWindow->IsFullscreen());
}

// The application keeps its mode from one Create to the next (a game run
// again in the same process). The new window starts in that mode, as the
// renderer does, so that asking for the same mode again, which changes
// nothing, leaves all three full screen.
TEST_F(ApplicationTest, ASecondCreateStartsTheWindowInTheApplicationsMode)
{
    ASSERT_EQ(app_->Create(""), 1);
    app_->SetVideoMode(1024, 768, true, true);
    ASSERT_TRUE(gNativeWindow->IsDesktopFullscreen());
    app_->Shutdown();

    ASSERT_EQ(app_->Create(""), 1);
    app_->SetVideoMode(1024, 768, true, true);
    EXPECT_TRUE(app_->IsFullscreen());
    EXPECT_TRUE(gRenderer->IsFullscreen());
    EXPECT_TRUE(gNativeWindow->IsFullscreen());
    EXPECT_TRUE(gNativeWindow->KeepsAspect());
    EXPECT_TRUE(gNativeWindow->IsDesktopFullscreen());

    // Back to the windowed mode the other cases start from.
    app_->SetVideoMode(1024, 768, false, false);
    EXPECT_FALSE(gNativeWindow->IsDesktopFullscreen());
}

// ---------------------------------------------------------------- the window

TEST_F(ApplicationTest, CreateShowsTheWindowOnceTheRendererIsAttached)
{
    ASSERT_EQ(app_->Create(""), 1);
    EXPECT_TRUE(Platform::IsWindowShown(gNativeWindow->GetHandle()));
}

namespace {

// The cases below start SDL's video under an environment of their own, so
// each runs in a fresh copy of the test program (SDL picks its video driver
// once per process). The child reports what went wrong on standard error
// and exits with 1, or exits with 0.
void RunInFreshProcess()
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

[[noreturn]] void ExitWith(const std::vector<std::string>& faults)
{
    for (const std::string& fault : faults)
        std::fprintf(stderr, "fault: %s\n", fault.c_str());
    std::fflush(stderr);
    std::_Exit(faults.empty() ? 0 : 1);
}

// No display reachable, and nothing asks for SDL's offscreen driver.
void WithoutAnyDisplay(const std::string& runtimeFolder)
{
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", ":kel-no-display", 1);
    setenv("WAYLAND_DISPLAY", "kel-no-display", 1);
    // The Wayland client library complains on its own when this is unset.
    setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
}

std::vector<std::string> FaultsOfCreateWithoutADisplay()
{
    KelTest::TempDir runtime;
    WithoutAnyDisplay(runtime.Path().string());
    std::vector<std::string> faults;
    const int result = KCApplication::Get()->Create("");
    if (result != KCApplication::kNoWindow)
        faults.push_back("Create gave " + std::to_string(result));
    if (gSeen.inits != 0)
        faults.push_back("AppInit ran without a window");
    if (gInput || gNativeWindow || gRenderer || gSoundDevice || gResourceRepository)
        faults.push_back("platform objects were left behind");
    return faults;
}

void CreateWithoutADisplay() { ExitWith(FaultsOfCreateWithoutADisplay()); }

} // namespace

// Without a display the start-up stops with one line on standard error
// instead of running in SDL's offscreen driver, where nobody sees it.
TEST_F(ApplicationTest, NoDisplayFailsCreateWithOneLineOnStandardError)
{
    RunInFreshProcess();
    EXPECT_EXIT(CreateWithoutADisplay(), testing::ExitedWithCode(0),
                "^Cannot open the game window: no display [(]DISPLAY \":kel-no-display\", "
                "WAYLAND_DISPLAY \"kel-no-display\"[)]; SDL_VIDEODRIVER=offscreen runs without one\n$");
}

#if KEL_HAVE_X11
namespace {

// An X server of the test's own (Xvfb, 1920 x 1080), on a display number
// it picks itself; it reports the number once it accepts clients.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        const std::string fd = std::to_string(ready[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                              "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        close(ready[1]);
        char c;
        while (pid_ && read(ready[0], &c, 1) == 1 && c != '\n')
            number_ += c;
        close(ready[0]);
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":n", or empty when no server could be started.
    std::string Name() const { return number_.empty() ? std::string() : ":" + number_; }

private:
    pid_t pid_ = 0;
    std::string number_;
};

// What a second client of the X server saw happen to top-level windows.
struct WindowLife {
    int created = 0;   // windows of the design size made
    int destroyed = 0; // of those, destroyed again
    std::vector<std::string> maps; // "x,y wxh" of each window when it was mapped
};

WindowLife Watch(Display* display, int width, int height)
{
    struct Geometry {
        int x, y, w, h;
    };
    std::map<Window, Geometry> windows;
    WindowLife life;
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case CreateNotify: {
            const XCreateWindowEvent& e = event.xcreatewindow;
            windows[e.window] = {e.x, e.y, e.width, e.height};
            if (e.width == width && e.height == height)
                ++life.created;
            break;
        }
        case ConfigureNotify: {
            const XConfigureEvent& e = event.xconfigure;
            windows[e.window] = {e.x, e.y, e.width, e.height};
            break;
        }
        case MapNotify: {
            const Geometry g = windows[event.xmap.window];
            life.maps.push_back(std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.w) +
                                "x" + std::to_string(g.h));
            break;
        }
        case DestroyNotify: {
            const Geometry g = windows[event.xdestroywindow.window];
            if (g.w == width && g.h == height)
                ++life.destroyed;
            break;
        }
        default:
            break;
        }
    }
    return life;
}

std::vector<std::string> FaultsOfCreateOnAVirtualDisplay()
{
    VirtualDisplay server;
    if (server.Name().empty())
        return {"Xvfb could not be started"};
    setenv("DISPLAY", server.Name().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    // SDL's first choice on a display: the OpenGL renderer (Mesa's
    // software rasteriser here).
    unsetenv("SDL_RENDER_DRIVER");
    Display* watcher = XOpenDisplay(server.Name().c_str());
    if (!watcher)
        return {"no connection to " + server.Name()};
    XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
    XSync(watcher, False);

    std::vector<std::string> faults;
    KCApplication* app = KCApplication::Get();
    if (app->Create("") != 1)
        faults.push_back("Create failed: the window could not be made");
    PumpMessages(gInput, gNativeWindow); // hands SDL's requests to the server
    const WindowLife life = Watch(watcher, 1024, 768);
    if (life.created != 1)
        faults.push_back(std::to_string(life.created) + " windows of 1024 x 768 were made");
    if (life.destroyed != 0)
        faults.push_back(std::to_string(life.destroyed) + " of them destroyed again");
    // Centred on the 1920 x 1080 screen when it first appears.
    if (life.maps != std::vector<std::string>{"448,156 1024x768"}) {
        std::string shown;
        for (const std::string& m : life.maps)
            shown += " [" + m + "]";
        faults.push_back("windows shown:" + shown);
    }
    app->Shutdown();
    XCloseDisplay(watcher);
    return faults;
}

void CreateOnAVirtualDisplay() { ExitWith(FaultsOfCreateOnAVirtualDisplay()); }

} // namespace

// The window is made once and first shown where it belongs: making the
// renderer neither replaces it nor shows it early at the desktop's corner.
TEST_F(ApplicationTest, OnADisplayTheWindowIsMadeOnceAndShownCentred)
{
    RunInFreshProcess();
    EXPECT_EXIT(CreateOnAVirtualDisplay(), testing::ExitedWithCode(0), "");
}
#endif
