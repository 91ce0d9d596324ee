/*
 * Builds a paged list from XML, spreads its items over a grid and passes ticks, mouse and resource
 * events down to them. Loading reads the layout first and then creates the items one by one;
 * LayoutItems has to run once they exist, as RestoreResources does. The items hang below the
 * list's transform, so the slide effect turns a page by moving that one transform, then reports
 * through OnPageChanged, which sets the page whose items get the mouse. For drawing, the items'
 * GUI trees are attached to one shared root, but the items keep owning them.
 */
#include "engine/scene/pages/Pages.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/guixml/GuiLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace KEL {

namespace {

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t HeldToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The application has to exist before any KCPages is constructed, since that constructor calls
// this and the pointer is used unchecked.
KS_VEC2f DesignSize()
{
    const KCApplication* application = KCApplication::Get();
    return {static_cast<float>(application->GetDesignWidth()), static_cast<float>(application->GetDesignHeight())};
}

// The match is exact, capitals included. Any other text, or null, gives kMomental, which turns in
// no time and cannot be dragged.
int32_t ParseTurnType(const char* text)
{
    const std::string name = text ? text : "";
    if (name == "SLIDE_HORIZONTAL")
        return KCPages::kHorizontal;
    if (name == "SLIDE_VERTICAL")
        return KCPages::kVertical;
    return KCPages::kMomental;
}

} // namespace

// ------------------------------------------------------------------- items

KCPagesItem::KCPagesItem(int32_t index)
{
    id = index;
}

KCPagesItem::KCPagesItem(const pugi::xml_node& element, int32_t index, const KCStringTable* strings)
    : KCPagesItem(index)
{
    if (pugi::xml_attribute size = element.attribute("size"))
        size_.Parse(size.value());
    if (pugi::xml_node gui = element.child("GUI")) {
        gui_ = new KC_GUI_ROOT;
        // With the item's transform as parent, moving the item moves its whole GUI tree.
        gui_->GetTopObject()->GetTransform()->parent = &transform_;
        LoadGuiFromXml(gui_, gui, nullptr);
        TranslateGuiTexts(gui_->GetTopObject(), strings);
    }
    if (pugi::xml_node properties = element.child("property"))
        properties_.LoadFromXml(properties);
}

KCPagesItem::~KCPagesItem()
{
    delete gui_;
}

int32_t KCPagesItem::Process(int32_t event, float a, float b, float, uintptr_t d)
{
    switch (event) {
    case kEventTick: Update(); return 0;
    case kEventDraw: Draw(); return 0;
    case kEventItemSetPosition: transform_.SetPosition(a, b, 0.0f); return 1;
    case kEventItemWidth: return size_.x;
    case kEventItemHeight: return size_.y;
    // d carries a pointer here but a button number for the mouse events, so the sender has to pack
    // it to suit the event.
    case kEventItemSetParent: transform_.parent = reinterpret_cast<const KS_TRANSFORM3*>(d); return 0;
    case kEventMouseDown: return OnMouseDown(static_cast<int32_t>(d));
    case kEventMouseUp: return OnMouseUp(static_cast<int32_t>(d));
    case kEventMouseMove: return OnMouseMove();
    case kEventResourcesRestored: RestoreResources(); return 1;
    case kEventResourcesReleased: ReleaseResources(); return 1;
    case kEventItemRefresh: OnRefresh(); return 1;
    default: return 0;
    }
}

const KCPropertyValue& KCPagesItem::GetProperty(const std::string& key) const
{
    return properties_.Get(key);
}

const KCPropertyValue& KCPagesItem::GetProperty(const char* key) const
{
    // A null key is looked up as an empty one, because building a std::string from null is
    // undefined.
    return properties_.Get(key ? std::string(key) : std::string());
}

void KCPagesItem::RestoreResources()
{
    if (gui_)
        gui_->RestoreResources();
}

void KCPagesItem::ReleaseResources()
{
    if (gui_)
        gui_->ReleaseResources();
}

void KCPagesItem::Draw()
{
    if (gui_)
        gui_->Draw();
}

int32_t KCPagesItem::OnMouseDown(int32_t)
{
    if (gui_)
        gui_->OnMouseDown();
    // The controls' answer is dropped: a press is never a click, and 0 lets it go on to the other
    // items of the page.
    return 0;
}

int32_t KCPagesItem::OnMouseMove()
{
    if (gui_)
        gui_->OnMouseMove();
    return 0;
}

