/*
 * Builds a HUD window from an XML document by matching the root's type text against the known
 * names, exactly and with case, and then lets the new window load itself from that root.
 */
#include "game/play/hud/HudWindowFactory.h"

#include "game/play/hud/HudBase.h"
#include "game/play/hud/HudBonus.h"
#include "game/play/hud/HudCounter.h"
#include "game/play/hud/HudLevelProgress.h"
#include "game/play/names/PlayNames.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

KEL::KCWindow* NewHudWindow(const char* type)
{
    if (std::strcmp(type, PlayNames::kHudTypeBase) == 0)
        return new gcHUD_Base();
    if (std::strcmp(type, PlayNames::kHudTypeLevelProgress) == 0)
        return new gcHUD_LevelProgress();
    if (std::strcmp(type, PlayNames::kHudTypeMultiplier) == 0)
        return new gcHUD_Multipler();
    if (std::strcmp(type, PlayNames::kHudTypeLevelProgressBowling) == 0)
        return new gcHUD_LevelProgress_Bowling();
    if (std::strcmp(type, PlayNames::kHudTypeLevelProgressBonus) == 0)
        return new gcHUD_LevelProgress_Bonus();
    if (std::strcmp(type, PlayNames::kHudTypeCounter) == 0)
        return new gcHUD_Counter();
    return nullptr;
}

} // namespace

KEL::KCWindow* CreateHudWindow(const pugi::xml_document* document)
{
    if (!document)
        return nullptr;
    // An empty document gives a null node here; its attributes are null too, so the test below
    // turns it away without a check of its own.
    const pugi::xml_node root = document->document_element();
    const pugi::xml_attribute type = root.attribute("_type");
    if (!type || !root.attribute("_name"))
        return nullptr;
    KEL::KCWindow* window = NewHudWindow(type.value());
    if (window)
        window->Load(root);
    return window;
}
