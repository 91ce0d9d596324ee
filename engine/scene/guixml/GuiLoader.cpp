/*
 * Builds trees of GUI controls from XML elements. An element's tag selects a maker from a table;
 * the maker rejects elements it cannot use, constructs the control and applies its own keys and
 * the common ones, and the common keys lead back to the table for nested CONTEXT elements. A
 * rejected or unknown element yields null and is skipped, so its siblings still load. Loading into
 * a root detaches the old controls first and rebuilds the draw lists last; the remaining functions
 * translate label texts and switch buttons found by id.
 */
#include "engine/scene/guixml/GuiLoader.h"

#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/StringTable.h"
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

#include <pugixml.hpp>

#include <array>
#include <climits>
#include <cstring>
#include <deque>
#include <string>

namespace KEL {

namespace {

// ---------------------------------------------------------------- values

bool Has(const pugi::xml_node& element, const char* key)
{
    return static_cast<bool>(element.attribute(key));
}

// Tests presence only: an attribute with an empty value passes, and the empty text goes on to the
// control.
bool HasAll(const pugi::xml_node& element, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (!Has(element, key))
            return false;
    }
    return true;
}

// A missing attribute reads as empty text, because pugixml answers with an empty string for a null
// attribute.
std::string Text(const pugi::xml_node& element, const char* key)
{
    return element.attribute(key).value();
}

int32_t Int(const pugi::xml_node& element, const char* key)
{
    return StringToInt(Text(element, key));
}

uint32_t UInt(const pugi::xml_node& element, const char* key)
{
    return StringToUInt(Text(element, key));
}

float Float(const pugi::xml_node& element, const char* key, float fallback)
{
    return Has(element, key) ? StringToFloat(Text(element, key)) : fallback;
}

// True exactly when the value begins with 1, t, T, y or Y.
bool IsTrue(const char* value)
{
    // strchr also finds the terminating zero of the search string, so without the second test an
    // empty value would count as true.
    return std::strchr("1tTyY", *value) != nullptr && *value != '\0';
}

// The fallback stands in for a missing attribute only; one that is present but empty reads as
// false.
bool Bool(const pugi::xml_node& element, const char* key, bool fallback)
{
    return Has(element, key) ? IsTrue(element.attribute(key).value()) : fallback;
}

// The first `count` numbers of a list text; false when it has fewer pieces.
template <size_t N>
bool ReadFloats(const std::string& text, std::array<float, N>& values)
{
    const std::deque<std::string> pieces = SplitString(text, ' ', true);
    // Too few pieces leave the caller's values untouched, and pieces beyond the first N are
    // ignored.
    if (pieces.size() < N)
        return false;
    for (size_t i = 0; i < N; ++i)
        values[i] = StringToFloat(pieces[i]);
    return true;
}

// Four decimal integers, alpha red green blue; false (and nothing read)
// for fewer.
bool ReadDecimalColor(const pugi::xml_node& element, const char* key, KS_COLOR& color)
{
    // The pieces are counted before parsing, so a short list such as "255 10 20" leaves the
    // caller's colour as it was.
    if (!Has(element, key) || SplitString(Text(element, key), ' ', true).size() < 4)
        return false;
    color.Parse(Text(element, key));
    return true;
}

// Folds ASCII letters only, independent of the locale; other bytes must match exactly.
bool SameIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(*a);
        const auto cb = static_cast<unsigned char>(*b);
        const int la = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca;
        const int lb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
        if (la != lb)
            return false;
    }
    // The loop also stops when one text ends early: "panel" against "PANEL9" leaves a zero against
    // '9', which is unequal.
    return *a == *b;
}

// The element's children that are elements, in document order.
template <typename Visit>
void ForEachElement(const pugi::xml_node& parent, Visit visit)
{
    // A null parent has no first child, so callers may pass the result of child() for an absent
    // element and simply get no visits.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            visit(child);
    }
}

size_t CountElements(const pugi::xml_node& parent)
{
    size_t count = 0;
    ForEachElement(parent, [&](const pugi::xml_node&) { ++count; });
    return count;
}

pugi::xml_node FirstElement(const pugi::xml_node& parent)
{
    pugi::xml_node child = parent.first_child();
    while (child && child.type() != pugi::node_element)
        child = child.next_sibling();
    return child;
}

// ---------------------------------------------------------------- controls

