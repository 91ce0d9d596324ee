// Pages and the slide effect: the pages XML, page counts, the grid layout
// with its intervals, slides at 1500 pixels per second, drags with their
// distance, time and threshold rules, mouse routing to the current page's
// items, the page-number control, and the mended fault (a drag released
// on pages without pages read a page stop that does not exist).
#include "engine/foundation/core/FrameClock.h"
#include "engine/platform/Clock.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/pages/SlideEffect.h"
#include "engine/scene/windows/Window.h"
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

// "<item size='200 100'/>" n times.
std::string Items(int count, const char* item = "<item size='200 100'/>")
{
    std::string items;
    for (int i = 0; i < count; ++i)
        items += item;
    return items;
}

// An item that counts the mouse events it gets.
class CountingItem : public KCPagesItem {
public:
    CountingItem(const pugi::xml_node& element, int32_t index) : KCPagesItem(element, index, nullptr) {}
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override
    {
        if (event == kEventMouseDown || event == kEventMouseUp || event == kEventMouseMove)
            ++mouseEvents;
        return KCPagesItem::Process(event, a, b, c, d);
    }
    int mouseEvents = 0;
};

// A delegate that makes counting items (none for elements marked skip) and
// logs what it hears.
class LogDelegate : public KIPagesDelegate {
public:
    KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override
    {
        if (element.attribute("skip"))
            return nullptr;
        return new CountingItem(element, index);
    }
    void OnItemClick(KCPagesItem* item) override { log.push_back(Join({"delegate click ", std::to_string(item->id)})); }
    void OnDragBegin() override { log.push_back("drag"); }
    void OnPageChanged(int32_t page) override { log.push_back(Join({"page ", std::to_string(page)})); }
    std::vector<std::string> log;
};

// Pages that log their own item clicks into the delegate's log.
class LogPages : public KCPages {
public:
    explicit LogPages(std::vector<std::string>* log) : log_(log) {}
    void OnItemClick(KCPagesItem* item) override
    {
        if (log_)
            log_->push_back(Join({"pages click ", std::to_string(item->id)}));
    }

private:
    std::vector<std::string>* log_;
};

// A window that holds its pages among its event bots and links the
// page-number control 30 of its GUI to them.
class PagesWindow : public KCWindow {
public:
    PagesWindow() { AddBot(pages); }
    void OnLoadXml(const pugi::xml_node& root) override
    {
        pages->SetParentTransform(GetTransform());
        pages->LoadFromNode(root.child("pages"), nullptr);
    }
    void OnLoadGui(const pugi::xml_node&) override
    {
        pages->SetPageNumberControl(dynamic_cast<KCGUI_PageNumber*>(GetGui()->FindById(30)));
    }
    void OnButton(int32_t) override {}
    KCPages* pages = new KCPages; // owned by the event-bot list
};

class PagesTest : public KelTest::GuiTest {
protected:
    void SetUp() override
    {
        KelTest::GuiTest::SetUp();
        clock_ = std::make_unique<KCFrameClock>();
        gFrameClock = clock_.get();
    }
    void TearDown() override
    {
        gFrameClock = nullptr;
        KelTest::GuiTest::TearDown();
    }
    std::unique_ptr<LogPages> Load(const std::string& xml, KIPagesDelegate* delegate = nullptr)
    {
        auto pages = std::make_unique<LogPages>(delegate_ ? &delegate_->log : nullptr);
        pages->SetDelegate(delegate);
        pages->LoadFromNode(Xml(xml.c_str()), nullptr);
        return pages;
    }
    // Seconds of simulated time pass and the frame clock ticks once.
    void Wait(double seconds)
    {
        time_.Advance(static_cast<uint32_t>(std::lround(seconds * 1000.0)));
        clock_->Tick();
    }
    static void Frames(KCPages& pages, int count)
    {
        for (int i = 0; i < count; ++i) {
            gFrameDelta = kFrame;
            pages.Process(kEventTick, 0, 0, 0, 0);
        }
    }
    // A left-button drag from one point to another taking `seconds`, in
    // steps; the release's result.
    int32_t Drag(KCPages& pages, int x0, int y0, int x1, int y1, double seconds, int steps = 5)
    {
        input_.MouseTo(x0, y0);
        input_.Down(1);
        pages.Process(kEventMouseDown, 0, 0, 0, 1);
        for (int i = 1; i <= steps; ++i) {
            Wait(seconds / steps);
            input_.MouseTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            pages.Process(kEventMouseMove, 0, 0, 0, 0);
        }
        input_.Up(1);
        return pages.Process(kEventMouseUp, 0, 0, 0, 1);
    }

