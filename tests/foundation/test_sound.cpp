// Sounds played on OpenAL Soft's loopback device: the mixed samples are
// read back, and the sound thread's updates are driven by hand between
// 10 ms blocks of rendering.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "tests/support/OggEncoder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// What OpenAL was handed and what vorbisfile decodes are asked of the
// libraries themselves.
#include <AL/al.h>
#include <AL/alc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <unistd.h>

using KEL::KCSound;
using KEL::KCSoundDevice;
using KelTest::EncodeOgg;
using KelTest::Tone;

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = kRate / 100; // one sound-thread period
constexpr int kSilence = 100;       // below this a 16-bit sample counts as silent

struct Span {
    long first = -1; // first and last frame above the silence level
    long last = -1;
    long Length() const { return first < 0 ? 0 : last - first + 1; }
};

Span AudibleSpan(const std::vector<int16_t>& stereo)
{
    Span span;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        if (std::abs(stereo[2 * i]) > kSilence || std::abs(stereo[2 * i + 1]) > kSilence) {
            if (span.first < 0)
                span.first = static_cast<long>(i);
            span.last = static_cast<long>(i);
        }
    }
    return span;
}

// Noise encodes into many pages, so damage can hit one page in the middle.
std::vector<float> Noise(double seconds, int channels)
{
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * static_cast<size_t>(channels));
    uint32_t state = 1;
    for (float& v : out) {
        state = state * 1664525u + 1013904223u;
        v = 0.3f * (static_cast<float>(state >> 8) / static_cast<float>(1 << 24) - 0.5f);
    }
    return out;
}

// Stereo whose every frame tells where it lies: the left channel rises
// steadily from 0.2 to 0.8, so a frame from elsewhere in the stream stands
// out, and the right one carries a 440 Hz tone, so a frame heard twice or
// left out shifts everything after it. No frame is near silence.
std::vector<float> RisingRamp(double seconds)
{
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[2 * i] = static_cast<float>(0.2 + 0.6 * static_cast<double>(i) / static_cast<double>(frames));
        out[2 * i + 1] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 440.0 * t));
    }
    return out;
}

// What vorbisfile decodes from the bytes, as 16-bit stereo: the frames a
// streamed sound must play, each once and in order.
std::vector<int16_t> DecodeStereo(const std::string& ogg)
{
    KEL::KSSoundMemory memory{reinterpret_cast<const unsigned char*>(ogg.data()), ogg.size(), 0};
    const ov_callbacks callbacks = {KEL::SoundMemoryRead, KEL::SoundMemorySeek, KEL::SoundMemoryClose,
                                    KEL::SoundMemoryTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) < 0)
        return {};
    std::vector<int16_t> pcm;
    char chunk[4096];
    int link = 0;
    long n = 0;
    while ((n = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &link)) > 0) {
        const auto* samples = reinterpret_cast<const int16_t*>(chunk);
        pcm.insert(pcm.end(), samples, samples + n / 2);
    }
    ov_clear(&file);
    return pcm;
}

// The mixer hands a stereo source at gain 1 through unchanged, a fixed
// number of frames late, give or take its dither.
constexpr int kDither = 4;

bool Silent(const int16_t* frame)
{
    return std::abs(frame[0]) <= kDither && std::abs(frame[1]) <= kDither;
}

bool Same(const int16_t* a, const int16_t* b)
{
    return std::abs(a[0] - b[0]) <= kDither && std::abs(a[1] - b[1]) <= kDither;
}

// How the mix lines up with the decode when every mixed frame must be
// either silence or the next decoded frame.
struct Alignment {
    size_t heard = 0;   // decoded frames heard, in order
    long foreign = -1;  // the first mixed frame that is neither (a repeat, say)
    int gaps = 0;       // silent runs between the first and the last decoded frame
    long longestGap = 0;
};

