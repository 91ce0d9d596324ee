// A second process is refused while the first holds the instance lock.
#include "engine/platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using KEL::Platform::SingleInstanceLock;

namespace {

const char* kName = "KelTestInstance";

// Runs the ChildTriesTheLock case of this binary in a new process; its exit
// status is 0 when the child saw what it was told to expect.
int RunChild(const std::string& expect)
{
    setenv("KEL_TEST_LOCK_EXPECT", expect.c_str(), 1);
    int status = KelTest::RunProcess(
        {"/proc/self/exe", "--gtest_filter=SingleInstanceChild.ChildTriesTheLock"});
    unsetenv("KEL_TEST_LOCK_EXPECT");
    return status;
}

} // namespace

// Not a test of its own: the body the parent's child processes run.
TEST(SingleInstanceChild, ChildTriesTheLock)
{
    const char* expect = std::getenv("KEL_TEST_LOCK_EXPECT");
    if (!expect)
        GTEST_SKIP() << "run by SingleInstance tests in a child process";
    SingleInstanceLock lock;
    SingleInstanceLock::Result result = lock.Acquire(kName);
    if (std::string(expect) == "refused")
        EXPECT_EQ(result, SingleInstanceLock::Result::Refused);
    else
        EXPECT_EQ(result, SingleInstanceLock::Result::Acquired);
}

TEST(SingleInstance, SecondProcessIsRefusedWhileTheFirstHoldsTheLock)
{
    KelTest::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);

    SingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(kName), SingleInstanceLock::Result::Acquired);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(std::filesystem::exists(runtime.Path() / "KelTestInstance.lock"));
    EXPECT_EQ(RunChild("refused"), 0);

    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(RunChild("acquired"), 0);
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
