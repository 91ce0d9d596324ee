// The stock windows over the shipped window files: the edit box (its show,
// validation, colours, the 31 characters it refuses, OK and cancel, and
// the mended fault of a press on a button released elsewhere leaving the
// name field dead) and the confirm window's answers.
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/windows/StockWindows.h"
#include "engine/scene/windows/WindowManager.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

KCWindow* StockFactory(const pugi::xml_document* document)
{
    const pugi::xml_node root = document->document_element();
    const std::string type = root.attribute("_type").value();
    KCWindow* window = nullptr;
    if (type == "G_WINDOW_EDITBOX")
        window = new KCWindow_Editbox;
    else if (type == "G_WINDOW_SIMPLE")
        window = new KCWindow_Simple;
    if (window)
        window->Load(root);
    return window;
}

struct Answers {
    std::vector<std::string> log;
    KCWindow* window = nullptr;
};

void OnResult(uintptr_t user, bool accepted, const std::wstring& text)
{
    auto* answers = reinterpret_cast<Answers*>(user);
    answers->log.push_back(Join({accepted ? "ok '" : "cancel '", WideToUtf8(text), "'",
                                 answers->window && answers->window->IsHiding() ? " hiding" : ""}));
}

// Refuses any text that holds an 'x'.
bool RefuseX(uintptr_t, const std::wstring& text)
{
    return text.find(L'x') == std::wstring::npos;
}

class StockWindowTest : public KelTest::GuiTest {
protected:
    void SetUp() override
    {
        KelTest::GuiTest::SetUp();
        KelTest::CopyShippedFolder("data/share/main/windows");
        ASSERT_EQ(repository_.Mount("data/share/main/windows"), 1);
        manager_ = std::make_unique<KCWindowManager>(&StockFactory, nullptr);
        editbox_ = dynamic_cast<KCWindow_Editbox*>(manager_->CreateWindowFromFile("player_enter_name.xml"));
        confirm_ = dynamic_cast<KCWindow_Confirm*>(manager_->CreateWindowFromFile("title_exit.xml"));
        ASSERT_NE(editbox_, nullptr);
        ASSERT_NE(confirm_, nullptr);
    }
    void TearDown() override
    {
        manager_.reset();
        KelTest::GuiTest::TearDown();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            gFrameDelta = kFrame;
            manager_->Update();
        }
    }
    // Shows the name entry and waits for its fade-in to end.
    void ShowEditbox()
    {
        manager_->ShowWindow("player_enter_name", false);
        Frames(25);
        ASSERT_FALSE(editbox_->IsInTransition());
    }
    // One key typed: down, then up (where the edit box validates).
    void Type(wchar_t character, int code = 'A')
    {
        input_.Down(code, character);
        manager_->DispatchMouseDown(code);
        input_.Up(code);
        manager_->DispatchMouseUp(code);
    }
    void TypeText(const std::wstring& text)
    {
        for (wchar_t c : text)
            Type(c);
    }
    void Backspace() { Type(0, 8); }
    void MoveTo(int x, int y)
    {
        input_.MouseTo(x, y);
        manager_->DispatchMouseMove();
        manager_->DispatchMouseMove();
    }
    void Click(int x, int y)
    {
        MoveTo(x, y);
        input_.Down(1);
        manager_->DispatchMouseDown(1);
        input_.Up(1);
        manager_->DispatchMouseUp(1);
    }
    int32_t OkState() const { return editbox_->GetOkButton()->GetState(); }
    bool ErrorShown() const { return editbox_->GetErrorLabel()->IsVisible(); }
    uint32_t TextColor() const { return editbox_->GetLineBox()->GetFontColor().ToARGB(); }

    std::unique_ptr<KCWindowManager> manager_;
    KCWindow_Editbox* editbox_ = nullptr;
    KCWindow_Confirm* confirm_ = nullptr;
    Answers answers_;
};

// Where the shipped name entry's controls lie on a 1024 x 768 screen.
constexpr int kOkX = 412, kCancelX = 612, kButtonsY = 464;

} // namespace

