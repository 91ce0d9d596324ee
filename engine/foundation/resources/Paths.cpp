#include "engine/foundation/resources/Paths.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/resources/PackedFile.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/platform/System.h"

#include <minizip/unzip.h>
#include <minizip/crypt.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <new>
#include <vector>

namespace KEL {

namespace {

std::string WithForwardSlashes(std::string path)
{
    ReplaceAll(path, "\\", "/");
    return path;
}

std::string CurrentDirectory()
{
    char buffer[1025] = {};
    if (!getcwd(buffer, sizeof buffer - 1))
        return ".";
    return buffer;
}

// "folder" + "/" + "name", without doubling a separator that is there.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Closes the archive on every way out.
struct ZipArchive {
    explicit ZipArchive(const std::string& path) : handle(unzOpen64(path.c_str())) {}
    ~ZipArchive()
    {
        if (handle)
            unzClose(handle);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    unzFile handle;
};

// The current entry's directory record and exact name (names are not cut
// at any fixed length).
bool CurrentZipEntry(unzFile zip, unz_file_info64& info, std::string& name)
{
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name.assign(info.size_filename, '\0');
    if (info.size_filename == 0)
        return true;
    return unzGetCurrentFileInfo64(zip, &info, name.data(), info.size_filename, nullptr, 0,
                                   nullptr, 0) == UNZ_OK;
}

// The directory's sizes are checked against what the archive can hold
// before anything is allocated: a stored entry is no larger than its data,
// a deflated one at most 1032 times its data (deflate's limit).
bool ZipSizesPlausible(const unz_file_info64& info, uint64_t archiveSize)
{
    const uint64_t packed = info.compressed_size;
    const uint64_t unpacked = info.uncompressed_size;
    if (unpacked > kMaxResourceSize || packed > archiveSize)
        return false;
    if (info.compression_method == 0)
        return unpacked <= packed;
    return unpacked <= packed * 1032 + 1032;
}

// Reads an entry that is not encrypted; minizip inflates it and checks
// its CRC when it is closed.
bool ReadPlainZipEntry(unzFile zip, unsigned char* out, uint64_t size)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    bool complete = true;
    uint64_t got = 0;
    while (complete && got < size) {
        const uint64_t want = std::min<uint64_t>(size - got, 1u << 30);
        const int n = unzReadCurrentFile(zip, out + got, static_cast<unsigned>(want));
        if (n <= 0)
            complete = false;
        else
            got += static_cast<uint64_t>(n);
    }
    // The stream must end where the directory says, and the CRC must hold.
    unsigned char extra = 0;
    if (complete && unzReadCurrentFile(zip, &extra, 1) != 0)
        complete = false;
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        complete = false;
    return complete;
}

// Decrypts and inflates a chunk of an encrypted entry's data into the
// output window [out, out + capacity).
class ZipDecryptor {
public:
    ZipDecryptor(const std::string& password, bool deflated, unsigned char* out, uint64_t capacity)
        : deflated_(deflated), out_(out), capacity_(capacity)
    {
        const z_crc_t* table = get_crc_table();
        for (int i = 0; i < 256; ++i)
            table_[i] = table[i];
        init_keys(password.c_str(), keys_, table_);
        ready_ = !deflated_ || inflateInit2(&inflater_, -MAX_WBITS) == Z_OK;
    }
    ~ZipDecryptor()
    {
        if (deflated_ && ready_)
            inflateEnd(&inflater_);
    }
    ZipDecryptor(const ZipDecryptor&) = delete;
    ZipDecryptor& operator=(const ZipDecryptor&) = delete;

    bool Feed(unsigned char* data, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            zdecode(keys_, table_, data[i]);
        // The first twelve bytes are the encryption header.
        const size_t skip = std::min<size_t>(headerLeft_, length);
        headerLeft_ -= skip;
        return deflated_ ? Inflate(data + skip, length - skip) : Copy(data + skip, length - skip);
    }

