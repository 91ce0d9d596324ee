#include "engine/foundation/resources/AtomicFile.h"

#include "engine/foundation/resources/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace KEL {

namespace {

// Writes every byte, also across short writes and interrupted calls.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A new file at path with the bytes, flushed to the disk. Whatever had the
// name (a temporary file left by an interrupted save, or a symbolic link,
// which is removed, never followed) goes first.
bool WriteFlushedFile(const std::string& path, const char* data, size_t size)
{
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (!ok)
        unlink(path.c_str());
    return ok;
}

bool FlushFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        out.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return ok;
}

// Makes path.bak a copy of the file at path. The new copy is made under a
// temporary name and renamed over the old .bak, so at every instant one
// whole .bak exists (once there has been one). A hard link costs nothing;
// where the file system has none, the bytes are copied.
void KeepBackup(const std::string& path)
{
    const std::string backup = path + kBackupSuffix;
    const std::string staging = backup + kSaveTempSuffix;
    unlink(staging.c_str());
    bool staged = link(path.c_str(), staging.c_str()) == 0;
    if (!staged) {
        std::string bytes;
        staged = ReadWholeFile(path, bytes) && WriteFlushedFile(staging, bytes.data(), bytes.size());
    }
    if (staged && rename(staging.c_str(), backup.c_str()) != 0)
        unlink(staging.c_str());
}

// The folder part of a path made by JoinFolderAndName.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string JoinFolderAndName(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string SaveFileAtomically(const std::string& folder, const std::string& name, const std::string& bytes)
{
    // An empty folder would put the file in whatever the current directory
    // is; there is nowhere to write.
    if (folder.empty() || name.empty() || !CreateDirectoryPath(folder))
        return std::string();
    const std::string path = JoinFolderAndName(folder, name);
    const std::string temp = path + kSaveTempSuffix;
    if (!WriteFlushedFile(temp, bytes.data(), bytes.size()))
        return std::string();
    // Keeping the previous copy may fail (a full disk); the save itself
    // still replaces the file whole, and an older .bak stays.
    if (IsRegularFile(path))
        KeepBackup(path);
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return std::string();
    }
    // The rename is done; flushing the folder makes it last across a power
    // cut. Were that flush to fail, the file still holds the new bytes.
    FlushFolder(FolderOf(path));
    return path;
}

std::string SetDamagedFileAside(const std::string& path, const std::string& suffix)
{
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = path + (n == 1 ? suffix : suffix + "-" + std::to_string(n));
        // A link never replaces an existing name, so nothing set aside
        // before is lost; without links, rename once the name is free.
        if (link(path.c_str(), candidate.c_str()) == 0) {
            if (unlink(path.c_str()) == 0) {
                FlushFolder(FolderOf(path));
                return candidate;
            }
            unlink(candidate.c_str());
            return std::string();
        }
        if (errno == EEXIST)
            continue;
        struct stat info {};
        if (lstat(candidate.c_str(), &info) == 0)
            continue;
        if (rename(path.c_str(), candidate.c_str()) == 0) {
            FlushFolder(FolderOf(path));
            return candidate;
        }
        return std::string();
    }
    return std::string();
}

} // namespace KEL
