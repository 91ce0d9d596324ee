// layer: game_shell
// How long the game takes to start with the shipped data: from the game's
// main function to the first frame of the loading screen on the display,
// and to the loading job's progress 100 (everything loaded and the main
// menu built). Both are printed beside the project's goal of 0.5 s. Each
// iteration is a whole start of the real game (offscreen video, the null
// sound device, an empty user folder) and its clean close.
#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/platform/Events.h"
#include "game/play/state/GameState.h"
#include "game/shell/entry/GameMain.h"
#include "game/shell/loading/LoadingScreen.h"
#include "bench/BenchSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds = 0.5;

// The start folder: a Resources link to the shipped tree, and the user
// data and lock folders, made once before anything builds the paths.
void PrepareProcess()
{
    static const bool prepared = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("KEL_MESSAGES_TO_STDERR", "1", 0);
        char name[] = "/tmp/kel-bench-startup-XXXXXX";
        const std::filesystem::path start = mkdtemp(name) ? name : "/tmp";
        std::filesystem::create_directories(start / "xdg");
        std::filesystem::create_directories(start / "run");
        std::filesystem::create_symlink(std::filesystem::path(KEL_SOURCE_DIR) / "Resources", start / "Resources");
        setenv("XDG_DATA_HOME", (start / "xdg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (start / "run").c_str(), 1);
        if (chdir(start.c_str()) != 0)
            return false;
        KEL::GetPaths();
        return true;
    }();
    (void)prepared;
}

std::chrono::duration<double> gFirstFrame{};
std::chrono::duration<double> gProgress100{};
Clock::time_point gStart;
KEL::KCCallback* gGameDraw = nullptr;
bool gFrameSeen = false;

int32_t TimedDraw(uintptr_t)
{
    const int32_t result = KEL::KCCallback::Invoke(gGameDraw);
    if (!gFrameSeen) {
        gFrameSeen = true;
        gFirstFrame = Clock::now() - gStart;
    }
    return result;
}

void PushKey()
{
    KEL::Platform::Event down;
    down.type = KEL::Platform::EventType::KeyDown;
    down.virtualKey = 32;
    KEL::Platform::PushEvent(down);
}

void PushClose()
{
    KEL::Platform::Event close;
    close.type = KEL::Platform::EventType::Close;
    KEL::Platform::PushEvent(close);
}

// One whole start: both times measured; then the splashes skipped, the
// running game reached and closed.
bool StartOnce()
{
    std::filesystem::remove_all(std::string(std::getenv("XDG_DATA_HOME")) + "/Vorlint");
    gFrameSeen = false;
    gcLoadingScreen::ResetFirstUpdateForTesting();
    KEL::gCommandLineOptions = new KEL::KCPropertyMap;
    gStart = Clock::now();
    if (BeginGame() != 1)
        return false;
    gGameDraw = KEL::AppDraw;
    KEL::AppDraw = KEL::KCCallback::Create(&TimedDraw, nullptr, 0);
    KEL::KCApplication* app = KEL::KCApplication::Get();
    app->BeginRun();
    bool progressSeen = false;
    while (app->IsRunning() && GetGameState() == 0) {
        app->RunPass();
        const gcLoadingScreen* screen = GetLoadingScreen();
        if (!progressSeen && screen && screen->GetProgress() >= 100) {
            progressSeen = true;
            gProgress100 = Clock::now() - gStart;
        }
        if (progressSeen && gFrameSeen)
            PushKey();
    }
    PushClose();
    while (app->IsRunning())
        app->RunPass();
    app->EndRun();
    EndGame();
    delete gGameDraw;
    gGameDraw = nullptr;
    return progressSeen && gFrameSeen;
}

void Report(benchmark::State& state, std::chrono::duration<double> measured)
{
    state.SetIterationTime(measured.count());
    state.counters["goal_s"] = kGoalSeconds;
    state.counters["within_goal"] = measured.count() <= kGoalSeconds ? 1.0 : 0.0;
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    PrepareProcess();
    for (auto _ : state) {
        if (!StartOnce()) {
            state.SkipWithError("the game did not start");
            break;
        }
        Report(state, gFirstFrame);
    }
}

void BM_StartupToProgress100(benchmark::State& state)
{
    PrepareProcess();
    for (auto _ : state) {
        if (!StartOnce()) {
            state.SkipWithError("the game did not start");
            break;
        }
        Report(state, gProgress100);
    }
}

BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupToProgress100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

KEL_BENCH_MAIN()
