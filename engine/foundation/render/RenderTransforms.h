#pragma once
// The renderer's matrix and camera maths.
//
// Row-vector convention throughout: a point is a row vector multiplied from
// the left, the translation is the last row, and Product(a, b) sends a point
// through a first, then b. A vertex goes world -> camera -> view turn ->
// projection (with the letter-box) -> perspective divide:
//
//   KS_MATRIX frame = KS_MATRIX::Product(KS_MATRIX::Product(camera, view), projection);
//   float clip[4];
//   frame.Transform(x, y, z, clip); // then x / w, y / w
#include "engine/foundation/core/BaseTypes.h"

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
    void TransformPoint(float& x, float& y, float& z) const;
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

} // namespace KEL
