// The frame clock on simulated time.
#include "engine/foundation/core/FrameClock.h"
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

using KEL::KCFrameClock;
using KEL::Platform::SimulatedTime;

TEST(FrameClock, DeltaIsTimeSinceLastTickAndReachesTarget)
{
    // Has to exist before the clock, which takes its first reading when it is built: the first
    // tick gives the 16 ms since then.
    SimulatedTime time(1000);
    // Starts at a value no tick produces, so the check proves that Tick wrote to it.
    std::atomic<float> target{-1.0f};
    KCFrameClock clock(&target);

    time.Advance(16);
    EXPECT_FLOAT_EQ(clock.Tick(), 0.016f);
    EXPECT_FLOAT_EQ(target.load(), 0.016f);
    EXPECT_EQ(clock.GetDeltaMilliseconds(), 16);

    // Two ticks in the same millisecond.
    EXPECT_FLOAT_EQ(clock.Tick(), 0.0f);
    EXPECT_FLOAT_EQ(target.load(), 0.0f);

    time.Advance(34);
    clock.Tick();
    // The total sums the ticks, 16 + 0 + 34 ms. The time in seconds is the clock's own reading,
    // with the 1000 ms it started from.
    EXPECT_FLOAT_EQ(clock.GetTotal(), 0.050f);
    EXPECT_DOUBLE_EQ(clock.GetTimeSeconds(), 1.050);
}

TEST(FrameClock, TimerWrapGivesTheTrueElapsedTime)
{
    SimulatedTime time(0xFFFFFFF0u);
    KCFrameClock clock;
    time.Advance(0x20); // wraps past 2^32
    // The reading goes from 0xFFFFFFF0 to 0x10. The unsigned difference is still 0x20, or 32 ms.
    EXPECT_FLOAT_EQ(clock.Tick(), 0.032f);
}

TEST(SimulatedTime, SleepAdvancesTheClockWithoutWaiting)
{
    SimulatedTime time(5);
    KEL::Platform::SleepMilliseconds(250);
    EXPECT_EQ(KEL::Platform::GetMilliseconds(), 255u);
    EXPECT_EQ(time.Slept(), 250u);
}

// The calendar runs with the simulated clock in whole seconds from its
// start, and is the system's again once the simulated time is gone.
TEST(SimulatedTime, TheCalendarRunsWithTheSimulatedClock)
{
    {
        SimulatedTime time(500, 1000000);
        struct Row {
            uint32_t advance;
            int64_t calendar;
        };
        EXPECT_EQ(KEL::Platform::GetCalendarSeconds(), 1000000);
        // The calendar steps when the clock's reading reaches a full second: 500 + 499 = 999
        // changes nothing, and one more millisecond does.
        for (const Row& row : {Row{499, 1000000}, Row{1, 1000001}, Row{999, 1000001}, Row{1, 1000002},
                               Row{60000, 1000062}}) {
            time.Advance(row.advance);
            EXPECT_EQ(KEL::Platform::GetCalendarSeconds(), row.calendar) << time.Now();
        }
        KEL::Platform::SleepMilliseconds(1000);
        EXPECT_EQ(KEL::Platform::GetCalendarSeconds(), 1000063);
    }
    {
        SimulatedTime time;
        EXPECT_EQ(KEL::Platform::GetCalendarSeconds(), KEL::Platform::kSimulatedCalendarStart);
    }
    // Read on both sides, because the second may change between the calls.
    const int64_t before = KEL::Platform::GetSystemCalendarSeconds();
    const int64_t now = KEL::Platform::GetCalendarSeconds();
    const int64_t after = KEL::Platform::GetSystemCalendarSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
