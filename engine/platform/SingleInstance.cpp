#include "engine/platform/SingleInstance.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace KEL::Platform {

std::filesystem::path SingleInstanceLock::LockFilePath(const std::string& instanceName)
{
    std::filesystem::path folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        folder = runtime;
    else
        folder = std::filesystem::temp_directory_path();
    return folder / (instanceName + ".lock");
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::Result SingleInstanceLock::Acquire(const std::string& instanceName)
{
    if (fd_ >= 0)
        return Result::Acquired;
    std::filesystem::path path = LockFilePath(instanceName);
    // Close-on-exec, so that programs the game starts (the desktop's file
    // handler) never inherit the lock; no symlink is followed in a shared
    // temporary folder.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return Result::Refused;
    }
    fd_ = fd;
    return Result::Acquired;
}

void SingleInstanceLock::Release()
{
    if (fd_ < 0)
        return;
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

} // namespace KEL::Platform
