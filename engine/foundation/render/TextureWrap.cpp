/*
 * Each triangle handed in ends up in the index list either unchanged or as pieces cut along u
 * first and then along v. The strips for both axes are worked out from the triangle's coordinate
 * range, each strip clips a copy of the polygon, and what survives is appended as new vertices
 * with remapped coordinates. Wrap modes and half texels set by Begin hold until the next Begin.
 * The work areas are members overwritten by each cut, so one object cannot serve two threads at
 * once.
 */
#include "engine/foundation/render/TextureWrap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KEL {

namespace {

uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

bool InsideUnit(float low, float high)
{
    return low >= -KCTextureWrap::kEpsilon && high <= 1.0f + KCTextureWrap::kEpsilon;
}

} // namespace

void KCTextureWrap::Begin(bool wrapU, bool wrapV, int textureWidth, int textureHeight)
{
    wrapU_ = wrapU;
    wrapV_ = wrapV;
    // Half a texel is the distance from the border to the edge texel's centre: a width of 4 gives
    // 0.125. A size of zero or less falls back to the middle, 0.5.
    halfTexelU_ = textureWidth > 0 ? 0.5f / float(textureWidth) : 0.5f;
    halfTexelV_ = textureHeight > 0 ? 0.5f / float(textureHeight) : 0.5f;
}

void KCTextureWrap::AddTriangle(std::vector<Platform::DrawVertex>& vertices, int32_t a, int32_t b, int32_t c,
                                std::vector<int32_t>& triangles)
{
    const Platform::DrawVertex &pa = vertices[size_t(a)], &pb = vertices[size_t(b)], &pc = vertices[size_t(c)];
    if (InsideUnit(std::min({pa.u, pb.u, pc.u}), std::max({pa.u, pb.u, pc.u})) &&
        InsideUnit(std::min({pa.v, pb.v, pc.v}), std::max({pa.v, pb.v, pc.v}))) {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
        return;
    }
    Split(vertices, a, b, c, triangles);
}

// Run this after the last AddTriangle: a u of 1.5 clamped to 1 beforehand would no longer be cut
// or repeated.
void KCTextureWrap::ClampCoordinates(std::vector<Platform::DrawVertex>& vertices)
{
    for (Platform::DrawVertex& v : vertices) {
        v.u = std::clamp(v.u, 0.0f, 1.0f);
        v.v = std::clamp(v.v, 0.0f, 1.0f);
    }
}

KCTextureWrap::SplitVertex KCTextureWrap::Lerp(const SplitVertex& p, const SplitVertex& q, float t)
{
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(p.x, q.x), mix(p.y, q.y), mix(p.r, q.r), mix(p.g, q.g),
            mix(p.b, q.b), mix(p.a, q.a), mix(p.u, q.u), mix(p.v, q.v)};
}

// Keeps the part of a convex polygon where the coordinate on `axis` is at
// least `bound` (keepAbove) or at most `bound`.
void KCTextureWrap::ClipPolygon(const std::vector<SplitVertex>& in, std::vector<SplitVertex>& out, int axis,
                                float bound, bool keepAbove)
{
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const SplitVertex& p = in[i];
        const SplitVertex& q = in[(i + 1) % n];
        const float dp = keepAbove ? p.Axis(axis) - bound : bound - p.Axis(axis);
        const float dq = keepAbove ? q.Axis(axis) - bound : bound - q.Axis(axis);
        if (dp >= 0.0f)
            out.push_back(p);
        // The signs differ here, so the divisor is never zero. With u going from 0.5 to 1.5 and a
        // lower bound of 1, dp is -0.5, dq is 0.5 and the cut lies at t = 0.5. A corner exactly on
        // the bound may be emitted twice, which only adds a triangle without area.
        if ((dp >= 0.0f) != (dq >= 0.0f))
            out.push_back(Lerp(p, q, dp / (dp - dq)));
    }
}

void KCTextureWrap::ClipToStrip(std::vector<SplitVertex>& polygon, std::vector<SplitVertex>& scratch, int axis,
                                const Strip& strip)
{
    if (std::isfinite(strip.low)) {
        ClipPolygon(polygon, scratch, axis, strip.low, true);
        polygon.swap(scratch);
    }
    if (std::isfinite(strip.high)) {
        ClipPolygon(polygon, scratch, axis, strip.high, false);
        polygon.swap(scratch);
    }
}

