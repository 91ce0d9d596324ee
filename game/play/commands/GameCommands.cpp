/*
 * Turns the player's moves into commands that can be taken back. Each Execute makes its move
 * through a card, the deck, the event hub or the table, and the commands that need more than their
 * pointers for Undo store it on the way: joker flags, card values or the dealt cards. A false from
 * Execute means that nothing was changed or charged. The commands hold plain pointers, so none may
 * be run or undone after the deck has deleted its cards.
 */
#include "game/play/commands/GameCommands.h"

#include "engine/foundation/core/EventHub.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/Deck.h"
#include "game/play/names/PlayNames.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/play/table/CardTable.h"

// ---------------------------------------------------------------- joker

nrCommand_JokerUse::nrCommand_JokerUse(gcCard* card)
    : KICommandBase("joker_use"), card_(card)
{
}

bool nrCommand_JokerUse::Execute()
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    // Every check comes before the first change, so a refused joker costs nothing.
    if (!card_ || card_->GetDesc().joker || !player ||
        player->GetCounters().GetInt("player_joker_amount") < 1)
        return false;
    card_->MakeJoker();
    // The two counters move in opposite directions: 3 left and 0 used become 2 and 1, and Undo
    // brings back 3 and 0.
    player->SubtractCounter("player_joker_amount", 1);
    player->AddCounter("player_joker_counter", 1);
    PlayNamedSound(PlayNames::kSoundJokerUse);
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->Post(KEL::kEventJokerUsed, true);
    return true;
}

void nrCommand_JokerUse::Undo()
{
    if (!card_ || !card_->GetDesc().joker)
        return;
    card_->ClearJoker();
    if (gPlayer_Solitaire* player = GetCurrentPlayer()) {
        player->AddCounter("player_joker_amount", 1);
        player->SubtractCounter("player_joker_counter", 1);
    }
}

// ---------------------------------------------------------------- pair

nrCommand_RemovePair::nrCommand_RemovePair(gcDeck* deck, gcCard* first, gcCard* second)
    : KICommandBase("remove_pair"), deck_(deck), first_(first), second_(second)
{
}

bool nrCommand_RemovePair::Execute()
{
    // Removing a card takes its joker away; the undo gives it back.
    firstWasJoker_ = first_ && first_->GetDesc().joker;
    secondWasJoker_ = second_ && second_->GetDesc().joker;
    if (deck_)
        deck_->RemovePair(first_, second_);
    return true;
}

void nrCommand_RemovePair::Undo()
{
    // RestorePair refuses the same pairs as RemovePair (a null card, or one card twice), so a
    // command that removed nothing also restores nothing.
    if (!deck_ || !deck_->RestorePair(first_, second_))
        return;
    // No counter is touched here, since nrCommand_JokerUse already charged for the joker.
    if (firstWasJoker_)
        first_->MakeJoker();
    if (secondWasJoker_)
        second_->MakeJoker();
}

// ---------------------------------------------------------------- chain

nrCommand_RemoveChain::nrCommand_RemoveChain(gcDeck* deck, gcCard* card)
    : KICommandBase("remove_pair"), deck_(deck), card_(card)
{
}

bool nrCommand_RemoveChain::Execute()
{
    if (deck_)
        deck_->RemoveChainCard(card_);
    return true;
}

void nrCommand_RemoveChain::Undo()
{
    if (deck_)
        deck_->RestoreChainCard(card_);
}

// ---------------------------------------------------------------- reshuffle

nrCommand_ShuffleUse::nrCommand_ShuffleUse(gcCardsBoard* board)
    : KICommandBase("shuffle_use"), board_(board)
{
}

bool nrCommand_ShuffleUse::Execute()
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!board_ || !player || player->GetCounters().GetInt("player_shuffle_amount") < 1)
        return false;
    // The board ignores a reshuffle while cards fly; charged then, the
    // player would pay for nothing.
    if (board_->IsBusy())
        return false;
    player->SubtractCounter("player_shuffle_amount", 1);
    player->AddCounter("player_shuffle_counter", 1);
    // The values must be saved before the event below, whose listeners deal new ones. The chain
    // edition saves the board's values, the pair edition those of all the deck's cards.
    if (IsChainMode())
        board_->GetBoardValues(saved_);
    else
        board_->GetDeck().GetValues(saved_);
    // The list tells the two uses apart: null here asks for a new shuffle, while Undo sends saved_
    // to have the old values dealt back.
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->DispatchIntListEvent(KEL::kEventCardsReshuffled, false, nullptr);
    PlayNamedSound(PlayNames::kSoundReshuffleUse);
    return true;
}

void nrCommand_ShuffleUse::Undo()
{
    if (gPlayer_Solitaire* player = GetCurrentPlayer()) {
        player->AddCounter("player_shuffle_amount", 1);
        player->SubtractCounter("player_shuffle_counter", 1);
    }
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->DispatchIntListEvent(KEL::kEventCardsReshuffled, false, &saved_);
}

// ---------------------------------------------------------------- add deck

nrCommand_TakeFromAddDeck::nrCommand_TakeFromAddDeck(gcCardTable* table)
    : KICommandBase("take_from_add_deck"), table_(table)
{
}

bool nrCommand_TakeFromAddDeck::Execute()
{
    if (!table_)
        return true;
    // An empty stock makes the table post 17, and the level controller may
    // re-deal in answer before the deal returns.
    const int32_t dealsBefore = table_->GetDealsUsed();
    dealt_ = table_->TakeFromAddDeck();
    // An empty deal alone proves nothing; the deal count must also have risen during the call, say
    // from 1 to 2, to show that a re-deal took place.
    redealt_ = dealt_.empty() && table_->GetDealsUsed() > dealsBefore;
    return true;
}

void nrCommand_TakeFromAddDeck::Undo()
{
    if (!table_)
        return;
    if (!dealt_.empty()) {
        // The event carries no cards, so the table must have the list before it goes out.
        table_->SetDealToUndo(dealt_);
        if (KEL::KCEventHub* hub = GetEventHub())
            hub->Post(KEL::kEventAddDeckDealUndone, false);
        return;
    }
    // When nothing was dealt and no re-deal followed, there is nothing to take back.
    if (redealt_)
        table_->UndoEmptyTake();
}
