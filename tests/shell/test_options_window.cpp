// The options window in the headless game: Cancel re-applies every option
// once, the full-screen row on a small desktop, the way through Help and
// back, the card lists' radio rule, unusable profile volumes, the window
// as committed, and every option, heard and shown, across a restart.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/foundation/app/Application.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/scene/controls/CheckBox.h"
#include "engine/scene/controls/SimpleSlider.h"
#include "engine/scene/gui/GuiRoot.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/periphery/OptionsWindow.h"
#include "game/shell/settings/ScreenMode.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using KelTest::GameDriver;

KEL_TEST_GAME_ROOT();

namespace {

constexpr int32_t kOk = 3;
constexpr int32_t kCancel = 4;
constexpr int32_t kHelp = 5;
constexpr int32_t kFullscreen = 7;
constexpr int32_t kGameCursor = 8;
constexpr int32_t kSoundVolume = 9;
constexpr int32_t kMusicVolume = 10;
constexpr int32_t kFullscreenCaption = 11;
constexpr int32_t kHelpClose = 2;

// Records the option events 0 to 5 in the order they arrive.
class OptionEventLog : public KEL::gListener {
public:
    OptionEventLog()
    {
        for (int32_t id = 0; id <= 5; ++id)
            AddHandler(id, Slot(id), &Record);
        GetEventHub()->AddListener(this);
    }
    ~OptionEventLog() { GetEventHub()->RemoveListener(this); }

    std::vector<int32_t> events;

private:
    // One distinct address per event id inside this object.
    void* Slot(int32_t id) { return &slots_[id]; }
    static void Record(void* slot)
    {
        auto* id = static_cast<Id*>(slot);
        id->log->events.push_back(id->value);
    }
    struct Id {
        OptionEventLog* log;
        int32_t value;
    };
    Id slots_[6] = {{this, 0}, {this, 1}, {this, 2}, {this, 3}, {this, 4}, {this, 5}};
};

NR_WINDOW_OPTIONS* Options(GameDriver& game)
{
    return dynamic_cast<NR_WINDOW_OPTIONS*>(game.Find("options"));
}

KEL::KC_GUI_OBJECT* Control(GameDriver& game, int32_t id)
{
    return game.Find("options")->GetGui()->FindById(id);
}

float GroupVolume(const char* group)
{
    const KEL::KSSoundGroup* found = GetSoundLibrary()->GetGroup(group);
    return found ? found->volume : -1.0f;
}

int gReturns = 0;
void CountReturn(void*)
{
    ++gReturns;
    if (GetGame())
        GetGame()->ShowMainMenu(false);
}

class OptionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.Started()); }
    void TearDown() override { SetScreenModeDesktop(std::nullopt); }

    void ShowOptions()
    {
        game_.Windows().ShowWindow("options", false);
        ASSERT_TRUE(game_.WaitShown("options"));
        ASSERT_NE(Options(game_), nullptr);
    }
    ::testing::AssertionResult Click(const std::string& window, int32_t id)
    {
        game_.MoveTo(1, 1);
        return game_.Click(window, id);
    }

    GameDriver game_;
};

TEST_F(OptionsWindowTest, CancelReappliesEveryOptionOnceInTheGamesOrder)
{
    ShowOptions();
    OptionEventLog log;
    ASSERT_TRUE(Click("options", kCancel));
    ASSERT_TRUE(game_.WaitClosed("options"));
    EXPECT_EQ(log.events, (std::vector<int32_t>{0, 1, 4, 5, 2, 3}));
}

TEST_F(OptionsWindowTest, OnASmallDesktopTheFullScreenRowIsHidden)
{
    SetScreenModeDesktop(KEL::KS_POINT{1280, 720});
    ShowOptions();
    EXPECT_FALSE(Control(game_, kFullscreen)->IsVisible());
    EXPECT_FALSE(Control(game_, kFullscreen)->IsEnabled());
    EXPECT_FALSE(Control(game_, kFullscreenCaption)->IsVisible());
    EXPECT_TRUE(Control(game_, kGameCursor)->IsVisible());
}

TEST_F(OptionsWindowTest, OnADesignSizedDesktopTheFullScreenRowShowsTheSetting)
{
    SetScreenModeDesktop(KEL::KS_POINT{1024, 768});
    ShowOptions();
    auto* box = dynamic_cast<KEL::KC_GUI_CHECKBOX5*>(Control(game_, kFullscreen));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->IsChecked(), IsFullscreen());
}

