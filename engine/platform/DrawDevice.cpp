#include "engine/platform/DrawDevice.h"

#include <SDL.h>

#include <cstring>
#include <unordered_set>

namespace KEL::Platform {

namespace {

class SdlTexture final : public DeviceTexture {
public:
    SdlTexture(int width, int height)
        : DeviceTexture(width, height),
          pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0u)
    {
    }

    SDL_Texture* handle = nullptr;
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

    void GetOutputSize(int& width, int& height) const override
    {
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
            width = height = 0;
    }

    DeviceTexture* CreateTexture(int width, int height, const uint32_t* argb) override
    {
        if (width <= 0 || height <= 0)
            return nullptr;
        auto* texture = new SdlTexture(width, height);
        if (argb)
            std::memcpy(texture->pixels.data(), argb, texture->pixels.size() * 4);
        if (!Upload(*texture)) {
            delete texture;
            return nullptr;
        }
        textures_.insert(texture);
        return texture;
    }

    bool SetTexturePixels(DeviceTexture* texture, const uint32_t* argb) override
    {
        auto* sdl = Find(texture);
        if (!sdl || !argb)
            return false;
        std::memcpy(sdl->pixels.data(), argb, sdl->pixels.size() * 4);
        if (!sdl->handle)
            return Upload(*sdl);
        return SDL_UpdateTexture(sdl->handle, nullptr, sdl->pixels.data(), sdl->Width() * 4) == 0;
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
        SDL_Texture* handle = sdl->handle;
        static_assert(sizeof(SDL_Color) == 4);
        return SDL_RenderGeometryRaw(renderer_, handle,
                                     &vertices[0].x, sizeof(DrawVertex),
                                     reinterpret_cast<const SDL_Color*>(&vertices[0].r), sizeof(DrawVertex),
                                     &vertices[0].u, sizeof(DrawVertex),
                                     vertexCount, indices, indexCount, sizeof(int32_t)) == 0;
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
        texture.handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           texture.Width(), texture.Height());
        texture.statesKnown = false;
        if (!texture.handle)
            return false;
        return SDL_UpdateTexture(texture.handle, nullptr, texture.pixels.data(), texture.Width() * 4) == 0;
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
};

} // namespace

std::unique_ptr<DrawDevice> CreateWindowDrawDevice(NativeWindowHandle window, bool vsync)
{
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    if (!sdlWindow)
        return nullptr;
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vsync)
        flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(sdlWindow, -1, flags);
    if (!renderer)
        renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer)
        return nullptr;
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
