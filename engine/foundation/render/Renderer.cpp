/*
 * Collects draws into one vertex and index batch and sends it to the device as triangles when
 * something that affects it changes. Draw checks its input, DrawPart moves the vertices into world
 * space and appends them, and Flush projects the batch, builds its triangles and issues one device
 * call. The word in state_, the current texture, the frame matrix and the point size describe the
 * pending batch as a whole, so code that changes one of them must flush or discard the batch
 * first. BeginFrame and EndFrame bracket a frame and also destroy textures whose release was
 * deferred.
 */
#include "engine/foundation/render/Renderer.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/render/PrimitiveQuads.h"
#include "engine/foundation/render/TextureWrap.h"
#include "engine/platform/DrawDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KEL {

KCRenderer* gRenderer = nullptr;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The cameras place their eye with tan(pi / 8), half of this angle; the two must agree for the
// design height to fill the view at z 0.
constexpr float kFieldOfView = kPi / 4.0f;
constexpr float kNearPlane = 0.1f;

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

// Farther off the target than this a vertex is dropped with its triangle:
// the device's rasteriser works in fixed point and must not see positions
// it cannot represent (or ones that are not numbers at all).
constexpr float kMaxDeviceCoordinate = float(1 << 24);

bool OnDeviceRange(const Platform::DrawVertex& v)
{
    // A NaN position fails the comparison, so positions need no separate finite test; texture
    // coordinates do.
    return std::abs(v.x) <= kMaxDeviceCoordinate && std::abs(v.y) <= kMaxDeviceCoordinate &&
           std::isfinite(v.u) && std::isfinite(v.v);
}

// The primitive kind of a word: 0 points, 1 lines, 2 triangles, 3 point
// sprites, 4-7 nothing.
uint32_t PrimitiveKind(uint32_t flags)
{
    return (flags & RenderFlag::kPrimitiveMask) >> RenderFlag::kPrimitiveShift;
}

