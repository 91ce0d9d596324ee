// Threads report their exit code, stop on request and post work to the
// main thread.
#include "engine/platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace KEL::Platform;

namespace {

int ReturnsArgument(void* argument) { return *static_cast<int*>(argument); }

struct Waiter {
    std::atomic<Thread*> self{nullptr};
    std::atomic<bool> started{false};
    std::atomic<int> waits{0};
};

// Loops on long waits until it is asked to stop.
int WaitsForStop(void* argument)
{
    auto* waiter = static_cast<Waiter*>(argument);
    waiter->started = true;
    while (!waiter->self.load() || !waiter->self.load()->WaitForStop(60'000))
        ++waiter->waits;
    return -113;
}

} // namespace

TEST(Thread, ExitCodeIsTheEntrysResult)
{
    int value = 42;
    Thread thread(&ReturnsArgument, &value);
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetExitCode(), 42);
    EXPECT_NE(thread.GetId(), 0u);
}

TEST(Thread, StopRequestEndsALongWaitAtOnce)
{
    Waiter waiter;
    Thread thread(&WaitsForStop, &waiter, ThreadPriority::High);
    waiter.self = &thread;
    while (!waiter.started)
        std::this_thread::yield();
    EXPECT_TRUE(thread.IsRunning());
    // A one-minute wait ends as soon as the stop is requested; the test's
    // timeout is what would catch a wait that ignores it.
    thread.RequestStop();
    thread.Join();
    EXPECT_TRUE(thread.IsStopRequested());
    EXPECT_EQ(thread.GetExitCode(), -113);
}

TEST(Thread, WaitAfterAStopRequestReturnsAtOnce)
{
    int value = 0;
    Thread thread(&ReturnsArgument, &value);
    thread.RequestStop();
    EXPECT_TRUE(thread.WaitForStop(60'000));
}

TEST(Thread, TasksPostedFromAnotherThreadRunOnTheMainThread)
{
    EXPECT_TRUE(IsMainThread());
    static std::atomic<int> ranOnMain{0};
    static std::atomic<int> ranElsewhere{0};
    ranOnMain = 0;
    ranElsewhere = 0;
    auto post = [](void*) -> int {
        if (IsMainThread())
            return 1;
        RunOnMainThread([] { (IsMainThread() ? ranOnMain : ranElsewhere)++; });
        RunOnMainThread([] { (IsMainThread() ? ranOnMain : ranElsewhere)++; });
        return 0;
    };
    Thread thread(post, nullptr);
    thread.Join();
    EXPECT_EQ(thread.GetExitCode(), 0);
    EXPECT_EQ(ranOnMain, 0); // queued, not run
    RunMainThreadTasks();
    EXPECT_EQ(ranOnMain, 2);
    EXPECT_EQ(ranElsewhere, 0);
    RunMainThreadTasks(); // the queue is empty now
    EXPECT_EQ(ranOnMain, 2);
}