Alignment Align(const std::vector<int16_t>& mix, const std::vector<int16_t>& decode)
{
    Alignment a;
    const size_t total = decode.size() / 2;
    long gap = 0;
    for (size_t i = 0; i < mix.size() / 2; ++i) {
        const int16_t* frame = &mix[2 * i];
        if (a.heard < total && Same(frame, &decode[2 * a.heard])) {
            if (gap > 0) {
                ++a.gaps;
                a.longestGap = std::max(a.longestGap, gap);
            }
            gap = 0;
            ++a.heard;
        } else if (Silent(frame)) {
            if (a.heard > 0 && a.heard < total)
                ++gap;
        } else {
            a.foreign = static_cast<long>(i);
            break;
        }
    }
    return a;
}

// What OpenAL holds in the buffer of a source that plays one buffer.
struct BufferLayout {
    ALint channels = 0;
    ALint bits = 0;
    ALint frequency = 0;
    ALint size = 0;
};

BufferLayout PlayingBuffer(unsigned source)
{
    BufferLayout layout;
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &layout.channels);
    alGetBufferi(static_cast<ALuint>(buffer), AL_BITS, &layout.bits);
    alGetBufferi(static_cast<ALuint>(buffer), AL_FREQUENCY, &layout.frequency);
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &layout.size);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    return layout;
}

int Peak(const std::vector<int16_t>& stereo, int channel)
{
    int peak = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(stereo[i])));
    return peak;
}

class LoopbackSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        KEL::gFrameDelta = 0.01f;
        ASSERT_EQ(device_.OpenLoopback(kRate), 1);
    }

    // The bytes stay alive as long as the device that holds their sounds.
    KCSound* Create(std::string ogg, bool decodedWhole, int bufferCount = 0)
    {
        bytes_.push_back(std::move(ogg));
        return device_.CreateSound(bytes_.back().data(), bytes_.back().size(), bufferCount, decodedWhole);
    }

    // Mixes the given time in blocks (10 ms unless told) and runs the sound
    // thread's update after each block; returns the interleaved stereo
    // samples. update false: the sound thread stalls meanwhile.
    std::vector<int16_t> Run(double seconds, int block = kBlock, bool update = true)
    {
        const int frames = static_cast<int>(seconds * kRate);
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        for (int done = 0; done < frames; done += block) {
            int n = std::min(block, frames - done);
            EXPECT_EQ(device_.RenderLoopback(out.data() + static_cast<size_t>(done) * 2, n), 1);
            if (update)
                device_.Update();
        }
        return out;
    }

    std::deque<std::string> bytes_; // declared first: outlives the device
    KCSoundDevice device_;
};

} // namespace

TEST_F(LoopbackSound, WholeDecodedMonoAndStereoPlayThenStop)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const double seconds = 0.3;
        KCSound* sound = Create(EncodeOgg(Tone(seconds, 440, 0.5f, kRate, channels), channels, kRate), true);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetChannels(), channels);
        EXPECT_EQ(sound->GetRate(), kRate);
        const size_t frames = static_cast<size_t>(seconds * kRate);
        // Four bytes a frame whatever the channel count; a mono stream
        // fills half of it.
        EXPECT_EQ(sound->GetPcmBufferSize(), frames * 4);
        EXPECT_EQ(sound->GetDecodedBytes(), frames * 2 * static_cast<size_t>(channels));

        EXPECT_FALSE(sound->Play());
        EXPECT_TRUE(sound->Play()) << "a second Play reports that it already plays";
        EXPECT_TRUE(sound->IsPlaying());
        EXPECT_EQ(KEL::GetSoundSourcesInUse(), 1);
        // 16-bit mono for a mono stream, 16-bit stereo otherwise.
        BufferLayout layout = PlayingBuffer(sound->GetSourceId());
        EXPECT_EQ(layout.channels, channels);
        EXPECT_EQ(layout.bits, 16);
        EXPECT_EQ(layout.frequency, kRate);
        EXPECT_EQ(layout.size, static_cast<ALint>(sound->GetDecodedBytes()));

        std::vector<int16_t> out = Run(0.5);
        Span span = AudibleSpan(out);
        EXPECT_NEAR(span.Length(), static_cast<long>(frames), kBlock);
        EXPECT_LT(span.first, kBlock);
        EXPECT_GT(Peak(out, 0), 5000);

        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_FALSE(sound->IsMarkedPlaying());
        EXPECT_FALSE(sound->HasSource());
        EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
        EXPECT_EQ(device_.Remove(sound), 1);
    }
}

