// The main menu's ways into the options, players, shop, trophies and
// offerwall, and the pause's way into the options and on to Help and
// Credits in every edition, in the headless game: each comes back where it
// started.
#include "engine/scene/windows/WindowManager.h"
#include "game/play/level/Gameplay.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/menus/TitleWindows.h"
#include "game/shell/players/PlayerList.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using KelTest::GameDriver;

// Runs the whole game under GameDriver: a test clicks a window's button by its id, waits for the
// window that should appear or go, and then looks at which windows are shown. The first fixture
// begins at the main menu; the second starts a level, pauses it and opens the options before its
// test body runs, once for each edition. Waits are asserted, because the next click needs that
// window, while the state checks are mostly expectations that let the test go on. Both fixtures
// click through their own Click helper, which moves the pointer first.
KEL_TEST_GAME_ROOT();

namespace {

// A button id counts only within its window: 4 is the cancel button of the options and of the name
// entry, and 5 opens Help from the options as it does from the title.
constexpr int32_t kOptionsCursor = 8;
constexpr int32_t kOptionsCancel = 4;
constexpr int32_t kOptionsHelp = 5;
constexpr int32_t kHelpClose = 2;
constexpr int32_t kEntryCancel = 4;

class TitlePeripheryTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so each test can count on the
    // title being shown.
    void SetUp() override
    {
        ASSERT_TRUE(game_.Started());
        ASSERT_TRUE(game_.WaitShown("title"));
    }
    ::testing::AssertionResult Click(const std::string& window, int32_t id)
    {
        // The pointer first goes to (1, 1), so a click starts from the same place and not from
        // wherever the last one left it.
        game_.MoveTo(1, 1);
        return game_.Click(window, id);
    }
    // The main menu back and at rest: the title with its strip and logo.
    ::testing::AssertionResult MainMenuBack()
    {
        // Only the title is waited for. The strip and the logo are tested at once afterwards, so
        // they must be up by the time the title counts as shown.
        if (!game_.WaitShown("title"))
            return ::testing::AssertionFailure() << "no title";
        if (!game_.IsShown("title_top") || !game_.IsShown("title_logo"))
            return ::testing::AssertionFailure() << "no strip or logo";
        return ::testing::AssertionSuccess();
    }
    void ForgetEveryProfile()
    {
        // The current player is unset before the list is emptied, so the game is not left with a
        // current player whose profile is being removed.
        GetGame()->SelectPlayer(nullptr);
        KEL::KCPlayerList* players = GetPlayerList();
        // The names are fetched anew in each round, because a removal changes the list; the loop
        // ends when the count reaches zero.
        while (players->GetCount() > 0)
            players->RemovePlayer(players->GetNames().front());
    }

    // Googletest builds a new fixture for each test, so this member gives each test its own game.
    GameDriver game_;
};

// Options from the main menu, left for Help and back: Cancel undoes what
// was changed before Help, the main menu returns once, and Help opened
// later from the main menu does not bring the options back.
TEST_F(TitlePeripheryTest, OptionsThroughHelpAndBackToTheMainMenuOnce)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    // Kept from before the options open, so the test works whichever way the setting starts.
    const bool cursor = player->GetGameCursor();
    ASSERT_TRUE(Click("title", 2));
    ASSERT_TRUE(game_.WaitShown("options"));
    EXPECT_FALSE(game_.IsShown("title"));
    EXPECT_FALSE(game_.IsShown("title_top"));
    ASSERT_TRUE(Click("options", kOptionsCursor));
    // The click changes the player at once, without waiting for OK. That is the change Cancel has
    // to take back later.
    EXPECT_EQ(player->GetGameCursor(), !cursor);
    ASSERT_TRUE(Click("options", kOptionsHelp));
    ASSERT_TRUE(game_.WaitShown("help"));
    EXPECT_FALSE(game_.IsShown("title"));
    ASSERT_TRUE(Click("help", kHelpClose));
    ASSERT_TRUE(game_.WaitShown("options"));
    EXPECT_FALSE(game_.IsShown("title"));
    // The options have now been shown twice. If the return from Help saved the setting afresh,
    // Cancel would restore the changed value: starting from false, the click gives true, and
    // Cancel must give false again.
    ASSERT_TRUE(Click("options", kOptionsCancel));
    ASSERT_TRUE(game_.WaitClosed("options"));
    EXPECT_EQ(player->GetGameCursor(), cursor);
    EXPECT_TRUE(MainMenuBack());

    ASSERT_TRUE(Click("title", 5));
    ASSERT_TRUE(game_.WaitShown("help"));
    ASSERT_TRUE(Click("help", kHelpClose));
    ASSERT_TRUE(game_.WaitClosed("help"));
    // A way back left over from the first visit might act only after the help has closed, so the
    // game runs on for a while before the absence of the options is checked.
    game_.Passes(60);
    EXPECT_FALSE(game_.IsShown("options"));
    EXPECT_TRUE(game_.IsShown("title"));
}

