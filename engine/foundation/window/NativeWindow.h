#pragma once
// The engine's one top-level window: windowed and full-screen modes,
// centring, the letter-box that maps screen pixels back to design pixels,
// title, message boxes and the system cursor; the window procedure that
// turns activation and close requests into application slots; and the
// engine's small platform queries.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/platform/Events.h"
#include "engine/platform/Image.h"
#include "engine/platform/PlatformTypes.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace KEL {

// The desktop size, read when the window object is constructed.
extern int gScreenWidth;
extern int gScreenHeight;

class KCNativeWindow {
public:
    // The window class the engine's window is registered under.
    static constexpr const char* kClassName = "KELVANE";

    KCNativeWindow();
    // The system window lives until the process ends; nothing is released.
    ~KCNativeWindow() = default;
    KCNativeWindow(const KCNativeWindow&) = delete;
    KCNativeWindow& operator=(const KCNativeWindow&) = delete;

    // Creates the window (title UTF-8), applies the stored mode while it is
    // still hidden, then shows it unless show is false (the application
    // shows it once its renderer is attached). Always 1; when the window
    // cannot be created the handle stays null and GetCreateError says why.
    int Create(const std::string& title, bool show = true);
    // Shows the window where its mode placed it; later mode changes keep it
    // shown.
    void Show();
    void SetMode(int width, int height, bool fullscreen, bool keepAspect);
    void ShowMessage(const std::string& caption, const std::string& text);
    void SetTitle(const std::string& title);
    // The title the system window shows ("" without a window).
    std::string GetTitle() const;
    // The window's icon, given to the system window when it is made (and
    // at once when it exists already).
    void SetIcon(Platform::Image icon);
    const Platform::Image& GetIcon() const { return icon_; }
    void ShowSystemCursor(bool show);

    Platform::NativeWindowHandle GetHandle() const { return handle_; }
    // Why the last Create made no window, one line; empty when it did.
    const std::string& GetCreateError() const { return createError_; }

    // The design size the window shows (1024 x 768 unless given).
    void SetSize(int width, int height);
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool IsFullscreen() const { return fullscreen_; }
    // Whether the system window itself is in desktop full screen now, as
    // the window system reports it (the mode above is what was asked for).
    // Main thread.
    bool IsDesktopFullscreen() const;
    bool KeepsAspect() const { return keepAspect_; }
    bool IsSystemCursorShown() const { return cursorShown_; }

    float GetLetterboxScale() const { return letterboxScale_; }
    float GetLetterboxOffsetX() const { return letterboxOffsetX_; }
    float GetLetterboxOffsetY() const { return letterboxOffsetY_; }

    // A client-area position in design pixels: mapped through the
    // letter-box when full screen with kept aspect, else unchanged.
    KS_POINT ClientToDesign(int x, int y) const;

    // The frame flags of the windowed mode.
    bool hasCaption = true;
    bool resizableFrame = false;
    bool minimiseBox = true;
    bool maximiseBox = false;

private:
    void ApplyWindowedStyle();
    void UpdateLetterbox();

    Platform::NativeWindowHandle handle_ = nullptr;
    std::string createError_;
    Platform::Image icon_;
    bool shown_ = false;
    int width_ = 1024;
    int height_ = 768;
    bool fullscreen_ = false;
    bool keepAspect_ = false;
    std::atomic<bool> cursorShown_{true};
    float letterboxScale_ = 1.0f;
    float letterboxOffsetX_ = 0.0f;
    float letterboxOffsetY_ = 0.0f;
};

extern KCNativeWindow* gNativeWindow;

// The window procedure: activation, focus and close events fire the
// application's slots. Returns false for events it does not handle.
bool WindowProcedure(const Platform::Event& event);

// Platform queries and stubs.
void GetDesktopSize(KS_POINT& size);
KS_POINT GetScreenSize();
int64_t GetCalendarTime();
const char* GetSystemLocale();
bool OpenUrl(const std::string& target);
int GetPlatformKind();
bool GetPlatformFlag();
void SleepMilliseconds(uint32_t milliseconds);
void PlatformNoOp(int first, int second);

} // namespace KEL
