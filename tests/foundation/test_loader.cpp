// Thread records and the background loader: exit codes, progress, and the
// cooperative stop when a loader is destroyed or the program ends.
#include "engine/foundation/app/Loader.h"
#include "engine/foundation/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace KEL;

namespace {

class TestLoader : public KC_LOADER {
public:
    using KC_LOADER::KC_LOADER;
    void Draw() override {}
    void Update() override {}
};

void WaitUntilFinished(const KC_LOADER& loader)
{
    while (loader.GetExitCode() == kThreadStillActive)
        std::this_thread::yield();
}

std::atomic<int> gBuilt{0};
std::atomic<bool> gJobSawStop{false};
std::atomic<bool> gJobStarted{false};

int FinishingJob(KC_LOADER* loader)
{
    loader->SetProgress(10);
    gBuilt.store(42, std::memory_order_relaxed);
    loader->SetProgress(100);
    return 1;
}

// Works in steps until asked to stop, checking between its steps.
int SteppingJob(KC_LOADER* loader)
{
    loader->SetProgress(10);
    gJobStarted = true;
    while (!loader->IsStopRequested())
        WaitOnCurrentThread(60'000);
    gJobSawStop = true;
    return kThreadTerminated;
}

} // namespace

TEST(Loader, NeverStarted)
{
    TestLoader loader(&FinishingJob);
    EXPECT_EQ(loader.GetExitCode(), 0);
    EXPECT_EQ(loader.GetProgress(), 0);
    EXPECT_FALSE(loader.IsDone());
}

TEST(Loader, DoneIsProgressOfAHundredComparedUnsigned)
{
    TestLoader loader(nullptr);
    const std::pair<int, bool> cases[] = {{0, false}, {10, false}, {99, false}, {100, true}, {250, true}, {-112, true}};
    for (auto [progress, done] : cases) {
        loader.SetProgress(progress);
        EXPECT_EQ(loader.IsDone(), done) << progress;
    }
}

TEST(Loader, FinishedJobGivesItsResultAndWhatItBuilt)
{
    gBuilt = 0;
    {
        TestLoader loader(&FinishingJob);
        loader.Start();
        while (!loader.IsDone())
            std::this_thread::yield();
        // What the job wrote before reporting 100 is visible now.
        EXPECT_EQ(gBuilt.load(std::memory_order_relaxed), 42);
        WaitUntilFinished(loader);
        EXPECT_EQ(loader.GetExitCode(), 1);
        EXPECT_EQ(GetThreadList().size(), 1u);
    }
    // Destroying it afterwards only gives the record back.
    EXPECT_TRUE(GetThreadList().empty());
}

TEST(Loader, DestroyingARunningLoaderStopsItsJobBetweenSteps)
{
    gJobSawStop = false;
    gJobStarted = false;
    {
        TestLoader loader(&SteppingJob);
        loader.Start();
        while (!gJobStarted)
            std::this_thread::yield();
        EXPECT_EQ(loader.GetExitCode(), kThreadStillActive);
        EXPECT_FALSE(loader.IsDone());
    }
    // The destructor waited for the job, which ended on its own check.
    EXPECT_TRUE(gJobSawStop);
    EXPECT_TRUE(GetThreadList().empty());
}

TEST(Loader, TheProgramsEndStopsALoaderLeftRunning)
{
    gJobSawStop = false;
    gJobStarted = false;
    TestLoader loader(&SteppingJob);
    loader.Start();
    while (!gJobStarted)
        std::this_thread::yield();
    StopAllThreads();
    EXPECT_TRUE(gJobSawStop);
    EXPECT_EQ(loader.GetExitCode(), kThreadTerminated);
}

namespace {
std::atomic<bool> gRelease{false};
int WaitsForRelease(void*)
{
    while (!gRelease)
        std::this_thread::yield();
    return 7;
}
} // namespace

TEST(ThreadRecord, ExitCodeListAndTerminate)
{
    gRelease = false;
    KS_THREAD* record = StartThread(&WaitsForRelease, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->entry, &WaitsForRelease);
    ASSERT_EQ(GetThreadList().size(), 1u);
    EXPECT_EQ(GetThreadList()[0], record);
    EXPECT_EQ(record->GetExitCode(), kThreadStillActive);
    gRelease = true;
    while (record->GetExitCode() == kThreadStillActive)
        std::this_thread::yield();
    EXPECT_EQ(record->GetExitCode(), 7);
    EXPECT_NE(record->GetId(), 0u);
    // A thread that ended by itself keeps its record until it is terminated.
    EXPECT_EQ(GetThreadList().size(), 1u);
    EXPECT_TRUE(record->Terminate());
    EXPECT_TRUE(GetThreadList().empty());

    KS_THREAD empty;
    EXPECT_EQ(empty.GetExitCode(), -1);
}
