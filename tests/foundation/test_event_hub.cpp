// The event hub: delivery order, queueing, nesting, listeners joining and
// leaving during deliveries, the typed deliveries and mismatched handlers.
#include "engine/foundation/core/EventHub.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace KEL;

namespace {

// The values' types belong to other layers; the hub only passes their
// addresses along, so stand-in addresses do.
alignas(8) char gStorage[8];
// The result is compared by address and never read through. Tests use n = 1 and 2, which keeps
// cards apart from the plist, step and trophy at offsets 4, 5 and 6; n must stay below 8, the size
// of the storage.
gcCard* FakeCard(int n)
{
    return reinterpret_cast<gcCard*>(&gStorage[n]);
}
const gPlist& FakePlist()
{
    return *reinterpret_cast<const gPlist*>(&gStorage[4]);
}
KCTutorialStep* FakeStep()
{
    return reinterpret_cast<KCTutorialStep*>(&gStorage[5]);
}
G_TROPHY* FakeTrophy()
{
    return reinterpret_cast<G_TROPHY*>(&gStorage[6]);
}

using Log = std::vector<std::string>;

// A listener that writes "<name>:<id>" for a fixed set of ids, through
// member handlers.
class IdRecorder : public gListener {
public:
    // A template argument has to be a constant, so the switch maps the run-time id to its On<Id>.
    // A test that needs another id has to add a case here, otherwise the constructor records a
    // failure. The handlers keep this object's address, so a recorder must stay where it was
    // built.
    IdRecorder(std::string name, Log& log, std::initializer_list<int32_t> ids) : name_(std::move(name)), log_(log)
    {
        for (int32_t id : ids) {
            switch (id) {
            case 1: AddMethodHandler<&IdRecorder::On<1>>(id, this); break;
            case 2: AddMethodHandler<&IdRecorder::On<2>>(id, this); break;
            case 3: AddMethodHandler<&IdRecorder::On<3>>(id, this); break;
            case 11: AddMethodHandler<&IdRecorder::On<11>>(id, this); break;
            case 12: AddMethodHandler<&IdRecorder::On<12>>(id, this); break;
            case 13: AddMethodHandler<&IdRecorder::On<13>>(id, this); break;
            default: ADD_FAILURE() << "no handler for " << id;
            }
        }
    }
    // Runs after the log entry is written, so whatever it posts is logged behind the entry that
    // caused it. Left empty, the recorder just logs.
    std::function<void(int32_t)> action;

private:
    template <int32_t Id>
    void On()
    {
        log_.push_back(name_ + ":" + std::to_string(Id));
        if (action) {
            // The action may destroy this recorder, and the member function object with it, while
            // it is still running. The local copy keeps the callable alive until it returns, and
            // no member may be touched after that call.
            auto copy = action;
            copy(Id);
        }
    }
    std::string name_;
    // Shared by the recorders of a test, which makes the order between listeners visible. The log
    // must outlive them, so tests declare it first.
    Log& log_;
};

} // namespace

// With false, Post calls the handlers before it returns; with true it stores the id. The flush
// goes id by id in queue order and, within an id, listener by listener in registration order: 13
// reaches a and b, then 11 reaches a and c.
TEST(KCEventHub, DeliversInRegistrationOrderAtOnceOrQueued)
{
    Log log;
    KCEventHub hub;
    IdRecorder a("a", log, {11, 13}), b("b", log, {13}), c("c", log, {11});
    hub.AddListener(&a);
    hub.AddListener(&b);
    hub.AddListener(&c);
    hub.AddListener(&a); // already registered: nothing changes
    EXPECT_EQ(hub.GetListenerCount(), 3u);

    hub.Post(kEventLevelStarted, false);
    EXPECT_EQ(log, (Log{"a:11", "c:11"}));
    log.clear();
    hub.Post(kEventLevelComplete, false); // nobody handles 15
    EXPECT_TRUE(log.empty());

    hub.Post(13, true);
    hub.Post(11, true);
    EXPECT_TRUE(log.empty()) << "queued ids wait for the flush";
    EXPECT_EQ(hub.GetQueue(), (std::vector<int32_t>{13, 11}));
    hub.FlushQueue();
    EXPECT_EQ(log, (Log{"a:13", "b:13", "a:11", "c:11"}));
    EXPECT_TRUE(hub.GetQueue().empty());
    EXPECT_FALSE(hub.IsDispatching());

    log.clear();
    hub.FlushQueue(); // an empty queue calls nothing
    EXPECT_TRUE(log.empty());
}