    Platform::SimulatedTime time_{1000};
    std::unique_ptr<KCFrameClock> clock_;
    std::unique_ptr<LogDelegate> delegate_;
};

// A horizontal list of 2 x 2 pages over the middle of the screen: the drag
// rectangle is 112..912 x 84..684, so its quarter thresholds are 312 and
// 712.
const char* const kHorizontal =
    "<pages cols='2' rows='2' turn_type='SLIDE_HORIZONTAL' pos='512 384' slide_rect='112 84 912 684'>";

} // namespace

// ----------------------------------------------------------------- reading

TEST_F(PagesTest, PageCounts)
{
    struct Row {
        int items, columns, rows, pages;
    };
    const Row rows[] = {
        {7, 2, 2, 2}, {8, 2, 2, 2}, {9, 2, 2, 3}, {7, 0, 2, 0}, {7, 2, 0, 0},
        {0, 2, 2, 0}, {1, 1, 1, 1}, {3, 3, 1, 1}, {4, 3, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Join({std::to_string(row.items), " items, ", std::to_string(row.columns), " x ",
                           std::to_string(row.rows)}));
        auto pages = Load(Join({"<pages cols='", std::to_string(row.columns), "' rows='", std::to_string(row.rows),
                                "'>", Items(row.items), "</pages>"}));
        EXPECT_EQ(pages->GetItems().size(), static_cast<size_t>(row.items));
        EXPECT_EQ(pages->GetItemsPerPage(), row.columns * row.rows);
        EXPECT_EQ(pages->GetPageCount(), row.pages);
        EXPECT_EQ(pages->GetSlideEffect()->GetPageCount(), row.pages);
        EXPECT_EQ(pages->GetSlideEffect()->GetPageStops().size(), static_cast<size_t>(row.pages));
        EXPECT_EQ(pages->HasNextPage(), row.pages > 1);
        EXPECT_FALSE(pages->HasPreviousPage());
    }
    // Counts from a file do not overflow.
    auto huge = Load(Join({"<pages cols='2147483647' rows='2147483647'>", Items(3), "</pages>"}));
    EXPECT_EQ(huge->GetItemsPerPage(), 2147483647);
    EXPECT_EQ(huge->GetPageCount(), 1);
}