KC_GUI_OBJECT* Create(const pugi::xml_node& element, int depth);

// Applies the keys shared by the controls. The enabled and visible flags are set before the
// CONTEXT children exist, so they reach only children the control already has; those read from
// CONTEXT keep the flags of their own elements.
void ReadCommon(KC_GUI_OBJECT* control, const pugi::xml_node& element, int depth)
{
    if (Has(element, "ENABLE"))
        control->SetEnabled(Bool(element, "ENABLE", true));
    if (Has(element, "VISIBLE"))
        control->SetVisible(Bool(element, "VISIBLE", true));
    if (pugi::xml_node transform = element.child("TRANSFORM"))
        control->GetTransform()->Parse(transform.child_value());
    if (pugi::xml_node size = element.child("SIZE")) {
        KS_POINT point;
        point.Parse(size.child_value());
        control->SetSize(point.x, point.y);
    }
    // Read after TRANSFORM on purpose of order: where the base SetPosition applies, POSITION
    // replaces the position parsed from the transform and sets z to 0.
    if (pugi::xml_node position = element.child("POSITION")) {
        KS_POINT point;
        point.Parse(position.child_value());
        control->SetPosition(static_cast<float>(point.x), static_cast<float>(point.y), 0.0f);
    }
    if (pugi::xml_node context = element.child("CONTEXT")) {
        // Bounds the recursion by nesting depth. Elements below the limit are dropped silently
        // while this control is kept, and as CONTEXT is the last key, returning here skips nothing
        // else.
        if (depth + 1 > kMaxContextDepth)
            return;
        ForEachElement(context, [&](const pugi::xml_node& child) {
            // AddChild takes ownership of the new control and ties its transform to this one, so
            // nested positions are relative to the parent.
            if (KC_GUI_OBJECT* created = Create(child, depth + 1))
                control->AddChild(created);
        });
    }
}

// The SCRIPTS children whose EVENT is `event`, each replacing the one
// before: a hook named by its text with the control as user value.
template <typename Control, typename Set>
void ReadScripts(Control* control, const pugi::xml_node& element, const char* event, bool needsName, Set set)
{
    ForEachElement(element.child("SCRIPTS"), [&](const pugi::xml_node& script) {
        // Event names are compared with their case, unlike tag names.
        if (std::strcmp(script.attribute("EVENT").value(), event) != 0)
            return;
        // The user value is the address as a Control pointer, so a hook must cast it back to that
        // same class and may use it only while the control lives.
        const char* name = script.child_value();
        if (needsName && *name == '\0')
            return;
        (control->*set)(KCCallback::Create(nullptr, name, reinterpret_cast<uintptr_t>(control)));
    });
}

KC_GUI_WLABEL* MakeWLabel(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    auto* label = new KC_GUI_WLABEL(Int(e, "ID"), Text(e, "FONT"), Text(e, "FONT_TEXTURE"),
                                    Utf8ToWide(Text(e, "TEXT")));
    if (Has(e, "LINE_HEIGHT"))
        label->SetLineHeight(UInt(e, "LINE_HEIGHT"));
    if (Has(e, "HOT_SPOT"))
        label->SetHotSpot(Int(e, "HOT_SPOT"));
    // A label's colour is hexadecimal text, while the line box and the list box read FONT_COLOR as
    // four decimal numbers.
    if (Has(e, "FONT_COLOR"))
        label->SetFontColor(ParseHexColor(Text(e, "FONT_COLOR")).ToARGB());
    ReadCommon(label, e, depth);
    return label;
}

KC_GUI_IMAGE* MakeImage(const pugi::xml_node& e, int depth)
{
    if (!Has(e, "ID"))
        return nullptr;
    // The image receives the whole element and not single values; only the presence of ID is
    // settled here.
    auto* image = new KC_GUI_IMAGE(e);
    ReadCommon(image, e, depth);
    return image;
}

KC_GUI_BUTTON5* MakeButton5(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "TEXTURE"}))
        return nullptr;
    auto* button = new KC_GUI_BUTTON5(Int(e, "ID"), Text(e, "TEXTURE"));
    ReadCommon(button, e, depth);
    // The disabled state is set in addition to the flag from the common keys, and only for an
    // ENABLE that is present and reads as false.
    if (Has(e, "ENABLE") && !Bool(e, "ENABLE", true))
        button->SetStateDisabled();
    return button;
}

