/*
 * Keeps an index of resources by name and hands out shared, reference-counted objects made from
 * them. Mounting only records names; bytes are read at the first request, converted to the form
 * asked for and kept in the entry, so later requests get the same pointer. Giving a pointer back
 * only lowers a count, and the freeing is left to CollectGarbage or to the repository's
 * destruction. An entry holds one form at a time and refuses requests for another until it is
 * unloaded. lastHit_ is a bare pointer into the index, so it is cleared before entries are
 * deleted.
 */
#include "engine/foundation/resources/ResourceRepository.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/platform/MessageBox.h"

#include "kel_generated/ArchivePassword.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace KEL {

KCResourceRepository* gResourceRepository = nullptr;

namespace {

// Takes the text after the last dot, used as the texture type hint: "menu.bg.png" gives "png", and
// a name without a dot gives an empty string.
std::string Extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

template <typename Map>
KCResourceEntry* FindIn(Map& entries, const std::string& name)
{
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second.get();
}

// Container and password count only when the entry is new; an existing one is returned untouched,
// with its data and references. The map owns the entry through a unique_ptr, so the reference
// stays valid while further names are added.
KCResourceEntry& AddEntry(std::map<std::string, std::unique_ptr<KCResourceEntry>>& entries,
                          const std::string& name, const std::string& container, const std::string& password)
{
    auto it = entries.find(name);
    if (it == entries.end())
        it = entries.emplace(name, std::make_unique<KCResourceEntry>(name, container, password)).first;
    return *it->second;
}

} // namespace

const std::string& ArchivePasswordSetting()
{
    // The length is passed explicitly, so a zero byte inside the array would not cut the string
    // short; the array's last byte is left out.
    static const std::string password(reinterpret_cast<const char*>(kArchivePasswordBytes),
                                      sizeof kArchivePasswordBytes - 1);
    return password;
}

KCResourceRepository::KCResourceRepository() = default;

// Deleting the entries releases whatever is still loaded, regardless of reference counts, so
// pointers handed out earlier die here. Textures and sounds are given back only while gRenderer
// and gSoundDevice are set.
KCResourceRepository::~KCResourceRepository() = default;

int KCResourceRepository::Mount(const char* name)
{
    if (!name)
        return -1;
    if (*name == '\0')
        return MountMain();
    // MountFolder appends the name to the resources path as it stands, so this test is what keeps
    // a mount inside that folder. Unmount needs no such test because it only compares names.
    if (!IsConfinedName(name))
        return -1;
    return MountFolder(name);
}

int KCResourceRepository::MountMain()
{
    std::vector<std::string> files;
    ListDirectory(GetPaths().GetResourcesPath(), files, 0, "*");
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        // A name already known, even from a mounted folder, is not added again. FindBare searches
        // the main entries first, so adding it would change which file an existing bare key
        // reaches.
        if (!FindBare(*it))
            AddEntry(mainEntries_, *it, std::string(), std::string());
    }
    if (files.empty())
        return 0;
    FireSlot(AppResourceError);
    return 1;
}

int KCResourceRepository::MountFolder(const std::string& name)
{
    const std::string path = GetPaths().GetResourcesPath() + name;
    std::vector<std::string> names;
    std::vector<KSZipPosition> positions;
    switch (GetPathKind(path)) {
    case kPathFile:
        ListZipArchive(path, names, &positions);
        break;
    case kPathFolder:
        ListDirectory(path, names, 0, "*");
        break;
    default:
        break;
    }
    // Covers a missing path, an empty folder and a file that is not a ZIP archive, since
    // ListZipArchive adds no names for the last.
    if (names.empty())
        return -1;

    KCResourceFolder* folder = FindFolder(name);
    // Only the counts are compared: 3 entries against 3 names ends here, while against 4 names the
    // loop below goes on to add what is new.
    if (folder && folder->entries.size() == names.size())
        return kAlreadyMounted;
    if (!folder) {
        folders_.push_back(std::make_unique<KCResourceFolder>());
        folder = folders_.back().get();
        folder->name = name;
        folder->password = password_;
    }
    // A folder mounted again after its files changed gains the new names;
    // the entries it has keep their data and references. An archive entry
    // takes the directory record of the first entry of its name (visited
    // last here), which a read by walking would find.
    for (size_t i = names.size(); i-- > 0;) {
        // For an archive listing a, b, a the index runs 2, 1, 0: a first gets position 2 and is
        // then overwritten with position 0. Plain folders leave positions empty, so their entries
        // get none.
        KCResourceEntry& entry = AddEntry(folder->entries, names[i], name, password_);
        if (i < positions.size())
            entry.SetZipPosition(positions[i]);
    }
    return 1;
}

