#pragma once
// The named single-instance lock: an exclusive flock on a lock file named
// after the instance, in $XDG_RUNTIME_DIR (else the temporary folder). The
// lock is held until released or until the process ends, however it ends.
#include <filesystem>
#include <string>

namespace KEL::Platform {

class SingleInstanceLock {
public:
    enum class Result {
        Acquired, // this process now holds the lock
        Refused,  // another process holds it
        Failed,   // the lock file cannot be opened (nothing can be told)
    };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    Result Acquire(const std::string& instanceName);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

    // "<folder>/<instanceName>.lock".
    static std::filesystem::path LockFilePath(const std::string& instanceName);

private:
    int fd_ = -1;
};

} // namespace KEL::Platform
