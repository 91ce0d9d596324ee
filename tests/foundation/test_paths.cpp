// The paths object, folder creation, path tests and folder listings.
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the paths object and its helpers against real files in a test resources folder. The root
// object installs an error callback before the paths are built, because the missing folder is
// reported during that step. After that the Resources folder is the current directory, so tests
// can use names relative to it as well as full paths. This counter runs for the whole process, so
// it is read only as a difference.
int gResourceErrors = 0;
int32_t CountResourceError(uintptr_t)
{
    ++gResourceErrors;
    return 1;
}

// Counts the slot's calls from before the paths object is built.
class CountingRoot : public KelTest::ResourcesRoot {
public:
    void BeforePaths() override
    {
        // Static because the global slot keeps its address after this method returns.
        static KEL::KCCallback slot(&CountResourceError, "resource error", 1);
        KEL::AppResourceError = &slot;
        // Taken before the paths object exists, so the difference later covers just what building
        // it reported.
        errorsBeforePaths = gResourceErrors;
    }
    int errorsBeforePaths = 0;
};

} // namespace

// The root must be of this class, since a test reads errorsBeforePaths through gKelResourcesRoot.
KEL_TEST_RESOURCES_ROOT_AS(CountingRoot);

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override { KelTest::ResourcesRoot::Clear(); }
    static fs::path Res() { return KelTest::ResourcesRoot::Resources(); }
    static std::string Cwd() { return fs::current_path().string(); }
};

} // namespace

TEST_F(PathsTest, TheResourcesFolderIsCreatedAndBecomesTheCurrentDirectory)
{
    const KEL::KCPaths& paths = KEL::GetPaths();
    // The system reports the current directory with symbolic links resolved, so the start folder
    // is resolved too. Otherwise a linked temporary folder would fail the comparison.
    const std::string start = fs::canonical(gKelResourcesRoot->Start()).string();
    EXPECT_EQ(paths.GetBasePath(), start + "/");
    EXPECT_EQ(paths.GetResourcesPath(), start + "/Resources/");
    EXPECT_EQ(paths.GetCurrentPath(), paths.GetResourcesPath());
    EXPECT_EQ(KEL::GetPathKind(paths.GetResourcesPath()), KEL::kPathFolder);
    // The stored paths end in a separator and the system's does not. File names can thus be
    // appended to the stored ones directly.
    EXPECT_EQ(Cwd() + "/", paths.GetResourcesPath());
    // Later calls return the same object, so the folder is not set up again.
    EXPECT_EQ(&KEL::GetPaths(), &paths);
    // It was missing, so the resource-error slot heard of it once.
    EXPECT_EQ(gResourceErrors - gKelResourcesRoot->errorsBeforePaths, 1);
}

TEST_F(PathsTest, CreateDirectoryPathMakesEveryMissingFolder)
{
    EXPECT_TRUE(KEL::CreateDirectoryPath((Res() / "a/b/c").string()));
    EXPECT_EQ(KEL::GetPathKind((Res() / "a/b/c").string()), KEL::kPathFolder);
    EXPECT_TRUE(KEL::CreateDirectoryPath((Res() / "a/b/c").string())) << "an existing folder";
    // Relative to the current directory, with backslashes and a trailing one.
    EXPECT_TRUE(KEL::CreateDirectoryPath("x\\y\\z\\"));
    // The relative path landed under Resources, which shows both that the current directory is
    // used and that backslashes separate folders.
    EXPECT_EQ(KEL::GetPathKind((Res() / "x/y/z").string()), KEL::kPathFolder);
}

TEST_F(PathsTest, CreateDirectoryPathReportsAFolderItCannotMake)
{
    KelTest::ResourcesRoot::Write("blocker", "a file where a folder should go");
    // A file of that name is a failure, although an existing folder counts as success.
    EXPECT_FALSE(KEL::CreateDirectoryPath((Res() / "blocker").string()));
    EXPECT_FALSE(KEL::CreateDirectoryPath((Res() / "blocker/inner").string()));
    // The file in the way is neither removed nor replaced.
    EXPECT_EQ(KEL::GetPathKind((Res() / "blocker").string()), KEL::kPathFile);
}

