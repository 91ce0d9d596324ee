// Effects, trophies, store items, tutorial steps, packs and levels, and
// the code's names of each.
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "engine/scene/effects/Particles.h"
#include "engine/scene/store/StoreItems.h"
#include "engine/scene/trophies/Trophies.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "game/shell/names/ShellNames.h"
#include "tools/data-lint/LintContext.h"
#include "tools/level-lint/LevelRules.h"

#include <filesystem>

namespace DataLint {

namespace fs = std::filesystem;

namespace {

const char kStoreKey[] = "data/share/main/other shop_items.xml";

// rfind with position 0 can match only at the very start, so the rest of the text is not searched.
// An empty prefix matches every text.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A whole decimal number (with an optional minus), as the names carry them.
bool ParseWhole(const std::string& text, int32_t& value)
{
    // Ten characters at most, sign included, so stoll below cannot throw for a number out of its
    // range.
    if (text.empty() || text.size() > 10)
        return false;
    size_t start = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is refused. On this and every other refusal, value keeps what
    // the caller put there.
    if (start == text.size())
        return false;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    value = static_cast<int32_t>(std::stoll(text));
    return true;
}

// Gives the type in the words that the code's name table uses, so CheckTrophies can compare the
// two as text. Any type not listed counts as bool.
const char* ValueTypeText(int32_t type)
{
    switch (type) {
    case KEL::G_TROPHY_CONDITION::kFloat: return "float";
    case KEL::G_TROPHY_CONDITION::kInt: return "int";
    case KEL::G_TROPHY_CONDITION::kUInt: return "uint";
    default: return "bool";
    }
}

// Checks one item and then its children by recursion, so a whole branch is covered from its top
// item. The misses are independent: one item can be reported for several reasons.
void CheckStoreItem(Context& context, const std::string& file, const KEL::KCStoreItem& item)
{
    const std::string name = item.GetName().empty() ? std::string("(no name)") : item.GetName();
    if (item.GetName().empty())
        context.AddMiss(file, name, "a store item without a name");
    if (item.GetPrice() < 0)
        context.AddMiss(file, name, "price " + std::to_string(item.GetPrice()) + " is below 0");
    // A negative value is accepted only on an endless item; a negative price is a miss on either
    // kind.
    if (item.GetValue() < 0 && !item.IsEndless())
        context.AddMiss(file, name, "value " + std::to_string(item.GetValue()) + " is below 0 and the item is not endless");
    context.RequireKey(file, item.GetAnnotation(), "a store item's annotation");
    context.RequireTexture(file, item.GetImage());
    for (const KEL::KCStoreItem* child : item.GetChildren())
        CheckStoreItem(context, file, *child);
}

// The card ids of a level file.
std::set<int32_t> CardIds(const pugi::xml_document& level)
{
    std::set<int32_t> ids;
    // Takes cards at any depth of the file and passes over those without an id. Repeated ids
    // collapse into one, so the set answers only whether a card exists.
    for (const pugi::xpath_node card : level.select_nodes("//card[@id]"))
        ids.insert(card.node().attribute("id").as_int());
    return ids;
}

// The level file key of a pack's level by index ("Pack01 level03.xml").
std::string LevelKey(Context& context, int32_t pack, int32_t level)
{
    // Both indices count from 0, and pack indexes context.packs, which CheckPacks fills. Until
    // that has run, each lookup ends here with an empty key, so CheckPacks has to come before
    // CheckTutorial.
    if (pack < 0 || pack >= static_cast<int32_t>(context.packs.size()))
        return {};
    const std::string folder = context.packs[static_cast<size_t>(pack)];
    const pugi::xml_document* description = context.Xml(folder + " Description.xml");
    if (!description)
        return {};
    int32_t index = 0;
    for (const pugi::xml_node entry : description->document_element().child("pack").child("levels").children()) {
        // Comments and entries without a file do not count as levels, so they must be skipped
        // before index moves on. With three usable entries, level 2 is the third of them and level
        // 3 falls through to the empty key.
        if (entry.type() != pugi::node_element || !entry.attribute("file"))
            continue;
        if (index++ == level)
            return folder + " " + entry.attribute("file").value();
    }
    return {};
}

// Checks the names used in tutorial steps against the windows, events, sounds and levels. It
// remembers the level named last, so one object must be given all steps of a tutorial in their
// order.
class TutorialLint {
public:
    TutorialLint(Context& context, const std::string& file) : context_(context), file_(file) {}

