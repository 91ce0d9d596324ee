#include "engine/foundation/resources/ZipArchive.h"

#include "engine/foundation/resources/PackedFile.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceEntry.h"

#include <minizip/unzip.h>
#include <minizip/crypt.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace KEL {

namespace {

// Fields of a ZIP directory record.
constexpr unsigned long kZipStored = 0;
constexpr unsigned long kZipEncrypted = 1; // general-purpose flag bit 0
constexpr uint64_t kZipCryptHeader = 12;   // bytes before an encrypted entry's data
// Compressed data is decoded in pieces of at most this size.
constexpr uint64_t kZipChunk = 64 * 1024;

// The archive file as minizip reads it through its file functions: a
// descriptor, the file's size, a read position and one buffer. Minizip
// reads headers a few bytes at a time, and on opening it scans up to the
// last 64 KiB of the archive backwards, a kilobyte at a time, for the end
// records; the buffer serves both, so that opening an archive and reading
// one entry cost a handful of reads of the system rather than one or two
// per step. Reads of a block or more go straight to the caller.
class ZipFile {
public:
    ZipFile() = default;
    ~ZipFile() { Close(); }
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    bool Open(const char* path)
    {
        fd_ = open(path, O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            Close();
            return false;
        }
        size_ = static_cast<uint64_t>(st.st_size);
        buffer_.reset(new (std::nothrow) unsigned char[kTail]);
        if (!buffer_)
            Close();
        return buffer_ != nullptr;
    }

    void Close()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    uint64_t Size() const { return size_; }

    size_t Read(unsigned char* out, size_t length)
    {
        size_t done = 0;
        while (done < length && position_ < size_ && !failed_) {
            if (position_ >= bufferStart_ && position_ < bufferStart_ + bufferLength_) {
                const size_t part = static_cast<size_t>(
                    std::min<uint64_t>(length - done, bufferStart_ + bufferLength_ - position_));
                std::memcpy(out + done, buffer_.get() + (position_ - bufferStart_), part);
                done += part;
                position_ += part;
            } else if (length - done >= kBlock) {
                const size_t got = ReadAt(out + done, length - done, position_);
                done += got;
                position_ += got;
            } else {
                Fill();
            }
        }
        return done;
    }

    bool Seek(uint64_t offset, int origin)
    {
        uint64_t base = 0;
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = position_; break;
        case ZLIB_FILEFUNC_SEEK_END: base = size_; break;
        default: return false;
        }
        if (offset > UINT64_MAX - base)
            return false;
        position_ = base + offset;
        return true;
    }

    uint64_t Tell() const { return position_; }
    bool Failed() const { return failed_; }

private:
    // The scan of the end records reaches 64 KiB and one kilobyte back.
    static constexpr size_t kTail = 80 * 1024;
    // Minizip reads entry data in pieces of this size.
    static constexpr size_t kBlock = 16 * 1024;

    // Loads the buffer around the read position: the whole tail of the
    // file when the position lies in it, else one block from there.
    void Fill()
    {
        const uint64_t tail = size_ > kTail ? size_ - kTail : 0;
        bufferStart_ = position_ >= tail ? tail : position_;
        const size_t want = static_cast<size_t>(position_ >= tail ? size_ - tail : std::min<uint64_t>(kBlock, size_ - position_));
        bufferLength_ = ReadAt(buffer_.get(), want, bufferStart_);
        if (bufferLength_ < want)
            failed_ = true;
    }

    size_t ReadAt(unsigned char* out, size_t length, uint64_t at)
    {
        size_t done = 0;
        while (done < length) {
            const ssize_t got = pread(fd_, out + done, length - done, static_cast<off_t>(at + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                failed_ = got < 0 || at + done < size_;
                break;
            }
            done += static_cast<size_t>(got);
        }
        return done;
    }

    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    std::unique_ptr<unsigned char[]> buffer_;
    uint64_t bufferStart_ = 0;
    size_t bufferLength_ = 0;
    bool failed_ = false;
};

// Minizip's file functions over the one ZipFile of an archive (its opaque
// value).
voidpf ZipOpen(voidpf opaque, const void* path, int mode)
{
    auto* file = static_cast<ZipFile*>(opaque);
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !path)
        return nullptr;
    return file->Open(static_cast<const char*>(path)) ? file : nullptr;
}

uLong ZipRead(voidpf, voidpf stream, void* out, uLong length)
{
    return static_cast<uLong>(static_cast<ZipFile*>(stream)->Read(static_cast<unsigned char*>(out), length));
}

uLong ZipWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZipTell(voidpf, voidpf stream)
{
    return static_cast<ZipFile*>(stream)->Tell();
}

long ZipSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    return static_cast<ZipFile*>(stream)->Seek(offset, origin) ? 0 : -1;
}

int ZipClose(voidpf, voidpf stream)
{
    static_cast<ZipFile*>(stream)->Close();
    return 0;
}

int ZipError(voidpf, voidpf stream)
{
    return static_cast<ZipFile*>(stream)->Failed() ? 1 : 0;
}

