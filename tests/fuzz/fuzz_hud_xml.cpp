// layer: game_play
// Any bytes as a HUD window file: the HUD factory makes the window its
// `_type` names (or none), the window gets its links, restores its
// resources from a small Resources folder and is shown; then the level's
// events reach it in an order the input picks (values changing with every
// kind of value, level starts, pairs and chain cards removed and restored,
// deals and their undo, add deck empty, bonuses, level complete), mixed
// with updates, button clicks, hides, shows, releases and draws, before it
// is deleted. Nothing may be read or written out of bounds, no arithmetic
// may be undefined and no reference may be left behind.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/Image.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "engine/scene/windows/Window.h"
#include "game/play/cards/Card.h"
#include "game/play/hud/HudBase.h"
#include "game/play/hud/HudWindowFactory.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "tests/fuzz/FuzzGui.h"
#include "tests/fuzz/FuzzResources.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

KEL::KCRenderer* gFuzzRenderer = nullptr;
// The renderer owns the device once Init has taken it, and gLog is only a second pointer to it,
// kept so that the log can be cleared. All four objects are made once and serve every input.
KEL::Platform::RecordingDrawDevice* gLog = nullptr;
KEL::KCResourceRepository* gRepository = nullptr;
KEL::KCInput* gFuzzInput = nullptr;

// Seconds per update, from no time at all to 1.3 s, so a timer can pass a whole second in a single
// step.
const float kDeltas[] = {0.0f, 1.0f / 60.0f, 0.12f, 0.4f, 1.3f};
const char* const kNames[] = {"player_money", "player_joker_amount", "player_shuffle_amount", "player_undo_amount",
                              "score_earned", "score_start", "actions", "multipler_percent", "multipler_value",
                              "name_level", "name_pack", "store.joker.price", "a|b", ""};

// Every HUD picture name the shipped windows use, as a checker.
void WriteHudTextures(const std::string& folder)
{
    // The window file names its pictures freely; one that is not in this list or in the gui folder
    // finds no file behind it.
    static const char* const kTextureNames[] = {
        "hud_panel_score.png", "hud_panel_level.png", "hud_panel_money.png", "hud_panel_small.png",
        "hud_multiplier_strip.png", "hud_bonus_bar.png", "hud_coin.png", "hud_count_badge.png",
        "hud_button_joker.png", "hud_button_shuffle.png", "hud_button_undo.png", "hud_button_pause.png",
        "hud_bowling_box.png", "hud_bowling_pins.png", "hud_special_pulse.png", "hud_bonus_burst.png"};
    std::filesystem::create_directories(folder);
    KEL::Platform::Image image;
    image.width = 64;
    image.height = 32;
    image.pixels.resize(64 * 32);
    // Colours change every 8 pixels. A row of 64 holds eight such runs, so each row starts with
    // the same colour: pixels 0 to 7 are 0x80FF8000, pixels 8 to 15 are 0xFFFFFFFF.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (i / 8) % 2 ? 0xFFFFFFFFu : 0x80FF8000u;
    for (const char* name : kTextureNames) {
        if (!KEL::Platform::SavePng(folder + "/" + name, image))
            std::abort();
    }
}

// One value change, of a kind the input picks.
void ChangeValue(KEL::gPlist& values, gPlayer_Solitaire& player, KelFuzz::Steps& steps)
{
    const std::string name = kNames[steps.Next() % std::size(kNames)];
    // The lowest value is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    static const int32_t kInts[] = {0, 1, 2, 30, -1, -5, 2147483647, -2147483647 - 1};
    // 3e9f lies above the int32_t maximum, so code that casts it without a range check would be
    // undefined; 1e-30f is tiny but not zero.
    static const float kFloats[] = {0.0f, 0.35f, 0.999f, 1.0f, -0.5f, 3e9f, 1e-30f};
    switch (steps.Next() % 4) {
    case 0:
        // rfind with position 0 matches only at the start of the name. Integers for player_ names
        // go to the player's counters and skip the plist; the other kinds write even those names
        // to the plist, so player_money can also turn up there as text.
        if (name.rfind("player_", 0) == 0) {
            player.SetCounter(name, kInts[steps.Next() % std::size(kInts)]);
            break;
        }
        values.SetInt(name, kInts[steps.Next() % std::size(kInts)]);
        break;
    case 1: values.SetFloat(name, kFloats[steps.Next() % std::size(kFloats)]); break;
    case 2: values.SetString(name, steps.Next() % 2 ? "Level 3" : ""); break;
    default: values.SetBool(name, steps.Next() % 2 == 0); break;
    }
}

