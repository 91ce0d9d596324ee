// The level controller end to end and headless, on simulated time: the
// shipped settings, HUD windows, art, fonts and strings, a pack whose
// first level is a fixture of preset values, the board and the HUD drawn
// on SDL's software renderer and compared with a committed picture at the
// level's start, then a won level and a lost one played as a player plays
// them, through pointer clicks and the HUD's values.
//
// To make the picture again after a deliberate change, run the test with
// KEL_UPDATE_GOLDEN=1; it then writes tests/play/golden/gameplay_level_start.png
// instead of comparing. Look at it before committing.
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "game/play/level/Gameplay.h"
#include "game/play/progress/LevelInfo.h"
#include "tests/support/GameplayHarness.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

using KelTest::Edition;
using KelTest::GameplayCard;
using KelTest::GameplayLevel;
using KelTest::GameplayStage;

KEL_TEST_RESOURCES_ROOT();

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The fixture level: two pairs of special cards (fives 1 and 2, sixes 3
// and 4) and an ordinary pair (sevens 5 and 6) on top of the fives, and a
// stock of two cards that match nothing on the board.
std::string WinLevel()
{
    return GameplayLevel(GameplayCard(1, 300, 300, 3, true, "<over>5</over>") +
                             GameplayCard(2, 450, 300, 16, true, "<over>6</over>") + GameplayCard(3, 600, 300, 4) +
                             GameplayCard(4, 750, 300, 17) +
                             GameplayCard(5, 300, 330, 6, false, "<under>1</under>") +
                             GameplayCard(6, 450, 330, 19, false, "<under>2</under>"),
                         2, 0, 0, "10 11");
}

// Two fives and two cards of other ranks: one pair, then the stock runs
// out with no re-deal.
std::string LossLevel()
{
    return GameplayLevel(GameplayCard(1, 300, 300, 3) + GameplayCard(2, 450, 300, 16) +
                             GameplayCard(3, 600, 300, 4) + GameplayCard(4, 750, 300, 18),
                         2, 0, 0, "10 11");
}

std::wstring LabelText(gcGameplay& gameplay, const char* window, int32_t id)
{
    KEL::KCWindow* hud = gameplay.GetHudWindows()->FindWindow(window);
    if (!hud || !hud->GetGui())
        return L"<no window>";
    auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(hud->GetGui()->FindById(id));
    return label ? label->GetText() : L"<no label>";
}

// The shipped HUD, art, fonts and strings around the controller, the
// fixture as the first level of Pack01.
class EndToEnd {
public:
    EndToEnd()
    {
        pugi::xml_document table;
        EXPECT_TRUE(table.load_file((KelTest::SourceDir() / "Resources/data/en/strings.xml").c_str()));
        strings.LoadSpreadsheet(&table);
        SetStringTable(&strings);
        auto device = KEL::Platform::CreateOffscreenDrawDevice(kWidth, kHeight);
        EXPECT_TRUE(device);
        EXPECT_EQ(renderer.Init(std::move(device)), 1);
        renderer.SetMode(kWidth, kHeight, false, false);
        renderer.SetClearColor(0xFF1E5A32);
        stage = std::make_unique<GameplayStage>(
            Edition::kStandard, "<key>gameplay_windows</key><string>gameplay_windows.xml</string>",
            std::vector<std::string>{"data/share/image/gui", "data/share/image/hud", "data/share/image/cards",
                                     "data/share/image/game", "data/share/fonts", "data/share/windows/hud"},
            &renderer);
        faces = stage->repository.GetTexture("data/share/image/cards cards_classic.png");
        stage->stage.sheet.SetTexture(faces);
        stage->stage.mouse = KEL::KS_POINT(-100, -100);
        // The fixtures lie in Pack01 before the scan mounts it.
        KelTest::ResourcesRoot::Write("Pack01/win.xml", WinLevel());
        KelTest::ResourcesRoot::Write("Pack01/loss.xml", LossLevel());
        stage->MakePacks(3, 4);
        gPlayer_Solitaire& player = stage->stage.player;
        player.SetCounterObserver(0, &PostPropertyChangedEvent);
        player.SetPassedTutorial(true);
        player.SetCounter("player_money", 120);
        player.SetCounter("player_joker_amount", 2);
        player.SetCounter("player_shuffle_amount", 1);
        player.SetCounter("player_undo_amount", 0);
        stage->gameplay->RestoreResources();
        stage->gameplay->SetBackground("data/share/image/game pack_background_01.png");
    }
    ~EndToEnd()
    {
        stage->stage.player.SetCounterObserver(0, nullptr);
        stage->gameplay->ReleaseResources();
        stage.reset();
        SetStringTable(nullptr);
        KEL::gRenderer = nullptr;
    }

    // Frames of simulated time until the board is idle, then more frames
    // for the HUD's slides.
    void Settle(int extraFrames = 60)
    {
        EXPECT_TRUE(stage->WaitIdle());
        for (int i = 0; i < extraFrames; ++i)
            stage->Frame();
    }
    void Pair(int32_t a, int32_t b)
    {
        ASSERT_TRUE(stage->WaitIdle());
        stage->Click(stage->Card(a));
        stage->Click(stage->Card(b));
        ASSERT_TRUE(stage->Card(a)->GetDesc().removed) << a;
    }
    KEL::Platform::Image Picture()
    {
        KEL::Platform::Image image;
        EXPECT_EQ(renderer.BeginFrame(), 1);
        stage->gameplay->Draw();
        EXPECT_TRUE(renderer.ReadPixels(image.pixels, image.width, image.height));
        renderer.EndFrame();
        return image;
    }

    KEL::KCStringTable strings;
    KEL::KCRenderer renderer;
    std::unique_ptr<GameplayStage> stage;
    KEL::KCTexture* faces = nullptr;
};

} // namespace