TEST_F(TitlePeripheryTest, ShopAndTrophiesComeBackToTheMainMenu)
{
    ASSERT_TRUE(Click("title", 7));
    ASSERT_TRUE(game_.WaitShown("shop"));
    EXPECT_FALSE(game_.IsShown("title"));
    ASSERT_TRUE(Click("shop", 1));
    ASSERT_TRUE(game_.WaitClosed("shop"));
    EXPECT_TRUE(MainMenuBack());

    // This starts from the main menu that the shop has just given back, in the same game, so it
    // also shows that the title still takes clicks.
    ASSERT_TRUE(Click("title", 4));
    ASSERT_TRUE(game_.WaitShown("trophy"));
    EXPECT_FALSE(game_.IsShown("title"));
    ASSERT_TRUE(Click("trophy", 3));
    ASSERT_TRUE(game_.WaitClosed("trophy"));
    EXPECT_TRUE(MainMenuBack());
}

TEST_F(TitlePeripheryTest, PlayersOpensOverTheMainMenuAndTheOfferwallShowsNothing)
{
    ASSERT_TRUE(Click("title", 6));
    ASSERT_TRUE(game_.WaitShown("player_list"));
    // The player list leaves the title shown beneath it, unlike the options, the shop and the
    // trophies, which hide it.
    EXPECT_TRUE(game_.IsShown("title"));
    ASSERT_TRUE(Click("player_list", 8));
    ASSERT_TRUE(game_.WaitClosed("player_list"));
    EXPECT_TRUE(MainMenuBack());

    // The title's id 8 asks the ad manager, which shows nothing here.
    auto* title = game_.Find("title");
    ASSERT_NE(title, nullptr);
    // The number of shown windows is compared, so an extra window is noticed whatever its name.
    const size_t shown = game_.Windows().GetShownWindows().size();
    // The handler is called directly, so the request is made without a click on the screen.
    title->OnButton(8);
    game_.Passes(10);
    EXPECT_EQ(game_.Windows().GetShownWindows().size(), shown);
    EXPECT_TRUE(game_.IsShown("title"));
}

// Without a profile the options and the shop ask for a name; cancelling
// it brings the main menu back.
TEST_F(TitlePeripheryTest, WithoutAProfileACancelledNameBringsTheMainMenuBack)
{
    // Id 2 asks for the options and 7 for the shop. The profiles are removed again in each round,
    // so the second does not depend on what the first left behind.
    for (int32_t id : {2, 7}) {
        SCOPED_TRACE(id);
        ForgetEveryProfile();
        ASSERT_EQ(GetCurrentPlayer(), nullptr);
        ASSERT_TRUE(Click("title", id));
        ASSERT_TRUE(game_.WaitShown("player_enter_name"));
        EXPECT_FALSE(game_.IsShown("options"));
        EXPECT_FALSE(game_.IsShown("shop"));
        ASSERT_TRUE(Click("player_enter_name", kEntryCancel));
        ASSERT_TRUE(game_.WaitClosed("player_enter_name"));
        EXPECT_TRUE(MainMenuBack());
        // The request that led to the name entry must be dropped with the cancel, not carried out
        // late.
        EXPECT_FALSE(game_.IsShown("options"));
        EXPECT_FALSE(game_.IsShown("shop"));
    }
}

