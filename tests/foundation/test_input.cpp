// The input state driven through frames of events pushed into the real
// event pump; the letter-box mapping of the mouse; the window procedure.
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/window/Input.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/platform/Events.h"
#include "tests/support/EventBuilders.h"
#include "engine/platform/VirtualKeys.h"
#include "engine/platform/Window.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using namespace KEL;
using Platform::Event;
using Platform::EventType;
using KelTest::Button;
using KelTest::KeyDown;
using KelTest::KeyUp;
using KelTest::Move;
using KelTest::Simple;

namespace {

// Drives key, mouse and focus events through a real window and checks the input state and the
// callbacks they cause. Each test calls Frame, which ages the state, pushes its events and pumps
// them; the pump updates input_ and fires the global App slots. Those slots hold the small
// functions below, which log their calls here in order. Tests compare the log as a whole, so a
// missing, doubled or reordered call fails.
std::vector<std::string> gFired;

// The argument shows what the slot was called with: key slots get the key's code ("down 65" for
// 'A'), while the move, focus and close slots get the 77 registered in SetUp.
int32_t Record(const char* slot, uintptr_t argument)
{
    gFired.push_back(std::string(slot) + " " + std::to_string(argument));
    return 1;
}
int32_t OnKeyDown(uintptr_t a) { return Record("down", a); }
int32_t OnKeyUp(uintptr_t a) { return Record("up", a); }
int32_t OnMouseMove(uintptr_t a) { return Record("move", a); }
int32_t OnFocusGained(uintptr_t a) { return Record("gained", a); }
int32_t OnFocusLost(uintptr_t a) { return Record("lost", a); }
int32_t OnClose(uintptr_t a) { return Record("close", a); }

class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        window_.Create("");
        ASSERT_NE(window_.GetHandle(), nullptr);
        // Pumped before the slots are filled, so the window's own start-up events reach no
        // callback.
        Frame({}); // whatever the system queued for the new window
        const std::pair<KCCallback**, KCCallback::Function> slots[] = {
            {&AppKeyDown, &OnKeyDown},     {&AppKeyUp, &OnKeyUp},         {&AppMouseMove, &OnMouseMove},
            {&AppFocusGained, &OnFocusGained}, {&AppFocusLost, &OnFocusLost}, {&AppClose, &OnClose}};
        for (auto [slot, function] : slots)
            *slot = KCCallback::Create(function, nullptr, 77);
        // The log is global and outlives the fixture, so entries of an earlier test must go.
        gFired.clear();
    }

    void TearDown() override
    {
        // The slots are globals that own nothing themselves. They must be null again, not just
        // deleted, because the next SetUp pumps a frame before it refills them. Deleting a null
        // slot is harmless.
        for (KCCallback** slot : {&AppKeyDown, &AppKeyUp, &AppMouseMove, &AppFocusGained, &AppFocusLost, &AppClose}) {
            delete *slot;
            *slot = nullptr;
        }
    }

    // One frame as the update step runs it: age, then pump.
    void Frame(const std::vector<Event>& events)
    {
        // Ageing must come before the events: a key pressed in this frame then reads 1, where the
        // other order would turn it into 2 at once. A failed ASSERT below leaves only this helper,
        // not the calling test.
        input_.NewFrame();
        for (const Event& e : events)
            ASSERT_TRUE(Platform::PushEvent(e));
        PumpMessages(&input_, &window_);
    }

    // Declared before window_, so it is built first and destroyed last.
    KCInput input_;
    KCNativeWindow window_;
};

} // namespace

