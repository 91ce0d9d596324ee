/*
 * Opens the default OpenAL device once, however often Open is called; Shutdown clears the handle,
 * so the destructor's own call then closes nothing twice.
 */
#include "engine/foundation/SoundDevice.h"

#include <AL/alc.h>

namespace KEL {

KCSoundDevice* gSoundDevice = nullptr;

KCSoundDevice::KCSoundDevice() = default;

KCSoundDevice::~KCSoundDevice() { Shutdown(); }

int KCSoundDevice::Open()
{
    if (!device_)
        device_ = alcOpenDevice(nullptr);
    return device_ ? 1 : -1;
}

void KCSoundDevice::Update() {}

void KCSoundDevice::Shutdown()
{
    if (device_)
        alcCloseDevice(static_cast<ALCdevice*>(device_));
    device_ = nullptr;
}

} // namespace KEL
