/*
 * Runs the in-game shop, the offerwall and the level pause around purchase answers. Showing the
 * shop refreshes its items, which look up their store entry by type and enable buying by comparing
 * the price with the current player's money. A release on a buy button travels from the item
 * through the pages to the window, which sends a "buy" command to the game host and refreshes the
 * items again. Changes of the money property update the label and a visible list. Pausing and
 * resuming also go to the host as commands.
 */
#include "game/shell/periphery/ShopWindows.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "engine/scene/services/Services.h"
#include "engine/scene/store/StoreItems.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/host/GameHost.h"
#include "game/shell/names/ShellNames.h"
#include "game/shell/periphery/PagedWindows.h"

#include <pugixml.hpp>

namespace {

using KEL::KC_GUI_BUTTON5;
using KEL::KC_GUI_IMAGE;
using KEL::KC_GUI_WLABEL;

constexpr int32_t kBuyButton = 1;
constexpr int32_t kTitleLabel = 2;
constexpr int32_t kDescriptionLabel = 3;
constexpr int32_t kPriceLabel = 4;
constexpr int32_t kPicture = 5;
constexpr int32_t kNoItemPicture = 6;

// These ids belong to the window's own controls and may repeat those above, which are looked up in
// an item's `gui_`: 1 is buy there and close here.
constexpr int32_t kCloseButton = 1;
constexpr int32_t kMoneyLabel = 2;
constexpr int32_t kOfferwallButton = 4;
constexpr int32_t kPreviousPage = 6;
constexpr int32_t kNextPage = 7;

constexpr int32_t kOfferwallClose = 1;
constexpr int32_t kOfferwallShow = 2;
constexpr int32_t kOfferwallClaim = 3;

constexpr const char* kMoney = "player_money";

// Without a game host the command is dropped.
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

// Without a string table the key itself is shown, widened from UTF-8.
std::wstring Localised(const std::string& key)
{
    const KEL::KCStringTable* strings = GetStringTable();
    return strings ? strings->GetWideText(key) : KEL::Utf8ToWide(key);
}

int32_t PlayerMoney(const gPlayer_Solitaire& player)
{
    return player.GetCounters().GetInt(kMoney);
}

} // namespace

// ------------------------------------------------------------- shop item

gPages_Shop_Item::gPages_Shop_Item(const pugi::xml_node& element, int32_t index, const KEL::KCStringTable* strings)
    : KCPagesItem(element, index, strings),
      type_(element.attribute("type").value()),
      buttonSound_(element.attribute("button_sound").value())
{
    // The layout's own text and picture are kept now, because FillControls later overwrites these
    // same controls and RefreshFromStore needs them when no store item matches.
    if (auto* label = KEL::FindControlAs<KC_GUI_WLABEL>(gui_, kDescriptionLabel))
        defaultDescription_ = label->GetText();
    if (auto* image = KEL::FindControlAs<KC_GUI_IMAGE>(gui_, kPicture))
        defaultImage_ = image->GetTextureName();
}

// Inside a destructor the call reaches this class's ReleaseResources; once the base destructor
// runs, this override can no longer be reached.
gPages_Shop_Item::~gPages_Shop_Item()
{
    if (loaded_)
        ReleaseResources();
}

void gPages_Shop_Item::RefreshFromStore()
{
    // Hidden first on every refresh; only the branch without a store item shows it again.
    if (KEL::KC_GUI_OBJECT* marker = gui_ ? gui_->FindById(kNoItemPicture) : nullptr)
        marker->SetVisible(false);
    gIGameHost* game = GetGameHost();
    // Looked up anew on each refresh and not owned here; null selects the layout defaults below.
    storeItem_ = game ? game->FindStoreItem(type_) : nullptr;
    auto* buy = KEL::FindControlAs<KC_GUI_BUTTON5>(gui_, kBuyButton);
    if (storeItem_) {
        description_ = Localised(storeItem_->GetAnnotation());
        price_ = storeItem_->GetPrice();
        priceText_ = KEL::IntToString(price_);
        image_ = storeItem_->GetImage();
        const gPlayer_Solitaire* player = GetCurrentPlayer();
        if (buy) {
            // Having exactly the price is enough: at a price of 300, money of 300 enables the
            // button and 299 disables it. Without a current player it is disabled too.
            if (player && PlayerMoney(*player) >= price_)
                buy->SetStateNormal();
            else
                buy->SetStateDisabled();
        }
    } else {
        // The price text is emptied as well as the number, so the label shows nothing rather than
        // 0 or the price of an item found earlier.
        description_ = defaultDescription_;
        price_ = 0;
        priceText_.clear();
        image_ = defaultImage_;
        if (buy)
            buy->SetStateDisabled();
        if (KEL::KC_GUI_OBJECT* marker = gui_ ? gui_->FindById(kNoItemPicture) : nullptr)
            marker->SetVisible(true);
    }
    FillControls();
}

