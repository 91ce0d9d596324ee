/*
 * Fills a table with the names this layer hands to data, so the data linter can check each against
 * the data. AppendTo is the single entry point: it adds rows for windows, cast controls,
 * translated texts, sounds, window types and tutorial events, in that order. It only appends, so
 * rows already in the table stay. The last column of each row is the source folder that uses the
 * name.
 */
#include "game/shell/names/ShellNames.h"

#include <initializer_list>

namespace ShellNames {

using KEL::KENameKind;

namespace {

// The values of the user column. They are folders, not files, so a reported name is traced to a
// folder and then searched for there.
constexpr char kGame[] = "game/shell/game";
constexpr char kMenus[] = "game/shell/menus";
constexpr char kPeriphery[] = "game/shell/periphery";
constexpr char kProfiles[] = "game/shell/profiles";
constexpr char kSettings[] = "game/shell/settings";
constexpr char kTutorial[] = "game/shell/tutorial";
constexpr char kWindows[] = "game/shell/windows";

void AppendWindows(KEL::KCNameTable& table, const char* user, std::initializer_list<const char*> windows)
{
    for (const char* window : windows)
        table.push_back({KENameKind::kWindow, window, "", 0, "", user});
}

// A control's row is keyed by its window's name and its id together; the tag is the GUI class the
// code casts it to. Options control 7 becomes the row "options", "CHECKBOX", 7.
void AppendControl(KEL::KCNameTable& table, const char* window, int32_t id, const char* tag, const char* user)
{
    table.push_back({KENameKind::kControl, window, tag, id, "", user});
}

} // namespace

void AppendTo(KEL::KCNameTable& table)
{
    // Each folder's windows, so a miss names the code that shows the window.
    AppendWindows(table, kGame,
                  {kWindowBackground, kWindowTitle, kWindowTitleTop, kWindowTitleLogo, kWindowOptions,
                   kWindowTitleExit, kWindowPlayers, kWindowPacks, kWindowShopMoney, kWindowMoneyNotEnough,
                   kWindowPurchaseSuccess, kWindowTrophyGet, kWindowOfferwall});
    // Several windows, such as "title" and "help", also stand in another folder's list. They get
    // one row per folder, so removing a use in one folder means editing only that folder's list.
    AppendWindows(table, kMenus,
                  {kWindowTitle, kWindowTitleTop, kWindowTitleLogo, kWindowTitleExit, kWindowNameEntry,
                   kWindowGameMode, kWindowGameModeLock, kWindowHelp, kWindowTrophies, kWindowPlayers,
                   kWindowOptions, kWindowShop, kWindowPacks, kWindowPackLock, PlayNames::kWindowLevels,
                   kWindowBackground, kWindowLevelsFromBeginning, kWindowBlackScreen, kWindowRestartConfirm,
                   kWindowLevelsConfirm, kWindowMenuConfirm});
    AppendWindows(table, kPeriphery, {kWindowHelp, kWindowCredits, kWindowOfferwall});
    AppendWindows(table, kProfiles, {kWindowNameEntry, kWindowDeletePlayer});
    AppendWindows(table, kSettings, {kWindowBlackScreen});
    AppendWindows(table, kTutorial, {kWindowTutorialSkip});

    // These ids and tags must agree with the dynamic_casts in the windows' code: a control of
    // another class makes the cast give null and the setting is passed over.
    AppendControl(table, kWindowOptions, kOptionsFullscreen, kClassCheckBox, kPeriphery);
    AppendControl(table, kWindowOptions, kOptionsGameCursor, kClassCheckBox, kPeriphery);
    AppendControl(table, kWindowOptions, kOptionsSoundVolume, kClassSimpleSlider, kPeriphery);
    AppendControl(table, kWindowOptions, kOptionsMusicVolume, kClassSimpleSlider, kPeriphery);
    AppendControl(table, kWindowPlayers, kPlayersList, kClassListBox, kProfiles);
    AppendControl(table, kWindowPlayers, kPlayersCreate, kClassButton, kProfiles);
    AppendControl(table, kWindowPlayers, kPlayersDelete, kClassButton, kProfiles);

    // The greeting is a format key because its text is formatted with the player's name; its row
    // carries "%s", the arguments the code passes. The two texts below are used as they are.
    table.push_back({KENameKind::kFormatKey, kTextGreeting, kTextGreetingFormat, 0, "", kMenus});
    table.push_back({KENameKind::kStringKey, kTextDefaultPlayerName, "", 0, "", kMenus});
    table.push_back({KENameKind::kStringKey, kTextChangePlayer, "", 0, "", kMenus});

    table.push_back({KENameKind::kSound, kSoundPurchase, "", 0, "", kGame});
    table.push_back({KENameKind::kSound, PlayNames::kSoundButtonClick, "", 0, "", kMenus});

    for (const char* type : {kTypeTitleTop, kTypeTitle, kTypeOptions, kTypeHelp, kTypePlayers, kTypeEditbox, kTypeLevel,
                             kTypeSimple, kTypeConfirmEx, kTypeGameMode, kTypePause, kTypeCredits, kTypeFinishPanel,
                             kTypeLevelScore, kTypeShop, kTypeTrophyGetByClass, kTypePack, kTypeOfferwall,
                             kTypeTrophy, kTypeTrophyGet})
        table.push_back({KENameKind::kWindowType, type, "", 0, "", kWindows});
    // kEventLevelOpened and its separator are not listed, since they are pieces joined with a
    // level and a pack index rather than whole event names.
    for (const char* event : {kEventLevelShow, kEventCardSelect, kEventCardsCompare, kEventUseAddDeck,
                              kEventUseShuffle, kEventUseJoker, kEventClick})
        table.push_back({KENameKind::kTutorialEvent, event, "", 0, "", kTutorial});
}

} // namespace ShellNames