// Help from the options and back: the changes made before the detour are
// still undone by Cancel, the main menu returns once, and Help opened
// later from the title does not bring the options back.
TEST_F(OptionsWindowTest, ADetourThroughHelpKeepsTheFirstCopyAndLeavesNoHook)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    const bool cursorBefore = player->GetGameCursor();
    gReturns = 0;
    Options(game_)->AddReturnAction(nullptr, &CountReturn);
    game_.Windows().CloseWindow("title", false);
    ShowOptions();

    ASSERT_TRUE(Click("options", kGameCursor));
    EXPECT_EQ(player->GetGameCursor(), !cursorBefore);

    ASSERT_TRUE(Click("options", kHelp));
    ASSERT_TRUE(game_.WaitShown("help"));
    EXPECT_FALSE(game_.IsShown("options"));
    EXPECT_EQ(gReturns, 0);
    ASSERT_TRUE(Click("help", kHelpClose));
    ASSERT_TRUE(game_.WaitShown("options"));
    EXPECT_EQ(gReturns, 0);

    ASSERT_TRUE(Click("options", kCancel));
    ASSERT_TRUE(game_.WaitClosed("options"));
    EXPECT_EQ(player->GetGameCursor(), cursorBefore);
    EXPECT_EQ(gReturns, 1);
    ASSERT_TRUE(game_.WaitShown("title"));

    game_.Windows().ShowWindow("help", false);
    ASSERT_TRUE(game_.WaitShown("help"));
    ASSERT_TRUE(Click("help", kHelpClose));
    ASSERT_TRUE(game_.WaitClosed("help"));
    game_.Passes(30);
    EXPECT_FALSE(game_.IsShown("options"));
    EXPECT_EQ(gReturns, 1);
}

TEST_F(OptionsWindowTest, OkKeepsTheChangesAndSavesThem)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    const bool cursorBefore = player->GetGameCursor();
    ShowOptions();
    ASSERT_TRUE(Click("options", kGameCursor));
    ASSERT_TRUE(Click("options", kOk));
    ASSERT_TRUE(game_.WaitClosed("options"));
    EXPECT_EQ(player->GetGameCursor(), !cursorBefore);
    const std::string saved = KelTest::ReadFile(GameDriver::PlayersFile().string());
    EXPECT_NE(saved.find(cursorBefore ? "game_cursor=\"false\"" : "game_cursor=\"true\""), std::string::npos) << saved;
}

// The radio rule: a click on the checked face keeps it checked; an id the
// list lacks leaves nothing checked and reads as no selection.
TEST_F(OptionsWindowTest, TheCardListsAreRadioListsThatForgetAnUnknownId)
{
    ShowOptions();
    gOptionsPages* faces = Options(game_)->GetFacesList();
    ASSERT_NE(faces, nullptr);
    ASSERT_GE(faces->GetItems().size(), 2u);
    auto checked = [&] {
        std::vector<int32_t> ids;
        for (KEL::KCPagesItem* item : faces->GetItems()) {
            auto* entry = dynamic_cast<gOptionsPagesItem*>(item);
            if (entry && entry->GetCheckBox() && entry->GetCheckBox()->IsChecked())
                ids.push_back(entry->id);
        }
        return ids;
    };
    faces->SelectById(1);
    EXPECT_EQ(checked(), std::vector<int32_t>{1});
    EXPECT_EQ(faces->GetSelectedId(), 1);
    faces->OnItemClick(faces->GetItems()[1]);
    EXPECT_EQ(checked(), std::vector<int32_t>{1});
    faces->OnItemClick(faces->GetItems()[0]);
    EXPECT_EQ(checked(), std::vector<int32_t>{0});
    for (int32_t unknown : {-1, 2, 100500}) {
        faces->SelectById(0);
        faces->SelectById(unknown);
        EXPECT_EQ(checked(), std::vector<int32_t>{}) << unknown;
        EXPECT_EQ(faces->GetSelectedId(), gOptionsPages::kNoSelection) << unknown;
    }
}

