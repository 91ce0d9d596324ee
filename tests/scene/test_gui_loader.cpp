// The GUI XML loader: which elements make which controls, every key with
// its default, the common keys and CONTEXT, loading into a root, label
// translation and the button functions.
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/CheckBox.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/controls/ListBox.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/controls/Panel.h"
#include "engine/scene/controls/ProgressBar.h"
#include "engine/scene/controls/SimpleSlider.h"
#include "engine/scene/controls/TrackSlider.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/gui/HitArea.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "engine/scene/objects/Mesh.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/text/BitmapFont.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Feeds small XML snippets to the GUI loader and checks the controls that come back. Two tables
// carry most of the work: one row for each tag, which is loaded whole and then with each required
// key left out, and one row for each key or default, with a lambda that inspects the loaded
// control. Values held by the control are checked straight after loading, while sizes, font
// metrics and quads are read between RestoreResources and ReleaseResources. The remaining tests
// cover refused elements, the nesting bound, loading into a root, label translation and the button
// functions.
KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

class GuiLoaderTest : public KelTest::GuiTest {};

// One row of the tag table. Each key in required must also stand in attributes, because Element
// drops a key by matching its name there: a required key missing from attributes would leave the
// element whole, and the test would then see a control where it expects none.
struct TagCase {
    const char* tag;
    std::vector<std::pair<const char*, const char*>> attributes; // every required key, and a few more
    std::vector<const char*> required;
    // Raw XML pasted in before the CONTEXT, an empty string for a tag that needs no children.
    // PAGE_NUMBER is the one row that uses it.
    const char* children; // child elements the tag needs besides attributes
    // Two rows, SIMPLESLIDER and PAGE_NUMBER, expect kGuiTypeNone, so the code alone cannot tell
    // those classes apart and isClass has to do it.
    int32_t typeCode;
    std::function<bool(KC_GUI_OBJECT*)> isClass;
};

// Wraps a dynamic_cast to T so that a table row can carry its class as a value. A null pointer
// gives false, and a class derived from T also passes, which is why the test compares the type
// code and the id besides.
template <typename T>
std::function<bool(KC_GUI_OBJECT*)> Is()
{
    return [](KC_GUI_OBJECT* c) { return dynamic_cast<T*>(c) != nullptr; };
}

// The two buttons a PAGE_NUMBER must have; without a BUTTONS element the loader makes nothing. The
// quotes inside are single so that the XML sits in a C++ string without escapes.
const char* const kButtons = "<BUTTONS><B ID='21' TEXTURE='gui_arrow_prev.png'/><B ID='22' "
                             "TEXTURE='gui_arrow_next.png'/></BUTTONS>";

// A new tag needs just a row here to be tested both whole and with each required key missing. Some
// rows give attributes that are not listed as required, such as TEXTURE on IMAGE or FILE on
// PAGE_NUMBER; those are written out but never dropped.
std::vector<TagCase> TagCases()
{
    return {
        {"WLABEL", {{"ID", "5"}, {"FONT", "dejavu_sans_16.xml"}, {"FONT_TEXTURE", "dejavu_sans_16.png"}},
         {"ID", "FONT", "FONT_TEXTURE"}, "", kGuiTypeWLabel, Is<KC_GUI_WLABEL>()},
        {"IMAGE", {{"ID", "5"}, {"TEXTURE", "gui_dim.png"}}, {"ID"}, "", kGuiTypeImage, Is<KC_GUI_IMAGE>()},
        {"BUTTON5", {{"ID", "5"}, {"TEXTURE", "gui_button_wide.png"}}, {"ID", "TEXTURE"}, "", kGuiTypeButton5,
         Is<KC_GUI_BUTTON5>()},
        {"PANEL", {{"ID", "5"}, {"TEXTURE", "gui_panel.png"}}, {"ID", "TEXTURE"}, "", kGuiTypePanel,
         Is<KC_GUI_PANEL>()},
        {"PANEL9", {{"ID", "5"}, {"TX_1_1", "gui_frame_1_1.png"}}, {"ID"}, "", kGuiTypePanel9, Is<KC_GUI_PANEL9>()},
        {"CHECKBOX", {{"ID", "5"}, {"TEXTURE", "gui_checkbox.png"}}, {"ID", "TEXTURE"}, "", kGuiTypeCheckBox5,
         Is<KC_GUI_CHECKBOX5>()},
        {"CHECKBOX_IOS", {{"ID", "5"}, {"TX_PANEL", "gui_switch_panel.png"}, {"TX_BTN", "gui_switch_knob.png"}},
         {"ID", "TX_PANEL", "TX_BTN"}, "", kGuiTypeCheckBoxIos, Is<KC_GUI_CHECKBOX_IOS>()},
        {"PROGRESS_BAR", {{"ID", "5"}, {"TEXTURE", "gui_progress.png"}}, {"ID"}, "", kGuiTypeProgressBar,
         Is<KC_GUI_PROGRESS_BAR>()},
        {"SIMPLESLIDER", {{"ID", "5"}, {"PROGRESS", "gui_slider_track.png"}, {"RUNNER", "gui_slider_runner.png"}},
         {"ID", "PROGRESS", "RUNNER"}, "", kGuiTypeNone, Is<KC_GUI_SIMPLE_SLIDER>()},
        {"SLIDER13",
         {{"ID", "5"}, {"TEXTURE", "gui_slider13.png"}, {"START", "100 300"}, {"END", "400 300"}},
         {"ID", "TEXTURE", "START", "END"}, "", kGuiTypeSlider13, Is<KC_GUI_SLIDER13>()},
        {"LINEBOX",
         {{"ID", "5"}, {"TEXTURE", "gui_linebox.png"}, {"FONT", "dejavu_sans_16.xml"},
          {"FONT_TEXTURE", "dejavu_sans_16.png"}},
         {"ID", "TEXTURE", "FONT", "FONT_TEXTURE"}, "", kGuiTypeLineBox, Is<KC_GUI_LINEBOX>()},
        {"LISTBOX",
         {{"ID", "5"}, {"LIST_TEXTURE", "gui_list_highlight.png"}, {"PANEL_TEXTURE", "gui_list_panel.png"},
          {"SLIDER12_TEXTURE", "gui_list_slider.png"}, {"FONT", "dejavu_sans_16.xml"},
          {"FONT_TEXTURE", "dejavu_sans_16.png"}},
         {"ID", "LIST_TEXTURE", "PANEL_TEXTURE", "SLIDER12_TEXTURE", "FONT", "FONT_TEXTURE"}, "", kGuiTypeListBox,
         Is<KC_GUI_LISTBOX>()},
        {"PAGE_NUMBER", {{"ID", "5"}, {"FILE", "gui_page_dots.png"}}, {"ID"}, kButtons, kGuiTypeNone,
         Is<KCGUI_PageNumber>()},
    };
}

