#pragma once
// The renderer: the engine's only path to the screen.
//
// Draws arrive as vertex arrays with a texture and a 32-bit word of
// render-state flags; they are collected into one batch of up to 8192
// vertices that is drawn when the state, the texture or the room changes.
// Positions are multiplied by the world matrix as they enter the batch; at
// the flush the camera, the fixed view turn and the projection (with the
// letter-box) are applied and the perspective divide done on the CPU, and
// the draw device receives screen-space triangles. The camera set-up maps
// the design size pixel-exactly onto the back buffer.
//
// The renderer's parts: this file (batching, state, frames and device
// resets), RenderTransforms.h (matrices, camera and the output mapping),
// TextureTable.h (textures), TextureWrap.h (texture repeat and clamp on the
// device) and PrimitiveQuads.h (points, lines and point sprites as quads).
//
// Main thread only, except the texture functions: a texture may be loaded
// or created on another thread; its pixels are decoded there and the device
// texture is made on the main thread before its first use.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/render/RenderTransforms.h"
#include "engine/foundation/render/TextureTable.h"
#include "engine/platform/PlatformTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KEL::Platform {
class DrawDevice;
struct DrawVertex;
} // namespace KEL::Platform

namespace KEL {

// The bits of the render-state flags word.
namespace RenderFlag {
constexpr uint32_t kBlendOff = 0x1;       // blending off (wins over kBlendOn when it becomes set)
constexpr uint32_t kBlendOn = 0x2;        // alpha blending
constexpr uint32_t kAdditive = 0x4;       // destination factor one instead of 1 - source alpha
constexpr uint32_t kFilterMask = 0xF0;    // 0-1 nearest, 2 linear, 3 anisotropic (linear here)
constexpr int kFilterShift = 4;
constexpr uint32_t kDepthTest = 0x200;
constexpr uint32_t kTextured = 0x400;     // bind the draw's texture
constexpr uint32_t kLighting = 0x800;
constexpr uint32_t kPrimitiveMask = 0x7000; // 0 points, 1 lines, 2 triangles, 3 point sprites
constexpr int kPrimitiveShift = 12;
constexpr uint32_t kWrapU = 0x8000;       // texture repeats along u
constexpr uint32_t kWrapV = 0x10000;      // texture repeats along v
constexpr uint32_t kCameraB = 0x20000;    // camera B when set, A when clear
constexpr uint32_t kAntialias = 0x40000;
// A draw whose word differs from the current one in these bits starts a
// new batch.
constexpr uint32_t kBatchBits = 0x3FFFF;
// The word after a device reset, and the word of textured 2-D quads.
constexpr uint32_t kAfterReset = 0x20002;
constexpr uint32_t kTexturedQuads = 0x2432;
} // namespace RenderFlag

// The vertex of every draw: position, normal, colour (ARGB), texture
// coordinates.
struct KS_VERTEX {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;

    void SetPosition(float px, float py, float pz) { x = px; y = py; z = pz; }
    void SetColor(uint32_t argb) { color = argb; }
    void SetUV(float tu, float tv) { u = tu; v = tv; }
};
static_assert(sizeof(KS_VERTEX) == 36, "the vertex layout of every draw");

// The drawable data of a mesh; the arrays are not owned.
struct KS_GEOMETRY {
    KS_VERTEX* vertices = nullptr;
    uint32_t vertexCount = 0;
    uint16_t* indices = nullptr;
    uint32_t indexCount = 0;

    void SetVertices(KS_VERTEX* array, uint32_t count) { vertices = array; vertexCount = count; }
    void SetIndices(uint16_t* array, uint32_t count) { indices = array; indexCount = count; }
    // The colour of every vertex.
    void SetColor(uint32_t argb);
    // The colour of the first vertex (0 without vertices).
    uint32_t GetColor() const;
    // Adds du, dv to the texture coordinates of every vertex.
    void ScrollTexCoords(float du, float dv);
};

class KCPrimitiveQuads;
class KCTextureWrap;

class KCRenderer {
public:
    enum class DeviceState { Working, Lost, Resettable };

    static constexpr uint32_t kBatchVertices = 8192;
    // The index buffer's room: 8192 x 6 - 12 bytes of 16-bit indices.
    static constexpr uint32_t kBatchIndices = (8192 * 6 - 12) / 2;
    static constexpr int kDefaultTextureSize = 16;
    static constexpr uint32_t kDefaultClearColor = 0xFF444444;

