#include "engine/platform/DrawDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <unordered_set>

namespace KEL::Platform {

namespace {

class SdlTexture final : public DeviceTexture {
public:
    SdlTexture(int width, int height, bool pad, std::vector<uint32_t> argb)
        : DeviceTexture(width, height), padded(pad), pixels(std::move(argb))
    {
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    }

    SDL_Texture* handle = nullptr;
    // The software renderer reads one texel past the edge for triangles
    // that have no extent along u (or v) at coordinate 1; its textures get
    // a copy of the last column and row beyond the edge to read there.
    bool padded;
    std::vector<uint32_t> pixels; // kept for resets
    // What was last set on the SDL texture, so that unchanged states are
    // not set again for every batch.
    bool statesKnown = false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
};

SDL_BlendMode ToSdl(BlendMode mode)
{
    switch (mode) {
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_ScaleMode ToSdl(FilterMode mode)
{
    return mode == FilterMode::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

class SdlDrawDevice final : public DrawDevice {
public:
    SdlDrawDevice(SDL_Window* window, SDL_Renderer* renderer, bool ownsWindow)
        : window_(window), renderer_(renderer), ownsWindow_(ownsWindow)
    {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) {
            software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            name_ = info.name ? info.name : "";
        }
    }

    ~SdlDrawDevice() override
    {
        for (DeviceTexture* texture : textures_) {
            auto* sdl = static_cast<SdlTexture*>(texture);
            if (sdl->handle)
                SDL_DestroyTexture(sdl->handle);
            delete sdl;
        }
        SDL_DestroyRenderer(renderer_);
        if (ownsWindow_) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    std::string RendererName() const override { return name_; }

    void GetOutputSize(int& width, int& height) const override
    {
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
            width = height = 0;
    }

    using DrawDevice::CreateTexture;
    using DrawDevice::SetTexturePixels;

    DeviceTexture* CreateTexture(int width, int height, std::vector<uint32_t> argb) override
    {
        if (width <= 0 || height <= 0 ||
            (!argb.empty() && argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)))
            return nullptr;
        auto* texture = new SdlTexture(width, height, software_, std::move(argb));
        if (!Upload(*texture)) {
            delete texture;
            return nullptr;
        }
        textures_.insert(texture);
        return texture;
    }

    bool SetTexturePixels(DeviceTexture* texture, std::vector<uint32_t> argb) override
    {
        auto* sdl = Find(texture);
        if (!sdl || argb.size() != sdl->pixels.size())
            return false;
        sdl->pixels = std::move(argb);
        if (!sdl->handle)
            return Upload(*sdl);
        return Fill(*sdl);
    }

    void DestroyTexture(DeviceTexture* texture) override
    {
        SdlTexture* sdl = Find(texture);
        if (!sdl)
            return;
        textures_.erase(sdl);
        if (sdl->handle)
            SDL_DestroyTexture(sdl->handle);
        delete sdl;
    }

    bool Clear(uint32_t argb) override
    {
        SDL_SetRenderDrawColor(renderer_, Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), Uint8(argb >> 24));
        return SDL_RenderClear(renderer_) == 0;
    }

    bool DrawTriangles(DeviceTexture* texture, const DrawVertex* vertices, int vertexCount,
                       const int32_t* indices, int indexCount, const DrawState& state) override
    {
        if (!vertices || vertexCount <= 0 || !indices || indexCount < 3)
            return true;
        // Untextured triangles are drawn through a white texel: the software
        // renderer draws untextured rectangles with its own choice of
        // blending, textured ones with the texture's.
        SdlTexture* sdl = texture ? Find(texture) : Blank();
        if (!sdl || !sdl->handle)
            return false;
        ApplyTextureStates(*sdl, state);
        const float* uv = &vertices[0].u;
        int uvStride = sizeof(DrawVertex);
        if (sdl->padded) {
            // The same texels as without the padding: u * width / (width + 1)
            // lands on the texel u * width did (the small bias keeps whole
            // texel positions from rounding down).
            const float su = float(sdl->Width()) / float(sdl->Width() + 1);
            const float sv = float(sdl->Height()) / float(sdl->Height() + 1);
            const float bu = 1e-3f / float(sdl->Width() + 1);
            const float bv = 1e-3f / float(sdl->Height() + 1);
            uvScratch_.resize(static_cast<size_t>(vertexCount) * 2);
            for (int i = 0; i < vertexCount; ++i) {
                uvScratch_[2 * i] = std::min(vertices[i].u * su + bu, 1.0f);
                uvScratch_[2 * i + 1] = std::min(vertices[i].v * sv + bv, 1.0f);
            }
            uv = uvScratch_.data();
            uvStride = 2 * sizeof(float);
        }
        static_assert(sizeof(SDL_Color) == 4);
        return SDL_RenderGeometryRaw(renderer_, sdl->handle,
                                     &vertices[0].x, sizeof(DrawVertex),
                                     reinterpret_cast<const SDL_Color*>(&vertices[0].r), sizeof(DrawVertex),
                                     uv, uvStride, vertexCount, indices, indexCount, sizeof(int32_t)) == 0;
    }

    bool Present() override
    {
        SDL_RenderPresent(renderer_);
        return true;
    }

    bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) override
    {
        GetOutputSize(width, height);
        if (width <= 0 || height <= 0)
            return false;
        argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
        return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
    }

protected:
    bool RecreateTextures() override
    {
        bool ok = true;
        for (DeviceTexture* texture : textures_) {
            auto* sdl = static_cast<SdlTexture*>(texture);
            if (sdl->handle) {
                SDL_DestroyTexture(sdl->handle);
                sdl->handle = nullptr;
            }
            ok = Upload(*sdl) && ok;
        }
        return ok;
    }

private:
    SdlTexture* Blank()
    {
        if (!blank_) {
            const uint32_t white = 0xFFFFFFFF;
            blank_ = CreateTexture(1, 1, &white);
        }
        return blank_ ? Find(blank_) : nullptr;
    }

    SdlTexture* Find(DeviceTexture* texture) const
    {
        // Only textures this device made (and has not destroyed) are looked into.
        return textures_.count(texture) ? static_cast<SdlTexture*>(texture) : nullptr;
    }

    bool Upload(SdlTexture& texture)
    {
        const int pad = texture.padded ? 1 : 0;
        texture.handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           texture.Width() + pad, texture.Height() + pad);
        texture.statesKnown = false;
        if (!texture.handle)
            return false;
        return Fill(texture);
    }

