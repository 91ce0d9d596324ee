// Start-ups the game refuses, through the engine's entry as the process
// runs it: each leaves with the refusal's result and says why.
#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/Callback.h"
#include "engine/platform/SingleInstance.h"
#include "game/shell/entry/ExitStatus.h"
#include "game/shell/entry/GameMain.h"
#include "tests/support/GameDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Runs the real game main through the engine's entry with start-up conditions it must turn down,
// and checks the result, the exit status and the message shown. The parameterised cases and the
// second-instance test stay in this process: a driver sets up the files and captures messages,
// then RunEngineMain returns the result to compare. Malformed shipped files end the process
// themselves, so those run as death tests and are judged by status and standard error. The last
// two tests cover which edition files may be opened and a start without a lock folder.
KEL_TEST_GAME_ROOT();

namespace {

using KelTest::GameDriver;
using KelTest::GameOptions;

const std::string kSettingsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
    "<key>fullscreen</key><false/><key>player_hash</key><string></string>";

std::string Settings(const std::string& edition, const std::string& lang)
{
    return kSettingsHead + "<key>edition</key><string>" + edition + "</string><key>lang</key><string>" + lang +
           "</string></dict></plist>";
}

// The shipped editions with the standard edition's company replaced.
std::string EditionsWithCompany(const std::string& company)
{
    std::string text = KelTest::ReadFile(KelTest::StandardTree() / "data/share/main/other/editions.plist");
    const std::string from = "<key>company</key>\n\t\t<string>Vorlint</string>";
    // The pattern holds the file's own newline and two tabs, so it matches only that exact layout.
    // rfind takes the last match in the file.
    size_t at = text.rfind(from);
    EXPECT_NE(at, std::string::npos);
    // EXPECT_NE above does not stop the function, and replace at npos would throw
    // std::out_of_range.
    if (at != std::string::npos)
        text.replace(at, from.size(), "<key>company</key>\n\t\t<string>" + company + "</string>");
    return text;
}

// The game's main run as the process entry runs it.
int32_t RunEngineMain()
{
    // Set before EngineMain, whose arguments do not name the game main to run.
    KEL::AppMain = KEL::KCCallback::Create(&GameMain, nullptr, 0);
    char program[] = "solitaire";
    char* argv[] = {program, nullptr};
    return KEL::EngineMain(1, argv);
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct RefusalCase {
    const char* name;
    std::map<std::string, std::optional<std::string>> files;
    // The message box, when the refusal shows one.
    const char* caption;
    // Only the start of the message is compared, so a case can leave out the rest. Unused when
    // caption is null.
    const char* text;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, EndsWithTheRefusalResult)
{
    const RefusalCase& refusal = GetParam();
    GameOptions options;
    options.files = refusal.files;
    // The driver must exist before the run, since it takes the case's files and collects the
    // messages. Its Start is not called: RunEngineMain does the whole run.
    GameDriver game(options);
    EXPECT_EQ(RunEngineMain(), -100500);
    EXPECT_EQ(ProcessExitStatus(-100500), -100500);
    if (refusal.caption) {
        ASSERT_EQ(game.Messages().size(), 1u);
        EXPECT_EQ(game.Messages()[0].first, refusal.caption);
        // rfind with position 0 can match only at the very beginning, so 0 means the message
        // starts with the text and npos that it does not.
        EXPECT_EQ(game.Messages()[0].second.rfind(refusal.text, 0), 0u) << game.Messages()[0].second;
    } else {
        EXPECT_TRUE(game.Messages().empty());
    }
}

// googletest builds these values while registering the tests, before any test body runs, so
// EditionsWithCompany already reads the standard tree then.
INSTANTIATE_TEST_SUITE_P(
    Start, Refusal,
    ::testing::Values(
        RefusalCase{"MissingEdition", {{"game.plist", Settings("nope", "en")}}, "Error",
                    "EDITION with name \"nope\" not found"},
        RefusalCase{"MissingLanguageFolder", {{"game.plist", Settings("solitaire", "xx")}}, nullptr, ""},
        RefusalCase{"CompanyWithASeparator",
                    {{"data/share/main/other/editions.plist", EditionsWithCompany("Vorlint/../..")}}, "Error",
                    "The edition's \"company\" and \"product\""},
        RefusalCase{"CompanyDotDot", {{"data/share/main/other/editions.plist", EditionsWithCompany("..")}}, "Error",
                    "The edition's \"company\" and \"product\""},
        RefusalCase{"NoSettings", {{"game.plist", std::nullopt}}, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A second instance is told so and refused; the process leaves with 108.
TEST(SecondInstance, IsRefusedWithItsMessage)
{
    // Taken before the run and held throughout, so the game finds its instance name in use.
    KEL::Platform::SingleInstanceLock other;
    ASSERT_EQ(other.Acquire(kInstanceName), KEL::Platform::SingleInstanceLock::Result::Acquired);
    GameDriver game{GameOptions{}};
    const int32_t result = RunEngineMain();
    EXPECT_EQ(result, -100500);
    // The mask gives the byte a parent process sees: -100500 is -393 * 256 + 108, hence 108.
    EXPECT_EQ(ProcessExitStatus(result) & 0xFF, 108);
    ASSERT_EQ(game.Messages().size(), 1u);
    EXPECT_EQ(game.Messages()[0].first, "Error");
    EXPECT_EQ(game.Messages()[0].second, "Failed to start game (app already running).");
    other.Release();
}

// Shipped files that do not decode end the process with the required-file
// message (caption the key) and status 255.
[[noreturn]] void StartWith(const std::string& file, const std::string& bytes)
{
    GameOptions options;
    options.files[file] = bytes;
    GameDriver game(options);
    // The box goes to standard error, where the parent reads it.
    KEL::Platform::SetMessageCapture({});
    // std::exit does not unwind the stack, so the driver's destructor does not run here.
    std::exit(ProcessExitStatus(RunEngineMain()));
}

TEST(MalformedShippedFile, SettingsEndTheProcessWith255)
{
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWith("game.plist", "<plist><dict><key>lang</key>"), ::testing::ExitedWithCode(255),
                "^\\[game\\.plist\\] ");
}

TEST(MalformedShippedFile, EditionsEndTheProcessWith255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWith("data/share/main/other/editions.plist", "<plist><dict><key>solitaire</key><dict>"),
                ::testing::ExitedWithCode(255), "^\\[data/share/main/other editions\\.plist\\] ");
}

} // namespace

namespace {

// The edition's files opened when the game ends: only relative paths
// without "..", naming an existing file below the start folder.
TEST(EditionFiles, OnlyExistingFilesBelowTheStartFolderAreOpened)
{
    const std::filesystem::path start = KelTest::GameRoot::Instance()->Start();
    std::filesystem::create_directories(start / "docs" / "folder");
    std::ofstream(start / "docs" / "readme.txt") << "read me";
    std::ofstream(start / "outside.txt") << "x";
    const std::string base = KEL::GetPaths().GetBasePath();
    EXPECT_EQ(EditionFileToOpen("docs/readme.txt"), base + "docs/readme.txt");
    EXPECT_EQ(EditionFileToOpen("outside.txt"), base + "outside.txt");
    EXPECT_EQ(EditionFileToOpen(""), "");
    EXPECT_EQ(EditionFileToOpen("docs/missing.txt"), "");
    EXPECT_EQ(EditionFileToOpen("docs/folder"), "");
    // This would resolve to the existing outside.txt, so the refusal comes from the ".." and not
    // from a missing file.
    EXPECT_EQ(EditionFileToOpen("docs/../outside.txt"), "");
    EXPECT_EQ(EditionFileToOpen("../outside.txt"), "");
    // The file exists here too; it is refused for being named by an absolute path.
    EXPECT_EQ(EditionFileToOpen(start.string() + "/outside.txt"), "");
    EXPECT_EQ(EditionFileToOpen("docs\\..\\outside.txt"), "");
    EXPECT_EQ(EditionFileToOpen("https://example.org/"), "");
}

// Without a place for the lock file the game starts all the same.
TEST(NoLockFile, TheGameStartsWithoutTheLock)
{
    // Copied into a string because the setenv below may invalidate the pointer getenv returns.
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", "/nonexistent/kel-no-such-folder", 1);
    {
        GameOptions options;
        options.skipSplashes = true;
        GameDriver game(options);
        // EXPECT rather than ASSERT: a failed ASSERT would leave the test before the variable is
        // restored, and later tests would inherit the missing folder.
        EXPECT_EQ(game.Start(), 1);
        EXPECT_TRUE(game.Messages().empty());
        EXPECT_TRUE(game.WaitUntilRunning());
        EXPECT_EQ(game.Close(), 100500);
    }
    // Restored after the inner scope has destroyed the driver, so the whole run sees the missing
    // folder.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

} // namespace
