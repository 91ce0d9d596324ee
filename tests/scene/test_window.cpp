// The window base: what its XML sets, where its effects start and end, the
// show and hide effects frame by frame, the input rules during effects,
// sounds and callbacks, deferred unloading, and the two mended faults (a
// faded-out window shown again stays transparent; a second hide ends the
// window twice and the show's end ends a hide early; a window shown
// again keeps no button lit or pressed from its last show).
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/windows/Window.h"
#include "engine/scene/windows/WindowManager.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A window that writes every hook it reaches into a shared log.
class LogWindow : public KCWindow {
public:
    explicit LogWindow(std::vector<std::string>* log) : log_(log) {}

    void OnLoadXml(const pugi::xml_node& root) override { Log(Join({"xml ", root.name()})); }
    void OnLoadGui(const pugi::xml_node&) override { Log("gui"); }
    void OnLoadSettings(const pugi::xml_node& settings) override
    {
        Log(Join({"settings ", settings.name(), " ", settings.attribute("v").value()}));
    }
    void OnShowBegin() override { Log("OnShowBegin"); }
    void OnShowStarted() override { Log("OnShowStarted"); }
    void OnShown() override { Log("OnShown"); }
    void OnHideBegin() override { Log("OnHideBegin"); }
    void OnHideStarted() override { Log("OnHideStarted"); }
    void OnHidden() override { Log("OnHidden"); }
    void OnRelease() override { Log("OnRelease"); }
    void OnSecond() override { Log("OnSecond"); }
    void OnButton(int32_t id) override { Log(Join({"button ", std::to_string(id)})); }

private:
    void Log(const std::string& text)
    {
        if (log_)
            log_->push_back(text);
    }
    std::vector<std::string>* log_;
};

struct Recorder {
    std::vector<std::string> log;
    int frame = 0;
};

void LogStage(uintptr_t user, int stage)
{
    auto* recorder = reinterpret_cast<Recorder*>(user);
    recorder->log.push_back(Join({"stage ", std::to_string(stage), " @", std::to_string(recorder->frame)}));
}
template <int Stage>
void StageHook(uintptr_t user)
{
    LogStage(user, Stage);
}

void LogSound(uintptr_t user, const std::string& sound)
{
    reinterpret_cast<Recorder*>(user)->log.push_back(Join({"sound '", sound, "'"}));
}

void LogButton(uintptr_t user, int32_t id)
{
    reinterpret_cast<Recorder*>(user)->log.push_back(Join({"callback ", std::to_string(id)}));
}

class WindowTest : public KelTest::GuiTest {
protected:
    std::unique_ptr<LogWindow> Load(const std::string& xml)
    {
        auto window = std::make_unique<LogWindow>(&recorder_.log);
        window->Load(Xml(xml.c_str()));
        window->SetStageCallback(0, reinterpret_cast<uintptr_t>(&recorder_), &StageHook<0>);
        window->SetStageCallback(1, reinterpret_cast<uintptr_t>(&recorder_), &StageHook<1>);
        window->SetStageCallback(2, reinterpret_cast<uintptr_t>(&recorder_), &StageHook<2>);
        window->SetStageCallback(3, reinterpret_cast<uintptr_t>(&recorder_), &StageHook<3>);
        window->SetStageCallback(4, reinterpret_cast<uintptr_t>(&recorder_), &StageHook<4>);
        window->SetStageCallback(5, reinterpret_cast<uintptr_t>(&recorder_), &StageHook<5>);
        return window;
    }
    // One frame of 1/60 s; the window's Update result.
    int32_t Frame(KCWindow& window)
    {
        gFrameDelta = kFrame;
        ++recorder_.frame;
        return window.Update();
    }
    void Frames(KCWindow& window, int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(window);
    }
    // The frame of a log line such as "stage 2 @31", -1 when absent.
    int FrameOf(const std::string& prefix) const
    {
        for (const std::string& line : recorder_.log)
            if (line.rfind(prefix, 0) == 0)
                return std::stoi(line.substr(line.find('@') + 1));
        return -1;
    }
    int Count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : recorder_.log)
            n += l.rfind(line, 0) == 0 ? 1 : 0;
        return n;
    }
    static float Alpha(const KCWindow& window) { return window.GetGui()->GetTopObject()->GetAlpha(); }

    Recorder recorder_;
};

// A window with one wide button (id 7) at its middle and another (id 8)
// below it, over the shipped art.
const char* const kButtons =
    "<GUI>"
    "<BUTTON5 ID='7' TEXTURE='gui_button_wide.png'/>"
    "<BUTTON5 ID='8' TEXTURE='gui_button_wide.png'><POSITION>0 100</POSITION></BUTTON5>"
    "</GUI>";

} // namespace

// --------------------------------------------------------------- window XML

