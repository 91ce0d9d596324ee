#include "engine/platform/Window.h"

#include "engine/platform/Image.h"
#include "engine/platform/Thread.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

namespace KEL::Platform {

namespace {

std::once_flag gVideoOnce;
bool gVideoReady = false;
std::atomic<SDL_Window*> gMainWindow{nullptr};
std::atomic<int> gCursorCount{0};

std::mutex gErrorLock;
std::string gVideoError;

void SetVideoError(std::string text)
{
    std::lock_guard<std::mutex> guard(gErrorLock);
    gVideoError = std::move(text);
}

// SDL's drivers that draw into memory and show nothing.
bool IsHeadlessDriver(const char* name)
{
    return name && (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
                    SDL_strcasecmp(name, "evdev") == 0);
}

// Whether SDL_VIDEODRIVER (the hint or the environment; SDL reads a list
// separated by commas) names the driver.
bool DriverWasAskedFor(const char* name)
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !name)
        return false;
    const std::string list = asked;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), name) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string("\"") + value + "\"" : std::string("unset");
}

void StartVideo()
{
    // A close request reaches the engine as a window event; SDL_QUIT then
    // only comes from a signal and is treated as a close request too.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The window's own background is painted through its framebuffer; an
    // accelerated framebuffer would claim the window's renderer slot.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetVideoError(std::string("no video driver could start (") + SDL_GetError() + ")");
        return;
    }
    // Left to itself SDL ends its search for a display at a driver that
    // shows nothing; the game would then run where nobody can see it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessDriver(driver) && !DriverWasAskedFor(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SetVideoError("no display (DISPLAY " + EnvironmentValue("DISPLAY") + ", WAYLAND_DISPLAY " +
                      EnvironmentValue("WAYLAND_DISPLAY") +
                      "); SDL_VIDEODRIVER=offscreen runs without one");
        return;
    }
    gVideoReady = true;
    SDL_StartTextInput();
}

// Whether the renderer of the window will be an OpenGL one: SDL's first
// choice on a display, unless the render driver is asked to be software.
bool WantsOpenGlWindow()
{
    if (IsHeadlessDriver(SDL_GetCurrentVideoDriver()))
        return false;
    const char* renderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return !(renderer && SDL_strcasecmp(renderer, "software") == 0);
}

} // namespace

bool InitVideo()
{
    std::call_once(gVideoOnce, StartVideo);
    return gVideoReady;
}

std::string GetVideoError()
{
    std::lock_guard<std::mutex> guard(gErrorLock);
    return gVideoError;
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
    // SDL's OpenGL renderer needs an OpenGL window and replaces any other
    // by a new one (a second system window, and a flicker when the first
    // was shown). Asking for it at creation makes the one window; where
    // OpenGL cannot be had the plain window follows and the renderer falls
    // back to software.
    SDL_Window* window = nullptr;
    if (WantsOpenGlWindow())
        window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window)
        window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, SDL_WINDOW_HIDDEN);
    if (!window) {
        SetVideoError(std::string("the window could not be made (") + SDL_GetError() + ")");
        return nullptr;
    }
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

bool IsWindowShown(NativeWindowHandle window)
{
    SDL_Window* w = ToSdlWindow(window);
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0;
}

bool IsWindowDesktopFullscreen(NativeWindowHandle window)
{
    SDL_Window* w = ToSdlWindow(window);
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SetWindowTitle(NativeWindowHandle window, const std::string& title)
{
    RunOnMainThread([window, title] {
        if (SDL_Window* w = ToSdlWindow(window))
            SDL_SetWindowTitle(w, title.c_str());
    });
}

std::string GetWindowTitle(NativeWindowHandle window)
{
    SDL_Window* w = ToSdlWindow(window);
    return w ? std::string(SDL_GetWindowTitle(w)) : std::string();
}

void SetWindowIcon(NativeWindowHandle window, const Image& icon)
{
    if (!window || icon.IsEmpty())
        return;
    RunOnMainThread([window, icon] {
        SDL_Window* w = ToSdlWindow(window);
        if (!w)
            return;
        // A surface over the pixels, without a copy; SDL copies them into
        // the window's icon before this returns.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32, icon.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!surface)
            return;
        SDL_SetWindowIcon(w, surface);
        SDL_FreeSurface(surface);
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
