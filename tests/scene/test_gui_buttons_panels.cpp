// Labels, images, buttons and panels: what each draws, its states and
// events, its textures, and the mended faults (scaled hover, a drag that
// outlives its release, the nine-slice size given early, a label without
// its font).
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/Panel.h"
#include "engine/scene/gui/HitArea.h"
#include "engine/scene/objects/Bot.h"
#include "engine/scene/objects/Mesh.h"
#include "engine/scene/objects/Sprite.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

class GuiControlTest : public KelTest::GuiTest {};

// The texture holds five frames of 160 x 40 side by side, so at 300, 200 the button covers x from
// 220 to 380 and y from 180 to 220. The mouse positions in the tests below follow from these
// edges.
const char* const kWideButton = "<BUTTON5 ID='1' TEXTURE='gui_button_wide.png'><POSITION>300 200</POSITION></BUTTON5>";

// The frame a five-frame quad shows, from its first vertex.
int Frame(const KC_QUAD* quad)
{
    // The left edge of frame n lies at u = n / 5. The added half rounds to the nearest frame, so a
    // product such as 3.9999 still gives 4 instead of being cut to 3.
    return static_cast<int>(quad->GetVertices()[0].u * 5.0f + 0.5f);
}

// Shared by the hook tests and not reset by the fixture, so a test sets the count to zero before
// it starts.
int gHookCalls = 0;
uintptr_t gHookArgument = 0;
// Remembers only the last argument, so a test has to look at it after each step.
int32_t CountHook(uintptr_t argument)
{
    ++gHookCalls;
    gHookArgument = argument;
    return 1;
}

// A button whose hooks are set, as a control of a window might set them.
struct HookedButton : KC_GUI_BUTTON5 {
    HookedButton() : KC_GUI_BUTTON5(1, "gui_button_wide.png")
    {
        onEnter_ = KCCallback::Create(&CountHook, "enter", 3);
        onLeave_ = KCCallback::Create(&CountHook, "leave", 4);
        onPress_ = KCCallback::Create(&CountHook, "press", 7);
        onClick_ = KCCallback::Create(&CountHook, "click", 8);
    }
};

} // namespace

// ------------------------------------------------------------------ labels

TEST_F(GuiControlTest, ALabelDrawsItsTextLiterally)
{
    // The text holds a format specifier on purpose. Were it used as a format string, the call
    // would read an argument that is not there.
    auto label = Make<KC_GUI_WLABEL>(
        "<WLABEL ID='1' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' TEXT='50%d'/>");
    ASSERT_NE(label, nullptr);
    label->RestoreResources();
    const auto& calls = DrawFrame([&] { label->Draw(); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].TriangleCount(), 8); // '5', '0', '%', 'd': four glyphs, nothing formatted
    label->SetVisible(false);
    EXPECT_TRUE(DrawFrame([&] { label->Draw(); }).empty());
    label->ReleaseResources();
}

TEST_F(GuiControlTest, ALabelHoldsOneReferenceAndGivesItBack)
{
    auto label = Make<KC_GUI_WLABEL>("<WLABEL ID='1' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png'/>");
    label->RestoreResources();
    // A second restore without a release in between must not take a second reference, or the one
    // release below would not bring the count to zero.
    label->RestoreResources();
    EXPECT_EQ(References("dejavu_sans_16.png"), 1);
    EXPECT_EQ(References("dejavu_sans_16.xml"), 0); // the description goes back at once
    label->ReleaseResources();
    EXPECT_EQ(References("dejavu_sans_16.png"), 0);
    label->RestoreResources(); // only the texture again: the glyphs stay
    EXPECT_EQ(References("dejavu_sans_16.png"), 1);
    EXPECT_TRUE(label->IsFontLoaded());
    label.reset(); // a label deleted while restored gives its texture back
    EXPECT_EQ(References("dejavu_sans_16.png"), 0);
}