TEST_F(WindowTest, TheAttributesOfTheWindowFile)
{
    struct Row {
        const char* attributes;
        const char* name;
        int32_t open, close, mode;
        float showTime, hideTime, showDelay, hideDelay;
        bool modal;
        int32_t layer;
    };
    const Row rows[] = {
        {"", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_name='pause'", "pause", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_name=''", "", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_typeOpen='SH_FADE' _timeShow='2'", "gWidnow", 1, 3, 0, 2, 2, 0, 0, false, 0},
        {"_typeOpen='SH_MOVE_UP' _typeClose='SH_MOVE_LEFT'", "gWidnow", 2, 4, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_typeOpen='SH_MOVE_RIGHT' _typeClose='SH_MOMENTAL'", "gWidnow", 5, 6, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_typeOpen='SH_MOVE_DOWN' _typeClose='SH_FADE' _timeHide='1.5'", "gWidnow", 3, 1, 0, 0.5f, 1.5f, 0, 0,
         false, 0},
        // Unknown names are instant; times of instant effects are ignored.
        {"_typeOpen='sh_fade' _timeShow='2'", "gWidnow", 0, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_typeClose='SH_FADE ' _timeHide='1.5'", "gWidnow", 3, 0, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_typeOpen='' _typeClose='none'", "gWidnow", 0, 0, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_timeShow='2' _timeHide='1'", "gWidnow", 3, 3, 0, 2, 1, 0, 0, false, 0},
        {"_delayShow='0.25' _delayHide='0.75'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0.25f, 0.75f, false, 0},
        {"_modal='1'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, true, 0},
        {"_modal='true'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, true, 0},
        {"_modal='yes'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, true, 0},
        {"_modal='0'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_modal='false'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"layer='4'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 4},
        {"_layer='7' layer='4'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 7},
        {"layer='4' _layer='-2'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, -2},
        {"_typePos='POS_MIDDLE_SCREEN'", "gWidnow", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        {"_typePos='POS_IN_PIX'", "gWidnow", 3, 3, 1, 0.5f, 0.5f, 0, 0, false, 0},
        {"_typePos='pos_in_pix'", "gWidnow", 3, 3, 2, 0.5f, 0.5f, 0, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        auto window = Load(Join({"<panel ", row.attributes, "/>"}));
        EXPECT_EQ(window->GetName(), row.name);
        EXPECT_EQ(window->GetOpenEffect(), row.open);
        EXPECT_EQ(window->GetCloseEffect(), row.close);
        EXPECT_EQ(window->GetPositionMode(), row.mode);
        EXPECT_FLOAT_EQ(window->GetShowTime(), row.showTime);
        EXPECT_FLOAT_EQ(window->GetHideTime(), row.hideTime);
        EXPECT_FLOAT_EQ(window->GetShowDelay(), row.showDelay);
        EXPECT_FLOAT_EQ(window->GetHideDelay(), row.hideDelay);
        EXPECT_EQ(window->IsModal(), row.modal);
        EXPECT_EQ(window->GetLayer(), row.layer);
        EXPECT_EQ(window->GetBackground(), nullptr);
        EXPECT_FALSE(window->IsShown());
        EXPECT_FALSE(window->IsClosed());
    }
}

// The target, and where the effects start and end, from the relative pair
// only (a target in pixels slides from the top-left corner).
TEST_F(WindowTest, TheEffectPositions)
{
    struct Row {
        const char* attributes;
        KS_VEC2f target, targetRelative, openStart, closeEnd; // pixels, except targetRelative
    };
    const Row rows[] = {
        {"_typeOpen='SH_MOVE_UP' _typeClose='SH_MOVE_UP'", {512, 384}, {0.5f, 0.5f}, {512, 1152}, {512, -384}},
        {"_typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_DOWN'", {512, 384}, {0.5f, 0.5f}, {512, -384}, {512, 1152}},
        {"_typeOpen='SH_MOVE_LEFT' _typeClose='SH_MOVE_LEFT'", {512, 384}, {0.5f, 0.5f}, {1536, 384}, {-512, 384}},
        {"_typeOpen='SH_MOVE_RIGHT' _typeClose='SH_MOVE_RIGHT'", {512, 384}, {0.5f, 0.5f}, {-512, 384}, {1536, 384}},
        {"_typeOpen='SH_FADE' _typeClose='SH_MOMENTAL'", {512, 384}, {0.5f, 0.5f}, {512, 384}, {512, 384}},
        {"_typeOpen='x' _typeClose='y'", {512, 384}, {0.5f, 0.5f}, {512, 384}, {512, 384}},
        // The middle of the screen ignores the position given.
        {"_typePos='POS_MIDDLE_SCREEN' _position='0.1 0.1'", {512, 384}, {0.5f, 0.5f}, {512, -384}, {512, 1152}},
        {"_typePos='POS_REL' _position='0.25 0.75' _typeOpen='SH_MOVE_UP' _typeClose='SH_MOVE_RIGHT'",
         {256, 576},
         {0.25f, 0.75f},
         {256, 1728},
         {768, 576}},
        {"_typePos='POS_IN_PIX' _position='100 200' _typeOpen='SH_MOVE_LEFT' _typeClose='SH_MOVE_DOWN'",
         {100, 200},
         {0, 0},
         {0, 0},
         {0, 0}},
        {"_typePos='POS_IN_PIX' _position='100 200' _typeOpen='SH_FADE' _typeClose='SH_FADE'",
         {100, 200},
         {0, 0},
         {100, 200},
         {100, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        auto window = Load(Join({"<w ", row.attributes, "/>"}));
        EXPECT_FLOAT_EQ(window->GetTarget().position.x, row.target.x);
        EXPECT_FLOAT_EQ(window->GetTarget().position.y, row.target.y);
        EXPECT_FLOAT_EQ(window->GetTarget().relative.x, row.targetRelative.x);
        EXPECT_FLOAT_EQ(window->GetTarget().relative.y, row.targetRelative.y);
        EXPECT_FLOAT_EQ(window->GetOpenStart().position.x, row.openStart.x);
        EXPECT_FLOAT_EQ(window->GetOpenStart().position.y, row.openStart.y);
        EXPECT_FLOAT_EQ(window->GetCloseEnd().position.x, row.closeEnd.x);
        EXPECT_FLOAT_EQ(window->GetCloseEnd().position.y, row.closeEnd.y);
        // The window waits at the open start.
        EXPECT_FLOAT_EQ(window->GetTransform()->position.x, row.openStart.x);
        EXPECT_FLOAT_EQ(window->GetTransform()->position.y, row.openStart.y);
    }
    // Relative: the up effect starts at (0.5, 1.5) and the up hide ends at
    // (0.5, -0.5).
    auto up = Load("<w _typeOpen='SH_MOVE_UP' _typeClose='SH_MOVE_UP'/>");
    EXPECT_FLOAT_EQ(up->GetOpenStart().relative.y, 1.5f);
    EXPECT_FLOAT_EQ(up->GetCloseEnd().relative.y, -0.5f);
    EXPECT_FLOAT_EQ(up->GetCloseEnd().relative.x, 0.5f);
}

TEST_F(WindowTest, TheChildElementsAndTheHookOrder)
{
    auto window = Load(
        "<any _name='a'>"
        "<SETTINGS v='upper'/>"
        "<sounds><first id='1' sound='ignored'/><item id='3' sound='btnclick'/><other id='4' sound='coin'/>"
        "<item id='3' sound='bonus'/><item sound='none'/></sounds>"
        "<settings v='lower'/>"
        "<GUI><BUTTON5 ID='7' TEXTURE='gui_button_wide.png'/></GUI>"
        "</any>");
    const std::vector<std::string> expected = {"xml any", "gui", "settings settings lower"};
    EXPECT_EQ(recorder_.log, expected);
    // From the first item on, any tag; a later id wins; a missing id is 0.
    EXPECT_EQ(window->GetSounds(), (std::map<int32_t, std::string>{{0, "none"}, {3, "bonus"}, {4, "coin"}}));
    EXPECT_EQ(window->GetSoundName(3), "bonus");
    EXPECT_EQ(window->GetSoundName(1), "");
    EXPECT_NE(window->GetGui()->FindById(7), nullptr);

    recorder_.log.clear();
    auto upper = Load("<w><SETTINGS v='upper'/></w>");
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"xml w", "settings SETTINGS upper"}));
    recorder_.log.clear();
    auto none = Load("<w><Settings v='mixed'/></w>");
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"xml w"}));
}

TEST_F(WindowTest, TheBackground)
{
    auto window = Load(
        "<w><background START_COLOR='0 0 0 0' END_COLOR='160 0 0 0' SIZE='1024 768'>gui_dim.png</background></w>");
    G_SPRITE* background = window->GetBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetTextureName(), "gui_dim.png");
    EXPECT_EQ(window->GetBackgroundStartColor().ToARGB(), 0x00000000u);
    EXPECT_EQ(window->GetBackgroundEndColor().ToARGB(), 0xA0000000u);
    EXPECT_EQ(background->GetColor(), 0x00000000u);
    EXPECT_FLOAT_EQ(background->GetWidth(), 1024);
    EXPECT_FLOAT_EQ(background->GetHeight(), 768);
    EXPECT_EQ(background->GetHotSpot(), 4);
    EXPECT_FLOAT_EQ(background->GetTransform()->position.x, 512);
    EXPECT_FLOAT_EQ(background->GetTransform()->position.y, 384);
    // Its own transform: the window's slide does not move it.
    EXPECT_EQ(background->GetTransform()->parent, nullptr);

    // Drawn over the whole screen in its start colour; the fade runs with
    // the show and back with the hide.
    window->RestoreResources();
    EXPECT_EQ(References("gui_dim.png"), 1);
    window->Show(false);
    Frames(*window, 40);
    EXPECT_EQ(background->GetColor(), 0xA0000000u);
    const auto& calls = DrawFrame([&] { window->Draw(); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].Indexed(0).x, 0);
    EXPECT_FLOAT_EQ(calls[0].Indexed(0).y, 0);
    EXPECT_EQ(calls[0].Indexed(0).Color(), 0xA0000000u);
    window->Hide(false);
    Frames(*window, 15);
    EXPECT_LT(background->GetColor() >> 24, 0xA0u);
    EXPECT_GT(background->GetColor() >> 24, 0x00u);
    // The hide ends one frame before the fade's last step; a closed window
    // is not drawn.
    Frames(*window, 20);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_LT(background->GetColor() >> 24, 0x10u);
    window->ReleaseResources(false);
    EXPECT_EQ(References("gui_dim.png"), 0);

    // Equal colours: no fade.
    auto plain = Load("<w><background START_COLOR='255 1 2 3' END_COLOR='255 1 2 3'>gui_dim.png</background></w>");
    plain->Show(false);
    EXPECT_EQ(plain->GetEffectBots().Count(), 2u); // the move and the sleep
}

// Each description becomes a bot at every show, by type; unknown types and
// ids that name no control add none.
TEST_F(WindowTest, BotDescriptionsOfEachType)
{
    auto window = Load(
        "<w _typeOpen='SH_MOMENTAL'>"
        "<GUI><BUTTON5 ID='7' TEXTURE='gui_button_wide.png'/>"
        "<BUTTON5 ID='8' TEXTURE='gui_button_wide.png'/>"
        "<IMAGE ID='9' TEXTURE='gui_anim.png'><ANIMATION grid='4 2' frames='8' fps='10' loop='0'/></IMAGE></GUI>"
        "<bots>"
        "<b><p key='type' value='move'/><p key='gui' value='7'/><p key='time' value='1'/>"
        "<p key='position_begin' value='10 20 0'/><p key='position_end' value='110 20 0'/></b>"
        "<b><p key='type' value='move_loop'/><p key='gui' value='8'/><p key='time' value='1'/>"
        "<p key='position_end' value='0 50 0'/><p key='delay_step' value='0.5'/></b>"
        "<b><p key='type' value='animation'/><p key='gui' value='9'/></b>"
        "<b><p key='type' value='animation'/><p key='gui' value='7'/></b>"
        "<b><p key='type' value='show'/><p key='gui' value='7|8|99'/><p key='time' value='0.5'/></b>"
        "<b><p key='type' value='hide'/><p key='gui' value='9'/><p key='delay' value='2'/></b>"
        "<b><p key='type' value='spin'/><p key='gui' value='7'/></b>"
        "<b><p key='type' value='move'/><p key='gui' value='42'/></b>"
        "</bots></w>");
    ASSERT_EQ(window->GetBotDescriptions().size(), 8u);
    EXPECT_EQ(window->GetBotDescriptions()[0]->Get("type").GetString(), "move");
    EXPECT_EQ(window->GetBotDescriptions()[4]->Get("gui").GetString(), "7|8|99");
    EXPECT_FLOAT_EQ(window->GetBotDescriptions()[1]->Get("delay_step").GetFloat(), 0.5f);
    EXPECT_EQ(window->GetXmlBots().Count(), 0u);
    window->RestoreResources();
    window->Show(false);
    // move, move loop, animation of the image, two shows, one hide.
    EXPECT_EQ(window->GetXmlBots().Count(), 6u);
    KC_GUI_OBJECT* seven = window->GetGui()->FindById(7);
    EXPECT_FLOAT_EQ(seven->GetTransform()->position.x, 10); // the move bot places it at once
    EXPECT_FALSE(seven->IsVisible());                       // the show bot hides it until it starts
    Frames(*window, 40);
    EXPECT_TRUE(seven->IsVisible());
    EXPECT_FLOAT_EQ(seven->GetAlpha(), 1.0f);
    // A second show rebuilds them (the loop never ends by itself).
    window->Hide(true);
    Frames(*window, 2);
    window->Show(false);
    EXPECT_EQ(window->GetXmlBots().Count(), 6u);
    window->ReleaseResources(true);
}

// ---------------------------------------------------------------- effects

// Every effect at fixed 1/60 s frames: where the window is (or how opaque
// its GUI is) when the effect starts, half-way and at its end, and the
// frames of the stage callbacks.
TEST_F(WindowTest, TheEffectsFrameByFrame)
{
    struct Sample {
        int frame;
        float x, y, alpha;
    };
    struct Row {
        const char* attributes;
        bool immediately;
        Sample showStart, showMiddle, showEnd;
        int shownAt; // frames after the show
        Sample hideStart, hideMiddle, hideEnd;
        int hiddenAt; // frames after the hide
    };
    // The move bots place their start on their first running frame, so a
    // sample lags one frame: the tolerance is three frames of the fastest
    // slide. The last sample of a hide is taken the frame before it ends
    // (its end puts the window back at the open start).
    const Row rows[] = {
        {"_typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_DOWN'", false,
         {0, 512, -384, 1}, {15, 512, 0, 1}, {31, 512, 384, 1}, 30,
         {0, 512, 384, 1}, {15, 512, 768, 1}, {29, 512, 1152, 1}, 30},
        {"_typeOpen='SH_MOVE_UP' _typeClose='SH_MOVE_UP' _delayShow='0.25' _delayHide='0.25'", false,
         {10, 512, 1152, 1}, {30, 512, 768, 1}, {46, 512, 384, 1}, 45,
         {10, 512, 384, 1}, {30, 512, 0, 1}, {44, 512, -384, 1}, 45},
        {"_typeOpen='SH_MOVE_LEFT' _typeClose='SH_MOVE_LEFT' _timeShow='1'", false,
         {0, 1536, 384, 1}, {30, 1024, 384, 1}, {61, 512, 384, 1}, 60,
         {0, 512, 384, 1}, {30, 0, 384, 1}, {59, -512, 384, 1}, 60},
        {"_typeOpen='SH_MOVE_RIGHT' _typeClose='SH_MOVE_RIGHT'", false,
         {0, -512, 384, 1}, {15, 0, 384, 1}, {31, 512, 384, 1}, 30,
         {0, 512, 384, 1}, {15, 1024, 384, 1}, {29, 1536, 384, 1}, 30},
        {"_typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL'", false,
         {0, 512, 384, 1}, {15, 512, 384, 1}, {31, 512, 384, 1}, 30,
         {0, 512, 384, 1}, {15, 512, 384, 1}, {29, 512, 384, 1}, 30},
        {"_typeOpen='SH_FADE' _typeClose='SH_FADE' _timeShow='2'", false,
         {0, 512, 384, 0}, {60, 512, 384, 0.5f}, {121, 512, 384, 1}, 120,
         {0, 512, 384, 1}, {60, 512, 384, 0.5f}, {119, 512, 384, 0}, 120},
        {"_typeOpen='SH_FADE' _typeClose='SH_FADE' _delayShow='0.5'", false,
         {20, 512, 384, 0}, {45, 512, 384, 0.5f}, {61, 512, 384, 1}, 60,
         {0, 512, 384, 1}, {15, 512, 384, 0.5f}, {29, 512, 384, 0.07f}, 30},
        // Unknown names are instant: parked off screen until the delay has
        // passed, then on the target; the hide ends on the target too.
        {"_typeOpen='none' _typeClose='none' _delayShow='0.25' _delayHide='0.25'", false,
         {0, -1000, -1000, 1}, {10, -1000, -1000, 1}, {16, 512, 384, 1}, 15,
         {10, 512, 384, 1}, {10, 512, 384, 1}, {14, 512, 384, 1}, 15},
        // Immediately: instant whatever the effect (the hide's copy of the
        // close end and its end fall into one frame).
        {"_typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_DOWN'", true,
         {0, -1000, -1000, 1}, {1, 512, 384, 1}, {2, 512, 384, 1}, 1,
         {0, 512, 384, 1}, {0, 512, 384, 1}, {0, 512, 384, 1}, 1},
        {"_typeOpen='SH_FADE' _typeClose='SH_FADE'", true,
         {0, -1000, -1000, 1}, {1, 512, 384, 1}, {2, 512, 384, 1}, 1,
         {0, 512, 384, 1}, {0, 512, 384, 1}, {1, 512, 384, 1}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Join({row.attributes, row.immediately ? " immediately" : ""}));
        recorder_ = Recorder{};
        auto window = Load(Join({"<w ", row.attributes, ">", kButtons, "</w>"}));
        const float motionTolerance = 3.0f * 1536.0f * kFrame;
        auto check = [&](const char* what, const Sample& sample, float x, float y, float alpha) {
            SCOPED_TRACE(Join({what, " frame ", std::to_string(sample.frame)}));
            EXPECT_NEAR(x, sample.x, motionTolerance);
            EXPECT_NEAR(y, sample.y, motionTolerance);
            EXPECT_NEAR(alpha, sample.alpha, 3.0f / 60.0f);
        };
        auto run = [&](const Sample& a, const Sample& b, const Sample& c, const char* what) {
            const int start = recorder_.frame;
            for (const Sample* sample : {&a, &b, &c}) {
                while (recorder_.frame - start < sample->frame)
                    Frame(*window);
                check(what, *sample, window->GetTransform()->position.x, window->GetTransform()->position.y,
                      Alpha(*window));
            }
        };
        window->Show(row.immediately);
        EXPECT_EQ(FrameOf("stage 0"), 0);
        EXPECT_EQ(FrameOf("stage 1"), 0);
        EXPECT_TRUE(window->IsInTransition());
        run(row.showStart, row.showMiddle, row.showEnd, "show");
        Frames(*window, 2);
        const int shown = FrameOf("stage 2");
        EXPECT_GE(shown, row.shownAt);
        EXPECT_LE(shown, row.shownAt + 1);
        EXPECT_FALSE(window->IsInTransition());
        EXPECT_EQ(Count("OnShown"), 1);

        const int hideFrame = recorder_.frame;
        window->Hide(row.immediately);
        EXPECT_EQ(FrameOf("stage 3"), hideFrame);
        EXPECT_EQ(FrameOf("stage 4"), hideFrame);
        EXPECT_TRUE(window->IsShown());
        run(row.hideStart, row.hideMiddle, row.hideEnd, "hide");
        while (!window->IsClosed() && recorder_.frame - hideFrame < row.hiddenAt + 3)
            Frame(*window);
        const int hidden = FrameOf("stage 5") - hideFrame;
        EXPECT_GE(hidden, row.hiddenAt);
        EXPECT_LE(hidden, row.hiddenAt + 1);
        EXPECT_TRUE(window->IsClosed());
        EXPECT_FALSE(window->IsShown());
        EXPECT_EQ(window->Update(), 0);
        // Back at the open start for the next show.
        EXPECT_FLOAT_EQ(window->GetTransform()->position.x, window->GetOpenStart().position.x);
        EXPECT_FLOAT_EQ(window->GetTransform()->position.y, window->GetOpenStart().position.y);
        const std::vector<std::string> order = {"OnShowBegin", "OnShowStarted", "OnShown",
                                                "OnHideBegin", "OnHideStarted", "OnHidden"};
        std::vector<std::string> hooks;
        for (const std::string& line : recorder_.log)
            if (line.rfind("On", 0) == 0 && line != "OnSecond")
                hooks.push_back(line);
        EXPECT_EQ(hooks, order);
    }
}

// ------------------------------------------------------------------- input

TEST_F(WindowTest, InputIsRefusedDuringEffectsAndTakenAfter)
{
    auto window = Load(Join({"<w _typeOpen='SH_MOVE_DOWN' _typeClose='SH_FADE'>", kButtons, "</w>"}));
    window->RestoreResources();
    window->Show(false);
    Frames(*window, 10);
    input_.MouseTo(512, 384);
    input_.Down(1);
    EXPECT_TRUE(IsRefusedInput(window->OnMouseDown(1)));
    input_.Up(1);
    EXPECT_EQ(window->OnMouseUp(1), nullptr);
    EXPECT_EQ(window->OnMouseMove(), nullptr);
    EXPECT_FALSE(IsRefusedInput(nullptr));
    KS_GUI_EVENT someEvent;
    EXPECT_FALSE(IsRefusedInput(&someEvent));

    Frames(*window, 30);
    ASSERT_FALSE(window->IsInTransition());
    window->OnMouseMove();
    input_.Down(1);
    KS_GUI_EVENT* press = window->OnMouseDown(1);
    ASSERT_NE(press, nullptr);
    EXPECT_FALSE(IsRefusedInput(press));
    EXPECT_EQ(press->id, 7);
    EXPECT_EQ(press->type, kGuiEventPress);
    input_.Up(1);
    KS_GUI_EVENT* click = window->OnMouseUp(1);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->type, kGuiEventClick);
    EXPECT_EQ(Count("button 7"), 1);

    // Blocked: nothing answers, nothing is refused either.
    window->SetInputBlocked(true);
    input_.Down(1);
    EXPECT_EQ(window->OnMouseDown(1), nullptr);
    input_.Up(1);
    EXPECT_EQ(window->OnMouseUp(1), nullptr);
    EXPECT_EQ(window->OnMouseMove(), nullptr);
    window->SetInputBlocked(false);

    // The hide refuses again.
    window->Hide(false);
    input_.Down(1);
    EXPECT_TRUE(IsRefusedInput(window->OnMouseDown(1)));
    window->ReleaseResources(true);
}

// A click plays the mapped sound before OnButton, and the button callback
// comes after it; an unmapped control plays the empty name; an answer of
// type 0 (the page-number control's) plays its sound only.
TEST_F(WindowTest, SoundsBeforeTheButtonAndTheCallbackAfter)
{
    auto window = Load(Join(
        {"<w _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL'><GUI>",
         "<BUTTON5 ID='7' TEXTURE='gui_button_wide.png'/>",
         "<BUTTON5 ID='8' TEXTURE='gui_button_wide.png'><POSITION>0 100</POSITION></BUTTON5>",
         "<PAGE_NUMBER ID='20' FILE='gui_page_dots.png'><POSITION>0 -200</POSITION><BUTTONS>",
         "<P ID='21' TEXTURE='gui_arrow_prev.png'><TRANSFORM>-80 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></P>",
         "<N ID='22' TEXTURE='gui_arrow_next.png'><TRANSFORM>80 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></N>",
         "</BUTTONS></PAGE_NUMBER></GUI>",
         "<sounds><item id='7' sound='btnclick'/><item id='20' sound='coin'/></sounds></w>"}));
    window->SetSoundCallback(reinterpret_cast<uintptr_t>(&recorder_), &LogSound);
    window->SetButtonCallback(kGuiEventPress, reinterpret_cast<uintptr_t>(&recorder_), &LogButton);
    window->SetButtonCallback(kGuiEventClick, reinterpret_cast<uintptr_t>(&recorder_), &LogButton);
    window->RestoreResources();
    window->Show(true);
    Frames(*window, 2);
    auto* pages = dynamic_cast<KCGUI_PageNumber*>(window->GetGui()->FindById(20));
    ASSERT_NE(pages, nullptr);
    pages->SetPageCount(3);

    auto click = [&](int x, int y) {
        recorder_.log.clear();
        input_.MouseTo(x, y);
        // A control the mouse leaves ends the move's walk: a second move
        // reaches the one it enters.
        window->OnMouseMove();
        window->OnMouseMove();
        input_.Down(1);
        window->OnMouseDown(1);
        input_.Up(1);
        return window->OnMouseUp(1);
    };
    ASSERT_NE(click(512, 384), nullptr);
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"sound 'btnclick'", "button 7", "callback 7"}));
    ASSERT_NE(click(512, 484), nullptr);
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"sound ''", "button 8", "callback 8"}));
    KS_GUI_EVENT* turned = click(592, 184);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->type, kGuiEventNone);
    EXPECT_EQ(pages->GetCurrentPage(), 1);
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"sound 'coin'"}));
    // A release over nothing plays nothing.
    EXPECT_EQ(click(100, 700), nullptr);
    EXPECT_TRUE(recorder_.log.empty());
    window->ReleaseResources(true);
}

