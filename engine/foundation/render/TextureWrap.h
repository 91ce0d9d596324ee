#pragma once
// Texture repeat and clamp for a draw device that takes texture coordinates
// only inside [0, 1].
//
// A triangle whose u or v leave [0, 1] is cut at the whole coordinates:
// along a wrapped axis into strips between whole coordinates, each shifted
// into [0, 1]; along a clamped axis at 0 and 1, the outside parts taking the
// edge texel's centre. Pieces are fanned into triangles with positions and
// colours interpolated as the device would.
//
//   KCTextureWrap wrap;
//   wrap.Begin(wrapU, wrapV, texture->GetWidth(), texture->GetHeight());
//   for (each triangle a, b, c) wrap.AddTriangle(vertices, a, b, c, triangles);
//   KCTextureWrap::ClampCoordinates(vertices);
#include "engine/platform/DrawDevice.h"

#include <cstdint>
#include <vector>

namespace KEL {

class KCTextureWrap {
public:
    // Texture coordinates this close to the [0, 1] range count as inside it.
    static constexpr float kEpsilon = 1e-4f;
    // A triangle that would be cut into more pieces than this is drawn
    // clamped instead.
    static constexpr int kMaxPieces = 1024;

    // The wrap bits of the batch and the size of its texture (whose edge
    // texels the clamped parts show).
    void Begin(bool wrapU, bool wrapV, int textureWidth, int textureHeight);
    // Appends the triangle a, b, c of the vertices to the index list: as it
    // is when its coordinates lie inside [0, 1], else cut into pieces whose
    // vertices are appended to the vertices.
    void AddTriangle(std::vector<Platform::DrawVertex>& vertices, int32_t a, int32_t b, int32_t c,
                     std::vector<int32_t>& triangles);
    // Puts every coordinate into [0, 1]: after AddTriangle, a vertex outside
    // it is used by no triangle any more or lies within the tolerance.
    static void ClampCoordinates(std::vector<Platform::DrawVertex>& vertices);

private:
    // Vertices of the cutting: everything interpolated as floats.
    struct SplitVertex {
        float x, y, r, g, b, a, u, v;

        float Axis(int axis) const { return axis == 0 ? u : v; }
    };
    // One strip of texture space along one axis and how coordinates inside
    // it map into [0, 1].
    struct Strip {
        float low;   // -infinity for none
        float high;  // +infinity for none
        float shift; // subtracted (wrap)
        float fixed; // the coordinate of the whole strip when >= 0 (clamp outside [0, 1])
    };

    static SplitVertex Lerp(const SplitVertex& p, const SplitVertex& q, float t);
    static void ClipPolygon(const std::vector<SplitVertex>& in, std::vector<SplitVertex>& out, int axis,
                            float bound, bool keepAbove);
    static void ClipToStrip(std::vector<SplitVertex>& polygon, std::vector<SplitVertex>& scratch, int axis,
                            const Strip& strip);
    static void StripsFor(float low, float high, bool wrap, float halfTexel, std::vector<Strip>& strips);
    static float MapIntoStrip(float coordinate, const Strip& strip);
    void Split(std::vector<Platform::DrawVertex>& vertices, int32_t a, int32_t b, int32_t c,
               std::vector<int32_t>& triangles);
    void AppendPiece(std::vector<Platform::DrawVertex>& vertices, const Strip& su, const Strip& sv,
                     std::vector<int32_t>& triangles) const;

    bool wrapU_ = false;
    bool wrapV_ = false;
    float halfTexelU_ = 0.5f;
    float halfTexelV_ = 0.5f;
    // Work areas, kept to avoid allocating per triangle.
    std::vector<Strip> stripsU_;
    std::vector<Strip> stripsV_;
    std::vector<SplitVertex> polygon_;
    std::vector<SplitVertex> alongU_;
    std::vector<SplitVertex> piece_;
    std::vector<SplitVertex> scratch_;
};

} // namespace KEL
