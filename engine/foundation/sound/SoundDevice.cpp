#include "engine/foundation/sound/SoundDevice.h"

#include "engine/foundation/sound/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

namespace KEL {

KCSoundDevice* gSoundDevice = nullptr;

std::recursive_mutex& SoundLock()
{
    // Never destroyed: the sound thread may still hold it while static
    // objects are torn down at exit.
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

namespace {

// Makes the lock before the program's entry runs, so no thread can race
// its construction.
[[maybe_unused]] const bool gSoundLockMade = (SoundLock(), true);

// Changed only under the sound lock.
int gSoundSourcesInUse = 0;

} // namespace

KCSoundLockGuard::KCSoundLockGuard()
{
    std::recursive_mutex& lock = SoundLock();
    if (!lock.try_lock())
        lock.lock();
}

KCSoundLockGuard::~KCSoundLockGuard()
{
    SoundLock().unlock();
}

int GetSoundSourcesInUse()
{
    KCSoundLockGuard lock;
    return gSoundSourcesInUse;
}

bool TakeSoundSource()
{
    KCSoundLockGuard lock;
    if (gSoundSourcesInUse >= kMaxSoundSources)
        return false;
    ++gSoundSourcesInUse;
    return true;
}

void GiveBackSoundSource()
{
    KCSoundLockGuard lock;
    if (gSoundSourcesInUse > 0)
        --gSoundSourcesInUse;
}

// The OpenAL device and its context.
struct KCSoundDevice::Impl {
    // Makes a context on the opened device and activates it; closes the
    // device when that fails. 1 or -1.
    int Attach(ALCdevice* device, const ALCint* attributes, bool loopback);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    int lastContextError = 0;
};

namespace {

void SetListener()
{
    KCSoundLockGuard lock;
    alListener3f(AL_POSITION, 1.0f, 1.0f, 1.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // Forward and up must not be parallel and up must not be zero, or the
    // listener's frame is undefined. Sources are placed relative to the
    // listener (see KCSound::Play), so this frame moves no sound.
    const ALfloat orientation[6] = {1.0f, 1.0f, 2.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    alGetError();
}

} // namespace

KCSoundDevice::KCSoundDevice() : impl_(std::make_unique<Impl>()) {}

KCSoundDevice::~KCSoundDevice()
{
    Shutdown();
    KCSoundLockGuard lock;
    for (KCSound* sound : sounds_)
        delete sound;
    sounds_.clear();
}

int KCSoundDevice::Open()
{
    return Open(nullptr);
}

int KCSoundDevice::Open(const char* deviceName)
{
    if (impl_->device)
        return 1;
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device)
        return -1;
    return impl_->Attach(device, nullptr, false);
}

int KCSoundDevice::OpenLoopback(int frequency)
{
    if (impl_->device)
        return impl_->loopback ? 1 : -1;
    if (frequency <= 0 || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return -1;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render)
        return -1;
    ALCdevice* device = openLoopback(nullptr);
    if (!device)
        return -1;
    // No HRTF, whatever the user's configuration says: tests compare what
    // the two channels receive.
    const ALCint attributes[] = {
        ALC_FREQUENCY, frequency,
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
        ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
        ALC_HRTF_SOFT, ALC_FALSE,
        0};
    if (impl_->Attach(device, attributes, true) != 1)
        return -1;
    impl_->renderSamples = render;
    return 1;
}

int KCSoundDevice::RenderLoopback(int16_t* frames, int frameCount)
{
    if (!impl_->device || !impl_->loopback || !impl_->renderSamples || !frames || frameCount < 0)
        return -1;
    impl_->renderSamples(impl_->device, frames, frameCount);
    return 1;
}

int KCSoundDevice::Impl::Attach(ALCdevice* opened, const ALCint* attributes, bool isLoopback)
{
    ALCcontext* made = alcCreateContext(opened, attributes);
    lastContextError = alcGetError(opened);
    if (!made) {
        alcCloseDevice(opened);
        return -1;
    }
    if (!alcMakeContextCurrent(made)) {
        lastContextError = alcGetError(opened);
        alcDestroyContext(made);
        alcCloseDevice(opened);
        return -1;
    }
    device = opened;
    context = made;
    loopback = isLoopback;
    SetListener();
    return 1;
}

void KCSoundDevice::Shutdown()
{
    KCSoundLockGuard lock;
    for (KCSound* sound : sounds_)
        sound->ReleaseOpenAL();
    if (impl_->context) {
        if (alcGetCurrentContext() == impl_->context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(impl_->context);
        impl_->context = nullptr;
    }
    if (impl_->device) {
        alcCloseDevice(impl_->device);
        impl_->device = nullptr;
    }
    impl_->loopback = false;
    impl_->renderSamples = nullptr;
}

KCSound* KCSoundDevice::CreateSound(const void* bytes, size_t size, int bufferCount, bool decodedWhole)
{
    auto* sound = new KCSound;
    if (sound->Open(bytes, size, bufferCount, decodedWhole) != 1) {
        delete sound;
        return nullptr;
    }
    KCSoundLockGuard lock;
    sounds_.push_back(sound);
    return sound;
}

int KCSoundDevice::Remove(KCSound* sound)
{
    KCSoundLockGuard lock;
    auto it = std::find(sounds_.begin(), sounds_.end(), sound);
    if (!sound || it == sounds_.end())
        return -1;
    sounds_.erase(it);
    // A playing sound holds one of the few sources; stopping it first gives
    // that source back.
    sound->Stop();
    delete sound;
    return 1;
}

void KCSoundDevice::Update()
{
    KCSoundLockGuard lock;
    if (!impl_->device || sounds_.empty())
        return;
    for (KCSound* sound : sounds_)
        sound->Update();
}

bool KCSoundDevice::IsOpen() const
{
    return impl_->device != nullptr;
}

int KCSoundDevice::GetLastContextError() const
{
    return impl_->lastContextError;
}

size_t KCSoundDevice::GetSoundCount() const
{
    KCSoundLockGuard lock;
    return sounds_.size();
}

} // namespace KEL
