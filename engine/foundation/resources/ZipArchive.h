#pragma once
// The file layer's ZIP reader: the entries of an archive in directory
// order, and the bytes of one entry, decoded and checked against what its
// directory record declares.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KEL {

struct KSZipPosition;

class KCZipArchive {
public:
    // Opens the archive for reading. Each read opens its own: the loader
    // and the main thread never share one.
    explicit KCZipArchive(const std::string& path);
    ~KCZipArchive();
    KCZipArchive(const KCZipArchive&) = delete;
    KCZipArchive& operator=(const KCZipArchive&) = delete;

    bool IsOpen() const;

    // Appends the name of every entry in directory order and, with
    // positions, where each entry's directory record lies.
    void List(std::vector<std::string>& names, std::vector<KSZipPosition>* positions);

    // Reads the first entry of that name (compared byte for byte), going
    // straight to the remembered record when it still carries the name.
    // kLoadOk with the bytes (one zero byte after them, not counted in
    // size); kLoadNotFound when no entry has the name; kLoadReadError
    // when the entry is not exactly what its record declares (method,
    // sizes, end of the stream, CRC) or the password does not fit.
    int Read(const std::string& name, const KSZipPosition* remembered, const std::string& password,
             std::unique_ptr<unsigned char[]>& bytes, uint64_t& size);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace KEL
