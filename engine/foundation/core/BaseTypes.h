#pragma once
// The engine's small value types: points, vectors, colours, the transform
// every drawable object carries, the random generator and a few math
// helpers. All are plain values; each can be read from the short texts the
// XML files carry (numbers separated by single spaces).
#include <cstdint>
#include <string>

namespace KEL {

struct KS_POINT {
    int32_t x = 0;
    int32_t y = 0;

    KS_POINT() = default;
    KS_POINT(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    // "x y"; a text with fewer pieces leaves the point unchanged.
    void Parse(const std::string& text);
    KS_POINT operator-(const KS_POINT& other) const { return {x - other.x, y - other.y}; }
};

struct KS_VEC2f {
    float x = 0.0f;
    float y = 0.0f;

    KS_VEC2f() = default;
    explicit KS_VEC2f(float both) : x(both), y(both) {}
    KS_VEC2f(float x_, float y_) : x(x_), y(y_) {}
    // Zero, then Parse.
    explicit KS_VEC2f(const std::string& text);

    void SetZero() { x = y = 0.0f; }
    void Set(float x_, float y_) { x = x_; y = y_; }
    void Assign(const KS_VEC2f& other) { x = other.x; y = other.y; }
    // "x y"; a text with fewer pieces leaves the vector unchanged.
    void Parse(const std::string& text);
    // "x y" with three decimals each ("1.500 2.000"). The text lives in a
    // per-thread buffer that the next call on the same thread overwrites.
    const char* ToString() const;

    float Length() const;
    // Divides by the length and returns it; a zero vector stays and gives 0.
    float Normalize();
    void Rotate(float angle);
    void Abs();
    void AddScalar(float value) { x += value; y += value; }

    // The angle from a to b in (0, 2 pi]: equal directions give 2 pi, and so
    // does a zero vector.
    static float AngleTo(const KS_VEC2f& a, const KS_VEC2f& b);
    static float Distance(const KS_VEC2f& a, const KS_VEC2f& b);

    bool operator!=(const KS_VEC2f& o) const { return x != o.x || y != o.y; }
    KS_VEC2f operator+(const KS_VEC2f& o) const { return {x + o.x, y + o.y}; }
    KS_VEC2f operator-(const KS_VEC2f& o) const { return {x - o.x, y - o.y}; }
    KS_VEC2f operator*(float s) const { return {x * s, y * s}; }
    KS_VEC2f operator/(float s) const { return {x / s, y / s}; }
    KS_VEC2f& operator+=(const KS_VEC2f& o) { x += o.x; y += o.y; return *this; }
    KS_VEC2f& operator-=(const KS_VEC2f& o) { x -= o.x; y -= o.y; return *this; }
    KS_VEC2f& operator*=(float s) { x *= s; y *= s; return *this; }
};

struct KS_VEC3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    KS_VEC3f() = default;
    KS_VEC3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Zero, then Parse: a text with fewer than three pieces gives 0, 0, 0.
    explicit KS_VEC3f(const std::string& text);

    // "x y z"; a text with fewer pieces leaves the vector unchanged.
    void Parse(const std::string& text);
    void ParseString(const std::string& text) { Parse(text); }
    float Length() const;
    void Negate() { x = -x; y = -y; z = -z; }
    KS_VEC3f operator-(const KS_VEC3f& o) const { return {x - o.x, y - o.y, z - o.z}; }
};

// Four bytes whose little-endian 32-bit word is ARGB.
struct KS_COLOR {
    uint8_t b = 0xFF;
    uint8_t g = 0xFF;
    uint8_t r = 0xFF;
    uint8_t a = 0xFF;

    KS_COLOR() = default;
    explicit KS_COLOR(uint32_t argb);
    KS_COLOR(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) : b(blue), g(green), r(red), a(alpha) {}

