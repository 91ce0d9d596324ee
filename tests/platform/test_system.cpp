// The user data folder and opening a file or address with the desktop.
#include "engine/platform/System.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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