    KCRenderer();
    ~KCRenderer();
    KCRenderer(const KCRenderer&) = delete;
    KCRenderer& operator=(const KCRenderer&) = delete;

    // Makes the draw device of the window (hardware renderer first, then
    // software; presenting waits for the vertical retrace), the batch and
    // the default texture. 1, or -1 when the device or the default texture
    // cannot be made (or the renderer was initialised already).
    int Init(Platform::NativeWindowHandle window);
    // The same on a device made by the caller (an offscreen or recording
    // device in tests and benchmarks). The renderer takes it over.
    int Init(std::unique_ptr<Platform::DrawDevice> device);

    // The desktop size, for the letter-box of full screen with kept aspect.
    // Read by the next SetMode; until it is set, the device's output size
    // at Init stands for it.
    void SetScreenSize(int width, int height);
    // Design size, full screen and keep-aspect; nothing when all four are
    // unchanged, else a device reset follows (which fires AppDeviceReset).
    void SetMode(int width, int height, bool fullscreen, bool keepAspect);

    // 1 ready; -1 when a frame is already begun, there is no device, the
    // device is lost or clearing fails; -110 when the device was reset
    // during this call (draw next time). Nothing else: the draw device has
    // no scene to begin, so the 0 of a scene that cannot begin never comes.
    int BeginFrame();
    // Flushes, presents; 0, or -1 when no frame is begun.
    int EndFrame();

    // Adds a draw to the batch (see the flush rules in Renderer.cpp).
    // Without indices the vertices are a list of whole primitives (vertices
    // after the last whole one are not drawn). A draw larger than the batch
    // is cut at primitive boundaries. Result: 1 added, 0 nothing to do (null
    // flags), -1 refused (null arrays with counts, an index outside the
    // vertices).
    int Draw(const KS_VERTEX* vertices, KCTexture* texture, const uint32_t* flags, uint32_t vertexCount,
             const uint16_t* indices, uint32_t indexCount);
    // Draws the pending batch now.
    void Flush();

    // World matrix = identity composed with the transform (not its parents).
    void SetWorldTransform(const KS_TRANSFORM3& transform);
    const KS_MATRIX& GetWorldMatrix() const { return world_; }

    // The side of point sprites in design pixels: at least 1, the device's
    // smallest point, and 1 again after a device reset. A change draws the
    // pending batch first.
    void SetPointSize(float size);
    float GetPointSize() const { return pointSize_; }

    void SetClearColor(uint32_t argb) { clearColor_ = argb; }
    uint32_t GetClearColor() const { return clearColor_; }

    // An empty (transparent black) width x height texture; null when the
    // size is not positive or too large, or the device refuses it.
    KCTexture* CreateTexture(int width, int height);
    // A texture from an image file (the extension is the type hint). An
    // empty name gives the default texture; a file that cannot be read or
    // decoded gives the default texture too, or null with the message box
    // "defaultTexture not exist!!!" when there is none.
    KCTexture* LoadTexture(const std::string& fileName);
    // The same from an image file held in memory; typeHint is its extension.
    KCTexture* LoadTextureFromMemory(const void* data, size_t size, const std::string& typeHint);
    // 1 released; -1 for null, the default texture or an unknown texture.
    int ReleaseTexture(KCTexture* texture);
    // 16 x 16 opaque white, so that untextured quads show their colour.
    KCTexture* GetDefaultTexture() const { return textures_.GetDefault(); }
    // Live textures, the default texture included.
    size_t GetTextureCount() const;

    // What the event pump hears from the driver.
    void NotifyDeviceLost();
    void NotifyDeviceReset();
    DeviceState GetDeviceState() const;
    // Lost: BeginFrame gives -1; Resettable: the next BeginFrame resets
    // (fires AppDeviceReset) and gives -110, and the device works again.
    void SetDeviceStateForTesting(DeviceState state);
    // The reset path: batch emptied, state word 0x20002, render states,
    // view, letter-box, projection and cameras rebuilt, AppDeviceReset
    // fired. 1, or -1 when the device cannot be brought back (it stays as
    // it is and the next BeginFrame tries again).
    int ResetDevice();

