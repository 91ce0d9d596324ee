/*
 * Runs the play of a card level between the board, the HUD, the player's counters and the host.
 * Hub events and text commands come in; moves that can be undone go through ExecuteCommand, and
 * removal events are scored in ScoreMatch, which leaves a record for each match so that a restore
 * event can take it back. The flags executing_, scoring_ and clearingAll_ hold back a won
 * clear-all until the match that won it is finished. A level's end passes through the score window
 * to the finish panel, and leaving a level waits until the cards have flown out.
 */
#include "game/play/level/Gameplay.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "engine/scene/effects/Particles.h"
#include "engine/scene/trophies/Trophies.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "game/play/cards/Card.h"
#include "game/play/commands/GameCommands.h"
#include "game/play/hud/HudContainer.h"
#include "game/play/level/GameplayHost.h"
#include "game/play/level/LevelResults.h"
#include "game/play/level/LevelWindows.h"
#include "game/play/names/PlayNames.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/LevelInfo.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// A bonus type with this prefix is itself the name of the player counter it adds to; GiveBonus and
// OnPairRestored both rely on that.
constexpr const char* kPlayerPrefix = "player_";
constexpr const char* kMoney = "player_money";
// Re-picks of a bonus while the tutorial runs, before giving none.
constexpr int kBonusRepicks = 8;
// The level name's formatted text holds at most this many characters.
constexpr size_t kLevelNameLimit = 256;

// A text shorter than the prefix is compared as a whole and so fails: "card" does not start with
// "card_".
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsBowlingEdition()
{
    return GetEdition().GetBool("bowling");
}

bool IsFreeOrF2p()
{
    return IsFreeEdition() || GetEdition().GetBool("f2p");
}

// Without a string table the key itself is shown, so a caller gets some text in either case.
std::wstring LocalisedWide(const std::string& key)
{
    const KEL::KCStringTable* strings = GetStringTable();
    return strings ? strings->GetWideText(key) : KEL::Utf8ToWide(key);
}

std::string LocalisedText(const std::string& key)
{
    const KEL::KCStringTable* strings = GetStringTable();
    return strings ? strings->GetText(key) : key;
}

// Callers add or multiply in 64 bits and pass the result here; in 32 bits the sum could overflow
// before there was anything to clamp.
int32_t ClampToInt32(int64_t value)
{
    return SaturateToInt32(value);
}

} // namespace

gcGameplay::gcGameplay(gcCardSheet* sheet, gIGameplayHost& host)
    : host_(host), board_(sheet), hud_(std::make_unique<gcHudContainer>())
{
    // The links hold this object's address and that of hudValues_, so the object must stay in one
    // place for as long as the HUD uses them.
    gHudLinks links;
    links.sendCommand = [this](const std::string& command) { host_.OnCommand(command); };
    links.storeValue = [this](const std::string& link) { return host_.GetStoreValue(link); };
    links.hudValues = &hudValues_;
    hud_->Create(links);
    const std::string windowList = GetEdition().GetString("gameplay_windows");
    if (KEL::gResourceRepository && !windowList.empty())
        hud_->LoadWindowList(windowList);
    LoadSettings();
    RegisterHandlers();
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(this);
    hudValues_.SetChangeCallback(0, &PostPropertyChangedEvent);
    commands_.SetDelegate(this);
}

gcGameplay::~gcGameplay()
{
    // The delegate is taken off first, so that clearing the history cannot call back into an
    // object that is being destroyed.
    commands_.SetDelegate(nullptr);
    commands_.Clear();
}

// Each handler is a static function that gets the pointer given here as its untyped first argument
// and casts it back to gcGameplay. Removal and restore events are heard for pairs and for chain
// cards alike, because each scored removal needs its counterpart to take the points off again.
void gcGameplay::RegisterHandlers()
{
    AddHandler(KEL::kEventCardSelected, this, &gcGameplay::OnCardSelected);
    AddHandler(KEL::kEventPairFound, this, &gcGameplay::OnPairFound);
    AddHandler(KEL::kEventChainCardClicked, this, &gcGameplay::OnChainCardClicked);
    AddHandler(KEL::kEventChainMatchFound, this, &gcGameplay::OnChainMatch);
    AddHandler(KEL::kEventChainCardRemoved, this, &gcGameplay::OnChainRemoved);
    AddHandler(KEL::kEventPairRemoved, this, &gcGameplay::OnPairRemovedEvent);
    AddHandler(KEL::kEventPairRestored, this, &gcGameplay::OnPairRestoredEvent);
    AddHandler(KEL::kEventChainCardRestored, this, &gcGameplay::OnChainRestoredEvent);
    AddHandler(KEL::kEventAddDeckEmpty, this, &gcGameplay::OnAddDeckEmpty);
    AddHandler(KEL::kEventLevelComplete, this, &gcGameplay::OnLevelCompleteEvent);
    AddHandler(KEL::kEventLevelStarted, this, &gcGameplay::OnLevelStarted);
    AddHandler(KEL::kEventNextLevel, this, &gcGameplay::OnNextLevelEvent);
    AddHandler(KEL::kEventPropertyChanged, this, &gcGameplay::OnPropertyChanged);
    AddHandler(KEL::kEventAddDeckDealBegins, this, &gcGameplay::OnDealBegins);
    AddHandler(KEL::kEventBonusReached, this, &gcGameplay::OnBonusReached);
    AddHandler(KEL::kEventTutorialStepBegun, this, &gcGameplay::OnStepBegun);
    AddHandler(KEL::kEventTutorialStepCancelled, this, &gcGameplay::OnStepCancelled);
    AddHandler(KEL::kEventTutorialFinished, this, &gcGameplay::OnTutorialFinished);
}

// ------------------------------------------------------------------ commands