// A key's state is a counter: 0 is up, 1 is the frame of the press, 2 to 125 is held, and 255 is
// the one frame of the release.
TEST_F(InputTest, KeyStatesThroughFrames)
{
    EXPECT_EQ(gInput, &input_);
    EXPECT_EQ(gMousePosition, &input_.mousePosition);

    Frame({KeyDown('A')});
    EXPECT_EQ(input_.State('A'), 1);
    EXPECT_TRUE(input_.IsPressed('A'));
    EXPECT_EQ(input_.lastKey, 'A');

    Frame({});
    EXPECT_EQ(input_.State('A'), 2);
    EXPECT_FALSE(input_.IsPressed('A'));
    EXPECT_EQ(input_.lastKey, 0);

    // Held: counts up to 125, then wraps to 2 and never reads as pressed.
    for (int expected = 3; expected <= 125; ++expected) {
        Frame({});
        ASSERT_EQ(input_.State('A'), expected);
    }
    Frame({});
    EXPECT_EQ(input_.State('A'), 2);
    // The held cycle from 2 to 125 is 124 frames long, so 400 frames pass the wrap three more
    // times.
    for (int i = 0; i < 400; ++i) {
        Frame({});
        ASSERT_GE(input_.State('A'), 2);
        ASSERT_LE(input_.State('A'), 125);
    }

    Frame({KeyUp('A')});
    EXPECT_TRUE(input_.IsReleased('A'));
    EXPECT_EQ(input_.State('A'), 255);
    Frame({});
    EXPECT_EQ(input_.State('A'), 0);

    // More than 500 held frames lie between the two entries: holding a key fires no slot.
    EXPECT_EQ(gFired.front(), "down 65");
    EXPECT_EQ(gFired.back(), "up 65");
    EXPECT_EQ(gFired.size(), 2u);
}

// The later event decides the state, so code that only polls IsPressed misses such a tap. It can
// still be seen in lastKey, which a release does not clear, and in the two slot calls.
TEST_F(InputTest, PressAndReleaseWithinOneFrame)
{
    Frame({KeyDown('B'), KeyUp('B')});
    EXPECT_TRUE(input_.IsReleased('B'));
    EXPECT_EQ(input_.lastKey, 'B');
    EXPECT_EQ(gFired, (std::vector<std::string>{"down 66", "up 66"}));
    Frame({});
    EXPECT_EQ(input_.State('B'), 0);
}

// The third frame ages C from 2 to 3, the release makes it 255 and the press sets 1. The counter
// starts anew and does not go on from the old hold.
TEST_F(InputTest, ReleasedAndPressedAgainWithinOneFrameIsANewPress)
{
    Frame({KeyDown('C')});
    Frame({});
    Frame({KeyUp('C'), KeyDown('C')});
    EXPECT_TRUE(input_.IsPressed('C'));
    Frame({});
    EXPECT_EQ(input_.State('C'), 2);
}

TEST_F(InputTest, AutoRepeatRaisesTheHeldCounter)
{
    Frame({KeyDown('D')});
    Frame({KeyDown('D', 0, false, false, true), KeyDown('D', 0, false, false, true)});
    EXPECT_EQ(input_.State('D'), 4); // aged to 2, then two repeats
    // 117 frames take the counter from 4 to 121, so that the repeat arrives just past its limit of
    // 120. Ageing alone would have counted on to 125.
    for (int i = 0; i < 117; ++i)
        Frame({});
    ASSERT_EQ(input_.State('D'), 121);
    Frame({KeyDown('D', 0, false, false, true)}); // aged to 122, above 120: back to 2
    EXPECT_EQ(input_.State('D'), 2);
}

// Buttons share the state table, lastKey and the key slots with the keyboard, so they age and fire
// just as keys do, but they leave the text empty.
TEST_F(InputTest, MouseButtonsUseCodesOneTwoFour)
{
    for (int code : {1, 2, 4}) {
        gFired.clear();
        Frame({Button(code, true)});
        EXPECT_TRUE(input_.IsPressed(code)) << code;
        EXPECT_EQ(input_.lastKey, code);
        Frame({});
        EXPECT_EQ(input_.State(code), 2);
        Frame({Button(code, false)});
        EXPECT_TRUE(input_.IsReleased(code));
        Frame({});
        EXPECT_EQ(input_.State(code), 0);
        EXPECT_EQ(gFired, (std::vector<std::string>{"down " + std::to_string(code), "up " + std::to_string(code)}));
    }
    EXPECT_EQ(input_.text[0], 0);
}

