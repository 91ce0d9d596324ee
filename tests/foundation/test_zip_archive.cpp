// ZIP archives: listing, reading entries with and without the archive
// password, and what a damaged archive gives.
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

namespace fs = std::filesystem;

namespace {

// A linear congruential generator: unsigned arithmetic wraps in a defined way, so a seed gives the
// same bytes on every run. The top byte is used because the low bits of such a generator repeat
// after short periods. The output hardly compresses.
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
    // Covers long compressible data, a file too short to gain from compression, an empty one, a
    // name in mixed case, binary data and two levels of folders. The repository test counts on
    // there being six files.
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

// Sets up a fresh source tree for each test and offers helpers to read one entry directly, without
// a repository, and to fetch and replace whole archives so that they can be damaged in between.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::ResourcesRoot::Clear();
        for (const auto& [name, bytes] : Files())
            KelTest::ResourcesRoot::Write("src/" + name, bytes);
    }

    // Reads one entry through a resource entry that lives only for this call, and returns the load
    // result. The bytes are copied out before the entry goes out of scope, and on failure the
    // caller's string is left as it was.
    static int Load(const std::string& archive, const std::string& name, const std::string& password,
                    std::string* bytes = nullptr)
    {
        KEL::KCResourceEntry entry(name, archive, password);
        const int result = KEL::GetPaths().LoadResourceData(entry);
        if (result == KEL::kLoadOk && bytes && entry.IsLoaded())
            *bytes = std::string(static_cast<const char*>(entry.GetData()),
                                 static_cast<size_t>(entry.GetDataSize()));
        // Checked on every call: an entry holds data exactly when the load succeeded. That
        // includes empty files, which count as loaded, and it means a failed read may leave no
        // partial data behind.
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

// Reads a little-endian number, as ZIP headers store them: the bytes E8 03 00 00 give 1000. Going
// through unsigned char matters, since a negative char would widen with ones and overwrite the
// higher bytes. Four bytes must exist from the given position.
uint32_t Read32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Overwrites four existing bytes in place and never extends the string. Append32 is the one that
// adds to the end.
void Write32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sets the uncompressed size of the only entry in both of its headers.
std::string WithUncompressedSize(std::string zip, uint32_t size)
{
    // The size field is at offset 22 of the local header and at offset 24 of the directory record.
    // The compressed size and the CRC stay as they were, so the declared length is all that
    // changes.
    Write32(zip, 22, size);
    // The first signature found is taken as the directory record. This needs an archive with one
    // entry whose data does not happen to contain the same four bytes.
    const size_t central = zip.find(std::string("PK\x01\x02", 4));
    Write32(zip, central + 24, size);
    return zip;
}

// A local header has 30 fixed bytes, then the name and the extra field, whose lengths are at
// offsets 26 and 28. For "data.bin" without an extra field the data starts at 30 + 8 = 38. The
// lengths must come from the local header, because the extra field in the directory may have
// another length.
size_t FirstDataOffset(const std::string& zip)
{
    const size_t nameLength = static_cast<unsigned char>(zip[26]) | static_cast<unsigned char>(zip[27]) << 8;
    const size_t extraLength = static_cast<unsigned char>(zip[28]) | static_cast<unsigned char>(zip[29]) << 8;
    return 30 + nameLength + extraLength;
}

// Appends to the string, low byte first. Despite the similar name it does not work like Write32,
// which overwrites at a position.
void Write16(std::string& bytes, uint16_t value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

void Append32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The CRC-32 that ZIP headers carry, always taken over the uncompressed bytes.
uint32_t Crc(const std::string& bytes)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// One member of a hand-built archive: its bytes as they lie in the archive
// and what its headers declare about them.
struct Member {
    // The fields need not agree with each other, and the tests use that to declare wrong sizes,
    // methods and checksums. Only the compressed size cannot be falsified here: BuildZip takes it
    // from the length of the data.
    std::string name;
    uint16_t method;
    std::string data;
    uint32_t uncompressedSize;
    uint32_t crc;
};

// A ZIP archive of the members, without encryption, data descriptors or
// extra fields; both headers of a member declare the same.
std::string BuildZip(const std::vector<Member>& members)
{
    // Local headers with their data go into one string and directory records into another, which
    // is added once all members are written, since the directory follows the last member.
    std::string zip;
    std::string directory;
    for (const Member& m : members) {
        // Must be taken before the header is appended: the directory record points at the
        // signature of the local header, not at the data.
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        // Writes the 26 bytes that both kinds of header share, from the version needed to the
        // extra field length. The local header puts only its signature before them, which makes 30
        // bytes; the directory record adds more fields on both sides and has 46.
        auto common = [&](std::string& out) {
            Write16(out, 20);     // version needed
            Write16(out, 0);      // flags
            Write16(out, m.method);
            Write16(out, 0);      // time
            Write16(out, 0x21);   // date: 1980-01-01
            Append32(out, m.crc);
            Append32(out, static_cast<uint32_t>(m.data.size()));
            Append32(out, m.uncompressedSize);
            Write16(out, static_cast<uint16_t>(m.name.size()));
            Write16(out, 0);      // extra field length
        };
        Append32(zip, 0x04034b50);
        common(zip);
        zip += m.name + m.data;

        Append32(directory, 0x02014b50);
        Write16(directory, 20); // made by
        common(directory);
        Write16(directory, 0);  // comment length
        Write16(directory, 0);  // disk
        Write16(directory, 0);  // internal attributes
        Append32(directory, 0); // external attributes
        Append32(directory, offset);
        directory += m.name;
    }
    // Taken before the directory is appended, because the end record needs the position where the
    // directory starts.
    const uint32_t directoryOffset = static_cast<uint32_t>(zip.size());
    zip += directory;
    Append32(zip, 0x06054b50);
    Write16(zip, 0);
    Write16(zip, 0);
    // The end record gives the entry count twice, for this disk and for the whole archive. They
    // are equal in an archive of one part.
    Write16(zip, static_cast<uint16_t>(members.size()));
    Write16(zip, static_cast<uint16_t>(members.size()));
    Append32(zip, static_cast<uint32_t>(directory.size()));
    Append32(zip, directoryOffset);
    Write16(zip, 0);
    return zip;
}

// A raw deflate stream of the bytes; flush Z_FINISH ends it with a final
// block, Z_SYNC_FLUSH leaves it open.
std::string Deflate(const std::string& bytes, int flush = Z_FINISH)
{
    // Zero initialisation matters: null allocator fields tell zlib to use its own allocation
    // functions.
    z_stream stream {};
    // The negative window size asks for raw deflate data without the zlib header and trailer,
    // which is the form ZIP members hold.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is computed for a stream finished in one call; the extra bytes leave room for the
    // empty block that a sync flush adds.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // One call has to take all the input. A finished stream reports Z_STREAM_END, while a flushed
    // one stays open and reports Z_OK.
    EXPECT_EQ(deflate(&stream, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
    // Cuts the string to what was really written. The count is read before deflateEnd, which
    // releases the stream's state.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Member Stored(const std::string& name, const std::string& bytes)
{
    return {name, 0, bytes, static_cast<uint32_t>(bytes.size()), Crc(bytes)};
}

Member Deflated(const std::string& name, const std::string& bytes)
{
    // The size and CRC describe the original bytes, while the data is the compressed stream.
    // Z_DEFLATED has the value 8, which is also the ZIP number of the method.
    return {name, Z_DEFLATED, Deflate(bytes), static_cast<uint32_t>(bytes.size()), Crc(bytes)};
}

} // namespace

TEST_F(ZipTest, ListsEveryEntryInArchiveOrder)
{
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "all.zip"), 0);
    std::vector<std::string> names;
    KEL::ListZipArchive((KelTest::ResourcesRoot::Resources() / "all.zip").string(), names);
    // The order in which zip walks a folder is not fixed, so this part compares sorted names. The
    // list holds the six files and also the folders "sub/" and "sub/deeper/" as entries of their
    // own.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Readme.TXT", "a.txt", "empty.txt", "sub/", "sub/b.bin",
                                                "sub/deeper/", "sub/deeper/c.xml", "tiny.txt"}));

    // Named files go in in the order given; the listing keeps that order.
    fs::current_path(KelTest::ResourcesRoot::Resources() / "src");
    ASSERT_EQ(KelTest::RunProcess({"zip", "-q", "-X", "../ordered.zip", "tiny.txt", "a.txt", "Readme.TXT"}), 0);
    fs::current_path(KelTest::ResourcesRoot::Resources());
    // The listing appends to the vector. A file that is not an archive, or is missing, adds
    // nothing, as the last part shows.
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
    // Compression and encryption in all four combinations, plus a password given for an archive
    // that needs none.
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
            // Compared as a condition so that a mismatch does not print 20000 bytes of binary
            // data.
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
            // No password, a wrong one and one differing only in case all give a read error and
            // not "not found": the entry is located first and fails when its content is decoded.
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
    // Names that come close: different case in the file or folder part, a file name without its
    // folder, a trailing space, and a name cut by one letter. None is trimmed, completed or
    // matched by prefix.
    for (const char* name : {"A.txt", "readme.txt", "README.TXT", "b.bin", "SUB/b.bin", "sub/b.bin ", "a.tx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load("plain.zip", name, ""), KEL::kLoadNotFound);
    }
    EXPECT_EQ(Load("plain.zip", "Readme.TXT", ""), KEL::kLoadOk);
    // An empty name reads nothing and succeeds.
    KEL::KCResourceEntry unnamed("", "plain.zip");
    // This is the one success without loaded data, so the Load helper cannot be used here; its
    // check that success and loaded data go together would fail.
    EXPECT_EQ(KEL::GetPaths().LoadResourceData(unnamed), KEL::kLoadOk);
    EXPECT_FALSE(unnamed.IsLoaded());
}

