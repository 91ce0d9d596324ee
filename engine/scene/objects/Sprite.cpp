#include "engine/scene/objects/Sprite.h"

#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/core/HotSpot.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/core/TextUtils.h"

#include <pugixml.hpp>

#include <utility>

namespace KEL {

// ---------------------------------------------------------------- G_SPRITE

KCTexture* G_SPRITE::DefaultTexture()
{
    return gRenderer ? gRenderer->GetDefaultTexture() : nullptr;
}

G_SPRITE::G_SPRITE()
{
    renderFlags = RenderFlag::kTexturedQuads;
    transform = new KS_TRANSFORM3;
    BindTexture(DefaultTexture());
}

G_SPRITE::G_SPRITE(const std::string& textureName)
    : G_SPRITE()
{
    textureName_ = textureName;
}

G_SPRITE::G_SPRITE(const pugi::xml_node& node)
    : G_SPRITE()
{
    G_SPRITE::LoadFromXml(node);
}

G_SPRITE::G_SPRITE(const G_SPRITE& other)
    : KC_MESH()
{
    CopyFrom(other);
    if (other.HoldsRealTexture() && !textureName_.empty() && gResourceRepository)
        BindTexture(gResourceRepository->GetTexture(textureName_));
}

G_SPRITE& G_SPRITE::operator=(const G_SPRITE& other)
{
    if (this == &other)
        return *this;
    ReleaseTexture();
    if (ownsTransform_)
        delete transform;
    transform = nullptr;
    CopyFrom(other);
    if (other.HoldsRealTexture())
        RestoreTexture();
    return *this;
}

G_SPRITE::~G_SPRITE()
{
    GiveTextureBack();
    if (ownsTransform_)
        delete transform;
    transform = nullptr;
}

void G_SPRITE::CopyFrom(const G_SPRITE& other)
{
    renderFlags = other.renderFlags;
    textureName_ = other.textureName_;
    size_ = other.size_;
    hotSpot_ = other.hotSpot_;
    ownsTransform_ = other.ownsTransform_;
    if (ownsTransform_)
        transform = other.transform ? new KS_TRANSFORM3(*other.transform) : new KS_TRANSFORM3;
    else
        transform = other.transform;
    // Fresh vertices at the new size, made by the binding below.
    hasVertices_ = false;
    geometry = KS_GEOMETRY();
    texture = nullptr;
    BindTexture(DefaultTexture());
}

bool G_SPRITE::HoldsRealTexture() const
{
    return texture && texture != DefaultTexture();
}

void G_SPRITE::PlaceVertices()
{
    vertices_[0].SetPosition(0.0f, 0.0f, 0.0f);
    vertices_[1].SetPosition(size_.x, 0.0f, 0.0f);
    vertices_[2].SetPosition(size_.x, size_.y, 0.0f);
    vertices_[3].SetPosition(0.0f, size_.y, 0.0f);
}

void G_SPRITE::BindTexture(KCTexture* newTexture)
{
    if (!hasVertices_) {
        hasVertices_ = true;
        PlaceVertices();
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            vertices_[i].SetColor(0xFFFFFFFF);
            vertices_[i].SetUV(uv[i][0], uv[i][1]);
        }
        geometry.SetVertices(vertices_, 4);
        geometry.SetIndices(kQuadIndexTable, 6);
    }
    KC_MESH::SetTexture(newTexture);
    if (newTexture && newTexture != DefaultTexture() && (size_.x == -1.0f || size_.y == -1.0f)) {
        size_.Set(static_cast<float>(newTexture->GetWidth()), static_cast<float>(newTexture->GetHeight()));
        PlaceVertices();
    }
    ApplyHotSpot();
}

void G_SPRITE::RestoreTexture()
{
    if (HoldsRealTexture() || textureName_.empty() || !gResourceRepository)
        return;
    BindTexture(gResourceRepository->GetTexture(textureName_));
}

void G_SPRITE::GiveTextureBack()
{
    if (!HoldsRealTexture())
        return;
    if (gResourceRepository)
        gResourceRepository->ReleaseTexture(texture);
    texture = nullptr;
}

void G_SPRITE::ReleaseTexture()
{
    if (!HoldsRealTexture())
        return;
    GiveTextureBack();
    BindTexture(DefaultTexture());
}