TEST_F(LoopbackSound, MonoEffectIsCentredAtItsFullLevel)
{
    KCSound* sound = Create(EncodeOgg(Tone(0.2, 440, 0.5f, kRate, 1), 1, kRate), true);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    std::vector<int16_t> out = Run(0.1);
    int left = Peak(out, 0);
    int right = Peak(out, 1);
    // A centred mono source reaches each of two speakers at about 0.6 of
    // its level; a source off the listener's position loses much more and
    // leans to one side.
    const int input = static_cast<int>(0.5 * 32767);
    EXPECT_GT(left, input * 45 / 100);
    EXPECT_GT(right, input * 45 / 100);
    EXPECT_NEAR(left, right, input / 50);
}

TEST_F(LoopbackSound, GainIsKeptForTheNextSourceAndChangesAPlayingOne)
{
    KCSound* sound = Create(EncodeOgg(Tone(1.0, 440, 0.5f, kRate, 2), 2, kRate), true);
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->GetGain(), 1.0f);
    sound->Play();
    int full = Peak(Run(0.1), 0);
    sound->Stop();
    Run(0.02); // the stopped source fades out

    sound->SetGain(0.25f); // no source: kept for the next one
    EXPECT_FLOAT_EQ(sound->GetGain(), 0.25f);
    sound->Play();
    EXPECT_NEAR(Peak(Run(0.1), 0), full / 4, full / 20);

    sound->SetGain(1.0f);
    Run(0.05); // a playing source fades to its new gain
    EXPECT_NEAR(Peak(Run(0.1), 0), full, full / 20);
    EXPECT_TRUE(sound->IsMarkedPlaying());
}

TEST_F(LoopbackSound, StreamedSoundRefillsEndsAndPlaysAgainFromTheStart)
{
    // One second of stereo is 176400 bytes: more than both 48000-byte
    // buffers together, with a short last chunk.
    std::vector<float> pcm = Tone(1.0, 330, 0.5f, kRate, 2);
    KCSound* sound = Create(EncodeOgg(pcm, 2, kRate), false, 7);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->IsDecodedWhole());
    EXPECT_EQ(sound->GetBufferCount(), 7);
    EXPECT_EQ(sound->GetPcmBufferSize(), KEL::kSoundStreamBufferBytes);

    EXPECT_FALSE(sound->Play());
    std::vector<int16_t> first = Run(1.5);
    Span span = AudibleSpan(first);
    // Every chunk is heard, the last one too.
    EXPECT_NEAR(span.Length(), kRate, 2 * kBlock);
    EXPECT_FALSE(sound->IsMarkedPlaying());
    EXPECT_FALSE(sound->HasSource());
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);

    EXPECT_FALSE(sound->Play());
    std::vector<int16_t> second = Run(1.5);
    Span again = AudibleSpan(second);
    EXPECT_NEAR(again.Length(), kRate, 2 * kBlock);
    // The replay is the same mix from the first sample on.
    ASSERT_GE(span.first, 0);
    ASSERT_GE(again.first, 0);
    long differing = 0;
    for (long i = 0; i < kRate / 2; ++i)
        for (int c = 0; c < 2; ++c)
            if (std::abs(first[2 * (span.first + i) + c] - second[2 * (again.first + i) + c]) > 8)
                ++differing; // beyond the mixer's dither
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(sound->IsMarkedPlaying());
}

