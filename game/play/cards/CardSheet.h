#pragma once
// The one texture all cards draw from: a grid of 13 x 6 cells. Rows 0 to 3
// hold the face symbols of the four suits (the cell is the card's value),
// row 4 the card backs, row 5 the plain and special faces, the special
// back mark, the highlight, the joker and the bonus mark. The game owns
// one sheet and changes its texture and back when the player picks other
// card faces or another back.
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>

namespace KEL {
class KCTexture;
class KC_QUAD;
struct KS_TRANSFORM3;
} // namespace KEL

class gcCardSheet {
public:
    static constexpr int32_t kColumns = 13;
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kBackBase = 64;
    static constexpr int32_t kPlainFace = 65;
    static constexpr int32_t kSpecialFace = 66;
    static constexpr int32_t kSpecialBackMark = 67;
    static constexpr int32_t kHighlight = 68;
    static constexpr int32_t kJoker = 70;
    static constexpr int32_t kBonusMark = 71;

    gcCardSheet() = default;

    // Nothing when it is the current texture; otherwise the cell size
    // becomes (width / 13, height / 6), whole pixels. Not owned.
    void SetTexture(KEL::KCTexture* texture);
    KEL::KCTexture* GetTexture() const { return texture_; }
    // Only stored: cards show it when their back layer is applied again.
    void SetBackId(int32_t backId) { backId_ = backId; }
    int32_t GetBackId() const { return backId_; }
    const KEL::KS_VEC2f& GetCellSize() const { return cellSize_; }
    int32_t GetColumns() const { return kColumns; }
    // The frame of the current back: the backs row, column back id.
    int32_t GetBackFrame() const { return kBackBase - kColumns + 1 + backId_; }

    // Puts cell `frame` of the sheet on the quad: the sheet's texture (the
    // renderer's default texture before one is set), one cell's size, the
    // cell's texture coordinates, centred on the transform.
    void ApplyFrame(KEL::KC_QUAD& quad, int32_t frame, KEL::KS_TRANSFORM3* transform) const;

private:
    KEL::KCTexture* texture_ = nullptr;
    int32_t backId_ = 0;
    KEL::KS_VEC2f cellSize_{0.0f, 0.0f};
};
