// The KCBot family: start delay, movers, interpolators, the GUI show and
// hide bots and the creators from window bot descriptions.
#include "engine/scene/objects/Bot.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/scene/gui/GuiObject.h"

#include "tests/support/SceneTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace KEL;
using KelTest::Tick;

namespace {

class BotTest : public ::testing::Test {
protected:
    // The frame delta is a global shared by all tests, so it is put back to 0 after each one.
    void TearDown() override { gFrameDelta = 0.0f; }
};

// Writes its start and its ticks to a log. It never finishes by itself, since its tick returns 0.
struct StepBot : KCBot {
    explicit StepBot(float delay, std::vector<std::string>* log_) : KCBot(delay), log(log_) {}
    void OnStart() override { log->push_back("start"); }
    int32_t Tick(float dt) override
    {
        // The delta is logged in rounded hundredths, so 0.25 reads "tick 25" and float noise can't
        // upset the text comparison.
        log->push_back("tick " + std::to_string(static_cast<int>(std::lround(dt * 100))));
        return 0;
    }
    void Finish() override {}
    std::vector<std::string>* log;
};

// Finish callback for the tests: the user value is the address of an int, which must outlive the
// bot.
void Count(uintptr_t counter)
{
    ++*reinterpret_cast<int*>(counter);
}

// A control that records the alpha its own drawables get.
struct AlphaControl : KC_GUI_OBJECT {
    explicit AlphaControl(int32_t id) : KC_GUI_OBJECT(id) {}
    void SetAlpha(float alpha) override { drawn = alpha; }
    // -1 lies outside the alpha range, so it shows that no alpha has been set yet.
    float drawn = -1.0f;
};

} // namespace

TEST_F(BotTest, DelayZeroStartsOnTheFirstTickAndTicksFromTheSecond)
{
    std::vector<std::string> log;
    StepBot bot(0.0f, &log);
    gFrameDelta = 0.1f;
    // Only ticks drive a bot: a draw event neither starts it nor reaches its own Tick.
    EXPECT_EQ(bot.Process(kEventDraw, 0, 0, 0, 0), 0);
    EXPECT_TRUE(log.empty());
    // The frame that starts the bot does not step it, even without a delay. The first step comes
    // with the next frame.
    EXPECT_EQ(Tick(bot), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(bot.IsStarted());
    Tick(bot);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "tick 10"}));
}

TEST_F(BotTest, DelayIsCountedInFrameTime)
{
    std::vector<std::string> log;
    StepBot bot(0.5f, &log);
    gFrameDelta = 0.25f;
    // 0.25 of the 0.5 delay has passed. The second tick reaches 0.5 and starts the bot, and the
    // third is the first to step it.
    Tick(bot);
    EXPECT_TRUE(log.empty());
    Tick(bot);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Tick(bot);
    EXPECT_EQ(log.back(), "tick 25");
}

// Both ends are given with z 99, but the transform keeps its own z of 4. x and y jump to the begin
// position in the constructor, before the bot has been ticked at all.
TEST_F(BotTest, MoveInterpolatesXYAndLeavesZ)
{
    KS_TRANSFORM3 transform;
    transform.SetPosition(0, 0, 4);
    int calls = 0;
    auto* bot = new KCBot_Move(&transform, KS_VEC3f(10, 20, 99), KS_VEC3f(30, 60, 99), 1.0f, 0.0f);
    bot->SetFinishCallback(reinterpret_cast<uintptr_t>(&calls), &Count);
    EXPECT_FLOAT_EQ(transform.position.x, 10.0f); // placed at once
    EXPECT_FLOAT_EQ(transform.position.y, 20.0f);
    KC_BASE_LIST list;
    list.Add(bot);
    gFrameDelta = 0.25f;
    // This pass only starts the bot. Four steps of 0.25 follow, the first giving x = 10 + 20 *
    // 0.25 = 15 and y = 20 + 40 * 0.25 = 30.
    list.Update(); // start
    list.Update(); // 0.25
    EXPECT_FLOAT_EQ(transform.position.x, 15.0f);
    EXPECT_FLOAT_EQ(transform.position.y, 30.0f);
    EXPECT_FLOAT_EQ(transform.position.z, 4.0f);
    list.Update();
    list.Update();
    EXPECT_FALSE(list.IsEmpty());
    list.Update(); // 1.0: done
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FLOAT_EQ(transform.position.x, 30.0f);
    EXPECT_EQ(calls, 1);
}

