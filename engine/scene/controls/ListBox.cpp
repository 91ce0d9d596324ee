/*
 * Keeps a list of text rows and shows them over a child panel, each drawn row with an optional
 * image behind it and the selected one over a highlight. Nothing but the panel is drawn until
 * RestoreResources has found the font document and the highlight texture; CreateResources then
 * makes the font, quads and hit area once, and later restores only rebind textures. Mouse moves
 * set focused_, which both the click and the arrow keys depend on, so OnMouseMove has to run
 * before them. rowHeight_ links clicks to drawing: OnMouseDown divides by it and Draw multiplies
 * by it.
 */
#include "engine/scene/controls/ListBox.h"

#include "engine/foundation/core/HotSpot.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/controls/Panel.h"
#include "engine/scene/gui/HitArea.h"
#include "engine/scene/objects/Mesh.h"
#include "engine/scene/text/BitmapFont.h"

#include <pugixml.hpp>

#include <algorithm>

namespace KEL {

namespace {
constexpr int32_t kFontCapacity = 600;
constexpr int32_t kUnlimitedDrawCount = 99999;
constexpr int kUpArrow = 38;
constexpr int kDownArrow = 40;
} // namespace

// The panel is created here but has no size until its texture is loaded. It hangs on the list's
// transform and can't be dragged, so it moves only with the list.
KC_GUI_LISTBOX::KC_GUI_LISTBOX(int32_t id, const std::string& highlightTextureName,
                               const std::string& panelTextureName, const std::string& sliderTextureName,
                               const std::string& fontTextureName, const std::string& fontName,
                               float sliderButtonDistance)
    : KC_GUI_OBJECT(id), highlightTextureName_(highlightTextureName), fontTextureName_(fontTextureName),
      sliderTextureName_(sliderTextureName), panelTextureName_(panelTextureName), fontName_(fontName),
      panel_(new KC_GUI_PANEL(1, panelTextureName)), sliderButtonDistance_(sliderButtonDistance)
{
    typeCode_ = kGuiTypeListBox;
    panel_->SetMovable(false);
    panel_->GetTransform()->parent = transform_;
}

KC_GUI_LISTBOX::~KC_GUI_LISTBOX()
{
    // Has to come before the deletes, because it reaches the textures through the quads, the font
    // and the panel.
    ReleaseResources();
    delete hitArea_;
    delete highlight_;
    delete rowQuad_;
    delete panel_;
    delete font_;
}

void KC_GUI_LISTBOX::AddRow(const std::wstring& text)
{
    // Both sides are compared as unsigned, so the initial maxRows_ of -1 becomes 4294967295 and
    // sets no practical limit. A row over the limit is dropped without notice.
    if (static_cast<uint32_t>(rows_.size()) < static_cast<uint32_t>(maxRows_))
        rows_.push_back(text);
}

void KC_GUI_LISTBOX::AddRowUtf8(const std::string& text)
{
    AddRow(Utf8ToWide(text));
}

void KC_GUI_LISTBOX::Clear()
{
    rows_.clear();
    // A new list starts with selection_ 0, so its first row is selected as soon as it is added;
    // after Clear nothing is selected until a click, a key or a setter changes it.
    selection_ = -1;
}

std::wstring KC_GUI_LISTBOX::GetRowText(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= rows_.size())
        return {};
    return rows_[static_cast<size_t>(index)];
}

const std::wstring* KC_GUI_LISTBOX::GetSelectedText() const
{
    if (selection_ < 0 || static_cast<size_t>(selection_) >= rows_.size())
        return nullptr;
    // Points into rows_, so adding rows or calling Clear can leave the pointer dangling. Copy the
    // text if it has to last.
    return &rows_[static_cast<size_t>(selection_)];
}

void KC_GUI_LISTBOX::SelectRowByText(const std::wstring& text)
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i] == text)
            selection_ = static_cast<int32_t>(i);
    }
}

// Rows are at least one pixel high, so a click never divides by zero.
void KC_GUI_LISTBOX::SetRowHeight(float height)
{
    rowHeight_ = std::max(1, Controls::IntegerPart(height));
}

void KC_GUI_LISTBOX::SetVisibleCount(int32_t count)
{
    // The panel's height is known only once it is created; before that just the count is kept, and
    // CreateResources does the same division later. A panel 200 high with 4 rows gives rows of 50.
    visibleRows_ = std::max(1, count);
    if (panel_->IsCreated())
        SetRowHeight(panel_->GetPanelHeight() / static_cast<float>(visibleRows_));
}

void KC_GUI_LISTBOX::SetRowTexture(const std::string& name, int32_t drawCount)
{
    // Stores the name only; the texture is fetched in RestoreResources. An empty name means no row
    // image.
    rowTextureName_ = name;
    visibleRows_ = drawCount == 0 ? kUnlimitedDrawCount : std::max(1, drawCount);
}

