/*
 * Shapes and paints are closures over canvas coordinates, and Canvas::Fill turns them into pixels
 * by testing the shape at several points in a pixel, asking the paint for one colour and blending
 * it in. Pixels are stored row by row as float colours that are not premultiplied by alpha. Fill
 * depends on what earlier calls left behind, so drawing order matters, while Clear and Paste
 * simply replace. Rounding to bytes waits until WritePng, so stacked fills lose nothing to 8-bit
 * steps.
 */
#include "tools/gui-art/Canvas.h"

#include "tools/png-out/PngOut.h"


#include <algorithm>
#include <cmath>
#include <cstdio>

namespace GuiArt {

namespace {
// Samples along each side of a pixel, so coverage moves in steps of 1/16.
constexpr int kSamples = 4;

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

uint8_t ToByte(float v)
{
    // Clamping first keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}
} // namespace

Color Hex(uint32_t argb)
{
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}

Color Mix(const Color& a, const Color& b, float t)
{
    // t is not clamped here, so a value outside 0 to 1 extrapolates past a or b.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Shade(const Color& c, float k)
{
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a};
}

Shape RoundRect(float x0, float y0, float x1, float y1, float radius)
{
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1)
            return false;
        // Take the nearest point of the box shrunk by radius, then measure the distance to it.
        // With a box from 0 to 10 and radius 3, (1, 1) measures from (3, 3): 8 <= 9, inside; (0.5,
        // 0.5) gives 12.5, outside.
        const float cx = std::min(std::max(x, x0 + radius), x1 - radius);
        const float cy = std::min(std::max(y, y0 + radius), y1 - radius);
        const float dx = x - cx;
        const float dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape Circle(float cx, float cy, float radius)
{
    return [=](float x, float y) {
        const float dx = x - cx;
        const float dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape Polygon(std::vector<Point> points)
{
    return [points = std::move(points)](float x, float y) {
        bool inside = false;
        // j trails i and starts at the last point, which closes the outline. With no points the
        // loop never runs and nothing is inside.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            // Counts edges crossed to the right of the point. The uneven comparison skips
            // horizontal edges, so the division never sees a zero height, and a vertex shared by
            // two edges is not counted twice when the outline passes through it.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    };
}

Shape Capsule(Point a, Point b, float halfWidth)
{
    return [=](float x, float y) {
        const float vx = b.x - a.x;
        const float vy = b.y - a.y;
        // This is the squared length, which makes t a fraction of the segment. A zero-length
        // segment keeps t at 0 and gives a circle around a.
        const float length = vx * vx + vy * vy;
        float t = length > 0.0f ? ((x - a.x) * vx + (y - a.y) * vy) / length : 0.0f;
        // Clamping measures points beyond an end from that end, which rounds the caps.
        t = Clamp01(t);
        const float dx = x - (a.x + vx * t);
        const float dy = y - (a.y + vy * t);
        return dx * dx + dy * dy <= halfWidth * halfWidth;
    };
}

Shape Difference(Shape outer, Shape inner)
{
    return [=](float x, float y) { return outer(x, y) && !inner(x, y); };
}

Paint Solid(const Color& c)
{
    return [=](float, float) { return c; };
}

Paint Vertical(const Color& top, const Color& bottom, float y0, float y1)
{
    // Above y0 and below y1 the end colours continue unchanged. y0 and y1 must differ, since their
    // distance is the divisor.
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), Color{0, 0, 0, 0})
{
}

void Canvas::Clear(const Color& c)
{
    std::fill(pixels_.begin(), pixels_.end(), c);
}

void Canvas::Fill(const Shape& shape, const Paint& paint)
{
    Fill(shape, paint, 0, 0, width_, height_);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1)
{
    // Clipping to the canvas keeps the pixel index valid; an empty or reversed rectangle draws
    // nothing.
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(width_, x1);
    y1 = std::min(height_, y1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    covered += shape(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples)
                                   ? 1
                                   : 0;
            if (covered == 0)
                continue;
            // The paint is asked once, at the pixel centre, even if only a corner of the pixel is
            // covered.
            const Color src = paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float a = src.a * static_cast<float>(covered) / (kSamples * kSamples);
            Color& dst = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
            const float out = a + dst.a * (1.0f - a);
            if (out <= 0.0f) {
                dst = Color{0, 0, 0, 0};
                continue;
            }
            // Colours are weighted by alpha and divided by the new alpha. Opaque red covering half
            // of a transparent pixel has a = 0.5 and out = 0.5, so red stays 1 and the edge does
            // not darken. dst.a is written last because these lines need its old value.
            dst.r = (src.r * a + dst.r * dst.a * (1.0f - a)) / out;
            dst.g = (src.g * a + dst.g * dst.a * (1.0f - a)) / out;
            dst.b = (src.b * a + dst.b * dst.a * (1.0f - a)) / out;
            dst.a = out;
        }
    }
}

void Canvas::Paste(const Canvas& other, int x, int y)
{
    for (int oy = 0; oy < other.height_; ++oy)
        for (int ox = 0; ox < other.width_; ++ox) {
            const int tx = x + ox;
            const int ty = y + oy;
            // Offsets may be negative: pasting at x = -16 drops the first 16 columns and puts
            // column 16 at 0.
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_)
                continue;
            pixels_[static_cast<size_t>(ty) * static_cast<size_t>(width_) + static_cast<size_t>(tx)] =
                other.pixels_[static_cast<size_t>(oy) * static_cast<size_t>(other.width_) + static_cast<size_t>(ox)];
        }
}

bool Canvas::WritePng(const std::string& path) const
{
    std::vector<uint8_t> rgba(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Color& c = pixels_[i];
        // Pixels whose alpha rounds to 0 are written as zeros, so invisible colour does not change
        // the file.
        const bool clear = ToByte(c.a) == 0;
        rgba[i * 4 + 0] = clear ? 0 : ToByte(c.r);
        rgba[i * 4 + 1] = clear ? 0 : ToByte(c.g);
        rgba[i * 4 + 2] = clear ? 0 : ToByte(c.b);
        rgba[i * 4 + 3] = ToByte(c.a);
    }
    return PngOut::WriteRgba(path, width_, height_, rgba.data(), 9);
}

} // namespace GuiArt