KC_GUI_PANEL* MakePanel(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "TEXTURE"}))
        return nullptr;
    auto* panel = new KC_GUI_PANEL(Int(e, "ID"), Text(e, "TEXTURE"));
    // A PANEL without MOVABLE can be moved, whereas a PANEL9 without it cannot.
    panel->SetMovable(Bool(e, "MOVABLE", true));
    ReadCommon(panel, e, depth);
    ReadScripts(panel, e, "GRAB", true, &KC_GUI_PANEL::SetGrabHook);
    return panel;
}

KC_GUI_PANEL9* MakePanel9(const pugi::xml_node& e, int depth)
{
    if (!Has(e, "ID"))
        return nullptr;
    // The order must match the positions in Names, since each key fills the entry of the same
    // index. A missing piece becomes an empty name, not a failure.
    static const char* const kKeys[KC_GUI_PANEL9::kPieceCount] = {
        "TX_1_1", "TX_1_2", "TX_1_3", "TX_2_1", "TX_2_2", "TX_2_3", "TX_3_1", "TX_3_2", "TX_3_3"};
    KC_GUI_PANEL9::Names names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = Text(e, kKeys[i]);
    auto* panel = new KC_GUI_PANEL9(Int(e, "ID"), names);
    panel->SetMovable(Bool(e, "MOVABLE", false));
    ReadCommon(panel, e, depth);
    return panel;
}

KC_GUI_CHECKBOX5* MakeCheckbox5(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "TEXTURE"}))
        return nullptr;
    auto* box = new KC_GUI_CHECKBOX5(Int(e, "ID"), Text(e, "TEXTURE"));
    ReadCommon(box, e, depth);
    return box;
}

KC_GUI_CHECKBOX_IOS* MakeCheckboxIos(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "TX_PANEL", "TX_BTN"}))
        return nullptr;
    auto* box = new KC_GUI_CHECKBOX_IOS(Int(e, "ID"), Text(e, "TX_PANEL"), Text(e, "TX_BTN"));
    ReadCommon(box, e, depth);
    return box;
}

KC_GUI_PROGRESS_BAR* MakeProgressBar(const pugi::xml_node& e, int depth)
{
    auto* bar = new KC_GUI_PROGRESS_BAR;
    // Here the control itself judges the element, so it has to exist before the check; a refused
    // one is deleted and the caller sees null as with the other makers.
    if (!bar->LoadFromXml(e)) {
        delete bar;
        return nullptr;
    }
    ReadCommon(bar, e, depth);
    return bar;
}

KC_GUI_SIMPLE_SLIDER* MakeSimpleSlider(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "PROGRESS", "RUNNER"}))
        return nullptr;
    auto* slider = new KC_GUI_SIMPLE_SLIDER(Int(e, "ID"), Text(e, "PROGRESS"), Text(e, "RUNNER"));
    ReadCommon(slider, e, depth);
    return slider;
}

KC_GUI_SLIDER13* MakeSlider13(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "TEXTURE", "START", "END"}))
        return nullptr;
    // START="10 20" with END="110 20" gives a track of length 100; the same pair for both ends is
    // rejected before anything is allocated.
    std::array<float, 2> start{};
    std::array<float, 2> end{};
    // Both ends need two numbers, and a track needs a length.
    if (!ReadFloats(Text(e, "START"), start) || !ReadFloats(Text(e, "END"), end) ||
        (start[0] == end[0] && start[1] == end[1]))
        return nullptr;
    auto* slider = new KC_GUI_SLIDER13(Int(e, "ID"), Text(e, "TEXTURE"), KS_VEC2f(start[0], start[1]),
                                       KS_VEC2f(end[0], end[1]), Float(e, "RADIUS", 20.0f),
                                       Float(e, "BTN_DISTANCE", 1.5f), Float(e, "MIN", 0.0f),
                                       Float(e, "MAX", 100.0f), Float(e, "STEP", 5.0f), Float(e, "VALUE", 0.0f));
    ReadCommon(slider, e, depth);
    // An empty name is accepted for this event, so a script without text still installs a hook;
    // the panel's GRAB event ignores such a script.
    ReadScripts(slider, e, "VALUE_CHANGED", false, &KC_GUI_SLIDER13::SetValueHook);
    return slider;
}