TEST_F(OptionsWindowTest, AClickOnAFaceSetsTheProfileAndAnnouncesIt)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    ShowOptions();
    gOptionsPages* faces = Options(game_)->GetFacesList();
    ASSERT_NE(faces, nullptr);
    ASSERT_GE(faces->GetItems().size(), 2u);
    auto* second = dynamic_cast<gOptionsPagesItem*>(faces->GetItems()[1]);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetCheckBox(), nullptr);
    const KEL::KS_VEC3f at = second->GetCheckBox()->GetTransform()->GetWorld().position;
    OptionEventLog log;
    game_.MoveTo(1, 1);
    game_.ClickAt(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
    EXPECT_EQ(player->GetCounters().GetInt("player_faces_id"), 1);
    EXPECT_EQ(faces->GetSelectedId(), 1);
    EXPECT_EQ(log.events, std::vector<int32_t>{5});
    // Again on the same face: it stays the chosen one.
    game_.MoveTo(1, 1);
    game_.ClickAt(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
    EXPECT_EQ(faces->GetSelectedId(), 1);
    EXPECT_TRUE(second->GetCheckBox()->IsChecked());
    EXPECT_EQ(player->GetCounters().GetInt("player_faces_id"), 1);
}

// A hand-edited profile's volumes: not a number takes the template's, and
// values outside 0..1 are held to it, by the sound groups and by the
// sliders.
TEST_F(OptionsWindowTest, UnusableProfileVolumesAreHeldToWhatTheSoundCanTake)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    const float fallback = GetGame()->GetPlayerTemplate().GetSoundVolume();
    struct Row {
        float stored;
        float applied;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Row& row : {Row{nan, fallback}, Row{-1.0f, 0.0f}, Row{2.5f, 1.0f}, Row{0.25f, 0.25f},
                           Row{-std::numeric_limits<float>::infinity(), 0.0f}}) {
        player->SetSoundVolume(row.stored);
        player->SetMusicVolume(row.stored);
        GetEventHub()->Post(KEL::kEventSoundVolumeChanged, false);
        GetEventHub()->Post(KEL::kEventMusicVolumeChanged, false);
        EXPECT_FLOAT_EQ(GroupVolume("sounds"), row.applied) << row.stored;
        EXPECT_FLOAT_EQ(GroupVolume("music"), row.applied) << row.stored;
        ShowOptions();
        auto* sound = dynamic_cast<KEL::KC_GUI_SIMPLE_SLIDER*>(Control(game_, kSoundVolume));
        auto* music = dynamic_cast<KEL::KC_GUI_SIMPLE_SLIDER*>(Control(game_, kMusicVolume));
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(music, nullptr);
        EXPECT_FLOAT_EQ(sound->GetValue(), row.applied) << row.stored;
        EXPECT_FLOAT_EQ(music->GetValue(), row.applied) << row.stored;
        game_.Windows().CloseWindow("options", false);
        ASSERT_TRUE(game_.WaitClosed("options"));
    }
}

TEST_F(OptionsWindowTest, TheWindowLooksAsCommitted)
{
    SetScreenModeDesktop(KEL::KS_POINT{1024, 768});
    game_.Windows().CloseWindow("title", false);
    ShowOptions();
    game_.MoveTo(1, 1);
    game_.Passes(2);
    EXPECT_TRUE(KelTest::MatchesGolden(game_.CaptureFrame(), "tests/shell/golden/options.png"));
}

} // namespace

