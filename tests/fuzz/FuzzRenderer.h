#pragma once
// A renderer over the recording draw device, made once per fuzz target and
// installed as the application's, so that what a target draws goes through
// the whole batch and projection path without a display. The log is
// cleared after each input, so it does not grow across the run.
#include "engine/foundation/render/Renderer.h"
#include "engine/platform/RecordingDrawDevice.h"

#include <cstdlib>
#include <memory>

namespace KelFuzz {

struct FuzzRenderer {
    KEL::KCRenderer* renderer = nullptr;
    KEL::Platform::RecordingDrawDevice* log = nullptr;

    // Ends the frame and forgets what it drew.
    void EndFrame()
    {
        renderer->EndFrame();
        log->ClearLog();
    }
};

inline FuzzRenderer& InstallRenderer()
{
    static FuzzRenderer installed;
    if (!installed.renderer) {
        installed.renderer = new KEL::KCRenderer;
        auto device = std::make_unique<KEL::Platform::RecordingDrawDevice>(1024, 768);
        installed.log = device.get();
        if (installed.renderer->Init(std::move(device)) != 1)
            std::abort();
        KEL::gRenderer = installed.renderer;
    }
    return installed;
}

} // namespace KelFuzz
