#pragma once
// The renderer as the application needs it: initialised on the window,
// switched with the video mode, and a frame begun and ended per draw step.
// (Only what the frame loop uses; the drawing itself comes with the draw
// device.)
#include "engine/platform/PlatformTypes.h"

#include <cstdint>

namespace KEL {

class KCRenderer {
public:
    KCRenderer();
    ~KCRenderer();

    int Init(Platform::NativeWindowHandle window); // 1, or -1
    void SetMode(int width, int height, bool fullscreen, bool keepAspect);
    // 1 ready; -1 frame already begun or device lost; -110 the device was
    // reset during this call; 0 the scene cannot begin.
    int BeginFrame();
    int EndFrame(); // 0, or -1 when no frame is begun
    void SetClearColor(uint32_t argb);

    enum class DeviceState { Working, Lost, Resettable };
    // Lost: BeginFrame reports -1. Resettable: the next BeginFrame resets the
    // device (firing AppDeviceReset), reports -110 and the device works again.
    void SetDeviceStateForTesting(DeviceState state);

private:
    Platform::NativeWindowHandle window_ = nullptr;
    DeviceState state_ = DeviceState::Working;
    bool inFrame_ = false;
    uint32_t clearColor_ = 0xFF000000u;
};

extern KCRenderer* gRenderer;

} // namespace KEL
