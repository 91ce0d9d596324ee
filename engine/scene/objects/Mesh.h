#pragma once
// The drawable core of the engine: a mesh (vertices, indices, a texture, a
// render-flag word and a transform) and the self-contained textured quad
// that GUI controls, font glyphs, particles and card layers draw with.
//
// Every quad has four vertices: 0 top-left at the origin, 1 top-right
// (w, 0), 2 bottom-right (w, h), 3 bottom-left (0, h), and the six indices
// 0 1 2 0 2 3. Width and height are read back from the vertices.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/render/Renderer.h"

#include <cstdint>

namespace KEL {

// The index table every quad shares (never written).
extern uint16_t kQuadIndexTable[6];

// Places a transform's pivot (x, y; z stays) at a hot spot of a w x h quad
// plus an offset: codes 0..8 row by row from the top-left corner. Another
// code leaves the pivot as it is.
void SetPivotFromHotSpot(KS_TRANSFORM3* transform, int32_t code, float width, float height, float dx, float dy);

// An opacity 0..1 as a colour's alpha byte: 255 from 1 up, 0 from 0 down,
// else rounded to the nearest byte.
uint32_t AlphaToByte(float alpha);

// Cell `cell` of a columns x rows grid laid over (0, 0)-(1, 1), counted row
// by row (column cell mod columns, row cell div columns): its corners as
// fractions. Columns and rows below 1 count as 1, as an animation's grid.
struct KS_GRID_CELL {
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};
KS_GRID_CELL GridCell(int32_t columns, int32_t rows, int32_t cell);

// The integer part of a size, held to the 32-bit range (NaN as 0): how many
// whole texels one-texel-per-unit UVs span. Sizes come from data, and a
// float beyond that range has no integer part of 32 bits.
float WholeUnits(float size);

class KC_MESH {
public:
    KC_MESH() = default;

    // With the mesh's own transform (not its parents) as world transform.
    void Draw();
    // With the transform composed along its parent chain.
    void DrawWorld();
    // With whatever world transform the renderer holds.
    void DrawRaw();
    // Draws once at (x, y) turned by `rotation` about z and scaled (sy 0
    // means sx), then puts the position x, y (z 0), rotation and scale back.
    void DrawAt(float x, float y, float rotation, float sx, float sy);

    void SetColor(uint32_t argb);
    // The colour of the first vertex.
    uint32_t GetColor() const { return geometry.GetColor(); }
    void SetPosition(float x, float y, float z);
    void SetRotationZ(float radians);
    // -1 without vertices; otherwise stores the texture, sets the textured
    // bit when it is not null and clears it when it is, and returns 1.
    int32_t SetTexture(KCTexture* texture);

    // Read from the vertices (0 for fewer than four).
    float GetWidth() const;
    float GetHeight() const;

    KS_GEOMETRY geometry;
    KCTexture* texture = nullptr;
    uint32_t renderFlags = 0;
    KS_TRANSFORM3* transform = nullptr;
};

// The whole mouse box of a quad: centred on its transform's world position,
// width x height, edges included; the hot spot plays no part.
bool IsMouseOverMesh(const KC_MESH* mesh);

// A region of a texture to put on a quad: its size in pixels and its
// corners as fractions of the texture, possibly stored turned a quarter.
struct KS_TEXTURE_REGION {
    KCTexture* texture = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    KS_VEC2f topLeft{0.0f, 0.0f};
    KS_VEC2f bottomRight{1.0f, 1.0f};
    bool rotated = false;
};

class KC_QUAD : public KC_MESH {
public:
    // Own zeroed vertices, the index table, region (0, 0)-(1, 1), no
    // texture, no transform.
    KC_QUAD();
    // The same, then SetTexture.
    KC_QUAD(KCTexture* texture, KS_TRANSFORM3* transform);
    // A copy has its own vertices; an owned transform is copied, a shared
    // one stays shared.
    KC_QUAD(const KC_QUAD& other);
    KC_QUAD& operator=(const KC_QUAD& other);
    ~KC_QUAD();

    // -1 for a null descriptor or texture. Otherwise binds the region with
    // its size, white, UVs over the whole region; the given transform is
    // used (not owned), or a new owned one when it is null.
    int32_t SetTextureRegion(const KS_TEXTURE_REGION* region, KS_TRANSFORM3* transform);
    // The whole texture at its own size.
    int32_t SetTexture(KCTexture* texture, KS_TRANSFORM3* transform);
    using KC_MESH::SetTexture;

    // UVs as fractions of the region: (a, b) top-left, (c, d) bottom-right.
    void SetUV(float a, float b, float c, float d);
    // Cell `cell` of a columns x rows grid; with shrink the quad takes the
    // cell's share of its size.
    void SetGridFrame(int32_t columns, int32_t rows, int32_t cell, bool shrink);
    void SetSize(const KS_VEC2f& size) { SetSizeWH(size.x, size.y); }
    void SetSizeWH(float width, float height);
    void SetWidth(float width);
    // One texel per unit of size.
    void FitUVToTexture();
    // The alpha byte of the four colours: 255 from 1 up, 0 from 0 down.
    void SetAlpha(float alpha);
    // Additive blending on or off.
    void SetMultiply(bool on);
    void SetHotSpot(int32_t code, float dx, float dy);
    void SetHotSpotBySize(int32_t code, float dx, float dy);
    // Positions at (x, y), UVs (a, b)-(c, d), sizes, pivot (0, 0), and draws
    // with the world transform: one glyph of a bitmap font.
    void DrawRegionAt(float x, float y, float a, float b, float c, float d, float width, float height);
    uint32_t* GetVertexColor(int index) { return &vertices_[index].color; }

    const KS_VERTEX* GetVertices() const { return vertices_; }
    bool IsRotated() const { return rotated_ != 0; }
    bool OwnsTransform() const { return ownsTransform_ != 0; }
    const KS_VEC2f& GetRegionTopLeft() const { return regionTopLeft_; }
    const KS_VEC2f& GetRegionBottomRight() const { return regionBottomRight_; }

private:
    void CopyFrom(const KC_QUAD& other);
    void DropOwnedTransform();

    KS_VERTEX vertices_[4];
    uint8_t ownsTransform_ = 0;
    KS_VEC2f regionTopLeft_{0.0f, 0.0f};
    KS_VEC2f regionBottomRight_{1.0f, 1.0f};
    uint8_t rotated_ = 0;
};

} // namespace KEL
