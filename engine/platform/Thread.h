#pragma once
// Threads with an exit code and a cooperative stop, and the main thread's
// task queue. A thread is never killed: whoever wants it to end asks it to
// stop and waits for it, so it cannot die holding a lock.
#include <cstdint>
#include <functional>
#include <memory>

namespace KEL::Platform {

enum class ThreadPriority { Normal, High };

class Thread {
public:
    using Entry = int (*)(void* argument);

    // Starts entry(argument) at once; its result becomes the exit code.
    // High asks the system for a slightly raised priority (ignored where
    // the process may not raise it).
    Thread(Entry entry, void* argument, ThreadPriority priority = ThreadPriority::Normal);
    // Asks the thread to stop and waits for it.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool IsRunning() const;
    // The entry's result; meaningful once IsRunning() is false.
    int GetExitCode() const;
    // The system's id of the thread (0 until it has started).
    uint64_t GetId() const;

    // Sets the stop flag and wakes a WaitForStop at once.
    void RequestStop();
    bool IsStopRequested() const;
    // Waits up to the given wall-clock time; true as soon as a stop is
    // requested (also when it was requested before the call).
    bool WaitForStop(uint32_t milliseconds);
    // Waits until the entry has returned (no-op when called on itself).
    void Join();

    // For code running on a Thread: its own stop request. On any other
    // thread there is none: false, and the wait is a plain wait.
    static bool IsStopRequestedForCurrent();
    static bool WaitForStopOnCurrent(uint32_t milliseconds);

    struct State; // opaque

private:
    std::shared_ptr<State> state_;
};

// The main thread is the one that ran the program's static initialisation.
bool IsMainThread();

// Queues a task for the main thread; the event pump runs the queue.
void PostToMainThread(std::function<void()> task);

// Runs the queued tasks in the order they were posted (main thread only).
void RunMainThreadTasks();

// Runs the task now on the main thread, or queues it from any other.
void RunOnMainThread(std::function<void()> task);

} // namespace KEL::Platform