// An element of the tag with the attributes, less the one named `without`,
// and a CONTEXT holding one image of id 77.
std::string Element(const TagCase& c, const char* without)
{
    // Builds the element in attribute order. The BUTTON5 row without TEXTURE becomes <BUTTON5
    // ID='5'> followed by the CONTEXT and the closing tag. Values are put between single quotes
    // unescaped, so a table value must not hold an apostrophe.
    std::string text = Join({"<", c.tag});
    for (const auto& [key, value] : c.attributes) {
        // A null `without` keeps every attribute, and it has to be tested first because a
        // std::string cannot be compared with a null pointer. The key is made a std::string since
        // == on two char pointers would compare addresses, not text.
        if (without && std::string(key) == without)
            continue;
        text = Join({text, " ", key, "='", value, "'"});
    }
    return Join({text, ">", c.children, "<CONTEXT><IMAGE ID='77' TEXTURE='gui_dim.png'/></CONTEXT></", c.tag, ">"});
}

// A control of the snippet, checked by the row, then deleted.
struct KeyRow {
    const char* name;
    const char* xml;
    // Receives a borrowed pointer; the loop that runs the rows owns the control. A failed ASSERT
    // inside the lambda leaves the lambda alone, so the rest of that row is skipped and the next
    // row still runs.
    std::function<void(KC_GUI_OBJECT*)> check;
};

// Casts and records a failure on a mismatch, returning null in that case. It uses EXPECT_NE
// because the fatal ASSERT macros contain a plain return and so compile only in functions
// returning void.
template <typename T>
T* As(KC_GUI_OBJECT* control)
{
    auto* typed = dynamic_cast<T*>(control);
    EXPECT_NE(typed, nullptr);
    return typed;
}

// The position relative to the parent, not the place on screen; the row with nested CONTEXTs goes
// through GetWorld for that. The reference points into the control's own transform and must not
// outlive the control.
const KS_VEC3f& Position(KC_GUI_OBJECT* c)
{
    return c->GetTransform()->position;
}

} // namespace

// Every tag with all its required keys makes its class (its CONTEXT too);
// without any one of them it makes nothing, not even the CONTEXT.
TEST_F(GuiLoaderTest, EachTagAndEachMissingRequiredKey)
{
    for (const TagCase& c : TagCases()) {
        SCOPED_TRACE(c.tag);
        // The full element comes first: it proves that the row's attributes are enough, so a null
        // result in the inner loop can be blamed on the one key left out.
        auto whole = Make(Element(c, nullptr).c_str());
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(c.isClass(whole.get()));
        EXPECT_EQ(whole->GetTypeCode(), c.typeCode);
        EXPECT_EQ(whole->GetId(), 5);
        // Exactly one child for every tag, PAGE_NUMBER included: its two arrow buttons are reached
        // through their own getters and do not count among the children that CONTEXT adds.
        ASSERT_EQ(whole->GetChildren().size(), 1u);
        EXPECT_EQ(whole->GetChildren()[0]->GetId(), 77);
        // One load for each required key, with just that key missing. LISTBOX, for example, is
        // tried six times, and the two nested traces name the tag and the key of a failure.
        for (const char* key : c.required) {
            SCOPED_TRACE(key);
            EXPECT_EQ(Make(Element(c, key).c_str()), nullptr);
        }
    }
    // Tags are compared without regard to case; other tags make nothing.
    auto lower = Make<KC_GUI_BUTTON5>("<button5 ID='3' TEXTURE='gui_button_wide.png'/>");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->GetId(), 3);
    EXPECT_NE(Make("<PaNeL9 ID='1'/>"), nullptr);
    // BUTTON and LABEL come close to BUTTON5 and WLABEL and have the keys those tags ask for, so
    // the tag name is the only reason left for making nothing. A partial match of the name is not
    // enough.
    EXPECT_EQ(Make("<BUTTON ID='1' TEXTURE='x'/>"), nullptr);
    EXPECT_EQ(Make("<LABEL ID='1' FONT='f' FONT_TEXTURE='t'/>"), nullptr);
}

