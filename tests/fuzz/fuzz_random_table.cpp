// layer: kel_data
// Any bytes as a random table's XML (children with "probability" and
// "type"; the level controller's bonus table): every pick, for fixed draws
// and for clock times taken from the input, returns one of the table's
// types or the empty text, and two picks in the same second agree.
#include "engine/foundation/data/RandomTable.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int64_t seconds = 0;
    if (size >= sizeof(seconds))
        std::memcpy(&seconds, data, sizeof(seconds));
    pugi::xml_document document;
    document.load_buffer(data, size);

    KEL::KCRandomTable table;
    if (!table.LoadFromXml(document.first_child()))
        std::abort();
    std::set<std::string> types;
    for (const KEL::KCRandomTable::Entry& entry : table.GetEntries())
        types.insert(entry.type);
    auto known = [&](const std::string& type) { return type.empty() || types.count(type) != 0; };

    for (float u : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f}) {
        if (!known(table.PickFor(u)))
            std::abort();
    }
    for (int64_t at : {seconds, seconds ^ 1, int64_t{0}}) {
        const std::string picked = table.PickAt(at);
        if (!known(picked) || table.PickAt(at) != picked)
            std::abort();
    }
    if (!known(table.Pick()))
        std::abort();
    // Loading again replaces the entries.
    const size_t count = table.GetEntries().size();
    table.LoadFromXml(document.first_child());
    if (table.GetEntries().size() != count)
        std::abort();
    return 0;
}