    // The pixels straight from the kept copy; a padded texture's extra
    // column and row (copies of the edge) from two small buffers, so no
    // padded copy of the whole texture is made.
    bool Fill(SdlTexture& texture)
    {
        const int w = texture.Width(), h = texture.Height();
        const SDL_Rect whole{0, 0, w, h};
        if (SDL_UpdateTexture(texture.handle, &whole, texture.pixels.data(), w * 4) != 0)
            return false;
        if (!texture.padded)
            return true;
        std::vector<uint32_t> column(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            column[size_t(y)] = texture.pixels[static_cast<size_t>(y) * w + size_t(w - 1)];
        const uint32_t* last = texture.pixels.data() + static_cast<size_t>(h - 1) * w;
        std::vector<uint32_t> row(last, last + w);
        row.push_back(last[w - 1]);
        const SDL_Rect right{w, 0, 1, h};
        const SDL_Rect bottom{0, h, w + 1, 1};
        return SDL_UpdateTexture(texture.handle, &right, column.data(), 4) == 0 &&
               SDL_UpdateTexture(texture.handle, &bottom, row.data(), (w + 1) * 4) == 0;
    }

    void ApplyTextureStates(SdlTexture& texture, const DrawState& state)
    {
        const SDL_BlendMode blend = ToSdl(state.blend);
        const SDL_ScaleMode scale = ToSdl(state.filter);
        if (!texture.statesKnown || texture.blend != blend) {
            SDL_SetTextureBlendMode(texture.handle, blend);
            texture.blend = blend;
        }
        if (!texture.statesKnown || texture.scale != scale) {
            // A queued draw takes its blend mode along but reads the scale
            // mode only when the queue runs: draws already queued with this
            // texture must run before the mode changes under them.
            if (texture.statesKnown)
                SDL_RenderFlush(renderer_);
            SDL_SetTextureScaleMode(texture.handle, scale);
            texture.scale = scale;
        }
        texture.statesKnown = true;
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool ownsWindow_;
    std::unordered_set<DeviceTexture*> textures_;
    DeviceTexture* blank_ = nullptr; // one of textures_, so resets bring it back
    bool software_ = false;
    std::string name_;
    std::vector<float> uvScratch_;
};

// The GL_RENDERER string of an OpenGL renderer's context ("" for other
// renderers). SDL makes the context current when it creates the renderer;
// glGetString is looked up through SDL, which loaded the GL library.
std::string GlRendererOf(SDL_Renderer* renderer, SDL_Window* window)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    if (!SDL_GL_GetCurrentContext() || SDL_GL_GetCurrentWindow() != window)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

bool RenderDriverNamed()
{
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return hint && *hint;
}

// Whether a GPU driver's device node exists: DRM's (Mesa's drivers, and
// NVIDIA's with its DRM module) or NVIDIA's own.
bool HasGpuDevice()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0)
            return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error) || std::filesystem::exists("/dev/nvidia0", error);
}

