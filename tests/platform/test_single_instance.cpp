// A second process is refused while the first holds the instance lock.
#include "engine/platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using KEL::Platform::SingleInstanceLock;

namespace {

const char* kName = "KelTestInstance";

// Tries the lock in a forked process (a second process with its own open
// file, as a second start of the game would be); 0 when it got the result
// it was told to expect.
int RunChild(SingleInstanceLock::Result expect)
{
    pid_t pid = fork();
    if (pid == 0) {
        SingleInstanceLock lock;
        _exit(lock.Acquire(kName) == expect ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(SingleInstance, SecondProcessIsRefusedWhileTheFirstHoldsTheLock)
{
    KelTest::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);

    SingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(kName), SingleInstanceLock::Result::Acquired);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(std::filesystem::exists(runtime.Path() / "KelTestInstance.lock"));
    EXPECT_EQ(RunChild(SingleInstanceLock::Result::Refused), 0);

    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(RunChild(SingleInstanceLock::Result::Acquired), 0);
}

TEST(SingleInstance, LockFileFolder)
{
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(SingleInstanceLock::LockFilePath("VorlintSolitaire"), "/run/user/4242/VorlintSolitaire.lock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceLock::LockFilePath("VorlintSolitaire"),
              std::filesystem::temp_directory_path() / "VorlintSolitaire.lock");
}

TEST(SingleInstance, UnopenableLockFileFails)
{
    setenv("XDG_RUNTIME_DIR", "/nonexistent-folder-for-the-lock", 1);
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(kName), SingleInstanceLock::Result::Failed);
    EXPECT_FALSE(lock.IsHeld());
}
