/*
 * Turns points, point sprites and lines into quads of two triangles, working on vertices already
 * projected to device pixels. Begin stores the design pixel's size and the sprite size, which the
 * Add calls then use, so it has to run first whenever the mapping or point size changes. The Add
 * calls read their source vertices from the same arrays they append to, keeping vertices and depth
 * in step, and leave the sources unchanged.
 */
#include "engine/foundation/render/PrimitiveQuads.h"

#include "engine/foundation/render/RenderTransforms.h"

#include <cmath>

namespace KEL {

namespace {

Platform::DrawVertex Corner(const Platform::DrawVertex& from, float x, float y)
{
    Platform::DrawVertex corner = from;
    corner.x = KS_OUTPUT_MAPPING::Snapped(x);
    corner.y = KS_OUTPUT_MAPPING::Snapped(y);
    return corner;
}

} // namespace

void KCPrimitiveQuads::Begin(float designPixelX, float designPixelY, float pointSize)
{
    pixelX_ = designPixelX;
    pixelY_ = designPixelY;
    pointSize_ = pointSize;
}

void KCPrimitiveQuads::AddTriangles(int32_t first, std::vector<int32_t>& triangles)
{
    // Both triangles share the diagonal from corner 0 to corner 2: with first = 8 the list gains
    // 8, 9, 10 and 8, 10, 11.
    for (int32_t k : {0, 1, 2, 0, 2, 3})
        triangles.push_back(first + k);
}

void KCPrimitiveQuads::AddSquare(std::vector<Platform::DrawVertex>& vertices, std::vector<float>& depth,
                                 int32_t index, float side, bool wholeTexture, std::vector<int32_t>& triangles) const
{
    // A copy, not a reference: the push_back calls below may reallocate the array and would leave
    // a reference dangling.
    const Platform::DrawVertex centre = vertices[size_t(index)];
    const float w = depth[size_t(index)];
    const float cx = centre.x + 0.5f * pixelX_, cy = centre.y + 0.5f * pixelY_;
    // With side 1, pixelX_ 2 and a vertex at x = 100, cx is 101 and hx is 1, so the square runs
    // from 100 to 102.
    const float hx = 0.5f * side * pixelX_, hy = 0.5f * side * pixelY_;
    const float xs[4] = {cx - hx, cx + hx, cx + hx, cx - hx};
    const float ys[4] = {cy - hy, cy - hy, cy + hy, cy + hy};
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const auto first = int32_t(vertices.size());
    for (int k = 0; k < 4; ++k) {
        Platform::DrawVertex corner = Corner(centre, xs[k], ys[k]);
        if (wholeTexture) {
            corner.u = us[k];
            corner.v = vs[k];
        }
        vertices.push_back(corner);
        depth.push_back(w);
    }
    AddTriangles(first, triangles);
}

void KCPrimitiveQuads::AddPoint(std::vector<Platform::DrawVertex>& vertices, std::vector<float>& depth,
                                int32_t index, std::vector<int32_t>& triangles) const
{
    AddSquare(vertices, depth, index, 1.0f, false, triangles);
}

void KCPrimitiveQuads::AddPointSprite(std::vector<Platform::DrawVertex>& vertices, std::vector<float>& depth,
                                      int32_t index, std::vector<int32_t>& triangles) const
{
    AddSquare(vertices, depth, index, pointSize_, true, triangles);
}

void KCPrimitiveQuads::AddLine(std::vector<Platform::DrawVertex>& vertices, std::vector<float>& depth,
                               int32_t from, int32_t to, std::vector<int32_t>& triangles) const
{
    const Platform::DrawVertex a = vertices[size_t(from)], b = vertices[size_t(to)];
    // One design pixel across the minor axis, as a rasterised line lights
    // one pixel per step along its major axis. (A quad one pixel wide at
    // right angles would fall between whole pixels when it slants, and
    // SDL's software renderer, which truncates positions, would draw
    // nothing of it.)
    const float dx = (b.x - a.x) / pixelX_, dy = (b.y - a.y) / pixelY_;
    // The first test drops a line without length; the others drop NaN and infinite deltas, which
    // would pass it.
    if (!(dx != 0.0f || dy != 0.0f) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    const bool acrossY = std::abs(dx) >= std::abs(dy);
    // A level line from (10, 20) to (30, 20) at pixel size 1 has its centres at y = 20.5 and gets
    // ny = 0.5, so the quad covers y 20 to 21. An exact diagonal counts as more across than down.
    const float nx = acrossY ? 0.0f : -0.5f * pixelX_, ny = acrossY ? 0.5f * pixelY_ : 0.0f;
    const float ax = a.x + 0.5f * pixelX_, ay = a.y + 0.5f * pixelY_;
    const float bx = b.x + 0.5f * pixelX_, by = b.y + 0.5f * pixelY_;
    const auto first = int32_t(vertices.size());
    vertices.push_back(Corner(a, ax + nx, ay + ny));
    vertices.push_back(Corner(b, bx + nx, by + ny));
    vertices.push_back(Corner(b, bx - nx, by - ny));
    vertices.push_back(Corner(a, ax - nx, ay - ny));
    // The depths follow the order of the corners above: a, b, b, a.
    const float wa = depth[size_t(from)], wb = depth[size_t(to)];
    for (float w : {wa, wb, wb, wa})
        depth.push_back(w);
    AddTriangles(first, triangles);
}

} // namespace KEL
