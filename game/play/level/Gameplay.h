#pragma once
// The level controller: one object the game object creates once loading
// has finished and keeps for the whole run. It owns the board of the
// current level, the undo stack of game commands, the HUD windows and the
// level's score. It scores every match (points times the multiplier, money
// for the player, bonus cards), feeds the multiplier's time pool, runs the
// level actions the windows send as "level_..." strings, starts, pauses,
// restarts and ends levels, stores the best result, opens the next level
// and pack, reports trophy progress and lets the tutorial decide which
// cards and HUD windows take input.
//
//     gcGameplay* gameplay = new gcGameplay(&cardSheet, *this);   // the game
//     gameplay->RestoreResources();
//     gameplay->LoadLevel("Pack01 level01.xml");
//     every frame: gameplay->Update(); gameplay->Draw();
//     on input:    gameplay->OnPointerDown(button) / OnPointerUp / OnPointerMove
//     commands:    gameplay->DoAction("level_undo");
//
// Everything it asks of the game object goes through gIGameplayHost; the
// game's window manager, tutorial, effect library, pack list and current
// player are reached through the game-wide accessors and may be missing.
//
// Events heard: 27, 28, 33, 34, 35, 29, 30, 31, 17, 15, 11, 19, 18, 25, 21,
// 6, 7 and 9. Events posted: 18 (HUD values and player counters, at once),
// 19 (queued).
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/data/RandomTable.h"
#include "engine/scene/commands/CommandStack.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/level/MultiplierState.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class gcCard;
class gcCardSheet;
class gcHudContainer;
class gIGameplayHost;
class gLevelInfo;

namespace KEL {
class KCTutorialStep;
} // namespace KEL

// One scored match: its points and the bonus type given with it (empty
// when none). The records follow the command stack: the newest record
// belongs to the newest scoring command.
struct gcScoreRecord {
    int32_t points = 0;
    std::string bonus;
};

class gcGameplay final : public KEL::KICommandDelegate, public KEL::gListener {
public:
    // What runs when the score window has been hidden (or at once without
    // one).
    using FollowUp = void (*)(gcGameplay* gameplay);

    // Builds the board on the card sheet and the HUD windows of the
    // edition's `gameplay_windows` list, reads the `gameprocess` settings
    // of the edition's `gameplay_settings` (required), enters its hub
    // handlers and registers with the game's hub. The host is not owned
    // and must outlive the controller.
    gcGameplay(gcCardSheet* sheet, gIGameplayHost& host);
    ~gcGameplay();
    gcGameplay(const gcGameplay&) = delete;
    gcGameplay& operator=(const gcGameplay&) = delete;

    // ---------------------------------------------------------- commands
    // One executed command more (HUD value `actions` + 1).
    void OnExecuted(KEL::KICommandBase* command) override;
    // One less (`actions` - 1).
    void OnUndone(KEL::KICommandBase* command) override;
    // Executes the command on the stack (which owns it in every case);
    // whether it executed. A clear-all bonus the command's removal won
    // runs after it, once the removal is complete.
    bool ExecuteCommand(KEL::KICommandBase* command);

    // ---------------------------------------------------------- settings
    // The `gameprocess` section of the edition's gameplay settings; a
    // missing or unparsable file ends the program.
    void LoadSettings();
    // The same from a settings document's root element (its child
    // `gameprocess`).
    void ApplySettings(const pugi::xml_node& root);

    // ---------------------------------------------------------- scoring
    void OnPairRemoved(gcCard* a, gcCard* b);
    // The removed card against the deck's current chain card.
    void OnChainCardRemoved(gcCard* card);
    // Takes back the newest score record (points, money, a "player_"
    // bonus); the multiplier stays. Undoing a chain card does the same.
    void OnPairRestored();
    // A weighted pick of the bonus table, given: "player_" types add to
    // the player's counter and show their text; another type, once the
    // tutorial is passed, clears the board. The type given ("" for none).
    std::string GiveBonus();
    void ShowBonusText(const std::wstring& text);
    void ShowPairPoints(int32_t points);
    // HUD values `multipler_percent` and `multipler_value`; the sound
    // "multiplier" when the level rose.
    void PublishMultiplier();
    // The HUD values of a new level and event 18 for the player's
    // counters the HUD shows.
    void ResetLevelValues();

    // ---------------------------------------------------------- actions
    // A "level_..." string, compared whole; any other does nothing.
    void DoAction(const std::string& command);
    // The game object's command route for "level_..." strings.
    void OnCommand(const std::string& command) { DoAction(command); }

    // ---------------------------------------------------------- level flow
    // Reads the level file of the resource key and starts it; whether a
    // level is now loaded.
    bool LoadLevel(const std::string& key);
    void SetBackground(const std::string& textureName);
    void Pause();
    // Never below 0: a resume while not paused only closes the pause
    // window.
    void Resume();
    void Restart();
    void NextLevel();
    void RestoreResources();
    void ReleaseResources();
    void LeaveToLevelList();
    void LeaveToMainMenu();
    bool IsBowlingFrameOpen() const;
    void OnNoMoreMoves();
    void OnLevelComplete();
    void StoreBestResult();
    void ShowLevelScore(FollowUp followUp);
    void ShowFinishPanel();
    void CheckAchievements(const std::string& key);
    void CheckPackTrophies();
    // While the tutorial runs, the jokers and reshuffles used in the level
    // are given back (once: the stack is emptied after it).
    void RefundTutorialUses();
    void FilterTutorialStep(const KEL::KCTutorialStep* step);
    // The same from a step's index and enabled element names.
    void FilterTutorialStep(int32_t index, const std::vector<std::string>& enabledElements);
    // The level's progress record of the current player, or null.
    gLevelInfo* GetLevelRecord() const;