void gcGameplay::OnExecuted(KEL::KICommandBase*)
{
    // The value stands for commands executed and not undone: three executed and one undone leave
    // 2. ResetLevelValues sets it back to 0.
    hudValues_.SetInt("actions", ClampToInt32(static_cast<int64_t>(hudValues_.GetInt("actions")) + 1));
}

void gcGameplay::OnUndone(KEL::KICommandBase*)
{
    hudValues_.SetInt("actions", ClampToInt32(static_cast<int64_t>(hudValues_.GetInt("actions")) - 1));
}

// Runs a command and marks the time it takes, so that ScoreMatch leaves a pending clear-all alone
// meanwhile. Calls can nest: only the call that found executing_ false clears it and runs the
// clear-all, while an inner one just returns its result. Callers pass a newly made command and
// keep no pointer to it.
bool gcGameplay::ExecuteCommand(KEL::KICommandBase* command)
{
    const bool outer = !executing_;
    executing_ = true;
    const bool executed = commands_.Execute(command);
    if (outer) {
        executing_ = false;
        // The command's own removal is complete and recorded: a clear-all
        // it won may run now.
        RunPendingClearAll();
    }
    return executed;
}

// The history and the score records go together. A record left behind would be taken by the next
// restore event, which would then subtract the points of a match from before the clearing.
void gcGameplay::ClearCommands()
{
    commands_.Clear();
    scoreRecords_.clear();
}

// ------------------------------------------------------------------ settings

void gcGameplay::LoadSettings()
{
    if (!KEL::gResourceRepository)
        return;
    const std::string key = GetEdition().GetString("gameplay_settings");
    pugi::xml_document* document = KEL::gResourceRepository->GetXml(key);
    KEL::CheckXmlLoaded(document, key);
    ApplySettings(document->document_element());
    // The nodes are handles into the document, so it is released only after ApplySettings has
    // finished reading them.
    KEL::gResourceRepository->Release(document);
}

// A section that is absent leaves its values as they were, but an attribute absent from a present
// section is read as 0.
void gcGameplay::ApplySettings(const pugi::xml_node& root)
{
    const pugi::xml_node section = root.child("gameprocess");
    if (const pugi::xml_node multiplier = section.child("multipler")) {
        multiplier_.timeReduction = multiplier.attribute("time_reduction").as_float(0.0f);
        multiplier_.timeDecrease = multiplier.attribute("time_decrease").as_float(0.0f);
        // Read as unsigned and capped, so a huge number stays positive: 3000000000 becomes
        // 2147483647 instead of wrapping to a negative count.
        const uint32_t actions = multiplier.attribute("action_to_multipler").as_uint(0);
        multiplier_.actionToMultipler =
            static_cast<int32_t>(std::min<uint32_t>(actions, std::numeric_limits<int32_t>::max()));
    }
    if (const pugi::xml_node score = section.child("score")) {
        for (const char* key : {"no_special", "special_one", "special_two"})
            scoreValues_.SetInt(key, score.attribute(key).as_int(0));
    }
    if (const pugi::xml_node bonuses = section.child("bonuses")) {
        bonusTable_.LoadFromXml(bonuses);
        for (const pugi::xml_node bonus : bonuses.children()) {
            // children() can also give comments and text, which would otherwise add an entry for a
            // type that does not exist.
            if (bonus.type() != pugi::node_element)
                continue;
            const std::string type = bonus.attribute("type").as_string();
            // Amount and text are kept by type, so when a type is listed twice the later element's
            // amount and text hold.
            bonusValues_[type] = bonus.attribute("value").as_int(0);
            bonusTexts_[type] = LocalisedWide(bonus.attribute("text").as_string());
        }
    }
    if (const pugi::xml_node shake = section.child("shake_card")) {
        gcCard::SetHintSwing(shake.attribute("shift").as_float(0.0f), shake.attribute("speed").as_float(0.0f),
                             shake.attribute("damping").as_float(0.0f));
    }
}

// ------------------------------------------------------------------ scoring

void gcGameplay::OnPairRemoved(gcCard* a, gcCard* b)
{
    if (!a || !b)
        return;
    // One bonus is given for the pair, even when both cards carry one.
    ScoreMatch(a, b, a->GetDesc().bonus || b->GetDesc().bonus);
}

void gcGameplay::OnChainCardRemoved(gcCard* card)
{
    if (!card)
        return;
    // A chain card is scored as a pair with the deck's chain card, which may be null and then
    // counts as not special. Only the removed card can bring a bonus.
    ScoreMatch(card, board_.GetDeck().GetChainCard(), card->GetDesc().bonus);
}

// Scores one match: points by the number of special cards, then the multiplier, then the bonus and
// the record for undoing it. It serves pairs, chain cards and the removals of a clear-all; the
// last earn points but neither bonus nor record.
void gcGameplay::ScoreMatch(gcCard* a, gcCard* b, bool bonusCard)
{
    PlayNamedSound(PlayNames::kSoundCardMatch);
    PlayNamedSound(PlayNames::kSoundCardFly);
    const int specials = (a && a->GetDesc().isSpecial ? 1 : 0) + (b && b->GetDesc().isSpecial ? 1 : 0);
    const char* key = specials == 2 ? "special_two" : specials == 1 ? "special_one" : "no_special";
    // The multiplier level from before this match applies, since AddAction comes later. With a
    // table value of 100 and level 3 the match brings 300 points.
    const int32_t points =
        ClampToInt32(static_cast<int64_t>(scoreValues_.GetInt(key)) * static_cast<int64_t>(multiplier_.level));
    hudValues_.SetInt("score_earned",
                      ClampToInt32(static_cast<int64_t>(hudValues_.GetInt("score_earned")) + points));
    if (gPlayer_Solitaire* player = GetCurrentPlayer())
        player->AddCounter(kMoney, points);
    host_.SaveAll();
    multiplier_.AddAction();
    // While this is set GiveBonus only marks a clear-all as pending. Run at once, it would score
    // other pairs before this match had its record.
    scoring_ = true;
    // The clear-all's own removals are not matches the player made: they
    // give no bonus and leave no record (nothing can take them back).
    if (!clearingAll_) {
        std::string bonus;
        if (bonusCard)
            bonus = GiveBonus();
        scoreRecords_.push_back({points, bonus});
    }
    scoring_ = false;
    ShowPairPoints(points);
    // Inside a command the outermost ExecuteCommand does this instead, after the command has
    // finished.
    if (!executing_)
        RunPendingClearAll();
}