int32_t KCPagesItem::OnMouseUp(int32_t)
{
    if (!gui_)
        return 0;
    // Controls get the release before the box test, so one that reaches outside the item's box can
    // still make a click.
    if (gui_->OnMouseUp())
        return kProcessStop;
    return IsMouseInside() ? kProcessStop : 0;
}

// Takes the GUI's world position as the centre of the box: a 100 x 40 item at (300, 200) covers x
// 250 to 350 and y 180 to 220.
bool KCPagesItem::IsMouseInside() const
{
    if (!gui_ || !gInput)
        return false;
    const KS_VEC3f world = gui_->GetTopObject()->GetTransform()->GetWorld().position;
    // Process is not const, hence the cast; for the two size events the base class only reads
    // size_.
    auto* self = const_cast<KCPagesItem*>(this);
    // Through the events: subclasses answer their own size.
    const int32_t width = self->Process(kEventItemWidth, 0.0f, 0.0f, 0.0f, 0);
    const int32_t height = self->Process(kEventItemHeight, 0.0f, 0.0f, 0.0f, 0);
    // The half is an integer division, so a width of 5 reaches 2 to the left of the centre and 3
    // to the right.
    const double left = static_cast<double>(world.x) - width / 2;
    const double top = static_cast<double>(world.y) - height / 2;
    const double x = gInput->mousePosition.x;
    const double y = gInput->mousePosition.y;
    return left <= x && x <= left + width && top <= y && y <= top + height;
}

// ------------------------------------------------------------------- pages

KCPages::KCPages()
    : turnOffset_(DesignSize())
    , slide_(new KCSlideEffect)
    , gui_(new KC_GUI_ROOT)
{
    slide_->SetDelegate(this);
    // The slide keeps a raw pointer to transform_, which ties it to the address of this object.
    slide_->SetTransform(&transform_);
}

KCPages::~KCPages()
{
    // The root still refers to trees that belong to the items, so it lets go of them before the
    // items delete them.
    gui_->DetachAll();
    for (KCPagesItem* item : items_)
        delete item;
    items_.clear();
    delete gui_;
    delete slide_;
}

int32_t KCPages::Process(int32_t event, float, float, float, uintptr_t d)
{
    switch (event) {
    case kEventTick: return Update();
    case kEventDraw: Draw(); return 0;
    case kEventMouseDown: return OnMouseDown(static_cast<int32_t>(d));
    case kEventMouseUp: return OnMouseUp(static_cast<int32_t>(d));
    case kEventMouseMove: OnMouseMove(); return 0;
    case kEventResourcesRestored: RestoreResources(); return 0;
    case kEventResourcesReleased: ReleaseResources(); return 0;
    default: return 0;
    }
}

void KCPages::Draw()
{
    // An item's own Draw is not called from here; what appears is the set of trees the last
    // RebuildDrawList attached.
    gui_->Draw();
}

int32_t KCPages::Update()
{
    for (KCPagesItem* item : items_)
        item->Process(kEventTick, 0.0f, 0.0f, 0.0f, 0);
    // The slide moves after the items, so a page change it reports comes when each item has had
    // its tick.
    slide_->Process(kEventTick, 0.0f, 0.0f, 0.0f, 0);
    return 1;
}

// --------------------------------------------------------------- loading

void KCPages::LoadFromNode(const pugi::xml_node& element, const KCStringTable* strings)
{
    // The layout comes first: each item added below makes the slide rebuild its stops, which then
    // use the final turn type and offset.
    ReadLayoutAttributes(element);
    int32_t index = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        KCPagesItem* item = nullptr;
        // A delegate's answer is final, and null skips the element. Without a delegate, null from
        // the virtual CreateItem asks for a plain item instead.
        if (delegate_) {
            item = delegate_->CreateItem(child, index);
        } else {
            item = CreateItem(child, index);
            if (!item)
                item = new KCPagesItem(child, index, strings);
        }
        if (!item)
            continue;
        // Only created items are counted, so a skipped element leaves no gap: if the second of
        // three is refused, the third is offered index 1 again.
        ++index;
        AddLoadedItem(item);
    }
}