    // True when everything arrived: exactly the expected size, the whole
    // deflate stream, and the CRC the directory gives.
    bool Finished(uint64_t size, uint32_t crc) const
    {
        return ready_ && headerLeft_ == 0 && written_ == size && (!deflated_ || ended_) &&
               Crc(size) == crc;
    }

private:
    bool Copy(const unsigned char* data, size_t length)
    {
        if (length > capacity_ - written_)
            return false;
        std::memcpy(out_ + written_, data, length);
        written_ += length;
        return true;
    }

    bool Inflate(unsigned char* data, size_t length)
    {
        if (!ready_)
            return false;
        inflater_.next_in = data;
        inflater_.avail_in = static_cast<uInt>(length);
        while (inflater_.avail_in > 0 && !ended_) {
            const uint64_t room = std::min<uint64_t>(capacity_ - written_, 1u << 30);
            inflater_.next_out = out_ + written_;
            inflater_.avail_out = static_cast<uInt>(room);
            const int result = inflate(&inflater_, Z_NO_FLUSH);
            written_ += room - inflater_.avail_out;
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK)
                return false;
        }
        return true;
    }

    uint32_t Crc(uint64_t size) const
    {
        uLong crc = crc32(0, nullptr, 0);
        for (uint64_t done = 0; done < size;) {
            const uint64_t part = std::min<uint64_t>(size - done, 1u << 30);
            crc = crc32(crc, out_ + done, static_cast<uInt>(part));
            done += part;
        }
        return static_cast<uint32_t>(crc);
    }

    unsigned long table_[256] = {};
    unsigned long keys_[3] = {};
    z_stream inflater_ {};
    bool deflated_;
    bool ready_ = false;
    bool ended_ = false;
    unsigned char* out_;
    uint64_t capacity_;
    uint64_t written_ = 0;
    size_t headerLeft_ = 12;
};

// Reads an entry protected with the traditional ZIP password scheme. The
// installed minizip is built without decryption, so the entry is read raw
// and decrypted with minizip's own crypt.h; a wrong password shows as a
// broken stream or a CRC mismatch.
bool ReadEncryptedZipEntry(unzFile zip, const unz_file_info64& info, const std::string& password,
                           unsigned char* out)
{
    const uint64_t size = info.uncompressed_size;
    if (password.empty() || (info.compression_method != 0 && info.compression_method != Z_DEFLATED))
        return false;
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK)
        return false;
    // One byte of room beyond the size shows a stream that runs over.
    ZipDecryptor decryptor(password, method == Z_DEFLATED, out, size + 1);
    std::vector<unsigned char> chunk(1 << 16);
    bool complete = true;
    for (;;) {
        const int n = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0)
            complete = false;
        if (n <= 0 || !complete)
            break;
        if (!decryptor.Feed(chunk.data(), static_cast<size_t>(n))) {
            complete = false;
            break;
        }
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        complete = false;
    return complete && decryptor.Finished(size, static_cast<uint32_t>(info.crc));
}

uint64_t FileLength(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool MatchesExtension(const std::string& name, const std::string& extension)
{
    if (extension == "*")
        return true;
    const std::string suffix = "." + extension;
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

KCPaths::KCPaths()
{
    std::string start = WithForwardSlashes(CurrentDirectory());
    if (!start.empty() && start.back() == '/')
        start.pop_back();
    basePath_ = start + "/";
    resourcesPath_ = start + "/Resources/";
    if (GetPathKind(resourcesPath_) == kPathMissing) {
        CreateDirectoryPath(resourcesPath_);
        FireSlot(AppResourceError);
    }
    if (chdir(resourcesPath_.c_str()) == 0)
        currentPath_ = resourcesPath_;
}

KCPaths& GetPaths()
{
    static KCPaths paths;
    return paths;
}

int KCPaths::LoadResourceData(KCResourceEntry& entry) const
{
    const std::string container = JoinPath(resourcesPath_, entry.GetContainer());
    switch (GetPathKind(container)) {
    case kPathFolder:
        return LoadFolderFile(entry, container);
    case kPathFile:
        return LoadZipEntry(entry, container);
    default:
        return kLoadNotFound;
    }
}

int KCPaths::LoadFolderFile(KCResourceEntry& entry, const std::string& folder) const
{
    KCPackedFile file;
    if (!file.Open(JoinPath(folder, entry.GetName())))
        return kLoadOpenError;
    const uint64_t size = file.GetDataSize();
    if (size > kMaxResourceSize)
        return kLoadReadError;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size + 1]);
    if (!bytes || !file.ReadAll(bytes.get()))
        return kLoadReadError;
    bytes[size] = 0;
    entry.StoreBytes(bytes.release(), static_cast<int>(size + 1));
    return kLoadOk;
}