// An empty type, description or image name leaves its control as it was, while the price is
// written even when empty so that an old one disappears. The picture is set only while resources
// are loaded; RestoreResources calls this again to catch up.
void gPages_Shop_Item::FillControls()
{
    if (auto* title = KEL::FindControlAs<KC_GUI_WLABEL>(gui_, kTitleLabel); title && !type_.empty())
        title->SetText(Localised(type_));
    if (auto* description = KEL::FindControlAs<KC_GUI_WLABEL>(gui_, kDescriptionLabel); description && !description_.empty())
        description->SetText(description_);
    if (auto* price = KEL::FindControlAs<KC_GUI_WLABEL>(gui_, kPriceLabel))
        price->SetText(priceText_);
    if (auto* picture = KEL::FindControlAs<KC_GUI_IMAGE>(gui_, kPicture); picture && !image_.empty() && loaded_)
        picture->SetTexture(image_);
}

void gPages_Shop_Item::OnRefresh()
{
    RefreshFromStore();
    if (loaded_) {
        // The release has to come first, since RestoreResources returns at once while `loaded_` is
        // set.
        ReleaseResources();
        RestoreResources();
    }
}

void gPages_Shop_Item::RestoreResources()
{
    if (loaded_)
        return;
    KCPagesItem::RestoreResources();
    // Set before FillControls, which skips the picture while this is 0.
    loaded_ = 1;
    FillControls();
}

void gPages_Shop_Item::ReleaseResources()
{
    if (!loaded_)
        return;
    KCPagesItem::ReleaseResources();
    loaded_ = 0;
}

int32_t gPages_Shop_Item::OnMouseDown(int32_t)
{
    return gui_ && gui_->OnMouseDown() ? KEL::kProcessStop : 0;
}

int32_t gPages_Shop_Item::OnMouseUp(int32_t)
{
    const KEL::KS_GUI_EVENT* event = gui_ ? gui_->OnMouseUp() : nullptr;
    // Only a completed click on the buy button counts; a release that yields no event, another
    // control or another event type answers 0 and plays no sound.
    if (!event || event->id != kBuyButton || event->type != KEL::kGuiEventClick)
        return 0;
    PlayNamedSound(buttonSound_);
    return KEL::kProcessStop;
}

// ------------------------------------------------------------------ shop

NR_WINDOW_SHOP::NR_WINDOW_SHOP()
{
    // The handler is in place before the window joins the hub, so the first property event already
    // finds it.
    AddMethodHandler<&NR_WINDOW_SHOP::OnPropertyChanged>(KEL::kEventPropertyChanged, this);
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(this);
}

NR_WINDOW_SHOP::~NR_WINDOW_SHOP()
{
    if (KEL::KCEventHub* hub = GetHub())
        hub->RemoveListener(this);
}

void NR_WINDOW_SHOP::OnLoadXml(const pugi::xml_node& root)
{
    // A layout without `gPages` adds no bot, and the window shows no item list.
    const pugi::xml_node element = root.child("gPages");
    if (!element)
        return;
    pages_.LoadFromNode(element, nullptr);
    pages_.SetParentTransform(GetTransform());
    const pugi::xml_attribute x = element.attribute("pos_x");
    const pugi::xml_attribute y = element.attribute("pos_y");
    // The position is applied only when both coordinates are given; `pos_x` alone is ignored.
    if (x && y)
        pages_.SetPosition(KEL::StringToFloat(x.value()), KEL::StringToFloat(y.value()));
    AddBot(&pages_);
}

void NR_WINDOW_SHOP::OnLoadGui(const pugi::xml_node&) { SetUpPageTurning(pages_, *this, kPreviousPage, kNextPage); }

void NR_WINDOW_SHOP::OnLoadSettings(const pugi::xml_node& settings)
{
    // The count is taken once, here, so the pages must already have been loaded by OnLoadXml.
    indicator_ = MakePageIndicator(settings, *this, pages_.GetPageCount());
}