// Vertices (or indices) per primitive of the word's primitive kind.
uint32_t PrimitiveSize(uint32_t flags)
{
    // Kinds 4-7 also report 3. They are batched like triangles and discarded in Flush.
    const uint32_t kind = PrimitiveKind(flags);
    return (kind == 0 || kind == 3) ? 1u : kind == 1 ? 2u : 3u;
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

void KS_GEOMETRY::SetColor(uint32_t argb)
{
    for (uint32_t i = 0; vertices && i < vertexCount; ++i)
        vertices[i].color = argb;
}

uint32_t KS_GEOMETRY::GetColor() const
{
    // Reports the first vertex only, which stands for the whole geometry after SetColor; 0 when
    // there are no vertices.
    return vertices && vertexCount ? vertices[0].color : 0u;
}

void KS_GEOMETRY::ScrollTexCoords(float du, float dv)
{
    for (uint32_t i = 0; vertices && i < vertexCount; ++i) {
        vertices[i].u += du;
        vertices[i].v += dv;
    }
}

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------

KCTexture* KCRenderer::CreateTexture(int width, int height)
{
    return textures_.Create(width, height);
}

KCTexture* KCRenderer::LoadTexture(const std::string& fileName)
{
    return textures_.Load(fileName);
}

KCTexture* KCRenderer::LoadTextureFromMemory(const void* data, size_t size, const std::string& typeHint)
{
    return textures_.LoadFromMemory(data, size, typeHint);
}

int KCRenderer::ReleaseTexture(KCTexture* texture)
{
    // Returns 1 both when the texture is destroyed at once and when that is put off; -1 means the
    // table did not know it. Deferred textures are destroyed through CollectReleased at the start
    // or end of a frame.
    switch (textures_.Remove(texture)) {
    case KCTextureTable::Removal::NotFound:
        return -1;
    case KCTextureTable::Removal::Now:
        DestroyTexture(texture);
        break;
    case KCTextureTable::Removal::Later:
        break;
    }
    return 1;
}

size_t KCRenderer::GetTextureCount() const
{
    return textures_.Count();
}

void KCRenderer::DestroyTexture(KCTexture* texture)
{
    // Pending vertices still need this texture, so they are drawn before it goes. Clearing the
    // pointer keeps a later Flush from using a destroyed texture, and a new texture at the same
    // address from being taken for the current one.
    if (texture == currentTexture_) {
        Flush();
        currentTexture_ = nullptr;
    }
    textures_.Destroy(texture);
}

void KCRenderer::CollectReleased()
{
    for (KCTexture* texture : textures_.TakeReleased())
        DestroyTexture(texture);
}

// ---------------------------------------------------------------------------
// Device, mode and frames
// ---------------------------------------------------------------------------

KCRenderer::KCRenderer()
    : batch_(kBatchVertices), batchIndices_(kBatchIndices), wrap_(std::make_unique<KCTextureWrap>()),
      quads_(std::make_unique<KCPrimitiveQuads>())
{
}

KCRenderer::~KCRenderer()
{
    // The pending batch is discarded, not drawn. The textures go before the device, because the
    // texture table was attached to that device in Init.
    pendingVertices_ = pendingIndices_ = 0;
    currentTexture_ = nullptr;
    for (KCTexture* texture : textures_.TakeAll())
        textures_.Destroy(texture);
    device_.reset();
}

int KCRenderer::Init(Platform::NativeWindowHandle window)
{
    // Stored before the other Init runs, since that one hands window_ to the texture table.
    window_ = window;
    return Init(Platform::CreateWindowDrawDevice(window, true));
}

int KCRenderer::Init(std::unique_ptr<Platform::DrawDevice> device)
{
    // A renderer takes one device for its lifetime; a second Init returns -1 and leaves the first
    // device in place.
    if (!device || device_)
        return -1;
    device_ = std::move(device);
    textures_.Attach(device_.get(), window_);
    // A size given through SetScreenSize before Init wins over the device's output size.
    if (screenWidth_ <= 0 || screenHeight_ <= 0)
        device_->GetOutputSize(screenWidth_, screenHeight_);
    designWidth_ = backBufferWidth_ = 1024;
    designHeight_ = backBufferHeight_ = 768;
    fullscreen_ = keepAspect_ = false;
    // Sets up the projection, cameras and batch state from the design size above. It also fires
    // AppDeviceReset, so a callback already registered can run before the default texture is made.
    ResetDevice();

    if (!textures_.MakeDefault(kDefaultTextureSize))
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
    // Only here does the back buffer differ from the design size, which is what makes
    // ComputeLetterBoxAndProjection add bars. A 1024 x 768 design on a 1920 x 1080 screen gets a
    // 1920 x 1080 back buffer; in the other modes both sizes are equal.
    if (fullscreen && keepAspect && screenWidth_ > 0 && screenHeight_ > 0) {
        backBufferWidth_ = screenWidth_;
        backBufferHeight_ = screenHeight_;
    }
    ResetDevice();
}

int KCRenderer::ResetDevice()
{
    // Vertices still waiting are dropped, even when the reset then fails: the state they were
    // batched under is about to be replaced.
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
    // ApplyFlags acts on differences from state_, so the members set below have to describe the
    // same state as this word. If they disagreed, a draw with an equal word would keep the wrong
    // setting.
    state_ = RenderFlag::kAfterReset;
    currentTexture_ = nullptr;
    blendEnabled_ = true;
    additive_ = false;
    linearFilter_ = false;
    wrapU_ = wrapV_ = false;
    depthTest_ = lighting_ = antialias_ = false;
    pointSize_ = 1.0f;
    // Yaw and roll of half a turn each: y points down and z into the screen.
    view_ = KS_MATRIX::RotationYawPitchRoll(kPi, 0.0f, kPi);
    // Must precede UpdateFrameMatrix, which multiplies the camera and projection set here.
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
        // For 1024 x 768 on 1920 x 1080, sx is 1.875 and sy is 1.40625, so x shrinks to 0.75 and
        // bars appear left and right. On 1024 x 1024, sx is 1 and sy 1.333, so y shrinks to 0.75
        // instead.
        const float sx = float(backBufferWidth_) / float(designWidth_);
        const float sy = float(backBufferHeight_) / float(designHeight_);
        if (sx > sy)
            letterBox_.m[0][0] = sy / sx;
        else if (sx < sy)
            letterBox_.m[1][1] = sx / sy;
    }
    // Computed only while it is 0, so a far plane already set survives later mode changes. For a
    // height of 768 it is about 1856, roughly twice the eye's distance from z 0.
    if (farPlane_ == 0.0f)
        farPlane_ = 2.0f * ((float(designHeight_) + 1.0f) * 0.5f / std::tan(kPi / 8.0f));
    // For 1024 x 768 this is 1025 / 769, about 1.3329 instead of 1.3333, so the design edges
    // project to about 1.0003 in x. KS_OUTPUT_MAPPING::Fit measures the projected edges and
    // absorbs the difference.
    const float aspect = (float(designWidth_) + 1.0f) / (float(designHeight_) + 1.0f);
    projection_ =
        KS_MATRIX::Product(letterBox_, KS_MATRIX::PerspectiveFovLH(kFieldOfView, aspect, kNearPlane, farPlane_));
    cameraA_.Setup(float(designWidth_), float(designHeight_));
    cameraB_.Setup(float(designWidth_), float(designHeight_));
}

