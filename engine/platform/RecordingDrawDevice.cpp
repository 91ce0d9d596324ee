/*
 * Stands in for a drawing device: textures are plain pixel vectors in memory, and accepted
 * batches, clears and presents go into a log. The device owns its textures: creation adds them to
 * a set of live ones, destruction takes them out, and the destructor frees what is left. Pointers
 * passed in are looked up in that set before use. Logged calls keep the bare texture pointer, so
 * check it with IsLive before relying on it.
 */
#include "engine/platform/RecordingDrawDevice.h"


namespace KEL::Platform {

class RecordingDrawDevice::Texture final : public DeviceTexture {
public:
    Texture(int width, int height, std::vector<uint32_t> argb) : DeviceTexture(width, height), pixels(std::move(argb))
    {
        // An empty vector becomes width * height zero words, so a 4 x 2 texture without pixels
        // starts as 8 fully transparent ones.
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    }
    std::vector<uint32_t> pixels;
};

RecordingDrawDevice::RecordingDrawDevice(int width, int height) : width_(width), height_(height) {}

RecordingDrawDevice::~RecordingDrawDevice()
{
    for (const DeviceTexture* texture : textures_)
        delete static_cast<const Texture*>(texture);
}

void RecordingDrawDevice::GetOutputSize(int& width, int& height) const
{
    width = width_;
    height = height_;
}

void RecordingDrawDevice::SetOutputSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

RecordingDrawDevice::Texture* RecordingDrawDevice::Find(const DeviceTexture* texture) const
{
    // Only the address is compared, so the cast below is reached only for objects this device
    // created itself.
    if (!textures_.count(texture))
        return nullptr;
    return const_cast<Texture*>(static_cast<const Texture*>(texture));
}

DeviceTexture* RecordingDrawDevice::CreateTexture(int width, int height, std::vector<uint32_t> argb)
{
    // For a 4 x 2 texture, 8 words or none at all are accepted; 7 give null.
    if (failCreation_ || width <= 0 || height <= 0 ||
        (!argb.empty() && argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)))
        return nullptr;
    auto* texture = new Texture(width, height, std::move(argb));
    textures_.insert(texture);
    return texture;
}

bool RecordingDrawDevice::SetTexturePixels(DeviceTexture* texture, std::vector<uint32_t> argb)
{
    Texture* own = Find(texture);
    // Unlike at creation, an empty vector is refused here, because a live texture has at least one
    // pixel.
    if (!own || argb.size() != own->pixels.size())
        return false;
    own->pixels = std::move(argb);
    return true;
}

void RecordingDrawDevice::DestroyTexture(DeviceTexture* texture)
{
    Texture* own = Find(texture);
    if (!own)
        return;
    textures_.erase(own);
    delete own;
}

bool RecordingDrawDevice::Clear(uint32_t argb)
{
    clears_.push_back(argb);
    return true;
}

bool RecordingDrawDevice::DrawTriangles(DeviceTexture* texture, const DrawVertex* vertices, int vertexCount,
                                        const int32_t* indices, int indexCount, const DrawState& state)
{
    // A null texture is a valid batch and is logged; an unknown one is refused and leaves no trace
    // in the log.
    if (texture && !Find(texture))
        return false;
    DrawCall call;
    call.texture = texture;
    call.state = state;
    // The data is copied, so the caller may reuse its buffers after the call.
    if (vertices && vertexCount > 0)
        call.vertices.assign(vertices, vertices + vertexCount);
    if (indices && indexCount > 0)
        call.indices.assign(indices, indices + indexCount);
    calls_.push_back(std::move(call));
    return true;
}

bool RecordingDrawDevice::Present()
{
    ++presents_;
    return true;
}

bool RecordingDrawDevice::ReadPixels(std::vector<uint32_t>& argb, int& width, int& height)
{
    argb.clear();
    width = height = 0;
    return false;
}

void RecordingDrawDevice::ClearLog()
{
    // The reset count and the live textures survive this.
    calls_.clear();
    clears_.clear();
    presents_ = 0;
}

std::vector<uint32_t> RecordingDrawDevice::TexturePixels(const DeviceTexture* texture) const
{
    const Texture* own = Find(texture);
    return own ? own->pixels : std::vector<uint32_t>{};
}

bool RecordingDrawDevice::IsLive(const DeviceTexture* texture) const
{
    return Find(texture) != nullptr;
}

bool RecordingDrawDevice::RecreateTextures()
{
    ++resets_;
    return true;
}

} // namespace KEL::Platform
