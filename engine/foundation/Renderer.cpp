/*
 * Keeps a frame open between BeginFrame and EndFrame, with the device state deciding whether one
 * may begin.
 */
#include "engine/foundation/Renderer.h"

#include "engine/foundation/Callback.h"

namespace KEL {

KCRenderer* gRenderer = nullptr;

KCRenderer::KCRenderer() = default;
KCRenderer::~KCRenderer() = default;

int KCRenderer::Init(Platform::NativeWindowHandle window)
{
    window_ = window;
    return window ? 1 : -1;
}

void KCRenderer::SetMode(int, int, bool, bool) {}

int KCRenderer::BeginFrame()
{
    if (inFrame_ || state_ == DeviceState::Lost)
        return -1;
    if (state_ == DeviceState::Resettable) {
        // Set before the slot fires, so a handler already finds the device working; no frame is
        // opened by this call, and the caller must begin again.
        state_ = DeviceState::Working;
        FireSlot(AppDeviceReset);
        return -110;
    }
    inFrame_ = true;
    return 1;
}

int KCRenderer::EndFrame()
{
    if (!inFrame_)
        return -1;
    inFrame_ = false;
    return 0;
}

void KCRenderer::SetClearColor(uint32_t argb) { clearColor_ = argb; }

void KCRenderer::SetDeviceStateForTesting(DeviceState state) { state_ = state; }

} // namespace KEL
