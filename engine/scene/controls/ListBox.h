#pragma once
// A list of text rows over a panel whose height is divided into rows; the
// first rows are drawn (no scrolling), the selected one over a highlight.
// It is focused while the mouse is over it; a left click picks a row (7)
// and the up and down arrows move the selection.
#include "engine/scene/gui/GuiObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEL {

class KC_BITMAP_FONT;
class KC_GUI_PANEL;
class KC_QUAD;
struct KC_HIT_AREA;

class KC_GUI_LISTBOX : public KC_GUI_OBJECT {
public:
    KC_GUI_LISTBOX(int32_t id, const std::string& highlightTextureName, const std::string& panelTextureName,
                   const std::string& sliderTextureName, const std::string& fontTextureName,
                   const std::string& fontName, float sliderButtonDistance);
    // Gives back held textures; deletes the hit area, the quads, the panel,
    // the font and the rows.
    ~KC_GUI_LISTBOX() override;

    // Appended while the row count is below the maximum.
    void AddRow(const std::wstring& text);
    void AddRowUtf8(const std::string& text);
    // No rows, no selection.
    void Clear();
    // Empty for an index that is not a row.
    std::wstring GetRowText(int32_t index) const;
    // Null without a valid selection.
    const std::wstring* GetSelectedText() const;
    // The last row with this text becomes the selection; none leaves it.
    void SelectRowByText(const std::wstring& text);
    int32_t GetSelection() const { return selection_; }
    void SetSelection(int32_t row) { selection_ = row; }
    size_t GetRowCount() const { return rows_.size(); }

    // At least 1; the row height follows the panel's height.
    void SetVisibleCount(int32_t count);
    int32_t GetVisibleCount() const { return visibleRows_; }
    // An image behind every drawn row; its height is the row height. A
    // count of 0 draws 99999 rows.
    void SetRowTexture(const std::string& name, int32_t drawCount);
    // The text colour of all rows, the selected one's too.
    void SetFontColor(uint32_t argb);
    void SetSelectedColor(uint32_t argb) { selectedColor_ = argb; }
    uint32_t GetFontColor() const { return textColor_; }
    uint32_t GetSelectedColor() const { return selectedColor_; }
    void SetLeftMargin(int32_t margin) { leftMargin_ = margin; }
    void SetUpperMargin(int32_t margin) { upperMargin_ = margin; }
    // Most rows later additions may make (compared as unsigned; -1 none).
    void SetMaxRows(uint32_t count) { maxRows_ = static_cast<int32_t>(count); }
    int32_t GetRowHeight() const { return rowHeight_; }
    int32_t GetLeftMargin() const { return leftMargin_; }
    int32_t GetUpperMargin() const { return upperMargin_; }
    int32_t GetMaxRows() const { return maxRows_; }
    float GetSliderButtonDistance() const { return sliderButtonDistance_; }
    const std::string& GetSliderTextureName() const { return sliderTextureName_; }

    // Only when visible: the panel; once made also the rows.
    void Draw() override;
    KS_GUI_EVENT* OnMouseUp() override;
    KS_GUI_EVENT* OnMouseDown() override;
    KS_GUI_EVENT* OnMouseMove() override;
    // Once made: the hit area, the row height, the panel and the quads.
    void SetSize(int32_t width, int32_t height) override;
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    KC_GUI_PANEL* GetPanel() const { return panel_; }
    KC_BITMAP_FONT* GetFont() const { return font_; }
    KC_QUAD* GetHighlight() const { return highlight_; }
    KC_QUAD* GetRowQuad() const { return rowQuad_; }
    bool IsCreated() const { return created_ != 0; }

private:
    void CreateResources(KCTexture* highlightTexture, KCTexture* rowTexture, const pugi::xml_node& fontElement,
                         KCTexture* fontTexture);
    void SetRowHeight(float height);
    KC_QUAD* MakeRowQuad(KCTexture* texture);

    std::string rowTextureName_;
    std::string highlightTextureName_;
    std::string fontTextureName_;
    std::string sliderTextureName_;
    std::string panelTextureName_;
    std::string fontName_;
    KC_HIT_AREA* hitArea_ = nullptr;
    uint8_t created_ = 0;
    int32_t maxRows_ = -1;
    int32_t visibleRows_ = 3;
    int32_t selection_ = 0;
    int32_t textLeftDivisor_ = 20;
    int32_t rowHeight_ = 1;
    KC_GUI_PANEL* panel_;
    KC_BITMAP_FONT* font_ = nullptr;
    uint32_t textColor_ = 0xFF000000;
    uint32_t selectedColor_ = 0xFF000000;
    KC_QUAD* highlight_ = nullptr;
    KC_QUAD* rowQuad_ = nullptr;
    float sliderButtonDistance_;
    std::vector<std::wstring> rows_;
    int32_t leftMargin_ = 0;
    int32_t upperMargin_ = 0;
};

} // namespace KEL
