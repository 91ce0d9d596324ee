// layer: kel_scene
// Any bytes as a window file and as a pages element: a simple window loads
// the document element (attributes, GUI, background, bots, sounds,
// settings), restores its resources from a small Resources folder, shows
// itself (at once or with its effect), takes updates, mouse moves, key and
// button presses and releases, is drawn, hides (twice), is released during
// its hide and deleted; pages load the `pages` child (or the document
// element), are laid out inside the window, dragged, turned, ticked and
// drawn. Nothing may be read or written out of bounds, no arithmetic may be
// undefined and no reference may be left behind.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Image.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/StockWindows.h"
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

KEL::KCRenderer* gFuzzRenderer = nullptr;
KEL::Platform::RecordingDrawDevice* gLog = nullptr;
KEL::KCResourceRepository* gRepository = nullptr;
KEL::KCInput* gFuzzInput = nullptr;
KEL::Platform::SimulatedTime* gTime = nullptr;
KEL::KCFrameClock* gClock = nullptr;

const float kDeltas[] = {0.0f, 1.0f / 60.0f, 0.12f, 0.4f, 1.3f};

void MoveMouse(KelFuzz::Steps& steps)
{
    gFuzzInput->mousePosition =
        KEL::KS_POINT(static_cast<int>(steps.Next() % 1200) - 80, static_cast<int>(steps.Next() % 900) - 60);
}

// One step of the frame loop for the window and its pages.
void DriveWindow(KEL::KCWindow& window, KEL::KCPages& pages, KelFuzz::Steps& steps, int count)
{
    static const int kKeys[] = {1, 1, 1, 2, 4, 8, 13, 37, 39, 46, 65};
    static const char32_t kTyped[] = {0, U'a', U'?', U'|', 0x01};
    KEL::KCInput& input = *gFuzzInput;
    for (int i = 0; i < count; ++i) {
        const uint32_t r = steps.Next();
        input.NewFrame();
        switch (r % 7) {
        case 0:
            MoveMouse(steps);
            window.OnMouseMove();
            pages.Process(KEL::kEventMouseMove, 0, 0, 0, 0);
            break;
        case 1: {
            const int key = kKeys[steps.Next() % std::size(kKeys)];
            input.OnKeyDown(key, kTyped[steps.Next() % std::size(kTyped)]);
            window.OnMouseDown(key);
            pages.Process(KEL::kEventMouseDown, 0, 0, 0, static_cast<uintptr_t>(key));
            break;
        }
        case 2: {
            const int key = kKeys[steps.Next() % std::size(kKeys)];
            input.OnKeyUp(key);
            window.OnMouseUp(key);
            pages.Process(KEL::kEventMouseUp, 0, 0, 0, static_cast<uintptr_t>(key));
            break;
        }
        case 3:
            switch (steps.Next() % 4) {
            case 0: pages.NextPage(); break;
            case 1: pages.PrevPage(); break;
            case 2: pages.JumpToPage(static_cast<int32_t>(steps.Next() % 5) - 1); break;
            default: pages.SetDrawCurrentPageOnly(steps.Next() % 2 == 0); break;
            }
            break;
        default:
            gTime->Advance(steps.Next() % 700);
            gClock->Tick();
            KEL::gFrameDelta = kDeltas[steps.Next() % std::size(kDeltas)];
            window.Update();
            pages.Process(KEL::kEventTick, 0, 0, 0, 0);
            break;
        }
    }
}

void DrawBoth(KEL::KCWindow& window, KEL::KCPages& pages)
{
    gFuzzRenderer->BeginFrame();
    window.Draw();
    pages.Process(KEL::kEventDraw, 0, 0, 0, 0);
    gFuzzRenderer->EndFrame();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string resources = KelFuzz::PrepareResources();
    KelFuzz::WriteGuiResources(resources + "gui");
    gFuzzRenderer = new KEL::KCRenderer;
    auto device = std::make_unique<KEL::Platform::RecordingDrawDevice>(1024, 768);
    gLog = device.get();
    gFuzzRenderer->Init(std::move(device));
    KEL::gRenderer = gFuzzRenderer;
    gRepository = new KEL::KCResourceRepository;
    if (gRepository->Mount("gui") != 1)
        std::abort();
    KEL::gResourceRepository = gRepository;
    gFuzzInput = new KEL::KCInput;
    gTime = new KEL::Platform::SimulatedTime(1000);
    gClock = new KEL::KCFrameClock;
    KEL::gFrameClock = gClock;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    KelFuzz::Steps steps{static_cast<uint32_t>(size) * 2654435761u};
    for (size_t i = 0; i < size && i < 64; ++i)
        steps.seed = steps.seed * 31u + data[i];
    std::fill(std::begin(gFuzzInput->keyStates), std::end(gFuzzInput->keyStates), KEL::kKeyUp);
    gFuzzInput->NewFrame();
    gFuzzInput->mousePosition = KEL::KS_POINT();
    KEL::gFrameDelta = 0.0f;
    {
        const pugi::xml_node root = document.document_element();
        auto window = std::make_unique<KEL::KCWindow_Simple>();
        window->Load(root);
        auto pages = std::make_unique<KEL::KCPages>();
        pages->SetParentTransform(window->GetTransform());
        const pugi::xml_node pagesElement = root.child("pages") ? root.child("pages") : root;
        pages->LoadFromNode(pagesElement, nullptr);
        for (int32_t id = 0; id < 64; ++id) {
            if (auto* control = dynamic_cast<KEL::KCGUI_PageNumber*>(window->GetGui()->FindById(id))) {
                pages->SetPageNumberControl(control);
                break;
            }
        }
        if (steps.Next() % 2)
            pages->SetSwipeEnabled(true);

        window->RestoreResources();
        pages->RestoreResources();
        window->Show(steps.Next() % 3 == 0);
        window->Activate();
        DriveWindow(*window, *pages, steps, 40);
        DrawBoth(*window, *pages);
        window->Hide(steps.Next() % 3 == 0);
        DriveWindow(*window, *pages, steps, 6);
        window->Hide(false);
        window->ReleaseResources(false);
        window->Deactivate();
        DriveWindow(*window, *pages, steps, 30);
        DrawBoth(*window, *pages);
        // Shown again, maybe from the closed state, then released at once.
        window->Show(steps.Next() % 2 == 0);
        window->RestoreResources();
        DriveWindow(*window, *pages, steps, 10);
        DrawBoth(*window, *pages);
        pages->ReleaseResources();
        window->ReleaseResources(true);
        // The pages point at the window's page-number control.
        pages.reset();
        window.reset();
    }
    // Nothing stays counted once the window is gone.
    gRepository->WalkFolderEntries([](const KEL::KCResourceEntry& entry) {
        if (entry.GetReferenceCount() != 0)
            std::abort();
    });
    gRepository->CollectGarbage();
    gLog->ClearLog();
    return 0;
}