TEST_F(StockWindowTest, TheEditBoxFindsItsControlsAndReadsItsColours)
{
    ASSERT_NE(editbox_->GetLineBox(), nullptr);
    EXPECT_EQ(editbox_->GetLineBox()->GetId(), 2);
    EXPECT_EQ(editbox_->GetOkButton()->GetId(), 3);
    EXPECT_EQ(editbox_->GetCancelButton()->GetId(), 4);
    EXPECT_EQ(editbox_->GetErrorLabel()->GetId(), 5);
    EXPECT_EQ(editbox_->GetTextColor().ToARGB(), 0xFF3A2608u);
    EXPECT_EQ(editbox_->GetErrorColor().ToARGB(), 0xFFC01010u);
    EXPECT_TRUE(editbox_->IsModal());
    EXPECT_EQ(editbox_->GetOpenEffect(), kShowHideFade);
    EXPECT_EQ(editbox_->GetCloseEffect(), kShowHideFade);

    // The colours' defaults, one of them given, and controls of other kinds.
    struct Row {
        const char* settings;
        uint32_t text, error;
    };
    const Row rows[] = {
        {"", 0xFFFFFFFFu, 0xFFFF0000u},
        {"<settings text_color='FF102030'/>", 0xFF102030u, 0xFFFF0000u},
        {"<SETTINGS text_color_error='0x80ABCDEF'/>", 0xFFFFFFFFu, 0x80ABCDEFu},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings);
        KCWindow_Editbox box;
        box.Load(Xml(Join({"<w><GUI><BUTTON5 ID='2' TEXTURE='gui_button_wide.png'/></GUI>", row.settings, "</w>"})
                         .c_str()));
        EXPECT_EQ(box.GetTextColor().ToARGB(), row.text);
        EXPECT_EQ(box.GetErrorColor().ToARGB(), row.error);
        EXPECT_EQ(box.GetLineBox(), nullptr);
        EXPECT_EQ(box.GetOkButton(), nullptr);
        EXPECT_EQ(box.GetText(), L"");
        box.SetMaxLength(3); // without a line box: nothing to set
    }
    // The characters no name may hold: 31 of them, a space first.
    EXPECT_EQ(std::wcslen(KCWindow_Editbox::kRefusedCharacters), 31u);
    EXPECT_EQ(KCWindow_Editbox::kRefusedCharacters[0], L' ');
    EXPECT_EQ(KCWindow_Editbox::kRefusedCharacters[1], L'\\');
}

TEST_F(StockWindowTest, TheEditBoxShowsAnEmptyLineWithOkDisabled)
{
    editbox_->GetLineBox()->SetText(L"old");
    ShowEditbox();
    EXPECT_EQ(editbox_->GetText(), L"");
    EXPECT_EQ(OkState(), KC_GUI_BUTTON5::kDisabled);
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(TextColor(), 0xFF3A2608u);
    EXPECT_TRUE(editbox_->GetLineBox()->IsFocused());
    EXPECT_FALSE(editbox_->GetGui()->FindById(58)->IsVisible());
    // A disabled OK ignores clicks.
    editbox_->SetResultCallback(reinterpret_cast<uintptr_t>(&answers_), &OnResult);
    Click(kOkX, kButtonsY);
    EXPECT_TRUE(answers_.log.empty());
    EXPECT_FALSE(editbox_->IsHiding());
}

// The state after each typed text, with no validator, one that refuses an
// 'x', and one that refuses everything.
TEST_F(StockWindowTest, ValidationOfTheTypedText)
{
    enum Validator { kNone, kRefuseX };
    struct Row {
        const char* name;
        Validator validator;
        std::wstring typed;
        int backspaces;
        std::wstring text;
        int32_t ok;
        bool error;
        uint32_t color;
    };
    const uint32_t text = 0xFF3A2608u, error = 0xFFC01010u;
    const Row rows[] = {
        {"any text without a validator", kNone, L"ab", 0, L"ab", KC_GUI_BUTTON5::kNormal, false, text},
        {"an x without a validator", kNone, L"x", 0, L"x", KC_GUI_BUTTON5::kNormal, false, text},
        {"accepted", kRefuseX, L"ab", 0, L"ab", KC_GUI_BUTTON5::kNormal, false, text},
        {"refused", kRefuseX, L"ax", 0, L"ax", KC_GUI_BUTTON5::kDisabled, true, error},
        {"refused, then mended", kRefuseX, L"ax", 1, L"a", KC_GUI_BUTTON5::kNormal, false, text},
        {"refused, then emptied", kRefuseX, L"x", 1, L"", KC_GUI_BUTTON5::kDisabled, false, error},
        {"emptied", kNone, L"ab", 2, L"", KC_GUI_BUTTON5::kDisabled, false, text},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        editbox_->SetValidateCallback(0, row.validator == kRefuseX ? &RefuseX : nullptr);
        ShowEditbox();
        TypeText(row.typed);
        for (int i = 0; i < row.backspaces; ++i)
            Backspace();
        EXPECT_EQ(editbox_->GetText(), row.text);
        EXPECT_EQ(OkState(), row.ok);
        EXPECT_EQ(ErrorShown(), row.error);
        EXPECT_EQ(TextColor(), row.color);
        EXPECT_EQ(editbox_->GetCancelButton()->GetState(), KC_GUI_BUTTON5::kNormal);
        manager_->CloseWindow("player_enter_name", true);
        Frames(2);
        ASSERT_FALSE(editbox_->IsShown());
    }
}

