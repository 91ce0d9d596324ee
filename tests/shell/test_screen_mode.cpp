// The screen mode worked out for the desktop at start-up: whether full
// screen is forced (and kept in the user copy), which letter-box bars the
// screen has, and the size the ears are drawn at in full screen.
#include "engine/foundation/data/Plist.h"
#include "engine/scene/objects/Sprite.h"
#include "game/play/state/GameState.h"
#include "game/shell/settings/ScreenMode.h"
#include "tests/support/GameDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

KEL_TEST_GAME_ROOT();

namespace {

using KelTest::GameDriver;
using KelTest::GameOptions;

enum class Bars { kNone, kLeftRight, kTopBottom };

struct ScreenCase {
    int width;
    int height;
    // Full screen chosen by the player before (in the user copy).
    bool chosen;
    bool forced;
    Bars bars;
    // The ear tile and line as drawn in full screen (0 x 0: not drawn).
    float tileWidth;
    float tileHeight;
    float lineWidth;
    float lineHeight;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

void WriteUserCopy(bool fullscreen)
{
    const std::filesystem::path folder = GameDriver::UserFolder();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "game.plist") << "<?xml version=\"1.0\"?><root version=\"1.0\"><dict><key>fullscreen</key>"
                                         << (fullscreen ? "<true/>" : "<false/>") << "</dict></root>";
}

class ScreenMode : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenMode, ForcesBarsAndEarsFollowTheDesktop)
{
    const ScreenCase& c = GetParam();
    WriteUserCopy(c.chosen);
    GameOptions options;
    options.skipSplashes = true;
    options.desktop = KEL::KS_POINT(c.width, c.height);
    options.keepUserData = true;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    EXPECT_EQ(GetSettings().GetBool("fullscreen"), c.chosen || c.forced);
    EXPECT_EQ(GetLetterboxBars().leftRight, c.bars == Bars::kLeftRight);
    EXPECT_EQ(GetLetterboxBars().topBottom, c.bars == Bars::kTopBottom);
    ASSERT_TRUE(game.WaitUntilRunning());
    ASSERT_TRUE(game.Frames(2));
    const KEL::G_SPRITE* tile = GetLetterboxEarTile();
    const KEL::G_SPRITE* line = GetLetterboxEarLine();
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(line, nullptr);
    if (c.tileWidth > 0.0f) {
        EXPECT_FLOAT_EQ(tile->GetWidth(), c.tileWidth);
        EXPECT_FLOAT_EQ(tile->GetHeight(), c.tileHeight);
        EXPECT_FLOAT_EQ(line->GetWidth(), c.lineWidth);
        EXPECT_FLOAT_EQ(line->GetHeight(), c.lineHeight);
    }
    EXPECT_EQ(game.Close(), 100500);
    // The user copy keeps what the screen mode decided.
    const std::string copy = KelTest::ReadFile(GameDriver::UserFolder() / "game.plist");
    EXPECT_NE(copy.find(c.chosen || c.forced ? "<key>fullscreen</key>\n\t\t<true />"
                                             : "<key>fullscreen</key>\n\t\t<false />"),
              std::string::npos)
        << copy;
}

// The ear line is 12 x 64 (ears_line_upright.png).
INSTANTIATE_TEST_SUITE_P(
    Desktops, ScreenMode,
    ::testing::Values(ScreenCase{1280, 720, false, true, Bars::kLeftRight, 510, 768, 12, 768},
                      ScreenCase{1920, 1080, false, false, Bars::kLeftRight, 0, 0, 0, 0},
                      ScreenCase{1920, 1080, true, false, Bars::kLeftRight, 510, 768, 12, 768},
                      ScreenCase{1280, 1024, true, false, Bars::kTopBottom, 1024, 128, 1280, 64},
                      ScreenCase{1024, 768, true, false, Bars::kNone, 0, 0, 0, 0},
                      ScreenCase{1600, 1200, false, false, Bars::kNone, 0, 0, 0, 0},
                      ScreenCase{800, 600, false, true, Bars::kNone, 0, 0, 0, 0},
                      // A display that reports no size is taken as the design size.
                      ScreenCase{0, 0, false, false, Bars::kNone, 0, 0, 0, 0}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
               (info.param.chosen ? "_chosen" : "");
    });

// A small desktop forces full screen; the user copy keeps it, so the next
// start on a large desktop is in full screen too.
TEST(ScreenModeSmallDesktop, ForcedFullScreenStaysAtTheNextStart)
{
    {
        GameOptions options;
        options.skipSplashes = true;
    options.skipSplashes = true;
        options.desktop = KEL::KS_POINT(800, 600);
        GameDriver game(options);
        ASSERT_EQ(game.Start(), 1);
        EXPECT_TRUE(GetSettings().GetBool("fullscreen"));
        ASSERT_TRUE(game.WaitUntilRunning());
        EXPECT_EQ(game.Close(), 100500);
    }
    GameOptions options;
    options.skipSplashes = true;
    options.desktop = KEL::KS_POINT(1920, 1200);
    options.keepUserData = true;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    EXPECT_TRUE(GetSettings().GetBool("fullscreen"));
    EXPECT_EQ(game.Close(), 100500);
}

} // namespace