TEST_F(PathsTest, PathKindsAndFileMagic)
{
    KelTest::ResourcesRoot::Write("empty", "");
    // The length is given because the text continues after control bytes; all 9 bytes are meant.
    KelTest::ResourcesRoot::Write("zip", std::string("PK\x03\x04 rest", 9));
    KelTest::ResourcesRoot::Write("pk", "PK");
    KelTest::ResourcesRoot::Write("pk5", std::string("PK\x05\x06", 4));
    KelTest::ResourcesRoot::Write("text", "hello");
    fs::create_directories(Res() / "folder");

    // Bare names are looked up in the current directory, which is Resources.
    EXPECT_EQ(KEL::GetPathKind("missing"), KEL::kPathMissing);
    EXPECT_EQ(KEL::GetPathKind("text"), KEL::kPathFile);
    EXPECT_EQ(KEL::GetPathKind("folder"), KEL::kPathFolder);
    EXPECT_EQ(KEL::GetPathKind((Res() / "folder").string()), KEL::kPathFolder);

    struct Case {
        const char* path;
        int magic;
    };
    // -1 is kept for a file that cannot be found. Empty files, files shorter than the magic and
    // those with other content all give 0, so 0 does not mean an empty file.
    for (const Case& c : {Case{"missing", -1}, Case{"empty", 0}, Case{"zip", KEL::kZipMagic},
                          Case{"pk", 0}, Case{"pk5", 0}, Case{"text", 0}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KEL::GetFileMagic(c.path), c.magic);
    }
    // The bytes 50 4B 03 read lowest first; the fourth byte of the signature is not part of the
    // value. "PK" followed by 5 differs in the third byte and is no match.
    EXPECT_EQ(KEL::kZipMagic, 0x34B50);
}

TEST_F(PathsTest, ListDirectorySeparatesFilesAndFoldersAndMatchesExtensions)
{
    for (const char* name : {"b.xml", "a.png", "c.XML", "noext", ".hidden", "d.xml.bak"})
        KelTest::ResourcesRoot::Write(std::string("list/") + name, "x");
    // A folder with a file's extension, so that the type and the extension are tested apart.
    fs::create_directories(Res() / "list/sub.xml");
    fs::create_directories(Res() / "list/zfolder");

    // The listing appends: the entry already there stays in front and is not sorted in with the
    // new names. That is why the list is cleared before each later call.
    std::vector<std::string> names = {"kept"};
    // 0 asks for files and 1 for folders. Names come in byte order, so the dot of ".hidden" sorts
    // before the letters, and hidden files are included.
    KEL::ListDirectory((Res() / "list").string(), names, 0, "*");
    EXPECT_EQ(names, (std::vector<std::string>{"kept", ".hidden", "a.png", "b.xml", "c.XML",
                                               "d.xml.bak", "noext"}));

    names.clear();
    KEL::ListDirectory((Res() / "list").string(), names, 1, "*");
    EXPECT_EQ(names, (std::vector<std::string>{"sub.xml", "zfolder"}));

    names.clear();
    // The extension is given without a dot and compared by case, which leaves out "c.XML". Only
    // the last extension counts, which leaves out "d.xml.bak".
    KEL::ListDirectory((Res() / "list").string(), names, 0, "xml");
    EXPECT_EQ(names, (std::vector<std::string>{"b.xml"}));

    names.clear();
    KEL::ListDirectory((Res() / "list").string(), names, 1, "xml");
    EXPECT_EQ(names, (std::vector<std::string>{"sub.xml"}));

    names.clear();
    // A missing folder adds nothing and is not reported, so a caller cannot tell it from an empty
    // one.
    KEL::ListDirectory((Res() / "nothing-here").string(), names, 0, "*");
    EXPECT_TRUE(names.empty());
}

TEST_F(PathsTest, FolderFilesLoadWithOneCountedZeroByte)
{
    KelTest::ResourcesRoot::Write("top.txt", "top");
    // A zero byte in the middle shows that loading goes by the file's size and does not stop at
    // the first zero.
    KelTest::ResourcesRoot::Write("data/inner/file.txt", std::string("a\0b", 3));

    KEL::KCResourceEntry top("top.txt");
    ASSERT_EQ(KEL::GetPaths().LoadResourceData(top), KEL::kLoadOk);
    // Three bytes of text and the added zero.
    EXPECT_EQ(top.GetDataSize(), 4);
    EXPECT_EQ(std::string(static_cast<const char*>(top.GetData()), 4), std::string("top\0", 4));

    KEL::KCResourceEntry inner("file.txt", "data/inner");
    ASSERT_EQ(KEL::GetPaths().LoadResourceData(inner), KEL::kLoadOk);
    EXPECT_EQ(std::string(static_cast<const char*>(inner.GetData()), 4), std::string("a\0b\0", 4));
    // Freeing resets the kind and the pointer as well, so pointers taken from GetData earlier must
    // not be used after it.
    KEL::KCPaths::FreeResourceData(inner);
    EXPECT_FALSE(inner.IsLoaded());
    EXPECT_EQ(inner.GetData(), nullptr);
    EXPECT_EQ(inner.GetKind(), KEL::kResourceNothing);
}

