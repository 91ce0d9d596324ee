#include "game/shell/windows/GameWindowFactory.h"

#include "engine/scene/windows/StockWindows.h"
#include "game/shell/menus/LevelWindows.h"
#include "game/shell/menus/SelectionWindows.h"
#include "game/shell/menus/TitleWindows.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

using KEL::KCWindow;

using Constructor = KCWindow* (*)();

struct FactoryRow {
    const char* typeName;
    Constructor create;
};

template <class Window>
FactoryRow RowOf()
{
    return {Window::TypeName(), &CreateWindowOfType<Window>};
}

// The factory's rows in the order they are tested; each name is compared
// whole, byte for byte. The rows of the options, players, shop and trophy
// windows take their places here when those windows exist.
const FactoryRow kFactoryRows[] = {
    {"NR_WINDOW_TITLE_TOP", &CreateWindowOfType<NR_WINDOW_TITLE_TOP>},
    {"NR_WINDOW_TITLE", &CreateWindowOfType<NR_WINDOW_TITLE>},
    RowOf<NR_WINDOW_HELP>(),
    {"G_WINDOW_EDITBOX", &CreateWindowOfType<KEL::KCWindow_Editbox>},
    RowOf<NR_WINDOW_LEVEL>(),
    {"G_WINDOW_SIMPLE", &CreateWindowOfType<KEL::KCWindow_Simple>},
    RowOf<NR_WINDOW_CONFIRM_EX>(),
    RowOf<NR_WINDOW_GAME_MODE>(),
    RowOf<NR_WINDOW_PAUSE>(),
    RowOf<NR_WINDOW_CREDITS>(),
    RowOf<NR_FINISH_PANEL>(),
    RowOf<NR_WINDOW_LEVEL_SCORE>(),
};

const FactoryRow* FindRow(const char* typeName)
{
    for (const FactoryRow& row : kFactoryRows) {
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
    // The registry itself is made now, with the engine's own types, so
    // every window file read later finds them. The offerwall, the trophy
    // list and the trophy announcement are entered here when they exist.
    KEL::KCWindowTypeRegistry::Get();
    RegisterWindowType<gcWindow_Pack>("NR_WINDOW_PACK");
}
