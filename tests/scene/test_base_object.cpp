// Engine objects in priority lists and queues, and the timer, with the
// frame delta driven by hand.
#include "engine/scene/objects/BaseObject.h"
#include "engine/foundation/core/FrameClock.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace KEL;

namespace {

using KelTest::Join;
using Log = std::vector<std::string>;

// Logs every event as "tag:event" and its deletion as "~tag"; the handler
// decides the result.
struct Probe : KC_BASE {
    // priority is a member of KC_BASE, so it can't go in the initializer list and is assigned in
    // the body.
    Probe(std::string tag_, Log* log_, float priority_ = 0.0f) : tag(std::move(tag_)), log(log_)
    {
        priority = priority_;
    }
    // Deletion writes through the raw log pointer, so the log must still exist when the last probe
    // that uses it is destroyed.
    ~Probe() override { log->push_back(Join({"~", tag})); }

    // The event is logged before the handler runs, so whatever a handler logs itself follows its
    // own "tag:event" entry. Without a handler the result is 0, which keeps the probe in its list.
    int32_t Process(int32_t event, float, float, float, uintptr_t d) override
    {
        log->push_back(Join({tag, ":", std::to_string(event)}));
        lastD = d;
        return onProcess ? onProcess(event) : 0;
    }

    std::string tag;
    Log* log;
    uintptr_t lastD = 0;
    std::function<int32_t(int32_t)> onProcess;
};

// The slots are cast and dereferenced unchecked, so the list may hold nothing but probes and must
// have no empty slot when this is called.
std::vector<std::string> Order(const KC_BASE_LIST& list)
{
    std::vector<std::string> tags;
    for (size_t i = 0; i < list.SlotCount(); ++i)
        tags.push_back(static_cast<Probe*>(list.At(i))->tag);
    return tags;
}

class BaseListTest : public ::testing::Test {
protected:
    void SetUp() override { gFrameDelta = 0.1f; }
    void TearDown() override
    {
        // The probes still in the list log their deletion, so they go here, while the log is
        // certain to exist.
        list.Clear();
        gFrameDelta = 0.0f;
    }
    // The list owns the probe. The returned pointer is for setting handlers and fields, and is
    // valid only until the list deletes the probe.
    Probe* Make(const std::string& tag, float priority = 0.0f)
    {
        auto* probe = new Probe(tag, &log, priority);
        list.Add(probe);
        return probe;
    }
    // Declared before the list, so it is destroyed after it: members go in reverse order.
    Log log;
    KC_BASE_LIST list;
};

} // namespace

TEST(BaseObject, DefaultsAndNamedBotPriority)
{
    Log log;
    Probe probe("p", &log);
    EXPECT_EQ(probe.name, "nonamed");
    EXPECT_EQ(probe.lastName, "nolastname");
    EXPECT_EQ(probe.id, 0x64696F6E);
    // On a little-endian machine the lowest byte, 0x6E, comes first in memory, so the number reads
    // as the characters n, o, i, d.
    EXPECT_EQ(std::memcmp(&probe.id, "noid", 4), 0);
    EXPECT_EQ(probe.updateGroup, 1);
    EXPECT_EQ(probe.drawGroup, 1);
    EXPECT_EQ(std::bit_cast<uint32_t>(kNamedBotPriority), 0x7F7FC99Eu);
    EXPECT_GT(kNamedBotPriority, 3.39e38f);
}

// A pass ticks in the order it finds and sorts only afterwards: 0 then 5 are ticked as added, and
// the second pass is the first to run in the order 5, 0.
TEST_F(BaseListTest, HigherPriorityBehindIsResortedAfterThePass)
{
    Make("low", 0.0f);
    Make("high", 5.0f);
    list.Update();
    EXPECT_EQ(log, (Log{"low:1", "high:1"}));
    EXPECT_EQ(Order(list), (std::vector<std::string>{"high", "low"}));
    log.clear();
    list.Update();
    EXPECT_EQ(log, (Log{"high:1", "low:1"}));
}