TEST(GameplayEndToEnd, AWonLevelScoresStoresItsResultAndOpensTheNextLevel)
{
    EndToEnd e;
    gcGameplay& gameplay = *e.stage->gameplay;
    ASSERT_TRUE(gameplay.LoadLevel("Pack01 win.xml"));
    e.Settle(90);
    EXPECT_EQ(LabelText(gameplay, "HUD_score", 5), L"Level 1");
    EXPECT_EQ(LabelText(gameplay, "HUD_score", 6), L"First Light");
    EXPECT_EQ(LabelText(gameplay, "HUD_money", 3), L"120");
    EXPECT_TRUE(KelTest::MatchesGolden(e.Picture(), "tests/play/golden/gameplay_level_start.png"));

    e.Pair(5, 6); // the ordinary pair: 10
    e.Pair(1, 2); // 50
    e.Pair(3, 4); // 50
    // Three matches' time less the time their flights took: level 1 is
    // nearly full, the gauge shows it and the multiplier stays 1.
    e.stage->Frame(0.0f);
    EXPECT_EQ(gameplay.GetMultiplier().level, 1);
    EXPECT_GT(gameplay.GetHudValues().GetFloat("multipler_percent"), 0.8f);
    EXPECT_EQ(LabelText(gameplay, "HUD_multiplier", 2), L"1");
    e.Settle();
    EXPECT_EQ(LabelText(gameplay, "HUD_score", 3), L"110");
    EXPECT_EQ(LabelText(gameplay, "HUD_money", 3), L"230");
    EXPECT_EQ(LabelText(gameplay, "HUD_progress", 2), L"4");
    // The level is complete: a strike, stored, the next level opened.
    EXPECT_EQ(e.stage->host.calls, (std::vector<std::string>{"SubmitLeaderboardScores"}));
    const gPackProgress* progress =
        e.stage->stage.player.FindPackProgress("Pack01", gPlayer_Solitaire::kCurrentList);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetLevel(0)->GetProgress(), (std::vector<int32_t>{4}));
    EXPECT_EQ(progress->GetLevelCount(), 2u);
    EXPECT_EQ(e.stage->Counter("player_strike_counter"), 1);
    EXPECT_EQ(e.stage->Counter("player_strike_counter_max"), 1);
    ASSERT_EQ(e.stage->Score()->results.size(), 1u);
    EXPECT_EQ(e.stage->Score()->results[0], std::make_pair(gcCardsBoard::kStrike, 4));
    e.stage->windows->CloseWindow("gameplay_score", true);
    e.Settle(4);
    ASSERT_EQ(e.stage->Finish()->texts.size(), 1u);
    EXPECT_EQ(e.stage->Finish()->texts[0], std::make_pair(std::wstring(L"4/4"), std::wstring(L"4/4")));
}