// Cancel hands the text as typed to the result callback, then closes the
// window; OK does the same with true.
TEST_F(StockWindowTest, OkAndCancelAnswerThenClose)
{
    answers_.window = editbox_;
    editbox_->SetResultCallback(reinterpret_cast<uintptr_t>(&answers_), &OnResult);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "cancel");
        answers_.log.clear();
        ShowEditbox();
        TypeText(L"Ann");
        Click(ok ? kOkX : kCancelX, kButtonsY);
        EXPECT_EQ(answers_.log, (std::vector<std::string>{ok ? "ok 'Ann'" : "cancel 'Ann'"}));
        EXPECT_TRUE(editbox_->IsHiding());
        Frames(25);
        EXPECT_FALSE(editbox_->IsShown());
    }
    // Ids other than 3 and 4 do nothing.
    ShowEditbox();
    editbox_->OnButton(5);
    editbox_->OnButton(58);
    EXPECT_FALSE(editbox_->IsHiding());
    EXPECT_EQ(answers_.log.size(), 1u);
}

TEST_F(StockWindowTest, TheMaximumLength)
{
    editbox_->SetMaxLength(0);
    EXPECT_EQ(editbox_->GetLineBox()->GetMaxLength(), -1);
    editbox_->SetMaxLength(3);
    EXPECT_EQ(editbox_->GetLineBox()->GetMaxLength(), 3);
    ShowEditbox();
    TypeText(L"abcd");
    EXPECT_EQ(editbox_->GetText(), L"abc");
}

// Each refused character, typed between letters, digits and an 'ë',
// inserts nothing; the others go in.
TEST_F(StockWindowTest, TheThirtyOneRefusedCharacters)
{
    ShowEditbox();
    const std::wstring refused = KCWindow_Editbox::kRefusedCharacters;
    ASSERT_EQ(refused.size(), 31u);
    for (const wchar_t c : refused) {
        SCOPED_TRACE(WideToUtf8(std::wstring(1, c)));
        editbox_->GetLineBox()->SetText(L"");
        TypeText(std::wstring{L'a', c, L'7', c, L'ë', c});
        EXPECT_EQ(editbox_->GetText(), L"a7ë");
    }
    editbox_->GetLineBox()->SetText(L"");
    TypeText(L"Zz09ëÉ");
    EXPECT_EQ(editbox_->GetText(), L"Zz09ëÉ");
}

