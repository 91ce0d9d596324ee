// The tree as the game mounts it, the settings and the selected edition.
#include "engine/foundation/data/PlistCodec.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "tools/data-lint/LintContext.h"

#include <algorithm>
#include <filesystem>

namespace DataLint {

namespace fs = std::filesystem;

namespace {

// The folders the game mounts before it reads anything, in its order.
const char* const kFixedFolders[] = {"", "data", "data/share/main/other", "data/share/image/gui",
                                     "data/share/image/title"};
// Without a folder part the name is looked up in the mounted folders, so the fixed folders must be
// mounted before it is read.
const char kSettingsKey[] = "game.plist";
const char kEditionsKey[] = "data/share/main/other editions.plist";
const char kResourceListKey[] = "data/share/main/other resource_list.xml";
const char kStringsFile[] = "strings.xml";

fs::path ResourcesPath()
{
    return fs::path(KEL::GetPaths().GetResourcesPath());
}

// Every folder below data that holds a file, by name, '/' separated;
// the language folders and their insides are left out.
std::vector<std::string> DataFolders(const std::set<std::string>& languages)
{
    std::vector<std::string> folders;
    const fs::path data = ResourcesPath() / "data";
    if (!fs::is_directory(data))
        return folders;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_directory())
            continue;
        const std::string name = fs::relative(entry.path(), ResourcesPath()).generic_string();
        // Takes the first path part below data: data/en/gui gives "en", so everything under a
        // language folder is dropped along with the folder itself.
        const std::string first = fs::relative(entry.path(), data).begin()->string();
        if (languages.count(first))
            continue;
        // Only files directly inside count. A folder that holds nothing but subfolders is left
        // out, while the recursive walk still visits those subfolders.
        const bool hasFile = std::any_of(fs::directory_iterator(entry.path()), fs::directory_iterator(),
                                         [](const fs::directory_entry& e) { return e.is_regular_file(); });
        if (hasFile)
            folders.push_back(name);
    }
    // Directory iteration has no specified order, so sorting gives the folders the same mount
    // order in every run.
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Folders data/<name> (other than share) that hold a strings.xml.
std::set<std::string> LanguageFolders()
{
    std::set<std::string> languages;
    const fs::path data = ResourcesPath() / "data";
    if (!fs::is_directory(data))
        return languages;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // The strings.xml is what makes a folder a language; other folders below data are not
        // taken for one.
        if (entry.is_directory() && name != "share" && fs::exists(entry.path() / kStringsFile))
            languages.insert(name);
    }
    return languages;
}

void ReadSettings(Context& context)
{
    int size = 0;
    void* bytes = context.repository.GetData(kSettingsKey, &size);
    if (!bytes) {
        context.AddAbsent(kSettingsKey, kSettingsKey, "the settings file is missing");
        return;
    }
    // In the size passed below, the test for a positive value keeps 0 from becoming -1, which
    // would turn into a huge size_t. A file of 1200 bytes arrives as 1201 and is read as 1200.
    std::string error;
    // The repository's added zero byte is no part of the file.
    if (!context.settings.TryLoadFromMemory(bytes, static_cast<size_t>(size > 0 ? size - 1 : 0), &error))
        context.AddMiss(kSettingsKey, kSettingsKey, "does not read: " + error);
    context.repository.Release(bytes);
}

void MountResourceList(Context& context, const std::set<std::string>& languages)
{
    const pugi::xml_document* list = context.Xml(kResourceListKey);
    if (!list) {
        context.AddAbsent(context.FileOf(kResourceListKey), "resource_list.xml",
                          "the list of folders to mount is missing or does not parse");
        // Without the list a partial tree would have only the fixed folders mounted, and resources
        // elsewhere would count as missing. The language folders are excluded here because
        // MountLanguages mounts them in its own order.
        if (context.options.partial) {
            for (const std::string& folder : DataFolders(languages))
                context.repository.Mount(folder.c_str());
        }
        return;
    }
    for (const pugi::xml_node child : list->document_element().children()) {
        // Elements without a value attribute are skipped silently. A Mount result of -1 is the
        // only one treated as a failure.
        const pugi::xml_attribute value = child.attribute("value");
        if (child.type() == pugi::node_element && value &&
            context.repository.Mount(value.value()) == -1)
            context.AddMiss(context.FileOf(kResourceListKey), value.value(), "nothing to mount of that name");
    }
}

