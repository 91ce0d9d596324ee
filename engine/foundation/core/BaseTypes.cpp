/*
 * Implements the arithmetic and text reading of the engine's small value types. The Parse methods
 * split their text at spaces, check the number of pieces and only then assign, so a short text
 * changes nothing; a piece that is no number counts as 0. Transforms are composed by walking up
 * the parent chain, and points are taken back into an object's frame by undoing the rotation
 * before the position. Random draws advance a single 32-bit state, so their order decides their
 * values.
 */
#include "engine/foundation/core/BaseTypes.h"

#include "engine/foundation/core/TextUtils.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <numbers>

namespace KEL {

namespace {

// Pieces of the short list texts: numbers separated by single spaces.
std::deque<std::string> Pieces(const std::string& text)
{
    return SplitString(text, ' ', true);
}

// std::from_chars accepts neither leading white space nor a plus sign, so both are skipped here. A
// plus before a minus stays in place and makes the conversion fail: "+7" reads as 7, "+-7" as 0.
const char* SkipLeading(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    if (p < end && *p == '+' && (p + 1 == end || p[1] != '-'))
        ++p;
    return p;
}

// The leading number of a piece, 0 when there is none or it does not fit.
// Independent of the program's locale, unlike atoi and atof.
int32_t LeadingInt(const std::string& piece)
{
    const char* end = piece.data() + piece.size();
    const char* p = SkipLeading(piece.data(), end);
    int32_t value = 0;
    // Trailing characters are ignored, so "12abc" gives 12, while "3000000000" does not fit 32
    // signed bits and gives 0.
    if (std::from_chars(p, end, value, 10).ec != std::errc())
        return 0;
    return value;
}

float LeadingFloat(const std::string& piece)
{
    const char* end = piece.data() + piece.size();
    const char* p = SkipLeading(piece.data(), end);
    float value = 0.0f;
    if (std::from_chars(p, end, value, std::chars_format::general).ec != std::errc())
        return 0.0f;
    return value;
}

// Turns (x, y) about (px, py) by r.
void TurnAbout(float& x, float& y, float px, float py, float r)
{
    // Both offsets are taken before x is overwritten, because the new y needs the old x too.
    const float dx = x - px;
    const float dy = y - py;
    const float c = std::cos(r);
    const float s = std::sin(r);
    x = px + dx * c - dy * s;
    y = py + dy * c + dx * s;
}

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

} // namespace

// ---------------------------------------------------------------------------

void KS_POINT::Parse(const std::string& text)
{
    const std::deque<std::string> p = Pieces(text);
    if (p.size() < 2)
        return;
    x = LeadingInt(p[0]);
    y = LeadingInt(p[1]);
}

// ---------------------------------------------------------------------------

KS_VEC2f::KS_VEC2f(const std::string& text)
{
    Parse(text);
}

void KS_VEC2f::Parse(const std::string& text)
{
    const std::deque<std::string> p = Pieces(text);
    if (p.size() < 2)
        return;
    x = LeadingFloat(p[0]);
    y = LeadingFloat(p[1]);
}

const char* KS_VEC2f::ToString() const
{
    // Per thread: the loader thread parses and prints vectors too.
    thread_local char buffer[128];
    // The last byte is kept for the terminator. The longest finite float takes 44 characters here
    // (sign, 39 digits, point, three decimals), so two of them, the space and the terminator need
    // 90 of the 128 bytes.
    char* const end = buffer + sizeof(buffer) - 1;
    char* p = std::to_chars(buffer, end, x, std::chars_format::fixed, 3).ptr;
    if (p < end)
        *p++ = ' ';
    p = std::to_chars(p, end, y, std::chars_format::fixed, 3).ptr;
    *p = '\0';
    return buffer;
}

float KS_VEC2f::Length() const
{
    return std::sqrt(x * x + y * y);
}

float KS_VEC2f::Normalize()
{
    const float length = Length();
    // Without this test a zero vector would turn into NaN through 0 / 0.
    if (length == 0.0f)
        return 0.0f;
    x /= length;
    y /= length;
    return length;
}

void KS_VEC2f::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both results are computed before either is stored, since each needs the old x and y. (1, 0)
    // turned by pi / 2 becomes about (0, 1).
    const float nx = x * c - y * s;
    const float ny = x * s + y * c;
    x = nx;
    y = ny;
}

void KS_VEC2f::Abs()
{
    x = std::fabs(x);
    y = std::fabs(y);
}

