#pragma once
// Writes interleaved float samples as one Ogg Vorbis stream.
#include <string>
#include <vector>

namespace SoundGen {

// The encoded stream, or empty when the encoder refuses the layout. The
// same input and settings always give the same bytes.
std::string EncodeVorbis(const std::vector<float>& interleaved, int channels, int rate,
                         float quality, int serial);

bool WriteFile(const std::string& path, const std::string& bytes);

} // namespace SoundGen
