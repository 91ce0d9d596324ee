// The named bots on a hand-driven frame delta.
#include "engine/scene/objects/NamedBots.h"

#include "tests/support/SceneTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace KEL;
using KelTest::Tick;

namespace {

// Time in these tests comes from the global gFrameDelta: a test sets it, then calls Tick on a bot
// or Update on a list to move one frame on. It is put back to zero after each test so that no test
// inherits another's frame length.
class NamedBotTest : public ::testing::Test {
protected:
    void TearDown() override { gFrameDelta = 0.0f; }
};

// The callback's argument carries the address of an int, so that counter has to outlive whatever
// may still call back.
int32_t CountCall(uintptr_t counter)
{
    ++*reinterpret_cast<int*>(counter);
    return 0;
}

bool IsFinite(const KS_VEC3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A NaN in any one vector is enough to fail, so a bad division shows up even if the position alone
// looks right.
bool IsFinite(const KS_TRANSFORM3& t)
{
    return IsFinite(t.position) && IsFinite(t.rotation) && IsFinite(t.scale) && IsFinite(t.pivot);
}

} // namespace

TEST_F(NamedBotTest, NamesPriorityAndDrawGroup)
{
    KS_TRANSFORM3 transform;
    KS_TRANSFORM3_AUTO autoTransform;
    float value = 0.0f;
    std::unique_ptr<KC_BASE> bots[] = {
        std::unique_ptr<KC_BASE>(CreateMoveBot(&transform, 1, 0, 0, 0, 0, 0)),
        std::unique_ptr<KC_BASE>(CreateSleepBot(nullptr, nullptr, 1, 0)),
        std::unique_ptr<KC_BASE>(CreateTransformBot(&transform, transform, 1, 0)),
        std::unique_ptr<KC_BASE>(CreateTransformSleepBot(&autoTransform, nullptr, 1, autoTransform)),
        std::make_unique<KC_BOT_SWING>(&value, 1.0f, 1.0f, 1.0f),
    };
    // Same order and length as bots, since one index walks both arrays.
    const char* names[] = {"bot_move", "bot_sleep", "bot_transform", "bot_sleep_template", "bot_swing"};
    for (size_t i = 0; i < std::size(bots); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(bots[i]->name, names[i]);
        EXPECT_EQ(bots[i]->priority, kNamedBotPriority);
        EXPECT_EQ(bots[i]->drawGroup, 0);
        EXPECT_EQ(bots[i]->updateGroup, 1);
    }
}

TEST_F(NamedBotTest, MoveOfTimeZeroTakesOneSecond)
{
    KS_TRANSFORM3 transform;
    transform.SetPosition(0, 0, 5);
    int calls = 0;
    // The target is (100, 40, 9). The bot is handed to the list below and not deleted here.
    auto* bot = CreateMoveBot(&transform, 0.0f, 0.0f, 100.0f, 40.0f, 9.0f, 0.0f);
    bot->SetFinishCallback(KCCallback(&CountCall, "done", reinterpret_cast<uintptr_t>(&calls)));
    KC_BASE_LIST list;
    list.Add(bot);
    gFrameDelta = 0.25f;
    // Each step shows the time reached before the step.
    const float expectedX[] = {0.0f, 25.0f, 50.0f, 75.0f, 100.0f};
    for (float x : expectedX) {
        list.Update();
        EXPECT_FLOAT_EQ(transform.position.x, x);
        EXPECT_FLOAT_EQ(transform.position.y, x * 0.4f);
        EXPECT_FALSE(list.IsEmpty());
    }
    // Finishing needs an elapsed time beyond the duration. The sixth update has 1.25 s, so only
    // that one calls back and removes the bot.
    EXPECT_EQ(calls, 0);
    list.Update(); // past 1 s
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(transform.position.x, 100.0f);
    EXPECT_FLOAT_EQ(transform.position.z, 9.0f);
}

TEST_F(NamedBotTest, MoveTakesItsStartWhenTheDelayEnds)
{
    KS_TRANSFORM3 transform;
    KC_BOT_MOVE bot(&transform, 0.5f, KS_VEC3f(10, 0, 0), 0.5f);
    gFrameDelta = 0.25f;
    EXPECT_EQ(Tick(bot), 0);           // delay 0.25 left
    transform.SetPosition(-10, 0, 0);  // moved during the delay
    EXPECT_EQ(Tick(bot), 0);           // delay over: start taken here
    EXPECT_FLOAT_EQ(transform.position.x, -10.0f);
    EXPECT_EQ(Tick(bot), 0);           // elapsed 0
    EXPECT_FLOAT_EQ(transform.position.x, -10.0f);
    EXPECT_EQ(Tick(bot), 0);           // elapsed 0.25
    // The start is -10 and the target 10, so half of the 0.5 s gives -10 + 20 * 0.5 = 0. A start
    // taken at construction would have been 0 and would give 5 here.
    EXPECT_FLOAT_EQ(transform.position.x, 0.0f);
    EXPECT_EQ(Tick(bot), 0);           // elapsed 0.5
    EXPECT_EQ(Tick(bot), kProcessFinished);
    // A finished move lets go of its transform, and a later draw event must still be harmless and
    // return 0.
    EXPECT_EQ(bot.GetTransform(), nullptr);
    EXPECT_EQ(bot.Process(kEventDraw, 0, 0, 0, 0), 0);
}

TEST_F(NamedBotTest, MoveWithNegativeTimeOrZeroDeltaStaysFinite)
{
    struct Case {
        float time;
        float delta;
        int ticksToFinish; // 0: still running after 5 ticks
    };
    // A negative time is already exceeded at elapsed 0, so it ends on the first tick even with
    // delta 0. Time 0 is stretched to one second instead, and with delta 0 neither that nor 0.5 s
    // ever runs out.
    const Case cases[] = {{-1.0f, 0.1f, 1}, {-1.0f, 0.0f, 1}, {0.0f, 0.0f, 0}, {0.5f, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        KS_TRANSFORM3 transform;
        KC_BOT_MOVE bot(&transform, c.time, KS_VEC3f(8, 8, 8), 0.0f);
        gFrameDelta = c.delta;
        int finishedAt = 0;
        // The cap of five ticks ends the loop for the cases that cannot finish.
        for (int tick = 1; tick <= 5 && finishedAt == 0; ++tick) {
            if (Tick(bot) == kProcessFinished)
                finishedAt = tick;
            EXPECT_TRUE(IsFinite(transform.position));
        }
        EXPECT_EQ(finishedAt, c.ticksToFinish);
        if (finishedAt) {
            EXPECT_FLOAT_EQ(transform.position.x, 8.0f);
        }
    }
}

TEST_F(NamedBotTest, SleepWritesItsValueAndCallsBack)
{
    int32_t target = 0;
    int calls = 0;
    KCCallback finish(&CountCall, nullptr, reinterpret_cast<uintptr_t>(&calls));
    std::unique_ptr<KC_BOT_SLEEP> bot(CreateSleepBot(&target, &finish, 0.75f, 17));
    gFrameDelta = 0.25f;
    EXPECT_EQ(Tick(*bot), 0);
    EXPECT_EQ(Tick(*bot), 0);
    EXPECT_EQ(target, 0);
    // The sleep counts down 0.5, 0.25, 0 and ends on reaching zero, one tick earlier than a move
    // of the same length would. The target stays untouched until then.
    EXPECT_EQ(Tick(*bot), kProcessFinished);
    EXPECT_EQ(target, 17);
    EXPECT_EQ(calls, 1);

    // No target, no callback, time 0.
    std::unique_ptr<KC_BOT_SLEEP> bare(CreateSleepBot(nullptr, nullptr, 0.0f, 1));
    gFrameDelta = 0.0f;
    EXPECT_EQ(Tick(*bare), kProcessFinished);
}

TEST_F(NamedBotTest, TransformSleepCopiesTheWholeValue)
{
    KS_TRANSFORM3_AUTO target;
    KS_TRANSFORM3_AUTO value;
    value.SetRelative(0.5f, 0.25f);
    value.SetRotationZ(1.0f);
    value.SetScale(2, 2, 1);
    int calls = 0;
    KCCallback finish(&CountCall, nullptr, reinterpret_cast<uintptr_t>(&calls));
    std::unique_ptr<KC_BASE> bot(CreateTransformSleepBot(&target, &finish, 0.2f, value));
    value.SetRelative(0.0f, 0.0f); // the bot holds its own copy
    gFrameDelta = 0.1f;
    EXPECT_EQ(Tick(*bot), 0);
    EXPECT_EQ(Tick(*bot), kProcessFinished);
    // The relative position 0.5, 0.25 on the 1024 x 768 screen gives 512 and 192. Had the bot kept
    // a reference to value, both would be 0.
    EXPECT_FLOAT_EQ(target.position.x, 512.0f);
    EXPECT_FLOAT_EQ(target.position.y, 192.0f);
    EXPECT_FLOAT_EQ(target.relative.x, 0.5f);
    EXPECT_FLOAT_EQ(target.rotation.z, 1.0f);
    EXPECT_FLOAT_EQ(target.scale.x, 2.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(NamedBotTest, TransformAutoScreenFactors)
{
    KS_TRANSFORM3_AUTO t;
    t.position.z = 3.0f;
    t.SetRelative(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(t.position.x, 1024.0f);
    EXPECT_FLOAT_EQ(t.position.y, 768.0f);
    // The screen size is static, shared by all these transforms, but a position is worked out only
    // when SetRelative is called.
    KS_TRANSFORM3_AUTO::SetScreenSize(800, 600);
    EXPECT_FLOAT_EQ(t.position.x, 1024.0f); // not recomputed
    t.SetRelative(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(t.position.x, 400.0f);
    EXPECT_FLOAT_EQ(t.position.y, 300.0f);
    EXPECT_FLOAT_EQ(t.position.z, 3.0f);
    // Put back for the other tests, which count on 1024 x 768. The checks above are EXPECT, not
    // ASSERT, so a failed one still reaches this line.
    KS_TRANSFORM3_AUTO::SetScreenSize(1024, 768);
}

TEST_F(NamedBotTest, TransformGoesToTheTargetsWorldTransform)
{
    KS_TRANSFORM3 parent;
    parent.SetPosition(100, 0, 0);
    KS_TRANSFORM3 target;
    target.parent = &parent;
    target.SetPosition(20, 40, 0);
    target.SetScale(3, 3, 1);
    target.SetRotationZ(0.0f);
    KS_TRANSFORM3 card;
    KC_BOT_TRANSFORM bot(&card, target, 1.0f, 0.0f);
    gFrameDelta = 0.5f;
    EXPECT_EQ(Tick(bot), 0); // elapsed 0.5
    // The target's world position is 100 + 20 = 120, and half of it is 60. Scale goes from 1 to 3,
    // so half-way is 2. This bot adds the delta before it moves, unlike the move bot, whose first
    // step shows elapsed 0.
    EXPECT_FLOAT_EQ(card.position.x, 60.0f);
    EXPECT_FLOAT_EQ(card.position.y, 20.0f);
    EXPECT_FLOAT_EQ(card.scale.x, 2.0f);
    EXPECT_EQ(Tick(bot), 0); // elapsed 1.0: still "at most the time"
    EXPECT_EQ(Tick(bot), kProcessFinished);
    EXPECT_FLOAT_EQ(card.position.x, 120.0f);
    EXPECT_FLOAT_EQ(card.position.y, 40.0f);
    EXPECT_FLOAT_EQ(card.scale.x, 3.0f);
    // The card receives world coordinates but not the target's parent, which would add its 100 a
    // second time.
    EXPECT_EQ(card.parent, nullptr);
}

TEST_F(NamedBotTest, TransformOfTimeZeroEndsOnItsFirstTickWithoutNaN)
{
    // Here time 0 means an immediate end, not one second as for a move. With delta 0 as well,
    // elapsed 0 is not past time 0, and dividing them would give NaN, so this case cannot rest on
    // the usual comparison.
    for (float time : {0.0f, -2.0f}) {
        for (float delta : {0.0f, 0.1f}) {
            SCOPED_TRACE(testing::Message() << "time " << time << " delta " << delta);
            KS_TRANSFORM3 target;
            target.SetPosition(5, 6, 7);
            target.SetRotation(0.1f, 0.2f, 0.3f);
            target.SetPivot(1, 2, 3);
            KS_TRANSFORM3 moved;
            KC_BOT_TRANSFORM bot(&moved, target, time, 0.0f);
            gFrameDelta = delta;
            EXPECT_EQ(Tick(bot), kProcessFinished);
            EXPECT_TRUE(IsFinite(moved));
            EXPECT_FLOAT_EQ(moved.position.y, 6.0f);
            EXPECT_FLOAT_EQ(moved.rotation.z, 0.3f);
            EXPECT_FLOAT_EQ(moved.pivot.x, 1.0f);
        }
    }
}

TEST_F(NamedBotTest, TransformStartCallbackAtOnceOrAfterTheDelay)
{
    KS_TRANSFORM3 target;
    KS_TRANSFORM3 moved;
    int calls = 0;
    KCCallback start(&CountCall, nullptr, reinterpret_cast<uintptr_t>(&calls));

    KC_BOT_TRANSFORM now(&moved, target, 1.0f, 0.0f);
    // Without a delay the start has already happened in the constructor, so setting the callback
    // has to call it right away.
    now.SetStartCallback(start);
    EXPECT_EQ(calls, 1);

    // The first bot is not ticked again, so later calls can come only from the second.
    calls = 0;
    KC_BOT_TRANSFORM later(&moved, target, 1.0f, 0.2f);
    later.SetStartCallback(start);
    EXPECT_EQ(calls, 0);
    gFrameDelta = 0.1f;
    Tick(later);
    EXPECT_EQ(calls, 0);
    moved.SetPosition(-4, 0, 0);
    Tick(later); // the delay ends: the start is taken now
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(moved.position.x, -4.0f);
    Tick(later); // elapsed 0.1
    // The target is at 0, so a tenth of the way from -4 is -3.6.
    EXPECT_FLOAT_EQ(moved.position.x, -3.6f);
}

TEST_F(NamedBotTest, SwingOfPeriodZeroEndsAtOnce)
{
    float value = 7.0f;
    KC_BOT_SWING bot(&value, 3.0f, 0.0f, 100.0f);
    // The rest value is the 7 read at construction. Changing it to 9 shows that the end writes 7
    // back rather than leaving the value alone.
    value = 9.0f;
    gFrameDelta = 0.016f;
    EXPECT_EQ(Tick(bot), kProcessFinished);
    EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(NamedBotTest, SwingRunsDownToItsRestValue)
{
    // The card hint: shift 3, speed 100, damping 100.
    float value = 50.0f;
    KC_BOT_SWING bot(&value, 3.0f, 3.0f / 100.0f, 100.0f);
    gFrameDelta = 0.01f;
    int ticks = 0;
    float furthest = 0.0f;
    // The count limit keeps a swing that fails to settle from hanging the test. The finishing tick
    // is not counted.
    while (Tick(bot) == 0 && ticks < 1000) {
        ++ticks;
        furthest = std::max(furthest, std::fabs(value - 50.0f));
    }
    // At 0.01 s a tick, the swing must last between about half a second and two seconds.
    EXPECT_GT(ticks, 50);
    EXPECT_LT(ticks, 200);
    EXPECT_GT(furthest, 0.5f);
    EXPECT_LE(furthest, 3.05f); // the amplitude, give or take the frame steps
    EXPECT_FLOAT_EQ(value, 50.0f);
}

TEST_F(NamedBotTest, FinishNowPutsTheRestValueBack)
{
    float value = 1.0f;
    KC_BASE_LIST list;
    list.Add(new KC_BOT_SWING(&value, 5.0f, 0.05f, 1.0f));
    gFrameDelta = 0.02f;
    list.Update();
    // The value has to be off its rest first, or the check after the event would prove nothing.
    EXPECT_NE(value, 1.0f);
    // The event restores the value at once, but the bot stays in the list until the next update
    // removes it.
    EXPECT_EQ(list.Broadcast(kEventFinishNow, 0, 0, 0, 0), 0);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(list.IsEmpty());
    list.Update();
    EXPECT_TRUE(list.IsEmpty());
}
