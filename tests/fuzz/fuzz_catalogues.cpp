// layer: kel_scene
// Any bytes as a catalogue document, read as trophies, as store items and
// as leaderboard names: every trophy is updated with values of each kind,
// every store item looked up by its name with several counts, every
// leaderboard name resolved, with no trap (integer division included), no
// unbounded recursion and nothing read or written out of bounds.
#include "engine/scene/services/Services.h"
#include "engine/scene/store/StoreItems.h"
#include "engine/scene/trophies/Trophies.h"

#include <pugixml.hpp>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

void Trophies(const pugi::xml_node& root)
{
    KEL::KCTrophyList list;
    list.LoadFromXml(root);
    for (KEL::G_TROPHY* trophy : list.GetTrophies()) {
        for (const KEL::G_TROPHY_CONDITION& condition : trophy->GetConditions()) {
            for (const int32_t v : {0, 1, -1, INT_MIN, INT_MAX}) {
                KEL::KCTrophyValue value;
                value.name = condition.name;
                value.boolValue = v != 0;
                value.floatValue = v == INT_MIN ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(v);
                value.intValue = v;
                value.uintValue = static_cast<uint32_t>(v);
                const bool reached = list.Update(trophy->GetName(), value);
                if (reached && trophy->GetConditions().size() != 1)
                    std::abort();
            }
        }
    }
    list.ResetReached();
}

void StoreItems(const pugi::xml_node& root)
{
    KEL::KCStoreItemList items;
    KEL::LoadStoreItems(items, root);
    std::vector<std::string> names;
    std::vector<const KEL::KCStoreItem*> todo(items.begin(), items.end());
    while (!todo.empty() && names.size() < 256) {
        const KEL::KCStoreItem* item = todo.back();
        todo.pop_back();
        names.push_back(item->GetName());
        todo.insert(todo.end(), item->GetChildren().begin(), item->GetChildren().end());
    }
    for (const std::string& name : names) {
        for (const int32_t count : {-1, 0, 3, INT_MAX}) {
            const KEL::KCStoreItem* found = KEL::FindStoreItemInList(items, name, count);
            if (found && (found->GetName() != name || !(found->IsEndless() || count < found->GetValue())))
                std::abort();
        }
        KEL::GetStoreItemProperty(items, name, "price");
    }
    KEL::FreeStoreItems(items);
}

void Leaderboards(const pugi::xml_node& root)
{
    KEL::KCLeaderboardIds ids;
    ids.LoadFromXml(root);
    for (const pugi::xml_node child : root.children())
        ids.GetId(child.attribute("name").value());
    ids.GetId("money");
    ids.GetId("score");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    const pugi::xml_node root = document.document_element();
    Trophies(root);
    StoreItems(root);
    Leaderboards(root);
    return 0;
}
