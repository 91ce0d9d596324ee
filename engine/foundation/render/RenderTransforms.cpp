/*
 * Builds the matrices that carry a point from its own space to the screen, and fits the final step
 * to whole device pixels. The matrix builders start from the identity that the constructor sets
 * and fill in only the entries that differ. KCCamera derives its view matrix from an eye and three
 * axes, and the renderer multiplies that into a frame matrix. KS_OUTPUT_MAPPING::Fit then sends
 * two corners of the design rectangle through that frame matrix and solves for the scale and
 * offset, so it must be refitted when the frame or output size changes.
 */
#include "engine/foundation/render/RenderTransforms.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace KEL {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Dot(const KS_VEC3f& a, const KS_VEC3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

KS_VEC3f Cross(const KS_VEC3f& a, const KS_VEC3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

KS_VEC3f Normalised(const KS_VEC3f& v)
{
    const float length = v.Length();
    // A zero vector comes back unchanged instead of being divided by zero.
    if (length == 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

// Normalised x, y of a point through the frame matrix; false when it is not
// in front of the eye.
bool Normalise(const KS_MATRIX& frame, float x, float y, float& ndcX, float& ndcY)
{
    float clip[4];
    frame.Transform(x, y, 0.0f, clip);
    // Written as a negation so that a NaN w is rejected too.
    if (!(clip[3] > 0.0f))
        return false;
    ndcX = clip[0] / clip[3];
    ndcY = clip[1] / clip[3];
    return std::isfinite(ndcX) && std::isfinite(ndcY);
}

} // namespace

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

void KS_MATRIX::Identity()
{
    std::memset(m, 0, sizeof(m));
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

KS_MATRIX KS_MATRIX::Product(const KS_MATRIX& a, const KS_MATRIX& b)
{
    // The result is built in a separate matrix, so a caller may assign it to one of the operands,
    // as Multiply and RotateXYZ do.
    KS_MATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

void KS_MATRIX::Multiply(const KS_MATRIX& a, const KS_MATRIX& b)
{
    *this = Product(b, a);
}

KS_MATRIX KS_MATRIX::Translation(float x, float y, float z)
{
    KS_MATRIX r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

KS_MATRIX KS_MATRIX::Scaling(float x, float y, float z)
{
    KS_MATRIX r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

KS_MATRIX KS_MATRIX::RotationX(float angle)
{
    KS_MATRIX r;
    // A positive angle turns +y towards +z: at a quarter turn (0, 1, 0) becomes row 1, which is
    // (0, 0, 1).
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

KS_MATRIX KS_MATRIX::RotationY(float angle)
{
    KS_MATRIX r;
    const float c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns +x towards -z.
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

KS_MATRIX KS_MATRIX::RotationZ(float angle)
{
    KS_MATRIX r;
    const float c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns +x towards +y.
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

KS_MATRIX KS_MATRIX::RotationYawPitchRoll(float yaw, float pitch, float roll)
{
    return Product(Product(RotationZ(roll), RotationX(pitch)), RotationY(yaw));
}

KS_MATRIX KS_MATRIX::PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    KS_MATRIX r;
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    r.m[0][0] = yScale / aspect;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    // Copies view z into w, so the later divide shrinks with distance. With near 1 and far 3, rows
    // 2 and 3 give z' = 1.5z - 1.5: z = 1 yields 0, and z = 3 yields 3 / 3 = 1. The planes must
    // differ.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    r.m[3][3] = 0.0f;
    return r;
}

void KS_MATRIX::RotateXYZ(float rx, float ry, float rz)
{
    if (rx != 0.0f)
        *this = Product(RotationX(rx), *this);
    if (ry != 0.0f)
        *this = Product(RotationY(ry), *this);
    if (rz != 0.0f)
        *this = Product(RotationZ(rz), *this);
}

// Written out, since every sprite and text draw composes one: the rows of
// scale x rotation, and a last row that moves the pivot to the position.
void KS_MATRIX::Compose(const KS_TRANSFORM3& t)
{
    KS_MATRIX own;
    own.RotateXYZ(t.rotation.x, t.rotation.y, t.rotation.z);
    const float scale[3] = {t.scale.x, t.scale.y, t.scale.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            own.m[i][j] *= scale[i];
    const float position[3] = {t.position.x, t.position.y, t.position.z};
    // Needs the rows already scaled. With scale 2, pivot x 5, position x 100 and no rotation, the
    // entry is 100 - 5 * 2 = 90, so the pivot point lands on 10 + 90 = 100.
    for (int j = 0; j < 3; ++j)
        own.m[3][j] = position[j] - t.pivot.x * own.m[0][j] - t.pivot.y * own.m[1][j];
    *this = IsIdentity() ? own : Product(own, *this);
}

bool KS_MATRIX::IsIdentity() const
{
    // An exact comparison: a matrix that is off by rounding noise does not count as identity, and
    // Compose then takes the full product.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}

void KS_MATRIX::Transform(float x, float y, float z, float out[4]) const
{
    for (int j = 0; j < 4; ++j)
        out[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
}

// ---------------------------------------------------------------------------
// Camera
// ---------------------------------------------------------------------------

void KCCamera::Setup(float width, float height)
{
    // Half of the 45 degree field is pi / 8. For a height of 768 the eye sits at z = 384 / 0.4142,
    // about 927. Points at z 0 are then at -927 in camera space, which the renderer's view turn
    // flips to +927 in front of the eye.
    eye_ = {width * 0.5f, height * 0.5f, (height * 0.5f) / std::tan(kPi / 8.0f)};
    look_ = {0.0f, 0.0f, 1.0f};
    up_ = {0.0f, 1.0f, 0.0f};
    UpdateView();
}

void KCCamera::UpdateView()
{
    look_ = Normalised(look_);
    // Look must be normalised first, and up is rebuilt last from the other two so that the axes
    // are perpendicular. Up must not be parallel to look, or the cross product is zero.
    right_ = Normalised(Cross(up_, look_));
    up_ = Normalised(Cross(look_, right_));
    matrix_.Identity();
    const KS_VEC3f* columns[3] = {&right_, &up_, &look_};
    for (int c = 0; c < 3; ++c) {
        matrix_.m[0][c] = columns[c]->x;
        matrix_.m[1][c] = columns[c]->y;
        matrix_.m[2][c] = columns[c]->z;
        matrix_.m[3][c] = -Dot(*columns[c], eye_);
    }
}

// ---------------------------------------------------------------------------
// Output mapping
// ---------------------------------------------------------------------------

void KS_OUTPUT_MAPPING::FitViewport(int outputWidth, int outputHeight)
{
    // Device y grows downwards, hence the negative scale: for a height of 768, normalised y 1
    // lands on 0 and -1 on 768.
    scaleX = float(outputWidth) * 0.5f;
    offsetX = scaleX;
    scaleY = -float(outputHeight) * 0.5f;
    offsetY = float(outputHeight) * 0.5f;
    designPixelX = designPixelY = 1.0f;
}

void KS_OUTPUT_MAPPING::Fit(const KS_MATRIX& frame, int designWidth, int designHeight, float letterX,
                            float letterY, int outputWidth, int outputHeight)
{
    // Set first so that the early return below leaves a usable plain viewport.
    FitViewport(outputWidth, outputHeight);
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    if (designWidth <= 0 || designHeight <= 0 || outputWidth <= 0 || outputHeight <= 0 ||
        !Normalise(frame, 0.0f, 0.0f, left, top) ||
        !Normalise(frame, float(designWidth), float(designHeight), right, bottom) || right == left ||
        bottom == top)
        return;
    // The picture's edges on whole pixels, centred in the output.
    const float pictureWidth = float(outputWidth) * letterX;
    const float pictureHeight = float(outputHeight) * letterY;
    // For a 1920 x 1080 output with letterX 0.75 the picture is 1440 wide and spans 240 to 1680.
    const float pixelLeft = std::round((float(outputWidth) - pictureWidth) * 0.5f);
    const float pixelRight = std::round((float(outputWidth) + pictureWidth) * 0.5f);
    const float pixelTop = std::round((float(outputHeight) - pictureHeight) * 0.5f);
    const float pixelBottom = std::round((float(outputHeight) + pictureHeight) * 0.5f);
    // Solves left * scaleX + offsetX = pixelLeft and the same for the right edge. The frame
    // already contains the letter-box, so dividing by the projected width keeps it from being
    // applied twice.
    scaleX = (pixelRight - pixelLeft) / (right - left);
    offsetX = pixelLeft - left * scaleX;
    scaleY = (pixelBottom - pixelTop) / (bottom - top);
    offsetY = pixelTop - top * scaleY;
    designPixelX = (pixelRight - pixelLeft) / float(designWidth);
    designPixelY = (pixelBottom - pixelTop) / float(designHeight);
}

} // namespace KEL
