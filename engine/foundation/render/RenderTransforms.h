#pragma once
// The renderer's matrix and camera maths, and the output mapping that puts
// projected positions onto the device.
//
// Row-vector convention throughout: a point is a row vector multiplied from
// the left, the translation is the last row, and Product(a, b) sends a point
// through a first, then b. A vertex goes world -> camera -> view turn ->
// projection (with the letter-box) -> perspective divide -> output mapping:
//
//   KS_MATRIX frame = KS_MATRIX::Product(KS_MATRIX::Product(camera, view), projection);
//   KS_OUTPUT_MAPPING mapping;
//   mapping.Fit(frame, 1024, 768, 1.0f, 1.0f, outputWidth, outputHeight);
//   float x, y, w;
//   if (mapping.Project(frame, px, py, pz, x, y, w)) ... // device pixels
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>

namespace KEL {

// 4 x 4 matrix for row vectors: a point is a row vector multiplied from the
// left, the translation is the last row.
struct KS_MATRIX {
    float m[4][4];

    KS_MATRIX() { Identity(); }

    void Identity();
    // This = b x a: a point goes through b first, then a.
    void Multiply(const KS_MATRIX& a, const KS_MATRIX& b);
    // Pre-multiplies the rotation about X by rx, then about Y by ry, then
    // about Z by rz; a zero angle is skipped. A point is therefore turned
    // about Z first, then Y, then X, then this matrix.
    void RotateXYZ(float rx, float ry, float rz);
    // Pre-multiplies the transform's own matrix (its parent is not looked
    // at): p - pivot (x, y only), scaled, turned about Z, Y, X, translated.
    void Compose(const KS_TRANSFORM3& transform);

    bool IsIdentity() const;

    // The product a x b: a point goes through a, then b.
    static KS_MATRIX Product(const KS_MATRIX& a, const KS_MATRIX& b);
    static KS_MATRIX Translation(float x, float y, float z);
    static KS_MATRIX Scaling(float x, float y, float z);
    static KS_MATRIX RotationX(float angle);
    static KS_MATRIX RotationY(float angle);
    static KS_MATRIX RotationZ(float angle);
    // Roll about Z, then pitch about X, then yaw about Y.
    static KS_MATRIX RotationYawPitchRoll(float yaw, float pitch, float roll);
    // Left-handed perspective: vertical field of view, aspect width / height,
    // near and far planes; depth 0 at the near plane, 1 at the far one.
    static KS_MATRIX PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

    // (x, y, z, 1) x this, all four components.
    void Transform(float x, float y, float z, float out[4]) const;
    // (x, y, z, 1) x this without the fourth column (affine matrices).
    // Inline: every vertex of every draw goes through it.
    void TransformPoint(float& x, float& y, float& z) const
    {
        const float px = x, py = y, pz = z;
        x = px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0];
        y = px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1];
        z = px * m[0][2] + py * m[1][2] + pz * m[2][2] + m[3][2];
    }
};

// A look-at camera: the view matrix and its eye, look, up and right vectors.
class KCCamera {
public:
    // Eye at the middle of a width x height view, far enough back on z that
    // a vertical field of view of 45 degrees sees exactly the height at z 0;
    // looking along +z with up +y.
    void Setup(float width, float height);
    // Normalises look, rebuilds right and up, and the view matrix whose
    // first three columns are right, up and look and whose last row moves
    // the eye to the origin.
    void UpdateView();

    const KS_MATRIX& GetMatrix() const { return matrix_; }
    const KS_VEC3f& GetEye() const { return eye_; }
    const KS_VEC3f& GetLook() const { return look_; }
    const KS_VEC3f& GetUp() const { return up_; }
    const KS_VEC3f& GetRight() const { return right_; }

private:
    KS_MATRIX matrix_;
    KS_VEC3f eye_;
    KS_VEC3f look_{0.0f, 0.0f, 1.0f};
    KS_VEC3f up_{0.0f, 1.0f, 0.0f};
    KS_VEC3f right_{1.0f, 0.0f, 0.0f};
};

// Where normalised device coordinates land in device pixels. The mapping is
// fitted to the frame matrix: the design rectangle's left and right edges
// (and top and bottom) at depth 0 land exactly on whole device pixels, the
// edges of the picture the letter-box leaves (its full width and height
// when there is none). SDL puts pixel centres at half pixels, so design
// pixels then cover whole device pixels at scale 1, and positions within a
// thousandth of a pixel of a whole one are put on it: the perspective maths
// in float leaves that much noise, and SDL's software renderer truncates
// positions, so 99.9999 would lose a whole pixel.
struct KS_OUTPUT_MAPPING {
    float scaleX = 1.0f;
    float offsetX = 0.0f;
    float scaleY = -1.0f;
    float offsetY = 0.0f;
    // Device pixels per design pixel along x and y.
    float designPixelX = 1.0f;
    float designPixelY = 1.0f;

    // frame: camera x view x projection. letterX, letterY: the letter-box
    // scales (the fraction of the output the design picture covers).
    void Fit(const KS_MATRIX& frame, int designWidth, int designHeight, float letterX, float letterY,
             int outputWidth, int outputHeight);
    // The plain viewport: normalised -1..1 covers the whole output.
    void FitViewport(int outputWidth, int outputHeight);

    // Normalised coordinates to device pixels.
    void Apply(float ndcX, float ndcY, float& x, float& y) const
    {
        x = Snapped(ndcX * scaleX + offsetX);
        y = Snapped(ndcY * scaleY + offsetY);
    }
    // A point through the frame matrix, the perspective divide and Apply.
    // w is the clip w (the distance along the view); false, with x and y 0,
    // when the point is not in front of the eye. Inline, as every vertex of
    // a flush goes through it.
    bool Project(const KS_MATRIX& frame, float px, float py, float pz, float& x, float& y, float& w) const
    {
        const auto& m = frame.m;
        w = px * m[0][3] + py * m[1][3] + pz * m[2][3] + m[3][3];
        if (!(w > 0.0f)) {
            x = y = 0.0f;
            return false;
        }
        const float inverse = 1.0f / w;
        Apply((px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0]) * inverse,
              (px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1]) * inverse, x, y);
        return true;
    }

    // Positions this close to a whole device pixel are put on it.
    static constexpr float kSnapDistance = 1e-3f;
    static float Snapped(float value)
    {
        // Far off the target there is nothing to align (and no int to
        // round through); NaN stays NaN.
        if (!(value > -8388608.0f && value < 8388608.0f))
            return value;
        const float whole = float(int32_t(value + (value < 0.0f ? -0.5f : 0.5f)));
        const float distance = value - whole;
        return (distance <= kSnapDistance && distance >= -kSnapDistance) ? whole : value;
    }
};

} // namespace KEL
