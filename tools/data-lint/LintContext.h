#pragma once
// What the checks of the data linter share: the tree as the game mounts
// it, the names gathered from code and data, and the list of misses. Each
// group of checks is one function over the context, in its own source.
#include "tools/data-lint/DataLint.h"

#include "engine/foundation/data/Plist.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace KEL {
class KCResourceRepository;
} // namespace KEL

namespace DataLint {

// One window file as the window base reads it, and where it came from.
struct WindowInfo {
    std::string file;     // the window file, as a path below Resources
    std::string listFile; // the window list that names it
    std::string name;
    std::string type;
    bool hud = false;
    std::map<int32_t, std::string> controls; // control id -> GUI XML tag of its class
    pugi::xml_node root; // the window element (its document lives as long as the context)
    // Other XML files the window names (page lists and their items), as
    // resource keys.
    std::vector<std::string> namedFiles;
};

// One language's strings.xml.
struct Language {
    std::string name; // the folder below data ("en")
    std::string file; // data/<name>/strings.xml
    std::map<std::string, std::string> texts;
};

class Context {
public:
    Context(const Options& options, const KEL::KCNameTable& names, KEL::KCResourceRepository& repository);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const Options& options;
    const KEL::KCNameTable& names;
    KEL::KCResourceRepository& repository;
    Report report;

    // Start-up files.
    KEL::gPlist settings;
    KEL::gPlist edition; // the selected edition's dictionary
    bool haveEdition = false;
    std::string editionName;

    std::vector<Language> languages;
    std::set<std::string> soundNames; // the group "sounds"
    bool haveSounds = false;          // sound.xml was read
    std::vector<WindowInfo> windows;
    std::map<std::string, size_t> scenes; // window name -> index, scenes list
    std::map<std::string, size_t> hud;    // window name -> index, HUD list
    std::set<std::string> effects;        // names fx.xml made
    bool haveEffects = false;             // fx.xml was read
    std::set<std::string> fontNames;      // names of the font map (fonts.xml)
    bool haveFontMap = false;

    void AddMiss(const std::string& file, const std::string& name, const std::string& what);
    void AddNote(const std::string& note);
    // A start-up file that is absent: a miss, or in a partial run a note.
    void AddAbsent(const std::string& file, const std::string& name, const std::string& what);

    // The names of the code's table of one kind.
    std::vector<const KEL::KSUsedName*> NamesOf(KEL::KENameKind kind) const;
    bool HasName(KEL::KENameKind kind, const std::string& name) const;

    // The parsed document of a key, kept to the end of the run; null when
    // it does not resolve or parse.
    pugi::xml_document* Xml(const std::string& key);
    // A key as a path below Resources for reports ("data/share/fx fx.xml"
    // becomes "data/share/fx/fx.xml"; a bare name is found in mount order).
    std::string FileOf(const std::string& key);

    // Each use of a key, texture, font or sound is checked once per file.
    void RequireKey(const std::string& file, const std::string& key, const std::string& why);
    // A label's text: a key, or a text of digits and punctuation only.
    void CheckLabelText(const std::string& file, const std::string& text);
    void RequireTexture(const std::string& file, const std::string& key);
    void RequireFont(const std::string& file, const std::string& key);
    void RequireSound(const std::string& file, const std::string& name);
    void RequireEffect(const std::string& file, const std::string& name);
    // A window named by data or code: in the scenes list, or the HUD list
    // for names that begin with "HUD_".
    const WindowInfo* RequireWindow(const std::string& file, const std::string& name, const std::string& why);
    const WindowInfo* FindWindow(const std::string& name) const;
    void RequireControl(const std::string& file, const WindowInfo& window, int32_t id, const std::string& why);

    // Textures, fonts, sounds, string keys, label texts, level_open actions
    // and sound attributes of one XML tree (a window, a step's GUI, a pack).
    void CheckTree(const std::string& file, const pugi::xml_node& node);

    // The pack folders of the tree (Pack01, Pack02, ...), mounted as the
    // pack list mounts them.
    std::vector<std::string> packs;

private:
    std::map<std::string, pugi::xml_document*> xml_;
    std::set<std::string> checked_;
    std::map<std::string, std::string> textures_; // key -> its miss, empty when it decodes
    bool Once(const std::string& what, const std::string& file, const std::string& name);
};

// The check groups, in the order LintResources runs them.
void MountTree(Context& context);
void LoadStartFiles(Context& context);
void CheckStrings(Context& context);
void CheckSounds(Context& context);
void CheckStartResources(Context& context);
void CheckWindows(Context& context);
void CheckWindowReferences(Context& context);
void CheckEffects(Context& context);
void CheckTrophies(Context& context);
void CheckStore(Context& context);
void CheckPacks(Context& context);
void CheckTutorial(Context& context);
void CheckCodeNames(Context& context);

// The placeholders of a format text, one letter each: 'i' for %d %i %u,
// 's' for %s, 'f' for %f ("%%" is none).
std::string Placeholders(const std::string& text);

} // namespace DataLint