// Takes back the latest scored match. Undo goes backwards through the history, so the last record
// belongs to the cards now restored. With no record left nothing is subtracted.
void gcGameplay::OnPairRestored()
{
    if (scoreRecords_.empty())
        return;
    const gcScoreRecord record = scoreRecords_.back();
    scoreRecords_.pop_back();
    hudValues_.SetInt("score_earned",
                      ClampToInt32(static_cast<int64_t>(hudValues_.GetInt("score_earned")) - record.points));
    gPlayer_Solitaire* player = GetCurrentPlayer();
    if (player)
        player->SubtractCounter(kMoney, record.points);
    host_.SaveAll();
    // Only types with the prefix changed a counter. A type without a stored amount added 0 in
    // GiveBonus and takes off 0 here, so the two stay equal.
    if (player && StartsWith(record.bonus, kPlayerPrefix)) {
        const auto value = bonusValues_.find(record.bonus);
        player->SubtractCounter(record.bonus, value == bonusValues_.end() ? 0 : value->second);
    }
}

// Draws a bonus and carries it out, giving back its type for the score record, or an empty string
// when none was given. A type with the player prefix adds to that counter and shows its text. Any
// other type wins a clear-all, which needs a player who has passed the tutorial; otherwise the
// draw is repeated.
std::string gcGameplay::GiveBonus()
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    std::string type = bonusTable_.Pick();
    // The count starts at 0 and is tested after the type, so at most nine draws are looked at: the
    // first one and eight repeats.
    for (int repick = 0;; ++repick) {
        if (StartsWith(type, kPlayerPrefix)) {
            const auto found = bonusValues_.find(type);
            const int32_t value = found == bonusValues_.end() ? 0 : found->second;
            if (player)
                player->AddCounter(type, value);
            const auto text = bonusTexts_.find(type);
            std::wstring shown;
            // The localised text serves as the format and the amount as its argument; a type
            // without a text shows an empty line.
            KEL::FormatWString(shown, text == bonusTexts_.end() ? L"" : text->second.c_str(), value);
            ShowBonusText(shown);
            return type;
        }
        if (player && player->GetPassedTutorial()) {
            clearAllPending_ = true;
            // Inside a match it waits until the match is scored (and its
            // command, if any, has finished).
            if (!executing_ && !scoring_)
                RunPendingClearAll();
            return type;
        }
        // During the tutorial a non-player type is drawn again, from the
        // generator's next number (a reseed within the same second would
        // repeat the draw), a bounded number of times.
        if (repick >= kBonusRepicks)
            return std::string();
        type = bonusTable_.PickNext();
    }
}

// Removes all free pairs once if a bonus has won that. The removals come back through ScoreMatch,
// which calls this again, and clearingAll_ makes those inner calls return at once.
void gcGameplay::RunPendingClearAll()
{
    if (!clearAllPending_ || clearingAll_)
        return;
    // Taken off before the work starts, so one win is spent by one run.
    clearAllPending_ = false;
    clearingAll_ = true;
    board_.RemoveAllFreePairs();
    clearingAll_ = false;
}

void gcGameplay::ShowBonusText(const std::wstring& text)
{
    KEL::KCWindowManager* windows = GetWindowManager();
    if (!windows)
        return;
    KEL::KCWindow* window = windows->FindWindow(PlayNames::kWindowLevelScore);
    auto* score = dynamic_cast<gILevelScoreWindow*>(window);
    if (!score)
        return;
    score->SetBonus(text);
    // The same window shows level results with a follow-up. Removing the callback keeps the hiding
    // of a bonus text from starting OnScoreWindowHidden.
    window->SetStageCallback(KEL::KCWindow::kStageHidden, 0, nullptr);
    windows->QueueWindow(PlayNames::kWindowLevelScore, false);
}

void gcGameplay::ShowPairPoints(int32_t points)
{
    KEL::KCEffectLibrary* effects = GetEffectLibrary();
    if (!effects)
        return;
    const KEL::KS_VEC2f pointer = KEL::gMousePosition
                                      ? KEL::KS_VEC2f(static_cast<float>(KEL::gMousePosition->x),
                                                      static_cast<float>(KEL::gMousePosition->y))
                                      : KEL::KS_VEC2f(0.0f, 0.0f);
    if (auto* font = dynamic_cast<KEL::KCParticlesFont*>(effects->Find(PlayNames::kEffectPairFont))) {
        font->SetText(KEL::IntToString(points));
        // The effect's own position is an offset from the pointer and is read once, because
        // SetPosition overwrites it. With an offset of (10, -20) and the pointer at (300, 200) the
        // points appear at (310, 180); reading it again next time would add the pointer to that.
        if (!pairFontPlaced_) {
            pairFontOrigin_ = font->GetPosition();
            pairFontPlaced_ = true;
        }
        font->SetPosition(pairFontOrigin_.x + pointer.x, pairFontOrigin_.y + pointer.y);
        font->Start();
    }
    if (auto* sprite = dynamic_cast<KEL::KCParticlesSprite*>(effects->Find(PlayNames::kEffectPairSprite))) {
        sprite->SetPosition(pointer.x, pointer.y);
        sprite->Start();
    }
}