TEST(GameplayEndToEnd, ALostLevelKeepsTheBetterResultAndEndsTheStrikeRun)
{
    EndToEnd e;
    gcGameplay& gameplay = *e.stage->gameplay;
    gPackProgress* progress = e.stage->stage.player.FindPackProgress("Pack01", gPlayer_Solitaire::kCurrentList);
    ASSERT_NE(progress, nullptr);
    progress->GetLevel(0)->SetProgress({4});
    e.stage->stage.player.OpenNextLevel("Pack01", gPlayer_Solitaire::kCurrentList);
    e.stage->stage.player.SetCounter("player_strike_counter", 3);
    e.stage->stage.player.SetCounter("player_strike_counter_max", 3);
    ASSERT_TRUE(gameplay.LoadLevel("Pack01 loss.xml"));
    e.Settle();
    e.Pair(1, 2);
    ASSERT_TRUE(e.stage->WaitIdle());
    // The first click on the stock deals both its cards; the next finds it
    // empty, and with no re-deal left the level ends.
    for (int i = 0; i < 2; ++i) {
        gameplay.DoAction("level_take_from_add_deck");
        e.Settle(2);
    }
    EXPECT_EQ(e.stage->host.calls, (std::vector<std::string>{"SubmitLeaderboardScores"}));
    EXPECT_EQ(gameplay.GetBoard().GetBallResults(), (std::vector<int32_t>{2}));
    EXPECT_EQ(progress->GetLevel(0)->GetProgress(), (std::vector<int32_t>{4}));
    EXPECT_EQ(progress->GetLevelCount(), 2u);
    EXPECT_EQ(e.stage->Counter("player_strike_counter"), 0);
    EXPECT_EQ(e.stage->Counter("player_strike_counter_max"), 3);
    EXPECT_EQ(LabelText(gameplay, "HUD_score", 3), L"50");
    EXPECT_EQ(LabelText(gameplay, "HUD_progress", 2), L"2");
    e.stage->windows->CloseWindow("gameplay_score", true);
    e.Settle(4);
    ASSERT_EQ(e.stage->Finish()->texts.size(), 1u);
    EXPECT_EQ(e.stage->Finish()->texts[0], std::make_pair(std::wstring(L"4/4"), std::wstring(L"2/4")));
}

TEST(GameplayEndToEnd, TutorialStepsBlockTheHudWindowsByName)
{
    EndToEnd e;
    gcGameplay& gameplay = *e.stage->gameplay;
    ASSERT_TRUE(gameplay.LoadLevel("Pack01 win.xml"));
    e.Settle();
    const std::vector<KEL::KCWindow*>& windows = gameplay.GetHudWindows()->GetAllWindows();
    ASSERT_EQ(windows.size(), 6u);
    gameplay.FilterTutorialStep(3, {"card_1", "card_2", "HUD_buttons"});
    for (KEL::KCWindow* window : windows)
        EXPECT_EQ(window->IsInputBlocked(), window->GetName() != "HUD_buttons") << window->GetName();
    gameplay.DoAction("level_unblock_input");
    for (KEL::KCWindow* window : windows)
        EXPECT_FALSE(window->IsInputBlocked()) << window->GetName();
    gameplay.DoAction("level_block_input");
    for (KEL::KCWindow* window : windows)
        EXPECT_TRUE(window->IsInputBlocked()) << window->GetName();
}

TEST(GameplayEndToEnd, HudButtonsSendTheirCommandsBeforeTheBoardSeesTheClick)
{
    EndToEnd e;
    gcGameplay& gameplay = *e.stage->gameplay;
    ASSERT_TRUE(gameplay.LoadLevel("Pack01 win.xml"));
    e.Settle();
    // The windows read the input state's buttons; it becomes the pointer
    // for the test's length.
    KelTest::HandInput input;
    auto click = [&](int32_t x, int32_t y) {
        // Two moves: the first may be answered by the control the pointer
        // leaves, which ends that walk.
        input.MouseTo(x, y);
        gameplay.OnPointerMove();
        gameplay.OnPointerMove();
        input.Down(1);
        gameplay.OnPointerDown(1);
        input.Up(1);
        gameplay.OnPointerUp(1);
        input.Quiet();
        e.Settle(2);
    };
    // The joker button (two jokers left) arms the joker.
    click(688, 722);
    EXPECT_TRUE(gameplay.IsJokerArmed());
    // The pause button opens the pause window through the game object.
    click(940, 722);
    EXPECT_EQ(e.stage->host.calls,
              (std::vector<std::string>{"OnCommand level_use_joker", "OnCommand level_open gameplay_pause"}));
    EXPECT_NE(e.stage->windows->FindShownWindow("gameplay_pause"), nullptr);
    KEL::gMousePosition = &e.stage->stage.mouse;
}
