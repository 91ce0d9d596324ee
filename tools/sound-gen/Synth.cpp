/*
 * Synthesises short sounds as float samples and mixes them into a track. Each generator fills a
 * mono voice sample by sample from the time in seconds, and a track adds voices into its
 * interleaved buffer at a start time, gain and pan. Noise comes from a seeded integer sequence, so
 * a seed repeats the same sound. Normalize scales by the peak found at that moment, so it belongs
 * after the last mix.
 */
#include "tools/sound-gen/Synth.h"

#include <algorithm>
#include <cmath>

namespace SoundGen {

namespace {

constexpr double kTau = 6.283185307179586;

size_t FramesOf(double seconds)
{
    // Negative times count as zero and a fraction of a frame is cut off.
    return static_cast<size_t>(std::max(0.0, seconds) * kRate);
}

// A linear rise over the first milliseconds keeps every onset click-free.
double Onset(double t, double seconds = 0.003)
{
    return t < seconds ? t / seconds : 1.0;
}

} // namespace

double Note(int midi)
{
    // Note 69 is 440 Hz and twelve steps double the frequency, so 81 gives 880 and 57 gives 220.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

float Noise::Next()
{
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat soonest, so they are dropped. The 24 bits left of a
    // 32-bit state fit a float exactly and map to -1 up to, but not including, 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1 << 23) - 1.0f;
}

Track::Track(int channels, double seconds)
    : channels_(channels), samples_(FramesOf(seconds) * static_cast<size_t>(channels), 0.0f)
{
}

void Track::Mix(const Voice& voice, double start, float gain, float pan)
{
    const size_t first = FramesOf(start);
    // Pan -1 to 1 becomes a quarter turn, so the squares of both gains always add up to the same
    // power. Centre gives 45 degrees, about 0.707 on each side. Mono ignores pan.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kTau / 8.0;
    const float left = channels_ == 1 ? gain : gain * static_cast<float>(std::cos(angle));
    const float right = gain * static_cast<float>(std::sin(angle));
    // Whatever runs past the end of the track is dropped; the track never grows.
    for (size_t i = 0; i < voice.size() && first + i < Frames(); ++i) {
        const size_t at = (first + i) * static_cast<size_t>(channels_);
        samples_[at] += voice[i] * left;
        if (channels_ == 2)
            samples_[at + 1] += voice[i] * right;
    }
}

void Track::Normalize(float peak)
{
    float largest = 0.0f;
    for (float v : samples_)
        largest = std::max(largest, std::fabs(v));
    // A silent or empty track has no peak to divide by.
    if (largest <= 0.0f)
        return;
    const float scale = peak / largest;
    for (float& v : samples_)
        v *= scale;
}

void Track::FadeOut(double seconds)
{
    const size_t length = std::min(FramesOf(seconds), Frames());
    const size_t from = Frames() - length;
    for (size_t i = 0; i < length; ++i) {
        // Half a cosine falls from 1 towards 0: a length of 4 gives 1, 0.85, 0.5 and 0.15.
        const float g = static_cast<float>(0.5 + 0.5 * std::cos(kTau / 2.0 * static_cast<double>(i) / static_cast<double>(length)));
        for (int c = 0; c < channels_; ++c)
            samples_[(from + i) * static_cast<size_t>(channels_) + static_cast<size_t>(c)] *= g;
    }
}

Voice Bell(double frequency, double seconds)
{
    // The upper partials are not whole multiples of the base, which gives the metallic ring.
    static const double ratios[] = {1.0, 2.0, 3.01, 4.17, 5.43};
    static const double levels[] = {1.0, 0.45, 0.22, 0.12, 0.07};
    Voice out(FramesOf(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (int k = 0; k < 5; ++k) {
            // Partials from half the sample rate up would fold back as false lower tones.
            if (frequency * ratios[k] >= kRate / 2.0)
                continue;
            // Higher partials die sooner: by the end the first has fallen to e^-2.5, the fifth to
            // e^-16.5.
            const double decay = std::exp(-t * (2.5 + 3.5 * k) / seconds);
            v += levels[k] * decay * std::sin(kTau * frequency * ratios[k] * t);
        }
        out[i] = static_cast<float>(0.5 * v * Onset(t));
    }
    return out;
}

Voice Pluck(double frequency, double seconds, float damping, uint32_t seed)
{
    // The noise loops through a delay line one period long, which sets the pitch to the nearest
    // whole length below. At least two cells are needed for the averaging to have a neighbour.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / frequency));
    std::vector<float> line(period);
    Noise noise(seed);
    // Smoothed noise as the excitation gives a rounder, less metallic tone.
    float previous = 0.0f;
    for (float& v : line) {
        previous = 0.5f * previous + 0.5f * noise.Next();
        v = previous;
    }
    Voice out(FramesOf(seconds));
    size_t at = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t next = (at + 1) % period;
        const float v = line[at];
        // Averaging neighbours on each pass wears away the high harmonics first, as on a real
        // string; damping below 1 shortens the ring.
        line[at] = damping * 0.5f * (line[at] + line[next]);
        at = next;
        const double t = static_cast<double>(i) / kRate;
        // The last 20 ms fade so a cut-off pluck does not click.
        const double tail = std::min(1.0, (seconds - t) / 0.02);
        out[i] = static_cast<float>(v * Onset(t) * tail);
    }
    return out;
}

Voice Pad(const std::vector<double>& frequencies, double seconds, double attack, double release)
{
    Voice out(FramesOf(seconds));
    const double scale = frequencies.empty() ? 0.0 : 1.0 / static_cast<double>(frequencies.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double envelope = 1.0;
        // With a zero attack or release its branch is never taken, so neither division meets zero.
        // Where the two overlap, the attack wins.
        if (t < attack)
            envelope = 0.5 - 0.5 * std::cos(kTau / 2.0 * t / attack);
        else if (t > seconds - release)
            envelope = 0.5 + 0.5 * std::cos(kTau / 2.0 * (t - (seconds - release)) / release);
        const double vibrato = 1.0 + 0.0015 * std::sin(kTau * 4.5 * t);
        double v = 0.0;
        for (double f : frequencies) {
            v += std::sin(kTau * f * 0.997 * vibrato * t) + std::sin(kTau * f * 1.003 * t);
            v += 0.15 * std::sin(kTau * f * 2.0 * t);
        }
        out[i] = static_cast<float>(0.45 * scale * envelope * v);
    }
    return out;
}

Voice ElectricPiano(double frequency, double seconds)
{
    Voice out(FramesOf(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The modulation depth falls from 1.8 to about 0.03 after one second, so the note starts
        // bright and mellows to nearly a pure sine.
        const double index = 1.8 * std::exp(-t * 4.0);
        const double modulator = std::sin(kTau * frequency * t);
        const double envelope = std::exp(-t * 1.8) * Onset(t) * std::min(1.0, (seconds - t) / 0.05);
        out[i] = static_cast<float>(0.6 * envelope * std::sin(kTau * frequency * t + index * modulator));
    }
    return out;
}

Voice Whoosh(double seconds, double lowHz, double highHz, uint32_t seed)
{
    Voice out(FramesOf(seconds));
    Noise noise(seed);
    double low = 0.0, band = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = t / seconds;
        // Up for the first 40 %, then back down.
        const double shape = phase < 0.4 ? phase / 0.4 : 1.0 - (phase - 0.4) / 0.6;
        // The sweep is geometric, so equal steps sound like equal intervals: halfway from 200 to
        // 3200 Hz is 800. Both ends must be above zero.
        const double centre = lowHz * std::pow(highHz / lowHz, shape);
        const double f = 2.0 * std::sin(kTau / 2.0 * centre / kRate);
        const double q = 0.35;
        // A state-variable filter; its band output is the whoosh.
        low += f * band;
        // The order matters: low uses the previous band, high the new low, and band is updated
        // last. Low and band carry over between samples.
        const double high = noise.Next() - low - q * band;
        band += f * high;
        const double envelope = std::pow(std::sin(kTau / 2.0 * phase), 2.0);
        out[i] = static_cast<float>(0.8 * envelope * band);
    }
    return out;
}

Voice Click(double frequency, double endFrequency, double seconds, uint32_t seed)
{
    Voice out(FramesOf(seconds));
    Noise noise(seed);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = frequency * std::pow(endFrequency / frequency, t / seconds);
        // The phase is summed step by step because the frequency changes; multiplying the current
        // frequency by the time would bend the pitch wrongly.
        phase += kTau * f / kRate;
        const double tone = std::exp(-t / (seconds * 0.3)) * std::sin(phase);
        const double burst = t < 0.004 ? (1.0 - t / 0.004) * noise.Next() * 0.5 : 0.0;
        out[i] = static_cast<float>(0.7 * (tone + burst) * Onset(t, 0.0005));
    }
    return out;
}

Voice Chip(double frequency, double seconds)
{
    Voice out(FramesOf(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        // Odd harmonics at 1/k are the first terms of a square wave.
        for (int k = 1; k <= 7; k += 2) {
            if (frequency * k < kRate / 2.0)
                v += std::sin(kTau * frequency * k * t) / k;
        }
        const double envelope = std::exp(-t * 4.0 / seconds) * Onset(t) * std::min(1.0, (seconds - t) / 0.01);
        out[i] = static_cast<float>(0.5 * envelope * v);
    }
    return out;
}

Voice Hat(double seconds, uint32_t seed)
{
    Voice out(FramesOf(seconds));
    Noise noise(seed);
    float previous = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float n = noise.Next();
        const float high = n - previous; // a first difference keeps the hiss
        previous = n;
        // The shorter rise keeps the attack sharp. The decay does not depend on the length: after
        // 100 ms about 2 % is left.
        out[i] = static_cast<float>(0.4 * std::exp(-t / 0.025) * high * Onset(t, 0.0005));
    }
    return out;
}

} // namespace SoundGen
