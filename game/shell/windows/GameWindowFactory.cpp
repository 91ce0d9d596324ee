#include "game/shell/windows/GameWindowFactory.h"

#include "engine/scene/windows/StockWindows.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

using KEL::KCWindow;

using Constructor = KCWindow* (*)();

struct FactoryRow {
    const char* typeName;
    Constructor create;
};

// The factory's rows in the order they are tested; each name is compared
// whole, byte for byte. The rows of the title, options, help, players,
// level, confirm-ex, game-mode, pause, credits, finish-panel, level-score,
// shop and trophy windows take their places here when those windows exist.
constexpr FactoryRow kFactoryRows[] = {
    {"G_WINDOW_EDITBOX", &CreateWindowOfType<KEL::KCWindow_Editbox>},
    {"G_WINDOW_SIMPLE", &CreateWindowOfType<KEL::KCWindow_Simple>},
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
    // The game's registry-made windows (the pack selection, the offerwall,
    // the trophy list and the trophy announcement) are entered here when
    // they exist. The registry itself is made now, with the engine's own
    // types, so every window file read later finds them.
    KEL::KCWindowTypeRegistry::Get();
}