TEST_F(TitlePeripheryTest, WithoutAProfileANameOpensTheOptionsWithTheWayBack)
{
    ForgetEveryProfile();
    ASSERT_TRUE(Click("title", 2));
    ASSERT_TRUE(game_.WaitShown("player_enter_name"));
    game_.Type("Ann");
    ASSERT_TRUE(Click("player_enter_name", 3));
    // The options follow the entered name by themselves, with no second click on the title.
    ASSERT_TRUE(game_.WaitShown("options"));
    ASSERT_NE(GetCurrentPlayer(), nullptr);
    // The name is typed as narrow text and read back as wide text, and the new profile must also
    // have become the current one.
    EXPECT_EQ(GetCurrentPlayer()->GetName(), L"Ann");
    ASSERT_TRUE(Click("options", kOptionsCancel));
    ASSERT_TRUE(game_.WaitClosed("options"));
    EXPECT_TRUE(MainMenuBack());
}

TEST_F(TitlePeripheryTest, OptionsFromThePauseGoBackToThePause)
{
    ASSERT_NE(GetPackList()->GetPack(0), nullptr);
    ASSERT_TRUE(GetGame()->StartLevel(0, GetPackList()->GetPack(0)->GetName()));
    ASSERT_TRUE(game_.WaitIdle());
    // The pause is set up by hand, with the command first and the window after it; the edition
    // tests below go through the pause button instead.
    GetGame()->OnCommand("level_open gameplay_pause");
    game_.Windows().ShowWindow("gameplay_pause", false);
    ASSERT_TRUE(game_.WaitShown("gameplay_pause"));
    ASSERT_TRUE(Click("gameplay_pause", 3));
    ASSERT_TRUE(game_.WaitShown("options"));
    // Over a level the options leave the pause window shown beneath them, whereas over the main
    // menu they hide the title.
    EXPECT_TRUE(game_.IsShown("gameplay_pause"));
    ASSERT_TRUE(Click("options", kOptionsCancel));
    ASSERT_TRUE(game_.WaitClosed("options"));
    EXPECT_TRUE(game_.IsShown("gameplay_pause"));
    EXPECT_FALSE(game_.IsShown("title"));
    EXPECT_TRUE(GetGame()->GetGameplay()->IsPaused());
}

} // namespace

namespace {

// Unnamed namespaces in one source file are the same namespace, so the ids above, such as
// kOptionsHelp, can be used here and their names must not be declared again.
constexpr int32_t kHudPause = 9;
constexpr int32_t kPauseResume = 1;
constexpr int32_t kPauseOptions = 3;
constexpr int32_t kOptionsOk = 3;
constexpr int32_t kOptionsCredits = 6;
constexpr int32_t kHelpNextPage = 4;
constexpr int32_t kCreditsClose = 1;

struct EditionCase {
    const char* edition;
    bool shipped;  // the standard tree rather than one of the editions'
};

// Googletest finds this through the type's namespace and prints the edition's name in messages
// instead of the raw bytes.
void PrintTo(const EditionCase& tree, std::ostream* out) { *out << tree.edition; }

class HelpFromThePause : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override
    {
        KelTest::GameOptions options;
        options.skipSplashes = true;
        // For the standard tree the option keeps its default; the other editions name their own
        // tree.
        if (!GetParam().shipped)
            options.tree = KelTest::EditionTree(GetParam().edition);
        // Created here because the options have to be filled in from the test parameter first.
        game_ = std::make_unique<GameDriver>(options);
        ASSERT_EQ(game_->Start(), 1);
        ASSERT_TRUE(game_->WaitUntilRunning());
        ASSERT_TRUE(game_->WaitIdle());
        ASSERT_NE(GetCurrentPlayer(), nullptr);
        // Set before StartLevel, so the level starts for a player who has already passed the
        // tutorial.
        GetCurrentPlayer()->SetPassedTutorial(true);
        ASSERT_NE(GetPackList()->GetPack(0), nullptr);
        ASSERT_TRUE(GetGame()->StartLevel(0, GetPackList()->GetPack(0)->GetName()));
        ASSERT_TRUE(game_->WaitIdle());
        ASSERT_TRUE(Click("HUD_buttons", kHudPause));
        ASSERT_TRUE(game_->WaitShown("gameplay_pause"));
        ASSERT_EQ(GetGame()->GetGameplay()->GetPauseDepth(), 1);
        ASSERT_TRUE(Click("gameplay_pause", kPauseOptions));
        ASSERT_TRUE(game_->WaitShown("options"));
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp has failed, so the game may not have been created.
        if (game_)
            game_->Close();
    }
    ::testing::AssertionResult Click(const std::string& window, int32_t id)
    {
        game_->MoveTo(1, 1);
        return game_->Click(window, id);
    }
    // The name of the window drawn last and offered input first.
    std::string TopWindow() const
    {
        const std::vector<KEL::KCWindow*>& shown = game_->Windows().GetShownWindows();
        // With nothing shown this gives an empty name, since front() on an empty vector is
        // undefined; the comparison then fails with a readable message.
        return shown.empty() ? std::string() : shown.front()->GetName();
    }

