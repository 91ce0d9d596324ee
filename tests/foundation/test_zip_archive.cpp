// ZIP archives: listing, reading entries with and without the archive
// password, and what a damaged archive gives.
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

namespace fs = std::filesystem;

namespace {

std::string Noise(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// The files every archive of these tests holds, by inner path.
const std::map<std::string, std::string>& Files()
{
    static const std::map<std::string, std::string> files = {
        {"a.txt", std::string(3000, 'a') + "compressible text\n"},
        {"tiny.txt", "xy"},
        {"empty.txt", ""},
        {"Readme.TXT", "case matters"},
        {"sub/b.bin", Noise(20000, 7)},
        {"sub/deeper/c.xml", "<root><item id=\"1\"/></root>"},
    };
    return files;
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::ResourcesRoot::Clear();
        for (const auto& [name, bytes] : Files())
            KelTest::ResourcesRoot::Write("src/" + name, bytes);
    }

    static int Load(const std::string& archive, const std::string& name, const std::string& password,
                    std::string* bytes = nullptr)
    {
        KEL::KCResourceEntry entry(name, archive, password);
        const int result = KEL::GetPaths().LoadResourceData(entry);
        if (result == KEL::kLoadOk && bytes && entry.IsLoaded())
            *bytes = std::string(static_cast<const char*>(entry.GetData()),
                                 static_cast<size_t>(entry.GetDataSize()));
        EXPECT_EQ(entry.IsLoaded(), result == KEL::kLoadOk);
        return result;
    }

    static std::string ReadArchive(const std::string& archive)
    {
        return KelTest::ReadFile(KelTest::ResourcesRoot::Resources() / archive);
    }
    static void WriteArchive(const std::string& archive, const std::string& bytes)
    {
        KelTest::ResourcesRoot::Write(archive, bytes);
    }
};

uint32_t Read32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void Write32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sets the uncompressed size of the only entry in both of its headers.
std::string WithUncompressedSize(std::string zip, uint32_t size)
{
    Write32(zip, 22, size);
    const size_t central = zip.find(std::string("PK\x01\x02", 4));
    Write32(zip, central + 24, size);
    return zip;
}

size_t FirstDataOffset(const std::string& zip)
{
    const size_t nameLength = static_cast<unsigned char>(zip[26]) | static_cast<unsigned char>(zip[27]) << 8;
    const size_t extraLength = static_cast<unsigned char>(zip[28]) | static_cast<unsigned char>(zip[29]) << 8;
    return 30 + nameLength + extraLength;
}

} // namespace

TEST_F(ZipTest, ListsEveryEntryInArchiveOrder)
{
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "all.zip"), 0);
    std::vector<std::string> names;
    KEL::ListZipArchive((KelTest::ResourcesRoot::Resources() / "all.zip").string(), names);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Readme.TXT", "a.txt", "empty.txt", "sub/", "sub/b.bin",
                                                "sub/deeper/", "sub/deeper/c.xml", "tiny.txt"}));

    // Named files go in in the order given; the listing keeps that order.
    fs::current_path(KelTest::ResourcesRoot::Resources() / "src");
    ASSERT_EQ(KelTest::RunProcess({"zip", "-q", "-X", "../ordered.zip", "tiny.txt", "a.txt", "Readme.TXT"}), 0);
    fs::current_path(KelTest::ResourcesRoot::Resources());
    names = {"kept"};
    KEL::ListZipArchive("ordered.zip", names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "tiny.txt", "a.txt", "Readme.TXT"}));

    names.clear();
    KEL::ListZipArchive("src/a.txt", names);
    KEL::ListZipArchive("missing.zip", names);
    EXPECT_TRUE(names.empty());
}

