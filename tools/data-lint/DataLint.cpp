/*
 * Runs every check group over a Resources tree and holds the shared context through which they
 * report. LintResources puts its own repository and sound device in the global slots, then fills
 * one Context step by step, since languages, texts and sound names must be gathered before other
 * names can be checked against them. The Require methods look a name up in the gathered data or
 * the repository and add a miss under the file that uses it. The set of finished checks and the
 * caches for XML documents and textures keep repeated uses from being loaded or reported again.
 */
#include "tools/data-lint/DataLint.h"

#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/platform/Image.h"
#include "game/play/names/PlayNames.h"
#include "game/shell/names/ShellNames.h"
#include "tools/data-lint/LintContext.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace DataLint {

namespace fs = std::filesystem;

std::string Format(const Miss& miss)
{
    return miss.file + ": " + miss.name + ": " + miss.what;
}

KEL::KCNameTable CodeNames()
{
    KEL::KCNameTable table;
    KEL::SceneNames::AppendTo(table);
    PlayNames::AppendTo(table);
    ShellNames::AppendTo(table);
    return table;
}

Context::Context(const Options& options_, const KEL::KCNameTable& names_, KEL::KCResourceRepository& repository_)
    : options(options_), names(names_), repository(repository_)
{
}

// A miss counts as a duplicate only when file, name and text all match, so one name can still
// carry several different faults.
void Context::AddMiss(const std::string& file, const std::string& name, const std::string& what)
{
    for (const Miss& miss : report.misses) {
        if (miss.file == file && miss.name == name && miss.what == what)
            return;
    }
    report.misses.push_back({file, name, what});
}

void Context::AddNote(const std::string& note)
{
    report.notes.push_back(note);
}

void Context::AddAbsent(const std::string& file, const std::string& name, const std::string& what)
{
    if (options.partial)
        AddNote(file + ": " + name + ": " + what + " (a tree still being assembled)");
    else
        AddMiss(file, name, what);
}

// The pointers lead into the caller's name table, which the context holds by reference, so they
// are good only while that table lives unchanged.
std::vector<const KEL::KSUsedName*> Context::NamesOf(KEL::KENameKind kind) const
{
    std::vector<const KEL::KSUsedName*> found;
    for (const KEL::KSUsedName& name : names) {
        if (name.kind == kind)
            found.push_back(&name);
    }
    return found;
}

bool Context::HasName(KEL::KENameKind kind, const std::string& text) const
{
    return std::any_of(names.begin(), names.end(),
                       [&](const KEL::KSUsedName& name) { return name.kind == kind && name.name == text; });
}

// Gives back the one reference held per document. This needs a living repository, so a context
// must be destroyed before the repository it was built on. Keys that failed to load are stored as
// null and skipped.
Context::~Context()
{
    for (const auto& [key, document] : xml_) {
        if (document)
            repository.Release(document);
    }
}

pugi::xml_document* Context::Xml(const std::string& key)
{
    auto known = xml_.find(key);
    if (known != xml_.end())
        return known->second;
    // The repository's own document, shared with the engine's readers that
    // ask for the same key; one reference is held to the end of the run.
    pugi::xml_document* document = repository.GetXml(key);
    // A failed load is stored as null too, so later calls for the same key return null without
    // asking the repository again.
    xml_[key] = document;
    return document;
}

// Tries the spaced form first, then a file directly below Resources, then the mounted folders in
// their order. A key found nowhere comes back unchanged, so a report can still name it.
std::string Context::FileOf(const std::string& key)
{
    const size_t space = key.find(' ');
    if (space != std::string::npos)
        return key.substr(0, space) + "/" + key.substr(space + 1);
    if (fs::exists(fs::path(KEL::GetPaths().GetResourcesPath()) / key))
        return key;
    for (const auto& folder : repository.GetFolders()) {
        if (folder->entries.count(key))
            return folder->name + "/" + key;
    }
    return key;
}

bool Context::Once(const std::string& what, const std::string& file, const std::string& name)
{
    // The line breaks keep the three parts apart: without them "ab" + "c" and "a" + "bc" would be
    // the same entry. The result is true the first time only.
    return checked_.insert(what + '\n' + file + '\n' + name).second;
}

void Context::RequireKey(const std::string& file, const std::string& key, const std::string& why)
{
    // The reason is not part of the remembered entry, so when two callers need the same key in the
    // same file, the first caller's reason is the one reported.
    if (key.empty() || !Once("key", file, key))
        return;
    for (const Language& language : languages) {
        if (!language.texts.count(key))
            AddMiss(file, key, "no text in " + language.file + " (" + why + ")");
    }
}

namespace {

// Letters make a text that must be a key; digits, spaces and punctuation
// alone ("0", "+", "/") are drawn as they stand.
bool HasLetters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // The cast matters because std::isalpha is undefined for negative values, which a plain
        // char can hold. Bytes from 0x80 up, such as those of UTF-8 multibyte characters, count as
        // letters.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || std::isalpha(byte);
    });
}

std::string Extension(const std::string& key)
{
    const size_t dot = key.rfind('.');
    return dot == std::string::npos ? std::string() : key.substr(dot + 1);
}

} // namespace