    std::unique_ptr<GameDriver> game_;
};

// Pause, Options, Help: the help lies above the pause and the options, its
// own buttons answer (a page turn, then its close), the options come back,
// and OK leaves the level paused under the pause; Credits the same way.
TEST_P(HelpFromThePause, HelpAndCreditsOpenAboveThePauseAndComeBackToIt)
{
    // Set-up has already logged commands. With n of them so far, only entries from index n onward
    // are compared at the end.
    const size_t from = game_->commands.size();
    ASSERT_TRUE(Click("options", kOptionsHelp));
    ASSERT_TRUE(game_->WaitShown("help"));
    EXPECT_EQ(TopWindow(), "help");
    EXPECT_TRUE(game_->IsShown("gameplay_pause"));
    EXPECT_FALSE(game_->IsShown("options"));
    auto* help = dynamic_cast<NR_WINDOW_HELP*>(game_->Find("help"));
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->GetPages().GetCurrentPage(), 0);
    ASSERT_TRUE(Click("help", kHelpNextPage));
    // The page number can change before the turn has come to rest, so WaitIdle follows before the
    // frame is compared.
    ASSERT_TRUE(game_->RunUntil([&] { return help->GetPages().GetCurrentPage() == 1; }, 300));
    ASSERT_TRUE(game_->WaitIdle());
    // Only the standard tree is compared with a picture; the other editions go through the same
    // steps without one.
    if (GetParam().shipped) {
        EXPECT_TRUE(KelTest::MatchesGolden(game_->Frame(), "tests/shell/golden/help_over_the_pause.png"));
    }
    ASSERT_TRUE(Click("help", kHelpClose));
    ASSERT_TRUE(game_->WaitShown("options"));
    EXPECT_FALSE(game_->IsShown("help"));
    EXPECT_EQ(TopWindow(), "options");

    ASSERT_TRUE(Click("options", kOptionsCredits));
    ASSERT_TRUE(game_->WaitShown("credits"));
    EXPECT_EQ(TopWindow(), "credits");
    ASSERT_TRUE(Click("credits", kCreditsClose));
    ASSERT_TRUE(game_->WaitShown("options"));
    EXPECT_FALSE(game_->IsShown("credits"));

    ASSERT_TRUE(Click("options", kOptionsOk));
    ASSERT_TRUE(game_->WaitClosed("options"));
    ASSERT_TRUE(game_->WaitShown("gameplay_pause"));
    EXPECT_EQ(TopWindow(), "gameplay_pause");
    EXPECT_FALSE(game_->IsShown("title"));
    // The depth is still the 1 from set-up, so neither detour left a pause of its own behind; at
    // 2, a single resume would not free the level.
    EXPECT_EQ(GetGame()->GetGameplay()->GetPauseDepth(), 1);
    // Nothing reached the level meanwhile: no resume, no other command.
    EXPECT_EQ(std::vector<std::string>(game_->commands.begin() + static_cast<std::ptrdiff_t>(from),
                                       game_->commands.end()),
              std::vector<std::string>{});

    // Resume is clicked after the command check, because it is meant to reach the level.
    ASSERT_TRUE(Click("gameplay_pause", kPauseResume));
    ASSERT_TRUE(game_->WaitClosed("gameplay_pause"));
    EXPECT_EQ(GetGame()->GetGameplay()->GetPauseDepth(), 0);
}

// The last argument names each case after its edition; googletest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Editions, HelpFromThePause,
                         ::testing::Values(EditionCase{"solitaire", true}, EditionCase{"chain", false},
                                           EditionCase{"bowling", false}),
                         [](const auto& info) { return std::string(info.param.edition); });

} // namespace
