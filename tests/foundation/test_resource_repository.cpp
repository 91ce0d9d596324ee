// The resource repository: mounting, key resolution, reference counts,
// collection, unmounting, XML documents and the required-document check.
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "tests/support/OggEncoder.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Exercises a repository that mounts folders below a test resources root and hands out their files
// as raw bytes, XML documents, textures or sounds under string keys. The usual path is to write
// files, mount their folder, and then ask by key, because a mount registers the files it finds at
// that moment. Giving a resource back only lowers a count; CollectGarbage frees what nobody
// references, and Unmount then drops the folder. The texture and sound fixtures also put a
// renderer or sound device behind a global pointer, which has to be cleared before the fixture
// dies.
KEL_TEST_RESOURCES_ROOT();

namespace fs = std::filesystem;
using KEL::KCResourceEntry;
using KEL::KCResourceRepository;

namespace {

// GoogleTest builds a new fixture object for each test, so mounts and counts start from nothing.
// The files on disk outlive the object, which is why SetUp clears them.
class RepositoryTest : public ::testing::Test {
protected:
    void SetUp() override { KelTest::ResourcesRoot::Clear(); }
    static void Write(const std::string& path, const std::string& bytes) { KelTest::ResourcesRoot::Write(path, bytes); }
    // The explicit length keeps zero bytes in the string, so a terminator counted in the size
    // shows up in a comparison.
    static std::string Text(const void* data, int size)
    {
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    }
    // As a base-class member it is destroyed after the members that a derived fixture adds, such
    // as a renderer or a sound device.
    KCResourceRepository repository;
};

} // namespace

// If the text before the space names a mounted folder, only that folder is searched for the rest.
// Otherwise the whole key, space included, is a bare name looked up across the mounts. The two
// forms can disagree: "sound.xml" exists three times here, the bare key gives "main" and "data
// sound.xml" gives "data".
TEST_F(RepositoryTest, KeysResolveToOneFolderOrByBareNameInMountOrder)
{
    Write("sound.xml", "main");
    Write("a b.txt", "main, with a space");
    Write("data/sound.xml", "data");
    Write("data/only.txt", "data only");
    Write("data/share/main/other/sound.xml", "other");
    Write("data/share/main/other/other.txt", "other only");
    // The file exists on disk, so a lookup that went past the mounted entries to the file system
    // would find it.
    Write("unmounted/secret.txt", "never mounted");
    // The order of these three mounts is what the bare-name cases in the table depend on.
    ASSERT_EQ(repository.Mount(""), 1);
    ASSERT_EQ(repository.Mount("data"), 1);
    ASSERT_EQ(repository.Mount("data/share/main/other"), 1);

    struct Case {
        const char* key;
        const char* content; // null: resolves to nothing
    };
    const Case cases[] = {
        {"data/share/main/other sound.xml", "other"},
        {"data sound.xml", "data"},
        {"sound.xml", "main"},                      // the resources folder comes first
        {"only.txt", "data only"},                  // then the folders in mount order
        {"other.txt", "other only"},
        {"a b.txt", "main, with a space"},          // "a" is no folder: the whole key is a bare name
        {"data/share/main/other only.txt", nullptr}, // no fallback once the folder matched
        {"unmounted secret.txt", nullptr},          // an unmounted folder is just part of a bare name
        {"secret.txt", nullptr},
        {"data  sound.xml", nullptr},               // two spaces
        {"a b c", nullptr},
        {"", nullptr},
        {"Sound.xml", nullptr},                     // names are case-sensitive
        {"Data sound.xml", nullptr},
        {"data/ sound.xml", nullptr},
        {"data/share/main/other/sound.xml", nullptr}, // a path is not a key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Find takes no reference, so only the GetData further down has to be paired with a
        // Release.
        KCResourceEntry* entry = repository.Find(c.key);
        if (!c.content) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        int size = 0;
        const void* data = repository.GetData(c.key, &size);
        ASSERT_NE(data, nullptr);
        // The size reported by GetData counts a zero byte placed after the file's content: "main"
        // is handed out as 5 bytes.
        EXPECT_EQ(Text(data, size), std::string(c.content) + '\0');
        repository.Release(data);
    }
    EXPECT_EQ(repository.Find("data/share/main/other sound.xml")->GetContainer(), "data/share/main/other");
    EXPECT_EQ(repository.Find("sound.xml")->GetContainer(), "");
}