TEST_F(WindowTest, ActivationFollowsTheMouseAndSecondsAreCounted)
{
    auto window = Load(Join({"<w _typeOpen='SH_MOMENTAL'>", kButtons, "</w>"}));
    window->RestoreResources();
    window->Show(false);
    Frames(*window, 31);
    input_.MouseTo(512, 384);
    window->Activate();
    EXPECT_TRUE(window->IsActive());
    auto* button = dynamic_cast<KC_GUI_BUTTON5*>(window->GetGui()->FindById(7));
    EXPECT_EQ(button->GetState(), KC_GUI_BUTTON5::kHovered);
    window->Deactivate();
    EXPECT_FALSE(window->IsActive());
    window->ReleaseResources(true);

    // OnSecond once the frame deltas reach a second; the remainder is
    // dropped (with it kept, the second call would come a frame earlier).
    auto ticking = Load("<w _typeOpen='SH_MOMENTAL'/>");
    ticking->Show(true);
    auto step = [&] {
        gFrameDelta = 0.3f;
        ticking->Update();
    };
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(Count("OnSecond"), 0);
    step();
    EXPECT_EQ(Count("OnSecond"), 1);
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(Count("OnSecond"), 1);
    step();
    EXPECT_EQ(Count("OnSecond"), 2);
}

