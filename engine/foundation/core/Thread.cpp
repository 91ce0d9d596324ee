/*
 * Keeps a global list of heap-allocated thread records, each owning the platform thread that runs
 * its entry. StartThread creates and lists a record, and Terminate stops, joins, unlists and
 * deletes it. StopAllThreads only stops and joins, so its records stay listed.
 */
#include "engine/foundation/core/Thread.h"

#include "engine/platform/Thread.h"

#include <algorithm>

namespace KEL {

namespace {
std::vector<KS_THREAD*> gThreads;
}

KS_THREAD::~KS_THREAD() { delete handle; }

uint64_t KS_THREAD::GetId() const { return handle ? handle->GetId() : 0; }

int KS_THREAD::GetExitCode() const
{
    if (!handle)
        return -1;
    return handle->IsRunning() ? kThreadStillActive : handle->GetExitCode();
}

// The join comes before the delete because the destructor frees the handle. The caller's pointer
// is dead after the return.
bool KS_THREAD::Terminate()
{
    if (handle) {
        handle->RequestStop();
        handle->Join();
    }
    gThreads.erase(std::remove(gThreads.begin(), gThreads.end(), this), gThreads.end());
    delete this;
    return true;
}

void KS_THREAD::RequestStop()
{
    if (handle)
        handle->RequestStop();
}

bool KS_THREAD::IsStopRequested() const { return handle && handle->IsStopRequested(); }

KS_THREAD* StartThread(KS_THREAD::Entry entry, void* argument)
{
    auto* record = new KS_THREAD;
    gThreads.push_back(record);
    record->entry = entry;
    record->argument = argument;
    record->handle = new Platform::Thread(entry, argument, Platform::ThreadPriority::High);
    return record;
}

const std::vector<KS_THREAD*>& GetThreadList() { return gThreads; }

bool IsCurrentThreadStopping() { return Platform::Thread::IsStopRequestedForCurrent(); }

bool WaitOnCurrentThread(uint32_t milliseconds) { return Platform::Thread::WaitForStopOnCurrent(milliseconds); }

void StopAllThreads()
{
    // All threads are asked before the first join, so they wind down side by side and not one
    // after another.
    for (KS_THREAD* record : gThreads)
        record->RequestStop();
    for (KS_THREAD* record : gThreads)
        if (record->handle)
            record->handle->Join();
}

} // namespace KEL
