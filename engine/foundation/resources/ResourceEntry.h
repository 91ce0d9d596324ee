#pragma once
// One resource known to the repository: a file of a mounted folder or an
// entry of a mounted ZIP archive, and whatever it has been loaded as.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace pugi {
class xml_document;
}

namespace KEL {

class KCTexture;
class KCSound;

// What an entry's data pointer holds.
enum KEResourceKind : int {
    kResourceNothing = 0,
    kResourceRawBytes = 1,     // loaded, not yet handed out or converted
    kResourceTexture = 2,
    kResourceSound = 3,
    kResourceXml = 4,
    kResourceRawHandedOut = 5, // raw bytes given to a caller by GetData
};

// Where an archive entry's record lies in the archive's central directory,
// taken when the archive is mounted so that a read goes straight to it.
struct KSZipPosition {
    uint64_t directoryOffset = 0; // of the record, from the archive's start
    uint64_t fileNumber = 0;      // the record's index in the directory
};

class KCResourceEntry {
public:
    // Name: the file name in its folder or the entry name in its archive.
    // Container: the folder or archive relative to the resources path,
    // empty for the resources folder itself. Password: for archives only.
    explicit KCResourceEntry(std::string name, std::string container = {},
                             std::string password = {});
    // Frees what is still loaded.
    ~KCResourceEntry();
    KCResourceEntry(const KCResourceEntry&) = delete;
    KCResourceEntry& operator=(const KCResourceEntry&) = delete;

    const std::string& GetName() const { return name_; }
    const std::string& GetContainer() const { return container_; }
    const std::string& GetPassword() const { return password_; }
    int GetDataSize() const { return dataSize_; }
    void* GetData() const { return data_; }
    int GetReferenceCount() const { return referenceCount_; }
    int GetKind() const { return kind_; }
    bool IsLoaded() const { return loaded_; }
    bool IsMarkedForRemoval() const { return markedForRemoval_; }

    // Gives back what the entry holds, by its kind, when nothing refers to
    // it any more (count 0 or below) and it is loaded. True when released.
    bool Release();
    // Marks the entry for removal with its folder; true when it is not
    // loaded, so that it can be deleted at once.
    bool MarkForRemoval();
    void AddReference() { ++referenceCount_; }
    // True when the count has fallen to 0 or below.
    bool DropReference() { return --referenceCount_ <= 0; }

    // Raw bytes as the file layer loaded them (kind 1), a fresh load with
    // no references. The entry owns them: they were allocated with new[].
    void StoreBytes(unsigned char* bytes, int size);
    // Frees raw bytes of kind 1 or 5 and leaves the entry unloaded.
    void FreeBytes();
    // Kind 1 becomes kind 5: the bytes are handed out.
    void MarkHandedOut();
    // The conversions of the repository. Each replaces kind 1 and takes
    // over the object.
    void StoreTexture(KCTexture* texture);
    // The sound plays from the entry's bytes, which stay alive with it.
    void StoreSound(KCSound* sound);
    void StoreDocument(pugi::xml_document* document);

    // Raw bytes of the current load (kind 1 or 5), or the bytes a sound
    // plays from (kind 3); null otherwise.
    unsigned char* GetBytes() const { return bytes_; }

    // The entry's directory record in its archive, as found at mount; null
    // for folder files and before the archive is mounted.
    const KSZipPosition* GetZipPosition() const { return zipPosition_ ? &*zipPosition_ : nullptr; }
    void SetZipPosition(const KSZipPosition& position) { zipPosition_ = position; }

    // Runs when the entry is about to remove its sound from the sound
    // device, while the sound's bytes are still alive. Tests use it to put
    // the sound thread's work at that moment; nothing else sets it.
    void SetSoundRemovalHook(std::function<void()> hook) { soundRemovalHook_ = std::move(hook); }

private:
    void ReleaseByKind();
    void Clear();

    std::string name_;
    std::string container_;
    std::string password_;
    int dataSize_ = 0;
    void* data_ = nullptr;
    unsigned char* bytes_ = nullptr;
    int referenceCount_ = 0;
    int kind_ = kResourceNothing;
    bool loaded_ = false;
    bool markedForRemoval_ = false;
    std::optional<KSZipPosition> zipPosition_;
    std::function<void()> soundRemovalHook_;
};

// The entry's only links to the renderer and the sound device: the
// repository converts loaded bytes through these, and an entry's release
// gives the objects back through them.
namespace ResourceMedia {
// A texture from encoded image bytes; the type hint is the file extension.
KCTexture* CreateTexture(const void* bytes, size_t size, const std::string& typeHint);
// The renderer's stand-in for a missing texture (null without a renderer).
KCTexture* DefaultTexture();
void ReleaseTexture(KCTexture* texture);
// A sound over encoded bytes that must outlive it; decodedWhole is the
// sound record's "streamed" attribute (true: decoded into one buffer).
KCSound* CreateSound(const void* bytes, size_t size, int bufferCount, bool decodedWhole);
// Stops the sound and removes it from the device, under the sound lock.
void RemoveSound(KCSound* sound);
} // namespace ResourceMedia

} // namespace KEL
