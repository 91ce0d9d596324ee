#pragma once
// The windows through which the player picks what to play: the pack
// selection gcWindow_Pack ("packs", registered as "NR_WINDOW_PACK") lists
// every pack with the player's score in it; the level selection
// NR_WINDOW_LEVEL ("levels") shows the current pack's level buttons, which
// it borrows from the pack while shown, and one gLevel_Score_Item row per
// level with the player's results.
//
//     RegisterWindowType<gcWindow_Pack>("NR_WINDOW_PACK");
//     windows->ShowWindow("packs", false);
//
// Main thread only.
#include "engine/foundation/core/EventHub.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/Window.h"
#include "game/play/packs/LevelPages.h"
#include "game/shell/names/ShellNames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KEL {
class G_SPRITE;
class KC_GUI_OBJECT;
class KCTutorialStep;
} // namespace KEL
class gPackInfo;
class gPackProgress;

// One pack of the pack selection. Its GUI is the pack's own, borrowed.
class gcPagesItem_Pack : public KEL::KCPagesItem {
public:
    explicit gcPagesItem_Pack(gPackInfo& pack);
    // Gives the pack's GUI back untouched.
    ~gcPagesItem_Pack() override;
    // 23 and 24 answer the pack's size; the rest as any item.
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

    // Label 3 and the enabled state from the current player's record of
    // the pack in the current list. Nothing without a current player.
    void RefreshFromProgress();

    const std::wstring& GetScoreText() const { return scoreText_; }
    gPackInfo* GetPack() const { return pack_; }

private:
    std::wstring scoreText_;
    gPackInfo* pack_;
};

// The pack pages: one gcPagesItem_Pack per pack of the pack list.
class gcPages_Pack : public KEL::KCPages {
public:
    void LoadFromNode(const pugi::xml_node& element, const KEL::KCStringTable* strings) override;
    void LoadFromFile(const std::string& key) override;
    KEL::KCPagesItem* CreateItem(const pugi::xml_node&, int32_t) override { return nullptr; }

private:
    void AddPackItems(bool appendToGui);
};

class gcWindow_Pack : public KEL::KCWindow, public KEL::KIPagesDelegate, public KEL::gListener {
public:
    // Joins the event hub for the tutorial's step events.
    gcWindow_Pack();
    ~gcWindow_Pack() override;

    void OnLoadXml(const pugi::xml_node& root) override;
    void OnLoadGui(const pugi::xml_node& gui) override;
    // The mode label, every pack refreshed, paging after the tutorial.
    void OnShowBegin() override;
    void OnShown() override;
    void OnHideBegin() override;
    // Back to the main menu when the back button closed the window.
    void OnHidden() override;
    void OnRefresh() override;
    // 1 back; any other id only clears the back flag.
    void OnButton(int32_t controlId) override;

    KEL::KCPagesItem* CreateItem(const pugi::xml_node&, int32_t) override { return nullptr; }
    // An open pack fades to its level list; a locked one shows "pack_lock"
    // once the tutorial is passed.
    void OnItemClick(KEL::KCPagesItem* item) override;

    gcPages_Pack& GetPages() { return pages_; }
    bool GetBackToMenu() const { return backToMenu_ != 0; }
    const std::vector<KEL::KC_GUI_OBJECT*>& GetDisabledControls() const { return disabled_; }
    const std::vector<KEL::KC_GUI_OBJECT*>& GetHiddenControls() const { return hidden_; }

private:
    void RefreshPackItems();
    void OnStepBegun(KEL::KCTutorialStep* step);
    // Completed or cancelled: every control the steps took is given back.
    void OnStepEnded(KEL::KCTutorialStep* step);
    void OnTutorialFinished();
    void RestoreStepControls();
    static void OpenLevels(uintptr_t window);

    gcPages_Pack pages_;
    uint8_t backToMenu_ = 0;
    std::vector<KEL::KC_GUI_OBJECT*> disabled_;
    std::vector<KEL::KC_GUI_OBJECT*> hidden_;
    int32_t pageNumberId_ = -1;
    bool hasPages_ = false;
};

// One result row of the level selection: label 1 the level number, label 2
// its result, label 3 the score so far (bowling) or the level's sum.
class gLevel_Score_Item : public KEL::KCPagesItem {
public:
    gLevel_Score_Item(const pugi::xml_node& element, int32_t index);
    // Nothing without a record or a GUI.
    void Fill(const gPackProgress* record);

    int32_t GetLevelNumber() const { return levelNumber_; }
    const std::wstring& GetSpaces() const { return spaces_; }

private:
    int32_t levelNumber_ = 0;
    std::wstring spaces_;
};

class NR_WINDOW_LEVEL : public KEL::KCWindow, public KEL::KIPagesDelegate, public gILevelPagesHost {
public:
    static const char* TypeName() { return ShellNames::kTypeLevel; }

    NR_WINDOW_LEVEL();
    ~NR_WINDOW_LEVEL() override;

    // The `gPagesScore` child: the result rows from its file.
    void OnLoadXml(const pugi::xml_node& root) override;
    // background_visible.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // The current pack's level buttons, results, background, name and total.
    void OnShowBegin() override;
    void OnShown() override;
    void OnHidden() override;
    // 1 back to the pack selection.
    void OnButton(int32_t controlId) override;
    // The pack's background under the window, when it replaces the file's.
    void Draw() override;

    KEL::KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;

    void ConfirmStartFromBeginning(gPages_Level& pages) override;
    void FadeAndStartLevel(int32_t index) override;
    void StartLevel(int32_t index) override;
    std::wstring FormatLevelScore(const gLevelInfo& record, int32_t specialCount,
                                  const std::wstring& separator) const override;

    gPages_Level* GetLevelPages() const { return levelPages_; }
    KEL::KCPages& GetScorePages() { return scorePages_; }
    bool GetBackgroundVisible() const { return backgroundVisible_ != 0; }
    KEL::G_SPRITE* GetPackBackground() const { return packBackground_.get(); }

private:
    void RefreshLevels();
    void ReplaceBackground(const gPackInfo& pack);
    static void StartPendingLevel(uintptr_t window);
    static void ReturnToPacks(uintptr_t window);
    static void OnStartFromBeginningAnswer(uintptr_t pages, bool yes);

    uint8_t backgroundVisible_ = 0;
    gPages_Level* levelPages_ = nullptr;
    KEL::KCPages scorePages_;
    bool hasScorePages_ = false;
    std::unique_ptr<KEL::G_SPRITE> packBackground_;
    int32_t pendingLevel_ = -1;
    // A level failed to start while the window was still hiding: it shows
    // itself again once hidden.
    bool reopen_ = false;
};
