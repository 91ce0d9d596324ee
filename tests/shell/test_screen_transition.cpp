// The black-screen change of screens in the running game: the action runs
// once the black window is shown and the asking window closes; without a
// black window in the list the action runs at once.
#include "engine/scene/windows/WindowManager.h"
#include "game/shell/settings/ScreenTransition.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <string>

KEL_TEST_GAME_ROOT();

namespace {

using KelTest::GameDriver;
using KelTest::GameOptions;

void CountRun(uintptr_t user) { ++*reinterpret_cast<int*>(user); }

TEST(ScreenTransition, TheActionRunsWhenTheBlackScreenIsShown)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    int runs = 0;
    ShowBlackScreenTransition("title", reinterpret_cast<uintptr_t>(&runs), &CountRun);
    EXPECT_TRUE(game.IsShown(kBlackScreenWindow));
    ASSERT_TRUE(game.WaitClosed("title"));
    ASSERT_TRUE(game.RunUntil([&] { return runs > 0; }, 120));
    EXPECT_EQ(runs, 1);
    game.Frames(30);
    EXPECT_EQ(runs, 1);
}

TEST(ScreenTransition, WithoutABlackScreenTheActionRunsAtOnce)
{
    std::string scenes = KelTest::ReadFile(KelTest::StandardTree() / "data/share/main/other/scenes.xml");
    const std::string line = "<window file=\"data/share/main/windows window_black_screen.xml\"/>";
    const size_t at = scenes.find(line);
    ASSERT_NE(at, std::string::npos);
    scenes.erase(at, line.size());
    GameOptions options;
    options.skipSplashes = true;
    options.files["data/share/main/other/scenes.xml"] = scenes;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitForWindow("title"));
    ASSERT_EQ(game.Windows().FindWindow(kBlackScreenWindow), nullptr);
    int runs = 0;
    ShowBlackScreenTransition("title", reinterpret_cast<uintptr_t>(&runs), &CountRun);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(game.WaitClosed("title"));
    EXPECT_EQ(game.Close(), 100500);
}

} // namespace