TEST_F(PathsTest, LoadResultsForWhatIsMissing)
{
    KelTest::ResourcesRoot::Write("data/here.txt", "x");
    // The result tells what was missing: a container that does not exist, or is a file but no
    // archive, gives not found; a missing file in an existing folder gives an open error.
    KEL::KCResourceEntry noFolder("here.txt", "nowhere");
    EXPECT_EQ(KEL::GetPaths().LoadResourceData(noFolder), KEL::kLoadNotFound);
    KEL::KCResourceEntry noFile("gone.txt", "data");
    EXPECT_EQ(KEL::GetPaths().LoadResourceData(noFile), KEL::kLoadOpenError);
    KEL::KCResourceEntry notArchive("here.txt", "data/here.txt");
    EXPECT_EQ(KEL::GetPaths().LoadResourceData(notArchive), KEL::kLoadNotFound);
    EXPECT_FALSE(noFolder.IsLoaded() || noFile.IsLoaded() || notArchive.IsLoaded());
}

// Names are joined to paths only when they stay inside their mount: no
// `..` component and no leading separator, in the container or the name.
TEST_F(PathsTest, LoadingNeverJoinsANameThatLeavesItsMount)
{
    // Real files beside Resources, which those names would reach.
    std::ofstream(gKelResourcesRoot->Start() / "outside.txt") << "outside";
    KelTest::ResourcesRoot::Write("src/e.txt", "in an archive beside Resources");
    // The archive is zipped from a folder inside Resources but placed beside it, so only a name
    // with `..` could reach it.
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "../outside.zip"), 0);
    KelTest::ResourcesRoot::Write("data/here.txt", "here");
    KelTest::ResourcesRoot::Write("data/inner/deep.txt", "deep");
    KelTest::ResourcesRoot::Write("data/..dots.txt", "dots");

    struct Case {
        const char* name;
        const char* container;
        int result;
    };
    // A `..` component is refused wherever it stands, even when the path would end inside:
    // "data/inner/.." leads back to data, where here.txt exists, and still is not found.
    // Backslashes count as separators in this check. A separator at the end of the container is
    // allowed, and so is "..dots.txt", whose dots are only part of a name.
    for (const Case& c : {Case{"../outside.txt", "", KEL::kLoadNotFound},
                          Case{"outside.txt", "..", KEL::kLoadNotFound},
                          Case{"../../../outside.txt", "data/inner", KEL::kLoadNotFound},
                          Case{"outside.txt", "data/inner/../../..", KEL::kLoadNotFound},
                          Case{"e.txt", "../outside.zip", KEL::kLoadNotFound},
                          Case{"here.txt", "data/inner/..", KEL::kLoadNotFound},
                          Case{"inner/../here.txt", "data", KEL::kLoadNotFound},
                          Case{"/data/here.txt", "", KEL::kLoadNotFound},
                          Case{"here.txt", "/data", KEL::kLoadNotFound},
                          Case{"..\\outside.txt", "", KEL::kLoadNotFound},
                          Case{"here.txt", "\\data", KEL::kLoadNotFound},
                          // Names that only look like those stay allowed.
                          Case{"..dots.txt", "data", KEL::kLoadOk},
                          Case{"inner/deep.txt", "data", KEL::kLoadOk},
                          Case{"deep.txt", "data/inner/", KEL::kLoadOk}}) {
        SCOPED_TRACE(std::string(c.container) + " | " + c.name);
        KEL::KCResourceEntry entry(c.name, c.container);
        EXPECT_EQ(KEL::GetPaths().LoadResourceData(entry), c.result);
        EXPECT_EQ(entry.IsLoaded(), c.result == KEL::kLoadOk);
    }
    // These two lie outside Resources. The loop uses EXPECT, so a failing case still gets this
    // far.
    fs::remove(gKelResourcesRoot->Start() / "outside.txt");
    fs::remove(gKelResourcesRoot->Start() / "outside.zip");
}

// The folder is read once per process, so each case runs in a child.
TEST(AppDataFolder, ComesFromTheEnvironment)
{
    // A null xdg or home means the variable is removed, not set to nothing.
    struct Case {
        const char* what;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The first case also shows that a trailing separator is dropped. XDG_DATA_HOME wins over HOME
    // when it is absolute; without either, the folder comes from the account record, which the
    // child looks up for itself.
    for (const Case& c : {Case{"XDG_DATA_HOME", "/data/home/", "/home/u", "/data/home"},
                          Case{"HOME fallback", nullptr, "/home/u", "/home/u/.local/share"},
                          Case{"relative XDG_DATA_HOME is ignored", "rel/dir", "/home/u", "/home/u/.local/share"},
                          Case{"no HOME: the account's home folder", nullptr, nullptr, ""}}) {
        SCOPED_TRACE(c.what);
        // The environment changes stay in the child, so the cases cannot affect each other. The
        // exit code carries the answer back, because a failed EXPECT in the child would not reach
        // the parent. _Exit skips static destructors and exit handlers, so the child does not
        // clean up what the parent still uses.
        EXPECT_EXIT(
            {
                c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
                c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
                std::string expected = c.expected;
                if (expected.empty())
                    expected = std::string(getpwuid(getuid())->pw_dir) + "/.local/share";
                const char* folder = KEL::GetAppDataFolder();
                const bool ok = folder && std::string(folder) == expected;
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
