/*
 * Delivers events by walking the listener list and calling the closure each listener stores for
 * the id. Post, FlushQueue and the Dispatch methods all end in Deliver, which counts itself in
 * depth_. While that count is above zero the list keeps its length: a removal nulls its entry and
 * an addition waits in pendingAdditions_, until the outermost scope ends and ApplyPending settles
 * both. Hub and listener point at each other without ownership, so whichever is destroyed first
 * has to clear the link.
 */
#include "engine/foundation/core/EventHub.h"

#include <algorithm>

namespace KEL {

// ---------------------------------------------------------------------------
// gListener
// ---------------------------------------------------------------------------

gListener::~gListener()
{
    if (hub_ != nullptr)
        hub_->RemoveListener(this);
}

bool gListener::FindHandler(int32_t id, HandlerMap::const_iterator& position) const
{
    position = handlers_.find(id);
    return position != handlers_.end();
}

void gListener::Invoke(int32_t id) const
{
    PlainClosure closure;
    // A handler stored with a signature that takes values fails TakeClosure, so nothing is called
    // for it here.
    if (TakeClosure(id, closure) && closure.function != nullptr)
        closure.function(closure.object);
}

// ---------------------------------------------------------------------------
// KCEventHub
// ---------------------------------------------------------------------------

// Counts one running delivery; the outermost one applies the pending
// changes when it ends, also when a handler throws.
class KCEventHub::DeliveryScope {
public:
    explicit DeliveryScope(KCEventHub& hub) : hub_(hub) { ++hub_.depth_; }
    ~DeliveryScope() { hub_.EndDelivery(); }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    KCEventHub& hub_;
};

// Marks a flush as running and empties the queue when it ends. If a handler throws, the ids still
// waiting behind it are dropped too.
class KCEventHub::FlushScope {
public:
    explicit FlushScope(KCEventHub& hub) : hub_(hub) { hub_.flushing_ = true; }
    ~FlushScope()
    {
        hub_.flushing_ = false;
        hub_.queue_.clear();
    }
    FlushScope(const FlushScope&) = delete;
    FlushScope& operator=(const FlushScope&) = delete;

private:
    KCEventHub& hub_;
};

KCEventHub::~KCEventHub()
{
    for (gListener* listener : listeners_) {
        if (listener != nullptr && listener->hub_ == this)
            listener->hub_ = nullptr;
    }
    // Listeners still waiting to join already carry this hub's address, so they need the same
    // reset as the registered ones.
    for (gListener* listener : pendingAdditions_) {
        if (listener->hub_ == this)
            listener->hub_ = nullptr;
    }
}

void KCEventHub::AddListener(gListener* listener)
{
    if (listener == nullptr || IsRegistered(listener))
        return;
    if (std::find(pendingAdditions_.begin(), pendingAdditions_.end(), listener) != pendingAdditions_.end())
        return;
    // The old hub's RemoveListener sets hub_ to null, so this has to come before the new hub is
    // stored.
    if (listener->hub_ != nullptr && listener->hub_ != this)
        listener->hub_->RemoveListener(listener);
    listener->hub_ = this;
    // Deliver re-reads the list size at each step, so appending directly would let the running
    // event reach the newcomer.
    if (IsDispatching())
        pendingAdditions_.push_back(listener);
    else
        listeners_.push_back(listener);
}

void KCEventHub::RemoveListener(gListener* listener)
{
    if (listener == nullptr)
        return;
    // A listener added and removed within one delivery is found only here. One removed and added
    // again moves to the end: with A, B, C registered, B's entry becomes null, B waits as an
    // addition, and the final order is A, C, B.
    pendingAdditions_.erase(std::remove(pendingAdditions_.begin(), pendingAdditions_.end(), listener),
                            pendingAdditions_.end());
    auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found != listeners_.end()) {
        if (IsDispatching()) {
            *found = nullptr; // the running walk keeps its positions
            hasRemovals_ = true;
        } else {
            listeners_.erase(found);
        }
    }
    // The link is cleared only when it points here, so a call on the wrong hub leaves the real
    // registration intact.
    if (listener->hub_ == this)
        listener->hub_ = nullptr;
}

