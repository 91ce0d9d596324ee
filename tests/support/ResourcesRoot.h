#pragma once
// A Resources folder for a whole test process. The paths object is built
// once per process and makes its Resources folder the current directory,
// so every test of one executable shares one root, made in a temporary
// folder before the first use. Header-only: it needs kel_foundation, which
// the support library does not link.
//
// Register it once per test file, at namespace scope:
//     KEL_TEST_RESOURCES_ROOT();
#include "engine/foundation/resources/Paths.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace KelTest {

class ResourcesRoot : public ::testing::Environment {
public:
    void SetUp() override
    {
        start_ = std::make_unique<TempDir>();
        ASSERT_EQ(chdir(start_->Path().c_str()), 0);
        BeforePaths();
        KEL::GetPaths();
    }
    void TearDown() override
    {
        if (chdir(start_->Path().parent_path().c_str()) != 0)
            ADD_FAILURE() << "cannot leave the temporary folder";
        start_.reset();
    }
    // Runs just before the paths object is built.
    virtual void BeforePaths() {}

    const std::filesystem::path& Start() const { return start_->Path(); }

    static std::filesystem::path Resources() { return KEL::GetPaths().GetResourcesPath(); }

    // Empties Resources, so that each test starts from nothing.
    static void Clear()
    {
        for (const auto& item : std::filesystem::directory_iterator(Resources()))
            std::filesystem::remove_all(item.path());
    }

    // Writes a file below Resources, creating its folders.
    static std::filesystem::path Write(const std::string& relative, const std::string& bytes)
    {
        auto file = Resources() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // Zips the contents of a folder below Resources with `zip -q -r`, the
    // names relative to that folder. Extra options (for example "-P",
    // "secret" or "-0") go before the archive name. The exit status of zip.
    static int Zip(const std::string& folder, const std::string& archive,
                   const std::vector<std::string>& options = {})
    {
        const std::filesystem::path back = std::filesystem::current_path();
        std::filesystem::current_path(Resources() / folder);
        std::vector<std::string> argv = {"zip", "-q", "-r", "-X"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back((Resources() / archive).string());
        argv.push_back(".");
        const int status = RunProcess(argv);
        std::filesystem::current_path(back);
        return status;
    }

private:
    std::unique_ptr<TempDir> start_;
};

} // namespace KelTest

#define KEL_TEST_RESOURCES_ROOT_AS(Type)                                                      \
    static Type* const gKelResourcesRoot [[maybe_unused]] =                                   \
        static_cast<Type*>(::testing::AddGlobalTestEnvironment(new Type))
#define KEL_TEST_RESOURCES_ROOT() KEL_TEST_RESOURCES_ROOT_AS(::KelTest::ResourcesRoot)
