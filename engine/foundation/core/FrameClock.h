#pragma once
// The millisecond frame clock that produces the frame delta every animated
// object reads.
#include <atomic>
#include <cstdint>

namespace KEL {

// Seconds between the last two ticks of the global clock; 0 before the
// first tick. Written by the main thread, read by the sound thread too.
extern std::atomic<float> gFrameDelta;

class KCFrameClock {
public:
    // The target receives each new delta (may be null).
    explicit KCFrameClock(std::atomic<float>* target = nullptr);

    // Measures the time since the last tick (the first tick measures from
    // construction), stores it in the target and returns it in seconds.
    float Tick();

    // The last tick time in seconds.
    double GetTimeSeconds() const;

    float GetDelta() const { return delta_; }
    float GetTotal() const { return total_; }
    int GetDeltaMilliseconds() const { return deltaMilliseconds_; }

private:
    std::atomic<float>* target_ = nullptr;
    uint32_t startTime_ = 0;
    uint32_t lastTickTime_ = 0;
    float delta_ = 0.0f;
    float total_ = 0.0f;
    int deltaMilliseconds_ = 0;
};

// The application's global clock (target gFrameDelta); null outside
// KCApplication::Create .. Shutdown.
extern KCFrameClock* gFrameClock;

} // namespace KEL
