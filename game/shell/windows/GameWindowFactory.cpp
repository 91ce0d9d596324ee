/*
 * Turns a window file's type name into a window object, by two routes. CreateGameWindow looks the
 * name up in a fixed table, builds the class and loads it from the root element;
 * RegisterGameWindowTypes enters other classes in the engine's registry instead. Both use
 * CreateWindowOfType as the creator, so a class needs a default constructor.
 */
#include "game/shell/windows/GameWindowFactory.h"

#include "engine/scene/windows/StockWindows.h"
#include "game/shell/menus/LevelWindows.h"
#include "game/shell/menus/SelectionWindows.h"
#include "game/shell/menus/TitleWindows.h"
#include "game/shell/names/ShellNames.h"
#include "game/shell/periphery/OptionsWindow.h"
#include "game/shell/periphery/ShopWindows.h"
#include "game/shell/periphery/TrophyWindows.h"
#include "game/shell/profiles/PlayersWindow.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

using KEL::KCWindow;

using Constructor = KCWindow* (*)();

struct FactoryRow {
    const char* typeName;
    Constructor create;
};

// Takes the name from the class itself, so the two cannot drift apart. The two engine classes in
// the table are given theirs from ShellNames.
template <class Window>
FactoryRow RowOf()
{
    return {Window::TypeName(), &CreateWindowOfType<Window>};
}

// The factory's rows in the order they are tested; each name is compared
// whole, byte for byte.
const FactoryRow kFactoryRows[] = {
    RowOf<NR_WINDOW_TITLE_TOP>(),
    RowOf<NR_WINDOW_TITLE>(),
    RowOf<NR_WINDOW_OPTIONS>(),
    RowOf<NR_WINDOW_HELP>(),
    RowOf<NR_WINDOW_PLAYERS>(),
    {ShellNames::kTypeEditbox, &CreateWindowOfType<KEL::KCWindow_Editbox>},
    RowOf<NR_WINDOW_LEVEL>(),
    {ShellNames::kTypeSimple, &CreateWindowOfType<KEL::KCWindow_Simple>},
    RowOf<NR_WINDOW_CONFIRM_EX>(),
    RowOf<NR_WINDOW_GAME_MODE>(),
    RowOf<NR_WINDOW_PAUSE>(),
    RowOf<NR_WINDOW_CREDITS>(),
    RowOf<NR_FINISH_PANEL>(),
    RowOf<NR_WINDOW_LEVEL_SCORE>(),
    RowOf<NR_WINDOW_SHOP>(),
    RowOf<gcWindow_TrophyGet>(),
};

const FactoryRow* FindRow(const char* typeName)
{
    for (const FactoryRow& row : kFactoryRows) {
        // Upper and lower case differ, and the first match wins.
        if (std::strcmp(row.typeName, typeName) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace

KCWindow* CreateGameWindow(const pugi::xml_document* document)
{
    if (!document)
        return nullptr;
    const pugi::xml_node root = document->document_element();
    // An empty document needs no test of its own: its null root yields null attributes, and the
    // result is null.
    const pugi::xml_attribute type = root.attribute("_type");
    if (!type || !root.attribute("_name"))
        return nullptr;
    const FactoryRow* row = FindRow(type.value());
    if (!row)
        return nullptr;
    KCWindow* window = row->create();
    window->Load(root);
    return window;
}

void RegisterGameWindowTypes()
{
    // The registry is made first, with the engine's own types, so every
    // window file read later finds them.
    KEL::KCWindowTypeRegistry::Get();
    RegisterWindowType<gcWindow_Pack>(ShellNames::kTypePack);
    static const std::string offerwallTypeName = ShellNames::kTypeOfferwall;
    RegisterWindowType<gcWindow_Offerwall>(offerwallTypeName);
    RegisterWindowType<gcWindow_Trophy>(std::string(ShellNames::kTypeTrophy));
    // This class has a row in kFactoryRows too, so CreateGameWindow can build it without the
    // registry.
    RegisterWindowType<gcWindow_TrophyGet>(std::string(ShellNames::kTypeTrophyGet));
}
