// Points, vectors, colours, transforms, the random generator and the math
// helpers.
#include "engine/foundation/core/BaseTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <thread>

using namespace KEL;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// An absolute tolerance, used where sines, cosines or divisions make an exact float comparison
// unreliable.
constexpr float kEps = 1e-4f;
} // namespace

// The expected values hold only if nothing in the process has drawn from the global generator
// before, since they start from its untouched seed of 0.
TEST(KCRandom, GlobalGeneratorStartsAtZeroAndRepeats)
{
    KCRandom& global = KCRandom::Get();
    EXPECT_EQ(&global, &KCRandom::Get());
    EXPECT_EQ(global.GetSeed(), 0u);
    // 0 -> 1013904223 -> 1196435762 -> 3519870697 -> 2868466484
    EXPECT_EQ(global.NextInt(0, 10), 3);
    EXPECT_EQ(global.GetSeed(), 1013904223u);
    EXPECT_EQ(global.NextInt(0, 10), 2);
    EXPECT_EQ(global.NextInt(0, 10), 7);
    EXPECT_EQ(global.NextInt(100, 110), 104);
    EXPECT_EQ(global.GetSeed(), 2868466484u);
}

TEST(KCRandom, DrawRules)
{
    KCRandom random(1234);
    EXPECT_EQ(random.NextInt(5, 5), 5);
    EXPECT_EQ(random.GetSeed(), 1234u) << "an empty range draws nothing";

    // A seed whose next value has all upper 16 bits set (0xFFFF0000).
    random.SetSeed(3440447461u);
    // A float draw scales the upper 16 bits of the new seed, so 0xFFFF reaches the upper end
    // exactly.
    EXPECT_EQ(random.NextFloat(0.0f, 1.0f), 1.0f);
    EXPECT_EQ(random.GetSeed(), 0xFFFF0000u);

    // A seed whose next value is below 0x10000 gives the lower end.
    random.SetSeed(static_cast<uint32_t>((0u - 1013904223u) * 4276115653u)); // next seed 0
    // The seed above undoes one generator step: it subtracts 1013904223, the value that seed 0
    // leads to, and multiplies by the inverse of the step's multiplier modulo 2^32.
    EXPECT_EQ(random.NextFloat(2.0f, 4.0f), 2.0f);
    EXPECT_EQ(random.GetSeed(), 0u);

    // Ranges stay inside [a, b), also the widest and negative ones.
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = random.NextInt(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 3);
        const float f = random.NextFloat(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        // This bound is inclusive, unlike the integer one, because a float draw can return its
        // upper end.
        EXPECT_LE(f, 1.0f);
        // The width here is 4294967295, which does not fit in int32_t. The result is dropped,
        // since every int32_t but the largest would be valid.
        random.NextInt(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
}

// Too few pieces leave the point alone, but a piece that is not a number still counts and writes
// 0. Letters after the digits are ignored, so "7px" gives 7.
TEST(KS_POINT, ParseAndDifference)
{
    KS_POINT p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p.Parse("1024 768");
    EXPECT_EQ(p.x, 1024);
    EXPECT_EQ(p.y, 768);
    p.Parse("5");
    EXPECT_EQ(p.x, 1024) << "one piece leaves the point as it was";
    p.Parse("-3 7px");
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 7);
    p.Parse("x 2");
    EXPECT_EQ(p.x, 0);
    const KS_POINT d = KS_POINT(10, 4) - KS_POINT(3, 6);
    EXPECT_EQ(d.x, 7);
    EXPECT_EQ(d.y, -2);
}

TEST(KS_VEC2f, TextForms)
{
    KS_VEC2f v(1.5f, 2.0f);
    EXPECT_STREQ(v.ToString(), "1.500 2.000");
    // Three decimals, rounded: 1234.5678 becomes 1234.568.
    EXPECT_STREQ(KS_VEC2f(-0.25f, 1234.5678f).ToString(), "-0.250 1234.568");
    // The text buffer is per thread: another thread's text leaves ours alone.
    const char* mine = KS_VEC2f(1, 2).ToString();
    std::string theirs;
    // The text is copied into a std::string inside the thread, because that thread's buffer does
    // not outlive it.
    std::thread([&theirs] { theirs = KS_VEC2f(3, 4).ToString(); }).join();
    EXPECT_STREQ(mine, "1.000 2.000");
    EXPECT_EQ(theirs, "3.000 4.000");

    struct Case {
        const char* text;
        float x, y;
    };
    // Pieces are split at every single space. "1  2" therefore has three pieces, "1", "" and "2",
    // and y takes the empty one while the 2 is ignored as surplus.
    const Case cases[] = {
        {"3 4", 3.0f, 4.0f},
        {"-1.25 0.5", -1.25f, 0.5f},
        {"1e2 .5", 100.0f, 0.5f},
        {"2 3 4", 2.0f, 3.0f},
        {"abc 7", 0.0f, 7.0f},
        // Two spaces make an empty piece, which reads as 0.
        {"1  2", 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Starting from 9 makes a component that Parse failed to write stand out from one that was
        // read as 0.
        KS_VEC2f p(9.0f, 9.0f);
        p.Parse(c.text);
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
    }
    KS_VEC2f kept(9.0f, 8.0f);
    kept.Parse("1");
    EXPECT_EQ(kept.x, 9.0f);
    EXPECT_EQ(kept.y, 8.0f);
    // The constructor starts from (0, 0), so short text gives zeros here, whereas Parse on an
    // existing vector keeps its old values.
    const KS_VEC2f fromShort("1");
    EXPECT_EQ(fromShort.x, 0.0f);
    EXPECT_EQ(fromShort.y, 0.0f);
    const KS_VEC2f fromText("6 7");
    EXPECT_EQ(fromText.x, 6.0f);
    EXPECT_EQ(fromText.y, 7.0f);
}

TEST(KS_VEC2f, Geometry)
{
    KS_VEC2f v(3.0f, 4.0f);
    EXPECT_EQ(v.Length(), 5.0f);
    // Normalize returns the length from before the change, so callers need not compute it
    // separately.
    EXPECT_EQ(v.Normalize(), 5.0f);
    EXPECT_NEAR(v.x, 0.6f, kEps);
    EXPECT_NEAR(v.y, 0.8f, kEps);
    KS_VEC2f zero;
    // A zero vector has no direction: it stays zero and reports length 0 instead of turning into
    // NaN.
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero.x, 0.0f);

    KS_VEC2f r(1.0f, 0.0f);
    // A positive angle turns the x axis towards the y axis. The parent rotations in the transform
    // cases below follow the same sense.
    r.Rotate(kPi / 2);
    EXPECT_NEAR(r.x, 0.0f, kEps);
    EXPECT_NEAR(r.y, 1.0f, kEps);

    KS_VEC2f a(-2.0f, 3.0f);
    a.Abs();
    EXPECT_EQ(a.x, 2.0f);
    EXPECT_EQ(a.y, 3.0f);

    struct AngleCase {
        KS_VEC2f a, b;
        float angle;
    };
    // The angle is directed from a to b, so swapping the two turns pi/2 into 3*pi/2. Equal
    // directions give a full turn, 2*pi, and not 0, and so does a zero vector.
    const AngleCase angles[] = {
        {{1, 0}, {0, 1}, kPi / 2},
        {{0, 1}, {1, 0}, 3 * kPi / 2},
        {{1, 0}, {2, 0}, 2 * kPi},
        {{1, 0}, {-1, 0}, kPi},
        {{0, 0}, {1, 0}, 2 * kPi},
        {{1, 1}, {1, 1}, 2 * kPi},
    };
    for (const AngleCase& c : angles)
        EXPECT_NEAR(KS_VEC2f::AngleTo(c.a, c.b), c.angle, kEps) << c.a.ToString() << " to " << c.b.ToString();

    EXPECT_EQ(KS_VEC2f::Distance({1, 1}, {4, 5}), 5.0f);

    KS_VEC2f s = KS_VEC2f(1, 2) + KS_VEC2f(3, 4);
    // Equality is checked as the negation of operator!= here and in the lines that follow.
    EXPECT_FALSE(s != KS_VEC2f(4, 6));
    EXPECT_TRUE(s != KS_VEC2f(4, 7));
    EXPECT_FALSE(KS_VEC2f(4, 6) - KS_VEC2f(1, 1) != KS_VEC2f(3, 5));
    EXPECT_FALSE(KS_VEC2f(1, 2) * 3 != KS_VEC2f(3, 6));
    EXPECT_FALSE(KS_VEC2f(3, 6) / 3 != KS_VEC2f(1, 2));
    // From (4, 6) the steps go to (5, 7), (5, 5), (10, 10) and finally (10.5, 10.5).
    s += KS_VEC2f(1, 1);
    s -= KS_VEC2f(0, 2);
    s *= 2;
    s.AddScalar(0.5f);
    EXPECT_FALSE(s != KS_VEC2f(10.5f, 10.5f));
    EXPECT_FALSE(KS_VEC2f(2.5f) != KS_VEC2f(2.5f, 2.5f));
}

TEST(KS_VEC3f, ParseNeedsThreePieces)
{
    KS_VEC3f v(1, 2, 3);
    // Two pieces are not enough, and no component may change, not even the two that were given.
    v.ParseString("4 5");
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.z, 3.0f);
    v.Parse("4 5 6");
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_EQ(v.z, 6.0f);
    const KS_VEC3f fromShort("4 5");
    EXPECT_EQ(fromShort.x, 0.0f);
    EXPECT_EQ(fromShort.y, 0.0f);
    EXPECT_EQ(fromShort.z, 0.0f);
    EXPECT_EQ(KS_VEC3f(2, 3, 6).Length(), 7.0f);
    KS_VEC3f n(1, -2, 3);
    n.Negate();
    EXPECT_EQ(n.x, -1.0f);
    EXPECT_EQ(n.y, 2.0f);
    EXPECT_EQ(n.z, -3.0f);
    const KS_VEC3f d = KS_VEC3f(5, 5, 5) - KS_VEC3f(1, 2, 3);
    EXPECT_EQ(d.y, 3.0f);
}

