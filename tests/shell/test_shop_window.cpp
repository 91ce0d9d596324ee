// Buying in the headless game, through the game's commands and through
// the shop's buy buttons: each row gives the counters, the money, the
// window shown, the sound and what players.xml holds afterwards. The shop
// follows the money through event 18, pauses a loaded level, and the
// offerwall's claim button follows pending rewards.
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/trophies/Trophies.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/level/Gameplay.h"
#include "game/play/packs/PackList.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/players/PlayerList.h"
#include "game/shell/periphery/ShopWindows.h"
#include "tests/support/GameChecks.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using KelTest::GameDriver;
using KelTest::QuietSounds;
using KelTest::SavedCounter;
using KelTest::SoundStarted;

KEL_TEST_GAME_ROOT();

namespace {

// The ids count within one GUI, not across the game: kBuy and kNoItemBadge are looked up in an
// item's own GUI, kMoneyLabel and kClaim in the GUI of a window. So 6 is the badge inside an item
// but a page button in the shop window, and 1 in the shop window closes it instead of buying.
constexpr int32_t kBuy = 1;
constexpr int32_t kNoItemBadge = 6;
constexpr int32_t kMoneyLabel = 2;
constexpr int32_t kClaim = 3;

// Dereferences the current player without a check; SetUp has asserted that there is one before a
// test body runs.
gPlayer_Solitaire& Player()
{
    return *GetCurrentPlayer();
}

int32_t Counter(const char* key)
{
    return Player().GetCounters().GetInt(key);
}



NR_WINDOW_SHOP* Shop(GameDriver& game)
{
    return dynamic_cast<NR_WINDOW_SHOP*>(game.Find("shop"));
}

// The pages hold their items under a base type, so the cast passes over entries of another kind.
// Null when no item has that type. The tests keep the pointer across purchases and expect the same
// object to show the new price.
gPages_Shop_Item* Item(GameDriver& game, const std::string& type)
{
    for (KEL::KCPagesItem* item : Shop(game)->GetPages().GetItems()) {
        auto* entry = dynamic_cast<gPages_Shop_Item*>(item);
        if (entry && entry->GetType() == type)
            return entry;
    }
    return nullptr;
}

// Gives -1 when the control is absent or of another class, so a changed layout shows up as a
// failed comparison instead of a crash.
int32_t BuyState(gPages_Shop_Item& item)
{
    auto* button = dynamic_cast<KEL::KC_GUI_BUTTON5*>(item.GetGui()->FindById(kBuy));
    return button ? button->GetState() : -1;
}

std::string Text(KEL::KCWindow* window, int32_t id)
{
    auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(window->GetGui()->FindById(id));
    return label ? KEL::WideToUtf8(label->GetText()) : "<none>";
}

// GoogleTest builds a new fixture for each test, so money, slots and reached trophies set in one
// test are not carried over through game_.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game_.Started());
        ASSERT_NE(GetCurrentPlayer(), nullptr);
    }
    // A failed ASSERT in a void helper leaves the helper, not the test that called it; the same
    // holds for ClickBuy.
    void ShowShop()
    {
        game_.Windows().ShowWindow("shop", false);
        ASSERT_TRUE(game_.WaitShown("shop"));
        ASSERT_NE(Shop(game_), nullptr);
    }
    // A click on the buy button of the item of that type.
    void ClickBuy(const std::string& type)
    {
        gPages_Shop_Item* item = Item(game_, type);
        ASSERT_NE(item, nullptr) << type;
        // The position is read at the moment of the click and rounded to whole pixels, 511.5 to
        // 512 for example. The item's page therefore has to be turned to and at rest before the
        // call.
        const KEL::KS_VEC3f at = item->GetGui()->FindById(kBuy)->GetTransform()->GetWorld().position;
        // Taking the pointer away first lets two clicks in a row on the same button both begin
        // with the pointer coming in.
        game_.MoveTo(1, 1);
        game_.ClickAt(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
    }
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        for (KEL::KCWindow* window : game_.Windows().GetShownWindows())
            names.push_back(window->GetName());
        return names;
    }
    bool Shown(const char* name)
    {
        const std::vector<std::string> names = ShownNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    GameDriver game_;
};