    // ---------------------------------------------------------- frame
    // Nothing while paused or while cards fly; then the HUD windows, then
    // the board. Whether one of them took it.
    bool OnPointerDown(int32_t button);
    bool OnPointerUp(int32_t button);
    // The HUD windows under the same conditions; the board's hover always.
    bool OnPointerMove();
    void Update();
    void Draw();

    // ---------------------------------------------------------- state
    bool IsLoaded() const { return levelLoaded_; }
    bool IsPaused() const { return pauseDepth_ > 0; }
    int32_t GetPauseDepth() const { return pauseDepth_; }
    bool IsJokerArmed() const { return jokerArmed_; }
    // Whether the board's cards fly.
    bool IsBusy();

    KEL::gPlist& GetHudValues() { return hudValues_; }
    const KEL::gPlist& GetScoreValues() const { return scoreValues_; }
    KEL::KCRandomTable& GetBonusTable() { return bonusTable_; }
    const std::map<std::string, int32_t>& GetBonusValues() const { return bonusValues_; }
    const std::map<std::string, std::wstring>& GetBonusTexts() const { return bonusTexts_; }
    gcMultiplerState& GetMultiplier() { return multiplier_; }
    KEL::KCCommandStack& GetCommandStack() { return commands_; }
    gcCardsBoard& GetBoard() { return board_; }
    const std::vector<gcScoreRecord>& GetScoreRecords() const { return scoreRecords_; }
    KEL::G_SPRITE& GetBackground() { return background_; }
    // The HUD windows' manager (the game routes their window events to
    // the tutorial bridge through SetHudEventCallback).
    KEL::KCWindowManager* GetHudWindows() const;
    gcHudContainer& GetHud() { return *hud_; }
    void SetHudEventCallback(uintptr_t user, KEL::KCWindowManager::EventFunction function);
    gIGameplayHost& GetHost() const { return host_; }

private:
    void RegisterHandlers();
    void ScoreMatch(gcCard* a, gcCard* b, bool bonusCard);
    void RunPendingClearAll();
    void ClearCommands();
    void SetLoaded(bool loaded);
    void BlockInput(bool blocked);
    // Every HUD window when the name is empty, else the window of that
    // name.
    void SetHudInputBlocked(bool blocked, const std::string& name);
    // The HUD windows close with their effects.
    void CloseHud();
    void Leave(gcFlyQueue::Completion leave);
    void RewindTutorialForLeave();
    void ShowHint();
    int32_t PlayerCounter(const std::string& key) const;

    // Hub handlers.
    static void OnCardSelected(void* self, gcCard* card);
    static void OnPairFound(void* self, gcCard* a, gcCard* b);
    static void OnChainCardClicked(void* self, gcCard* card);
    static void OnChainMatch(void* self, gcCard* card);
    static void OnChainRemoved(void* self, gcCard* card);
    static void OnPairRemovedEvent(void* self, gcCard* a, gcCard* b);
    static void OnPairRestoredEvent(void* self, gcCard* a, gcCard* b);
    static void OnChainRestoredEvent(void* self, gcCard* card);
    static void OnAddDeckEmpty(void* self);
    static void OnLevelCompleteEvent(void* self);
    static void OnLevelStarted(void* self);
    static void OnNextLevelEvent(void* self);
    static void OnPropertyChanged(void* self, const std::string& key, const KEL::gPlist& values);
    static void OnDealBegins(void* self);
    static void OnBonusReached(void* self, uint32_t amount);
    static void OnStepBegun(void* self, KEL::KCTutorialStep* step);
    static void OnStepCancelled(void* self, KEL::KCTutorialStep* step);
    static void OnTutorialFinished(void* self);

    // Board completions.
    static void OnFlownOutToLevelList(void* self);
    static void OnFlownOutToMainMenu(void* self);
    static void OnFlownOutToNextLevel(void* self);
    static void OnScoreWindowHidden(uintptr_t self);
    static void RunFinishPanel(gcGameplay* gameplay);

    gIGameplayHost& host_;
    bool jokerArmed_ = false;
    KEL::gPlist hudValues_;
    KEL::gPlist scoreValues_;
    KEL::KCRandomTable bonusTable_;
    std::map<std::string, int32_t> bonusValues_;
    std::map<std::string, std::wstring> bonusTexts_;
    gcMultiplerState multiplier_;
    KEL::KCCommandStack commands_;
    gcCardsBoard board_;
    std::unique_ptr<gcHudContainer> hud_;
    KEL::G_SPRITE background_;
    std::vector<gcScoreRecord> scoreRecords_;
    bool levelLoaded_ = false;
    int32_t pauseDepth_ = 0;

    // A clear-all bonus won inside a command's removal waits for the
    // command to finish; the removals it makes leave no score record.
    bool executing_ = false;
    bool clearAllPending_ = false;
    bool clearingAll_ = false;
    bool scoring_ = false;
    // The score window's follow-up, run when it has been hidden.
    FollowUp scoreFollowUp_ = nullptr;
    // The pair-points effect's own position, taken once.
    bool pairFontPlaced_ = false;
    KEL::KS_VEC2f pairFontOrigin_;
};
