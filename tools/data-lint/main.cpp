// data-lint: checks a whole game tree the way the game reads it.
//
//   data-lint [--root RESOURCES] [--edition NAME] [--certificates FOLDER] [--partial]
//
// RESOURCES is the Resources folder (default: Resources beneath the current
// directory); NAME the edition of editions.plist to check (default: the
// `edition` of game.plist); FOLDER the level certificates that
// tools/level-lint replays (default: none replayed). --partial checks a tree
// still being assembled: start-up files it lacks are noted on standard
// error instead of missed. Each miss is printed as "file: name: what"; the
// exit status is 0 when there is none, 1 when there are misses, 2 for a
// wrong command line or a root that is no folder.
#include "tools/data-lint/DataLint.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: data-lint [--root RESOURCES] [--edition NAME] [--certificates FOLDER] [--partial]\n");
    return 2;
}

// The engine reads Resources beneath the current directory: a root of
// another name is reached through a link of that name in a folder of its
// own, removed at the end.
class StartFolder {
public:
    explicit StartFolder(const fs::path& root)
    {
        if (root.filename() == "Resources") {
            ok_ = chdir(root.parent_path().c_str()) == 0;
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "data-lint-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        made_ = pattern;
        std::error_code error;
        fs::create_directory_symlink(root, made_ / "Resources", error);
        ok_ = !error && chdir(made_.c_str()) == 0;
    }
    ~StartFolder()
    {
        if (made_.empty())
            return;
        std::error_code error;
        fs::remove(made_ / "Resources", error); // the link, never what it names
        fs::remove(made_, error);
    }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    bool Ok() const { return ok_; }

private:
    fs::path made_;
    bool ok_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    fs::path root = "Resources";
    DataLint::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--partial") {
            options.partial = true;
        } else if ((arg == "--root" || arg == "--edition" || arg == "--certificates") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--root")
                root = value;
            else if (arg == "--edition")
                options.edition = value;
            else
                options.certificates = fs::absolute(value);
        } else {
            return Usage();
        }
    }
    std::error_code error;
    root = fs::canonical(root, error);
    if (error || !fs::is_directory(root)) {
        std::fprintf(stderr, "data-lint: %s is no folder\n", root.string().c_str());
        return 2;
    }
    const StartFolder start(root);
    if (!start.Ok()) {
        std::fprintf(stderr, "data-lint: cannot start from %s\n", root.string().c_str());
        return 2;
    }
    const DataLint::Report report = DataLint::LintResources(options, DataLint::CodeNames());
    for (const std::string& note : report.notes)
        std::fprintf(stderr, "note: %s\n", note.c_str());
    for (const DataLint::Miss& miss : report.misses)
        std::printf("%s\n", DataLint::Format(miss).c_str());
    return report.misses.empty() ? 0 : 1;
}