// The purchase rules through the game's commands. The trophies count as
// reached, so no bonus changes the money and no announcement queues ahead
// of the purchase's own window.
TEST_F(ShopTest, CommandRows)
{
    // One command and its outcome. The counter is checked by its gain and the money by its final
    // amount; an empty window or sound is a check too, that none of the known ones appeared.
    struct Row {
        const char* name;
        int32_t money;
        int32_t slots;
        const char* command;
        const char* counter;
        int32_t gained;
        int32_t moneyAfter;
        const char* window; // shown afterwards, or ""
        const char* sound;  // started, or ""
    };
    // The amounts follow from the prices: joker 150, shuffle 100, undo 50, and a slot 500 with two
    // slots or 1500 with three. The second slot tier thus leaves 2000 - 1500 = 500. The word
    // before the item settles what is shown: buy_thanks opens a window on success, buy_fail and
    // buy_force open theirs on too little money, and plain buy shows none of the three either way.
    const Row rows[] = {
        {"enough, thanks", 1000, 2, "buy_thanks player_joker_amount", "player_joker_amount", 1, 850, "purchase_success",
         "success_purchase_open"},
        {"enough, plain", 1000, 2, "buy player_shuffle_amount", "player_shuffle_amount", 1, 900, "", ""},
        {"too little, plain", 10, 2, "buy player_joker_amount", "player_joker_amount", 0, 10, "", ""},
        {"too little, fail", 10, 2, "buy_fail player_shuffle_amount", "player_shuffle_amount", 0, 10,
         "money_not_enough", ""},
        {"too little, force", 10, 2, "buy_force player_undo_amount", "player_undo_amount", 0, 10, "shop_money", ""},
        {"too little, thanks", 10, 2, "buy_thanks player_undo_amount", "player_undo_amount", 0, 10, "", ""},
        {"first slot tier", 2000, 2, "buy player_slots_amount", "player_slots_amount", 1, 1500, "", ""},
        {"second slot tier", 2000, 3, "buy player_slots_amount", "player_slots_amount", 1, 500, "", ""},
        {"slots at their limit", 2000, 4, "buy_thanks player_slots_amount", "player_slots_amount", 0, 2000, "", ""},
        {"exactly the price", 50, 2, "buy player_undo_amount", "player_undo_amount", 1, 0, "", ""},
        {"an unknown item", 1000, 2, "buy_thanks player_nothing", "player_nothing", 0, 1000, "", ""},
    };
    for (KEL::G_TROPHY* trophy : GetTrophyList()->GetTrophies())
        trophy->SetReached(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A window left by the row before, such as purchase_success after the first, would count
        // as shown in this one. The wait lets its closing finish.
        game_.Windows().CloseAll(true);
        game_.RunUntil([&] { return game_.NoTransitions(); });
        // The defaults come before the row's money and slots, which would otherwise not be the
        // last values written.
        Player().SetDefaults();
        Player().SetCounter("player_money", row.money);
        Player().SetCounter("player_slots_amount", row.slots);
        // Read after the row's slots are set, so the first slot tier starts from 2 and expects 3.
        const int32_t before = Counter(row.counter);
        // Silences what earlier rows started, so the sound check below speaks for this command
        // alone.
        QuietSounds();
        GetGame()->OnCommand(row.command);
        EXPECT_EQ(Counter(row.counter), before + row.gained);
        EXPECT_EQ(Counter("player_money"), row.moneyAfter);
        // Both sides are booleans, so a row without a sound fails if this one starts. It is
        // checked before further passes run: the sound has to start within the command itself.
        EXPECT_EQ(SoundStarted("success_purchase_open"), std::string(row.sound) == "success_purchase_open");
        game_.RunUntil([&] { return game_.NoTransitions(); });
        for (const char* window : {"purchase_success", "money_not_enough", "shop_money"})
            EXPECT_EQ(Shown(window), std::string(window) == row.window) << window;
        // Only a purchase is expected to have reached players.xml; a refused row says nothing
        // about the file.
        if (row.gained) {
            EXPECT_EQ(SavedCounter(row.counter), before + row.gained);
            EXPECT_EQ(SavedCounter("player_money"), row.moneyAfter);
        }
    }
}

