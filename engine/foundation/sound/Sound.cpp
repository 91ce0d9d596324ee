#include "engine/foundation/sound/Sound.h"

#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/sound/SoundDevice.h"

// vorbisfile's own stdio callbacks are static objects we never use.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace KEL {

namespace {

// A Vorbis packet of at least one byte yields at most 4096 frames, and an
// Ogg page carries at most 255 packets beside its 27-byte header, so no
// stream holds more than about 1950 frames per encoded byte. A length
// above that comes from a damaged last page.
constexpr uint64_t kMaxFramesPerEncodedByte = 2048;
// The most a sound decoded whole may allocate (about six minutes of
// 44.1 kHz stereo); longer sounds are streamed.
constexpr uint64_t kMaxWholeDecodeBytes = uint64_t(256) << 20;
// The largest read handed to ov_read at once.
constexpr size_t kMaxReadBytes = size_t(1) << 20;

const ov_callbacks kMemoryCallbacks = {
    SoundMemoryRead, SoundMemorySeek, SoundMemoryClose, SoundMemoryTell};

} // namespace

size_t SoundMemoryRead(void* destination, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<KSSoundMemory*>(source);
    if (!memory || !destination || size == 0 || count == 0 || memory->position >= memory->size)
        return 0;
    size_t wanted = count > SIZE_MAX / size ? SIZE_MAX : size * count;
    size_t copied = std::min(wanted, memory->size - memory->position);
    std::memcpy(destination, memory->bytes + memory->position, copied);
    memory->position += copied;
    return copied;
}

int SoundMemorySeek(void* source, int64_t offset, int origin)
{
    auto* memory = static_cast<KSSoundMemory*>(source);
    if (!memory)
        return -1;
    int64_t base = 0;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(memory->position); break;
    case SEEK_END: base = static_cast<int64_t>(memory->size); break;
    default: return -1;
    }
    // base is at most the size, so only a large positive offset can
    // overflow.
    if (offset > 0 && base > INT64_MAX - offset)
        return -1;
    int64_t target = base + offset;
    if (target < 0 || static_cast<uint64_t>(target) > memory->size)
        return -1;
    memory->position = static_cast<size_t>(target);
    return 0;
}

int SoundMemoryClose(void*)
{
    return 0;
}

long SoundMemoryTell(void* source)
{
    auto* memory = static_cast<KSSoundMemory*>(source);
    return memory ? static_cast<long>(memory->position) : -1;
}

// Everything OpenAL and vorbisfile know of the sound. The public methods
// hand over to these; each takes the sound lock it needs itself.
struct KCSound::Impl {
    ~Impl();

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
    void Rewind();

