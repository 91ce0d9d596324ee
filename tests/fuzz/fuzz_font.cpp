// layer: kel_foundation
// Any bytes as a BMFont description, optionally followed by a line "---"
// and a text: the font loads or refuses, lays the text out literally and as
// a format (with the game's capacity of 600 characters per draw), and the
// renderer turns the quads into device triangles, with nothing read or
// written out of bounds and no endless loop.
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/platform/RecordingDrawDevice.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace {
KEL::KCRenderer* gFuzzRenderer = nullptr;
KEL::Platform::RecordingDrawDevice* gLog = nullptr;
KEL::KCTexture* gTexture = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gFuzzRenderer = new KEL::KCRenderer;
    auto device = std::make_unique<KEL::Platform::RecordingDrawDevice>(1024, 768);
    gLog = device.get();
    gFuzzRenderer->Init(std::move(device));
    gTexture = gFuzzRenderer->CreateTexture(64, 32);
    KEL::gRenderer = gFuzzRenderer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n---\n");
    const std::string xml = input.substr(0, split);
    const std::string text = split == std::string::npos ? std::string("AV\nB?") : input.substr(split + 5);

    pugi::xml_document document;
    document.load_buffer(xml.data(), xml.size());
    KEL::KC_TEXT_FONT font;
    // The capacity the font map gives every font of the game.
    if (!font.LoadFromXml(&document, gTexture, KEL::KCFontMap::kFontCapacity))
        return 0;
    font.SetHotSpot(size % 9);
    const std::wstring wide = KEL::Utf8ToWide(text);
    gFuzzRenderer->BeginFrame();
    font.DrawTextLiteral(512, 384, wide);
    font.DrawText(100, 100, wide.c_str(), 7, std::wstring(L"x"));
    font.GetTextWidth(wide);
    gFuzzRenderer->EndFrame();
    gLog->ClearLog();
    return 0;
}