TEST(KS_COLOR, PackingAndParsing)
{
    KS_COLOR white;
    EXPECT_EQ(white.ToARGB(), 0xFFFFFFFFu);

    // The four bytes differ, so two channels swapped in packing or unpacking cannot go unnoticed.
    const KS_COLOR c(0x80FF4020u);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.r, 0xFF);
    EXPECT_EQ(c.g, 0x40);
    EXPECT_EQ(c.b, 0x20);
    // Stored so that the little-endian word is ARGB: blue first.
    static_assert(sizeof(KS_COLOR) == 4);
    uint32_t word = 0;
    std::memcpy(&word, &c, 4);
    EXPECT_EQ(word, 0x80FF4020u);
    // The four-value constructor takes alpha first, then red, green and blue.
    EXPECT_EQ(KS_COLOR(1, 2, 3, 4).ToARGB(), 0x01020304u);

    struct Case {
        const char* text;
        uint32_t argb;
    };
    const Case parsed[] = {
        {"128 255 0 0", 0x80FF0000u},
        {"255 1 2 3", 0xFF010203u},
        {"256 -1 0 511", 0x00FF00FFu}, // the low byte of each
        {"1 2", 0x11223344u},          // too few pieces: unchanged
        {"1 2 3", 0x11223344u},
    };
    for (const Case& p : parsed) {
        // This start colour is what the cases with too few pieces must give back unchanged.
        KS_COLOR color(0x11223344u);
        color.Parse(p.text);
        EXPECT_EQ(color.ToARGB(), p.argb) << p.text;
    }

    // Digits are read up to the first character that is not hexadecimal, so "12zz34" gives 0x12,
    // and no digits at all give 0. Six digits leave alpha at 0. A number too large for 32 bits
    // becomes 0xFFFFFFFF; it does not lose its top digits.
    const Case hex[] = {
        {"80FF0000", 0x80FF0000u},
        {"0x80FF0000", 0x80FF0000u},
        {"0Xff00ff00", 0xFF00FF00u},
        {"ff00ff", 0x00FF00FFu},
        {"12zz34", 0x12u},
        {"FFFFFFFFFFFF", 0xFFFFFFFFu},
        {"123456789", 0xFFFFFFFFu},
        {"", 0u},
        {"zz", 0u},
        {"0x", 0u},
    };
    for (const Case& h : hex)
        EXPECT_EQ(ParseHexColor(h.text).ToARGB(), h.argb) << h.text;
}

