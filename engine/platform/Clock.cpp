/*
 * Supplies milliseconds, sleep and calendar time from the system, or from a TimeSource when one is
 * installed. The choice rests on one atomic pointer that is read anew on every call, so a source
 * can be switched while the program runs. SimulatedTime installs itself there and answers from its
 * own counter.
 */
#include "engine/platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace KEL::Platform {

namespace {
std::atomic<TimeSource*> gTimeSource{nullptr};
}

uint32_t GetMilliseconds()
{
    if (TimeSource* source = gTimeSource.load(std::memory_order_acquire))
        return source->Now();
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so 4294967301 ms reads as 5.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SleepMilliseconds(uint32_t milliseconds)
{
    if (TimeSource* source = gTimeSource.load(std::memory_order_acquire)) {
        source->Sleep(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t GetCalendarSeconds()
{
    if (TimeSource* source = gTimeSource.load(std::memory_order_acquire))
        return source->CalendarSeconds();
    return GetSystemCalendarSeconds();
}

// Never consults the installed source: TimeSource::CalendarSeconds calls this by default, and
// going through GetCalendarSeconds would recurse without end.
int64_t GetSystemCalendarSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

void SetTimeSource(TimeSource* source)
{
    // Release pairs with the acquire loads above, so a thread that sees the pointer also sees the
    // source fully set up.
    gTimeSource.store(source, std::memory_order_release);
}

struct SimulatedTime::State {
    std::atomic<uint32_t> now;
    std::atomic<uint64_t> slept{0};
    int64_t calendarStart = 0;
};

SimulatedTime::SimulatedTime(uint32_t start, int64_t calendarStart) : state_(new State{})
{
    state_->now = start;
    state_->calendarStart = calendarStart;
    // Comes last, since other threads may call the source as soon as it is installed.
    SetTimeSource(this);
}

SimulatedTime::~SimulatedTime()
{
    // A source installed later stays in place; otherwise this one is taken out before its state is
    // freed.
    if (gTimeSource.load() == this)
        SetTimeSource(nullptr);
    delete state_;
}

uint32_t SimulatedTime::Now() { return state_->now.load(); }

void SimulatedTime::Sleep(uint32_t milliseconds)
{
    state_->slept += milliseconds;
    state_->now += milliseconds;
}

int64_t SimulatedTime::CalendarSeconds()
{
    // Whole seconds only: at 1999 ms the calendar stands at calendarStart + 1.
    return state_->calendarStart + static_cast<int64_t>(state_->now.load() / 1000u);
}

void SimulatedTime::Advance(uint32_t milliseconds) { state_->now += milliseconds; }

uint64_t SimulatedTime::Slept() const { return state_->slept.load(); }

} // namespace KEL::Platform
