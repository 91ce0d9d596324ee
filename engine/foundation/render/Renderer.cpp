#include "engine/foundation/render/Renderer.h"

#include "engine/foundation/core/Callback.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace KEL {

KCRenderer* gRenderer = nullptr;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFieldOfView = kPi / 4.0f;
constexpr float kNearPlane = 0.1f;
// Larger textures are refused rather than risking an overflowing size.
constexpr int kMaxTextureSide = 16384;
// Texture coordinates this close to the [0, 1] range count as inside it.
constexpr float kUvEpsilon = 1e-4f;
// A triangle that would be cut into more pieces than this by the wrap
// emulation is drawn clamped instead.
constexpr int kMaxWrapPieces = 1024;

float Dot(const KS_VEC3f& a, const KS_VEC3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

KS_VEC3f Cross(const KS_VEC3f& a, const KS_VEC3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

KS_VEC3f Normalised(const KS_VEC3f& v)
{
    const float length = v.Length();
    if (length == 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

Platform::DeviceState ToPlatform(KCRenderer::DeviceState state)
{
    switch (state) {
    case KCRenderer::DeviceState::Lost:
        return Platform::DeviceState::Lost;
    case KCRenderer::DeviceState::Resettable:
        return Platform::DeviceState::Resettable;
    case KCRenderer::DeviceState::Working:
        break;
    }
    return Platform::DeviceState::Working;
}

// Vertices of the wrap emulation: everything interpolated as floats.
struct SplitVertex {
    float x, y, r, g, b, a, u, v;

    float Axis(int axis) const { return axis == 0 ? u : v; }
};

SplitVertex Lerp(const SplitVertex& p, const SplitVertex& q, float t)
{
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(p.x, q.x), mix(p.y, q.y), mix(p.r, q.r), mix(p.g, q.g),
            mix(p.b, q.b), mix(p.a, q.a), mix(p.u, q.u), mix(p.v, q.v)};
}

// Keeps the part of a convex polygon where the coordinate on `axis` is at
// least `bound` (keepAbove) or at most `bound`.
void ClipPolygon(const std::vector<SplitVertex>& in, std::vector<SplitVertex>& out, int axis, float bound,
                 bool keepAbove)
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
        if ((dp >= 0.0f) != (dq >= 0.0f))
            out.push_back(Lerp(p, q, dp / (dp - dq)));
    }
}

// One strip of texture space along one axis and how coordinates inside it
// map into [0, 1].
struct Strip {
    float low;     // -infinity for none
    float high;    // +infinity for none
    float shift;   // subtracted (wrap)
    float fixed;   // the coordinate of the whole strip when >= 0 (clamp outside [0, 1])
};

void StripsFor(float low, float high, bool wrap, float halfTexel, std::vector<Strip>& strips)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    strips.clear();
    if (low >= -kUvEpsilon && high <= 1.0f + kUvEpsilon) {
        strips.push_back({-inf, inf, 0.0f, -1.0f});
        return;
    }
    if (wrap) {
        const float first = std::floor(low + kUvEpsilon);
        float last = std::ceil(high - kUvEpsilon) - 1.0f;
        if (last < first)
            last = first;
        if (last - first + 1.0f > float(kMaxWrapPieces))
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

float MapIntoStrip(float coordinate, const Strip& strip)
{
    if (strip.fixed >= 0.0f)
        return strip.fixed;
    return std::clamp(coordinate - strip.shift, 0.0f, 1.0f);
}

// Farther off the target than this a vertex is dropped with its triangle:
// the device's rasteriser works in fixed point and must not see positions
// it cannot represent (or ones that are not numbers at all).
constexpr float kMaxDeviceCoordinate = float(1 << 24);

bool OnDeviceRange(const Platform::DrawVertex& v)
{
    return std::abs(v.x) <= kMaxDeviceCoordinate && std::abs(v.y) <= kMaxDeviceCoordinate &&
           std::isfinite(v.u) && std::isfinite(v.v);
}

uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Vertices (or indices) per primitive of the word's primitive kind.
uint32_t PrimitiveSize(uint32_t flags)
{
    const uint32_t kind = (flags & RenderFlag::kPrimitiveMask) >> RenderFlag::kPrimitiveShift;
    return (kind == 0 || kind == 3) ? 1u : kind == 1 ? 2u : 3u;
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry and matrices
// ---------------------------------------------------------------------------

void KS_GEOMETRY::SetColor(uint32_t argb)
{
    for (uint32_t i = 0; vertices && i < vertexCount; ++i)
        vertices[i].color = argb;
}

uint32_t KS_GEOMETRY::GetColor() const
{
    return vertices && vertexCount ? vertices[0].color : 0u;
}

void KS_GEOMETRY::ScrollTexCoords(float du, float dv)
{
    for (uint32_t i = 0; vertices && i < vertexCount; ++i) {
        vertices[i].u += du;
        vertices[i].v += dv;
    }
}

void KS_MATRIX::Identity()
{
    std::memset(m, 0, sizeof(m));
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

KS_MATRIX KS_MATRIX::Product(const KS_MATRIX& a, const KS_MATRIX& b)
{
    KS_MATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

void KS_MATRIX::Multiply(const KS_MATRIX& a, const KS_MATRIX& b)
{
    *this = Product(b, a);
}

KS_MATRIX KS_MATRIX::Translation(float x, float y, float z)
{
    KS_MATRIX r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

KS_MATRIX KS_MATRIX::Scaling(float x, float y, float z)
{
    KS_MATRIX r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

KS_MATRIX KS_MATRIX::RotationX(float angle)
{
    KS_MATRIX r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

KS_MATRIX KS_MATRIX::RotationY(float angle)
{
    KS_MATRIX r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

KS_MATRIX KS_MATRIX::RotationZ(float angle)
{
    KS_MATRIX r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

KS_MATRIX KS_MATRIX::RotationYawPitchRoll(float yaw, float pitch, float roll)
{
    return Product(Product(RotationZ(roll), RotationX(pitch)), RotationY(yaw));
}

KS_MATRIX KS_MATRIX::PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    KS_MATRIX r;
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    r.m[0][0] = yScale / aspect;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    r.m[3][3] = 0.0f;
    return r;
}

void KS_MATRIX::RotateXYZ(float rx, float ry, float rz)
{
    if (rx != 0.0f)
        *this = Product(RotationX(rx), *this);
    if (ry != 0.0f)
        *this = Product(RotationY(ry), *this);
    if (rz != 0.0f)
        *this = Product(RotationZ(rz), *this);
}

// Written out, since every sprite and text draw composes one: the rows of
// scale x rotation, and a last row that moves the pivot to the position.
void KS_MATRIX::Compose(const KS_TRANSFORM3& t)
{
    KS_MATRIX own;
    own.RotateXYZ(t.rotation.x, t.rotation.y, t.rotation.z);
    const float scale[3] = {t.scale.x, t.scale.y, t.scale.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            own.m[i][j] *= scale[i];
    const float position[3] = {t.position.x, t.position.y, t.position.z};
    for (int j = 0; j < 3; ++j)
        own.m[3][j] = position[j] - t.pivot.x * own.m[0][j] - t.pivot.y * own.m[1][j];
    *this = IsIdentity() ? own : Product(own, *this);
}

bool KS_MATRIX::IsIdentity() const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}

void KS_MATRIX::Transform(float x, float y, float z, float out[4]) const
{
    for (int j = 0; j < 4; ++j)
        out[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
}

void KS_MATRIX::TransformPoint(float& x, float& y, float& z) const
{
    const float px = x, py = y, pz = z;
    x = px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0];
    y = px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1];
    z = px * m[0][2] + py * m[1][2] + pz * m[2][2] + m[3][2];
}

void KCCamera::Setup(float width, float height)
{
    eye_ = {width * 0.5f, height * 0.5f, (height * 0.5f) / std::tan(kPi / 8.0f)};
    look_ = {0.0f, 0.0f, 1.0f};
    up_ = {0.0f, 1.0f, 0.0f};
    UpdateView();
}

void KCCamera::UpdateView()
{
    look_ = Normalised(look_);
    right_ = Normalised(Cross(up_, look_));
    up_ = Normalised(Cross(look_, right_));
    matrix_.Identity();
    const KS_VEC3f* columns[3] = {&right_, &up_, &look_};
    for (int c = 0; c < 3; ++c) {
        matrix_.m[0][c] = columns[c]->x;
        matrix_.m[1][c] = columns[c]->y;
        matrix_.m[2][c] = columns[c]->z;
        matrix_.m[3][c] = -Dot(*columns[c], eye_);
    }
}

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------

KCTexture::KCTexture(KCRenderer* owner, int width, int height) : owner_(owner), width_(width), height_(height) {}

int KCTexture::SetPixels(const void* argb)
{
    if (!argb)
        return -1;
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        pending_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        std::memcpy(pending_.data(), argb, pending_.size() * 4);
        failed_ = false;
        dirty_.store(true);
    }
    if (owner_->IsMainThread() && owner_->device_)
        owner_->Upload(*this);
    return 1;
}

bool KCTexture::IsOnDevice() const
{
    return device_ != nullptr && !dirty_.load();
}

bool KCRenderer::Upload(KCTexture& texture)
{
    if (!device_)
        return false;
    std::lock_guard<std::mutex> lock(texture.pendingLock_);
    if (!texture.dirty_.load())
        return texture.device_ != nullptr;
    bool ok = false;
    if (texture.device_) {
        ok = device_->SetTexturePixels(texture.device_, texture.pending_.data());
    } else {
        texture.device_ = device_->CreateTexture(texture.width_, texture.height_, texture.pending_.data());
        ok = texture.device_ != nullptr;
    }
    texture.failed_ = !ok;
    texture.pending_.clear();
    texture.pending_.shrink_to_fit();
    texture.dirty_.store(false);
    return ok;
}

Platform::DeviceTexture* KCRenderer::DeviceTextureFor(KCTexture* texture)
{
    if (!texture)
        return nullptr;
    if (texture->dirty_.load())
        Upload(*texture);
    if (texture->device_)
        return texture->device_;
    // A texture the device refused draws as the default texture.
    if (defaultTexture_ && defaultTexture_ != texture)
        return DeviceTextureFor(defaultTexture_);
    return nullptr;
}

KCTexture* KCRenderer::AddTexture(int width, int height, std::vector<uint32_t> pixels)
{
    auto* texture = new KCTexture(this, width, height);
    texture->pending_ = std::move(pixels);
    texture->pending_.resize(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    texture->dirty_.store(true);
    if (IsMainThread() && device_ && !Upload(*texture)) {
        delete texture;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(tableLock_);
    textures_.insert(texture);
    return texture;
}

KCTexture* KCRenderer::FallbackTexture()
{
    if (defaultTexture_)
        return defaultTexture_;
    Platform::ShowMessageBox(window_, "error", "defaultTexture not exist!!!", Platform::MessageKind::Error);
    return nullptr;
}

KCTexture* KCRenderer::CreateTexture(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        return nullptr;
    return AddTexture(width, height, {});
}

KCTexture* KCRenderer::LoadTexture(const std::string& fileName)
{
    if (fileName.empty())
        return defaultTexture_;
    Platform::Image image;
    return TextureFromImage(Platform::LoadImageFile(fileName, image), image);
}

KCTexture* KCRenderer::LoadTextureFromMemory(const void* data, size_t size, const std::string& typeHint)
{
    Platform::Image image;
    return TextureFromImage(Platform::DecodeImage(data, size, typeHint, image), image);
}

KCTexture* KCRenderer::TextureFromImage(bool decoded, Platform::Image& image)
{
    if (!decoded || image.width > kMaxTextureSide || image.height > kMaxTextureSide)
        return FallbackTexture();
    KCTexture* texture = AddTexture(image.width, image.height, std::move(image.pixels));
    return texture ? texture : FallbackTexture();
}

int KCRenderer::ReleaseTexture(KCTexture* texture)
{
    if (!texture || texture == defaultTexture_)
        return -1;
    {
        std::lock_guard<std::mutex> lock(tableLock_);
        if (textures_.erase(texture) == 0)
            return -1;
        if (!IsMainThread()) {
            // The main thread may still have it in its batch; it deletes it.
            released_.push_back(texture);
            return 1;
        }
    }
    DestroyTexture(texture);
    return 1;
}

void KCRenderer::DestroyTexture(KCTexture* texture)
{
    if (texture == currentTexture_) {
        Flush();
        currentTexture_ = nullptr;
    }
    if (texture->device_ && device_)
        device_->DestroyTexture(texture->device_);
    delete texture;
}

void KCRenderer::CollectReleased()
{
    std::vector<KCTexture*> released;
    {
        std::lock_guard<std::mutex> lock(tableLock_);
        released.swap(released_);
    }
    for (KCTexture* texture : released)
        DestroyTexture(texture);
}

size_t KCRenderer::GetTextureCount() const
{
    std::lock_guard<std::mutex> lock(tableLock_);
    return textures_.size();
}

// ---------------------------------------------------------------------------
// Device, mode and frames
// ---------------------------------------------------------------------------

KCRenderer::KCRenderer()
    : mainThread_(std::this_thread::get_id()), batch_(kBatchVertices), batchIndices_(kBatchIndices)
{
}

KCRenderer::~KCRenderer()
{
    pendingVertices_ = pendingIndices_ = 0;
    currentTexture_ = nullptr;
    std::vector<KCTexture*> all;
    {
        std::lock_guard<std::mutex> lock(tableLock_);
        all.assign(textures_.begin(), textures_.end());
        all.insert(all.end(), released_.begin(), released_.end());
        textures_.clear();
        released_.clear();
    }
    for (KCTexture* texture : all)
        DestroyTexture(texture);
    defaultTexture_ = nullptr;
    device_.reset();
}

int KCRenderer::Init(Platform::NativeWindowHandle window)
{
    window_ = window;
    return Init(Platform::CreateWindowDrawDevice(window, true));
}

int KCRenderer::Init(std::unique_ptr<Platform::DrawDevice> device)
{
    if (!device || device_)
        return -1;
    mainThread_ = std::this_thread::get_id();
    device_ = std::move(device);
    if (screenWidth_ <= 0 || screenHeight_ <= 0)
        device_->GetOutputSize(screenWidth_, screenHeight_);
    designWidth_ = backBufferWidth_ = 1024;
    designHeight_ = backBufferHeight_ = 768;
    fullscreen_ = keepAspect_ = false;
    ResetDevice();

    std::vector<uint32_t> white(kDefaultTextureSize * kDefaultTextureSize, 0xFFFFFFFF);
    defaultTexture_ = AddTexture(kDefaultTextureSize, kDefaultTextureSize, std::move(white));
    if (!defaultTexture_)
        return -1;
    Flush();
    currentCamera_ = &cameraB_;
    UpdateFrameMatrix();
    return 1;
}

void KCRenderer::SetScreenSize(int width, int height)
{
    screenWidth_ = width;
    screenHeight_ = height;
}

void KCRenderer::SetMode(int width, int height, bool fullscreen, bool keepAspect)
{
    if (width == designWidth_ && height == designHeight_ && fullscreen == fullscreen_ && keepAspect == keepAspect_)
        return;
    designWidth_ = backBufferWidth_ = width;
    designHeight_ = backBufferHeight_ = height;
    fullscreen_ = fullscreen;
    keepAspect_ = keepAspect;
    if (fullscreen && keepAspect && screenWidth_ > 0 && screenHeight_ > 0) {
        backBufferWidth_ = screenWidth_;
        backBufferHeight_ = screenHeight_;
    }
    ResetDevice();
}

int KCRenderer::ResetDevice()
{
    pendingVertices_ = pendingIndices_ = 0;
    if (!device_)
        return -1;
    switch (device_->GetState()) {
    case Platform::DeviceState::Lost:
        return -1;
    case Platform::DeviceState::Resettable:
        if (!device_->Reset())
            return -1;
        break;
    case Platform::DeviceState::Working:
        break;
    }
    state_ = RenderFlag::kAfterReset;
    currentTexture_ = nullptr;
    blendEnabled_ = true;
    additive_ = false;
    linearFilter_ = false;
    wrapU_ = wrapV_ = false;
    depthTest_ = lighting_ = antialias_ = false;
    // Yaw and roll of half a turn each: y points down and z into the screen.
    view_ = KS_MATRIX::RotationYawPitchRoll(kPi, 0.0f, kPi);
    ComputeLetterBoxAndProjection();
    currentCamera_ = &cameraB_; // the camera bit of the word after a reset
    UpdateFrameMatrix();
    FireSlot(AppDeviceReset);
    return 1;
}

void KCRenderer::ComputeLetterBoxAndProjection()
{
    letterBox_.Identity();
    if (fullscreen_ && keepAspect_ &&
        (backBufferWidth_ != designWidth_ || backBufferHeight_ != designHeight_)) {
        const float sx = float(backBufferWidth_) / float(designWidth_);
        const float sy = float(backBufferHeight_) / float(designHeight_);
        if (sx > sy)
            letterBox_.m[0][0] = sy / sx;
        else if (sx < sy)
            letterBox_.m[1][1] = sx / sy;
    }
    if (farPlane_ == 0.0f)
        farPlane_ = 2.0f * ((float(designHeight_) + 1.0f) * 0.5f / std::tan(kPi / 8.0f));
    const float aspect = (float(designWidth_) + 1.0f) / (float(designHeight_) + 1.0f);
    projection_ =
        KS_MATRIX::Product(letterBox_, KS_MATRIX::PerspectiveFovLH(kFieldOfView, aspect, kNearPlane, farPlane_));
    cameraA_.Setup(float(designWidth_), float(designHeight_));
    cameraB_.Setup(float(designWidth_), float(designHeight_));
}

void KCRenderer::UpdateFrameMatrix()
{
    frame_ = KS_MATRIX::Product(KS_MATRIX::Product(currentCamera_->GetMatrix(), view_), projection_);
}

int KCRenderer::BeginFrame()
{
    if (!idle_ || !device_)
        return -1;
    CollectReleased();
    switch (device_->GetState()) {
    case Platform::DeviceState::Lost:
        return -1;
    case Platform::DeviceState::Resettable:
        ResetDevice();
        return -110;
    case Platform::DeviceState::Working:
        break;
    }
    if (!device_->Clear(clearColor_))
        return -1;
    idle_ = false;
    return 1;
}

int KCRenderer::EndFrame()
{
    if (idle_)
        return -1;
    Flush();
    device_->Present();
    idle_ = true;
    CollectReleased();
    return 0;
}

void KCRenderer::NotifyDeviceLost()
{
    if (device_)
        device_->NotifyLost();
}

void KCRenderer::NotifyDeviceReset()
{
    if (device_)
        device_->NotifyReset();
}

KCRenderer::DeviceState KCRenderer::GetDeviceState() const
{
    if (!device_)
        return DeviceState::Lost;
    switch (device_->GetState()) {
    case Platform::DeviceState::Lost:
        return DeviceState::Lost;
    case Platform::DeviceState::Resettable:
        return DeviceState::Resettable;
    case Platform::DeviceState::Working:
        break;
    }
    return DeviceState::Working;
}

void KCRenderer::SetDeviceStateForTesting(DeviceState state)
{
    if (device_)
        device_->SetStateForTesting(ToPlatform(state));
}

bool KCRenderer::ReadPixels(std::vector<uint32_t>& argb, int& width, int& height)
{
    if (!device_)
        return false;
    Flush();
    return device_->ReadPixels(argb, width, height);
}

void KCRenderer::SetWorldTransform(const KS_TRANSFORM3& transform)
{
    world_.Identity();
    world_.Compose(transform);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

int KCRenderer::Draw(const KS_VERTEX* vertices, KCTexture* texture, const uint32_t* flags, uint32_t vertexCount,
                     const uint16_t* indices, uint32_t indexCount)
{
    if (!flags)
        return 0;
    if ((vertexCount && !vertices) || (indexCount && !indices))
        return -1;
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return -1;
    const uint32_t needed = indexCount ? indexCount : vertexCount;
    if (vertexCount <= kBatchVertices && needed <= kBatchIndices)
        return DrawPart(vertices, texture, *flags, vertexCount, indexCount ? indices : nullptr, indexCount);
    return DrawInParts(vertices, texture, *flags, vertexCount, indexCount ? indices : nullptr, indexCount);
}

// The flush rules: a new batch starts when the word differs in bits 0-17,
// the texture differs, or the vertices or indices would not fit.
int KCRenderer::DrawPart(const KS_VERTEX* vertices, KCTexture* texture, uint32_t flags, uint32_t vertexCount,
                         const uint16_t* indices, uint32_t indexCount)
{
    // Without indices only whole primitives enter the batch: a vertex left
    // over would shift the primitives of the draws after it.
    const uint32_t addedIndices = indices ? indexCount : vertexCount / PrimitiveSize(flags) * PrimitiveSize(flags);
    if (((flags ^ state_) & RenderFlag::kBatchBits) != 0 || texture != currentTexture_ ||
        pendingVertices_ + vertexCount > kBatchVertices || pendingIndices_ + addedIndices > kBatchIndices) {
        Flush();
        currentTexture_ = (flags & RenderFlag::kTextured) && texture ? texture : nullptr;
        ApplyFlags(flags);
    }
    KS_VERTEX* out = batch_.data() + pendingVertices_;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        out[i] = vertices[i];
        world_.TransformPoint(out[i].x, out[i].y, out[i].z);
    }
    uint16_t* outIndices = batchIndices_.data() + pendingIndices_;
    const auto base = static_cast<uint16_t>(pendingVertices_);
    if (indices) {
        for (uint32_t i = 0; i < indexCount; ++i)
            outIndices[i] = static_cast<uint16_t>(base + indices[i]);
    } else {
        for (uint32_t i = 0; i < addedIndices; ++i)
            outIndices[i] = static_cast<uint16_t>(base + i);
    }
    pendingIndices_ += addedIndices;
    pendingVertices_ += vertexCount;
    return 1;
}

// A draw larger than the whole batch, cut at primitive boundaries into
// parts that each fit.
int KCRenderer::DrawInParts(const KS_VERTEX* vertices, KCTexture* texture, uint32_t flags, uint32_t vertexCount,
                            const uint16_t* indices, uint32_t indexCount)
{
    const uint32_t size = PrimitiveSize(flags);
    if (!indices) {
        const uint32_t part = kBatchVertices / size * size;
        for (uint32_t first = 0; first + size <= vertexCount; first += part)
            DrawPart(vertices + first, texture, flags, std::min(part, (vertexCount - first) / size * size), nullptr, 0);
        return 1;
    }
    std::vector<int32_t> local(vertexCount, -1);
    std::vector<uint16_t> touched;
    std::vector<KS_VERTEX> partVertices;
    std::vector<uint16_t> partIndices;
    auto emit = [&] {
        if (!partIndices.empty())
            DrawPart(partVertices.data(), texture, flags, uint32_t(partVertices.size()), partIndices.data(),
                     uint32_t(partIndices.size()));
        for (uint16_t index : touched)
            local[index] = -1;
        touched.clear();
        partVertices.clear();
        partIndices.clear();
    };
    for (uint32_t first = 0; first + size <= indexCount; first += size) {
        uint32_t fresh = 0;
        for (uint32_t k = 0; k < size; ++k) {
            const uint16_t index = indices[first + k];
            bool seen = local[index] >= 0;
            for (uint32_t j = 0; j < k && !seen; ++j)
                seen = indices[first + j] == index;
            fresh += seen ? 0u : 1u;
        }
        if (partVertices.size() + fresh > kBatchVertices || partIndices.size() + size > kBatchIndices)
            emit();
        for (uint32_t k = 0; k < size; ++k) {
            const uint16_t index = indices[first + k];
            if (local[index] < 0) {
                local[index] = int32_t(partVertices.size());
                partVertices.push_back(vertices[index]);
                touched.push_back(index);
            }
            partIndices.push_back(static_cast<uint16_t>(local[index]));
        }
    }
    emit();
    return 1;
}

// Each group of bits acts only when it changed, except the wrap and
// antialiasing bits, which are applied whenever anything changed.
void KCRenderer::ApplyFlags(uint32_t flags)
{
    const uint32_t changed = (flags ^ state_) & RenderFlag::kBatchBits;
    if (changed == 0)
        return;
    if ((changed & RenderFlag::kBlendOff) && (flags & RenderFlag::kBlendOff))
        blendEnabled_ = false;
    else if (changed & RenderFlag::kBlendOn)
        blendEnabled_ = (flags & RenderFlag::kBlendOn) != 0;
    if (changed & RenderFlag::kAdditive)
        additive_ = (flags & RenderFlag::kAdditive) != 0;
    if (changed & RenderFlag::kFilterMask) {
        const uint32_t filter = (flags & RenderFlag::kFilterMask) >> RenderFlag::kFilterShift;
        const uint32_t previous = (state_ & RenderFlag::kFilterMask) >> RenderFlag::kFilterShift;
        if (filter == 2 || filter == 3)
            linearFilter_ = true;
        else if (filter <= 1 && previous > 1)
            linearFilter_ = false;
    }
    if (changed & RenderFlag::kDepthTest)
        depthTest_ = (flags & RenderFlag::kDepthTest) != 0;
    if (changed & RenderFlag::kLighting)
        lighting_ = (flags & RenderFlag::kLighting) != 0;
    wrapU_ = (flags & RenderFlag::kWrapU) != 0;
    wrapV_ = (flags & RenderFlag::kWrapV) != 0;
    if (changed & RenderFlag::kCameraB) {
        Flush();
        currentCamera_ = (flags & RenderFlag::kCameraB) ? &cameraB_ : &cameraA_;
        UpdateFrameMatrix();
    }
    antialias_ = (flags & RenderFlag::kAntialias) != 0;
    state_ = flags;
}

void KCRenderer::Flush()
{
    if (pendingVertices_ == 0)
        return;
    const uint32_t kind = (state_ & RenderFlag::kPrimitiveMask) >> RenderFlag::kPrimitiveShift;
    // Only triangle lists are drawn: the game draws nothing else.
    if (device_ && kind == 2 && pendingIndices_ >= 3) {
        int width = 0, height = 0;
        device_->GetOutputSize(width, height);
        ProjectBatch(width, height);
        BuildTriangles();
        if (!triangles_.empty()) {
            Platform::DrawState drawState;
            drawState.blend = !blendEnabled_ ? Platform::BlendMode::None
                              : additive_    ? Platform::BlendMode::Additive
                                             : Platform::BlendMode::Alpha;
            drawState.filter = linearFilter_ ? Platform::FilterMode::Linear : Platform::FilterMode::Nearest;
            drawState.flags = state_;
            device_->DrawTriangles(DeviceTextureFor(currentTexture_), screen_.data(), int(screen_.size()),
                                   triangles_.data(), int(triangles_.size()), drawState);
        }
    }
    pendingVertices_ = 0;
    pendingIndices_ = 0;
}

// Camera, view turn and projection, the perspective divide, and the
// viewport: normalised x and y of -1..1 cover the whole output.
void KCRenderer::ProjectBatch(int outputWidth, int outputHeight)
{
    screen_.resize(pendingVertices_);
    depth_.resize(pendingVertices_);
    const float halfWidth = float(outputWidth) * 0.5f;
    const float halfHeight = float(outputHeight) * 0.5f;
    for (uint32_t i = 0; i < pendingVertices_; ++i) {
        const KS_VERTEX& in = batch_[i];
        Platform::DrawVertex& out = screen_[i];
        float clip[4];
        frame_.Transform(in.x, in.y, in.z, clip);
        depth_[i] = clip[3];
        if (clip[3] > 0.0f) {
            const float inverse = 1.0f / clip[3];
            out.x = (clip[0] * inverse + 1.0f) * halfWidth;
            out.y = (1.0f - clip[1] * inverse) * halfHeight;
        } else {
            out.x = out.y = 0.0f;
        }
        out.SetColor(in.color);
        out.u = in.u;
        out.v = in.v;
    }
}

// Triangles whose texture coordinates leave [0, 1] are cut at the whole
// coordinates: repeated where the word asks for wrapping, the edge texels
// stretched (clamped) where it does not. Triangles that reach in front of
// the near plane or beyond the far plane, or far outside the target, are
// dropped.
void KCRenderer::BuildTriangles()
{
    triangles_.clear();
    const uint32_t count = pendingIndices_ / 3 * 3;
    for (uint32_t t = 0; t < count; t += 3) {
        const int a = batchIndices_[t], b = batchIndices_[t + 1], c = batchIndices_[t + 2];
        const float wa = depth_[a], wb = depth_[b], wc = depth_[c];
        if (std::min({wa, wb, wc}) < kNearPlane * (1.0f - kUvEpsilon) || std::max({wa, wb, wc}) > farPlane_)
            continue;
        const Platform::DrawVertex &pa = screen_[a], &pb = screen_[b], &pc = screen_[c];
        if (!OnDeviceRange(pa) || !OnDeviceRange(pb) || !OnDeviceRange(pc))
            continue;
        const float lowU = std::min({pa.u, pb.u, pc.u}), highU = std::max({pa.u, pb.u, pc.u});
        const float lowV = std::min({pa.v, pb.v, pc.v}), highV = std::max({pa.v, pb.v, pc.v});
        if (lowU >= -kUvEpsilon && highU <= 1.0f + kUvEpsilon && lowV >= -kUvEpsilon && highV <= 1.0f + kUvEpsilon) {
            triangles_.push_back(a);
            triangles_.push_back(b);
            triangles_.push_back(c);
        } else {
            SplitTriangle(a, b, c);
        }
    }
    // The device takes only coordinates inside [0, 1]; vertices outside it
    // are used by no triangle any more, or lay within the tolerance.
    for (uint32_t i = 0; i < pendingVertices_; ++i) {
        screen_[i].u = std::clamp(screen_[i].u, 0.0f, 1.0f);
        screen_[i].v = std::clamp(screen_[i].v, 0.0f, 1.0f);
    }
}

void KCRenderer::SplitTriangle(int a, int b, int c)
{
    auto toSplit = [](const Platform::DrawVertex& p) {
        return SplitVertex{p.x, p.y, float(p.r), float(p.g), float(p.b), float(p.a), p.u, p.v};
    };
    const SplitVertex corners[3] = {toSplit(screen_[a]), toSplit(screen_[b]), toSplit(screen_[c])};
    float low[2], high[2];
    for (int axis = 0; axis < 2; ++axis) {
        low[axis] = std::min({corners[0].Axis(axis), corners[1].Axis(axis), corners[2].Axis(axis)});
        high[axis] = std::max({corners[0].Axis(axis), corners[1].Axis(axis), corners[2].Axis(axis)});
    }
    const KCTexture* texture = currentTexture_ ? currentTexture_ : defaultTexture_;
    const float halfTexelU = texture ? 0.5f / float(texture->GetWidth()) : 0.5f;
    const float halfTexelV = texture ? 0.5f / float(texture->GetHeight()) : 0.5f;
    std::vector<Strip> stripsU, stripsV;
    StripsFor(low[0], high[0], wrapU_, halfTexelU, stripsU);
    StripsFor(low[1], high[1], wrapV_, halfTexelV, stripsV);
    if (stripsU.empty() || stripsV.empty() || stripsU.size() * stripsV.size() > size_t(kMaxWrapPieces)) {
        triangles_.push_back(a);
        triangles_.push_back(b);
        triangles_.push_back(c);
        return;
    }
    std::vector<SplitVertex> polygon(corners, corners + 3), alongU, scratch, piece;
    for (const Strip& su : stripsU) {
        alongU = polygon;
        if (std::isfinite(su.low)) {
            ClipPolygon(alongU, scratch, 0, su.low, true);
            alongU.swap(scratch);
        }
        if (std::isfinite(su.high)) {
            ClipPolygon(alongU, scratch, 0, su.high, false);
            alongU.swap(scratch);
        }
        if (alongU.size() < 3)
            continue;
        for (const Strip& sv : stripsV) {
            piece = alongU;
            if (std::isfinite(sv.low)) {
                ClipPolygon(piece, scratch, 1, sv.low, true);
                piece.swap(scratch);
            }
            if (std::isfinite(sv.high)) {
                ClipPolygon(piece, scratch, 1, sv.high, false);
                piece.swap(scratch);
            }
            if (piece.size() < 3)
                continue;
            const auto first = int32_t(screen_.size());
            for (const SplitVertex& p : piece) {
                Platform::DrawVertex out;
                out.x = p.x;
                out.y = p.y;
                out.r = ToByte(p.r);
                out.g = ToByte(p.g);
                out.b = ToByte(p.b);
                out.a = ToByte(p.a);
                out.u = MapIntoStrip(p.u, su);
                out.v = MapIntoStrip(p.v, sv);
                screen_.push_back(out);
            }
            for (int32_t k = 1; k + 1 < int32_t(piece.size()); ++k) {
                triangles_.push_back(first);
                triangles_.push_back(first + k);
                triangles_.push_back(first + k + 1);
            }
        }
    }
}

} // namespace KEL