// Without its font document a label stays empty and keeps no reference,
// so the page's entry is collected.
TEST_F(GuiControlTest, ALabelWithoutItsFontDocumentKeepsNoTexture)
{
    // Only the description is missing; the glyph page exists. That is the case in which a texture
    // could be taken and then forgotten.
    auto label = Make<KC_GUI_WLABEL>("<WLABEL ID='1' FONT='missing.xml' FONT_TEXTURE='dejavu_sans_16.png'/>");
    label->RestoreResources();
    EXPECT_FALSE(label->IsFontLoaded());
    EXPECT_EQ(References("dejavu_sans_16.png"), 0);
    // The page may have been loaded on the way, but with no reference left it is free to be
    // collected, which the next check confirms.
    EXPECT_GE(repository_.CollectGarbage(), 1);
    EXPECT_FALSE(repository_.Find("dejavu_sans_16.png")->IsLoaded());
    EXPECT_TRUE(DrawFrame([&] { label->Draw(); }).empty());
}

TEST_F(GuiControlTest, ALabelFadesWithoutChangingItsColour)
{
    auto label = Make<KC_GUI_WLABEL>(
        "<WLABEL ID='1' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' FONT_COLOR='FF336699'/>");
    label->SetAlphaTree(0.5f);
    // Half of FF is 127.5, rounded to 128, or 80 in hex; the other three bytes stay. The fade is
    // applied to the original alpha, not to the faded one, so going back to 1 restores FF.
    EXPECT_EQ(label->GetFontColor(), 0x80336699u);
    label->SetAlphaTree(1.0f);
    EXPECT_EQ(label->GetFontColor(), 0xFF336699u);
}

// ------------------------------------------------------------------ images

TEST_F(GuiControlTest, AnImagePlaysItsAnimationAsTheTreeIsUpdated)
{
    auto image = Make<KC_GUI_IMAGE>(
        "<IMAGE ID='1' TEXTURE='gui_anim.png'><ANIMATION grid='4 2' frames='8' fps='10'/></IMAGE>");
    image->RestoreResources();
    EXPECT_EQ(image->GetBatchTexture(), image->GetSprite()->texture);
    EXPECT_EQ(image->GetBatchTexture()->GetWidth(), 128);
    image->GetSprite()->Play(0.0f);
    std::vector<int32_t> frames;
    // At 10 frames a second a frame lasts 0.1 s. Steps of 0.11 s add up to 0.11, 0.22, 0.33 and
    // 0.44, so each passes one more frame border, with room for rounding.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Tick(*image, 0.11f), -1); // an image answers nothing
        frames.push_back(image->GetSprite()->GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4}));
    input_.MouseTo(0, 0);
    EXPECT_EQ(Press(*image), -1);
    EXPECT_EQ(Release(*image), -1);
    // The image is restored at this point, so the change has to give back the old texture and take
    // the new one at once.
    image->SetTexture("gui_dim.png");
    EXPECT_EQ(References("gui_anim.png"), 0);
    EXPECT_EQ(References("gui_dim.png"), 1);
    image->ReleaseResources();
    EXPECT_EQ(References("gui_dim.png"), 0);
}

// A window's animation bot finds the image's animation; any other control
// gets no bot.
TEST_F(GuiControlTest, AnAnimationBotDrivesAnImageOnly)
{
    auto image = Make<KC_GUI_IMAGE>(
        "<IMAGE ID='1' TEXTURE='gui_anim.png'><ANIMATION grid='4 2' frames='8' fps='10' loop='0'/></IMAGE>");
    auto button = Make<KC_GUI_BUTTON5>(kWideButton);
    KCPropertyMap description;
    description.SetInt("delay", 0);
    // The template argument is the type the control must have. A button is not an image, so no bot
    // is made and null comes back.
    std::unique_ptr<KCBot_Animation> none(CreateAnimationBotFromDescription<KC_GUI_IMAGE>(description, button.get()));
    EXPECT_EQ(none, nullptr);
    std::unique_ptr<KCBot_Animation> bot(CreateAnimationBotFromDescription<KC_GUI_IMAGE>(description, image.get()));
    ASSERT_NE(bot, nullptr);
    // Longer than the 0.1 s of one frame. The first tick only starts the animation; the second
    // moves it on by one frame.
    gFrameDelta = 0.11f;
    bot->Process(kEventTick, 0, 0, 0, 0); // starts: the animation plays
    EXPECT_TRUE(image->GetSprite()->IsPlaying());
    bot->Process(kEventTick, 0, 0, 0, 0);
    EXPECT_EQ(image->GetSprite()->GetFrame(), 1);
    gFrameDelta = 0.0f;
}

// ------------------------------------------------------------------ buttons

