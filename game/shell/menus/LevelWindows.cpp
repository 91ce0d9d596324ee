/*
 * Turns the buttons of the windows over a running level into text commands for the game object.
 * The pause menu and the finish panel share one pattern: OnButton remembers the control id and
 * asks for a close, and OnHidden sends the matching commands, so the level is acted on only when
 * the window has gone. The finish panel and the score popup also block the level's input when
 * their show begins and unblock it when they are hidden. Labels that take formatted text have
 * their first wording kept as a template, because filling them overwrites it.
 */
#include "game/shell/menus/LevelWindows.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "engine/scene/effects/Particles.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/menus/MenuSupport.h"

#include <pugixml.hpp>

namespace {

// The limit of a template label's formatted text.
constexpr size_t kTemplateLimit = 255;
constexpr size_t kConfirmLimit = 511;

void Send(const char* command)
{
    // Without a game object the command is dropped silently.
    if (gcGame* game = GetGame())
        game->OnCommand(command);
}

void CloseSelf(KEL::KCWindow& self)
{
    if (KEL::KCWindowManager* windows = self.GetManager())
        windows->CloseWindow(self.GetName(), false);
}

// The string-table key of a result kind's word (0 strike, 1 spare, 2 other).
const char* WordKey(int32_t kind)
{
    switch (kind) {
    case 0: return "word_strike";
    case 1: return "word_spare";
    case 2: return "word_other";
    default: return nullptr;
    }
}

} // namespace

bool IsTestModeRun()
{
    // Only the presence of the option counts, not its value; without any options object the answer
    // is no.
    return KEL::gCommandLineOptions && KEL::gCommandLineOptions->Has("level");
}

// -------------------------------------------------------------- settings

void gcWindowSettings::Load(const pugi::xml_node& settings)
{
    for (pugi::xml_node child = settings.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            values_.emplace(child.attribute("key").value(), child.attribute("value").value());
    }
}

std::string gcWindowSettings::Get(const std::string& key) const
{
    // Uses find because the method is const and a lookup must not add the key.
    const auto found = values_.find(key);
    return found == values_.end() ? std::string() : found->second;
}

// ------------------------------------------------------------------ pause

void NR_WINDOW_PAUSE::OnShowBegin()
{
    // A close by another route (a level start, quitting) must not repeat
    // what an earlier show chose.
    chosen_ = 0;
    Send("level_pause");
}

void NR_WINDOW_PAUSE::OnHidden()
{
    // Copied and cleared before any command goes out, so a command that leads back to this window
    // finds no old choice.
    const int32_t chosen = chosen_;
    chosen_ = 0;
    // Two ids send nothing: 0 means that no button was chosen, and 3 opens the options without
    // closing the pause menu.
    switch (chosen) {
    case 1: Send("level_resume"); break;
    case 2: Send("level_restart"); break;
    case 4: Send("level_close_levels"); break;
    case 5: Send("level_close_main_menu"); break;
    default: break;
    }
}

void NR_WINDOW_PAUSE::OnButton(int32_t controlId)
{
    // Stored before a close is asked for, because OnHidden picks its command by it.
    chosen_ = controlId;
    switch (controlId) {
    case 1:
        CloseSelf(*this);
        break;
    case 2:
        Confirm(ShellNames::kWindowRestartConfirm);
        break;
    case 3:
        if (KEL::KCWindowManager* windows = GetManager())
            windows->ShowWindow(ShellNames::kWindowOptions, false);
        break;
    case 4:
        Confirm(ShellNames::kWindowLevelsConfirm);
        break;
    case 5:
        Confirm(ShellNames::kWindowMenuConfirm);
        break;
    default:
        break;
    }
}