// Mount gives 1 when it registered names, kAlreadyMounted when a named folder has nothing new, and
// -1 for a null name, a missing folder or one without files directly in it.
TEST_F(RepositoryTest, MountResults)
{
    Write("top.txt", "x");
    Write("pack/a.txt", "a");
    fs::create_directories(KelTest::ResourcesRoot::Resources() / "empty");
    fs::create_directories(KelTest::ResourcesRoot::Resources() / "folders-only/sub");
    Write("folders-only/sub/deep.txt", "not listed: only the folder's own files are");

    EXPECT_EQ(repository.Mount(nullptr), -1);
    EXPECT_EQ(repository.Mount(""), 1);
    EXPECT_EQ(repository.Mount(""), 1) << "the main folder is registered again without harm";
    EXPECT_EQ(repository.Mount("pack"), 1);
    EXPECT_EQ(repository.Mount("pack"), KCResourceRepository::kAlreadyMounted);
    EXPECT_EQ(repository.Mount("missing"), -1);
    EXPECT_EQ(repository.Mount("empty"), -1);
    EXPECT_EQ(repository.Mount("folders-only"), -1);
    // The main folder is not in this list, although it was mounted twice, and the failed mounts
    // left no record either.
    ASSERT_EQ(repository.GetFolders().size(), 1u);
    EXPECT_EQ(repository.GetFolders()[0]->name, "pack");
}

// The rule is one-sided. A main folder mounted later leaves out a name that some folder holds
// already, while a folder mounted after the main one still gets its own entry for a shared name,
// as the key test shows with "data sound.xml".
TEST_F(RepositoryTest, TheMainFolderSkipsNamesAFolderAlreadyHolds)
{
    Write("shared.txt", "main");
    Write("own.txt", "main only");
    Write("data/shared.txt", "data");
    ASSERT_EQ(repository.Mount("data"), 1);
    ASSERT_EQ(repository.Mount(""), 1);
    ASSERT_NE(repository.Find("shared.txt"), nullptr);
    EXPECT_EQ(repository.Find("shared.txt")->GetContainer(), "data") << "known before the main folder came";
    ASSERT_NE(repository.Find("own.txt"), nullptr);
    EXPECT_EQ(repository.Find("own.txt")->GetContainer(), "");
}

// Having only a subfolder gives 0 here, where a named folder without files of its own gives -1.
// The file inside "data" stays unknown because mounting does not descend into subfolders.
TEST_F(RepositoryTest, TheMainFolderWithoutFilesMountsNothing)
{
    fs::create_directories(KelTest::ResourcesRoot::Resources() / "data");
    Write("data/file.txt", "x");
    EXPECT_EQ(repository.Mount(""), 0);
    EXPECT_EQ(repository.Find("file.txt"), nullptr);
}