    bool Play();
    void Stop();
    bool IsPlaying();
    void SetGain(float gain);
    void EnsurePlaying();
    void Update();
    // Streamed: takes the buffers the source has played off its queue into
    // the free ones. The source's state, or 0 when OpenAL reported an
    // error (the sound has then stopped).
    ALint ReclaimHeardBuffers();
    // Streamed: fills one free buffer and queues it; at the end of the
    // stream marks the sound ending. False when OpenAL reported an error.
    bool QueueFreeBuffer();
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

KCSound::KCSound() : impl_(std::make_unique<Impl>()) {}

KCSound::~KCSound() = default;

int KCSound::Open(const void* bytes, size_t size, int bufferCount, bool decodedWhole)
{
    return impl_->Open(bytes, size, bufferCount, decodedWhole);
}

void KCSound::ReleaseOpenAL()
{
    impl_->ReleaseOpenAL();
}

bool KCSound::Play()
{
    return impl_->Play();
}

void KCSound::Stop()
{
    impl_->Stop();
}

bool KCSound::Restart()
{
    KCSoundLockGuard lock;
    impl_->Stop();
    return impl_->Play();
}

bool KCSound::IsPlaying() const
{
    return impl_->IsPlaying();
}

void KCSound::EnsurePlaying()
{
    impl_->EnsurePlaying();
}

void KCSound::Update()
{
    impl_->Update();
}

void KCSound::SetGain(float gain)
{
    impl_->SetGain(gain);
}

float KCSound::GetGain() const
{
    KCSoundLockGuard lock;
    return impl_->gain_;
}

bool KCSound::HasSource() const
{
    KCSoundLockGuard lock;
    return impl_->source_ != 0;
}

bool KCSound::IsMarkedPlaying() const
{
    KCSoundLockGuard lock;
    return impl_->playing_;
}

unsigned KCSound::GetSourceId() const
{
    KCSoundLockGuard lock;
    return impl_->source_;
}

bool KCSound::IsDecodedWhole() const { return impl_->decodedWhole_; }
int KCSound::GetBufferCount() const { return impl_->bufferCount_; }
int KCSound::GetChannels() const { return impl_->channels_; }
long KCSound::GetRate() const { return impl_->rate_; }
size_t KCSound::GetPcmBufferSize() const { return impl_->pcmSize_; }
size_t KCSound::GetDecodedBytes() const { return impl_->decodedBytes_; }

KCSound::Impl::~Impl()
{
    ReleaseOpenAL();
    if (stream_) {
        ov_clear(stream_);
        delete stream_;
    }
    delete[] pcm_;
}

int KCSound::Impl::Open(const void* bytes, size_t size, int bufferCount, bool decodedWhole)
{
    memory_.bytes = static_cast<const unsigned char*>(bytes);
    memory_.size = bytes ? size : 0;
    memory_.position = 0;
    bufferCount_ = bufferCount;
    decodedWhole_ = decodedWhole;

    auto* stream = new OggVorbis_File{};
    if (ov_open_callbacks(&memory_, stream, nullptr, 0, kMemoryCallbacks) < 0) {
        // A failed open has already cleared the state.
        delete stream;
        return -112;
    }
    stream_ = stream;
    if (!ReadStreamInfo())
        return -112;
    // A stream cut inside its first page of audio has nothing to play.
    ogg_int64_t total = ov_pcm_total(stream_, -1);
    if (total <= 0)
        return -112;
    // After opening a chained stream vorbisfile would begin with its last
    // part; a rewind begins it with the first.
    if (ov_streams(stream_) > 1 && ov_pcm_seek(stream_, 0) != 0)
        return -112;

    if (decodedWhole_) {
        auto frames = static_cast<uint64_t>(total);
        if (frames / kMaxFramesPerEncodedByte > memory_.size || frames > kMaxWholeDecodeBytes / 4)
            return -112;
        pcmSize_ = static_cast<size_t>(frames * 4);
    } else {
        pcmSize_ = kSoundStreamBufferBytes;
    }
    pcm_ = new char[pcmSize_ == 0 ? 1 : pcmSize_];

    // The whole decode runs before the lock is taken: nobody else knows
    // this sound yet, and the sound thread must not wait for it.
    long decoded = 0;
    if (decodedWhole_) {
        // A damaged page shows as a gap: the sound would not be what the
        // file holds, so it is refused.
        decoded = Decode(false);
        if (decoded < 0)
            return -112;
        decodedBytes_ = static_cast<size_t>(decoded);
    }

    KCSoundLockGuard lock;
    context_ = alcGetCurrentContext();
    if (context_ && decodedWhole_) {
        alGetError();
        alGenBuffers(2, buffers_);
        if (alGetError() != AL_NO_ERROR) {
            buffers_[0] = buffers_[1] = 0;
            return 1;
        }
        Upload(buffers_[0], decoded);
    }
    return 1;
}

bool KCSound::Impl::ReadStreamInfo()
{
    vorbis_info* info = ov_info(stream_, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > INT_MAX)
        return false;
    // Every part of a chained stream lands in the same buffers, so all of
    // them must agree with the first.
    long links = ov_streams(stream_);
    for (long i = 0; i < links; ++i) {
        vorbis_info* part = ov_info(stream_, static_cast<int>(i));
        if (!part || part->channels != info->channels || part->rate != info->rate)
            return false;
    }
    channels_ = info->channels;
    rate_ = info->rate;
    format_ = channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    return true;
}

long KCSound::Impl::Decode(bool skipGaps)
{
    size_t filled = 0;
    while (filled < pcmSize_) {
        int link = 0;
        size_t room = std::min(pcmSize_ - filled, kMaxReadBytes);
        long n = ov_read(stream_, pcm_ + filled, static_cast<int>(room), 0, 2, 1, &link);
        if (n == OV_HOLE && skipGaps)
            continue; // a damaged page; decoding goes on after it
        if (n < 0)
            return n;
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    return static_cast<long>(filled);
}

void KCSound::Impl::Upload(ALuint buffer, long bytes)
{
    alBufferData(buffer, format_, pcm_, static_cast<ALsizei>(bytes), static_cast<ALsizei>(rate_));
    alGetError();
}

long KCSound::Impl::FillBuffer(ALuint buffer)
{
    long decoded = Decode(true);
    if (decoded >= 0)
        Upload(buffer, decoded);
    return decoded;
}

bool KCSound::Impl::CheckError()
{
    if (alGetError() == AL_NO_ERROR)
        return false;
    Stop();
    return true;
}

void KCSound::Impl::Rewind()
{
    if (stream_)
        ov_pcm_seek(stream_, 0);
}

bool KCSound::Impl::Play()
{
    KCSoundLockGuard lock;
    if (!context_)
        return false;
    if (playing_)
        return true;
    // With every source in use the sound stays stopped, so a later Play
    // can still start it.
    if (!TakeSoundSource())
        return false;
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR || source_ == 0) {
        source_ = 0;
        GiveBackSoundSource();
        return false;
    }
    playing_ = true;
    ending_ = false;
    unheard_ = 0;
    freeCount_ = 0;
    // At the listener's own position: every sound is heard centred and at
    // its full level, wherever the listener stands.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // The gain is in place before the start, so a sound restarted at a low
    // volume does not begin with a burst at full level.
    alSourcef(source_, AL_GAIN, gain_);
    if (decodedWhole_) {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffers_[0]));
    } else {
        // Both buffers start empty; the updates fill them. They get the
        // sound's format already, because a queue may not mix buffers of
        // different formats.
        alGenBuffers(2, buffers_);
        for (ALuint buffer : buffers_)
            alBufferData(buffer, format_, nullptr, 0, static_cast<ALsizei>(rate_));
        alSourceQueueBuffers(source_, 2, buffers_);
    }
    if (CheckError())
        return false;
    alSourcePlay(source_);
    CheckError();
    return false;
}