TEST(KS_COLORf, EveryByteSurvivesTheWayThereAndBack)
{
    for (uint32_t channel = 0; channel < 4; ++channel) {
        const uint32_t shift = channel * 8;
        for (uint32_t v = 0; v < 256; ++v) {
            // One byte of a fixed pattern is replaced by v and the others stay, so damage to a
            // neighbouring channel shows too. Channel 1 with v = 0, for example, gives 0x5A3C00E1.
            const uint32_t argb = (0x5A3C96E1u & ~(0xFFu << shift)) | (v << shift);
            EXPECT_EQ(KS_COLORf(argb).ToARGB(), argb) << "channel " << channel << " value " << v;
        }
    }
    const KS_COLORf c(0xFF804020u);
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_NEAR(c.r, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(c.g, 64.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(c.b, 32.0f / 255.0f, 1e-6f);
}

TEST(KS_COLORf, ClampsAndArithmetic)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The float colour takes red, green, blue, alpha, unlike KS_COLOR, which takes alpha first.
    // Red 1.5 clamps to FF, green -0.2 to 00, and blue 0.5 * 255 = 127.5 rounds up to 80.
    EXPECT_EQ(KS_COLORf(1.5f, -0.2f, 0.5f, 1.0f).ToARGB(), 0xFFFF0080u);
    // NaN fails every ordinary comparison, so a clamp has to be written with it in mind to give 0
    // here.
    EXPECT_EQ(KS_COLORf(nan, 0.0f, 0.0f, 0.0f).ToARGB(), 0u);
    EXPECT_EQ(KS_COLORf().ToARGB(), 0u);

    KS_COLORf a(0.1f, 0.2f, 0.3f, 0.4f);
    const KS_COLORf b(0.1f, 0.1f, 0.1f, 0.1f);
    // The expected channels repeat the same float arithmetic, because 0.3f - 0.1f need not equal
    // the literal 0.2f.
    EXPECT_FALSE((a - b) != KS_COLORf(0.1f - 0.1f, 0.2f - 0.1f, 0.3f - 0.1f, 0.4f - 0.1f));
    EXPECT_FALSE((a + b) != KS_COLORf(0.1f + 0.1f, 0.2f + 0.1f, 0.3f + 0.1f, 0.4f + 0.1f));
    // Doubling a float only raises its exponent, so here plain literals match.
    EXPECT_FALSE(a * 2.0f != KS_COLORf(0.2f, 0.4f, 0.6f, 0.8f));
    a += b;
    EXPECT_FALSE(a != KS_COLORf(0.1f + 0.1f, 0.2f + 0.1f, 0.3f + 0.1f, 0.4f + 0.1f));
    EXPECT_TRUE(a != b);
}

TEST(KS_TRANSFORM3, WorldPositionUnderARotatedScaledParent)
{
    KS_TRANSFORM3 parent;
    parent.SetPosition(100, 100, 0);
    parent.SetRotationZ(kPi / 2);
    parent.SetScale(2, 2, 2);
    KS_TRANSFORM3 child;
    child.SetPosition(10, 0, 5);
    child.SetPivot(1, 2, 3);
    child.parent = &parent;

    struct Case {
        bool skipPosition, skipRotation, skipScale;
        float x, y, rotationZ, scaleX;
    };
    // The child's (10, 0) is scaled to (20, 0), turned to (0, 20) and moved to (100, 120). Without
    // the turn it lands at (120, 100), without the scale at (100, 110). With the position skipped,
    // (20, 0) lies at (-80, -100) from the parent, which turns to (100, -80) and so gives (200,
    // 20).
    const Case cases[] = {
        {false, false, false, 100, 120, kPi / 2, 2},
        // Without the parent's position, (20, 0) is still turned about it.
        {true, false, false, 200, 20, kPi / 2, 2},
        {false, true, false, 120, 100, 0, 2},
        {false, false, true, 100, 110, kPi / 2, 1},
        {true, true, true, 10, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const KS_TRANSFORM3 w = child.GetWorld(c.skipPosition, c.skipRotation, c.skipScale);
        EXPECT_NEAR(w.position.x, c.x, kEps) << c.skipPosition << c.skipRotation << c.skipScale;
        EXPECT_NEAR(w.position.y, c.y, kEps) << c.skipPosition << c.skipRotation << c.skipScale;
        // A skipped rotation or scale is also missing from the result's own fields, which then
        // keep the child's 0 and 1.
        EXPECT_NEAR(w.rotation.z, c.rotationZ, kEps);
        EXPECT_EQ(w.scale.x, c.scaleX);
        EXPECT_EQ(w.position.z, 5.0f) << "z is never changed by the parent";
        // The pivot is handed on as it is, without the parent's scale of 2.
        EXPECT_EQ(w.pivot.x, 1.0f);
    }
    // A grandparent composes through the parent.
    KS_TRANSFORM3 root;
    // The root neither turns nor scales, so it simply moves the parent to (1100, 100) and the
    // child with it to (1100, 120).
    root.SetPosition(1000, 0, 0);
    parent.parent = &root;
    const KS_TRANSFORM3 deep = child.GetWorld();
    EXPECT_NEAR(deep.position.x, 1100.0f, kEps);
    EXPECT_NEAR(deep.position.y, 120.0f, kEps);
}

TEST(KS_TRANSFORM3, ParseString)
{
    KS_TRANSFORM3 t;
    // Twelve numbers are needed. With eleven nothing is taken over, so the position stays 0 and
    // the scale keeps its default of 1.
    t.ParseString("1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(t.position.x, 0.0f);
    EXPECT_EQ(t.scale.x, 1.0f);
    // The order is position, pivot, rotation, scale, three numbers each; the thirteenth is
    // ignored.
    t.Parse("1 2 3 4 5 6 7 8 9 10 11 12 13");
    EXPECT_EQ(t.position.x, 1.0f);
    EXPECT_EQ(t.position.z, 3.0f);
    EXPECT_EQ(t.pivot.x, 4.0f);
    EXPECT_EQ(t.pivot.z, 6.0f);
    EXPECT_EQ(t.rotation.x, 7.0f);
    EXPECT_EQ(t.rotation.z, 9.0f);
    EXPECT_EQ(t.scale.x, 10.0f);
    EXPECT_EQ(t.scale.z, 12.0f);

    KS_TRANSFORM3 defaults;
    EXPECT_EQ(defaults.scale.y, 1.0f);
    EXPECT_EQ(defaults.rotation.z, 0.0f);
    EXPECT_EQ(defaults.parent, nullptr);
}

TEST(KS_TRANSFORM3, SettersAndGetters)
{
    KS_TRANSFORM3 t;
    t.SetPositionVector({1, 2, 3});
    // The XY setters leave z alone, which is why the 3 set just before is still there.
    t.SetPositionXY({7, 8});
    EXPECT_EQ(t.GetPosition().z, 3.0f);
    EXPECT_FALSE(t.GetPositionXY() != KS_VEC2f(7, 8));
    t.MoveXY(1, -1);
    EXPECT_FALSE(t.GetPositionXY() != KS_VEC2f(8, 7));
    t.SetRotationVector({0.1f, 0.2f, 0.3f});
    // Only the z angle is replaced; x and y keep the values from the vector.
    t.SetRotationZ(0.5f);
    EXPECT_EQ(t.GetRotation().y, 0.2f);
    EXPECT_EQ(t.GetRotation().z, 0.5f);
    KS_TRANSFORM3 parent;
    t.parent = &parent;
    KS_TRANSFORM3 copy;
    copy = t;
    // Copying takes over the pointer, not the parent itself, so both transforms now hang from the
    // same parent, which must outlive them.
    EXPECT_EQ(copy.parent, &parent);
    EXPECT_EQ(copy.position.x, 8.0f);
}

TEST(KS_TRANSFORM3, PointsIntoAFrame)
{
    KS_TRANSFORM3 parent;
    parent.SetPosition(100, 100, 0);
    parent.SetRotationZ(kPi / 2);
    KS_TRANSFORM3 object;
    object.SetPosition(10, 0, 0);
    object.SetPivot(4, 6, 0);
    object.parent = &parent;

    // The object sits at world (100, 110) turned by pi/2; its own origin
    // maps to its pivot.
    float x = 100, y = 110;
    // ToLocal overwrites the two coordinates it is given, so the point is set afresh before each
    // call.
    object.ToLocal(x, y);
    EXPECT_NEAR(x, 4.0f, kEps);
    EXPECT_NEAR(y, 6.0f, kEps);
    // One unit "below" it in the world is one unit to its right before the turn.
    x = 100;
    y = 111;
    // The offset from the object is (0, 1). Turned back by pi/2 it is (1, 0), and adding the pivot
    // (4, 6) gives (5, 6).
    object.ToLocal(x, y);
    EXPECT_NEAR(x, 5.0f, kEps);
    EXPECT_NEAR(y, 6.0f, kEps);

    KS_TRANSFORM3 frame;
    frame.SetPosition(50, 60, 0);
    frame.SetPivot(1, 2, 0);
    frame.SetScale(2, 3, 1);
    x = 40;
    y = 20;
    MapPointToTransformFrame(x, y, frame);
    // This function takes the position minus the point, the opposite sign to ToLocal, then adds
    // the pivot and multiplies by the scale, giving 22 and 126.
    EXPECT_EQ(x, (50 - 40 + 1) * 2.0f);
    EXPECT_EQ(y, (60 - 20 + 2) * 3.0f);

    // With a rotation the point is first turned about the position by -r,
    // and the transform's parent is ignored.
    frame.SetRotationZ(kPi / 2);
    // This parent sits at (100, 100) with a quarter turn, so using it would clearly shift the
    // result away from the expected (0, 6).
    frame.parent = &parent;
    x = 50;
    y = 61; // turned by -pi/2 about (50, 60): (51, 60)
    MapPointToTransformFrame(x, y, frame);
    EXPECT_NEAR(x, (50 - 51 + 1) * 2.0f, kEps);
    EXPECT_NEAR(y, (60 - 60 + 2) * 3.0f, kEps);
}

TEST(MathHelpers, RectLerpClamp)
{
    struct Case {
        KS_VEC2f point;
        bool inside;
    };
    // All four edges are outside: a point must lie strictly between the bounds.
    const Case rect[] = {
        {{5, 5}, true}, {{0, 5}, false}, {{10, 5}, false}, {{5, 0}, false}, {{5, 10}, false},
        {{0.001f, 9.999f}, true}, {{-1, 5}, false},
    };
    for (const Case& c : rect)
        EXPECT_EQ(IsPointInRect(c.point, 0, 0, 10, 10), c.inside) << c.point.ToString();
    EXPECT_TRUE(IsPointInRect(KS_POINT(1, 1), 0, 0, 2, 2));
    EXPECT_FALSE(IsPointInRect(KS_POINT(2, 1), 0, 0, 2, 2));

    EXPECT_EQ(Lerp(0.1f, 0.7f, 0.0f), 0.1f);
    // Both ends must come out exactly, with no rounding left over, so these checks use no
    // tolerance.
    EXPECT_EQ(Lerp(0.1f, 0.7f, 1.0f), 0.7f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, 2.0f), 20.0f) << "t is not clamped";

    const KS_VEC3f a(0, 0, 0), b(10, 20, 30);
    // Unlike Lerp, LerpVec3 clamps t: -1 gives a and 2 gives b, where Lerp would go on past the
    // end.
    EXPECT_EQ(LerpVec3(a, b, -1.0f).x, 0.0f);
    EXPECT_EQ(LerpVec3(a, b, 2.0f).z, 30.0f);
    const KS_VEC3f mid = LerpVec3(a, b, 0.5f);
    EXPECT_EQ(mid.x, 5.0f);
    EXPECT_EQ(mid.y, 10.0f);
    EXPECT_EQ(mid.z, 15.0f);

    EXPECT_EQ(Clamp(5, 0, 10), 5);
    EXPECT_EQ(Clamp(-5, 0, 10), 0);
    EXPECT_EQ(Clamp(15, 0, 10), 10);
    EXPECT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);
}
