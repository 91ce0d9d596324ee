#pragma once
// A few small instruments and a mixing track, enough for the game's own
// effects and music. Everything is deterministic: the same program always
// writes the same samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SoundGen {

constexpr int kRate = 44100;

using Voice = std::vector<float>; // mono samples at kRate

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double Note(int midi);

// A repeatable noise source in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next();

private:
    uint32_t state_;
};

// Interleaved samples of one or two channels.
class Track {
public:
    Track(int channels, double seconds);
    int Channels() const { return channels_; }
    size_t Frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    const std::vector<float>& Samples() const { return samples_; }

    // Adds a voice from a start time on, with a gain and a pan (-1 left,
    // +1 right, equal power; a mono track ignores it). What falls beyond
    // the end is dropped.
    void Mix(const Voice& voice, double start, float gain, float pan = 0.0f);
    // Scales the whole track so its largest sample is peak.
    void Normalize(float peak);
    // A raised-cosine fade over the last seconds.
    void FadeOut(double seconds);

private:
    int channels_;
    std::vector<float> samples_;
};

// A struck bell: inharmonic partials, the higher ones dying sooner.
Voice Bell(double frequency, double seconds);
// A plucked string (Karplus-Strong); damping just below 1 rings longer.
Voice Pluck(double frequency, double seconds, float damping, uint32_t seed);
// A soft sustained chord: two slightly detuned sines per note, with a slow
// attack and release.
Voice Pad(const std::vector<double>& frequencies, double seconds, double attack, double release);
// A two-operator FM tone like an electric piano.
Voice ElectricPiano(double frequency, double seconds);
// Noise through a band-pass whose centre sweeps from low to high and back.
Voice Whoosh(double seconds, double lowHz, double highHz, uint32_t seed);
// A short percussive tick: a falling sine and a burst of noise.
Voice Click(double frequency, double endFrequency, double seconds, uint32_t seed);
// A soft square wave from its first odd harmonics, decaying.
Voice Chip(double frequency, double seconds);
// A closed hi-hat: high-passed noise, very short.
Voice Hat(double seconds, uint32_t seed);

} // namespace SoundGen
