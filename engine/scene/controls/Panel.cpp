/*
 * Provides a mouse-aware base for panels and two panels drawn from textures, one as a single quad
 * and one as nine pieces that keep their corners unscaled. The base turns mouse moves, presses and
 * releases into enter, leave, drag, press and click events and runs the matching callbacks; it
 * relies on the hit area that the derived panels make when their textures first load. Until
 * RestoreResources succeeds a panel neither draws nor reacts to the mouse. Releasing resources
 * unbinds textures but keeps the quads, so a later restore only rebinds them.
 */
#include "engine/scene/controls/Panel.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/core/HotSpot.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/gui/HitArea.h"
#include "engine/scene/objects/Mesh.h"

#include <algorithm>

namespace KEL {

// ------------------------------------------------------------ KC_GUI_PANEL_INPUT

KC_GUI_PANEL_INPUT::KC_GUI_PANEL_INPUT(int32_t id, bool movable)
    : KC_GUI_OBJECT(id), movable_(movable ? 1 : 0)
{
}

// The hit area, the grab hook and the four callbacks belong to the panel, so each callback object
// may be given to one panel only.
KC_GUI_PANEL_INPUT::~KC_GUI_PANEL_INPUT()
{
    delete hitArea_;
    delete grabHook_;
    delete onEnter_;
    delete onLeave_;
    delete onPress_;
    delete onClick_;
}

void KC_GUI_PANEL_INPUT::SetGrabHook(KCCallback* hook)
{
    // Setting the same hook again must not delete it, or grabHook_ would point to freed memory. A
    // null hook removes the current one.
    if (hook == grabHook_)
        return;
    delete grabHook_;
    grabHook_ = hook;
}

KS_GUI_EVENT* KC_GUI_PANEL_INPUT::OnMouseMove()
{
    event_.type = kGuiEventNone;
    if (hitArea_) {
        const bool inside = hitArea_->Contains(mouseX_, mouseY_);
        // hovered_ changes only on crossing the edge, so enter and leave are each reported once
        // per crossing, not on each move.
        if (inside && !hovered_) {
            KCCallback::Invoke(onEnter_);
            event_.type = kGuiEventEnter;
            hovered_ = 1;
        } else if (!inside && hovered_) {
            KCCallback::Invoke(onLeave_);
            event_.type = kGuiEventLeave;
            hovered_ = 0;
        }
    }
    // A drag replaces an enter or leave event from the same move, though that event's callback has
    // already run. The hook is called after the move, so it sees the new position.
    if (dragging_ && movable_) {
        SetPosition(mouseX_ - static_cast<float>(grabX_), mouseY_ - static_cast<float>(grabY_), 0.0f);
        Controls::Invoke(grabHook_, this);
        event_.type = kGuiEventDrag;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_PANEL_INPUT::OnMouseDown()
{
    event_.type = kGuiEventNone;
    if (Controls::LeftPressed()) {
        // Uses the hover state from the last OnMouseMove rather than testing the position again. A
        // press outside takes the focus away.
        if (hovered_) {
            // Remembers where the panel was grabbed, so it doesn't jump to the pointer. At x 100,
            // a press at 130 stores 30; moving the mouse to 150 then puts the panel at 120.
            grabX_ = Controls::IntegerPart(mouseX_ - transform_->position.x);
            grabY_ = Controls::IntegerPart(mouseY_ - transform_->position.y);
            // Set for fixed panels too; movable_ is checked in OnMouseMove.
            dragging_ = 1;
            focused_ = 1;
            KCCallback::Invoke(onPress_);
            event_.type = kGuiEventPress;
        } else {
            focused_ = 0;
        }
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

KS_GUI_EVENT* KC_GUI_PANEL_INPUT::OnMouseUp()
{
    event_.type = kGuiEventNone;
    if (Controls::LeftReleased()) {
        // Dragging ends wherever the button is released, but a click also needs the pointer over
        // the panel and the focus from an earlier press. A drag released over the panel therefore
        // counts as a click as well.
        dragging_ = 0;
        if (hovered_ && focused_) {
            KCCallback::Invoke(onClick_);
            event_.type = kGuiEventClick;
        }
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

// ------------------------------------------------------------ KC_GUI_PANEL

KC_GUI_PANEL::KC_GUI_PANEL(int32_t id, const std::string& textureName)
    : KC_GUI_PANEL_INPUT(id, true), textureName_(textureName)
{
    typeCode_ = kGuiTypePanel;
}

KC_GUI_PANEL::~KC_GUI_PANEL()
{
    // The texture is unbound before its quad is deleted; the hit area is left to the base
    // destructor.
    if (quad_)
        Controls::Unbind(*quad_);
    delete quad_;
}

void KC_GUI_PANEL::SetSize(int32_t width, int32_t height)
{
    // CreateQuad replaces these values with the quad's own size, so a size lasts only if it is set
    // after the panel has been created.
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    if (quad_) {
        quad_->SetSizeWH(width_, height_);
        quad_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    }
    if (hitArea_) {
        hitArea_->SetWidth(width_);
        hitArea_->SetHeight(height_);
    }
}

void KC_GUI_PANEL::RestoreResources()
{
    // The quad is made on the first successful restore and only rebound later. The alpha is
    // applied at the end so that a quad just made gets it too.
    if (created_ && quad_)
        Controls::Rebind(*quad_, textureName_);
    else if (!created_)
        CreateQuad(Controls::GetTexture(textureName_));
    SetAlpha(alpha_);
}

void KC_GUI_PANEL::CreateQuad(KCTexture* texture)
{
    // created_ stays 0 without a texture, so the next restore tries again.
    if (!texture)
        return;
    created_ = 1;
    quad_ = new KC_QUAD(texture, transform_);
    quad_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    width_ = quad_->GetWidth();
    height_ = quad_->GetHeight();
    hitArea_ = new KC_HIT_AREA(KC_HIT_AREA::kRectangle, transform_, width_, height_);
}

void KC_GUI_PANEL::ReleaseResources()
{
    if (quad_)
        Controls::Unbind(*quad_);
}

void KC_GUI_PANEL::Draw()
{
    if (quad_ && visible_)
        quad_->DrawWorld();
}

void KC_GUI_PANEL::SetAlpha(float alpha)
{
    if (quad_)
        quad_->SetAlpha(alpha);
}

// ------------------------------------------------------------ KC_GUI_PANEL9

KC_GUI_PANEL9::KC_GUI_PANEL9(int32_t id, const Names& textureNames)
    : KC_GUI_PANEL_INPUT(id, false), names_(textureNames)
{
    typeCode_ = kGuiTypePanel9;
}

KC_GUI_PANEL9::~KC_GUI_PANEL9()
{
    for (KC_QUAD* piece : pieces_) {
        if (piece)
            Controls::Unbind(*piece);
        delete piece;
    }
}

void KC_GUI_PANEL9::SetSize(int32_t width, int32_t height)
{
    // Never narrower than two corners: with corners 16 wide, a width of 20 becomes 32 and the
    // centre shrinks to 0. Before the pieces exist Layout does nothing, but the size is kept for
    // CreateResources.
    width_ = std::max(minWidth_, static_cast<float>(width));
    height_ = std::max(minHeight_, static_cast<float>(height));
    Layout();
    if (hitArea_) {
        hitArea_->SetWidth(width_);
        hitArea_->SetHeight(height_);
    }
}

void KC_GUI_PANEL9::RestoreResources()
{
    if (created_) {
        for (int i = 0; i < kPieceCount; ++i)
            Controls::Rebind(*pieces_[static_cast<size_t>(i)], names_[static_cast<size_t>(i)]);
    } else {
        std::array<KCTexture*, kPieceCount> textures{};
        // All nine textures are fetched before any piece is made, because CreateResources builds
        // either the whole set or nothing.
        for (int i = 0; i < kPieceCount; ++i)
            textures[static_cast<size_t>(i)] = Controls::GetTexture(names_[static_cast<size_t>(i)]);
        CreateResources(textures);
    }
    SetAlpha(alpha_);
}

void KC_GUI_PANEL9::CreateResources(const std::array<KCTexture*, kPieceCount>& textures)
{
    for (KCTexture* texture : textures) {
        if (!texture)
            return; // no renderer: nothing to make pieces from
    }
    created_ = 1;
    for (size_t i = 0; i < pieces_.size(); ++i)
        pieces_[i] = new KC_QUAD(textures[i], nullptr);
    // In the piece names the first digit is the row and the second the column. The top and bottom
    // edges repeat their texture across, the side edges down, and the centre both ways; corners
    // don't repeat.
    pieces_[k12]->renderFlags |= RenderFlag::kWrapU;
    pieces_[k32]->renderFlags |= RenderFlag::kWrapU;
    pieces_[k21]->renderFlags |= RenderFlag::kWrapV;
    pieces_[k23]->renderFlags |= RenderFlag::kWrapV;
    pieces_[k22]->renderFlags |= RenderFlag::kWrapU | RenderFlag::kWrapV;

    // Measured on the top corners for width and the left corners for height; k33 isn't consulted.
    minWidth_ = pieces_[k11]->GetWidth() + pieces_[k13]->GetWidth();
    minHeight_ = pieces_[k11]->GetHeight() + pieces_[k31]->GetHeight();
    // A size given before the pieces existed is held to the minimum too
    // (none given: the minimum), so the centre is never negative.
    width_ = std::max(minWidth_, width_);
    height_ = std::max(minHeight_, height_);
    hitArea_ = new KC_HIT_AREA(KC_HIT_AREA::kRectangle, transform_, width_, height_);
    // The pieces' own positions aren't set here; they are placed by their hot spots alone, so
    // moving the control moves all nine.
    for (KC_QUAD* piece : pieces_)
        piece->transform->parent = transform_;
    Layout();
}

void KC_GUI_PANEL9::Layout()
{
    if (!created_)
        return;
    // What remains between the corners: width 200 with corners 16 wide leaves 168.
    const float cw = width_ - pieces_[k11]->GetWidth() - pieces_[k13]->GetWidth();
    const float ch = height_ - pieces_[k11]->GetHeight() - pieces_[k31]->GetHeight();
    pieces_[k22]->SetSizeWH(cw, ch);
    pieces_[k12]->SetWidth(cw);
    pieces_[k32]->SetWidth(cw);
    pieces_[k21]->SetSizeWH(pieces_[k21]->GetWidth(), ch);
    pieces_[k23]->SetSizeWH(pieces_[k23]->GetWidth(), ch);
    // Texture coordinates are refitted after the five stretched pieces have their new sizes; the
    // corners keep both size and coordinates.
    for (Piece stretched : {k22, k12, k32, k21, k23})
        pieces_[stretched]->FitUVToTexture();
    PlacePieces(cw, ch);
}

// Each piece touches the centre, which is centred on the control.
void KC_GUI_PANEL9::PlacePieces(float cw, float ch)
{
    struct Placement {
        Piece piece;
        int32_t hotSpot;
        float dx;
        float dy;
    };
    const float hw = cw / 2.0f;
    const float hh = ch / 2.0f;
    // Hot spots count by rows from 0 at the top left to 8 at the bottom right, and each piece uses
    // the one facing the centre. For a centre of 168 by 68, k11 takes its bottom right corner with
    // offset (84, 34), which puts that corner 84 left of and 34 above the control's middle, on the
    // centre's top left corner.
    const Placement placements[] = {
        {k22, 4, 0.0f, 0.0f}, {k11, 8, hw, hh},   {k12, 7, 0.0f, hh}, {k13, 6, -hw, hh}, {k21, 5, hw, 0.0f},
        {k23, 3, -hw, 0.0f},  {k31, 2, hw, -hh}, {k32, 1, 0.0f, -hh}, {k33, 0, -hw, -hh},
    };
    for (const Placement& p : placements)
        pieces_[p.piece]->SetHotSpot(p.hotSpot, p.dx, p.dy);
}

void KC_GUI_PANEL9::ReleaseResources()
{
    // pieces_ holds null pointers until created_ is set, so this check protects the dereference
    // below; Draw and SetAlpha do the same.
    if (!created_)
        return;
    for (KC_QUAD* piece : pieces_)
        Controls::Unbind(*piece);
}

void KC_GUI_PANEL9::Draw()
{
    if (!created_ || !visible_)
        return;
    for (KC_QUAD* piece : pieces_)
        piece->DrawWorld();
}

void KC_GUI_PANEL9::SetAlpha(float alpha)
{
    if (!created_)
        return;
    // Before the pieces exist the call has no effect on them; RestoreResources applies alpha_ once
    // they are made.
    for (KC_QUAD* piece : pieces_)
        piece->SetAlpha(alpha);
}

} // namespace KEL