void KCRenderer::UpdateFrameMatrix()
{
    // Has to be called again after a change of camera, view or projection. The batch is projected
    // with it only at Flush, so pending vertices must be drawn or dropped before it changes.
    frame_ = KS_MATRIX::Product(KS_MATRIX::Product(currentCamera_->GetMatrix(), view_), projection_);
}

int KCRenderer::BeginFrame()
{
    // Refuses to open a frame while another is open or before Init.
    if (!idle_ || !device_)
        return -1;
    CollectReleased();
    switch (device_->GetState()) {
    case Platform::DeviceState::Lost:
        return -1;
    case Platform::DeviceState::Resettable:
        // The frame stays closed even if the reset succeeds; -110 tells this case from a plain
        // failure, and drawing can start with a later BeginFrame.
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
    // Without an open frame nothing is presented. Success is 0 here, where BeginFrame returns 1.
    if (idle_)
        return -1;
    // Draws the last batch before Present; without it that batch would miss the frame.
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
    // Without a device the state reads as Lost, so a caller needs no separate check for a missing
    // Init.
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
    // Puts the pending draws on the target first so that the pixels read include them.
    Flush();
    return device_->ReadPixels(argb, width, height);
}

void KCRenderer::SetPointSize(float size)
{
    const float clamped = size >= 1.0f ? size : 1.0f; // NaN too
    if (clamped == pointSize_)
        return;
    // Sprites get their size when the batch is flushed, not when they are drawn, so those already
    // waiting must go out with the old size.
    Flush();
    pointSize_ = clamped;
}

void KCRenderer::SetWorldTransform(const KS_TRANSFORM3& transform)
{
    // No flush is needed: DrawPart applies the world matrix as it copies, so vertices already in
    // the batch keep the transform they were drawn with. The identity reset makes each call
    // replace the previous transform instead of adding to it.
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
    // Checked before anything is copied, so a rejected draw leaves the batch untouched. DrawPart
    // and DrawInParts use the indices without testing them again.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return -1;
    // Without indices DrawPart writes at most one index per vertex, so the vertex count also
    // bounds the index space.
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
        // The order matters: Flush draws the old batch with the old texture and state, and only
        // then are the new ones taken over. The texture is kept only if the word asks for
        // texturing.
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
    // Indices are moved by the vertices already waiting: with 40 pending, a draw's index 2 becomes
    // 42. The sums are stored in 16 bits, so kBatchVertices must not exceed 65536.
    const auto base = static_cast<uint16_t>(pendingVertices_);
    if (indices) {
        for (uint32_t i = 0; i < indexCount; ++i)
            outIndices[i] = static_cast<uint16_t>(base + indices[i]);
    } else {
        for (uint32_t i = 0; i < addedIndices; ++i)
            outIndices[i] = static_cast<uint16_t>(base + i);
    }
    // The two counts may grow differently: 7 vertices of a triangle list without indices add 7
    // vertices but only 6 indices, and the seventh vertex stays unused.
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
        // The largest whole number of primitives that fits the vertex buffer; a part needs as many
        // indices, so those must fit as well. A tail too short for a primitive is left out by the
        // loop condition.
        const uint32_t part = kBatchVertices / size * size;
        for (uint32_t first = 0; first + size <= vertexCount; first += part)
            DrawPart(vertices + first, texture, flags, std::min(part, (vertexCount - first) / size * size), nullptr, 0);
        return 1;
    }
    // Maps a source index to its place in the current part, -1 when it is not there yet. The
    // touched list remembers which entries were set, so emit resets those instead of the full
    // array.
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
        // Counts the vertices this primitive would add, with a repeated index counted once: a
        // triangle 5, 5, 9 that is new to the part adds 2.
        uint32_t fresh = 0;
        for (uint32_t k = 0; k < size; ++k) {
            const uint16_t index = indices[first + k];
            bool seen = local[index] >= 0;
            for (uint32_t j = 0; j < k && !seen; ++j)
                seen = indices[first + j] == index;
            fresh += seen ? 0u : 1u;
        }
        // The part is sent before the primitive is added, so no primitive is split. The count in
        // fresh may be too low afterwards, as emit forgets shared vertices, but the part is then
        // empty and has room for one primitive.
        if (partVertices.size() + fresh > kBatchVertices || partIndices.size() + size > kBatchIndices)
            emit();
        for (uint32_t k = 0; k < size; ++k) {
            const uint16_t index = indices[first + k];
            // Looked up again because emit may have cleared the map; a vertex shared with the
            // previous part is then copied into the new one.
            if (local[index] < 0) {
                local[index] = int32_t(partVertices.size());
                partVertices.push_back(vertices[index]);
                touched.push_back(index);
            }
            partIndices.push_back(static_cast<uint16_t>(local[index]));
        }
    }
    // Sends the last, partly filled part.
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
    // Newly setting kBlendOff wins over a change of kBlendOn in the same word. Clearing kBlendOff
    // alone leaves blendEnabled_ as it was; it takes a change of kBlendOn to set it again.
    if ((changed & RenderFlag::kBlendOff) && (flags & RenderFlag::kBlendOff))
        blendEnabled_ = false;
    else if (changed & RenderFlag::kBlendOn)
        blendEnabled_ = (flags & RenderFlag::kBlendOn) != 0;
    if (changed & RenderFlag::kAdditive)
        additive_ = (flags & RenderFlag::kAdditive) != 0;
    if (changed & RenderFlag::kFilterMask) {
        const uint32_t filter = (flags & RenderFlag::kFilterMask) >> RenderFlag::kFilterShift;
        const uint32_t previous = (state_ & RenderFlag::kFilterMask) >> RenderFlag::kFilterShift;
        // Values 2 and 3 select linear filtering, and falling from above 1 to 0 or 1 returns to
        // nearest. A step between 0 and 1 changes nothing.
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
        // Pending vertices must be projected through the old camera. When DrawPart calls, its own
        // flush has already emptied the batch and this one returns at once.
        Flush();
        currentCamera_ = (flags & RenderFlag::kCameraB) ? &cameraB_ : &cameraA_;
        UpdateFrameMatrix();
    }
    antialias_ = (flags & RenderFlag::kAntialias) != 0;
    // Stored last, because the tests above compare against the previous word.
    state_ = flags;
}