// ---------------------------------------------------------------- resources

TEST_F(WindowTest, AnUnloadAskedDuringAHideHappensAtItsEnd)
{
    auto window = Load(Join({"<w _typeOpen='SH_FADE' _typeClose='SH_FADE'>", kButtons, "</w>"}));
    window->RestoreResources();
    EXPECT_TRUE(window->IsLoaded());
    EXPECT_EQ(References("gui_button_wide.png"), 2);
    window->Show(false);
    Frames(*window, 31);
    window->Hide(false);
    Frames(*window, 10);
    window->ReleaseResources(false);
    EXPECT_TRUE(window->IsLoaded());
    EXPECT_TRUE(window->IsUnloadPending());
    EXPECT_EQ(References("gui_button_wide.png"), 2);
    EXPECT_EQ(Count("OnRelease"), 0);
    Frames(*window, 25);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_FALSE(window->IsLoaded());
    EXPECT_FALSE(window->IsUnloadPending());
    EXPECT_EQ(Count("OnRelease"), 1);
    EXPECT_EQ(References("gui_button_wide.png"), 0);
    // Forced, it happens at once even during an effect.
    window->RestoreResources();
    window->Show(false);
    window->ReleaseResources(true);
    EXPECT_FALSE(window->IsLoaded());
    EXPECT_EQ(References("gui_button_wide.png"), 0);
}