// Two of the twelve draws change a value, two update the window and the rest send one event or
// click each. The function is called in each stage of the window's life, so it assumes nothing
// about the window being visible or having its resources.
void Drive(KEL::KCWindow& window, KEL::KCEventHub& hub, KEL::gPlist& values, gPlayer_Solitaire& player,
           std::vector<std::unique_ptr<gcCard>>& cards, KelFuzz::Steps& steps, int count)
{
    // Needs at least one card, since the remainder by an empty list would divide by zero.
    auto card = [&]() { return cards[steps.Next() % cards.size()].get(); };
    for (int i = 0; i < count; ++i) {
        switch (steps.Next() % 12) {
        case 0:
        case 1: ChangeValue(values, player, steps); break;
        case 2: hub.Post(KEL::kEventLevelStarted, false); break;
        // Both cards can be the same one. The compiler chooses which argument is evaluated first,
        // so a replay built with another compiler may swap the two.
        case 3: hub.DispatchCardPairEvent(KEL::kEventPairRemoved, false, card(), card()); break;
        case 4: hub.DispatchCardPairEvent(KEL::kEventPairRestored, false, card(), card()); break;
        case 5:
            hub.DispatchCardEvent(steps.Next() % 2 ? KEL::kEventChainCardRemoved : KEL::kEventChainCardRestored, false,
                                  card());
            break;
        case 6:
            hub.Post(steps.Next() % 2 ? KEL::kEventAddDeckDealBegins : KEL::kEventAddDeckDealUndone, false);
            break;
        case 7: {
            static const int32_t kPlain[] = {KEL::kEventAddDeckEmpty, KEL::kEventLevelComplete};
            hub.Post(kPlain[steps.Next() % std::size(kPlain)], false);
            break;
        }
        case 8: hub.DispatchUIntEvent(KEL::kEventBonusReached, false, steps.Next() % 100); break;
        // Gives -2 to 17, so ids below zero are clicked too. The cast comes before the subtraction
        // to keep it signed.
        case 9: window.OnButton(static_cast<int32_t>(steps.Next() % 20) - 2); break;
        default:
            // Update takes no argument; the step length travels through this global, which keeps
            // its last value until someone sets it again.
            KEL::gFrameDelta = kDeltas[steps.Next() % std::size(kDeltas)];
            window.Update();
            break;
        }
    }
}