float KS_VEC2f::AngleTo(const KS_VEC2f& a, const KS_VEC2f& b)
{
    const float lengths = a.Length() * b.Length();
    if (lengths == 0.0f)
        return kTwoPi;
    // Rounding can push the cosine a hair outside [-1, 1].
    const float cosine = Clamp((a.x * b.x + a.y * b.y) / lengths, -1.0f, 1.0f);
    const float t = std::acos(cosine);
    // acos only gives 0 to pi, so the sign of the cross product picks the side. From (1, 0) to (0,
    // 1) it is positive and the angle is pi / 2; to (0, -1) it is negative and the angle is 2 pi -
    // pi / 2 = 3 pi / 2. Parallel vectors have a cross product of 0 and take the second path:
    // opposite ones give pi, equal ones 2 pi.
    if (a.x * b.y - a.y * b.x > 0.0f)
        return t;
    return kTwoPi - t;
}

float KS_VEC2f::Distance(const KS_VEC2f& a, const KS_VEC2f& b)
{
    return (a - b).Length();
}

// ---------------------------------------------------------------------------

KS_VEC3f::KS_VEC3f(const std::string& text)
{
    Parse(text);
}

void KS_VEC3f::Parse(const std::string& text)
{
    const std::deque<std::string> p = Pieces(text);
    if (p.size() < 3)
        return;
    x = LeadingFloat(p[0]);
    y = LeadingFloat(p[1]);
    z = LeadingFloat(p[2]);
}

float KS_VEC3f::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

// ---------------------------------------------------------------------------

KS_COLOR::KS_COLOR(uint32_t argb)
    : b(static_cast<uint8_t>(argb)), g(static_cast<uint8_t>(argb >> 8)), r(static_cast<uint8_t>(argb >> 16)),
      a(static_cast<uint8_t>(argb >> 24))
{
}

uint32_t KS_COLOR::ToARGB() const
{
    // The bytes are widened to unsigned first; as promoted ints, an alpha of 128 or more would
    // shift into the sign bit. Alpha FF, red 80, green 40, blue 20 give 0xFF804020.
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

void KS_COLOR::Parse(const std::string& text)
{
    const std::deque<std::string> p = Pieces(text);
    if (p.size() < 4)
        return;
    // The cast wraps instead of clamping: 300 becomes 44 and -1 becomes 255.
    a = static_cast<uint8_t>(LeadingInt(p[0]));
    r = static_cast<uint8_t>(LeadingInt(p[1]));
    g = static_cast<uint8_t>(LeadingInt(p[2]));
    b = static_cast<uint8_t>(LeadingInt(p[3]));
}

KS_COLOR ParseHexColor(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        at += 2;
    // Text without a hex digit stays at 0, which is a colour with all four channels 0. Six digits
    // leave the alpha at 0 too: "FF0000" is red 255 with alpha 0.
    uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // The value is at most 0xFFFFFFFF before this step, so the product needs no more than 36
        // bits and cannot overflow the 64-bit variable.
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu; // saturates, and stays below any overflow
    }
    return KS_COLOR(static_cast<uint32_t>(value));
}

// ---------------------------------------------------------------------------

KS_COLORf::KS_COLORf(uint32_t argb)
{
    constexpr float kByte = 1.0f / 255.0f;
    r = static_cast<float>((argb >> 16) & 0xFF) * kByte;
    g = static_cast<float>((argb >> 8) & 0xFF) * kByte;
    b = static_cast<float>(argb & 0xFF) * kByte;
    a = static_cast<float>((argb >> 24) & 0xFF) * kByte;
}

