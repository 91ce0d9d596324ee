// The line box and the list box: editing, focus and caret, the width and
// length rules, text typed through the real event pump, and the list's
// rows, selection and keys; with the mended faults (control characters and
// characters without a glyph refused, no division by a zero row height).
#include "engine/foundation/core/Callback.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/platform/Events.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/controls/ListBox.h"
#include "engine/scene/controls/Panel.h"
#include "engine/scene/gui/HitArea.h"
#include "engine/scene/objects/Mesh.h"
#include "engine/scene/text/BitmapFont.h"
#include "tests/support/EventBuilders.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

class TextControlTest : public KelTest::GuiTest {
protected:
    std::unique_ptr<KC_GUI_LINEBOX> Box(const char* extra = "")
    {
        const std::string xml = KelTest::Join(
            {"<LINEBOX ID='1' TEXTURE='gui_linebox.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' ",
             extra, "><POSITION>300 200</POSITION></LINEBOX>"});
        auto box = Make<KC_GUI_LINEBOX>(xml.c_str());
        EXPECT_NE(box, nullptr);
        box->RestoreResources();
        return box;
    }
    // A left click at (x, 200) after the mouse moved there.
    int32_t Click(KC_GUI_OBJECT& control, int x)
    {
        MoveTo(control, x, 200);
        return Press(control);
    }
    // Types characters (each a key-down with its text) and returns the
    // events, one per character.
    std::vector<int32_t> Type(KC_GUI_OBJECT& control, const std::wstring& text, int key = 'A')
    {
        std::vector<int32_t> events;
        for (wchar_t ch : text)
            events.push_back(Press(control, key, ch));
        return events;
    }
    std::unique_ptr<KC_GUI_LISTBOX> List(const char* extra = "")
    {
        const std::string xml = KelTest::Join(
            {"<LISTBOX ID='1' LIST_TEXTURE='gui_list_highlight.png' PANEL_TEXTURE='gui_list_panel.png' "
             "SLIDER12_TEXTURE='gui_list_slider.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' ",
             extra, "><POSITION>400 300</POSITION><ITEMS><I>Ann</I><I>Bob</I><I>Cy 100%</I><I>Di</I><I>Ed</I>"
                    "</ITEMS></LISTBOX>"});
        auto list = Make<KC_GUI_LISTBOX>(xml.c_str());
        EXPECT_NE(list, nullptr);
        list->RestoreResources();
        return list;
    }
};

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kDelete = 46;

} // namespace

// ------------------------------------------------------------------ line box

TEST_F(TextControlTest, EditingKeys)
{
    auto box = Box();
    EXPECT_EQ(Click(*box, 300), 7);
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(Type(*box, L"ab"), (std::vector<int32_t>{10, 10}));
    EXPECT_EQ(box->GetCaret(), 2);
    struct Step {
        int key;
        wchar_t typed;
        int32_t event;
        const wchar_t* text;
        int32_t caret;
    };
    const Step steps[] = {
        {kBackspace, 0, -1, L"a", 1}, {kLeft, 0, -1, L"a", 0},     {kDelete, 0, -1, L"", 0},
        {kRight, 0, -1, L"", 0},      {kBackspace, 0, -1, L"", 0}, {'A', L'a', 10, L"a", 1},
        {'B', L'b', 10, L"ab", 2},    {kLeft, 0, -1, L"ab", 1},    {kLeft, 0, -1, L"ab", 0},
        {kLeft, 0, -1, L"ab", 0},     {'C', L'c', 10, L"cab", 1},  {kTab, L'\t', -1, L"cab", 1},
        {kRight, 0, -1, L"cab", 2},   {kDelete, 0, -1, L"ca", 2},  {kRight, 0, -1, L"ca", 2},
        {'5', L'%', 10, L"ca%", 3},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Press(*box, s.key, s.typed), s.event) << s.key;
        EXPECT_EQ(box->GetText(), s.text) << s.key;
        EXPECT_EQ(box->GetCaret(), s.caret) << s.key;
    }
    box->ReleaseResources();
}