namespace {

constexpr int kLoopbackRate = 44100;
// A quarter of a second: "btnclick" lasts 0.08 s, so the mix holds all of
// it and then silence.
constexpr int kClickFrames = kLoopbackRate / 4;

// Every sound of the group stopped, so that a mix hears only what the test
// plays next (the music runs from the start).
void StopGroup(const char* name)
{
    const KEL::KSSoundGroup* group = GetSoundLibrary()->GetGroup(name);
    ASSERT_NE(group, nullptr) << name;
    for (const auto& [key, record] : group->records) {
        if (record.sound)
            record.sound->Stop();
    }
}

// "btnclick" played through the sound groups at the group's volume and
// mixed on the loopback device from its start to past its end: the RMS of
// both channels' samples.
double ButtonClickRms()
{
    EXPECT_EQ(GetSoundLibrary()->PlaySound("sounds", "btnclick"), 1);
    std::vector<int16_t> mix(static_cast<size_t>(kClickFrames) * 2);
    EXPECT_EQ(KEL::gSoundDevice->RenderLoopback(mix.data(), kClickFrames), 1);
    double sum = 0.0;
    for (int16_t sample : mix)
        sum += static_cast<double>(sample) * static_cast<double>(sample);
    return std::sqrt(sum / static_cast<double>(mix.size()));
}

// Options set through the window, OK, quit, and the game started again
// over the saved files: every option is applied again from the profile and
// the settings.
TEST(OptionsAcrossARestart, EveryOptionComesBack)
{
    {
        GameDriver game;
        ASSERT_TRUE(game.Started());
        game.Windows().ShowWindow("options", false);
        ASSERT_TRUE(game.WaitShown("options"));
        auto* options = dynamic_cast<NR_WINDOW_OPTIONS*>(game.Find("options"));
        ASSERT_NE(options, nullptr);
        gPlayer_Solitaire* player = GetCurrentPlayer();
        ASSERT_NE(player, nullptr);
        KEL::KC_GUI_ROOT* gui = options->GetGui();
        // The sliders as a drag leaves them, then the window's own buttons.
        dynamic_cast<KEL::KC_GUI_SIMPLE_SLIDER*>(gui->FindById(kSoundVolume))->SetValue(0.25f);
        options->OnButton(kSoundVolume);
        dynamic_cast<KEL::KC_GUI_SIMPLE_SLIDER*>(gui->FindById(kMusicVolume))->SetValue(0.75f);
        options->OnButton(kMusicVolume);
        dynamic_cast<KEL::KC_GUI_CHECKBOX5*>(gui->FindById(kFullscreen))->SetChecked(true, true);
        options->OnButton(kFullscreen);
        dynamic_cast<KEL::KC_GUI_CHECKBOX5*>(gui->FindById(kGameCursor))->SetChecked(false, true);
        options->OnButton(kGameCursor);
        options->GetFacesList()->OnItemClick(options->GetFacesList()->GetItems()[1]);
        player->SetCounter("player_faces_id", options->GetFacesList()->GetSelectedId());
        options->GetBacksList()->OnItemClick(options->GetBacksList()->GetItems()[3]);
        player->SetCounter("player_back_id", options->GetBacksList()->GetSelectedId());
        game.MoveTo(1, 1);
        ASSERT_TRUE(game.Click("options", kOk));
        ASSERT_TRUE(game.WaitClosed("options"));
        EXPECT_EQ(game.Close(), 100500);
    }
    KelTest::GameOptions options;
    options.skipSplashes = true;
    options.keepUserData = true;
    options.desktop = KEL::KS_POINT{1280, 1024};
    options.soundLoopbackRate = kLoopbackRate;
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitUntilRunning());
    ASSERT_TRUE(game.WaitIdle());
    gPlayer_Solitaire* player = GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.75f);
    EXPECT_FLOAT_EQ(GroupVolume("sounds"), 0.25f);
    EXPECT_FLOAT_EQ(GroupVolume("music"), 0.75f);
    for (const auto& [group, volume] : {std::pair{"sounds", 0.25f}, std::pair{"music", 0.75f}}) {
        for (const auto& [name, record] : GetSoundLibrary()->GetGroup(group)->records) {
            ASSERT_NE(record.sound, nullptr) << name;
            EXPECT_FLOAT_EQ(record.sound->GetGain(), volume) << name;
        }
    }
    // What is heard: the click at the restored volume against the same
    // click at full volume.
    ASSERT_NE(KEL::gSoundDevice, nullptr);
    ASSERT_TRUE(KEL::gSoundDevice->IsOpen());
    StopGroup("music");
    StopGroup("sounds");
    const double quarter = ButtonClickRms();
    ASSERT_EQ(GetSoundLibrary()->SetGroupVolume("sounds", 1.0f), 1);
    const double full = ButtonClickRms();
    ASSERT_EQ(GetSoundLibrary()->SetGroupVolume("sounds", 0.25f), 1);
    EXPECT_GT(full, 500.0); // clearly heard, not two silences
    EXPECT_NEAR(quarter / full, 0.25, 0.25 * 0.05) << quarter << " of " << full;
    EXPECT_TRUE(IsFullscreen());
    // The mode the game asked for, and the user copy of the settings.
    EXPECT_TRUE(KEL::KCApplication::Get()->IsFullscreen());
    EXPECT_TRUE(KEL::gRenderer->IsFullscreen());
    const std::string settings = KelTest::ReadFile(GameDriver::UserFolder() / "game.plist");
    const size_t key = settings.find("<key>fullscreen</key>");
    ASSERT_NE(key, std::string::npos) << settings;
    EXPECT_EQ(settings.compare(settings.find('<', key + 21), 5, "<true"), 0) << settings.substr(key, 60);
    ASSERT_NE(KEL::gNativeWindow, nullptr);
    EXPECT_TRUE(KEL::gNativeWindow->IsFullscreen());
    EXPECT_TRUE(KEL::gNativeWindow->KeepsAspect());
    EXPECT_TRUE(KEL::gNativeWindow->IsDesktopFullscreen());
    EXPECT_TRUE(KEL::gNativeWindow->IsSystemCursorShown());
    EXPECT_FALSE(GetGame()->GetCursor().IsEnabled());
    EXPECT_EQ(player->GetCounters().GetInt("player_faces_id"), 1);
    EXPECT_EQ(GetGame()->GetCardSheet().GetBackId(), 3);
    EXPECT_EQ(GetGame()->GetCardSheet().GetTexture(), player->GetFacesTexture());
    // The sheet draws the second face set, not the first one standing in.
    KEL::KCResourceRepository* repository = KEL::gResourceRepository;
    KEL::KCTexture* first = repository->GetTexture(GetCardFaceFile(0));
    KEL::KCTexture* second = repository->GetTexture(GetCardFaceFile(1));
    EXPECT_EQ(GetGame()->GetCardSheet().GetTexture(), second);
    EXPECT_NE(first, second);
    repository->ReleaseTexture(first);
    repository->ReleaseTexture(second);
}

} // namespace
