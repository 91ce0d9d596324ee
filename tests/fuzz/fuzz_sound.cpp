// layer: kel_foundation
// Arbitrary bytes as an Ogg Vorbis sound: created decoded whole and
// streamed, then played for a few sound-thread periods on the loopback
// device, through a stall that lets both streaming buffers run dry, then
// removed.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = kRate / 100;
// Longer than both streaming buffers last, also for a mono stream
// (2 x 24000 frames).
constexpr int kStall = 50000;

KEL::KCSoundDevice& Device()
{
    static KEL::KCSoundDevice device;
    return device;
}

// Made once, before the first input, so no input seems to keep memory.
std::vector<int16_t>& Mix()
{
    static std::vector<int16_t> mix(static_cast<size_t>(kStall) * 2);
    return mix;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KEL::gFrameDelta = 0.01f;
    if (Device().OpenLoopback(kRate) != 1)
        __builtin_trap();
    Mix();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The repository hands sounds bytes of their own; a copy lets the
    // sanitiser see any read past them.
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<int16_t>& mix = Mix();
    for (bool decodedWhole : {true, false}) {
        KEL::KCSound* sound = Device().CreateSound(bytes.data(), bytes.size(), 2, decodedWhole);
        if (!sound)
            continue;
        sound->Play();
        for (int i = 0; i < 6; ++i) {
            Device().RenderLoopback(mix.data(), kBlock);
            Device().Update();
        }
        Device().RenderLoopback(mix.data(), kStall);
        for (int i = 0; i < 3; ++i) {
            Device().Update();
            Device().RenderLoopback(mix.data(), kBlock);
        }
        sound->Restart();
        Device().Update();
        if (Device().Remove(sound) != 1 || KEL::GetSoundSourcesInUse() != 0)
            __builtin_trap();
    }
    return 0;
}