// Dividing by a time of 0 would give infinity, or NaN when the delta is 0 too, so both deltas are
// tried and the position is checked to be finite.
TEST_F(BotTest, MoveOfTimeZeroOrLessPlacesAtTheTargetOnItsFirstTick)
{
    for (float time : {0.0f, -1.0f}) {
        for (float delta : {0.0f, 0.016f}) {
            SCOPED_TRACE(testing::Message() << "time " << time << " delta " << delta);
            KS_TRANSFORM3 transform;
            int calls = 0;
            KCBot_Move bot(&transform, KS_VEC3f(0, 0, 0), KS_VEC3f(7, -3, 0), time, 0.0f);
            bot.SetFinishCallback(reinterpret_cast<uintptr_t>(&calls), &Count);
            gFrameDelta = delta;
            EXPECT_EQ(Tick(bot), 0); // the start
            // Calls the step directly, so its result and the single callback can be checked
            // without a list deleting the bot.
            EXPECT_EQ(bot.Tick(delta), kProcessFinished);
            EXPECT_TRUE(std::isfinite(transform.position.x) && std::isfinite(transform.position.y));
            EXPECT_FLOAT_EQ(transform.position.x, 7.0f);
            EXPECT_FLOAT_EQ(transform.position.y, -3.0f);
            EXPECT_EQ(calls, 1);
        }
    }
}

TEST_F(BotTest, MoveLoopGoesBackAndForthWithPausesAndNeverEnds)
{
    KS_TRANSFORM3 transform;
    int legs = 0;
    auto* loop = new KCBot_MoveLoop(&transform, KS_VEC3f(0, 0, 0), KS_VEC3f(100, 0, 0), 0.5f, 0.0f, 0.5f);
    loop->SetFinishCallback(reinterpret_cast<uintptr_t>(&legs), &Count);
    KC_BASE_LIST list;
    list.Add(loop);
    gFrameDelta = 0.25f;
    std::vector<float> xs;
    // Each leg takes three frames here, one of them at rest and two moving by 50, so twelve frames
    // make four legs.
    for (int i = 0; i < 12; ++i) {
        list.Update();
        xs.push_back(transform.position.x);
    }
    // Frame 1 starts the loop and its first leg; then steps of 50. A new
    // leg is made in the frame the last one ends and counts its pause from
    // that frame's delta on, so a 0.5 s pause holds the end for one frame.
    const std::vector<float> expected = {0, 50, 100, 100, 50, 0, 0, 50, 100, 100, 50, 0};
    // Exact comparison works because 0.25 and 0.5 are exact in binary, so the steps carry no
    // rounding error.
    EXPECT_EQ(xs, expected);
    // The callback given to the loop is called at the end of each leg, not once for the loop as a
    // whole.
    EXPECT_EQ(legs, 4);
    EXPECT_FALSE(list.IsEmpty());

    // Finishing it drops the running leg: the loop ends at its next tick
    // and the transform stays where the leg left it.
    list.Update();
    const float here = transform.position.x;
    // The loop is still in the list and only deleted by the next update, so the pointer is valid
    // here. The dropped leg does not report an end: the count stays at 4.
    loop->Finish();
    list.Update();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FLOAT_EQ(transform.position.x, here);
    EXPECT_EQ(legs, 4);
}