namespace {
uint32_t ChannelToByte(float c)
{
    if (c >= 1.0f)
        return 255;
    if (!(c > 0.0f)) // also NaN
        return 0;
    // The cast truncates, so adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}
} // namespace

uint32_t KS_COLORf::ToARGB() const
{
    return (ChannelToByte(a) << 24) | (ChannelToByte(r) << 16) | (ChannelToByte(g) << 8) | ChannelToByte(b);
}

// ---------------------------------------------------------------------------

KS_TRANSFORM3 KS_TRANSFORM3::GetWorld(bool skipParentPosition, bool skipParentRotation, bool skipParentScale) const
{
    // The copy keeps its parent pointer, so calling GetWorld on the result would apply the parents
    // a second time.
    KS_TRANSFORM3 result = *this;
    if (parent == nullptr)
        return result;
    // Recurses up to the root, so the parent chain must not form a loop. The skip flags are not
    // passed on: they concern the direct parent's composed transform only.
    const KS_TRANSFORM3 world = parent->GetWorld();
    if (!skipParentScale) {
        result.scale.x *= world.scale.x;
        result.scale.y *= world.scale.y;
        result.scale.z *= world.scale.z;
        // The child's position is measured in the parent's units, so it is scaled before the
        // parent's position is added.
        result.position.x *= world.scale.x;
        result.position.y *= world.scale.y;
    }
    if (!skipParentPosition) {
        result.position.x += world.position.x;
        result.position.y += world.position.y;
    }
    if (skipParentRotation)
        return result;
    // The position must already be scaled and offset here, because it turns about the parent's
    // world position. With a parent at (10, 0), scale 2 and rotation pi / 2, a child at (3, 0)
    // goes to (6, 0), then (16, 0), then about (10, 6).
    if (world.rotation.z != 0.0f)
        TurnAbout(result.position.x, result.position.y, world.position.x, world.position.y, world.rotation.z);
    result.rotation.x += world.rotation.x;
    result.rotation.y += world.rotation.y;
    result.rotation.z += world.rotation.z;
    return result;
}

void KS_TRANSFORM3::Parse(const std::string& text)
{
    const std::deque<std::string> p = Pieces(text);
    if (p.size() < 12)
        return;
    // The text gives the position first and the pivot second, unlike the member order. The parent
    // link is left alone.
    position = {LeadingFloat(p[0]), LeadingFloat(p[1]), LeadingFloat(p[2])};
    pivot = {LeadingFloat(p[3]), LeadingFloat(p[4]), LeadingFloat(p[5])};
    rotation = {LeadingFloat(p[6]), LeadingFloat(p[7]), LeadingFloat(p[8])};
    scale = {LeadingFloat(p[9]), LeadingFloat(p[10]), LeadingFloat(p[11])};
}

void KS_TRANSFORM3::ToLocal(float& x, float& y) const
{
    const KS_TRANSFORM3 world = GetWorld();
    // The turn is undone while the point is still in world coordinates, then the position is taken
    // off. For an object at (10, 0) with rotation pi / 2 and pivot (1, 1), the point (10, 6) turns
    // back to (16, 0) and ends at about (7, 1).
    if (world.rotation.z != 0.0f)
        TurnAbout(x, y, world.position.x, world.position.y, -world.rotation.z);
    x = x - world.position.x + world.pivot.x;
    y = y - world.position.y + world.pivot.y;
}

void MapPointToTransformFrame(float& x, float& y, const KS_TRANSFORM3& t)
{
    const float r = -t.rotation.z;
    if (r != 0.0f)
        TurnAbout(x, y, t.position.x, t.position.y, r);
    // The difference runs from the point to the position, opposite to ToLocal, and the scale
    // multiplies it. With position x 10, pivot x 2 and scale 2, x = 7 gives (10 - 7 + 2) * 2 = 10.
    x = (t.position.x - x + t.pivot.x) * t.scale.x;
    y = (t.position.y - y + t.pivot.y) * t.scale.y;
}

// ---------------------------------------------------------------------------

KCRandom& KCRandom::Get()
{
    // Callers share this one sequence, so an added or dropped draw shifts the values that all
    // later draws get.
    static KCRandom generator(0);
    return generator;
}

uint32_t KCRandom::Advance()
{
    // Unsigned arithmetic wraps modulo 2^32 as the generator needs. Seed 0 gives 1013904223 first.
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_;
}

int32_t KCRandom::NextInt(int32_t a, int32_t b)
{
    // Also keeps the span below from being 0, which the remainder cannot divide by.
    if (a == b)
        return a;
    // The unsigned difference holds even the widest int32_t range without signed overflow. b must
    // not be less than a, or the span wraps to a huge number. For -5 and 5 the span is 10, and the
    // first draw from seed 0 gives -5 + 3 = -2.
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
    return static_cast<int32_t>(static_cast<uint32_t>(a) + Advance() % span);
}

float KCRandom::NextFloat(float a, float b)
{
    // Uses the upper 16 bits, as the low bits of such a generator repeat after short periods. 0 to
    // 65535 maps onto 0 to 1; unlike NextInt, equal bounds still use up a draw.
    const float unit = static_cast<float>(Advance() >> 16) * (1.0f / 65535.0f);
    return unit * (b - a) + a;
}

// ---------------------------------------------------------------------------

bool IsPointInRect(const KS_VEC2f& point, float x1, float y1, float x2, float y2)
{
    // The corners must be given in ascending order; swapped ones contain no point.
    return x1 < point.x && point.x < x2 && y1 < point.y && point.y < y2;
}

bool IsPointInRect(const KS_POINT& point, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return x1 < point.x && point.x < x2 && y1 < point.y && point.y < y2;
}

float Lerp(float a, float b, float t)
{
    if (t == 0.0f)
        return a;
    // a + (b - a) can miss b through rounding: from 1e8 to 1 the float difference rounds to -1e8
    // and the sum would be 0. Values of t outside 0 to 1 extrapolate, so 0 to 10 at 1.5 gives 15.
    if (t == 1.0f)
        return b;
    return a + (b - a) * t;
}

KS_VEC3f LerpVec3(const KS_VEC3f& a, const KS_VEC3f& b, float t)
{
    // Returning the ends directly gives them exactly and stops any extrapolation, in contrast to
    // Lerp.
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

} // namespace KEL