void KCPages::ReadLayoutAttributes(const pugi::xml_node& element)
{
    if (pugi::xml_attribute a = element.attribute("cols")) {
        columns_ = StringToInt(a.value());
        // On a fresh list rows_ is still 0 here, which gives no pages; the count becomes right
        // once both attributes have been read.
        SetGrid();
    }
    if (pugi::xml_attribute a = element.attribute("rows")) {
        rows_ = StringToInt(a.value());
        SetGrid();
    }
    if (pugi::xml_attribute a = element.attribute("interval_x"))
        intervalX_ = StringToInt(a.value());
    if (pugi::xml_attribute a = element.attribute("interval_y"))
        intervalY_ = StringToInt(a.value());
    if (pugi::xml_attribute a = element.attribute("turn_type")) {
        turnType_ = ParseTurnType(a.value());
        slide_->SetTurnType(turnType_);
    }
    // Unlike the attributes above, a missing turn_offset does not keep the earlier value but goes
    // back to a full design screen per page.
    turnOffset_ = DesignSize();
    if (pugi::xml_attribute a = element.attribute("turn_offset"))
        turnOffset_.Parse(a.value());
    if (pugi::xml_attribute a = element.attribute("pos")) {
        const KS_VEC2f position{std::string(a.value())};
        SetPosition(position.x, position.y);
    }
    // Without four numbers both corners stay at (0, 0). No point lies strictly inside such a
    // rectangle, so BeginDrag refuses every press.
    KS_VEC2f leftTop, rightBottom;
    if (pugi::xml_attribute a = element.attribute("slide_rect")) {
        const auto pieces = SplitString(a.value(), ' ', true);
        if (pieces.size() >= 4) {
            leftTop.Set(StringToFloat(pieces[0]), StringToFloat(pieces[1]));
            rightBottom.Set(StringToFloat(pieces[2]), StringToFloat(pieces[3]));
        }
    }
    slide_->SetSlideRect(leftTop, rightBottom);
    if (pugi::xml_attribute a = element.attribute("turn_speed"))
        turnSpeed_ = StringToFloat(a.value());
    if (pugi::xml_attribute a = element.attribute("turn_time")) {
        turnTime_ = StringToFloat(a.value());
        // A time overrides a speed, whatever their order in the element.
        turnSpeed_ = 0.0f;
    }
    // This only stores the offset; the stops take it up at their next rebuild, which adding an
    // item triggers.
    slide_->SetTurnOffset(turnOffset_);
}

void KCPages::SetGrid()
{
    // Widened before multiplying: 100000 x 100000 would overflow 32 bits, and is held at
    // 2147483647 instead.
    itemsPerPage_ = HeldToInt32(static_cast<int64_t>(columns_) * rows_);
    UpdatePageCount();
    LayoutItems();
}

void KCPages::LoadFromFile(const std::string& key)
{
    pugi::xml_document* document = gResourceRepository ? gResourceRepository->GetXml(key) : nullptr;
    // Ends the program on null, which also covers a null repository, so the lines below can use
    // both pointers.
    CheckXmlLoaded(document, key);
    LoadFromNode(document->document_element(), nullptr);
    // Given back only after loading, because the items are built from the document's nodes.
    gResourceRepository->Release(document);
}

KCPagesItem* KCPages::CreateItem(const pugi::xml_node&, int32_t)
{
    return nullptr;
}

bool KCPages::AddItem(KCPagesItem* item)
{
    if (!item)
        return false;
    // From here on the list owns the item and deletes it in its destructor.
    AddLoadedItem(item);
    return true;
}

// The item must not be in the list already, as the destructor deletes every entry. Page count and
// draw root are refreshed for each item; positions are not.
void KCPages::AddLoadedItem(KCPagesItem* item)
{
    item->Process(kEventItemSetParent, 0.0f, 0.0f, 0.0f, reinterpret_cast<uintptr_t>(&transform_));
    items_.push_back(item);
    UpdatePageCount();
    RebuildDrawList();
}

// ------------------------------------------------------ layout and pages

void KCPages::UpdatePageCount()
{
    const int64_t count = static_cast<int64_t>(items_.size());
    // Rounds up, so a part-filled last page counts: 7 items at 3 per page give (7 + 2) / 3 = 3
    // pages. An empty grid gives 0 rather than a division by zero.
    pageCount_ = itemsPerPage_ <= 0 ? 0 : HeldToInt32((count + itemsPerPage_ - 1) / itemsPerPage_);
    slide_->SetPageCount(pageCount_);
    if (pageNumber_) {
        pageNumber_->SetPageCount(pageCount_);
        pageNumber_->SetVisible(pageCount_ > 1);
    }
}

