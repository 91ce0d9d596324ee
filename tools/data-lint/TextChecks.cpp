// The string tables of every language and the sound groups.
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "tools/data-lint/LintContext.h"

#include <cctype>

namespace DataLint {

namespace {

const char kSoundKey[] = "data/share/main/other sound.xml";

void LoadLanguage(Context& context, Language& language)
{
    // Naming the folder in the key picks this language's own file; a bare strings.xml would be
    // looked up in mount order instead.
    const pugi::xml_document* document = context.Xml("data/" + language.name + " strings.xml");
    if (!document) {
        context.AddMiss(language.file, "strings.xml", "does not parse");
        return;
    }
    KEL::KCStringTable table;
    table.LoadSpreadsheet(document);
    // Remembers the first row of each key. A key in rows 4, 9 and 12 gives two misses, "rows 4 and
    // 9" and "rows 4 and 12", and the text of row 4 is the one kept.
    std::map<std::string, int> rows;
    for (const KEL::KCStringTable::Entry& entry : table.GetEntries()) {
        auto [first, added] = rows.emplace(entry.key, entry.row);
        if (!added)
            context.AddMiss(language.file, entry.key,
                            "appears twice (rows " + std::to_string(first->second) + " and " +
                                std::to_string(entry.row) + ")");
        else
            language.texts.emplace(entry.key, entry.text);
    }
}

void ComparePlaceholders(Context& context)
{
    // Taking the front entry requires at least one language, which CheckStrings makes sure of
    // before it calls this.
    const Language& first = context.languages.front();
    for (size_t i = 1; i < context.languages.size(); ++i) {
        const Language& other = context.languages[i];
        for (const auto& [key, text] : other.texts) {
            auto base = first.texts.find(key);
            // Keys the base language lacks are passed over. The order of placeholders counts: "%s
            // has %d" gives "si" and "%d for %s" gives "is", so a translation that swaps them is a
            // miss.
            if (base != first.texts.end() && Placeholders(base->second) != Placeholders(text))
                context.AddMiss(other.file, key,
                                "placeholders \"" + Placeholders(text) + "\" differ from \"" +
                                    Placeholders(base->second) + "\" in " + first.file);
        }
    }
}

void CheckFormatKeys(Context& context)
{
    for (const KEL::KSUsedName* name : context.NamesOf(KEL::KENameKind::kFormatKey)) {
        // RequireKey reports the languages that lack the key, so the loop below compares only
        // those that have it. A spec of "%d/%d" reduces to "ii", and a text with a single %d, "i",
        // is then reported.
        context.RequireKey(name->user, name->name, "a format text of the code");
        for (const Language& language : context.languages) {
            auto text = language.texts.find(name->name);
            if (text != language.texts.end() && Placeholders(text->second) != Placeholders(name->spec))
                context.AddMiss(language.file, name->name,
                                "placeholders \"" + Placeholders(text->second) + "\" where the code passes \"" +
                                    Placeholders(name->spec) + "\"");
        }
    }
}

void CheckRecord(Context& context, const std::string& file, const KEL::KSSoundRecord& record)
{
    // Looking the path up first separates a file that is not found from one that is found but
    // cannot be decoded.
    if (!context.repository.Find(record.path)) {
        context.AddMiss(file, record.name, "file " + record.path + " does not resolve in the mount order");
        return;
    }
    // Loads with the record's own streaming flag and buffer count, then hands the sound straight
    // back, as only the success of loading matters.
    KEL::KCSound* sound = context.repository.GetSound(record.path, record.streamed, record.bufferCount);
    if (!sound)
        context.AddMiss(file, record.name, "file " + record.path + " does not decode");
    else
        context.repository.Release(sound);
}

} // namespace

// Walks the text once and reduces each conversion to a letter. "%d of %5.2f%%" gives "if": the %d
// adds 'i', the width and precision are skipped before 'f', and the double percent sign adds
// nothing.
std::string Placeholders(const std::string& text)
{
    std::string found;
    // The bound leaves out the last character, since a percent sign there has nothing after it to
    // read.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t j = i + 1;
        if (text[j] == '%') {
            // Steps over both signs; otherwise the second one in "%%d" would be taken as the start
            // of a %d.
            i = j;
            continue;
        }
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.'))
            ++j;
        // The text ended inside a width or precision, as in "%5", so there is no conversion left
        // to find.
        if (j >= text.size())
            break;
        const char conversion = text[j];
        if (conversion == 'd' || conversion == 'i' || conversion == 'u')
            found += 'i';
        else if (conversion == 's' || conversion == 'f')
            found += conversion;
        i = j;
    }
    return found;
}

void CheckStrings(Context& context)
{
    if (context.languages.empty()) {
        context.AddAbsent("data", "strings.xml", "no language folder below data holds a strings.xml");
        return;
    }
    // Every table is loaded before the comparisons, which need the base language and the others
    // complete.
    for (Language& language : context.languages)
        LoadLanguage(context, language);
    ComparePlaceholders(context);
    CheckFormatKeys(context);
    for (const KEL::KSUsedName* name : context.NamesOf(KEL::KENameKind::kStringKey))
        context.RequireKey(name->user, name->name, "used by the code");
    // An edition without a window_title passes, because RequireKey ignores an empty key.
    if (context.haveEdition)
        context.RequireKey(context.FileOf("data/share/main/other editions.plist"),
                           context.edition.GetString("window_title"), "the edition's window_title");
}

void CheckSounds(Context& context)
{
    const pugi::xml_document* document = context.Xml(kSoundKey);
    const std::string file = context.FileOf(kSoundKey);
    if (!document) {
        context.AddAbsent(file, "sound.xml", "the sound groups are missing or do not parse");
        return;
    }
    KEL::KCSoundLibrary library;
    library.LoadFromXml(document->document_element());
    // From here on RequireSound checks names in earnest. If the file has no group of ordinary
    // sounds, soundNames stays empty and each sound name used is a miss.
    context.haveSounds = true;
    // The library is asked by name, so the names come from the document itself. A child whose name
    // gives no loaded group is skipped.
    for (const pugi::xml_node group : document->document_element().children()) {
        const std::string name = group.attribute("name").value();
        if (const KEL::KSSoundGroup* loaded = library.GetGroup(name)) {
            for (const auto& [recordName, record] : loaded->records)
                CheckRecord(context, file, record);
        }
    }
    for (const KEL::KSUsedName* group : context.NamesOf(KEL::KENameKind::kSoundGroup)) {
        const KEL::KSSoundGroup* loaded = library.GetGroup(group->name);
        // A group that exists but holds no records counts as missing too.
        if (!loaded || loaded->records.empty())
            context.AddMiss(file, group->name, "no group of that name with a sound in it (used by " + group->user + ")");
    }
    if (const KEL::KSSoundGroup* sounds = library.GetGroup(KEL::SceneNames::kSoundGroupSounds)) {
        // Only this one group fills soundNames, and it must do so before the loop below checks the
        // code's sound names against the set.
        for (const auto& [name, record] : sounds->records)
            context.soundNames.insert(name);
    }
    for (const KEL::KSUsedName* sound : context.NamesOf(KEL::KENameKind::kSound))
        context.RequireSound(sound->user, sound->name);
}

} // namespace DataLint
