// The menus end to end in the real game on a fresh user folder: from the
// main menu through the game mode with the tutorial's first step, its skip
// question, the pack and level selection, the first level of Pack01 played
// by its certificate's pairs with clicks, the result popup and the finish
// panel back to the level list, with the saved profile checked and every
// screen compared with a committed picture; then the finish panel's next
// and again buttons, and help and credits.
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "game/play/packs/LevelPages.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/LevelInfo.h"
#include "game/play/progress/PackProgress.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/shell/menus/SelectionWindows.h"
#include "tests/support/GameChecks.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using KelTest::CertificatePairs;
using KelTest::GameDriver;
using KelTest::MatchesGolden;

KEL_TEST_GAME_ROOT();

namespace {

constexpr const char* kGolden = "tests/shell/golden/menus/";

std::string Golden(const char* name)
{
    return std::string(kGolden) + name + ".png";
}


// The part of a frame inside [x0, x1) x [y0, y1).
KEL::Platform::Image Crop(const KEL::Platform::Image& image, int x0, int y0, int x1, int y1)
{
    KEL::Platform::Image part;
    if (image.IsEmpty())
        return part;
    part.width = x1 - x0;
    part.height = y1 - y0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            part.pixels.push_back(image.At(x, y));
    }
    return part;
}

std::wstring ItemLabel(KEL::KCPagesItem* item, int32_t id)
{
    auto* label = item && item->GetGui() ? dynamic_cast<KEL::KC_GUI_WLABEL*>(item->GetGui()->FindById(id)) : nullptr;
    return label ? label->GetText() : L"<no label>";
}

bool Enabled(const std::string& window, int32_t id)
{
    KEL::KCWindow* found = GetWindowManager()->FindWindow(window);
    KEL::KC_GUI_OBJECT* control = found ? found->GetGui()->FindById(id) : nullptr;
    return control && control->IsEnabled();
}

// Trophies reached while playing announce themselves one popup at a time;
// each is closed with its button so the level goes on.
void DismissTrophies(GameDriver& game)
{
    for (int i = 0; i < 40; ++i) {
        game.RunUntil([&] { return GameDriver::NoTransitions(); });
        if (!game.IsShown("trophy_get"))
            return;
        game.MoveTo(1, 1);
        game.Click("trophy_get", 2);
    }
}

// Waits for a window, closing the trophy popups that come before it.
bool WaitShownPastTrophies(GameDriver& game, const std::string& name)
{
    for (int i = 0; i < 40; ++i) {
        DismissTrophies(game);
        if (game.RunUntil([&] { return game.IsShownAndIdle(name) || game.IsShown("trophy_get"); }) &&
            game.IsShownAndIdle(name))
            return true;
    }
    return false;
}

// Plays Pack01's first level by its certificate.
void PlayCertificate(GameDriver& game)
{
    for (const auto& [a, b] : CertificatePairs()) {
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
        DismissTrophies(game);
        ASSERT_TRUE(game.WaitIdle());
        ASSERT_TRUE(game.ClickCard(a));
        ASSERT_TRUE(game.ClickCard(b));
    }
}