// The queue starts as 11, 13. Handling 11 appends 12 behind 13, and the running flush goes on
// until the queue is empty, hence 11, 13, 12. The inner FlushQueue call returns without
// delivering, or 13 and 12 would be logged twice or out of turn.
TEST(KCEventHub, IdsQueuedDuringAFlushArriveInTheSameFlush)
{
    Log log;
    KCEventHub hub;
    IdRecorder a("a", log, {11, 12, 13});
    a.action = [&](int32_t id) {
        // Without this test the delivery of 12 would queue 12 again and the flush would never end.
        if (id == 11) {
            hub.Post(12, true);
            hub.FlushQueue(); // a flush inside the flush delivers nothing twice
        }
    };
    hub.AddListener(&a);
    hub.Post(11, true);
    hub.Post(13, true);
    hub.FlushQueue();
    EXPECT_EQ(log, (Log{"a:11", "a:13", "a:12"}));
    EXPECT_TRUE(hub.GetQueue().empty());
}

TEST(KCEventHub, FirstHandlerForAnIdStays)
{
    Log log;
    KCEventHub hub;
    gListener listener;
    // The unary plus turns the captureless lambda into a plain function pointer. The log's address
    // is handed back to the handler as its untyped first argument, so the cast inside must name
    // the same type.
    EXPECT_TRUE(listener.AddHandler(7, &log, +[](void* o) { static_cast<Log*>(o)->push_back("first"); }));
    EXPECT_FALSE(listener.AddHandler(7, &log, +[](void* o) { static_cast<Log*>(o)->push_back("second"); }));
    hub.AddListener(&listener);
    hub.Post(7, false);
    EXPECT_EQ(log, (Log{"first"}));

    // The iterator is filled in when the lookup succeeds, so it is read after the first call and
    // left alone after the failed one.
    gListener::HandlerMap::const_iterator at;
    EXPECT_TRUE(listener.FindHandler(7, at));
    EXPECT_EQ(at->first, 7);
    EXPECT_FALSE(listener.FindHandler(8, at));
    // Invoke goes straight to the listener's own handler without the hub, which adds the second
    // "first". For 8, which has no handler, it does nothing.
    listener.Invoke(7);
    listener.Invoke(8);
    EXPECT_EQ(log, (Log{"first", "first"}));
}

TEST(KCEventHub, ListenersAddedDuringADeliveryJoinAfterIt)
{
    Log log;
    KCEventHub hub;
    IdRecorder a("a", log, {1}), late("late", log, {1}), c("c", log, {1});
    hub.AddListener(&a);
    hub.AddListener(&c);
    a.action = [&](int32_t) {
        hub.AddListener(&late);
        hub.AddListener(&late); // pending already: not twice
        hub.AddListener(&c);    // registered already: nothing
        // A listener waiting to join does not count as registered yet, even though a second
        // AddListener already recognises it.
        EXPECT_FALSE(hub.IsRegistered(&late));
    };
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"a:1", "c:1"})) << "the new listener does not hear the event that added it";
    // The waiting listener has joined by the time Post returns. It goes to the end of the order,
    // behind c, as the second post shows.
    EXPECT_TRUE(hub.IsRegistered(&late));
    EXPECT_EQ(hub.GetListenerCount(), 3u);

    log.clear();
    a.action = nullptr;
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"a:1", "c:1", "late:1"}));
}