TEST_F(TextControlTest, LengthAndWidthLimits)
{
    {
        auto box = Box("MAXLEN='3'");
        Click(*box, 300);
        EXPECT_EQ(Type(*box, L"abcd"), (std::vector<int32_t>{10, 10, 10, -1}));
        EXPECT_EQ(box->GetText(), L"abc");
        box->SetMaxLength(0); // unlimited again
        EXPECT_EQ(Type(*box, L"de"), (std::vector<int32_t>{10, 10}));
        box->ReleaseResources();
    }
    {
        // The input area is 232 wide: a character goes in only while the text
        // plus twice its advance stays narrower.
        auto box = Box();
        Click(*box, 300);
        KC_BITMAP_FONT* font = box->GetFont();
        const int advance = font->GetCharAdvance(L'W');
        int typed = 0;
        while (Press(*box, 'W', L'W') == 10)
            ++typed;
        const int width = font->GetTextWidth(box->GetText());
        EXPECT_LT(width - advance + 2 * advance, 232);
        EXPECT_GE(width + 2 * advance, 232);
        EXPECT_EQ(typed, static_cast<int>(box->GetText().size()));
        box->ReleaseResources();
    }
    {
        auto box = Box("MAXLENPIX='30'");
        Click(*box, 300);
        Type(*box, L"mmmmmmmm");
        EXPECT_GE(box->GetFont()->GetTextWidth(box->GetText()), 30);
        EXPECT_LT(box->GetFont()->GetTextWidth(box->GetText().substr(1)), 30);
        box->ReleaseResources();
    }
}

TEST_F(TextControlTest, SetTextTakesOnlyWhatFits)
{
    auto box = Box();
    Click(*box, 300);
    Type(*box, L"xy");
    box->SetText(L"Player");
    EXPECT_EQ(box->GetText(), L"Player");
    EXPECT_EQ(box->GetCaret(), 0);
    box->SetText(std::wstring(60, L'W')); // wider than the input area
    EXPECT_EQ(box->GetText(), L"Player");
    box->SetMaxLength(4);
    box->SetText(L"Alice");
    EXPECT_EQ(box->GetText(), L"Player");
    box->ReleaseResources();
}

TEST_F(TextControlTest, FocusAndCaret)
{
    auto box = Box("CARRY_BLINK_TIME='0.5'");
    EXPECT_EQ(Click(*box, 300), 7);
    // The caret blinks with the half-period while focused (the update that
    // finds the countdown run out flips it and starts it again).
    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) {
        Tick(*box, 0.3f);
        shown.push_back(box->IsCaretShown());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false, true}));
    // A click outside takes the focus away; the caret hides at the update.
    EXPECT_EQ(Click(*box, 700), -1);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_EQ(Press(*box, 'A', L'a'), -1);
    EXPECT_EQ(box->GetText(), L"");
    Tick(*box, 0.01f);
    EXPECT_FALSE(box->IsCaretShown());
    // Keep focus: clicks change nothing.
    box->SetFocusedTree(true);
    box->SetKeepFocus(true);
    EXPECT_EQ(Click(*box, 700), -1);
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(MoveTo(*box, 10, 10), -1); // a line box reports no moves
    box->ReleaseResources();
}

TEST_F(TextControlTest, TheTextColourAndTheDrawnText)
{
    auto early = Make<KC_GUI_LINEBOX>(
        "<LINEBOX ID='1' TEXTURE='gui_linebox.png' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png'/>");
    early->SetFontColor(KS_COLOR(255, 255, 0, 0));
    early->RestoreResources();
    EXPECT_EQ(early->GetFont()->GetGlyphQuad().GetColor(), 0xFFFF0000u);
    early->ReleaseResources();

    auto box = Box("TEXT='50%'");
    EXPECT_EQ(box->GetText(), L"50%");
    Click(*box, 300);
    box->SetFontColor(KS_COLOR(255, 255, 0, 0));
    // The background, then each character (the caret at 0 comes first).
    const auto& calls = DrawFrame([&] { box->Draw(); });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].TriangleCount(), 2 * 4); // '|', '5', '0', '%'
    EXPECT_EQ(calls[1].Indexed(0).Color(), 0xFFFF0000u);
    box->ReleaseResources();
}

