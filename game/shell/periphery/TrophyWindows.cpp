/*
 * Puts trophies on screen through one shared routine, ShowTrophy, which writes a trophy's picture,
 * texts and bonus line to controls found by id. List items look their trophy up by name and do so
 * again at each refresh, while the popup takes one trophy from its queue per showing. In both, the
 * bonus label's own text serves as the format string, so it has to be read before ShowTrophy first
 * overwrites it. Windows are closed by name through the window manager; level commands, saving and
 * the return to the main menu go to the game host.
 */
#include "game/shell/periphery/TrophyWindows.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/trophies/Trophies.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/state/GameState.h"
#include "game/shell/host/GameHost.h"
#include "game/shell/periphery/PagedWindows.h"

#include <pugixml.hpp>

namespace {

using KEL::KC_GUI_BUTTON5;
using KEL::KC_GUI_IMAGE;
using KEL::KC_GUI_WLABEL;

constexpr int32_t kPreviousPage = 1;
constexpr int32_t kNextPage = 2;
constexpr int32_t kClose = 3;
// In the list window the same id turns to the next page, so an id has meaning only together with
// its window.
constexpr int32_t kPopupClose = 2;

// The callers differ only in the picture's id, 2 for a list item and 1 for the popup; the labels
// share their ids. ShowTrophy tests each pointer before using it.
gTrophyControls FindControls(KEL::KC_GUI_ROOT* gui, int32_t imageId)
{
    gTrophyControls controls;
    controls.image = KEL::FindControlAs<KC_GUI_IMAGE>(gui, imageId);
    controls.name = KEL::FindControlAs<KC_GUI_WLABEL>(gui, 3);
    controls.description = KEL::FindControlAs<KC_GUI_WLABEL>(gui, 4);
    controls.bonus = KEL::FindControlAs<KC_GUI_WLABEL>(gui, 5);
    return controls;
}

std::wstring Localised(const std::string& key)
{
    const KEL::KCStringTable* strings = GetStringTable();
    // Without a string table the key itself is shown, widened from UTF-8.
    return strings ? strings->GetWideText(key) : KEL::Utf8ToWide(key);
}

void SendCommand(const std::string& command)
{
    if (gIGameHost* game = GetGameHost())
        game->OnCommand(command);
}

void CloseWindow(const std::string& name)
{
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->CloseWindow(name, false);
}

void ReadPagesElement(KEL::KCPages& pages, const pugi::xml_node& element, const KEL::KCWindow& window)
{
    pages.LoadFromFile(element.attribute("file").value());
    pages.SetParentTransform(window.GetTransform());
    const pugi::xml_attribute x = element.attribute("pos_x");
    const pugi::xml_attribute y = element.attribute("pos_y");
    // The position is set only when both coordinates are given; a lone pos_x has no effect.
    if (x && y)
        pages.SetPosition(KEL::StringToFloat(x.value()), KEL::StringToFloat(y.value()));
}

} // namespace