int KCPaths::LoadZipEntry(KCResourceEntry& entry, const std::string& archive) const
{
    if (entry.GetName().empty())
        return kLoadOk;
    ZipArchive zip(archive);
    if (!zip.handle || unzGoToFirstFile(zip.handle) != UNZ_OK)
        return kLoadNotFound;

    unz_file_info64 info {};
    std::string name;
    for (;;) {
        if (!CurrentZipEntry(zip.handle, info, name))
            return kLoadNotFound;
        if (name == entry.GetName())
            break;
        if (unzGoToNextFile(zip.handle) != UNZ_OK)
            return kLoadNotFound;
    }
    if (!ZipSizesPlausible(info, FileLength(archive)))
        return kLoadReadError;

    const uint64_t size = info.uncompressed_size;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size + 1]);
    if (!bytes)
        return kLoadReadError;
    // An entry that cannot be read with the password nor without it is a
    // read error, never an empty success.
    const bool encrypted = (info.flag & 1) != 0;
    const bool complete = encrypted ? ReadEncryptedZipEntry(zip.handle, info, entry.GetPassword(), bytes.get())
                                    : ReadPlainZipEntry(zip.handle, bytes.get(), size);
    if (!complete)
        return kLoadReadError;
    bytes[size] = 0;
    entry.StoreBytes(bytes.release(), static_cast<int>(size));
    return kLoadOk;
}

void KCPaths::FreeResourceData(KCResourceEntry& entry)
{
    entry.FreeBytes();
}

bool CreateDirectoryPath(const std::string& path)
{
    if (GetPathKind(path) == kPathFolder)
        return true;
    const std::string normal = WithForwardSlashes(path);
    std::string prefix;
    for (const std::string& piece : SplitString(normal, '/', false)) {
        prefix += piece;
        if (prefix != "/" && GetPathKind(prefix) == kPathMissing &&
            mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return GetPathKind(normal) == kPathFolder;
}

const char* GetAppDataFolder()
{
    static const std::string folder = [] {
        std::string path = Platform::GetUserDataFolder().string();
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }();
    return folder.empty() ? nullptr : folder.c_str();
}

int GetPathKind(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return kPathMissing;
    if (S_ISDIR(st.st_mode))
        return kPathFolder;
    return kPathFile;
}

int GetFileMagic(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    unsigned char head[3] = {};
    size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got == sizeof head && head[0] == 'P' && head[1] == 'K' && head[2] == 3)
        return kZipMagic;
    return 0;
}

void ListZipArchive(const std::string& archive, std::vector<std::string>& names)
{
    if (GetFileMagic(archive) != kZipMagic)
        return;
    ZipArchive zip(archive);
    if (!zip.handle || unzGoToFirstFile(zip.handle) != UNZ_OK)
        return;
    unz_file_info64 info {};
    std::string name;
    do {
        if (!CurrentZipEntry(zip.handle, info, name))
            return;
        names.push_back(name);
    } while (unzGoToNextFile(zip.handle) == UNZ_OK);
}

void ListDirectory(const std::string& folder, std::vector<std::string>& names, int what,
                   const std::string& extension)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> found;
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == ".." || !MatchesExtension(name, extension))
            continue;
        const int kind = GetPathKind(JoinPath(folder, name));
        if ((what == 0 && kind == kPathFile) || (what == 1 && kind == kPathFolder))
            found.push_back(name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
}

} // namespace KEL