// Brings the HUD values in line with the multiplier. The level is written only when it differs
// from the one shown, and the sound is played only for a rise: 2 to 3 is heard, 3 to 2 is silent.
void gcGameplay::PublishMultiplier()
{
    hudValues_.SetFloat("multipler_percent", multiplier_.percent);
    const int32_t shown = hudValues_.Has("multipler_value") ? hudValues_.GetInt("multipler_value") : 0;
    if (shown != multiplier_.level) {
        hudValues_.SetInt("multipler_value", multiplier_.level);
        if (shown < multiplier_.level)
            PlayNamedSound(PlayNames::kSoundMultiplier);
    }
}

// Prepares the HUD values for a new level; without a player they all stay as they were. The
// multiplier has to be reset before the call, as its percent and level are copied here.
void gcGameplay::ResetLevelValues()
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!player)
        return;
    jokerArmed_ = false;
    const gPackList* packs = GetPackList();
    const int32_t index = packs ? packs->GetCurrentLevelIndex() : 0;
    std::array<wchar_t, kLevelNameLimit + 1> name{};
    // Levels are counted from 0 inside and from 1 on screen, so index 4 is shown as 5. The
    // addition is done in 64 bits, and the buffer has one place more than the limit for the
    // terminator.
    KEL::FormatWideBuffer(name.data(), name.size(), LocalisedWide(PlayNames::kTextLevelNumber).c_str(),
                          static_cast<int64_t>(index) + 1);
    hudValues_.SetString("name_level", KEL::WideToUtf8(name.data()));
    const gPackInfo* pack = packs ? packs->GetCurrentPack() : nullptr;
    hudValues_.SetString("name_pack", pack ? LocalisedText(pack->GetNameInGame()) : std::string());
    // The player's money at the start is kept apart from score_earned, which begins at 0 and
    // follows the matches of this level.
    hudValues_.SetInt("score_start", player->GetCounters().GetInt(kMoney));
    hudValues_.SetInt("score_earned", 0);
    hudValues_.SetInt("actions", 0);
    hudValues_.SetFloat("multipler_percent", multiplier_.percent);
    hudValues_.SetInt("multipler_value", multiplier_.level);
    if (KEL::KCEventHub* hub = GetEventHub()) {
        // These counters belong to the player and not to hudValues_, so they are announced here
        // even though they have not changed, for listeners to show their present amounts.
        for (const char* key : {"player_joker_amount", "player_shuffle_amount", "player_slots_amount", kMoney,
                                "player_undo_amount"})
            hub->DispatchPlistEvent(KEL::kEventPropertyChanged, false, key, player->GetCounters());
    }
}

// ------------------------------------------------------------------ actions

int32_t gcGameplay::PlayerCounter(const std::string& key) const
{
    // Without a player each counter reads as 0, which makes DoAction refuse both the joker and the
    // undo.
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    return player ? player->GetCounters().GetInt(key) : 0;
}

// Carries out a text command from the HUD or the tutorial handlers. A command that matches none of
// the names is ignored.
void gcGameplay::DoAction(const std::string& command)
{
    gcDeck& deck = board_.GetDeck();
    if (command == "level_use_joker") {
        if (PlayerCounter("player_joker_amount") == 0)
            return;
        deck.ClearSelection();
        PlayNamedSound(PlayNames::kSoundJokerClick);
        // In chain mode the joker has one possible target, the chain card, and is used at once.
        // Otherwise it is only armed, and OnCardSelected applies it to the next card selected.
        if (IsChainMode()) {
            if (gcCard* chain = deck.GetChainCard())
                ExecuteCommand(new nrCommand_JokerUse(chain));
        } else {
            jokerArmed_ = true;
        }
    } else if (command == "level_use_shuffle") {
        ExecuteCommand(new nrCommand_ShuffleUse(&board_));
    } else if (command == "level_take_from_add_deck") {
        ExecuteCommand(new nrCommand_TakeFromAddDeck(&board_.GetTable()));
    } else if (command == "level_close_levels") {
        Leave(&OnFlownOutToLevelList);
    } else if (command == "level_close_main_menu") {
        Leave(&OnFlownOutToMainMenu);
    } else if (command == "level_pause") {
        Pause();
    } else if (command == "level_resume") {
        Resume();
    } else if (command == "level_restart") {
        KEL::KCTutorial* tutorial = GetTutorial();
        if (tutorial && tutorial->GetCurrentStep() && !tutorial->GetCurrentStep()->IsCheckpoint())
            tutorial->RewindToCheckpoint();
        Restart();
    } else if (command == "level_block_input") {
        BlockInput(true);
    } else if (command == "level_unblock_input") {
        BlockInput(false);
        // The list of allowed cards comes from FilterTutorialStep; left in place, it would outlast
        // the step that set it.
        deck.ClearAllowed();
    } else if (command == "level_next_level") {
        NextLevel();
    } else if (command == "level_undo") {
        // An undo is refused while the board is busy, and also when the player has none left.
        if (PlayerCounter("player_undo_amount") < 1 || IsBusy())
            return;
        // An undo is paid for only if the history had something to take back; player_undo_counter
        // counts the undos used.
        if (commands_.Undo()) {
            if (gPlayer_Solitaire* player = GetCurrentPlayer()) {
                player->SubtractCounter("player_undo_amount", 1);
                player->AddCounter("player_undo_counter", 1);
            }
        }
    } else if (StartsWith(command, "level_open")) {
        const std::deque<std::string> parts = KEL::SplitString(command, ' ', true);
        // The prefix test also lets through longer words, so the first part is compared whole:
        // "level_open shop" shows the window "shop", while "level_opened shop" does nothing.
        if (parts.size() == 2 && parts[0] == "level_open") {
            if (KEL::KCWindowManager* windows = GetWindowManager())
                windows->ShowWindow(parts[1], false);
        }
    }
}

