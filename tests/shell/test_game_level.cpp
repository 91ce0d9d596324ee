// The real game started with a level on its command line, from a damaged
// user copy of the settings, and closed while it is still loading.
#include "engine/foundation/app/Loader.h"
#include "engine/foundation/data/Plist.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/level/Gameplay.h"
#include "game/play/packs/PackList.h"
#include "game/play/state/GameState.h"
#include "tests/support/GameDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

KEL_TEST_GAME_ROOT();

namespace {

using KelTest::GameDriver;
using KelTest::GameOptions;

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void WriteUserFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path folder = GameDriver::UserFolder();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The level of the command line is played with its HUD; the title never
// shows and the pack list keeps its own current pack.
TEST(CommandLineLevel, PlaysThatLevelWithTheHud)
{
    GameOptions options;
    options.skipSplashes = true;
    options.arguments = {"-level", "Pack01/level03.xml"};
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitForWindow("HUD_buttons"));
    gcGameplay* gameplay = GetGame()->GetGameplay();
    ASSERT_NE(gameplay, nullptr);
    EXPECT_TRUE(gameplay->IsLoaded());
    EXPECT_FALSE(gameplay->GetBoard().GetLevelCards().empty());
    EXPECT_EQ(GetWindowManager()->FindShownWindow("title"), nullptr);
    EXPECT_TRUE(game.Messages().empty());
    ASSERT_TRUE(game.WaitIdle());
    // The HUD's pause button sends its command through the game object.
    ASSERT_TRUE(game.ClickControl("HUD_buttons", 9));
    EXPECT_TRUE(Contains(game.Commands(), "level_open gameplay_pause")) << game.Commands().size();
    EXPECT_EQ(game.Close(), 100500);
}

// A level key that does not load leaves no black screen: the main menu
// shows and the player is told which level was asked for.
TEST(CommandLineLevel, AnUnknownKeyGivesTheMainMenuAndAReport)
{
    GameOptions options;
    options.skipSplashes = true;
    options.arguments = {"-level", "Pack01/nope.xml"};
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitForWindow("title"));
    EXPECT_NE(GetWindowManager()->FindShownWindow("window_background"), nullptr);
    EXPECT_FALSE(GetGame()->GetGameplay()->IsLoaded());
    ASSERT_EQ(game.Messages().size(), 1u);
    EXPECT_EQ(game.Messages()[0].first, "Error");
    EXPECT_NE(game.Messages()[0].second.find("\"Pack01/nope.xml\""), std::string::npos) << game.Messages()[0].second;
    EXPECT_EQ(game.Close(), 100500);
}

// A user copy that no longer reads is set aside whole (nothing the user had
// is lost), the shipped settings stay and a fresh copy is written.
TEST(UserSettingsCopy, ADamagedCopyIsSetAsideAndWrittenFresh)
{
    const std::string damaged = "<root><dict><key>fullscreen</key><true/>";
    WriteUserFile("game.plist", damaged);
    GameOptions options;
    options.skipSplashes = true;
    options.keepUserData = true;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitForWindow("title"));
    EXPECT_FALSE(GetSettings().GetBool("fullscreen"));
    EXPECT_EQ(game.Close(), 100500);
    const std::filesystem::path folder = GameDriver::UserFolder();
    EXPECT_EQ(KelTest::ReadFile(folder / "game.plist.broken"), damaged);
    const std::string fresh = KelTest::ReadFile(folder / "game.plist");
    EXPECT_NE(fresh.find("<key>edition</key>"), std::string::npos) << fresh;
}

// The user copy gives back its full-screen choice (and nothing else).
TEST(UserSettingsCopy, FullScreenComesBackFromTheCopy)
{
    WriteUserFile("game.plist", "<?xml version=\"1.0\"?><root version=\"1.0\"><dict><key>fullscreen</key><true/>"
                                "<key>lang</key><string>xx</string></dict></root>");
    GameOptions options;
    options.skipSplashes = true;
    options.keepUserData = true;
    options.desktop = KEL::KS_POINT(1920, 1080);
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    EXPECT_TRUE(GetSettings().GetBool("fullscreen"));
    EXPECT_EQ(GetSettings().GetString("lang"), "en");
    ASSERT_TRUE(game.WaitForWindow("title"));
    EXPECT_EQ(game.Close(), 100500);
}

std::atomic<bool> gJobRunning{false};

// A loading job that holds on until it is asked to stop, as a slow load
// would.
int BlockingJob(KEL::KC_LOADER* loader)
{
    loader->SetProgress(10);
    gJobRunning = true;
    while (!loader->IsStopRequested())
        std::this_thread::yield();
    gJobRunning = false;
    return -112;
}

// Closing the window while loading stops the loader and waits for it before
// the game returns; nothing is saved and nothing the loader may have built
// is freed by the exit callback.
TEST(CloseWhileLoading, StopsTheLoaderAndSavesNothing)
{
    GameOptions options;
    options.skipSplashes = true;
    options.job = &BlockingJob;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.RunUntil([] { return gJobRunning.load(); }));
    ASSERT_TRUE(game.Frames(5));
    EXPECT_EQ(GetGameState(), 0);
    const std::filesystem::path folder = GameDriver::UserFolder();
    const std::string settingsBefore = KelTest::ReadFile(folder / "game.plist");
    EXPECT_EQ(game.Close(), 100500);
    EXPECT_FALSE(gJobRunning.load());
    EXPECT_EQ(GetLoadingScreen(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "players.xml"));
    EXPECT_EQ(KelTest::ReadFile(folder / "game.plist"), settingsBefore);
    // The exit callback returned before the game's own shutdown.
    EXPECT_NE(GetGame(), nullptr);
}

} // namespace
