#pragma once
// The piles of a level that are not the board: the stock (the add deck,
// pile "deck"), the slots that stock cards are dealt onto, and the discard
// pile "abyss". A click on the stock deals one stock card onto every slot;
// the slots' top cards take part in matching like free board cards. When
// the stock is empty the player may re-deal (the slot cards go back into
// the stock) as often as the level allows. In the chain edition there is
// one slot, and its top card is the deck's chain card.
//
// Slots live at fixed addresses for the table's whole life: entries that
// name a slot as origin, and flights onto it, stay valid while slots are
// added or taken away.
//
// Events posted: 17 and 25 at once, 26 queued. Events heard: 29, 30, 35,
// 31, 18 (player_slots_amount) and 16 (a deal undone).
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/EventHub.h"
#include "game/play/table/Pile.h"

#include <pugixml.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class gcCard;
class gcDeck;

namespace KEL {
class KC_GUI_ROOT;
class KC_GUI_WLABEL;
} // namespace KEL

class gcCardTable {
public:
    // Stock cards get ids above every board card's.
    static constexpr int32_t kStockIdBase = 10000;
    // The most stock cards a level may ask for.
    static constexpr int32_t kMaxStockCards = 1000;
    // The most slots: an edited profile cannot make the table build more
    // than the row can show.
    static constexpr int32_t kMaxSlots = 8;
    // How the chain card lands on the slot: three whole turns about z.
    static constexpr float kChainTurns = 6.0f;

    // Three named piles, one deal used, no slots; registers with the hub.
    explicit gcCardTable(gcDeck* deck);
    ~gcCardTable();
    gcCardTable(const gcCardTable&) = delete;
    gcCardTable& operator=(const gcCardTable&) = delete;

    // Reads "cards_deck" from the edition's gameplay settings file: the
    // stock, the slot template and every slot made so far, the abyss, the
    // row, the two GUI trees and the counter.
    void LoadSettings();
    // The same from a settings document's root element.
    void ApplySettings(const pugi::xml_node& root);

    // A new level: re-deal limit max(1, reservePiles), the stock filled
    // (at most 1,000 cards), one deal used, the add deck unlocked; in the
    // chain edition the first deal at once, so the slot holds a chain card.
    void SetupLevel(int32_t stockCount, const std::deque<int32_t>& presetValues, int32_t reservePiles);
    // Empties every pile and makes n stock cards (ids 10001...), the first
    // made on top, each taking the next preset value or none.
    void FillStock(int32_t n);
    // One stock card onto each slot in turn, until the stock runs out; the
    // cards dealt. With an empty stock while the level runs: 17, nothing.
    std::vector<gcCard*> TakeFromAddDeck();
    // A re-deal while one is left (never in the chain edition): the slots
    // go back into the stock one after another.
    bool Redeal();
    // Level restart: one deal used, the abyss and the slots back in the
    // stock (the chain cards that came from the board dropped).
    void Restart();
    // The pair edition's reshuffle sends the slot cards back to the stock.
    void ReturnSlotsForReshuffle();

    // The undo of a deal: the given cards (as the deal returned them) that
    // still lie on top of a slot are taken back to the stock on the next
    // event 16, newest first.
    void SetDealToUndo(const std::vector<gcCard*>& dealt);
    // The undo of a take that found the stock empty and was followed by a
    // re-deal: the cards that re-deal took fly back to the slots they
    // came from, in their order, and the re-deal is given back.
    void UndoEmptyTake();

    bool OnClick(int32_t button);
    bool OnHover();
    void Update();
    void Draw();
    void RestoreResources();
    void ReleaseResources();

    void SetAddDeckLocked(bool locked) { addDeckLocked_ = locked; }
    bool IsAddDeckLocked() const { return addDeckLocked_; }
    // The level controller's "level running" flag, set through the board.
    void SetLevelRunning(bool running) { levelRunning_ = running; }
    bool IsLevelRunning() const { return levelRunning_; }
    // Whether a card flies within the table's piles (checked without
    // running any completion).
    bool HasFlightsRunning() const;
    // Cancels the card's flights in every pile's flight group that tracks
    // it (a card called back while it flies onto or off a pile).
    void CancelFlyingCard(gcCard* card);
    // Empties every pile's flight group.
    void EmptyFlightGroups();

