#pragma once
// Which page of a paged list is on screen: KC_PAGE_INDICATOR draws one dot
// per page in a row (a 2 x 1 texture: the current page's dot, the others'),
// and KCGUI_PageNumber, a control, adds a previous and a next button that
// turn the page and tell the owner.
#include "engine/scene/gui/GuiObject.h"

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

class G_SPRITE;
class KC_GUI_BUTTON5;

class KC_PAGE_INDICATOR {
public:
    KC_PAGE_INDICATOR();
    explicit KC_PAGE_INDICATOR(const std::string& textureName);
    ~KC_PAGE_INDICATOR();
    KC_PAGE_INDICATOR(const KC_PAGE_INDICATOR&) = delete;
    KC_PAGE_INDICATOR& operator=(const KC_PAGE_INDICATOR&) = delete;

    void SetTextureName(const std::string& name);
    void SetPageCount(int32_t count) { pageCount_ = count; }
    int32_t GetPageCount() const { return pageCount_; }
    int32_t GetCurrentPage() const { return currentPage_; }
    // Taken only when 0 <= index < page count.
    void SetCurrentPage(int32_t index);
    // Only while the result stays a page.
    void NextPage();
    void PrevPage();
    void SetParentTransform(const KS_TRANSFORM3* parent) { transform_.parent = parent; }
    void SetPosition(float x, float y) { transform_.SetPosition(x, y, 0.0f); }
    KS_TRANSFORM3& GetTransform() { return transform_; }

    // Each dot one half of the texture, anchored at its left edge's middle.
    void RestoreTexture();
    void ReleaseTexture();
    // Nothing for fewer than two pages; the row is centred on the anchor's
    // world position in whole dots.
    void Draw();

    G_SPRITE* GetSprite() const { return sprite_; }

private:
    G_SPRITE* sprite_;
    KS_TRANSFORM3 transform_;
    int32_t pageCount_ = 0;
    int32_t currentPage_ = 0;
};

class KCGUI_PageNumber : public KC_GUI_OBJECT {
public:
    using PageChangeFunction = void (*)(uintptr_t user);

    // ID, FILE (the dots), DRAW_PAGINATION (true when absent), and BUTTONS,
    // whose first two elements are the previous and the next button (each
    // TEXTURE, ID and a TRANSFORM child).
    explicit KCGUI_PageNumber(const pugi::xml_node& element);
    // Deletes the next button, the previous button and the dots.
    ~KCGUI_PageNumber() override;

    // The buttons' answers: the previous one first, the next one when it
    // answered nothing. Any answer comes back as this control's own record
    // with type 0.
    KS_GUI_EVENT* Update() override;
    KS_GUI_EVENT* OnMouseDown() override;
    KS_GUI_EVENT* OnMouseMove() override;
    // A click on either button turns the page, updates the buttons and
    // calls the page-change function.
    KS_GUI_EVENT* OnMouseUp() override;
    // Only when visible: the dots (when drawn), then both buttons' trees.
    void Draw() override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    void SetPageCount(int32_t count);
    void SetCurrentPage(int32_t index);
    int32_t GetCurrentPage() const { return indicator_.GetCurrentPage(); }
    int32_t GetPageCount() const { return indicator_.GetPageCount(); }
    // Called after every click on either button.
    void SetPageChangeCallback(uintptr_t user, PageChangeFunction function);

    bool DrawsDots() const { return drawDots_ != 0; }
    KC_PAGE_INDICATOR& GetIndicator() { return indicator_; }
    KC_GUI_BUTTON5* GetPreviousButton() const { return previous_; }
    KC_GUI_BUTTON5* GetNextButton() const { return next_; }

private:
    // Disabled look on the first (previous) and last (next) page, then each
    // button's hover brought up to date.
    void UpdateButtons();
    KS_GUI_EVENT* OwnRecordFor(const KS_GUI_EVENT* answer);

    uint8_t drawDots_ = 1;
    KC_PAGE_INDICATOR indicator_;
    KC_GUI_BUTTON5* previous_ = nullptr;
    KC_GUI_BUTTON5* next_ = nullptr;
    uintptr_t callbackUser_ = 0;
    PageChangeFunction callback_ = nullptr;
};

} // namespace KEL
