#pragma once
// A draw device that draws nothing and logs everything it is asked: every
// batch with its texture, state, vertices and indices, the clears and the
// presents. Layout and draw-order tests read the log.
#include "engine/platform/DrawDevice.h"

#include <unordered_set>

namespace KEL::Platform {

class RecordingDrawDevice final : public DrawDevice {
public:
    struct DrawCall {
        DeviceTexture* texture = nullptr;
        DrawState state;
        std::vector<DrawVertex> vertices;
        std::vector<int32_t> indices;

        int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
        // The vertex that index i of the call refers to.
        const DrawVertex& Indexed(size_t i) const { return vertices[static_cast<size_t>(indices[i])]; }
    };

    // The output size that the renderer maps the design size onto.
    explicit RecordingDrawDevice(int width = 1024, int height = 768);
    ~RecordingDrawDevice() override;

    std::string RendererName() const override { return "recording"; }
    void GetOutputSize(int& width, int& height) const override;
    using DrawDevice::CreateTexture;
    using DrawDevice::SetTexturePixels;
    DeviceTexture* CreateTexture(int width, int height, std::vector<uint32_t> argb) override;
    bool SetTexturePixels(DeviceTexture* texture, std::vector<uint32_t> argb) override;
    void DestroyTexture(DeviceTexture* texture) override;
    bool Clear(uint32_t argb) override;
    bool DrawTriangles(DeviceTexture* texture, const DrawVertex* vertices, int vertexCount,
                       const int32_t* indices, int indexCount, const DrawState& state) override;
    bool Present() override;
    // There is no target to read: false.
    bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) override;

    // The log.
    const std::vector<DrawCall>& Calls() const { return calls_; }
    const std::vector<uint32_t>& Clears() const { return clears_; }
    int PresentCount() const { return presents_; }
    int ResetCount() const { return resets_; }
    void ClearLog();

    // The kept pixels of a live texture (empty for an unknown one), and how
    // many textures are alive.
    std::vector<uint32_t> TexturePixels(const DeviceTexture* texture) const;
    size_t LiveTextureCount() const { return textures_.size(); }
    bool IsLive(const DeviceTexture* texture) const;
    // A texture creation that fails, as a device out of memory would.
    void FailTextureCreation(bool fail) { failCreation_ = fail; }
    void SetOutputSize(int width, int height);

protected:
    bool RecreateTextures() override;

private:
    class Texture;
    Texture* Find(const DeviceTexture* texture) const;

    int width_;
    int height_;
    bool failCreation_ = false;
    std::unordered_set<const DeviceTexture*> textures_;
    std::vector<DrawCall> calls_;
    std::vector<uint32_t> clears_;
    int presents_ = 0;
    int resets_ = 0;
};

} // namespace KEL::Platform
