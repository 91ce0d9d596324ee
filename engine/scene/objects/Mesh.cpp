/*
 * Computes the corners, texture coordinates, colours and pivots of textured quads and hands them
 * to the global renderer. A quad's geometry refers to its own vertex array, so each setter edits
 * the vertices in place and the next draw picks the change up. Binding a texture region stores its
 * corners and turn first, because later UV calls are mapped through them. Size is not stored
 * separately but read back from the vertices, so resizing affects hot spots and mouse tests made
 * afterwards. A quad either owns its transform or borrows one, and copying and destruction follow
 * that flag.
 */
#include "engine/scene/objects/Mesh.h"

#include "engine/foundation/window/Input.h"

#include <cmath>
#include <cstdint>

namespace KEL {

// Two triangles, 0-1-2 and 0-2-3, which share the diagonal from top-left to bottom-right.
uint16_t kQuadIndexTable[6] = {0, 1, 2, 0, 2, 3};

void SetPivotFromHotSpot(KS_TRANSFORM3* transform, int32_t code, float width, float height, float dx, float dy)
{
    if (!transform || code < 0 || code > 8)
        return;
    // The remainder picks the column and the quotient the row, in half steps. Code 5 on a 100 x 40
    // quad gives fx = 1 and fy = 0.5, so the pivot is (100, 20) plus the offset.
    const float fx = static_cast<float>(code % 3) * 0.5f;
    const float fy = static_cast<float>(code / 3) * 0.5f;
    transform->pivot.x = fx * width + dx;
    transform->pivot.y = fy * height + dy;
}

KS_GRID_CELL GridCell(int32_t columns, int32_t rows, int32_t cell)
{
    // Raising the counts to 1 prevents a division by zero. In a grid of 4 columns and 2 rows, cell
    // 6 is column 2, row 1, with corners (0.5, 0.5) and (0.75, 1). The cell is not wrapped: cell 8
    // lands in row 2, below the grid.
    const int32_t c = columns < 1 ? 1 : columns;
    const int32_t r = rows < 1 ? 1 : rows;
    // The next column and row in doubles: row + 1 of cell 2^31 - 1 in one
    // column does not fit 32 bits.
    const double col = cell % c;
    const double row = cell / c;
    KS_GRID_CELL corners;
    corners.left = static_cast<float>(col / c);
    corners.top = static_cast<float>(row / r);
    corners.right = static_cast<float>((col + 1.0) / c);
    corners.bottom = static_cast<float>((row + 1.0) / r);
    return corners;
}

float WholeUnits(float size)
{
    // NaN has to be caught first, since it compares false with both limits and would pass through
    // to the result. Ordinary sizes are cut toward zero: 12.9 gives 12 and -12.9 gives -12.
    if (std::isnan(size))
        return 0.0f;
    if (size >= 2147483647.0f)
        return 2147483647.0f;
    if (size <= -2147483648.0f)
        return -2147483648.0f;
    return std::trunc(size);
}

// ---------------------------------------------------------------- KC_MESH

void KC_MESH::DrawRaw()
{
    if (!gRenderer)
        return;
    gRenderer->Draw(geometry.vertices, texture, &renderFlags, geometry.vertexCount, geometry.indices,
                    geometry.indexCount);
}

void KC_MESH::Draw()
{
    // Without a transform the renderer keeps the world transform set by an earlier draw.
    if (gRenderer && transform)
        gRenderer->SetWorldTransform(*transform);
    DrawRaw();
}

void KC_MESH::DrawWorld()
{
    if (gRenderer && transform)
        gRenderer->SetWorldTransform(transform->GetWorld());
    DrawRaw();
}

void KC_MESH::DrawAt(float x, float y, float rotation, float sx, float sy)
{
    if (!transform) {
        DrawRaw();
        return;
    }
    // The transform may be shared with other objects, so it is borrowed for one draw only. Draw is
    // used rather than DrawWorld, so x and y are not combined with any parent.
    const KS_VEC3f savedPosition = transform->position;
    const KS_VEC3f savedRotation = transform->rotation;
    const KS_VEC3f savedScale = transform->scale;
    transform->SetPosition(x, y, 0.0f);
    transform->SetRotation(0.0f, 0.0f, rotation);
    transform->SetScale(sx, sy == 0.0f ? sx : sy, 1.0f);
    Draw();
    transform->SetPosition(savedPosition.x, savedPosition.y, 0.0f);
    transform->rotation = savedRotation;
    transform->SetScale(savedScale.x, savedScale.y == 0.0f ? savedScale.x : savedScale.y, 1.0f);
}

void KC_MESH::SetColor(uint32_t argb)
{
    geometry.SetColor(argb);
}

void KC_MESH::SetPosition(float x, float y, float z)
{
    if (transform)
        transform->SetPosition(x, y, z);
}

void KC_MESH::SetRotationZ(float radians)
{
    if (transform)
        transform->SetRotationZ(radians);
}

// Swaps only the texture and its flag; size, UVs and region stay as they were. The two-argument
// form in the quad rebinds all of them.
int32_t KC_MESH::SetTexture(KCTexture* newTexture)
{
    if (!geometry.vertices)
        return -1;
    texture = newTexture;
    if (newTexture)
        renderFlags |= RenderFlag::kTextured;
    else
        renderFlags &= ~RenderFlag::kTextured;
    return 1;
}

float KC_MESH::GetWidth() const
{
    // Height reads vertex 3, so fewer than four vertices cannot describe a quad. Taking a
    // difference keeps the result right when vertex 0 is not at the origin.
    if (!geometry.vertices || geometry.vertexCount < 4)
        return 0.0f;
    return geometry.vertices[1].x - geometry.vertices[0].x;
}

float KC_MESH::GetHeight() const
{
    if (!geometry.vertices || geometry.vertexCount < 4)
        return 0.0f;
    return geometry.vertices[3].y - geometry.vertices[0].y;
}

bool IsMouseOverMesh(const KC_MESH* mesh)
{
    if (!mesh || !mesh->transform || !gMousePosition)
        return false;
    // The parents' placement counts through GetWorld, but only the position is used: world scale
    // and rotation do not change the box. A 100 x 40 quad at (200, 100) covers x 150 to 250 and y
    // 80 to 120.
    const KS_TRANSFORM3 world = mesh->transform->GetWorld();
    const float halfWidth = mesh->GetWidth() * 0.5f;
    const float halfHeight = mesh->GetHeight() * 0.5f;
    const float mx = static_cast<float>(gMousePosition->x);
    const float my = static_cast<float>(gMousePosition->y);
    return mx >= world.position.x - halfWidth && mx <= world.position.x + halfWidth &&
           my >= world.position.y - halfHeight && my <= world.position.y + halfHeight;
}

// ---------------------------------------------------------------- KC_QUAD

KC_QUAD::KC_QUAD()
{
    geometry.SetVertices(vertices_, 4);
    geometry.SetIndices(kQuadIndexTable, 6);
    renderFlags = RenderFlag::kTexturedQuads;
}

KC_QUAD::KC_QUAD(KCTexture* newTexture, KS_TRANSFORM3* newTransform)
    : KC_QUAD()
{
    SetTexture(newTexture, newTransform);
}

// The base is default-built instead of copied, because a copied geometry would still refer to the
// other quad's vertices.
KC_QUAD::KC_QUAD(const KC_QUAD& other)
    : KC_MESH()
{
    CopyFrom(other);
}

KC_QUAD& KC_QUAD::operator=(const KC_QUAD& other)
{
    // Assigning a quad to itself would otherwise drop its transform before copying from it.
    if (this != &other) {
        DropOwnedTransform();
        CopyFrom(other);
    }
    return *this;
}

KC_QUAD::~KC_QUAD()
{
    DropOwnedTransform();
}

// Overwrites the transform pointer without freeing it, so callers must have dropped an owned one
// first. An owned transform is cloned so that two destructors never delete the same object.
void KC_QUAD::CopyFrom(const KC_QUAD& other)
{
    for (int i = 0; i < 4; ++i)
        vertices_[i] = other.vertices_[i];
    geometry.SetVertices(vertices_, 4);
    geometry.SetIndices(kQuadIndexTable, 6);
    texture = other.texture;
    renderFlags = other.renderFlags;
    ownsTransform_ = other.ownsTransform_;
    transform = other.ownsTransform_ && other.transform ? new KS_TRANSFORM3(*other.transform) : other.transform;
    regionTopLeft_ = other.regionTopLeft_;
    regionBottomRight_ = other.regionBottomRight_;
    rotated_ = other.rotated_;
}

void KC_QUAD::DropOwnedTransform()
{
    if (ownsTransform_)
        delete transform;
    transform = nullptr;
    ownsTransform_ = 0;
}

int32_t KC_QUAD::SetTextureRegion(const KS_TEXTURE_REGION* region, KS_TRANSFORM3* newTransform)
{
    // Checked before anything is changed, so a failed call leaves the quad as it was.
    if (!region || !region->texture)
        return -1;
    KC_MESH::SetTexture(region->texture);
    rotated_ = region->rotated ? 1 : 0;
    DropOwnedTransform();
    if (newTransform) {
        transform = newTransform;
    } else {
        transform = new KS_TRANSFORM3;
        ownsTransform_ = 1;
    }
    regionTopLeft_ = region->topLeft;
    regionBottomRight_ = region->bottomRight;
    SetSizeWH(region->width, region->height);
    // Must follow the region and turn assignments above, because SetUV reads them. The white
    // colour set next also undoes any earlier alpha.
    SetUV(0.0f, 0.0f, 1.0f, 1.0f);
    SetColor(0xFFFFFFFF);
    return 1;
}

int32_t KC_QUAD::SetTexture(KCTexture* newTexture, KS_TRANSFORM3* newTransform)
{
    if (!newTexture)
        return -1;
    KS_TEXTURE_REGION whole;
    whole.texture = newTexture;
    whole.width = static_cast<float>(newTexture->GetWidth());
    whole.height = static_cast<float>(newTexture->GetHeight());
    return SetTextureRegion(&whole, newTransform);
}

void KC_QUAD::SetUV(float a, float b, float c, float d)
{
    // Fractions of the region become fractions of the texture: with a region from 0.5 to 1 in u, a
    // = 0.25 gives 0.625. For a turned region the quad's horizontal direction runs up the
    // texture's v and its vertical direction along u, so with the full range vertex 0 takes the
    // region's bottom-left corner and vertex 1 its top-left.
    const float left = regionTopLeft_.x;
    const float top = regionTopLeft_.y;
    const float du = regionBottomRight_.x - left;
    const float dv = regionBottomRight_.y - top;
    if (!rotated_) {
        vertices_[0].SetUV(left + du * a, top + dv * b);
        vertices_[1].SetUV(left + du * c, top + dv * b);
        vertices_[2].SetUV(left + du * c, top + dv * d);
        vertices_[3].SetUV(left + du * a, top + dv * d);
    } else {
        vertices_[0].SetUV(left + du * b, top + dv * (1.0f - a));
        vertices_[1].SetUV(left + du * b, top + dv * (1.0f - c));
        vertices_[2].SetUV(left + du * d, top + dv * (1.0f - c));
        vertices_[3].SetUV(left + du * d, top + dv * (1.0f - a));
    }
}

void KC_QUAD::SetGridFrame(int32_t columns, int32_t rows, int32_t cell, bool shrink)
{
    const KS_GRID_CELL corners = GridCell(columns, rows, cell);
    SetUV(corners.left, corners.top, corners.right, corners.bottom);
    // Shrinking divides the current size, so it adds up over calls: 400 wide with 4 columns
    // becomes 100, then 25. Later frames of the same quad should pass false.
    if (shrink)
        SetSizeWH(GetWidth() / static_cast<float>(columns < 1 ? 1 : columns),
                  GetHeight() / static_cast<float>(rows < 1 ? 1 : rows));
}

void KC_QUAD::SetSizeWH(float width, float height)
{
    // Vertex 0 is the anchor and does not move; the other three are rebuilt around it.
    const float x = vertices_[0].x;
    const float y = vertices_[0].y;
    vertices_[1].x = x + width;
    vertices_[1].y = y;
    vertices_[2].x = x + width;
    vertices_[2].y = y + height;
    vertices_[3].x = x;
    vertices_[3].y = y + height;
}

void KC_QUAD::SetWidth(float width)
{
    SetSizeWH(width, GetHeight());
}

void KC_QUAD::FitUVToTexture()
{
    // Guards the divisions below. A quad larger than its texture gets fractions above 1: 300 units
    // over 128 texels give 2.34375.
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
        return;
    SetUV(0.0f, 0.0f, WholeUnits(GetWidth()) / static_cast<float>(texture->GetWidth()),
          WholeUnits(GetHeight()) / static_cast<float>(texture->GetHeight()));
}

uint32_t AlphaToByte(float alpha)
{
    if (alpha >= 1.0f)
        return 255;
    // Written as a negated test so that NaN also ends up as 0. In between, adding 0.5 rounds: 0.5
    // gives 127.5 + 0.5 = 128.
    if (!(alpha > 0.0f))
        return 0;
    return static_cast<uint32_t>(alpha * 255.0f + 0.5f);
}

void KC_QUAD::SetAlpha(float alpha)
{
    // Only the top byte is replaced, so the tint survives: 0xFFFF8040 at alpha 0.5 becomes
    // 0x80FF8040.
    const uint32_t a = AlphaToByte(alpha) << 24;
    for (KS_VERTEX& v : vertices_)
        v.color = (v.color & 0x00FFFFFFu) | a;
}

void KC_QUAD::SetMultiply(bool on)
{
    if (on)
        renderFlags |= RenderFlag::kAdditive;
    else
        renderFlags &= ~RenderFlag::kAdditive;
}

// The pivot is worked out once from the current size, so call this again after resizing.
void KC_QUAD::SetHotSpot(int32_t code, float dx, float dy)
{
    SetPivotFromHotSpot(transform, code, GetWidth(), GetHeight(), dx, dy);
}

void KC_QUAD::SetHotSpotBySize(int32_t code, float dx, float dy)
{
    SetPivotFromHotSpot(transform, code, GetWidth(), GetHeight(), dx, dy);
}

// Unlike DrawAt, nothing is put back: the quad keeps the position, UVs, size and zero pivot of the
// last call. The zero pivot makes (x, y) the place of the top-left corner.
void KC_QUAD::DrawRegionAt(float x, float y, float a, float b, float c, float d, float width, float height)
{
    if (transform) {
        transform->position.x = x;
        transform->position.y = y;
    }
    SetUV(a, b, c, d);
    SetSizeWH(width, height);
    if (transform) {
        transform->pivot.x = 0.0f;
        transform->pivot.y = 0.0f;
    }
    DrawWorld();
}

} // namespace KEL