TEST_F(ZipTest, AFailedCrcIsAReadError)
{
    KelTest::ResourcesRoot::Write("one/data.bin", Noise(500, 3));
    // Stored, stored with encryption, and the default compression. The number of options, 1, 3 or
    // 0, tells the rounds apart in a failure message.
    for (const auto& options : {std::vector<std::string>{"-0"}, std::vector<std::string>{"-0", "-P", "secret"},
                                std::vector<std::string>{}}) {
        SCOPED_TRACE(options.size());
        // zip adds to an archive that already exists, so the one from the round before has to go
        // first.
        fs::remove(KelTest::ResourcesRoot::Resources() / "one.zip");
        ASSERT_EQ(KelTest::ResourcesRoot::Zip("one", "one.zip", options), 0);
        std::string zip = ReadArchive("one.zip");
        // Proves that the archive is readable before it is damaged, so the error below can only
        // come from the changed byte.
        ASSERT_EQ(Load("one.zip", "data.bin", "secret"), KEL::kLoadOk);
        // One changed byte in the middle of the data.
        const size_t at = FirstDataOffset(zip) + 250;
        // Flipping one bit always changes the byte and keeps the length, so the sizes in the
        // headers still agree with the archive.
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
    // Makes sure that zip wrote the real sizes into the local header. If they followed the data in
    // a descriptor instead, this field would be zero and patching it would test something else.
    ASSERT_EQ(Read32(stored, 22), 1000u);
    ASSERT_EQ(Read32(deflated, 22), 100000u);

    struct Case {
        const char* what;
        const std::string* zip;
        const char* name;
        uint32_t size;
    };
    const uint32_t aboveBound = static_cast<uint32_t>(KEL::kMaxResourceSize + 1);
    // Sizes just off by one, zero, and far too large. Deflate expands by roughly 1000 to 1 at
    // best, so the short stream of the 100000 letters cannot produce 200 MiB, and the declared
    // size can be rejected without believing it.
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
        // Patches a copy of the intact archive each time, so the changes of one case do not carry
        // over to the next.
        WriteArchive("patched.zip", WithUncompressedSize(*c.zip, c.size));
        EXPECT_EQ(Load("patched.zip", c.name, ""), KEL::kLoadReadError);
    }
}

