#pragma once
// The millisecond clock and the sleep of the frame loop, both injectable so
// that the loop, bots, windows and the level controller can run on simulated
// time in tests.
#include <cstdint>

namespace KEL::Platform {

// Milliseconds of a monotonic clock, wrapping at 2^32 (about every 49.7
// days); differences taken in unsigned 32-bit arithmetic stay right across
// the wrap.
uint32_t GetMilliseconds();

// Sleeps the calling thread (the frame limiter's sleep).
void SleepMilliseconds(uint32_t milliseconds);

// Seconds since 1970 (UTC) of the calendar clock.
int64_t GetCalendarSeconds();

// A replacement for the clock and the sleep. While one is installed,
// GetMilliseconds and SleepMilliseconds go to it.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// Installs a time source (nullptr restores the system clock). The caller
// keeps ownership and uninstalls it before destroying it.
void SetTimeSource(TimeSource* source);

// Simulated time: Now() is a counter that only Advance() and Sleep() move,
// so a sleep of n milliseconds takes no wall-clock time and advances the
// clock by n. Installs itself for its lifetime.
class SimulatedTime final : public TimeSource {
public:
    explicit SimulatedTime(uint32_t start = 0);
    ~SimulatedTime() override;
    SimulatedTime(const SimulatedTime&) = delete;
    SimulatedTime& operator=(const SimulatedTime&) = delete;

    uint32_t Now() override;
    void Sleep(uint32_t milliseconds) override;
    void Advance(uint32_t milliseconds);
    // Total milliseconds slept through Sleep() since construction.
    uint64_t Slept() const;

private:
    struct State;
    State* state_;
};

} // namespace KEL::Platform
