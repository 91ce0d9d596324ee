#pragma once
// What the shop and the trophy list share as windows of item pages: the
// page arrows, shown where pages are turned by button rather than by swipe,
// and the page indicator their settings may ask for.
#include "engine/scene/controls/PageNumber.h"

#include <cstdint>
#include <memory>

namespace pugi {
class xml_node;
}

namespace KEL {
class KCPages;
class KCWindow;
} // namespace KEL

// Swiping on mobile platforms, the two arrow buttons elsewhere.
void SetUpPageTurning(KEL::KCPages& pages, KEL::KCWindow& window, int32_t previousId, int32_t nextId);

// The indicator of the settings' `page_number` texture, at `pos`, under the
// window's transform, counting the pages; null without `page_number`.
std::unique_ptr<KEL::KC_PAGE_INDICATOR> MakePageIndicator(const pugi::xml_node& settings, KEL::KCWindow& window,
                                                          int32_t pageCount);
