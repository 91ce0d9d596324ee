/*
 * Fills a card's record from a level's XML node and copies one record onto another. Loading
 * overwrites the plain fields but appends to the link lists, so a record that already has links
 * needs Reset first.
 */
#include "game/play/cards/CardDesc.h"

#include "engine/foundation/core/TextUtils.h"

#include <string>

namespace {

void ReadLinks(const pugi::xml_node& node, const char* name, std::vector<int32_t>& out)
{
    for (pugi::xml_node link = node.child(name); link; link = link.next_sibling(name)) {
        const std::string text = link.text().get();
        if (!text.empty())
            out.push_back(KEL::StringToInt(text));
    }
}

} // namespace

void gcCardDesc::Reset()
{
    *this = gcCardDesc();
}

void gcCardDesc::Assign(const gcCardDesc& source)
{
    // The whole-record copy overwrites value, so it is put aside: a live 17 stays 17 when the
    // source holds -1, but becomes 5 when the source holds 5.
    const int32_t kept = value;
    *this = source;
    if (source.value == kDealtValue)
        value = kept;
}

void gcCardDesc::LoadFromXml(const pugi::xml_node& node)
{
    id = KEL::StringToInt(node.attribute("id").value());
    zLayer = KEL::StringToInt(node.attribute("zLayer").value());
    position.y = KEL::StringToFloat(node.attribute("y").value());
    position.x = KEL::StringToFloat(node.attribute("x").value());
    angle = static_cast<float>(KEL::StringToFloat(node.attribute("angle").value()) * kDegreesToRadians);
    value = KEL::StringToInt(node.attribute("assignedValue").value());
    isSpecial = node.attribute("isSpecial").as_bool(false);
    ReadLinks(node, "under", under);
    ReadLinks(node, "over", over);
    // Has to follow the reading of the over links, as it tests the finished list.
    free = over.empty();
}