    // The events come before the enabled elements because an event that opens a level changes
    // pack_ and level_, and the card ids of the elements are then looked up in that level.
    void Step(KEL::KCTutorialStep& step)
    {
        const std::string where = "step " + std::to_string(step.GetIndex());
        Event(where, step.GetOpenEvent(), "open");
        Event(where, step.GetCompleteEvent(), "compleat");
        for (const std::string& hide : step.GetHideEvents())
            Event(where, hide, "hide");
        for (const KEL::KSTutorialControl& control : step.GetDisabledGui())
            Control(control, "disable_gui");
        for (const KEL::KSTutorialControl& control : step.GetHiddenGui())
            Control(control, "hide_gui");
        for (const std::string& element : step.GetEnabledElements())
            Element(where, element);
        context_.RequireSound(file_, step.GetCloseSound());
    }

private:
    void Event(const std::string& where, const std::string& name, const char* attribute)
    {
        // An empty name means the step sets no such event. Fixed names are settled here; what is
        // left can only be a name built from a prefix and numbers or a window name, which the next
        // two calls take apart.
        if (name.empty() || name == ShellNames::kEventAny || context_.HasName(KEL::KENameKind::kTutorialEvent, name))
            return;
        if (LevelOpened(name))
            return;
        if (WindowEvent(where, name, attribute))
            return;
        context_.AddMiss(file_, name, where + ": " + attribute + " names no event the tutorial bridge produces");
    }

    // "open.pack." level index ".level." pack index, as the bridge writes it.
    bool LevelOpened(const std::string& name)
    {
        if (!StartsWith(name, ShellNames::kEventLevelOpened))
            return false;
        const std::string rest = name.substr(std::string(ShellNames::kEventLevelOpened).size());
        const std::string separator = ShellNames::kEventLevelOpenedSeparator;
        const size_t dot = rest.find(separator);
        int32_t level = 0;
        int32_t pack = 0;
        // The level comes first and the pack second: a rest of "2.level.0" gives level 2 of pack
        // 0. A name that does not split into two whole numbers is left for the other tests.
        if (dot == std::string::npos || !ParseWhole(rest.substr(0, dot), level) ||
            !ParseWhole(rest.substr(dot + separator.size()), pack))
            return false;
        // A level that cannot be found leaves pack_ and level_ at the last good one, so later
        // cards are still checked against a real level. Without an edition the existence test is
        // left out and the numbers are taken as they are.
        if (context_.haveEdition && LevelKey(context_, pack, level).empty())
            context_.AddMiss(file_, name, "no level " + std::to_string(level) + " in pack " + std::to_string(pack));
        else {
            pack_ = pack;
            level_ = level;
        }
        return true;
    }

    // True means the name has the form of a window event; a window or control that is wrong does
    // not change that. Open and close events carry just a window name, click events a window name
    // and a control id.
    bool WindowEvent(const std::string& where, const std::string& name, const char* attribute)
    {
        for (const char* prefix : {KEL::SceneNames::kEventWindowOpen, KEL::SceneNames::kEventWindowClose}) {
            // The prefix alone names no window, so it does not count as a match and ends up as an
            // unknown event.
            if (StartsWith(name, prefix) && name.size() > std::string(prefix).size()) {
                RequireWindow(name.substr(std::string(prefix).size()), where + ": " + attribute);
                return true;
            }
        }
        if (!StartsWith(name, KEL::SceneNames::kEventWindowClick))
            return false;
        const std::string rest = name.substr(std::string(KEL::SceneNames::kEventWindowClick).size());
        // The last dot parts window and id, so a window name may hold dots itself: "shop.main.12"
        // is control 12 of window "shop.main". A dot in first place would mean an empty window
        // name and is refused.
        const size_t dot = rest.rfind('.');
        int32_t id = 0;
        if (dot == std::string::npos || dot == 0 || !ParseWhole(rest.substr(dot + 1), id))
            return false;
        if (const WindowInfo* window = RequireWindow(rest.substr(0, dot), where + ": " + attribute))
            context_.RequireControl(file_, *window, id, where + ": " + attribute);
        return true;
    }

    // Without an edition the window is only looked up. Callers must allow for null, in which case
    // they leave the control unchecked.
    const WindowInfo* RequireWindow(const std::string& name, const std::string& why)
    {
        return context_.haveEdition ? context_.RequireWindow(file_, name, why) : context_.FindWindow(name);
    }

    void Control(const KEL::KSTutorialControl& control, const char* list)
    {
        if (const WindowInfo* window = RequireWindow(control.window, list))
            context_.RequireControl(file_, *window, control.id, list);
    }

