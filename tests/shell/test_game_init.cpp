// Game initialisation and shutdown in the started game: the card-face
// table, the edition's chain flag, and every single object gone (and each
// accessor none) after shutdown, also when shutdown runs again.
#include "engine/foundation/app/Loader.h"
#include "engine/foundation/data/Plist.h"
#include "game/play/state/GameState.h"
#include "game/shell/init/GameInit.h"
#include "game/shell/settings/ScreenMode.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <string>

KEL_TEST_GAME_ROOT();

namespace {

using KelTest::GameDriver;
using KelTest::GameOptions;

// Loading that is over at once, so a test sees what initialisation made.
int NoLoading(KEL::KC_LOADER* loader)
{
    loader->SetProgress(100);
    return 1;
}

void ExpectEveryAccessorNone()
{
    EXPECT_EQ(GetGame(), nullptr);
    EXPECT_EQ(GetEventHub(), nullptr);
    EXPECT_EQ(GetFontMap(), nullptr);
    EXPECT_EQ(GetLeaderboardIds(), nullptr);
    EXPECT_EQ(GetStringTable(), nullptr);
    EXPECT_EQ(GetPackList(), nullptr);
    EXPECT_EQ(GetEffectLibrary(), nullptr);
    EXPECT_EQ(GetPlayerList(), nullptr);
    EXPECT_EQ(GetSoundLibrary(), nullptr);
    EXPECT_EQ(GetTrophyList(), nullptr);
    EXPECT_EQ(GetTutorial(), nullptr);
    EXPECT_EQ(GetWindowManager(), nullptr);
    EXPECT_EQ(GetLetterboxEarTile(), nullptr);
    EXPECT_EQ(GetLetterboxEarLine(), nullptr);
}

// An id listed twice keeps its first file; an entry without an id is id 0.
TEST(GameInitialisation, CardFacesKeepTheFirstFileOfAnId)
{
    GameOptions options;
    options.job = &NoLoading;
    options.files["data/share/main/other/cards_faces.xml"] =
        "<faces><face id=\"2\" file=\"first.png\"/><!-- --><face id=\"2\" file=\"second.png\"/>"
        "<face file=\"plain.png\"/><face id=\"5\"/></faces>";
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    const std::map<int32_t, std::string> expected = {{0, "plain.png"}, {2, "first.png"}, {5, ""}};
    EXPECT_EQ(GetCardFaces(), expected);
    EXPECT_EQ(game.Close(), 100500);
}

TEST(GameInitialisation, TheChainEditionSetsTheChainFlag)
{
    GameOptions options;
    options.job = &NoLoading;
    options.tree = KelTest::EditionTree("chain");
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    EXPECT_EQ(IsChainMode(), 1);
    EXPECT_EQ(GetDesignSize().x, 1024);
    EXPECT_EQ(GetDesignSize().y, 768);
    EXPECT_EQ(game.Close(), 100500);
}

TEST(GameInitialisation, ShutdownLeavesEveryAccessorNoneAndCanRunAgain)
{
    GameOptions options;
    options.job = &NoLoading;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    EXPECT_NE(GetGame(), nullptr);
    EXPECT_NE(GetWindowManager(), nullptr);
    EXPECT_NE(GetLetterboxEarTile(), nullptr);
    ASSERT_TRUE(game.WaitUntilRunning());
    EXPECT_EQ(game.Close(), 100500);
    ExpectEveryAccessorNone();
    // Nothing left to delete: every object is skipped.
    GameShutdown();
    ExpectEveryAccessorNone();
}

} // namespace
