// The loading screen in the running game, on simulated time: it hands over
// once the loading job has reported 100 and every splash has begun to fade;
// keys and buttons skip splashes; a splash whose file is missing is left
// out. The job here finishes at a set simulated time.
#include "engine/foundation/app/Loader.h"
#include "engine/platform/Clock.h"
#include "game/play/state/GameState.h"
#include "game/shell/entry/GameMain.h"
#include "game/shell/loading/LoadingScreen.h"
#include "tests/support/GameDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

KEL_TEST_GAME_ROOT();

namespace {

using KelTest::GameDriver;
using KelTest::GameOptions;

std::atomic<uint32_t> gFinishAtMs{0};

// Reports 100 once the simulated clock has reached the set time.
int TimedJob(KEL::KC_LOADER* loader)
{
    loader->SetProgress(10);
    while (KEL::Platform::GetMilliseconds() < gFinishAtMs.load() && !loader->IsStopRequested())
        std::this_thread::yield();
    loader->SetProgress(100);
    return 1;
}

std::string Splash(const std::string& file)
{
    return "<splash><FILE>" + file + "</FILE><POS>512 384</POS><HOT_SPOT/></splash>";
}

// A screen_loading.xml with the given splashes under the shipped background,
// logo and spinner.
std::string Description(const std::string& splashes, const std::string& times = "")
{
    return "<screen_loading><background><FILE>load_background.png</FILE><POS>512 384</POS></background>"
           "<logo><FILE>load_logo.png</FILE><POS>512 250</POS></logo>"
           "<animation><FILE>load_spinner.png</FILE><POS>512 560</POS>"
           "<ANIMATION loop=\"1\" grid=\"8 1\" frames=\"8\" fps=\"12\"/></animation>"
           "<splashes back_color=\"255 0 0 0\" " +
           times + ">" + splashes + "</splashes></screen_loading>";
}

const std::string kThreeSplashes = Splash("data/share/image/title/splash_1.png") +
                                   Splash("data/share/image/title/splash_2.png") +
                                   Splash("data/share/image/title/splash_3.png");

struct TimedRun {
    GameOptions options;
    explicit TimedRun(const std::string& description, uint32_t finishAtMs)
    {
        gFinishAtMs = finishAtMs;
        options.job = &TimedJob;
        options.files["data/share/main/other/screen_loading.xml"] = description;
    }
};

// Seconds of simulated time since the driver's clock started.
double Seconds(GameDriver& game) { return game.Time().Now() / 1000.0; }

TEST(LoadingScreen, WithoutSplashesItIsDoneOnceLoadingReports100)
{
    TimedRun run(Description(""), 0);
    GameDriver game(run.options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_NE(GetLoadingScreen(), nullptr);
    EXPECT_EQ(GetLoadingScreen()->GetSplashCount(), 0u);
    ASSERT_TRUE(game.WaitUntilRunning());
    EXPECT_LT(Seconds(game), 0.5);
    EXPECT_EQ(game.Close(), 100500);
}

// Loading done at 1 s still keeps the screen until the third splash has
// begun to fade: 3 x 2 s.
TEST(LoadingScreen, ThreeSplashesKeepTheScreenUntilSixSeconds)
{
    TimedRun run(Description(kThreeSplashes), 1000);
    GameDriver game(run.options);
    ASSERT_EQ(game.Start(), 1);
    gcLoadingScreen* screen = GetLoadingScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSplashCount(), 3u);
    EXPECT_FLOAT_EQ(screen->GetTimePerSplash(), 2.0f);
    EXPECT_FLOAT_EQ(screen->GetFadeTime(), 0.2f);
    EXPECT_TRUE(screen->HasBackPlate());
    ASSERT_TRUE(game.RunUntil([&] { return screen->GetProgress() == 100; }));
    EXPECT_GE(Seconds(game), 1.0);
    EXPECT_EQ(GetGameState(), 0);
    ASSERT_TRUE(game.RunUntil([&] { return screen->GetCurrentSplash() == 1; }));
    EXPECT_NEAR(Seconds(game), 2.0, 0.1);
    ASSERT_TRUE(game.WaitUntilRunning());
    EXPECT_NEAR(Seconds(game), 6.0, 0.1);
    EXPECT_EQ(game.Close(), 100500);
}

// A key skips the current splash at once and restarts the count; skipping
// past the last splash does nothing more.
TEST(LoadingScreen, AKeySkipsTheSplashAndRestartsTheCount)
{
    TimedRun run(Description(kThreeSplashes), 0);
    GameDriver game(run.options);
    ASSERT_EQ(game.Start(), 1);
    gcLoadingScreen* screen = GetLoadingScreen();
    ASSERT_TRUE(game.RunUntil([&] { return KEL::Platform::GetMilliseconds() >= 1000; }));
    EXPECT_EQ(screen->GetCurrentSplash(), 0u);
    const double pressedAt = Seconds(game);
    game.PressKey(32);
    EXPECT_EQ(screen->GetCurrentSplash(), 1u);
    ASSERT_TRUE(game.RunUntil([&] { return screen->GetCurrentSplash() == 2; }));
    EXPECT_NEAR(Seconds(game) - pressedAt, 2.0, 0.1);
    // The last splash skipped with loading reported: the game runs at once.
    game.PressKey(32);
    EXPECT_EQ(GetGameState(), 1);
    EXPECT_EQ(GetLoadingScreen(), nullptr);
    EXPECT_NEAR(Seconds(game) - pressedAt, 2.0, 0.1);
    EXPECT_EQ(game.Close(), 100500);
}

TEST(LoadingScreen, SkippingPastTheEndDoesNothing)
{
    TimedRun run(Description(Splash("data/share/image/title/splash_1.png")), 60000);
    GameDriver game(run.options);
    ASSERT_EQ(game.Start(), 1);
    gcLoadingScreen* screen = GetLoadingScreen();
    screen->SkipSplash();
    screen->SkipSplash();
    EXPECT_EQ(screen->GetCurrentSplash(), 1u);
    // Every splash shown but loading not reported: not done.
    EXPECT_FALSE(screen->IsDone());
    EXPECT_EQ(game.Close(), 100500);
}

// Splashes whose file is missing, names a folder, or lies outside the
// resources folder are left out without a word.
TEST(LoadingScreen, UnusableSplashFilesAreLeftOut)
{
    TimedRun run(Description(Splash("data/share/image/title/splash_1.png") +
                            Splash("data/share/image/title/nope.png") + Splash("data/share/image/title") +
                            Splash("../Resources/data/share/image/title/splash_2.png") +
                            Splash("/etc/hostname") + Splash("data/share/image/title/splash_3.png"),
                        "time_per_splash=\"1.5\" time_fade=\"0.5\""),
            0);
    GameDriver game(run.options);
    ASSERT_EQ(game.Start(), 1);
    gcLoadingScreen* screen = GetLoadingScreen();
    EXPECT_EQ(screen->GetSplashCount(), 2u);
    EXPECT_FLOAT_EQ(screen->GetTimePerSplash(), 1.5f);
    EXPECT_FLOAT_EQ(screen->GetFadeTime(), 0.5f);
    ASSERT_TRUE(game.WaitUntilRunning());
    EXPECT_NEAR(Seconds(game), 3.0, 0.1);
    EXPECT_TRUE(game.Messages().empty());
    EXPECT_EQ(game.Close(), 100500);
}

} // namespace
