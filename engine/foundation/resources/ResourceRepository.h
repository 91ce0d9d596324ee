#pragma once
// The one place where the game gets its data: every file of the mounted
// folders and ZIP archives beneath Resources, addressed by resource key,
// loaded on first request as raw bytes, a texture, a sound or an XML
// document, shared by reference count and released by collection.
#include "engine/foundation/resources/PackedFile.h"
#include "engine/foundation/resources/ResourceEntry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KEL {

// A folder or ZIP archive mounted under the name it was mounted with (a
// path relative to Resources, such as "data/share/main/other").
struct KCResourceFolder {
    std::string name;
    std::string password; // the repository's password at mount time
    std::map<std::string, std::unique_ptr<KCResourceEntry>> entries;
    bool unmountRequested = false;
};

class KCResourceRepository {
public:
    // Mount results besides 1 (mounted) and -1 (nothing there).
    static constexpr int kAlreadyMounted = -110;
    // Largest resource loaded; larger sizes in headers are read errors.
    static constexpr uint64_t kMaxResourceSize = KEL::kMaxResourceSize;

    KCResourceRepository();
    ~KCResourceRepository();
    KCResourceRepository(const KCResourceRepository&) = delete;
    KCResourceRepository& operator=(const KCResourceRepository&) = delete;

    // The password given to every archive mounted afterwards. It is never
    // logged or shown.
    void SetPassword(const std::string& password) { password_ = password; }

    // "" registers the files of Resources itself (1 when it has files,
    // else 0). Any other name mounts Resources/name as a folder or ZIP
    // archive: 1, kAlreadyMounted, or -1 when nothing is there. Names are
    // confined to Resources: absolute names and ".." are refused (-1).
    int Mount(const char* name);
    // "" unloads the main entries (true when none is left); another name
    // unmounts that folder now, or once none of its entries is loaded.
    bool Unmount(const char* name);

    // "folder file" addresses one file of one mounted folder; a bare name
    // is searched in Resources itself and then in mount order. Any other
    // key (empty, two or more spaces) finds nothing. Case-sensitive.
    KCResourceEntry* Find(const std::string& key);

    // Each getter counts one reference on success.
    // Raw bytes, or null. Bytes of a folder file end with an added zero
    // byte that the size counts. The size is stored in *size when given.
    void* GetData(const std::string& key, int* size = nullptr);
    // The texture, or the renderer's default texture when the key finds
    // nothing or loading or decoding fails. No reference is ever counted
    // on the default texture.
    KCTexture* GetTexture(const std::string& key);
    // A sound over the entry's bytes, or null. decodedWhole is the sound
    // record's "streamed" flag (true: decoded into one buffer).
    KCSound* GetSound(const std::string& key, bool decodedWhole, int bufferCount);
    // The parsed document, or null when missing or not well formed.
    pugi::xml_document* GetXml(const std::string& key);

    // Drop one reference; nothing is freed until CollectGarbage.
    bool ReleaseByName(const std::string& key);   // always false
    bool ReleaseTexture(KCTexture* texture);      // true when the count fell to 0
    bool Release(const void* data);               // bytes, sound or document

    // Releases every unreferenced loaded entry; the number released.
    int CollectGarbage();

    // Visits every entry of every mounted folder, in mount order.
    void WalkFolderEntries(const std::function<void(const KCResourceEntry&)>& visit = {}) const;

    const std::vector<std::unique_ptr<KCResourceFolder>>& GetFolders() const { return folders_; }

private:
    int MountMain();
    int MountFolder(const std::string& name);
    bool UnmountMain();
    bool UnmountFolder(const std::string& name);
    KCResourceFolder* FindFolder(const std::string& name);
    KCResourceEntry* FindBare(const std::string& name);
    // The entry of the key when it can hold the requested kind: not loaded
    // yet, or loaded as that kind.
    KCResourceEntry* EntryFor(const std::string& key, int kind);
    KCResourceEntry* FindByData(const void* data);
    bool LoadBytes(KCResourceEntry& entry);

    std::string password_;
    std::map<std::string, std::unique_ptr<KCResourceEntry>> mainEntries_;
    std::vector<std::unique_ptr<KCResourceFolder>> folders_;
    KCResourceEntry* lastHit_ = nullptr;
};

// The repository, created and deleted by the application.
extern KCResourceRepository* gResourceRepository;

// The archive password of this build (the build setting
// KEL_ARCHIVE_PASSWORD; empty unless the build sets it).
const std::string& ArchivePasswordSetting();

// Ends the process with exit code -1 after a message box naming the key
// when a required document is missing or could not be parsed.
void CheckXmlLoaded(const pugi::xml_document* document, const std::string& key);

} // namespace KEL
