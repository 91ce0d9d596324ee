#pragma once
// What the shop and the trophy list share as windows of item pages: the
// page arrows, shown where pages are turned by button rather than by swipe,
// and the page indicator their settings may ask for.
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/Window.h"

#include <cstdint>
#include <memory>

namespace pugi {
class xml_node;
}

// Swiping on mobile platforms, the two arrow buttons elsewhere.
void SetUpPageTurning(KEL::KCPages& pages, KEL::KCWindow& window, int32_t previousId, int32_t nextId);

// The indicator of the settings' `page_number` texture, at `pos`, under the
// window's transform, counting the pages; null without `page_number`.
std::unique_ptr<KEL::KC_PAGE_INDICATOR> MakePageIndicator(const pugi::xml_node& settings, KEL::KCWindow& window,
                                                          int32_t pageCount);

// A window of item pages, the pages' delegate, with the indicator its
// settings may ask for: the pages run as the window's bot from the load on,
// refresh with the window, and the indicator restores, releases and draws
// with it.
class gcPagedWindow : public KEL::KCWindow, public KEL::KIPagesDelegate {
public:
    gcPagedWindow();
    ~gcPagedWindow() override;

    void Draw() override;
    void OnRefresh() override;
    void OnRestore() override;
    void OnRelease() override;

    KEL::KCPages& GetPages() { return pages_; }
    KEL::KC_PAGE_INDICATOR* GetPageIndicator() const { return indicator_.get(); }

protected:
    KEL::KCPages pages_;
    std::unique_ptr<KEL::KC_PAGE_INDICATOR> indicator_;
};
