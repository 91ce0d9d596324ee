#pragma once
// The event hub: game objects tell each other what happened by a small
// integer id, optionally with values. Every registered listener that holds
// a handler for the id is called, in registration order. Plain events are
// delivered at once or queued until the next flush; events with values are
// always delivered at once.
//
// Listener lifetime: a listener can leave the hub (KCEventHub::RemoveListener)
// and leaves it by itself when destroyed, also in the middle of a delivery;
// no delivery reaches it afterwards. Listeners added during a delivery join
// when the outermost running delivery has ended.
#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class gcCard;

namespace KEL {

class gPlist;
class KCTutorialStep;
class G_TROPHY;
class KCEventHub;

// One numbering for the whole game. Ids 10 and 32 are not used.
enum EventId : int32_t {
    kEventSoundVolumeChanged = 0,
    kEventMusicVolumeChanged = 1,
    kEventFullscreenChanged = 2,
    kEventCursorChanged = 3,
    kEventCardBackChanged = 4,
    kEventCardFacesChanged = 5,
    kEventTutorialStepBegun = 6,     // step
    kEventTutorialStepCancelled = 7, // step
    kEventTutorialStepCompleted = 8, // step
    kEventTutorialFinished = 9,
    kEventLevelStarted = 11,
    kEventLevelOpened = 12,          // the level's cards have flown in
    kEventLevelShown = 13,           // cards flown in after a start or a reshuffle
    kEventChainCardRemovedCheck = 14, // chain edition: check for completion
    kEventLevelComplete = 15,
    kEventAddDeckDealUndone = 16,
    kEventAddDeckEmpty = 17,
    kEventPropertyChanged = 18,      // key, dictionary
    kEventNextLevel = 19,
    kEventClickOnNoCard = 20,
    kEventBonusReached = 21,         // amount
    kEventCardBackInPlace = 22,      // card
    kEventCardsReshuffled = 23,      // values (absent on a reshuffle, the old ones on its undo)
    kEventJokerUsed = 24,
    kEventAddDeckDealBegins = 25,
    kEventAddDeckDealDone = 26,
    kEventCardSelected = 27,         // card
    kEventPairFound = 28,            // card, card
    kEventPairRemoved = 29,          // card, card
    kEventPairRestored = 30,         // card, card
    kEventChainCardRestored = 31,    // card
    kEventChainCardClicked = 33,     // card
    kEventChainMatchFound = 34,      // card
    kEventChainCardRemoved = 35,     // card
};

// A listening object and a free function that takes it first, then the
// event's values. A closure without a function is skipped.
template <typename Signature>
struct Closure;

template <typename... Values>
struct Closure<void(Values...)> {
    using Function = void (*)(void* object, Values... values);
    void* object = nullptr;
    Function function = nullptr;
};

// The signatures the hub delivers, one per delivery operation.
using PlainClosure = Closure<void()>;
using PlistClosure = Closure<void(const std::string& key, const gPlist& plist)>;
using StepClosure = Closure<void(KCTutorialStep* step)>;
using IntListClosure = Closure<void(const std::vector<int32_t>* values)>; // null when absent
using CardClosure = Closure<void(gcCard* card)>;
using CardPairClosure = Closure<void(gcCard* first, gcCard* second)>;
using UIntClosure = Closure<void(uint32_t amount)>;
using TrophyClosure = Closure<void(G_TROPHY* trophy)>;

template <typename Signature>
inline constexpr bool kIsEventSignature = false;
template <> inline constexpr bool kIsEventSignature<void()> = true;
template <> inline constexpr bool kIsEventSignature<void(const std::string&, const gPlist&)> = true;
template <> inline constexpr bool kIsEventSignature<void(KCTutorialStep*)> = true;
template <> inline constexpr bool kIsEventSignature<void(const std::vector<int32_t>*)> = true;
template <> inline constexpr bool kIsEventSignature<void(gcCard*)> = true;
template <> inline constexpr bool kIsEventSignature<void(gcCard*, gcCard*)> = true;
template <> inline constexpr bool kIsEventSignature<void(uint32_t)> = true;
template <> inline constexpr bool kIsEventSignature<void(G_TROPHY*)> = true;

namespace EventDetail {
// Calls a member function through a closure's free function.
template <auto Method>
struct MethodThunk;
template <typename T, typename... Values, void (T::*Method)(Values...)>
struct MethodThunk<Method> {
    using Class = T;
    using Signature = void(Values...);
    static void Call(void* object, Values... values) { (static_cast<T*>(object)->*Method)(values...); }
};
template <typename T, typename... Values, void (T::*Method)(Values...) const>
struct MethodThunk<Method> {
    using Class = T;
    using Signature = void(Values...);
    static void Call(void* object, Values... values) { (static_cast<const T*>(object)->*Method)(values...); }
};
} // namespace EventDetail

// An event listener: event id -> the closure that handles it. A listening
// class derives from it (or holds one), fills it in its constructor and
// registers with the hub once.
class gListener {
public:
    using HandlerMap = std::map<int32_t, boost::any>;