void G_SPRITE::SetTextureName(const std::string& name)
{
    if (!HoldsRealTexture()) {
        textureName_ = name;
        return;
    }
    ReleaseTexture();
    textureName_ = name;
    RestoreTexture();
}

bool G_SPRITE::LoadFromXml(const pugi::xml_node& node)
{
    if (!node)
        return false;
    if (pugi::xml_node file = node.child("FILE"))
        textureName_ = file.child_value();
    else
        textureName_ = node.attribute("TEXTURE").value();

    if (pugi::xml_node hotSpot = node.child("HOT_SPOT"))
        SetHotSpot(HotSpotFromName(hotSpot.child_value()), 0.0f, 0.0f);
    if (pugi::xml_node pos = node.child("POS")) {
        KS_VEC2f p(std::string(pos.child_value()));
        transform->SetPosition(p.x, p.y, 0.0f);
    }
    if (pugi::xml_node whole = node.child("TRANSFORM"))
        transform->Parse(whole.child_value());
    if (pugi::xml_node size = node.child("SIZE")) {
        KS_VEC2f s(std::string(size.child_value()));
        SetSize(s.x, s.y);
    }
    if (pugi::xml_node color = node.child("COLOR")) {
        KS_COLOR c;
        c.Parse(color.child_value());
        SetColor(c.ToARGB());
    }
    if (pugi::xml_node texel = node.child("TEXEL")) {
        const auto pieces = SplitString(texel.child_value(), ' ', true);
        float t[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (pieces.size() >= 4) {
            for (int i = 0; i < 4; ++i)
                t[i] = StringToFloat(pieces[static_cast<size_t>(i)]);
        }
        SetTexel(t[0], t[1], t[2], t[3]);
    }
    return true;
}

void G_SPRITE::SetHotSpot(int32_t code, float dx, float dy)
{
    hotSpot_ = code;
    SetPivotFromHotSpot(transform, code, size_.x, size_.y, dx, dy);
}

void G_SPRITE::SetSize(float width, float height)
{
    size_.Set(width, height);
    if (hasVertices_)
        PlaceVertices();
    ApplyHotSpot();
}

void G_SPRITE::SetTexel(float left, float top, float right, float bottom)
{
    if (!hasVertices_)
        return;
    vertices_[0].SetUV(left, top);
    vertices_[1].SetUV(right, top);
    vertices_[2].SetUV(right, bottom);
    vertices_[3].SetUV(left, bottom);
}

void G_SPRITE::GetTexel(KS_VEC2f& topLeft, KS_VEC2f& bottomRight) const
{
    topLeft.Set(vertices_[0].u, vertices_[0].v);
    bottomRight.Set(vertices_[2].u, vertices_[2].v);
}

void G_SPRITE::SetGridCell(int32_t columns, int32_t rows, int32_t cell)
{
    const KS_GRID_CELL corners = GridCell(columns, rows, cell);
    SetTexel(corners.left, corners.top, corners.right, corners.bottom);
}

void G_SPRITE::FitTexelToSize()
{
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
        return;
    SetTexel(0.0f, 0.0f, WholeUnits(size_.x) / static_cast<float>(texture->GetWidth()),
             WholeUnits(size_.y) / static_cast<float>(texture->GetHeight()));
}

void G_SPRITE::SetAlpha(float alpha)
{
    if (!hasVertices_)
        return;
    const uint32_t a = AlphaToByte(alpha) << 24;
    for (KS_VERTEX& v : vertices_)
        v.color = (v.color & 0x00FFFFFFu) | a;
}

void G_SPRITE::SetTransform(KS_TRANSFORM3* newTransform)
{
    if (ownsTransform_)
        delete transform;
    ownsTransform_ = 0;
    transform = newTransform;
}

void G_SPRITE::Draw()
{
    if (gRenderer && transform)
        gRenderer->SetWorldTransform(transform->GetWorld());
    DrawRaw();
}

// ---------------------------------------------------------------- G_ANIMATION

G_ANIMATION::G_ANIMATION()
{
    SetFrame(0);
}

bool G_ANIMATION::LoadFromXml(const pugi::xml_node& node)
{
    if (!G_SPRITE::LoadFromXml(node))
        return false;
    pugi::xml_node animation = node.child("ANIMATION");
    if (!animation)
        return false;
    auto flag = [&](const char* name, uint8_t& field) {
        if (pugi::xml_attribute a = animation.attribute(name))
            field = a.as_bool() ? 1 : 0;
    };
    flag("loop", loop_);
    flag("flip", flip_);
    flag("ping_pong", pingPong_);
    flag("reverese", reverese_);
    if (pugi::xml_attribute grid = animation.attribute("grid")) {
        KS_POINT cells = grid_;
        cells.Parse(grid.value());
        SetGrid(cells.x, cells.y);
    }
    if (pugi::xml_attribute frames = animation.attribute("frames")) {
        // A count below one would divide by zero in every SetFrame.
        const int32_t count = StringToInt(frames.value());
        frames_ = count < 1 ? 1 : count;
    }
    if (pugi::xml_attribute fps = animation.attribute("fps"))
        fps_ = StringToFloat(fps.value());
    SetFrame(frame_);
    return true;
}

void G_ANIMATION::RestoreTexture()
{
    G_SPRITE::RestoreTexture();
    SetGrid(grid_.x, grid_.y);
}

void G_ANIMATION::SetGrid(int32_t columns, int32_t rows)
{
    // A grid part below one counts as one: no cell of zero width.
    grid_.x = columns < 1 ? 1 : columns;
    grid_.y = rows < 1 ? 1 : rows;
    invColumns_ = 1.0f / static_cast<float>(grid_.x);
    invRows_ = 1.0f / static_cast<float>(grid_.y);
    if ((grid_.x != 1 || grid_.y != 1) && texture)
        SetSize(static_cast<float>(texture->GetWidth() / grid_.x), static_cast<float>(texture->GetHeight() / grid_.y));
}

void G_ANIMATION::SetFrame(int32_t n)
{
    frame_ = n % frames_;
    accumulator_ = 0.0f;
    const int32_t col = frame_ % grid_.x;
    const int32_t row = frame_ / grid_.x;
    float left = static_cast<float>(col) / static_cast<float>(grid_.x);
    const float top = static_cast<float>(row) / static_cast<float>(grid_.y);
    float right = left + invColumns_;
    const float bottom = top + invRows_;
    if (flip_)
        std::swap(left, right);
    SetTexel(left, top, right, bottom);
}

void G_ANIMATION::Play(float delay)
{
    playing_ = 1;
    direction_ = 1;
    delay_ = delay;
    frame_ = reverese_ ? 0 : frames_ - 1;
    SetFrame(frame_);
}

void G_ANIMATION::AfterPastTheEnd()
{
    if (loop_ && pingPong_) {
        direction_ = -direction_;
        frame_ += 2 * direction_;
    } else if (loop_) {
        if (reverese_)
            frame_ = 0;
        // else the next SetFrame wraps the index
    } else if (pingPong_) {
        if (reverese_) {
            direction_ = -direction_;
            frame_ += 2 * direction_;
        } else {
            playing_ = 0;
        }
    } else if (reverese_) {
        playing_ = 0;
    }
}

void G_ANIMATION::AfterBeforeTheStart()
{
    if (loop_ && pingPong_) {
        direction_ = -direction_;
        frame_ = 1;
    } else if (loop_) {
        if (!reverese_)
            frame_ = frames_ - 1;
    } else if (pingPong_) {
        if (reverese_) {
            if (direction_ == -1)
                playing_ = 0;
        } else {
            direction_ = -direction_;
            frame_ += 2 * direction_;
        }
    } else if (!reverese_) {
        playing_ = 0;
    }
}

int32_t G_ANIMATION::Update()
{
    const float dt = gFrameDelta.load(std::memory_order_relaxed);
    if (!playing_ || dt == 0.0f)
        return 0;
    if (delay_ > 0.0f) {
        delay_ -= dt;
        if (delay_ > 0.0f)
            return 0;
    }
    accumulator_ += fps_ * dt;
    if (!(accumulator_ > 1.0f))
        return 0;
    SetFrame(frame_);
    frame_ += direction_;
    const int64_t last = frames_ - 1;
    if (static_cast<int64_t>(frame_) * frame_ > last * last)
        AfterPastTheEnd();
    if (frame_ < 0)
        AfterBeforeTheStart();
    return 1;
}

} // namespace KEL
