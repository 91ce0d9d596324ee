#pragma once
// The engine's one native window over SDL. Calls that change the window
// may come from any thread; off the main thread they are queued and run by
// the main thread's next event pump.
#include "engine/platform/PlatformTypes.h"

#include <string>

struct SDL_Window;

namespace KEL::Platform {

struct Image;

// Starts SDL's video (once; later calls only report the result). The
// drivers that show nothing (SDL's "offscreen" and "dummy") are taken only
// when SDL_VIDEODRIVER names them, as the tests do: with no display
// reachable the video does not start, rather than running invisibly.
bool InitVideo();

// Why the video could not start or the main window could not be made, as
// one line of text; empty while nothing failed.
std::string GetVideoError();

// The X11 class name of the window, honoured when given before the video
// starts (the engine's window class).
void SetWindowClassName(const std::string& name);

// Windowed frame: a caption bar and a resizable frame.
struct WindowStyle {
    bool caption = true;
    bool resizable = false;
};

// Creates the hidden window (client area width x height, title UTF-8).
// It is made ready for the accelerated renderer, so that making the
// renderer does not replace it by another window. Null when SDL cannot
// create it (GetVideoError says why).
NativeWindowHandle CreateMainWindow(const std::string& title, int width, int height);

// The window most recently created by CreateMainWindow (null before).
NativeWindowHandle GetMainWindow();

// Desktop full screen, above other windows. Placing never shows a hidden
// window; ShowWindow does.
void SetWindowFullscreen(NativeWindowHandle window);

// A framed window with client area width x height at (x, y) of the
// desktop, not kept above other windows.
void SetWindowWindowed(NativeWindowHandle window, int x, int y, int width, int height,
                       const WindowStyle& style);

void ShowWindow(NativeWindowHandle window);
// Whether the window is shown (false for a null handle).
bool IsWindowShown(NativeWindowHandle window);
// Whether the system window is in desktop full screen now (false for a
// null handle). Main thread.
bool IsWindowDesktopFullscreen(NativeWindowHandle window);
void SetWindowTitle(NativeWindowHandle window, const std::string& title);
// The title the window shows now ("" for a null handle). Main thread.
std::string GetWindowTitle(NativeWindowHandle window);
// Gives the window its icon, the picture as ARGB pixels (the desktop scales
// it to the sizes it shows). Nothing for an empty picture.
void SetWindowIcon(NativeWindowHandle window, const Image& icon);

// The system cursor keeps a display count: each call raises or lowers it
// by one, and the cursor is shown while the count is 0 or more, so hiding
// twice needs showing twice. Returns the new count.
int ShowCursor(bool show);

// The SDL window behind a handle (for the platform layer's own use, e.g.
// the draw device creating its renderer).
SDL_Window* ToSdlWindow(NativeWindowHandle window);

// Fills the window black while nothing renders into it (the window's
// background; the event pump calls it when the window is exposed).
void PaintWindowBackground(NativeWindowHandle window);

} // namespace KEL::Platform
