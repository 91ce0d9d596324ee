#pragma once
// Points, lines and point sprites as quads, for a draw device that draws
// triangles only.
//
// Positions are device pixels after the output mapping; a design position
// names the design pixel whose top-left corner it is, so the quads are
// centred half a design pixel right of and below it:
// - a point is a quad of one design pixel with its vertex's colour and
//   texture coordinates;
// - a line is a quad along the segment between its two vertices' pixel
//   centres, one design pixel wide across its minor axis (vertically for a
//   line more across than down, else horizontally), colours and
//   coordinates taken from its ends (a line of no length draws nothing);
// - a point sprite is a square of the point size (in design pixels) with
//   its vertex's colour and the whole texture, (0, 0) at the top left.
//
//   KCPrimitiveQuads quads;
//   quads.Begin(mapping.designPixelX, mapping.designPixelY, pointSize);
//   quads.AddPoint(vertices, depth, i, triangles);
#include "engine/platform/DrawDevice.h"

#include <cstdint>
#include <vector>

namespace KEL {

class KCPrimitiveQuads {
public:
    // The size of a design pixel on the device, and the point size of the
    // sprites in design pixels.
    void Begin(float designPixelX, float designPixelY, float pointSize);

    // Each appends the quad's four corners to the vertices (with the depth
    // of the vertex they come from) and its two triangles to the list.
    void AddPoint(std::vector<Platform::DrawVertex>& vertices, std::vector<float>& depth, int32_t index,
                  std::vector<int32_t>& triangles) const;
    void AddPointSprite(std::vector<Platform::DrawVertex>& vertices, std::vector<float>& depth, int32_t index,
                        std::vector<int32_t>& triangles) const;
    void AddLine(std::vector<Platform::DrawVertex>& vertices, std::vector<float>& depth, int32_t from, int32_t to,
                 std::vector<int32_t>& triangles) const;

private:
    // A square of side design pixels about a vertex's pixel centre.
    void AddSquare(std::vector<Platform::DrawVertex>& vertices, std::vector<float>& depth, int32_t index,
                   float side, bool wholeTexture, std::vector<int32_t>& triangles) const;
    static void AddTriangles(int32_t first, std::vector<int32_t>& triangles);

    float pixelX_ = 1.0f;
    float pixelY_ = 1.0f;
    float pointSize_ = 1.0f;
};

} // namespace KEL
