#pragma once
// The millisecond clock, the sleep of the frame loop and the calendar clock,
// all injectable so that the loop, bots, windows and the level controller
// (its bonus draws among them) can run on simulated time in tests.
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

// The calendar clock of the system, whatever time source is installed.
int64_t GetSystemCalendarSeconds();

// A replacement for the clocks and the sleep. While one is installed,
// GetMilliseconds, SleepMilliseconds and GetCalendarSeconds go to it.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    // The system's calendar unless a source has its own.
    virtual int64_t CalendarSeconds() { return GetSystemCalendarSeconds(); }
};

// Installs a time source (nullptr restores the system clock). The caller
// keeps ownership and uninstalls it before destroying it.
void SetTimeSource(TimeSource* source);

// The calendar second at which a simulated clock's millisecond 0 lies:
// 2026-01-01 00:00:00 UTC.
inline constexpr int64_t kSimulatedCalendarStart = 1767225600;

// Simulated time: Now() is a counter that only Advance() and Sleep() move,
// so a sleep of n milliseconds takes no wall-clock time and advances the
// clock by n. The calendar runs with it, whole seconds from
// `calendarStart` at millisecond 0, so what is drawn from the calendar
// repeats from run to run. Installs itself for its lifetime.
class SimulatedTime final : public TimeSource {
public:
    explicit SimulatedTime(uint32_t start = 0, int64_t calendarStart = kSimulatedCalendarStart);
    ~SimulatedTime() override;
    SimulatedTime(const SimulatedTime&) = delete;
    SimulatedTime& operator=(const SimulatedTime&) = delete;

    uint32_t Now() override;
    void Sleep(uint32_t milliseconds) override;
    int64_t CalendarSeconds() override;
    void Advance(uint32_t milliseconds);
    // Total milliseconds slept through Sleep() since construction.
    uint64_t Slept() const;

private:
    struct State;
    State* state_;
};

} // namespace KEL::Platform