// Characters typed through the real pump: any character the font can draw
// goes in; control characters and characters without a glyph never do.
TEST_F(TextControlTest, TypedCharactersThroughTheEventPump)
{
    KCNativeWindow window;
    window.Create("");
    ASSERT_NE(window.GetHandle(), nullptr);
    PumpMessages(&input_.State(), &window);
    auto box = Box();
    Click(*box, 300);
    struct Row {
        int key;
        char32_t text;
        bool inserted;
    };
    const Row rows[] = {
        {222, U'é', true},      {186, U'Ж', true},     {'A', 0x01, false},   {222, 0x7F, false},
        {222, 0x85, false},     {222, 0x4E2D, false},  {222, 0x1F, false},   {222, 0x9F, false},
        {'A', U'a', true},      {222, 0xA0, true},     {222, 0x2603, false},
    };
    std::wstring expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<unsigned>(row.text));
        input_.State().NewFrame();
        ASSERT_TRUE(Platform::PushEvent(KelTest::KeyDown(row.key, row.text)));
        PumpMessages(&input_.State(), &window);
        ASSERT_EQ(input_.State().lastKey, row.key);
        const int32_t event = TypeOf(box->DispatchMouseDown());
        EXPECT_EQ(event, row.inserted ? 10 : -1);
        if (row.inserted)
            expected += static_cast<wchar_t>(row.text);
        EXPECT_EQ(box->GetText(), expected);
        PushEvent(KelTest::KeyUp(row.key));
        PumpMessages(&input_.State(), &window);
    }
    EXPECT_EQ(box->GetText(), L"éЖa\u00A0");
    box->ReleaseResources();
}

TEST_F(TextControlTest, ALineBoxWithoutItsFontShowsItsBackgroundOnly)
{
    auto box = Make<KC_GUI_LINEBOX>(
        "<LINEBOX ID='1' TEXTURE='gui_linebox.png' FONT='missing.xml' FONT_TEXTURE='dejavu_sans_16.png' TEXT='x'/>");
    box->RestoreResources();
    EXPECT_EQ(box->GetFont(), nullptr);
    EXPECT_EQ(References("dejavu_sans_16.png"), 0);
    EXPECT_EQ(References("gui_linebox.png"), 1);
    EXPECT_EQ(DrawFrame([&] { box->Draw(); }).size(), 1u);
    Click(*box, 0);
    EXPECT_EQ(Press(*box, 'A', L'a'), -1);
    EXPECT_EQ(box->GetText(), L"");
    box->ReleaseResources();
    EXPECT_EQ(References("gui_linebox.png"), 0);
}

// ------------------------------------------------------------------ list box

TEST_F(TextControlTest, ListRowsClicksAndArrows)
{
    auto list = List();
    list->SetSize(240, 200); // 3 visible rows: 66 pixels each
    EXPECT_EQ(list->GetRowHeight(), 66);
    EXPECT_EQ(list->GetSelection(), 0);
    struct Step {
        char action; // c click at y below the top, m move away, p press where the mouse is, u key up
        int value;
        int32_t event;
        int32_t selection;
    };
    const Step steps[] = {
        {'c', 10, 7, 0},  {'c', 150, 7, 2}, {'c', 199, 7, 3}, {'c', 80, 7, 1},  {'u', 40, -1, 2},
        {'u', 40, -1, 3}, {'u', 40, -1, 4}, {'u', 40, -1, 4}, {'u', 38, -1, 3}, {'m', 400, -1, 3},
        {'p', 0, -1, 3}, // not focused: the mouse left the list
    };
    for (const Step& s : steps) {
        int32_t event = -1;
        switch (s.action) {
        case 'c':
            MoveTo(*list, 400, 200 + s.value);
            event = Press(*list);
            break;
        case 'm': MoveTo(*list, 700, s.value); break;
        case 'p': event = Press(*list); break;
        case 'u': event = Release(*list, s.value); break;
        }
        EXPECT_EQ(event, s.event) << s.action << " " << s.value;
        EXPECT_EQ(list->GetSelection(), s.selection) << s.action << " " << s.value;
    }
    // Three of the five rows are drawn (13 glyphs: "Ann", "Bob", "Cy 100%",
    // the percent sign as itself), the highlight behind the selected one.
    list->SetSelection(1);
    const KCTexture* page = list->GetFont()->GetGlyphQuad().texture;
    int glyphTriangles = 0;
    int highlights = 0;
    for (const auto& call : DrawFrame([&] { list->Draw(); })) {
        ASSERT_NE(call.texture, nullptr);
        if (call.texture->Width() == page->GetWidth() && call.texture->Height() == page->GetHeight())
            glyphTriangles += call.TriangleCount();
        else if (call.texture->Height() == 24)
            highlights += call.TriangleCount() / 2;
    }
    EXPECT_EQ(glyphTriangles, 2 * 13);
    EXPECT_EQ(highlights, 1);
    list->ReleaseResources();
}

