#include "engine/foundation/resources/EditionsConfig.h"

#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"

namespace KEL {

namespace {

// Whether the key's bytes come from a folder file (which the repository
// ends with an added zero byte) rather than from a ZIP entry.
bool IsFolderFile(KCResourceRepository& repository, const std::string& key)
{
    const KCResourceEntry* entry = repository.Find(key);
    return entry && GetPathKind(GetPaths().GetResourcesPath() + entry->GetContainer()) == kPathFolder;
}

// Drops the reference that GetData counted, also when parsing fails.
struct ReleaseOnExit {
    KCResourceRepository& repository;
    const std::string& key;
    ~ReleaseOnExit() { repository.ReleaseByName(key); }
};

} // namespace

bool KCEditionsConfig::Load(const std::string& key, std::optional<std::string_view> edition)
{
    if (!gResourceRepository)
        return false;
    int size = 0;
    const void* data = gResourceRepository->GetData(key, &size);
    if (!data || size < 0)
        return false;
    ReleaseOnExit release{*gResourceRepository, key};
    auto length = static_cast<size_t>(size);
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (length > 0 && bytes[length - 1] == 0 && IsFolderFile(*gResourceRepository, key))
        --length;
    return LoadFromMemory(data, length, edition);
}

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