bool KCResourceRepository::Unmount(const char* name)
{
    if (!name)
        return true;
    if (*name == '\0')
        return UnmountMain();
    return UnmountFolder(name);
}

bool KCResourceRepository::UnmountMain()
{
    // Cleared up front because any of the erasures below may delete the entry it points to. Loaded
    // entries stay, marked, until CollectGarbage can release them; callers may still hold their
    // data.
    lastHit_ = nullptr;
    for (auto it = mainEntries_.begin(); it != mainEntries_.end();) {
        if (it->second->MarkForRemoval())
            it = mainEntries_.erase(it);
        else
            ++it;
    }
    return mainEntries_.empty();
}

bool KCResourceRepository::UnmountFolder(const std::string& name)
{
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
        KCResourceFolder& folder = **it;
        if (folder.name != name)
            continue;
        folder.unmountRequested = true;
        bool anyLoaded = false;
        for (auto& [entryName, entry] : folder.entries) {
            if (!entry->MarkForRemoval()) {
                anyLoaded = true;
                break;
            }
        }
        if (!anyLoaded) {
            // The remembered entry may belong to this folder, and erasing the folder deletes its
            // entries.
            lastHit_ = nullptr;
            folders_.erase(it);
        }
        return true;
    }
    return true;
}

KCResourceFolder* KCResourceRepository::FindFolder(const std::string& name)
{
    for (auto& folder : folders_) {
        if (folder->name == name)
            return folder.get();
    }
    return nullptr;
}

KCResourceEntry* KCResourceRepository::FindBare(const std::string& name)
{
    if (KCResourceEntry* entry = FindIn(mainEntries_, name))
        return entry;
    for (auto& folder : folders_) {
        if (KCResourceEntry* entry = FindIn(folder->entries, name))
            return entry;
    }
    return nullptr;
}

KCResourceEntry* KCResourceRepository::Find(const std::string& key)
{
    // A key is either "name" or "folder name". "ui logo.png" looks for logo.png in the mounted
    // folder ui, with no search elsewhere if it is absent there. When no folder ui is mounted, the
    // whole key is tried as a file name containing a space. Three or more pieces find nothing.
    const auto pieces = SplitString(key, ' ', true);
    KCResourceEntry* found = nullptr;
    if (pieces.size() == 2) {
        if (KCResourceFolder* folder = FindFolder(pieces[0]))
            found = FindIn(folder->entries, pieces[1]);
        else
            found = FindBare(key);
    } else if (pieces.size() == 1) {
        found = FindBare(pieces[0]);
    }
    if (found)
        lastHit_ = found;
    return found;
}

KCResourceEntry* KCResourceRepository::EntryFor(const std::string& key, int kind)
{
    KCResourceEntry* entry = Find(key);
    // An unloaded entry suits any kind, since the caller is about to load it. A loaded one must
    // already hold the wanted kind, because its data pointer is cast without further checks.
    if (!entry || (entry->IsLoaded() && entry->GetKind() != kind))
        return nullptr;
    return entry;
}

bool KCResourceRepository::LoadBytes(KCResourceEntry& entry)
{
    return GetPaths().LoadResourceData(entry) == kLoadOk && entry.IsLoaded();
}

