/*
 * Turns a resource entry's container and name into bytes in memory, and supplies the path tests
 * and listings that mounting rests on. Loading looks at the container on disk first: a folder
 * leads to KCPackedFile, a file to KCZipArchive, and on success the bytes end up owned by the
 * entry through StoreBytes. Failures come back as kLoad codes. Building the paths object changes
 * the process's current directory, so the moment of the first GetPaths call matters to code that
 * uses relative paths.
 */
#include "engine/foundation/resources/Paths.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/resources/PackedFile.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "engine/foundation/resources/ZipArchive.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/platform/System.h"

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
    // getcwd is offered 1024 bytes, terminator included, so a path of more than 1023 characters
    // makes it fail and "." is returned.
    char buffer[1025] = {};
    if (!getcwd(buffer, sizeof buffer - 1))
        return ".";
    return buffer;
}

// "folder" + "/" + "name", without doubling a separator that is there.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An entry of the resources folder itself has an empty container; joining it gives the
    // resources path unchanged, still with its trailing '/'.
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool MatchesExtension(const std::string& name, const std::string& extension)
{
    if (extension == "*")
        return true;
    // The dot belongs to the suffix: "png" matches "a.png" but not "apng". The size test comes
    // first because the subtraction would wrap for a name shorter than the suffix. Case matters.
    const std::string suffix = "." + extension;
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

KCPaths::KCPaths()
{
    // The trailing separator is dropped so that the root works too: "/" becomes an empty start,
    // giving "/" and "/Resources/", while "/games/kel" gives "/games/kel/" and
    // "/games/kel/Resources/".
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
    if (!IsConfinedName(entry.GetContainer()))
        return kLoadNotFound;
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
    if (!IsConfinedName(entry.GetName()))
        return kLoadNotFound;
    KCPackedFile file;
    if (!file.Open(JoinPath(folder, entry.GetName())))
        return kLoadOpenError;
    const uint64_t size = file.GetDataSize();
    // The size may come straight from a packed header, so it is bounded before the allocation. The
    // bound also keeps size + 1 (at most 268435457) within the int that StoreBytes takes.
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
    // Reports success with nothing stored, which is why LoadBytes in the repository also tests
    // IsLoaded.
    if (entry.GetName().empty())
        return kLoadOk;
    KCZipArchive zip(archive);
    if (!zip.IsOpen())
        return kLoadNotFound;
    std::unique_ptr<unsigned char[]> bytes;
    uint64_t size = 0;
    const int result = zip.Read(entry.GetName(), entry.GetZipPosition(), entry.GetPassword(), bytes, size);
    if (result == kLoadOk)
        entry.StoreBytes(bytes.release(), static_cast<int>(size));
    return result;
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
        // EEXIST is accepted because another process may create the folder between the test and
        // mkdir. A plain file in the way is not caught here but by a later mkdir or the final
        // test.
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
        // The size test keeps a bare "/" from being stripped to an empty string, which would be
        // returned as null.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }();
    return folder.empty() ? nullptr : folder.c_str();
}

int GetPathKind(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link as
    // missing. Any other stat failure also counts as missing.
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

void ListZipArchive(const std::string& archive, std::vector<std::string>& names,
                    std::vector<KSZipPosition>* positions)
{
    if (GetFileMagic(archive) != kZipMagic)
        return;
    KCZipArchive zip(archive);
    zip.List(names, positions);
}

bool IsConfinedName(const std::string& name)
{
    if (name.empty())
        return true;
    if (name.front() == '/' || name.front() == '\\')
        return false;
    std::string normal = name;
    ReplaceAll(normal, "\\", "/");
    // Whole components are compared, so "a..b" is accepted while "x/../y" and "x\..\y" are
    // refused.
    for (const std::string& piece : SplitString(normal, '/', true)) {
        if (piece == "..")
            return false;
    }
    return true;
}

void ListDirectory(const std::string& folder, std::vector<std::string>& names, int what,
                   const std::string& extension)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    // Collected apart from names so that the sort, needed because readdir promises no order,
    // leaves the caller's earlier names where they are.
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
