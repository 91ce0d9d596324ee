#pragma once
// The spine of the engine: the process entry that turns the command line
// into an options map, the application object that owns the platform
// objects, and the frame loop of rate-limited update and draw steps.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/FrameClock.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace KEL {

class KCPropertyMap;
struct KS_THREAD;

// The command-line options, made by EngineMain, deleted by Shutdown.
extern KCPropertyMap* gCommandLineOptions;

class KCApplication {
public:
    // The one application object, built on the first call.
    static KCApplication* Get();

    // Creates the platform objects in order and returns the AppInit result.
    // When no window can be made (no display), says why on standard error,
    // leaves no platform object behind and returns kNoWindow without
    // firing AppInit.
    int Create(const std::string& title);
    static constexpr int kNoWindow = -1;
    // Runs the loop until the running flag is cleared, then fires AppExit:
    // BeginRun, RunPass while running, EndRun.
    void Run();
    // The loop's three parts, for a caller that runs the passes itself (the
    // game driver of the tests). BeginRun starts the sound thread, sets the
    // running flag and fires AppRunStart; false, doing nothing, without an
    // input state or a renderer. RunPass is one update step and, while
    // still running, one draw step. EndRun fires AppExit.
    bool BeginRun();
    void RunPass();
    void EndRun();
    // The picture file the window gets as its icon when Create makes it
    // (ignored when it does not decode).
    void SetIconFile(const std::string& path) { iconFile_ = path; }
    // For tests that measure what the game plays: a rate above 0 makes
    // Create open the sound device as OpenAL Soft's loopback device at that
    // rate (16-bit stereo, mixed only when KCSoundDevice::RenderLoopback
    // asks); 0, the default, opens the system's default device.
    void SetSoundLoopbackRate(int frequency) { soundLoopbackRate_ = frequency; }
    int GetSoundLoopbackRate() const { return soundLoopbackRate_; }
    // Stops the sound thread and deletes the platform objects. Returns 1.
    int Shutdown();
    // Switches the window and then the renderer (on the main thread; asked
    // from another thread, the switch is queued to it).
    void SetVideoMode(int width, int height, bool fullscreen, bool keepAspect);

    // One pass of the loop is an update step and then a draw step.
    // The update step sleeps while its next slot is not due; otherwise it
    // ticks the frame clock, fires AppUpdate, ages the input and pumps the
    // window messages.
    void UpdateStep();
    // The draw step runs only in a pass whose update step ticked the clock,
    // so each frame delta reaches the game once.
    void DrawStep();

    bool IsRunning() const { return running_.load(); }
    void SetRunning(bool running) { running_ = running; }

    // Steps per second; 0 means no limit.
    void SetDrawCap(int perSecond) { drawCap_ = perSecond; }
    void SetUpdateCap(int perSecond) { updateCap_ = perSecond; }
    int GetDrawCap() const { return drawCap_; }
    int GetUpdateCap() const { return updateCap_; }

    const std::string& GetTitle() const { return title_; }
    const std::string& GetShortName() const { return shortName_; }
    const KS_POINT& GetDesktopSize() const { return desktopSize_; }
    int GetDesignWidth() const { return designWidth_; }
    int GetDesignHeight() const { return designHeight_; }
    bool IsFullscreen() const { return fullscreen_; }
    bool KeepsAspect() const { return keepAspect_; }

private:
    KCApplication() = default;
    void ResetLimiter();
    int FailWithoutWindow();
    static int SoundThreadBody(void* application);

    bool fullscreen_ = false;
    bool keepAspect_ = false;
    std::atomic<bool> running_{false};
    std::string title_ = "KelVANE Game";
    std::string iconFile_;
    std::string shortName_ = "KelVANE";
    KS_POINT desktopSize_;
    int designWidth_ = 1024;
    int designHeight_ = 768;
    int drawCap_ = 60;
    int updateCap_ = 0;
    int soundLoopbackRate_ = 0;
    // Time since the start of each step's one-second window.
    uint32_t drawAccumulatorMs_ = 0;
    uint32_t updateAccumulatorMs_ = 0;
    int drawCount_ = 0;
    int updateCount_ = 0;
    bool tickedThisPass_ = false;
    KCFrameClock limiterClock_;
    KS_THREAD* soundThread_ = nullptr;
};

// Reads the command line into gCommandLineOptions, invokes AppMain and
// returns its result (the process exit code); threads still running then
// are asked to stop and waited for.
int EngineMain(int argc, char** argv);

// The options of a command line: "-key value" stores the text value, a key
// followed by another key (or by nothing) is true, a value after no key is
// ignored (so is the program path at index 0). The last occurrence wins;
// a key pending after the last argument is not stored.
void ParseCommandLine(int argc, const char* const* argv, KCPropertyMap& options);

// The default close handler: ends the process at once with -100500.
int32_t DefaultCloseHandler(uintptr_t userValue);

// The game's static registration object: fills AppMain with the game's
// main function and AppClose with the default close handler before the
// process entry runs.
class KCAppRegistrar {
public:
    explicit KCAppRegistrar(KCCallback::Function gameMain);
};

} // namespace KEL
