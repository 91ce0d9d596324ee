/*
 * Runs the main window through the Platform layer and holds the mode it was asked for. The
 * constructor reads the desktop size, which centring and the letter-box both depend on, so it has
 * to come before Create or SetMode. Create makes the system window and passes the stored values
 * through SetMode, the same path later mode changes take. SetMode ends by computing the letter-box
 * that ClientToDesign inverts for mouse positions. WindowProcedure stands apart from the object
 * and only turns events into slots.
 */
#include "engine/foundation/window/NativeWindow.h"

#include "engine/foundation/core/Callback.h"
#include "engine/platform/Clock.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/System.h"
#include "engine/platform/Window.h"

namespace KEL {

int gScreenWidth = 0;
int gScreenHeight = 0;
// Starts null; the constructor does not register the object here, unlike that of KCInput.
KCNativeWindow* gNativeWindow = nullptr;

KCNativeWindow::KCNativeWindow()
{
    // The class name reaches the system only when given before the video
    // starts, and reading the screen size starts it.
    Platform::SetWindowClassName(kClassName);
    Platform::ScreenSize screen = Platform::GetDesktopSize();
    gScreenWidth = screen.width;
    gScreenHeight = screen.height;
}

// Only stores the size for Create to use. A window that already exists is not resized; SetMode
// does that.
void KCNativeWindow::SetSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

int KCNativeWindow::Create(const std::string& title, bool show)
{
    handle_ = Platform::CreateMainWindow(title, width_, height_);
    // Keeps SetMode below from showing the window early, also when an earlier Create had left the
    // flag true.
    shown_ = false;
    if (!handle_) {
        createError_ = Platform::GetVideoError();
        return 1;
    }
    createError_.clear();
    Platform::SetWindowIcon(handle_, icon_);
    // Placed while hidden, so that it first appears where it belongs.
    if (!fullscreen_)
        ApplyWindowedStyle();
    SetMode(width_, height_, fullscreen_, keepAspect_);
    if (show)
        Show();
    return 1;
}

void KCNativeWindow::Show()
{
    if (!handle_)
        return;
    shown_ = true;
    Platform::ShowWindow(handle_);
}

void KCNativeWindow::ApplyWindowedStyle()
{
    // Without a caption the frame has no sizing border either; the
    // minimise and maximise boxes are the window manager's business here.
    Platform::WindowStyle style;
    style.caption = hasCaption;
    style.resizable = hasCaption && resizableFrame;
    // Centres on the desktop: 1024 x 768 on 1920 x 1080 goes to 960 - 512 = 448 and 540 - 384 =
    // 156. A window wider than the desktop gets a negative x.
    Platform::SetWindowWindowed(handle_, gScreenWidth / 2 - width_ / 2, gScreenHeight / 2 - height_ / 2,
                                width_, height_, style);
}

void KCNativeWindow::SetMode(int width, int height, bool fullscreen, bool keepAspect)
{
    // The members are set first because ApplyWindowedStyle and UpdateLetterbox read them. Without
    // a window the call still records the mode, which Create applies later.
    width_ = width;
    height_ = height;
    fullscreen_ = fullscreen;
    keepAspect_ = keepAspect;
    if (handle_) {
        if (fullscreen_)
            Platform::SetWindowFullscreen(handle_);
        else
            ApplyWindowedStyle();
        if (shown_)
            Platform::ShowWindow(handle_);
    }
    UpdateLetterbox();
}

bool KCNativeWindow::IsDesktopFullscreen() const
{
    return Platform::IsWindowDesktopFullscreen(handle_);
}

void KCNativeWindow::UpdateLetterbox()
{
    // Windowed mode leaves the previous scale and offsets in place; ClientToDesign does not read
    // them then.
    if (!fullscreen_)
        return;
    if (width_ == gScreenWidth && height_ == gScreenHeight) {
        letterboxScale_ = 1.0f;
        letterboxOffsetX_ = letterboxOffsetY_ = 0.0f;
        return;
    }
    float scaleX = static_cast<float>(gScreenWidth) / static_cast<float>(width_);
    float scaleY = static_cast<float>(gScreenHeight) / static_cast<float>(height_);
    // The smaller scale lets the whole picture fit, and the spare space is split evenly between
    // both sides. For 1024 x 768 on 1920 x 1080 the scales are 1.875 and 1.40625; the second wins,
    // the picture is 1440 wide, and the offsets are 240 and 0.
    letterboxScale_ = scaleX < scaleY ? scaleX : scaleY;
    letterboxOffsetX_ = (static_cast<float>(gScreenWidth) - static_cast<float>(width_) * letterboxScale_) * 0.5f;
    letterboxOffsetY_ = (static_cast<float>(gScreenHeight) - static_cast<float>(height_) * letterboxScale_) * 0.5f;
}

KS_POINT KCNativeWindow::ClientToDesign(int x, int y) const
{
    if (!(fullscreen_ && keepAspect_))
        return {x, y};
    // Undoes the letter-box: with scale 1.40625 and offset 240, x = 960 gives 720 / 1.40625 = 512.
    // Positions on the bars fall outside the design area, so x = 0 gives -170, cut towards zero.
    return {static_cast<int32_t>((static_cast<float>(x) - letterboxOffsetX_) / letterboxScale_),
            static_cast<int32_t>((static_cast<float>(y) - letterboxOffsetY_) / letterboxScale_)};
}

void KCNativeWindow::ShowMessage(const std::string& caption, const std::string& text)
{
    Platform::ShowMessageBox(handle_, caption, text);
}

void KCNativeWindow::SetTitle(const std::string& title) { Platform::SetWindowTitle(handle_, title); }

std::string KCNativeWindow::GetTitle() const { return Platform::GetWindowTitle(handle_); }

void KCNativeWindow::SetIcon(Platform::Image icon)
{
    // The parameter is empty of its image after the move, so the window must be given icon_.
    icon_ = std::move(icon);
    if (handle_)
        Platform::SetWindowIcon(handle_, icon_);
}

// The platform call answers with a number, and one call may not be enough to change what is seen.
// It is repeated until the answer is above 0 to show the cursor, or below -1 to hide it.
void KCNativeWindow::ShowSystemCursor(bool show)
{
    cursorShown_ = show;
    if (show) {
        while (Platform::ShowCursor(true) <= 0) {
        }
    } else {
        while (Platform::ShowCursor(false) >= -1) {
        }
    }
}

bool WindowProcedure(const Platform::Event& event)
{
    switch (event.type) {
    case Platform::EventType::Activate:
        // The whole code is compared: an activation that carries the
        // minimised flag fires nothing.
        if (event.activation == Platform::kActivationInactive)
            FireSlot(AppFocusLost);
        else if (event.activation == Platform::kActivationActive ||
                 event.activation == Platform::kActivationClickActive)
            FireSlot(AppFocusGained);
        // The event counts as handled even when its activation code fired no slot.
        return true;
    case Platform::EventType::FocusGained:
        FireSlot(AppFocusGained);
        return true;
    case Platform::EventType::FocusLost:
        FireSlot(AppFocusLost);
        return true;
    case Platform::EventType::Close:
        // The window stays; closing is up to the slot.
        FireSlot(AppClose);
        return true;
    default:
        return false;
    }
}

void GetDesktopSize(KS_POINT& size)
{
    // Asks the platform on every call, while gScreenWidth and gScreenHeight keep what the
    // constructor read.
    Platform::ScreenSize screen = Platform::GetDesktopSize();
    size = {screen.width, screen.height};
}

KS_POINT GetScreenSize()
{
    KS_POINT size;
    GetDesktopSize(size);
    return size;
}

int64_t GetCalendarTime() { return Platform::GetCalendarSeconds(); }

// A fixed answer; the system is not asked.
const char* GetSystemLocale() { return "no locale"; }

bool OpenUrl(const std::string& target) { return Platform::OpenWithDesktop(target); }

int GetPlatformKind() { return 0; }

bool GetPlatformFlag() { return false; }

void SleepMilliseconds(uint32_t milliseconds) { Platform::SleepMilliseconds(milliseconds); }

void PlatformNoOp(int, int) {}

} // namespace KEL