TEST_F(GuiControlTest, AButtonShowsOneFifthOfItsTextureCentred)
{
    auto button = Make<KC_GUI_BUTTON5>(kWideButton);
    // The quad is made by the first restore, since the size of a frame is known only from the
    // texture. Until then the button neither draws nor reacts.
    EXPECT_EQ(button->GetQuad(), nullptr);
    EXPECT_TRUE(DrawFrame([&] { button->Draw(); }).empty());
    EXPECT_EQ(MoveTo(*button, 300, 200), -1); // no drawables, no events
    button->RestoreResources();
    ASSERT_NE(button->GetQuad(), nullptr);
    EXPECT_FLOAT_EQ(button->GetQuad()->GetWidth(), 160.0f);
    EXPECT_FLOAT_EQ(button->GetQuad()->GetHeight(), 40.0f);
    const struct {
        int32_t state;
        float u;
    } frames[] = {{0, 0.0f}, {1, 0.2f}, {2, 0.4f}, {4, 0.8f}};
    // State n shows the part from u = n / 5 to (n + 1) / 5. State 4, for example, spans 0.8 to
    // 1.0. Vertices 0 and 2 are opposite corners.
    for (const auto& f : frames) {
        button->SetState(f.state);
        EXPECT_NEAR(button->GetQuad()->GetVertices()[0].u, f.u, 1e-6f);
        EXPECT_NEAR(button->GetQuad()->GetVertices()[2].u, f.u + 0.2f, 1e-6f);
    }
    button->SetStateNormal();
    const auto& calls = DrawFrame([&] { button->Draw(); });
    ASSERT_EQ(calls.size(), 1u);
    // The position is the centre: 300 - 80 = 220 and 200 - 20 = 180 for the first corner, 380 and
    // 220 for the one opposite.
    EXPECT_NEAR(calls[0].Indexed(0).x, 220.0f, 0.5f);
    EXPECT_NEAR(calls[0].Indexed(0).y, 180.0f, 0.5f);
    EXPECT_NEAR(calls[0].Indexed(2).x, 380.0f, 0.5f);
    EXPECT_NEAR(calls[0].Indexed(2).y, 220.0f, 0.5f);
    button->ReleaseResources();
}

