#include "engine/foundation/app/Application.h"

#include "engine/foundation/window/Input.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/core/Thread.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Events.h"
#include "engine/platform/Image.h"
#include "engine/platform/Thread.h"

#include <cstdio>
#include <cstdlib>

namespace KEL {

KCPropertyMap* gCommandLineOptions = nullptr;

namespace {

template <typename T>
void DeleteGlobal(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

// Milliseconds from the start of the one-second window to the step's next
// slot, (count + 1) / cap seconds, rounded up to the clock's resolution.
// The accumulators count whole milliseconds, so sixty slots of a second end
// exactly on the second instead of a float sum's rounding short of it.
uint32_t SlotMilliseconds(int count, int cap)
{
    uint64_t numerator = static_cast<uint64_t>(count + 1) * 1000u;
    return static_cast<uint32_t>((numerator + static_cast<uint64_t>(cap) - 1) / static_cast<uint64_t>(cap));
}

// Counts a step; at the one-second mark the window starts again from zero
// (what lies beyond it is dropped).
void CountStep(int& count, uint32_t& accumulatorMs)
{
    ++count;
    if (accumulatorMs >= 1000u) {
        accumulatorMs = 0;
        count = 0;
    }
}

} // namespace

KCApplication* KCApplication::Get()
{
    static KCApplication application;
    return &application;
}

int KCApplication::Create(const std::string& title)
{
    title_ = title;
    gInput = new KCInput;
    gNativeWindow = new KCNativeWindow;
    // The window starts in the application's mode, as the renderer does
    // below: a later SetVideoMode that asks for the same mode changes
    // nothing, so a window left in its own default would stay windowed
    // while the application and the renderer are full screen.
    gNativeWindow->SetMode(designWidth_, designHeight_, fullscreen_, keepAspect_);
    if (Platform::Image icon; !iconFile_.empty() && Platform::LoadImageFile(iconFile_, icon))
        gNativeWindow->SetIcon(std::move(icon));
    // Hidden until the renderer is attached and the mode is set, so the
    // window appears once, where it belongs.
    gNativeWindow->Create(title_, false);
    if (!gNativeWindow->GetHandle())
        return FailWithoutWindow();
    desktopSize_ = GetScreenSize();
    gRenderer = new KCRenderer;
    gRenderer->SetScreenSize(desktopSize_.x, desktopSize_.y);
    gRenderer->Init(gNativeWindow->GetHandle());
    // A reset render device loses every SDL texture; the renderer
    // recreates them from the pixels it keeps, so textures held by the
    // game stay valid.
    Platform::SetRenderResetListener([](Platform::EventType type) {
        if (gRenderer && type == Platform::EventType::RenderDeviceReset)
            gRenderer->NotifyDeviceReset();
    });
    gRenderer->SetMode(designWidth_, designHeight_, fullscreen_, keepAspect_);
    gNativeWindow->Show();
    gFrameClock = new KCFrameClock(&gFrameDelta);
    gSoundDevice = new KCSoundDevice;
    const int opened =
        soundLoopbackRate_ > 0 ? gSoundDevice->OpenLoopback(soundLoopbackRate_) : gSoundDevice->Open();
    if (opened != 1)
        gNativeWindow->ShowMessage("Warning",
                                   "No sound device has been detected. The game will continue without audio.");
    gResourceRepository = new KCResourceRepository;
    ResetLimiter();
    return KCCallback::Invoke(AppInit);
}

int KCApplication::FailWithoutWindow()
{
    // Without a window nothing can be shown, not even a message box: one
    // line on standard error says why, and the game's init never runs.
    std::fprintf(stderr, "Cannot open the game window: %s\n", gNativeWindow->GetCreateError().c_str());
    std::fflush(stderr);
    DeleteGlobal(gNativeWindow);
    DeleteGlobal(gInput);
    return kNoWindow;
}

void KCApplication::ResetLimiter()
{
    limiterClock_ = KCFrameClock();
    updateAccumulatorMs_ = drawAccumulatorMs_ = 0;
    updateCount_ = drawCount_ = 0;
    tickedThisPass_ = false;
}

void KCApplication::Run()
{
    if (!BeginRun())
        return;
    while (running_)
        RunPass();
    EndRun();
}

bool KCApplication::BeginRun()
{
    if (!gInput || !gRenderer)
        return false;
    // The limiter measures from the start of the loop, not from whenever
    // the application object was first reached or created.
    ResetLimiter();
    soundThread_ = StartThread(&KCApplication::SoundThreadBody, this);
    running_ = true;
    KCCallback::Invoke(AppRunStart);
    return true;
}

void KCApplication::RunPass()
{
    UpdateStep();
    if (running_)
        DrawStep();
}

void KCApplication::EndRun() { KCCallback::Invoke(AppExit); }

int KCApplication::SoundThreadBody(void*)
{
    // Waits on the stop request rather than sleeping, so a stop ends the
    // wait at once and never finds the thread inside a sound update.
    while (!IsCurrentThreadStopping()) {
        if (gSoundDevice)
            gSoundDevice->Update();
        if (WaitOnCurrentThread(10))
            break;
    }
    return kThreadTerminated;
}

void KCApplication::UpdateStep()
{
    tickedThisPass_ = false;
    limiterClock_.Tick();
    updateAccumulatorMs_ += static_cast<uint32_t>(limiterClock_.GetDeltaMilliseconds());
    if (updateCap_ != 0) {
        uint32_t slot = SlotMilliseconds(updateCount_, updateCap_);
        if (slot > updateAccumulatorMs_) {
            // One sleep of the whole remaining time: the limiter never spins.
            Platform::SleepMilliseconds(slot - updateAccumulatorMs_);
            return;
        }
    }
    CountStep(updateCount_, updateAccumulatorMs_);
    if (gFrameClock)
        gFrameClock->Tick();
    tickedThisPass_ = true;
    KCCallback::Invoke(AppUpdate);
    if (gInput)
        gInput->NewFrame();
    PumpMessages(gInput, gNativeWindow);
}

void KCApplication::DrawStep()
{
    // A pass whose update step slept has no new frame delta: drawing it
    // again would run the game's time ahead of the clock.
    if (!tickedThisPass_)
        return;
    tickedThisPass_ = false;
    // The frame delta of this tick, in the clock's own milliseconds.
    if (gFrameClock)
        drawAccumulatorMs_ += static_cast<uint32_t>(gFrameClock->GetDeltaMilliseconds());
    if (drawCap_ != 0 && SlotMilliseconds(drawCount_, drawCap_) > drawAccumulatorMs_)
        return;
    if (!gRenderer || gRenderer->BeginFrame() != 1)
        return;
    CountStep(drawCount_, drawAccumulatorMs_);
    KCCallback::Invoke(AppDraw);
    gRenderer->EndFrame();
}

int KCApplication::Shutdown()
{
    if (soundThread_) {
        soundThread_->Terminate();
        soundThread_ = nullptr;
    }
    DeleteGlobal(gInput);
    Platform::SetRenderResetListener({});
    DeleteGlobal(gRenderer);
    DeleteGlobal(gNativeWindow);
    DeleteGlobal(gFrameClock);
    if (gSoundDevice)
        gSoundDevice->Shutdown();
    DeleteGlobal(gSoundDevice);
    DeleteGlobal(gResourceRepository);
    DeleteGlobal(gCommandLineOptions);
    return 1;
}

void KCApplication::SetVideoMode(int width, int height, bool fullscreen, bool keepAspect)
{
    if (!Platform::IsMainThread()) {
        Platform::PostToMainThread([=] { Get()->SetVideoMode(width, height, fullscreen, keepAspect); });
        return;
    }
    if (width == designWidth_ && height == designHeight_ && fullscreen == fullscreen_ && keepAspect == keepAspect_)
        return;
    designWidth_ = width;
    designHeight_ = height;
    fullscreen_ = fullscreen;
    keepAspect_ = keepAspect;
    if (gNativeWindow)
        gNativeWindow->SetMode(width, height, fullscreen, keepAspect);
    if (gRenderer)
        gRenderer->SetMode(width, height, fullscreen, keepAspect);
}

void ParseCommandLine(int argc, const char* const* argv, KCPropertyMap& options)
{
    std::string pending;
    bool hasPending = false;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i] ? argv[i] : "";
        if (!argument.empty() && argument[0] == '-') {
            if (hasPending)
                options.SetBool(pending, true);
            pending = argument.substr(1);
            hasPending = true;
        } else if (hasPending) {
            options.SetString(pending, argument);
            hasPending = false;
        }
    }
}

int EngineMain(int argc, char** argv)
{
    gCommandLineOptions = new KCPropertyMap;
    ParseCommandLine(argc, argv, *gCommandLineOptions);
    int result = KCCallback::Invoke(AppMain, 0);
    // A thread the game left running (a loader still at work when the
    // window closed) ends at its next stop check before the process does.
    StopAllThreads();
    return result;
}

int32_t DefaultCloseHandler(uintptr_t)
{
    std::fflush(nullptr);
    std::_Exit(-100500);
}

KCAppRegistrar::KCAppRegistrar(KCCallback::Function gameMain)
{
    AppMain = KCCallback::Create(gameMain, nullptr, 0);
    AppClose = KCCallback::Create(&DefaultCloseHandler, nullptr, 0);
}

} // namespace KEL