void KCRenderer::Flush()
{
    if (pendingVertices_ == 0)
        return;
    // Read from state_, the word of the vertices waiting, not from the draw that caused the flush.
    const uint32_t kind = PrimitiveKind(state_);
    // Kinds 4-7 draw nothing.
    if (device_ && kind <= 3 && pendingIndices_ >= PrimitiveSize(state_)) {
        int width = 0, height = 0;
        // Asked at each flush, so a changed output size takes effect with the next batch.
        device_->GetOutputSize(width, height);
        ProjectBatch(width, height);
        BuildTriangles(kind);
        // The culling may have dropped the whole batch, and then there is no device call.
        if (!triangles_.empty()) {
            Platform::DrawState drawState;
            // Additive applies only while blending is enabled; with blending off the additive bit
            // has no effect.
            drawState.blend = !blendEnabled_ ? Platform::BlendMode::None
                              : additive_    ? Platform::BlendMode::Additive
                                             : Platform::BlendMode::Alpha;
            drawState.filter = linearFilter_ ? Platform::FilterMode::Linear : Platform::FilterMode::Nearest;
            drawState.flags = state_;
            device_->DrawTriangles(textures_.DeviceTextureFor(currentTexture_), screen_.data(), int(screen_.size()),
                                   triangles_.data(), int(triangles_.size()), drawState);
        }
    }
    // Reset also when nothing was drawn, such as without a device or for kinds 4-7, so the batch
    // cannot fill up with vertices that never leave it.
    pendingVertices_ = 0;
    pendingIndices_ = 0;
}