TEST_F(GuiLoaderTest, EveryKeyWithItsDefault)
{
    // Each row must make a control, since the loop below treats a null as fatal; snippets that are
    // meant to be refused belong in the next test. A check that restores resources also releases
    // them before it returns, because the control is deleted right after it.
    const KeyRow rows[] = {
        // --- numbers go through the engine's decimal reader
        {"hexadecimal id", "<IMAGE ID='0x10'/>", [](KC_GUI_OBJECT* c) { EXPECT_EQ(c->GetId(), 0); }},
        {"signed id", "<IMAGE ID=' -12abc'/>", [](KC_GUI_OBJECT* c) { EXPECT_EQ(c->GetId(), -12); }},
        // --- WLABEL
        {"label defaults", "<WLABEL ID='1' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png'/>",
         [](KC_GUI_OBJECT* c) {
             auto* l = As<KC_GUI_WLABEL>(c);
             EXPECT_EQ(l->GetText(), L"");
             EXPECT_EQ(l->GetHotSpot(), 4);
             EXPECT_EQ(l->GetFontColor(), 0xFFFFFFFFu);
             // The font's metrics are asked for between restore and release. With no LINE_HEIGHT
             // key the label has the font's own 19; the next row sets 30 and sees that number win
             // over the font's.
             l->RestoreResources();
             EXPECT_EQ(l->GetFont().GetLineHeight(), 19u); // the description's
             l->ReleaseResources();
         }},
        {"label keys",
         "<WLABEL ID='1' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' TEXT='Ёж 50%' "
         "LINE_HEIGHT='30' HOT_SPOT='3' FONT_COLOR='FF00FF00'/>",
         [](KC_GUI_OBJECT* c) {
             auto* l = As<KC_GUI_WLABEL>(c);
             // The UTF-8 attribute arrives as wide text, Cyrillic letters intact, and the percent
             // sign stays a plain character instead of being taken for a format.
             EXPECT_EQ(l->GetText(), L"Ёж 50%");
             EXPECT_EQ(l->GetHotSpot(), 3); // the left middle
             // A label's FONT_COLOR is one hexadecimal number in alpha, red, green, blue order.
             // The line box and list box rows write the same green as four decimal numbers, '255 0
             // 255 0', so the two notations are not interchangeable.
             EXPECT_EQ(l->GetFontColor(), 0xFF00FF00u);
             l->RestoreResources();
             EXPECT_EQ(l->GetFont().GetLineHeight(), 30u);
             l->ReleaseResources();
         }},
        // --- IMAGE: the sprite keys, and the hot spot attribute by name
        {"image sprite keys",
         "<IMAGE ID='1' TEXTURE='never.png'><FILE>gui_anim.png</FILE><POS>10 20</POS><SIZE>40 30</SIZE>"
         "<COLOR>128 255 0 0</COLOR><TEXEL>0 0 0.5 0.5</TEXEL>"
         "<ANIMATION loop='0' flip='1' ping_pong='1' reverese='0' grid='4 2' frames='8' fps='12'/></IMAGE>",
         [](KC_GUI_OBJECT* c) {
             auto* image = As<KC_GUI_IMAGE>(c);
             G_ANIMATION* s = image->GetSprite();
             // The FILE child element wins over the TEXTURE attribute, which names never.png here
             // so that a wrong order of precedence would show.
             EXPECT_EQ(image->GetTextureName(), "gui_anim.png");
             EXPECT_FLOAT_EQ(Position(c).x, 10.0f);
             EXPECT_FLOAT_EQ(Position(c).y, 20.0f);
             // The four decimal numbers are alpha, red, green and blue: 128 is 0x80 and 255 is
             // 0xFF, which packs to 0x80FF0000.
             EXPECT_EQ(s->GetColor(), 0x80FF0000u);
             EXPECT_EQ(s->GetGrid().x, 4);
             EXPECT_EQ(s->GetGrid().y, 2);
             EXPECT_EQ(s->GetFrames(), 8);
             EXPECT_FLOAT_EQ(s->GetFps(), 12.0f);
             image->RestoreResources();
             // With a grid the cell decides the size and SIZE does not: four columns over 128
             // pixels give 128 / 4 = 32, not the 40 that SIZE asks for. The next row has no grid,
             // and there SIZE stays.
             EXPECT_FLOAT_EQ(image->GetWidth(), 32.0f); // one cell of the 128 x 64 strip
             image->ReleaseResources();
         }},
        {"image SIZE survives the restore", "<IMAGE ID='1' TEXTURE='gui_panel.png'><SIZE>40 30</SIZE></IMAGE>",
         [](KC_GUI_OBJECT* c) {
             auto* image = As<KC_GUI_IMAGE>(c);
             image->RestoreResources();
             EXPECT_FLOAT_EQ(image->GetWidth(), 40.0f);
             EXPECT_FLOAT_EQ(image->GetHeight(), 30.0f);
             image->ReleaseResources();
         }},
        {"image hot spot by name", "<IMAGE ID='1' TEXTURE='gui_panel.png' HOT_SPOT='HS_ML'/>",
         [](KC_GUI_OBJECT* c) {
             // An IMAGE takes its hot spot by name, where a WLABEL takes a number: HS_ML becomes
             // 3, the same left middle that the label row writes as '3'. Given as a number, the
             // attribute is not recognised and the image keeps the middle, 4, as the row below
             // shows.
             auto* image = As<KC_GUI_IMAGE>(c);
             EXPECT_EQ(image->GetSprite()->GetHotSpot(), 3);
             image->RestoreResources();
             // The pivot is checked after the restore because it depends on the size of the image.
             // The left middle lies at x 0 and at half the image's height, 110.
             EXPECT_FLOAT_EQ(c->GetTransform()->pivot.x, 0.0f);
             EXPECT_FLOAT_EQ(c->GetTransform()->pivot.y, 110.0f);
             image->ReleaseResources();
         }},
        {"image hot spot by number is the middle", "<IMAGE ID='1' TEXTURE='gui_panel.png' HOT_SPOT='3'/>",
         [](KC_GUI_OBJECT* c) { EXPECT_EQ(As<KC_GUI_IMAGE>(c)->GetSprite()->GetHotSpot(), 4); }},
        // --- BUTTON5 and ENABLE
        {"button enabled by default", "<BUTTON5 ID='1' TEXTURE='gui_button_wide.png'/>",
         [](KC_GUI_OBJECT* c) {
             EXPECT_TRUE(c->IsEnabled());
             EXPECT_EQ(As<KC_GUI_BUTTON5>(c)->GetState(), 0);
         }},
        {"button ENABLE no", "<BUTTON5 ID='1' TEXTURE='gui_button_wide.png' ENABLE='no'/>",
         [](KC_GUI_OBJECT* c) {
             auto* b = As<KC_GUI_BUTTON5>(c);
             EXPECT_FALSE(b->IsEnabled());
             EXPECT_EQ(b->GetState(), KC_GUI_BUTTON5::kDisabled);
             b->RestoreResources();
             // The strip holds five frames side by side, so frame 4, the last, starts at u = 4 / 5
             // = 0.8. The tolerance is there because 0.8 has no exact float form.
             EXPECT_NEAR(b->GetQuad()->GetVertices()[0].u, 0.8f, 1e-6f); // frame 4
             b->ReleaseResources();
         }},
        {"button ENABLE Yes", "<BUTTON5 ID='1' TEXTURE='gui_button_wide.png' ENABLE='Yes'/>",
         [](KC_GUI_OBJECT* c) {
             // Flags are read as words as well as digits: the rows here and further down turn a
             // flag on with 'Yes' and 'true', and off with 'no', '0', 'f' and 'n'.
             EXPECT_TRUE(c->IsEnabled());
             EXPECT_EQ(As<KC_GUI_BUTTON5>(c)->GetState(), 0);
         }},
        {"VISIBLE 0", "<CHECKBOX ID='1' TEXTURE='gui_checkbox.png' VISIBLE='0'/>",
         [](KC_GUI_OBJECT* c) { EXPECT_FALSE(c->IsVisible()); }},
        {"VISIBLE true", "<CHECKBOX ID='1' TEXTURE='gui_checkbox.png' VISIBLE='true'/>",
         [](KC_GUI_OBJECT* c) { EXPECT_TRUE(c->IsVisible()); }},
        // --- PANEL, PANEL9
        {"panel movable by default", "<PANEL ID='1' TEXTURE='gui_panel.png'/>",
         [](KC_GUI_OBJECT* c) {
             EXPECT_TRUE(As<KC_GUI_PANEL>(c)->IsMovable());
             EXPECT_EQ(As<KC_GUI_PANEL>(c)->GetGrabHook(), nullptr);
         }},
        {"panel MOVABLE 0 and its grab hook",
         "<PANEL ID='1' TEXTURE='gui_panel.png' MOVABLE='0'><SCRIPTS><S EVENT='GRAB'>first</S>"
         "<S EVENT='grab'>lower case</S><S EVENT='GRAB'></S><S EVENT='GRAB'>second</S></SCRIPTS></PANEL>",
         [](KC_GUI_OBJECT* c) {
             auto* p = As<KC_GUI_PANEL>(c);
             EXPECT_FALSE(p->IsMovable());
             ASSERT_NE(p->GetGrabHook(), nullptr);
             // A panel keeps one grab hook however many S elements it has, and the last GRAB entry
             // with a name, 'second', is the one left at the end.
             EXPECT_EQ(p->GetGrabHook()->GetName(), "second");
             // The hook's user value is the panel's own address, so whoever handles the hook can
             // find the panel again. Loading gives the hook a name but no function, which the next
             // check confirms.
             EXPECT_EQ(p->GetGrabHook()->GetUserValue(), reinterpret_cast<uintptr_t>(p));
             EXPECT_EQ(p->GetGrabHook()->GetFunction(), nullptr);
         }},
        {"panel9 not movable by default, its pieces and SIZE",
         "<PANEL9 ID='1' TX_1_1='gui_frame_1_1.png' TX_1_2='gui_frame_1_2.png' TX_1_3='gui_frame_1_3.png' "
         "TX_2_1='gui_frame_2_1.png' TX_2_2='gui_frame_2_2.png' TX_2_3='gui_frame_2_3.png' "
         "TX_3_1='gui_frame_3_1.png' TX_3_2='gui_frame_3_2.png' TX_3_3='gui_frame_3_3.png'>"
         "<SIZE>100 60</SIZE></PANEL9>",
         [](KC_GUI_OBJECT* c) {
             auto* p = As<KC_GUI_PANEL9>(c);
             EXPECT_FALSE(p->IsMovable());
             p->RestoreResources();
             EXPECT_FLOAT_EQ(p->GetPanelWidth(), 100.0f);
             EXPECT_FLOAT_EQ(p->GetPanelHeight(), 60.0f);
             // The middle piece takes what the edges leave: 100 less 16 on each side is 68. A few
             // lines down, the corner texture's width confirms the 16.
             EXPECT_FLOAT_EQ(p->GetPiece(KC_GUI_PANEL9::k22)->GetWidth(), 68.0f);
             EXPECT_NE(p->GetPiece(KC_GUI_PANEL9::k33)->texture, nullptr);
             EXPECT_EQ(p->GetPiece(KC_GUI_PANEL9::k33)->texture->GetWidth(), 16);
             p->ReleaseResources();
         }},
        {"panel9 MOVABLE 1, a missing piece is the default texture", "<PANEL9 ID='1' MOVABLE='1'/>",
         [](KC_GUI_OBJECT* c) {
             auto* p = As<KC_GUI_PANEL9>(c);
             EXPECT_TRUE(p->IsMovable());
             p->RestoreResources();
             // A PANEL9 needs nothing but its ID. A piece without a TX key gets the renderer's own
             // default texture, compared here by pointer, so gRenderer must be set while this row
             // runs.
             EXPECT_EQ(p->GetPiece(KC_GUI_PANEL9::k11)->texture, gRenderer->GetDefaultTexture());
             p->ReleaseResources();
         }},
        // --- check boxes
        {"checkbox starts unchecked", "<CHECKBOX ID='1' TEXTURE='gui_checkbox.png'/>",
         [](KC_GUI_OBJECT* c) { EXPECT_FALSE(As<KC_GUI_CHECKBOX5>(c)->IsChecked()); }},
        {"switch starts checked", "<CHECKBOX_IOS ID='1' TX_PANEL='gui_switch_panel.png' TX_BTN='gui_switch_knob.png'/>",
         [](KC_GUI_OBJECT* c) { EXPECT_TRUE(As<KC_GUI_CHECKBOX_IOS>(c)->IsChecked()); }},
        // --- PROGRESS_BAR: the sprite keys read into both sprites
        {"progress bar sprites", "<PROGRESS_BAR ID='9' TEXTURE='gui_progress.png'><POS>50 60</POS></PROGRESS_BAR>",
         [](KC_GUI_OBJECT* c) {
             auto* bar = As<KC_GUI_PROGRESS_BAR>(c);
             EXPECT_EQ(bar->GetId(), 9);
             EXPECT_EQ(bar->GetBackground().GetTextureName(), "gui_progress.png");
             EXPECT_EQ(bar->GetFill().GetTextureName(), "gui_progress.png");
             EXPECT_FLOAT_EQ(Position(c).x, 50.0f);
             EXPECT_FLOAT_EQ(bar->GetPercent(), 0.0f);
         }},
        {"simple slider starts at 0",
         "<SIMPLESLIDER ID='1' PROGRESS='gui_slider_track.png' RUNNER='gui_slider_runner.png'/>",
         [](KC_GUI_OBJECT* c) { EXPECT_FLOAT_EQ(As<KC_GUI_SIMPLE_SLIDER>(c)->GetValue(), 0.0f); }},
        // --- SLIDER13
        {"slider defaults", "<SLIDER13 ID='1' TEXTURE='gui_slider13.png' START='100 300' END='400 300'/>",
         [](KC_GUI_OBJECT* c) {
             auto* s = As<KC_GUI_SLIDER13>(c);
             // The hit area's width carries the RADIUS key. Left out, the radius is 20, as seen on
             // the knob; the next row sets 12 and reads it back from the minus button.
             EXPECT_FLOAT_EQ(s->GetHitArea(KC_BASESLIDER::kKnob)->width, 20.0f);
             EXPECT_FLOAT_EQ(s->GetButtonDistance(), 1.5f);
             EXPECT_FLOAT_EQ(s->GetMinimum(), 0.0f);
             EXPECT_FLOAT_EQ(s->GetMaximum(), 100.0f);
             EXPECT_FLOAT_EQ(s->GetStep(), 5.0f);
             EXPECT_FLOAT_EQ(s->GetValue(), 0.0f);
             EXPECT_EQ(s->GetValueHook(), nullptr);
             s->RestoreResources();
             EXPECT_FLOAT_EQ(s->GetMargin(), 30.0f);
             s->ReleaseResources();
         }},
        {"slider keys",
         "<SLIDER13 ID='1' TEXTURE='gui_slider13.png' START='100 300' END='400 300' RADIUS='12' "
         "BTN_DISTANCE='2' MIN='-50' MAX='50' STEP='10' VALUE='20'><SCRIPTS><S EVENT='VALUE_CHANGED'>volume</S>"
         "<S EVENT='VALUE_CHANGED'>music</S></SCRIPTS></SLIDER13>",
         [](KC_GUI_OBJECT* c) {
             auto* s = As<KC_GUI_SLIDER13>(c);
             EXPECT_FLOAT_EQ(s->GetHitArea(KC_BASESLIDER::kMinus)->width, 12.0f);
             EXPECT_FLOAT_EQ(s->GetButtonDistance(), 2.0f);
             EXPECT_FLOAT_EQ(s->GetMinimum(), -50.0f);
             EXPECT_FLOAT_EQ(s->GetMaximum(), 50.0f);
             EXPECT_FLOAT_EQ(s->GetStep(), 10.0f);
             // 20 lies inside -50 to 50 and is seven steps of 10 above the minimum, so neither
             // clamping to the range nor snapping to a step could alter it.
             EXPECT_FLOAT_EQ(s->GetValue(), 20.0f);
             ASSERT_NE(s->GetValueHook(), nullptr);
             // As with the panel's GRAB entries, the last VALUE_CHANGED entry replaces the one
             // before it.
             EXPECT_EQ(s->GetValueHook()->GetName(), "music");
         }},
        // --- LINEBOX: the loaded text and alignment wait for the font
        {"line box defaults",
         "<LINEBOX ID='1' TEXTURE='gui_linebox.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png'/>",
         [](KC_GUI_OBJECT* c) {
             auto* b = As<KC_GUI_LINEBOX>(c);
             EXPECT_EQ(b->GetMaxLength(), -1);
             // The largest signed 32-bit number, so without MAXLENPIX the pixel width of the text
             // is in effect unlimited.
             EXPECT_EQ(b->GetMaxWidth(), 2147483647);
             EXPECT_FLOAT_EQ(b->GetCaretBlinkTime(), 0.5f);
             EXPECT_EQ(b->GetFontColor().ToARGB(), 0xFFFFFFFFu);
             b->RestoreResources();
             EXPECT_EQ(b->GetText(), L"");
             // Alignments are numbers: 3 is the default, CENTER gives 4 and RIGHT gives 5. A
             // spelling the loader does not know, such as 'right' in a later row, also ends at 3.
             EXPECT_EQ(b->GetAlignment(), 3);
             EXPECT_FLOAT_EQ(b->GetInputArea()->width, 232.0f);
             EXPECT_FLOAT_EQ(b->GetInputArea()->height, 28.0f);
             b->ReleaseResources();
         }},
        {"line box keys",
         "<LINEBOX ID='1' TEXTURE='gui_linebox.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' "
         "MAXLEN='12' MAXLENPIX='150' TEXT='Жора' CARRY_BLINK_TIME='0.25' FONT_COLOR='255 0 255 0' "
         "ALIGNMENT='RIGHT'><INPUT_AREA>2 6 10 8</INPUT_AREA></LINEBOX>",
         [](KC_GUI_OBJECT* c) {
             auto* b = As<KC_GUI_LINEBOX>(c);
             EXPECT_EQ(b->GetMaxLength(), 12);
             EXPECT_EQ(b->GetMaxWidth(), 150);
             EXPECT_FLOAT_EQ(b->GetCaretBlinkTime(), 0.25f);
             EXPECT_EQ(b->GetFontColor().ToARGB(), 0xFF00FF00u); // opaque green
             b->RestoreResources();
             EXPECT_EQ(b->GetText(), L"Жора");
             EXPECT_EQ(b->GetAlignment(), 5);
             // INPUT_AREA gives insets in the order left, top, right, bottom, not a rectangle. 228
             // + 2 + 10 = 240 and 22 + 6 + 8 = 36, the size of the box; the default area of 232 by
             // 28 leaves out 8 each way.
             EXPECT_FLOAT_EQ(b->GetInputArea()->width, 228.0f);
             EXPECT_FLOAT_EQ(b->GetInputArea()->height, 22.0f);
             b->ReleaseResources();
         }},
        {"line box short colour and input area keep the defaults, CENTER",
         "<LINEBOX ID='1' TEXTURE='gui_linebox.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' "
         "FONT_COLOR='255 0 255' ALIGNMENT='CENTER'><INPUT_AREA>2 6 10</INPUT_AREA></LINEBOX>",
         [](KC_GUI_OBJECT* c) {
             auto* b = As<KC_GUI_LINEBOX>(c);
             EXPECT_EQ(b->GetFontColor().ToARGB(), 0xFFFFFFFFu);
             b->RestoreResources();
             EXPECT_EQ(b->GetAlignment(), 4);
             // Three numbers where four are needed are dropped as a whole, not applied as far as
             // they go: with 2 and 10 taken as insets the width would be 228.
             EXPECT_FLOAT_EQ(b->GetInputArea()->width, 232.0f);
             b->ReleaseResources();
         }},
        {"line box alignment is case-sensitive",
         "<LINEBOX ID='1' TEXTURE='gui_linebox.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' "
         "ALIGNMENT='right'/>",
         [](KC_GUI_OBJECT* c) {
             auto* b = As<KC_GUI_LINEBOX>(c);
             b->RestoreResources();
             EXPECT_EQ(b->GetAlignment(), 3);
             b->ReleaseResources();
         }},
        // --- LISTBOX
        {"list box defaults",
         "<LISTBOX ID='1' LIST_TEXTURE='gui_list_highlight.png' PANEL_TEXTURE='gui_list_panel.png' "
         "SLIDER12_TEXTURE='gui_list_slider.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png'/>",
         [](KC_GUI_OBJECT* c) {
             auto* l = As<KC_GUI_LISTBOX>(c);
             EXPECT_FLOAT_EQ(l->GetSliderButtonDistance(), 1.5f);
             EXPECT_EQ(l->GetSliderTextureName(), "gui_list_slider.png");
             EXPECT_EQ(l->GetRowCount(), 0u);
             // Three visible rows is also what remains when ROW_TEXTURE is given without
             // DRAW_COUNT, which is how the last list box row recognises that case.
             EXPECT_EQ(l->GetVisibleCount(), 3);
             EXPECT_EQ(l->GetLeftMargin(), 0);
             EXPECT_EQ(l->GetUpperMargin(), 0);
             EXPECT_EQ(l->GetFontColor(), 0xFF000000u);
             EXPECT_EQ(l->GetSelectedColor(), 0xFF000000u);
             EXPECT_EQ(l->GetMaxRows(), -1);
             EXPECT_EQ(l->GetRowQuad(), nullptr);
         }},
        {"list box keys",
         "<LISTBOX ID='1' LIST_TEXTURE='gui_list_highlight.png' PANEL_TEXTURE='gui_list_panel.png' "
         "SLIDER12_TEXTURE='gui_list_slider.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' "
         "SLIDER_BTN_DIST='2.5' VISIBLE_COUNT='4' LEFT_MARGIN='7' UPPER_MARGIN='-3' FONT_COLOR='255 0 255 0' "
         "FONT_SELECTED_COLOR='255 255 0 0' SLIDER_DISTANCE='40' MAX_ROW='2'>"
         "<ITEMS><I>Аня</I><row>Bob</row><I>Cy</I><I>Di</I><I>Ed</I></ITEMS></LISTBOX>",
         [](KC_GUI_OBJECT* c) {
             auto* l = As<KC_GUI_LISTBOX>(c);
             EXPECT_FLOAT_EQ(l->GetSliderButtonDistance(), 2.5f);
             ASSERT_EQ(l->GetRowCount(), 5u); // MAX_ROW is read after the rows
             EXPECT_EQ(l->GetRowText(0), L"Аня");
             EXPECT_EQ(l->GetRowText(1), L"Bob");
             l->AddRow(L"later");
             EXPECT_EQ(l->GetRowCount(), 5u);
             EXPECT_EQ(l->GetVisibleCount(), 4);
             EXPECT_EQ(l->GetLeftMargin(), 7);
             EXPECT_EQ(l->GetUpperMargin(), -3);
             EXPECT_EQ(l->GetFontColor(), 0xFF00FF00u);
             // FONT_COLOR sets the selected colour too, so FONT_SELECTED_COLOR has to be applied
             // after it, or this red would be overwritten with green. When the selected colour is
             // too short to use, the green from FONT_COLOR remains, as the next row checks.
             EXPECT_EQ(l->GetSelectedColor(), 0xFFFF0000u);
         }},
        {"list box FONT_COLOR also sets the selected colour",
         "<LISTBOX ID='1' LIST_TEXTURE='a' PANEL_TEXTURE='b' SLIDER12_TEXTURE='c' FONT='d' FONT_TEXTURE='e' "
         "FONT_COLOR='255 0 255 0' FONT_SELECTED_COLOR='255 0 255'/>",
         [](KC_GUI_OBJECT* c) { EXPECT_EQ(As<KC_GUI_LISTBOX>(c)->GetSelectedColor(), 0xFF00FF00u); }},
        {"list box row texture with its count",
         "<LISTBOX ID='1' LIST_TEXTURE='gui_list_highlight.png' PANEL_TEXTURE='gui_list_panel.png' "
         "SLIDER12_TEXTURE='c' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' "
         "ROW_TEXTURE='gui_list_row.png' DRAW_COUNT='0'/>",
         [](KC_GUI_OBJECT* c) {
             auto* l = As<KC_GUI_LISTBOX>(c);
             // A DRAW_COUNT of zero does not mean that no rows show; it reads back as 99999.
             EXPECT_EQ(l->GetVisibleCount(), 99999);
             l->RestoreResources();
             ASSERT_NE(l->GetRowQuad(), nullptr);
             EXPECT_EQ(l->GetRowHeight(), 24); // the row image's height
             l->ReleaseResources();
         }},
        {"list box row texture needs DRAW_COUNT",
         "<LISTBOX ID='1' LIST_TEXTURE='a' PANEL_TEXTURE='b' SLIDER12_TEXTURE='c' FONT='d' FONT_TEXTURE='e' "
         "ROW_TEXTURE='gui_list_row.png'/>",
         [](KC_GUI_OBJECT* c) { EXPECT_EQ(As<KC_GUI_LISTBOX>(c)->GetVisibleCount(), 3); }},
        // --- PAGE_NUMBER
        {"page number keys",
         "<PAGE_NUMBER ID='4' FILE='gui_page_dots.png'><BUTTONS><PREV ID='21' TEXTURE='gui_arrow_prev.png'>"
         "<TRANSFORM>-60 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></PREV><NEXT ID='22' TEXTURE='gui_arrow_next.png'>"
         "<TRANSFORM>60 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></NEXT><EXTRA ID='23' TEXTURE='x'/></BUTTONS></PAGE_NUMBER>",
         [](KC_GUI_OBJECT* c) {
             auto* p = As<KCGUI_PageNumber>(c);
             EXPECT_TRUE(p->DrawsDots());
             EXPECT_EQ(p->GetIndicator().GetSprite()->GetTextureName(), "gui_page_dots.png");
             // The buttons are told apart by position, not by name: the first child of BUTTONS is
             // the previous button and the second the next one. Other rows call them A and B, and
             // the third element here, EXTRA, is not used.
             EXPECT_EQ(p->GetPreviousButton()->GetId(), 21);
             EXPECT_EQ(p->GetNextButton()->GetId(), 22);
             EXPECT_EQ(p->GetNextButton()->GetTextureName(), "gui_arrow_next.png");
             EXPECT_FLOAT_EQ(p->GetPreviousButton()->GetTransform()->position.x, -60.0f);
             // The arrow's transform hangs from the page number's, so the -60 and 60 in the
             // snippet are offsets from the control and the arrows move along with it.
             EXPECT_EQ(p->GetNextButton()->GetTransform()->parent, c->GetTransform());
         }},
        {"page number without dots",
         "<PAGE_NUMBER ID='4' DRAW_PAGINATION='false'><BUTTONS><A ID='1' TEXTURE='x'/><B ID='2' TEXTURE='y'/>"
         "</BUTTONS></PAGE_NUMBER>",
         [](KC_GUI_OBJECT* c) { EXPECT_FALSE(As<KCGUI_PageNumber>(c)->DrawsDots()); }},
        // --- common keys
        {"TRANSFORM", "<IMAGE ID='1'><TRANSFORM>10 20 0 1 2 0 0 0 0.5 2 3 1</TRANSFORM></IMAGE>",
         [](KC_GUI_OBJECT* c) {
             // TRANSFORM is twelve numbers in four groups of three. Position is the first group,
             // rotation the third and scale the last, so rotation.z is the ninth number, 0.5, and
             // scale.y the eleventh, 3.
             const KS_TRANSFORM3& t = *c->GetTransform();
             EXPECT_FLOAT_EQ(t.position.x, 10.0f);
             EXPECT_FLOAT_EQ(t.rotation.z, 0.5f);
             EXPECT_FLOAT_EQ(t.scale.y, 3.0f);
         }},
        {"POSITION after TRANSFORM", "<BUTTON5 ID='1' TEXTURE='t'><TRANSFORM>10 20 5 0 0 0 0 0 0 2 2 1</TRANSFORM>"
                                     "<POSITION>100 200</POSITION></BUTTON5>",
         [](KC_GUI_OBJECT* c) {
             EXPECT_FLOAT_EQ(Position(c).x, 100.0f);
             EXPECT_FLOAT_EQ(Position(c).y, 200.0f);
             // POSITION has two numbers yet replaces all three coordinates: z goes from the 5 of
             // TRANSFORM to 0. The scale from TRANSFORM is kept.
             EXPECT_FLOAT_EQ(Position(c).z, 0.0f);
             EXPECT_FLOAT_EQ(c->GetTransform()->scale.x, 2.0f);
         }},
        {"POSITION with one number", "<BUTTON5 ID='1' TEXTURE='t'><POSITION>100</POSITION></BUTTON5>",
         [](KC_GUI_OBJECT* c) {
             // A single number is not used for x alone; the position stays at the origin.
             EXPECT_FLOAT_EQ(Position(c).x, 0.0f);
             EXPECT_FLOAT_EQ(Position(c).y, 0.0f);
         }},
        {"ENABLE applies to the control, not to CONTEXT children made afterwards",
         "<PANEL ID='1' TEXTURE='t' ENABLE='0'><CONTEXT><BUTTON5 ID='2' TEXTURE='t'/></CONTEXT></PANEL>",
         [](KC_GUI_OBJECT* c) {
             EXPECT_FALSE(c->IsEnabled());
             EXPECT_TRUE(c->GetChildren()[0]->IsEnabled());
         }},
        {"CONTEXT inside CONTEXT",
         "<PANEL ID='1' TEXTURE='gui_panel.png'><POSITION>100 50</POSITION><CONTEXT><BUTTON5 ID='2' TEXTURE='t'>"
         "<POSITION>10 10</POSITION><CONTEXT><WLABEL ID='3' FONT='f' FONT_TEXTURE='t'><POSITION>1 2</POSITION>"
         "</WLABEL><IMAGE/><WLABEL ID='4' FONT='f' FONT_TEXTURE='t'/></CONTEXT></BUTTON5><UNKNOWN ID='9'/>"
         "</CONTEXT></PANEL>",
         [](KC_GUI_OBJECT* c) {
             // UNKNOWN is skipped, which leaves the button as the panel's one child. Inside the
             // button the IMAGE without an ID is skipped as well, and the label after it still
             // loads, so a bad element does not end its CONTEXT.
             ASSERT_EQ(c->GetChildren().size(), 1u);
             KC_GUI_OBJECT* button = c->GetChildren()[0];
             ASSERT_EQ(button->GetChildren().size(), 2u);
             KC_GUI_OBJECT* label = button->GetChildren()[0];
             EXPECT_EQ(label->GetId(), 3);
             EXPECT_EQ(label->GetParent(), button);
             const KS_TRANSFORM3 world = label->GetTransform()->GetWorld();
             // Positions add up along the parents: 100 + 10 + 1 = 111 across and 50 + 10 + 2 = 62
             // down.
             EXPECT_FLOAT_EQ(world.position.x, 111.0f);
             EXPECT_FLOAT_EQ(world.position.y, 62.0f);
             EXPECT_EQ(c->FindById(4)->GetTypeCode(), kGuiTypeWLabel);
         }},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The control lives for one pass of the loop and is deleted before the next row is loaded,
        // so rows share no state and may stand in any order.
        auto control = Make(row.xml);
        ASSERT_NE(control, nullptr);
        row.check(control.get());
    }
}

