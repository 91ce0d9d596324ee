#pragma once
// The engine's thread record, used for the sound thread and the loader.
// Threads are stopped cooperatively: Terminate asks the thread to stop and
// waits for it, so a thread is never cut off while it holds a lock.
#include <cstdint>
#include <vector>

namespace KEL {

namespace Platform {
class Thread;
}

// The exit code of a thread that still runs.
constexpr int kThreadStillActive = 259;
// The exit code of a thread body that ended on a stop request.
constexpr int kThreadTerminated = -113;

struct KS_THREAD {
    using Entry = int (*)(void* argument);

    Entry entry = nullptr;
    void* argument = nullptr;
    Platform::Thread* handle = nullptr;

    ~KS_THREAD();

    uint64_t GetId() const;
    // 259 while the thread runs, then the entry's result; -1 without a thread.
    int GetExitCode() const;
    // Asks the thread to stop, waits until it has returned, then removes
    // the record from the list and deletes it. True when the record went.
    bool Terminate();

    // The stop request alone (the thread body polls it or waits on it).
    void RequestStop();
    bool IsStopRequested() const;
};

// Starts entry(argument) on a new thread of raised priority and enters its
// record in the global list. The record is owned by whoever started it.
KS_THREAD* StartThread(KS_THREAD::Entry entry, void* argument);

// Every record started and not yet terminated (main thread only).
const std::vector<KS_THREAD*>& GetThreadList();

// For a thread body: whether its own thread was asked to stop, and a wait
// that a stop request ends at once (true when stopping).
bool IsCurrentThreadStopping();
bool WaitOnCurrentThread(uint32_t milliseconds);

// Asks every listed thread to stop and waits for each (end of the program).
void StopAllThreads();

} // namespace KEL
