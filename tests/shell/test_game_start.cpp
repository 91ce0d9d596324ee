// The real game started headless from an empty user folder, on simulated
// time: the loading screen, then the title of each edition, the files the
// first start writes, focus changes and a clean close.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/progress/OptionsListener.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/players/PlayerList.h"
#include "engine/platform/Image.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

KEL_TEST_GAME_ROOT();

namespace {

using KelTest::GameDriver;
using KelTest::GameOptions;

float GroupVolume(const char* name)
{
    const KEL::KSSoundGroup* group = GetSoundLibrary() ? GetSoundLibrary()->GetGroup(name) : nullptr;
    return group ? group->volume : -1.0f;
}

struct EditionCase {
    const char* edition;
    const char* product;
    const char* windowTitle;
};

void PrintTo(const EditionCase& edition, std::ostream* out) { *out << edition.edition; }

class GameStart : public ::testing::TestWithParam<EditionCase> {};

// Each edition is a tree of its own; each reaches its title with its own
// window title and writes its own user folder.
TEST_P(GameStart, EveryEditionReachesItsTitle)
{
    const EditionCase& edition = GetParam();
    GameOptions options;
    if (std::string(edition.edition) != "solitaire")
        options.tree = KelTest::EditionTree(edition.edition);
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    // The loading screen comes first: the game is not running yet.
    EXPECT_EQ(GetGameState(), 0);
    EXPECT_NE(GetLoadingScreen(), nullptr);
    ASSERT_TRUE(game.WaitForWindow("title"));
    EXPECT_EQ(GetLoadingScreen(), nullptr);
    EXPECT_NE(GetWindowManager()->FindShownWindow("window_background"), nullptr);
    EXPECT_EQ(KEL::gNativeWindow->GetTitle(), edition.windowTitle);
    EXPECT_EQ(GetEdition().GetString("product"), edition.product);
    ASSERT_NE(GetCurrentPlayer(), nullptr);
    EXPECT_EQ(GetCurrentPlayer()->GetNameUtf8(), "player");
    EXPECT_NE(game.FramesDrawn(), 0u);
    EXPECT_TRUE(game.Messages().empty());

    const std::filesystem::path folder = GameDriver::UserFolder("Vorlint", edition.product);
    EXPECT_EQ(game.Close(), 100500);
    const std::string players = KelTest::ReadFile(folder / "players.xml");
    EXPECT_NE(players.find("current=\"player\""), std::string::npos) << players;
    EXPECT_NE(players.find("name=\"player\""), std::string::npos) << players;
    const std::string settings = KelTest::ReadFile(folder / "game.plist");
    EXPECT_NE(settings.find("<root version=\"1.0\">"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<key>edition</key>"), std::string::npos) << settings;
    EXPECT_NE(settings.find(std::string("<string>") + edition.edition + "</string>"), std::string::npos) << settings;
    // Every single object is gone after the game's shutdown.
    EXPECT_EQ(GetGame(), nullptr);
    EXPECT_EQ(GetWindowManager(), nullptr);
    EXPECT_EQ(GetPlayerList(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editions, GameStart,
                         ::testing::Values(EditionCase{"solitaire", "Solitaire", "Vorlint Solitaire"},
                                           EditionCase{"chain", "Solitaire Chain", "Vorlint Solitaire Chain"},
                                           EditionCase{"bowling", "Solitaire Bowling", "Vorlint Solitaire Bowling"}),
                         [](const auto& info) { return std::string(info.param.edition); });

// Losing the focus silences both groups; gaining it gives them the
// player's volumes back (the template's 0.8 each).
TEST(GameFocus, LostAndGainedSilencesAndRestoresTheGroups)
{
    GameOptions options;
    options.skipSplashes = true;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitForWindow("title"));
    EXPECT_FLOAT_EQ(GroupVolume("music"), 0.8f);
    EXPECT_FLOAT_EQ(GroupVolume("sounds"), 0.8f);
    game.Push(KelTest::Simple(KEL::Platform::EventType::FocusLost));
    game.Step();
    EXPECT_FLOAT_EQ(GroupVolume("music"), 0.0f);
    EXPECT_FLOAT_EQ(GroupVolume("sounds"), 0.0f);
    GetCurrentPlayer()->SetMusicVolume(0.25f);
    game.Push(KelTest::Simple(KEL::Platform::EventType::FocusGained));
    game.Step();
    EXPECT_FLOAT_EQ(GroupVolume("music"), 0.25f);
    EXPECT_FLOAT_EQ(GroupVolume("sounds"), 0.8f);
    EXPECT_EQ(game.Close(), 100500);
}

// The title as the player first sees it, pixel for pixel.
TEST(GameTitle, TheTitleFrameMatchesItsPicture)
{
    GameOptions options;
    options.skipSplashes = true;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitForWindow("title"));
    ASSERT_TRUE(game.WaitIdle());
    // The pointer parked where no control lies, so nothing is hovered.
    game.Push(KelTest::Move(8, 8));
    ASSERT_TRUE(game.Frames(2));
    const KEL::Platform::Image frame = game.CaptureFrame();
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 768);
    EXPECT_TRUE(KelTest::MatchesGolden(frame, "tests/shell/golden/title.png"));
    EXPECT_EQ(game.Close(), 100500);
}

// Started at once to the main menu; a click on a control goes through the
// platform's events to the window under it.
TEST(GameDriverRun, StartsToTheMenuAndClicksReachControls)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(game.IsShown("title"));
    ASSERT_NE(game.Windows().ShowWindow("title_exit", false), nullptr);
    ASSERT_TRUE(game.WaitShown("title_exit"));
    // "No" closes the question and leaves the game running.
    ASSERT_TRUE(game.Click("title_exit", 4));
    ASSERT_TRUE(game.WaitClosed("title_exit"));
    EXPECT_TRUE(KEL::KCApplication::Get()->IsRunning());
    EXPECT_FALSE(game.Click("title_exit", 4));
    EXPECT_FALSE(game.Frame().IsEmpty());
}

// A second run in one process begins with its loading screen again, not
// with what the first run left.
TEST(GameRuns, ASecondRunStartsLoadingAgain)
{
    {
        GameDriver first;
        ASSERT_TRUE(first.Started());
        EXPECT_EQ(GetGameState(), 1);
    }
    GameDriver second{GameOptions{}};
    ASSERT_EQ(second.Start(), 1);
    EXPECT_EQ(GetGameState(), 0);
    EXPECT_NE(GetLoadingScreen(), nullptr);
    ASSERT_TRUE(second.WaitForWindow("title"));
    EXPECT_EQ(second.Close(), 100500);
}

// Records the option events in the order they arrive.
class OptionEvents : public gOptionsListener {
public:
    void OnSoundVolumeChanged() override { seen.push_back(0); }
    void OnMusicVolumeChanged() override { seen.push_back(1); }
    void OnFullscreenChanged() override { seen.push_back(2); }
    void OnCursorChanged() override { seen.push_back(3); }
    void OnCardBackChanged() override { seen.push_back(4); }
    void OnCardFacesChanged() override { seen.push_back(5); }
    std::vector<int> seen;
};

// Selecting a player re-applies every option: the events 0, 1, 4, 5, 2, 3
// in this order, delivered at once; the profiles and settings are saved.
TEST(GamePlayers, SelectingAPlayerPostsTheOptionEventsInOrder)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    OptionEvents events;
    GetEventHub()->AddListener(&events);
    std::filesystem::remove(GameDriver::PlayersFile());
    GetGame()->SelectPlayer(GetCurrentPlayer());
    EXPECT_EQ(events.seen, (std::vector<int>{0, 1, 4, 5, 2, 3}));
    EXPECT_TRUE(std::filesystem::exists(GameDriver::PlayersFile()));
    // A second profile from the template, and the game follows the choice.
    gPlayer_Solitaire* second = GetGame()->CreatePlayer(L"second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetGame()->CreatePlayer(L"second"), nullptr);
    EXPECT_EQ(GetGame()->CreatePlayer(L""), nullptr);
    GetGame()->SelectPlayer(second);
    EXPECT_EQ(GetCurrentPlayer(), second);
    EXPECT_EQ(GetPlayerList()->GetCurrentPlayer(), second);
    EXPECT_NE(KelTest::ReadFile(GameDriver::PlayersFile()).find("current=\"second\""), std::string::npos);
    GetEventHub()->RemoveListener(&events);
}

// The window carries the game's own icon from the moment it is made.
TEST(GameWindow, HasTheGameIcon)
{
    GameOptions options;
    options.skipSplashes = true;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    const KEL::Platform::Image& icon = KEL::gNativeWindow->GetIcon();
    KEL::Platform::Image expected;
    ASSERT_TRUE(KEL::Platform::LoadImageFile(
        (KelTest::StandardTree() / "data/share/image/title/icon_128.png").string(), expected));
    EXPECT_EQ(icon.width, 128);
    EXPECT_EQ(icon.height, 128);
    EXPECT_EQ(icon.pixels, expected.pixels);
    EXPECT_EQ(game.Close(), 100500);
}

} // namespace