void NR_WINDOW_SHOP::OnShowBegin()
{
    if (IsLevelLoaded())
        SendCommand("level_pause");
    RefreshEveryItem();
    UpdateMoneyLabel();
    UpdatePageButtons();
}

void NR_WINDOW_SHOP::OnHidden()
{
    if (!returnActions_.empty()) {
        // Copied and removed before the call, so the action may itself add another without
        // disturbing this one. Each hide uses up one entry, the newest first: after adding A and
        // then B, the first hide runs B and the next runs A. An entry with a null function is used
        // up as well.
        const std::pair<void*, ReturnFunction> action = returnActions_.back();
        returnActions_.pop_back();
        if (action.second)
            action.second(action.first);
    }
    if (IsLevelLoaded())
        SendCommand("level_resume");
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->UnloadWindow(GetName());
    // The provider is a class constant, so nothing after the unloading reads a member of this
    // window.
    KEL::KCAdManager::Get().RequestRewards(gcWindow_Offerwall::kOfferwallProvider);
}

void NR_WINDOW_SHOP::OnButton(int32_t controlId)
{
    switch (controlId) {
    case kCloseButton: CloseWindow(GetName()); break;
    case kOfferwallButton:
        if (KEL::KCWindowManager* windows = GetWindowManager())
            windows->ShowWindow(ShellNames::kWindowOfferwall, false);
        break;
    case kPreviousPage: pages_.PrevPage(); break;
    case kNextPage: pages_.NextPage(); break;
    default: break;
    }
}

KEL::KCPagesItem* NR_WINDOW_SHOP::CreateItem(const pugi::xml_node& element, int32_t index)
{
    return new gPages_Shop_Item(element, index, GetStringTable());
}

void NR_WINDOW_SHOP::OnItemClick(KEL::KCPagesItem* item)
{
    if (auto* entry = dynamic_cast<gPages_Shop_Item*>(item))
        SendCommand("buy " + entry->GetType());
    // The command may have changed the player's money, so the buy buttons of all items are judged
    // again, not just that of the clicked one.
    RefreshEveryItem();
}

void NR_WINDOW_SHOP::OnPageChanged(int32_t page)
{
    UpdatePageButtons();
    if (indicator_)
        indicator_->SetCurrentPage(page);
}

void NR_WINDOW_SHOP::AddReturnAction(void* object, ReturnFunction function)
{
    returnActions_.emplace_back(object, function);
}

// The event serves only as a signal: the amount is read from the current player, not from the
// values passed along. The label is kept up to date even while the window is hidden; the items
// wait for OnShowBegin, which refreshes them.
void NR_WINDOW_SHOP::OnPropertyChanged(const std::string& name, const KEL::gPlist&)
{
    if (name != kMoney)
        return;
    UpdateMoneyLabel();
    if (IsShown())
        RefreshEveryItem();
}

void NR_WINDOW_SHOP::RefreshEveryItem()
{
    for (KEL::KCPagesItem* item : pages_.GetItems())
        item->Process(KEL::kEventItemRefresh, 0.0f, 0.0f, 0.0f, 0);
}

void NR_WINDOW_SHOP::UpdateMoneyLabel()
{
    auto* label = KEL::FindControlAs<KC_GUI_WLABEL>(GetGui(), kMoneyLabel);
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    if (label && player)
        label->SetText(KEL::IntToString(PlayerMoney(*player)));
}

void NR_WINDOW_SHOP::UpdatePageButtons()
{
    // With swiping on, SetUpPageTurning has hidden both arrows, so they have no state to keep.
    // Otherwise the first of three pages enables only the next arrow, and the middle one enables
    // both.
    if (pages_.IsSwipeEnabled())
        return;
    if (pages_.HasNextPage())
        KEL::EnableGuiButton(GetGui(), kNextPage);
    else
        KEL::DisableGuiButton(GetGui(), kNextPage);
    if (pages_.HasPreviousPage())
        KEL::EnableGuiButton(GetGui(), kPreviousPage);
    else
        KEL::DisableGuiButton(GetGui(), kPreviousPage);
}

// ------------------------------------------------------------- offerwall

gcWindow_Offerwall::~gcWindow_Offerwall() = default;

void gcWindow_Offerwall::OnShowBegin()
{
    if (pending_.empty())
        KEL::DisableGuiButton(GetGui(), kOfferwallClaim);
    else
        KEL::EnableGuiButton(GetGui(), kOfferwallClaim);
}