// The HUD, the add deck and the board each have a lock of their own, and this sets all three
// alike. FilterTutorialStep sets them one by one.
void gcGameplay::BlockInput(bool blocked)
{
    SetHudInputBlocked(blocked, std::string());
    board_.GetTable().SetAddDeckLocked(blocked);
    board_.SetInputBlocked(blocked);
}

void gcGameplay::Leave(gcFlyQueue::Completion leave)
{
    // Update skips the board while the game is paused, so a pause is lifted before the cards are
    // sent off. The level itself is left later, in the completion given as leave.
    Resume();
    // While cards fly the board cannot fly out, so the level stays: the
    // HUD stays with it and nothing is given back or rewound.
    if (!board_.FlyOutThen(this, leave))
        return;
    CloseHud();
    RefundTutorialUses();
    RewindTutorialForLeave();
}

void gcGameplay::RewindTutorialForLeave()
{
    KEL::KCTutorial* tutorial = GetTutorial();
    if (!tutorial)
        return;
    // Between checkpoints the tutorial is rewound twice, first to the checkpoint of the present
    // step and then once more. On a checkpoint, or with no current step, it is rewound once.
    if (tutorial->GetCurrentStep() && !tutorial->GetCurrentStep()->IsCheckpoint())
        tutorial->RewindToCheckpoint();
    tutorial->RewindToCheckpoint();
}

// ------------------------------------------------------------------ level flow

void gcGameplay::SetLoaded(bool loaded)
{
    // Draw depends on this flag and the board has its own, so both are changed here together.
    levelLoaded_ = loaded;
    board_.SetLevelRunning(loaded);
}

bool gcGameplay::LoadLevel(const std::string& key)
{
    // Marked as not loaded before anything can fail, so that an early return leaves Draw with
    // nothing to show.
    SetLoaded(false);
    if (!KEL::gResourceRepository)
        return false;
    pugi::xml_document* document = KEL::gResourceRepository->GetXml(key);
    if (!document)
        return false;
    // Must come before ResetLevelValues, which copies the multiplier into the HUD values.
    multiplier_.Reset();
    ResetLevelValues();
    const bool loaded = board_.LoadLevel(document->child("level"), GetCurrentPlayer());
    KEL::gResourceRepository->Release(document);
    hud_->ShowAll();
    SetLoaded(loaded);
    return loaded;
}

void gcGameplay::SetBackground(const std::string& textureName)
{
    background_.SetTextureName(textureName);
    background_.RestoreTexture();
    const KEL::KCApplication* application = KEL::KCApplication::Get();
    // The middle of the design area: a design of 1024 by 768 gives (512, 384).
    background_.SetPosition(static_cast<float>(application->GetDesignWidth()) * 0.5f,
                            static_cast<float>(application->GetDesignHeight()) * 0.5f, 0.0f);
}

void gcGameplay::Pause()
{
    // Pauses nest. After two of them the first Resume goes from 2 to 1 and stops there; the second
    // reaches 0, closes the pause window and lets the tutorial go on.
    ++pauseDepth_;
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->Pause();
}

void gcGameplay::Resume()
{
    // A resume without a pause (a restart from the finish panel) keeps
    // the depth at 0, so the next pause still pauses.
    pauseDepth_ = std::max(0, pauseDepth_ - 1);
    if (pauseDepth_ > 0)
        return;
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->CloseWindow(PlayNames::kWindowPause, false);
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->Resume();
}

void gcGameplay::Restart()
{
    if (IsBusy())
        return;
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->CancelCurrent();
    jokerArmed_ = false;
    // The refund reads the command history, which OnLevelStarted clears, so it comes before the
    // board is restarted.
    RefundTutorialUses();
    board_.RestartLevel();
    Resume();
}

void gcGameplay::NextLevel()
{
    const gPackList* packs = GetPackList();
    const gPackInfo* pack = packs ? packs->GetCurrentPack() : nullptr;
    if (!pack)
        return;
    // True on the pack's last level: with 20 levels the last index is 19, and 19 + 1 equals 20.
    // There is no next level then, so the way leads to the level list.
    if (static_cast<int64_t>(pack->GetLevelCount()) == static_cast<int64_t>(packs->GetCurrentLevelIndex()) + 1) {
        // The HUD is closed only if the board accepted the flight; otherwise the level goes on and
        // still needs it.
        if (board_.FlyOutThen(this, &OnFlownOutToLevelList))
            CloseHud();
        return;
    }
    Resume();
    board_.FlyOutThen(this, &OnFlownOutToNextLevel);
}

void gcGameplay::RestoreResources()
{
    board_.RestoreResources();
    hud_->PreloadAll();
}

void gcGameplay::ReleaseResources()
{
    RefundTutorialUses();
    background_.ReleaseTexture();
    board_.ReleaseResources();
    if (KEL::KCWindowManager* windows = hud_->GetManager())
        windows->UnloadAll(true);
}

void gcGameplay::LeaveToLevelList()
{
    board_.SetActive(false);
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->ShowWindow(PlayNames::kWindowLevels, false);
    SetLoaded(false);
}

void gcGameplay::LeaveToMainMenu()
{
    board_.SetActive(false);
    // Read once, so the kind of menu and the advertisement after it follow the same answer.
    const bool free = IsFreeOrF2p();
    host_.ShowMainMenu(free);
    SetLoaded(false);
    if (free)
        host_.ShowAd(0, "LevelGameToMainMenu");
}

