#pragma once
// Small helpers shared by the test suites.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace KelTest {

// The project's source folder (for committed fixtures and Resources/).
std::filesystem::path SourceDir();

// A fresh empty folder that is removed again with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // Writes a file below the folder, creating its parent folders.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

// Joins the pieces by appending (GCC 12 misreports operator+ chains of
// short strings at -O2 as overlapping copies).
std::string Join(std::initializer_list<std::string> pieces);

// Runs argv with posix_spawnp and returns its exit status (-1 when it did
// not exit normally); standard output is captured into *out when given.
int RunProcess(const std::vector<std::string>& argv, std::string* out = nullptr);

// Runs body in a forked child that cannot bypass file permissions: run as
// root, the child first becomes the user and group "nobody" (65534), so a
// folder made read-only really refuses writes. The child's result (0-255)
// is returned, -1 when it did not exit normally. The folders the body
// touches must be reachable by that user.
int RunUnprivileged(const std::function<int()>& body);

} // namespace KelTest