    uint32_t ToARGB() const;
    // "alpha red green blue", each the low byte of an integer; a text with
    // fewer pieces leaves the colour unchanged.
    void Parse(const std::string& text);
};

// AARRGGBB in hexadecimal, "0x" prefix optional; reading stops at the first
// character that is not a hex digit and values above 32 bits saturate.
KS_COLOR ParseHexColor(const std::string& text);

struct KS_COLORf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    KS_COLORf() = default;
    KS_COLORf(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each byte times 1/255.
    explicit KS_COLORf(uint32_t argb);

    // Each channel clamped to [0, 1] and rounded to a byte.
    uint32_t ToARGB() const;

    KS_COLORf operator-(const KS_COLORf& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    KS_COLORf operator+(const KS_COLORf& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    KS_COLORf& operator+=(const KS_COLORf& o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }
    KS_COLORf operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    bool operator!=(const KS_COLORf& o) const { return r != o.r || g != o.g || b != o.b || a != o.a; }
};

// The transform of a drawable object. Only x and y of the position and the
// z rotation take part in the composition with a parent; the pivot is the
// point of the object that sits at the position.
struct KS_TRANSFORM3 {
    KS_VEC3f pivot;
    KS_VEC3f rotation; // radians
    KS_VEC3f scale{1.0f, 1.0f, 1.0f};
    KS_VEC3f position;
    const KS_TRANSFORM3* parent = nullptr; // not owned

    KS_TRANSFORM3() = default;

    void SetPosition(float x, float y, float z) { position = {x, y, z}; }
    void SetPositionVector(const KS_VEC3f& p) { position = p; }
    void SetPositionXY(const KS_VEC2f& p) { position.x = p.x; position.y = p.y; }
    void SetPivot(float x, float y, float z) { pivot = {x, y, z}; }
    void SetScale(float x, float y, float z) { scale = {x, y, z}; }
    void SetRotation(float x, float y, float z) { rotation = {x, y, z}; }
    void SetRotationVector(const KS_VEC3f& r) { rotation = r; }
    void SetRotationZ(float z) { rotation.z = z; }
    const KS_VEC3f& GetPosition() const { return position; }
    KS_VEC2f GetPositionXY() const { return {position.x, position.y}; }
    const KS_VEC3f& GetRotation() const { return rotation; }
    void MoveXY(float dx, float dy) { position.x += dx; position.y += dy; }

    // This transform composed with its parents. The flags leave out the
    // parent's position, rotation or scale (a skipped rotation also skips
    // turning the position about the parent).
    KS_TRANSFORM3 GetWorld(bool skipParentPosition = false, bool skipParentRotation = false,
                           bool skipParentScale = false) const;

    // "position(3) pivot(3) rotation(3) scale(3)"; fewer than twelve pieces
    // change nothing, pieces after the twelfth are ignored.
    void Parse(const std::string& text);
    void ParseString(const std::string& text) { Parse(text); }

    // A world point into this object's frame (rotation and position undone,
    // the pivot added; the scale is not undone).
    void ToLocal(float& x, float& y) const;
};

// A point into the frame of `transform` alone (its parents are ignored):
// turned about the position by minus the z rotation, then
// x = (position.x - x + pivot.x) * scale.x, the same for y.
void MapPointToTransformFrame(float& x, float& y, const KS_TRANSFORM3& transform);

// The engine's linear congruential generator.
class KCRandom {
public:
    explicit KCRandom(uint32_t seed = 0) : seed_(seed) {}

    // The engine's generator: seed 0 at its first use and never reseeded,
    // so its sequence is the same in every run.
    static KCRandom& Get();

    void SetSeed(uint32_t seed) { seed_ = seed; }
    uint32_t GetSeed() const { return seed_; }
    // In [a, b); a == b gives a without drawing.
    int32_t NextInt(int32_t a, int32_t b);
    // In [a, b], both ends included.
    float NextFloat(float a, float b);

private:
    uint32_t Advance();
    uint32_t seed_;
};

// Borders excluded.
bool IsPointInRect(const KS_VEC2f& point, float x1, float y1, float x2, float y2);
bool IsPointInRect(const KS_POINT& point, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// a at t = 0, exactly b at t = 1, not clamped.
float Lerp(float a, float b, float t);
// Clamped: a for t <= 0, b for t >= 1.
KS_VEC3f LerpVec3(const KS_VEC3f& a, const KS_VEC3f& b, float t);

template <typename T>
T Clamp(T value, T low, T high)
{
    if (value <= low)
        return low;
    if (value >= high)
        return high;
    return value;
}

} // namespace KEL
