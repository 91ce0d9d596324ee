#include "engine/platform/Window.h"

#include "engine/platform/Thread.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace KEL::Platform {

namespace {

std::once_flag gVideoOnce;
bool gVideoReady = false;
std::atomic<SDL_Window*> gMainWindow{nullptr};
std::atomic<int> gCursorCount{0};

void StartVideo()
{
    // A close request reaches the engine as a window event; SDL_QUIT then
    // only comes from a signal and is treated as a close request too.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The window's own background is painted through its framebuffer; an
    // accelerated framebuffer would claim the window's renderer slot.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    gVideoReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (gVideoReady)
        SDL_StartTextInput();
}

} // namespace

bool InitVideo()
{
    std::call_once(gVideoOnce, StartVideo);
    return gVideoReady;
}

void SetWindowClassName(const std::string& name)
{
    // Read by SDL's X11 driver when the video starts; an explicit setting
    // in the environment wins.
    setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
}

NativeWindowHandle CreateMainWindow(const std::string& title, int width, int height)
{
    if (!InitVideo())
        return nullptr;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, SDL_WINDOW_HIDDEN);
    if (window)
        gMainWindow = window;
    return window;
}

NativeWindowHandle GetMainWindow() { return gMainWindow.load(); }

SDL_Window* ToSdlWindow(NativeWindowHandle window) { return static_cast<SDL_Window*>(window); }

void SetWindowFullscreen(NativeWindowHandle window)
{
    RunOnMainThread([window] {
        if (SDL_Window* w = ToSdlWindow(window)) {
            SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
            SDL_SetWindowAlwaysOnTop(w, SDL_TRUE);
            SDL_ShowWindow(w);
        }
    });
}

void SetWindowWindowed(NativeWindowHandle window, int x, int y, int width, int height,
                       const WindowStyle& style)
{
    RunOnMainThread([=] {
        if (SDL_Window* w = ToSdlWindow(window)) {
            SDL_SetWindowFullscreen(w, 0);
            SDL_SetWindowAlwaysOnTop(w, SDL_FALSE);
            SDL_SetWindowBordered(w, style.caption ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowResizable(w, style.resizable ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowSize(w, width, height);
            SDL_SetWindowPosition(w, x, y);
            SDL_ShowWindow(w);
        }
    });
}

void ShowWindow(NativeWindowHandle window)
{
    RunOnMainThread([window] {
        if (SDL_Window* w = ToSdlWindow(window))
            SDL_ShowWindow(w);
    });
}

void SetWindowTitle(NativeWindowHandle window, const std::string& title)
{
    RunOnMainThread([window, title] {
        if (SDL_Window* w = ToSdlWindow(window))
            SDL_SetWindowTitle(w, title.c_str());
    });
}

int ShowCursor(bool show)
{
    int count = (gCursorCount += show ? 1 : -1);
    bool visible = count >= 0;
    RunOnMainThread([visible] { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); });
    return count;
}

void PaintWindowBackground(NativeWindowHandle window)
{
    SDL_Window* w = ToSdlWindow(window);
    if (!w || SDL_GetRenderer(w))
        return;
    SDL_Surface* surface = SDL_GetWindowSurface(w);
    if (!surface)
        return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(w);
}

} // namespace KEL::Platform
