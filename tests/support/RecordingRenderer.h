#pragma once
// A renderer over the recording draw device, installed as the global
// renderer for the life of the object: layout and order tests read what
// was drawn from the device's log.
#include "engine/foundation/render/Renderer.h"
#include "engine/platform/RecordingDrawDevice.h"

#include <memory>

namespace KelTest {

class RecordingRenderer {
public:
    explicit RecordingRenderer(int width = 1024, int height = 768, bool install = true) : installed_(install)
    {
        auto device = std::make_unique<KEL::Platform::RecordingDrawDevice>(width, height);
        device_ = device.get();
        ok_ = renderer_.Init(std::move(device)) == 1;
        if (installed_)
            KEL::gRenderer = &renderer_;
    }
    ~RecordingRenderer()
    {
        if (installed_ && KEL::gRenderer == &renderer_)
            KEL::gRenderer = nullptr;
    }
    RecordingRenderer(const RecordingRenderer&) = delete;
    RecordingRenderer& operator=(const RecordingRenderer&) = delete;

    bool Ok() const { return ok_; }
    KEL::KCRenderer& Renderer() { return renderer_; }
    KEL::Platform::RecordingDrawDevice& Device() { return *device_; }

private:
    KEL::KCRenderer renderer_;
    KEL::Platform::RecordingDrawDevice* device_ = nullptr;
    bool installed_;
    bool ok_ = false;
};

} // namespace KelTest
