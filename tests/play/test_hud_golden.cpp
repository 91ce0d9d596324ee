// The shipped HUD at a level's start, drawn headless on SDL's software
// renderer and compared with a committed picture: the HUD container loads
// the shipped window list over copies of the HUD and GUI art, the fonts and
// the strings, shows every window, and the level's values arrive as the
// level controller posts them (event 18) before the frame is drawn.
//
// The bowling list is drawn the same way, in a tenth frame with three
// balls.
//
// To make the pictures again after a deliberate change, run the test with
// KEL_UPDATE_GOLDEN=1; it then writes tests/play/golden/hud_level_start.png
// and hud_bowling.png instead of comparing. Look at them before committing.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/cards/Card.h"
#include "game/play/hud/HudContainer.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kFrame = 1.0f / 60.0f;

// The shipped HUD of a window list at level start, after `play` has run
// on the hub, the level's values and the player's counters, drawn and
// compared with the golden picture.
template <typename Play>
void CheckShippedHud(const char* list, const char* golden, Play play)
{
    KelTest::ResourcesRoot::Clear();
    const char* const folders[] = {KelTest::kGuiArtFolder, KelTest::kFontFolder, "data/share/image/hud",
                                   "data/share/windows/hud", "data/share/main/other", "data/en"};
    KCResourceRepository repository;
    for (const char* folder : folders) {
        KelTest::CopyShippedFolder(folder);
        ASSERT_EQ(repository.Mount(folder), 1) << folder;
    }
    gResourceRepository = &repository;

    auto device = Platform::CreateOffscreenDrawDevice(kWidth, kHeight);
    ASSERT_TRUE(device);
    KCRenderer renderer;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    renderer.SetMode(kWidth, kHeight, false, false);
    renderer.SetClearColor(0xFF1E5A32);
    gRenderer = &renderer;
    KS_POINT mouse(-100, -100);
    gMousePosition = &mouse;

    KCStringTable strings;
    strings.LoadSpreadsheet(repository.GetXml("strings.xml"));
    SetStringTable(&strings);
    KCFontMap fonts;
    {
        pugi::xml_document map;
        ASSERT_TRUE(map.load_string(
            "<fonts><font name=\"sans_24\" texture=\"dejavu_sans_24.png\" xml=\"dejavu_sans_24.xml\"/></fonts>"));
        fonts.LoadFromXml(map.first_child());
    }
    SetFontMap(&fonts);
    KCEventHub hub;
    SetEventHub(&hub);
    gPlayer_Solitaire player;
    SetCurrentPlayer(&player);
    player.SetCounterObserver(0, &PostPropertyChangedEvent);
    gPlist values;
    values.SetChangeCallback(0, &PostPropertyChangedEvent);

    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    {
        gHudLinks links;
        links.hudValues = &values;
        gcHudContainer hud;
        hud.Create(links);
        ASSERT_TRUE(hud.LoadWindowList(list));
        hud.PreloadAll();
        hud.ShowAll();
        hub.Post(kEventLevelStarted, false);
        // The level's values as a level start publishes them.
        values.SetString("name_level", "Level 3");
        values.SetString("name_pack", "Garden Path");
        values.SetInt("score_start", 120);
        values.SetInt("score_earned", 0);
        values.SetInt("actions", 0);
        values.SetFloat("multipler_percent", 0.35f);
        values.SetInt("multipler_value", 1);
        player.SetCounter("player_joker_amount", 2);
        player.SetCounter("player_shuffle_amount", 1);
        player.SetCounter("player_slots_amount", 0);
        player.SetCounter("player_money", 120);
        player.SetCounter("player_undo_amount", 0);
        play(hub, values, player);
        for (int i = 0; i < 90; ++i) {
            gFrameDelta = kFrame;
            hud.GetManager()->Update();
        }
        gFrameDelta = 0.0f;

        ASSERT_EQ(renderer.BeginFrame(), 1);
        hud.GetManager()->Draw();
        ASSERT_TRUE(renderer.ReadPixels(pixels, width, height));
        renderer.EndFrame();
        hud.Destroy();
    }
    SetCurrentPlayer(nullptr);
    SetEventHub(nullptr);
    SetFontMap(nullptr);
    SetStringTable(nullptr);
    gMousePosition = nullptr;
    fonts.ReleaseTextures();
    repository.CollectGarbage();
    gRenderer = nullptr;
    gResourceRepository = nullptr;

    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    Platform::Image actual;
    actual.width = width;
    actual.height = height;
    actual.pixels = pixels;
    EXPECT_TRUE(KelTest::MatchesGolden(actual, golden));
}

TEST(HudGolden, ShippedHudAtLevelStartMatchesTheCommittedImage)
{
    CheckShippedHud("gameplay_windows.xml", "tests/play/golden/hud_level_start.png",
                    [](KCEventHub&, gPlist&, gPlayer_Solitaire&) {});
}

// The bowling list in a tenth frame: a strike, then a second ball of 2 and
// a third ball begun; two ball boxes with 10 and 2, every pin down.
TEST(HudGolden, ShippedBowlingHudMatchesTheCommittedImage)
{
    CheckShippedHud("gameplay_windows_bowling.xml", "tests/play/golden/hud_bowling.png",
                    [](KCEventHub& hub, gPlist& values, gPlayer_Solitaire& player) {
                        gcCard special(nullptr, nullptr);
                        gcCardDesc desc;
                        desc.isSpecial = true;
                        special.SetDesc(desc);
                        gcCard plain(nullptr, nullptr);
                        for (int i = 0; i < 5; ++i)
                            hub.DispatchCardPairEvent(kEventPairRemoved, false, &special, &special);
                        hub.Post(kEventAddDeckEmpty, false);
                        hub.DispatchCardPairEvent(kEventPairRemoved, false, &special, &plain);
                        hub.DispatchCardPairEvent(kEventPairRemoved, false, &special, &plain);
                        hub.Post(kEventAddDeckEmpty, false);
                        values.SetInt("score_earned", 730);
                        values.SetInt("actions", 7);
                        values.SetFloat("multipler_percent", 0.8f);
                        values.SetInt("multipler_value", 3);
                        player.SetCounter("player_undo_amount", 1);
                    });
}

} // namespace
