#pragma once
// A flight group: waits for a set of cards to land and then calls its
// completion. Each batch of flights sets the completion and queues one
// landing handler, which every card that lands calls until the group runs
// its completion.
//
//     queue.SetHandlers(this, &OnAllLanded, {this, &OnCardLanded});
//     flight.SetFromTo(card->GetTransform(), target);
//     queue.Add(card, flight);
//     ...
//     if (queue.Poll())   // idle: the completion (if any) has run
//
// A completion drops every landing handler queued before it, so a batch
// that queued several handlers leaves none behind for the next batch. A
// card whose flights are cancelled (Cancel) leaves the group without any
// handler being called.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class gcCard;
class gcFlyProperty;

class gcFlyQueue {
public:
    using Completion = void (*)(void* user);
    struct Landing {
        void* user = nullptr;
        void (*function)(void* user, gcCard* card) = nullptr;
    };

    gcFlyQueue() = default;

    // The completion becomes (user, completion) (none when null); the
    // landing handler, which may be empty, is queued.
    void SetHandlers(void* user, Completion completion, const Landing& landing);
    // The card flies with the flight's from and to; its landing comes back
    // to this group.
    void Add(gcCard* card, const gcFlyProperty& flight);

    // False while a card is in flight; otherwise the completion runs (when
    // set) and the handlers queued before it are dropped; true.
    bool Poll();
    // Whether a card of the group is still in flight; runs nothing.
    bool HasCardsInFlight() const { return !cards_.empty(); }
    bool IsTracking(const gcCard* card) const;

    // Empties the handler queue and clears the completion; cards in flight
    // stay tracked.
    void Reset();
    // Only the completion is cleared (a completion that is done may clear
    // itself, so later polls do not run it again).
    void ClearCompletion() { completion_ = nullptr; }
    // Forgets the cards in flight (they keep flying).
    void ClearCards();
    // Reset and ClearCards: the group as new.
    void Empty();
    // The card's flights are cancelled and it leaves the group; no handler
    // runs. When no card is left in flight, the landing handlers queued so
    // far are dropped: their batches will never land. False when the group
    // did not track it (its flights are then left alone).
    bool Cancel(gcCard* card);
    // The card leaves the group without its flights being touched.
    bool Forget(gcCard* card);

    const std::vector<gcCard*>& GetCards() const { return cards_; }
    size_t GetHandlerCount() const { return landings_.size(); }
    bool HasCompletion() const { return completion_ != nullptr; }

private:
    static void OnLanded(void* group, gcCard* card);
    void Landed(gcCard* card);
    void Complete();

    void* user_ = nullptr;
    Completion completion_ = nullptr;
    std::deque<Landing> landings_;
    std::vector<gcCard*> cards_;
};
