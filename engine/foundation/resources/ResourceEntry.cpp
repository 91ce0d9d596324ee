#include "engine/foundation/resources/ResourceEntry.h"

#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/sound/SoundDevice.h"

#include <pugixml.hpp>

#include <utility>

namespace KEL {

namespace ResourceMedia {

KCTexture* CreateTexture(const void* bytes, size_t size, const std::string& typeHint)
{
    return gRenderer ? gRenderer->LoadTextureFromMemory(bytes, size, typeHint) : nullptr;
}

KCTexture* DefaultTexture()
{
    return gRenderer ? gRenderer->GetDefaultTexture() : nullptr;
}

void ReleaseTexture(KCTexture* texture)
{
    if (gRenderer && texture != gRenderer->GetDefaultTexture())
        gRenderer->ReleaseTexture(texture);
}

KCSound* CreateSound(const void* bytes, size_t size, int bufferCount, bool decodedWhole)
{
    return gSoundDevice ? gSoundDevice->CreateSound(bytes, size, bufferCount, decodedWhole) : nullptr;
}

void RemoveSound(KCSound* sound)
{
    // Remove stops the sound under the sound lock; once it returns, the
    // sound thread no longer reads the bytes. Without a device the sounds
    // went with it.
    if (gSoundDevice)
        gSoundDevice->Remove(sound);
}

} // namespace ResourceMedia

KCResourceEntry::KCResourceEntry(std::string name, std::string container, std::string password)
    : name_(std::move(name)), container_(std::move(container)), password_(std::move(password))
{
}

KCResourceEntry::~KCResourceEntry()
{
    if (loaded_)
        ReleaseByKind();
}

bool KCResourceEntry::Release()
{
    if (referenceCount_ > 0 || !loaded_)
        return false;
    ReleaseByKind();
    Clear();
    return true;
}

bool KCResourceEntry::MarkForRemoval()
{
    markedForRemoval_ = true;
    return !loaded_;
}

void KCResourceEntry::ReleaseByKind()
{
    switch (kind_) {
    case kResourceTexture:
        ResourceMedia::ReleaseTexture(static_cast<KCTexture*>(data_));
        break;
    case kResourceSound:
        // The sound reads these bytes while it plays: it is stopped and
        // removed first, and only then are its bytes freed.
        if (soundRemovalHook_)
            soundRemovalHook_();
        ResourceMedia::RemoveSound(static_cast<KCSound*>(data_));
        delete[] bytes_;
        break;
    case kResourceXml:
        delete static_cast<pugi::xml_document*>(data_);
        break;
    case kResourceRawBytes:
    case kResourceRawHandedOut:
        delete[] bytes_;
        break;
    default:
        break;
    }
    bytes_ = nullptr;
    data_ = nullptr;
}

void KCResourceEntry::Clear()
{
    dataSize_ = 0;
    data_ = nullptr;
    bytes_ = nullptr;
    referenceCount_ = 0;
    kind_ = kResourceNothing;
    loaded_ = false;
}

void KCResourceEntry::StoreBytes(unsigned char* bytes, int size)
{
    if (loaded_)
        ReleaseByKind();
    bytes_ = bytes;
    data_ = bytes;
    dataSize_ = size;
    kind_ = kResourceRawBytes;
    loaded_ = true;
    // References dropped while nothing was loaded must not count against
    // this load, or a collection could free bytes that a caller holds.
    referenceCount_ = 0;
}

void KCResourceEntry::FreeBytes()
{
    if (kind_ != kResourceRawBytes && kind_ != kResourceRawHandedOut)
        return;
    delete[] bytes_;
    bytes_ = nullptr;
    data_ = nullptr;
    dataSize_ = 0;
    kind_ = kResourceNothing;
    loaded_ = false;
}

void KCResourceEntry::MarkHandedOut()
{
    if (kind_ == kResourceRawBytes)
        kind_ = kResourceRawHandedOut;
}

void KCResourceEntry::StoreTexture(KCTexture* texture)
{
    FreeBytes();
    data_ = texture;
    kind_ = kResourceTexture;
    loaded_ = true;
}

void KCResourceEntry::StoreSound(KCSound* sound)
{
    data_ = sound;
    kind_ = kResourceSound;
    loaded_ = true;
}

void KCResourceEntry::StoreDocument(pugi::xml_document* document)
{
    FreeBytes();
    data_ = document;
    kind_ = kResourceXml;
    loaded_ = true;
}

} // namespace KEL