void NR_WINDOW_PAUSE::Confirm(const char* name)
{
    // In a run started with a level option, buttons 2, 4 and 5 end here, with neither a question
    // nor a close.
    if (IsTestModeRun())
        return;
    KEL::KCWindowManager* windows = GetManager();
    if (!windows)
        return;
    // A missing confirmation window counts as a yes: the pause closes, and OnHidden sends the
    // chosen command.
    if (!windows->FindWindow(name)) {
        CloseSelf(*this);
        return;
    }
    // The callback is a static function, so the window travels as an integer and is cast back
    // there. This window must therefore still exist when the answer comes.
    windows->ShowConfirm(name, reinterpret_cast<uintptr_t>(this), &OnConfirmAnswer, false);
}

void NR_WINDOW_PAUSE::OnConfirmAnswer(uintptr_t pause, bool yes)
{
    // After a no, the pause menu simply stays open.
    if (yes)
        CloseSelf(*reinterpret_cast<NR_WINDOW_PAUSE*>(pause));
}

// ----------------------------------------------------------- finish panel

void NR_FINISH_PANEL::OnLoadSettings(const pugi::xml_node& settings)
{
    settings_.Load(settings);
}

template <typename Arg>
void NR_FINISH_PANEL::FillTemplate(int32_t id, const Arg& value)
{
    KEL::KC_GUI_WLABEL* label = FindLabel(*this, id);
    if (!label)
        return;
    // The wording is read from the label once per id, before the first SetText replaces it. With
    // "Need %d" and the values 30 and 20 the label reads "Need 30", then "Need 20"; read again
    // from the label, the second fill would find no placeholder.
    auto found = templates_.find(id);
    if (found == templates_.end())
        found = templates_.emplace(id, label->GetText()).first;
    label->SetText(FormatLimited(found->second, kTemplateLimit, value));
}

void NR_FINISH_PANEL::OnShowBegin()
{
    chosen_ = 0;
    gcGame* game = GetGame();
    if (game)
        game->ShowAd(0, "FinishLevel");
    // Sent ahead of the early returns below, because OnHidden sends the unblock in every case and
    // the two must stay paired.
    Send("level_block_input");
    const gPackList* packs = GetPackList();
    const gPackInfo* pack = packs ? packs->GetCurrentPack() : nullptr;
    if (!pack)
        return;
    KEL::KC_GUI_WLABEL* missingLabel = FindLabel(*this, 8);
    KEL::KC_GUI_OBJECT* next = FindControl(*this, 1);
    if (!missingLabel && !next)
        return;
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    const int32_t difficulty = player ? player->GetDifficulty() : 0;
    // The index counts from 0: in a pack of 10 levels, index 9 gives 9 + 1 == 10, the last one.
    // The sum is made in 64 bits so that it cannot overflow.
    const bool lastLevel = static_cast<int64_t>(packs->GetCurrentLevelIndex()) + 1 == pack->GetLevelCount();
    // The points are looked up only at the last level; before that the value is 0, which leaves
    // the next button enabled.
    const int32_t missing = lastLevel ? packs->GetScoreToWinLeft(pack->GetName(), difficulty) : 0;
    if (lastLevel && missing != 0) {
        // Needs no test of missingLabel, as FillTemplate looks the label up itself and returns
        // without it.
        FillTemplate(8, missing);
        if (missingLabel)
            missingLabel->SetVisible(true);
        if (next)
            next->SetEnabled(false);
    } else {
        if (missingLabel)
            missingLabel->SetVisible(false);
        if (next)
            next->SetEnabled(true);
    }
}

void NR_FINISH_PANEL::OnHidden()
{
    const int32_t chosen = chosen_;
    chosen_ = 0;
    // Input is given back before the chosen command goes out, so the next or restarted level does
    // not begin with this panel's block.
    Send("level_unblock_input");
    switch (chosen) {
    case 1: Send("level_next_level"); break;
    case 2: Send("level_restart"); break;
    case 3:
        Send("level_resume");
        Send("level_close_levels");
        break;
    default: break;
    }
    // Comes last because it unloads this very window; no member may be used after it.
    if (KEL::KCWindowManager* windows = GetManager())
        windows->UnloadWindow(GetName());
}

