#include "game/shell/names/ShellNames.h"

namespace ShellNames {

using KEL::KENameKind;

void AppendTo(KEL::KCNameTable& table)
{
    for (const char* type : {kTypeTitleTop, kTypeTitle, kTypeOptions, kTypeHelp, kTypePlayers, kTypeEditbox, kTypeLevel,
                             kTypeSimple, kTypeConfirmEx, kTypeGameMode, kTypePause, kTypeCredits, kTypeFinishPanel,
                             kTypeLevelScore, kTypeShop, kTypeTrophyGetByClass})
        table.push_back({KENameKind::kWindowType, type, "", 0, "", "the game's window factory"});
    for (const char* type : {kTypePack, kTypeOfferwall, kTypeTrophy, kTypeTrophyGet})
        table.push_back({KENameKind::kWindowType, type, "", 0, "", "the game's window registrations"});
    for (const char* window : {kWindowShopMoney, kWindowMoneyNotEnough, kWindowPurchaseSuccess})
        table.push_back({KENameKind::kWindow, window, "", 0, "", "game/shell/game"});
    table.push_back({KENameKind::kSound, kSoundPurchaseSuccess, "", 0, "", "game/shell/game"});
    for (const char* event : {kEventLevelShow, kEventCardSelect, kEventCardsCompare, kEventUseAddDeck,
                              kEventUseShuffle, kEventUseJoker, kEventClick})
        table.push_back({KENameKind::kTutorialEvent, event, "", 0, "", "the tutorial bridge"});
}

} // namespace ShellNames
