// The engine's pieces together: the application's loop with the real
// renderer, the sound device on OpenAL Soft's null backend, the sound thread
// and the resource repository serving the game's shipped sounds.
#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Events.h"
#include "engine/platform/MessageBox.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

using namespace KEL;

namespace {

// The shipped sound groups and their files, copied into the test's own
// Resources folder.
class ShippedSounds : public KelTest::ResourcesRoot {
public:
    void BeforePaths() override
    {
        const auto from = KelTest::SourceDir() / "Resources";
        const auto to = Start() / "Resources";
        for (const char* folder : {"data/share/main/other", "data/share/sound", "data/share/music"}) {
            std::filesystem::create_directories(to / folder);
            std::filesystem::copy(from / folder, to / folder, std::filesystem::copy_options::recursive);
        }
    }
};
KEL_TEST_RESOURCES_ROOT_AS(ShippedSounds);

struct LoopState {
    bool withSounds = true;
    KCSoundLibrary* library = nullptr;
    int updates = 0;
    int draws = 0;
    int resets = 0;
    int stopAfter = 0;
    int maxSourcesInUse = 0;
    bool musicPlayingAtEnd = false;
    int sourcesInUseAfterExit = -1;
    std::vector<std::string> messages;
};
LoopState gLoop;

// The game's init: mount the sound folders, read the groups, load them and
// start the music and one effect.
int32_t OnInit(uintptr_t)
{
    KCApplication::Get()->SetDrawCap(60);
    KCApplication::Get()->SetUpdateCap(60);
    if (!gLoop.withSounds)
        return 1;
    for (const char* folder : {"data/share/main/other", "data/share/sound", "data/share/music"})
        if (gResourceRepository->Mount(folder) != 1)
            return -1;
    pugi::xml_document* doc = gResourceRepository->GetXml("data/share/main/other sound.xml");
    if (!doc)
        return -1;
    gLoop.library = new KCSoundLibrary;
    gLoop.library->LoadFromXml(doc->child("sound"));
    gResourceRepository->Release(doc);
    gLoop.library->LoadGroup("music");
    gLoop.library->LoadGroup("sounds");
    if (gLoop.library->PlayPlaylist("music", 2.5f) != 1)
        return -1;
    return gLoop.library->PlaySound("sounds", "card_match");
}

int32_t OnUpdate(uintptr_t)
{
    if (++gLoop.updates >= gLoop.stopAfter)
        KCApplication::Get()->SetRunning(false);
    return 1;
}

// The game's frame: the sound groups tick inside the draw step.
int32_t OnDraw(uintptr_t)
{
    ++gLoop.draws;
    if (gLoop.library)
        gLoop.library->Update();
    if (gLoop.draws % 20 == 0)
        gLoop.library->PlaySound("sounds", "card_fly");
    gLoop.maxSourcesInUse = std::max(gLoop.maxSourcesInUse, GetSoundSourcesInUse());
    return 1;
}

int32_t OnExit(uintptr_t)
{
    const KSSoundGroup* music = gLoop.library->GetGroup("music");
    const KCSound* current = music->records.at(music->current).sound;
    gLoop.musicPlayingAtEnd = current && current->IsMarkedPlaying();
    gLoop.library->UnloadGroup("music");
    gLoop.library->UnloadGroup("sounds");
    delete gLoop.library;
    gLoop.library = nullptr;
    gResourceRepository->CollectGarbage();
    for (const char* folder : {"data/share/main/other", "data/share/sound", "data/share/music"})
        gResourceRepository->Unmount(folder);
    gLoop.sourcesInUseAfterExit = GetSoundSourcesInUse();
    KCApplication::Get()->Shutdown();
    return 1;
}

int32_t OnDeviceReset(uintptr_t) { return ++gLoop.resets; }

class EngineLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        gLoop = LoopState{};
        Platform::SetMessageCapture(
            [](const std::string& caption, const std::string& text) { gLoop.messages.push_back(caption + ": " + text); });
        slots_ = {{&AppInit, &OnInit}, {&AppUpdate, &OnUpdate}, {&AppDraw, &OnDraw},
                  {&AppExit, &OnExit}, {&AppDeviceReset, &OnDeviceReset}};
        for (auto& [slot, function] : slots_)
            *slot = KCCallback::Create(function, nullptr, 0);
    }
    void TearDown() override
    {
        for (auto& [slot, function] : slots_) {
            delete *slot;
            *slot = nullptr;
        }
        Platform::SetMessageCapture({});
    }

    std::vector<std::pair<KCCallback**, KCCallback::Function>> slots_;
};

} // namespace

TEST_F(EngineLoopTest, GameLoopRunsWithSoundOnTheNullBackend)
{
    Platform::SimulatedTime time;
    gLoop.stopAfter = 180; // three simulated seconds
    KCApplication* app = KCApplication::Get();
    ASSERT_EQ(app->Create(""), 1);
    EXPECT_TRUE(gLoop.messages.empty()) << gLoop.messages.front();
    app->Run();

    EXPECT_EQ(gLoop.updates, 180);
    EXPECT_GT(gLoop.draws, 150);
    // The music and the effects held sources, and the music was still
    // playing when the loop ended: no OpenAL error stopped it.
    EXPECT_GE(gLoop.maxSourcesInUse, 2);
    EXPECT_TRUE(gLoop.musicPlayingAtEnd);
    // Unloading the groups gave every source back, and Shutdown cleared
    // the platform objects.
    EXPECT_EQ(gLoop.sourcesInUseAfterExit, 0);
    EXPECT_EQ(gSoundDevice, nullptr);
    EXPECT_EQ(gRenderer, nullptr);
}

TEST_F(EngineLoopTest, RenderDeviceResetFromTheSystemResetsTheRenderer)
{
    Platform::SimulatedTime time;
    gLoop.withSounds = false;
    KCApplication* app = KCApplication::Get();
    ASSERT_EQ(app->Create(""), 1);
    app->SetDrawCap(0);
    app->SetUpdateCap(0);
    const int resetsAtStart = gLoop.resets;
    auto pass = [&] {
        time.Advance(16);
        app->UpdateStep();
        app->DrawStep();
    };
    pass();
    const int drawsBefore = gLoop.draws;

    Platform::Event reset;
    reset.type = Platform::EventType::RenderDeviceReset;
    ASSERT_TRUE(Platform::PushEvent(reset));
    pass(); // the pump hands the reset to the renderer; this pass's frame resets it
    pass();
    EXPECT_EQ(gLoop.resets, resetsAtStart + 1);
    EXPECT_EQ(gLoop.draws, drawsBefore + 1);
    EXPECT_EQ(gRenderer->GetDeviceState(), KCRenderer::DeviceState::Working);

    app->Shutdown();
}
