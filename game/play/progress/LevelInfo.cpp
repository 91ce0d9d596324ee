/*
 * Keeps one level's open flag and result values, adds the values into a score and carries both to
 * and from XML. Sums run in 64 bits and pass through SaturateToInt32 last, which the pack and
 * player totals use too.
 */
#include "game/play/progress/LevelInfo.h"

#include "engine/foundation/core/TextUtils.h"

#include <limits>

int32_t SaturateToInt32(int64_t value)
{
    // A sum of 3000000000 comes back as 2147483647 instead of wrapping to a negative number.
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t SumIntVector(const std::vector<int32_t>& values)
{
    // No vector holds enough 32-bit values to leave 64 bits.
    int64_t sum = 0;
    for (int32_t v : values)
        sum += v;
    return SaturateToInt32(sum);
}

int32_t gLevelInfo::GetScore() const
{
    return SumIntVector(progress_);
}

void gLevelInfo::LoadFromXml(const pugi::xml_node& node)
{
    isOpen_ = node.attribute("is_open").as_bool(isOpen_);
    // Cleared first, so loading twice does not double the score.
    progress_.clear();
    for (pugi::xml_node value = node.child("progress"); value; value = value.next_sibling()) {
        if (value.type() != pugi::node_element)
            continue;
        progress_.push_back(KEL::StringToInt(value.attribute("val").value()));
    }
}

void gLevelInfo::SaveToXml(pugi::xml_node& node) const
{
    node.append_attribute("is_open").set_value(isOpen_);
    for (int32_t v : progress_)
        node.append_child("progress").append_attribute("val").set_value(v);
}
