#pragma once
// The engine's one native window over SDL. Calls that change the window
// may come from any thread; off the main thread they are queued and run by
// the main thread's next event pump.
#include "engine/platform/PlatformTypes.h"

#include <string>

struct SDL_Window;

namespace KEL::Platform {

// Starts SDL's video (once; later calls only report the result).
bool InitVideo();

// The X11 class name of the window, honoured when given before the video
// starts (the engine's window class).
void SetWindowClassName(const std::string& name);

// Windowed frame: a caption bar and a resizable frame.
struct WindowStyle {
    bool caption = true;
    bool resizable = false;
};

// Creates the hidden window (client area width x height, title UTF-8).
// Null when SDL cannot create it.
NativeWindowHandle CreateMainWindow(const std::string& title, int width, int height);

// The window most recently created by CreateMainWindow (null before).
NativeWindowHandle GetMainWindow();

// Desktop full screen, above other windows.
void SetWindowFullscreen(NativeWindowHandle window);

// A framed window with client area width x height at (x, y) of the
// desktop, not kept above other windows.
void SetWindowWindowed(NativeWindowHandle window, int x, int y, int width, int height,
                       const WindowStyle& style);

void ShowWindow(NativeWindowHandle window);
void SetWindowTitle(NativeWindowHandle window, const std::string& title);

// The system cursor keeps a display count like the system the engine came
// from: shown while the count is 0 or more. Returns the new count.
int ShowCursor(bool show);

// The SDL window behind a handle (for the platform layer's own use, e.g.
// the draw device creating its renderer).
SDL_Window* ToSdlWindow(NativeWindowHandle window);

// Fills the window black while nothing renders into it (the window's
// background; the event pump calls it when the window is exposed).
void PaintWindowBackground(NativeWindowHandle window);

} // namespace KEL::Platform
