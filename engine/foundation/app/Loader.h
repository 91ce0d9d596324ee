#pragma once
// The base of a loading screen: one job run on a background thread while
// the main thread keeps drawing. The job reports its progress (by
// convention 10 at its start and 100 at its end) and may be asked to stop
// between its steps.
#include <atomic>

namespace KEL {

struct KS_THREAD;

class KC_LOADER {
public:
    using Job = int (*)(KC_LOADER* loader);

    explicit KC_LOADER(Job job);
    // A job that still runs is asked to stop and waited for.
    virtual ~KC_LOADER();
    KC_LOADER(const KC_LOADER&) = delete;
    KC_LOADER& operator=(const KC_LOADER&) = delete;

    // Starts the job on its thread with this loader as argument.
    virtual void Start();
    // Progress of 100 or more, compared unsigned (a negative value counts).
    virtual bool IsDone() const;
    virtual void Draw() = 0;
    virtual void Update() = 0;

    void SetProgress(int value);
    int GetProgress() const;
    // 0 when no thread was started, 259 while the job runs, then its result.
    int GetExitCode() const;

    // Asks the job to stop at its next check; the job polls IsStopRequested
    // between its steps.
    void RequestStop();
    bool IsStopRequested() const;
    // Asks a job that still runs to stop and waits until it has returned;
    // its thread is gone afterwards and GetExitCode keeps the job's result.
    // A derived loading screen calls it first in its own destructor, so the
    // job never runs on while the derived part is taken down.
    void StopAndWait();

private:
    static int RunJob(void* loader);

    std::atomic<int> progress_{0};
    Job job_ = nullptr;
    KS_THREAD* thread_ = nullptr;
    // The job's result once its thread is gone (StopAndWait).
    int finishedExitCode_ = 0;
    std::atomic<bool> stopRequested_{false};
};

} // namespace KEL
