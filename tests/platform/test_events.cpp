// Events pushed through SDL's queue come back out of the pump translated.
#include "engine/platform/Events.h"
#include "engine/platform/VirtualKeys.h"
#include "engine/platform/Window.h"
#include "tests/support/EventBuilders.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KEL::Platform;
using KelTest::KeyDown;
using KelTest::KeyUp;

namespace {

// Each test feeds events to PushEvent, reads them back through Drain, which loops on PollEvent,
// and compares their order and fields. SetUp makes a window and drains the queue first, so the
// counts in a test cover what that test pushed and not events from window creation. SDL's queue
// belongs to the process and not to the fixture object, so that first drain also clears anything
// an earlier test left behind.
class EventsTest : public testing::Test {
protected:
    void SetUp() override
    {
        window_ = CreateMainWindow("events", 320, 240);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is pushed
        // without a window.
        ASSERT_NE(window_, nullptr);
        Drain();
    }

    // Everything the pump has now, SDL's own window events left out.
    std::vector<Event> Drain()
    {
        std::vector<Event> events;
        Event e;
        // PollEvent returns false once nothing is waiting, which ends the loop.
        while (PollEvent(e))
            events.push_back(e);
        return events;
    }

    NativeWindowHandle window_ = nullptr;
};

} // namespace

TEST_F(EventsTest, KeyDownCarriesItsTextAndModifiers)
{
    // After the key come its text, shift and caps lock, in the order the checks on events[0] and
    // events[1] read them.
    ASSERT_TRUE(PushEvent(KeyDown('1', U'!', true, false)));
    ASSERT_TRUE(PushEvent(KeyDown('E', U'\u00e9', false, true)));
    ASSERT_TRUE(PushEvent(KeyDown(VK::F1)));
    ASSERT_TRUE(PushEvent(KeyUp('1')));

    auto events = Drain();
    ASSERT_EQ(events.size(), 4u); // the text inputs travel with their keys
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].virtualKey, '1');
    EXPECT_EQ(events[0].text, U'!');
    EXPECT_TRUE(events[0].shift);
    EXPECT_FALSE(events[0].capsLock);
    EXPECT_EQ(events[1].virtualKey, 'E');
    EXPECT_EQ(events[1].text, U'\u00e9');
    EXPECT_TRUE(events[1].capsLock);
    // A key without text does not take the text of a later key.
    EXPECT_EQ(events[2].virtualKey, VK::F1);
    EXPECT_EQ(events[2].text, 0u);
    EXPECT_EQ(events[3].type, EventType::KeyUp);
    EXPECT_EQ(events[3].virtualKey, '1');
}

TEST_F(EventsTest, TextIsNotTakenFromBeyondTheNextKey)
{
    // F2 types nothing; the text after the following key belongs to that key.
    ASSERT_TRUE(PushEvent(KeyDown(VK::F1 + 1)));
    ASSERT_TRUE(PushEvent(KeyDown('Q', U'q')));
    auto events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, 0u);
    EXPECT_EQ(events[1].text, U'q');
}

TEST_F(EventsTest, MouseButtonsAndMotion)
{
    // Code 3 is left out because PushEvent refuses it, as the last test checks.
    for (int code : {1, 2, 4}) {
        Event down;
        down.type = EventType::MouseButtonDown;
        down.virtualKey = code;
        down.x = 10 * code;
        down.y = 5;
        ASSERT_TRUE(PushEvent(down));
        Event up = down;
        up.type = EventType::MouseButtonUp;
        ASSERT_TRUE(PushEvent(up));
    }
    Event move;
    move.type = EventType::MouseMove;
    move.x = 123;
    move.y = 45;
    ASSERT_TRUE(PushEvent(move));

    auto events = Drain();
    // Three codes with a press and a release each, plus one motion: 3 * 2 + 1 = 7.
    ASSERT_EQ(events.size(), 7u);
    int expected[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        // Presses sit at even indices and releases right after them: for i = 2, events[4] and
        // events[5] carry code 4, and the press has x = 40.
        EXPECT_EQ(events[2 * i].type, EventType::MouseButtonDown);
        EXPECT_EQ(events[2 * i].virtualKey, expected[i]);
        EXPECT_EQ(events[2 * i].x, 10 * expected[i]);
        EXPECT_EQ(events[2 * i + 1].type, EventType::MouseButtonUp);
        EXPECT_EQ(events[2 * i + 1].virtualKey, expected[i]);
    }
    EXPECT_EQ(events[6].type, EventType::MouseMove);
    EXPECT_EQ(events[6].x, 123);
    EXPECT_EQ(events[6].y, 45);
}

TEST_F(EventsTest, FocusArrivesAsActivationThenFocusAndCloseAsClose)
{
    Event e;
    e.type = EventType::FocusLost;
    ASSERT_TRUE(PushEvent(e));
    e.type = EventType::FocusGained;
    ASSERT_TRUE(PushEvent(e));
    e.type = EventType::Close;
    ASSERT_TRUE(PushEvent(e));
    e.type = EventType::Activate;
    // Activation cannot be pushed by itself; it comes out of the pump ahead of each focus change.
    // The five events below are therefore two for each focus change and one for the close.
    EXPECT_FALSE(PushEvent(e));

    auto events = Drain();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, EventType::Activate);
    EXPECT_EQ(events[0].activation, kActivationInactive);
    EXPECT_EQ(events[1].type, EventType::FocusLost);
    EXPECT_EQ(events[2].type, EventType::Activate);
    EXPECT_EQ(events[2].activation, kActivationActive);
    EXPECT_EQ(events[3].type, EventType::FocusGained);
    EXPECT_EQ(events[4].type, EventType::Close);
}

TEST_F(EventsTest, RenderResetsGoToTheListenerOnly)
{
    std::vector<EventType> seen;
    SetRenderResetListener([&](EventType type) { seen.push_back(type); });
    Event e;
    e.type = EventType::RenderTargetsReset;
    ASSERT_TRUE(PushEvent(e));
    e.type = EventType::RenderDeviceReset;
    ASSERT_TRUE(PushEvent(e));
    EXPECT_TRUE(Drain().empty());
    // The listener holds a reference to the local vector seen, so it is removed before that vector
    // is destroyed, and ahead of the ASSERT_EQ that may leave the test early.
    SetRenderResetListener({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], EventType::RenderTargetsReset);
    EXPECT_EQ(seen[1], EventType::RenderDeviceReset);
}

TEST_F(EventsTest, KeysWithoutACodeCannotBePushed)
{
    EXPECT_FALSE(PushEvent(KeyDown(0)));
    EXPECT_FALSE(PushEvent(KeyDown(250)));
    Event button;
    button.type = EventType::MouseButtonDown;
    // 3 lies between the accepted codes 2 and 4 but names no button.
    button.virtualKey = 3;
    EXPECT_FALSE(PushEvent(button));
    // A refused push must leave nothing in the queue.
    EXPECT_TRUE(Drain().empty());
}
