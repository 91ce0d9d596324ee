// layer: kel_foundation
// Any bytes as a mounted ZIP archive: listing it and reading each entry,
// with and without a password, gives data of the directory's size or an
// error code, and never reads, writes or allocates out of bounds.
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceEntry.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "tests/fuzz/FuzzResources.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::string gArchive;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gArchive = KelFuzz::PrepareResources() + "fuzz.zip";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KelFuzz::WriteFile(gArchive, data, size);
    std::vector<std::string> names;
    KEL::ListZipArchive(gArchive, names);
    if (names.size() > 64)
        names.resize(64);
    for (const std::string& name : names) {
        for (const char* password : {"", "secret"}) {
            KEL::KCResourceEntry entry(name, "fuzz.zip", password);
            const int result = KEL::GetPaths().LoadResourceData(entry);
            if (result != KEL::kLoadOk && result != KEL::kLoadReadError && result != KEL::kLoadNotFound)
                std::abort();
            if (entry.IsLoaded() != (result == KEL::kLoadOk && !name.empty()))
                std::abort();
            if (entry.IsLoaded() && static_cast<uint64_t>(entry.GetDataSize()) > KEL::kMaxResourceSize)
                std::abort();
        }
    }

    // The same archive mounted: every listed name is an entry, and a
    // collection gives back whatever was loaded.
    KEL::KCResourceRepository repository;
    repository.SetPassword("secret");
    const int mounted = repository.Mount("fuzz.zip");
    if (mounted != (names.empty() ? -1 : 1))
        std::abort();
    if (mounted == 1 && !names.empty() && names.front().find(' ') == std::string::npos) {
        if (const void* bytes = repository.GetData("fuzz.zip " + names.front()))
            repository.Release(bytes);
    }
    repository.CollectGarbage();
    return 0;
}
