#include "engine/foundation/render/TextureTable.h"

#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/MessageBox.h"

#include <cstring>

namespace KEL {

KCTexture::KCTexture(KCTextureTable* owner, int width, int height) : owner_(owner), width_(width), height_(height)
{
}

int KCTexture::SetPixels(const void* argb)
{
    if (!argb)
        return -1;
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        pending_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        std::memcpy(pending_.data(), argb, pending_.size() * 4);
        failed_ = false;
        dirty_.store(true);
    }
    if (owner_->IsMainThread() && owner_->device_)
        owner_->Upload(*this);
    return 1;
}

bool KCTexture::IsOnDevice() const
{
    return device_ != nullptr && !dirty_.load();
}

KCTextureTable::KCTextureTable() : mainThread_(std::this_thread::get_id()) {}

KCTextureTable::~KCTextureTable()
{
    for (KCTexture* texture : TakeAll())
        Destroy(texture);
}

void KCTextureTable::Attach(Platform::DrawDevice* device, Platform::NativeWindowHandle window)
{
    device_ = device;
    window_ = window;
    mainThread_ = std::this_thread::get_id();
}

bool KCTextureTable::MakeDefault(int size)
{
    std::vector<uint32_t> white(static_cast<size_t>(size) * static_cast<size_t>(size), 0xFFFFFFFF);
    default_ = Add(size, size, std::move(white));
    return default_ != nullptr;
}

bool KCTextureTable::Upload(KCTexture& texture)
{
    if (!device_)
        return false;
    std::lock_guard<std::mutex> lock(texture.pendingLock_);
    if (!texture.dirty_.load())
        return texture.device_ != nullptr;
    // The pending pixels become the device's kept copy: no copy is made.
    bool ok = false;
    if (texture.device_) {
        ok = device_->SetTexturePixels(texture.device_, std::move(texture.pending_));
    } else {
        texture.device_ = device_->CreateTexture(texture.width_, texture.height_, std::move(texture.pending_));
        ok = texture.device_ != nullptr;
    }
    texture.failed_ = !ok;
    texture.pending_.clear();
    texture.pending_.shrink_to_fit();
    texture.dirty_.store(false);
    return ok;
}

Platform::DeviceTexture* KCTextureTable::DeviceTextureFor(KCTexture* texture)
{
    if (!texture)
        return nullptr;
    if (texture->dirty_.load())
        Upload(*texture);
    if (texture->device_)
        return texture->device_;
    // A texture the device refused draws as the default texture.
    if (default_ && default_ != texture)
        return DeviceTextureFor(default_);
    return nullptr;
}

KCTexture* KCTextureTable::Add(int width, int height, std::vector<uint32_t> pixels)
{
    auto* texture = new KCTexture(this, width, height);
    texture->pending_ = std::move(pixels);
    texture->pending_.resize(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    texture->dirty_.store(true);
    if (IsMainThread() && device_ && !Upload(*texture)) {
        delete texture;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(lock_);
    textures_.insert(texture);
    return texture;
}

KCTexture* KCTextureTable::Fallback()
{
    if (default_)
        return default_;
    Platform::ShowMessageBox(window_, "error", "defaultTexture not exist!!!", Platform::MessageKind::Error);
    return nullptr;
}

KCTexture* KCTextureTable::Create(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        return nullptr;
    return Add(width, height, {});
}

KCTexture* KCTextureTable::Load(const std::string& fileName)
{
    if (fileName.empty())
        return default_;
    Platform::Image image;
    return FromImage(Platform::LoadImageFile(fileName, image), image);
}

KCTexture* KCTextureTable::LoadFromMemory(const void* data, size_t size, const std::string& typeHint)
{
    Platform::Image image;
    return FromImage(Platform::DecodeImage(data, size, typeHint, image), image);
}

KCTexture* KCTextureTable::FromImage(bool decoded, Platform::Image& image)
{
    if (!decoded || image.width > kMaxTextureSide || image.height > kMaxTextureSide)
        return Fallback();
    KCTexture* texture = Add(image.width, image.height, std::move(image.pixels));
    return texture ? texture : Fallback();
}

KCTextureTable::Removal KCTextureTable::Remove(KCTexture* texture)
{
    if (!texture || texture == default_)
        return Removal::NotFound;
    std::lock_guard<std::mutex> lock(lock_);
    if (textures_.erase(texture) == 0)
        return Removal::NotFound;
    if (IsMainThread())
        return Removal::Now;
    // The main thread may still have it in its batch; it deletes it.
    released_.push_back(texture);
    return Removal::Later;
}

std::vector<KCTexture*> KCTextureTable::TakeReleased()
{
    std::vector<KCTexture*> released;
    std::lock_guard<std::mutex> lock(lock_);
    released.swap(released_);
    return released;
}

std::vector<KCTexture*> KCTextureTable::TakeAll()
{
    std::lock_guard<std::mutex> lock(lock_);
    std::vector<KCTexture*> all(textures_.begin(), textures_.end());
    all.insert(all.end(), released_.begin(), released_.end());
    textures_.clear();
    released_.clear();
    default_ = nullptr;
    return all;
}

void KCTextureTable::Destroy(KCTexture* texture)
{
    if (!texture)
        return;
    if (texture == default_)
        default_ = nullptr;
    if (texture->device_ && device_)
        device_->DestroyTexture(texture->device_);
    delete texture;
}

size_t KCTextureTable::Count() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return textures_.size();
}

} // namespace KEL
