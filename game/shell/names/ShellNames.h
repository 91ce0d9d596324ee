#pragma once
// The names the game shell hands to data (the window types its factory and
// its registrations create, the event names its tutorial bridge produces),
// written once here and listed for the data linter
// (engine/scene/names/SceneNames.h tells how the tables work and how to
// add a name).
#include "engine/scene/names/SceneNames.h"

namespace ShellNames {

// The `_type` names the game's window factory tests, in its order.
inline constexpr char kTypeTitleTop[] = "NR_WINDOW_TITLE_TOP";
inline constexpr char kTypeTitle[] = "NR_WINDOW_TITLE";
inline constexpr char kTypeOptions[] = "NR_WINDOW_OPTIONS";
inline constexpr char kTypeHelp[] = "NR_WINDOW_HELP";
inline constexpr char kTypePlayers[] = "NR_WINDOW_PLAYERS";
inline constexpr char kTypeEditbox[] = "G_WINDOW_EDITBOX";
inline constexpr char kTypeLevel[] = "NR_WINDOW_LEVEL";
inline constexpr char kTypeSimple[] = "G_WINDOW_SIMPLE";
inline constexpr char kTypeConfirmEx[] = "NR_WINDOW_CONFIRM_EX";
inline constexpr char kTypeGameMode[] = "NR_WINDOW_GAME_MODE";
inline constexpr char kTypePause[] = "NR_WINDOW_PAUSE";
inline constexpr char kTypeCredits[] = "NR_WINDOW_CREDITS";
inline constexpr char kTypeFinishPanel[] = "NR_FINISH_PANEL";
inline constexpr char kTypeLevelScore[] = "NR_WINDOW_LEVEL_SCORE";
inline constexpr char kTypeShop[] = "NR_WINDOW_SHOP";
inline constexpr char kTypeTrophyGetByClass[] = "gcWindow_TrophyGet";
// The types the game registers in the window-type registry.
inline constexpr char kTypePack[] = "NR_WINDOW_PACK";
inline constexpr char kTypeOfferwall[] = "GG_WINDOW_OFFERWALL";
inline constexpr char kTypeTrophy[] = "NR_WINDOW_TROPHY";
inline constexpr char kTypeTrophyGet[] = "NR_WINDOW_TROPHY_GET";

// The windows that answer a purchase (the game object shows them; the
// level stays paused under them) and the sound of a thanked purchase.
inline constexpr char kWindowShopMoney[] = "shop_money";
inline constexpr char kWindowMoneyNotEnough[] = "money_not_enough";
inline constexpr char kWindowPurchaseSuccess[] = "purchase_success";
inline constexpr char kSoundPurchaseSuccess[] = "success_purchase_open";

// Event names of the tutorial bridge, besides the window manager's events
// it passes on (KEL::SceneNames::kEventWindowOpen, ...): a level opened is
// kEventLevelOpened, the level index, ".level." and the pack index.
inline constexpr char kEventLevelShow[] = "level.show";
inline constexpr char kEventCardSelect[] = "level.cards.select";
inline constexpr char kEventCardsCompare[] = "level.cards.compare";
inline constexpr char kEventUseAddDeck[] = "level.use.add_deck";
inline constexpr char kEventUseShuffle[] = "level.use.shuffle";
inline constexpr char kEventUseJoker[] = "level.use.joker";
inline constexpr char kEventClick[] = "level.click";
inline constexpr char kEventLevelOpened[] = "open.pack.";
// The wildcard a step may name instead of an event.
inline constexpr char kEventAny[] = "any";

// Appends the names the shell layer's code uses.
void AppendTo(KEL::KCNameTable& table);

} // namespace ShellNames
