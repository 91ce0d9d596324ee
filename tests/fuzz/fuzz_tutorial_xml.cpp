// layer: kel_scene
// Any bytes as a tutorial document: its first element's children become
// steps (with their GUIs over a small Resources folder), then a run of step
// requests (open, begin, complete, cancel, skip, rewind, pause, resume,
// players handed over, taken away and deleted) and mouse input, with a
// delegate that answers skip requests and calls the tutorial back from its
// callbacks; the steps are restored, drawn on the recording device,
// released and deleted, with nothing read or written out of bounds, no
// undefined arithmetic, no step index out of range and no texture
// reference left behind.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/Image.h"
#include "engine/scene/players/Player.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "tests/fuzz/FuzzRenderer.h"
#include "tests/fuzz/FuzzGui.h"
#include "tests/fuzz/FuzzResources.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

namespace {

KEL::KCResourceRepository* gRepository = nullptr;
KEL::KCInput* gFuzzInput = nullptr;
KEL::KCStringTable* gTable = nullptr;
KEL::KCSoundLibrary* gSounds = nullptr;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The indices always name a step or none, and the current step is the one
// at the current index.
void CheckState(const KEL::KCTutorial& tutorial)
{
    const int32_t count = tutorial.GetStepCount();
    Check(tutorial.GetCurrentIndex() >= -1 && tutorial.GetCurrentIndex() < count);
    Check(tutorial.GetLastIndex() >= -1 && tutorial.GetLastIndex() < count);
    Check(tutorial.GetCurrentStep() == tutorial.GetStep(tutorial.GetCurrentIndex()));
}

class Fuzzer;

class CallingDelegate : public KEL::KITutorialDelegate {
public:
    explicit CallingDelegate(Fuzzer& fuzzer) : fuzzer_(fuzzer) {}
    void OnStepBegin(KEL::KCTutorialStep* step) override { Told(step); }
    void OnStepCancel(KEL::KCTutorialStep* step) override { Told(step); }
    void OnStepComplete(KEL::KCTutorialStep* step) override { Told(step); }
    int32_t OnSkipRequest() override;
    void OnFinished() override;

private:
    void Told(KEL::KCTutorialStep* step);
    Fuzzer& fuzzer_;
};

class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed) : steps_{seed}, delegate_(*this) {}

    KEL::KCTutorial tutorial;

    // Most runs start as the game does: a player who has not passed, the
    // textures restored and the first step opened.
    void Load(const pugi::xml_node& element)
    {
        tutorial.SetDelegate(&delegate_);
        tutorial.SetSoundLibrary(gSounds);
        tutorial.LoadSteps(element, gTable);
        if (steps_.Next() % 4 != 0) {
            player_ = std::make_unique<KEL::KCPlayer>();
            tutorial.SetPlayer(player_.get());
            tutorial.RestoreResources();
            tutorial.OpenStep(0);
        }
        CheckState(tutorial);
    }

    // One request, input event or draw.
    void Act()
    {
        const int32_t count = tutorial.GetStepCount();
        const int32_t index = static_cast<int32_t>(steps_.Next() % static_cast<uint32_t>(count + 3)) - 1;
        KEL::KCInput& input = *gFuzzInput;
        switch (steps_.Next() % 18) {
        case 0: tutorial.OpenStep(index); break;
        case 1: tutorial.BeginStep(index); break;
        case 2: tutorial.CompleteCurrent(); break;
        case 3: tutorial.CancelCurrent(); break;
        case 4: tutorial.Skip(); break;
        case 5: tutorial.RewindToCheckpoint(); break;
        case 6: (steps_.Next() % 2) ? tutorial.Pause() : tutorial.Resume(); break;
        case 7: HandPlayer(); break;
        case 8: tutorial.RestoreResources(); break;
        case 9:
            if (KEL::KCTutorialStep* step = tutorial.GetStep(index))
                step->ReleaseResources();
            break;
        case 10:
            KelFuzz::InstallRenderer().renderer->BeginFrame();
            tutorial.Draw();
            KelFuzz::InstallRenderer().EndFrame();
            break;
        case 11:
            input.NewFrame();
            input.mousePosition = KEL::KS_POINT(static_cast<int>(steps_.Next() % 1100) - 40,
                                                static_cast<int>(steps_.Next() % 840) - 40);
            tutorial.OnMouseMove();
            break;
        case 12:
            input.NewFrame();
            input.mousePosition = Place();
            tutorial.OnMouseMove();
            break;
        case 13:
            input.NewFrame();
            input.OnKeyDown(1, 0);
            tutorial.OnMouseDown();
            break;
        case 14:
            input.NewFrame();
            input.OnKeyUp(1);
            tutorial.OnMouseUp();
            break;
        default: // a whole click on one of the seeds' places
            input.NewFrame();
            input.mousePosition = Place();
            tutorial.OnMouseMove();
            input.NewFrame();
            input.OnKeyDown(1, 0);
            tutorial.OnMouseDown();
            input.NewFrame();
            input.OnKeyUp(1);
            tutorial.OnMouseUp();
            break;
        }
        CheckState(tutorial);
    }

    // What the delegate does when told something: now and then one more
    // request, never more than two calls deep.
    void Callback()
    {
        CheckState(tutorial);
        if (depth_ >= 2 || steps_.Next() % 4 != 0)
            return;
        ++depth_;
        Act();
        --depth_;
    }
    int32_t Answer() { return static_cast<int32_t>(steps_.Next() % 3); }

    void Finish()
    {
        tutorial.SetPlayer(nullptr);
        for (int32_t i = 0; i < tutorial.GetStepCount(); ++i)
            tutorial.GetStep(i)->ReleaseResources();
    }