// A press on cancel takes the focus from its sibling, the line; released
// off the button it clicks nothing, and typing must still reach the line.
TEST_F(StockWindowTest, APressReleasedOffAButtonLeavesTheNameFieldAlive)
{
    answers_.window = editbox_;
    editbox_->SetResultCallback(reinterpret_cast<uintptr_t>(&answers_), &OnResult);
    ShowEditbox();
    TypeText(L"Jo");
    MoveTo(kCancelX, kButtonsY);
    input_.Down(1);
    manager_->DispatchMouseDown(1);
    EXPECT_EQ(editbox_->GetCancelButton()->GetState(), KC_GUI_BUTTON5::kPressed);
    MoveTo(900, 700);
    input_.Up(1);
    manager_->DispatchMouseUp(1);
    EXPECT_TRUE(answers_.log.empty());
    EXPECT_TRUE(editbox_->GetLineBox()->IsFocused());
    TypeText(L"e");
    EXPECT_EQ(editbox_->GetText(), L"Joe");
    // A press on OK released elsewhere: the same.
    MoveTo(kOkX, kButtonsY);
    input_.Down(1);
    manager_->DispatchMouseDown(1);
    MoveTo(100, 100);
    input_.Up(1);
    manager_->DispatchMouseUp(1);
    TypeText(L"y");
    EXPECT_EQ(editbox_->GetText(), L"Joey");
    // While the window hides, the focus is left alone.
    manager_->CloseWindow("player_enter_name", false);
    editbox_->GetLineBox()->SetFocused(false);
    MoveTo(kOkX, kButtonsY);
    EXPECT_FALSE(editbox_->GetLineBox()->IsFocused());
}

// The confirm window's answers: the result callback first, then the
// choice callback, then the window closes.
TEST_F(StockWindowTest, TheConfirmWindowsAnswers)
{
    ASSERT_NE(confirm_->GetMessageLabel(), nullptr);
    EXPECT_EQ(confirm_->GetMessageLabel()->GetId(), 2);
    static std::vector<std::string> gLog;
    struct Row {
        int32_t id;
        std::vector<std::string> answers;
        bool closes;
    };
    const Row rows[] = {
        {3, {"result 1", "choice 1"}, true},
        {4, {"result 0", "choice -1"}, true},
        {5, {"result 0", "choice 0"}, true},
        {2, {}, false},
        {6, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        gLog.clear();
        manager_->ShowWindow("title_exit", true);
        Frames(1);
        confirm_->SetResultCallback(1, [](uintptr_t, bool result) {
            gLog.push_back(Join({"result ", std::to_string(result)}));
        });
        confirm_->SetChoiceCallback(2, [](uintptr_t, int32_t choice) {
            gLog.push_back(Join({"choice ", std::to_string(choice)}));
        });
        confirm_->OnButton(row.id);
        EXPECT_EQ(gLog, row.answers);
        EXPECT_EQ(confirm_->IsHiding(), row.closes);
        manager_->CloseWindow("title_exit", true);
        Frames(25);
        ASSERT_FALSE(confirm_->IsShown());
    }
    // Without callbacks the buttons still close it.
    KCWindow_Confirm bare;
    bare.OnButton(3);
    manager_->ShowWindow("title_exit", true);
    Frames(1);
    confirm_->SetResultCallback(0, nullptr);
    confirm_->SetChoiceCallback(0, nullptr);
    confirm_->OnButton(5);
    EXPECT_TRUE(confirm_->IsHiding());
}

// The close button (5) of the shipped confirm window, clicked: false and 0,
// and the mapped click sound first.
TEST_F(StockWindowTest, ClosingTheShippedConfirmWindow)
{
    static std::vector<std::string> gLog;
    gLog.clear();
    KCWindowManager withSounds(&StockFactory, nullptr);
    withSounds.SetSoundCallback(0, [](uintptr_t, const std::string& sound) { gLog.push_back(Join({"sound ", sound})); });
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(withSounds.CreateWindowFromFile("title_exit.xml"));
    ASSERT_NE(confirm, nullptr);
    withSounds.ShowConfirm("title_exit", 0, [](uintptr_t, bool result) {
        gLog.push_back(Join({"result ", std::to_string(result)}));
    }, false);
    withSounds.ShowChoice("title_exit", 0, [](uintptr_t, int32_t choice) {
        gLog.push_back(Join({"choice ", std::to_string(choice)}));
    }, false);
    for (int i = 0; i < 25; ++i) {
        gFrameDelta = kFrame;
        withSounds.Update();
    }
    ASSERT_FALSE(confirm->IsInTransition());
    // The close button sits at the frame's top right corner.
    input_.MouseTo(512 + 196, 384 - 86);
    withSounds.DispatchMouseMove();
    withSounds.DispatchMouseMove();
    input_.Down(1);
    withSounds.DispatchMouseDown(1);
    input_.Up(1);
    withSounds.DispatchMouseUp(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"sound btnclick", "result 0", "choice 0"}));
    EXPECT_TRUE(confirm->IsHiding());
}