// A stalled sound thread lets both buffers run dry. What was played must
// not come again when the sound thread catches up: the stream goes on
// where it stopped, after a gap.
TEST_F(LoopbackSound, StreamedSoundResumesAfterAStallWithoutRepeatingAFrame)
{
    std::string ogg = EncodeOgg(RisingRamp(4.0), 2, kRate);
    std::vector<int16_t> decode = DecodeStereo(ogg);
    ASSERT_EQ(decode.size(), static_cast<size_t>(4 * kRate) * 2);
    for (size_t i = 0; i < decode.size() / 2; ++i)
        ASSERT_FALSE(Silent(&decode[2 * i])) << "frame " << i << " could not be told from a gap";

    KCSound* sound = Create(ogg, false);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    std::vector<int16_t> mix = Run(1.0);
    // Longer than both buffers together (0.54 s at 44.1 kHz stereo).
    std::vector<int16_t> stall = Run(1.5, kBlock, false);
    std::vector<int16_t> rest = Run(3.5);
    mix.insert(mix.end(), stall.begin(), stall.end());
    mix.insert(mix.end(), rest.begin(), rest.end());

    Alignment a = Align(mix, decode);
    EXPECT_EQ(a.foreign, -1) << "a mixed frame that is not the next decoded one";
    EXPECT_EQ(a.heard, decode.size() / 2) << "the whole decode is heard";
    EXPECT_EQ(a.gaps, 1);
    // The stall less what was queued when it began: at most two buffers,
    // at least one (less a period).
    const long buffer = static_cast<long>(KEL::kSoundStreamBufferBytes / 4);
    EXPECT_GE(a.longestGap, 3 * kRate / 2 - 2 * buffer);
    EXPECT_LE(a.longestGap, 3 * kRate / 2 - buffer + kBlock);
    EXPECT_FALSE(sound->IsMarkedPlaying());
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
}

// Updates that come often enough keep the stream seamless; updates further
// apart than one buffer lasts (0.27 s) refill one buffer each, so the
// source runs dry between them, and each dry run is a gap, never a replay.
TEST_F(LoopbackSound, StreamedSoundPlaysEachDecodedFrameOnceWhateverTheUpdatePeriod)
{
    std::string ogg = EncodeOgg(RisingRamp(4.0), 2, kRate);
    std::vector<int16_t> decode = DecodeStereo(ogg);
    ASSERT_EQ(decode.size(), static_cast<size_t>(4 * kRate) * 2);
    const int buffer = static_cast<int>(KEL::kSoundStreamBufferBytes / 4);
    const struct {
        int periodMs;
        bool seamless;
    } cases[] = {{10, true}, {20, true}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.periodMs);
        const int period = kRate * c.periodMs / 1000;
        KCSound* sound = Create(ogg, false);
        ASSERT_NE(sound, nullptr);
        KEL::gFrameDelta = static_cast<float>(c.periodMs) / 1000.0f;
        sound->Play();
        Alignment a = Align(Run(c.seamless ? 4.5 : 5.5, period), decode);
        EXPECT_EQ(a.foreign, -1) << "a mixed frame that is not the next decoded one";
        EXPECT_EQ(a.heard, decode.size() / 2) << "the whole decode is heard";
        if (c.seamless) {
            EXPECT_EQ(a.gaps, 0);
        } else {
            EXPECT_GT(a.gaps, 0);
            EXPECT_LE(a.longestGap, period - buffer);
        }
        EXPECT_FALSE(sound->IsMarkedPlaying());
        EXPECT_EQ(device_.Remove(sound), 1);
    }
}

// Effects are streamed unless their record says otherwise, and most of
// them fit in one buffer.
TEST_F(LoopbackSound, StreamedSoundShorterThanOneBufferIsHeard)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        KCSound* sound = Create(EncodeOgg(Tone(0.1, 880, 0.5f, kRate, channels), channels, kRate), false);
        ASSERT_NE(sound, nullptr);
        sound->Play();
        Span span = AudibleSpan(Run(0.3));
        EXPECT_NEAR(span.Length(), kRate / 10, kBlock);
        EXPECT_FALSE(sound->IsMarkedPlaying());
        EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
    }
}

TEST_F(LoopbackSound, SeventeenthConcurrentPlayLeavesTheSoundPlayableLater)
{
    std::string ogg = EncodeOgg(Tone(1.0, 440, 0.3f, kRate, 1), 1, kRate);
    std::vector<KCSound*> sounds;
    for (int i = 0; i < KEL::kMaxSoundSources + 1; ++i) {
        sounds.push_back(Create(ogg, true));
        ASSERT_NE(sounds.back(), nullptr);
    }
    for (int i = 0; i < KEL::kMaxSoundSources; ++i)
        sounds[static_cast<size_t>(i)]->Play();
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), KEL::kMaxSoundSources);

    KCSound* late = sounds.back();
    EXPECT_FALSE(late->Play());
    EXPECT_FALSE(late->IsMarkedPlaying());
    EXPECT_FALSE(late->HasSource());
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), KEL::kMaxSoundSources);
    Run(0.05);

    for (int i = 0; i < KEL::kMaxSoundSources; ++i)
        sounds[static_cast<size_t>(i)]->Stop();
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
    EXPECT_FALSE(late->Play());
    EXPECT_TRUE(late->IsMarkedPlaying());
    EXPECT_TRUE(late->HasSource());
    EXPECT_GT(Peak(Run(0.1), 0), 3000);
}

