#pragma once
// What the GUI, window and tutorial fuzz targets share: a small Resources
// folder with every GUI texture name and a few-glyph font, and the input's
// own generator, so the same bytes always drive the same run.
#include "engine/platform/Image.h"
#include "tests/fuzz/FuzzResources.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace KelFuzz {

struct Steps {
    uint32_t seed;
    uint32_t Next()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
};

// Every texture a GUI file may name is a 64 x 32 checker; font.xml and the
// two baked font names hold a font of four glyphs ('a', '?', '|', 'Ж').
inline void WriteGuiResources(const std::string& folder)
{
    static const char kFont[] =
        "<font><info face='fuzz'/><common lineHeight='12' base='10' scaleW='64' scaleH='32'/><chars>"
        "<char id='97' x='0' y='0' width='8' height='10' xoffset='0' yoffset='1' xadvance='9'/>"
        "<char id='63' x='8' y='0' width='8' height='10' xoffset='0' yoffset='1' xadvance='9'/>"
        "<char id='124' x='16' y='0' width='2' height='12' xoffset='0' yoffset='0' xadvance='3'/>"
        "<char id='1046' x='20' y='0' width='10' height='10' xoffset='0' yoffset='1' xadvance='11'/>"
        "</chars></font>";
    static const char* const kTextureNames[] = {
        "t.png", "gui_dim.png", "gui_panel.png", "gui_button_wide.png", "gui_button_small.png", "gui_close.png",
        "gui_checkbox.png", "gui_switch_panel.png", "gui_switch_knob.png", "gui_progress.png",
        "gui_slider_track.png", "gui_slider_runner.png", "gui_slider13.png", "gui_linebox.png",
        "gui_list_panel.png", "gui_list_highlight.png", "gui_list_row.png", "gui_list_slider.png",
        "gui_page_dots.png", "gui_arrow_prev.png", "gui_arrow_next.png", "gui_anim.png", "gui_frame_1_1.png",
        "gui_frame_1_2.png", "gui_frame_1_3.png", "gui_frame_2_1.png", "gui_frame_2_2.png", "gui_frame_2_3.png",
        "gui_frame_3_1.png", "gui_frame_3_2.png", "gui_frame_3_3.png", "dejavu_sans_16.png", "dejavu_sans_24.png"};
    std::filesystem::create_directories(folder);
    KEL::Platform::Image image;
    image.width = 64;
    image.height = 32;
    image.pixels.resize(64 * 32);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (i / 8) % 2 ? 0xFFFFFFFFu : 0x80FF8000u;
    for (const char* name : kTextureNames) {
        if (!KEL::Platform::SavePng(folder + "/" + name, image))
            std::abort();
    }
    for (const char* name : {"font.xml", "dejavu_sans_16.xml", "dejavu_sans_24.xml"})
        WriteFile(folder + "/" + name, reinterpret_cast<const uint8_t*>(kFont), sizeof(kFont) - 1);
}

} // namespace KelFuzz