// Puts the selected language first, both in the mount order and in context.languages, where
// ComparePlaceholders takes the front entry as the base for all others. The rest follow in the
// set's sorted order.
void MountLanguages(Context& context, const std::set<std::string>& languages)
{
    std::string selected = context.settings.GetString("lang");
    if (selected.empty()) {
        // A partial run forgives a missing lang entry, but an entry that is present and empty is a
        // miss in either mode.
        if (context.settings.Has("lang") || !context.options.partial)
            context.AddMiss(kSettingsKey, "lang", "no language is selected");
        // Falls back to the first folder by name, so with "de" and "en" present "de" is taken. As
        // it comes from the set itself, it cannot cause a second miss below.
        selected = languages.empty() ? std::string() : *languages.begin();
    }
    std::vector<std::string> order;
    if (!selected.empty()) {
        // An unknown selection is reported and left out of the order; the loop below still adds
        // every language that does exist.
        if (!languages.count(selected))
            context.AddMiss(kSettingsKey, "lang", "no folder data/" + selected + " with " + kStringsFile);
        else
            order.push_back(selected);
    }
    for (const std::string& language : languages) {
        if (language != selected)
            order.push_back(language);
    }
    for (const std::string& language : order) {
        const std::string folder = "data/" + language;
        context.repository.Mount(folder.c_str());
        // The texts start empty here and are filled later by LoadLanguage, so key checks made
        // before CheckStrings would find nothing.
        context.languages.push_back({language, folder + "/" + kStringsFile, {}});
    }
}

} // namespace

// The fixed folders come first because the settings are fetched through the repository, and the
// settings come before the languages because they hold the selected one. The language folders are
// gathered ahead of the resource list so that its partial fallback can leave them out.
void MountTree(Context& context)
{
    for (const char* folder : kFixedFolders)
        context.repository.Mount(folder);
    ReadSettings(context);
    const std::set<std::string> languages = LanguageFolders();
    MountResourceList(context, languages);
    MountLanguages(context, languages);
}

void LoadStartFiles(Context& context)
{
    int size = 0;
    void* bytes = context.repository.GetData(kEditionsKey, &size);
    if (!bytes) {
        context.AddAbsent(context.FileOf(kEditionsKey), "editions.plist", "the editions file is missing");
        return;
    }
    const std::string file = context.FileOf(kEditionsKey);
    // An edition given in the options wins over the one in the settings.
    context.editionName =
        context.options.edition.empty() ? context.settings.GetString("edition") : context.options.edition;
    KEL::KCEditionsConfig editions;
    // Catching the parse error here lets the bytes be released below and the remaining checks go
    // on; haveEdition then stays false.
    try {
        if (!editions.LoadFromMemory(bytes, static_cast<size_t>(size > 0 ? size - 1 : 0), context.editionName))
            context.AddMiss(file, context.editionName, "no edition of that name");
        else
            context.haveEdition = true;
    } catch (const KEL::PlistError& error) {
        context.AddMiss(file, "editions.plist", std::string("does not read: ") + error.what());
    }
    context.repository.Release(bytes);
    // Without a selected edition there are no keys to follow, and a message for each would only
    // repeat the miss already made.
    if (!context.haveEdition)
        return;
    context.edition = editions.GetSelected();
    // The documents the game reads by the edition's keys. An edition may
    // have no tutorial and no leaderboard (the game takes an empty key as
    // none); the others it needs.
    for (const char* key : {"scenes", "trophies", "player", "gameplay_windows", "gameplay_settings"}) {
        // The value is itself a resource key. Loading it through Xml also caches the document, so
        // later checks of the same key reuse it.
        const std::string value = context.edition.GetString(key);
        if (value.empty())
            context.AddMiss(file, context.editionName + "." + key, "the edition names no file");
        else if (!context.Xml(value))
            context.AddMiss(file, value, std::string("the edition's ") + key + " does not resolve or parse");
    }
    for (const char* key : {"tutorial", "leaderboard"}) {
        const std::string value = context.edition.GetString(key);
        if (!value.empty() && !context.Xml(value))
            context.AddMiss(file, value, std::string("the edition's ") + key + " does not resolve or parse");
    }
}

} // namespace DataLint
