#pragma once
// The draw device: what the renderer needs of the graphics hardware.
// Textures, and batches of screen-space triangles with one texture, one
// blend mode and one filter each. Positions arrive in device pixels; every
// transform has been done by the caller.
//
// Two implementations: the SDL_Renderer device (a window's, or an offscreen
// one with its own hidden window for tests and benchmarks) and the
// recording device (RecordingDrawDevice.h) that only logs what it is asked.
// All calls belong to the thread that created the device (the main thread);
// only the state notifications may come from elsewhere.
#include "engine/platform/PlatformTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KEL::Platform {

enum class BlendMode : uint8_t {
    None,     // the source replaces the target
    Alpha,    // target = source * alpha + target * (1 - alpha)
    Additive, // target = source * alpha + target
};

enum class FilterMode : uint8_t { Nearest, Linear };

// A device loses its textures when the graphics driver resets it. Lost:
// nothing can be drawn yet. Resettable: the device can be brought back with
// Reset(), which recreates every texture from the pixels the device keeps.
enum class DeviceState : uint8_t { Working, Lost, Resettable };

// One vertex in device pixels; the colour bytes lie in the order the
// geometry call reads them.
struct DrawVertex {
    float x = 0.0f;
    float y = 0.0f;
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    float u = 0.0f;
    float v = 0.0f;

    void SetColor(uint32_t argb)
    {
        a = static_cast<uint8_t>(argb >> 24);
        r = static_cast<uint8_t>(argb >> 16);
        g = static_cast<uint8_t>(argb >> 8);
        b = static_cast<uint8_t>(argb);
    }
    uint32_t Color() const
    {
        return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
};

struct DrawState {
    BlendMode blend = BlendMode::Alpha;
    FilterMode filter = FilterMode::Nearest;
    // The caller's own state word, carried only so that logs can show it.
    uint32_t flags = 0;
};

// A texture of the device. The device keeps a copy of its pixels, so that a
// reset can bring it back.
class DeviceTexture {
public:
    virtual ~DeviceTexture() = default;
    int Width() const { return width_; }
    int Height() const { return height_; }

protected:
    DeviceTexture(int width, int height) : width_(width), height_(height) {}

private:
    int width_;
    int height_;
};

class DrawDevice {
public:
    virtual ~DrawDevice() = default;

    // What draws: SDL's name of its renderer ("software", "opengl", ...),
    // or "recording".
    virtual std::string RendererName() const = 0;

    // Size of what is drawn on, in device pixels.
    virtual void GetOutputSize(int& width, int& height) const = 0;

    // A texture of width x height ARGB pixels (rows without padding). The
    // device keeps the words it is given as its copy for resets, so a
    // caller that moves them in makes no copy; no words give a transparent
    // black texture. Null when it cannot be made or the words are not
    // width x height.
    virtual DeviceTexture* CreateTexture(int width, int height, std::vector<uint32_t> argb) = 0;
    // The same from pixels the caller keeps (copied); null pixels give a
    // transparent black texture.
    DeviceTexture* CreateTexture(int width, int height, const uint32_t* argb)
    {
        return CreateTexture(width, height, CopyOf(width, height, argb));
    }
    // Replaces all width x height pixels (kept as the device's copy).
    virtual bool SetTexturePixels(DeviceTexture* texture, std::vector<uint32_t> argb) = 0;
    bool SetTexturePixels(DeviceTexture* texture, const uint32_t* argb)
    {
        if (!texture || !argb)
            return false;
        return SetTexturePixels(texture, CopyOf(texture->Width(), texture->Height(), argb));
    }
    virtual void DestroyTexture(DeviceTexture* texture) = 0;

    // Fills the whole target with one colour.
    virtual bool Clear(uint32_t argb) = 0;
    // Draws indexed triangles (index count / 3 of them); a null texture
    // draws the vertex colours. Texture coordinates must lie in [0, 1].
    virtual bool DrawTriangles(DeviceTexture* texture, const DrawVertex* vertices, int vertexCount,
                               const int32_t* indices, int indexCount, const DrawState& state) = 0;
    // Shows what was drawn.
    virtual bool Present() = 0;
    // Reads the target back as ARGB pixels.
    virtual bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) = 0;

    // The device's state and the hooks through which the event pump tells it
    // what the driver reported.
    DeviceState GetState() const { return state_.load(); }
    void NotifyLost() { state_.store(DeviceState::Lost); }
    void NotifyReset() { state_.store(DeviceState::Resettable); }
    void SetStateForTesting(DeviceState state) { state_.store(state); }
    // Recreates every texture from its kept pixels; the device is working
    // again when this returns true.
    bool Reset()
    {
        if (!RecreateTextures())
            return false;
        state_.store(DeviceState::Working);
        return true;
    }

protected:
    virtual bool RecreateTextures() = 0;

    static std::vector<uint32_t> CopyOf(int width, int height, const uint32_t* argb)
    {
        if (!argb || width <= 0 || height <= 0)
            return {};
        return std::vector<uint32_t>(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
    }

private:
    std::atomic<DeviceState> state_{DeviceState::Working};
};

// The device of a window made by the platform's window code. The hardware
// renderer is tried first, then the software one; vsync makes presenting
// wait for the vertical retrace. When the hardware renderer turns out to
// run on a software rasteriser (no GPU: Mesa's llvmpipe on servers, virtual
// machines and Xvfb), SDL's own software renderer is used instead: the same
// picture for a fraction of the memory, start-up time and processor time.
// A renderer named in SDL_RENDER_DRIVER is kept as it is. Null when no
// renderer can be made.
std::unique_ptr<DrawDevice> CreateWindowDrawDevice(NativeWindowHandle window, bool vsync = true);

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that
// runs on the processor ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe").
bool IsSoftwareRasteriser(const std::string& glRenderer);

// A device that draws into a hidden window of its own, width x height, with
// whatever renderer SDL chooses (tests choose the software one). Null when
// the window or the renderer cannot be made.
std::unique_ptr<DrawDevice> CreateOffscreenDrawDevice(int width, int height);

} // namespace KEL::Platform
