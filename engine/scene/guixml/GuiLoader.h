#pragma once
// GUI trees from XML: the controls of a GUI element (or of one named block
// of it) created by tag, their keys read through the engine's own number,
// colour, point and transform readers, and appended to a root; the label
// texts translated through the string table; and the four functions with
// which windows enable, disable, show and hide buttons by id.
//
// Tags are compared without regard to case; keys are exactly as spelt. A
// control whose required key is missing is not made, nor are the controls
// in its CONTEXT. CONTEXT nests at most kMaxContextDepth levels: deeper
// levels are skipped, so no file can exhaust the stack.
#include <cstdint>

namespace pugi {
class xml_node;
}

namespace KEL {

class KC_GUI_OBJECT;
class KC_GUI_ROOT;
class KC_GUI_WLABEL;
class KC_GUI_IMAGE;
class KC_GUI_BUTTON5;
class KC_GUI_PANEL;
class KC_GUI_PANEL9;
class KC_GUI_CHECKBOX5;
class KC_GUI_CHECKBOX_IOS;
class KC_GUI_LINEBOX;
class KC_GUI_LISTBOX;
class KC_GUI_PROGRESS_BAR;
class KC_GUI_SLIDER13;
class KC_GUI_SIMPLE_SLIDER;
class KCGUI_PageNumber;
class KCStringTable;

constexpr int kMaxContextDepth = 64;

// The GUI element's children are the controls; with a block name, the
// first child element whose NAME equals it (any case) holds them, else the
// first child element. The root is emptied first (detached, not deleted)
// and its draw lists are built at the end.
void LoadGuiFromXml(KC_GUI_ROOT* root, const pugi::xml_node& gui, const char* blockName);

// One control by its tag, with its keys and its CONTEXT; null for another
// tag or a missing required key. The caller attaches it.
KC_GUI_OBJECT* CreateGuiObjectFromXml(const pugi::xml_node& element);
KC_GUI_WLABEL* CreateWLabelFromXml(const pugi::xml_node& element);
KC_GUI_IMAGE* CreateImageFromXml(const pugi::xml_node& element);
KC_GUI_BUTTON5* CreateButton5FromXml(const pugi::xml_node& element);
KC_GUI_PANEL* CreatePanelFromXml(const pugi::xml_node& element);
KC_GUI_PANEL9* CreatePanel9FromXml(const pugi::xml_node& element);
KC_GUI_CHECKBOX5* CreateCheckbox5FromXml(const pugi::xml_node& element);
KC_GUI_CHECKBOX_IOS* CreateCheckboxIosFromXml(const pugi::xml_node& element);
KC_GUI_LINEBOX* CreateLineboxFromXml(const pugi::xml_node& element);
KC_GUI_LISTBOX* CreateListboxFromXml(const pugi::xml_node& element);
KC_GUI_PROGRESS_BAR* CreateProgressBarFromXml(const pugi::xml_node& element);
KC_GUI_SLIDER13* CreateSlider13FromXml(const pugi::xml_node& element);
KC_GUI_SIMPLE_SLIDER* CreateSimpleSliderFromXml(const pugi::xml_node& element);
KCGUI_PageNumber* CreatePageNumberFromXml(const pugi::xml_node& element);

// ENABLE, VISIBLE, then the children TRANSFORM, SIZE, POSITION and CONTEXT.
void ReadGuiCommonKeys(KC_GUI_OBJECT* control, const pugi::xml_node& element);

// Every label of the tree takes the string table's text for its own text
// (a text that is no key stays). Null arguments do nothing.
void TranslateGuiTexts(KC_GUI_OBJECT* control, const KCStringTable* table);

// For a button found by id; anything else is left alone. Show and hide set
// the visible flag and then the enabled flag.
void EnableGuiButton(KC_GUI_ROOT* root, int32_t id);
void DisableGuiButton(KC_GUI_ROOT* root, int32_t id);
void ShowGuiButton(KC_GUI_ROOT* root, int32_t id);
void HideGuiButton(KC_GUI_ROOT* root, int32_t id);

} // namespace KEL