size_t KCEventHub::GetListenerCount() const
{
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const gListener* l) { return l != nullptr; }));
}

bool KCEventHub::IsRegistered(const gListener* listener) const
{
    return listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void KCEventHub::ApplyPending()
{
    // A nested delivery ends with depth_ still at 1 or more and returns here, since an outer walk
    // is still using positions in the list.
    if (IsDispatching())
        return;
    if (hasRemovals_) {
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
        hasRemovals_ = false;
    }
    listeners_.insert(listeners_.end(), pendingAdditions_.begin(), pendingAdditions_.end());
    pendingAdditions_.clear();
}

void KCEventHub::EndDelivery()
{
    // The count must drop first, or ApplyPending would still see a running delivery and leave the
    // changes waiting.
    --depth_;
    ApplyPending();
}

// The walk goes by position and re-reads the count before each step. A
// handler stored under another signature than this delivery's is skipped.
template <typename Signature, typename... Values>
void KCEventHub::Deliver(int32_t id, const Values&... values)
{
    DeliveryScope scope(*this);
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const gListener* listener = listeners_[i];
        if (listener == nullptr)
            continue;
        // The closure is copied out of the listener's map, so a handler may destroy its own
        // listener without invalidating the closure being called.
        Closure<Signature> closure;
        if (listener->TakeClosure(id, closure) && closure.function != nullptr)
            closure.function(closure.object, values...);
    }
}

void KCEventHub::DeliverPlain(int32_t id)
{
    Deliver<void()>(id);
}

void KCEventHub::Post(int32_t id, bool queued)
{
    if (queued)
        queue_.push_back(id);
    else
        DeliverPlain(id);
}

// The outer DeliveryScope keeps depth_ above zero for the whole flush, so a listener added by the
// first id's handler misses the later queued ids as well. It is destroyed before FlushScope, so
// pending changes are applied before the queue is cleared.
void KCEventHub::FlushQueue()
{
    if (queue_.empty() || flushing_)
        return;
    FlushScope flush(*this);
    DeliveryScope scope(*this);
    // Indexing survives a reallocation when a handler queues more. If the queue holds 19 and its
    // handler queues 11, the loop sees the size grow to 2 and delivers 11 next.
    for (size_t i = 0; i < queue_.size(); ++i)
        DeliverPlain(queue_[i]);
}

void KCEventHub::DispatchPlistEvent(int32_t id, bool, const std::string& key, const gPlist& plist)
{
    // The signature is spelled out because TakeClosure matches the stored type exactly; types
    // deduced from the arguments would lose the references.
    Deliver<void(const std::string&, const gPlist&)>(id, key, plist);
}

void KCEventHub::DispatchStepEvent(int32_t id, bool, KCTutorialStep* step)
{
    Deliver<void(KCTutorialStep*)>(id, step);
}

void KCEventHub::DispatchIntListEvent(int32_t id, bool, const std::vector<int32_t>* values)
{
    Deliver<void(const std::vector<int32_t>*)>(id, values);
}

void KCEventHub::DispatchCardEvent(int32_t id, bool, gcCard* card)
{
    Deliver<void(gcCard*)>(id, card);
}

void KCEventHub::DispatchCardPairEvent(int32_t id, bool, gcCard* first, gcCard* second)
{
    Deliver<void(gcCard*, gcCard*)>(id, first, second);
}

void KCEventHub::DispatchUIntEvent(int32_t id, bool, uint32_t amount)
{
    Deliver<void(uint32_t)>(id, amount);
}

void KCEventHub::DispatchTrophyEvent(int32_t id, bool, G_TROPHY* trophy)
{
    Deliver<void(G_TROPHY*)>(id, trophy);
}

} // namespace KEL