    void Element(const std::string& where, const std::string& element)
    {
        int32_t id = 0;
        // "card_12" gives id 12. Text after "card_" that is no number fails this test and ends as
        // an unknown element in the last branch.
        if (StartsWith(element, "card_") && ParseWhole(element.substr(5), id)) {
            // -1 is accepted as it stands and not looked up in the level.
            if (id != -1)
                Card(where, element, id);
        } else if (StartsWith(element, "HUD_")) {
            // The whole element, "HUD_" included, is the window's name.
            RequireWindow(element, where + ": enabled_elements");
        } else if (element != "add_deck" && element != "all_card") {
            context_.AddMiss(file_, element, where + ": enabled_elements names nothing the level controller knows");
        }
    }

    // The step's level is the one its tutorial opened last (the first
    // level of the first pack until a step names another).
    void Card(const std::string& where, const std::string& element, int32_t id)
    {
        const std::string key = LevelKey(context_, pack_, level_);
        const pugi::xml_document* level = key.empty() ? nullptr : context_.Xml(key);
        // Without a level file there is nothing to compare with, so the card is passed over
        // without a miss.
        if (!level)
            return;
        if (!CardIds(*level).count(id))
            context_.AddMiss(file_, element, where + ": no card " + std::to_string(id) + " in " + context_.FileOf(key));
    }

