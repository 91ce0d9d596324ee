// The track slider with step buttons: its layout from the texture, value
// arithmetic, hover, press, drag and release, and the mended faults (a
// step below 1, an empty range, a slider in a root without an owner).
#include "engine/foundation/core/Callback.h"
#include "engine/scene/controls/TrackSlider.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Mesh.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

class TrackSliderTest : public KelTest::GuiTest {
protected:
    // The worked slider: (100, 300) to (400, 300), 13 frames of 20 x 20.
    std::unique_ptr<KC_GUI_SLIDER13> Worked(const char* extra = "")
    {
        const std::string xml = Join({"<SLIDER13 ID='1' TEXTURE='gui_slider13.png' START='100 300' END='400 300' ",
                                      extra, "/>"});
        auto slider = Make<KC_GUI_SLIDER13>(xml.c_str());
        EXPECT_NE(slider, nullptr);
        slider->RestoreResources();
        return slider;
    }
    static float KnobX(const KC_BASESLIDER& s) { return s.GetMarker(KC_BASESLIDER::kKnob)->position.x; }
    static float KnobWorldX(const KC_BASESLIDER& s) { return s.GetMarker(KC_BASESLIDER::kKnob)->GetWorld().position.x; }
    static float FromStart(const KC_BASESLIDER& s) { return KnobX(s) - s.GetStart().x; }
};

int gValueHookCalls = 0;
int32_t CountValue(uintptr_t)
{
    ++gValueHookCalls;
    return 1;
}

} // namespace

TEST_F(TrackSliderTest, TheFirstRestoreLaysTheTrackOut)
{
    auto slider = Worked();
    EXPECT_EQ(slider->GetKnobSize(), 20);
    EXPECT_FLOAT_EQ(slider->GetMargin(), 30.0f);
    EXPECT_FLOAT_EQ(slider->GetStart().x, -140.0f);
    EXPECT_FLOAT_EQ(slider->GetEnd().x, 140.0f);
    EXPECT_FLOAT_EQ(slider->GetStart().y, 0.0f);
    EXPECT_FLOAT_EQ(slider->GetTransform()->position.x, 250.0f);
    EXPECT_FLOAT_EQ(slider->GetTransform()->position.y, 300.0f);
    EXPECT_NEAR(slider->GetStepVector().x, 2.2f, 1e-6f);
    slider->SetValue(50);
    EXPECT_NEAR(KnobX(*slider), 0.0f, 1e-4f);
    EXPECT_NEAR(KnobWorldX(*slider), 250.0f, 1e-4f);
    EXPECT_NEAR(slider->GetFillLength(), 110.0f, 1e-4f); // from start + offset (-110) to the knob
    slider->SetValue(120);
    EXPECT_FLOAT_EQ(slider->GetValue(), 100.0f);
    EXPECT_NEAR(KnobX(*slider), 110.0f, 1e-4f);
    slider->SetValue(-5);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);

    // Seven pieces of one texture, caps, track and fill first; the track and
    // the knob repeat their texture, which starts a batch of its own.
    const auto& calls = DrawFrame([&] { slider->Draw(); });
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].TriangleCount(), 4);  // the caps
    EXPECT_GT(calls[1].TriangleCount(), 2);  // the track, cut where its texture repeats
    EXPECT_EQ(calls[2].TriangleCount(), 6);  // fill, minus, plus
    EXPECT_EQ(calls[3].TriangleCount(), 2);  // the knob
    EXPECT_EQ(References("gui_slider13.png"), 1);
    slider->RestoreResources();
    EXPECT_EQ(References("gui_slider13.png"), 1);
    slider->ReleaseResources();
    EXPECT_EQ(References("gui_slider13.png"), 0);
}

TEST_F(TrackSliderTest, KnobAtTheMinimumWhateverTheRange)
{
    const char* const ranges[] = {"MIN='-50' MAX='50' VALUE='-50'", "MIN='20' MAX='80' VALUE='20'"};
    for (const char* range : ranges) {
        auto slider = Worked(range);
        EXPECT_NEAR(FromStart(*slider), 30.0f, 1e-4f) << range;
        slider->ReleaseResources();
    }
}

