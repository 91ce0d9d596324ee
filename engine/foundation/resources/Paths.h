#pragma once
// The file layer beneath the resource repository: the start folder and its
// Resources folder (which becomes the current directory), folder creation,
// path tests, folder and ZIP listings, and loading one resource's bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace KEL {

class KCResourceEntry;
struct KSZipPosition;

// Result codes of loading a resource.
constexpr int kLoadOk = 1;
constexpr int kLoadReadError = -109;   // short read, bad stream, size mismatch
constexpr int kLoadOpenError = -108;   // a folder file that cannot be opened
constexpr int kLoadNotFound = -1;      // missing folder, file, archive or entry

// GetFileMagic of a ZIP archive: "PK\3" read as a little-endian number.
constexpr int kZipMagic = 0x34B50;

// Path kinds of GetPathKind.
constexpr int kPathMissing = 0;
constexpr int kPathFile = 1;
constexpr int kPathFolder = 2;

class KCPaths {
public:
    // Takes the current directory as the start folder, creates its
    // Resources folder when missing and makes that the current directory.
    KCPaths();

    // The start folder with '/' separators and a trailing '/'.
    const std::string& GetBasePath() const { return basePath_; }
    // The start folder followed by "/Resources/".
    const std::string& GetResourcesPath() const { return resourcesPath_; }
    // The resources path once it is the current directory (else empty).
    const std::string& GetCurrentPath() const { return currentPath_; }

    // Loads the entry's bytes from its folder file or archive entry:
    // kLoadOk, kLoadOpenError, kLoadReadError or kLoadNotFound. A folder
    // file gets one zero byte appended, counted in its size; a ZIP entry
    // does not. A container or folder-file name that is not confined
    // (IsConfinedName) is never joined to a path: kLoadNotFound.
    int LoadResourceData(KCResourceEntry& entry) const;
    // Frees the raw bytes of an entry of kind 1 or 5.
    static void FreeResourceData(KCResourceEntry& entry);

private:
    int LoadFolderFile(KCResourceEntry& entry, const std::string& folder) const;
    int LoadZipEntry(KCResourceEntry& entry, const std::string& archive) const;

    std::string basePath_;
    std::string resourcesPath_;
    std::string currentPath_;
};

// The paths object, built on first use and kept to the process's end.
KCPaths& GetPaths();

// Creates every missing folder of the path ('\' counts as '/'). True when
// the whole path exists as a folder afterwards.
bool CreateDirectoryPath(const std::string& path);

// The user's application-data folder without a trailing separator (the
// platform's user data folder: $XDG_DATA_HOME, else ~/.local/share), read
// once, or null when it cannot be told.
const char* GetAppDataFolder();

// kPathMissing, kPathFile or kPathFolder.
int GetPathKind(const std::string& path);

// -1 when the file cannot be opened, kZipMagic for a ZIP archive, else 0.
int GetFileMagic(const std::string& path);

// Appends the name of every entry of the archive, in archive order (with
// its inner path), when the file is a ZIP archive; with positions, also
// where each entry's directory record lies, one for each name.
void ListZipArchive(const std::string& archive, std::vector<std::string>& names,
                    std::vector<KSZipPosition>* positions = nullptr);

// True when a name can be joined to a folder without leaving it: it does
// not start with a separator and has no ".." component ('/' and '\' both
// separate). Empty names are confined.
bool IsConfinedName(const std::string& name);

// Appends, in byte order, the names in the folder that match "*." +
// extension ("*" matches every name): files when what is 0, folders when
// it is 1. "." and ".." never appear.
void ListDirectory(const std::string& folder, std::vector<std::string>& names, int what,
                   const std::string& extension);

} // namespace KEL
