// level-lint: checks level trees against the rules a shipped level keeps.
//
//   level-lint [--mode standard|chain|bowling] [--settings gameplay_settings.xml]
//              [--certificates FOLDER] TREE
//
// TREE is a folder holding Pack01, Pack02, ... (Resources, or an edition's
// folder). Each finding is printed as "file: card N: rule: message"; the
// exit status is 0 when there is none, 1 when there are findings, 2 for a
// wrong command line or unreadable settings.
#include "tools/level-lint/LevelRules.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string mode = "standard";
    std::string settings = "Resources/data/share/main/other/gameplay_settings.xml";
    std::string certificates = "tests/play/data/certificates";
    std::string tree;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--mode" || arg == "--settings" || arg == "--certificates") && i + 1 < argc) {
            (arg == "--mode" ? mode : arg == "--settings" ? settings : certificates) = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && tree.empty()) {
            tree = arg;
        } else {
            tree.clear();
            break;
        }
    }
    const LevelRules::Mode parsed = mode == "chain"     ? LevelRules::Mode::kChain
                                    : mode == "bowling" ? LevelRules::Mode::kBowling
                                                        : LevelRules::Mode::kStandard;
    if (tree.empty() || (mode != "standard" && mode != "chain" && mode != "bowling")) {
        std::fprintf(stderr, "usage: level-lint [--mode standard|chain|bowling] [--settings FILE] "
                             "[--certificates FOLDER] TREE\n");
        return 2;
    }
    pugi::xml_document document;
    if (!document.load_file(settings.c_str())) {
        std::fprintf(stderr, "level-lint: cannot read the settings %s\n", settings.c_str());
        return 2;
    }
    const auto findings = LevelRules::LintTree(tree, parsed, certificates, document.document_element());
    for (const auto& finding : findings)
        std::printf("%s\n", LevelRules::Format(finding).c_str());
    return findings.empty() ? 0 : 1;
}