void KCPages::LayoutItems()
{
    if (items_.empty())
        return;
    // The first item's size sets the cell for all the others, whatever sizes they have.
    KCPagesItem* first = items_.front();
    const int64_t width = first->Process(kEventItemWidth, 0.0f, 0.0f, 0.0f, 0);
    const int64_t height = first->Process(kEventItemHeight, 0.0f, 0.0f, 0.0f, 0);
    // In 64 bits and doubles: counts and sizes from a file never overflow.
    const int64_t total64W = columns_ * width + (static_cast<int64_t>(columns_) - 1) * intervalX_;
    const int64_t total64H = rows_ * height + (static_cast<int64_t>(rows_) - 1) * intervalY_;
    totalWidth_ = HeldToInt32(total64W);
    totalHeight_ = HeldToInt32(total64H);
    // Positions are item centres, and the grid is centred on the list's origin. Three columns of
    // 100 with gaps of 10 are 320 wide, so the first centre is -160 + 50 = -110, followed by 0 and
    // 110.
    double x0 = -static_cast<double>(totalWidth_) / 2.0 + static_cast<double>(width) / 2.0;
    double y0 = -static_cast<double>(totalHeight_) / 2.0 + static_cast<double>(height) / 2.0;
    const double stepX = static_cast<double>(intervalX_) + static_cast<double>(width);
    const double stepY = static_cast<double>(intervalY_) + static_cast<double>(height);
    int64_t column = 0;
    int64_t row = 0;
    for (KCPagesItem* item : items_) {
        // The column is tested before the row because a full row may also complete the page. In a
        // 2 x 2 grid the fifth item finds column 2, moves on to row 2, which is past the page, and
        // so starts again at the first cell, one turn offset further.
        if (column == columns_) {
            ++row;
            column = 0;
        }
        if (row == rows_) {
            row = 0;
            column = 0;
            // The axis has to match RebuildPageStops, which moves the transform back by the same
            // offset; kMomental pages lie along x too.
            if (turnType_ == kVertical)
                y0 += turnOffset_.y;
            else
                x0 += turnOffset_.x;
        }
        const double x = static_cast<double>(column) * stepX + x0;
        const double y = static_cast<double>(row) * stepY + y0;
        item->Process(kEventItemSetPosition, static_cast<float>(x), static_cast<float>(y), 0.0f, 0);
        ++column;
    }
}

// Worked out in 64 bits and cut to the items there are: with 7 items at 3 per page, page 2 would
// be 6 to 9 and becomes [6, 7). An empty grid gives an empty range.
void KCPages::CurrentPageRange(size_t& first, size_t& end) const
{
    const int64_t count = static_cast<int64_t>(items_.size());
    const int64_t begin = static_cast<int64_t>(currentPage_) * itemsPerPage_;
    const int64_t stop = begin + itemsPerPage_;
    first = static_cast<size_t>(std::clamp<int64_t>(begin, 0, count));
    end = static_cast<size_t>(std::clamp<int64_t>(stop, 0, count));
    if (end < first)
        end = first;
}

void KCPages::RebuildDrawList()
{
    // Starting from an empty root keeps a tree from being attached twice.
    gui_->DetachAll();
    size_t first = 0;
    size_t end = items_.size();
    if (drawCurrentPageOnly_)
        CurrentPageRange(first, end);
    for (size_t i = first; i < end; ++i)
        if (KC_GUI_ROOT* itemGui = items_[i]->GetGui())
            gui_->AddObject(itemGui->GetTopObject());
    gui_->RebuildDrawLists();
}

void KCPages::SetDrawCurrentPageOnly(bool only)
{
    drawCurrentPageOnly_ = only ? 1 : 0;
    RebuildDrawList();
}

void KCPages::SetPosition(float x, float y)
{
    transform_.SetPosition(x, y, 0.0f);
    // The pointer is the same as before; passing it again makes the slide rebuild its stops around
    // the new position. Otherwise the next slide would head for the old place.
    slide_->SetTransform(&transform_);
}

// Counts from the page last reached, not from the target of a running slide: a second call during
// the slide from 0 to 1 aims at 1 again. False on the last page.
bool KCPages::NextPage()
{
    return slide_->SlideTo(slide_->GetCurrentPage() + 1);
}

bool KCPages::PrevPage()
{
    return slide_->SlideTo(slide_->GetCurrentPage() - 1);
}

// The current page changes only when the zero-length slide ends at the next tick, so
// GetCurrentPage still gives the old page right after this call.
bool KCPages::JumpToPage(int32_t page)
{
    return slide_->JumpTo(page);
}

void KCPages::SetPagingEnabled(bool enabled)
{
    paging_ = enabled ? 1 : 0;
    // Both switches must be on for dragging. On a fresh list swipe_ is 0, so enabling paging alone
    // turns dragging off. Turning pages by code is not affected.
    slide_->SetEnabled(paging_ && swipe_);
}