TEST_F(BaseListTest, EqualPrioritiesKeepTheirOrder)
{
    Make("a", 2.0f);
    Make("b", 2.0f);
    Make("c", 2.0f);
    // Two passes, so that a swap of equal elements made at the end of the first would show as well
    // as one made by the second.
    list.Update();
    list.Update();
    EXPECT_EQ(Order(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(BaseListTest, FinishedElementIsDeletedAndTheNextStillTicks)
{
    Make("a");
    Make("done")->onProcess = [](int32_t) { return kProcessFinished; };
    Make("c");
    // When "done" is deleted, "c" moves up into its slot. The pass must visit that slot again, or
    // "c" would miss its tick.
    list.Update();
    EXPECT_EQ(log, (Log{"a:1", "done:1", "~done", "c:1"}));
    EXPECT_EQ(Order(list), (std::vector<std::string>{"a", "c"}));
}

TEST_F(BaseListTest, ElementBehindADeletionIsNotComparedWithIt)
{
    // "done" (9) finishes; "mid" (5) moves into its place and must not be
    // compared with it, but "top" (7) after "mid" is: the list re-sorts.
    Make("done", 9.0f)->onProcess = [](int32_t) { return kProcessFinished; };
    Make("mid", 5.0f);
    list.Update();
    EXPECT_EQ(Order(list), (std::vector<std::string>{"mid"}));
    // 7 now stands behind 5, so this pass has to end with a sort.
    Make("top", 7.0f);
    list.Update();
    EXPECT_EQ(Order(list), (std::vector<std::string>{"top", "mid"}));
}

TEST_F(BaseListTest, StopEndsThePassAndKeepsTheResortForTheNext)
{
    Make("a", 0.0f);
    Make("up", 3.0f);
    auto* stopper = Make("stop", 1.0f);
    Make("behind", -1.0f);
    stopper->onProcess = [](int32_t) { return kProcessStop; };
    // "up" (3) behind "a" (0) already calls for a sort, but the stop ends the pass first: "behind"
    // gets no tick and the order stays as added. The next full pass sorts to 3, 1, 0, -1.
    list.Update();
    EXPECT_EQ(log, (Log{"a:1", "up:1", "stop:1"}));
    EXPECT_EQ(Order(list), (std::vector<std::string>{"a", "up", "stop", "behind"}));

    stopper->onProcess = nullptr;
    log.clear();
    list.Update();
    EXPECT_EQ(Order(list), (std::vector<std::string>{"up", "stop", "a", "behind"}));
}

TEST_F(BaseListTest, ElementOutsideTheFilterStillCountsForTheResort)
{
    // "idle" is never ticked (group 0), but its priority is compared all
    // the same: it moves to the front after the pass.
    Make("low", 0.0f);
    Make("idle", 4.0f)->updateGroup = 0;
    Make("below", -1.0f);
    list.Update();
    EXPECT_EQ(log, (Log{"low:1", "below:1"}));
    EXPECT_EQ(Order(list), (std::vector<std::string>{"idle", "low", "below"}));
}

// Each case puts one probe in each of the groups 0, 1 and 2 and compares them with threshold 1.
// The last case passes a bare 4 as the mode, and with it nothing is filtered out.
TEST_F(BaseListTest, GroupFilters)
{
    struct Case {
        int32_t mode;
        uint8_t threshold;
        std::vector<std::string> ticked; // groups 0, 1, 2 -> "g0", "g1", "g2"
    };
    const Case cases[] = {
        {KC_BASE_LIST::kFilterAtLeast, 1, {"g1", "g2"}},
        {KC_BASE_LIST::kFilterAtMost, 1, {"g0", "g1"}},
        {KC_BASE_LIST::kFilterEqual, 1, {"g1"}},
        {KC_BASE_LIST::kFilterDifferent, 1, {"g0", "g2"}},
        {4, 1, {"g0", "g1", "g2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        KC_BASE_LIST filtered;
        filtered.filterMode = c.mode;
        filtered.updateThreshold = c.threshold;
        // Update and draw have separate thresholds. Both get the same value here, so one expected
        // list serves both passes.
        filtered.drawThreshold = c.threshold;
        Log seen;
        for (uint8_t g = 0; g < 3; ++g) {
            auto* p = new Probe(Join({"g", std::to_string(g)}), &seen);
            p->updateGroup = g;
            p->drawGroup = g;
            filtered.Add(p);
        }
        filtered.Update();
        Log expected;
        for (const auto& tag : c.ticked)
            expected.push_back(Join({tag, ":1"}));
        EXPECT_EQ(seen, expected);

        seen.clear();
        filtered.Draw();
        expected.clear();
        // Draw runs from the back, so the expected tags are taken in reverse, with event 2 in
        // place of 1.
        for (auto it = c.ticked.rbegin(); it != c.ticked.rend(); ++it)
            expected.push_back(Join({*it, ":2"}));
        EXPECT_EQ(seen, expected);
        // The probes log into "seen", which is declared after the list and so destroyed before it.
        // They must be deleted here, while it still exists.
        filtered.Clear();
    }
}

TEST_F(BaseListTest, DrawGoesBackToFrontAndStopsOnStopButDeletesNothing)
{
    Make("front");
    Make("mid")->onProcess = [](int32_t e) { return e == kEventDraw ? kProcessStop : 0; };
    Make("back")->onProcess = [](int32_t) { return kProcessFinished; };
    // "back" is drawn first. Its finished result neither removes it nor ends the pass, while the
    // stop from "mid" keeps "front" from being drawn.
    list.Draw();
    EXPECT_EQ(log, (Log{"back:2", "mid:2"}));
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(BaseListTest, BroadcastReachesGroupZeroAndFilters)
{
    auto* a = Make("a");
    a->updateGroup = 0;
    a->drawGroup = 0;
    a->name = "bot_swing";
    a->onProcess = [](int32_t) { return kProcessFinished; };
    auto* b = Make("b");
    b->lastName = "hint";
    b->id = 7;
    b->onProcess = [](int32_t) { return 42; };

    // Both elements answer with something other than 0, and the result of the later one is
    // returned.
    EXPECT_EQ(list.Broadcast(kEventFinishNow, 0, 0, 0, 99), 42);
    EXPECT_EQ(log, (Log{"a:45", "b:45"}));
    EXPECT_EQ(a->lastD, 99u);
    EXPECT_EQ(list.Count(), 2u); // nothing deleted

    log.clear();
    EXPECT_EQ(list.Broadcast(50, 0, 0, 0, 0, "bot_swing"), kProcessFinished);
    // Names are compared whole, so a mere prefix reaches nobody and the result is 0.
    EXPECT_EQ(list.Broadcast(50, 0, 0, 0, 0, "bot_swin"), 0);
    EXPECT_EQ(list.Broadcast(50, 0, 0, 0, 0, nullptr, "hint"), 42);
    EXPECT_EQ(list.Broadcast(50, 0, 0, 0, 0, nullptr, nullptr, 7), 42);
    // Filters combine with "and": the name fits only "a" and the id only "b", so no element gets
    // the event.
    EXPECT_EQ(list.Broadcast(50, 0, 0, 0, 0, "bot_swing", nullptr, 7), 0);
    EXPECT_EQ(log, (Log{"a:50", "b:50", "b:50"}));

    // A stop does not end a broadcast either.
    log.clear();
    a->onProcess = [](int32_t) { return kProcessStop; };
    EXPECT_EQ(list.Broadcast(50, 0, 0, 0, 0), 42);
    EXPECT_EQ(log, (Log{"a:50", "b:50"}));
}

// The last argument is as wide as a pointer. Were it narrowed to 32 bits on the way, a 64-bit
// address would not come back intact.
TEST_F(BaseListTest, PointerWideArgumentReachesTheElement)
{
    auto* a = Make("a");
    int target = 0;
    list.Broadcast(kEventMouseDown, 0, 0, 0, reinterpret_cast<uintptr_t>(&target));
    EXPECT_EQ(reinterpret_cast<int*>(a->lastD), &target);
}

TEST_F(BaseListTest, ElementAppendedDuringThePassRunsInTheSamePass)
{
    // The count check lets the handler add an element only while it is alone in the list. For
    // "added" to run at once, the pass has to notice that the list grew while it was running.
    Make("a")->onProcess = [this](int32_t) {
        if (list.Count() == 1)
            Make("added");
        return 0;
    };
    list.Update();
    EXPECT_EQ(log, (Log{"a:1", "added:1"}));
}

TEST_F(BaseListTest, RemoveAndAddAroundTheList)
{
    auto* a = Make("a");
    auto* b = Make("b");
    // Remove takes the element out without deleting it, so the test owns "a" from here on and
    // deletes it itself. The log then shows that Clear deletes only "b".
    EXPECT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Remove(a));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(Order(list), (std::vector<std::string>{"b"}));
    delete a;
    list.Clear();
    EXPECT_EQ(log, (Log{"~a", "~b"}));
    (void)b;
}

TEST_F(BaseListTest, HandlerRemovingALaterElementSkipsItWithoutDeletingIt)
{
    // Captured by reference and still null at that point: the handler reads it during the update,
    // after it has been set below.
    Probe* later = nullptr;
    Make("a")->onProcess = [&](int32_t) {
        EXPECT_TRUE(list.Remove(later));
        return 0;
    };
    later = Make("later");
    Make("c");
    list.Update();
    EXPECT_EQ(log, (Log{"a:1", "c:1"}));
    EXPECT_EQ(Order(list), (std::vector<std::string>{"a", "c"}));
    delete later;
}

TEST_F(BaseListTest, HandlerClearingItsOwnListIsDeletedAfterItReturns)
{
    Make("a");
    auto* clearer = Make("clearer");
    Make("c");
    clearer->onProcess = [this](int32_t) {
        list.Clear();
        // The handler's own object must still be alive here.
        log.push_back("after-clear");
        return kProcessFinished; // already taken out: not deleted twice
    };
    // Clear empties the list at once, so "c" is never ticked, but the deletions wait until the
    // handler has returned. They then follow list order, and the finished result must not delete
    // "clearer" a second time.
    list.Update();
    EXPECT_EQ(log, (Log{"a:1", "clearer:1", "after-clear", "~a", "~clearer", "~c"}));
    EXPECT_TRUE(list.IsEmpty());
    // Counts slots as well as elements: no emptied slot may stay behind after the pass.
    EXPECT_EQ(list.SlotCount(), 0u);
}

TEST_F(BaseListTest, HandlerThatClearsAndRefillsSeesTheNewElementsRun)
{
    // A window's hide-finished hook starting a new show: the effect list
    // is cleared and refilled from inside one of its own elements.
    Make("old-effect");
    Make("sleep")->onProcess = [this](int32_t) {
        list.Clear();
        Make("new-move", 3.4e38f);
        Make("new-sleep", 3.4e38f);
        // This result belongs to the old "sleep", which is already out of the list. It must not be
        // applied to a new element that now stands in its slot.
        return kProcessFinished;
    };
    Make("old-behind");
    // The old elements are deleted as soon as the handler returns, before the new ones get their
    // first tick in the same pass.
    list.Update();
    EXPECT_EQ(log, (Log{"old-effect:1", "sleep:1", "~old-effect", "~sleep", "~old-behind",
                        "new-move:1", "new-sleep:1"}));
    EXPECT_EQ(Order(list), (std::vector<std::string>{"new-move", "new-sleep"}));
    log.clear();
    list.Update();
    EXPECT_EQ(log, (Log{"new-move:1", "new-sleep:1"}));
}

TEST_F(BaseListTest, ClearDuringDrawAndBroadcastIsDeferredToo)
{
    Make("a");
    Make("b")->onProcess = [this](int32_t) {
        list.Clear();
        return 0;
    };
    // Drawing starts at the back, so "b" clears the list before "a" is reached. "a" is deleted
    // without having been drawn.
    list.Draw();
    EXPECT_EQ(log, (Log{"b:2", "~a", "~b"}));
    EXPECT_TRUE(list.IsEmpty());

    log.clear();
    Make("c")->onProcess = [this](int32_t) {
        list.Clear();
        return 0;
    };
    Make("d");
    list.Broadcast(50, 0, 0, 0, 0);
    EXPECT_EQ(log, (Log{"c:50", "~c", "~d"}));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(BaseListTest, NestedBroadcastFromAHandlerDefersDeletionToTheOuterPass)
{
    // A tick handler broadcasts to its own list, and an element clears the
    // list during that broadcast: nothing is deleted under the tick handler.
    auto* ticker = Make("ticker");
    Make("clearer")->onProcess = [this](int32_t e) {
        if (e == 50)
            list.Clear();
        return 0;
    };
    ticker->onProcess = [this](int32_t e) {
        // The broadcast reaches the ticker as well. Without this check it would answer event 50
        // with another broadcast, and so on without end.
        if (e == kEventTick) {
            list.Broadcast(50, 0, 0, 0, 0);
            log.push_back("ticker-alive");
        }
        return 0;
    };
    // "clearer" never sees the tick, since the nested broadcast has already taken it out of the
    // list. Both deletions wait for the ticker to return, hence "ticker-alive" before "~ticker".
    list.Update();
    EXPECT_EQ(log, (Log{"ticker:1", "ticker:50", "clearer:50", "ticker-alive", "~ticker", "~clearer"}));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(BotQueue, ChainOfFinishingElementsRunsInOneFrame)
{
    gFrameDelta = 0.1f;
    Log log;
    KC_BOT_QUEUE queue;
    EXPECT_FALSE(queue.Update());
    auto finish = [](int32_t) { return kProcessFinished; };
    auto* a = new Probe("a", &log);
    a->onProcess = finish;
    auto* b = new Probe("b", &log);
    b->onProcess = finish;
    auto* c = new Probe("c", &log);
    auto* d = new Probe("d", &log);
    queue.Add(a);
    queue.Add(b);
    queue.Add(c);
    queue.Add(d);
    // Only the front element runs. When it finishes it is deleted and the next one runs in the
    // same call, until one does not finish: "c" returns 0, so "d" has to wait and two remain.
    EXPECT_TRUE(queue.Update());
    EXPECT_EQ(log, (Log{"a:1", "~a", "b:1", "~b", "c:1"}));
    EXPECT_EQ(queue.Count(), 2u);
    log.clear();
    queue.Clear();
    EXPECT_EQ(log, (Log{"~c", "~d"}));
    EXPECT_FALSE(queue.Update());
}

TEST(BotQueue, ClearFromTheRunningElementDeletesItAfterItReturns)
{
    Log log;
    KC_BOT_QUEUE queue;
    auto* a = new Probe("a", &log);
    queue.Add(a);
    queue.Add(new Probe("b", &log));
    a->onProcess = [&](int32_t) {
        queue.Clear();
        log.push_back("a-alive");
        queue.Add(new Probe("fresh", &log));
        return kProcessFinished;
    };
    // The queue deletes the waiting "b" at once and holds back only the running "a" until its
    // handler returns. "fresh" is then at the front and runs in the same call.
    EXPECT_TRUE(queue.Update());
    EXPECT_EQ(log, (Log{"a:1", "~b", "a-alive", "~a", "fresh:1"}));
    queue.Clear();
}

TEST(Timer, FiresOnceAfterItsDuration)
{
    struct Case {
        float duration;
        float delta;
        int ticksToFire;
    };
    // The timer fires once the elapsed time reaches the duration: 0.25 at steps of 0.1 needs a
    // third tick (0.3), while 0.2 is met exactly on the second.
    const Case cases[] = {
        {0.0f, 0.1f, 1},
        {0.0f, 0.0f, 1}, // duration 0 fires even on a zero delta
        {0.25f, 0.1f, 3},
        {0.2f, 0.1f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        gFrameDelta = c.delta;
        int calls = 0;
        auto* timer = new KCTimer(c.duration, reinterpret_cast<uintptr_t>(&calls), [](uintptr_t user) {
            ++*reinterpret_cast<int*>(user);
        });
        KC_BASE_LIST list;
        list.Add(timer);
        int ticks = 0;
        // The list deletes the timer when it finishes, so an empty list means it has fired. The
        // limit of 10 keeps a timer that never fires from hanging the test.
        while (!list.IsEmpty() && ticks < 10) {
            list.Update();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksToFire);
        EXPECT_EQ(calls, 1);
    }
    gFrameDelta = 0.0f;
}

TEST(Timer, WithoutFunctionJustFinishesAndIgnoresOtherEvents)
{
    gFrameDelta = 1.0f;
    KCTimer timer(0.5f, 0, nullptr);
    EXPECT_EQ(timer.Process(kEventDraw, 0, 0, 0, 0), 0);
    EXPECT_EQ(timer.GetElapsed(), 0.0f);
    EXPECT_EQ(timer.Process(kEventTick, 0, 0, 0, 0), kProcessFinished);
    EXPECT_FALSE(timer.IsRunning());
    // A timer that has run out returns 0 on later ticks and does not report its end twice.
    EXPECT_EQ(timer.Process(kEventTick, 0, 0, 0, 0), 0);
    gFrameDelta = 0.0f;
}
