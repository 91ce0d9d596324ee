#pragma once
// A paged list of items for windows: KCPages lays its items out in pages
// of a fixed grid, shows one page at a time and turns pages with a slide of
// its whole transform (by code, by a page-number control, or by dragging).
// Items are KCPagesItem objects, each with its own GUI tree and properties,
// which the owner window may make itself through KIPagesDelegate; the owner
// also hears item clicks, drag starts and page changes.
//
//     pages.SetParentTransform(window->GetTransform());
//     pages.SetDelegate(window);
//     pages.LoadFromNode(element, strings);
//     pages.SetPageNumberControl(pageNumber);
//     pages.RestoreResources();                // lays the items out
//     every frame: pages.Process(1, ...), pages.Process(2, ...)
//     input: pages.Process(47 / 48 / 49, 0, 0, 0, button)
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/scene/objects/BaseObject.h"
#include "engine/scene/pages/SlideEffect.h"

#include <cstdint>
#include <deque>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

class KC_GUI_ROOT;
class KCGUI_PageNumber;
class KCStringTable;

// Events the pages send to their items besides the engine's own.
enum : int32_t {
    kEventItemSetPosition = 12, // a, b: the position; answers 1
    kEventItemWidth = 23,
    kEventItemHeight = 24,
    kEventItemSetParent = 32,   // d: the parent transform
    kEventItemRefresh = 56,
};

class KCPagesItem : public KC_BASE {
public:
    // An item without GUI, size 0 x 0.
    explicit KCPagesItem(int32_t index);
    // Reads `size`, the `GUI` child (labels translated when a table is
    // given) and the `property` child.
    KCPagesItem(const pugi::xml_node& element, int32_t index, const KCStringTable* strings);
    ~KCPagesItem() override;

    // 1 update, 2 draw, 12 position, 23 width, 24 height, 32 parent,
    // 47/48/49 the mouse (d the button), 50/51 resources, 56 refresh.
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;
    virtual void OnUnused() {}
    virtual const KCPropertyValue& GetProperty(const std::string& key) const;
    virtual const KCPropertyValue& GetProperty(const char* key) const;
    virtual void RestoreResources();
    virtual void ReleaseResources();
    virtual void Draw();
    virtual void Update() {}
    // -109 for a click: a control's event, or a release inside the box.
    virtual int32_t OnMouseUp(int32_t button);
    virtual int32_t OnMouseDown(int32_t button);
    virtual int32_t OnMouseMove();
    virtual void OnRefresh() {}

    // Whether the mouse lies in the box of the item's size around its GUI's
    // world position (edges inside).
    bool IsMouseInside() const;

    KC_GUI_ROOT* GetGui() const { return gui_; }
    const KS_POINT& GetSize() const { return size_; }
    void SetSize(const KS_POINT& size) { size_ = size; }
    KCPropertyMap& GetProperties() { return properties_; }
    KS_TRANSFORM3& GetTransform() { return transform_; }

protected:
    KS_POINT size_;
    KCPropertyMap properties_;
    KC_GUI_ROOT* gui_ = nullptr;
    KS_TRANSFORM3 transform_;
};

class KIPagesDelegate {
public:
    virtual ~KIPagesDelegate() = default;
    // A new item for the element, or null to skip it.
    virtual KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) = 0;
    virtual void OnItemClick(KCPagesItem*) {}
    virtual void OnDragBegin() {}
    virtual void OnPageChanged(int32_t) {}
};

class KCPages : public KC_BASE, public KCSlideEffectDelegate {
public:
    enum : int32_t { kHorizontal = 0, kVertical = 1, kMomental = 2 };

    KCPages();
    // Empties the GUI root, deletes every item, the root and the slide.
    ~KCPages() override;

