// layer: kel_foundation PkgConfig::VORBISFILE
// Decoding a 30 s music loop whole through KCSound beside a plain ov_read
// loop into one buffer, and how long the sound thread's update holds the
// sound lock when it refills a streaming buffer.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "bench/BenchSupport.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string& Music()
{
    static const std::string bytes = [] {
        std::ifstream in(std::string(KEL_SOURCE_DIR) + "/Resources/data/share/music/evening_deal.ogg",
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

void KCSoundDecodeWhole(benchmark::State& state)
{
    // No device: only the decode and its buffer are measured.
    KEL::KCSoundDevice device;
    const std::string& bytes = Music();
    size_t decoded = 0;
    for (auto _ : state) {
        KEL::KCSound* sound = device.CreateSound(bytes.data(), bytes.size(), 0, true);
        if (!sound) {
            state.SkipWithError("the music file does not decode");
            return;
        }
        decoded = sound->GetDecodedBytes();
        device.Remove(sound);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decoded));
    state.counters["seconds of sound"] = static_cast<double>(decoded) / (44100.0 * 4);
}
BENCHMARK(KCSoundDecodeWhole)->Unit(benchmark::kMillisecond);

void PlainOvRead(benchmark::State& state)
{
    const std::string& bytes = Music();
    size_t decoded = 0;
    for (auto _ : state) {
        KEL::KSSoundMemory memory{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
        const ov_callbacks callbacks = {KEL::SoundMemoryRead, KEL::SoundMemorySeek, KEL::SoundMemoryClose,
                                        KEL::SoundMemoryTell};
        OggVorbis_File file;
        if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) < 0) {
            state.SkipWithError("the music file does not open");
            return;
        }
        const vorbis_info* info = ov_info(&file, -1);
        std::vector<char> pcm(static_cast<size_t>(ov_pcm_total(&file, -1)) * 2 * static_cast<size_t>(info->channels));
        size_t filled = 0;
        int link = 0;
        while (filled < pcm.size()) {
            long n = ov_read(&file, pcm.data() + filled, static_cast<int>(std::min<size_t>(pcm.size() - filled, 1 << 20)),
                             0, 2, 1, &link);
            if (n <= 0)
                break;
            filled += static_cast<size_t>(n);
        }
        ov_clear(&file);
        decoded = filled;
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decoded));
}
BENCHMARK(PlainOvRead)->Unit(benchmark::kMillisecond);

// One update of a playing streamed sound whose source has just used up a
// buffer: the update decodes the next 48000 bytes while it holds the lock.
void StreamRefillUnderTheLock(benchmark::State& state)
{
    KEL::KCSoundDevice device;
    if (device.OpenLoopback(44100) != 1) {
        state.SkipWithError("no loopback device");
        return;
    }
    KEL::gFrameDelta = 0.01f;
    const std::string& bytes = Music();
    KEL::KCSound* sound = device.CreateSound(bytes.data(), bytes.size(), 0, false);
    // 48000 bytes of 16-bit stereo.
    std::vector<int16_t> mix(12000 * 2);
    for (auto _ : state) {
        state.PauseTiming();
        if (!sound->IsMarkedPlaying()) {
            sound->Play();
            device.Update();
        }
        device.RenderLoopback(mix.data(), 12000);
        state.ResumeTiming();
        device.Update();
    }
    device.Remove(sound);
}
BENCHMARK(StreamRefillUnderTheLock)->Unit(benchmark::kMicrosecond);

} // namespace

KEL_BENCH_MAIN({"KCSoundDecodeWhole", "PlainOvRead"})