// ---------------------------------------------------------- mended faults

// A window that faded out and is shown again with another effect (or at
// once) is drawn opaque; a GUI-show bot still starts its own control at 0.
TEST_F(WindowTest, AFadedOutWindowShownAgainIsOpaque)
{
    for (const bool immediately : {false, true}) {
        SCOPED_TRACE(immediately ? "immediately" : "slide");
        auto window = Load(Join(
            {"<w _typeOpen='SH_MOVE_DOWN' _typeClose='SH_FADE'>", kButtons,
             "<bots><b><p key='type' value='show'/><p key='gui' value='8'/><p key='time' value='1'/></b></bots>",
             "</w>"}));
        window->RestoreResources();
        window->Show(true);
        Frames(*window, 3);
        window->Hide(false);
        Frames(*window, 40);
        ASSERT_TRUE(window->IsClosed());
        // The hide ends a frame before the fade's last step.
        EXPECT_LT(Alpha(*window), 0.05f);

        window->Show(immediately);
        EXPECT_FLOAT_EQ(Alpha(*window), 1.0f);
        KC_GUI_OBJECT* seven = window->GetGui()->FindById(7);
        KC_GUI_OBJECT* eight = window->GetGui()->FindById(8);
        EXPECT_FLOAT_EQ(seven->GetAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(eight->GetAlpha(), 0.0f);
        EXPECT_FALSE(eight->IsVisible());
        Frames(*window, 10);
        // Drawn mid-slide (or at rest) with opaque vertices.
        const auto& calls = DrawFrame([&] { window->Draw(); });
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].Indexed(0).Color() >> 24, 0xFFu);
        window->ReleaseResources(true);
    }
}