void Draw(KEL::KCWindow& window)
{
    gFuzzRenderer->BeginFrame();
    window.Draw();
    gFuzzRenderer->EndFrame();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Folder names are appended directly to this path, so it has to end with a separator. The
    // files are written before the folders are mounted.
    const std::string resources = KelFuzz::PrepareResources();
    KelFuzz::WriteGuiResources(resources + "gui");
    WriteHudTextures(resources + "hud");
    gFuzzRenderer = new KEL::KCRenderer;
    auto device = std::make_unique<KEL::Platform::RecordingDrawDevice>(1024, 768);
    // The pointer is taken before the move, which leaves device empty.
    gLog = device.get();
    gFuzzRenderer->Init(std::move(device));
    KEL::gRenderer = gFuzzRenderer;
    gRepository = new KEL::KCResourceRepository;
    // Mount returns 1 for success. Without both folders every input would run without its
    // pictures, so the run stops here.
    if (gRepository->Mount("gui") != 1 || gRepository->Mount("hud") != 1)
        std::abort();
    KEL::gResourceRepository = gRepository;
    gFuzzInput = new KEL::KCInput;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    // The step sequence depends only on the length and the first 64 bytes, so an input always
    // replays the same way. The arithmetic wraps modulo 2^32: a length of 2 starts from 1013904226
    // before the bytes are mixed in. An empty input starts from 0.
    KelFuzz::Steps steps{static_cast<uint32_t>(size) * 2654435761u};
    for (size_t i = 0; i < size && i < 64; ++i)
        steps.seed = steps.seed * 31u + data[i];
    gFuzzInput->NewFrame();
    gFuzzInput->mousePosition = KEL::KS_POINT(static_cast<int>(steps.Next() % 1024), static_cast<int>(steps.Next() % 768));
    // The previous input leaves its last delta here.
    KEL::gFrameDelta = 0.0f;
    {
        // Hub, player, values, links and cards are declared before the window, so they outlive it
        // even if the block is left early.
        KEL::KCEventHub hub;
        SetEventHub(&hub);
        gPlayer_Solitaire player;
        SetCurrentPlayer(&player);
        // Counters and HUD values report through the same callback, so ChangeValue needs no event
        // of its own.
        player.SetCounterObserver(0, &PostPropertyChangedEvent);
        KEL::gPlist values;
        values.SetChangeCallback(0, &PostPropertyChangedEvent);
        gHudLinks links;
        links.hudValues = &values;
        links.sendCommand = [](const std::string&) {};
        // "store.joker.price" gets "40"; a link without the store. prefix gets no value, which the
        // window has to cope with.
        links.storeValue = [](const std::string& link) -> std::optional<std::string> {
            if (link.rfind("store.", 0) == 0)
                return std::string("40");
            return std::nullopt;
        };
        std::vector<std::unique_ptr<gcCard>> cards;
        for (int i = 0; i < 4; ++i) {
            cards.push_back(std::make_unique<gcCard>(nullptr, nullptr));
            gcCardDesc desc;
            desc.id = i;
            // Cards 0 and 2 are special, 1 and 3 are not, so pair and chain events arrive with
            // both kinds.
            desc.isSpecial = i % 2 == 0;
            cards.back()->SetDesc(desc);
        }

        // The factory may return null, and then the whole life cycle below is skipped. Otherwise
        // the window belongs to this pointer.
        std::unique_ptr<KEL::KCWindow> window(CreateHudWindow(&document));
        if (window) {
            // Only windows derived from gcHUD_Base take links. One draw in four passes null
            // instead, so a HUD must also run without them.
            if (auto* hud = dynamic_cast<gcHUD_Base*>(window.get()))
                hud->SetLinks(steps.Next() % 4 ? &links : nullptr);
            window->RestoreResources();
            window->Show(steps.Next() % 3 == 0);
            Drive(*window, hub, values, player, cards, steps, 60);
            Draw(*window);
            window->Hide(steps.Next() % 2 == 0);
            Drive(*window, hub, values, player, cards, steps, 20);
            window->ReleaseResources(steps.Next() % 2 == 0);
            // Events keep coming after the release, so handlers must not count on textures being
            // there.
            Drive(*window, hub, values, player, cards, steps, 10);
            // Here the window is shown before its resources return, the reverse of the first time.
            window->Show(steps.Next() % 2 == 0);
            window->RestoreResources();
            Drive(*window, hub, values, player, cards, steps, 30);
            Draw(*window);
            window->ReleaseResources(true);
            // The window goes while the hub and the player are still installed, because its
            // destructor may still need them.
            window.reset();
        }
        SetCurrentPlayer(nullptr);
        SetEventHub(nullptr);
    }
    // Nothing stays counted once the window is gone.
    gRepository->WalkFolderEntries([](const KEL::KCResourceEntry& entry) {
        // The count is tested before the collection, so a reference the window forgot to give back
        // shows up here.
        if (entry.GetReferenceCount() != 0)
            std::abort();
    });
    gRepository->CollectGarbage();
    // The device lives across inputs, so its log would otherwise keep growing.
    gLog->ClearLog();
    return 0;
}