// Event 1 reaches a, whose action posts 2 at once. That inner delivery walks a and b completely
// before the outer walk goes on to b with 1. The action also runs for 2, and its id test stops it
// from posting again.
TEST(KCEventHub, NestedDeliveryRunsToItsEndFirst)
{
    Log log;
    KCEventHub hub;
    IdRecorder a("a", log, {1, 2}), b("b", log, {1, 2});
    bool dispatchingAfterNested = false;
    a.action = [&](int32_t id) {
        if (id == 1) {
            hub.Post(2, false);
            // Read after the inner delivery has ended but inside the outer one. A plain flag
            // cleared by the inner delivery would already be false here, so the hub has to keep
            // track of the nesting.
            dispatchingAfterNested = hub.IsDispatching();
        }
    };
    hub.AddListener(&a);
    hub.AddListener(&b);
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"a:1", "a:2", "b:2", "b:1"}));
    EXPECT_TRUE(dispatchingAfterNested) << "the outer delivery is still running";
    EXPECT_FALSE(hub.IsDispatching());
}

// The new listener handles 1, the event of the outer walk, but is added while 2 is delivered
// inside it. If it joined when the inner delivery ended, the outer walk could still reach it and
// log "late:1" after "d:1".
TEST(KCEventHub, AdditionsInANestedDeliveryWaitForTheOutermost)
{
    Log log;
    KCEventHub hub;
    IdRecorder a("a", log, {1}), b("b", log, {2}), d("d", log, {1}), late("late", log, {1});
    a.action = [&](int32_t) { hub.Post(2, false); };
    b.action = [&](int32_t) { hub.AddListener(&late); };
    hub.AddListener(&a);
    hub.AddListener(&b);
    hub.AddListener(&d);
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"a:1", "b:2", "d:1"}));
    EXPECT_TRUE(hub.IsRegistered(&late));

    // The same inside a flush: the flush is one delivery.
    log.clear();
    // In this round late is a full member and hears 1, while later is added during the flush and
    // stays out of the log. The nested post of 2 is still delivered at once, which puts "b:2"
    // ahead of "d:1".
    IdRecorder later("later", log, {1});
    b.action = [&](int32_t) { hub.AddListener(&later); };
    hub.Post(1, true);
    hub.FlushQueue();
    EXPECT_EQ(log, (Log{"a:1", "b:2", "d:1", "late:1"}));
    EXPECT_TRUE(hub.IsRegistered(&later));
}

TEST(KCEventHub, RemovedAndDestroyedListenersAreNotReached)
{
    Log log;
    KCEventHub hub;
    // The list type is spelled out because make_unique cannot deduce a braced list.
    auto first = std::make_unique<IdRecorder>("first", log, std::initializer_list<int32_t>{1});
    auto victim = std::make_unique<IdRecorder>("victim", log, std::initializer_list<int32_t>{1});
    auto self = std::make_unique<IdRecorder>("self", log, std::initializer_list<int32_t>{1});
    IdRecorder last("last", log, {1});
    hub.AddListener(first.get());
    hub.AddListener(self.get());
    hub.AddListener(victim.get());
    hub.AddListener(&last);

    // One listener destroys a later one, another destroys itself, both in
    // the middle of the walk.
    first->action = [&](int32_t) { victim.reset(); };
    // The order is first, self, victim, last. The walk must step over the entry destroyed ahead of
    // it, survive the loss of the one it is calling, and still reach last; two of four remain.
    self->action = [&](int32_t) { self.reset(); };
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"first:1", "self:1", "last:1"}));
    EXPECT_EQ(hub.GetListenerCount(), 2u);

    log.clear();
    first->action = nullptr;
    // Removal leaves the listener alive and clears its link to the hub, so it could be added
    // again.
    hub.RemoveListener(first.get());
    EXPECT_EQ(first->GetHub(), nullptr);
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"last:1"}));
    hub.RemoveListener(first.get()); // not registered: nothing
    EXPECT_EQ(hub.GetListenerCount(), 1u);

    // Leaving the hub by going out of scope.
    {
        // Its destructor takes it out of the hub. If the hub kept the pointer, the next Post would
        // call into a dead stack object.
        IdRecorder brief("brief", log, {1});
        hub.AddListener(&brief);
        EXPECT_EQ(brief.GetHub(), &hub);
    }
    log.clear();
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"last:1"}));
}