TEST_F(InputTest, TypedCharacterTable)
{
    // The flag is 1 when exactly one of Shift and Caps Lock is on. A letter takes its case from
    // that flag, not from the typed character: 'A' typed with both on gives 'a'. Other keys keep
    // the character the layout produced, and with none typed the key code itself serves, as for
    // 'Z'.
    struct Case {
        int vk;
        char32_t typed;
        bool shift, caps;
        wchar_t expected;
        uint8_t upperCaseFlag;
    };
    const Case cases[] = {
        {'1', U'!', true, false, L'!', 1},  // the layout's character with Shift
        {'1', U'1', false, false, L'1', 0},
        {'A', U'a', false, false, L'a', 0},
        {'A', U'A', true, false, L'A', 1},
        {'A', U'A', false, true, L'A', 1},  // Caps Lock
        {'A', U'A', true, true, L'a', 0},   // Caps Lock and Shift: lower case
        {'A', U'a', true, true, L'a', 0},
        {'Z', 0, true, false, L'Z', 1},     // the system typed nothing
        {'E', U'\u00e9', false, false, L'\u00e9', 0},
        {Platform::VK::Space, U' ', false, false, L' ', 0},
        {189, U'_', true, false, L'_', 1},  // the minus key with Shift
        {103, U'7', false, false, L'7', 0}, // keypad 7 with Num Lock on
    };
    for (const Case& c : cases) {
        Frame({KeyDown(c.vk, c.typed, c.shift, c.caps)});
        EXPECT_EQ(input_.text[0], c.expected) << c.vk << " " << static_cast<int>(c.typed);
        // The text holds one character and its terminator.
        EXPECT_EQ(input_.text[1], 0);
        EXPECT_EQ(input_.State(kUpperCaseFlag), c.upperCaseFlag) << c.vk;
        EXPECT_EQ(input_.lastKey, c.vk);
        // The text lasts for one frame. Releasing the key also makes the next case a new press
        // when it uses the same key.
        Frame({KeyUp(c.vk)});
        EXPECT_EQ(input_.text[0], 0);
    }
}

TEST_F(InputTest, NonTextKeysLeaveTheTextAndCapsLockHasNoState)
{
    // Backspace brings a character of its own, yet 'q' stays. The text and lastKey can thus come
    // from different presses of one frame.
    Frame({KeyDown('Q', U'q'), KeyDown(Platform::VK::Backspace, U'\b'), KeyDown(Platform::VK::F1)});
    EXPECT_EQ(input_.text[0], L'q');
    EXPECT_EQ(input_.lastKey, Platform::VK::F1);

    Frame({KeyDown(Platform::VK::CapsLock, 0, false, true)});
    EXPECT_EQ(input_.State(kUpperCaseFlag), 1); // the flag, not a key state
    // This release carries Caps Lock as off, but only a press refreshes the flag. A real key state
    // would read 255 here.
    Frame({KeyUp(Platform::VK::CapsLock)});
    EXPECT_EQ(input_.State(kUpperCaseFlag), 1);
    for (int i = 0; i < 3; ++i)
        Frame({});
    EXPECT_EQ(input_.State(kUpperCaseFlag), 1); // never aged

    for (int code : {8, 13, 16, 17, 20, 27, 35, 36, 37, 38, 39, 40, 45, 46})
        EXPECT_TRUE(IsNonTextKey(code)) << code;
    // 112 is F1 in the virtual-key numbering: it is not in the list, and above it left the text
    // alone because it came without a character.
    for (int code : {9, 32, 48, 65, 112, 189})
        EXPECT_FALSE(IsNonTextKey(code)) << code;
}

