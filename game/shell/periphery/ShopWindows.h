#pragma once
// The shop ("shop") sells the shop items for in-game money: one page item
// per item of its list, each with title, description, price and picture
// and a buy button that is enabled only while the player can pay. A click
// on it sends "buy <type>" to the game, which decides the purchase. The
// money label and the buttons follow the player's money through event 18.
// Shown over a loaded level, the shop pauses it and resumes it when it has
// hidden. The offerwall ("offerwall") lists rewards the advertising
// services report; on this platform none ever arrives. The windows that
// answer a purchase hold a loaded level paused the same way
// (gcPurchaseAnswerPause), since the HUD's buy buttons buy during a level.
//
//     shop->AddReturnAction(title, &BackToMainMenu);
//     windows->ShowWindow("shop", false);
//     offerwall->AddReward(provider);          // from the game object
//     answerPause.Attach(*windows);            // the game object, once
#include "engine/foundation/core/EventHub.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/Window.h"
#include "game/shell/names/ShellNames.h"
#include "game/shell/periphery/PagedWindows.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KEL {
class KC_PAGE_INDICATOR;
class KCStoreItem;
class KCStringTable;
class KCWindowManager;
class gPlist;
} // namespace KEL

class gPages_Shop_Item : public KEL::KCPagesItem {
public:
    // Item controls: 1 buy, 2 title, 3 description, 4 price, 5 picture,
    // 6 shown only while no shop item matches the type.
    gPages_Shop_Item(const pugi::xml_node& element, int32_t index, const KEL::KCStringTable* strings);
    ~gPages_Shop_Item() override;

    void RestoreResources() override;
    void ReleaseResources() override;
    // The buy button's release plays the item's sound and answers -109,
    // which the pages report as a click on the item.
    int32_t OnMouseUp(int32_t button) override;
    int32_t OnMouseDown(int32_t button) override;
    // Reads the shop item again; loaded pictures are fetched anew.
    void OnRefresh() override;

    const std::string& GetType() const { return type_; }
    int32_t GetPrice() const { return price_; }
    const std::string& GetPriceText() const { return priceText_; }
    const std::wstring& GetDescription() const { return description_; }
    const std::string& GetImage() const { return image_; }
    KEL::KCStoreItem* GetStoreItem() const { return storeItem_; }
    const std::string& GetButtonSound() const { return buttonSound_; }

private:
    void RefreshFromStore();
    void FillControls();

    std::wstring defaultDescription_;
    std::string defaultImage_;
    std::string type_;
    std::wstring description_;
    std::string image_;
    int32_t price_ = 0;
    std::string priceText_;
    KEL::KCStoreItem* storeItem_ = nullptr;
    uint8_t loaded_ = 0;
    std::string buttonSound_;
};

class NR_WINDOW_SHOP : public gcPagedWindow, public KEL::gListener {
public:
    using ReturnFunction = void (*)(void* object);

    static const char* TypeName() { return ShellNames::kTypeShop; }

    // The pages' delegate is the window; the window listens to event 18.
    NR_WINDOW_SHOP();
    ~NR_WINDOW_SHOP() override;

    void OnLoadXml(const pugi::xml_node& root) override;
    void OnLoadGui(const pugi::xml_node& gui) override;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnHidden() override;
    void OnButton(int32_t controlId) override;

    KEL::KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;
    void OnItemClick(KEL::KCPagesItem* item) override;
    void OnPageChanged(int32_t page) override;

    void AddReturnAction(void* object, ReturnFunction function);

private:
    void OnPropertyChanged(const std::string& name, const KEL::gPlist& values);
    void RefreshEveryItem();
    void UpdateMoneyLabel();
    void UpdatePageButtons();

    std::vector<std::pair<void*, ReturnFunction>> returnActions_;
};

class gcWindow_Offerwall : public KEL::KCWindow {
public:
    static constexpr int32_t kOfferwallProvider = 9;

    ~gcWindow_Offerwall() override;

    // Control 3 enabled exactly while rewards are pending.
    void OnShowBegin() override;
    // 1 closes; 2 asks for the offerwall and closes; 3 claims the oldest
    // pending reward and closes.
    void OnButton(int32_t controlId) override;
    // A provider reported a reward: it waits, and control 3 is enabled.
    void AddReward(int32_t provider);

    const std::deque<int32_t>& GetPendingRewards() const { return pending_; }

private:
    std::deque<int32_t> pending_;
};

// Holds a loaded level paused while a window that answers a purchase
// ("shop_money", "money_not_enough", "purchase_success") shows, as the
// shop does: each answer shown over a loaded level sends "level_pause" as
// it begins to show and "level_resume" once it has hidden, so pauses and
// resumes stay paired whatever else pauses the level meanwhile. An answer
// shown with no level loaded leaves the level alone. The hooks are the
// answer windows' before-show and hidden stage callbacks; Attach runs on
// the thread that reads the window list, the hooks on the main thread.
//
//     gcPurchaseAnswerPause answerPause;    // owned by the game object
//     answerPause.Attach(*windows);         // once the window list is read
class gcPurchaseAnswerPause {
public:
    gcPurchaseAnswerPause() = default;
    // Detach.
    ~gcPurchaseAnswerPause();
    gcPurchaseAnswerPause(const gcPurchaseAnswerPause&) = delete;
    gcPurchaseAnswerPause& operator=(const gcPurchaseAnswerPause&) = delete;

    // Hooks the answer windows the manager has (after taking off hooks an
    // earlier Attach set).
    void Attach(KEL::KCWindowManager& windows);
    // Takes the hooks off, but only while the manager attached to is still
    // the game's: at shutdown the manager and its windows go first.
    void Detach();
    // Whether the answer of that name paused the level and has not hidden
    // since.
    bool IsHolding(const std::string& windowName) const;

private:
    struct Hold {
        KEL::KCWindow* window = nullptr;
        bool paused = false;
    };
    static void OnBeforeShow(uintptr_t hold);
    static void OnHidden(uintptr_t hold);

    KEL::KCWindowManager* windows_ = nullptr;
    std::array<Hold, 3> holds_;
};
