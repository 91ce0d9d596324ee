/*
 * Turns XML children into weighted entries and maps a draw to one of them; Pick and PickAt seed
 * the generator first, while PickNext carries on its sequence.
 */
#include "engine/foundation/data/RandomTable.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/platform/Clock.h"

namespace KEL {

bool KCRandomTable::LoadFromXml(const pugi::xml_node& node)
{
    std::vector<Entry> entries;
    for (const pugi::xml_node& child : node.children()) {
        Entry entry;
        entry.probability = StringToFloat(child.attribute("probability").value());
        entry.type = child.attribute("type").value();
        entries.push_back(std::move(entry));
    }
    entries_.swap(entries);
    return true;
}

std::string KCRandomTable::Pick()
{
    return PickAt(Platform::GetCalendarSeconds());
}

std::string KCRandomTable::PickAt(int64_t calendarSeconds)
{
    // Seconds times 1000 in 32 bits, wrapping.
    generator_.SetSeed(static_cast<uint32_t>(calendarSeconds) * 1000u);
    return PickFor(generator_.NextFloat(0.0f, 1.0f));
}

std::string KCRandomTable::PickNext()
{
    return PickFor(generator_.NextFloat(0.0f, 1.0f));
}

std::string KCRandomTable::PickFor(float u) const
{
    float sum = 0.0f;
    for (const Entry& entry : entries_) {
        sum += entry.probability;
        // The comparison is strict: with weights 0.25 and 0.75 a draw of exactly 0.25 gives the
        // second entry, and an entry of weight 0 cannot win a draw from 0 to 1.
        if (sum > u)
            return entry.type;
    }
    return std::string();
}

} // namespace KEL