void KCTextureWrap::StripsFor(float low, float high, bool wrap, float halfTexel, std::vector<Strip>& strips)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    strips.clear();
    if (InsideUnit(low, high)) {
        strips.push_back({-inf, inf, 0.0f, -1.0f});
        return;
    }
    if (wrap) {
        const float first = std::floor(low + kEpsilon);
        // A range of -0.25 to 1.5 gives first -1 and last 1, so three strips. The tolerance keeps
        // a high of 2.00005 from opening a strip at 2.
        float last = std::ceil(high - kEpsilon) - 1.0f;
        if (last < first)
            last = first;
        // Compared as floats, before the conversion to int below, which a huge range would
        // overflow.
        if (last - first + 1.0f > float(kMaxPieces))
            return; // too many: the caller clamps
        // Counted, not stepped: far from 0 a float does not move by 1.
        const int count = int(last - first) + 1;
        for (int i = 0; i < count; ++i) {
            const float k = first + float(i);
            strips.push_back({k, k + 1.0f, k, -1.0f});
        }
        return;
    }
    // Clamping: the edge texels stretched over what lies outside, sampled
    // at their centres.
    if (low < 0.0f)
        strips.push_back({-inf, 0.0f, 0.0f, halfTexel});
    if (high > 0.0f && low < 1.0f)
        strips.push_back({0.0f, 1.0f, 0.0f, -1.0f});
    if (high > 1.0f)
        strips.push_back({1.0f, inf, 0.0f, 1.0f - halfTexel});
}

float KCTextureWrap::MapIntoStrip(float coordinate, const Strip& strip)
{
    if (strip.fixed >= 0.0f)
        return strip.fixed;
    // The clamp absorbs rounding left by the cut and the shift.
    return std::clamp(coordinate - strip.shift, 0.0f, 1.0f);
}

void KCTextureWrap::Split(std::vector<Platform::DrawVertex>& vertices, int32_t a, int32_t b, int32_t c,
                          std::vector<int32_t>& triangles)
{
    auto toSplit = [](const Platform::DrawVertex& p) {
        return SplitVertex{p.x, p.y, float(p.r), float(p.g), float(p.b), float(p.a), p.u, p.v};
    };
    // Copies, not references: AppendPiece grows the vertices, which can move their storage.
    const SplitVertex corners[3] = {toSplit(vertices[size_t(a)]), toSplit(vertices[size_t(b)]),
                                    toSplit(vertices[size_t(c)])};
    float low[2], high[2];
    for (int axis = 0; axis < 2; ++axis) {
        low[axis] = std::min({corners[0].Axis(axis), corners[1].Axis(axis), corners[2].Axis(axis)});
        high[axis] = std::max({corners[0].Axis(axis), corners[1].Axis(axis), corners[2].Axis(axis)});
    }
    StripsFor(low[0], high[0], wrapU_, halfTexelU_, stripsU_);
    StripsFor(low[1], high[1], wrapV_, halfTexelV_, stripsV_);
    // The limit also holds for the product: 40 by 40 strips pass singly but would make 1600
    // pieces. The uncut triangle relies on ClampCoordinates later.
    if (stripsU_.empty() || stripsV_.empty() || stripsU_.size() * stripsV_.size() > size_t(kMaxPieces)) {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
        return;
    }
    polygon_.assign(corners, corners + 3);
    for (const Strip& su : stripsU_) {
        alongU_ = polygon_;
        ClipToStrip(alongU_, scratch_, 0, su);
        if (alongU_.size() < 3)
            continue;
        for (const Strip& sv : stripsV_) {
            piece_ = alongU_;
            ClipToStrip(piece_, scratch_, 1, sv);
            if (piece_.size() >= 3)
                AppendPiece(vertices, su, sv, triangles);
        }
    }
}

// The current piece as a fan of triangles over new vertices.
void KCTextureWrap::AppendPiece(std::vector<Platform::DrawVertex>& vertices, const Strip& su, const Strip& sv,
                                std::vector<int32_t>& triangles) const
{
    // Pieces share no vertices, since a corner at u = 1 maps to 1 in one wrapped strip and to 0 in
    // the next.
    const auto first = int32_t(vertices.size());
    for (const SplitVertex& p : piece_) {
        Platform::DrawVertex out;
        out.x = p.x;
        out.y = p.y;
        out.r = ToByte(p.r);
        out.g = ToByte(p.g);
        out.b = ToByte(p.b);
        out.a = ToByte(p.a);
        out.u = MapIntoStrip(p.u, su);
        out.v = MapIntoStrip(p.v, sv);
        vertices.push_back(out);
    }
    // Clipping keeps the piece convex, so a fan from its first corner covers it: five corners give
    // three triangles.
    for (int32_t k = 1; k + 1 < int32_t(piece_.size()); ++k) {
        triangles.push_back(first);
        triangles.push_back(first + k);
        triangles.push_back(first + k + 1);
    }
}

} // namespace KEL