TEST_F(InputTest, FullscreenLetterBoxMapsTheMouseToDesignPixels)
{
    // The scale is the smaller of 1920/1024 = 1.875 and 1080/768 = 1.40625. The picture is then
    // 1024 * 1.40625 = 1440 wide, which leaves 480, or 240 on each side.
    gScreenWidth = 1920;
    gScreenHeight = 1080;
    window_.SetMode(1024, 768, true, true);
    EXPECT_FLOAT_EQ(window_.GetLetterboxScale(), 1.40625f);
    EXPECT_FLOAT_EQ(window_.GetLetterboxOffsetX(), 240.0f);
    EXPECT_FLOAT_EQ(window_.GetLetterboxOffsetY(), 0.0f);
    // Takes in whatever the mode change queued, so that the moves counted below are only the
    // test's own.
    Frame({});
    gFired.clear();

    Frame({Move(240, 0)});
    EXPECT_EQ(input_.mousePosition.x, 0);
    EXPECT_EQ(input_.mousePosition.y, 0);
    // (1679 - 240) / 1.40625 = 1023.3 and 1079 / 1.40625 = 767.3, both cut to the last design
    // pixel. The previous position is that of the event before, not of the frame before, so two
    // moves in one frame show both.
    Frame({Move(1679, 1079), Move(960, 540)});
    EXPECT_EQ(input_.previousMousePosition.x, 1023);
    EXPECT_EQ(input_.previousMousePosition.y, 767);
    EXPECT_EQ(input_.mousePosition.x, 512);
    EXPECT_EQ(input_.mousePosition.y, 384);
    // Left of the picture: truncated toward zero.
    Frame({Move(239, 0), Move(100, 0)});
    // (239 - 240) / 1.40625 = -0.7 becomes 0, and (100 - 240) / 1.40625 = -99.6 becomes -99.
    // Positions in the bars are not clamped, so callers can see negative values.
    EXPECT_EQ(input_.previousMousePosition.x, 0);
    EXPECT_EQ(input_.mousePosition.x, -99);
    EXPECT_EQ(gFired, (std::vector<std::string>(5, "move 77")));

    // Windowed never maps, even with keep aspect; the letter-box stays.
    window_.SetMode(1024, 768, false, true);
    EXPECT_FLOAT_EQ(window_.GetLetterboxScale(), 1.40625f);
    Frame({});
    // The old scale and offset are still stored, so the mapping has to depend on the mode and not
    // on these values.
    Frame({Move(240, 0)});
    EXPECT_EQ(input_.mousePosition.x, 240);
    EXPECT_EQ(input_.mousePosition.y, 0);

    // Full screen without keep aspect does not map either.
    window_.SetMode(1024, 768, true, false);
    Frame({});
    Frame({Move(240, 10)});
    EXPECT_EQ(input_.mousePosition.x, 240);
    EXPECT_EQ(input_.mousePosition.y, 10);
}

