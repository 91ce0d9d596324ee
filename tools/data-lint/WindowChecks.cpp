// The window lists, each window as the window base reads it, and every
// name a window's XML uses.
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/CheckBox.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/controls/ListBox.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/controls/Panel.h"
#include "engine/scene/controls/ProgressBar.h"
#include "engine/scene/controls/SimpleSlider.h"
#include "engine/scene/controls/TrackSlider.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/windows/Window.h"
#include "engine/scene/windows/WindowManager.h"
#include "tools/data-lint/LintContext.h"

#include <algorithm>
#include <deque>
#include <typeinfo>

namespace DataLint {

namespace {

// A window read by the window base alone: what every class's file holds.
class LintWindow : public KEL::KCWindow {
public:
    // Empty, so a button of a window loaded here does nothing; the object serves to build the
    // control tree that LoadWindow reads.
    void OnButton(int32_t) override {}
};

// The reference may be kept because type_info objects last for the whole run.
struct ClassTag {
    const std::type_info& type;
    const char* tag;
};

// The tags are compared letter for letter with the spec of the code's control names in
// CheckWindowReferences, so a changed spelling here turns into misses there. A new control class
// needs a row, or its controls are recorded as "?".
const ClassTag kClassTags[] = {
    {typeid(KEL::KC_GUI_WLABEL), "WLABEL"},
    {typeid(KEL::KC_GUI_IMAGE), "IMAGE"},
    {typeid(KEL::KC_GUI_BUTTON5), "BUTTON5"},
    {typeid(KEL::KC_GUI_PANEL), "PANEL"},
    {typeid(KEL::KC_GUI_PANEL9), "PANEL9"},
    {typeid(KEL::KC_GUI_CHECKBOX5), "CHECKBOX"},
    {typeid(KEL::KC_GUI_CHECKBOX_IOS), "CHECKBOX_IOS"},
    {typeid(KEL::KC_GUI_PROGRESS_BAR), "PROGRESS_BAR"},
    {typeid(KEL::KC_GUI_SLIDER13), "SLIDER13"},
    {typeid(KEL::KC_GUI_SIMPLE_SLIDER), "SIMPLESLIDER"},
    {typeid(KEL::KC_GUI_LINEBOX), "LINEBOX"},
    {typeid(KEL::KC_GUI_LISTBOX), "LISTBOX"},
    {typeid(KEL::KCGUI_PageNumber), "PAGE_NUMBER"},
};

// Matches the exact dynamic class of the control, not its bases: an object of a class derived from
// a listed one gets "?" unless that class has its own row. The order of the table therefore does
// not matter.
std::string TagOf(const KEL::KC_GUI_OBJECT& control)
{
    for (const ClassTag& entry : kClassTags) {
        if (typeid(control) == entry.type)
            return entry.tag;
    }
    return "?";
}

// Walks the tree parent first and records id and tag. emplace keeps the entry that is already
// there, so when a panel and its child share id 5, the panel's tag stays. A window without a top
// object passes null and gets an empty map.
void CollectControls(const KEL::KC_GUI_OBJECT* control, std::map<int32_t, std::string>& controls)
{
    if (!control)
        return;
    controls.emplace(control->GetId(), TagOf(*control));
    for (const KEL::KC_GUI_OBJECT* child : control->GetChildren())
        CollectControls(child, controls);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // With a start position of 0, rfind can match nowhere but at the beginning, so the rest of the
    // text is not searched.
    return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The size test has to come first: the sizes are unsigned, and a text shorter than the suffix
    // would make the subtraction wrap around.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The two kinds have separate sets of names. A game window's type may come from the registry or
// from the code's names, while a HUD type has to be among the code's HUD names; being in the
// registry does not help it.
bool IsKnownType(const Context& context, const std::string& type, bool hud)
{
    const bool game = KEL::KCWindowTypeRegistry::Get().Has(type) || context.HasName(KEL::KENameKind::kWindowType, type);
    const bool hudType = context.HasName(KEL::KENameKind::kHudWindowType, type);
    return hud ? hudType : game;
}

// Turns one file into a WindowInfo. An unknown type is reported and loading goes on, so the
// window's controls and references are still checked; an unreadable file or a missing name ends
// the work and nothing is recorded.
void LoadWindow(Context& context, const std::string& listFile, const std::string& key, bool hud)
{
    const pugi::xml_document* document = context.Xml(key);
    if (!document) {
        context.AddMiss(listFile, key, "window file does not resolve or parse");
        return;
    }
    const std::string file = context.FileOf(key);
    const pugi::xml_node root = document->document_element();
    const std::string type = root.attribute("_type").value();
    if (!IsKnownType(context, type, hud))
        context.AddMiss(file, type.empty() ? "_type" : type,
                        std::string(hud ? "no HUD window type of that name" : "no window type of that name"));
    // Tests that the attribute is there, not that it has a value: `_name=""` passes this point and
    // is recorded under the empty name.
    if (!root.attribute("_name")) {
        context.AddMiss(file, "_name", "the window has no name, so none is created");
        return;
    }
    const std::string name = root.attribute("_name").value();
    // Names are looked up in their own manager: the game's or the HUD's.
    // Without the lists, files of one name may belong to different editions.
    auto& list = hud ? context.hud : context.scenes;
    // Without an edition two windows of one name are accepted in silence; both are recorded in
    // context.windows either way.
    auto other = list.find(name);
    if (other != list.end() && context.haveEdition)
        context.AddMiss(file, name, "the name is also the name of " + context.windows[other->second].file);
    // This object ends with the function, so its controls are copied out as ids and tags. The root
    // kept in the WindowInfo is a mere handle into the parsed document, which has to stay loaded
    // as long as context.windows is used.
    LintWindow window;
    window.Load(root);
    WindowInfo info{file, listFile, name, type, hud, {}, root, {}};
    CollectControls(window.GetGui()->GetTopObject(), info.controls);
    context.windows.push_back(std::move(info));
    // The index is taken after the push and stays valid when the vector grows, as a pointer would
    // not. For a repeated name emplace keeps the first window, so lookups by name go on finding
    // that one.
    list.emplace(name, context.windows.size() - 1);
}

void LoadList(Context& context, const std::string& key, bool hud)
{
    const pugi::xml_document* list = context.Xml(key);
    if (!list)
        return;
    const std::string file = context.FileOf(key);
    for (const pugi::xml_node child : list->document_element().children()) {
        // The element's own name is not looked at: whatever carries a `file` attribute counts as a
        // window entry, and text between the elements is passed over.
        if (child.type() == pugi::node_element && child.attribute("file"))
            LoadWindow(context, file, child.attribute("file").value(), hud);
    }
}

// Without the edition's lists, every window file of the mounted folders:
// an XML file whose root carries `_type` or `_name`.
void LoadMountedWindows(Context& context)
{
    for (const auto& folder : context.repository.GetFolders()) {
        for (const auto& [name, entry] : folder->entries) {
            if (!EndsWith(name, ".xml"))
                continue;
            // A key is the folder's name, a space and the file's name: `menu.xml` in folder `ui`
            // becomes "ui menu.xml".
            const std::string key = folder->name + " " + name;
            const pugi::xml_document* document = context.Xml(key);
            // A file that does not parse gives a null node, whose attributes are empty, so the
            // test below skips it like a file that is no window.
            const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
            if (!root.attribute("_type") && !root.attribute("_name"))
                continue; // no window (a list, pages, a sprite, ...)
            const std::string type = root.attribute("_type").value();
            // No list says which kind the window is, so its type decides. A type that is unknown
            // to both kinds counts as a game window and is reported as such by LoadWindow.
            LoadWindow(context, folder->name, key, context.HasName(KEL::KENameKind::kHudWindowType, type));
        }
    }
}

// CheckElement sends every value that begins with "level_open", so "level_opened menu" arrives
// here too and is missed because its first part differs. "level_open a b" is missed for having
// three parts.
void CheckLevelOpen(Context& context, const std::string& file, const std::string& action)
{
    const std::deque<std::string> parts = KEL::SplitString(action, ' ', true);
    if (parts.size() != 2 || parts[0] != "level_open")
        context.AddMiss(file, action, "a level_open action names exactly one window after one space");
    else
        context.RequireWindow(file, parts[1], "a level_open action");
}

// Names are compared with their case: BACK_TEXTURE and TX_BACK count, back_texture does not.
bool IsTextureAttribute(const std::string& name)
{
    return name == "TEXTURE" || EndsWith(name, "_TEXTURE") || StartsWith(name, "TX_") || name == "PROGRESS" ||
           name == "RUNNER";
}

bool IsSoundAttribute(const std::string& name)
{
    return name == "button_sound" || name == "button_close_sound" || StartsWith(name, "sound_");
}

// A `key`/`value` child of a settings or property map.
void CheckSetting(Context& context, const std::string& file, const std::string& key, const std::string& value)
{
    // The key's name decides what the value must be: a text key, a sound or an effect. Keys of
    // other names are left unchecked.
    if (StartsWith(key, "word_"))
        context.RequireKey(file, value, "the setting " + key);
    else if (StartsWith(key, "sound_"))
        context.RequireSound(file, value);
    else if (key == "particles" || key == "particle_win")
        context.RequireEffect(file, value);
    else if (key == "effect_text") {
        context.RequireKey(file, value, "the setting effect_text");
        // A language that lacks the text is skipped here, since this loop judges the placeholders
        // alone; RequireKey above has already been asked about the key itself.
        for (const Language& language : context.languages) {
            auto text = language.texts.find(value);
            if (text != language.texts.end() && Placeholders(text->second) != "i")
                context.AddMiss(language.file, value, "the counter's effect text takes one integer, not \"" +
                                                          Placeholders(text->second) + "\"");
        }
    }
}

void CheckElement(Context& context, const std::string& file, const pugi::xml_node& element)
{
    const std::string tag = element.name();
    for (const pugi::xml_attribute attribute : element.attributes()) {
        const std::string name = attribute.name();
        const std::string value = attribute.value();
        // An attribute is checked as one kind at most, the first that fits, so the order of these
        // tests counts when a name could fit two.
        if (IsTextureAttribute(name))
            context.RequireTexture(file, value);
        else if (name == "FONT")
            context.RequireFont(file, value);
        else if (name == "TEXT" && tag == "WLABEL")
            context.CheckLabelText(file, value);
        else if (IsSoundAttribute(name))
            context.RequireSound(file, value);
        else if (name == "fntName" && context.haveFontMap && !context.fontNames.count(value))
            context.AddMiss(file, value, "no font of that name in the font map");
        // Stands outside the chain above because an action is recognised by its value, whatever
        // the attribute is called.
        if (StartsWith(value, "level_open"))
            CheckLevelOpen(context, file, value);
    }
    if (tag == "FILE") // a sprite's texture given as its element's text
        context.RequireTexture(file, element.text().get());
    // The attribute here is plain `sound`, which IsSoundAttribute does not match, so the general
    // loop would pass over these entries.
    if (tag == "sounds") {
        for (const pugi::xml_node item : element.children())
            context.RequireSound(file, item.attribute("sound").value());
    }
    if (element.attribute("key") && element.attribute("value"))
        CheckSetting(context, file, element.attribute("key").value(), element.attribute("value").value());
    for (const pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element)
            CheckElement(context, file, child);
    }
}

// The XML files an element's attributes name (a pages file and the like),
// other than fonts, which RequireFont reads.
void CollectNamedFiles(Context& context, const pugi::xml_node& element, std::vector<std::string>& files)
{
    // Gathers keys without checking them. The walk covers this element's own tree and does not
    // enter the files it finds, so a file named solely inside a pages file is not gathered.
    for (const pugi::xml_attribute attribute : element.attributes()) {
        const std::string name = attribute.name();
        const std::string value = attribute.value();
        if (name == "FONT" || name == "xml" || !EndsWith(value, ".xml"))
            continue;
        const pugi::xml_document* document = context.Xml(value);
        // A root with a `chars` child is a font description and is left out. The search keeps a
        // file that several elements name from being listed, and later checked, twice.
        if (document && !document->first_child().child("chars") &&
            std::find(files.begin(), files.end(), value) == files.end())
            files.push_back(value);
    }
    for (const pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element)
            CollectNamedFiles(context, child, files);
    }
}

} // namespace