void Context::CheckLabelText(const std::string& file, const std::string& text)
{
    if (!HasLetters(text) || languages.empty())
        return;
    // One language that knows the text is enough to treat it as a key, and RequireKey then names
    // each language that lacks it. If none knows it, a single miss is added instead of one per
    // language.
    const bool known = std::any_of(languages.begin(), languages.end(),
                                   [&](const Language& language) { return language.texts.count(text) != 0; });
    if (known)
        RequireKey(file, text, "a label text");
    else if (Once("label", file, text))
        AddMiss(file, text, "label text is no string key");
}

void Context::RequireTexture(const std::string& file, const std::string& key)
{
    if (key.empty() || !Once("texture", file, key))
        return;
    // The outcome is cached per key for the whole run, while the check above is per file. A broken
    // picture used by two files is decoded once and reported twice, once under each file.
    auto known = textures_.find(key);
    if (known == textures_.end()) {
        std::string what;
        int size = 0;
        if (void* bytes = repository.GetData(key, &size)) {
            KEL::Platform::Image image;
            if (!KEL::Platform::DecodeImage(bytes, static_cast<size_t>(size), Extension(key), image))
                what = "texture does not decode";
            repository.Release(bytes);
        } else {
            what = "texture does not resolve in the mount order";
        }
        known = textures_.emplace(key, what).first;
    }
    if (!known->second.empty())
        AddMiss(file, key, known->second);
}

void Context::RequireFont(const std::string& file, const std::string& key)
{
    if (key.empty() || !Once("font", file, key))
        return;
    const pugi::xml_document* document = Xml(key);
    if (!document) {
        AddMiss(file, key, "font does not resolve or parse");
        return;
    }
    const pugi::xml_node font = document->first_child();
    if (!font.child("common") || !font.child("chars").first_child())
        AddMiss(file, key, "is no bitmap font description (common and chars)");
}

void Context::RequireSound(const std::string& file, const std::string& name)
{
    // Until sound.xml has been read, names pass without a miss, as its absence is reported by
    // itself. Testing haveSounds before Once also keeps such a skipped name from being marked as
    // checked.
    if (name.empty() || !haveSounds || !Once("sound", file, name))
        return;
    if (!soundNames.count(name))
        AddMiss(file, name, "no sound of that name in the group \"" + std::string(KEL::SceneNames::kSoundGroupSounds) +
                                "\"");
}

const WindowInfo* Context::FindWindow(const std::string& name) const
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The pointer returned below leads into the windows vector and is invalid once that vector
    // reallocates.
    const bool isHud = name.rfind("HUD_", 0) == 0;
    const auto& list = isHud ? hud : scenes;
    auto found = list.find(name);
    return found == list.end() ? nullptr : &windows[found->second];
}

const WindowInfo* Context::RequireWindow(const std::string& file, const std::string& name, const std::string& why)
{
    const WindowInfo* window = FindWindow(name);
    // Only the report is limited to once per file; the result is null on every call for an unknown
    // window, so callers must test it each time.
    if (!window && Once("window", file, name)) {
        const bool isHud = name.rfind("HUD_", 0) == 0;
        const std::string where = !haveEdition ? "among the tree's window files"
                                  : isHud      ? "in the HUD list"
                                               : "in the scenes list";
        AddMiss(file, name, "no window of that name " + where + " (" + why + ")");
    }
    return window;
}

void Context::RequireControl(const std::string& file, const WindowInfo& window, int32_t id, const std::string& why)
{
    if (!window.controls.count(id) && Once("control", file, window.name + "." + std::to_string(id)))
        AddMiss(file, window.name + "." + std::to_string(id), "window " + window.file + " has no control " +
                                                                  std::to_string(id) + " (" + why + ")");
}

namespace {

// Puts the global repository and sound device back when the run's own
// have gone (the repository releases its sounds through the device).
class GlobalSlots {
public:
    GlobalSlots() : repository_(KEL::gResourceRepository), sounds_(KEL::gSoundDevice) {}
    ~GlobalSlots()
    {
        KEL::gResourceRepository = repository_;
        KEL::gSoundDevice = sounds_;
    }
    GlobalSlots(const GlobalSlots&) = delete;
    GlobalSlots& operator=(const GlobalSlots&) = delete;

private:
    KEL::KCResourceRepository* repository_;
    KEL::KCSoundDevice* sounds_;
};

} // namespace

Report LintResources(const Options& options, const KEL::KCNameTable& names)
{
    KEL::GetPaths();
    // Locals are destroyed in reverse order: the context releases its documents, the repository
    // goes while the sound device still exists, and the slots are restored last. Moving any of
    // these declarations breaks that chain.
    GlobalSlots slots;
    KEL::KCSoundDevice sounds; // never opened: sounds decode, nothing plays
    KEL::KCResourceRepository repository;
    KEL::gSoundDevice = &sounds;
    KEL::gResourceRepository = &repository;

    Context context(options, names, repository);
    // The order carries data: MountTree supplies the settings and languages, LoadStartFiles the
    // edition, CheckStrings the texts and CheckSounds the sound names. A check moved ahead of its
    // source would report false misses or pass names unchecked.
    MountTree(context);
    LoadStartFiles(context);
    CheckStrings(context);
    CheckSounds(context);
    CheckStartResources(context);
    CheckWindows(context);
    CheckEffects(context);
    CheckWindowReferences(context);
    CheckTrophies(context);
    CheckStore(context);
    CheckPacks(context);
    CheckTutorial(context);
    CheckCodeNames(context);
    // A member is not moved implicitly on return, so the explicit move saves copying the lists;
    // the context's destructor does not touch the report.
    return std::move(context.report);
}

} // namespace DataLint
