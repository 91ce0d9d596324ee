// Check boxes, the switch, progress bars and the simple slider: their
// states, events and drawing, and the mended faults (a switch set before
// its first restore, a runner as wide as its track).
#include "engine/foundation/core/Callback.h"
#include "engine/scene/controls/CheckBox.h"
#include "engine/scene/controls/ProgressBar.h"
#include "engine/scene/controls/SimpleSlider.h"
#include "engine/scene/objects/Mesh.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Each test builds a control from XML with Make, restores its textures, feeds it cursor moves,
// presses and releases, and compares the returned event code and the control's value after each
// step. DrawFrame hands back the recorded draw calls, so the geometry is checked as it reaches the
// device. The order matters: sizes come from the textures, so lengths and positions are read after
// RestoreResources. ReleaseResources ends the tests that restored, and some then check that the
// texture's reference count is back to 0.
KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

class GuiValueTest : public KelTest::GuiTest {};

const char* const kCheckBox = "<CHECKBOX ID='1' TEXTURE='gui_checkbox.png'><POSITION>100 100</POSITION></CHECKBOX>";
const char* const kSwitch =
    "<CHECKBOX_IOS ID='1' TX_PANEL='gui_switch_panel.png' TX_BTN='gui_switch_knob.png'><POSITION>200 100</POSITION>"
    "</CHECKBOX_IOS>";

// Reads the frame number back from the left u of the quad, with five frames side by side in the
// texture. Adding 0.5 before the cast rounds to the nearest, so a u of 0.6 stored slightly low
// still gives 3 and not 2.
int Frame(const KC_QUAD* quad)
{
    return static_cast<int>(quad->GetVertices()[0].u * 5.0f + 0.5f);
}

// The hook is a plain function, so its count has to live outside the test. A test that uses it
// sets it to 0 first.
int gFullCalls = 0;
int32_t CountFull(uintptr_t)
{
    ++gFullCalls;
    return 1;
}

// The knob's local x, measured from the switch and not from the screen: the switch stands at 200,
// yet the values are -18 and 18.
float KnobX(const KC_GUI_CHECKBOX_IOS& box)
{
    return box.GetKnob()->transform->position.x;
}

} // namespace

// ------------------------------------------------------------------ check box