    int32_t GetDealsUsed() const { return dealsUsed_; }
    int32_t GetRedealLimit() const { return redealLimit_; }
    std::vector<gcCard*> GetSlotTopCards() const;
    gcCard* GetFirstSlotTopCard() const;
    // The counter's text: the stock's cards in the chain edition, else
    // the re-deals left.
    std::wstring GetLabelText() const;
    // The icons shown on the empty stock (re-deals left, none left) and the
    // counter beside it; null until the settings are read.
    KEL::KC_GUI_ROOT* GetShuffleGui() const { return guiShuffle_.get(); }
    KEL::KC_GUI_ROOT* GetFinishGui() const { return guiFinish_.get(); }
    KEL::KC_GUI_WLABEL* GetLabel() const { return label_.get(); }

    gcPile& GetStock() { return stock_; }
    gcPile& GetAbyss() { return abyss_; }
    gcPile& GetSlotTemplate() { return slotTemplate_; }
    size_t GetSlotCount() const { return slots_.size(); }
    gcPile& GetSlot(size_t i) { return *slots_[i]; }
    const std::vector<gcPile*>& GetDrawOrder() const { return drawOrder_; }
    const KEL::KS_VEC2f& GetRowCentre() const { return pos_; }
    const KEL::KS_VEC2f& GetOffsetSlots() const { return offsetSlots_; }
    const KEL::KS_VEC2f& GetOffsetBetweenSlots() const { return offsetBetweenSlots_; }

    // The slot count a player's counter asks for in this edition.
    static int32_t SlotCountFor(int32_t wanted);

private:
    // What a re-deal took from each slot, bottom first, so its undo can
    // put it back.
    struct RedealRecord {
        std::vector<std::vector<gcPile::Entry>> slots;
    };

    void OnPairRemoved(gcCard* a, gcCard* b);
    void OnPairRestored(gcCard* a, gcCard* b);
    void OnChainCardRemoved(gcCard* card);
    void OnChainCardRestored(gcCard* card);
    void OnPropertyChanged(const std::string& key, const KEL::gPlist& values);
    void OnDealUndone();
    static void OnSlotsReturned(void* table);

    bool ReturnSlotsToStock();
    void SetSlotCount(int32_t count);
    void RemoveLastSlot();
    void LayOutRow();
    void RebuildDrawOrder();
    void SortDrawOrder();
    void UpdateLabel();
    std::unique_ptr<KEL::KC_GUI_ROOT> LoadStockGui(const pugi::xml_node& node);
    void PostPlain(int32_t id, bool queued) const;
    gcPile* FindSlotHolding(const gcCard* card);

    KEL::gListener listener_;
    gcDeck* deck_;
    bool addDeckLocked_ = false;
    bool levelRunning_ = false;
    int32_t redealLimit_ = 1;
    KEL::KS_VEC2f offsetSlots_;
    KEL::KS_VEC2f offsetBetweenSlots_;
    KEL::KS_VEC2f pos_;
    int32_t dealsUsed_ = 1;
    gcPile stock_{"deck"};
    gcPile abyss_{"abyss"};
    gcPile slotTemplate_{"add"};
    std::vector<std::unique_ptr<gcPile>> slots_;
    std::vector<gcPile*> drawOrder_;
    std::unique_ptr<KEL::KC_GUI_ROOT> guiShuffle_;
    std::unique_ptr<KEL::KC_GUI_ROOT> guiFinish_;
    std::unique_ptr<KEL::KC_GUI_WLABEL> label_;
    std::deque<int32_t> presetValues_;
    std::vector<gcCard*> dealToUndo_;
    std::vector<RedealRecord> redeals_;
};
