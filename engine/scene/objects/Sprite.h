#pragma once
// Named, reference-counted sprites and grid animations. A sprite knows its
// texture by resource key: it gets the texture from the repository when its
// owner restores resources and gives it back when they are released. Until
// then, and after, it holds the renderer's default texture, which stands
// for "no real texture".
#include "engine/scene/objects/Mesh.h"

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

class G_SPRITE : public KC_MESH {
public:
    // No name, size (-1, -1) (taken from the first real texture), middle
    // hot spot, an own transform, the default texture bound.
    G_SPRITE();
    explicit G_SPRITE(const std::string& textureName);
    explicit G_SPRITE(const pugi::xml_node& node);
    // Takes flags, name, size, hot spot and the transform (an owned one is
    // copied, a shared one shared); a real texture held by the source is
    // fetched again by name (one more reference).
    G_SPRITE(const G_SPRITE& other);
    G_SPRITE& operator=(const G_SPRITE& other);
    // Gives a real texture back and deletes an owned transform.
    virtual ~G_SPRITE();

    // Reads FILE or TEXTURE, HOT_SPOT, POS, TRANSFORM, SIZE, COLOR, TEXEL;
    // nothing is loaded. False for a null node.
    virtual bool LoadFromXml(const pugi::xml_node& node);
    // While holding the default texture and named: the real texture.
    virtual void RestoreTexture();
    // While holding a real texture: gives it back, binds the default one.
    virtual void ReleaseTexture();

    void BindTexture(KCTexture* newTexture);
    // Stores the name; a held real texture is given back and the new one
    // fetched at once.
    void SetTextureName(const std::string& name);
    bool HoldsRealTexture() const;

    // The offset applies once: later resizes re-apply the code at (0, 0).
    void SetHotSpot(int32_t code, float dx, float dy);
    int32_t GetHotSpot() const { return hotSpot_; }
    void SetSize(float width, float height);
    void SetSizeVector(const KS_VEC2f& size) { SetSize(size.x, size.y); }
    void SetWidth(float width) { SetSize(width, size_.y); }

    // Absolute UVs: (left, top) on vertex 0 to (right, bottom) on vertex 2.
    void SetTexel(float left, float top, float right, float bottom);
    void SetUV(float left, float top, float right, float bottom) { SetTexel(left, top, right, bottom); }
    // (u, v) of vertex 0 and of vertex 2.
    void GetTexel(KS_VEC2f& topLeft, KS_VEC2f& bottomRight) const;
    void SetGridCell(int32_t columns, int32_t rows, int32_t cell);
    void FitTexelToSize();

    void SetColor(uint32_t argb) { KC_MESH::SetColor(argb); }
    uint32_t GetColor() const { return KC_MESH::GetColor(); }
    void SetAlpha(float alpha);

    // Deletes an owned transform and uses the given one (not owned).
    void SetTransform(KS_TRANSFORM3* newTransform);
    KS_TRANSFORM3* GetTransform() const { return transform; }
    // With the world transform composed along the parents.
    void Draw();

    const std::string& GetTextureName() const { return textureName_; }
    const KS_VEC2f& GetSize() const { return size_; }
    float GetWidth() const { return size_.x; }
    float GetHeight() const { return size_.y; }
    const KS_VERTEX* GetVertices() const { return hasVertices_ ? vertices_ : nullptr; }

protected:
    static KCTexture* DefaultTexture();

private:
    void CopyFrom(const G_SPRITE& other);
    void PlaceVertices();
    void ApplyHotSpot() { SetPivotFromHotSpot(transform, hotSpot_, size_.x, size_.y, 0.0f, 0.0f); }
    void GiveTextureBack();

    KS_VERTEX vertices_[4];
    bool hasVertices_ = false;
    std::string textureName_;
    KS_VEC2f size_{-1.0f, -1.0f};
    int32_t hotSpot_ = 4;
    uint8_t ownsTransform_ = 1;
};

// A sprite that plays frames laid out as a grid in its texture.
class G_ANIMATION : public G_SPRITE {
public:
    G_ANIMATION();
    ~G_ANIMATION() override = default;

    // The sprite's keys, then the ANIMATION child's attributes loop, flip,
    // ping_pong, reverese, grid, frames, fps; false without that child.
    bool LoadFromXml(const pugi::xml_node& node) override;
    // The real texture, then the grid again (cell size from the texture).
    void RestoreTexture() override;

    // Columns and rows of at least 1; unless 1 x 1 the sprite takes the
    // size of one cell of the bound texture.
    void SetGrid(int32_t columns, int32_t rows);
    // Shows frame n (modulo the frame count) and zeroes the accumulator.
    void SetFrame(int32_t n);
    void Play(float delay);
    void Stop() { playing_ = 0; }
    // One frame of the owner's: 1 when a frame step was taken.
    int32_t Update();

    bool IsPlaying() const { return playing_ != 0; }
    int32_t GetFrame() const { return frame_; }
    int32_t GetFrames() const { return frames_; }
    int32_t GetDirection() const { return direction_; }
    const KS_POINT& GetGrid() const { return grid_; }
    float GetFps() const { return fps_; }

private:
    void AfterPastTheEnd();
    void AfterBeforeTheStart();

    uint8_t reverese_ = 1;
    uint8_t pingPong_ = 0;
    uint8_t loop_ = 1;
    uint8_t flip_ = 0;
    uint8_t playing_ = 0;
    KS_POINT grid_{1, 1};
    int32_t frame_ = 0;
    int32_t frames_ = 1;
    int32_t direction_ = 1;
    float fps_ = 1.0f;
    float accumulator_ = 0.0f;
    float delay_ = 0.0f;
    float invColumns_ = 1.0f;
    float invRows_ = 1.0f;
};

} // namespace KEL