void KC_GUI_LISTBOX::SetFontColor(uint32_t argb)
{
    // Overwrites the selected colour too, so SetSelectedColor has to be called after this to give
    // the selected row its own colour.
    textColor_ = argb;
    selectedColor_ = argb;
    if (font_)
        font_->SetColor(argb);
}

void KC_GUI_LISTBOX::SetSize(int32_t width, int32_t height)
{
    // The hit area exists exactly when created_ is set, so it needs no null check below. A size
    // given earlier is ignored.
    if (!created_)
        return;
    hitArea_->SetWidth(static_cast<float>(width));
    hitArea_->SetHeight(static_cast<float>(height));
    // Integer division: 200 over 3 rows gives 66, and 200 over 99999 rows gives 0, which is raised
    // to 1 because OnMouseDown divides by this value.
    rowHeight_ = std::max(1, height / visibleRows_);
    panel_->SetSize(width, height);
    if (!font_)
        return;
    // The quads take the full width but the font's line height, not the row height, so the
    // highlight can be lower than its row.
    const float lineHeight = static_cast<float>(font_->GetLineHeight());
    for (KC_QUAD* quad : {highlight_, rowQuad_}) {
        if (!quad)
            continue;
        quad->SetSizeWH(static_cast<float>(width), lineHeight);
        quad->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    }
}

KS_GUI_EVENT* KC_GUI_LISTBOX::OnMouseMove()
{
    focused_ = hitArea_ && hitArea_->Contains(mouseX_, mouseY_) ? 1 : 0;
    return nullptr;
}

KS_GUI_EVENT* KC_GUI_LISTBOX::OnMouseDown()
{
    event_.type = kGuiEventNone;
    if (!focused_ || !Controls::LeftPressed() || !hitArea_ || !hitArea_->Contains(mouseX_, mouseY_))
        return nullptr;
    // The transform marks the middle of the panel, so half the height is taken off to reach the
    // top edge. With the middle at y 300, height 200 and rows of 50, the top is 200 and a click at
    // 320 gives 120 / 50, row 2.
    const float top = transform_->GetWorld().position.y - panel_->GetPanelHeight() / 2.0f;
    int32_t row = Controls::IntegerPart((mouseY_ - top) / static_cast<float>(rowHeight_));
    // A negative row turns into a huge unsigned value, so it too ends up on the last row, like a
    // click below the text. With no rows the result is -1, no selection, yet the press is still
    // reported.
    if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(rows_.size()))
        row = static_cast<int32_t>(rows_.size()) - 1;
    selection_ = row;
    event_.type = kGuiEventPress;
    return &event_;
}

KS_GUI_EVENT* KC_GUI_LISTBOX::OnMouseUp()
{
    if (!focused_ || !gInput)
        return nullptr;
    // -1 for an empty list, which keeps the down arrow from selecting anything. From no selection
    // (-1) the down arrow goes to row 0. Key moves return no event, so the owner has to read
    // GetSelection.
    const int32_t last = static_cast<int32_t>(rows_.size()) - 1;
    if (gInput->IsReleased(kDownArrow) && selection_ < last)
        ++selection_;
    if (gInput->IsReleased(kUpArrow) && selection_ > 0)
        --selection_;
    return nullptr;
}

void KC_GUI_LISTBOX::Draw()
{
    if (!visible_)
        return;
    panel_->Draw();
    if (!created_)
        return;
    const KS_VEC2f panelPosition = panel_->GetTransform()->GetWorld().GetPositionXY();
    const float width = panel_->GetPanelWidth();
    const float height = panel_->GetPanelHeight();
    const int32_t halfRow = rowHeight_ / 2;
    float x0 = 0.0f;
    float y0 = 0.0f;
    if (font_) {
        // Text starts a twentieth of the width in from the left edge: width 200 around x 100 gives
        // 100 - (100 - 10) = 10.
        x0 = panelPosition.x - (width / 2.0f - width / static_cast<float>(textLeftDivisor_));
        // Centres a text line in the first row. With the middle at y 300, height 200, rows of 50
        // and a line height of 16, y0 is 300 - (100 - 25 + 8) = 217, so the line spans 217 to 233
        // around the row's middle, 225.
        y0 = panelPosition.y - (height / 2.0f - static_cast<float>(halfRow) +
                                static_cast<float>(font_->GetLineHeight() / 2));
    }
    const size_t count = std::min(rows_.size(), static_cast<size_t>(visibleRows_));
    for (size_t i = 0; i < count; ++i) {
        const float top = static_cast<float>(i) * static_cast<float>(rowHeight_);
        // Relative to the list's middle, since the quads are children of its transform; the text
        // below uses world coordinates instead. Row 1 of height 50 in a panel of 200 lies at 50 -
        // 100 + 25 = -25.
        const float centre = top - height / 2.0f + static_cast<float>(halfRow);
        if (rowQuad_) {
            rowQuad_->transform->SetPosition(0.0f, centre, 0.0f);
            rowQuad_->DrawWorld();
        }
        uint32_t color = textColor_;
        if (static_cast<int32_t>(i) == selection_ && highlight_) {
            highlight_->transform->SetPosition(0.0f, centre, 0.0f);
            highlight_->DrawWorld();
            color = selectedColor_;
        }
        if (!font_)
            continue;
        // The font is shared by all rows, so the colour is set again for each one; otherwise rows
        // after the selected one would keep its colour.
        font_->SetColor(color);
        const float x = static_cast<float>(leftMargin_) + static_cast<float>(Controls::IntegerPart(x0));
        const float y = static_cast<float>(Controls::IntegerPart(top + y0)) + static_cast<float>(upperMargin_);
        font_->DrawText(x, y, rows_[i]);
    }
}

