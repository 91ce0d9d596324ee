// Saving user files whole or not at all: the temporary file, the kept
// previous copy, failures that leave the old bytes, and setting a damaged
// file aside under a fresh name.
#include "engine/foundation/resources/AtomicFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using KEL::SaveFileAtomically;
using KEL::SetDamagedFileAside;
using KelTest::ReadFile;

namespace {

// The trailing slash lets the cases append file names directly and compare whole paths as strings.
std::string Folder(const KelTest::TempDir& dir)
{
    return dir.Path().string() + "/";
}

// Counts the direct entries only, without descending into subfolders. The cases use it to notice
// leftovers whose names they do not know.
size_t CountEntries(const fs::path& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(AtomicFile, FirstSaveWritesTheFileAndNothingElse)
{
    KelTest::TempDir dir;
    const std::string path = SaveFileAtomically(Folder(dir), "players.xml", "one");
    EXPECT_EQ(path, Folder(dir) + "players.xml");
    EXPECT_EQ(ReadFile(path), "one");
    // No temporary file stays behind, and there was nothing to keep.
    EXPECT_EQ(CountEntries(dir.Path()), 1u);
}

// Only one generation is kept: after the third save the .bak holds "two" and "one" is gone, which
// is why the folder still has two entries.
TEST(AtomicFile, EachSaveKeepsThePreviousCopyAsBak)
{
    KelTest::TempDir dir;
    const std::string folder = Folder(dir);
    ASSERT_FALSE(SaveFileAtomically(folder, "players.xml", "one").empty());
    ASSERT_FALSE(SaveFileAtomically(folder, "players.xml", "two").empty());
    EXPECT_EQ(ReadFile(folder + "players.xml"), "two");
    EXPECT_EQ(ReadFile(folder + "players.xml.bak"), "one");
    ASSERT_FALSE(SaveFileAtomically(folder, "players.xml", "three").empty());
    EXPECT_EQ(ReadFile(folder + "players.xml"), "three");
    EXPECT_EQ(ReadFile(folder + "players.xml.bak"), "two");
    EXPECT_EQ(CountEntries(dir.Path()), 2u);
}

// Neither "a" nor "b" exists beforehand, so both levels must be made. The folder is passed without
// a final slash, and the result must have one put in.
TEST(AtomicFile, MakesMissingFoldersAndJoinsAFolderWithoutSlash)
{
    KelTest::TempDir dir;
    const std::string folder = (dir.Path() / "a" / "b").string();
    const std::string path = SaveFileAtomically(folder, "game.plist", "x");
    EXPECT_EQ(path, folder + "/game.plist");
    EXPECT_EQ(ReadFile(path), "x");
}

TEST(AtomicFile, AnEmptyFolderWritesNothing)
{
    KelTest::TempDir dir;
    const fs::path back = fs::current_path();
    // Working inside the temporary folder means that a save which took the empty folder as a
    // relative path would leave players.xml where the check below looks for it.
    fs::current_path(dir.Path());
    EXPECT_EQ(SaveFileAtomically("", "players.xml", "x"), "");
    EXPECT_FALSE(fs::exists(dir.Path() / "players.xml"));
    // The working directory belongs to the whole process, so it is put back for whatever runs
    // next.
    fs::current_path(back);
}

TEST(AtomicFile, AReadOnlyFolderFailsAndKeepsTheOldBytes)
{
    KelTest::TempDir dir;
    const std::string folder = Folder(dir);
    ASSERT_FALSE(SaveFileAtomically(folder, "players.xml", "old").empty());
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    // Root ignores the permission bits, so the save has to run without those rights or it would
    // succeed. The lambda turns the expected empty path into 0 and a reported success into 1.
    const int result = KelTest::RunUnprivileged([&] {
        return SaveFileAtomically(folder, "players.xml", "new").empty() ? 0 : 1;
    });
    // Write permission comes back before the checks, so the folder can be cleaned up whatever they
    // find.
    chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(result, 0) << "the save into a read-only folder reported success";
    EXPECT_EQ(ReadFile(folder + "players.xml"), "old");
    // One entry means that the failed save left neither a temporary file nor a .bak.
    EXPECT_EQ(CountEntries(dir.Path()), 1u);
}

TEST(AtomicFile, AFailedRenameLeavesNoTemporaryFile)
{
    KelTest::TempDir dir;
    const std::string folder = Folder(dir);
    // A folder where the file should be: the rename over it fails.
    fs::create_directory(dir.Path() / "players.xml");
    EXPECT_EQ(SaveFileAtomically(folder, "players.xml", "x"), "");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "players.xml"));
    EXPECT_FALSE(fs::exists(dir.Path() / "players.xml.tmp"));
}

TEST(AtomicFile, AStaleTemporaryFileFromAnInterruptedSaveIsReused)
{
    KelTest::TempDir dir;
    const std::string folder = Folder(dir);
    // The leftover is longer than the new text on purpose: writing over it without truncating
    // would give "wholea save" instead of "whole".
    dir.Write("players.xml.tmp", "half a save");
    ASSERT_FALSE(SaveFileAtomically(folder, "players.xml", "whole").empty());
    EXPECT_EQ(ReadFile(folder + "players.xml"), "whole");
    EXPECT_FALSE(fs::exists(dir.Path() / "players.xml.tmp"));
}

TEST(AtomicFile, ASymbolicLinkAtTheTemporaryNameIsNotFollowed)
{
    KelTest::TempDir dir;
    const std::string folder = Folder(dir);
    dir.Write("elsewhere", "keep");
    fs::create_symlink(dir.Path() / "elsewhere", dir.Path() / "players.xml.tmp");
    EXPECT_FALSE(SaveFileAtomically(folder, "players.xml", "x").empty());
    // Had the write gone through the link, this file would now read "x".
    EXPECT_EQ(ReadFile(dir.Path() / "elsewhere"), "keep");
    EXPECT_EQ(ReadFile(dir.Path() / "players.xml"), "x");
    // The link itself must not be renamed into place either, or the saved file would be a link to
    // "elsewhere".
    EXPECT_FALSE(fs::is_symlink(dir.Path() / "players.xml"));
}

// The suffix counts from 2: the first file becomes .damaged, the next .damaged-2, then .damaged-3.
// A name already taken is never overwritten, so all three contents can still be read at the end.
TEST(AtomicFile, DamagedFilesAreSetAsideUnderFreshNames)
{
    KelTest::TempDir dir;
    const std::string path = Folder(dir) + "players.xml";
    dir.Write("players.xml", "first");
    EXPECT_EQ(SetDamagedFileAside(path), path + ".damaged");
    dir.Write("players.xml", "second");
    EXPECT_EQ(SetDamagedFileAside(path), path + ".damaged-2");
    dir.Write("players.xml", "third");
    EXPECT_EQ(SetDamagedFileAside(path), path + ".damaged-3");
    // The file is moved, not copied, so the original name is free again after each call.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadFile(path + ".damaged"), "first");
    EXPECT_EQ(ReadFile(path + ".damaged-2"), "second");
    EXPECT_EQ(ReadFile(path + ".damaged-3"), "third");
    // A missing file cannot be moved.
    EXPECT_EQ(SetDamagedFileAside(path), "");
}