TEST_F(PagesTest, TheAttributes)
{
    struct Row {
        const char* attributes;
        int32_t turnType;
        KS_VEC2f offset;
        KS_VEC2f rectLeftTop, rectRightBottom;
        float speed, time;
    };
    const Row rows[] = {
        {"", 0, {1024, 768}, {0, 0}, {0, 0}, 0, 0},
        {"turn_type='SLIDE_HORIZONTAL'", 0, {1024, 768}, {0, 0}, {0, 0}, 0, 0},
        {"turn_type='SLIDE_VERTICAL'", 1, {1024, 768}, {0, 0}, {0, 0}, 0, 0},
        {"turn_type='MOMENTAL'", 2, {1024, 768}, {0, 0}, {0, 0}, 0, 0},
        {"turn_type='slide_horizontal'", 2, {1024, 768}, {0, 0}, {0, 0}, 0, 0},
        {"turn_type=''", 2, {1024, 768}, {0, 0}, {0, 0}, 0, 0},
        {"turn_offset='800 600'", 0, {800, 600}, {0, 0}, {0, 0}, 0, 0},
        {"turn_offset='800'", 0, {1024, 768}, {0, 0}, {0, 0}, 0, 0},
        {"slide_rect='10 20 300 400'", 0, {1024, 768}, {10, 20}, {300, 400}, 0, 0},
        {"slide_rect='10 20 300'", 0, {1024, 768}, {0, 0}, {0, 0}, 0, 0},
        {"turn_speed='2000'", 0, {1024, 768}, {0, 0}, {0, 0}, 2000, 0},
        {"turn_speed='2000' turn_time='1.5'", 0, {1024, 768}, {0, 0}, {0, 0}, 0, 1.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        auto pages = Load(Join({"<pages ", row.attributes, "/>"}));
        const KCSlideEffect* slide = pages->GetSlideEffect();
        EXPECT_EQ(pages->GetTurnType(), row.turnType);
        EXPECT_EQ(slide->GetTurnType(), row.turnType);
        EXPECT_FLOAT_EQ(slide->GetTurnOffset().x, row.offset.x);
        EXPECT_FLOAT_EQ(slide->GetTurnOffset().y, row.offset.y);
        EXPECT_FLOAT_EQ(slide->GetSlideRectLeftTop().x, row.rectLeftTop.x);
        EXPECT_FLOAT_EQ(slide->GetSlideRectLeftTop().y, row.rectLeftTop.y);
        EXPECT_FLOAT_EQ(slide->GetSlideRectRightBottom().x, row.rectRightBottom.x);
        EXPECT_FLOAT_EQ(slide->GetSlideRectRightBottom().y, row.rectRightBottom.y);
        EXPECT_FLOAT_EQ(pages->GetTurnSpeed(), row.speed);
        EXPECT_FLOAT_EQ(pages->GetTurnTime(), row.time);
    }
    // The thresholds: a quarter of the rectangle's width in from each side.
    auto pages = Load("<pages slide_rect='10 20 300 400'/>");
    EXPECT_FLOAT_EQ(pages->GetSlideEffect()->GetLeftThreshold(), 82.5f);
    EXPECT_FLOAT_EQ(pages->GetSlideEffect()->GetRightThreshold(), 227.5f);
    // A slide effect on its own has its defaults.
    KCSlideEffect alone;
    EXPECT_FLOAT_EQ(alone.GetSlideRectLeftTop().x, 412);
    EXPECT_FLOAT_EQ(alone.GetSlideRectRightBottom().y, 484);
    EXPECT_TRUE(alone.IsEnabled());
    EXPECT_EQ(alone.GetPageCount(), 1);
}

TEST_F(PagesTest, ItemsReadTheirSizeGuiAndProperties)
{
    auto pages = Load(
        "<pages cols='1' rows='1'>"
        "<a size='200 100'><GUI><BUTTON5 ID='1' TEXTURE='gui_button_wide.png'/></GUI>"
        "<property><p key='level' value='3'/><p key='locked' value='true'/></property></a>"
        "<!-- not an item --><b/></pages>");
    ASSERT_EQ(pages->GetItems().size(), 2u);
    KCPagesItem* item = pages->GetItems()[0];
    EXPECT_EQ(item->id, 0);
    EXPECT_EQ(item->GetSize().x, 200);
    EXPECT_EQ(item->Process(kEventItemHeight, 0, 0, 0, 0), 100);
    EXPECT_EQ(item->GetProperty("level").GetInt(), 3);
    EXPECT_TRUE(item->GetProperty(std::string("locked")).GetBool());
    EXPECT_EQ(item->GetProperty("missing").GetString(), "");
    ASSERT_NE(item->GetGui(), nullptr);
    EXPECT_EQ(item->GetTransform().parent, &pages->GetTransform());
    EXPECT_EQ(item->GetGui()->GetTopObject()->GetTransform()->parent, &item->GetTransform());
    EXPECT_EQ(pages->GetItems()[1]->id, 1);
    EXPECT_EQ(pages->GetItems()[1]->GetGui(), nullptr);
    EXPECT_EQ(pages->GetItems()[1]->GetSize().x, 0);
    // The pages' root holds the top object of each item with a GUI.
    EXPECT_EQ(pages->GetGui()->GetTopObject()->GetChildren().size(), 1u);
}

// A delegate's null item skips its element; the created items get
// consecutive indices.
TEST_F(PagesTest, ADelegateMakesTheItems)
{
    delegate_ = std::make_unique<LogDelegate>();
    auto pages = Load("<pages cols='2' rows='1'><i/><i skip='1'/><i/><i skip='1'/><i/></pages>", delegate_.get());
    ASSERT_EQ(pages->GetItems().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->GetItems()[static_cast<size_t>(i)]->id, i);
        EXPECT_NE(dynamic_cast<CountingItem*>(pages->GetItems()[static_cast<size_t>(i)]), nullptr);
    }
    EXPECT_EQ(pages->GetPageCount(), 2);
    EXPECT_FALSE(pages->AddItem(nullptr));
    EXPECT_TRUE(pages->AddItem(new KCPagesItem(9)));
    EXPECT_EQ(pages->GetItems().back()->GetTransform().parent, &pages->GetTransform());
    EXPECT_EQ(pages->GetPageCount(), 2);
}