TEST_F(InputTest, FullscreenAtTheScreenSizeHasNoLetterBox)
{
    gScreenWidth = 1920;
    gScreenHeight = 1080;
    window_.SetMode(1024, 768, true, true);
    // The mode before left a scale of 1.40625 and an offset of 240, which must be reset here.
    window_.SetMode(1920, 1080, true, true);
    EXPECT_FLOAT_EQ(window_.GetLetterboxScale(), 1.0f);
    EXPECT_FLOAT_EQ(window_.GetLetterboxOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(window_.GetLetterboxOffsetY(), 0.0f);
    // Taller screens bar the top and bottom.
    gScreenWidth = 1024;
    gScreenHeight = 1024;
    // The width fits exactly at scale 1, and (1024 - 768) / 2 = 128 goes above and below.
    window_.SetMode(1024, 768, true, true);
    EXPECT_FLOAT_EQ(window_.GetLetterboxScale(), 1.0f);
    EXPECT_FLOAT_EQ(window_.GetLetterboxOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(window_.GetLetterboxOffsetY(), 128.0f);
}

// The low part picks the slot: 0 is lost, 1 and 2 are gained. With bit 16 set nothing fires,
// whatever the low part says. The procedure is called directly and returns true either way.
TEST_F(InputTest, ActivationCodes)
{
    struct Case {
        uint32_t activation;
        const char* fired; // nullptr: nothing
    };
    const Case cases[] = {
        {0, "lost 77"},   {1, "gained 77"},   {2, "gained 77"},
        {3, nullptr},     {0x10000, nullptr}, {0x10001, nullptr}, {0x10002, nullptr},
    };
    for (const Case& c : cases) {
        gFired.clear();
        Event e;
        e.type = EventType::Activate;
        e.activation = c.activation;
        EXPECT_TRUE(WindowProcedure(e));
        if (c.fired)
            EXPECT_EQ(gFired, std::vector<std::string>{c.fired}) << c.activation;
        else
            EXPECT_TRUE(gFired.empty()) << c.activation;
    }
}

TEST_F(InputTest, FocusChangesFireTheFocusSlotsThroughThePump)
{
    // Each change comes as an activation and then the focus itself, and
    // each fires the slot.
    Frame({Simple(EventType::FocusLost), Simple(EventType::FocusGained)});
    // Two events give four calls, so a focus callback must bear being called twice for one change.
    EXPECT_EQ(gFired, (std::vector<std::string>{"lost 77", "lost 77", "gained 77", "gained 77"}));
}

TEST_F(InputTest, CloseRequestFiresAppCloseAndKeepsTheWindow)
{
    Frame({Simple(EventType::Close)});
    EXPECT_EQ(gFired, std::vector<std::string>{"close 77"});
    EXPECT_NE(window_.GetHandle(), nullptr);
    // The window still delivers events.
    Frame({KeyDown('K', U'k')});
    EXPECT_TRUE(input_.IsPressed('K'));
    EXPECT_EQ(input_.text[0], L'k');
}

TEST_F(InputTest, EmptySlotsAreSkipped)
{
    // A slot can be empty in two ways: a null pointer, or a callback without a function. Neither
    // may stop the input state from being updated.
    delete AppKeyDown;
    AppKeyDown = nullptr;
    delete AppMouseMove;
    AppMouseMove = KCCallback::Create(nullptr, nullptr, 0);
    Frame({KeyDown('M'), Move(3, 4)});
    EXPECT_TRUE(input_.IsPressed('M'));
    EXPECT_EQ(input_.mousePosition.x, 3);
    EXPECT_TRUE(gFired.empty());
}

TEST_F(InputTest, SystemCursorCountsLikeTheDisplayCount)
{
    // Hiding drives the display count below -1, showing above 0, so one
    // stray call of the other kind does not flip the cursor.
    window_.ShowSystemCursor(false);
    EXPECT_FALSE(window_.IsSystemCursorShown());
    // ShowCursor returns the new count. Hiding left -2, so one stray show gives -1 and the cursor
    // stays hidden; showing leaves 1, so one stray hide gives 0 and it stays visible.
    EXPECT_EQ(Platform::ShowCursor(true), -1);
    window_.ShowSystemCursor(true);
    EXPECT_TRUE(window_.IsSystemCursorShown());
    EXPECT_EQ(Platform::ShowCursor(false), 0);
    window_.ShowSystemCursor(false);
    EXPECT_EQ(Platform::ShowCursor(false), -3);
}

// Placing a hidden window never shows it: it appears only when shown, and
// from then on a new mode keeps it shown.
TEST(NativeWindow, HiddenUntilShownAndShownAcrossModes)
{
    KCNativeWindow window;
    window.Create("", false);
    ASSERT_NE(window.GetHandle(), nullptr);
    EXPECT_TRUE(window.GetCreateError().empty());
    EXPECT_FALSE(Platform::IsWindowShown(window.GetHandle()));
    // Both a windowed and a full-screen mode are set, as either could show the window while
    // placing it.
    window.SetMode(800, 600, false, false);
    window.SetMode(1024, 768, true, true);
    EXPECT_FALSE(Platform::IsWindowShown(window.GetHandle()));
    window.Show();
    EXPECT_TRUE(Platform::IsWindowShown(window.GetHandle()));
    window.SetMode(1024, 768, false, false);
    EXPECT_TRUE(Platform::IsWindowShown(window.GetHandle()));
}

// The screen size is the desktop's, the one the window object read; the
// calendar time is the standard library's calendar clock.
TEST(PlatformQueries, ScreenSizeAndCalendarTime)
{
    // Building the window object reads the desktop size into the globals, which the letter-box
    // tests overwrite with sizes of their own.
    KCNativeWindow window;
    const KS_POINT size = GetScreenSize();
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
    EXPECT_EQ(size.x, gScreenWidth);
    EXPECT_EQ(size.y, gScreenHeight);

    // Reading the clock on both sides allows for a second that ticks over between the calls.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t now = GetCalendarTime();
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