TEST_F(GuiLoaderTest, TheDecisionsForShortAndDegenerateValues)
{
    // Elements the loader must refuse outright, not repair: a START or END with fewer than two
    // numbers, a track whose ends coincide, a page number without its buttons or with loose text
    // among them, and a progress bar without an ID.
    const char* const skipped[] = {
        "<SLIDER13 ID='1' TEXTURE='t' START='100' END='400 300'/>",
        "<SLIDER13 ID='1' TEXTURE='t' START='100 300' END='400'/>",
        "<SLIDER13 ID='1' TEXTURE='t' START='' END='400 300'/>",
        "<SLIDER13 ID='1' TEXTURE='t' START='250 300' END='250 300'/>", // a track without length
        "<PAGE_NUMBER ID='1' FILE='d'/>",
        "<PAGE_NUMBER ID='1' FILE='d'><BUTTONS><B ID='1' TEXTURE='x'/>text</BUTTONS></PAGE_NUMBER>",
        "<PROGRESS_BAR TEXTURE='gui_progress.png'/>",
    };
    for (const char* xml : skipped) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(Make(xml), nullptr);
    }
    // Numbers beyond the first two are not read.
    EXPECT_NE(Make("<SLIDER13 ID='1' TEXTURE='t' START='100 300 7' END='400 300 x'/>"), nullptr);
}

