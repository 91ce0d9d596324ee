#include "game/shell/windows/GameWindowFactory.h"

#include "engine/scene/windows/StockWindows.h"
#include "game/shell/periphery/OptionsWindow.h"
#include "game/shell/periphery/ShopWindows.h"
#include "game/shell/periphery/TrophyWindows.h"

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
// whole, byte for byte. The rows of the title, help, players, level,
// confirm-ex, game-mode, pause, credits, finish-panel and level-score
// windows take their places here, in that order among these, when those
// windows exist.
const FactoryRow kFactoryRows[] = {
    {NR_WINDOW_OPTIONS::TypeName(), &CreateWindowOfType<NR_WINDOW_OPTIONS>},
    {"G_WINDOW_EDITBOX", &CreateWindowOfType<KEL::KCWindow_Editbox>},
    {"G_WINDOW_SIMPLE", &CreateWindowOfType<KEL::KCWindow_Simple>},
    {NR_WINDOW_SHOP::TypeName(), &CreateWindowOfType<NR_WINDOW_SHOP>},
    {gcWindow_TrophyGet::TypeName(), &CreateWindowOfType<gcWindow_TrophyGet>},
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
    // The registry is made first, with the engine's own types, so every
    // window file read later finds them; the pack selection's entry joins
    // these when it exists.
    KEL::KCWindowTypeRegistry::Get();
    static const std::string offerwallTypeName = "GG_WINDOW_OFFERWALL";
    RegisterWindowType<gcWindow_Offerwall>(offerwallTypeName);
    RegisterWindowType<gcWindow_Trophy>(std::string("NR_WINDOW_TROPHY"));
    RegisterWindowType<gcWindow_TrophyGet>(std::string("NR_WINDOW_TROPHY_GET"));
}