TEST_F(ZipTest, EntriesAreServedByteForByte)
{
    struct Archive {
        const char* name;
        std::vector<std::string> options;
        const char* password;
    };
    const std::vector<Archive> archives = {
        {"plain.zip", {}, ""},
        {"stored.zip", {"-0"}, ""},
        {"secret.zip", {"-P", "secret"}, "secret"},
        {"secret-stored.zip", {"-0", "-P", "secret"}, "secret"},
        // An archive without encryption is read plainly whatever password
        // the repository holds.
        {"plain-with-password.zip", {}, "secret"},
    };
    for (const Archive& archive : archives) {
        SCOPED_TRACE(archive.name);
        ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", archive.name, archive.options), 0);
        for (const auto& [name, original] : Files()) {
            SCOPED_TRACE(name);
            std::string bytes;
            ASSERT_EQ(Load(archive.name, name, archive.password, &bytes), KEL::kLoadOk);
            EXPECT_EQ(bytes.size(), original.size()) << "ZIP entries get no zero byte";
            EXPECT_TRUE(bytes == original);
        }
    }
}

TEST_F(ZipTest, EncryptedEntriesNeedTheRightPassword)
{
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "secret.zip", {"-P", "secret"}), 0);
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "secret-stored.zip", {"-0", "-P", "secret"}), 0);
    for (const char* archive : {"secret.zip", "secret-stored.zip"}) {
        for (const auto& [name, original] : Files()) {
            // zip stores an empty file without encryption.
            if (original.empty())
                continue;
            SCOPED_TRACE(std::string(archive) + " " + name);
            EXPECT_EQ(Load(archive, name, ""), KEL::kLoadReadError);
            EXPECT_EQ(Load(archive, name, "wrong"), KEL::kLoadReadError);
            EXPECT_EQ(Load(archive, name, "Secret"), KEL::kLoadReadError);
            EXPECT_EQ(Load(archive, name, "secret"), KEL::kLoadOk);
        }
    }
}

TEST_F(ZipTest, EntryNamesAreCaseSensitiveAndExact)
{
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "plain.zip"), 0);
    for (const char* name : {"A.txt", "readme.txt", "README.TXT", "b.bin", "SUB/b.bin", "sub/b.bin ", "a.tx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load("plain.zip", name, ""), KEL::kLoadNotFound);
    }
    EXPECT_EQ(Load("plain.zip", "Readme.TXT", ""), KEL::kLoadOk);
    // An empty name reads nothing and succeeds.
    KEL::KCResourceEntry unnamed("", "plain.zip");
    EXPECT_EQ(KEL::GetPaths().LoadResourceData(unnamed), KEL::kLoadOk);
    EXPECT_FALSE(unnamed.IsLoaded());
}

TEST_F(ZipTest, AFailedCrcIsAReadError)
{
    KelTest::ResourcesRoot::Write("one/data.bin", Noise(500, 3));
    for (const auto& options : {std::vector<std::string>{"-0"}, std::vector<std::string>{"-0", "-P", "secret"},
                                std::vector<std::string>{}}) {
        SCOPED_TRACE(options.size());
        fs::remove(KelTest::ResourcesRoot::Resources() / "one.zip");
        ASSERT_EQ(KelTest::ResourcesRoot::Zip("one", "one.zip", options), 0);
        std::string zip = ReadArchive("one.zip");
        ASSERT_EQ(Load("one.zip", "data.bin", "secret"), KEL::kLoadOk);
        // One changed byte in the middle of the data.
        const size_t at = FirstDataOffset(zip) + 250;
        zip[at] = static_cast<char>(zip[at] ^ 0x40);
        WriteArchive("one.zip", zip);
        EXPECT_EQ(Load("one.zip", "data.bin", "secret"), KEL::kLoadReadError);
    }
}