    // Reads the back buffer (after flushing) as ARGB pixels.
    bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height);

    // State, for the application, the game and tests.
    bool IsIdle() const { return idle_; }
    int GetDesignWidth() const { return designWidth_; }
    int GetDesignHeight() const { return designHeight_; }
    int GetBackBufferWidth() const { return backBufferWidth_; }
    int GetBackBufferHeight() const { return backBufferHeight_; }
    bool IsFullscreen() const { return fullscreen_; }
    bool IsKeepAspect() const { return keepAspect_; }
    uint32_t GetStateFlags() const { return state_; }
    KCTexture* GetCurrentTexture() const { return currentTexture_; }
    const KCCamera& GetCameraA() const { return cameraA_; }
    const KCCamera& GetCameraB() const { return cameraB_; }
    const KCCamera& GetCurrentCamera() const { return *currentCamera_; }
    const KS_MATRIX& GetViewMatrix() const { return view_; }
    const KS_MATRIX& GetLetterBoxMatrix() const { return letterBox_; }
    // Letter-box x projection.
    const KS_MATRIX& GetProjectionMatrix() const { return projection_; }
    Platform::DrawDevice* GetDevice() const { return device_.get(); }
    Platform::NativeWindowHandle GetWindow() const { return window_; }

private:
    int DrawPart(const KS_VERTEX* vertices, KCTexture* texture, uint32_t flags, uint32_t vertexCount,
                 const uint16_t* indices, uint32_t indexCount);
    int DrawInParts(const KS_VERTEX* vertices, KCTexture* texture, uint32_t flags, uint32_t vertexCount,
                    const uint16_t* indices, uint32_t indexCount);
    void ApplyFlags(uint32_t flags);
    void UpdateFrameMatrix();
    void ComputeLetterBoxAndProjection();
    void ProjectBatch(int outputWidth, int outputHeight);
    void BuildTriangles(uint32_t kind);
    void AddTriangle(int32_t a, int32_t b, int32_t c);
    // Flushes first when the texture is bound, then deletes it.
    void DestroyTexture(KCTexture* texture);
    void CollectReleased();

    std::unique_ptr<Platform::DrawDevice> device_;
    Platform::NativeWindowHandle window_ = nullptr;

    int designWidth_ = 1024;
    int designHeight_ = 768;
    bool fullscreen_ = false;
    bool keepAspect_ = false;
    int backBufferWidth_ = 1024;
    int backBufferHeight_ = 768;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    bool idle_ = true;
    uint32_t clearColor_ = kDefaultClearColor;

    // The current flags word and the device states it has set.
    uint32_t state_ = RenderFlag::kAfterReset;
    KCTexture* currentTexture_ = nullptr;
    bool blendEnabled_ = true;
    bool additive_ = false;
    bool linearFilter_ = false;
    bool wrapU_ = false;
    bool wrapV_ = false;
    bool depthTest_ = false;   // kept, not drawn: painter's order is all the game uses
    bool lighting_ = false;    // kept, not drawn
    bool antialias_ = false;   // kept, not drawn
    float pointSize_ = 1.0f;

    // The batch, world-transformed.
    std::vector<KS_VERTEX> batch_;
    std::vector<uint16_t> batchIndices_;
    uint32_t pendingVertices_ = 0;
    uint32_t pendingIndices_ = 0;

    KS_MATRIX world_;
    KS_MATRIX view_;
    KS_MATRIX letterBox_;
    KS_MATRIX projection_;
    KS_MATRIX frame_; // camera x view x projection
    KS_OUTPUT_MAPPING mapping_; // normalised coordinates to device pixels
    float farPlane_ = 0.0f;
    KCCamera cameraA_;
    KCCamera cameraB_;
    const KCCamera* currentCamera_ = &cameraB_;

    // Flush work areas, kept to avoid allocating per batch.
    std::vector<Platform::DrawVertex> screen_;
    std::vector<float> depth_;        // clip w per vertex, for the near plane
    std::vector<int32_t> triangles_;
    std::vector<int32_t> primitives_; // the quads of points, lines and sprites
    std::unique_ptr<KCTextureWrap> wrap_;
    std::unique_ptr<KCPrimitiveQuads> quads_;

    KCTextureTable textures_;
};

extern KCRenderer* gRenderer;

} // namespace KEL