// Tells whether the bowling frame has another ball to come. The level's index serves as the frame
// number, counted from 0, so index 9 is the tenth frame. Outside the bowling edition it is false,
// and OnLevelComplete then goes straight to the final result.
bool gcGameplay::IsBowlingFrameOpen() const
{
    if (!IsBowlingEdition())
        return false;
    const gPackList* packs = GetPackList();
    const int32_t frame = packs ? packs->GetCurrentLevelIndex() : 0;
    return IsBowlingFrameOpenFor(frame, board_.GetBallResults());
}

void gcGameplay::OnNoMoreMoves()
{
    // The redeal is tried first in each edition. If it succeeds, play goes on after the score
    // window, except in a bowling frame that is already closed. In the other cases OnLevelComplete
    // decides, and it may still begin another ball.
    const bool redealt = board_.GetTable().Redeal();
    if (redealt && (!IsBowlingEdition() || IsBowlingFrameOpen())) {
        ShowLevelScore(nullptr);
        return;
    }
    OnLevelComplete();
}

// Ends the level, or only the present ball when the bowling frame is still open. The final end
// updates the run of strikes, stores the result, submits the scores and then shows the score
// window with the finish panel after it.
void gcGameplay::OnLevelComplete()
{
    if (IsBowlingFrameOpen()) {
        board_.NextBall();
        ShowLevelScore(nullptr);
        return;
    }
    if (gPlayer_Solitaire* player = GetCurrentPlayer()) {
        if (board_.FrameResult() != gcCardsBoard::kStrike) {
            player->SetCounter("player_strike_counter", 0);
        } else {
            player->AddCounter("player_strike_counter", 1);
            // Read after the increase, so this strike is included: with a run of 2 and a maximum
            // of 2, the third strike in a row makes both 3. A result other than a strike sets the
            // run to 0 and leaves the maximum.
            const int32_t run = player->GetCounters().GetInt("player_strike_counter");
            if (run > player->GetCounters().GetInt("player_strike_counter_max"))
                player->SetCounter("player_strike_counter_max", run);
        }
    }
    StoreBestResult();
    host_.SubmitLeaderboardScores();
    ShowLevelScore(&RunFinishPanel);
}

void gcGameplay::StoreBestResult()
{
    gLevelInfo* record = GetLevelRecord();
    if (!record)
        return;
    const std::vector<int32_t>& balls = board_.GetBallResults();
    // The stored balls are replaced only by a better result. Unlocking, saving and the trophies
    // below follow in either case.
    if (IsBetterResult(record->GetProgress(), board_.GetPinsTotal(), balls.size()))
        record->SetProgress(balls);
    gPlayer_Solitaire* player = GetCurrentPlayer();
    const gPackList* packs = GetPackList();
    if (player && packs)
        UnlockNextLevelAndPack(*player, *packs);
    host_.SaveAll();
    CheckPackTrophies();
}

// Shows the result window and runs followUp once it is hidden; null means that play simply goes
// on. If there is no such window the follow-up runs at once, since no hiding would ever start it.
void gcGameplay::ShowLevelScore(FollowUp followUp)
{
    KEL::KCWindowManager* windows = GetWindowManager();
    KEL::KCWindow* window = windows ? windows->FindWindow(PlayNames::kWindowLevelScore) : nullptr;
    auto* score = dynamic_cast<gILevelScoreWindow*>(window);
    if (!score) {
        if (followUp)
            followUp(this);
        return;
    }
    scoreFollowUp_ = followUp;
    // The callback gets this object as a plain number, so the object has to outlive the window's
    // use of it. With no follow-up the null function also removes a callback set earlier.
    window->SetStageCallback(KEL::KCWindow::kStageHidden, reinterpret_cast<uintptr_t>(this),
                             followUp ? &OnScoreWindowHidden : nullptr);
    score->SetResult(board_.FrameResult(), board_.GetRemovedSpecialCount());
    windows->QueueWindow(PlayNames::kWindowLevelScore, false);
}

void gcGameplay::ShowFinishPanel()
{
    KEL::KCWindowManager* windows = GetWindowManager();
    if (!windows)
        return;
    auto* panel = dynamic_cast<gIFinishPanel*>(windows->QueueWindow(PlayNames::kWindowFinishPanel, false));
    const gLevelInfo* record = GetLevelRecord();
    if (!panel || !record)
        return;
    panel->SetResult(board_.FrameResult(), board_.GetRemovedSpecialCount());
    const std::wstring separator = IsBowlingEdition() ? L" " : L"/";
    // After a normal level end StoreBestResult has already run, so a new best shows the same balls
    // in both texts.
    const std::wstring best = FormatFrameScores(record->GetProgress(), board_.GetSpecialCount(), separator);
    const std::wstring current = FormatFrameScores(board_.GetBallResults(), board_.GetSpecialCount(), separator);
    panel->SetScoreTexts(best, current);
}

void gcGameplay::OnScoreWindowHidden(uintptr_t self)
{
    auto* gameplay = reinterpret_cast<gcGameplay*>(self);
    const FollowUp followUp = gameplay->scoreFollowUp_;
    // Cleared before the call: a follow-up that shows the score window again stores a new one,
    // which clearing afterwards would wipe out.
    gameplay->scoreFollowUp_ = nullptr;
    if (followUp)
        followUp(gameplay);
}

void gcGameplay::RunFinishPanel(gcGameplay* gameplay)
{
    gameplay->ShowFinishPanel();
}

// Reports a changed counter to the trophies that depend on it. The first row with this key is used
// and the search ends there; a key without a row is ignored. The value comes from the player's
// counters, not from the event.
void gcGameplay::CheckAchievements(const std::string& key)
{
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!player)
        return;
    for (const PlayNames::KSCounterTrophies& row : PlayNames::kCounterTrophies) {
        if (key != row.counter)
            continue;
        KEL::KCTrophyValue value;
        value.name = key;
        value.intValue = player->GetCounters().GetInt(key);
        for (const char* trophy : row.trophies)
            host_.ReportTrophyProgress(trophy, value);
        return;
    }
}