TEST_F(RepositoryTest, MountNamesStayInsideResources)
{
    // Real folders with files outside Resources, reachable by path.
    KelTest::TempDir outside;
    // A missing or empty folder gives -1 as well, so the target has to exist and hold a file
    // before the result can say anything about the name.
    outside.Write("escaped.txt", "outside");
    fs::create_directories(gKelResourcesRoot->Start() / "beside");
    // The stream is a temporary: it is closed, and its text written out, at the end of this
    // statement, before any mount looks at the folder.
    std::ofstream(gKelResourcesRoot->Start() / "beside/escaped.txt") << "beside";
    Write("data/inner/file.txt", "inside");
    Write("..dots/file.txt", "a name that only starts with dots");

    // These are an absolute path, then names that climb with "..", with forward and with back
    // slashes, and one with a leading backslash.
    for (const std::string& name : {outside.Path().string(), std::string("../beside"), std::string("data/../../beside"),
                                    std::string("data/../data"), std::string("data\\..\\..\\beside"),
                                    std::string("\\beside"), std::string("data/inner/..")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(repository.Mount(name.c_str()), -1);
    }
    EXPECT_TRUE(repository.GetFolders().empty());
    // Two dots at the start of a longer name are no step upwards, so this is an ordinary folder.
    EXPECT_EQ(repository.Mount("..dots"), 1);
    EXPECT_EQ(repository.Mount("data/inner"), 1);
    EXPECT_EQ(repository.Find("escaped.txt"), nullptr);
    // Only EXPECT checks stand above, and they do not leave the test when they fail, so this
    // clean-up is still reached.
    fs::remove_all(gKelResourcesRoot->Start() / "beside");
}

// Follows one entry through its whole life: registered, loaded by the first request, shared,
// released, unloaded by a collection and loaded again. The entry object stays the same throughout,
// because only its data comes and goes while the folder is mounted.
TEST_F(RepositoryTest, ReferencesAreCountedAndCollectionForgetsUnreferencedEntries)
{
    Write("pack/a.txt", "alpha");
    ASSERT_EQ(repository.Mount("pack"), 1);
    KCResourceEntry* entry = repository.Find("pack a.txt");
    ASSERT_NE(entry, nullptr);

    constexpr int kGets = 5;
    const void* first = repository.GetData("pack a.txt");
    ASSERT_NE(first, nullptr);
    // Counting starts at 1 because the first GetData already took a reference; four more make
    // five. The key form changes from the folder key to the bare name, and both must reach the
    // same entry.
    for (int i = 1; i < kGets; ++i)
        EXPECT_EQ(repository.GetData("a.txt"), first) << "loaded once, shared";
    EXPECT_EQ(entry->GetReferenceCount(), kGets);
    EXPECT_EQ(entry->GetKind(), KEL::kResourceRawHandedOut);

    EXPECT_EQ(repository.CollectGarbage(), 0) << "still referenced";
    // Release finds the entry by the data pointer and returns true only when the count reaches
    // zero. With five references the first four calls give false and the fifth gives true.
    for (int i = 1; i < kGets; ++i)
        EXPECT_FALSE(repository.Release(first));
    EXPECT_TRUE(repository.Release(first));
    EXPECT_EQ(entry->GetReferenceCount(), 0);
    EXPECT_TRUE(entry->IsLoaded()) << "nothing is freed before collection";

    // The result is the number of entries unloaded by this call, so a second collection with
    // nothing loaded gives 0.
    EXPECT_EQ(repository.CollectGarbage(), 1);
    EXPECT_FALSE(entry->IsLoaded());
    EXPECT_EQ(entry->GetData(), nullptr);
    EXPECT_EQ(entry->GetKind(), KEL::kResourceNothing);
    EXPECT_EQ(repository.CollectGarbage(), 0);
    EXPECT_EQ(repository.Find("pack a.txt"), entry) << "collection unloads; it does not unmount";

    // Loaded again on the next request.
    const void* again = repository.GetData("pack a.txt");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(entry->GetReferenceCount(), 1);
    EXPECT_TRUE(repository.Release(again));
    EXPECT_FALSE(repository.Release(nullptr));
    int unknown = 0;
    // The address of a local variable belongs to no entry, so the search by pointer finds nothing
    // and no count changes.
    EXPECT_FALSE(repository.Release(&unknown));
    EXPECT_EQ(repository.CollectGarbage(), 1);
}

// Nothing stops the count at zero: one request and three releases by name leave 1 - 3 = -2. A
// count below zero must still be treated as unreferenced, or the entry would stay loaded for good.
TEST_F(RepositoryTest, ReleasingMoreThanRequestedStillReleasesOnce)
{
    Write("pack/a.txt", "alpha");
    ASSERT_EQ(repository.Mount("pack"), 1);
    const void* data = repository.GetData("pack a.txt");
    ASSERT_NE(data, nullptr);
    // This call takes the count from 1 to 0 and yet gives false, unlike Release with the data
    // pointer, which reports the drop to zero.
    EXPECT_FALSE(repository.ReleaseByName("pack a.txt"));
    EXPECT_FALSE(repository.ReleaseByName("pack a.txt"));
    EXPECT_FALSE(repository.ReleaseByName("pack a.txt"));
    EXPECT_EQ(repository.Find("pack a.txt")->GetReferenceCount(), -2);
    EXPECT_EQ(repository.CollectGarbage(), 1);
    EXPECT_EQ(repository.CollectGarbage(), 0);
    EXPECT_FALSE(repository.ReleaseByName("no such key"));
}

// A load has to start its count afresh. If the early release were carried over, the count would go
// from -1 to 0 on GetData, and the collection would free bytes that the caller still reads.
TEST_F(RepositoryTest, ReferencesDroppedBeforeALoadDoNotCountAgainstIt)
{
    Write("pack/a.txt", "alpha");
    ASSERT_EQ(repository.Mount("pack"), 1);
    repository.ReleaseByName("pack a.txt"); // nothing loaded yet
    const void* data = repository.GetData("pack a.txt");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(repository.Find("pack a.txt")->GetReferenceCount(), 1);
    EXPECT_EQ(repository.CollectGarbage(), 0) << "the caller still holds the bytes";
    // Six bytes are the five letters of "alpha" and the zero byte after them.
    EXPECT_EQ(Text(data, 6), std::string("alpha") + '\0');
    repository.Release(data);
}

// A named folder is removed as a whole or not at all. One loaded entry keeps every entry of the
// folder, even those that were never requested.
TEST_F(RepositoryTest, UnmountWaitsForLoadedEntries)
{
    Write("pack/a.txt", "alpha");
    Write("pack/b.txt", "beta");
    Write("idle/c.txt", "gamma");
    ASSERT_EQ(repository.Mount("pack"), 1);
    ASSERT_EQ(repository.Mount("idle"), 1);
    const void* data = repository.GetData("pack a.txt");
    ASSERT_NE(data, nullptr);

    // Nothing of "idle" is loaded: it goes at once.
    EXPECT_TRUE(repository.Unmount("idle"));
    EXPECT_EQ(repository.Find("idle c.txt"), nullptr);
    EXPECT_EQ(repository.Find("c.txt"), nullptr);

    // "pack" has a loaded entry: it stays mounted, data intact.
    EXPECT_TRUE(repository.Unmount("pack"));
    // Unmount returned true although the folder is still here, so its result does not tell whether
    // the folder is gone; this list does.
    ASSERT_EQ(repository.GetFolders().size(), 1u);
    EXPECT_TRUE(repository.GetFolders()[0]->unmountRequested);
    EXPECT_NE(repository.Find("pack b.txt"), nullptr);
    EXPECT_EQ(Text(data, 6), std::string("alpha") + '\0');

    repository.Release(data);
    EXPECT_EQ(repository.CollectGarbage(), 1);
    EXPECT_EQ(repository.GetFolders().size(), 1u) << "collection unloads but does not delete";
    // The earlier request is only recorded, so the caller has to unmount again once a collection
    // has unloaded the last entry.
    EXPECT_TRUE(repository.Unmount("pack"));
    EXPECT_TRUE(repository.GetFolders().empty());
    EXPECT_EQ(repository.Find("pack a.txt"), nullptr);

    // A null or unknown name leaves nothing to remove, and that counts as success.
    EXPECT_TRUE(repository.Unmount(nullptr));
    EXPECT_TRUE(repository.Unmount("never mounted"));
}

// The main folder is taken apart entry by entry, unlike a named folder. Idle entries vanish at
// once, a loaded one is marked, and the result is false until none is left.
TEST_F(RepositoryTest, UnmountingTheMainFolderDeletesIdleEntriesAtOnce)
{
    Write("one.txt", "1");
    Write("two.txt", "2");
    ASSERT_EQ(repository.Mount(""), 1);
    const void* held = repository.GetData("one.txt");
    ASSERT_NE(held, nullptr);

    EXPECT_FALSE(repository.Unmount("")) << "one entry is still loaded";
    EXPECT_EQ(repository.Find("two.txt"), nullptr);
    ASSERT_NE(repository.Find("one.txt"), nullptr);
    EXPECT_TRUE(repository.Find("one.txt")->IsMarkedForRemoval());

    // The mark alone frees nothing: the reference still held keeps the bytes alive.
    EXPECT_EQ(repository.CollectGarbage(), 0);
    repository.Release(held);
    // For a marked entry the collection removes the entry itself as well as its data, so no second
    // Unmount is needed to make the key disappear. An entry pointer must not be kept across this
    // call, which is why the test looks the name up again.
    EXPECT_EQ(repository.CollectGarbage(), 1);
    EXPECT_EQ(repository.Find("one.txt"), nullptr);
    EXPECT_TRUE(repository.Unmount(""));
}

// Mounting again is how files added later become known. Existing entries have to survive it, since
// callers may hold their data and their counts.
TEST_F(RepositoryTest, RemountingAChangedFolderAddsOnlyTheNewNames)
{
    Write("pack/a.txt", "alpha");
    Write("pack/b.txt", "beta");
    ASSERT_EQ(repository.Mount("pack"), 1);
    KCResourceEntry* a = repository.Find("pack a.txt");
    const void* data = repository.GetData("pack a.txt");
    ASSERT_NE(data, nullptr);

    Write("pack/c.txt", "gamma");
    // The result is 1 because "c.txt" is new; the next call finds no new name and reports
    // kAlreadyMounted.
    EXPECT_EQ(repository.Mount("pack"), 1);
    EXPECT_EQ(repository.Mount("pack"), KCResourceRepository::kAlreadyMounted);
    ASSERT_EQ(repository.GetFolders().size(), 1u);
    EXPECT_EQ(repository.GetFolders()[0]->entries.size(), 3u);
    EXPECT_EQ(repository.Find("pack a.txt"), a) << "the live entry is kept";
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(a->GetData(), data);
    EXPECT_NE(repository.Find("pack c.txt"), nullptr);
    EXPECT_TRUE(repository.Release(data));
}

TEST_F(RepositoryTest, EntriesOfAFolderCarryTheMountName)
{
    Write("data/share/x.txt", "x");
    ASSERT_EQ(repository.Mount("data/share"), 1);
    std::vector<std::string> seen;
    // The three parts are joined with bars so that one comparison covers them all; the trailing
    // bar in the expected text means an empty password.
    repository.WalkFolderEntries([&](const KCResourceEntry& entry) {
        seen.push_back(entry.GetContainer() + "|" + entry.GetName() + "|" + entry.GetPassword());
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"data/share|x.txt|"}));
    // The callback may be left out; the walk must cope with having none.
    repository.WalkFolderEntries();
}

