#pragma once
// The factory of the HUD container's window manager: the root element's
// `_type` picks one of the six HUD window classes, which then loads the
// whole document.
//
//     <window _type="HUD_COUNTER" _name="HUD_money" ...> ... </window>
//
//     KEL::KCWindowManager windows(&CreateHudWindow, strings);
namespace pugi {
class xml_document;
}

namespace KEL {
class KCWindow;
}

// A new, loaded window of the class `_type` names ("NR_HUD_BASE",
// "NR_HUD_LEVEL_PROGRESS", "HUD_MULTIPLER", "NR_HUD_LEVEL_PROGRESS_BOWLING",
// "HUD_LEVEL_PROGRESS_BONUS", "HUD_COUNTER"); null for no document, a root
// without `_type` or `_name`, or any other type.
KEL::KCWindow* CreateHudWindow(const pugi::xml_document* document);