private:
    // Where the seeds put their controls.
    KEL::KS_POINT Place()
    {
        static const KEL::KS_POINT kPlaces[] = {{600, 280}, {40, 40}, {300, 200}, {0, 0}, {512, 384}};
        return kPlaces[steps_.Next() % std::size(kPlaces)];
    }

    // A profile handed over, none, or the held profile deleted after the
    // tutorial was handed none, as the players window does.
    void HandPlayer()
    {
        switch (steps_.Next() % 4) {
        case 0:
            tutorial.SetPlayer(nullptr);
            player_.reset();
            break;
        case 1: tutorial.SetPlayer(nullptr); break;
        default:
            if (!player_) {
                player_ = std::make_unique<KEL::KCPlayer>();
                player_->SetPassedTutorial(steps_.Next() % 4 == 0);
            }
            tutorial.SetPlayer(player_.get());
            break;
        }
    }

    KelFuzz::Steps steps_;
    CallingDelegate delegate_;
    std::unique_ptr<KEL::KCPlayer> player_;
    int depth_ = 0;
};

void CallingDelegate::Told(KEL::KCTutorialStep* step)
{
    Check(step != nullptr);
    Check(fuzzer_.tutorial.GetStep(step->GetIndex()) == step);
    fuzzer_.Callback();
}

int32_t CallingDelegate::OnSkipRequest()
{
    fuzzer_.Callback();
    return fuzzer_.Answer();
}

void CallingDelegate::OnFinished()
{
    fuzzer_.Callback();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string resources = KelFuzz::PrepareResources();
    KelFuzz::WriteGuiResources(resources + "gui");
    KelFuzz::InstallRenderer();
    gRepository = new KEL::KCResourceRepository;
    if (gRepository->Mount("gui") != 1)
        std::abort();
    KEL::gResourceRepository = gRepository;
    gFuzzInput = new KEL::KCInput;
    pugi::xml_document sheet;
    sheet.load_string("<Workbook><Worksheet><Table><Row><Cell><Data>a</Data></Cell><Cell><Data>a%s</Data></Cell>"
                      "</Row></Table></Worksheet></Workbook>");
    gTable = new KEL::KCStringTable;
    gTable->LoadSpreadsheet(&sheet);
    // A group whose records have no sound: the close button's sound is
    // asked for and nothing plays.
    pugi::xml_document sounds;
    sounds.load_string("<sound><group name='sounds'><s name='tutorial_close' path='none.ogg'/></group></sound>");
    gSounds = new KEL::KCSoundLibrary;
    gSounds->LoadFromXml(sounds.child("sound"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    uint32_t seed = static_cast<uint32_t>(size) * 2654435761u;
    for (size_t i = 0; i < size && i < 64; ++i)
        seed = seed * 31u + data[i];
    std::fill(std::begin(gFuzzInput->keyStates), std::end(gFuzzInput->keyStates), KEL::kKeyUp);
    gFuzzInput->NewFrame();
    gFuzzInput->mousePosition = KEL::KS_POINT();
    KEL::gFrameDelta = 0.016f;
    {
        Fuzzer fuzzer(seed);
        fuzzer.Load(document.first_child());
        for (int i = 0; i < 96; ++i)
            fuzzer.Act();
        fuzzer.Finish();
    }
    // Nothing stays counted once the steps are gone.
    gRepository->WalkFolderEntries([](const KEL::KCResourceEntry& entry) {
        if (entry.GetReferenceCount() != 0)
            std::abort();
    });
    gRepository->CollectGarbage();
    return 0;
}
