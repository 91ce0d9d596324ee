// layer: kel_foundation
// The repository's cost over the libraries it calls: a 16 MB packed file
// and a 16 MB deflated ZIP entry read through KCResourceRepository, beside
// reading the same bytes with plain fread + lzo1x_decompress_safe and
// plain minizip. The ratio printed at the end is the repository's overhead.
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

constexpr size_t kSize = 16u << 20;

struct Fixture {
    std::string resources;
    std::string packedPath;
    std::string zipPath;
    uint64_t size = kSize;
    KEL::KCResourceRepository repository;
};

// Text-like runs and noise, so both compressors do real work.
std::string GameLikeData()
{
    std::string bytes;
    bytes.reserve(kSize);
    uint32_t seed = 2024;
    while (bytes.size() < kSize) {
        seed = seed * 1664525u + 1013904223u;
        if (seed & 0x300)
            bytes.append("<card x=\"" + std::to_string(seed % 1024) + "\" y=\"" + std::to_string(seed % 768) + "\"/>\n");
        else
            for (int i = 0; i < 16; ++i, seed = seed * 1664525u + 1013904223u)
                bytes.push_back(static_cast<char>(seed >> 24));
    }
    bytes.resize(kSize);
    return bytes;
}

void WriteZip(const std::string& path, const std::string& bytes)
{
    zipFile zip = zipOpen64(path.c_str(), 0);
    zip_fileinfo info {};
    if (!zip || zipOpenNewFileInZip64(zip, "entry.bin", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK || zipClose(zip, nullptr) != ZIP_OK) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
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

        const std::string bytes = GameLikeData();
        f->packedPath = f->resources + "bench/packed.bin";
        std::ofstream(f->packedPath, std::ios::binary) << KellzoPack::Pack(bytes);
        f->zipPath = f->resources + "bench.zip";
        WriteZip(f->zipPath, bytes);
        if (f->repository.Mount("bench") != 1 || f->repository.Mount("bench.zip") != 1)
            std::exit(1);
        static std::string start = folder;
        std::atexit([] { std::filesystem::remove_all(start); });
        return f;
    }();
    return *fixture;
}

void ReadThroughRepository(benchmark::State& state, const char* key)
{
    Fixture& f = Data();
    for (auto _ : state) {
        int size = 0;
        const void* bytes = f.repository.GetData(key, &size);
        if (!bytes) {
            state.SkipWithError("repository read failed");
            break;
        }
        benchmark::DoNotOptimize(bytes);
        f.repository.Release(bytes);
        f.repository.CollectGarbage();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.size));
}

void BM_RepositoryPacked(benchmark::State& state)
{
    ReadThroughRepository(state, "bench packed.bin");
}

void BM_RepositoryZip(benchmark::State& state)
{
    ReadThroughRepository(state, "bench.zip entry.bin");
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
        std::unique_ptr<unsigned char[]> out(new unsigned char[f.size + 1]);
        lzo_uint written = f.size;
        if (lzo1x_decompress_safe(packed.get(), got, out.get(), &written, nullptr) != LZO_E_OK) {
            state.SkipWithError("lzo failed");
            break;
        }
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.size));
}

void BM_PlainMinizip(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        unzFile zip = unzOpen64(f.zipPath.c_str());
        if (!zip || unzLocateFile(zip, "entry.bin", 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
            state.SkipWithError("minizip failed");
            break;
        }
        std::unique_ptr<unsigned char[]> out(new unsigned char[f.size + 1]);
        const int got = unzReadCurrentFile(zip, out.get(), static_cast<unsigned>(f.size));
        unzCloseCurrentFile(zip);
        unzClose(zip);
        if (got != static_cast<int>(f.size)) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.size));
}

BENCHMARK(BM_PlainLzo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositoryPacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMinizip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositoryZip)->Unit(benchmark::kMillisecond);

} // namespace

KEL_BENCH_MAIN({"BM_RepositoryPacked", "BM_PlainLzo"}, {"BM_RepositoryZip", "BM_PlainMinizip"})