// Nesting is bounded: levels beyond the bound are skipped, the rest stays.
TEST_F(GuiLoaderTest, ContextDeeperThanTheBoundIsSkipped)
{
    std::string xml;
    // Goes past the bound by a few levels. Each panel's ID is its depth below the top one. Were
    // the bound 2, kLevels would be 8, the XML would nest panels 0 to 8, and panels 0, 1 and 2
    // would be loaded.
    constexpr int kLevels = kMaxContextDepth + 6;
    for (int i = 0; i <= kLevels; ++i)
        xml += Join({"<PANEL9 ID='", std::to_string(i), "'><CONTEXT>"});
    for (int i = 0; i <= kLevels; ++i)
        xml += "</CONTEXT></PANEL9>";
    auto top = Make(xml.c_str());
    ASSERT_NE(top, nullptr);
    int depth = 0;
    // Counts the links from parent to first child, so a panel without children has depth 0 and the
    // result can be compared directly with the ID of the deepest panel.
    for (KC_GUI_OBJECT* c = top.get(); !c->GetChildren().empty(); c = c->GetChildren()[0])
        ++depth;
    EXPECT_EQ(depth, kMaxContextDepth);
    EXPECT_NE(top->FindById(kMaxContextDepth), nullptr);
    EXPECT_EQ(top->FindById(kMaxContextDepth + 1), nullptr);
}

