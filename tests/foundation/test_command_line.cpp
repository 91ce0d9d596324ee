// The command line becomes the options map; the game's main runs once and
// its result is the entry's result.
#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/PropertyMap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace KEL;

namespace {

// What an option should read as: a text, or true.
struct Expected {
    bool isTrue;
    std::string text;
};
Expected Text(const std::string& text) { return {false, text}; }
Expected True() { return {true, "1"}; }

struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, Expected> options;
};

std::map<std::string, std::string> Parse(const std::vector<std::string>& arguments, KCPropertyMap& map)
{
    std::vector<const char*> argv;
    for (const auto& a : arguments)
        argv.push_back(a.c_str());
    ParseCommandLine(static_cast<int>(argv.size()), argv.data(), map);
    std::map<std::string, std::string> result;
    for (const auto& [key, value] : map.GetEntries())
        result[key] = value.GetString();
    return result;
}

} // namespace

TEST(CommandLine, OptionsTable)
{
    const Case cases[] = {
        {{"/usr/bin/solitaire"}, {}},
        {{"solitaire", "-level", "Pack01/level3"}, {{"level", Text("Pack01/level3")}}},
        {{"solitaire", "-level"}, {}}, // a trailing key is not stored
        {{"solitaire", "-a", "1", "-b", "2"}, {{"a", Text("1")}, {"b", Text("2")}}},
        {{"solitaire", "-x", "-level", "A/B"}, {{"x", True()}, {"level", Text("A/B")}}},
        {{"solitaire", "-a", "1", "2"}, {{"a", Text("1")}}}, // a second value is ignored
        {{"solitaire", "-a", "-b", "2"}, {{"a", True()}, {"b", Text("2")}}},
        {{"-first", "value"}, {{"first", Text("value")}}}, // index 0 is examined too
        {{"solitaire", "-a", "1", "-a", "2"}, {{"a", Text("2")}}}, // the last occurrence wins
        {{"solitaire", "-a", "-a"}, {{"a", True()}}}, // the first is true, the second pending
        {{"solitaire", "-a", "-a", "x"}, {{"a", Text("x")}}},
        {{"solitaire", "-a", "x", "-a", "-b"}, {{"a", True()}}}, // a text replaced by true
        {{"solitaire", "-a", "x", "-a"}, {{"a", Text("x")}}},    // a trailing repeat keeps the value
        {{"solitaire", "-a", ""}, {{"a", Text("")}}},            // an empty argument is a value
        {{"solitaire", "-", "v"}, {{"", Text("v")}}},            // a lone dash names the empty key
    };
    for (const Case& c : cases) {
        KCPropertyMap map;
        auto parsed = Parse(c.arguments, map);
        std::string line;
        for (const auto& a : c.arguments)
            line += a + " ";
        ASSERT_EQ(parsed.size(), c.options.size()) << line;
        for (const auto& [key, expected] : c.options) {
            ASSERT_TRUE(map.Has(key)) << line << key;
            EXPECT_EQ(map.Get(key).GetString(), expected.text) << line << key;
            if (expected.isTrue) {
                EXPECT_TRUE(map.Get(key).GetBool()) << line << key;
                EXPECT_EQ(map.Get(key).GetInt(), 1) << line << key;
            }
        }
    }
}

namespace {
int gMainCalls = 0;
bool gSawOptions = false;
int32_t GameMain(uintptr_t)
{
    ++gMainCalls;
    gSawOptions = gCommandLineOptions && gCommandLineOptions->GetEntries().empty();
    return 100500;
}
} // namespace

TEST(CommandLine, EngineMainRunsTheGameMainWithoutArguments)
{
    KCAppRegistrar registrar(&GameMain);
    char program[] = "solitaire";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(EngineMain(1, argv), 100500);
    EXPECT_EQ(gMainCalls, 1);
    EXPECT_TRUE(gSawOptions); // the map exists and is empty
    delete AppMain;
    delete AppClose;
    AppMain = AppClose = nullptr;
    delete gCommandLineOptions;
    gCommandLineOptions = nullptr;
}

TEST(CommandLine, WithoutAGameMainTheEntryReportsNoCallback)
{
    char program[] = "solitaire";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(EngineMain(1, argv), -108);
    delete gCommandLineOptions;
    gCommandLineOptions = nullptr;
}

// An unhandled close request ends the process at once with -100500, which
// the process status keeps as 108. (The process entry maps the game's
// normal end to 0: tests/shell/test_exit_status.cpp.)
TEST(CommandLine, DefaultCloseHandlerEndsTheProcessWithMinus100500)
{
    EXPECT_EXIT(DefaultCloseHandler(0), testing::ExitedWithCode(108), "");
}