TEST_F(LoopbackSound, RemoveStopsAPlayingSoundAndGivesItsSourceBack)
{
    std::string ogg = EncodeOgg(Tone(1.0, 440, 0.3f, kRate, 1), 1, kRate);
    KCSound* playing = Create(ogg, true);
    KCSound* streamed = Create(ogg, false);
    KCSound* idle = Create(ogg, true);
    ASSERT_TRUE(playing && streamed && idle);
    EXPECT_EQ(device_.GetSoundCount(), 3u);
    playing->Play();
    streamed->Play();
    Run(0.05);
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 2);

    EXPECT_EQ(device_.Remove(idle), 1);
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 2);
    EXPECT_EQ(device_.Remove(playing), 1);
    EXPECT_EQ(device_.Remove(streamed), 1);
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
    EXPECT_EQ(device_.GetSoundCount(), 0u);
    EXPECT_EQ(device_.Remove(playing), -1);
    EXPECT_EQ(device_.Remove(nullptr), -1);
    // Nothing is left to mix once the stopped sources have faded out.
    Run(0.01);
    EXPECT_EQ(AudibleSpan(Run(0.05)).Length(), 0);
}

TEST_F(LoopbackSound, MoreThanTwoChannelsAreRefused)
{
    std::string quad = EncodeOgg(Tone(0.2, 440, 0.3f, kRate, 4), 4, kRate);
    ASSERT_FALSE(quad.empty());
    EXPECT_EQ(Create(quad, true), nullptr);
    EXPECT_EQ(Create(quad, false), nullptr);
    EXPECT_EQ(device_.GetSoundCount(), 0u);
}

TEST_F(LoopbackSound, ChainedStreamsMustAgreeInLayout)
{
    std::string mono = EncodeOgg(Tone(0.2, 440, 0.3f, kRate, 1), 1, kRate, 0.4f, 1);
    std::string mono2 = EncodeOgg(Tone(0.1, 660, 0.3f, kRate, 1), 1, kRate, 0.4f, 2);
    std::string stereo = EncodeOgg(Tone(0.1, 660, 0.3f, kRate, 2), 2, kRate, 0.4f, 3);
    std::string slower = EncodeOgg(Tone(0.1, 660, 0.3f, 22050, 1), 1, 22050, 0.4f, 4);

    KCSound* chained = Create(mono + mono2, true);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->GetDecodedBytes(), static_cast<size_t>(0.3 * kRate) * 2);
    EXPECT_EQ(Create(mono + stereo, true), nullptr);
    EXPECT_EQ(Create(mono + slower, false), nullptr);
}

TEST_F(LoopbackSound, DamagedStreamsGiveNoSound)
{
    std::string tone = EncodeOgg(Tone(0.5, 440, 0.3f, kRate, 2), 2, kRate);
    std::string noisy = EncodeOgg(Noise(1.0, 2), 2, kRate);
    ASSERT_GT(noisy.size(), 8000u);
    std::string firstPage = tone;
    firstPage[40] = static_cast<char>(firstPage[40] ^ 0x5A);
    std::string middlePage = noisy;
    middlePage[noisy.size() / 2] = static_cast<char>(middlePage[noisy.size() / 2] ^ 1);
    std::string garbage(3000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);

    const struct {
        const char* what;
        std::string bytes;
        bool streamedToo; // also refused when it would be streamed
    } cases[] = {
        {"empty", "", true},
        {"magic only", "OggS", true},
        {"garbage", garbage, true},
        {"magic then garbage", "OggS" + garbage, true},
        {"first page damaged", firstPage, true},
        {"cut in the first page", tone.substr(0, 20), true},
        {"cut after the first page", tone.substr(0, 60), true},
        {"cut in the set-up header", tone.substr(0, 400), true},
        // The only audio page is incomplete: no samples at all.
        {"cut in its first audio page", tone.substr(0, tone.size() - 7), true},
        // Decoded whole, a gap in the audio is damage; streamed, the gap is
        // skipped (the test below).
        {"a middle page damaged", middlePage, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Create(c.bytes, true), nullptr);
        if (c.streamedToo) {
            EXPECT_EQ(Create(c.bytes, false), nullptr);
        }
    }
    EXPECT_EQ(device_.CreateSound(nullptr, 100, 0, true), nullptr);
}