TEST_F(GuiLoaderTest, LoadIntoARootByBlockName)
{
    // The node is only a handle into its document, which has to stay alive through all the rows,
    // as each of them loads from it again.
    const pugi::xml_node gui = Xml(
        "<GUI><BLOCK NAME='first'><IMAGE ID='1'/></BLOCK>"
        "<BLOCK NAME='Options'><IMAGE ID='2'/><junk/><IMAGE ID='3'/><BUTTON5 ID='4'/></BLOCK></GUI>");
    struct Row {
        const char* block;
        std::vector<int32_t> ids;
    };
    // The ids are expected in document order. Junk and controls that cannot be made leave no gap
    // between their neighbours.
    const Row rows[] = {
        {"options", {2, 3}}, // any case; the button without TEXTURE is skipped
        {"missing", {1}},    // no block matches: the first
        {nullptr, {}},       // no block name: the blocks themselves are not controls
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block ? row.block : "(none)");
        KC_GUI_ROOT root;
        auto* kept = new KC_GUI_IMAGE(Xml("<IMAGE ID='50'/>"));
        root.AddControl(kept);
        LoadGuiFromXml(&root, gui, row.block);
        std::vector<int32_t> ids;
        for (KC_GUI_OBJECT* control : root.GetTopObject()->GetChildren())
            ids.push_back(control->GetId());
        EXPECT_EQ(ids, row.ids);
        // What the root held is detached, not deleted; the lists are built.
        EXPECT_EQ(kept->GetParent(), nullptr);
        // Loading takes the earlier control out of the tree without freeing it, so whoever added
        // it must delete it. The root, still alive here, no longer refers to it.
        delete kept;
        // There is at least one draw list even when nothing was loaded; in the row without a block
        // name it is simply empty. That makes it valid to index the first list below.
        ASSERT_FALSE(root.GetDrawLists().empty());
        EXPECT_EQ(root.GetDrawLists()[0].size(), row.ids.size());
    }
    LoadGuiFromXml(nullptr, gui, nullptr); // nothing to load into
}