void gcGameplay::CheckPackTrophies()
{
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!player)
        return;
    for (const KSPackTrophyValue& pack : PackTrophyValues(*player, GetPackList())) {
        for (const char* trophy : pack.trophies)
            host_.ReportTrophyProgress(trophy, pack.value);
    }
}

// Gives back what the tutorial made the player spend, for as long as it has not been passed. Each
// joker or shuffle in the history returns one: two shuffles and one joker add 2 and 1.
void gcGameplay::RefundTutorialUses()
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!player || player->GetPassedTutorial())
        return;
    for (const KEL::KICommandBase* command : commands_.GetCommands()) {
        if (command->GetName() == "joker_use")
            player->AddCounter("player_joker_amount", 1);
        else if (command->GetName() == "shuffle_use")
            player->AddCounter("player_shuffle_amount", 1);
    }
    // Undo is topped up, not counted back: 0 becomes 1, while 3 stays 3.
    if (player->GetCounters().GetInt("player_undo_amount") == 0)
        player->SetCounter("player_undo_amount", 1);
    // What was refunded must not be refunded again by a later call, nor
    // once more by undoing it.
    ClearCommands();
}

void gcGameplay::FilterTutorialStep(const KEL::KCTutorialStep* step)
{
    if (step)
        FilterTutorialStep(step->GetIndex(), step->GetEnabledElements());
}

// Limits input to what a tutorial step names. The HUD is blocked first and opened again window by
// window, while the board and the add deck are set at the end from what the list contained. Steps
// with an index of 0 to 2 change nothing.
void gcGameplay::FilterTutorialStep(int32_t index, const std::vector<std::string>& enabledElements)
{
    constexpr int32_t kFirstFilteredStep = 3;
    if (index < kFirstFilteredStep)
        return;
    SetHudInputBlocked(true, std::string());
    gcDeck& deck = board_.GetDeck();
    bool cardsAllowed = false;
    bool addDeckAllowed = false;
    // Cards come in pairs: the first is allowed and remembered, the
    // second allowed and the memory cleared. A second of -1 is the first
    // slot card, made the partner of the remembered one.
    bool pairOpen = false;
    gcCard* first = nullptr;
    for (const std::string& name : enabledElements) {
        if (StartsWith(name, "card_")) {
            cardsAllowed = true;
            // The prefix has five characters, so "card_12" gives the id 12 and "card_-1" gives -1.
            const int32_t id = KEL::StringToInt(name.substr(5));
            if (!pairOpen) {
                first = deck.AllowCard(id);
                pairOpen = true;
                continue;
            }
            if (id == -1 && first) {
                if (gcCard* slot = board_.GetTable().GetFirstSlotTopCard()) {
                    // With "card_5" followed by "card_-1" the slot card takes the value of card 5,
                    // so the two match. It also takes the id -1, and it must have it before
                    // AllowCard is called with that id below.
                    deck.SetCardValue(slot, first->GetDesc().value);
                    slot->GetDesc().id = id;
                }
            }
            deck.AllowCard(id);
            pairOpen = false;
            first = nullptr;
        } else if (StartsWith(name, "HUD_")) {
            SetHudInputBlocked(false, name);
        } else if (name == "add_deck") {
            addDeckAllowed = true;
        } else if (name == "all_card") {
            cardsAllowed = true;
        }
    }
    // Set after the loop, so the order of the names does not matter. A step without any card keeps
    // the board blocked.
    board_.SetInputBlocked(!cardsAllowed);
    board_.GetTable().SetAddDeckLocked(!addDeckAllowed);
}

gLevelInfo* gcGameplay::GetLevelRecord() const
{
    const gPackList* packs = GetPackList();
    return packs ? packs->GetCurrentLevelProgress() : nullptr;
}

// Swings a card that matches one of the slots' top cards. The slots are tried in order and the
// first match ends the search, so at most one hint is started per call.
void gcGameplay::ShowHint()
{
    for (gcCard* card : board_.GetTable().GetSlotTopCards()) {
        if (gcCard* match = board_.FindMatchForHint(card)) {
            match->StartHintSwing();
            return;
        }
    }
}

// ------------------------------------------------------------------ frame

bool gcGameplay::IsBusy()
{
    return board_.IsBusy();
}

bool gcGameplay::OnPointerDown(int32_t button)
{
    if (IsPaused() || IsBusy())
        return false;
    // The HUD is asked first and the board gets the press only if no window took it, so a click on
    // a button does not also pick the card beneath.
    KEL::KCWindowManager* windows = hud_->GetManager();
    if (windows && windows->DispatchMouseDown(button))
        return true;
    return board_.OnMouseDown(button) != 0;
}

bool gcGameplay::OnPointerUp(int32_t button)
{
    if (IsPaused() || IsBusy())
        return false;
    KEL::KCWindowManager* windows = hud_->GetManager();
    if (windows && windows->DispatchMouseUp(button))
        return true;
    return board_.OnMouseUp(button) != 0;
}

bool gcGameplay::OnPointerMove()
{
    bool taken = false;
    KEL::KCWindowManager* windows = hud_->GetManager();
    if (windows && !IsPaused() && !IsBusy())
        taken = windows->DispatchMouseMove();
    // Hover is updated even while paused or busy. The return value speaks for the HUD windows
    // alone.
    board_.UpdateHover();
    return taken;
}

void gcGameplay::Update()
{
    if (IsPaused())
        return;
    board_.Update();
    if (KEL::KCWindowManager* windows = hud_->GetManager())
        windows->Update();
    // Reached only when not paused, so the multiplier loses no time during a pause. Its values are
    // published just in the frames where Update reports a change.
    if (multiplier_.Update(KEL::gFrameDelta.load()))
        PublishMultiplier();
}

