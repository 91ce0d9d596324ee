/*
 * Prepares quads to show one cell of the shared card texture. SetTexture works out the cell size
 * once, and ApplyFrame reuses it for each quad.
 */
#include "game/play/cards/CardSheet.h"

#include "engine/foundation/render/Renderer.h"
#include "engine/scene/objects/Mesh.h"

namespace {
// Hot-spot code of the centre.
constexpr int32_t kCentre = 4;
} // namespace

void gcCardSheet::SetTexture(KEL::KCTexture* texture)
{
    if (texture == texture_)
        return;
    texture_ = texture;
    if (!texture) {
        cellSize_ = {0.0f, 0.0f};
        return;
    }
    // Whole-pixel division drops the remainder: a texture 1000 wide gives cells 76 wide.
    cellSize_ = {static_cast<float>(texture->GetWidth() / kColumns),
                 static_cast<float>(texture->GetHeight() / kRows)};
}

void gcCardSheet::ApplyFrame(KEL::KC_QUAD& quad, int32_t frame, KEL::KS_TRANSFORM3* transform) const
{
    KEL::KCTexture* texture = texture_;
    if (!texture && KEL::gRenderer)
        texture = KEL::gRenderer->GetDefaultTexture();
    // With no texture at all the quad must still get its transform, which SetTexture would have
    // passed on.
    if (texture)
        quad.SetTexture(texture, transform);
    else
        quad.transform = transform;
    quad.SetGridFrame(kColumns, kRows, frame, false);
    quad.SetSize(cellSize_);
    quad.SetHotSpot(kCentre, 0.0f, 0.0f);
}