TEST_F(ZipTest, TheRepositoryMountsArchivesWithItsPassword)
{
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "plain.zip"), 0);
    ASSERT_EQ(KelTest::ResourcesRoot::Zip("src", "secret.zip", {"-P", "secret"}), 0);
    // The same encrypted content under another name, because a name that is already mounted is
    // refused.
    fs::copy_file(KelTest::ResourcesRoot::Resources() / "secret.zip",
                  KelTest::ResourcesRoot::Resources() / "locked.zip");
    KelTest::ResourcesRoot::Write("junk.zip", "not an archive");

    KEL::KCResourceRepository repository;
    EXPECT_EQ(repository.Mount("plain.zip"), 1);
    EXPECT_EQ(repository.Mount("plain.zip"), KEL::KCResourceRepository::kAlreadyMounted);
    EXPECT_EQ(repository.Mount("junk.zip"), -1);
    // A password applies to the archives mounted after it is set. "secret.zip" therefore stays
    // readable below although the password changes again before the next mount.
    repository.SetPassword("secret");
    EXPECT_EQ(repository.Mount("secret.zip"), 1);
    repository.SetPassword("not it");
    // Mounting succeeds with a wrong password, since the names in the directory are not encrypted.
    // The mistake shows only when an entry is read.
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
    // Three mounted archives hold this path. Without a container in the key, the one mounted first
    // answers.
    EXPECT_EQ(repository.Find("sub/deeper/c.xml")->GetContainer(), "plain.zip");
    EXPECT_EQ(repository.Find("secret.zip Sub/b.bin"), nullptr);

    // The wrong password: no data, and the resource-error slot hears of it.
    static int errors = 0;
    KEL::KCCallback slot([](uintptr_t) -> int32_t { return ++errors; }, nullptr, 1);
    // The global slot now points to a local object, so it must be reset before the test ends. Only
    // non-fatal checks stand in between; a fatal one would return early and leave the pointer
    // dangling.
    KEL::AppResourceError = &slot;
    EXPECT_EQ(repository.GetData("locked.zip a.txt"), nullptr);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(repository.Find("locked.zip a.txt")->IsLoaded());
    KEL::AppResourceError = nullptr;

    // Six files from each of the two readable archives, all released above. The failed read from
    // "locked.zip" loaded nothing and adds nothing.
    EXPECT_EQ(repository.CollectGarbage(), 12);
}