TEST_F(GuiValueTest, CheckBoxSequences)
{
    // One input and what must hold right after it. In the rows, state 0 is unchecked and 1 the
    // same under the cursor, 2 is a press on an unchecked box, and 3 is checked, pressed or not.
    // An event of -1 means nothing to report.
    struct Step {
        char action; // m move, d left down, k key down (A), u up
        int x;
        int32_t event;
        int32_t state;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
    };
    // The two rows about leaving differ on purpose. An unchecked box stays in state 2 when the
    // cursor goes to 400, and the release out there still clicks (8) and checks it. A checked box
    // forgets its press on leaving, so the same release gives -1 and it stays checked.
    const Row rows[] = {
        {"a click checks, the next unchecks",
         {{'m', 100, 3, 1}, {'d', 0, 7, 2}, {'u', 0, 8, 3}, {'m', 101, 3, 3}, {'d', 0, 7, 3}, {'u', 0, 8, 1}}},
        {"a key pressed over the box presses it", {{'m', 100, 3, 1}, {'k', 0, 7, 2}, {'u', 0, 8, 3}}},
        {"a press on an unchecked box survives leaving it",
         {{'m', 100, 3, 1}, {'d', 0, 7, 2}, {'m', 400, -1, 2}, {'u', 0, 8, 3}}},
        {"leaving a checked box drops its press",
         {{'m', 100, 3, 1}, {'d', 0, 7, 2}, {'u', 0, 8, 3}, {'m', 100, 3, 3}, {'d', 0, 7, 3}, {'m', 400, -1, 3},
          {'u', 0, -1, 3}}},
        {"a press without hover does nothing", {{'m', 400, -1, 0}, {'d', 0, -1, 0}, {'u', 0, -1, 0}}},
        {"leaving an unchecked box reports 4", {{'m', 100, 3, 1}, {'m', 400, 4, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh box for each row, so that no hover or press carries over from the row before.
        auto box = Make<KC_GUI_CHECKBOX5>(kCheckBox);
        box->RestoreResources();
        for (const Step& s : row.steps) {
            int32_t event = -1;
            // Only a move uses x; presses and releases happen wherever the last move left the
            // cursor.
            switch (s.action) {
            case 'm': event = MoveTo(*box, s.x, 100); break;
            case 'd': event = Press(*box); break;
            case 'k': event = Press(*box, 'A', L'a'); break;
            case 'u': event = Release(*box); break;
            }
            EXPECT_EQ(event, s.event) << s.action;
            EXPECT_EQ(box->GetState(), s.state) << s.action;
        }
        box->ReleaseResources();
    }
}

TEST_F(GuiValueTest, ACheckedBoxDrawsTheBoxAndThenTheMark)
{
    auto box = Make<KC_GUI_CHECKBOX5>(kCheckBox);
    EXPECT_EQ(MoveTo(*box, 100, 100), -1); // nothing before the first restore
    box->SetChecked(true, false);
    EXPECT_TRUE(box->IsChecked());
    box->RestoreResources();
    EXPECT_FLOAT_EQ(box->GetQuad()->GetWidth(), 32.0f);
    // Frame 3 is the mark, so the quad already shows the checked look after the restore, although
    // the value was set before it.
    EXPECT_EQ(Frame(box->GetQuad()), 3);
    // Unchecked: one draw. Checked: the box frame (hovered and pressed show
    // frame 2), then the mark.
    box->SetChecked(false, true);
    EXPECT_EQ(DrawFrame([&] { box->Draw(); })[0].TriangleCount(), 2);
    box->SetChecked(true, false);
    // Hover and press come first because they choose the frame drawn under the mark.
    MoveTo(*box, 100, 100);
    Press(*box);
    const auto& calls = DrawFrame([&] { box->Draw(); });
    ASSERT_EQ(calls.size(), 1u); // one texture: one batch of two quads
    ASSERT_EQ(calls[0].TriangleCount(), 4);
    // A quad takes six indices, so index 0 is the first corner of the box and index 6 that of the
    // mark: frame 2 of 5 starts at u 0.4, frame 3 at 0.6.
    EXPECT_NEAR(calls[0].Indexed(0).u, 0.4f, 1e-6f);
    EXPECT_NEAR(calls[0].Indexed(6).u, 0.6f, 1e-6f);
    box->SetSize(64, 48);
    EXPECT_FLOAT_EQ(box->GetQuad()->GetHeight(), 48.0f);
    // The pivot follows the new size and stays in the middle: 64 / 2 = 32.
    EXPECT_FLOAT_EQ(box->GetQuad()->transform->pivot.x, 32.0f);
    box->ReleaseResources();
}

// ------------------------------------------------------------------ switch

TEST_F(GuiValueTest, ASwitchSlidesAndIgnoresTogglesMeanwhile)
{
    auto box = Make<KC_GUI_CHECKBOX_IOS>(kSwitch);
    box->RestoreResources();
    // Nothing has set a value yet, so a switch starts out checked.
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FLOAT_EQ(box->GetOffPosition().x, 18.0f); // (64 - 28) / 2
    EXPECT_FLOAT_EQ(KnobX(*box), -18.0f);            // on: the left end
    // Only the cursor is placed, with no move event: the switch tests the cursor at the press
    // itself and needs no hover first. 300 is 100 pixels from its position, far outside the 64
    // wide panel, while 210 is inside.
    input_.MouseTo(300, 100);
    EXPECT_EQ(Press(*box), -1); // not over the switch
    input_.MouseTo(210, 100);
    EXPECT_EQ(Press(*box), 8); // a click on the press
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(box->IsIdle());
    Tick(*box, 0.1f);
    EXPECT_EQ(Press(*box), 8); // during the slide: reported, changes nothing
    EXPECT_FALSE(box->IsChecked());
    // Together with the tick above this makes 0.6 seconds, enough for the slide to end. The exact
    // duration is not checked.
    for (int i = 0; i < 5; ++i)
        Tick(*box, 0.1f);
    EXPECT_TRUE(box->IsIdle());
    EXPECT_FLOAT_EQ(KnobX(*box), 18.0f);
    // With true as the second argument the knob is at its end at once, without a tick.
    box->SetChecked(true, true);
    EXPECT_FLOAT_EQ(KnobX(*box), -18.0f);
    box->SetChecked(false, true);
    EXPECT_FLOAT_EQ(KnobX(*box), 18.0f);
    box->ReleaseResources();
    EXPECT_EQ(References("gui_switch_knob.png"), 0);
}

// A switch set before its first restore shows that value when it appears.
TEST_F(GuiValueTest, ASwitchSetBeforeItsFirstRestoreKeepsTheValue)
{
    struct Row {
        bool set;
        float knob;
    };
    for (const Row row : {Row{false, 18.0f}, Row{true, -18.0f}}) {
        auto box = Make<KC_GUI_CHECKBOX_IOS>(kSwitch);
        // The second argument is false here, which would otherwise ask for a slide. Before the
        // restore there is nothing to slide, so the knob must appear at its end and the switch
        // must be idle without a tick.
        box->SetChecked(row.set, false);
        EXPECT_EQ(box->IsChecked(), row.set);
        box->RestoreResources();
        EXPECT_EQ(box->IsChecked(), row.set);
        EXPECT_FLOAT_EQ(KnobX(*box), row.knob);
        EXPECT_TRUE(box->IsIdle());
        box->ReleaseResources();
    }
}

// ------------------------------------------------------------------ progress bar

TEST_F(GuiValueTest, ProgressBarValues)
{
    // The fraction is percent / 100 held to 0..1, and the rest follows from it: the fill is 200 *
    // fraction wide and its right u is 0.5 + 0.5 * fraction. For 25 that is 50 pixels and 0.625.
    struct Row {
        float percent;
        float fraction;
        bool full;
        float fillWidth;
        float uRight;
    };
    const Row rows[] = {
        {150, 1.0f, true, 200, 1.0f}, {-20, 0.0f, false, 0, 0.5f}, {50, 0.5f, false, 100, 0.75f},
        {100, 1.0f, true, 200, 1.0f}, {25, 0.25f, false, 50, 0.625f},
    };
    auto bar = Make<KC_GUI_PROGRESS_BAR>("<PROGRESS_BAR ID='1' TEXTURE='gui_progress.png'><POS>300 200</POS>"
                                         "</PROGRESS_BAR>");
    bar->RestoreResources();
    EXPECT_FLOAT_EQ(bar->GetBarSize().x, 200.0f);
    EXPECT_FLOAT_EQ(bar->GetBarSize().y, 20.0f);
    // One bar goes through all rows, up and down, so each SetPercent must work from the full size
    // and not from the last fill.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        bar->SetPercent(row.percent);
        EXPECT_FLOAT_EQ(bar->GetFraction(), row.fraction);
        EXPECT_FLOAT_EQ(bar->GetPercent(), row.fraction * 100.0f);
        EXPECT_EQ(bar->IsFull(), row.full);
        EXPECT_FLOAT_EQ(bar->GetFill().GetWidth(), row.fillWidth);
        EXPECT_FLOAT_EQ(bar->GetFill().GetHeight(), 20.0f);
        // The left u stays at 0.5 even for an empty fill; the texture is cut off at the right, not
        // squeezed.
        EXPECT_NEAR(bar->GetFill().GetVertices()[0].u, 0.5f, 1e-6f);
        EXPECT_NEAR(bar->GetFill().GetVertices()[2].u, row.uRight, 1e-6f);
    }
    // The fill grows from the background's left edge.
    bar->SetPercent(50);
    const auto& calls = DrawFrame([&] { bar->Draw(); });
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].TriangleCount(), 4);
    // The bar is centred on (300, 200), so its 200 pixels run from 200 to 400, and half a fill
    // ends at 300. The lower edge is 200 + 20 / 2 = 210.
    EXPECT_NEAR(calls[0].Indexed(0).x, 200.0f, 0.5f); // background
    EXPECT_NEAR(calls[0].Indexed(2).x, 400.0f, 0.5f);
    EXPECT_NEAR(calls[0].Indexed(6).x, 200.0f, 0.5f); // fill
    EXPECT_NEAR(calls[0].Indexed(8).x, 300.0f, 0.5f);
    EXPECT_NEAR(calls[0].Indexed(8).y, 210.0f, 0.5f);
    // A later restore keeps the size.
    bar->ReleaseResources();
    bar->RestoreResources();
    EXPECT_FLOAT_EQ(bar->GetBarSize().x, 200.0f);
    EXPECT_FLOAT_EQ(bar->GetBackground().GetWidth(), 200.0f);
    bar->ReleaseResources();
    EXPECT_EQ(References("gui_progress.png"), 0);
}