TEST_F(ZipTest, DirectorySizesThatDisagreeWithTheDataAreReadErrors)
{
    KelTest::ResourcesRoot::Write("one/stored.bin", Noise(1000, 5));
    KelTest::ResourcesRoot::Write("two/deflated.txt", std::string(100000, 'z'));
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("one", "stored.zip", {"-0"}), 0);
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("two", "deflated.zip"), 0);
    const std::string stored = ReadArchive("stored.zip");
    const std::string deflated = ReadArchive("deflated.zip");
    ASSERT_EQ(Read32(stored, 22), 1000u);
    ASSERT_EQ(Read32(deflated, 22), 100000u);

    struct Case {
        const char* what;
        const std::string* zip;
        const char* name;
        uint32_t size;
    };
    const uint32_t aboveBound = static_cast<uint32_t>(KEL::kMaxResourceSize + 1);
    for (const Case& c : {Case{"stored, one more", &stored, "stored.bin", 1001},
                          Case{"stored, one less", &stored, "stored.bin", 999},
                          Case{"stored, zero", &stored, "stored.bin", 0},
                          Case{"stored, all ones", &stored, "stored.bin", 0xFFFFFFFFu},
                          Case{"deflated, one more", &deflated, "deflated.txt", 100001},
                          Case{"deflated, one less", &deflated, "deflated.txt", 99999},
                          Case{"deflated, zero", &deflated, "deflated.txt", 0},
                          Case{"deflated, beyond what its data can hold", &deflated, "deflated.txt", 200u << 20},
                          Case{"deflated, above the bound", &deflated, "deflated.txt", aboveBound},
                          Case{"deflated, all ones", &deflated, "deflated.txt", 0xFFFFFFFFu}}) {
        SCOPED_TRACE(c.what);
        WriteArchive("patched.zip", WithUncompressedSize(*c.zip, c.size));
        EXPECT_EQ(Load("patched.zip", c.name, ""), KEL::kLoadReadError);
    }
}

TEST_F(ZipTest, TheRepositoryMountsArchivesWithItsPassword)
{
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "plain.zip"), 0);
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "secret.zip", {"-P", "secret"}), 0);
    fs::copy_file(KelTest::ResourcesRoot::Resources() / "secret.zip",
                  KelTest::ResourcesRoot::Resources() / "locked.zip");
    KelTest::ResourcesRoot::Write("junk.zip", "not an archive");

    KEL::KCResourceRepository repository;
    EXPECT_EQ(repository.Mount("plain.zip"), 1);
    EXPECT_EQ(repository.Mount("plain.zip"), KEL::KCResourceRepository::kAlreadyMounted);
    EXPECT_EQ(repository.Mount("junk.zip"), -1);
    repository.SetPassword("secret");
    EXPECT_EQ(repository.Mount("secret.zip"), 1);
    repository.SetPassword("not it");
    EXPECT_EQ(repository.Mount("locked.zip"), 1);

    for (const char* archive : {"plain.zip", "secret.zip"}) {
        for (const auto& [name, original] : Files()) {
            SCOPED_TRACE(std::string(archive) + " " + name);
            int size = -1;
            const void* data = repository.GetData(std::string(archive) + " " + name, &size);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<size_t>(size)), original);
            EXPECT_TRUE(repository.Release(data));
        }
    }
    // Folder entries of an archive are found under their inner path.
    ASSERT_NE(repository.Find("sub/deeper/c.xml"), nullptr);
    EXPECT_EQ(repository.Find("sub/deeper/c.xml")->GetContainer(), "plain.zip");
    EXPECT_EQ(repository.Find("secret.zip Sub/b.bin"), nullptr);

    // The wrong password: no data, and the resource-error slot hears of it.
    static int errors = 0;
    KEL::KCCallback slot([](uintptr_t) -> int32_t { return ++errors; }, nullptr, 1);
    KEL::AppResourceError = &slot;
    EXPECT_EQ(repository.GetData("locked.zip a.txt"), nullptr);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(repository.Find("locked.zip a.txt")->IsLoaded());
    KEL::AppResourceError = nullptr;

    EXPECT_EQ(repository.CollectGarbage(), 12);
}
