#pragma once
// A small RGBA canvas for drawing interface art: shapes with 4 x 4
// supersampled edges composed with "source over", and a PNG writer whose
// output depends only on the pixels (no time or text chunks), so drawing
// the same art twice gives the same bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace GuiArt {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// 0xAARRGGBB.
Color Hex(uint32_t argb);
Color Mix(const Color& a, const Color& b, float t);
// Red, green and blue times k (clamped), alpha kept.
Color Shade(const Color& c, float k);

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Whether a point (canvas pixels, x to the right, y down) is inside.
using Shape = std::function<bool(float x, float y)>;
// The colour at a pixel centre.
using Paint = std::function<Color(float x, float y)>;

Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
Shape Circle(float cx, float cy, float radius);
// Even-odd rule.
Shape Polygon(std::vector<Point> points);
// All points within halfWidth of the segment.
Shape Capsule(Point a, Point b, float halfWidth);
Shape Difference(Shape outer, Shape inner);

Paint Solid(const Color& c);
// From `top` at y0 to `bottom` at y1.
Paint Vertical(const Color& top, const Color& bottom, float y0, float y1);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Composes the paint over the pixels the shape covers, within the
    // clip rectangle [x0, x1) x [y0, y1) (default: the whole canvas).
    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1);
    // Overwrites every pixel.
    void Clear(const Color& c);
    // Copies another canvas in at (x, y), replacing what is there.
    void Paste(const Canvas& other, int x, int y);

    bool WritePng(const std::string& path) const;

private:
    int width_;
    int height_;
    std::vector<Color> pixels_;
};

} // namespace GuiArt