TEST_F(RepositoryTest, XmlDocumentsAreParsedAndShared)
{
    Write("xml/good.xml", "<root><item name=\"one\"/></root>");
    // The item element is never closed, so this is a syntax error and not merely an odd document.
    Write("xml/bad.xml", "<root><item></root>");
    // UTF-16 with a byte-order mark: the encoding is detected.
    const std::u16string wide = u"\uFEFF<root text=\"Привет\"/>";
    // The byte count is twice the number of char16_t units. They are written in the machine's own
    // byte order, which the mark at the front reveals to the parser.
    Write("xml/wide.xml", std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
    ASSERT_EQ(repository.Mount("xml"), 1);

    pugi::xml_document* good = repository.GetXml("xml good.xml");
    ASSERT_NE(good, nullptr);
    EXPECT_STREQ(good->child("root").child("item").attribute("name").value(), "one");
    EXPECT_EQ(repository.GetXml("good.xml"), good);
    KCResourceEntry* entry = repository.Find("good.xml");
    EXPECT_EQ(entry->GetKind(), KEL::kResourceXml);
    EXPECT_EQ(entry->GetReferenceCount(), 2);

    EXPECT_EQ(repository.GetXml("xml bad.xml"), nullptr);
    // The name is still registered after the failure, so Find returns an entry; only the document
    // is gone.
    EXPECT_FALSE(repository.Find("xml bad.xml")->IsLoaded()) << "a broken document is discarded";
    EXPECT_EQ(repository.GetXml("xml missing.xml"), nullptr);

    pugi::xml_document* utf16 = repository.GetXml("wide.xml");
    ASSERT_NE(utf16, nullptr);
    // pugixml keeps text as UTF-8 in its default mode, so the UTF-16 input can be compared with a
    // narrow literal.
    EXPECT_STREQ(utf16->child("root").attribute("text").value(), "Привет");

    EXPECT_FALSE(repository.Release(good));
    EXPECT_TRUE(repository.Release(good));
    EXPECT_TRUE(repository.Release(utf16));
    // The two are the good and the wide document. The broken one was never left loaded, so it does
    // not count.
    EXPECT_EQ(repository.CollectGarbage(), 2);
}

// An entry holds one kind of resource at a time. A request for another kind gives null and must
// leave both the count and the stored pointer alone, or the XML holder would be left with a freed
// document.
TEST_F(RepositoryTest, AnEntryHeldAsOneKindIsNotHandedOutAsAnother)
{
    Write("xml/doc.xml", "<root/>");
    ASSERT_EQ(repository.Mount("xml"), 1);
    pugi::xml_document* document = repository.GetXml("doc.xml");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(repository.GetData("doc.xml"), nullptr);
    EXPECT_EQ(repository.GetSound("doc.xml", true, 2), nullptr);
    EXPECT_EQ(repository.Find("doc.xml")->GetReferenceCount(), 1);
    EXPECT_EQ(repository.Find("doc.xml")->GetData(), document);
    repository.Release(document);
    EXPECT_EQ(repository.CollectGarbage(), 1);
}

TEST_F(RepositoryTest, FailedRawLoadsFireTheResourceErrorSlot)
{
    // Being static, the counter can be used in the lambda without a capture. It also keeps its
    // value between runs of the test in one process, hence the reset on the next line.
    static int errors = 0;
    errors = 0;
    KEL::KCCallback slot([](uintptr_t) -> int32_t { return ++errors; }, nullptr, 1);
    KEL::AppResourceError = &slot;
    Write("pack/a.txt", "alpha");
    Write("pack/b.txt", "beta");
    ASSERT_EQ(repository.Mount("pack"), 1);
    // The file goes after the mount, so the key still resolves and it is the load that fails. That
    // sets this case apart from the unknown key, where no load is tried.
    fs::remove(KelTest::ResourcesRoot::Resources() / "pack/b.txt");

    EXPECT_EQ(repository.GetData("unknown.txt"), nullptr);
    EXPECT_EQ(errors, 0) << "an unknown key is no error";
    EXPECT_EQ(repository.GetData("pack b.txt"), nullptr);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(repository.Find("pack b.txt")->GetReferenceCount(), 0);

    Write("top.txt", "x");
    EXPECT_EQ(repository.Mount(""), 1);
    // The count rises although Mount returned 1, so a fired slot does not by itself mean that
    // something failed.
    EXPECT_EQ(errors, 2) << "registering the main folder fires it too";
    // The global points to a local object and must not outlive it.
    KEL::AppResourceError = nullptr;
}

// With no renderer or device installed, requests must fail softly: the entries exist, but no
// reference is counted and nothing stays loaded, so the final collection has nothing to do.
TEST_F(RepositoryTest, TexturesAndSoundsWithoutARendererOrSoundDevice)
{
    Write("gfx/card.png", "not really a png");
    Write("sfx/click.ogg", "not really a sound");
    ASSERT_EQ(repository.Mount("gfx"), 1);
    ASSERT_EQ(repository.Mount("sfx"), 1);
    // The default texture stands for anything that cannot be had; with no
    // renderer that is null, and no reference is counted.
    EXPECT_EQ(repository.GetTexture("unknown.png"), KEL::ResourceMedia::DefaultTexture());
    EXPECT_EQ(repository.GetTexture("card.png"), KEL::ResourceMedia::DefaultTexture());
    EXPECT_EQ(repository.Find("card.png")->GetReferenceCount(), 0);
    EXPECT_FALSE(repository.Find("card.png")->IsLoaded());
    EXPECT_FALSE(repository.ReleaseTexture(KEL::ResourceMedia::DefaultTexture()));

    EXPECT_EQ(repository.GetSound("click.ogg", false, 2), nullptr);
    EXPECT_FALSE(repository.Find("click.ogg")->IsLoaded()) << "its bytes are freed again";
    EXPECT_EQ(repository.CollectGarbage(), 0);
}

namespace {

// The repository's textures from a renderer on a recording device,
// installed as the application's renderer.
class RepositoryTextureTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        // Must come first: it clears the resources root and would otherwise wipe the images
        // written below.
        RepositoryTest::SetUp();
        ASSERT_EQ(renderer.Init(std::make_unique<KEL::Platform::RecordingDrawDevice>(1024, 768)), 1);
        // The global points into this fixture, so it is valid only until TearDown resets it.
        KEL::gRenderer = &renderer;
        ASSERT_NE(renderer.GetDefaultTexture(), nullptr);
        Write("gfx/font.png", KelTest::ReadFile(KelTest::SourceDir() / "Resources/data/share/fonts/dejavu_sans_16.png"));
        Write("gfx/broken.png", "not an image at all");
        ASSERT_EQ(repository.Mount("gfx"), 1);
    }
    void TearDown() override
    {
        // Has to run while the renderer is still installed, because collecting an entry gives its
        // texture back to the renderer. The renderer member is also destroyed before the
        // repository in the base class.
        repository.CollectGarbage();
        KEL::gRenderer = nullptr;
    }
    KEL::KCRenderer renderer;
};

} // namespace

