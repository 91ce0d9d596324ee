/*
 * Turns the current player's progress into the look of the level buttons, and clicks on them into
 * calls on the host. Buttons and clicks both look the pack's record up again through FindProgress,
 * so a change of player or progress needs no notice here, only a new refresh. A click is checked
 * against the progress itself, not against the button's open state. The host has to be installed
 * before the resources are restored, or the score texts stay empty.
 */
#include "game/play/packs/LevelPages.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/progress/LevelInfo.h"
#include "game/play/progress/PackProgress.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

namespace {

constexpr int32_t kNumberLabel = 2;
constexpr int32_t kScoreLabel = 3;
constexpr int32_t kHardDifficulty = 1;

// No current player counts as not hard, so the order rule is then left out.
bool IsHardMode(const gPlayer_Solitaire* player)
{
    return player && player->GetDifficulty() == kHardDifficulty;
}

} // namespace

// ------------------------------------------------------------------ items

gLevel_Item::gLevel_Item(const pugi::xml_node& element, int32_t index, gPages_Level& pages)
    : KEL::KCPagesItem(element, index, GetStringTable())
    , pages_(pages)
    , spaces_(KEL::Utf8ToWide(element.attribute("spaces").value()))
    , numberText_(std::to_wstring(static_cast<int64_t>(index) + 1))
{
    SetLabel(kNumberLabel, numberText_);
    SetLabel(kScoreLabel, std::wstring());
}

void gLevel_Item::RestoreResources()
{
    KEL::KCPagesItem::RestoreResources();
    Refresh();
}

void gLevel_Item::Refresh()
{
    // Cleared first, so that a missing record or host cannot leave the score of an earlier refresh
    // on the button.
    scoreText_.clear();
    bool open = true;
    const gPackProgress* progress = pages_.FindProgress();
    if (progress) {
        const gLevelInfo* record = progress->GetLevel(id);
        // A level without its own record is closed; when the whole pack has no record, open keeps
        // its starting value of true.
        open = record != nullptr;
        const gILevelPagesHost* host = pages_.GetHost();
        if (record && host) {
            const gPackInfo::LevelEntry* level = pages_.GetPack().GetLevel(id);
            scoreText_ = host->FormatLevelScore(*record, level ? level->specialCount : 0, spaces_);
        }
        // The hard mode plays a pack in order: only the level after the
        // last one finished (and level 0) can be chosen.
        if (IsHardMode(GetCurrentPlayer()) && id != 0 && progress->GetLastLevel() != -1 &&
            static_cast<int64_t>(id) != static_cast<int64_t>(progress->GetLastLevel()) + 1)
            open = false;
    }
    open_ = open ? 1 : 0;
    SetLabel(kScoreLabel, scoreText_);
    // The number is blank only when the level is closed and the pack does not ask for numbers; an
    // open level shows it either way.
    SetLabel(kNumberLabel, showNumber_ || open ? numberText_ : std::wstring());
    if (gui_)
        gui_->SetEnabled(open);
}

// An id that is absent from the GUI, or belongs to something other than a text label, is skipped,
// so a button layout may leave out either label.
void gLevel_Item::SetLabel(int32_t id, const std::wstring& text)
{
    if (!gui_)
        return;
    if (auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(gui_->FindById(id)))
        label->SetText(text);
}

// ------------------------------------------------------------------ pages

gPages_Level::gPages_Level(gPackInfo& pack)
    : pack_(pack)
{
}

KEL::KCPagesItem* gPages_Level::CreateItem(const pugi::xml_node& element, int32_t index)
{
    auto* item = new gLevel_Item(element, index, *this);
    // Setting this after construction is early enough, because the constructor does not read the
    // flag; Refresh does.
    item->SetShowNumber(pack_.GetShowLevelNumber());
    return item;
}

gPackProgress* gPages_Level::FindProgress() const
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    return player ? player->FindPackProgress(pack_.GetName(), gPlayer_Solitaire::kCurrentList) : nullptr;
}

void gPages_Level::OnItemClick(KEL::KCPagesItem* item)
{
    auto* level = dynamic_cast<gLevel_Item*>(item);
    // Stored before any rule is applied, so GetClickedItem also reports a click that was refused,
    // and null for an item that is not a level button.
    clicked_ = level;
    gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!level || !player || !host_)
        return;
    const int32_t index = level->id;
    if (!player->FindLevelProgress(pack_.GetName(), index, gPlayer_Solitaire::kCurrentList))
        return;
    if (IsHardMode(player)) {
        const gPackProgress* progress = FindProgress();
        if (!progress)
            return;
        // With level 3 as the last one finished, only index 4 passes besides 0. The 64-bit sum
        // keeps the + 1 from overflowing.
        if (index != 0 && static_cast<int64_t>(index) != static_cast<int64_t>(progress->GetLastLevel()) + 1)
            return;
        // Level 0 of a pack already under way starts the pack over, which
        // the player confirms first.
        if (index == 0 && progress->GetLevel(1)) {
            // The click ends here without sound or fade; the host's answer comes back through
            // AnswerStartFromBeginning.
            host_->ConfirmStartFromBeginning(*this);
            return;
        }
    }
    PlayNamedSound("btnclick");
    host_->FadeAndStartLevel(index);
}

void gPages_Level::AnswerStartFromBeginning(bool yes)
{
    if (!yes || !host_)
        return;
    // The reset comes before the start, so level 0 begins on the fresh record.
    if (gPackProgress* progress = FindProgress())
        progress->Reset();
    host_->StartLevel(0);
}

// ------------------------------------------------------------- score rows

std::wstring BlankFrameSlashes(const std::wstring& text)
{
    std::wstring shown = text;
    // Writing the bound as i + 1 < size avoids size - 1, which would wrap on an empty text.
    // "1/2/3" has its slashes at 1 and 3 and becomes "1 2 3"; in "7/" the slash is the last
    // character and stays.
    for (size_t i = 1; i + 1 < shown.size(); i += 2) {
        if (shown[i] == L'/')
            shown[i] = L' ';
    }
    return shown;
}
