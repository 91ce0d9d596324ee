/*
 * Mounts the extra folders named in an XML list, then the folder of the language set in the
 * settings, and remembers both for unmounting. The names live in one static object shared by all
 * functions here, so there is a single registration at a time.
 */
#include "game/shell/settings/LanguageFolders.h"

#include "engine/foundation/data/Plist.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

namespace {

struct Folders {
    std::vector<std::string> extra;
    std::string language;
};

Folders& MountedFolders()
{
    static Folders folders;
    return folders;
}

} // namespace

bool RegisterLanguageResources(const std::string& listKey)
{
    KEL::KCResourceRepository* repository = KEL::gResourceRepository;
    pugi::xml_document* document = repository ? repository->GetXml(listKey) : nullptr;
    if (!document)
        return false;
    Folders& folders = MountedFolders();
    // Must run before the new names are stored, while the language name is still the old one that
    // has to be unmounted.
    if (!folders.extra.empty())
        UnmountLanguageFolders();
    for (const pugi::xml_node& child : document->document_element().children()) {
        const pugi::xml_attribute value = child.attribute("value");
        if (child.type() != pugi::node_element || !value)
            continue;
        // Only what this call mounted is kept, so the unmount gives back
        // exactly that and never a folder someone else mounted.
        if (repository->Mount(value.value()) == 1)
            folders.extra.emplace_back(value.value());
    }
    repository->Release(document);
    folders.language = "data/" + GetSettings().GetString("lang");
    // Returning false here leaves the extra folders mounted.
    if (KEL::GetPathKind(KEL::GetPaths().GetResourcesPath() + folders.language) == KEL::kPathMissing)
        return false;
    repository->Mount(folders.language.c_str());
    return true;
}

void UnmountLanguageFolders()
{
    Folders& folders = MountedFolders();
    if (KEL::gResourceRepository) {
        for (const std::string& name : folders.extra)
            KEL::gResourceRepository->Unmount(name.c_str());
        if (!folders.language.empty())
            KEL::gResourceRepository->Unmount(folders.language.c_str());
    }
    // Emptied so that a second call does not unmount the same extra folders again.
    folders.extra.clear();
}

const std::vector<std::string>& GetExtraFolders()
{
    return MountedFolders().extra;
}

const std::string& GetLanguageFolder()
{
    return MountedFolders().language;
}
