#pragma once
// The sound device: the OpenAL device and context, the list of every sound,
// and the sound lock that serialises that list and every OpenAL call that
// creates, starts, stops or changes a source or a buffer. OpenAL stays
// inside the source.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace KEL {

class KCSound;

// The sound lock: one recursive mutex, made by a static initialiser before
// the program's entry runs and never destroyed, so it outlives every thread
// that plays sound. OpenAL keeps one error state per context; holding the
// lock around a call and its error check keeps another thread's error from
// being read as ours.
std::recursive_mutex& SoundLock();

// Holds the sound lock for its scope; tries first and waits only when the
// try fails.
class KCSoundLockGuard {
public:
    KCSoundLockGuard();
    ~KCSoundLockGuard();
    KCSoundLockGuard(const KCSoundLockGuard&) = delete;
    KCSoundLockGuard& operator=(const KCSoundLockGuard&) = delete;
};

// At most this many OpenAL sources exist at a time.
constexpr int kMaxSoundSources = 16;

// The number of sources in use, over every sound.
int GetSoundSourcesInUse();

// Under the sound lock: counts one more source when fewer than
// kMaxSoundSources are in use (true), else false.
bool TakeSoundSource();
// Under the sound lock: counts one source less.
void GiveBackSoundSource();

class KCSoundDevice {
public:
    KCSoundDevice();
    // Shuts the device down and deletes every sound still in the list.
    ~KCSoundDevice();
    KCSoundDevice(const KCSoundDevice&) = delete;
    KCSoundDevice& operator=(const KCSoundDevice&) = delete;

    // Opens the default device, creates and activates a context and sets
    // the listener. 1, or -1 when no device opens. An open device stays.
    int Open();
    // The same on a named device (null: the default one).
    int Open(const char* deviceName);
    // The same on OpenAL Soft's loopback device: 16-bit stereo at the given
    // rate, mixed only when RenderLoopback asks for samples. -1 when the
    // extension is missing.
    int OpenLoopback(int frequency);
    // Mixes the next frameCount stereo frames (2 x int16 each) of a
    // loopback device into frames. 1, or -1 when the device is no loopback.
    int RenderLoopback(int16_t* frames, int frameCount);

    // Stops every sound and frees its OpenAL objects, then deactivates and
    // destroys the context and closes the device. The sounds stay in the
    // list (silent from now on) until Remove or the destructor.
    void Shutdown();

    // Creates a sound over encoded Ogg Vorbis bytes, which the caller keeps
    // alive until the sound is removed. decodedWhole: decoded into one
    // buffer at once, else streamed through two buffers. bufferCount is
    // kept with the sound. Null when the stream cannot be used. Works
    // without an open device too; such a sound never plays.
    KCSound* CreateSound(const void* bytes, size_t size, int bufferCount, bool decodedWhole);

    // Stops the sound, frees its stream and OpenAL objects, deletes it and
    // takes it out of the list: 1. -1 when the sound is not in the list
    // (nothing happens).
    int Remove(KCSound* sound);

    // The sound thread's work: updates every sound under the lock.
    void Update();

    bool IsOpen() const;
    size_t GetSoundCount() const;
    // The ALC error code left by the last context creation (0: none).
    int GetLastContextError() const;

private:
    struct Impl;
    const std::unique_ptr<Impl> impl_;
    std::vector<KCSound*> sounds_;
};

// The application's sound device; null outside KCApplication::Create ..
// Shutdown.
extern KCSoundDevice* gSoundDevice;

} // namespace KEL