void* KCResourceRepository::GetData(const std::string& key, int* size)
{
    KCResourceEntry* entry = EntryFor(key, kResourceRawHandedOut);
    if (!entry)
        return nullptr;
    if (!entry->IsLoaded()) {
        if (!LoadBytes(*entry)) {
            FireSlot(AppResourceError);
            return nullptr;
        }
        // EntryFor accepts only handed-out bytes here, so without this change of kind the next
        // GetData for the same key would be refused.
        entry->MarkHandedOut();
    }
    entry->AddReference();
    // For a folder file the size counts the zero byte added by the loader: a 10-byte file reports
    // 11. A ZIP entry reports its plain size.
    if (size)
        *size = entry->GetDataSize();
    return entry->GetData();
}

KCTexture* KCResourceRepository::GetTexture(const std::string& key)
{
    KCResourceEntry* entry = EntryFor(key, kResourceTexture);
    if (!entry)
        return ResourceMedia::DefaultTexture();
    if (!entry->IsLoaded()) {
        if (!LoadBytes(*entry))
            return ResourceMedia::DefaultTexture();
        KCTexture* created = ResourceMedia::CreateTexture(
            entry->GetBytes(), static_cast<size_t>(entry->GetDataSize()), Extension(entry->GetName()));
        if (!created)
            created = ResourceMedia::DefaultTexture();
        if (!created) {
            // No renderer: nothing to hand out or to count.
            KCPaths::FreeResourceData(*entry);
            return nullptr;
        }
        // Frees the encoded bytes and takes over the texture, so GetBytes is null from here on.
        entry->StoreTexture(created);
    }
    KCTexture* texture = static_cast<KCTexture*>(entry->GetData());
    // An image that did not decode leaves the default texture in its entry.
    // Nobody can give that texture back (ReleaseTexture ignores it), so a
    // reference counted on it would keep the entry loaded for good and its
    // folder's unmount would never finish. Collection unloads the entry,
    // and the next request tries the image again.
    if (texture != ResourceMedia::DefaultTexture())
        entry->AddReference();
    return texture;
}

KCSound* KCResourceRepository::GetSound(const std::string& key, bool decodedWhole, int bufferCount)
{
    KCResourceEntry* entry = EntryFor(key, kResourceSound);
    if (!entry)
        return nullptr;
    if (!entry->IsLoaded()) {
        // A failed load leaves the entry unloaded, so a later request tries again.
        if (!LoadBytes(*entry))
            return nullptr;
        KCSound* sound = ResourceMedia::CreateSound(
            entry->GetBytes(), static_cast<size_t>(entry->GetDataSize()), bufferCount, decodedWhole);
        if (!sound) {
            // Without this the entry would stay loaded as raw bytes, and EntryFor would refuse
            // every later request for the sound.
            KCPaths::FreeResourceData(*entry);
            return nullptr;
        }
        // Unlike a texture or document, the sound keeps the raw bytes alive in the entry because
        // it plays from them. Later callers share this sound, so their decodedWhole and
        // bufferCount have no effect.
        entry->StoreSound(sound);
    }
    entry->AddReference();
    return static_cast<KCSound*>(entry->GetData());
}

pugi::xml_document* KCResourceRepository::GetXml(const std::string& key)
{
    KCResourceEntry* entry = EntryFor(key, kResourceXml);
    if (!entry)
        return nullptr;
    if (!entry->IsLoaded()) {
        if (!LoadBytes(*entry))
            return nullptr;
        std::unique_ptr<pugi::xml_document> document(new (std::nothrow) pugi::xml_document);
        // A failed allocation and a syntax error take the same way out: the bytes are freed and
        // the entry can be loaded afresh.
        const bool parsed =
            document && document->load_buffer(entry->GetBytes(), static_cast<size_t>(entry->GetDataSize()));
        if (!parsed) {
            KCPaths::FreeResourceData(*entry);
            return nullptr;
        }
        // load_buffer parses a copy of its own, so StoreDocument can free the raw bytes while the
        // document lives on.
        entry->StoreDocument(document.release());
    }
    entry->AddReference();
    return static_cast<pugi::xml_document*>(entry->GetData());
}