TEST_F(RepositoryTextureTest, TexturesAreCountedAndGivenBackToTheRenderer)
{
    // The renderer already has textures of its own, such as the default one, so the test measures
    // the change and not an absolute number.
    const size_t before = renderer.GetTextureCount();
    KEL::KCTexture* texture = repository.GetTexture("gfx font.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture, renderer.GetDefaultTexture());
    EXPECT_EQ(texture->GetWidth(), 256);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_EQ(repository.GetTexture("font.png"), texture);
    KCResourceEntry* entry = repository.Find("font.png");
    EXPECT_EQ(entry->GetKind(), KEL::kResourceTexture);
    EXPECT_EQ(entry->GetReferenceCount(), 2);
    EXPECT_EQ(entry->GetBytes(), nullptr) << "the image bytes are freed once decoded";
    // Two requests add just one texture, since the second key reached the loaded entry.
    EXPECT_EQ(renderer.GetTextureCount(), before + 1);

    EXPECT_FALSE(repository.ReleaseTexture(texture));
    EXPECT_TRUE(repository.ReleaseTexture(texture));
    EXPECT_EQ(repository.CollectGarbage(), 1);
    EXPECT_EQ(renderer.GetTextureCount(), before);
    EXPECT_FALSE(entry->IsLoaded());
    EXPECT_FALSE(repository.ReleaseTexture(texture)) << "no entry holds it any more";
}

// Callers always get something to draw with, but the fallback belongs to the renderer. It must
// therefore never be counted, released or destroyed through an entry that stands for a failed
// image.
TEST_F(RepositoryTextureTest, TheDefaultTextureStandsForWhatCannotBeHad)
{
    KEL::KCTexture* fallback = renderer.GetDefaultTexture();
    EXPECT_EQ(repository.GetTexture("unknown.png"), fallback);
    EXPECT_EQ(repository.GetTexture(""), fallback);
    EXPECT_FALSE(repository.ReleaseTexture(fallback)) << "releasing the default texture is ignored";
    EXPECT_FALSE(repository.ReleaseTexture(nullptr));

    // An image that does not decode is stored as the default texture, and
    // no reference is counted on it: nobody could give one back.
    EXPECT_EQ(repository.GetTexture("broken.png"), fallback);
    EXPECT_EQ(repository.GetTexture("gfx broken.png"), fallback) << "the stored failure is handed out";
    KCResourceEntry* entry = repository.Find("broken.png");
    EXPECT_EQ(entry->GetKind(), KEL::kResourceTexture);
    EXPECT_TRUE(entry->IsLoaded());
    EXPECT_EQ(entry->GetReferenceCount(), 0);
    EXPECT_FALSE(repository.ReleaseTexture(fallback)) << "what a holder of it tries";
    EXPECT_EQ(entry->GetReferenceCount(), 0);
    // Collecting it never gives the renderer's own default texture back.
    const size_t before = renderer.GetTextureCount();
    // The failed image is loaded with a count of zero, so the collection unloads it and reports
    // one entry, while the renderer's texture count stays put.
    EXPECT_EQ(repository.CollectGarbage(), 1);
    EXPECT_EQ(renderer.GetTextureCount(), before);
    EXPECT_EQ(renderer.GetDefaultTexture(), fallback);
    EXPECT_FALSE(entry->IsLoaded());
    EXPECT_EQ(repository.GetTexture("broken.png"), fallback) << "tried again after the collection";
    EXPECT_EQ(entry->GetReferenceCount(), 0);
}

// An undecodable image does not pin its folder: the game collects, then
// unmounts, and the folder must go.
TEST_F(RepositoryTextureTest, AFolderWithAnUndecodableImageStillUnmounts)
{
    KEL::KCTexture* texture = repository.GetTexture("gfx font.png");
    ASSERT_NE(texture, renderer.GetDefaultTexture());
    ASSERT_EQ(repository.GetTexture("gfx broken.png"), renderer.GetDefaultTexture());
    ASSERT_EQ(repository.GetTexture("gfx broken.png"), renderer.GetDefaultTexture());
    EXPECT_TRUE(repository.ReleaseTexture(texture));

    // The two are the released font and the broken image. Had the two failed requests been
    // counted, the broken entry would stay loaded and the unmount below would be put off.
    EXPECT_EQ(repository.CollectGarbage(), 2);
    EXPECT_TRUE(repository.Unmount("gfx"));
    EXPECT_TRUE(repository.GetFolders().empty());
    EXPECT_EQ(repository.Find("broken.png"), nullptr);
}

namespace {

// The repository's sounds on OpenAL Soft's loopback device, installed as
// the application's sound device.
class RepositorySoundTest : public RepositoryTest {
protected:
    static constexpr int kRate = 44100;
    void SetUp() override
    {
        RepositoryTest::SetUp();
        KEL::gFrameDelta = 0.01f;
        ASSERT_EQ(device.OpenLoopback(kRate), 1);
        KEL::gSoundDevice = &device;
        // Three seconds is plenty for the threaded test: six steps of one stream buffer, about
        // 0.27 s each, use roughly 1.6 s, so the sound is still playing at its last check.
        Write("sfx/tone.ogg", KelTest::EncodeOgg(KelTest::Tone(3.0, 440, 0.5f, kRate, 2), 2, kRate));
        // The text starts with the Ogg page marker, but no page follows it.
        Write("sfx/broken.ogg", "OggS but nothing after it");
        ASSERT_EQ(repository.Mount("sfx"), 1);
    }
    void TearDown() override { KEL::gSoundDevice = nullptr; }
    KEL::KCSoundDevice device;
};

} // namespace

// Unlike a texture, which is done with its file bytes once decoded, a sound keeps reading from the
// entry. Bytes and sound therefore share one lifetime and are both gone after the collection.
TEST_F(RepositorySoundTest, SoundsAreCreatedOnceOverTheEntrysBytes)
{
    KEL::KCSound* sound = repository.GetSound("sfx tone.ogg", true, 3);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsDecodedWhole());
    EXPECT_EQ(sound->GetBufferCount(), 3);
    EXPECT_EQ(repository.GetSound("tone.ogg", true, 3), sound);
    KCResourceEntry* entry = repository.Find("tone.ogg");
    EXPECT_EQ(entry->GetKind(), KEL::kResourceSound);
    EXPECT_EQ(entry->GetReferenceCount(), 2);
    EXPECT_NE(entry->GetBytes(), nullptr) << "the sound plays from the entry's bytes";
    EXPECT_EQ(device.GetSoundCount(), 1u);

    // Sounds are given back through the general Release, with the sound itself as the pointer.
    EXPECT_FALSE(repository.Release(sound));
    EXPECT_TRUE(repository.Release(sound));
    EXPECT_EQ(repository.CollectGarbage(), 1);
    EXPECT_EQ(device.GetSoundCount(), 0u) << "the release removed it from the device";
    EXPECT_FALSE(entry->IsLoaded());
    EXPECT_EQ(entry->GetBytes(), nullptr);

    // No sound can be made from these bytes, so the entry is unloaded again and the device gains
    // nothing.
    EXPECT_EQ(repository.GetSound("broken.ogg", false, 2), nullptr);
    EXPECT_FALSE(repository.Find("broken.ogg")->IsLoaded());
    EXPECT_EQ(device.GetSoundCount(), 0u);
}