// From the main menu to Pack01's level list with the tutorial skipped.
void ToLevelList(GameDriver& game, bool withPictures)
{
    if (withPictures) {
        EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("title")));
    }
    ASSERT_TRUE(game.Click("title", 1));
    ASSERT_TRUE(game.WaitShown("mode_select"));
    KEL::KCTutorial* tutorial = GetTutorial();
    ASSERT_EQ(tutorial->GetCurrentIndex(), 0);
    if (withPictures) {
        EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("mode_with_step")));
    }

    // The step's close button asks; no keeps the step.
    KEL::KCTutorialStep* step = tutorial->GetCurrentStep();
    KEL::KC_GUI_OBJECT* close = step->GetGuiRoot().FindById(3);
    ASSERT_NE(close, nullptr);
    const KEL::KS_VEC3f closeAt = close->GetTransform()->GetWorld().position;
    game.ClickAt(static_cast<int>(closeAt.x), static_cast<int>(closeAt.y));
    ASSERT_TRUE(game.WaitShown("tutorial_skip"));
    EXPECT_TRUE(tutorial->IsPaused());
    if (withPictures) {
        EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("skip_confirm")));
    }
    ASSERT_TRUE(game.Click("tutorial_skip", 4));
    ASSERT_TRUE(game.WaitClosed("tutorial_skip"));
    EXPECT_FALSE(tutorial->IsPaused());
    EXPECT_EQ(tutorial->GetCurrentIndex(), 0);
    EXPECT_FALSE(GetCurrentPlayer()->GetPassedTutorial());

    // Yes completes the step and passes the tutorial, which is saved.
    game.ClickAt(static_cast<int>(closeAt.x), static_cast<int>(closeAt.y));
    ASSERT_TRUE(game.WaitShown("tutorial_skip"));
    ASSERT_TRUE(game.Click("tutorial_skip", 3));
    ASSERT_TRUE(game.WaitClosed("tutorial_skip"));
    EXPECT_TRUE(GetCurrentPlayer()->GetPassedTutorial());
    EXPECT_EQ(tutorial->GetCurrentStep(), nullptr);
    EXPECT_TRUE(Enabled("mode_select", 1));
    EXPECT_TRUE(Enabled("mode_select", 3));

    ASSERT_TRUE(game.Click("mode_select", 2));
    ASSERT_TRUE(game.WaitShown("packs"));
    EXPECT_EQ(GetCurrentPlayer()->GetDifficulty(), 0);
    if (withPictures) {
        EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("packs")));
    }

    auto* packs = dynamic_cast<gcWindow_Pack*>(game.Find("packs"));
    ASSERT_NE(packs, nullptr);
    ASSERT_TRUE(game.ClickItem(packs->GetPages().GetItems()[0]));
    ASSERT_TRUE(game.WaitShown("levels"));
    ASSERT_TRUE(game.WaitIdle());
    EXPECT_FALSE(game.IsShown("window_black_screen"));
}

KEL::KCPagesItem* LevelButton(GameDriver& game, size_t index)
{
    auto* levels = dynamic_cast<NR_WINDOW_LEVEL*>(game.Find("levels"));
    if (!levels || !levels->GetLevelPages() || levels->GetLevelPages()->GetItems().size() <= index)
        return nullptr;
    return levels->GetLevelPages()->GetItems()[index];
}