TEST_F(LoopbackSound, StreamedSoundSkipsADamagedPageAndStillEnds)
{
    std::string bytes = EncodeOgg(Noise(1.0, 2), 2, kRate);
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0xFF);
    KCSound* sound = Create(bytes, false);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    Span span = AudibleSpan(Run(1.5));
    EXPECT_GT(span.Length(), kRate / 2);
    EXPECT_LT(span.Length(), kRate);
    EXPECT_FALSE(sound->IsMarkedPlaying());
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
}

// A stream cut between two audio pages looks like a shorter stream: what
// is there plays, and the sound ends.
TEST_F(LoopbackSound, StreamCutBetweenPagesPlaysWhatIsThere)
{
    std::string noisy = EncodeOgg(Noise(1.0, 2), 2, kRate);
    std::string cut = noisy.substr(0, noisy.size() / 2);
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        KCSound* sound = Create(cut, whole);
        ASSERT_NE(sound, nullptr);
        sound->Play();
        Span span = AudibleSpan(Run(1.2));
        EXPECT_GT(span.Length(), kRate / 10);
        EXPECT_LT(span.Length(), kRate * 3 / 4);
        EXPECT_FALSE(sound->IsMarkedPlaying());
        EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
    }
}

TEST_F(LoopbackSound, ShutdownSilencesSoundsThatStayUntilRemoved)
{
    KCSound* sound = Create(EncodeOgg(Tone(1.0, 440, 0.3f, kRate, 1), 1, kRate), false);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    Run(0.05);
    device_.Shutdown();
    EXPECT_FALSE(device_.IsOpen());
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->Play());
    device_.Update();
    EXPECT_EQ(device_.GetSoundCount(), 1u);
    EXPECT_EQ(device_.Remove(sound), 1);
}

// Gains and play-state reads go through the same lock as starting and
// stopping: a gain aimed at a source that another thread has just deleted
// must not leave an error behind that stops some other sound.
TEST_F(LoopbackSound, GainsFromAnotherThreadNeverStopOtherSounds)
{
    std::string ogg = EncodeOgg(Tone(1.0, 440, 0.3f, kRate, 1), 1, kRate);
    KCSound* steady = Create(ogg, true);
    KCSound* busy = Create(ogg, true);
    ASSERT_TRUE(steady && busy);
    steady->Play();
    std::atomic<bool> done{false};
    std::thread gains([&] {
        while (!done.load())
            busy->SetGain(0.5f);
    });
    std::thread states([&] {
        while (!done.load())
            busy->IsPlaying();
    });
    for (int i = 0; i < 3000; ++i) {
        busy->Restart();
        busy->Stop();
        device_.Update();
    }
    done = true;
    gains.join();
    states.join();
    EXPECT_TRUE(steady->IsMarkedPlaying());
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 1);
}