// ------------------------------------------------------------------ layout

// The grid is centred on the pages' transform, each page one turn offset
// further; vertical pages stack downward.
TEST_F(PagesTest, TheGridLayoutWithIntervals)
{
    struct Row {
        const char* type;
        std::vector<KS_VEC2f> positions;
    };
    const Row rows[] = {
        {"SLIDE_HORIZONTAL",
         {{-110, -55}, {110, -55}, {-110, 55}, {110, 55}, {914, -55}, {1134, -55}, {914, 55}}},
        {"MOMENTAL", {{-110, -55}, {110, -55}, {-110, 55}, {110, 55}, {914, -55}, {1134, -55}, {914, 55}}},
        {"SLIDE_VERTICAL", {{-110, -55}, {110, -55}, {-110, 55}, {110, 55}, {-110, 713}, {110, 713}, {-110, 823}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        auto pages = Load(Join({"<pages cols='2' rows='2' interval_x='20' interval_y='10' turn_type='", row.type,
                                "'>", Items(7), "</pages>"}));
        // Items loaded after cols and rows wait for the next restore.
        EXPECT_FLOAT_EQ(pages->GetItems()[1]->GetTransform().position.x, 0);
        pages->RestoreResources();
        EXPECT_EQ(pages->GetTotalWidth(), 420);
        EXPECT_EQ(pages->GetTotalHeight(), 210);
        for (size_t i = 0; i < row.positions.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(pages->GetItems()[i]->GetTransform().position.x, row.positions[i].x);
            EXPECT_FLOAT_EQ(pages->GetItems()[i]->GetTransform().position.y, row.positions[i].y);
        }
        pages->ReleaseResources();
    }
    // The first item's size sets the grid; no items, no layout.
    auto empty = Load("<pages cols='2' rows='2'/>");
    empty->LayoutItems();
    EXPECT_EQ(empty->GetTotalWidth(), 0);
}

// ------------------------------------------------------------------ slides

// A slide runs at 1500 pixels per second: one page of 1024 pixels takes
// 1024 / 1500 s (41 frames of 1/60 s); the page changes when it ends.
TEST_F(PagesTest, SlidesTakeTheDistanceOver1500)
{
    delegate_ = std::make_unique<LogDelegate>();
    auto pages = Load(Join({kHorizontal, Items(9), "</pages>"}), delegate_.get());
    ASSERT_EQ(pages->GetPageCount(), 3);
    EXPECT_TRUE(pages->NextPage());
    Frames(*pages, 20);
    // 20 / 60 s of 1024 / 1500 s: just under half-way.
    EXPECT_NEAR(pages->GetTransform().position.x, 512.0f - 1024.0f * (20.0f / 60.0f) / (1024.0f / 1500.0f), 0.5f);
    Frames(*pages, 20);
    EXPECT_EQ(pages->GetCurrentPage(), 0);
    Frames(*pages, 1);
    EXPECT_EQ(pages->GetCurrentPage(), 1);
    EXPECT_FLOAT_EQ(pages->GetTransform().position.x, 512.0f - 1024.0f);
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"page 1"}));
    // Two pages back: twice the distance, twice the time.
    EXPECT_TRUE(pages->JumpToPage(2));
    Frames(*pages, 1);
    EXPECT_EQ(pages->GetCurrentPage(), 2);
    EXPECT_TRUE(pages->HasPreviousPage());
    EXPECT_FALSE(pages->HasNextPage());
    EXPECT_FALSE(pages->NextPage());
    EXPECT_TRUE(pages->GetSlideEffect()->SlideTo(0));
    Frames(*pages, 81);
    EXPECT_EQ(pages->GetCurrentPage(), 2);
    Frames(*pages, 1);
    EXPECT_EQ(pages->GetCurrentPage(), 0);
    // Pages that do not exist.
    EXPECT_FALSE(pages->PrevPage());
    EXPECT_FALSE(pages->JumpToPage(3));
    EXPECT_FALSE(pages->JumpToPage(-1));

    // Vertical pages move by the offset's height; momental ones at once.
    auto vertical = Load(Join({"<pages cols='1' rows='1' turn_type='SLIDE_VERTICAL'>", Items(2), "</pages>"}));
    EXPECT_TRUE(vertical->NextPage());
    Frames(*vertical, 31); // 768 / 1500 s is 30.7 frames
    EXPECT_EQ(vertical->GetCurrentPage(), 1);
    EXPECT_FLOAT_EQ(vertical->GetTransform().position.y, -768.0f);
    EXPECT_FLOAT_EQ(vertical->GetTransform().position.x, 0.0f);
    auto momental = Load(Join({"<pages cols='1' rows='1' turn_type='MOMENTAL'>", Items(2), "</pages>"}));
    EXPECT_TRUE(momental->NextPage());
    Frames(*momental, 1);
    EXPECT_EQ(momental->GetCurrentPage(), 1);
}

