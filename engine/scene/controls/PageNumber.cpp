/*
 * Tracks the current page of a paged list, shows it as a row of dots and lets two buttons turn it.
 * KC_PAGE_INDICATOR holds the page count and current page and refuses pages out of range;
 * KCGUI_PageNumber passes mouse calls to its buttons and turns a click into a page step. Its
 * setters and its click handler finish with UpdateButtons, so the disabled looks follow the page.
 * Set the page count before the current page, since the count starts at 0 and every page is
 * refused until then.
 */
#include "engine/scene/controls/PageNumber.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/objects/Sprite.h"

#include <pugixml.hpp>

#include <cmath>

namespace KEL {

// ------------------------------------------------------------ KC_PAGE_INDICATOR

KC_PAGE_INDICATOR::KC_PAGE_INDICATOR()
    : sprite_(new G_SPRITE)
{
}

KC_PAGE_INDICATOR::KC_PAGE_INDICATOR(const std::string& textureName)
    : sprite_(new G_SPRITE(textureName))
{
}

KC_PAGE_INDICATOR::~KC_PAGE_INDICATOR()
{
    delete sprite_;
}

void KC_PAGE_INDICATOR::SetTextureName(const std::string& name)
{
    sprite_->SetTextureName(name);
}

void KC_PAGE_INDICATOR::SetCurrentPage(int32_t index)
{
    // An index out of range leaves the page as it was. NextPage and PrevPage rely on this to stop
    // at the ends instead of wrapping: on page 4 of 5, index 5 is refused.
    if (index >= 0 && index < pageCount_)
        currentPage_ = index;
}

void KC_PAGE_INDICATOR::NextPage()
{
    SetCurrentPage(currentPage_ + 1);
}

void KC_PAGE_INDICATOR::PrevPage()
{
    SetCurrentPage(currentPage_ - 1);
}

void KC_PAGE_INDICATOR::RestoreTexture()
{
    sprite_->RestoreTexture();
    // The texture holds two cells side by side, so a dot is half as wide: a texture 32 wide gives
    // dots of 16. Without a texture the width is left alone.
    if (sprite_->texture)
        sprite_->SetWidth(static_cast<float>(sprite_->texture->GetWidth()) / 2.0f);
    sprite_->SetHotSpot(3, 0.0f, 0.0f);
}

void KC_PAGE_INDICATOR::ReleaseTexture()
{
    sprite_->ReleaseTexture();
}

void KC_PAGE_INDICATOR::Draw()
{
    if (pageCount_ < 2)
        return;
    const KS_VEC2f anchor = transform_.GetWorld().GetPositionXY();
    const float w = sprite_->GetWidth();
    // Five dots of width 16 start 32 left of the anchor, so the middle dot begins at the anchor;
    // four dots also start 32 left and are centred exactly.
    const float first = anchor.x - w * std::floor(static_cast<float>(pageCount_) / 2.0f);
    for (int32_t i = 0; i < pageCount_; ++i) {
        // One sprite serves for all dots; its cell is switched before each draw, 0 for the current
        // page and 1 for the others.
        sprite_->SetGridCell(2, 1, i == currentPage_ ? 0 : 1);
        sprite_->DrawAt(first + static_cast<float>(i) * w, anchor.y, 0.0f, 1.0f, 1.0f);
    }
}

// ------------------------------------------------------------ KCGUI_PageNumber

namespace {

// The caller owns the button. pugixml gives empty strings for absent attributes, so even an empty
// node produces a button.
KC_GUI_BUTTON5* ButtonFromXml(const pugi::xml_node& element, const KS_TRANSFORM3* parent)
{
    auto* button = new KC_GUI_BUTTON5(StringToInt(element.attribute("ID").value()),
                                      element.attribute("TEXTURE").value());
    if (pugi::xml_node transform = element.child("TRANSFORM"))
        button->GetTransform()->Parse(transform.child_value());
    button->GetTransform()->parent = parent;
    return button;
}

bool StartsTrue(const char* text)
{
    // Only the first character counts, the same rule as pugixml's as_bool: "true", "Yes" and "1"
    // are true, "on" and an empty text are false.
    return *text == '1' || *text == 't' || *text == 'T' || *text == 'y' || *text == 'Y';
}

} // namespace

KCGUI_PageNumber::KCGUI_PageNumber(const pugi::xml_node& element)
    : KC_GUI_OBJECT(StringToInt(element.attribute("ID").value()))
{
    indicator_.SetTextureName(element.attribute("FILE").value());
    indicator_.SetParentTransform(transform_);
    if (pugi::xml_attribute dots = element.attribute("DRAW_PAGINATION"))
        drawDots_ = StartsTrue(dots.value()) ? 1 : 0;
    pugi::xml_node buttons = element.child("BUTTONS");
    pugi::xml_node first = buttons.first_child();
    // Skips nodes that aren't elements, such as comments. Null pugixml nodes can be queried, so a
    // missing BUTTONS element just ends both loops at once.
    while (first && first.type() != pugi::node_element)
        first = first.next_sibling();
    pugi::xml_node second = first.next_sibling();
    while (second && second.type() != pugi::node_element)
        second = second.next_sibling();
    // Both pointers are set even when elements are missing, which is why the other methods use
    // them unchecked.
    previous_ = ButtonFromXml(first, transform_);
    next_ = ButtonFromXml(second, transform_);
}

KCGUI_PageNumber::~KCGUI_PageNumber()
{
    delete next_;
    delete previous_;
}

void KCGUI_PageNumber::SetPageCount(int32_t count)
{
    indicator_.SetPageCount(count);
    UpdateButtons();
}

void KCGUI_PageNumber::SetCurrentPage(int32_t index)
{
    // An index out of range is ignored by the indicator. The page-change function is not called
    // from here, only after clicks.
    indicator_.SetCurrentPage(index);
    UpdateButtons();
}

void KCGUI_PageNumber::SetPageChangeCallback(uintptr_t user, PageChangeFunction function)
{
    // The user value is handed back unchanged on each call; a null function turns the notice off.
    callbackUser_ = user;
    callback_ = function;
}

void KCGUI_PageNumber::UpdateButtons()
{
    // With 5 pages, page 0 disables the previous button and page 4 the next one; with a single
    // page both are disabled. Changes made directly through GetIndicator don't pass through here.
    const int32_t current = indicator_.GetCurrentPage();
    if (current == indicator_.GetPageCount() - 1)
        next_->SetStateDisabled();
    else
        next_->SetStateNormal();
    if (current == 0)
        previous_->SetStateDisabled();
    else
        previous_->SetStateNormal();
    previous_->DispatchMouseMove();
    next_->DispatchMouseMove();
}

KS_GUI_EVENT* KCGUI_PageNumber::OwnRecordFor(const KS_GUI_EVENT* answer)
{
    if (!answer)
        return nullptr;
    // The button's own event is hidden: the caller learns from a non-null result that something
    // answered, but not what.
    event_.type = kGuiEventNone;
    return &event_;
}

KS_GUI_EVENT* KCGUI_PageNumber::Update()
{
    KS_GUI_EVENT* answer = previous_->DispatchUpdate();
    if (!answer)
        answer = next_->DispatchUpdate();
    return OwnRecordFor(answer);
}

KS_GUI_EVENT* KCGUI_PageNumber::OnMouseDown()
{
    KS_GUI_EVENT* answer = previous_->DispatchMouseDown();
    if (!answer)
        answer = next_->DispatchMouseDown();
    return OwnRecordFor(answer);
}

KS_GUI_EVENT* KCGUI_PageNumber::OnMouseMove()
{
    KS_GUI_EVENT* answer = previous_->DispatchMouseMove();
    if (!answer)
        answer = next_->DispatchMouseMove();
    return OwnRecordFor(answer);
}

KS_GUI_EVENT* KCGUI_PageNumber::OnMouseUp()
{
    // Unlike the other handlers, this one reacts to clicks only. Any other answer from the
    // previous button is dropped and the next button is asked.
    const KS_GUI_EVENT* answer = previous_->DispatchMouseUp();
    if (answer && answer->type == kGuiEventClick) {
        indicator_.PrevPage();
    } else {
        answer = next_->DispatchMouseUp();
        if (!answer || answer->type != kGuiEventClick)
            return nullptr;
        indicator_.NextPage();
    }
    // The page and the buttons are up to date before the callback runs, so it can read the new
    // page with GetCurrentPage. The control is still used afterwards, so the callback must not
    // delete it.
    UpdateButtons();
    if (callback_)
        callback_(callbackUser_);
    event_.type = kGuiEventNone;
    return &event_;
}

void KCGUI_PageNumber::Draw()
{
    if (!visible_)
        return;
    if (drawDots_)
        indicator_.Draw();
    previous_->DrawTree();
    next_->DrawTree();
}

void KCGUI_PageNumber::RestoreResources()
{
    indicator_.RestoreTexture();
    previous_->RestoreResourcesTree();
    next_->RestoreResourcesTree();
}

void KCGUI_PageNumber::ReleaseResources()
{
    indicator_.ReleaseTexture();
    previous_->ReleaseResourcesTree();
    next_->ReleaseResourcesTree();
}

void KCGUI_PageNumber::SetAlpha(float alpha)
{
    // Reaches the two buttons only; the dots keep their alpha.
    previous_->SetAlpha(alpha);
    next_->SetAlpha(alpha);
}

} // namespace KEL
