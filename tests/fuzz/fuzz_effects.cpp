// layer: kel_scene
// Any bytes as an effect file: the library loads what it can, restores its
// textures from a small Resources folder, starts every effect, updates them
// with frame deltas of 0, 1/60 and 1 s, draws them on a recording device and
// releases them, with nothing read or written out of bounds, no
// unbounded allocation and every texture reference given back.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Image.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "tests/fuzz/FuzzResources.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

KEL::KCRenderer* gFuzzRenderer = nullptr;
KEL::Platform::RecordingDrawDevice* gLog = nullptr;
KEL::KCResourceRepository* gRepository = nullptr;

// A 4 x 4 texture and a two-glyph bitmap font over it, in Resources/fx.
void WriteResources(const std::string& resources)
{
    const std::string folder = resources + "fx";
    std::filesystem::create_directories(folder);
    KEL::Platform::Image image;
    image.width = image.height = 4;
    image.pixels.assign(16, 0xFFFFFFFFu);
    if (!KEL::Platform::SavePng(folder + "/dot.png", image))
        std::abort();
    std::ofstream(folder + "/font.xml")
        << "<font><info face='f' size='8'/><common lineHeight='8' base='6' scaleW='4' scaleH='4' pages='1'/>"
           "<chars count='2'><char id='43' x='0' y='0' width='2' height='2' xoffset='0' yoffset='0' xadvance='3'/>"
           "<char id='49' x='2' y='2' width='2' height='2' xoffset='0' yoffset='0' xadvance='3'/></chars></font>";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string resources = KelFuzz::PrepareResources();
    WriteResources(resources);
    gFuzzRenderer = new KEL::KCRenderer;
    auto device = std::make_unique<KEL::Platform::RecordingDrawDevice>(1024, 768);
    gLog = device.get();
    gFuzzRenderer->Init(std::move(device));
    KEL::gRenderer = gFuzzRenderer;
    gRepository = new KEL::KCResourceRepository;
    if (gRepository->Mount("fx") != 1)
        std::abort();
    KEL::gResourceRepository = gRepository;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    {
        KEL::KCEffectLibrary library;
        library.LoadFromXml(document.document_element());
        library.RestoreAll();
        std::vector<std::string> names;
        library.ForEach([&](const std::string& name, const KEL::KCParticles& effect) {
            names.push_back(name);
            if (effect.GetSystem()->GetCountMax() > KEL::KC_APARTICLE_SYSTEM::kMaxCount)
                std::abort();
        });
        for (const std::string& name : names) {
            KEL::KCParticles* effect = library.Find(name);
            if (effect->GetTypeName() == "font")
                static_cast<KEL::KCParticlesFont*>(effect)->SetText("+11");
            library.Start(name);
        }
        gFuzzRenderer->BeginFrame();
        for (const float dt : {0.0f, 1.0f / 60.0f, 1.0f}) {
            KEL::gFrameDelta = dt;
            library.UpdateAll();
            library.DrawAll();
        }
        gFuzzRenderer->EndFrame();
        library.ReleaseAll();
    }
    gLog->ClearLog();
    // Every texture and document went back: a collection leaves no entry
    // loaded.
    gRepository->CollectGarbage();
    gRepository->WalkFolderEntries([](const KEL::KCResourceEntry& entry) {
        if (entry.IsLoaded())
            std::abort();
    });
    KEL::gFrameDelta = 0.0f;
    return 0;
}
