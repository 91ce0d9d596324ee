#pragma once
// The whole-game data linter: reads a Resources tree through the engine's
// own readers (the resource repository in the game's mount order, the
// string table, the sound groups, windows, tutorial steps, effects,
// trophies and store items) and checks every name the code and the data
// use against what the data holds. Each miss names the file, the name and
// what is wrong.
//
//     DataLint::Options options;
//     options.edition = "chain";
//     for (const auto& miss : DataLint::LintResources(options, DataLint::CodeNames()).misses)
//         std::puts(DataLint::Format(miss).c_str());
#include "engine/scene/names/SceneNames.h"

#include <filesystem>
#include <string>
#include <vector>

namespace DataLint {

struct Miss {
    std::string file; // relative to Resources, '/' separated
    std::string name;
    std::string what;
};
// "file: name: what".
std::string Format(const Miss& miss);

struct Options {
    // The edition to check; empty takes the `edition` of game.plist.
    std::string edition;
    // The level certificates (tools/level-lint); empty replays none.
    std::filesystem::path certificates;
    // A tree still being assembled: the start-up files it lacks (game.plist,
    // editions.plist, resource_list.xml, the edition's lists) are noted, not
    // missed, and every data folder is mounted in their stead.
    bool partial = false;
};

struct Report {
    std::vector<Miss> misses;
    std::vector<std::string> notes;
};

// Every layer's table of the names its code uses.
KEL::KCNameTable CodeNames();

// Lints the Resources folder of this process (KEL::GetPaths(): the current
// directory's Resources, which becomes the current directory). Uses the
// global repository and sound device slots while it runs and leaves them
// as it found them.
Report LintResources(const Options& options, const KEL::KCNameTable& names);

} // namespace DataLint
