#pragma once
// The level packs: the folders Pack01, Pack02, ... below the resources
// folder, found and mounted at start-up, each with its description read
// into a gPackInfo; the further folders the descriptions ask for; and
// which pack and level are being played. The progress queries answer for
// the game-wide current player.
//
//     gPackList packs;
//     packs.ScanPacks();                   // Pack01 ... up to the first gap
//     packs.SetCurrentPackByIndex(0);
//     packs.SetCurrentLevelIndex(2);
//     packs.GetCurrentLevel()->file;       // the level file in Pack01
#include "game/play/packs/PackInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class gLevelInfo;
class gPackProgress;
class gPlayer_Solitaire;

class gPackList {
public:
    gPackList() = default;
    // Collects the repository's garbage, unmounts the extra folders in
    // order, then each pack's folder before deleting the pack.
    ~gPackList();
    gPackList(const gPackList&) = delete;
    gPackList& operator=(const gPackList&) = delete;

    // For n = 1, 2, ...: the folder "Pack" with n in at least two digits
    // (Pack09, Pack10, ..., Pack99, Pack100); the scan ends at the first
    // that does not exist below the resources folder. Each is mounted, its
    // "PackNN Description.xml" read (missing or unparsable: the process
    // ends with the repository's required-file message), the folders of
    // its resource_list mounted and kept, and its pack element loaded.
    // Meant to run once, at start-up. Always true.
    bool ScanPacks();

    // Null when out of range.
    gPackInfo* GetPack(int32_t index) const;
    // The first pack whose name has the same bytes, or null.
    gPackInfo* FindPack(const std::string& name) const;
    // Every resource_list value of the descriptions, in scan order, also
    // those that could not be mounted.
    const std::vector<std::string>& GetExtraFolders() const { return extraFolders_; }

    void SetCurrentPackName(const std::string& name) { currentPackName_ = name; }
    // The name of the pack at that index; nothing for one out of range.
    void SetCurrentPackByIndex(int32_t index);
    gPackInfo* GetCurrentPack() const { return FindPack(currentPackName_); }
    // The current pack's index, -1 without one.
    int32_t GetCurrentPackIndex() const;
    std::string GetCurrentPackName() const { return currentPackName_; }
    void SetCurrentLevelIndex(int32_t index) { currentLevelIndex_ = index; }
    int32_t GetCurrentLevelIndex() const { return currentLevelIndex_; }
    // The current pack's level at the current level index; null without a
    // current pack or for an index out of its range.
    const gPackInfo::LevelEntry* GetCurrentLevel() const;

    // The current player's record of the current pack in the current
    // difficulty's list, and its level at the current level index; null
    // when any of them is missing.
    gPackProgress* GetCurrentPackProgress() const;
    gLevelInfo* GetCurrentLevelProgress() const;
    // The current player's record of that name in the list (0 easy, 1
    // hard, else current); null without a player or record.
    gPackProgress* GetPackProgress(const std::string& name, int32_t list) const;
    // What the current player's record of that pack still lacks of the
    // pack's score to win; 0 once reached or passed, or when the pack or
    // the record is missing.
    int32_t GetScoreToWinLeft(const std::string& name, int32_t list) const;
    // Every pack has a record in that list that reaches its score to win.
    // True for an empty pack list; false without a current player
    // otherwise.
    bool AreAllPacksWon(int32_t list) const;

private:
    std::vector<std::unique_ptr<gPackInfo>> packs_;
    std::vector<std::string> extraFolders_;
    std::string currentPackName_;
    int32_t currentLevelIndex_ = -1;
};

// The player's records in that list whose total score equals their pack's
// maximum score, over the game-wide pack list. A record whose pack is not
// in the list, or every record when there is no pack list, is not perfect.
int32_t CountPerfectPacks(const gPlayer_Solitaire& player, int32_t list);
