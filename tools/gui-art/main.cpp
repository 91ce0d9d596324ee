// gui-art: draws the interface textures of the game's GUI (buttons, check
// boxes, switch, progress bar, sliders, line box, list, panels, the
// nine-slice frame, page dots, an animation strip and a plain white quad)
// and writes them as PNG files named gui_*.png.
//
//   gui-art --out FOLDER
//
// Everything is drawn from the numbers in this file, so two runs give the
// same bytes.
#include "tools/gui-art/Canvas.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace GuiArt;

namespace {

// -------------------------------------------------------------- palette

const Color kGoldTop = Hex(0xFFF6DE94);
const Color kGoldBottom = Hex(0xFFC7953A);
const Color kGreyTop = Hex(0xFFB4B4AE);
const Color kGreyBottom = Hex(0xFF7E7E78);
const Color kBorder = Hex(0xFF5C3D12);
const Color kBorderGrey = Hex(0xFF4A4A46);
const Color kInk = Hex(0xFF3A2608);
const Color kTeal = Hex(0xE01C4641);
const Color kTealDark = Hex(0xF0102E2A);
const Color kCream = Hex(0xFFFBF3DC);
const Color kCreamShade = Hex(0xFFE5D8B4);
const Color kTrough = Hex(0xFF2C2114);
const Color kFillTop = Hex(0xFF9BE36A);
const Color kFillBottom = Hex(0xFF3F9A2C);
const Color kGlow = Hex(0xFFFFF1B0);

// The five states of a button frame: normal, hovered, pressed, unused
// (left empty), disabled.
enum State { kNormal, kHover, kPressed, kUnused, kDisabled };

struct Face {
    Color top;
    Color bottom;
    Color border;
};

Face FaceOf(State state)
{
    switch (state) {
    case kHover: return {Shade(kGoldTop, 1.06f), Shade(kGoldBottom, 1.18f), kBorder};
    case kPressed: return {Shade(kGoldBottom, 0.9f), Shade(kGoldTop, 0.92f), kBorder};
    case kDisabled: return {kGreyTop, kGreyBottom, kBorderGrey};
    default: return {kGoldTop, kGoldBottom, kBorder};
    }
}

// A raised rounded face with a border and a light top edge, in the
// rectangle (x, y, w, h) of the canvas.
void DrawFace(Canvas& c, float x, float y, float w, float h, float radius, State state)
{
    if (state == kUnused)
        return;
    const Face face = FaceOf(state);
    c.Fill(RoundRect(x + 0.5f, y + 0.5f, x + w - 0.5f, y + h - 0.5f, radius), Solid(face.border));
    c.Fill(RoundRect(x + 2.0f, y + 2.0f, x + w - 2.0f, y + h - 2.0f, radius - 1.5f),
           Vertical(face.top, face.bottom, y + 2.0f, y + h - 2.0f));
    const Color shine = {1.0f, 1.0f, 1.0f, state == kPressed ? 0.12f : 0.35f};
    c.Fill(RoundRect(x + 4.0f, y + 3.0f, x + w - 4.0f, y + h * 0.45f, radius - 3.0f), Solid(shine));
}

void DrawRoundFace(Canvas& c, float cx, float cy, float r, State state)
{
    if (state == kUnused)
        return;
    const Face face = FaceOf(state);
    c.Fill(Circle(cx, cy, r), Solid(face.border));
    c.Fill(Circle(cx, cy, r - 1.6f), Vertical(face.top, face.bottom, cy - r, cy + r));
    const Color shine = {1.0f, 1.0f, 1.0f, state == kPressed ? 0.12f : 0.32f};
    c.Fill(Circle(cx, cy - r * 0.35f, r * 0.55f), Solid(shine));
}

Color InkOf(State state)
{
    return state == kDisabled ? Hex(0xFF3C3C3A) : kInk;
}

// A strip of five frames of w x h, each drawn by `frame`.
Canvas Strip(int w, int h, const std::function<void(Canvas&, float x, State)>& frame)
{
    Canvas c(w * 5, h);
    for (int i = 0; i < 5; ++i)
        frame(c, static_cast<float>(i * w), static_cast<State>(i));
    return c;
}

// -------------------------------------------------------------- art

Canvas Button(int w, int h, float radius)
{
    return Strip(w, h, [=](Canvas& c, float x, State s) {
        DrawFace(c, x, 0.0f, static_cast<float>(w), static_cast<float>(h), radius, s);
    });
}

Canvas Arrow(bool next)
{
    return Strip(32, 32, [=](Canvas& c, float x, State s) {
        if (s == kUnused)
            return;
        DrawRoundFace(c, x + 16.0f, 16.0f, 15.0f, s);
        const float dx = s == kPressed ? 0.5f : 0.0f;
        std::vector<Point> triangle = next ? std::vector<Point>{{x + 12.5f + dx, 9.0f}, {x + 22.5f + dx, 16.5f},
                                                                 {x + 12.5f + dx, 24.0f}}
                                           : std::vector<Point>{{x + 19.5f + dx, 9.0f}, {x + 9.5f + dx, 16.5f},
                                                                 {x + 19.5f + dx, 24.0f}};
        c.Fill(Polygon(triangle), Solid(InkOf(s)));
    });
}

Canvas Close()
{
    return Strip(32, 32, [](Canvas& c, float x, State s) {
        if (s == kUnused)
            return;
        DrawRoundFace(c, x + 16.0f, 16.0f, 15.0f, s);
        const Color ink = InkOf(s);
        c.Fill(Capsule({x + 11.0f, 11.0f}, {x + 21.0f, 21.0f}, 2.0f), Solid(ink));
        c.Fill(Capsule({x + 21.0f, 11.0f}, {x + 11.0f, 21.0f}, 2.0f), Solid(ink));
    });
}

// Box, hovered box, pressed box, the check mark alone (drawn over a box),
// and an unused empty frame.
Canvas CheckBox()
{
    Canvas c(160, 32);
    const float boxes[3] = {0.0f, 32.0f, 64.0f};
    for (int i = 0; i < 3; ++i) {
        const float x = boxes[i];
        const Color border = i == 1 ? Hex(0xFFB07A18) : kBorder;
        c.Fill(RoundRect(x + 3.5f, 3.5f, x + 28.5f, 28.5f, 5.0f), Solid(border));
        const Color top = i == 2 ? kCreamShade : kCream;
        const Color bottom = i == 2 ? Shade(kCreamShade, 0.9f) : kCreamShade;
        c.Fill(RoundRect(x + 6.0f, 6.0f, x + 26.0f, 26.0f, 3.5f), Vertical(top, bottom, 6.0f, 26.0f));
        if (i == 1)
            c.Fill(Difference(RoundRect(x + 1.0f, 1.0f, x + 31.0f, 31.0f, 7.0f),
                              RoundRect(x + 3.5f, 3.5f, x + 28.5f, 28.5f, 5.0f)),
                   Solid(Color{kGlow.r, kGlow.g, kGlow.b, 0.8f}));
    }
    const float x = 96.0f;
    const Color mark = Hex(0xFF2F7A1E);
    c.Fill(Capsule({x + 9.0f, 16.5f}, {x + 14.0f, 22.0f}, 2.6f), Solid(mark));
    c.Fill(Capsule({x + 14.0f, 22.0f}, {x + 24.0f, 9.5f}, 2.6f), Solid(mark));
    return c;
}

// The switch's pill: the right end shows "on" (the knob rests at the left
// when checked), the left end "off".
Canvas SwitchPanel()
{
    Canvas c(64, 32);
    c.Fill(RoundRect(0.5f, 2.5f, 63.5f, 29.5f, 13.5f), Solid(kBorder));
    c.Fill(RoundRect(2.5f, 4.5f, 61.5f, 27.5f, 11.5f), Vertical(kTrough, Shade(kTrough, 1.6f), 4.5f, 27.5f));
    c.Fill(Circle(48.0f, 16.0f, 5.0f), Solid(kFillTop));
    c.Fill(Difference(Circle(16.0f, 16.0f, 5.0f), Circle(16.0f, 16.0f, 3.0f)), Solid(Hex(0xFF9A9A94)));
    return c;
}

Canvas SwitchKnob()
{
    Canvas c(28, 28);
    DrawRoundFace(c, 14.0f, 14.0f, 13.5f, kNormal);
    return c;
}

// Two halves of w x h: the empty trough and the filled bar.
Canvas Bar(int w, int h, const Color& fillTop, const Color& fillBottom)
{
    Canvas c(w * 2, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float r = fh / 2.0f - 0.5f;
    for (int half = 0; half < 2; ++half) {
        const float x = half * fw;
        c.Fill(RoundRect(x + 0.5f, 0.5f, x + fw - 0.5f, fh - 0.5f, r), Solid(kBorder));
        if (half == 0)
            c.Fill(RoundRect(x + 2.0f, 2.0f, x + fw - 2.0f, fh - 2.0f, r - 1.5f),
                   Vertical(kTrough, Shade(kTrough, 1.7f), 2.0f, fh - 2.0f));
        else
            c.Fill(RoundRect(x + 2.0f, 2.0f, x + fw - 2.0f, fh - 2.0f, r - 1.5f),
                   Vertical(fillTop, fillBottom, 2.0f, fh - 2.0f));
        c.Fill(RoundRect(x + 4.0f, 3.0f, x + fw - 4.0f, fh * 0.4f, r - 3.0f),
               Solid(Color{1.0f, 1.0f, 1.0f, 0.18f}));
    }
    return c;
}

Canvas Runner()
{
    Canvas c(20, 24);
    DrawFace(c, 0.0f, 0.0f, 20.0f, 24.0f, 6.0f, kNormal);
    for (float y : {9.0f, 12.0f, 15.0f})
        c.Fill(Capsule({6.5f, y}, {13.5f, y}, 0.7f), Solid(Color{kInk.r, kInk.g, kInk.b, 0.6f}));
    return c;
}

// Thirteen 20 x 20 frames: minus, plus and knob (idle, hovered, pressed),
// start cap, track, end cap, fill. The track and the fill are drawn turned
// a quarter, so their band runs down the frame and tiles along it.
Canvas Slider13()
{
    Canvas c(260, 20);
    const State states[3] = {kNormal, kHover, kPressed};
    for (int i = 0; i < 3; ++i) {
        const float minus = static_cast<float>(i * 20);
        const float plus = static_cast<float>((3 + i) * 20);
        const float knob = static_cast<float>((6 + i) * 20);
        DrawRoundFace(c, minus + 10.0f, 10.0f, 9.5f, states[i]);
        c.Fill(Capsule({minus + 6.0f, 10.0f}, {minus + 14.0f, 10.0f}, 1.4f), Solid(kInk));
        DrawRoundFace(c, plus + 10.0f, 10.0f, 9.5f, states[i]);
        c.Fill(Capsule({plus + 6.0f, 10.0f}, {plus + 14.0f, 10.0f}, 1.4f), Solid(kInk));
        c.Fill(Capsule({plus + 10.0f, 6.0f}, {plus + 10.0f, 14.0f}, 1.4f), Solid(kInk));
        DrawRoundFace(c, knob + 10.0f, 10.0f, 8.0f, states[i]);
        c.Fill(Circle(knob + 10.0f, 10.0f, 3.0f), Solid(Color{kInk.r, kInk.g, kInk.b, 0.45f}));
    }
    const Color band = Shade(kTrough, 1.3f);
    // Start cap: a band from its round left end to the frame's right edge.
    c.Fill(RoundRect(180.0f + 7.0f, 6.0f, 180.0f + 26.0f, 14.0f, 4.0f), Solid(kBorder), 180, 0, 200, 20);
    c.Fill(RoundRect(180.0f + 8.5f, 7.5f, 180.0f + 26.0f, 12.5f, 2.5f), Solid(band), 180, 0, 200, 20);
    // Track: a band across the frame's middle columns, the full height.
    c.Fill(RoundRect(200.0f + 6.0f, -1.0f, 200.0f + 14.0f, 21.0f, 0.0f), Solid(kBorder));
    c.Fill(RoundRect(200.0f + 7.5f, -1.0f, 200.0f + 12.5f, 21.0f, 0.0f), Solid(band));
    // End cap: the start cap mirrored.
    c.Fill(RoundRect(220.0f - 6.0f, 6.0f, 220.0f + 13.0f, 14.0f, 4.0f), Solid(kBorder), 220, 0, 240, 20);
    c.Fill(RoundRect(220.0f - 6.0f, 7.5f, 220.0f + 11.5f, 12.5f, 2.5f), Solid(band), 220, 0, 240, 20);
    // Fill: the track's band, lit.
    c.Fill(RoundRect(240.0f + 6.0f, -1.0f, 240.0f + 14.0f, 21.0f, 0.0f), Solid(kBorder));
    c.Fill(RoundRect(240.0f + 7.5f, -1.0f, 240.0f + 12.5f, 21.0f, 0.0f), Solid(kFillTop));
    return c;
}

Canvas LineBox()
{
    Canvas c(240, 36);
    c.Fill(RoundRect(0.5f, 0.5f, 239.5f, 35.5f, 7.0f), Solid(kBorder));
    c.Fill(RoundRect(2.5f, 2.5f, 237.5f, 33.5f, 5.5f), Vertical(kCreamShade, kCream, 2.5f, 12.0f));
    return c;
}

Canvas ListPanel()
{
    Canvas c(240, 120);
    c.Fill(RoundRect(0.5f, 0.5f, 239.5f, 119.5f, 8.0f), Solid(kBorder));
    c.Fill(RoundRect(2.5f, 2.5f, 237.5f, 117.5f, 6.5f), Solid(kCream));
    return c;
}

Canvas ListHighlight()
{
    Canvas c(240, 24);
    c.Fill(RoundRect(4.0f, 1.0f, 236.0f, 23.0f, 5.0f), Solid(Hex(0xC0F0C860)));
    return c;
}

Canvas ListRow()
{
    Canvas c(240, 24);
    c.Fill(RoundRect(8.0f, 22.5f, 232.0f, 23.5f, 0.0f), Solid(Hex(0x60A08A5A)));
    return c;
}

Canvas ListSlider()
{
    Canvas c(16, 64);
    DrawFace(c, 1.0f, 0.0f, 14.0f, 64.0f, 6.0f, kNormal);
    return c;
}

Canvas PlainPanel()
{
    Canvas c(320, 220);
    c.Fill(RoundRect(0.5f, 0.5f, 319.5f, 219.5f, 14.0f), Solid(Hex(0xFFD8B45A)));
    c.Fill(RoundRect(3.0f, 3.0f, 317.0f, 217.0f, 12.0f), Vertical(kTeal, kTealDark, 3.0f, 217.0f));
    return c;
}

// A 48 x 48 rounded frame cut into nine 16 x 16 pieces; the edges and the
// centre are even along the way they repeat.
Canvas Frame()
{
    Canvas c(48, 48);
    c.Fill(RoundRect(0.5f, 0.5f, 47.5f, 47.5f, 11.0f), Solid(Hex(0xFFD8B45A)));
    c.Fill(RoundRect(3.0f, 3.0f, 45.0f, 45.0f, 9.0f), Solid(kTeal));
    return c;
}

Canvas PageDots()
{
    Canvas c(32, 16);
    c.Fill(Circle(8.0f, 8.0f, 5.5f), Solid(kBorder));
    c.Fill(Circle(8.0f, 8.0f, 4.2f), Vertical(kGoldTop, kGoldBottom, 3.0f, 13.0f));
    c.Fill(Circle(24.0f, 8.0f, 4.0f), Solid(Hex(0xC0808078)));
    return c;
}

// Eight 32 x 32 frames in a 4 x 2 grid: a ring of dots whose bright dot
// goes round.
Canvas Spinner()
{
    constexpr float kDiagonal = 0.70710678f;
    const Point directions[8] = {{0.0f, -1.0f}, {kDiagonal, -kDiagonal}, {1.0f, 0.0f}, {kDiagonal, kDiagonal},
                                 {0.0f, 1.0f},  {-kDiagonal, kDiagonal}, {-1.0f, 0.0f}, {-kDiagonal, -kDiagonal}};
    Canvas c(128, 64);
    for (int frame = 0; frame < 8; ++frame) {
        const float cx = static_cast<float>((frame % 4) * 32) + 16.0f;
        const float cy = static_cast<float>((frame / 4) * 32) + 16.0f;
        for (int dot = 0; dot < 8; ++dot) {
            const int age = (frame - dot + 8) % 8;
            const float alpha = age == 0 ? 1.0f : 0.75f - 0.09f * static_cast<float>(age);
            const float radius = age == 0 ? 3.6f : 2.8f;
            const Color color = age == 0 ? kGlow : kGoldBottom;
            c.Fill(Circle(cx + directions[dot].x * 10.0f, cy + directions[dot].y * 10.0f, radius),
                   Solid(Color{color.r, color.g, color.b, alpha}));
        }
    }
    return c;
}

Canvas Dim()
{
    Canvas c(16, 16);
    c.Clear(Color{1.0f, 1.0f, 1.0f, 1.0f});
    return c;
}

bool Write(const std::string& folder, const std::string& name, const Canvas& canvas)
{
    const std::string path = folder + "/" + name + ".png";
    if (!canvas.WritePng(path)) {
        std::fprintf(stderr, "gui-art: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: gui-art --out FOLDER\n");
        return 2;
    }
    struct Item {
        const char* name;
        Canvas canvas;
    };
    std::vector<Item> items;
    items.push_back({"gui_button_wide", Button(160, 40, 10.0f)});
    items.push_back({"gui_button_small", Button(48, 32, 8.0f)});
    items.push_back({"gui_arrow_prev", Arrow(false)});
    items.push_back({"gui_arrow_next", Arrow(true)});
    items.push_back({"gui_close", Close()});
    items.push_back({"gui_checkbox", CheckBox()});
    items.push_back({"gui_switch_panel", SwitchPanel()});
    items.push_back({"gui_switch_knob", SwitchKnob()});
    items.push_back({"gui_progress", Bar(200, 20, kFillTop, kFillBottom)});
    items.push_back({"gui_slider_track", Bar(200, 12, kGoldTop, kGoldBottom)});
    items.push_back({"gui_slider_runner", Runner()});
    items.push_back({"gui_slider13", Slider13()});
    items.push_back({"gui_linebox", LineBox()});
    items.push_back({"gui_list_panel", ListPanel()});
    items.push_back({"gui_list_highlight", ListHighlight()});
    items.push_back({"gui_list_row", ListRow()});
    items.push_back({"gui_list_slider", ListSlider()});
    items.push_back({"gui_panel", PlainPanel()});
    items.push_back({"gui_page_dots", PageDots()});
    items.push_back({"gui_anim", Spinner()});
    items.push_back({"gui_dim", Dim()});
    bool ok = true;
    for (const Item& item : items)
        ok = Write(out, item.name, item.canvas) && ok;
    const Canvas frame = Frame();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Canvas piece(16, 16);
            Canvas shifted(48, 48);
            shifted.Paste(frame, -column * 16, -row * 16);
            piece.Paste(shifted, 0, 0);
            const std::string name = "gui_frame_" + std::to_string(row + 1) + "_" + std::to_string(column + 1);
            ok = Write(out, name, piece) && ok;
        }
    }
    return ok ? 0 : 1;
}