// Camera, view turn and projection, the perspective divide, and the output
// mapping, fitted to the frame so that the design picture's edges land on
// whole device pixels.
void KCRenderer::ProjectBatch(int outputWidth, int outputHeight)
{
    mapping_.Fit(frame_, designWidth_, designHeight_, letterBox_.m[0][0], letterBox_.m[1][1], outputWidth,
                 outputHeight);
    screen_.resize(pendingVertices_);
    depth_.resize(pendingVertices_);
    for (uint32_t i = 0; i < pendingVertices_; ++i) {
        const KS_VERTEX& in = batch_[i];
        Platform::DrawVertex& out = screen_[i];
        // The result is ignored on purpose: a vertex not in front of the eye gets x and y 0, but
        // its w of 0 or less stays in depth_, and AddTriangle drops its triangles by that.
        mapping_.Project(frame_, in.x, in.y, in.z, out.x, out.y, depth_[i]);
        out.SetColor(in.color);
        out.u = in.u;
        out.v = in.v;
    }
}

// The batch's triangles: its own for triangle lists, quads made on the
// device for points, lines and point sprites. Each then goes through the
// culling and the wrap emulation.
void KCRenderer::BuildTriangles(uint32_t kind)
{
    triangles_.clear();
    // The wrap emulation needs the size of the texture actually drawn, which is taken from the
    // default one when the batch has no texture.
    const KCTexture* texture = currentTexture_ ? currentTexture_ : textures_.GetDefault();
    wrap_->Begin(wrapU_, wrapV_, texture ? texture->GetWidth() : 0, texture ? texture->GetHeight() : 0);
    if (kind == 2) {
        const uint32_t count = pendingIndices_ / 3 * 3;
        for (uint32_t t = 0; t < count; t += 3)
            AddTriangle(batchIndices_[t], batchIndices_[t + 1], batchIndices_[t + 2]);
    } else {
        quads_->Begin(mapping_.designPixelX, mapping_.designPixelY, pointSize_);
        primitives_.clear();
        if (kind == 1) {
            // The bound skips a last index without a partner, which can occur when a draw passes
            // an odd number of indices.
            for (uint32_t i = 0; i + 1 < pendingIndices_; i += 2)
                quads_->AddLine(screen_, depth_, batchIndices_[i], batchIndices_[i + 1], primitives_);
        } else {
            for (uint32_t i = 0; i < pendingIndices_; ++i) {
                if (kind == 3)
                    quads_->AddPointSprite(screen_, depth_, batchIndices_[i], primitives_);
                else
                    quads_->AddPoint(screen_, depth_, batchIndices_[i], primitives_);
            }
        }
        // The quad corners were appended behind the batch's own vertices in screen_ and depth_, so
        // these indices may exceed pendingVertices_. They are collected in primitives_ first so
        // that they pass the same culling as ordinary triangles.
        for (size_t t = 0; t + 2 < primitives_.size(); t += 3)
            AddTriangle(primitives_[t], primitives_[t + 1], primitives_[t + 2]);
    }
    // Must come after the triangles are built: the wrap emulation recognises coordinates outside
    // [0, 1] by their original values, which clamping would erase.
    KCTextureWrap::ClampCoordinates(screen_);
}

// A triangle that reaches in front of the near plane or beyond the far
// plane, or far outside the target, is dropped; the others go through the
// wrap emulation, which cuts those whose texture coordinates leave [0, 1].
void KCRenderer::AddTriangle(int32_t a, int32_t b, int32_t c)
{
    const float wa = depth_[size_t(a)], wb = depth_[size_t(b)], wc = depth_[size_t(c)];
    // The triangle is dropped whole, not clipped: depths 0.05, 10 and 10 remove it because 0.05 is
    // below the near plane at 0.1. The epsilon lets a vertex on the near plane survive rounding.
    if (std::min({wa, wb, wc}) < kNearPlane * (1.0f - KCTextureWrap::kEpsilon) || std::max({wa, wb, wc}) > farPlane_)
        return;
    // Comes before the wrap emulation, so that its cutting does not work on huge positions or on
    // coordinates that are not finite.
    if (!OnDeviceRange(screen_[size_t(a)]) || !OnDeviceRange(screen_[size_t(b)]) || !OnDeviceRange(screen_[size_t(c)]))
        return;
    wrap_->AddTriangle(screen_, a, b, c, triangles_);
}

} // namespace KEL
