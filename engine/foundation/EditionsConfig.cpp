/*
 * Loads a set of named dictionaries and makes one the selected edition; an unknown name returns
 * false and leaves the earlier selection in place.
 */
#include "engine/foundation/EditionsConfig.h"

namespace KEL {

bool KCEditionsConfig::LoadFromMemory(const void* data, size_t size, std::optional<std::string_view> edition)
{
    editions_.LoadFromMemory(data, size);
    if (edition)
        return SelectEdition(*edition);
    return true;
}

bool KCEditionsConfig::SelectEdition(std::string_view name)
{
    const std::string key(name);
    if (!editions_.Has(key))
        return false;
    selected_ = editions_.GetDict(key);
    return true;
}

} // namespace KEL
