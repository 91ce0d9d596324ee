// The user data folder and opening a file or address with the desktop.
#include "engine/platform/System.h"
#include "engine/platform/Window.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace KEL::Platform;

TEST(System, UserDataFolder)
{
    setenv("HOME", "/home/tester", 1);
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(GetUserDataFolder(), "/data/home");
    // A relative value is not a base folder and is ignored.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(GetUserDataFolder(), "/home/tester/.local/share");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetUserDataFolder(), "/home/tester/.local/share");
}

TEST(System, OpenPassesTheTargetAsOneArgument)
{
    KelTest::TempDir dir;
    auto log = dir.Path() / "args.txt";
    // A stand-in for xdg-open that records how many arguments it got and
    // what they were.
    auto script = dir.Write("bin/xdg-open",
                            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + log.string() + ".tmp\"\n"
                            "mv \"" + log.string() + ".tmp\" \"" + log.string() + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string path = (dir.Path() / "bin").string() + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);

    const std::string target = "/tmp/a file; touch injected $(echo x) `id`";
    ASSERT_TRUE(OpenWithDesktop(target));
    for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(KelTest::ReadFile(log), "1\n" + target + "\n");
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST(System, OpenFailsWithoutAHandler)
{
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(OpenWithDesktop("https://example.org/"));
}

TEST(System, DesktopSizeOfTheHeadlessDisplay)
{
    ScreenSize size = GetDesktopSize();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
}

namespace {

// SDL picks its video driver once per process: these cases run in a fresh
// copy of the test program, which reports what went wrong on standard
// error and exits with 1, or exits with 0.
[[noreturn]] void ExitWith(const std::vector<std::string>& faults)
{
    for (const std::string& fault : faults)
        std::fprintf(stderr, "fault: %s\n", fault.c_str());
    std::fflush(stderr);
    std::_Exit(faults.empty() ? 0 : 1);
}

void NoDisplayReachable()
{
    setenv("DISPLAY", ":kel-no-display", 1);
    setenv("WAYLAND_DISPLAY", "kel-no-display", 1);
    setenv("XDG_RUNTIME_DIR", std::filesystem::current_path().c_str(), 1);
}

void VideoWithoutADisplay()
{
    unsetenv("SDL_VIDEODRIVER");
    NoDisplayReachable();
    std::vector<std::string> faults;
    if (InitVideo())
        faults.push_back("the video started without a display");
    const ScreenSize size = GetDesktopSize();
    if (size.width != 0 || size.height != 0)
        faults.push_back("a desktop of " + std::to_string(size.width) + " x " + std::to_string(size.height));
    if (CreateMainWindow("", 64, 64) != nullptr)
        faults.push_back("a window was made");
    const std::string expected = "no display (DISPLAY \":kel-no-display\", WAYLAND_DISPLAY \"kel-no-display\"); "
                                 "SDL_VIDEODRIVER=offscreen runs without one";
    if (GetVideoError() != expected)
        faults.push_back("the reason reads: " + GetVideoError());
    ExitWith(faults);
}

void VideoAskedForOffscreen(const char* asked)
{
    setenv("SDL_VIDEODRIVER", asked, 1);
    NoDisplayReachable();
    std::vector<std::string> faults;
    if (!InitVideo())
        faults.push_back("the video did not start: " + GetVideoError());
    if (!GetVideoError().empty())
        faults.push_back("a reason was given: " + GetVideoError());
    if (GetDesktopSize().width <= 0)
        faults.push_back("no desktop");
    ExitWith(faults);
}

} // namespace

// SDL's offscreen driver shows nothing: it is not a display to fall back on.
TEST(System, WithoutADisplayTheVideoDoesNotStartAndSaysWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(VideoWithoutADisplay(), testing::ExitedWithCode(0), "");
}

// Asked for, also in upper case or within a list, the offscreen driver is
// taken.
TEST(System, TheOffscreenDriverIsTakenWhenAskedFor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* asked : {"offscreen", "OFFSCREEN", "x11,offscreen"}) {
        SCOPED_TRACE(asked);
        EXPECT_EXIT(VideoAskedForOffscreen(asked), testing::ExitedWithCode(0), "");
    }
}