    Context& context_;
    std::string file_;
    // The level that card ids are checked against, as indices from 0. LevelOpened sets both
    // together and Card reads them.
    int32_t pack_ = 0;
    int32_t level_ = 0;
};

// The chain setting is asked first and wins if an edition sets both. Without an edition the
// standard rules apply.
LevelRules::Mode EditionMode(const Context& context)
{
    if (context.haveEdition && context.edition.GetBool("chain"))
        return LevelRules::Mode::kChain;
    if (context.haveEdition && context.edition.GetBool("bowling"))
        return LevelRules::Mode::kBowling;
    return LevelRules::Mode::kStandard;
}

} // namespace

void CheckEffects(Context& context)
{
    const std::string key = KEL::KCEffectLibrary::kEffectFileKey;
    const pugi::xml_document* document = context.Xml(key);
    if (!document)
        return; // the game goes on without effects
    const std::string file = context.FileOf(key);
    KEL::KCEffectLibrary library;
    library.LoadFromXml(document->document_element());
    // Set as soon as the document is there, so it holds even when single effects fail below.
    context.haveEffects = true;
    // Walks the XML beside the loaded library, because an effect that failed to load is absent
    // from the library and only its element can still give a name to report.
    for (const pugi::xml_node child : document->document_element().children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.attribute("name").value();
        if (!library.Has(name))
            context.AddMiss(file, name.empty() ? std::string("(no name)") : name, "the effect does not load");
        // The name is recorded even if the effect did not load.
        context.effects.insert(name);
        for (const char* part : {"texture", "font"}) {
            if (const pugi::xml_node node = child.child(part))
                context.RequireTexture(file, node.attribute("image").value());
        }
        if (const pugi::xml_node font = child.child("font"))
            context.RequireFont(file, font.attribute("xml").value());
    }
    // The other direction: what the code asks for must exist. A missing effect is reported against
    // the code that uses it, a wrong drawer against the effect file. An empty spec means that any
    // drawer will do.
    for (const KEL::KSUsedName* name : context.NamesOf(KEL::KENameKind::kEffect)) {
        const KEL::KCParticles* effect = library.Find(name->name);
        if (!effect)
            context.AddMiss(name->user, name->name, "no effect of that name in " + file);
        else if (!name->spec.empty() && effect->GetTypeName() != name->spec)
            context.AddMiss(file, name->name,
                            "the effect's drawer is \"" + effect->GetTypeName() + "\" where " + name->user +
                                " needs \"" + name->spec + "\"");
    }
}

// Loads the list through the engine's own class for names, texts and conditions, and reads the
// pictures from the XML elements. Then it compares each trophy that the code reports with the
// condition the file gives it.
void CheckTrophies(Context& context)
{
    const std::string key = context.haveEdition ? context.edition.GetString("trophies") : std::string();
    const pugi::xml_document* document = key.empty() ? nullptr : context.Xml(key);
    if (!document)
        return; // the edition's check reported it
    const std::string file = context.FileOf(key);
    KEL::KCTrophyList trophies;
    trophies.LoadFromXml(document->document_element());
    for (const KEL::G_TROPHY* trophy : trophies.GetTrophies()) {
        context.RequireKey(file, trophy->GetName(), "a trophy's name");
        context.RequireKey(file, trophy->GetDescription(), "a trophy's description");
    }
    for (const pugi::xml_node child : document->document_element().children()) {
        context.RequireTexture(file, child.attribute("image_open").value());
        context.RequireTexture(file, child.attribute("image_close").value());
    }
    context.CheckTree(file, document->document_element()); // the pictures' own sprite elements
    for (const KEL::KSUsedName* name : context.NamesOf(KEL::KENameKind::kTrophy)) {
        const KEL::G_TROPHY* trophy = trophies.FindByName(name->name);
        if (!trophy) {
            context.AddMiss(file, name->name, "no trophy of that name (reported by " + name->user + ")");
            continue;
        }
        const auto& conditions = trophy->GetConditions();
        // Zero conditions are a miss as well as two or more. The continue also guards
        // conditions[0] below, which needs exactly this one entry.
        if (conditions.size() != 1) {
            context.AddMiss(file, name->name,
                            "has " + std::to_string(conditions.size()) + " conditions; only one is ever reached");
            continue;
        }
        if (conditions[0].name != name->spec)
            context.AddMiss(file, name->name,
                            "the condition tests \"" + conditions[0].name + "\" where the code sends \"" + name->spec + "\"");
        // An empty value type in the code's table leaves the type unchecked.
        if (!name->valueType.empty() && ValueTypeText(conditions[0].valueType) != name->valueType)
            context.AddMiss(file, name->name,
                            std::string("the condition's value type is ") + ValueTypeText(conditions[0].valueType) +
                                " where the code sends " + name->valueType);
    }
}

// Checks the items themselves first, then the two places that refer to them: the type attributes
// of shop windows and the buy actions of any window.
void CheckStore(Context& context)
{
    const pugi::xml_document* document = context.Xml(kStoreKey);
    const std::string file = context.FileOf(kStoreKey);
    if (!document) {
        context.AddAbsent(file, "shop_items.xml", "the store items are missing or do not parse");
        return;
    }
    KEL::KCStoreItemList items;
    LoadStoreItems(items, document->document_element());
    for (const KEL::KCStoreItem* item : items)
        CheckStoreItem(context, file, *item);
    // The shop's items name what they sell by `type`: a store item and the
    // key of the item's title.
    for (const WindowInfo& window : context.windows) {
        if (window.type != ShellNames::kTypeShop)
            continue;
        // A shop's items may stand in the window's own tree or in files it names. Each tree is
        // paired with its file so that a miss points to the file that holds the element.
        std::vector<std::pair<std::string, pugi::xml_node>> trees{{window.file, window.root}};
        for (const std::string& key : window.namedFiles)
            trees.emplace_back(context.FileOf(key), context.Xml(key)->document_element());
        for (const auto& [treeFile, tree] : trees) {
            // The search takes in the root element of each tree as well as everything below it.
            for (const pugi::xpath_node node : tree.select_nodes("descendant-or-self::*[@type]")) {
                const std::string type = node.node().attribute("type").value();
                if (!FindStoreItemInList(items, type, -1))
                    context.AddMiss(treeFile, type, "a shop type that is no store item");
                context.RequireKey(treeFile, type, "a shop item's title");
            }
        }
    }
    // A button's "buy" action names the store item after its verb.
    for (const WindowInfo& window : context.windows) {
        for (const pugi::xpath_node node : window.root.select_nodes("descendant::*[@key='action']")) {
            const std::string action = node.node().attribute("value").value();
            if (!StartsWith(action, "buy"))
                continue;
            // The second word is the item: "buy coins" looks for "coins". A bare "buy" has one
            // word and is a miss, and the size test must come first to keep words[1] in range.
            const std::deque<std::string> words = KEL::SplitString(action, ' ', true);
            if (words.size() < 2 || !FindStoreItemInList(items, words[1], -1))
                context.AddMiss(window.file, action, "a buy action that names no store item");
        }
    }
    // The list holds plain pointers that must be freed by this call. It stays last because both
    // loops above search the list, and a return added after the loading would have to free it too.
    KEL::FreeStoreItems(items);
}

// Needs the packs that CheckPacks has collected: with an edition and no packs, each event that
// opens a level would be reported as naming none.
void CheckTutorial(Context& context)
{
    const std::string key = context.haveEdition ? context.edition.GetString("tutorial") : std::string();
    const pugi::xml_document* document = key.empty() ? nullptr : context.Xml(key);
    if (!document)
        return;
    const std::string file = context.FileOf(key);
    KEL::KCTutorial tutorial;
    tutorial.LoadSteps(document->document_element(), nullptr);
    TutorialLint lint(context, file);
    // Steps go in by rising index through one TutorialLint, which carries the opened level from
    // step to step.
    for (int32_t i = 0; i < tutorial.GetStepCount(); ++i)
        lint.Step(*tutorial.GetStep(i));
    // The GUI trees of the steps are checked from the XML in a pass of their own.
    for (const pugi::xml_node step : document->document_element().children()) {
        if (const pugi::xml_node gui = step.child("GUI"))
            context.CheckTree(file, gui);
    }
}

// Finds the pack folders, mounts them and checks their descriptions, then runs the level rules
// over the whole tree. Besides reporting misses it fills context.packs, which the tutorial's level
// lookup depends on.
void CheckPacks(Context& context)
{
    const fs::path resources(KEL::GetPaths().GetResourcesPath());
    for (int n = 1;; ++n) {
        // Numbers below 10 get a leading zero: Pack01 to Pack09, then Pack10. The first number
        // without a folder ends the search, so after a gap at Pack03 a Pack04 is not seen.
        const std::string folder = n < 10 ? "Pack0" + std::to_string(n) : "Pack" + std::to_string(n);
        if (!fs::is_directory(resources / folder))
            break;
        context.repository.Mount(folder.c_str());
        // Added before the description is read, so a pack with a broken description still takes
        // its place and the index stays n - 1 for the packs after it.
        context.packs.push_back(folder);
        const std::string key = folder + " Description.xml";
        const pugi::xml_document* description = context.Xml(key);
        if (!description) {
            context.AddMiss(folder + "/Description.xml", folder, "the pack description does not resolve or parse");
            continue;
        }
        const pugi::xml_node pack = description->document_element().child("pack");
        const std::string file = folder + "/Description.xml";
        // The further folders the pack asks for, mounted as the pack list does.
        for (const pugi::xml_node entry : description->document_element().child("resource_list").children()) {
            const std::string name = entry.attribute("value").value();
            // Comments and entries without a value are passed over before anything is mounted; -1
            // from Mount is the failure reported here.
            if (entry.type() == pugi::node_element && !name.empty() &&
                context.repository.Mount(name.c_str()) == -1)
                context.AddMiss(file, name, "nothing to mount of that name");
        }
        context.RequireKey(file, pack.attribute("name_in_game").value(), "the pack's name_in_game");
        context.RequireTexture(file, pack.attribute("background").value());
        if (const pugi::xml_node gui = pack.child("GUI"))
            context.CheckTree(file, gui);
    }
    // The level rules of tools/level-lint, over the tree's packs.
    const std::string settingsKey =
        context.haveEdition ? context.edition.GetString("gameplay_settings") : "data/share/main/other gameplay_settings.xml";
    const pugi::xml_document* settings = context.Xml(settingsKey);
    if (settings) {
        // The card table's own GUIs, and the texts of the level's bonuses.
        const std::string file = context.FileOf(settingsKey);
        context.CheckTree(file, settings->document_element());
        for (const pugi::xpath_node bonus : settings->select_nodes("//bonuses/*[@text]"))
            context.RequireKey(file, bonus.node().attribute("text").value(), "a bonus text");
    }
    // The level rules need both the settings and at least one pack. Without them the checks done
    // so far stand and the rules are left out.
    if (!settings || context.packs.empty())
        return;
    // Certificates are replayed only if the options name a folder for them. Otherwise LintTree
    // gets a path below the resources in its place, and the findings of its certificate rule are
    // dropped in the loop.
    const bool replay = !context.options.certificates.empty();
    for (const LevelRules::Finding& finding : LevelRules::LintTree(
             resources, EditionMode(context), replay ? context.options.certificates : resources / ".no-certificates",
             settings->document_element())) {
        if (!replay && finding.rule == "certificate")
            continue;
        // Paths are shown relative to the resources, such as "Pack01/level03.xml". A file outside
        // them gives an empty path or one starting with "..", and then the finding's own path is
        // kept.
        const std::string file = fs::path(finding.file).lexically_relative(resources).generic_string();
        // A negative card means that the finding is about no single card, so the rule's name
        // stands in its place.
        const std::string name = finding.card >= 0 ? "card " + std::to_string(finding.card) : finding.rule;
        context.AddMiss(file.empty() || file[0] == '.' ? finding.file : file, name,
                        "level rule " + finding.rule + ": " + finding.message);
    }
}

// Works on the name table in the context alone, so it needs neither an edition nor any resource
// file.
void CheckCodeNames(Context& context)
{
    // A row without a name is a fault of the table itself.
    for (const KEL::KSUsedName& name : context.names) {
        if (name.name.empty())
            context.AddMiss(name.user, "(empty)", "a name of the code's table is empty");
    }
}

} // namespace DataLint