// Every member must decode to exactly what its headers declare: only the
// stored and deflate methods are known, a stored member's two sizes are
// equal, and a deflate stream ends exactly at the declared size.
TEST_F(ZipTest, HandBuiltArchivesGiveExactResults)
{
    const std::string text = "twelve bytes";
    const std::string run(65536, 'a');
    // 1 MiB of zeros as a deflate stream that is not finished; copies of it
    // follow one another, and one empty final block ends the whole stream.
    const std::string zeros(1u << 20, '\0');
    // A sync flush ends on a byte boundary and leaves the stream open, and each copy refers back
    // only to its own data, so copies can be joined end to end.
    const std::string mebibyte = Deflate(zeros, Z_SYNC_FLUSH);
    std::string bomb;
    for (int i = 0; i < 255; ++i)
        bomb += mebibyte;
    // An empty finished stream supplies the final block. Together the parts are one valid stream
    // of 255 MiB.
    bomb += Deflate("");

    struct Case {
        const char* what;
        Member member;
        int result;
        std::string bytes; // what a successful read gives
    };
    // Many wrong cases carry the CRC that a careless reader would compute, so that the checksum
    // cannot be what rejects them. Twelve bytes declared as 5 come with the CRC of the first 5,
    // and the 255 MiB stream with the CRC of its first MiB: only comparing lengths finds the
    // error. In the same way method 12 with the CRC of its raw bytes must fail because of the
    // method.
    const std::vector<Case> cases = {
        {"stored", Stored("m", text), KEL::kLoadOk, text},
        {"deflated", Deflated("m", run), KEL::kLoadOk, run},
        {"deflated, empty", Deflated("m", ""), KEL::kLoadOk, ""},
        {"stored, empty", Stored("m", ""), KEL::kLoadOk, ""},
        // Methods it cannot decode, whatever their CRC says.
        {"method 12, wrong CRC", {"m", 12, text, 12, 0x12345678u}, KEL::kLoadReadError, ""},
        {"method 12, CRC of its bytes", {"m", 12, text, 12, Crc(text)}, KEL::kLoadReadError, ""},
        {"method 14", {"m", 14, text, 12, Crc(text)}, KEL::kLoadReadError, ""},
        {"method 1", {"m", 1, text, 12, Crc(text)}, KEL::kLoadReadError, ""},
        // Stored: the data must be as long as the declared size.
        {"stored, 12 bytes declared as 5", {"m", 0, text, 5, Crc(text.substr(0, 5))}, KEL::kLoadReadError, ""},
        {"stored, 5 bytes declared as 12", {"m", 0, text.substr(0, 5), 12, Crc(text)}, KEL::kLoadReadError, ""},
        // Deflated: the stream must end at the declared size, no sooner
        // and no later.
        {"deflated, 64 KiB declared as 1000", {"m", Z_DEFLATED, Deflate(run), 1000, Crc(run.substr(0, 1000))},
         KEL::kLoadReadError, ""},
        {"deflated, 1 MiB declared, 255 MiB inside", {"m", Z_DEFLATED, bomb, 1u << 20, Crc(zeros)},
         KEL::kLoadReadError, ""},
        {"deflated, declared one more", {"m", Z_DEFLATED, Deflate(run), 65537, Crc(run + "a")},
         KEL::kLoadReadError, ""},
        {"deflated, stream never ends", {"m", Z_DEFLATED, Deflate(run, Z_SYNC_FLUSH), 65536, Crc(run)},
         KEL::kLoadReadError, ""},
        {"deflated, wrong CRC", {"m", Z_DEFLATED, Deflate(run), 65536, Crc(run) ^ 1u}, KEL::kLoadReadError, ""},
        // An empty file some writers store as deflated with no data at all.
        {"deflated, no data, declared empty", {"m", Z_DEFLATED, "", 0, 0}, KEL::kLoadOk, ""},
        {"deflated, no data, declared 1", {"m", Z_DEFLATED, "", 1, Crc("a")}, KEL::kLoadReadError, ""},
        // Bytes after the end of the stream are not the entry's data.
        {"deflated, bytes after the stream", {"m", Z_DEFLATED, Deflate(run) + "tail", 65536, Crc(run)},
         KEL::kLoadOk, run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteArchive("built.zip", BuildZip({c.member}));
        std::string bytes = "untouched";
        EXPECT_EQ(Load("built.zip", "m", "", &bytes), c.result);
        // On failure the string still reads "untouched" and the expected bytes are not used, so
        // the content is compared only after a success.
        if (c.result == KEL::kLoadOk) {
            EXPECT_TRUE(bytes == c.bytes);
        }
    }
}

// A read goes straight to the directory record its entry was mounted with:
// damage to the records before it does not stop it.
TEST_F(ZipTest, ReadsGoStraightToTheRecordRememberedAtMount)
{
    const std::string run(5000, 'r');
    WriteArchive("three.zip",
                 BuildZip({Stored("one.txt", "first"), Deflated("two.txt", run), Stored("three.txt", "third")}));
    KEL::KCResourceRepository repository;
    ASSERT_EQ(repository.Mount("three.zip"), 1);

    std::string zip = ReadArchive("three.zip");
    const std::string record("PK\x01\x02", 4);
    // Starts one byte after the first record's signature, which makes this the second directory
    // record, that of "two.txt".
    const size_t second = zip.find(record, zip.find(record) + 1);
    ASSERT_NE(second, std::string::npos);
    // Changes the third byte of the signature, so this record is no longer recognised. Walking the
    // directory from the start would stop here and lose "three.txt" too. The length stays the
    // same, so the positions remembered at mount still hold.
    zip[second + 2] = '\x09';
    WriteArchive("three.zip", zip);

    struct Case {
        const char* key;
        const char* bytes; // null: nothing can be read
    };
    for (const Case& c : {Case{"three.zip three.txt", "third"}, Case{"three.zip one.txt", "first"},
                          Case{"three.zip two.txt", nullptr}}) {
        SCOPED_TRACE(c.key);
        int size = -1;
        const void* data = repository.GetData(c.key, &size);
        if (!c.bytes) {
            EXPECT_EQ(data, nullptr);
            continue;
        }
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<size_t>(size)), c.bytes);
        repository.Release(data);
    }
    // Two entries were loaded and released; the one with the damaged record never held data.
    EXPECT_EQ(repository.CollectGarbage(), 2);
}