// Gives callers outside this file a way to the file-local CheckElement.
void Context::CheckTree(const std::string& file, const pugi::xml_node& node)
{
    CheckElement(*this, file, node);
}

void Context::RequireEffect(const std::string& file, const std::string& name)
{
    // An empty name means no effect is wanted and is accepted. Once stands last, so it is asked
    // just for names that are about to be looked up.
    if (name.empty() || !haveEffects || !Once("effect", file, name))
        return;
    if (!effects.count(name))
        AddMiss(file, name, "no effect of that name in fx.xml");
}

// Fills context.windows, context.scenes and context.hud, and has to run before
// CheckWindowReferences. Because the windows are loaded in a pass of their own, a level_open may
// name a window that stands later in the lists.
void CheckWindows(Context& context)
{
    const std::string scenes = context.haveEdition ? context.edition.GetString("scenes") : std::string();
    const std::string hud = context.haveEdition ? context.edition.GetString("gameplay_windows") : std::string();
    if (!scenes.empty())
        LoadList(context, scenes, false);
    if (!hud.empty())
        LoadList(context, hud, true);
    if (!context.haveEdition)
        LoadMountedWindows(context);
}

void CheckWindowReferences(Context& context)
{
    for (WindowInfo& window : context.windows) {
        context.CheckTree(window.file, window.root);
        if (const pugi::xml_node background = window.root.child("background"))
            context.RequireTexture(window.file, background.text().get());
        CollectNamedFiles(context, window.root, window.namedFiles);
        // The key was gathered because Xml returned a document for it, so the result is used
        // without a null test.
        for (const std::string& key : window.namedFiles)
            context.CheckTree(context.FileOf(key), context.Xml(key)->document_element());
    }
    if (!context.haveEdition)
        return; // no lists to find the code's windows in
    for (const KEL::KSUsedName* name : context.NamesOf(KEL::KENameKind::kWindow))
        context.RequireWindow(name->user, name->name, "shown by the code");
    for (const KEL::KSUsedName* name : context.NamesOf(KEL::KENameKind::kControl)) {
        const WindowInfo* window = context.RequireWindow(name->user, name->name, "its controls are used by the code");
        if (!window)
            continue;
        context.RequireControl(name->user, *window, name->id, "used by the code");
        // An id that the window lacks is RequireControl's concern and is passed over here. For an
        // id that exists the classes must agree: a BUTTON5 where the code's spec says WLABEL is a
        // miss, and so is a "?" control against any real tag.
        auto control = window->controls.find(name->id);
        if (control != window->controls.end() && control->second != name->spec)
            context.AddMiss(window->file, name->name + "." + std::to_string(name->id),
                            "control is a " + control->second + " where the code needs a " + name->spec);
    }
}

} // namespace DataLint