void ShowTrophy(KEL::G_TROPHY& trophy, bool open, const gTrophyControls& controls, const std::wstring& bonusTemplate,
                size_t limit)
{
    if (controls.image) {
        KEL::G_ANIMATION& picture = open ? trophy.GetOpenImage() : trophy.GetClosedImage();
        // Texture and texel rectangle must come from the same picture, since the rectangle says
        // which part of that texture is drawn.
        controls.image->SetTexture(picture.GetTextureName());
        KEL::KS_VEC2f topLeft, bottomRight;
        picture.GetTexel(topLeft, bottomRight);
        controls.image->GetSprite()->SetTexel(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    if (controls.name)
        controls.name->SetText(Localised(trophy.GetName()));
    if (controls.description)
        controls.description->SetText(Localised(trophy.GetDescription()));
    if (controls.bonus) {
        std::wstring text;
        // The bonus is the only argument passed, so the template may ask for just that one value.
        KEL::FormatWString(text, bonusTemplate.c_str(), trophy.GetBonus());
        // With a limit of 255, a text of 300 characters keeps its first 255 and one of exactly 255
        // is left whole.
        if (limit != 0 && text.size() > limit)
            text.resize(limit);
        controls.bonus->SetText(text);
    }
}

// -------------------------------------------------------------- list item

gcPagesItem_Trophy::gcPagesItem_Trophy(const pugi::xml_node& element, int32_t index, const KEL::KCStringTable* strings)
    : KCPagesItem(element, index, strings), trophyName_(element.attribute("name_tr").value())
{
    controls_ = FindControls(gui_, 2);
    // Read before ShowCurrentState, which replaces the label's text. Taken afterwards, the
    // template would be an already formatted line and no later refresh could put in a new bonus.
    if (controls_.bonus)
        bonusTemplate_ = controls_.bonus->GetText();
    ShowCurrentState();
}

gcPagesItem_Trophy::~gcPagesItem_Trophy()
{
    if (gui_)
        gui_->ReleaseResources();
}

void gcPagesItem_Trophy::OnRefresh()
{
    ShowCurrentState();
}

void gcPagesItem_Trophy::ShowCurrentState()
{
    const KEL::KCTrophyList* trophies = GetTrophyList();
    // The trophy is looked up at every call and no pointer to it is kept. An empty or unknown name
    // leaves the controls as they were.
    KEL::G_TROPHY* trophy = trophies && !trophyName_.empty() ? trophies->FindByName(trophyName_) : nullptr;
    if (!gui_ || !trophy)
        return;
    ShowTrophy(*trophy, trophy->IsReached(), controls_, bonusTemplate_, 0);
}

// ------------------------------------------------------------ list window

void gcWindow_Trophy::OnLoadXml(const pugi::xml_node& root)
{
    const pugi::xml_node element = root.child("gPages");
    if (!element)
        return;
    ReadPagesElement(pages_, element, *this);
    AddBot(&pages_);
}

void gcWindow_Trophy::OnLoadGui(const pugi::xml_node&) { SetUpPageTurning(pages_, *this, kPreviousPage, kNextPage); }

void gcWindow_Trophy::OnLoadSettings(const pugi::xml_node& settings)
{
    // The page count is taken at this moment, so OnLoadXml must have loaded the pages before.
    indicator_ = MakePageIndicator(settings, *this, pages_.GetPageCount());
}

void gcWindow_Trophy::OnShowBegin()
{
    UpdatePageButtons();
    // Items read their trophies again at each showing, so one reached since the last time appears
    // with its open picture.
    pages_.RefreshItems();
}

void gcWindow_Trophy::OnHidden()
{
    if (gIGameHost* game = GetGameHost())
        game->ShowMainMenu(false);
}

// Turning a page does not touch the button states here; OnPageChanged renews them.
void gcWindow_Trophy::OnButton(int32_t controlId)
{
    switch (controlId) {
    case kPreviousPage: pages_.PrevPage(); break;
    case kNextPage: pages_.NextPage(); break;
    case kClose: CloseWindow(GetName()); break;
    default: break;
    }
}

KEL::KCPagesItem* gcWindow_Trophy::CreateItem(const pugi::xml_node& element, int32_t index)
{
    return new gcPagesItem_Trophy(element, index, GetStringTable());
}

void gcWindow_Trophy::OnPageChanged(int32_t page)
{
    UpdatePageButtons();
    if (indicator_)
        indicator_->SetCurrentPage(page);
}

void gcWindow_Trophy::UpdatePageButtons()
{
    // With swiping enabled the buttons keep whatever state they have.
    if (pages_.IsSwipeEnabled())
        return;
    // On the first of three pages, next is made normal and previous disabled; with a single page
    // both are disabled.
    const std::pair<int32_t, bool> buttons[] = {{kNextPage, pages_.HasNextPage()},
                                                {kPreviousPage, pages_.HasPreviousPage()}};
    for (const auto& [id, available] : buttons) {
        auto* button = KEL::FindControlAs<KC_GUI_BUTTON5>(GetGui(), id);
        if (!button)
            continue;
        if (available)
            button->SetStateNormal();
        else
            button->SetStateDisabled();
        // The hover look follows the pointer at once.
        button->DispatchMouseMove();
    }
}

// ------------------------------------------------------------------ popup

gcWindow_TrophyGet::~gcWindow_TrophyGet() = default;

void gcWindow_TrophyGet::OnLoadGui(const pugi::xml_node&)
{
    controls_ = FindControls(GetGui(), 1);
}

void gcWindow_TrophyGet::OnShowBegin()
{
    // Returns before the pause command, leaving the controls unchanged.
    if (pending_.empty())
        return;
    // Taken from the back: with A and then B queued, the first showing announces B and the next
    // one A.
    KEL::G_TROPHY* trophy = pending_.back();
    pending_.pop_back();
    // The label holds the template only until the first ShowTrophy. A separate flag records that
    // it was taken, so an empty template is not read a second time from a label that has since
    // been filled.
    if (!templateTaken_ && controls_.bonus) {
        bonusTemplate_ = controls_.bonus->GetText();
        templateTaken_ = true;
    }
    ShowTrophy(*trophy, true, controls_, bonusTemplate_, kBonusTextLimit);
    SendCommand("level_pause");
}

void gcWindow_TrophyGet::OnHidden()
{
    SendCommand("level_resume");
}

void gcWindow_TrophyGet::OnButton(int32_t controlId)
{
    if (controlId != kPopupClose)
        return;
    CloseWindow(GetName());
    if (gIGameHost* game = GetGameHost())
        game->SaveAll();
}

// Only the pointer is stored, so the trophy must stay alive until the popup has shown it.
void gcWindow_TrophyGet::QueueTrophy(KEL::G_TROPHY* trophy)
{
    if (trophy)
        pending_.push_back(trophy);
}
