#pragma once
// The level buttons of one pack: gPages_Level holds one gLevel_Item per
// level element of the pack's description, decides what a click on a
// button does, and refreshes each button from the current player's
// progress whenever its resources are restored. The pack owns its pages;
// the level window borrows them while it is shown and installs itself as
// their host, which carries out the click's outcome (ask whether to start
// from the beginning, fade out and start, start at once) and formats the
// score texts.
//
//     pack.GetLevelPages().SetHost(&levelWindow);
//     pack.GetLevelPages().RestoreResources();   // every button refreshed
//     a click on a button: pages.OnItemClick(item) -> host outcome
#include "engine/scene/pages/Pages.h"

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

class gLevelInfo;
class gPackInfo;
class gPackProgress;
class gPages_Level;

// What the level window does for its borrowed level pages. The pages hold
// the rules; the host only shows windows, starts levels and formats texts.
class gILevelPagesHost {
public:
    virtual ~gILevelPagesHost() = default;
    // Ask the player whether to play the pack from its first level again;
    // the answer goes to gPages_Level::AnswerStartFromBeginning.
    virtual void ConfirmStartFromBeginning(gPages_Level& pages) = 0;
    // Fade out the level list through the black screen, then start the
    // level of that index in the current pack.
    virtual void FadeAndStartLevel(int32_t index) = 0;
    // Start the level of that index in the current pack at once.
    virtual void StartLevel(int32_t index) = 0;
    // The text of a level's best result against its special cards.
    virtual std::wstring FormatLevelScore(const gLevelInfo& record, int32_t specialCount,
                                          const std::wstring& separator) const = 0;
};

// One level button: label 2 its number (item id + 1), label 3 its score.
class gLevel_Item : public KEL::KCPagesItem {
public:
    // The element's size, GUI (labels translated with the game's string
    // table), properties and `spaces` text; label 2 shows the number and
    // label 3 is empty until the first refresh.
    gLevel_Item(const pugi::xml_node& element, int32_t index, gPages_Level& pages);

    // The GUI's resources, then the refresh from the player's progress.
    void RestoreResources() override;

    void SetShowNumber(bool show) { showNumber_ = show ? 1 : 0; }
    bool GetShowNumber() const { return showNumber_ != 0; }
    const std::wstring& GetSpaces() const { return spaces_; }
    const std::wstring& GetScoreText() const { return scoreText_; }
    const std::wstring& GetNumberText() const { return numberText_; }
    // Whether the last refresh found the level playable.
    bool IsOpen() const { return open_ != 0; }

    // Score, number and enabled state from the current player's record of
    // the owning pack in the current list.
    void Refresh();

private:
    void SetLabel(int32_t id, const std::wstring& text);

    gPages_Level& pages_;
    uint8_t showNumber_ = 0;
    std::wstring spaces_;
    std::wstring scoreText_;
    std::wstring numberText_;
    uint8_t open_ = 1;
};

class gPages_Level : public KEL::KCPages {
public:
    explicit gPages_Level(gPackInfo& pack);

    // A gLevel_Item for every element, showing its number as the pack says.
    KEL::KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;
    // The click rules: a level without a record of the current player is
    // ignored; in the hard mode only level 0 and the level after the last
    // one finished are playable, and level 0 asks first when level 1 has
    // a record; every other playable level fades out and starts.
    void OnItemClick(KEL::KCPagesItem* item) override;
    // Yes: the pack's record goes back to one open level and level 0
    // starts at once. No: nothing.
    void AnswerStartFromBeginning(bool yes);

    // The level window while it borrows the pages; null otherwise. Without
    // a host a click changes nothing and scores are empty.
    void SetHost(gILevelPagesHost* host) { host_ = host; }
    gILevelPagesHost* GetHost() const { return host_; }
    gPackInfo& GetPack() const { return pack_; }
    gLevel_Item* GetClickedItem() const { return clicked_; }

    // The current player's record of the owning pack in the current list,
    // or null.
    gPackProgress* FindProgress() const;

private:
    gPackInfo& pack_;
    gLevel_Item* clicked_ = nullptr;
    gILevelPagesHost* host_ = nullptr;
};

// A score row's text as the level window shows it: every "/" at an odd
// position, the last character excepted, becomes a blank ("7/3" -> "7 3",
// "7//" -> "7 /"; "5" stays).
std::wstring BlankFrameSlashes(const std::wstring& text);