bool KCResourceRepository::ReleaseByName(const std::string& key)
{
    // The entry is found by key, so its count can drop below 0 even when nothing is loaded;
    // StoreBytes sets it back to 0 at the next load.
    if (KCResourceEntry* entry = Find(key))
        entry->DropReference();
    return false;
}

bool KCResourceRepository::ReleaseTexture(KCTexture* texture)
{
    // Several entries may hold the default texture at once, so it cannot identify one of them, and
    // GetTexture counted no reference on it.
    if (!texture || texture == ResourceMedia::DefaultTexture())
        return false;
    KCResourceEntry* entry = FindByData(texture);
    if (!entry || entry->GetKind() != kResourceTexture)
        return false;
    return entry->DropReference();
}

bool KCResourceRepository::Release(const void* data)
{
    if (!data)
        return false;
    KCResourceEntry* entry = FindByData(data);
    // Textures are turned away here so that they are given back only through ReleaseTexture, with
    // its test for the default texture.
    if (!entry || entry->GetKind() == kResourceTexture)
        return false;
    return entry->DropReference();
}

KCResourceEntry* KCResourceRepository::FindByData(const void* data)
{
    auto holds = [data](const KCResourceEntry* entry) {
        return entry && entry->IsLoaded() && entry->GetData() == data;
    };
    // Tried first to spare the full search when a pointer is given back soon after its request.
    // The entry may have been unloaded since, hence the IsLoaded test in holds.
    if (holds(lastHit_))
        return lastHit_;
    for (auto& [name, entry] : mainEntries_) {
        if (holds(entry.get()))
            return entry.get();
    }
    for (auto& folder : folders_) {
        for (auto& [name, entry] : folder->entries) {
            if (holds(entry.get()))
                return entry.get();
        }
    }
    return nullptr;
}

int KCResourceRepository::CollectGarbage()
{
    int released = 0;
    for (auto it = folders_.begin(); it != folders_.end();) {
        KCResourceFolder& folder = **it;
        for (auto& [name, entry] : folder.entries) {
            // Release acts only on a loaded entry whose count is 0 or below. The entry itself
            // stays in the folder, so its key still works and loads the file again.
            if (entry->Release())
                ++released;
        }
        if (folder.unmountRequested && folder.entries.empty()) {
            lastHit_ = nullptr;
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mainEntries_.begin(); it != mainEntries_.end();) {
        const bool wasReleased = it->second->Release();
        if (wasReleased)
            ++released;
        // An entry marked by UnmountMain was loaded at that time; once its data is released
        // nothing refers to it and it can leave the index.
        if (wasReleased && it->second->IsMarkedForRemoval()) {
            lastHit_ = nullptr;
            it = mainEntries_.erase(it);
        } else {
            ++it;
        }
    }
    return released;
}

void KCResourceRepository::WalkFolderEntries(
    const std::function<void(const KCResourceEntry&)>& visit) const
{
    // Entries of the resources folder itself are not visited. The visitor must not mount, unmount
    // or collect, since that could invalidate the iterators in use here.
    for (const auto& folder : folders_) {
        for (const auto& [name, entry] : folder->entries) {
            if (visit)
                visit(*entry);
        }
    }
}

// Returns only when the document exists; with null it shows an error naming the key and ends the
// process, so callers may use the document without a test of their own.
void CheckXmlLoaded(const pugi::xml_document* document, const std::string& key)
{
    if (document)
        return;
    const std::string text = "Ошибка загрузки \"" + key + "\".\n" +
                             "Файл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел";
    Platform::ShowMessageBox(gNativeWindow ? gNativeWindow->GetHandle() : nullptr, key, text,
                             Platform::MessageKind::Error);
    // Other threads (the loader, the sound thread) may still be running:
    // leave without running static destructors under them.
    std::fflush(nullptr);
    // _Exit is not required to write out buffered streams, which is why they are flushed just
    // before it.
    std::_Exit(-1);
}

} // namespace KEL