    gListener() = default;
    gListener(const gListener&) = delete;
    gListener& operator=(const gListener&) = delete;
    // Leaves the hub it registered with.
    ~gListener();

    // Stores a handler for the id unless the id has one already (the first
    // handler stays). Returns whether it was stored. Only the signatures the
    // hub delivers compile.
    template <typename Signature>
    bool AddHandler(int32_t id, const Closure<Signature>& closure)
    {
        static_assert(kIsEventSignature<Signature>, "the hub delivers no event with this signature");
        return handlers_.emplace(id, boost::any(closure)).second;
    }
    template <typename... Values>
    bool AddHandler(int32_t id, void* object, void (*function)(void*, Values...))
    {
        return AddHandler(id, Closure<void(Values...)>{object, function});
    }
    // A member function as handler: AddMethodHandler<&Game::OnLevelStarted>(id, this).
    template <auto Method, typename T>
    bool AddMethodHandler(int32_t id, T* object)
    {
        using Thunk = EventDetail::MethodThunk<Method>;
        // Through the class that declares the method, so a base class at
        // an offset gets its own address.
        const auto* target = static_cast<const typename Thunk::Class*>(object);
        void* raw = const_cast<void*>(static_cast<const void*>(target));
        return AddHandler(id, Closure<typename Thunk::Signature>{raw, &Thunk::Call});
    }

    // True, with the map position, when the map holds a handler for the id.
    bool FindHandler(int32_t id, HandlerMap::const_iterator& position) const;
    // The handler of the id taken as the given signature. False when there
    // is none or it was stored under another signature (the "bad cast" of
    // the variant, which the hub skips).
    template <typename Signature>
    bool TakeClosure(int32_t id, Closure<Signature>& closure) const
    {
        HandlerMap::const_iterator position;
        if (!FindHandler(id, position))
            return false;
        const auto* stored = boost::any_cast<Closure<Signature>>(&position->second);
        if (stored == nullptr)
            return false;
        closure = *stored;
        return true;
    }
    // Calls the id's handler as a plain event, when there is one.
    void Invoke(int32_t id) const;

    const HandlerMap& GetHandlers() const { return handlers_; }
    KCEventHub* GetHub() const { return hub_; }

private:
    friend class KCEventHub;
    HandlerMap handlers_;
    KCEventHub* hub_ = nullptr; // the hub this listener is registered with
};

class KCEventHub {
public:
    KCEventHub() = default;
    KCEventHub(const KCEventHub&) = delete;
    KCEventHub& operator=(const KCEventHub&) = delete;
    // Forgets its listeners (they are not owned), so their destructors do
    // not reach back into a hub that is gone.
    ~KCEventHub();

    // Registers a listener once; a second add, also during a delivery,
    // changes nothing. During a delivery it joins when the outermost one
    // ends. A listener registered with another hub leaves that one first.
    void AddListener(gListener* listener);
    // Takes a listener out. During a delivery it is skipped from then on
    // and leaves the list when the outermost delivery ends.
    void RemoveListener(gListener* listener);

    // A plain event: queued until the next flush, or delivered at once.
    void Post(int32_t id, bool queued);
    // Delivers every queued id, also those queued by handlers during the
    // flush (after the ones before them), then empties the queue. A flush
    // asked for while one runs does nothing: the running one delivers all.
    void FlushQueue();
    // Applies the additions and removals made during deliveries; does
    // nothing while a delivery runs (each delivery calls it at its end).
    void ApplyPending();

    // Events with values; `queued` is ignored, these deliver at once.
    void DispatchPlistEvent(int32_t id, bool queued, const std::string& key, const gPlist& plist);
    void DispatchStepEvent(int32_t id, bool queued, KCTutorialStep* step);
    void DispatchIntListEvent(int32_t id, bool queued, const std::vector<int32_t>* values);
    void DispatchCardEvent(int32_t id, bool queued, gcCard* card);
    void DispatchCardPairEvent(int32_t id, bool queued, gcCard* first, gcCard* second);
    void DispatchUIntEvent(int32_t id, bool queued, uint32_t amount);
    void DispatchTrophyEvent(int32_t id, bool queued, G_TROPHY* trophy);

    bool IsDispatching() const { return depth_ > 0; }
    // Listeners that deliveries reach now (pending additions not counted).
    size_t GetListenerCount() const;
    bool IsRegistered(const gListener* listener) const;
    const std::vector<int32_t>& GetQueue() const { return queue_; }

private:
    class DeliveryScope;
    class FlushScope;
    template <typename Signature, typename... Values>
    void Deliver(int32_t id, const Values&... values);
    void DeliverPlain(int32_t id);
    void EndDelivery();

    std::vector<int32_t> queue_;
    // Registration order. A listener removed during a delivery leaves a
    // null entry, so positions stay put while the walk runs.
    std::vector<gListener*> listeners_;
    int depth_ = 0; // running deliveries, nested ones included
    bool flushing_ = false;
    bool hasRemovals_ = false;
    std::vector<gListener*> pendingAdditions_;
};

} // namespace KEL