// Two slides started one after the other both run; each reports its end,
// the later target last.
TEST_F(PagesTest, OverlappingSlidesBothRun)
{
    delegate_ = std::make_unique<LogDelegate>();
    auto pages = Load(Join({kHorizontal, Items(12), "</pages>"}), delegate_.get());
    EXPECT_TRUE(pages->NextPage());
    Frames(*pages, 10);
    EXPECT_TRUE(pages->GetSlideEffect()->SlideTo(2));
    Frames(*pages, 120);
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"page 2", "page 2"}));
    EXPECT_EQ(pages->GetCurrentPage(), 2);
}

// ------------------------------------------------------------------- drags

TEST_F(PagesTest, DragsTurnOrSlideBack)
{
    struct Row {
        const char* name;
        int startPage;
        int x0, x1;
        double seconds;
        int page;     // after the release's slide
        int32_t result; // of the release
    };
    // The rectangle's thresholds are 312 and 712.
    const Row rows[] = {
        {"150 px left in 0.3 s turns to the next page", 0, 600, 450, 0.3, 1, 0},
        {"150 px right in 0.3 s turns back", 1, 450, 600, 0.3, 0, 0},
        {"the same drag on the last page slides back", 2, 600, 450, 0.3, 2, 0},
        {"99 px is no turn", 0, 600, 501, 0.3, 0, 0},
        {"a long drag ending left of the left threshold", 0, 700, 250, 1.0, 1, 0},
        {"a long drag ending between the thresholds", 0, 700, 500, 1.0, 0, 0},
        {"a long drag ending right of the right threshold", 1, 200, 800, 1.0, 0, 0},
        {"a long drag to the left, ending on the right", 1, 850, 740, 1.0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        delegate_ = std::make_unique<LogDelegate>();
        auto pages = Load(Join({kHorizontal, Items(12), "</pages>"}), delegate_.get());
        ASSERT_TRUE(pages->JumpToPage(row.startPage));
        Frames(*pages, 1);
        delegate_->log.clear();
        EXPECT_EQ(Drag(*pages, row.x0, 384, row.x1, 384, row.seconds), row.result);
        EXPECT_FALSE(pages->GetSlideEffect()->IsDragging());
        EXPECT_EQ(pages->GetSlideEffect()->GetTargetPage(), row.page);
        Frames(*pages, 120);
        EXPECT_EQ(pages->GetCurrentPage(), row.page);
        EXPECT_FLOAT_EQ(pages->GetTransform().position.x, 512.0f - 1024.0f * static_cast<float>(row.page));
        ASSERT_FALSE(delegate_->log.empty());
        EXPECT_EQ(delegate_->log.front(), "drag");
        EXPECT_EQ(delegate_->log.back(), Join({"page ", std::to_string(row.page)}));
    }
}

// The drag follows the mouse along the slide axis only; a vertical drag
// always slides back.
TEST_F(PagesTest, TheDragMovesAlongItsAxis)
{
    auto pages = Load(Join({kHorizontal, Items(8), "</pages>"}));
    input_.MouseTo(500, 300);
    input_.Down(1);
    pages->Process(kEventMouseDown, 0, 0, 0, 1);
    ASSERT_TRUE(pages->GetSlideEffect()->IsDragging());
    input_.MouseTo(440, 350);
    pages->Process(kEventMouseMove, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(pages->GetTransform().position.x, 452);
    EXPECT_FLOAT_EQ(pages->GetTransform().position.y, 384);
    input_.Up(1);
    pages->Process(kEventMouseUp, 0, 0, 0, 1);

    auto vertical = Load(Join({"<pages cols='2' rows='2' turn_type='SLIDE_VERTICAL' pos='512 384' "
                               "slide_rect='112 84 912 684'>",
                               Items(8), "</pages>"}));
    Drag(*vertical, 500, 500, 500, 200, 0.2);
    EXPECT_EQ(vertical->GetSlideEffect()->GetTargetPage(), 0);
    Frames(*vertical, 30);
    EXPECT_FLOAT_EQ(vertical->GetTransform().position.y, 384);
}

// No slide rectangle, a press outside it, momental pages and disabled
// dragging: no drag begins.
TEST_F(PagesTest, WhereNoDragBegins)
{
    struct Row {
        const char* name;
        std::string xml;
        bool paging, swipe, setFlags;
        int x, y;
    };
    const Row rows[] = {
        {"no slide_rect", Join({"<pages cols='2' rows='2' pos='512 384'>", Items(8), "</pages>"}), true, true, false, 500,
         384},
        {"on the rectangle's edge", Join({kHorizontal, Items(8), "</pages>"}), true, true, false, 112, 384},
        {"momental pages", Join({"<pages cols='2' rows='2' turn_type='MOMENTAL' slide_rect='0 0 1024 768'>", Items(8),
                                 "</pages>"}),
         true, true, false, 500, 384},
        {"paging on, swipe off", Join({kHorizontal, Items(8), "</pages>"}), true, false, true, 500, 384},
        {"paging off, swipe on", Join({kHorizontal, Items(8), "</pages>"}), false, true, true, 500, 384},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto pages = Load(row.xml);
        if (row.setFlags) {
            pages->SetPagingEnabled(row.paging);
            pages->SetSwipeEnabled(row.swipe);
        }
        input_.MouseTo(row.x, row.y);
        input_.Down(1);
        pages->Process(kEventMouseDown, 0, 0, 0, 1);
        EXPECT_FALSE(pages->GetSlideEffect()->IsDragging());
    }
    auto both = Load(Join({kHorizontal, Items(8), "</pages>"}));
    both->SetPagingEnabled(true);
    both->SetSwipeEnabled(true);
    EXPECT_TRUE(both->IsSwipeEnabled());
    input_.MouseTo(500, 384);
    input_.Down(1);
    both->Process(kEventMouseDown, 0, 0, 0, 1);
    EXPECT_TRUE(both->GetSlideEffect()->IsDragging());
    // The right button drags too; other codes do nothing.
    auto right = Load(Join({kHorizontal, Items(8), "</pages>"}));
    input_.Down(4);
    right->Process(kEventMouseDown, 0, 0, 0, 4);
    EXPECT_FALSE(right->GetSlideEffect()->IsDragging());
    input_.Down(2);
    right->Process(kEventMouseDown, 0, 0, 0, 2);
    EXPECT_TRUE(right->GetSlideEffect()->IsDragging());
}

// Pages without pages: a press in the rectangle begins no drag, so the
// release reads no page stop.
TEST_F(PagesTest, NoDragOnPagesWithoutPages)
{
    for (const std::string& xml :
         {Join({kHorizontal, "</pages>"}), Join({"<pages cols='0' rows='2' pos='512 384' slide_rect='112 84 912 684'>",
                                                 Items(3), "</pages>"})}) {
        SCOPED_TRACE(xml);
        auto pages = Load(xml);
        ASSERT_EQ(pages->GetPageCount(), 0);
        EXPECT_EQ(Drag(*pages, 600, 384, 300, 384, 0.2), 0);
        EXPECT_FALSE(pages->GetSlideEffect()->IsDragging());
        EXPECT_FLOAT_EQ(pages->GetTransform().position.x, 512);
        EXPECT_FALSE(pages->GetSlideEffect()->EndDrag());
        Frames(*pages, 2);
        EXPECT_EQ(pages->GetCurrentPage(), 0);
    }
}

// -------------------------------------------------------- items and clicks

// A release inside an item's box on the current page clicks it (the
// delegate hears it first); a drag of 3 pixels lets the release through, a
// drag of 4 consumes it; items of other pages never get mouse events.
TEST_F(PagesTest, ClicksReachTheCurrentPagesItems)
{
    delegate_ = std::make_unique<LogDelegate>();
    const char* item =
        "<item size='200 100'><GUI><BUTTON5 ID='1' TEXTURE='gui_button_wide.png'/></GUI></item>";
    auto pages = Load(Join({"<pages cols='2' rows='2' interval_x='20' interval_y='10' pos='512 384' "
                            "turn_type='SLIDE_HORIZONTAL' slide_rect='112 84 912 684'>",
                            Items(7, item), "</pages>"}),
                      delegate_.get());
    pages->RestoreResources();
    // Item 3 lies at (622, 439), its box 522..722 x 389..489.
    struct Row {
        int x, y;
        int dragX; // pixels moved before the release
        std::vector<std::string> log;
        int32_t result;
    };
    const Row rows[] = {
        {700, 480, 0, {"drag", "delegate click 3", "pages click 3"}, 1},
        {522, 389, 0, {"drag", "delegate click 3", "pages click 3"}, 1},
        {502, 480, 0, {"drag", "delegate click 2", "pages click 2"}, 1},
        {512, 480, 0, {"drag"}, 0},
        {700, 480, 3, {"drag", "delegate click 3", "pages click 3"}, 1},
        {700, 480, 4, {"drag"}, 0},
        {700, 495, 0, {"drag"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Join({std::to_string(row.x), " ", std::to_string(row.y), " moved ", std::to_string(row.dragX)}));
        delegate_->log.clear();
        EXPECT_EQ(Drag(*pages, row.x, row.y, row.x - row.dragX, row.y, 0.1, 1), row.result);
        EXPECT_EQ(delegate_->log, row.log);
        Frames(*pages, 10);
    }
    for (size_t i = 4; i < 7; ++i)
        EXPECT_EQ(dynamic_cast<CountingItem*>(pages->GetItems()[i])->mouseEvents, 0) << i;
    EXPECT_GT(dynamic_cast<CountingItem*>(pages->GetItems()[0])->mouseEvents, 0);

    // On the second page only items 4 to 6 are asked.
    ASSERT_TRUE(pages->JumpToPage(1));
    Frames(*pages, 1);
    const int before = dynamic_cast<CountingItem*>(pages->GetItems()[0])->mouseEvents;
    delegate_->log.clear();
    Drag(*pages, 402, 329, 402, 329, 0.1, 1); // where item 4 now lies
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"drag", "delegate click 4", "pages click 4"}));
    EXPECT_EQ(dynamic_cast<CountingItem*>(pages->GetItems()[0])->mouseEvents, before);
    pages->ReleaseResources();
}