TEST_F(ShopTest, AnUndoBoughtIsCountedForItsTrophy)
{
    // 500 covers the undo at 50 and the joker at 150, so the joker command is not refused for want
    // of money and still must leave the undo count alone.
    Player().SetCounter("player_money", 500);
    const int32_t before = Counter("player_undo_bought");
    GetGame()->OnCommand("buy player_undo_amount");
    EXPECT_EQ(Counter("player_undo_bought"), before + 1);
    EXPECT_EQ(SavedCounter("player_undo_bought"), before + 1);
    GetGame()->OnCommand("buy player_joker_amount");
    EXPECT_EQ(Counter("player_undo_bought"), before + 1);
}

// The same purchases through the shop's own buttons.
TEST_F(ShopTest, TheBuyButtonsFollowTheMoneyAndBuy)
{
    // 160 lies between the two prices: enough for a joker at 150, too little for a slot at 500.
    // The two buttons start in different states, and the joker leaves 10.
    Player().SetCounter("player_money", 160);
    const int32_t jokersBefore = Counter("player_joker_amount");
    ShowShop();
    EXPECT_EQ(Text(game_.Find("shop"), kMoneyLabel), "160");
    gPages_Shop_Item* jokers = Item(game_, "player_joker_amount");
    gPages_Shop_Item* slots = Item(game_, "player_slots_amount");
    ASSERT_NE(jokers, nullptr);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(jokers->GetPrice(), 150);
    EXPECT_EQ(jokers->GetPriceText(), "150");
    EXPECT_EQ(BuyState(*jokers), KEL::KC_GUI_BUTTON5::kNormal);
    EXPECT_EQ(BuyState(*slots), KEL::KC_GUI_BUTTON5::kDisabled);

    // The record also holds what opening the shop sent; emptied, it can be compared with the
    // click's one command.
    game_.commands.clear();
    {
        // The sound thread waits meanwhile, so the short coin that has
        // played out on a slow run still reads as started.
        KEL::KCSoundLockGuard soundThreadWaits;
        QuietSounds();
        ClickBuy("player_joker_amount");
        EXPECT_TRUE(SoundStarted("coin"));
    }
    EXPECT_EQ(game_.commands, std::vector<std::string>{"buy player_joker_amount"});
    EXPECT_EQ(Counter("player_joker_amount"), jokersBefore + 1);
    EXPECT_EQ(Counter("player_money"), 10);
    EXPECT_EQ(SavedCounter("player_joker_amount"), jokersBefore + 1);
    // Event 18 brought the label and the buttons along.
    EXPECT_EQ(Text(game_.Find("shop"), kMoneyLabel), "10");
    EXPECT_EQ(BuyState(*jokers), KEL::KC_GUI_BUTTON5::kDisabled);

    // A disabled button sends nothing.
    game_.commands.clear();
    ClickBuy("player_joker_amount");
    EXPECT_EQ(game_.commands, std::vector<std::string>{});
    EXPECT_EQ(Counter("player_joker_amount"), jokersBefore + 1);

    // Money from elsewhere enables them again while the shop is shown
    // (passing 1000 also pays the first money trophy's bonus).
    Player().AddCounter("player_money", 2000);
    // 10 + 2000 is the least it can be; the bonus comes on top, so the label is compared with the
    // counter and not with a fixed number.
    EXPECT_GE(Counter("player_money"), 2010);
    EXPECT_EQ(Text(game_.Find("shop"), kMoneyLabel), KEL::IntToString(Counter("player_money")));
    EXPECT_EQ(BuyState(*jokers), KEL::KC_GUI_BUTTON5::kNormal);
    EXPECT_EQ(BuyState(*slots), KEL::KC_GUI_BUTTON5::kNormal);
}