void gcWindow_Offerwall::OnButton(int32_t controlId)
{
    switch (controlId) {
    case kOfferwallClose: CloseWindow(GetName()); break;
    case kOfferwallShow:
        KEL::KCAdManager::Get().ShowOfferwall(kOfferwallProvider);
        CloseWindow(GetName());
        break;
    case kOfferwallClaim:
        // front() on an empty deque is undefined, hence the test. One press claims one reward:
        // with two waiting, the second stays queued and OnShowBegin enables the button for it next
        // time.
        if (!pending_.empty()) {
            KEL::KCAdManager::Get().ClaimReward(pending_.front(), std::string());
            pending_.pop_front();
        }
        CloseWindow(GetName());
        break;
    default: break;
    }
}

void gcWindow_Offerwall::AddReward(int32_t provider)
{
    // Reports are not merged, so the same provider reported twice waits as two rewards. The button
    // is enabled at once because the window may already be showing.
    pending_.push_back(provider);
    KEL::EnableGuiButton(GetGui(), kOfferwallClaim);
}

// ------------------------------------------------- answers of a purchase

namespace {

// The position in this table is the index into `holds_`, so both must have the same length; Attach
// checks that at compile time.
constexpr const char* kPurchaseAnswers[] = {ShellNames::kWindowShopMoney, ShellNames::kWindowMoneyNotEnough,
                                            ShellNames::kWindowPurchaseSuccess};

} // namespace

gcPurchaseAnswerPause::~gcPurchaseAnswerPause() { Detach(); }

void gcPurchaseAnswerPause::Attach(KEL::KCWindowManager& windows)
{
    Detach();
    windows_ = &windows;
    static_assert(std::size(kPurchaseAnswers) == std::tuple_size_v<decltype(holds_)>);
    for (size_t i = 0; i < holds_.size(); ++i) {
        Hold& hold = holds_[i];
        hold = Hold{};
        hold.window = windows.FindWindow(kPurchaseAnswers[i]);
        // A window the manager doesn't have leaves its slot empty, and the other answers are still
        // hooked.
        if (!hold.window)
            continue;
        // The callbacks get the address of the slot itself. It stays valid because the slots lie
        // inside this object, which can be neither copied nor moved, and the destructor detaches.
        const auto user = reinterpret_cast<uintptr_t>(&hold);
        hold.window->SetStageCallback(KEL::KCWindow::kStageBeforeShow, user, &OnBeforeShow);
        hold.window->SetStageCallback(KEL::KCWindow::kStageHidden, user, &OnHidden);
    }
}

void gcPurchaseAnswerPause::Detach()
{
    // Only the pointers are compared. If the manager is no longer the game's, the window pointers
    // are cleared without being followed, since their windows may be gone.
    const bool windowsLive = windows_ && windows_ == GetWindowManager();
    for (Hold& hold : holds_) {
        if (hold.window && windowsLive) {
            hold.window->SetStageCallback(KEL::KCWindow::kStageBeforeShow, 0, nullptr);
            hold.window->SetStageCallback(KEL::KCWindow::kStageHidden, 0, nullptr);
        }
        hold = Hold{};
    }
    windows_ = nullptr;
}

// A name that is not among the hooked answers gives false.
bool gcPurchaseAnswerPause::IsHolding(const std::string& windowName) const
{
    for (const Hold& hold : holds_) {
        if (hold.window && hold.window->GetName() == windowName)
            return hold.paused;
    }
    return false;
}

void gcPurchaseAnswerPause::OnBeforeShow(uintptr_t user)
{
    Hold& hold = *reinterpret_cast<Hold*>(user);
    // A slot that already holds a pause doesn't send a second one, so each slot accounts for at
    // most one. Two different answers shown together send two pauses and later two resumes.
    if (hold.paused || !IsLevelLoaded())
        return;
    hold.paused = true;
    SendCommand("level_pause");
}

void gcPurchaseAnswerPause::OnHidden(uintptr_t user)
{
    Hold& hold = *reinterpret_cast<Hold*>(user);
    // An answer that began to show with no level loaded sent no pause, so it must not send a
    // resume, even if a level has been loaded since.
    if (!hold.paused)
        return;
    // Resumed even when the level has been left meanwhile: the level
    // controller's pause count outlives a level.
    hold.paused = false;
    SendCommand("level_resume");
}