KC_GUI_LINEBOX* MakeLinebox(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "TEXTURE", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    // The font texture comes before the font here, the reverse of the label's constructor; both
    // are strings, so swapping them would still compile.
    auto* box = new KC_GUI_LINEBOX(Int(e, "ID"), Text(e, "TEXTURE"), Text(e, "FONT_TEXTURE"), Text(e, "FONT"));
    ReadCommon(box, e, depth);
    // Both limits are applied before TEXT, so SetText already runs with them in place.
    if (Has(e, "MAXLEN"))
        box->SetMaxLength(Int(e, "MAXLEN"));
    if (Has(e, "MAXLENPIX"))
        box->SetMaxWidth(Int(e, "MAXLENPIX"));
    if (Has(e, "TEXT"))
        box->SetText(Utf8ToWide(Text(e, "TEXT")));
    if (Has(e, "CARRY_BLINK_TIME"))
        box->SetCaretBlinkTime(Float(e, "CARRY_BLINK_TIME", 0.5f));
    KS_COLOR color;
    if (ReadDecimalColor(e, "FONT_COLOR", color))
        box->SetFontColor(color);
    if (Has(e, "ALIGNMENT")) {
        const std::string alignment = Text(e, "ALIGNMENT");
        // The comparison is exact: "RIGHT" gives 5, "CENTER" gives 4, and anything else, "right"
        // included, gives 3. Without the attribute the control keeps its own alignment.
        box->SetAlignment(alignment == "RIGHT" ? 5 : alignment == "CENTER" ? 4 : 3);
    }
    std::array<float, 4> margins{};
    // The area is set only from four numbers; a shorter list leaves the control's own input area
    // in force.
    if (pugi::xml_node area = e.child("INPUT_AREA"); area && ReadFloats(area.child_value(), margins))
        box->SetInputArea(margins[0], margins[1], margins[2], margins[3]);
    return box;
}

