// layer: kel_foundation
// The repository's cost over the libraries it calls: a 16 MB packed file
// read through KCResourceRepository beside plain fread +
// lzo1x_decompress_safe, and every entry of an archive of 2,001 deflated
// entries (2,000 of 1 to 50 KB, one of 20 MB; made at start in a temporary
// folder, the same bytes every run) read through the repository beside
// plain minizip walking the archive once in directory order. The ratios
// printed at the end are the repository's overhead.
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "tools/kellzo-pack/KellzoPack.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kPackedSize = 16u << 20;
// The archive: kSmallFiles files of 1 to 50 KB and one of 20 MB among them.
constexpr int kSmallFiles = 2000;
constexpr size_t kLargeSize = 20u << 20;

struct Fixture {
    std::string resources;
    std::string packedPath;
    std::string zipPath;
    // The archive's entries in directory order, and their keys.
    std::vector<std::string> zipNames;
    std::vector<std::string> zipKeys;
    uint64_t zipBytes = 0;
    KEL::KCResourceRepository repository;
};

uint32_t Next(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// Text-like runs and noise, so both compressors do real work.
std::string GameLikeData(size_t size, uint32_t seed)
{
    std::string bytes;
    bytes.reserve(size + 64);
    while (bytes.size() < size) {
        if (Next(seed) & 0x300)
            bytes.append("<card x=\"" + std::to_string(seed % 1024) + "\" y=\"" + std::to_string(seed % 768) + "\"/>\n");
        else
            for (int i = 0; i < 16; ++i)
                bytes.push_back(static_cast<char>(Next(seed) >> 24));
    }
    bytes.resize(size);
    return bytes;
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// Every file deflated at the default level, in the order given.
void WriteZip(const std::string& path, const std::vector<std::string>& names, uint32_t seed, Fixture& f)
{
    zipFile zip = zipOpen64(path.c_str(), 0);
    if (!zip)
        Fail("cannot write " + path);
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t size = names[i] == "big.bin" ? kLargeSize : 1024 + Next(seed) % (49 * 1024 + 1);
        const std::string bytes = GameLikeData(size, static_cast<uint32_t>(i));
        zip_fileinfo info {};
        if (zipOpenNewFileInZip64(zip, names[i].c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            Fail("cannot write " + path);
        f.zipBytes += size;
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        Fail("cannot write " + path);
}

Fixture& Data()
{
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        char folder[] = "/tmp/kel-bench-XXXXXX";
        if (!mkdtemp(folder))
            std::exit(1);
        const auto back = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        f->resources = KEL::GetPaths().GetResourcesPath();
        std::filesystem::current_path(back);
        std::filesystem::create_directories(f->resources + "bench");

        f->packedPath = f->resources + "bench/packed.bin";
        std::ofstream(f->packedPath, std::ios::binary) << KellzoPack::Pack(GameLikeData(kPackedSize, 2024));

        for (int i = 0; i < kSmallFiles; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "data/level_%02d/item_%04d.xml", i / 100, i);
            f->zipNames.push_back(name);
            if (i == kSmallFiles / 2)
                f->zipNames.push_back("big.bin");
        }
        f->zipPath = f->resources + "bench.zip";
        WriteZip(f->zipPath, f->zipNames, 77, *f);
        for (const std::string& name : f->zipNames)
            f->zipKeys.push_back("bench.zip " + name);
        if (f->repository.Mount("bench") != 1 || f->repository.Mount("bench.zip") != 1)
            std::exit(1);
        static std::string start = folder;
        std::atexit([] { std::filesystem::remove_all(start); });
        return f;
    }();
    return *fixture;
}

void BM_RepositoryPacked(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        const void* bytes = f.repository.GetData("bench packed.bin");
        if (!bytes) {
            state.SkipWithError("repository read failed");
            break;
        }
        benchmark::DoNotOptimize(bytes);
        f.repository.Release(bytes);
        f.repository.CollectGarbage();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPackedSize));
}

// Every entry of the archive through the repository, as the loader reads
// a mounted archive: each entry requested by key, all released, then one
// collection.
void BM_RepositoryZip(benchmark::State& state)
{
    Fixture& f = Data();
    std::vector<const void*> held;
    held.reserve(f.zipKeys.size());
    for (auto _ : state) {
        for (const std::string& key : f.zipKeys) {
            const void* bytes = f.repository.GetData(key);
            if (!bytes) {
                state.SkipWithError("repository read failed");
                return;
            }
            held.push_back(bytes);
        }
        for (const void* bytes : held)
            f.repository.Release(bytes);
        held.clear();
        f.repository.CollectGarbage();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.zipBytes));
}

void BM_PlainLzo(benchmark::State& state)
{
    Fixture& f = Data();
    lzo_init();
    for (auto _ : state) {
        std::FILE* file = std::fopen(f.packedPath.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long length = std::ftell(file);
        std::fseek(file, 10, SEEK_SET);
        std::unique_ptr<unsigned char[]> packed(new unsigned char[length - 10]);
        const size_t got = std::fread(packed.get(), 1, static_cast<size_t>(length - 10), file);
        std::fclose(file);
        std::unique_ptr<unsigned char[]> out(new unsigned char[kPackedSize + 1]);
        lzo_uint written = kPackedSize;
        if (lzo1x_decompress_safe(packed.get(), got, out.get(), &written, nullptr) != LZO_E_OK) {
            state.SkipWithError("lzo failed");
            break;
        }
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPackedSize));
}

// The same entries with plain minizip, walking the archive once in
// directory order: each entry into its own buffer, its CRC checked on
// close, all buffers freed at the end.
void BM_PlainMinizip(benchmark::State& state)
{
    Fixture& f = Data();
    std::vector<std::unique_ptr<unsigned char[]>> held;
    held.reserve(f.zipNames.size());
    for (auto _ : state) {
        unzFile zip = unzOpen64(f.zipPath.c_str());
        if (!zip || unzGoToFirstFile(zip) != UNZ_OK) {
            state.SkipWithError("minizip failed");
            break;
        }
        bool ok = true;
        do {
            unz_file_info64 info {};
            char name[256];
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
                unzOpenCurrentFile(zip) != UNZ_OK) {
                ok = false;
                break;
            }
            const uint64_t size = info.uncompressed_size;
            std::unique_ptr<unsigned char[]> out(new unsigned char[size + 1]);
            const int got = unzReadCurrentFile(zip, out.get(), static_cast<unsigned>(size));
            if (unzCloseCurrentFile(zip) != UNZ_OK || got != static_cast<int>(size)) {
                ok = false;
                break;
            }
            held.push_back(std::move(out));
        } while (unzGoToNextFile(zip) == UNZ_OK);
        unzClose(zip);
        if (!ok || held.size() != f.zipNames.size()) {
            state.SkipWithError("minizip read failed");
            break;
        }
        benchmark::DoNotOptimize(held.data());
        held.clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.zipBytes));
}

BENCHMARK(BM_PlainLzo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositoryPacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMinizip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositoryZip)->Unit(benchmark::kMillisecond);

} // namespace

KEL_BENCH_MAIN({"BM_RepositoryPacked", "BM_PlainLzo"}, {"BM_RepositoryZip", "BM_PlainMinizip"})