TEST_F(GuiLoaderTest, TranslateGuiTextsReplacesLabelTextsThatAreKeys)
{
    pugi::xml_document spreadsheet;
    ASSERT_TRUE(spreadsheet.load_string(
        "<Workbook><Worksheet><Table>"
        "<Row><Cell><Data>title_key</Data></Cell><Cell><Data>Пасьянс</Data></Cell></Row>"
        "<Row><Cell><Data>play_key</Data></Cell><Cell><Data>Play 100%</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>"));
    // The first cell of a spreadsheet row is the key and the second its text, so title_key stands
    // for the Russian word and play_key for 'Play 100%'.
    KCStringTable table;
    table.LoadSpreadsheet(&spreadsheet);

    auto panel = Make(
        "<PANEL ID='1' TEXTURE='t'><CONTEXT><WLABEL ID='2' FONT='f' FONT_TEXTURE='t' TEXT='title_key'/>"
        "<BUTTON5 ID='3' TEXTURE='t'><CONTEXT><WLABEL ID='4' FONT='f' FONT_TEXTURE='t' TEXT='play_key'/>"
        "</CONTEXT></BUTTON5><WLABEL ID='5' FONT='f' FONT_TEXTURE='t' TEXT='not a key'/>"
        "<LINEBOX ID='6' TEXTURE='t' FONT='f' FONT_TEXTURE='t' TEXT='title_key'/></CONTEXT></PANEL>");
    ASSERT_NE(panel, nullptr);
    // Walks the whole tree and changes the labels in place: label 4 sits two levels down, inside a
    // button, and is still reached. A text that is not in the table, as on label 5, stays as
    // written.
    TranslateGuiTexts(panel.get(), &table);
    EXPECT_EQ(dynamic_cast<KC_GUI_WLABEL*>(panel->FindById(2))->GetText(), L"Пасьянс");
    EXPECT_EQ(dynamic_cast<KC_GUI_WLABEL*>(panel->FindById(4))->GetText(), L"Play 100%");
    EXPECT_EQ(dynamic_cast<KC_GUI_WLABEL*>(panel->FindById(5))->GetText(), L"not a key");
    // Other controls' texts are not translated.
    auto* box = dynamic_cast<KC_GUI_LINEBOX*>(panel->FindById(6));
    box->RestoreResources();
    EXPECT_EQ(box->GetText(), L"");
    box->ReleaseResources();
    // With no tree or no table the call does nothing. The check at the end shows that a missing
    // table leaves the earlier translation in place and does not clear it.
    TranslateGuiTexts(nullptr, &table);
    TranslateGuiTexts(panel.get(), nullptr);
    EXPECT_EQ(dynamic_cast<KC_GUI_WLABEL*>(panel->FindById(2))->GetText(), L"Пасьянс");
}

