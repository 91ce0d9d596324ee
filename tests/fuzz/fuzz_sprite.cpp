// layer: kel_objects
// Any bytes as the XML of a sprite and of a grid animation (FILE or
// TEXTURE, HOT_SPOT, POS, TRANSFORM, SIZE, COLOR, TEXEL and the ANIMATION
// attributes): both load, get their texture from the repository (two real
// images are there to be named), fit their texels, play a few frames, draw,
// copy and give their textures back, with no arithmetic overflow, no
// division by zero and every texture reference returned.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Image.h"
#include "engine/scene/objects/Sprite.h"
#include "tests/fuzz/FuzzRenderer.h"
#include "tests/fuzz/FuzzResources.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

KEL::KCResourceRepository* gRepository = nullptr;
const char* const kImages[] = {"gfx card.png", "gfx grid.png"};

void WriteImage(const std::string& path, int width, int height)
{
    KEL::Platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF336699u);
    if (!KEL::Platform::SavePng(path, image))
        std::abort();
}

// Every texture a sprite fetched has been given back.
void CheckNoTextureHeld()
{
    for (const char* key : kImages) {
        const KEL::KCResourceEntry* entry = gRepository->Find(key);
        if (!entry || entry->GetReferenceCount() != 0)
            std::abort();
    }
}

void Exercise(KEL::G_SPRITE& sprite, KelFuzz::FuzzRenderer& fuzz)
{
    sprite.RestoreTexture();
    sprite.FitTexelToSize();
    fuzz.renderer->BeginFrame();
    sprite.Draw();
    sprite.DrawAt(10.0f, 20.0f, 0.5f, 2.0f, 0.0f);
    fuzz.EndFrame();
    KEL::G_SPRITE copy(sprite);
    KEL::G_SPRITE assigned;
    assigned = copy;
    assigned.SetAlpha(0.5f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string resources = KelFuzz::PrepareResources();
    std::filesystem::create_directories(resources + "gfx");
    WriteImage(resources + "gfx/card.png", 64, 48);
    WriteImage(resources + "gfx/grid.png", 130, 64);
    KelFuzz::InstallRenderer();
    gRepository = new KEL::KCResourceRepository;
    if (gRepository->Mount("gfx") != 1)
        std::abort();
    KEL::gResourceRepository = gRepository;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    const pugi::xml_node node = document.first_child();
    KelFuzz::FuzzRenderer& fuzz = KelFuzz::InstallRenderer();

    {
        KEL::G_SPRITE sprite(node);
        Exercise(sprite, fuzz);
        sprite.ReleaseTexture();
    }
    CheckNoTextureHeld();

    {
        KEL::G_ANIMATION animation;
        animation.LoadFromXml(node);
        animation.RestoreTexture();
        if (animation.GetFrames() < 1 || animation.GetGrid().x < 1 || animation.GetGrid().y < 1)
            std::abort();
        animation.Play(size % 2 ? 0.0f : 0.25f);
        if (animation.GetFrame() < 0 || animation.GetFrame() >= animation.GetFrames())
            std::abort();
        KEL::gFrameDelta = 0.2f;
        for (int i = 0; i < 12; ++i)
            animation.Update();
        animation.SetFrame(animation.GetFrame() - 3);
        Exercise(animation, fuzz);
        animation.ReleaseTexture();
        KEL::gFrameDelta = 0.0f;
    }
    CheckNoTextureHeld();
    gRepository->CollectGarbage();
    return 0;
}
