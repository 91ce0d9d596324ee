// The status the process leaves with: the game's normal end is success
// (0); its failures keep their 8-bit values, so shells and launchers can
// tell them apart.
#include "engine/foundation/app/Application.h"
#include "game/shell/entry/ExitStatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using KEL::EngineMain;
using KEL::KCAppRegistrar;
using KEL::KCApplication;
using KEL::KCCallback;

namespace {

// The process entry as main() runs it, with the given game main. Without
// the exit handlers when asked: SDL unloads the D-Bus library when its
// video stops, and the leak checker's suppressions can then no longer name
// that library's own leftovers.
[[noreturn]] void RunProcessEntry(KCCallback::Function gameMain, bool exitHandlers = true)
{
    KCAppRegistrar registrar(gameMain);
    char program[] = "solitaire";
    char* argv[] = {program, nullptr};
    const int status = ProcessExitStatus(EngineMain(1, argv));
    if (!exitHandlers)
        std::_Exit(status);
    std::exit(status);
}

int32_t EndsNormally(uintptr_t) { return 100500; }
int32_t CouldNotStart(uintptr_t) { return -100500; }
int32_t EndsWithMinusOne(uintptr_t) { return -1; }

// A game main shaped like the game's: a failed Create is not run.
int32_t OpensTheWindow(uintptr_t)
{
    KCApplication* app = KCApplication::Get();
    if (app->Create("") < 0)
        return -100500;
    app->Run();
    return 100500;
}

void WithoutADisplay()
{
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", ":kel-no-display", 1);
    setenv("WAYLAND_DISPLAY", "kel-no-display", 1);
    // The Wayland client library complains on its own when this is unset.
    setenv("XDG_RUNTIME_DIR", std::filesystem::current_path().c_str(), 1);
    RunProcessEntry(&OpensTheWindow, false);
}

} // namespace

TEST(ExitStatus, TheNormalEndIsSuccessAndFailuresKeepTheirEightBits)
{
    EXPECT_EXIT(RunProcessEntry(&EndsNormally), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunProcessEntry(&CouldNotStart), testing::ExitedWithCode(108), "");
    EXPECT_EXIT(RunProcessEntry(&EndsWithMinusOne), testing::ExitedWithCode(255), "");
    // The engine and the game keep their own values in-process.
    EXPECT_EQ(ProcessExitStatus(100500), 0);
    EXPECT_EQ(ProcessExitStatus(-100500), -100500);
}

// No display: one line on standard error and the status of a game that
// could not start, never the success of a normal end.
TEST(ExitStatus, NoDisplayIsAFailure)
{
    // SDL picks its video driver once per process: a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WithoutADisplay(), testing::ExitedWithCode(108), "^Cannot open the game window: no display [^\n]*\n$");
}
