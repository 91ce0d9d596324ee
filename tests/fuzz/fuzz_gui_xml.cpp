// layer: kel_scene
// Any bytes as a GUI document: the loader builds whatever controls it
// finds into a root, which then takes a run of mouse moves, key and button
// presses with typed characters, releases and updates, before and after
// its resources are restored from a small Resources folder (one texture
// under the gallery's names, one bitmap font), is drawn on the recording
// device, released and deleted, with nothing read or written out of bounds,
// no undefined arithmetic and no reference left behind.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/Image.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/guixml/GuiLoader.h"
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
KEL::KCStringTable* gTable = nullptr;

void Drive(KEL::KC_GUI_ROOT& root, KelFuzz::Steps& steps, int count)
{
    static const int kKeys[] = {1, 1, 1, 2, 4, 8, 9, 13, 37, 38, 39, 40, 46, 65, 186, 222};
    static const char32_t kTyped[] = {0, U'a', U'Ж', U'?', U'%', 0x01, 0x7F, 0x85, 0x4E2D, 0x10FFFF};
    static const float kDeltas[] = {0.0f, 0.016f, 0.12f, 0.4f};
    KEL::KCInput& input = *gFuzzInput;
    for (int i = 0; i < count; ++i) {
        const uint32_t r = steps.Next();
        input.NewFrame();
        switch (r % 5) {
        case 0:
            input.mousePosition = KEL::KS_POINT(static_cast<int>(steps.Next() % 1200) - 80,
                                                static_cast<int>(steps.Next() % 900) - 60);
            root.OnMouseMove();
            break;
        case 1: {
            const int key = kKeys[steps.Next() % std::size(kKeys)];
            input.OnKeyDown(key, kTyped[steps.Next() % std::size(kTyped)]);
            root.OnMouseDown();
            break;
        }
        case 2:
            input.OnKeyUp(kKeys[steps.Next() % std::size(kKeys)]);
            root.OnMouseUp();
            break;
        default:
            KEL::gFrameDelta = kDeltas[steps.Next() % std::size(kDeltas)];
            root.Update();
            break;
        }
    }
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
    pugi::xml_document sheet;
    sheet.load_string("<Workbook><Worksheet><Table><Row><Cell><Data>a</Data></Cell><Cell><Data>Жa%d</Data></Cell>"
                      "</Row></Table></Worksheet></Workbook>");
    gTable = new KEL::KCStringTable;
    gTable->LoadSpreadsheet(&sheet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    KelFuzz::Steps steps{static_cast<uint32_t>(size) * 2654435761u};
    for (size_t i = 0; i < size && i < 64; ++i)
        steps.seed = steps.seed * 31u + data[i];
    // Each input starts from a quiet input state.
    std::fill(std::begin(gFuzzInput->keyStates), std::end(gFuzzInput->keyStates), KEL::kKeyUp);
    gFuzzInput->NewFrame();
    gFuzzInput->mousePosition = KEL::KS_POINT();
    {
        auto root = std::make_unique<KEL::KC_GUI_ROOT>();
        const pugi::xml_node gui = document.first_child();
        KEL::LoadGuiFromXml(root.get(), gui, (size % 3 == 0) ? "fuzz" : nullptr);
        KEL::TranslateGuiTexts(root->GetTopObject(), gTable);
        Drive(*root, steps, 12);
        root->RestoreResources();
        for (int id = 0; id < 40; ++id) {
            switch (steps.Next() % 5) {
            case 0: KEL::HideGuiButton(root.get(), id); break;
            case 1: KEL::ShowGuiButton(root.get(), id); break;
            case 2: KEL::DisableGuiButton(root.get(), id); break;
            default: break;
            }
        }
        Drive(*root, steps, 48);
        gFuzzRenderer->BeginFrame();
        root->Draw();
        gFuzzRenderer->EndFrame();
        root->SetAlpha(0.5f);
        root->ReleaseResources();
        root->RestoreResources();
        root->Draw();
        gFuzzRenderer->Flush();
        root->ReleaseResources();
    }
    // Nothing stays counted once the tree is gone.
    gRepository->WalkFolderEntries([](const KEL::KCResourceEntry& entry) {
        if (entry.GetReferenceCount() != 0)
            std::abort();
    });
    gRepository->CollectGarbage();
    gLog->ClearLog();
    return 0;
}
