/*
 * Decides how a window's item pages are turned, by swipe on mobile and by two arrow buttons
 * elsewhere, and builds the optional page indicator. gcPagedWindow makes itself the pages'
 * delegate and passes refresh on to them, and restore, release and drawing to the indicator.
 * Loading the pages and adding them as a bot is left to the derived window.
 */
#include "game/shell/periphery/PagedWindows.h"

#include "engine/foundation/core/BaseTypes.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/Window.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

#include <string>

void SetUpPageTurning(KEL::KCPages& pages, KEL::KCWindow& window, int32_t previousId, int32_t nextId)
{
    pages.SetSwipeEnabled(IsMobilePlatform());
    if (IsMobilePlatform()) {
        KEL::HideGuiButton(window.GetGui(), previousId);
        KEL::HideGuiButton(window.GetGui(), nextId);
    } else {
        KEL::ShowGuiButton(window.GetGui(), previousId);
        KEL::ShowGuiButton(window.GetGui(), nextId);
    }
}

std::unique_ptr<KEL::KC_PAGE_INDICATOR> MakePageIndicator(const pugi::xml_node& settings, KEL::KCWindow& window,
                                                          int32_t pageCount)
{
    const pugi::xml_attribute texture = settings.attribute("page_number");
    if (!texture)
        return nullptr;
    auto indicator = std::make_unique<KEL::KC_PAGE_INDICATOR>(texture.value());
    if (const pugi::xml_attribute position = settings.attribute("pos")) {
        const KEL::KS_VEC2f point{std::string(position.value())};
        indicator->SetPosition(point.x, point.y);
    }
    indicator->SetParentTransform(window.GetTransform());
    indicator->SetPageCount(pageCount);
    return indicator;
}

gcPagedWindow::gcPagedWindow()
{
    pages_.SetDelegate(this);
}

gcPagedWindow::~gcPagedWindow()
{
    // This body runs before `pages_` is destroyed and while the window base still exists, so the
    // window is not left with a bot that is gone.
    RemoveBot(&pages_);
}

void gcPagedWindow::Draw()
{
    // The window is drawn first so that the indicator lies on top.
    KCWindow::Draw();
    if (indicator_)
        indicator_->Draw();
}

void gcPagedWindow::OnRefresh()
{
    pages_.RefreshItems();
}

void gcPagedWindow::OnRestore()
{
    if (indicator_)
        indicator_->RestoreTexture();
}

void gcPagedWindow::OnRelease()
{
    if (indicator_)
        indicator_->ReleaseTexture();
}
