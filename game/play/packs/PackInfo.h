#pragma once
// One level pack, as its description file gives it: the names (the key of
// the player's progress records and the string-table key shown), the score
// that opens the next pack, the level background, the pack's GUI in the
// pack selection, and its levels in description order, each with the
// number of special cards its level file holds.
//
//     gPackInfo pack(document.child("root").child("pack"), 0, "Pack01");
//     pack.GetMaxScore();      // the sum of the levels' special counts
//     pack.GetScoreToWin();    // score_2_win_mobile in an in-app edition
#include "engine/foundation/core/BaseTypes.h"
#include "engine/scene/gui/GuiRoot.h"
#include "game/play/packs/LevelPages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

class gPackInfo {
public:
    // One level of the pack: its file inside the pack folder and how many
    // of its cards are special (0 when the file name is empty).
    struct LevelEntry {
        std::string file;
        int32_t specialCount = 0;
    };

    // Loads the pack element: its attributes, its GUI (texts translated
    // with the game's string table), its levels and their level pages, whose level files are
    // read through the resource repository under the keys "folder file".
    // A level file that is missing or does not parse ends the process
    // with the repository's required-file message. An empty element keeps
    // only index and folder.
    gPackInfo(const pugi::xml_node& pack, int32_t index, const std::string& folder);
    gPackInfo(const gPackInfo&) = delete;
    gPackInfo& operator=(const gPackInfo&) = delete;

    const std::string& GetName() const { return name_; }
    const std::string& GetNameInGame() const { return nameInGame_; }
    const std::string& GetFolder() const { return folder_; }
    const std::string& GetBackground() const { return background_; }
    const KEL::KS_VEC2f& GetSize() const { return size_; }
    bool GetShowLevelNumber() const { return showLevelNumber_; }
    int32_t GetIndex() const { return index_; }
    KEL::KC_GUI_ROOT& GetGui() { return gui_; }
    // The level buttons, laid out and filled from the `levels` element.
    gPages_Level& GetLevelPages() { return levelPages_; }

    int32_t GetLevelCount() const { return static_cast<int32_t>(levels_.size()); }
    // Null for a negative index or one at or beyond the count.
    const LevelEntry* GetLevel(int32_t index) const;
    // The sum of the special counts, held at the limits of 32 bits.
    int32_t GetMaxScore() const;
    // score_2_win_mobile when the edition's `inapp` text is not empty,
    // otherwise score_2_win.
    int32_t GetScoreToWin() const;

private:
    void Load(const pugi::xml_node& pack, int32_t index, const std::string& folder);
    void LoadLevels(const pugi::xml_node& levels);
    // The level file's cards whose isSpecial begins with 1, t, T, y or Y:
    // the root's elements named "card", the cards the board plays.
    int32_t ReadSpecialCount(const std::string& file) const;

    // Destroyed in reverse: the level entries, then the level pages, then
    // the GUI.
    KEL::KC_GUI_ROOT gui_;
    gPages_Level levelPages_;
    std::vector<LevelEntry> levels_;
    std::string name_;
    std::string nameInGame_;
    std::string folder_;
    std::string background_;
    KEL::KS_VEC2f size_;
    bool showLevelNumber_ = false;
    int32_t index_ = -1;
    int32_t scoreToWin_ = 0;
    int32_t scoreToWinMobile_ = 0;
};