// The current entry's directory record and exact name (names are not cut
// at any fixed length).
bool CurrentZipEntry(unzFile zip, unz_file_info64& info, std::string& name)
{
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name.assign(info.size_filename, '\0');
    if (info.size_filename == 0)
        return true;
    return unzGetCurrentFileInfo64(zip, &info, name.data(), info.size_filename, nullptr, 0,
                                   nullptr, 0) == UNZ_OK;
}

// The directory's sizes are checked against what the archive can hold
// before anything is allocated. Only the two methods the reader decodes
// pass: a stored entry's data is exactly its size (plus the twelve-byte
// encryption header when encrypted), a deflated one holds at most 1032
// times its data (deflate's limit).
bool ZipSizesPlausible(const unz_file_info64& info, uint64_t archiveSize)
{
    const uint64_t packed = info.compressed_size;
    const uint64_t unpacked = info.uncompressed_size;
    if (unpacked > kMaxResourceSize || packed > archiveSize)
        return false;
    if (info.compression_method == kZipStored)
        return packed == unpacked + ((info.flag & kZipEncrypted) ? kZipCryptHeader : 0);
    if (info.compression_method == Z_DEFLATED)
        return unpacked <= packed * 1032 + 1032;
    return false;
}

// Turns an entry's data, as it lies in the archive, into its bytes:
// decrypts it with the password when one is given, then copies a stored
// entry or inflates a deflated one into [out, out + capacity), never
// beyond, keeping the CRC of what it wrote.
class ZipEntryDecoder {
public:
    ZipEntryDecoder(bool deflated, const std::string* password, unsigned char* out, uint64_t capacity)
        : deflated_(deflated), decrypting_(password != nullptr), out_(out), capacity_(capacity)
    {
        if (decrypting_) {
            const z_crc_t* table = get_crc_table();
            for (int i = 0; i < 256; ++i)
                table_[i] = table[i];
            init_keys(password->c_str(), keys_, table_);
            headerLeft_ = kZipCryptHeader;
        }
        ready_ = !deflated_ || inflateInit2(&inflater_, -MAX_WBITS) == Z_OK;
    }
    ~ZipEntryDecoder()
    {
        if (deflated_ && ready_)
            inflateEnd(&inflater_);
    }
    ZipEntryDecoder(const ZipEntryDecoder&) = delete;
    ZipEntryDecoder& operator=(const ZipEntryDecoder&) = delete;

    // False as soon as the data cannot be what the directory declares.
    bool Feed(unsigned char* data, size_t length)
    {
        if (decrypting_) {
            for (size_t i = 0; i < length; ++i)
                zdecode(keys_, table_, data[i]);
        }
        // The first twelve bytes of an encrypted entry are its header.
        const size_t skip = std::min<size_t>(headerLeft_, length);
        headerLeft_ -= skip;
        return deflated_ ? Inflate(data + skip, length - skip) : Copy(data + skip, length - skip);
    }

    // True when everything arrived: exactly the declared size, the whole
    // deflate stream, and the CRC the directory gives. A deflated entry
    // with no data at all stands for an empty file.
    bool Finished(uint64_t size, uint32_t crc) const
    {
        const bool ended = !deflated_ || ended_ || (size == 0 && !started_);
        return ready_ && headerLeft_ == 0 && written_ == size && ended && crc_ == crc;
    }

private:
    bool Copy(const unsigned char* data, size_t length)
    {
        if (length > capacity_ - written_)
            return false;
        std::memcpy(out_ + written_, data, length);
        Wrote(length);
        return true;
    }

    // Inflates into what is left of the window; a stream that would write
    // past it, or goes on after its end, fails at once.
    bool Inflate(unsigned char* data, size_t length)
    {
        if (!ready_)
            return false;
        // Bytes after the end of the stream are none of the entry's data.
        if (ended_)
            return true;
        started_ = started_ || length > 0;
        inflater_.next_in = data;
        inflater_.avail_in = static_cast<uInt>(length);
        while (inflater_.avail_in > 0 && !ended_) {
            const uint64_t room = std::min<uint64_t>(capacity_ - written_, 1u << 30);
            if (room == 0)
                return false;
            inflater_.next_out = out_ + written_;
            inflater_.avail_out = static_cast<uInt>(room);
            const int result = inflate(&inflater_, Z_NO_FLUSH);
            Wrote(static_cast<size_t>(room - inflater_.avail_out));
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK)
                return false;
        }
        return true;
    }

    // Keeps the CRC while the bytes just written are still in the cache.
    void Wrote(size_t length)
    {
        crc_ = static_cast<uint32_t>(crc32(crc_, out_ + written_, static_cast<uInt>(length)));
        written_ += length;
    }

    unsigned long table_[256] = {};
    unsigned long keys_[3] = {};
    z_stream inflater_ {};
    bool deflated_;
    bool decrypting_;
    bool ready_ = false;
    bool started_ = false;
    bool ended_ = false;
    unsigned char* out_;
    uint64_t capacity_;
    uint64_t written_ = 0;
    uint32_t crc_ = 0;
    size_t headerLeft_ = 0;
};