void KCPages::SetSwipeEnabled(bool enabled)
{
    swipe_ = enabled ? 1 : 0;
    slide_->SetEnabled(paging_ && swipe_);
}

void KCPages::SetPageNumberControl(KCGUI_PageNumber* control)
{
    // The control is borrowed: the list never deletes it, so pass null here before it goes away.
    pageNumber_ = control;
    if (!control)
        return;
    control->SetPageCount(pageCount_);
    control->SetVisible(pageCount_ > 1);
    control->SetPageChangeCallback(reinterpret_cast<uintptr_t>(this), &KCPages::OnPageNumberClicked);
}

// Static because the callback carries only an integer, which is cast back to the list that
// SetPageNumberControl registered.
void KCPages::OnPageNumberClicked(uintptr_t pages)
{
    auto* self = reinterpret_cast<KCPages*>(pages);
    if (self->pageNumber_ && self->paging_)
        self->slide_->SlideTo(self->pageNumber_->GetCurrentPage());
}

void KCPages::OnDragBegin()
{
    if (delegate_)
        delegate_->OnDragBegin();
}

void KCPages::OnPageChanged(int32_t page)
{
    // Set before the delegate is told, so that HasNextPage and GetCurrentPage already answer for
    // the new page. The page may also be unchanged, as when a short drag slides back.
    currentPage_ = page;
    if (delegate_)
        delegate_->OnPageChanged(page);
    if (pageNumber_)
        pageNumber_->SetCurrentPage(page);
}

// -------------------------------------------------------------- resources

void KCPages::RestoreResources()
{
    for (KCPagesItem* item : items_)
        item->Process(kEventResourcesRestored, 0.0f, 0.0f, 0.0f, 0);
    // Runs after the resources because it asks the first item for its size, which a subclass may
    // take from them.
    LayoutItems();
}

void KCPages::ReleaseResources()
{
    for (KCPagesItem* item : items_)
        item->Process(kEventResourcesReleased, 0.0f, 0.0f, 0.0f, 0);
}

void KCPages::RefreshItems()
{
    for (KCPagesItem* item : items_)
        item->Process(kEventItemRefresh, 0.0f, 0.0f, 0.0f, 0);
}

// ----------------------------------------------------------------- input

int32_t KCPages::OnMouseDown(int32_t button)
{
    if (button != 1 && button != 2)
        return 0;
    // The slide may begin a drag here, but the items get the press as well: only the release shows
    // whether it was a drag or a click.
    slide_->Process(kEventMouseDown, 0.0f, 0.0f, 0.0f, static_cast<uintptr_t>(button));
    size_t first = 0, end = 0;
    CurrentPageRange(first, end);
    for (size_t i = first; i < end; ++i)
        if (items_[i]->Process(kEventMouseDown, 0.0f, 0.0f, 0.0f, static_cast<uintptr_t>(button)) == kProcessStop)
            return kProcessStop;
    return 0;
}

int32_t KCPages::OnMouseUp(int32_t button)
{
    if (button != 1 && button != 2)
        return 0;
    // A drag that moved far enough uses up the release, so no item is clicked at the end of it.
    if (slide_->Process(kEventMouseUp, 0.0f, 0.0f, 0.0f, static_cast<uintptr_t>(button)) == kProcessStop)
        return 0;
    size_t first = 0, end = 0;
    CurrentPageRange(first, end);
    for (size_t i = first; i < end; ++i) {
        KCPagesItem* item = items_[i];
        // The first item to answer kProcessStop gets the click, and those after it do not see the
        // release.
        if (item->Process(kEventMouseUp, 0.0f, 0.0f, 0.0f, static_cast<uintptr_t>(button)) != kProcessStop)
            continue;
        if (delegate_)
            delegate_->OnItemClick(item);
        // The item is used again here, so the delegate must not delete it in its own OnItemClick.
        OnItemClick(item);
        return 1;
    }
    return 0;
}

int32_t KCPages::OnMouseMove()
{
    // A drag moves the transform first, so the items compare the mouse with their new places.
    slide_->Process(kEventMouseMove, 0.0f, 0.0f, 0.0f, 0);
    size_t first = 0, end = 0;
    CurrentPageRange(first, end);
    for (size_t i = first; i < end; ++i)
        if (items_[i]->Process(kEventMouseMove, 0.0f, 0.0f, 0.0f, 0) == kProcessStop)
            break;
    return 0;
}

} // namespace KEL