// Drag sequences on the worked slider; the knob starts at value 0, that is
// at screen x 140 (the start marker 110 plus the margin).
TEST_F(TrackSliderTest, HoverPressDragRelease)
{
    struct Step {
        char action; // m move, d down, u up
        int x;
        int y;
        int32_t event;
        float value;
        float fromStart; // knob distance from the start marker, -1 unchecked
    };
    struct Row {
        const char* what;
        const char* extra;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"the worked drag: to 300 gives 70, the release places it",
         "",
         {{'m', 140, 300, 3, 0, 30}, {'d', 0, 0, 7, 0, 30}, {'m', 300, 300, 10, 70, 190}, {'u', 0, 0, 10, 70, 184}}},
        {"just short of the end snaps down",
         "",
         {{'m', 140, 300, 3, 0, 30}, {'d', 0, 0, 7, 0, 30}, {'m', 357, 300, 10, 95, 247}, {'u', 0, 0, 10, 95, 239}}},
        {"past the last step: the maximum at the end of the usable track",
         "",
         {{'m', 140, 300, 3, 0, 30}, {'d', 0, 0, 7, 0, 30}, {'m', 365, 300, 10, 100, 250}, {'u', 0, 0, 10, 100, 250}}},
        {"within a step of the start: the minimum",
         "VALUE='50'",
         {{'m', 250, 300, 3, 50, 140}, {'d', 0, 0, 7, 50, 140}, {'m', 150, 300, 10, 0, 30}}},
        {"minus at 3 with step 5 clamps to 0",
         "VALUE='3'",
         {{'m', 110, 300, 3, 3, -1}, {'d', 0, 0, 7, 3, -1}, {'u', 0, 0, 10, 0, 30}}},
        {"plus steps up, released anywhere",
         "VALUE='40'",
         {{'m', 390, 300, 3, 40, -1}, {'d', 0, 0, 7, 40, -1}, {'m', 395, 305, -1, 40, -1}, {'u', 0, 0, 10, 45, 129}}},
        {"leaving the track's ellipse ends the drag at the snapped value",
         "",
         {{'m', 140, 300, 3, 0, 30}, {'d', 0, 0, 7, 0, 30}, {'m', 265, 300, 10, 55, 155}, {'m', 265, 400, 10, 55, 151},
          {'u', 0, 0, -1, 55, 151}}},
        {"far from the track nothing hovers", "", {{'m', 140, 360, -1, 0, 30}, {'d', 0, 0, -1, 0, 30}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto slider = Worked(row.extra);
        for (const Step& s : row.steps) {
            int32_t event = -1;
            switch (s.action) {
            case 'm': event = MoveTo(*slider, s.x, s.y); break;
            case 'd': event = Press(*slider); break;
            case 'u': event = Release(*slider); break;
            }
            EXPECT_EQ(event, s.event) << s.action << " " << s.x << "," << s.y;
            EXPECT_FLOAT_EQ(slider->GetValue(), s.value) << s.action << " " << s.x;
            if (s.fromStart >= 0) {
                EXPECT_NEAR(FromStart(*slider), s.fromStart, 1e-3f) << s.action << " " << s.x;
            }
        }
        slider->ReleaseResources();
    }
}

TEST_F(TrackSliderTest, TheValueHookRunsWhenTheValueIsSet)
{
    auto slider = Worked();
    gValueHookCalls = 0;
    slider->SetValueHook(KCCallback::Create(&CountValue, "volume", 0));
    slider->SetValue(10);
    MoveTo(*slider, 140 + 22, 300);
    Press(*slider);
    MoveTo(*slider, 200, 300); // dragging sets the value without the hook
    EXPECT_EQ(gValueHookCalls, 1);
    Release(*slider);
    EXPECT_EQ(gValueHookCalls, 2);
    slider->ReleaseResources();
}

// Steps below 1, a step of 0 or less and an empty range: the value stays a
// number and the arithmetic has no undefined step (run under UBSan).
TEST_F(TrackSliderTest, DegenerateStepsAndRanges)
{
    struct Row {
        const char* extra;
        int dragTo;
        float value;
    };
    const Row rows[] = {
        // 0..10: 22 pixels per unit; a drag to 300 is 160 past the margin: 7.27
        {"MAX='10' STEP='0.5'", 300, 7.0f},
        {"MAX='10' STEP='0.25'", 300, 7.0f},
        {"MAX='1' STEP='0.3'", 265, 0.0f},   // 220 pixels per unit: 0 (within a step of the start)
        {"MAX='100' STEP='0'", 300, 72.0f},  // no snapping
        {"MAX='100' STEP='-5'", 300, 72.0f},
        {"MIN='30' MAX='30'", 300, 30.0f},   // no pixels per unit: the minimum
        {"MIN='40' MAX='30'", 300, 40.0f},   // an upside-down range: the minimum's rule is last
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extra);
        auto slider = Worked(row.extra);
        MoveTo(*slider, static_cast<int>(KnobWorldX(*slider)), 300);
        EXPECT_EQ(Press(*slider), 7);
        EXPECT_EQ(MoveTo(*slider, row.dragTo, 300), 10);
        EXPECT_FLOAT_EQ(slider->GetValue(), row.value);
        EXPECT_EQ(Release(*slider), 10);
        EXPECT_FALSE(std::isnan(KnobX(*slider)));
        slider->ReleaseResources();
    }
}

