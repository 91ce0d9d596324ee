#pragma once
// The deck owns every card of the loaded level, deals their values, holds
// the matching rules of the two editions (pairs: two free cards of one
// rank; chain: a free card next in rank to the chain card, ace and two
// being next to each other) and turns clicks into selection and match
// events. It performs the removal and restoration of cards for the game
// commands, keeps the links that decide which cards are free, and applies
// the card sheet again when the player changes the card faces or back.
//
// Events posted: 27, 28, 33, 34, 29, 30, 35 and 31 at once, 14 queued.
// Events heard: 4 and 5 (card back and faces), 22 (a card back in place),
// 25 (a deal from the add deck begins).
#include "game/play/progress/OptionsListener.h"

#include <cstdint>
#include <deque>
#include <vector>

class gcCard;
class gcCardSheet;

class gcDeck : public gOptionsListener {
public:
    static constexpr int32_t kModePairs = 0;
    static constexpr int32_t kModeChain = 1;
    static constexpr int32_t kRanks = 13;

    // Registers with the game's event hub when there is one.
    gcDeck(gcCardSheet* sheet, int32_t mode);
    // Deletes the cards.
    ~gcDeck() override;
    gcDeck(const gcDeck&) = delete;
    gcDeck& operator=(const gcDeck&) = delete;

    // A new card with the next dealt value, appended to the deck's cards.
    gcCard* CreateCard();
    // Deletes every card and forgets the shoe, the selection, the allowed
    // list and the chain card.
    void Clear();
    // The next value to deal. Chain edition: 0, 1, ..., 51 and again.
    // Otherwise the four suits of each rank in turn, ranks ascending
    // (0, 13, 26, 39, 1, 14, ...), then again.
    int32_t NextValue();
    // Fills an empty shoe with 0 to 51 (true); false when it holds values.
    bool FillShoe();

    // The live values of the cards, in order (all the deck's cards when
    // none are given).
    void GetValues(std::vector<int32_t>& out, const std::vector<gcCard*>* cards = nullptr) const;
    // Shuffles the cards' live values and deals them back (AssignValues).
    void ShuffleValues(const std::vector<gcCard*>* cards = nullptr);
    // values[i] to card i. A joker is taken back first: the current
    // player's joker is returned (with no current player no counter
    // changes) and the card shows its value. Nothing unless the counts
    // agree and there is a card.
    void AssignValues(const std::vector<int32_t>& values, const std::vector<gcCard*>* cards = nullptr);
    // Every card restored, then every value shuffled.
    void ResetAll();
    void SetCardValue(gcCard* card, int32_t v);

    bool IsPairMatch(const gcCard* a, const gcCard* b) const;
    bool IsChainMatch(const gcCard* a, const gcCard* b) const;
    bool Matches(const gcCard* a, const gcCard* b) const;
    // The click rule of the mode; whether the click was taken.
    bool OnCardClick(gcCard* card);
    void ClearSelection();

    bool RemovePair(gcCard* a, gcCard* b);
    bool RestorePair(gcCard* a, gcCard* b);
    void RemoveChainCard(gcCard* card);
    void RestoreChainCard(gcCard* card);
    gcCard* GetChainCard() const { return chainCard_; }
    void SetChainCard(gcCard* card) { chainCard_ = card; }

    // Adds the id to the cards the tutorial lets the player click; returns
    // the card of that id, or null.
    gcCard* AllowCard(int32_t id);
    void ClearAllowed() { allowed_.clear(); }
    const std::vector<int32_t>& GetAllowed() const { return allowed_; }
    // From a card being removed: the chain edition checks for completion
    // (event 14, queued).
    void OnCardRemoved();

    int32_t GetMode() const { return mode_; }
    gcCardSheet* GetSheet() const { return sheet_; }
    const std::vector<gcCard*>& GetCards() const { return cards_; }
    const std::deque<int32_t>& GetShoe() const { return shoe_; }
    gcCard* GetFirst() const { return first_; }
    gcCard* GetSecond() const { return second_; }

    void OnCardBackChanged() override;
    void OnCardFacesChanged() override;

private:
    void OnCardBackInPlace(gcCard* card);
    void OnAddDeckDealBegins();
    bool IsAllowed(const gcCard* card) const;
    gcCard* FindById(int32_t id) const;
    void RemoveLinks(gcCard* card);
    void RestoreLinks(gcCard* card);
    bool OnPairClick(gcCard* card);
    bool OnChainClick(gcCard* card);
    void TakeJokerBack(gcCard* card);

    int32_t mode_;
    gcCardSheet* sheet_;
    std::deque<int32_t> shoe_;
    std::vector<gcCard*> cards_;
    std::vector<int32_t> allowed_;
    gcCard* first_ = nullptr;
    gcCard* second_ = nullptr;
    gcCard* chainCard_ = nullptr;
    // Ranks still to come in the pair edition's deal of the shoe.
    int32_t ranksLeft_ = kRanks;
};