TEST(SoundMemory, CallbacksStayInsideTheBytes)
{
    const unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    KEL::KSSoundMemory memory{bytes, sizeof bytes, 0};
    unsigned char out[16] = {};

    EXPECT_EQ(KEL::SoundMemoryRead(out, 1, 4, &memory), 4u);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(KEL::SoundMemoryTell(&memory), 4);
    EXPECT_EQ(KEL::SoundMemoryRead(out, 2, 8, &memory), 6u) << "only what is left";
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(KEL::SoundMemoryRead(out, 1, 4, &memory), 0u);
    EXPECT_EQ(KEL::SoundMemoryRead(out, SIZE_MAX, 2, &memory), 0u);

    const struct {
        int64_t offset;
        int origin;
        int result;
        long position; // after the call
    } seeks[] = {
        {3, SEEK_SET, 0, 3},
        {2, SEEK_CUR, 0, 5},
        {-1, SEEK_CUR, 0, 4},
        {0, SEEK_END, 0, 10},
        {-4, SEEK_END, 0, 6},
        {11, SEEK_SET, -1, 6},
        {-1, SEEK_SET, -1, 6},
        {1, SEEK_END, -1, 6},
        {INT64_MAX, SEEK_CUR, -1, 6},
        {0, 7, -1, 6},
    };
    for (const auto& s : seeks) {
        SCOPED_TRACE(s.offset);
        EXPECT_EQ(KEL::SoundMemorySeek(&memory, s.offset, s.origin), s.result);
        EXPECT_EQ(KEL::SoundMemoryTell(&memory), s.position);
    }
    EXPECT_EQ(KEL::SoundMemoryRead(out, 1, 16, &memory), 4u);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(KEL::SoundMemoryClose(&memory), 0);
}

TEST(SoundDevice, DeviceThatCannotOpenRunsSilent)
{
    std::string ogg = EncodeOgg(Tone(0.5, 440, 0.3f, kRate, 2), 2, kRate);
    KCSoundDevice device;
    EXPECT_EQ(device.Open("no such sound device"), -1);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.RenderLoopback(nullptr, 0), -1);
    for (bool whole : {true, false}) {
        KCSound* sound = device.CreateSound(ogg.data(), ogg.size(), 0, whole);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->Play());
        EXPECT_FALSE(sound->IsMarkedPlaying());
        EXPECT_FALSE(sound->IsPlaying());
        sound->SetGain(0.5f);
        sound->Stop();
        device.Update();
        EXPECT_EQ(device.Remove(sound), 1);
    }
}

// OpenAL Soft picks its backends once per process, so the missing backend
// is tried in a child run of this same test.
TEST(SoundDevice, NoBackendAtAllRunsSilent)
{
    if (!std::getenv("KEL_SOUND_CHILD")) {
        char self[4096] = {};
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        setenv("KEL_SOUND_CHILD", "1", 1);
        setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
        int status = KelTest::RunProcess(
            {self, "--gtest_filter=SoundDevice.NoBackendAtAllRunsSilent"});
        unsetenv("KEL_SOUND_CHILD");
        setenv("ALSOFT_DRIVERS", "null", 1);
        EXPECT_EQ(status, 0);
        return;
    }
    std::string ogg = EncodeOgg(Tone(0.5, 440, 0.3f, kRate, 1), 1, kRate);
    KCSoundDevice device;
    ASSERT_EQ(device.Open(), -1);
    KCSound* sound = device.CreateSound(ogg.data(), ogg.size(), 0, true);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Play());
    EXPECT_FALSE(sound->IsPlaying());
    device.Update();
    device.Shutdown();
    EXPECT_EQ(device.Remove(sound), 1);
}

// The null backend mixes in real time on its own thread; what matters here
// is that a sound goes through the whole path without an OpenAL error.
TEST(SoundDevice, NullBackendPlaysWithoutError)
{
    ASSERT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null");
    std::string ogg = EncodeOgg(Tone(5.0, 440, 0.3f, kRate, 2), 2, kRate);
    KCSoundDevice device;
    ASSERT_EQ(device.Open(), 1);
    EXPECT_EQ(device.GetLastContextError(), ALC_NO_ERROR);
    KEL::gFrameDelta = 0.01f;
    for (bool whole : {true, false}) {
        KCSound* sound = device.CreateSound(ogg.data(), ogg.size(), 0, whole);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->Play());
        sound->SetGain(0.8f);
        for (int i = 0; i < 20; ++i)
            device.Update();
        EXPECT_TRUE(sound->IsMarkedPlaying());
        EXPECT_TRUE(sound->HasSource());
        sound->Stop();
        EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
        EXPECT_EQ(device.Remove(sound), 1);
    }
    device.Shutdown();
}