void KC_GUI_LISTBOX::RestoreResources()
{
    // The panel goes first because CreateResources takes the row height and the hit area from its
    // size.
    panel_->RestoreResourcesTree();
    if (created_) {
        if (highlight_)
            Controls::Rebind(*highlight_, highlightTextureName_);
        if (rowQuad_)
            Controls::Rebind(*rowQuad_, rowTextureName_);
        if (font_)
            Controls::Rebind(font_->GetGlyphQuad(), fontTextureName_);
        return;
    }
    KCTexture* highlightTexture = Controls::GetTexture(highlightTextureName_);
    KCTexture* rowTexture = rowTextureName_.empty() ? nullptr : Controls::GetTexture(rowTextureName_);
    KCTexture* fontTexture = Controls::GetTexture(fontTextureName_);
    pugi::xml_document* document = gResourceRepository ? gResourceRepository->GetXml(fontName_) : nullptr;
    // The row image is optional and its absence doesn't stop creation. After a failure created_
    // stays 0, so the next restore tries everything again.
    if (!document || !highlightTexture) {
        // Without its font the list shows its panel only; what it took goes
        // back, so nothing stays counted.
        Controls::GiveBack(highlightTexture);
        Controls::GiveBack(rowTexture);
        Controls::GiveBack(fontTexture);
        if (document)
            gResourceRepository->Release(document);
        return;
    }
    CreateResources(highlightTexture, rowTexture, document->child("font"), fontTexture);
    // The font element lives inside the document, so the document is released only after the font
    // has been built from it.
    gResourceRepository->Release(document);
}

KC_QUAD* KC_GUI_LISTBOX::MakeRowQuad(KCTexture* texture)
{
    auto* quad = new KC_QUAD(texture, nullptr);
    // Each quad has its own transform under the list's, which lets Draw move one quad from row to
    // row.
    quad->transform->parent = transform_;
    quad->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    return quad;
}

void KC_GUI_LISTBOX::CreateResources(KCTexture* highlightTexture, KCTexture* rowTexture,
                                     const pugi::xml_node& fontElement, KCTexture* fontTexture)
{
    created_ = 1;
    // The panel's share is set first and then replaced by the row image's height, if there is one.
    SetRowHeight(panel_->GetPanelHeight() / static_cast<float>(visibleRows_));
    font_ = new KC_BITMAP_FONT(fontElement, fontTexture, kFontCapacity);
    font_->SetColor(textColor_);
    if (!rowQuad_ && !rowTextureName_.empty() && rowTexture) {
        rowQuad_ = MakeRowQuad(rowTexture);
        SetRowHeight(rowQuad_->GetHeight());
    }
    highlight_ = MakeRowQuad(highlightTexture);
    hitArea_ = new KC_HIT_AREA(KC_HIT_AREA::kRectangle, panel_->GetTransform(), panel_->GetPanelWidth(),
                               panel_->GetPanelHeight());
}

void KC_GUI_LISTBOX::ReleaseResources()
{
    // Only textures are let go. The objects and created_ stay, so RestoreResources can rebind them
    // without building anything again.
    if (highlight_)
        Controls::Unbind(*highlight_);
    if (rowQuad_)
        Controls::Unbind(*rowQuad_);
    if (font_)
        Controls::Unbind(font_->GetGlyphQuad());
    panel_->ReleaseResourcesTree();
}

void KC_GUI_LISTBOX::SetAlpha(float alpha)
{
    if (rowQuad_)
        rowQuad_->SetAlpha(alpha);
    if (highlight_)
        highlight_->SetAlpha(alpha);
    if (font_)
        font_->SetAlpha(alpha);
    panel_->SetAlphaTree(alpha);
}

} // namespace KEL