TEST_F(PagesTest, AnItemWithoutGuiIsNeverClicked)
{
    delegate_ = std::make_unique<LogDelegate>();
    auto pages = Load(Join({"<pages cols='1' rows='1' pos='512 384'>", Items(1), "</pages>"}), delegate_.get());
    pages->RestoreResources();
    input_.MouseTo(512, 384);
    input_.Down(1);
    EXPECT_EQ(pages->Process(kEventMouseDown, 0, 0, 0, 1), 0);
    input_.Up(1);
    EXPECT_EQ(pages->Process(kEventMouseUp, 0, 0, 0, 1), 0);
    EXPECT_TRUE(delegate_->log.empty());
}

TEST_F(PagesTest, DrawingAllOrTheCurrentPageOnly)
{
    const char* item = "<item size='200 100'><GUI><BUTTON5 ID='1' TEXTURE='gui_button_wide.png'/></GUI></item>";
    auto pages = Load(Join({kHorizontal, Items(7, item), "</pages>"}));
    pages->RestoreResources();
    EXPECT_EQ(pages->GetGui()->GetTopObject()->GetChildren().size(), 7u);
    pages->SetDrawCurrentPageOnly(true);
    EXPECT_EQ(pages->GetGui()->GetTopObject()->GetChildren().size(), 4u);
    EXPECT_EQ(DrawFrame([&] { pages->Process(kEventDraw, 0, 0, 0, 0); }).size(), 1u);
    // Rebuilt when asked, not when the page changes.
    pages->JumpToPage(1);
    Frames(*pages, 1);
    EXPECT_EQ(pages->GetGui()->GetTopObject()->GetChildren()[0], pages->GetItems()[0]->GetGui()->GetTopObject());
    pages->SetDrawCurrentPageOnly(true);
    EXPECT_EQ(pages->GetGui()->GetTopObject()->GetChildren().size(), 3u);
    pages->ReleaseResources();
    EXPECT_EQ(References("gui_button_wide.png"), 0);
}