// The sound thread streams from the entry's bytes while the main thread
// releases the entry: the sound must be gone before its bytes are (ASan
// reports the other order as a use after free). The interleaving is forced:
// the sound thread holds the sound lock when the release begins, and the
// entry's removal hook lets it read the bytes and stream on at the moment
// the release reaches the sound; the release then waits for the lock.
TEST_F(RepositorySoundTest, ReleasingAPlayingSoundRemovesItBeforeItsBytesAreFreed)
{
    // Asking for a streamed sound matters here: it goes on decoding from the entry's bytes while
    // it plays.
    KEL::KCSound* sound = repository.GetSound("tone.ogg", false, 2);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Play());
    // Each step plays one stream buffer's worth, so each update decodes
    // more of the entry's bytes.
    constexpr int kFrames = static_cast<int>(KEL::kSoundStreamBufferBytes / 4);
    // Interleaved stereo takes two samples per frame. At 16 bits a sample that is four bytes a
    // frame, hence the division by 4 above.
    std::vector<int16_t> block(2 * kFrames);
    // Rendering uses up queued audio and Update refills it, in that order. The lambda and its
    // block are shared by both threads without a lock of their own; the main thread calls it only
    // before the sound thread starts and after the join.
    auto stream = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            device.RenderLoopback(block.data(), kFrames);
            device.Update();
        }
    };
    stream(3);
    ASSERT_TRUE(sound->IsMarkedPlaying());

    KCResourceEntry* entry = repository.Find("tone.ogg");
    const unsigned char* bytes = entry->GetBytes();
    // A copy taken while the bytes are certainly valid, to compare with the raw pointer later.
    const std::string original(reinterpret_cast<const char*>(bytes), static_cast<size_t>(entry->GetDataSize()));
    std::promise<void> removalBegins;
    std::future<void> removalBegun = removalBegins.get_future();
    int removals = 0;
    // Runs within CollectGarbage on the main thread, so the plain counter needs no protection. The
    // promise can be set only once; a second call of the hook would throw.
    entry->SetSoundRemovalHook([&] {
        ++removals;
        removalBegins.set_value();
    });

    std::promise<void> lockTaken;
    std::future<void> lockHeld = lockTaken.get_future();
    std::thread soundThread([&] {
        // The mutex is recursive, so calls made inside stream may take it again on this thread.
        std::unique_lock<std::recursive_mutex> lock(KEL::SoundLock());
        // Signalled only after the lock is held; otherwise the release could get through before
        // this thread has it.
        lockTaken.set_value();
        // The time limit keeps a release that never calls the hook from hanging the join. On the
        // early return the lock is released by its destructor.
        if (removalBegun.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the release never reached the sound";
            return;
        }
        // The release is under way and waits for this lock.
        EXPECT_TRUE(std::equal(original.begin(), original.end(), reinterpret_cast<const char*>(bytes)));
        EXPECT_EQ(device.GetSoundCount(), 1u);
        stream(3);
        EXPECT_TRUE(sound->IsMarkedPlaying());
    });
    // The release must not start before the other thread owns the lock, or the forced interleaving
    // is lost.
    lockHeld.wait();
    repository.ReleaseByName("tone.ogg");
    // The release by name only brought the count to zero; the freeing happens here, and it cannot
    // finish until the sound thread lets go of the lock.
    EXPECT_EQ(repository.CollectGarbage(), 1);
    // The thread uses locals of this test by reference, so it has to end before they do.
    soundThread.join();
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(device.GetSoundCount(), 0u);
    EXPECT_FALSE(entry->IsLoaded());
    // The sound thread goes on with an empty device.
    stream(1);
}