TEST_F(GuiControlTest, ButtonEventSequences)
{
    // The coordinates count only for 'm' and 't'; a press or release happens where the mouse
    // already is. An event of -1 means that nothing was reported.
    struct Step {
        char action; // m move, d down, u up, t update
        int x;
        int y;
        int32_t event;
        int32_t state;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
    };
    // States are 0 normal, 1 hovered and 2 pressed. A click needs a press and a release with no
    // leave between them: moving to 370 stays inside the edge at 380 and keeps state 2, while
    // moving to 500 reports 4 and loses the click. A mouse exactly on an edge is outside, so 380
    // misses and 379 hits. In the last row two updates of 0.06 s are needed, as the hover test
    // during updates comes round only every 0.1 s, and it lights the button without reporting an
    // event.
    const Row rows[] = {
        {"a click", {{'m', 300, 200, 3, 1}, {'d', 0, 0, 7, 2}, {'u', 0, 0, 8, 1}, {'m', 500, 500, 4, 0}}},
        {"press, leave, release: no click",
         {{'m', 300, 200, 3, 1}, {'d', 0, 0, 7, 2}, {'m', 500, 200, 4, 0}, {'u', 0, 0, -1, 0}}},
        {"a release elsewhere after the press still clicks",
         {{'m', 300, 200, 3, 1}, {'d', 0, 0, 7, 2}, {'m', 370, 200, -1, 2}, {'u', 0, 0, 8, 1}}},
        {"a press without hover does nothing", {{'m', 500, 200, -1, 0}, {'d', 0, 0, -1, 0}, {'u', 0, 0, -1, 0}}},
        {"edges are outside", {{'m', 380, 200, -1, 0}, {'m', 300, 220, -1, 0}, {'m', 379, 219, 3, 1}}},
        {"the update lights a button under a resting mouse",
         {{'t', 300, 200, -1, 0}, {'t', 300, 200, -1, 1}, {'d', 0, 0, 7, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new button per row, so no hover or press is carried over from the row before.
        auto button = Make<KC_GUI_BUTTON5>(kWideButton);
        button->RestoreResources();
        for (const Step& s : row.steps) {
            int32_t event = -1;
            switch (s.action) {
            case 'm': event = MoveTo(*button, s.x, s.y); break;
            case 'd': event = Press(*button); break;
            case 'u': event = Release(*button); break;
            case 't': input_.MouseTo(s.x, s.y); event = Tick(*button, 0.06f); break;
            }
            EXPECT_EQ(event, s.event) << s.action;
            EXPECT_EQ(button->GetState(), s.state) << s.action;
            // The state is also the number of the frame, so the picture must change together with
            // it.
            EXPECT_EQ(Frame(button->GetQuad()), s.state);
        }
        button->ReleaseResources();
    }
}

TEST_F(GuiControlTest, AButtonInvokesItsHooksAndDeletesThem)
{
    gHookCalls = 0;
    {
        HookedButton button;
        button.SetPosition(300, 200, 0);
        button.RestoreResources();
        MoveTo(button, 300, 200);
        EXPECT_EQ(gHookArgument, 3u);
        Press(button);
        EXPECT_EQ(gHookArgument, 7u);
        Release(button);
        EXPECT_EQ(gHookArgument, 8u);
        MoveTo(button, 0, 0);
        EXPECT_EQ(gHookArgument, 4u);
        button.ReleaseResources();
    } // LeakSanitizer sees the four hooks go
    // One call for each of the four steps: a hook that ran twice would not show in the argument
    // checks, but it shows here.
    EXPECT_EQ(gHookCalls, 4);
}

TEST_F(GuiControlTest, AButtonNotFocusedIsNotPressed)
{
    auto button = Make<KC_GUI_BUTTON5>(kWideButton);
    button->RestoreResources();
    MoveTo(*button, 300, 200);
    button->SetFocused(false); // another branch took the focus
    // Hovering is not enough for a press, the button must hold the focus too. It keeps its hovered
    // look, as the mouse has not left.
    EXPECT_EQ(Press(*button), -1);
    EXPECT_EQ(button->GetState(), 1);
    button->ReleaseResources();
}

TEST_F(GuiControlTest, DisabledButtons)
{
    auto button = Make<KC_GUI_BUTTON5>(kWideButton);
    // The parent owns the child after AddChild(), so the test does not delete it. The child lies
    // at 300, 300 in the window, clear of its parent's area.
    auto* child = new KC_GUI_BUTTON5(2, "gui_button_small.png");
    child->SetPosition(0, 100, 0); // below its parent
    button->AddChild(child);
    button->RestoreResourcesTree();

    // The disabled look: no hover, until the normal state comes back and the
    // next hover test (a move, or an update within 0.1 s) lights it.
    button->SetStateDisabled();
    EXPECT_EQ(MoveTo(*button, 300, 200), -1);
    EXPECT_EQ(button->GetState(), KC_GUI_BUTTON5::kDisabled);
    button->SetStateNormal();
    // The update lights the button but answers -1; only a mouse move reports the enter event.
    EXPECT_EQ(Tick(*button, 0.1f), -1);
    EXPECT_EQ(button->GetState(), KC_GUI_BUTTON5::kHovered);

    // Disabling: frame 4 for the subtree, and no input at all.
    button->SetEnabled(false);
    EXPECT_EQ(Frame(button->GetQuad()), 4);
    EXPECT_EQ(Frame(child->GetQuad()), 4);
    EXPECT_EQ(MoveTo(*button, 300, 200), -1);
    EXPECT_EQ(Press(*button), -1);
    // The two buttons have different textures, so they cannot share a call.
    EXPECT_EQ(DrawFrame([&] { button->DrawTree(); }).size(), 2u); // still drawn
    EXPECT_EQ(MoveTo(*button, 300, 300), -1);
    button->SetEnabled(true);
    EXPECT_EQ(Frame(button->GetQuad()), 0);
    EXPECT_EQ(Frame(child->GetQuad()), 0);
    EXPECT_EQ(MoveTo(*button, 300, 300), 3); // the child's hover
    // A disabled look on the parent leaves its children their input.
    button->SetStateDisabled();
    // The mouse moves from the child onto the parent. The child reports its leave, and the parent,
    // in its disabled look, adds no enter of its own.
    EXPECT_EQ(MoveTo(*button, 300, 200), 4); // the child left
    button->ReleaseResourcesTree();
}

// Disabling a panel disables its buttons: they show frame 4 and answer
// nothing while the panel is still drawn; enabling shows frame 0 again.
TEST_F(GuiControlTest, DisablingAPanelDisablesItsButtons)
{
    // The buttons are placed relative to the panel, so they stand at 250 and 350 in the window.
    // The panel is fixed, which keeps a press from starting a drag.
    auto panel = Make<KC_GUI_PANEL>(
        "<PANEL ID='1' TEXTURE='gui_panel.png' MOVABLE='0'><POSITION>300 200</POSITION><CONTEXT>"
        "<BUTTON5 ID='2' TEXTURE='gui_button_small.png'><POSITION>-50 0</POSITION></BUTTON5>"
        "<BUTTON5 ID='3' TEXTURE='gui_button_small.png'><POSITION>50 0</POSITION></BUTTON5></CONTEXT></PANEL>");
    panel->RestoreResourcesTree();
    auto* first = dynamic_cast<KC_GUI_BUTTON5*>(panel->FindById(2));
    auto* second = dynamic_cast<KC_GUI_BUTTON5*>(panel->FindById(3));
    panel->SetEnabled(false);
    for (KC_GUI_BUTTON5* b : {first, second}) {
        EXPECT_FALSE(b->IsEnabled());
        EXPECT_EQ(Frame(b->GetQuad()), 4);
    }
    EXPECT_EQ(MoveTo(*panel, 250, 200), -1);
    EXPECT_EQ(Press(*panel), -1);
    // The buttons share one texture and are drawn one after the other, so they take a single call.
    EXPECT_EQ(DrawFrame([&] { panel->DrawTree(); }).size(), 2u); // the panel, then both buttons
    panel->SetEnabled(true);
    EXPECT_EQ(Frame(first->GetQuad()), 0);
    // After enabling, a move onto the first button must be reported as a fresh enter, so no hover
    // was left over from before.
    EXPECT_EQ(MoveTo(*panel, 250, 200), 3);
    EXPECT_EQ(first->GetState(), KC_GUI_BUTTON5::kHovered);
    panel->ReleaseResourcesTree();
}

// A button drawn at scale 2 reacts over all it draws; offsets are divided
// by the world scale; a scale of 0 is never hovered.
TEST_F(GuiControlTest, AScaledButtonReactsWhereItIsDrawn)
{
    struct Row {
        float parentScale;
        float ownScale;
        int x;
        int y;
        bool over;
    };
    // Half the button is 80 x 20, multiplied by both scales. At scale 2 the edge lies 160 to the
    // right, so 158 hits and 162 misses; at 0.5 it lies at 40, so 39 hits and 41 misses. It makes
    // no difference whether the parent or the button carries the scale. The scale of 0 must give
    // "not over" even at the very centre, where a division would have no result.
    const Row rows[] = {
        {1, 1, 379, 200, true}, {1, 1, 381, 200, false},
        {2, 1, 300 + 158, 200 + 38, true}, {2, 1, 300 + 162, 200, false}, {2, 1, 300 - 158, 200 - 38, true},
        {1, 2, 300 + 158, 200 + 38, true}, {1, 2, 300, 200 + 41, false},
        {0.5f, 1, 300 + 39, 200, true}, {0.5f, 1, 300 + 41, 200, false},
        {0, 1, 300, 200, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Join({std::to_string(row.parentScale), " x ", std::to_string(row.ownScale), " at ",
                           std::to_string(row.x), ",", std::to_string(row.y)}));
        KC_GUI_OBJECT parent;
        parent.SetPosition(300, 200, 0);
        parent.GetTransform()->SetScale(row.parentScale, row.parentScale, 1);
        auto* button = new KC_GUI_BUTTON5(1, "gui_button_wide.png");
        button->GetTransform()->SetScale(row.ownScale, row.ownScale, 1);
        // The button has no position of its own, so it sits at the parent's 300, 200. The parent
        // owns it from here on and deletes it at the end of the row.
        parent.AddChild(button);
        button->RestoreResources();
        input_.MouseTo(row.x, row.y);
        EXPECT_EQ(button->IsMouseOver(), row.over);
        // The move is sent to the parent, so this also covers the way the event takes down to the
        // child.
        EXPECT_EQ(MoveTo(parent, row.x, row.y), row.over ? 3 : -1);
        button->ReleaseResources();
    }
}

// ------------------------------------------------------------------ panels

TEST_F(GuiControlTest, APanelTakesItsTextureSizeAtTheFirstRestore)
{
    auto panel = Make<KC_GUI_PANEL>("<PANEL ID='1' TEXTURE='gui_panel.png'><SIZE>50 40</SIZE></PANEL>");
    EXPECT_FLOAT_EQ(panel->GetPanelWidth(), 50.0f);
    panel->RestoreResources();
    // The size of the texture, 320 x 220, replaces the 50 x 40 from the XML at the first restore.
    EXPECT_FLOAT_EQ(panel->GetPanelWidth(), 320.0f);
    EXPECT_FLOAT_EQ(panel->GetPanelHeight(), 220.0f);
    panel->SetSize(100, 80);
    // Only the first restore takes the size from the texture. A size set later has to survive a
    // release and restore, and both the quad and the hit area must follow it.
    panel->ReleaseResources();
    panel->RestoreResources();
    EXPECT_FLOAT_EQ(panel->GetQuad()->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(panel->GetHitArea()->height, 80.0f);
    EXPECT_EQ(References("gui_panel.png"), 1);
    panel->ReleaseResources();
    EXPECT_EQ(References("gui_panel.png"), 0);
}

TEST_F(GuiControlTest, PanelDragSequences)
{
    struct Step {
        char action; // m move, d down, u up, r right-button up
        int x;
        int y;
        int32_t event;
        float panelX; // the panel's position afterwards
    };
    struct Row {
        const char* what;
        bool movable;
        std::vector<Step> steps;
    };
    // A movable panel answers 7 to a press, 9 to a drag step and 8 to a click. In the first row
    // the mouse goes from 300 to 350 and the panel with it; after the release a move to 400 is
    // still over the panel, so it reports nothing and the panel stays at 350. In the last row the
    // press happens outside, so the panel may be hovered again afterwards, but the release on it
    // is no click.
    const Row rows[] = {
        {"a drag follows the mouse and a release over it clicks", true,
         {{'m', 300, 200, 3, 300}, {'d', 0, 0, 7, 300}, {'m', 350, 200, 9, 350}, {'u', 0, 0, 8, 350},
          {'m', 400, 200, -1, 350}}},
        // A fast move leaves the panel behind the pointer; the release there
        // ends the drag all the same (no click), so the next move moves
        // nothing.
        {"a release off the dragged panel ends the drag", true,
         {{'m', 300, 200, 3, 300}, {'d', 0, 0, 7, 300}, {'m', 900, 200, 9, 900}, {'m', 300, 700, 9, 300},
          {'m', 900, 700, 9, 900}, {'m', 1000, 200, 9, 1000}, {'u', 0, 0, -1, 1000}, {'m', 700, 600, -1, 1000}}},
        {"another button's release leaves the drag on", true,
         {{'m', 300, 200, 3, 300}, {'d', 0, 0, 7, 300}, {'r', 0, 0, -1, 300}, {'m', 320, 210, 9, 320}}},
        {"a fixed panel clicks without moving", false,
         {{'m', 300, 200, 3, 300}, {'d', 0, 0, 7, 300}, {'m', 350, 200, -1, 300}, {'u', 0, 0, 8, 300}}},
        {"a press off the panel takes its focus", true,
         {{'m', 300, 200, 3, 300}, {'m', 600, 200, 4, 300}, {'d', 0, 0, -1, 300}, {'m', 300, 200, 3, 300},
          {'u', 0, 0, -1, 300}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto panel = Make<KC_GUI_PANEL>("<PANEL ID='1' TEXTURE='gui_panel.png'><POSITION>300 200</POSITION></PANEL>");
        // Set after loading, so the same XML serves both kinds of panel.
        panel->SetMovable(row.movable);
        panel->RestoreResources();
        for (const Step& s : row.steps) {
            int32_t event = -1;
            switch (s.action) {
            case 'm': event = MoveTo(*panel, s.x, s.y); break;
            case 'd': event = Press(*panel); break;
            case 'u': event = Release(*panel); break;
            // The second argument is the number of the mouse button; a drag ends only with the
            // button that began it.
            case 'r': event = Release(*panel, 2); break;
            }
            EXPECT_EQ(event, s.event) << s.action << " " << s.x << "," << s.y;
            EXPECT_FLOAT_EQ(panel->GetTransform()->position.x, s.panelX) << s.action;
        }
        panel->ReleaseResources();
    }
}

TEST_F(GuiControlTest, APanelGrabHookRunsOnEveryDragStep)
{
    auto panel = Make<KC_GUI_PANEL>("<PANEL ID='1' TEXTURE='gui_panel.png'><POSITION>300 200</POSITION></PANEL>");
    gHookCalls = 0;
    panel->SetGrabHook(KCCallback::Create(&CountHook, "grab", 0));
    panel->RestoreResources();
    MoveTo(*panel, 300, 200);
    Press(*panel);
    MoveTo(*panel, 310, 200);
    MoveTo(*panel, 320, 205);
    // Two moves, two calls: the press alone does not run the hook.
    EXPECT_EQ(gHookCalls, 2);
    // The hook was made with 0 as its argument, but it is called with the address of the dragged
    // panel, which lets one hook serve several panels.
    EXPECT_EQ(gHookArgument, reinterpret_cast<uintptr_t>(panel.get()));
    EXPECT_FLOAT_EQ(panel->GetTransform()->position.y, 205.0f);
    panel->ReleaseResources();
}

// The %s marks the place for an optional SIZE element. It is filled by FrameXml() and not by a
// format function.
const char* const kFrame =
    "<PANEL9 ID='1' TX_1_1='gui_frame_1_1.png' TX_1_2='gui_frame_1_2.png' TX_1_3='gui_frame_1_3.png' "
    "TX_2_1='gui_frame_2_1.png' TX_2_2='gui_frame_2_2.png' TX_2_3='gui_frame_2_3.png' "
    "TX_3_1='gui_frame_3_1.png' TX_3_2='gui_frame_3_2.png' TX_3_3='gui_frame_3_3.png'>%s"
    "<POSITION>400 300</POSITION></PANEL9>";

std::string FrameXml(const char* size)
{
    std::string text = kFrame;
    // Replaces the two characters of the mark. If the mark were missing, find() would give npos
    // and replace() would throw.
    text.replace(text.find("%s"), 2, size);
    return text;
}

TEST_F(GuiControlTest, NineSliceSizes)
{
    // A laterWidth of 0 means that SetSize() is not called, so a row cannot ask for a width of 0
    // afterwards.
    struct Row {
        const char* what;
        const char* sizeXml;   // given before the first restore
        int laterWidth;        // given afterwards (0: none)
        int laterHeight;
        float width;
        float height;
        float centreWidth;
        float centreHeight;
    };
    // The border pieces are 16 wide and high, so the centre gets the size less 32: 100 x 60 leaves
    // 68 x 28, and 200 x 90 leaves 168 x 58. Below 32 the borders would overlap, so the size is
    // held there and the centre shrinks to 0. This applies to sizes from the XML as well as to
    // later ones.
    const Row rows[] = {
        {"SIZE 100 x 60", "<SIZE>100 60</SIZE>", 0, 0, 100, 60, 68, 28},
        {"no SIZE: the minimum", "", 0, 0, 32, 32, 0, 0},
        {"a SIZE below the minimum from XML is held to it", "<SIZE>20 20</SIZE>", 0, 0, 32, 32, 0, 0},
        {"a negative SIZE from XML", "<SIZE>-50 -70</SIZE>", 0, 0, 32, 32, 0, 0},
        {"asked for 20 x 20 afterwards", "<SIZE>100 60</SIZE>", 20, 20, 32, 32, 0, 0},
        {"grown afterwards", "", 200, 90, 200, 90, 168, 58},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto panel = Make<KC_GUI_PANEL9>(FrameXml(row.sizeXml).c_str());
        ASSERT_NE(panel, nullptr);
        panel->RestoreResources();
        if (row.laterWidth)
            panel->SetSize(row.laterWidth, row.laterHeight);
        EXPECT_FLOAT_EQ(panel->GetPanelWidth(), row.width);
        EXPECT_FLOAT_EQ(panel->GetPanelHeight(), row.height);
        EXPECT_FLOAT_EQ(panel->GetMinimumWidth(), 32.0f);
        EXPECT_FLOAT_EQ(panel->GetPiece(KC_GUI_PANEL9::k22)->GetWidth(), row.centreWidth);
        EXPECT_FLOAT_EQ(panel->GetPiece(KC_GUI_PANEL9::k22)->GetHeight(), row.centreHeight);
        // The top edge follows the centre's width and the left edge its height, so the frame
        // closes without gaps.
        EXPECT_FLOAT_EQ(panel->GetPiece(KC_GUI_PANEL9::k12)->GetWidth(), row.centreWidth);
        EXPECT_FLOAT_EQ(panel->GetPiece(KC_GUI_PANEL9::k21)->GetHeight(), row.centreHeight);
        EXPECT_FLOAT_EQ(panel->GetHitArea()->width, row.width);

        // The nine pieces cover width x height centred on the position, none
        // of them mirrored.
        const auto& calls = DrawFrame([&] { panel->Draw(); });
        // The limits start far outside the window, so the first vertex replaces them. They are
        // gathered over all calls, since the pieces have different textures and come in several
        // calls.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const auto& call : calls) {
            for (size_t i = 0; i < call.indices.size(); ++i) {
                left = std::min(left, call.Indexed(i).x);
                right = std::max(right, call.Indexed(i).x);
                top = std::min(top, call.Indexed(i).y);
                bottom = std::max(bottom, call.Indexed(i).y);
            }
        }
        // For the 100 wide panel the pieces must reach from 350 to 450. A gap inside would not
        // show here, but a wrong size or an off-centre frame would.
        EXPECT_NEAR(left, 400 - row.width / 2, 0.5f);
        EXPECT_NEAR(right, 400 + row.width / 2, 0.5f);
        EXPECT_NEAR(top, 300 - row.height / 2, 0.5f);
        EXPECT_NEAR(bottom, 300 + row.height / 2, 0.5f);
        EXPECT_GE(panel->GetPiece(KC_GUI_PANEL9::k22)->GetWidth(), 0.0f);
        panel->ReleaseResources();
    }
}

TEST_F(GuiControlTest, NineSliceEdgesRepeatTheirTexture)
{
    auto panel = Make<KC_GUI_PANEL9>(FrameXml("<SIZE>100 60</SIZE>").c_str());
    panel->RestoreResources();
    const KC_QUAD* centre = panel->GetPiece(KC_GUI_PANEL9::k22);
    // An edge piece repeats only along its length, and a corner not at all. Wrapping across an
    // edge could let the opposite side of its texture bleed in.
    EXPECT_EQ(centre->renderFlags & (RenderFlag::kWrapU | RenderFlag::kWrapV), RenderFlag::kWrapU | RenderFlag::kWrapV);
    EXPECT_EQ(panel->GetPiece(KC_GUI_PANEL9::k12)->renderFlags & RenderFlag::kWrapV, 0u);
    EXPECT_NE(panel->GetPiece(KC_GUI_PANEL9::k12)->renderFlags & RenderFlag::kWrapU, 0u);
    EXPECT_NE(panel->GetPiece(KC_GUI_PANEL9::k21)->renderFlags & RenderFlag::kWrapV, 0u);
    EXPECT_EQ(panel->GetPiece(KC_GUI_PANEL9::k11)->renderFlags & (RenderFlag::kWrapU | RenderFlag::kWrapV), 0u);
    // The texture is 16 pixels wide, so a centre of 68 x 28 repeats it 4.25 times across and 1.75
    // times down instead of stretching it.
    EXPECT_NEAR(centre->GetVertices()[2].u, 68.0f / 16.0f, 1e-5f); // one texel per pixel
    EXPECT_NEAR(centre->GetVertices()[2].v, 28.0f / 16.0f, 1e-5f);
    // A fixed nine-slice panel reports 7 and 8 and stays; a movable one drags.
    EXPECT_EQ(MoveTo(*panel, 400, 300), 3);
    EXPECT_EQ(Press(*panel), 7);
    EXPECT_EQ(MoveTo(*panel, 420, 300), -1);
    EXPECT_EQ(Release(*panel), 8);
    panel->SetMovable(true);
    EXPECT_EQ(Press(*panel), 7);
    EXPECT_EQ(MoveTo(*panel, 440, 300), 9);
    // The panel stood at 400 and was gripped at 420, so the move to 440 shifts it by 20. The grip
    // point is kept; the panel's centre does not jump to the mouse.
    EXPECT_FLOAT_EQ(panel->GetTransform()->position.x, 420.0f);
    panel->ReleaseResources();
    // Samples a corner, the centre and the opposite corner, which are released along with the rest
    // of the frame.
    for (const char* piece : {"gui_frame_1_1.png", "gui_frame_2_2.png", "gui_frame_3_3.png"})
        EXPECT_EQ(References(piece), 0);
}