TEST(MenuEndToEnd, FromTheTitleThroughTheFirstLevelBackToTheLevelList)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_NO_FATAL_FAILURE(ToLevelList(game, true));
    EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("levels_before")));
    KEL::KCPagesItem* first = LevelButton(game, 0);
    KEL::KCPagesItem* second = LevelButton(game, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->GetGui()->GetTopObject()->IsEnabled());
    EXPECT_FALSE(second->GetGui()->GetTopObject()->IsEnabled());

    ASSERT_TRUE(game.ClickItem(first));
    ASSERT_TRUE(game.RunUntil([] { return GetGame()->GetGameplay()->IsLoaded(); }));
    ASSERT_TRUE(game.WaitIdle());
    EXPECT_EQ(GetPackList()->GetCurrentLevelIndex(), 0);

    // The HUD's pause button, then Resume.
    ASSERT_TRUE(game.Click("HUD_buttons", 9));
    ASSERT_TRUE(game.WaitShown("gameplay_pause"));
    EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("pause")));
    ASSERT_TRUE(game.Click("gameplay_pause", 1));
    ASSERT_TRUE(game.WaitClosed("gameplay_pause"));
    EXPECT_EQ(GetGame()->GetGameplay()->GetPauseDepth(), 0);

    ASSERT_NO_FATAL_FAILURE(PlayCertificate(game));
    // The popup closes itself once shown and waits its hide delay on screen.
    ASSERT_TRUE(game.RunUntil([&] {
        KEL::KCWindow* popup = game.Windows().FindShownWindow("gameplay_score");
        return popup && popup->IsHiding();
    }));
    game.Passes(6);
    // The driven game runs on one simulated timeline, so the popup's show,
    // the burst under it and the last pair's flight have come as far in
    // every run; its word is checked as text as well.
    KEL::KCWindow* popup = game.Windows().FindShownWindow("gameplay_score");
    ASSERT_NE(popup, nullptr);
    auto* word = popup->GetGui() ? dynamic_cast<KEL::KC_GUI_WLABEL*>(popup->GetGui()->FindById(1)) : nullptr;
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->GetText(), L"Strike!");
    EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("score_popup")));
    ASSERT_TRUE(game.WaitShown("gameplay_finish"));
    // The panel's texts; the HUD's timer and the cards behind the panel's
    // lower half move on their own.
    game.Frames(60);
    EXPECT_TRUE(MatchesGolden(Crop(game.Frame(), 240, 180, 785, 445), Golden("finish_panel")));
    ASSERT_TRUE(game.Click("gameplay_finish", 3));
    ASSERT_TRUE(game.WaitShown("levels"));
    ASSERT_TRUE(game.WaitIdle());
    EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("levels_after")));

    // Level 1 shows its score, level 2 is open, and the saved profile says so.
    first = LevelButton(game, 0);
    second = LevelButton(game, 1);
    const gLevelInfo* played = GetCurrentPlayer()->FindLevelProgress("pack01", 0, 0);
    ASSERT_NE(played, nullptr);
    EXPECT_FALSE(played->GetProgress().empty());
    EXPECT_NE(ItemLabel(first, 3), L"");
    EXPECT_TRUE(second->GetGui()->GetTopObject()->IsEnabled());
    EXPECT_EQ(ItemLabel(second, 2), L"2");
    const std::string saved = KelTest::ReadFile(GameDriver::PlayersFile());
    EXPECT_NE(saved.find("pack01"), std::string::npos) << saved;
    EXPECT_NE(saved.find("passed_tutorial=\"true\""), std::string::npos) << saved;
    ASSERT_NE(GetCurrentPlayer()->FindLevelProgress("pack01", 1, 0), nullptr);
}

TEST(MenuEndToEnd, TheFinishPanelsNextAndAgainButtons)
{
    struct Row {
        int32_t button;
        int32_t level;
    };
    for (const Row& row : {Row{1, 1}, Row{2, 0}}) {
        SCOPED_TRACE(row.button);
        GameDriver game;
        ASSERT_TRUE(game.Started());
        GetCurrentPlayer()->SetPassedTutorial(true);
        ASSERT_TRUE(GetGame()->StartLevel(0, "pack01"));
        ASSERT_NO_FATAL_FAILURE(PlayCertificate(game));
        ASSERT_TRUE(WaitShownPastTrophies(game, "gameplay_finish"));
        ASSERT_TRUE(game.Click("gameplay_finish", row.button));
        ASSERT_TRUE(game.WaitClosed("gameplay_finish"));
        ASSERT_TRUE(game.WaitIdle());
        EXPECT_TRUE(GetGame()->GetGameplay()->IsLoaded());
        EXPECT_EQ(GetPackList()->GetCurrentLevelIndex(), row.level);
    }
}

TEST(MenuEndToEnd, HelpPagesAndCredits)
{
    GameDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click("title", 5));
    ASSERT_TRUE(game.WaitShown("help"));
    EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("help_page_1")));
    ASSERT_TRUE(game.Click("help", 4));
    ASSERT_TRUE(game.RunUntil([] { return !GetWindowManager()->FindWindow("help")->IsInTransition(); }));
    game.Passes(120);
    EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("help_page_2")));
    ASSERT_TRUE(game.Click("help", 2));
    ASSERT_TRUE(game.WaitClosed("help"));
    // Only the options window opens the credits; here the driver does.
    game.Windows().ShowWindow("credits", false);
    ASSERT_TRUE(game.WaitShown("credits"));
    EXPECT_TRUE(MatchesGolden(game.Frame(), Golden("credits")));
    ASSERT_TRUE(game.Click("credits", 1));
    EXPECT_TRUE(game.WaitClosed("credits"));
}

} // namespace