KC_GUI_LISTBOX* MakeListbox(const pugi::xml_node& e, int depth)
{
    if (!HasAll(e, {"ID", "LIST_TEXTURE", "PANEL_TEXTURE", "SLIDER12_TEXTURE", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    auto* list = new KC_GUI_LISTBOX(Int(e, "ID"), Text(e, "LIST_TEXTURE"), Text(e, "PANEL_TEXTURE"),
                                    Text(e, "SLIDER12_TEXTURE"), Text(e, "FONT_TEXTURE"), Text(e, "FONT"),
                                    Float(e, "SLIDER_BTN_DIST", 1.5f));
    ReadCommon(list, e, depth);
    // Rows are added before the counts, margins and colours below are applied, so those setters
    // meet a list that is already filled.
    ForEachElement(e.child("ITEMS"), [&](const pugi::xml_node& item) { list->AddRowUtf8(item.child_value()); });
    // The clamp keeps the signed count from turning negative: 3000000000 becomes 2147483647.
    if (Has(e, "VISIBLE_COUNT"))
        list->SetVisibleCount(static_cast<int32_t>(std::min<uint32_t>(UInt(e, "VISIBLE_COUNT"), INT32_MAX)));
    if (Has(e, "LEFT_MARGIN"))
        list->SetLeftMargin(Int(e, "LEFT_MARGIN"));
    if (Has(e, "UPPER_MARGIN"))
        list->SetUpperMargin(Int(e, "UPPER_MARGIN"));
    KS_COLOR color;
    // One colour variable serves both keys; each setter runs only after a successful read, so the
    // first colour cannot slip into the second.
    if (ReadDecimalColor(e, "FONT_COLOR", color))
        list->SetFontColor(color.ToARGB());
    if (ReadDecimalColor(e, "FONT_SELECTED_COLOR", color))
        list->SetSelectedColor(color.ToARGB());
    // SLIDER_DISTANCE is read by older files and has no effect.
    if (HasAll(e, {"ROW_TEXTURE", "DRAW_COUNT"}))
        list->SetRowTexture(Text(e, "ROW_TEXTURE"), Int(e, "DRAW_COUNT"));
    if (Has(e, "MAX_ROW"))
        list->SetMaxRows(UInt(e, "MAX_ROW"));
    return list;
}

KCGUI_PageNumber* MakePageNumber(const pugi::xml_node& e, int depth)
{
    // Without its two buttons the control has nothing to turn pages with.
    if (!Has(e, "ID") || CountElements(e.child("BUTTONS")) < 2)
        return nullptr;
    // The control reads its own keys from the element; a missing BUTTONS element counts as 0
    // buttons and has been refused above.
    auto* pages = new KCGUI_PageNumber(e);
    ReadCommon(pages, e, depth);
    return pages;
}

// Pairs a tag with its maker, all makers having one signature so that they fit in a table.
struct TagEntry {
    const char* tag;
    KC_GUI_OBJECT* (*create)(const pugi::xml_node&, int);
};

// Adapts a maker to the table: a pointer to a function returning a derived pointer does not
// convert to one returning the base pointer, so this wrapper converts the result instead.
template <typename Control, Control* (*Make)(const pugi::xml_node&, int)>
KC_GUI_OBJECT* As(const pugi::xml_node& element, int depth)
{
    return Make(element, depth);
}

// Whole names are compared, so PANEL and PANEL9 may stand in either order. A new control needs an
// entry here to be found by its tag.
const TagEntry kTags[] = {
    {"WLABEL", &As<KC_GUI_WLABEL, MakeWLabel>},
    {"IMAGE", &As<KC_GUI_IMAGE, MakeImage>},
    {"BUTTON5", &As<KC_GUI_BUTTON5, MakeButton5>},
    {"PANEL", &As<KC_GUI_PANEL, MakePanel>},
    {"PANEL9", &As<KC_GUI_PANEL9, MakePanel9>},
    {"CHECKBOX", &As<KC_GUI_CHECKBOX5, MakeCheckbox5>},
    {"CHECKBOX_IOS", &As<KC_GUI_CHECKBOX_IOS, MakeCheckboxIos>},
    {"PROGRESS_BAR", &As<KC_GUI_PROGRESS_BAR, MakeProgressBar>},
    {"SLIDER13", &As<KC_GUI_SLIDER13, MakeSlider13>},
    {"SIMPLESLIDER", &As<KC_GUI_SIMPLE_SLIDER, MakeSimpleSlider>},
    {"LINEBOX", &As<KC_GUI_LINEBOX, MakeLinebox>},
    {"LISTBOX", &As<KC_GUI_LISTBOX, MakeListbox>},
    {"PAGE_NUMBER", &As<KCGUI_PageNumber, MakePageNumber>},
};

// Calls the makers and is called again by ReadCommon for nested elements, with depth counting the
// CONTEXT levels from 0. The caller owns the result.
KC_GUI_OBJECT* Create(const pugi::xml_node& element, int depth)
{
    if (element.type() != pugi::node_element)
        return nullptr;
    for (const TagEntry& entry : kTags) {
        if (SameIgnoringCase(element.name(), entry.tag))
            return entry.create(element, depth);
    }
    return nullptr;
}

template <typename Visit>
void ForEachLabel(KC_GUI_OBJECT* control, Visit visit)
{
    // The type code filters cheaply, and the cast then confirms the class before the label is
    // visited. A label's own children are still walked.
    if (control->GetTypeCode() == kGuiTypeWLabel) {
        if (auto* label = dynamic_cast<KC_GUI_WLABEL*>(control))
            visit(*label);
    }
    for (KC_GUI_OBJECT* child : control->GetChildren())
        ForEachLabel(child, visit);
}

// Only the first control with this id is considered: if that one is not a button, the result is
// null even when a button with the same id follows.
KC_GUI_BUTTON5* FindButton(KC_GUI_ROOT* root, int32_t id)
{
    return root ? dynamic_cast<KC_GUI_BUTTON5*>(root->FindById(id)) : nullptr;
}

} // namespace

// -------------------------------------------------------------------- public

void LoadGuiFromXml(KC_GUI_ROOT* root, const pugi::xml_node& gui, const char* blockName)
{
    if (!root)
        return;
    pugi::xml_node chosen = gui;
    if (blockName) {
        // Starts from a null node so that "nothing chosen yet" can be tested; the visit cannot
        // stop early, and that test keeps the first of several matching blocks.
        chosen = pugi::xml_node();
        ForEachElement(gui, [&](const pugi::xml_node& block) {
            if (!chosen && SameIgnoringCase(block.attribute("NAME").value(), blockName))
                chosen = block;
        });
        // An unknown block name falls back to the first block. If there is none, the node stays
        // null and the root ends up empty.
        if (!chosen)
            chosen = FirstElement(gui);
    }
    // The previous controls are detached but not deleted, so whoever still holds them has to free
    // them.
    root->DetachAll();
    ForEachElement(chosen, [&](const pugi::xml_node& element) {
        if (KC_GUI_OBJECT* control = Create(element, 0))
            root->AddControl(control);
    });
    // The draw lists hold plain pointers and still name the detached controls until this call.
    root->RebuildDrawLists();
}

KC_GUI_OBJECT* CreateGuiObjectFromXml(const pugi::xml_node& element)
{
    return Create(element, 0);
}

// These typed creators go straight to a maker, so the element's tag is not checked. They return
// null when the maker refuses, and otherwise the caller owns the control.
KC_GUI_WLABEL* CreateWLabelFromXml(const pugi::xml_node& e) { return MakeWLabel(e, 0); }
KC_GUI_IMAGE* CreateImageFromXml(const pugi::xml_node& e) { return MakeImage(e, 0); }
KC_GUI_BUTTON5* CreateButton5FromXml(const pugi::xml_node& e) { return MakeButton5(e, 0); }
KC_GUI_PANEL* CreatePanelFromXml(const pugi::xml_node& e) { return MakePanel(e, 0); }
KC_GUI_PANEL9* CreatePanel9FromXml(const pugi::xml_node& e) { return MakePanel9(e, 0); }
KC_GUI_CHECKBOX5* CreateCheckbox5FromXml(const pugi::xml_node& e)
{
    return MakeCheckbox5(e, 0);
}
KC_GUI_CHECKBOX_IOS* CreateCheckboxIosFromXml(const pugi::xml_node& e)
{
    return MakeCheckboxIos(e, 0);
}
KC_GUI_LINEBOX* CreateLineboxFromXml(const pugi::xml_node& e) { return MakeLinebox(e, 0); }
KC_GUI_LISTBOX* CreateListboxFromXml(const pugi::xml_node& e) { return MakeListbox(e, 0); }
KC_GUI_PROGRESS_BAR* CreateProgressBarFromXml(const pugi::xml_node& e)
{
    return MakeProgressBar(e, 0);
}
KC_GUI_SLIDER13* CreateSlider13FromXml(const pugi::xml_node& e) { return MakeSlider13(e, 0); }
KC_GUI_SIMPLE_SLIDER* CreateSimpleSliderFromXml(const pugi::xml_node& e)
{
    return MakeSimpleSlider(e, 0);
}
KCGUI_PageNumber* CreatePageNumberFromXml(const pugi::xml_node& e)
{
    return MakePageNumber(e, 0);
}

// CONTEXT children are added to those already present, so reading the same element twice gives the
// control two sets.
void ReadGuiCommonKeys(KC_GUI_OBJECT* control, const pugi::xml_node& element)
{
    if (control)
        ReadCommon(control, element, 0);
}

void TranslateGuiTexts(KC_GUI_OBJECT* control, const KCStringTable* table)
{
    if (!control || !table)
        return;
    ForEachLabel(control, [&](KC_GUI_WLABEL& label) {
        // The current text serves as the lookup key, so a second call looks up the translated text
        // and not the original key.
        label.SetText(Utf8ToWide(table->GetText(WideToUtf8(label.GetText()))));
    });
}

void EnableGuiButton(KC_GUI_ROOT* root, int32_t id)
{
    if (KC_GUI_BUTTON5* button = FindButton(root, id))
        button->SetEnabled(true);
}

void DisableGuiButton(KC_GUI_ROOT* root, int32_t id)
{
    if (KC_GUI_BUTTON5* button = FindButton(root, id))
        button->SetEnabled(false);
}

void ShowGuiButton(KC_GUI_ROOT* root, int32_t id)
{
    if (KC_GUI_BUTTON5* button = FindButton(root, id)) {
        // Visibility alone is not enough, because the dispatch walk tests only the enabled flag. A
        // button disabled separately before is therefore enabled again by showing it.
        button->SetVisible(true);
        button->SetEnabled(true);
    }
}

void HideGuiButton(KC_GUI_ROOT* root, int32_t id)
{
    if (KC_GUI_BUTTON5* button = FindButton(root, id)) {
        button->SetVisible(false);
        // Disabling stops the input walks from reaching the hidden button.
        button->SetEnabled(false);
    }
}

} // namespace KEL
