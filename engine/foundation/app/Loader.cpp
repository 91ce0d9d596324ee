#include "engine/foundation/app/Loader.h"

#include "engine/foundation/core/Thread.h"
#include "engine/platform/Thread.h"

namespace KEL {

KC_LOADER::KC_LOADER(Job job) : job_(job) {}

KC_LOADER::~KC_LOADER() { StopAndWait(); }

void KC_LOADER::StopAndWait()
{
    if (!thread_)
        return;
    if (thread_->GetExitCode() == kThreadStillActive)
        RequestStop();
    // Waits for a running job; a finished one only gives its record back.
    if (thread_->handle)
        thread_->handle->Join();
    finishedExitCode_ = thread_->GetExitCode();
    thread_->Terminate();
    thread_ = nullptr;
}

int KC_LOADER::RunJob(void* loader)
{
    auto* self = static_cast<KC_LOADER*>(loader);
    return self->job_ ? self->job_(self) : 0;
}

void KC_LOADER::Start() { thread_ = StartThread(&KC_LOADER::RunJob, this); }

bool KC_LOADER::IsDone() const { return static_cast<unsigned>(GetProgress()) >= 100u; }

// What the job built before reporting a progress is visible to the thread
// that reads that progress.
void KC_LOADER::SetProgress(int value) { progress_.store(value, std::memory_order_release); }

int KC_LOADER::GetProgress() const { return progress_.load(std::memory_order_acquire); }

int KC_LOADER::GetExitCode() const { return thread_ ? thread_->GetExitCode() : finishedExitCode_; }

void KC_LOADER::RequestStop()
{
    stopRequested_ = true;
    if (thread_)
        thread_->RequestStop();
}

// Also true on the loader's thread when the program asks every thread to
// stop at its end.
bool KC_LOADER::IsStopRequested() const { return stopRequested_.load() || IsCurrentThreadStopping(); }

} // namespace KEL
