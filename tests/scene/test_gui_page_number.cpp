// Page dots and the page-number control: the row of dots, the previous and
// next buttons that turn the page, and the callback to the pages.
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/objects/Mesh.h"
#include "engine/scene/objects/Sprite.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

class PageNumberTest : public KelTest::GuiTest {
protected:
    std::unique_ptr<KCGUI_PageNumber> Pages(const char* extra = "")
    {
        const std::string xml = KelTest::Join(
            {"<PAGE_NUMBER ID='4' FILE='gui_page_dots.png' ", extra,
             "><POSITION>400 500</POSITION><BUTTONS>"
             "<PREV ID='21' TEXTURE='gui_arrow_prev.png'><TRANSFORM>-80 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></PREV>"
             "<NEXT ID='22' TEXTURE='gui_arrow_next.png'><TRANSFORM>80 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></NEXT>"
             "</BUTTONS></PAGE_NUMBER>"});
        auto pages = Make<KCGUI_PageNumber>(xml.c_str());
        EXPECT_NE(pages, nullptr);
        pages->RestoreResources();
        return pages;
    }
    // The dots drawn: the left edge and the frame (0 current, 1 other) of
    // each, in drawing order.
    std::vector<std::pair<long, int>> Dots(KCGUI_PageNumber& pages)
    {
        std::vector<std::pair<long, int>> dots;
        for (const auto& call : DrawFrame([&] { pages.Draw(); })) {
            if (call.texture->Width() != 32)
                continue;
            for (size_t q = 0; q + 5 < call.indices.size(); q += 6)
                dots.emplace_back(std::lround(call.Indexed(q).x), call.Indexed(q).u < 0.25f ? 0 : 1);
        }
        return dots;
    }
};

std::vector<uintptr_t> gCalls;
void OnPageChange(uintptr_t user)
{
    gCalls.push_back(user);
}

} // namespace

TEST_F(PageNumberTest, OnePageShowsNoDotsAndDisablesBothButtons)
{
    auto pages = Pages();
    pages->SetPageCount(1);
    EXPECT_TRUE(Dots(*pages).empty());
    EXPECT_EQ(pages->GetPreviousButton()->GetState(), KC_GUI_BUTTON5::kDisabled);
    EXPECT_EQ(pages->GetNextButton()->GetState(), KC_GUI_BUTTON5::kDisabled);
    pages->ReleaseResources();
}

TEST_F(PageNumberTest, ThreePagesAroundTheAnchor)
{
    auto pages = Pages();
    pages->SetPageCount(3);
    pages->SetCurrentPage(1);
    EXPECT_FLOAT_EQ(pages->GetIndicator().GetSprite()->GetWidth(), 16.0f);
    EXPECT_EQ(Dots(*pages), (std::vector<std::pair<long, int>>{{384, 1}, {400, 0}, {416, 1}}));
    EXPECT_EQ(pages->GetPreviousButton()->GetState(), KC_GUI_BUTTON5::kNormal);
    EXPECT_EQ(pages->GetNextButton()->GetState(), KC_GUI_BUTTON5::kNormal);
    // Out-of-range pages are not taken.
    for (int index : {-1, 3, 7}) {
        pages->SetCurrentPage(index);
        EXPECT_EQ(pages->GetCurrentPage(), 1);
    }
    pages->ReleaseResources();
    EXPECT_EQ(References("gui_page_dots.png"), 0);
}

TEST_F(PageNumberTest, WithoutPaginationOnlyTheButtonsAreDrawn)
{
    auto pages = Pages("DRAW_PAGINATION='0'");
    pages->SetPageCount(3);
    EXPECT_TRUE(Dots(*pages).empty());
    EXPECT_EQ(DrawFrame([&] { pages->Draw(); }).size(), 2u); // two buttons, two textures
    pages->SetVisible(false);
    EXPECT_TRUE(DrawFrame([&] { pages->Draw(); }).empty());
    pages->ReleaseResources();
}

TEST_F(PageNumberTest, ClicksTurnThePagesAndCallThePages)
{
    auto pages = Pages();
    pages->SetPageCount(3);
    pages->SetPageChangeCallback(77, &OnPageChange);
    gCalls.clear();
    struct Step {
        char action;
        int x;
        int32_t event;
        int32_t page;
    };
    const Step steps[] = {
        // On page 0 the previous button is disabled: no hover, no click.
        {'m', 320, -1, 0}, {'d', 0, -1, 0}, {'u', 0, -1, 0},
        // The next button: its hover comes back as the control's own record
        // of type 0; the click turns the page.
        {'m', 480, 0, 0},  {'d', 0, 0, 0},  {'u', 0, 0, 1},
        {'d', 0, 0, 1},    {'u', 0, 0, 2},  // the last page: next is disabled now
        {'d', 0, -1, 2},   {'u', 0, -1, 2},
        {'m', 320, 0, 2},  {'d', 0, 0, 2},  {'u', 0, 0, 1},
    };
    for (const Step& s : steps) {
        int32_t event = -1;
        switch (s.action) {
        case 'm': event = MoveTo(*pages, s.x, 500); break;
        case 'd': event = Press(*pages); break;
        case 'u': event = Release(*pages); break;
        }
        EXPECT_EQ(event, s.event) << s.action << " " << s.x;
        EXPECT_EQ(pages->GetCurrentPage(), s.page) << s.action << " " << s.x;
    }
    EXPECT_EQ(gCalls, (std::vector<uintptr_t>{77, 77, 77}));
    EXPECT_EQ(pages->GetNextButton()->GetState(), KC_GUI_BUTTON5::kNormal);
    // The page-turn left the mouse over the previous button: it is lit.
    EXPECT_EQ(pages->GetPreviousButton()->GetState(), KC_GUI_BUTTON5::kHovered);
    pages->ReleaseResources();
}

TEST_F(PageNumberTest, TheIndicatorOnItsOwn)
{
    KC_PAGE_INDICATOR dots("gui_page_dots.png");
    KS_TRANSFORM3 window;
    window.SetPosition(100, 50, 0);
    dots.SetParentTransform(&window);
    dots.SetPosition(200, 10);
    dots.SetPageCount(4);
    dots.NextPage();
    dots.NextPage();
    dots.NextPage();
    dots.NextPage();
    EXPECT_EQ(dots.GetCurrentPage(), 3);
    dots.PrevPage();
    EXPECT_EQ(dots.GetCurrentPage(), 2);
    dots.RestoreTexture();
    const auto& calls = DrawFrame([&] { dots.Draw(); });
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].TriangleCount(), 8);
    EXPECT_NEAR(calls[0].Indexed(0).x, 300.0f - 32.0f, 0.5f); // floor(4 / 2) dots left of the anchor
    EXPECT_NEAR(calls[0].Indexed(0).y, 60.0f - 8.0f, 0.5f);   // anchored at the middle of its left edge
    EXPECT_NEAR(calls[0].Indexed(12).u, 0.0f, 1e-6f);          // the third dot is the current page
    dots.ReleaseTexture();
    EXPECT_EQ(References("gui_page_dots.png"), 0);
}