// A second hide while one runs does nothing: one OnHidden, one stage 5 and
// one "close."; the show's end, still pending when the hide began, neither
// ends the hide's transition nor reports the window shown.
TEST_F(WindowTest, ASecondHideAndTheShowsEndDuringAHideDoNothing)
{
    KelTest::ResourcesRoot::Write("data/test/faults/double_hide.xml",
                                  "<w _type='LOG' _name='entry' _typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_UP' "
                                  "_timeShow='0.5' _timeHide='1'/>");
    ASSERT_EQ(repository_.Mount("data/test/faults"), 1);
    static std::vector<std::string>* gLog = nullptr;
    gLog = &recorder_.log;
    auto factory = [](const pugi::xml_document* document) -> KCWindow* {
        auto* window = new LogWindow(gLog);
        window->Load(document->document_element());
        return window;
    };
    KCWindowManager manager(factory, nullptr);
    manager.SetEventCallback(reinterpret_cast<uintptr_t>(&recorder_), [](uintptr_t user, const std::string& text) {
        reinterpret_cast<Recorder*>(user)->log.push_back(text);
    });
    KCWindow* window = manager.CreateWindowFromFile("double_hide.xml");
    ASSERT_NE(window, nullptr);
    window->SetStageCallback(2, reinterpret_cast<uintptr_t>(&recorder_), &StageHook<2>);
    window->SetStageCallback(5, reinterpret_cast<uintptr_t>(&recorder_), &StageHook<5>);
    manager.ShowWindow("entry", false);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            gFrameDelta = kFrame;
            ++recorder_.frame;
            manager.Update();
        }
    };
    frames(10);
    // Hidden while still showing: the show's bots keep running.
    manager.CloseWindow("entry", false);
    EXPECT_EQ(window->GetEffectBots().Count(), 4u);
    frames(10);
    window->Hide(false);
    manager.CloseWindow("entry", false);
    EXPECT_EQ(window->GetEffectBots().Count(), 4u);
    frames(25); // past the show's end
    EXPECT_TRUE(window->IsInTransition());
    EXPECT_TRUE(window->IsShown());
    input_.Down(1);
    EXPECT_TRUE(IsRefusedInput(window->OnMouseDown(1)));
    frames(50);
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(manager.GetShownWindows().empty());
    EXPECT_EQ(Count("OnShown"), 0);
    EXPECT_EQ(Count("stage 2"), 0);
    EXPECT_EQ(Count("OnHidden"), 1);
    EXPECT_EQ(Count("stage 5"), 1);
    EXPECT_EQ(Count("close.entry"), 1);
    EXPECT_EQ(Count("OnHideBegin"), 1);
    // The hide ended at its own time: one second after it began at frame 10.
    EXPECT_GE(FrameOf("stage 5"), 70);
    EXPECT_LE(FrameOf("stage 5"), 71);
}