TEST_F(GuiValueTest, TheFullHookRunsOncePerFilling)
{
    auto bar = Make<KC_GUI_PROGRESS_BAR>("<PROGRESS_BAR ID='1' TEXTURE='gui_progress.png'/>");
    gFullCalls = 0;
    bar->SetFullHook(KCCallback::Create(&CountFull, "full", 0));
    // The hook runs on the change from not full to full. 120 and the second 100 find the bar
    // already full and add nothing; 99 arms it again, so the next 100 counts as the second
    // filling. The bar is never restored here: the value works without textures.
    const struct {
        float percent;
        int calls;
    } steps[] = {{100, 1}, {120, 1}, {100, 1}, {99, 1}, {100, 2}, {150, 2}, {0, 2}, {200, 3}};
    for (const auto& step : steps) {
        bar->SetPercent(step.percent);
        EXPECT_EQ(gFullCalls, step.calls) << step.percent;
    }
}

// ------------------------------------------------------------------ simple slider

TEST_F(GuiValueTest, SimpleSliderDrags)
{
    // Track texture 400 wide: the track is 200; the runner 20: length 180.
    auto slider = Make<KC_GUI_SIMPLE_SLIDER>(
        "<SIMPLESLIDER ID='1' PROGRESS='gui_slider_track.png' RUNNER='gui_slider_runner.png'><POSITION>400 300"
        "</POSITION></SIMPLESLIDER>");
    slider->RestoreResources();
    EXPECT_FLOAT_EQ(slider->GetLength(), 180.0f);
    EXPECT_FLOAT_EQ(slider->GetTrackSize().x, 200.0f);
    struct Step {
        char action;
        int x;
        int32_t event;
        float value;
    };
    // The runner's centre travels from 310 to 490, so the value is (x - 310) / 180 held to 0..1:
    // 355 gives 45 / 180 = 0.25. The press at 311 is one pixel off centre, but the runner centres
    // on the cursor and that pixel is not kept.
    const Step steps[] = {
        {'m', 330, -1, 0.0f},    // no drag, no move
        {'d', 0, -1, 0.0f},      // not on the runner (it sits at 310)
        {'m', 311, -1, 0.0f},
        {'d', 0, 7, 0.0f},
        {'m', 355, 9, 0.25f},
        {'m', 300, 9, 0.0f},
        {'m', 500, 9, 1.0f},
        {'m', 400, 9, 0.5f},
        {'u', 0, 8, 0.5f},       // a release anywhere ends the drag
        {'m', 320, -1, 0.5f},
    };
    for (const Step& s : steps) {
        int32_t event = -1;
        switch (s.action) {
        case 'm': event = MoveTo(*slider, s.x, 300); break;
        case 'd': event = Press(*slider); break;
        case 'u': event = Release(*slider, 4); break;
        }
        EXPECT_EQ(event, s.event) << s.action << " " << s.x;
        EXPECT_FLOAT_EQ(slider->GetValue(), s.value) << s.action << " " << s.x;
    }
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(slider->GetRunner()->transform->GetWorld().position.x, 400.0f);
    slider->SetValue(0.3f); // to whole pixels: 310 + 54 = 364
    EXPECT_FLOAT_EQ(slider->GetValue(), 54.0f / 180.0f);

    // The empty track, the filled part up to the runner's centre, the runner.
    const auto& calls = DrawFrame([&] { slider->Draw(); });
    // The empty and the filled part share the track's texture and form one batch; the runner has
    // its own texture and so its own call.
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[0].TriangleCount(), 4);
    EXPECT_NEAR(calls[0].Indexed(0).x, 300.0f, 0.5f);
    EXPECT_NEAR(calls[0].Indexed(2).x, 500.0f, 0.5f);
    EXPECT_NEAR(calls[0].Indexed(6).x, 300.0f, 0.5f);
    EXPECT_NEAR(calls[0].Indexed(8).x, 364.0f, 0.5f);
    // The filled part is 64 of 200 pixels wide, a share of 0.32, taken from the half of the
    // texture that starts at u 0.5. This gives 0.66.
    EXPECT_NEAR(calls[0].Indexed(8).u, 0.5f + 0.32f * 0.5f, 1e-4f);
    slider->ReleaseResources();
}