// The remembered record is checked by name: an archive rewritten after its
// mount is still read by name, and of two entries of one name the first in
// the directory is the one read.
TEST_F(ZipTest, TheEntryNameDecidesWhatIsRead)
{
    WriteArchive("swap.zip", BuildZip({Stored("a.txt", "alpha"), Stored("b.txt", "beta"),
                                       Stored("dup.txt", "first"), Deflated("dup.txt", "second")}));
    KEL::KCResourceRepository repository;
    ASSERT_EQ(repository.Mount("swap.zip"), 1);

    // Reads one entry and gives its bytes, or "(null)" when there is no data. The bytes are copied
    // before the release, and the collection drops the loaded data, so the next call has to read
    // the archive again and sees a rewritten file.
    auto read = [&](const std::string& key) {
        int size = -1;
        const void* data = repository.GetData(key, &size);
        std::string bytes = data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : "(null)";
        repository.Release(data);
        repository.CollectGarbage();
        return bytes;
    };
    EXPECT_EQ(read("swap.zip dup.txt"), "first");
    EXPECT_EQ(read("swap.zip b.txt"), "beta");

    // The new archive moves every name to another place: "a.txt" goes from first to last and
    // "b.txt" from second to first. A record remembered by position alone would now give the
    // content of a different entry.
    WriteArchive("swap.zip", BuildZip({Deflated("b.txt", "BETA, rewritten and longer"), Stored("dup.txt", "new"),
                                       Stored("a.txt", "ALPHA")}));
    EXPECT_EQ(read("swap.zip a.txt"), "ALPHA");
    EXPECT_EQ(read("swap.zip b.txt"), "BETA, rewritten and longer");
    EXPECT_EQ(read("swap.zip dup.txt"), "new");

    // "a.txt" is gone, and the record remembered for it must not deliver "only b" in its place.
    WriteArchive("swap.zip", BuildZip({Stored("b.txt", "only b")}));
    EXPECT_EQ(read("swap.zip a.txt"), "(null)");
    EXPECT_EQ(read("swap.zip b.txt"), "only b");
}