TEST_F(TextControlTest, ListSelectionByText)
{
    auto list = List();
    list->AddRow(L"Bob");
    list->SelectRowByText(L"Bob");
    EXPECT_EQ(list->GetSelection(), 5); // the later of the two
    list->SelectRowByText(L"nobody");
    EXPECT_EQ(list->GetSelection(), 5);
    ASSERT_NE(list->GetSelectedText(), nullptr);
    EXPECT_EQ(*list->GetSelectedText(), L"Bob");
    EXPECT_EQ(list->GetRowText(2), L"Cy 100%");
    EXPECT_EQ(list->GetRowText(9), L"");
    EXPECT_EQ(list->GetRowText(-1), L"");
    list->Clear();
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(list->GetSelectedText(), nullptr);
    list->ReleaseResources();
}

// Zero visible rows or rows thinner than a pixel: at least one row of at
// least one pixel, so a click never divides by zero.
TEST_F(TextControlTest, ListRowCountsAndHeightsOfZero)
{
    struct Row {
        const char* extra;
        int visible;
        int rowHeight;
    };
    const Row rows[] = {
        {"VISIBLE_COUNT='0'", 1, 120},
        {"VISIBLE_COUNT='500'", 500, 1},
        {"VISIBLE_COUNT='4294967295'", 2147483647, 1},
        {"ROW_TEXTURE='gui_list_row.png' DRAW_COUNT='-3'", 1, 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extra);
        auto list = List(row.extra);
        EXPECT_EQ(list->GetVisibleCount(), row.visible);
        EXPECT_EQ(list->GetRowHeight(), row.rowHeight);
        MoveTo(*list, 400, 300);
        EXPECT_EQ(Press(*list), 7);
        EXPECT_GE(list->GetSelection(), 0);
        list->SetSize(240, 0);
        EXPECT_EQ(list->GetRowHeight(), 1);
        EXPECT_FALSE(DrawFrame([&] { list->Draw(); }).empty());
        list->ReleaseResources();
    }
}

TEST_F(TextControlTest, AListWithoutItsFontShowsItsPanelAndKeepsNothing)
{
    auto list = Make<KC_GUI_LISTBOX>(
        "<LISTBOX ID='1' LIST_TEXTURE='gui_list_highlight.png' PANEL_TEXTURE='gui_list_panel.png' "
        "SLIDER12_TEXTURE='s' FONT='missing.xml' FONT_TEXTURE='dejavu_sans_16.png' ROW_TEXTURE='gui_list_row.png' "
        "DRAW_COUNT='3'><ITEMS><I>a</I></ITEMS></LISTBOX>");
    list->RestoreResources();
    EXPECT_FALSE(list->IsCreated());
    for (const char* key : {"gui_list_highlight.png", "gui_list_row.png", "dejavu_sans_16.png"})
        EXPECT_EQ(References(key), 0) << key;
    EXPECT_EQ(References("gui_list_panel.png"), 1);
    const auto& calls = DrawFrame([&] { list->Draw(); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].TriangleCount(), 2);
    list->ReleaseResources();
    EXPECT_EQ(References("gui_list_panel.png"), 0);
}