// Draws from back to front: background, board, HUD. A pause does not stop it, so the level stays
// visible behind the pause window.
void gcGameplay::Draw()
{
    if (!levelLoaded_)
        return;
    if (background_.HoldsRealTexture())
        background_.Draw();
    board_.Draw();
    if (KEL::KCWindowManager* windows = hud_->GetManager())
        windows->Draw();
}

KEL::KCWindowManager* gcGameplay::GetHudWindows() const
{
    return hud_->GetManager();
}

void gcGameplay::SetHudInputBlocked(bool blocked, const std::string& name)
{
    hud_->SetInputBlocked(blocked, name);
}

void gcGameplay::CloseHud()
{
    if (KEL::KCWindowManager* windows = hud_->GetManager())
        windows->CloseAll(false);
}

void gcGameplay::SetHudEventCallback(uintptr_t user, KEL::KCWindowManager::EventFunction function)
{
    if (KEL::KCWindowManager* windows = hud_->GetManager())
        windows->SetEventCallback(user, function);
}

// ------------------------------------------------------------------ hub handlers

void gcGameplay::OnCardSelected(void* self, gcCard* card)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    if (gameplay->jokerArmed_) {
        // The joker stays armed if the command was not executed, so the player can choose another
        // card.
        if (gameplay->ExecuteCommand(new nrCommand_JokerUse(card)))
            gameplay->jokerArmed_ = false;
        return;
    }
    PlayNamedSound(PlayNames::kSoundCardSelect);
}

void gcGameplay::OnPairFound(void* self, gcCard* a, gcCard* b)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->ExecuteCommand(new nrCommand_RemovePair(&gameplay->board_.GetDeck(), a, b));
}

void gcGameplay::OnChainCardClicked(void*, gcCard*)
{
}

void gcGameplay::OnChainMatch(void* self, gcCard* card)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->ExecuteCommand(new nrCommand_RemoveChain(&gameplay->board_.GetDeck(), card));
}

void gcGameplay::OnChainRemoved(void* self, gcCard* card)
{
    static_cast<gcGameplay*>(self)->OnChainCardRemoved(card);
}

void gcGameplay::OnPairRemovedEvent(void* self, gcCard* a, gcCard* b)
{
    static_cast<gcGameplay*>(self)->OnPairRemoved(a, b);
}

void gcGameplay::OnPairRestoredEvent(void* self, gcCard*, gcCard*)
{
    static_cast<gcGameplay*>(self)->OnPairRestored();
}

void gcGameplay::OnChainRestoredEvent(void* self, gcCard*)
{
    // Chain cards and pairs share one list of score records, so both kinds of restore take the
    // last one off in the same way.
    static_cast<gcGameplay*>(self)->OnPairRestored();
}

void gcGameplay::OnAddDeckEmpty(void* self)
{
    static_cast<gcGameplay*>(self)->OnNoMoreMoves();
}

void gcGameplay::OnLevelCompleteEvent(void* self)
{
    static_cast<gcGameplay*>(self)->OnLevelComplete();
}

void gcGameplay::OnLevelStarted(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    // An undo must not reach back into the previous level or the previous try.
    gameplay->ClearCommands();
    gameplay->multiplier_.Reset();
    gameplay->PublishMultiplier();
}

void gcGameplay::OnNextLevelEvent(void* self)
{
    const gPackList* packs = GetPackList();
    const int32_t index = packs ? packs->GetCurrentLevelIndex() : 0;
    // NextLevel sends the last level of a pack to the level list instead, so on that path index +
    // 1 still lies within the pack.
    static_cast<gcGameplay*>(self)->host_.StartLevel(index + 1, std::string());
}

void gcGameplay::OnPropertyChanged(void* self, const std::string& key, const KEL::gPlist&)
{
    static_cast<gcGameplay*>(self)->CheckAchievements(key);
}

void gcGameplay::OnDealBegins(void* self)
{
    static_cast<gcGameplay*>(self)->ShowHint();
}

void gcGameplay::OnBonusReached(void* self, uint32_t amount)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!player)
        return;
    // Widened before the clamp: an amount of 3000000000 becomes 2147483647, where a direct
    // conversion could turn it negative.
    player->AddCounter(kMoney, ClampToInt32(static_cast<int64_t>(amount)));
    static_cast<gcGameplay*>(self)->host_.SaveAll();
}

void gcGameplay::OnStepBegun(void* self, KEL::KCTutorialStep* step)
{
    static_cast<gcGameplay*>(self)->FilterTutorialStep(step);
}

void gcGameplay::OnStepCancelled(void* self, KEL::KCTutorialStep*)
{
    // A cancelled step leaves its blocks and allowed cards behind; this command lifts them all.
    static_cast<gcGameplay*>(self)->DoAction("level_unblock_input");
}

void gcGameplay::OnTutorialFinished(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->DoAction("level_unblock_input");
    gameplay->host_.SaveAll();
}

// The board's flight group keeps its completion and runs it at every
// idle poll; each completion runs once and takes itself off first.
void gcGameplay::OnFlownOutToLevelList(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->board_.GetFlights().ClearCompletion();
    gameplay->LeaveToLevelList();
}

void gcGameplay::OnFlownOutToMainMenu(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->board_.GetFlights().ClearCompletion();
    gameplay->LeaveToMainMenu();
}

void gcGameplay::OnFlownOutToNextLevel(void* self)
{
    static_cast<gcGameplay*>(self)->board_.GetFlights().ClearCompletion();
    // Starting the level is left to OnNextLevelEvent, which receives this event and asks the host.
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->Post(KEL::kEventNextLevel, true);
}