// The button clicked last leaves the window lit under the pointer. Shown
// again at once, before a hover test of its own has run (one each 0.1 s),
// the window's first move over another button lights that one, so one
// click presses it: the lit button answering the move with its leave would
// end the move's walk first and the click would only light the other.
TEST_F(WindowTest, AWindowShownAgainTakesTheFirstClickOnAnotherButton)
{
    struct Row {
        const char* effect;
        bool immediately;
    };
    for (const Row& row : {Row{"SH_MOVE_DOWN", true}, Row{"", false}}) {
        SCOPED_TRACE(row.effect);
        auto window = Load(Join({"<w _typeOpen='", row.effect, "' _typeClose='SH_MOVE_UP'>", kButtons, "</w>"}));
        window->RestoreResources();
        // One move, a press and a release in frames where no time passes,
        // so no hover test runs.
        auto click = [&](int x, int y) -> KS_GUI_EVENT* {
            gFrameDelta = 0.0f;
            input_.MouseTo(x, y);
            window->OnMouseMove();
            input_.Down(1);
            window->OnMouseDown(1);
            input_.Up(1);
            return window->OnMouseUp(1);
        };
        auto* seven = dynamic_cast<KC_GUI_BUTTON5*>(window->GetGui()->FindById(7));
        ASSERT_NE(seven, nullptr);

        window->Show(true);
        Frames(*window, 2);
        KS_GUI_EVENT* first = click(512, 384);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->id, 7);
        EXPECT_EQ(first->type, kGuiEventClick);
        EXPECT_EQ(seven->GetState(), KC_GUI_BUTTON5::kHovered);
        window->Hide(true);
        Frames(*window, 2);
        ASSERT_TRUE(window->IsClosed());

        recorder_.log.clear();
        window->Show(row.immediately);
        gFrameDelta = 0.0f;
        window->Update();
        ASSERT_FALSE(window->IsInTransition());
        EXPECT_EQ(seven->GetState(), KC_GUI_BUTTON5::kNormal);
        EXPECT_FALSE(seven->IsFocused());
        KS_GUI_EVENT* second = click(512, 484);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->id, 8);
        EXPECT_EQ(second->type, kGuiEventClick);
        EXPECT_EQ(Count("button 8"), 1);
        window->ReleaseResources(true);
    }
}