TEST_F(ShopTest, BothSlotTiersThenTheSoldOutItem)
{
    // The money trophies count as reached, so no announcement covers the
    // shop; the purchases are counted from what the money came to.
    for (KEL::G_TROPHY* trophy : GetTrophyList()->GetTrophies())
        trophy->SetReached(true);
    // 2000 is just what the two tiers cost together, 500 + 1500.
    Player().SetCounter("player_money", 2000);
    const int32_t money = Counter("player_money");
    ShowShop();
    gPages_Shop_Item* slots = Item(game_, "player_slots_amount");
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->GetPrice(), 500);
    game_.MoveTo(1, 1);
    ASSERT_TRUE(game_.Click("shop", 7));
    // Pages count from 0, so page 1 is the second one, where the slots item is. The further passes
    // give the page time to come to rest before ClickBuy reads the button's position.
    ASSERT_TRUE(game_.RunUntil([&] { return Shop(game_)->GetPages().GetCurrentPage() == 1; }));
    game_.Passes(60);
    ClickBuy("player_slots_amount");
    EXPECT_EQ(Counter("player_slots_amount"), 3);
    EXPECT_EQ(Counter("player_money"), money - 500);
    // The price belongs to the next slot, so the same item goes from 500 to 1500 as the count goes
    // from 2 to 3.
    EXPECT_EQ(slots->GetPrice(), 1500);
    ClickBuy("player_slots_amount");
    EXPECT_EQ(Counter("player_slots_amount"), 4);
    EXPECT_EQ(Counter("player_money"), money - 2000);
    // Four slots: no item any more; the item's own texts, price 0, the
    // badge, and a disabled button.
    EXPECT_EQ(slots->GetStoreItem(), nullptr);
    EXPECT_EQ(slots->GetPrice(), 0);
    EXPECT_EQ(slots->GetPriceText(), "");
    EXPECT_TRUE(slots->GetGui()->FindById(kNoItemBadge)->IsVisible());
    EXPECT_EQ(BuyState(*slots), KEL::KC_GUI_BUTTON5::kDisabled);
    // With this much money the button can stay disabled only because there is nothing left to
    // sell. The command then goes round the button and must be refused as well.
    Player().AddCounter("player_money", 5000);
    const int32_t rich = Counter("player_money");
    EXPECT_EQ(BuyState(*slots), KEL::KC_GUI_BUTTON5::kDisabled);
    GetGame()->OnCommand("buy player_slots_amount");
    EXPECT_EQ(Counter("player_slots_amount"), 4);
    EXPECT_EQ(Counter("player_money"), rich);
}

TEST_F(ShopTest, PageButtonsFollowThePage)
{
    ShowShop();
    KEL::KCPages& pages = Shop(game_)->GetPages();
    // With two pages, one turn leads from the first to the last, so each page button is seen both
    // enabled and disabled.
    ASSERT_EQ(pages.GetPageCount(), 2);
    auto state = [&](int32_t id) {
        return game_.Find("shop")->GetGui()->FindById(id)->IsEnabled();
    };
    EXPECT_FALSE(state(6));
    EXPECT_TRUE(state(7));
    game_.MoveTo(1, 1);
    ASSERT_TRUE(game_.Click("shop", 7));
    ASSERT_TRUE(game_.RunUntil([&] { return pages.GetCurrentPage() == 1; }));
    game_.Passes(60);
    EXPECT_TRUE(state(6));
    EXPECT_FALSE(state(7));
}

