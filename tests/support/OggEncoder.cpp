/*
 * Supplies sound tests with a computed sine wave and hands samples to the sound generator's Vorbis
 * encoder.
 */
#include "tests/support/OggEncoder.h"

#include "tools/sound-gen/OggWriter.h"

#include <cmath>

namespace KelTest {

std::string EncodeOgg(const std::vector<float>& interleaved, int channels, int rate,
                      float quality, int serial)
{
    return SoundGen::EncodeVorbis(interleaved, channels, rate, quality, serial);
}

std::vector<float> Tone(double seconds, double frequency, float amplitude, int rate, int channels)
{
    // The cast drops a partial frame: 0.0015 s at 1000 Hz gives 1 frame.
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate));
        // With two channels, frame 3 fills out[6] and out[7].
        for (int c = 0; c < channels; ++c)
            out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
    }
    return out;
}

} // namespace KelTest