    // 1 Update, 2 Draw, 47/48 the mouse buttons (their results), 49 move,
    // 50/51 resources; anything else 0.
    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;
    virtual void Draw();
    // Every item, then the slide's bots; 1.
    virtual int32_t Update();
    virtual int32_t OnMouseUp(int32_t button);
    virtual int32_t OnMouseDown(int32_t button);
    virtual int32_t OnMouseMove();
    virtual void LoadFromNode(const pugi::xml_node& element, const KCStringTable* strings);
    // The document is required (a missing one ends the program).
    virtual void LoadFromFile(const std::string& key);
    virtual void RefreshItems();
    // The items' resources, then the layout.
    virtual void RestoreResources();
    virtual void ReleaseResources();
    virtual bool NextPage();
    virtual bool PrevPage();
    virtual void SetPosition(float x, float y);
    // Null: the pages make a plain item.
    virtual KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index);
    virtual void OnItemClick(KCPagesItem*) {}

    void OnDragBegin() override;
    void OnPageChanged(int32_t page) override;

    void SetDelegate(KIPagesDelegate* delegate) { delegate_ = delegate; }
    // Shows the dots only with more than one page; its buttons turn the
    // pages while paging is on.
    void SetPageNumberControl(KCGUI_PageNumber* control);
    // False for null. No layout until the next RestoreResources.
    bool AddItem(KCPagesItem* item);
    const std::deque<KCPagesItem*>& GetItems() const { return items_; }
    void SetParentTransform(const KS_TRANSFORM3* parent) { transform_.parent = parent; }
    bool JumpToPage(int32_t page);
    bool HasNextPage() const { return currentPage_ + 1 < pageCount_; }
    bool HasPreviousPage() const { return currentPage_ != 0; }
    // Dragging follows paging AND swipe once either is set.
    void SetPagingEnabled(bool enabled);
    void SetSwipeEnabled(bool enabled);
    bool IsSwipeEnabled() const { return swipe_ != 0; }
    bool IsPagingEnabled() const { return paging_ != 0; }
    void SetDrawCurrentPageOnly(bool only);

    void LayoutItems();
    void UpdatePageCount();
    void RebuildDrawList();

    int32_t GetCurrentPage() const { return currentPage_; }
    int32_t GetPageCount() const { return pageCount_; }
    int32_t GetItemsPerPage() const { return itemsPerPage_; }
    int32_t GetColumns() const { return columns_; }
    int32_t GetRows() const { return rows_; }
    int32_t GetIntervalX() const { return intervalX_; }
    int32_t GetIntervalY() const { return intervalY_; }
    int32_t GetTotalWidth() const { return totalWidth_; }
    int32_t GetTotalHeight() const { return totalHeight_; }
    int32_t GetTurnType() const { return turnType_; }
    const KS_VEC2f& GetTurnOffset() const { return turnOffset_; }
    float GetTurnSpeed() const { return turnSpeed_; }
    float GetTurnTime() const { return turnTime_; }
    KS_TRANSFORM3& GetTransform() { return transform_; }
    KCSlideEffect* GetSlideEffect() const { return slide_; }
    KC_GUI_ROOT* GetGui() const { return gui_; }
    KCGUI_PageNumber* GetPageNumberControl() const { return pageNumber_; }

protected:
    // The indices [first, end) of the current page's items.
    void CurrentPageRange(size_t& first, size_t& end) const;

    KS_TRANSFORM3 transform_;
    int32_t turnType_ = kHorizontal;
    KS_VEC2f turnOffset_;
    int32_t currentPage_ = 0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    int32_t intervalX_ = 0;
    int32_t intervalY_ = 0;
    int32_t totalWidth_ = 0;
    int32_t totalHeight_ = 0;
    int32_t itemsPerPage_ = 0;
    int32_t pageCount_ = 0;
    std::deque<KCPagesItem*> items_;
    KCSlideEffect* slide_;
    KC_GUI_ROOT* gui_;
    KCGUI_PageNumber* pageNumber_ = nullptr;
    KIPagesDelegate* delegate_ = nullptr;
    uint8_t drawCurrentPageOnly_ = 0;
    uint8_t paging_ = 1;
    uint8_t swipe_ = 0;
    // Read from the XML and kept; every slide runs at the slide effect's
    // own speed.
    float turnSpeed_ = 0.0f;
    float turnTime_ = 0.0f;

private:
    void ReadLayoutAttributes(const pugi::xml_node& element);
    void SetGrid();
    void AddLoadedItem(KCPagesItem* item);
    static void OnPageNumberClicked(uintptr_t pages);
};

} // namespace KEL
