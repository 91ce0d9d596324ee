#pragma once
// The moves a player can take back, each an undoable command run on the
// level controller's command stack: a joker, a pair, a chain card, a
// reshuffle and a deal from the add deck. Commands do not own the cards,
// deck, board or table they act on. Counters are the current player's.
//
//     stack.Execute(new nrCommand_RemovePair(&board.GetDeck(), a, b));
//     stack.Undo();
//
// Events posted: 24 queued (joker), 23 (reshuffle and its undo) and 16
// (a deal undone) at once.
#include "engine/scene/commands/CommandStack.h"

#include <cstdint>
#include <vector>

class gcCard;
class gcDeck;
class gcCardsBoard;
class gcCardTable;

class nrCommand_JokerUse : public KEL::KICommandBase {
public:
    explicit nrCommand_JokerUse(gcCard* card);
    // Refused when the card is a joker already or the player has none left.
    bool Execute() override;
    // Gives the joker back while the card still is one: a reshuffle may
    // have taken it back (and refunded it) since.
    void Undo() override;
    bool CanUndo() override { return true; }

private:
    gcCard* card_;
};

class nrCommand_RemovePair : public KEL::KICommandBase {
public:
    nrCommand_RemovePair(gcDeck* deck, gcCard* first, gcCard* second);
    // Removes the pair; true whatever the deck answers.
    bool Execute() override;
    // Restores the pair; a card that was a joker when removed is one again.
    void Undo() override;
    bool CanUndo() override { return true; }

private:
    gcDeck* deck_;
    gcCard* first_;
    gcCard* second_;
    bool firstWasJoker_ = false;
    bool secondWasJoker_ = false;
};

class nrCommand_RemoveChain : public KEL::KICommandBase {
public:
    nrCommand_RemoveChain(gcDeck* deck, gcCard* card);
    bool Execute() override;
    void Undo() override;
    bool CanUndo() override { return true; }

private:
    gcDeck* deck_;
    gcCard* card_;
};

class nrCommand_ShuffleUse : public KEL::KICommandBase {
public:
    explicit nrCommand_ShuffleUse(gcCardsBoard* board);
    // Refused with no reshuffle left, or while cards fly (the board would
    // not reshuffle then).
    bool Execute() override;
    void Undo() override;
    bool CanUndo() override { return true; }
    const std::vector<int32_t>& GetSavedValues() const { return saved_; }

private:
    gcCardsBoard* board_;
    std::vector<int32_t> saved_;
};

class nrCommand_TakeFromAddDeck : public KEL::KICommandBase {
public:
    explicit nrCommand_TakeFromAddDeck(gcCardTable* table);
    // Deals; true also when nothing was dealt.
    bool Execute() override;
    // A deal goes back exactly (event 16); a take that found the stock
    // empty gives back the re-deal that followed it, when one did.
    void Undo() override;
    bool CanUndo() override { return true; }
    const std::vector<gcCard*>& GetDealtCards() const { return dealt_; }
    bool WasFollowedByRedeal() const { return redealt_; }

private:
    std::vector<gcCard*> dealt_;
    gcCardTable* table_;
    bool redealt_ = false;
};