// Decodes the current entry. Minizip checks its local header against its
// directory record and tells where its data starts; the data is read from
// there through the archive's file as it lies (minizip's own raw reads
// copy a byte at a time and take a CRC of the compressed bytes) and
// decoded here. An encrypted entry (the traditional ZIP password scheme)
// is decrypted with minizip's own crypt.h, as the installed minizip is
// built without decryption; a wrong password shows as a broken stream or a
// CRC mismatch. The output holds the declared size plus one byte, which
// shows a stream that runs over.
bool ReadZipEntry(unzFile zip, ZipFile& file, const unz_file_info64& info, const std::string& password,
                  unsigned char* out)
{
    const bool encrypted = (info.flag & kZipEncrypted) != 0;
    if (encrypted && password.empty())
        return false;
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK)
        return false;
    const uint64_t start = unzGetCurrentFileZStreamPos64(zip);
    unzCloseCurrentFile(zip);
    if (start == 0 || !file.Seek(start, ZLIB_FILEFUNC_SEEK_SET))
        return false;

    const uint64_t size = info.uncompressed_size;
    ZipEntryDecoder decoder(method == Z_DEFLATED, encrypted ? &password : nullptr, out, size + 1);
    uint64_t left = info.compressed_size;
    std::vector<unsigned char> chunk(static_cast<size_t>(std::clamp<uint64_t>(left, 1, kZipChunk)));
    while (left > 0) {
        const size_t got = file.Read(chunk.data(), static_cast<size_t>(std::min<uint64_t>(left, chunk.size())));
        if (got == 0 || !decoder.Feed(chunk.data(), got))
            return false;
        left -= got;
    }
    return decoder.Finished(size, static_cast<uint32_t>(info.crc));
}

// Makes the entry the archive's current one: straight at the directory
// record remembered at mount when that record still carries the entry's
// name, else by walking the directory from its first record to the first
// record of that name (names compared byte for byte).
bool GoToZipEntry(unzFile zip, const std::string& wanted, const KSZipPosition* remembered,
                  unz_file_info64& info)
{
    std::string name;
    if (remembered) {
        const unz64_file_pos position {remembered->directoryOffset, remembered->fileNumber};
        if (unzGoToFilePos64(zip, &position) == UNZ_OK && CurrentZipEntry(zip, info, name) && name == wanted)
            return true;
    }
    if (unzGoToFirstFile(zip) != UNZ_OK)
        return false;
    for (;;) {
        if (!CurrentZipEntry(zip, info, name))
            return false;
        if (name == wanted)
            return true;
        if (unzGoToNextFile(zip) != UNZ_OK)
            return false;
    }
}

} // namespace

struct KCZipArchive::Impl {
    ZipFile file;
    unzFile handle = nullptr;
};

KCZipArchive::KCZipArchive(const std::string& path) : impl_(std::make_unique<Impl>())
{
    zlib_filefunc64_def functions {ZipOpen, ZipRead, ZipWrite, ZipTell, ZipSeek, ZipClose, ZipError,
                                   &impl_->file};
    impl_->handle = unzOpen2_64(path.c_str(), &functions);
}

KCZipArchive::~KCZipArchive()
{
    if (impl_->handle)
        unzClose(impl_->handle);
}

bool KCZipArchive::IsOpen() const
{
    return impl_->handle != nullptr;
}

void KCZipArchive::List(std::vector<std::string>& names, std::vector<KSZipPosition>* positions)
{
    unzFile zip = impl_->handle;
    if (!zip || unzGoToFirstFile(zip) != UNZ_OK)
        return;
    unz_file_info64 info {};
    std::string name;
    do {
        unz64_file_pos position {};
        if (!CurrentZipEntry(zip, info, name) || unzGetFilePos64(zip, &position) != UNZ_OK)
            return;
        names.push_back(name);
        if (positions)
            positions->push_back({position.pos_in_zip_directory, position.num_of_file});
    } while (unzGoToNextFile(zip) == UNZ_OK);
}

int KCZipArchive::Read(const std::string& name, const KSZipPosition* remembered, const std::string& password,
                       std::unique_ptr<unsigned char[]>& bytes, uint64_t& size)
{
    unz_file_info64 info {};
    if (!impl_->handle || !GoToZipEntry(impl_->handle, name, remembered, info))
        return kLoadNotFound;
    if (!ZipSizesPlausible(info, impl_->file.Size()))
        return kLoadReadError;
    const uint64_t declared = info.uncompressed_size;
    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[declared + 1]);
    // An entry that cannot be read with the password nor without it is a
    // read error, never an empty success.
    if (!out || !ReadZipEntry(impl_->handle, impl_->file, info, password, out.get()))
        return kLoadReadError;
    out[declared] = 0;
    bytes = std::move(out);
    size = declared;
    return kLoadOk;
}

} // namespace KEL