// ------------------------------------------------------ page-number control

// The fixture window: its page-number control follows the pages, and its
// buttons turn them while paging is on; with paging off a click changes
// the control's page and the pages stay.
TEST_F(PagesTest, ThePageNumberControl)
{
    pugi::xml_document document;
    const auto path = KelTest::SourceDir() / "tests/scene/data/windows/pages.xml";
    ASSERT_TRUE(document.load_file(path.c_str())) << path;
    PagesWindow window;
    window.Load(document.document_element());
    KCPages* pages = window.pages;
    auto* control = dynamic_cast<KCGUI_PageNumber*>(window.GetGui()->FindById(30));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(pages->GetPageCount(), 2);
    EXPECT_EQ(control->GetPageCount(), 2);
    EXPECT_TRUE(control->IsVisible());
    window.RestoreResources();
    window.Show(true);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            gFrameDelta = kFrame;
            window.Update();
        }
    };
    frames(2);
    // The grid follows the window: item 0 at (402, 289).
    EXPECT_FLOAT_EQ(pages->GetItems()[0]->GetGui()->GetTopObject()->GetTransform()->GetWorld().position.x, 402);
    EXPECT_FLOAT_EQ(pages->GetItems()[0]->GetGui()->GetTopObject()->GetTransform()->GetWorld().position.y, 289);
    auto clickNext = [&] {
        input_.MouseTo(612, 584);
        window.OnMouseMove();
        window.OnMouseMove();
        input_.Down(1);
        window.OnMouseDown(1);
        input_.Up(1);
        window.OnMouseUp(1);
    };
    clickNext();
    EXPECT_EQ(control->GetCurrentPage(), 1);
    frames(60);
    EXPECT_EQ(pages->GetCurrentPage(), 1);
    EXPECT_FLOAT_EQ(pages->GetTransform().position.x, -1024);

    // Page changes from elsewhere reach the control.
    pages->JumpToPage(0);
    frames(1);
    EXPECT_EQ(control->GetCurrentPage(), 0);

    pages->SetPagingEnabled(false);
    clickNext();
    EXPECT_EQ(control->GetCurrentPage(), 1);
    frames(60);
    EXPECT_EQ(pages->GetCurrentPage(), 0);
    EXPECT_FLOAT_EQ(pages->GetTransform().position.x, 0);
    window.ReleaseResources(true);

    // One page: the control is hidden.
    KCPages single;
    single.LoadFromNode(Xml(Join({"<pages cols='2' rows='2'>", Items(3), "</pages>"}).c_str()), nullptr);
    single.SetPageNumberControl(control);
    EXPECT_EQ(control->GetPageCount(), 1);
    EXPECT_FALSE(control->IsVisible());
    single.SetPageNumberControl(nullptr);
    pages->SetPageNumberControl(control);
}
