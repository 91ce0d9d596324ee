#pragma once
// The game's window factory: the window manager asks the window-type
// registry first and, when the registry has no creator for a file's
// `_type`, hands the parsed file to CreateGameWindow, which knows the
// game's fixed list of type names. The registry's game entries are made by
// RegisterGameWindowTypes, which game initialisation calls before the
// window manager reads any window file.
//
//     KCWindowManager windows(&CreateGameWindow, strings);
//     RegisterGameWindowTypes();          // the registry's game types
//     // a class of its own for the registry:
//     RegisterWindowType<gcWindow_Pack>("NR_WINDOW_PACK");
#include "engine/scene/windows/WindowManager.h"

#include <string>

namespace pugi {
class xml_document;
}

// A new window for the document's first element, loaded from it, or null:
// null when `_type` or `_name` is missing (an empty value counts as
// present) or when `_type` is none of the factory's names, compared byte
// for byte in the factory's order. The caller owns the window.
KEL::KCWindow* CreateGameWindow(const pugi::xml_document* document);

// The registry's creator for a window class: a new window of the class.
template <class Window>
KEL::KCWindow* CreateWindowOfType()
{
    return new Window;
}

// Enters the pair type name -> the class's creator in the window-type
// registry (made on first use; an entry of the same name is replaced) and
// returns the creator.
template <class Window>
KEL::KCWindowTypeRegistry::Creator RegisterWindowType(const std::string& typeName)
{
    return KEL::RegisterWindowType(typeName, &CreateWindowOfType<Window>);
}

// Enters every game window class that the registry, not the factory,
// creates. Called by game initialisation before the window manager reads
// any window file, and by tests that create such windows; calling it again
// changes nothing. (The engine's "G_WINDOW_CONFIRM" is entered by the
// registry itself.)
void RegisterGameWindowTypes();