// A removal takes effect at once, while an addition waits for the end of the delivery. So pending
// is dropped before it ever joins, and a, removed and added again, comes back behind b: the next
// post logs b before a.
TEST(KCEventHub, RemovalsAndAdditionsDuringADeliveryCombine)
{
    Log log;
    KCEventHub hub;
    IdRecorder a("a", log, {1}), b("b", log, {1}), pending("pending", log, {1});
    hub.AddListener(&a);
    hub.AddListener(&b);
    a.action = [&](int32_t) {
        hub.AddListener(&pending);
        hub.RemoveListener(&pending); // leaves before it joined
        hub.RemoveListener(&a);       // leaves, then comes back at the end
        hub.AddListener(&a);
    };
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"a:1", "b:1"}));
    EXPECT_FALSE(hub.IsRegistered(&pending));
    EXPECT_EQ(pending.GetHub(), nullptr);

    log.clear();
    a.action = nullptr;
    hub.Post(1, false);
    EXPECT_EQ(log, (Log{"b:1", "a:1"}));
}

// The link between hub and listener is cut from whichever side ends first. Here the listener
// outlives the hub, so the hub has to clear the listener's pointer when it is destroyed.
TEST(KCEventHub, HubAndListenerLifetimes)
{
    Log log;
    IdRecorder outlives("outlives", log, {1});
    {
        KCEventHub hub;
        hub.AddListener(&outlives);
    }
    EXPECT_EQ(outlives.GetHub(), nullptr) << "a hub that is gone forgets its listeners";

    // A listener belongs to one hub; adding it to another moves it.
    KCEventHub one, two;
    one.AddListener(&outlives);
    two.AddListener(&outlives);
    EXPECT_FALSE(one.IsRegistered(&outlives));
    EXPECT_TRUE(two.IsRegistered(&outlives));
    one.Post(1, false);
    EXPECT_TRUE(log.empty());
    two.Post(1, false);
    EXPECT_EQ(log, (Log{"outlives:1"}));
}

namespace {
struct Typed : gListener {
    mutable Log log;
    void Plist(const std::string& key, const gPlist& plist)
    {
        log.push_back("plist " + key + (&plist == &FakePlist() ? " ok" : " wrong"));
    }
    void Step(KCTutorialStep* step) { log.push_back(step == FakeStep() ? "step ok" : "step wrong"); }
    // A null list is a legal value and is logged differently from an empty one, which would give
    // "ints 0".
    void Ints(const std::vector<int32_t>* values)
    {
        log.push_back(values == nullptr ? "ints absent" : "ints " + std::to_string(values->size()));
    }
    void Card(gcCard* card) { log.push_back(card == FakeCard(1) ? "card ok" : "card wrong"); }
    void Pair(gcCard* a, gcCard* b)
    {
        log.push_back(a == FakeCard(1) && b == FakeCard(2) ? "pair ok" : "pair wrong");
    }
    void Amount(uint32_t amount) { log.push_back("amount " + std::to_string(amount)); }
    void Trophy(G_TROPHY* trophy) const { log.push_back(trophy == FakeTrophy() ? "trophy ok" : "trophy wrong"); }
};
} // namespace