// No shipped window opens the shop during a level, so the level's own
// command opens it: the level pauses under the shop and resumes after.
TEST_F(ShopTest, TheShopPausesALoadedLevelAndNothingFromTheMenu)
{
    ShowShop();
    // The commands are not cleared in this test, so the count covers everything since the game
    // started.
    EXPECT_EQ(std::count(game_.commands.begin(), game_.commands.end(), "level_pause"), 0);
    game_.Windows().CloseWindow("shop", false);
    ASSERT_TRUE(game_.WaitClosed("shop"));
    EXPECT_EQ(std::count(game_.commands.begin(), game_.commands.end(), "level_resume"), 0);

    ASSERT_NE(GetPackList()->GetPack(0), nullptr);
    ASSERT_TRUE(GetGame()->StartLevel(0, GetPackList()->GetPack(0)->GetName()));
    game_.WaitIdle();
    gcGameplay* gameplay = GetGame()->GetGameplay();
    ASSERT_TRUE(gameplay->IsLoaded());
    // The starting point for the checks below: without it, a level that began paused would pass
    // the next one.
    EXPECT_FALSE(gameplay->IsPaused());
    GetGame()->OnCommand("level_open shop");
    ASSERT_TRUE(game_.WaitShown("shop"));
    EXPECT_TRUE(gameplay->IsPaused());
    game_.MoveTo(1, 1);
    ASSERT_TRUE(game_.Click("shop", 1));
    ASSERT_TRUE(game_.WaitClosed("shop"));
    EXPECT_FALSE(gameplay->IsPaused());
}

TEST_F(ShopTest, TheOfferwallClaimFollowsPendingRewards)
{
    auto claimEnabled = [&] { return game_.Find("offerwall")->GetGui()->FindById(kClaim)->IsEnabled(); };
    game_.Windows().ShowWindow("offerwall", false);
    ASSERT_TRUE(game_.WaitShown("offerwall"));
    EXPECT_FALSE(claimEnabled());
    // The reward arrives while the window is open, and the button has to follow at once, with no
    // pass run in between.
    GetGame()->OnOfferwallReward(9, 100);
    EXPECT_TRUE(claimEnabled());
    game_.MoveTo(1, 1);
    ASSERT_TRUE(game_.Click("offerwall", kClaim));
    ASSERT_TRUE(game_.WaitClosed("offerwall"));
    // The window object is still found after closing, so its list can be read then.
    auto* offerwall = dynamic_cast<gcWindow_Offerwall*>(game_.Find("offerwall"));
    ASSERT_NE(offerwall, nullptr);
    EXPECT_TRUE(offerwall->GetPendingRewards().empty());
    game_.Windows().ShowWindow("offerwall", false);
    ASSERT_TRUE(game_.WaitShown("offerwall"));
    // On reopening, the button has to go by the emptied list and not keep the state it had when it
    // was clicked.
    EXPECT_FALSE(claimEnabled());
}

TEST_F(ShopTest, TheWindowsLookAsCommitted)
{
    // A fixed amount, since the money label is part of the picture.
    Player().SetCounter("player_money", 320);
    // The title window is closed so that it does not show behind the shop.
    game_.Windows().CloseWindow("title", false);
    ShowShop();
    // Away from the buttons, so none is drawn as pointed at.
    game_.MoveTo(1, 1);
    game_.Passes(2);
    EXPECT_TRUE(KelTest::MatchesGolden(game_.CaptureFrame(), "tests/shell/golden/shop.png"));
    game_.Windows().CloseAll(true);
    game_.WaitIdle();
    // Each name is also the name of its picture, offerwall giving
    // tests/shell/golden/offerwall.png; a window added here needs a picture to match. They are
    // opened directly, with no purchase or reward behind them.
    for (const char* name : {"offerwall", "shop_money", "money_not_enough", "purchase_success"}) {
        game_.Windows().ShowWindow(name, false);
        ASSERT_TRUE(game_.WaitShown(name)) << name;
        EXPECT_TRUE(KelTest::MatchesGolden(game_.CaptureFrame(), KelTest::Join({"tests/shell/golden/", name, ".png"}))) << name;
        // Closed and settled before the next one opens, so a picture does not catch two of these
        // windows.
        game_.Windows().CloseWindow(name, true);
        game_.WaitIdle();
    }
}

} // namespace