// A runner as wide as its track (or wider) has nowhere to go: the value
// stays 0, never 0 / 0.
TEST_F(GuiValueTest, ASliderWithoutTravelKeepsValueZero)
{
    const char* const sliders[] = {
        "<SIMPLESLIDER ID='1' PROGRESS='gui_anim.png' RUNNER='gui_switch_panel.png'/>", // 64 and 64
        "<SIMPLESLIDER ID='1' PROGRESS='gui_dim.png' RUNNER='gui_switch_knob.png'/>",   // 8 and 28
    };
    for (const char* xml : sliders) {
        SCOPED_TRACE(xml);
        auto slider = Make<KC_GUI_SIMPLE_SLIDER>(xml);
        // Set while the length is not yet known; the restore finds no travel and must bring the
        // value down to 0.
        slider->SetValue(0.5f);
        slider->RestoreResources();
        EXPECT_LE(slider->GetLength(), 0.0f);
        EXPECT_EQ(slider->GetValue(), 0.0f);
        slider->SetValue(0.7f);
        EXPECT_EQ(slider->GetValue(), 0.0f);
        EXPECT_EQ(MoveTo(*slider, 0, 0), -1);
        // The runner can still be grabbed and dragged, with the usual events 7 and 9; only the
        // value does not move. The XML gives no position, so the cursor at (0, 0) is over the
        // runner.
        EXPECT_EQ(Press(*slider), 7);
        EXPECT_EQ(MoveTo(*slider, 40, 0), 9);
        EXPECT_EQ(slider->GetValue(), 0.0f);
        // A division by the zero length would show up here as a runner without a valid place.
        EXPECT_FALSE(std::isnan(slider->GetRunner()->transform->position.x));
        EXPECT_FALSE(DrawFrame([&] { slider->Draw(); }).empty());
        slider->ReleaseResources();
    }
}