// Registration takes the argument types from the method's signature, and the matching Dispatch
// call finds the handler by id and type. The log is compared whole, so a delivery that was lost,
// repeated or out of order would fail.
TEST(KCEventHub, TypedDeliveriesPassTheirValuesAtOnce)
{
    Typed typed;
    typed.AddMethodHandler<&Typed::Plist>(kEventPropertyChanged, &typed);
    typed.AddMethodHandler<&Typed::Step>(kEventTutorialStepBegun, &typed);
    typed.AddMethodHandler<&Typed::Ints>(kEventCardsReshuffled, &typed);
    typed.AddMethodHandler<&Typed::Card>(kEventCardSelected, &typed);
    typed.AddMethodHandler<&Typed::Pair>(kEventPairRemoved, &typed);
    typed.AddMethodHandler<&Typed::Amount>(kEventBonusReached, &typed);
    typed.AddMethodHandler<&Typed::Trophy>(40, &typed);
    KCEventHub hub;
    hub.AddListener(&typed);

    const std::vector<int32_t> values{3, 1, 2};
    // The queued flag is ignored: every one of these arrives at once.
    hub.DispatchPlistEvent(kEventPropertyChanged, true, "player_money", FakePlist());
    hub.DispatchStepEvent(kEventTutorialStepBegun, true, FakeStep());
    hub.DispatchIntListEvent(kEventCardsReshuffled, true, nullptr);
    hub.DispatchIntListEvent(kEventCardsReshuffled, false, &values);
    hub.DispatchCardEvent(kEventCardSelected, true, FakeCard(1));
    hub.DispatchCardPairEvent(kEventPairRemoved, true, FakeCard(1), FakeCard(2));
    // This amount does not fit a signed 32-bit number, so a signed step on the way would change
    // the text.
    hub.DispatchUIntEvent(kEventBonusReached, true, 4000000000u);
    hub.DispatchTrophyEvent(40, true, FakeTrophy());
    EXPECT_EQ(typed.log, (Log{"plist player_money ok", "step ok", "ints absent", "ints 3", "card ok", "pair ok",
                              "amount 4000000000", "trophy ok"}));
    EXPECT_TRUE(hub.GetQueue().empty());
}

// Three listeners store different closures under the same id. The pair delivery passes over the
// one-card closure and the one without a function, then calls the third. The same id sent as a
// one-card event reaches the first listener instead.
TEST(KCEventHub, HandlersOfAnotherSignatureAreSkipped)
{
    Log log;
    KCEventHub hub;
    // The first listener stores a one-card handler under the pair event.
    gListener wrong;
    wrong.AddHandler(kEventPairRemoved, &log, +[](void* o, gcCard*) { static_cast<Log*>(o)->push_back("wrong"); });
    gListener empty;
    // The type matches but the function pointer is null, so the hub has to test the pointer before
    // calling.
    empty.AddHandler(kEventPairRemoved, CardPairClosure{&log, nullptr});
    gListener right;
    right.AddHandler(kEventPairRemoved, &log,
                     +[](void* o, gcCard*, gcCard*) { static_cast<Log*>(o)->push_back("right"); });
    hub.AddListener(&wrong);
    hub.AddListener(&empty);
    hub.AddListener(&right);

    hub.DispatchCardPairEvent(kEventPairRemoved, false, FakeCard(1), FakeCard(2));
    EXPECT_EQ(log, (Log{"right"}));
    log.clear();
    hub.Post(kEventPairRemoved, false); // plain: every stored closure mismatches
    hub.DispatchCardEvent(kEventPairRemoved, false, FakeCard(1));
    EXPECT_EQ(log, (Log{"wrong"}));

    // TakeClosure needs both a handler under the id and the requested closure type. The second
    // call fails on the type, the third because this listener has nothing under that id.
    CardClosure taken;
    EXPECT_TRUE(wrong.TakeClosure(kEventPairRemoved, taken));
    CardPairClosure notThere;
    EXPECT_FALSE(wrong.TakeClosure(kEventPairRemoved, notThere));
    EXPECT_FALSE(wrong.TakeClosure(kEventPairFound, notThere));
    EXPECT_FALSE(hub.IsDispatching());
}

namespace {
// A listener that is not the first base: the handler must get the right
// address for the class that declares it.
struct OtherBase {
    virtual ~OtherBase() = default;
    int padding[4] = {};
};
// OtherBase comes first and has data, so the gListener part starts at a later address than the
// object. If the handler were given the listener's address as a Derived, the counter would be
// changed at the wrong place.
struct Derived : OtherBase, gListener {
    int heard = 0;
    void On() { ++heard; }
};
} // namespace

TEST(KCEventHub, MethodHandlersOfALaterBase)
{
    Derived derived;
    derived.AddMethodHandler<&Derived::On>(3, &derived);
    KCEventHub hub;
    hub.AddListener(&derived);
    hub.Post(3, false);
    EXPECT_EQ(derived.heard, 1);
}
