// The helpers every other suite relies on.
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// TempDir deletes its folder with its contents on leaving scope, and RunProcess returns the exit
// status.
TEST(TestSupport, TempDirIsCreatedAndRemoved)
{
    std::filesystem::path kept;
    {
        KelTest::TempDir dir;
        kept = dir.Path();
        // The explicit length 3 keeps the zero byte and the y after it.
        auto file = dir.Write("a/b/c.txt", std::string("x\0y", 3));
        EXPECT_EQ(KelTest::ReadFile(file), std::string("x\0y", 3));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TestSupport, RunProcessReportsStatusAndOutput)
{
    std::string out;
    EXPECT_EQ(KelTest::RunProcess({"sh", "-c", "printf hi; exit 3"}, &out), 3);
    EXPECT_EQ(out, "hi");
    EXPECT_EQ(KelTest::RunProcess({"/nonexistent-program"}), -1);
}
