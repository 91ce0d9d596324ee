/*
 * Finds the numbered pack folders on disk, mounts and loads them, and answers questions that join
 * a pack with the player's progress. ScanPacks fills the packs and the extra folders, and the
 * destructor unmounts both. The current pack is remembered by name and the current level by index;
 * each query resolves them again, so a name or index that matches nothing yields null or -1.
 * Progress is looked up under the pack's name.
 */
#include "game/play/packs/PackList.h"

#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "game/play/progress/LevelInfo.h"
#include "game/play/progress/PackProgress.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace {

// "Pack" and n in at least two digits: the width is a minimum, not a cap.
std::string PackFolderName(int32_t n)
{
    // 7 gives "Pack07", 12 gives "Pack12" and 100 gives "Pack100".
    return std::string(n < 10 ? "Pack0" : "Pack") + std::to_string(n);
}

} // namespace

gPackList::~gPackList()
{
    KEL::KCResourceRepository* repository = KEL::gResourceRepository;
    if (repository) {
        repository->CollectGarbage();
        // An empty name was never mounted: unmounting it would drop the
        // entries of the resources folder itself, which are not ours.
        for (const std::string& folder : extraFolders_) {
            if (!folder.empty())
                repository->Unmount(folder.c_str());
        }
    }
    for (std::unique_ptr<gPackInfo>& pack : packs_) {
        // The folder name lives in the pack, so the unmount has to come before the reset.
        if (repository)
            repository->Unmount(pack->GetFolder().c_str());
        pack.reset();
    }
}

// Numbering must have no gaps: the first missing folder ends the scan, so Pack04 is not found when
// Pack03 is absent. Call it once, since a second scan would append the same packs again. The
// result is true even without a repository, when the list simply stays empty.
bool gPackList::ScanPacks()
{
    KEL::KCResourceRepository* repository = KEL::gResourceRepository;
    if (!repository)
        return true;
    const std::string& resources = KEL::GetPaths().GetResourcesPath();
    // n stays positive, so the name never turns negative however far the
    // numbering went.
    for (int32_t n = 1; n > 0; ++n) {
        const std::string folder = PackFolderName(n);
        if (KEL::GetPathKind(resources + folder) == KEL::kPathMissing)
            break;
        // Mounted before the description is requested, because its key starts with this folder's
        // name.
        repository->Mount(folder.c_str());

        const std::string key = folder + " Description.xml";
        pugi::xml_document* description = repository->GetXml(key);
        KEL::CheckXmlLoaded(description, key);
        const pugi::xml_node root = description->document_element();

        // The extra folders are mounted before the pack is constructed, so they are in place when
        // its GUI and level files load.
        for (const pugi::xml_node entry : root.child("resource_list").children()) {
            if (entry.type() != pugi::node_element)
                continue;
            const std::string name = entry.attribute("value").value();
            extraFolders_.push_back(name);
            // "" would register the resources folder's own files.
            if (!name.empty())
                repository->Mount(name.c_str());
        }

        // Pack01 gets index 0, so on a first scan a pack's index equals its position in packs_.
        // The description is released only afterwards, because root points into it.
        packs_.push_back(std::make_unique<gPackInfo>(root.child("pack"), n - 1, folder));
        repository->Release(description);
    }
    return true;
}

gPackInfo* gPackList::GetPack(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= packs_.size())
        return nullptr;
    return packs_[static_cast<size_t>(index)].get();
}

gPackInfo* gPackList::FindPack(const std::string& name) const
{
    // If two packs share a name, the one with the lower number is found.
    for (const std::unique_ptr<gPackInfo>& pack : packs_) {
        if (pack->GetName() == name)
            return pack.get();
    }
    return nullptr;
}

void gPackList::SetCurrentPackByIndex(int32_t index)
{
    // An index out of range leaves the current pack as it was. The current level index is not
    // touched in either case.
    if (const gPackInfo* pack = GetPack(index))
        currentPackName_ = pack->GetName();
}

int32_t gPackList::GetCurrentPackIndex() const
{
    const gPackInfo* pack = GetCurrentPack();
    return pack ? pack->GetIndex() : -1;
}

const gPackInfo::LevelEntry* gPackList::GetCurrentLevel() const
{
    const gPackInfo* pack = GetCurrentPack();
    return pack ? pack->GetLevel(currentLevelIndex_) : nullptr;
}

gPackProgress* gPackList::GetCurrentPackProgress() const
{
    return GetPackProgress(currentPackName_, gPlayer_Solitaire::kCurrentList);
}

gLevelInfo* gPackList::GetCurrentLevelProgress() const
{
    gPackProgress* record = GetCurrentPackProgress();
    return record ? record->GetLevel(currentLevelIndex_) : nullptr;
}

gPackProgress* gPackList::GetPackProgress(const std::string& name, int32_t list) const
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    return player ? player->FindPackProgress(name, list) : nullptr;
}

int32_t gPackList::GetScoreToWinLeft(const std::string& name, int32_t list) const
{
    const gPackInfo* pack = FindPack(name);
    const gPackProgress* record = GetPackProgress(name, list);
    // Zero is also the answer for an unknown pack or a missing record, so it does not by itself
    // mean that the pack is won.
    if (!pack || !record)
        return 0;
    // In 64 bits: a score to win near the limit less a negative total
    // would not fit.
    const int64_t left = int64_t(pack->GetScoreToWin()) - record->GetTotalScore();
    // With 20 to win, a total of 13 leaves 7, and a total of 25 gives 0 rather than -5.
    return left > 0 ? SaturateToInt32(left) : 0;
}

bool gPackList::AreAllPacksWon(int32_t list) const
{
    for (const std::unique_ptr<gPackInfo>& pack : packs_) {
        const gPackProgress* record = GetPackProgress(pack->GetName(), list);
        // Reaching the score exactly is enough, and a pack without a record counts as not won.
        // With no packs loaded the loop is skipped and the result is true.
        if (!record || record->GetTotalScore() < pack->GetScoreToWin())
            return false;
    }
    return true;
}

int32_t CountPerfectPacks(const gPlayer_Solitaire& player, int32_t list)
{
    const gPackList* packs = GetPackList();
    // The player's records know packs only by name, so this callback supplies the maximum score.
    // It returns false and leaves maxScore alone when the name matches no loaded pack or there is
    // no pack list.
    return player.CountPerfectPacks(list, [packs](const std::string& name, int32_t& maxScore) {
        const gPackInfo* pack = packs ? packs->FindPack(name) : nullptr;
        if (!pack)
            return false;
        maxScore = pack->GetMaxScore();
        return true;
    });
}
