/*
 * Wraps std::thread around a state block shared by the owner and the running thread, and keeps a
 * locked task queue for the main thread. A stop request is a flag plus a condition variable: the
 * entry polls or waits for it through its Thread object, or through a thread-local pointer to the
 * same state. Tasks posted from any thread stay queued until RunMainThreadTasks takes them.
 */
#include "engine/platform/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace KEL::Platform {

namespace {

const std::thread::id gMainThreadId = std::this_thread::get_id();

std::mutex gTaskLock;
std::deque<std::function<void()>> gTasks;
std::atomic<bool> gHasTasks{false};

// "Two steps above normal": a nice value of -2 for this thread only.
void RaisePriority(pid_t tid)
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -2);
}

} // namespace

struct Thread::State {
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    std::atomic<bool> running{true};
    std::atomic<bool> stopRequested{false};
    std::atomic<int> exitCode{0};
    std::atomic<uint64_t> id{0};

    bool WaitForStop(uint32_t milliseconds)
    {
        std::unique_lock<std::mutex> guard(lock);
        // The flag is tested before sleeping and after each wake-up, so a spurious wake-up does
        // not end the wait early.
        return wake.wait_for(guard, std::chrono::milliseconds(milliseconds),
                             [this] { return stopRequested.load(); });
    }
};

namespace {
thread_local Thread::State* tCurrent = nullptr;
}

Thread::Thread(Entry entry, void* argument, ThreadPriority priority)
    : state_(std::make_shared<State>())
{
    // The thread holds its own reference, so a thread that deletes its own
    // record keeps its state until it returns.
    std::shared_ptr<State> state = state_;
    state_->thread = std::thread([state, entry, argument, priority] {
        pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
        state->id = static_cast<uint64_t>(tid);
        if (priority == ThreadPriority::High)
            RaisePriority(tid);
        // Must be set before the entry runs, or the static stop functions would treat this as a
        // foreign thread.
        tCurrent = state.get();
        int code = entry(argument);
        state->exitCode = code;
        // Stored after the exit code with release order; a caller that sees false through the
        // acquire load in IsRunning also sees the final code.
        state->running.store(false, std::memory_order_release);
    });
}

Thread::~Thread()
{
    // The request has to come first, or Join could wait for an entry that was never told to end.
    RequestStop();
    Join();
    if (state_->thread.joinable())
        state_->thread.detach(); // deleted by itself: it ends on its own
}

bool Thread::IsRunning() const { return state_->running.load(std::memory_order_acquire); }

int Thread::GetExitCode() const { return state_->exitCode.load(); }

uint64_t Thread::GetId() const { return state_->id.load(); }

void Thread::RequestStop()
{
    {
        // Setting the flag under the lock keeps it from slipping between a waiter's test and its
        // sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->stopRequested = true;
    }
    state_->wake.notify_all();
}

bool Thread::IsStopRequested() const { return state_->stopRequested.load(); }

bool Thread::WaitForStop(uint32_t milliseconds) { return state_->WaitForStop(milliseconds); }

bool Thread::IsStopRequestedForCurrent() { return tCurrent && tCurrent->stopRequested.load(); }

bool Thread::WaitForStopOnCurrent(uint32_t milliseconds)
{
    if (tCurrent)
        return tCurrent->WaitForStop(milliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return false;
}

void Thread::Join()
{
    if (state_->thread.joinable() && state_->thread.get_id() != std::this_thread::get_id())
        state_->thread.join();
}

bool IsMainThread() { return std::this_thread::get_id() == gMainThreadId; }

void PostToMainThread(std::function<void()> task)
{
    std::lock_guard<std::mutex> guard(gTaskLock);
    gTasks.push_back(std::move(task));
    gHasTasks = true;
}

void RunMainThreadTasks()
{
    if (!gHasTasks.load())
        return;
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> guard(gTaskLock);
        // Taking the whole queue lets tasks run without the lock, so they may post more. If A and
        // B are queued and A posts C, this call runs A and B, and C waits for the next.
        tasks.swap(gTasks);
        gHasTasks = false;
    }
    for (auto& task : tasks)
        task();
}

void RunOnMainThread(std::function<void()> task)
{
    if (IsMainThread())
        task();
    else
        PostToMainThread(std::move(task));
}

} // namespace KEL::Platform
