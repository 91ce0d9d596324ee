#pragma once
// A Resources folder for a fuzz target: the paths object is built in a
// private temporary folder, and the target then goes back to where
// libFuzzer started it, so that whatever libFuzzer writes by relative path
// lands there. The file layer uses the absolute resources path, so it works
// from any directory.
#include "engine/foundation/resources/Paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace KelFuzz {

inline std::string PrepareResources()
{
    static std::string start;
    const std::filesystem::path back = std::filesystem::current_path();
    char folder[] = "/tmp/kel-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    start = folder;
    std::filesystem::current_path(start);
    const std::string resources = KEL::GetPaths().GetResourcesPath();
    std::filesystem::current_path(back);
    std::atexit([] { std::filesystem::remove_all(start); });
    return resources;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

} // namespace KelFuzz
