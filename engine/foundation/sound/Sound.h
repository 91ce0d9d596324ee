#pragma once
// One Ogg Vorbis sound decoded from memory: either decoded whole into one
// OpenAL buffer or streamed through two queued buffers.
// OpenAL and vorbisfile stay inside the source.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace KEL {

// Bytes of one streaming buffer.
constexpr size_t kSoundStreamBufferBytes = 48000;

// The memory source vorbisfile reads through. The bytes belong to whoever
// created the sound (a repository entry).
struct KSSoundMemory {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
};

// vorbisfile's callbacks over a KSSoundMemory (the datasource).
// Read copies at most size x count bytes from the position on and returns
// the bytes copied; seek takes SEEK_SET, SEEK_CUR and SEEK_END and refuses
// (-1) other origins and positions outside the bytes; close does nothing;
// tell gives the position.
size_t SoundMemoryRead(void* destination, size_t size, size_t count, void* source);
int SoundMemorySeek(void* source, int64_t offset, int origin);
int SoundMemoryClose(void* source);
long SoundMemoryTell(void* source);

class KCSound {
public:
    KCSound(const KCSound&) = delete;
    KCSound& operator=(const KCSound&) = delete;

    // Starts the sound. True when it was already playing, else false. When
    // every source is in use the sound does not start and can be played
    // again later.
    bool Play();
    // Stops it, rewinds the stream and gives its source back.
    void Stop();
    // Stop, then Play; Play's result.
    bool Restart();
    // The source exists and OpenAL reports it playing.
    bool IsPlaying() const;
    // A streamed sound whose source ran dry is started again once new data
    // has been queued.
    void EnsurePlaying();
    // The sound thread's step: ends sounds that have played out and
    // refills at most one streaming buffer.
    void Update();
    // The gain: set on the current source at once (when there is one) and
    // on every new source before it starts. 1 at first.
    void SetGain(float gain);
    float GetGain() const;

    bool HasSource() const;
    // The playing flag: started and not stopped since.
    bool IsMarkedPlaying() const;
    bool IsDecodedWhole() const;
    int GetBufferCount() const;
    // 1 (played as 16-bit mono) or 2 (16-bit stereo).
    int GetChannels() const;
    long GetRate() const;
    size_t GetPcmBufferSize() const;
    // Bytes handed to the whole-decode buffer.
    size_t GetDecodedBytes() const;
    // The OpenAL name of the current source, 0 when there is none: for
    // tests that ask OpenAL itself what it was handed. Game code has no use
    // for it.
    unsigned GetSourceId() const;

private:
    friend class KCSoundDevice;
    KCSound();
    ~KCSound();

    // 1, or -112 when vorbisfile rejects the stream, it has more than two
    // channels (or its chained parts differ), it holds no samples, or
    // (decoded whole) its length cannot be right or decoding meets damage.
    int Open(const void* bytes, size_t size, int bufferCount, bool decodedWhole);
    // The device is going away: stop and free every OpenAL object.
    void ReleaseOpenAL();

    struct Impl;
    const std::unique_ptr<Impl> impl_;
};

} // namespace KEL