TEST_F(GuiLoaderTest, ButtonFunctionsTouchButtonsOnly)
{
    KC_GUI_ROOT root;
    LoadGuiFromXml(&root,
                   Xml("<GUI><BUTTON5 ID='1' TEXTURE='gui_button_wide.png'/><PANEL ID='2' TEXTURE='gui_panel.png'/>"
                       "</GUI>"),
                   nullptr);
    auto* button = dynamic_cast<KC_GUI_BUTTON5*>(root.FindById(1));
    KC_GUI_OBJECT* panel = root.FindById(2);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(panel, nullptr);
    struct Row {
        // The four button functions share this signature, so one loop can drive them all.
        void (*function)(KC_GUI_ROOT*, int32_t);
        bool visible;
        bool enabled;
        int32_t state;
    };
    // The order matters, because every row works on the button as the row before left it. Enabling
    // proves something only after disabling, and showing only after hiding. Hiding also disables
    // the button, and showing enables it again.
    const Row rows[] = {
        {&DisableGuiButton, true, false, KC_GUI_BUTTON5::kDisabled},
        {&EnableGuiButton, true, true, KC_GUI_BUTTON5::kNormal},
        {&HideGuiButton, false, false, KC_GUI_BUTTON5::kDisabled},
        {&ShowGuiButton, true, true, KC_GUI_BUTTON5::kNormal},
    };
    for (const Row& row : rows) {
        row.function(&root, 1);
        EXPECT_EQ(button->IsVisible(), row.visible);
        EXPECT_EQ(button->IsEnabled(), row.enabled);
        EXPECT_EQ(button->GetState(), row.state);
        row.function(&root, 2); // a panel: left alone
        row.function(&root, 3); // nothing of that id
        row.function(nullptr, 1);
        EXPECT_TRUE(panel->IsVisible());
        EXPECT_TRUE(panel->IsEnabled());
    }
}

TEST_F(GuiLoaderTest, ReadGuiCommonKeysOnAnyControl)
{
    KC_GUI_OBJECT plain(3);
    // The element is called X, which is no control tag: the common keys are read whatever the
    // element is named, and onto a plain object as well as onto a finished control. Both flags are
    // off here, by 'f' and 'n'.
    ReadGuiCommonKeys(&plain, Xml("<X ENABLE='f' VISIBLE='n'><POSITION>7 8</POSITION><CONTEXT>"
                                  "<IMAGE ID='4'/></CONTEXT></X>"));
    EXPECT_FALSE(plain.IsEnabled());
    EXPECT_FALSE(plain.IsVisible());
    EXPECT_FLOAT_EQ(plain.GetTransform()->position.y, 8.0f);
    ASSERT_EQ(plain.GetChildren().size(), 1u);
    EXPECT_TRUE(plain.GetChildren()[0]->IsVisible()); // made afterwards, keeps its own flag
    ReadGuiCommonKeys(nullptr, Xml("<X/>"));
}
