#pragma once
// The names the game shell hands to data (the windows it shows and finds,
// the controls it casts to a class, the texts it translates, the sounds it
// plays, the window types its factory and its registrations create, the
// event names its tutorial bridge produces), written once here and listed
// for the data linter (engine/scene/names/SceneNames.h tells how the
// tables work and how to add a name). Names the play layer already holds
// (the levels window, the button click, the trophies) are used from
// PlayNames and not written again.
//
//     windows->ShowWindow(ShellNames::kWindowOptions, false);
#include "engine/scene/names/SceneNames.h"
#include "game/play/names/PlayNames.h"

namespace ShellNames {

// Windows of the scenes list: the main menu and what it opens.
inline constexpr char kWindowBackground[] = "window_background";
inline constexpr char kWindowTitle[] = "title";
inline constexpr char kWindowTitleTop[] = "title_top";
inline constexpr char kWindowTitleLogo[] = "title_logo";
inline constexpr char kWindowTitleExit[] = "title_exit";
inline constexpr char kWindowNameEntry[] = "player_enter_name";
inline constexpr char kWindowGameMode[] = "mode_select";
inline constexpr char kWindowGameModeLock[] = "mode_select_pack_lock";
inline constexpr char kWindowHelp[] = "help";
inline constexpr char kWindowCredits[] = "credits";
inline constexpr char kWindowOptions[] = "options";
inline constexpr char kWindowPlayers[] = "player_list";
inline constexpr char kWindowDeletePlayer[] = "player_confirm_delete";
// The pack and level selection and the black screen between them (the
// level list itself is PlayNames::kWindowLevels).
inline constexpr char kWindowPacks[] = "packs";
inline constexpr char kWindowPackLock[] = "pack_lock";
inline constexpr char kWindowLevelsFromBeginning[] = "levels_confirm_from_begin";
inline constexpr char kWindowBlackScreen[] = "window_black_screen";
// The pause's three questions.
inline constexpr char kWindowRestartConfirm[] = "gameplay_restart_confirm";
inline constexpr char kWindowLevelsConfirm[] = "gameplay_levels_confirm";
inline constexpr char kWindowMenuConfirm[] = "gameplay_menu_confirm";
// The shop, its offers and the purchase's answers.
inline constexpr char kWindowShop[] = "shop";
inline constexpr char kWindowOfferwall[] = "offerwall";
inline constexpr char kWindowShopMoney[] = "shop_money";
inline constexpr char kWindowMoneyNotEnough[] = "money_not_enough";
inline constexpr char kWindowPurchaseSuccess[] = "purchase_success";
// The trophy list and the popup of a trophy just reached.
inline constexpr char kWindowTrophies[] = "trophy";
inline constexpr char kWindowTrophyGet[] = "trophy_get";
// The tutorial's question whether to skip it.
inline constexpr char kWindowTutorialSkip[] = "tutorial_skip";

// Controls the windows cast to a class (the GUI XML tag of that class):
// the options' full-screen and cursor boxes and the two volume sliders,
// the players window's list and its create and delete buttons.
inline constexpr int32_t kOptionsFullscreen = 7;
inline constexpr int32_t kOptionsGameCursor = 8;
inline constexpr int32_t kOptionsSoundVolume = 9;
inline constexpr int32_t kOptionsMusicVolume = 10;
inline constexpr int32_t kPlayersList = 4;
inline constexpr int32_t kPlayersCreate = 5;
inline constexpr int32_t kPlayersDelete = 6;
inline constexpr char kClassCheckBox[] = "CHECKBOX";
inline constexpr char kClassSimpleSlider[] = "SIMPLESLIDER";
inline constexpr char kClassListBox[] = "LISTBOX";
inline constexpr char kClassButton[] = "BUTTON5";

// Texts of the main menu's top strip: the greeting, formatted with the
// player's name, the name shown without a player, the hover caption.
inline constexpr char kTextGreeting[] = "title_txt_hello_player";
inline constexpr char kTextGreetingFormat[] = "%s";
inline constexpr char kTextDefaultPlayerName[] = "profiles_txt_default_name";
inline constexpr char kTextChangePlayer[] = "label_change_player";

// Sounds of the group "sounds".
inline constexpr char kSoundPurchase[] = "success_purchase_open";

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

// Event names of the tutorial bridge, besides the window manager's events
// it passes on (KEL::SceneNames::kEventWindowOpen, ...): a level opened is
// kEventLevelOpened, the level index, kEventLevelOpenedSeparator and the
// pack index.
inline constexpr char kEventLevelShow[] = "level.show";
inline constexpr char kEventCardSelect[] = "level.cards.select";
inline constexpr char kEventCardsCompare[] = "level.cards.compare";
inline constexpr char kEventUseAddDeck[] = "level.use.add_deck";
inline constexpr char kEventUseShuffle[] = "level.use.shuffle";
inline constexpr char kEventUseJoker[] = "level.use.joker";
inline constexpr char kEventClick[] = "level.click";
inline constexpr char kEventLevelOpened[] = "open.pack.";
inline constexpr char kEventLevelOpenedSeparator[] = ".level.";
// The wildcard a step may name instead of an event.
inline constexpr char kEventAny[] = "any";

// Appends the names the shell layer's code uses.
void AppendTo(KEL::KCNameTable& table);

} // namespace ShellNames