void KCSound::Impl::Stop()
{
    KCSoundLockGuard lock;
    if (!context_ || !source_)
        return;
    Rewind();
    alSourceStop(source_);
    alDeleteSources(1, &source_);
    source_ = 0;
    GiveBackSoundSource();
    if (!decodedWhole_) {
        alDeleteBuffers(2, buffers_);
        buffers_[0] = buffers_[1] = 0;
    }
    // Whatever failed here ends with the sound stopped.
    alGetError();
    playing_ = false;
    ending_ = false;
    unheard_ = 0;
    freeCount_ = 0;
}

bool KCSound::Impl::IsPlaying()
{
    KCSoundLockGuard lock;
    if (!context_ || !source_)
        return false;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetError();
    return state == AL_PLAYING;
}

void KCSound::Impl::SetGain(float gain)
{
    KCSoundLockGuard lock;
    gain_ = gain;
    if (!context_ || !source_)
        return;
    alGetError();
    alSourcef(source_, AL_GAIN, gain);
    CheckError();
}

void KCSound::Impl::EnsurePlaying()
{
    KCSoundLockGuard lock;
    // Only a source that has been given new data since its state was last
    // read is started again: right after Play it runs dry on its two empty
    // buffers, and a stream shorter than one buffer gets its only data
    // after that.
    if (!context_ || !source_ || !playing_ || unheard_ == 0)
        return;
    ALint state = ReclaimHeardBuffers();
    if (state == 0 || state == AL_PLAYING)
        return;
    // Only unheard buffers are left in the queue, which a start plays from
    // its front.
    unheard_ = 0;
    alSourcePlay(source_);
    CheckError();
}

void KCSound::Impl::Update()
{
    KCSoundLockGuard lock;
    if (startDelay_ > 0.0f) {
        startDelay_ -= gFrameDelta.load(std::memory_order_relaxed);
        if (startDelay_ <= 0.0f) {
            startDelay_ = 0.0f;
            Play();
        }
        return;
    }
    if (!context_ || !source_ || !playing_)
        return;
    alGetError();

    if (decodedWhole_ || ending_) {
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (CheckError() || state == AL_PLAYING)
            return;
        if (looping_ && !ending_) {
            Stop();
            Play();
        } else {
            Stop();
        }
        return;
    }

    if (ReclaimHeardBuffers() == 0)
        return;
    if (freeCount_ > 0 && !QueueFreeBuffer())
        return;
    EnsurePlaying();
    playTime_ += gFrameDelta.load(std::memory_order_relaxed);
}

ALint KCSound::Impl::ReclaimHeardBuffers()
{
    // The state first: a source seen playing goes on through everything
    // queued before, even when it stops before the count is read.
    ALint state = 0;
    ALint processed = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    if (CheckError())
        return 0;
    // A stopped source counts its whole queue as processed, also the
    // buffers queued after it stopped, and a start plays the queue from
    // its front again: what is in front of the unheard buffers has been
    // heard and must come off, or it is heard twice.
    if (state == AL_PLAYING)
        unheard_ = 0;
    ALint heard = std::min<ALint>(processed - unheard_, 2 - freeCount_);
    if (heard > 0) {
        alSourceUnqueueBuffers(source_, heard, freeBuffers_ + freeCount_);
        if (CheckError())
            return 0;
        freeCount_ += heard;
    }
    return state;
}

bool KCSound::Impl::QueueFreeBuffer()
{
    ALuint buffer = freeBuffers_[--freeCount_];
    long filled = FillBuffer(buffer);
    if (filled > 0 || (filled == 0 && looping_)) {
        if (filled == 0)
            Rewind();
        alSourceQueueBuffers(source_, 1, &buffer);
        if (CheckError())
            return false;
        if (filled > 0)
            ++unheard_;
    } else {
        // The end of the stream, or data that cannot be decoded any
        // further: what is queued still plays, then the sound stops.
        freeBuffers_[freeCount_++] = buffer;
        Rewind();
        ending_ = true;
    }
    return true;
}

void KCSound::Impl::ReleaseOpenAL()
{
    KCSoundLockGuard lock;
    Stop();
    if (context_) {
        alDeleteBuffers(2, buffers_);
        alGetError();
    }
    buffers_[0] = buffers_[1] = 0;
    context_ = nullptr;
}

} // namespace KEL