// Defined at the end of this file, after the X11 headers, whose macros
// (None, Status, ...) would clash with the names above.
bool XServerMayRenderDirectly(SDL_Window* window);

// Whether SDL's accelerated renderer could only run on a software
// rasteriser, told without loading a GL driver (which alone costs tens of
// megabytes and a good part of the start-up): no GPU device at all, or an
// X server that renders to none.
bool NoGpuFor(SDL_Window* window)
{
    return !HasGpuDevice() || !XServerMayRenderDirectly(window);
}

} // namespace

bool IsSoftwareRasteriser(const std::string& glRenderer)
{
    std::string name = glRenderer;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"llvmpipe", "softpipe", "lavapipe", "swrast", "software rasterizer",
                              "software renderer", "gdi generic"}) {
        if (name.find(known) != std::string::npos)
            return true;
    }
    return false;
}

std::unique_ptr<DrawDevice> CreateWindowDrawDevice(NativeWindowHandle window, bool vsync)
{
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    if (!sdlWindow)
        return nullptr;
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vsync)
        flags |= SDL_RENDERER_PRESENTVSYNC;
    // An accelerated renderer may make SDL recreate the window for its
    // graphics API, which forgets where the window was placed.
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    // Without a GPU the accelerated renderer is a software rasteriser that
    // draws the same picture as SDL's own software renderer for several
    // times the memory, start-up time and processor time. Where no GPU can
    // be there it is not made at all; where one might be, its GL renderer
    // string tells.
    const bool chooseFreely = !RenderDriverNamed();
    SDL_Renderer* renderer = nullptr;
    if (!chooseFreely || !NoGpuFor(sdlWindow)) {
        renderer = SDL_CreateRenderer(sdlWindow, -1, flags);
        if (renderer && chooseFreely && IsSoftwareRasteriser(GlRendererOf(renderer, sdlWindow))) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer)
        return nullptr;
    SDL_SetWindowPosition(sdlWindow, x, y);
    return std::make_unique<SdlDrawDevice>(sdlWindow, renderer, false);
}

std::unique_ptr<DrawDevice> CreateOffscreenDrawDevice(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // A software renderer draws into the window's surface; left to itself,
    // SDL backs that surface with an OpenGL texture, which would pull a GL
    // driver into every headless test. The plain framebuffer is enough.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlDrawDevice>(window, renderer, true);
}

} // namespace KEL::Platform

// The window-system query needs Xlib's types, which SDL_syswm.h brings.
#include <SDL_syswm.h>

namespace KEL::Platform {
namespace {

// On X11, whether the server offers rendering straight to a GPU: DRI3 or
// DRI2 (Mesa's drivers) or NV-GLX (NVIDIA's). Xvfb, and servers whose own
// acceleration would run on a software rasteriser, offer none. True when it
// cannot be told (not X11, or Xlib not at hand). Xlib is the one SDL has
// loaded, reached through SDL, so nothing links it.
bool XServerMayRenderDirectly(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return true;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib)
        return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
    bool direct = !query;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query && query(info.info.x11.display, extension, &opcode, &event, &error))
            direct = true;
    }
    SDL_UnloadObject(xlib);
    return direct;
}

} // namespace
} // namespace KEL::Platform
