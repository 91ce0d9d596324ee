#pragma once
// One Ogg Vorbis sound decoded from memory: either decoded whole into one
// OpenAL buffer or streamed through two queued buffers.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <cstdint>

struct OggVorbis_File;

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
    bool IsDecodedWhole() const { return decodedWhole_; }
    int GetBufferCount() const { return bufferCount_; }
    int GetChannels() const { return channels_; }
    long GetRate() const { return rate_; }
    ALenum GetFormat() const { return format_; }
    size_t GetPcmBufferSize() const { return pcmSize_; }
    // Bytes handed to the whole-decode buffer.
    size_t GetDecodedBytes() const { return decodedBytes_; }

private:
    friend class KCSoundDevice;
    KCSound() = default;
    ~KCSound();

    // 1, or -112 when vorbisfile rejects the stream, it has more than two
    // channels (or its chained parts differ), it holds no samples, or
    // (decoded whole) its length cannot be right or decoding meets damage.
    int Open(const void* bytes, size_t size, int bufferCount, bool decodedWhole);
    // Checks the channel count and rate of every part of the stream.
    bool ReadStreamInfo();
    // Decodes into the PCM buffer until it is full or the stream ends: the
    // byte count (0 at the end of the stream) or vorbisfile's error.
    // skipGaps: decoding goes on after a damaged page (OV_HOLE).
    long Decode(bool skipGaps);
    // Hands the first bytes of the PCM buffer to an OpenAL buffer.
    void Upload(ALuint buffer, long bytes);
    // Decode, then Upload: the byte count or the decode error.
    long FillBuffer(ALuint buffer);
    // When OpenAL reports an error: Stop, true.
    bool CheckError();
    // Streamed: takes the buffers the source has played off its queue into
    // the free ones. The source's state, or 0 when OpenAL reported an
    // error (the sound has then stopped).
    ALint ReclaimHeardBuffers();
    // Streamed: fills one free buffer and queues it; at the end of the
    // stream marks the sound ending. False when OpenAL reported an error.
    bool QueueFreeBuffer();
    void Rewind();
    // The device is going away: stop and free every OpenAL object.
    void ReleaseOpenAL();

    KSSoundMemory memory_;
    OggVorbis_File* stream_ = nullptr;
    int channels_ = 0;
    long rate_ = 0;
    ALenum format_ = 0;
    char* pcm_ = nullptr;
    size_t pcmSize_ = 0;
    size_t decodedBytes_ = 0;
    bool decodedWhole_ = false;
    int bufferCount_ = 0;
    ALuint source_ = 0;
    ALuint buffers_[2] = {0, 0};
    // Streamed: buffers off the queue, waiting to be filled.
    ALuint freeBuffers_[2] = {0, 0};
    int freeCount_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    float startDelay_ = 0.0f;
    float playTime_ = 0.0f;
    float gain_ = 1.0f;
    // The stream has given its last samples; the sound stops once the
    // source has played what is queued.
    bool ending_ = false;
    // Buffers with data queued since the source's state was last read:
    // those a stopped source has not played.
    int unheard_ = 0;
    ALCcontext* context_ = nullptr;
};

} // namespace KEL