TEST(RepositorySetting, TheArchivePasswordIsABuildSetting)
{
    KCResourceRepository repository;
    // One function reads it; the default build leaves it empty.
    const std::string& password = KEL::ArchivePasswordSetting();
    // Equal addresses show that both calls return a reference to the same object and not a fresh
    // copy.
    EXPECT_EQ(&password, &KEL::ArchivePasswordSetting());
    repository.SetPassword(password);
    // Constructing a repository does not register it anywhere.
    EXPECT_EQ(KEL::gResourceRepository, nullptr) << "the application sets the global";
}

TEST(CheckXmlLoaded, AMissingDocumentEndsTheProcessWithTheKeyAsCaption)
{
    pugi::xml_document present;
    // The document is empty and still passes, so the check looks at the pointer and not at the
    // content.
    KEL::CheckXmlLoaded(&present, "data fine.xml"); // returns
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
    // text is a regular expression matched against the child's error output, which is why brackets
    // and dots are escaped.
    EXPECT_EXIT(KEL::CheckXmlLoaded(nullptr, "data/share/main/other sound.xml"), ::testing::ExitedWithCode(255),
                "^\\[data/share/main/other sound\\.xml\\] Ошибка загрузки \"data/share/main/other sound\\.xml\"\\.\n"
                "Файл не найден или ошибка синтаксиса\\. Например: не закрыт какой-либо узел\n$");
}
