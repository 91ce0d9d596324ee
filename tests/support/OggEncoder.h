#pragma once
// Ogg Vorbis input made on the spot, so sound tests know exactly what they
// feed the decoder.
#include <string>
#include <vector>

namespace KelTest {

// Encodes interleaved samples (-1..1) as one Ogg Vorbis stream with the
// given serial number; empty when the encoder refuses the layout.
// Concatenating two results gives a chained stream.
std::string EncodeOgg(const std::vector<float>& interleaved, int channels, int rate,
                      float quality = 0.4f, int serial = 1);

// A sine tone, the same in every channel, interleaved.
std::vector<float> Tone(double seconds, double frequency, float amplitude, int rate, int channels);

} // namespace KelTest