// A slider in a root whose top object adds nothing is tested against its
// screen place, like one inside a window that moves it.
TEST_F(TrackSliderTest, ASliderIsHitWhereItIsOnScreen)
{
    struct Row {
        float ownerX;
        float ownerY;
    };
    for (const Row row : {Row{0, 0}, Row{100, 50}}) {
        SCOPED_TRACE(row.ownerX);
        KC_GUI_ROOT root;
        root.GetTopObject()->SetPosition(row.ownerX, row.ownerY, 0);
        root.AddControl(CreateSlider13FromXml(
            Xml("<SLIDER13 ID='1' TEXTURE='gui_slider13.png' START='100 300' END='400 300' VALUE='50'/>")));
        root.RestoreResources();
        auto* slider = dynamic_cast<KC_GUI_SLIDER13*>(root.FindById(1));
        const int x = static_cast<int>(250 + row.ownerX);
        const int y = static_cast<int>(300 + row.ownerY);
        input_.MouseTo(x, y);
        EXPECT_TRUE(slider->IsCursorNearTrack());
        EXPECT_EQ(TypeOf(root.OnMouseMove()), 3);
        input_.Down(1);
        EXPECT_EQ(TypeOf(root.OnMouseDown()), 7);
        input_.MouseTo(x + 44, y);
        EXPECT_EQ(TypeOf(root.OnMouseMove()), 10);
        EXPECT_FLOAT_EQ(slider->GetValue(), 70.0f);
        input_.MouseTo(x, y + 60);
        EXPECT_FALSE(slider->IsCursorNearTrack());
        root.ReleaseResources();
    }
}

TEST_F(TrackSliderTest, AVerticalTrackTurnsItsPieces)
{
    auto slider = Make<KC_GUI_SLIDER13>(
        "<SLIDER13 ID='1' TEXTURE='gui_slider13.png' START='500 100' END='500 400' VALUE='50'/>");
    slider->RestoreResources();
    const float quarter = std::acos(0.0f);
    EXPECT_NEAR(slider->GetPiece(KC_GUI_SLIDER13::kStartCap)->transform->rotation.z, quarter, 1e-5f);
    EXPECT_NEAR(slider->GetPiece(KC_GUI_SLIDER13::kMiddle)->transform->rotation.z, 0.0f, 1e-5f);
    EXPECT_NEAR(slider->GetMarker(KC_BASESLIDER::kKnob)->GetWorld().position.y, 250.0f, 1e-3f);
    MoveTo(*slider, 500, 250);
    EXPECT_EQ(Press(*slider), 7);
    EXPECT_EQ(MoveTo(*slider, 500, 300), 10); // 50 + 50 / 2.2 = 72.7: 70
    EXPECT_FLOAT_EQ(slider->GetValue(), 70.0f);
    slider->ReleaseResources();
}
