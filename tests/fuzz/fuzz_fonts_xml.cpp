// layer: kel_fonts
// Any bytes as fonts.xml and as the font styles of GUI and HUD XML: the
// font map registers the fonts its children name (two BMFont descriptions
// and a glyph page are there to be named), every element of the input is
// read as a KS_FONT_STYLE against the map, and each style found draws a
// text with its colour and hot spot. Textures and documents all go back to
// the repository.
//
// A child naming a description that is missing or broken ends the program
// on purpose (the game cannot run without its fonts), so such children are
// taken out before the map reads the node.
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Image.h"
#include "tests/fuzz/FuzzRenderer.h"
#include "tests/fuzz/FuzzResources.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

KEL::KCResourceRepository* gRepository = nullptr;

const char* const kSmallFont = R"(<?xml version="1.0"?>
<font>
  <info face="Small" size="12"/>
  <common lineHeight="14" base="11" scaleW="128" scaleH="64" pages="1"/>
  <chars count="4">
    <char id="65" x="0" y="0" width="9" height="11" xoffset="0" yoffset="2" xadvance="10"/>
    <char id="86" x="10" y="0" width="9" height="11" xoffset="0" yoffset="2" xadvance="9"/>
    <char id="66" x="20" y="0" width="8" height="11" xoffset="1" yoffset="2" xadvance="9"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="4"/>
  </chars>
  <kernings count="1"><kerning first="65" second="86" amount="-2"/></kernings>
</font>
)";

// No page size: texture coordinates follow the texture.
const char* const kWideFont = R"(<font>
  <common lineHeight="30" base="24"/>
  <chars>
    <char id="65" x="32" y="0" width="20" height="24" xoffset="-1" yoffset="3" xadvance="21"/>
    <char id="63" x="64" y="0" width="16" height="24" xoffset="1" yoffset="3" xadvance="18"/>
  </chars>
</font>
)";

void WriteText(const std::string& path, const std::string& text)
{
    KelFuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Takes out every child whose description the repository cannot give.
void DropChildrenWithoutDescription(pugi::xml_node fonts)
{
    std::vector<pugi::xml_node> dropped;
    for (pugi::xml_node child : fonts.children()) {
        const std::string key = child.attribute("xml").as_string();
        if (key.empty())
            continue;
        if (pugi::xml_document* description = gRepository->GetXml(key))
            gRepository->Release(description);
        else
            dropped.push_back(child);
    }
    for (pugi::xml_node child : dropped)
        fonts.remove_child(child);
    gRepository->CollectGarbage();
}

void CheckNothingHeld()
{
    for (const char* key : {"fonts page.png", "fonts small.xml", "fonts wide.xml"}) {
        const KEL::KCResourceEntry* entry = gRepository->Find(key);
        if (!entry || entry->GetReferenceCount() != 0)
            std::abort();
    }
}

// Reads every element of the document as a font style and draws with it.
class StyleReader : public pugi::xml_tree_walker {
public:
    StyleReader(const KEL::KCFontMap& fonts, KelFuzz::FuzzRenderer& fuzz) : fonts_(fonts), fuzz_(fuzz) {}

    bool for_each(pugi::xml_node& element) override
    {
        if (element.type() != pugi::node_element)
            return true;
        KEL::KS_FONT_STYLE style;
        const bool found = style.LoadFromXml(element, fonts_);
        const pugi::xml_attribute name = element.attribute("fntName");
        if (found != style.HasFont() || found != (name && fonts_.Find(name.as_string()) != nullptr))
            std::abort();
        if (style.hotSpot < 0 || style.hotSpot > 8)
            std::abort();
        if (style.font) {
            style.font->SetColor(style.color);
            style.font->SetHotSpot(style.hotSpot);
            fuzz_.renderer->BeginFrame();
            style.font->DrawTextLiteral(300.0f, 200.0f, L"AV B\nA?");
            style.font->DrawText(300.0f, 260.0f, L"%d AV", 7);
            fuzz_.EndFrame();
        }
        return true;
    }

private:
    const KEL::KCFontMap& fonts_;
    KelFuzz::FuzzRenderer& fuzz_;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string resources = KelFuzz::PrepareResources();
    std::filesystem::create_directories(resources + "fonts");
    WriteText(resources + "fonts/small.xml", kSmallFont);
    WriteText(resources + "fonts/wide.xml", kWideFont);
    WriteText(resources + "fonts/broken.xml", "<font><common lineHeight='3'>");
    KEL::Platform::Image page;
    page.width = 128;
    page.height = 64;
    page.pixels.assign(128 * 64, 0x80FFFFFFu);
    if (!KEL::Platform::SavePng(resources + "fonts/page.png", page))
        std::abort();
    KelFuzz::InstallRenderer();
    gRepository = new KEL::KCResourceRepository;
    if (gRepository->Mount("fonts") != 1)
        std::abort();
    KEL::gResourceRepository = gRepository;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    pugi::xml_node root = document.first_child();
    DropChildrenWithoutDescription(root);
    KelFuzz::FuzzRenderer& fuzz = KelFuzz::InstallRenderer();

    {
        KEL::KCFontMap fonts;
        if (fonts.LoadFromXml(root) != 1)
            std::abort();
        for (const pugi::xml_node child : root.children()) {
            const std::string name = child.attribute("name").as_string();
            KEL::KC_TEXT_FONT* font = fonts.Find(name);
            if (font && (font->GetCapacity() != KEL::KCFontMap::kFontCapacity || !font->IsLoaded()))
                std::abort();
        }
        StyleReader styles(fonts, fuzz);
        document.traverse(styles);
        fonts.ReleaseTextures();
        CheckNothingHeld();
    }
    gRepository->CollectGarbage();
    return 0;
}
