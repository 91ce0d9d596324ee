// layer: kel_text
// Any bytes as the BMFont description of a line box's or list box's font,
// optionally followed by a line "---" and a text: the font is built with
// the controls' room for 600 characters, measures the text at every hot
// spot and draws it literally, as a format and character by character,
// with no arithmetic overflow and nothing read or written out of bounds.
#include "engine/scene/text/BitmapFont.h"
#include "engine/foundation/core/TextUtils.h"
#include "tests/fuzz/FuzzRenderer.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
KEL::KCTexture* gTexture = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gTexture = KelFuzz::InstallRenderer().renderer->CreateTexture(256, 128);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n---\n");
    const std::string xml = input.substr(0, split);
    const std::string text = split == std::string::npos ? std::string("Ab?\nc d") : input.substr(split + 5);

    pugi::xml_document document;
    document.load_buffer(xml.data(), xml.size());
    // Each control makes its font with room for 600 characters.
    KEL::KC_BITMAP_FONT font(document.child("font"), gTexture, 600);
    // The controls' texts: at most the font's 600 characters.
    std::wstring wide = KEL::Utf8ToWide(text);
    if (wide.size() > 600)
        wide.resize(600);

    KelFuzz::FuzzRenderer& fuzz = KelFuzz::InstallRenderer();
    fuzz.renderer->BeginFrame();
    for (int32_t hotSpot = 0; hotSpot <= 9; ++hotSpot) {
        font.SetHotSpot(hotSpot);
        font.GetTextWidth(wide);
        font.GetAlignOffset(wide);
        font.GetVerticalAlignOffset(wide);
    }
    font.SetHotSpot(static_cast<int32_t>(size % 10));
    font.DrawText(512, 384, wide);
    // The line box's way: its own run of advances plus the letter spacing.
    font.SetHotSpot(3);
    float run = static_cast<float>(font.GetAlignOffset(wide));
    for (wchar_t ch : wide) {
        const int32_t advance = font.DrawChar(ch, run, -4.0f);
        if (advance != font.GetCharAdvance(ch))
            std::abort();
        run += static_cast<float>(advance) + static_cast<float>(font.GetLetterSpacing());
    }
    // A text from data used as a format: the formatter must hold it.
    const int formatted = font.DrawFormat(100, 100, wide.c_str(), 7, std::wstring(L"x"), 2.5);
    if (formatted > 600)
        std::abort();
    fuzz.EndFrame();
    return 0;
}