void NR_FINISH_PANEL::OnButton(int32_t controlId)
{
    chosen_ = controlId;
    // Replaying closes the panel in any run, while ids 1 and 3 leave it open in test mode, where
    // their commands are therefore not sent.
    if (controlId == 2 || ((controlId == 1 || controlId == 3) && !IsTestModeRun()))
        CloseSelf(*this);
}

void NR_FINISH_PANEL::SetResult(int32_t kind, int32_t count)
{
    const char* key = WordKey(kind);
    // A kind outside 0 to 2 has no key, which empties the label.
    std::wstring text = key ? Localised(settings_.Get(key)) : std::wstring();
    if (text.find(L'%') != std::wstring::npos)
        text = FormatResultWord(text, count);
    SetLabel(*this, 4, text);
}

void NR_FINISH_PANEL::SetScoreTexts(const std::wstring& first, const std::wstring& second)
{
    const gPackList* packs = GetPackList();
    // The shown number counts from 1: index 0 gives 1. Without a pack list the index is taken as
    // -1, so the label shows 0.
    const int64_t level = static_cast<int64_t>(packs ? packs->GetCurrentLevelIndex() : -1) + 1;
    FillTemplate(5, level);
    FillTemplate(6, first);
    FillTemplate(7, second);
}

// ------------------------------------------------------------ level score

void NR_WINDOW_LEVEL_SCORE::OnLoadSettings(const pugi::xml_node& settings)
{
    settings_.Load(settings);
    // The effect is only attached here; OnShowStarted looks the same name up again and starts it.
    const std::string particles = settings_.Get("particles");
    KEL::KCEffectLibrary* effects = GetEffectLibrary();
    if (particles.empty() || !effects)
        return;
    if (KEL::KCParticles* effect = effects->Find(particles))
        effect->SetParentTransform(GetTransform());
}

void NR_WINDOW_LEVEL_SCORE::OnShowBegin()
{
    Send("level_block_input");
}

void NR_WINDOW_LEVEL_SCORE::OnShowStarted()
{
    // The sound is the one left by the last SetBonus or SetResult, so one of them has to run
    // before the show starts for the sound to fit the text.
    if (!showSound_.empty()) {
        if (gcGame* game = GetGame())
            game->PlaySound(showSound_);
    }
    const std::string particles = settings_.Get("particles");
    if (KEL::KCEffectLibrary* effects = GetEffectLibrary(); effects && !particles.empty())
        effects->Start(particles);
}

void NR_WINDOW_LEVEL_SCORE::OnShown()
{
    if (KEL::KCWindowManager* windows = GetManager())
        windows->CloseWindow(GetName(), false);
}

void NR_WINDOW_LEVEL_SCORE::OnHidden()
{
    Send("level_unblock_input");
}

void NR_WINDOW_LEVEL_SCORE::SetBonus(const std::wstring& text)
{
    SetLabel(*this, 1, text);
    showSound_ = settings_.Get("sound_bonus");
}

void NR_WINDOW_LEVEL_SCORE::SetResult(int32_t kind, int32_t count)
{
    std::wstring text;
    switch (kind) {
    case 0:
        text = Localised(settings_.Get("word_strike"));
        showSound_ = settings_.Get("sound_strike");
        break;
    case 1:
        text = Localised(settings_.Get("word_spare"));
        showSound_ = settings_.Get("sound_spare");
        break;
    case 2:
        // Only this kind carries a number, so count is not used for the other two.
        text = FormatResultWord(Localised(settings_.Get("word_other")), count);
        showSound_ = settings_.Get("sound_other");
        break;
    default:
        break;
    }
    SetLabel(*this, 1, text);
}

// ------------------------------------------------------------ confirm ex

void NR_WINDOW_CONFIRM_EX::SetText(const std::wstring& text)
{
    KEL::KC_GUI_WLABEL* label = FindLabel(*this, 2);
    if (!label)
        return;
    // A flag marks the template as taken, not a test for an empty string: an empty label text is a
    // valid template as well and would otherwise be read again after the first fill.
    if (!templateTaken_) {
        template_ = label->GetText();
        templateTaken_ = true;
    }
    label->SetText(FormatLimited(template_, kConfirmLimit, text));
}