TEST_F(BotTest, LerpFloatStepsAndEndsOnTheEndValue)
{
    std::vector<float> seen;
    // The callback gets a pointer to the current value and copies what it points to.
    auto record = [](uintptr_t user, float* value) { reinterpret_cast<std::vector<float>*>(user)->push_back(*value); };
    int finished = 0;
    auto* bot = new KCBot_LerpTick<float>(1.0f, 10.0f, 20.0f, reinterpret_cast<uintptr_t>(&seen), record, 0.0f);
    bot->SetFinishCallback(reinterpret_cast<uintptr_t>(&finished), &Count);
    KC_BASE_LIST list;
    list.Add(bot);
    gFrameDelta = 0.25f;
    // The first pass only starts the bot and reports no value. The next four report one each, and
    // the sixth finds the list already empty.
    for (int i = 0; i < 6; ++i)
        list.Update();
    EXPECT_EQ(seen, (std::vector<float>{12.5f, 15.0f, 17.5f, 20.0f}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(BotTest, LerpOfTimeZeroGivesTheEndAtOnce)
{
    float last = -1.0f;
    auto keep = [](uintptr_t user, float* value) { *reinterpret_cast<float*>(user) = *value; };
    KCBot_LerpTick<float> bot(0.0f, 0.0f, 1.0f, reinterpret_cast<uintptr_t>(&last), keep, 0.0f);
    gFrameDelta = 0.0f;
    // No time has passed, yet the single step must deliver the end value. The -1 from before would
    // show that the callback was never called.
    EXPECT_EQ(bot.Tick(0.0f), kProcessFinished);
    EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST_F(BotTest, LerpColourPerChannel)
{
    KS_COLORf seen;
    auto keep = [](uintptr_t user, KS_COLORf* value) { *reinterpret_cast<KS_COLORf*>(user) = *value; };
    KCBot_LerpTick<KS_COLORf> bot(2.0f, KS_COLORf(0, 1, 0, 1), KS_COLORf(1, 0, 0.5f, 0),
                                  reinterpret_cast<uintptr_t>(&seen), keep, 0.0f);
    // 0.5 of 2 seconds is a quarter of the way: red rises to 0.25, green and alpha fall to 0.75,
    // and blue goes a quarter of the way to 0.5, which is 0.125.
    EXPECT_EQ(bot.Tick(0.5f), 0);
    EXPECT_FLOAT_EQ(seen.r, 0.25f);
    EXPECT_FLOAT_EQ(seen.g, 0.75f);
    EXPECT_FLOAT_EQ(seen.b, 0.125f);
    EXPECT_FLOAT_EQ(seen.a, 0.75f);
    // 0.5 + 1.5 reaches the full 2 seconds. The end colour is compared in packed form, all four
    // channels at once.
    EXPECT_EQ(bot.Tick(1.5f), kProcessFinished);
    EXPECT_EQ(seen.ToARGB(), KS_COLORf(1, 0, 0.5f, 0).ToARGB());
}

TEST_F(BotTest, GuiShowFadesTheTreeIn)
{
    AlphaControl panel(1);
    auto* child = new AlphaControl(2);
    panel.AddChild(child);
    // Creating the bot already hides the whole tree and sets its alpha to 0, so nothing shows
    // before the fade starts.
    auto* bot = new KCBot_GuiShow(&panel, 0.5f, 0.0f);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FLOAT_EQ(child->drawn, 0.0f);
    KC_BASE_LIST list;
    list.Add(bot);
    gFrameDelta = 0.25f;
    list.Update(); // the show starts; its lerp's own start runs in the same pass
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_TRUE(child->IsVisible());
    EXPECT_FLOAT_EQ(panel.GetAlpha(), 0.0f);
    // Half of the 0.5 seconds has passed, so the alpha is 0.5. The child's own drawables must
    // receive it too, not just the panel.
    list.Update(); // 0.25
    EXPECT_FLOAT_EQ(panel.GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(child->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(child->drawn, 0.5f);
    list.Update(); // 0.5: the lerp ends with 1, and so does the show
    EXPECT_FLOAT_EQ(child->drawn, 1.0f);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(BotTest, GuiHideOfTimeZeroHidesInTheFrameItStarts)
{
    AlphaControl control(1);
    KC_BASE_LIST list;
    list.Add(new KCBot_GuiHide(&control, 0.0f, 0.0f));
    gFrameDelta = 0.016f;
    EXPECT_TRUE(control.IsVisible());
    // With no time to fade, the first pass already sets alpha 0 and hides the control. That the
    // bot has left the list is only checked after a second pass.
    list.Update();
    EXPECT_FALSE(control.IsVisible());
    EXPECT_FLOAT_EQ(control.drawn, 0.0f);
    list.Update();
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(BotTest, GuiHideFadesOutThenHides)
{
    AlphaControl control(1);
    KC_BASE_LIST list;
    list.Add(new KCBot_GuiHide(&control, 0.5f, 0.0f));
    gFrameDelta = 0.25f;
    // The start sets the full alpha of 1. The steps after it give 0.5 and then 0, and the control
    // stays visible until that last one.
    list.Update();
    EXPECT_FLOAT_EQ(control.drawn, 1.0f);
    list.Update();
    EXPECT_FLOAT_EQ(control.drawn, 0.5f);
    EXPECT_TRUE(control.IsVisible());
    list.Update(); // the lerp ends with 0 and the control is hidden
    EXPECT_FLOAT_EQ(control.drawn, 0.0f);
    EXPECT_FALSE(control.IsVisible());
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(BotTest, ShowAndHideFinish)
{
    AlphaControl control(1);
    KCBot_GuiShow show(&control, 1.0f, 0.0f);
    // Finish works on a bot that was never started: it goes straight to the end state, visible
    // with alpha 1 for a show and hidden with alpha 0 for a hide.
    show.Finish();
    EXPECT_TRUE(control.IsVisible());
    EXPECT_FLOAT_EQ(control.drawn, 1.0f);
    KCBot_GuiHide hide(&control, 1.0f, 0.0f);
    hide.Finish();
    EXPECT_FALSE(control.IsVisible());
    EXPECT_FLOAT_EQ(control.drawn, 0.0f);
}

TEST_F(BotTest, CreatorsReadTheDescription)
{
    KCPropertyMap description;
    description.SetString("delay", "0");
    description.SetString("time", "0.5");
    description.SetString("position_begin", "10 20 30");
    description.SetString("position_end", "50 60 70");
    KC_GUI_OBJECT control(4);
    control.GetTransform()->SetPosition(0, 0, 1);
    // The creator hands the bot to its caller, which has to delete it. The move places the control
    // at 10, 20 right away and ignores the described z, so the control keeps 1.
    std::unique_ptr<KCBot_Move> move(CreateMoveBotFromDescription(description, &control));
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(control.GetTransform()->position.x, 10.0f);
    EXPECT_FLOAT_EQ(control.GetTransform()->position.z, 1.0f);
    // Half of the 0.5 seconds: x = 10 + 40 * 0.5 = 30.
    EXPECT_EQ(move->Tick(0.25f), 0);
    EXPECT_FLOAT_EQ(control.GetTransform()->position.x, 30.0f);
    EXPECT_EQ(move->Tick(0.25f), kProcessFinished);
    EXPECT_FLOAT_EQ(control.GetTransform()->position.y, 60.0f);

    // Setting the key again replaces the old value, so the bots made from here on read a delay of
    // 2.
    description.SetString("delay", "2");
    std::unique_ptr<KCBot_GuiShow> show(CreateGuiShowBotFromDescription(description, &control));
    ASSERT_NE(show, nullptr);
    EXPECT_FLOAT_EQ(show->GetDelay(), 2.0f);
    std::unique_ptr<KCBot_GuiHide> hide(CreateGuiHideBotFromDescription(description, &control));
    ASSERT_NE(hide, nullptr);
    std::unique_ptr<KCBot_MoveLoop> loop(CreateMoveLoopBotFromDescription(description, &control));
    ASSERT_NE(loop, nullptr);
}

TEST_F(BotTest, CreatorsWithoutAControlAddNothingAndMissingKeysReadZero)
{
    KCPropertyMap empty;
    // Without a control there is nothing to act on, so each creator returns null instead of a bot.
    EXPECT_EQ(CreateMoveBotFromDescription(empty, nullptr), nullptr);
    EXPECT_EQ(CreateMoveLoopBotFromDescription(empty, nullptr), nullptr);
    EXPECT_EQ(CreateGuiShowBotFromDescription(empty, nullptr), nullptr);
    EXPECT_EQ(CreateGuiHideBotFromDescription(empty, nullptr), nullptr);

    KC_GUI_OBJECT control(1);
    control.GetTransform()->SetPosition(5, 5, 5);
    std::unique_ptr<KCBot_Move> move(CreateMoveBotFromDescription(empty, &control));
    EXPECT_FLOAT_EQ(move->GetDelay(), 0.0f);
    // Missing positions read as 0, so creating the bot has already moved the control from 5 to 0.
    EXPECT_FLOAT_EQ(control.GetTransform()->position.x, 0.0f);
    EXPECT_EQ(move->Tick(0.0f), kProcessFinished); // time 0: no NaN
    EXPECT_FLOAT_EQ(control.GetTransform()->position.y, 0.0f);
}
