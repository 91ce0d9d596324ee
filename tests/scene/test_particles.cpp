// Particle systems on simulated time: 1/64 s frames, so every sum of frame
// deltas is exact. Emission timing, life, motion, the pool, impacts,
// reading effect elements, and what the drawers hand the renderer.
#include "engine/scene/effects/Particles.h"

#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Image.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Builds effects from short XML strings, steps them frame by frame and compares the outcome with
// values worked out by hand. The usual path is text to Load, then Start for timed emission or Emit
// for a birth on demand, then Update once per frame, then a look at the particle pool or at the
// draw calls the recording renderer kept. Load has to come first, because System and Particle
// reach through the effect it creates. The frame delta, the resource repository pointer and the
// random generator are process-wide, so the fixture sets them again before each test.
KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

// The expected frame numbers in the tables are counted in this step: a delay of 0.5 s is 32
// updates, and a speed of 64 moves a particle one pixel per update. A different step would shift
// them all, and one that is not a power of two would also break the exact float comparisons.
constexpr float kFrame = 1.0f / 64.0f;

// An effect element: the system's attributes, the emission children, the
// particle children and whatever else the element holds.
std::string EffectXml(const std::string& system, const std::string& particle,
                      const std::string& emission = "<direction value='0'/><spread value='0'/><per_second value='64'/>",
                      const std::string& extra = "<texture image='dot.png'/>")
{
    return "<effect name='e'><system type='sprite' " + system + "/><emitter name='em'><emission>" + emission +
           "</emission><particle>" + particle + "</particle></emitter>" + extra + "</effect>";
}

// The spread is fixed at 0 so that a particle leaves exactly along the direction. A rate of 0 is
// useful too: the system then emits a single particle, which leaves Particle(0) as the only one to
// follow.
std::string Emission(float perSecond, float direction = 0.0f)
{
    return "<direction value='" + std::to_string(direction) + "'/><spread value='0'/><per_second value='" +
           std::to_string(perSecond) + "'/>";
}

// 100 s is 6400 frames, longer than the tests using it run, so no particle dies and the live count
// changes only through births.
const char* const kLongLife = "<life_time min='100' max='100'/>";

// Holds one effect at a time together with what it needs around it. Members are destroyed in
// reverse order, so the clock, declared first, outlives the renderer, the repository and the
// effect.
class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(renderer_.Ok());
        KelTest::ResourcesRoot::Clear();
        gResourceRepository = &repository_;
        gFrameDelta = kFrame;
        // The generator is static and takes its seed from the clock, which stands at 1000 here.
        // Without this reset the draws would depend on which tests ran before.
        KC_APARTICLE_SYSTEM::ResetRandom();
    }
    void TearDown() override
    {
        // The effect goes before the garbage collection and before the global pointer is cleared,
        // so its destructor still finds the renderer and the repository in place.
        effect_.reset();
        repository_.CollectGarbage();
        gResourceRepository = nullptr;
        gFrameDelta = 0.0f;
    }

    // A sprite drawer loaded from the element; the test fails when it does
    // not load.
    KCParticlesSprite& Load(const std::string& xml)
    {
        effect_ = std::make_unique<KCParticlesSprite>();
        EXPECT_TRUE(document_.load_string(xml.c_str())) << xml;
        EXPECT_TRUE(effect_->LoadEffect(document_.document_element())) << xml;
        return *effect_;
    }
    KC_APARTICLE_SYSTEM& System() { return *effect_->GetSystem(); }
    // The frames (1 = the first update after Start) at which a particle
    // was born, over `frames` updates.
    std::vector<int> BirthFrames(int frames)
    {
        std::vector<int> births;
        for (int frame = 1; frame <= frames; ++frame) {
            const int before = System().GetLiveCount();
            effect_->Update();
            const int born = System().GetLiveCount() - before;
            // More than one birth in an update would be recorded as a single frame number, so it
            // is reported here instead of being lost in the list.
            EXPECT_LE(born, 1) << "frame " << frame;
            if (born > 0)
                births.push_back(frame);
        }
        return births;
    }
    // The reference points at a slot of the pool, not at a particular particle: after a death the
    // same index can hold another one. The index has to be below the live count to mean a living
    // particle.
    const KS_APARTICLE& Particle(int i) { return System().GetParticles()[i]; }

    Platform::SimulatedTime clock_{1000};
    KelTest::RecordingRenderer renderer_;
    KCResourceRepository repository_;
    pugi::xml_document document_;
    std::unique_ptr<KCParticlesSprite> effect_;
};

} // namespace

TEST_F(ParticlesTest, EmissionTiming)
{
    struct Row {
        const char* what;
        std::string system;
        float perSecond;
        std::vector<int> births; // over 80 frames
    };
    // The countdown starts at the delay and then takes the value of the interval. At 4/s the
    // interval is 16 frames: after a delay of 0.5 s the births fall on frames 32, 48, 64 and 80,
    // while without a delay the first update already emits, giving 1, 17, 33 and so on. A negative
    // delay acts like none. A rate of zero or below has no interval, so only the first birth takes
    // place.
    const Row rows[] = {
        {"delay 0.5 at 4/s", "count_max='100' emission_time='100' emission_delay='0.5'", 4, {32, 48, 64, 80}},
        {"no delay at 4/s", "count_max='100' emission_time='100'", 4, {1, 17, 33, 49, 65}},
        {"negative delay", "count_max='100' emission_time='100' emission_delay='-1'", 4, {1, 17, 33, 49, 65}},
        {"32/s", "count_max='100' emission_time='100'", 32, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31,
                                                              33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59,
                                                              61, 63, 65, 67, 69, 71, 73, 75, 77, 79}},
        {"per_second 0 emits once", "count_max='100' emission_time='100' emission_delay='0.25'", 0, {16}},
        {"negative per_second emits once", "count_max='100' emission_time='100'", -4, {1}},
        {"count_max 0 never emits", "count_max='0' emission_time='100'", 64, {}},
        {"emission time 0 stops at once", "count_max='100' emission_time='0'", 64, {}},
    };
    for (const Row& row : rows) {
        Load(EffectXml(row.system, kLongLife, Emission(row.perSecond)));
        ASSERT_TRUE(effect_->Start()) << row.what;
        EXPECT_EQ(BirthFrames(80), row.births) << row.what;
    }
}

TEST_F(ParticlesTest, MoreThanOneBirthPerFrameNeverHappens)
{
    // 10000 a second would be about 156 births per frame. The system makes one per update at most
    // and does not catch up later, so 64 updates give 64 particles. The pool of 1000 is large
    // enough not to be the limit.
    Load(EffectXml("count_max='1000' emission_time='100'", kLongLife, Emission(10000)));
    ASSERT_TRUE(effect_->Start());
    const std::vector<int> births = BirthFrames(64);
    EXPECT_EQ(births.size(), 64u);
    EXPECT_EQ(System().GetLiveCount(), 64);
}

TEST_F(ParticlesTest, EmissionTimeEndsEmissionButNotTheParticles)
{
    // Lives 71 updates, so none dies in the update right after the stop.
    Load(EffectXml("count_max='100' emission_time='2'", "<life_time min='1.1' max='1.1'/><speed min='64' max='64'/>",
                   Emission(8)));
    ASSERT_TRUE(effect_->Start());
    // 128 frames are exactly 2.0 s. The stop needs the elapsed time to be greater than the
    // emission time, so equality still counts as running, and the update that performs the stop
    // still returns 1.
    for (int frame = 1; frame <= 128; ++frame)
        ASSERT_EQ(effect_->Update(), 1) << frame;
    EXPECT_TRUE(System().IsRunning()); // 2.0 s have run, not more
    EXPECT_EQ(effect_->Update(), 1);   // frame 129 stops it
    EXPECT_FALSE(System().IsRunning());
    const int live = System().GetLiveCount();
    // The loops below would pass without checking anything if no particle were left, so the test
    // insists on some first.
    ASSERT_GT(live, 1);
    std::vector<float> xs;
    for (int i = 0; i < live; ++i)
        xs.push_back(Particle(i).position.x);
    // Once emission has ended Update returns 0, yet it goes on moving and ageing the particles. A
    // caller that stopped updating on the first 0 would freeze them in place.
    EXPECT_EQ(effect_->Update(), 0);
    ASSERT_EQ(System().GetLiveCount(), live);
    for (int i = 0; i < live; ++i)
        EXPECT_EQ(Particle(i).position.x, xs[static_cast<size_t>(i)] + 1.0f) << i; // still moving, at 64 px/s
    // With the update above this makes 71 updates after frame 129, enough for even a particle born
    // in that last running frame to pass its 1.1 s (71/64 = 1.109).
    for (int frame = 0; frame < 70; ++frame)
        effect_->Update();
    EXPECT_EQ(System().GetLiveCount(), 0);
    // The system stopped by itself when its time ran out, so there is nothing left to stop and the
    // answer is false.
    EXPECT_FALSE(effect_->Stop());
}

TEST_F(ParticlesTest, LoopNeverStops)
{
    Load(EffectXml("count_max='100' emission_time='2' loop='true'", "<life_time min='1' max='1'/>", Emission(8)));
    ASSERT_TRUE(effect_->Start());
    // 1000 frames are about 15.6 s, so the emission time of 2 s passes several times without
    // Update ever returning 0.
    for (int frame = 1; frame <= 1000; ++frame)
        ASSERT_EQ(effect_->Update(), 1) << frame;
    EXPECT_TRUE(System().IsRunning());
    // A birth every 8 frames falls on frames 1, 9, 17 and so on, up to 993. A particle of life 1 s
    // is still alive 64 frames after its birth, so frame 1000 holds those born from 937 to 993,
    // which are eight. One frame later there would be nine, so the number depends on the frame
    // count above.
    EXPECT_EQ(System().GetLiveCount(), 8);
}

TEST_F(ParticlesTest, StartAndStopResults)
{
    Load(EffectXml("count_max='10' emission_time='1'", kLongLife));
    struct Step {
        bool start;
        bool result;
        bool runningAfter;
    };
    // Start and Stop answer whether they changed anything: starting a running system or stopping a
    // stopped one gives false and leaves the state alone. The steps run in order on one effect,
    // each from the state the step before left.
    const Step steps[] = {
        {false, false, false}, {true, true, true},   {true, false, true},
        {false, true, false},  {false, false, false}, {true, true, true},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.start ? effect_->Start() : effect_->Stop(), step.result);
        EXPECT_EQ(System().IsRunning(), step.runningAfter);
    }
}

TEST_F(ParticlesTest, RestartRunsTheDelayAgain)
{
    Load(EffectXml("count_max='10' emission_time='100' emission_delay='0.125'", kLongLife, Emission(0)));
    ASSERT_TRUE(effect_->Start());
    // 0.125 s is 8 frames, and the rate of 0 allows one birth per start. A second list of {8}
    // therefore shows that a restart resets both the elapsed time and the delay, and that the
    // right to that single birth comes back as well.
    EXPECT_EQ(BirthFrames(16), (std::vector<int>{8}));
    ASSERT_TRUE(effect_->Stop());
    ASSERT_TRUE(effect_->Start());
    EXPECT_EQ(System().GetElapsed(), 0.0f);
    EXPECT_EQ(BirthFrames(16), (std::vector<int>{8}));
}

TEST_F(ParticlesTest, LifeZeroLivesOneMillisecond)
{
    Load(EffectXml("count_max='10' emission_time='100'", "<life_time min='0' max='0'/>", Emission(1)));
    ASSERT_TRUE(effect_->Start());
    effect_->Update();
    ASSERT_EQ(System().GetLiveCount(), 1);
    // A life of 0 is raised to the shortest one allowed, so the particle exists for the frame of
    // its birth. The next update takes its age to 1/64 s, well over 0.001, and it dies. At one
    // birth a second no other particle appears in between to hide this.
    EXPECT_EQ(Particle(0).life, 0.001f);
    effect_->Update();
    EXPECT_EQ(System().GetLiveCount(), 0);
}

TEST_F(ParticlesTest, NegativeLifeIsRaisedToTheShortest)
{
    Load(EffectXml("count_max='10' emission_time='100'", "<life_time min='-5' max='-1'/>", Emission(1)));
    ASSERT_TRUE(effect_->Start());
    effect_->Update();
    ASSERT_EQ(System().GetLiveCount(), 1);
    // Any value drawn between -5 and -1 lies below the floor, so the result is the same whatever
    // the generator returns.
    EXPECT_EQ(Particle(0).life, KC_APARTICLE_SYSTEM::kMinLife);
}

TEST_F(ParticlesTest, DirectionAndSpeed)
{
    struct Row {
        float direction;
        float dx;
        float dy; // after one second
    };
    // Angles are in degrees and turn counter-clockwise as seen on screen, where y grows downwards:
    // 90 is up, hence dy = -100. At 45 degrees each axis gets 100 x 0.7071.
    const Row rows[] = {
        {0, 100, 0}, {90, 0, -100}, {180, -100, 0}, {270, 0, 100}, {45, 70.7107f, -70.7107f},
    };
    for (const Row& row : rows) {
        Load(EffectXml("count_max='10' emission_time='100' position='200 300'", "<life_time min='10' max='10'/>"
                       "<speed min='100' max='100'/>", Emission(0, row.direction)));
        ASSERT_TRUE(effect_->Start());
        // The update that gives birth does not move the particle. The 64 updates that follow
        // therefore make exactly one second of motion, and the distance equals the speed.
        effect_->Update(); // born at the emitter
        ASSERT_EQ(System().GetLiveCount(), 1);
        EXPECT_EQ(Particle(0).position.x, 200.0f);
        EXPECT_EQ(Particle(0).position.y, 300.0f);
        for (int frame = 0; frame < 64; ++frame)
            effect_->Update();
        EXPECT_NEAR(Particle(0).position.x - 200.0f, row.dx, 1e-3f) << row.direction;
        EXPECT_NEAR(Particle(0).position.y - 300.0f, row.dy, 1e-3f) << row.direction;
    }
}

TEST_F(ParticlesTest, StraightUpIsExact)
{
    Load(EffectXml("count_max='10' emission_time='100'", "<life_time min='10' max='10'/><speed min='100' max='100'/>",
                   Emission(0, 90)));
    ASSERT_TRUE(effect_->Start());
    effect_->Update();
    for (int frame = 1; frame <= 64; ++frame) {
        effect_->Update();
        // 100 px/s over 1/64 s is 1.5625 px, which a float holds exactly, as it does each multiple
        // up to 100. The comparison has no tolerance, so a sine of 90 degrees even slightly off 1
        // would fail here.
        ASSERT_EQ(Particle(0).position.y, -1.5625f * static_cast<float>(frame)) << frame;
    }
}

TEST_F(ParticlesTest, FullPoolHoldsTheCountdown)
{
    // 16 births a second are one every 4 frames, and a life of 0.25 s is 16 frames, so three slots
    // fill at frames 1, 5 and 9, before the first particle dies.
    Load(EffectXml("count_max='3' emission_time='100'", "<life_time min='0.25' max='0.25'/>", Emission(16)));
    ASSERT_TRUE(effect_->Start());
    std::vector<int> births;
    for (int frame = 1; frame <= 30; ++frame) {
        const int before = System().GetLiveCount();
        effect_->Update();
        if (System().GetLiveCount() > before)
            births.push_back(frame);
        EXPECT_LE(System().GetLiveCount(), 3) << frame;
        // From frame 10 to frame 17 the pool is full. The countdown keeps its full interval of
        // 1/16 s instead of running down, so no birth is saved up and none comes at the very
        // moment a slot falls free.
        if (frame >= 10 && frame <= 17) {
            EXPECT_EQ(System().GetLiveCount(), 3) << frame;
            EXPECT_EQ(System().GetCountdown(), 0.0625f) << frame; // waits while full
        }
    }
    // The first dies at frame 18 (age 17/64 > 0.25); the countdown runs
    // again from there, three frames to the next birth.
    EXPECT_EQ(births, (std::vector<int>{1, 5, 9, 21, 25, 29}));
}

TEST_F(ParticlesTest, PoolSize)
{
    struct Row {
        const char* countMax;
        int32_t size;
    };
    // The pool size is clamped to the range 0 to 10000, so 10001 and the largest int both give
    // 10000 and negative counts give an empty pool, not a huge one after a conversion to an
    // unsigned size.
    const Row rows[] = {
        {"3", 3},           {"0", 0},          {"-5", 0},           {"10000", 10000},
        {"10001", 10000},   {"2147483647", 10000}, {"-2147483648", 0}, {"", 0},
    };
    for (const Row& row : rows) {
        Load(EffectXml(std::string("emission_time='1' count_max='") + row.countMax + "'", kLongLife));
        EXPECT_EQ(System().GetCountMax(), row.size) << row.countMax;
    }
}

TEST_F(ParticlesTest, ShrinkingThePoolKeepsTheFirstParticles)
{
    Load(EffectXml("count_max='5' emission_time='100'", kLongLife));
    // The system is not started: Emit makes a particle directly, at the position the effect has at
    // that moment. The five stand at 0, 10, 20, 30 and 40, so the position tells which ones
    // survive.
    for (int i = 0; i < 5; ++i) {
        effect_->SetPosition(static_cast<float>(i * 10), 0.0f);
        System().Emit();
    }
    System().Emit(); // the pool is full: nothing
    ASSERT_EQ(System().GetLiveCount(), 5);
    // Shrinking cuts the live particles off at the end of the pool, so those at 0 and 10 remain.
    // Growing again to 4 only adds room: the dropped ones do not come back.
    System().SetCountMax(2);
    ASSERT_EQ(System().GetLiveCount(), 2);
    EXPECT_EQ(Particle(0).position.x, 0.0f);
    EXPECT_EQ(Particle(1).position.x, 10.0f);
    System().SetCountMax(4);
    EXPECT_EQ(System().GetLiveCount(), 2);
    EXPECT_EQ(Particle(1).position.x, 10.0f);
    EXPECT_EQ(System().GetCountMax(), 4);
    System().SetCountMax(0);
    EXPECT_EQ(System().GetLiveCount(), 0);
}

TEST_F(ParticlesTest, DeathMovesTheLastParticleIntoTheGap)
{
    Load(EffectXml("count_max='5' emission_time='100'", "<life_time min='0.5' max='0.5'/>"));
    effect_->SetPosition(1, 0);
    System().Emit();
    effect_->Update(); // the first is 1/64 s older than the rest
    for (float x : {2.0f, 3.0f}) {
        effect_->SetPosition(x, 0);
        System().Emit();
    }
    // After 31 more updates the first particle has an age of 32/64 = 0.5, equal to its life and
    // not above it, so it is still alive. The other two are at 31/64.
    for (int frame = 0; frame < 31; ++frame)
        effect_->Update();
    ASSERT_EQ(System().GetLiveCount(), 3);
    effect_->Update(); // the first one's 33rd update: it dies
    ASSERT_EQ(System().GetLiveCount(), 2);
    // The last particle fills the freed slot, so the order changes from 1, 2, 3 to 3, 2. Code that
    // keeps an index across updates can end up with another particle.
    EXPECT_EQ(Particle(0).position.x, 3.0f);
    EXPECT_EQ(Particle(1).position.x, 2.0f);
    // The moved particle lands in the slot just handled. If the loop stepped on without looking at
    // that slot again, it would miss this update and be one frame younger than its neighbour.
    EXPECT_EQ(Particle(0).age, Particle(1).age); // the moved one was updated too
}

TEST_F(ParticlesTest, ZeroVectorsStayZero)
{
    struct Row {
        const char* what;
        std::string particle;
        std::string extra;
        KS_VEC2f velocity; // after the birth and one update, still at (0, 0)
    };
    // Each row has a vector of length zero that a direction would have to come from; dividing by
    // that length would give NaN. The expected velocities come from one update: 64 px/s² over 1/64
    // s adds 1. In the first row only gravity contributes, because a particle without speed or
    // offset from the emitter gives the other two accelerations no direction.
    const Row rows[] = {
        {"resting particle under gravity",
         "<life_time min='10' max='10'/><acceleration min='50' max='50'/><acceleration_tangential min='90' max='90'/>"
         "<gravitation min='64' max='64'/>",
         "", KS_VEC2f(0.0f, 1.0f)},
        {"particle on its magnet's point", "<life_time min='10' max='10'/>",
         "<impact type='1' attraction='500' position='0 0'/>", KS_VEC2f(0.0f, 0.0f)},
        {"magnet pulls a resting particle", "<life_time min='10' max='10'/>",
         "<impact type='1' attraction='64' position='100 0'/>", KS_VEC2f(1.0f, 0.0f)},
    };
    for (const Row& row : rows) {
        Load(EffectXml("count_max='5' emission_time='100'", row.particle, Emission(0),
                       "<texture image='dot.png'/>" + row.extra));
        ASSERT_TRUE(effect_->Start());
        // The first update gives birth and the second applies the forces. Position moves with the
        // old velocity before the velocity changes, which is why the particle is still at (0, 0)
        // while its velocity is already set.
        effect_->Update();
        effect_->Update();
        ASSERT_EQ(System().GetLiveCount(), 1) << row.what;
        const KS_APARTICLE& p = Particle(0);
        EXPECT_EQ(p.position.x, 0.0f) << row.what;
        EXPECT_EQ(p.position.y, 0.0f) << row.what;
        EXPECT_EQ(p.velocity.x, row.velocity.x) << row.what;
        EXPECT_EQ(p.velocity.y, row.velocity.y) << row.what;
        // The row's forces now act on a particle that may be moving. NaN or infinity would spread
        // from one update to the next, so checking once at the end is enough.
        for (int frame = 0; frame < 64; ++frame)
            effect_->Update();
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y)) << row.what;
        EXPECT_TRUE(std::isfinite(p.velocity.x) && std::isfinite(p.velocity.y)) << row.what;
    }
}

TEST_F(ParticlesTest, FrameAnimation)
{
    struct Row {
        const char* fps;
        const char* frameCount;
        std::vector<int> frames; // the current frame after updates 1..12 of one particle
    };
    // The timer goes back to 0 when a frame changes and does not keep the remainder. At 64 fps one
    // update only equals the period, so a change comes every second update: 2, 4, 6. At 16 fps the
    // changes come at updates 5 and 10; a kept remainder would bring the second one at 9. Rates of
    // zero or below and counts of one or less leave frame 0 in place.
    const Row rows[] = {
        // 1/16 s per frame: the timer must pass it, so five updates of 1/64
        {"16", "3", {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}},
        {"64", "3", {0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0}},
        {"0", "3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"-8", "3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"64", "1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"64", "0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        Load(EffectXml(std::string("count_max='5' emission_time='100' col='3' row='1' frame_per_second='") + row.fps +
                           "' frame_count='" + row.frameCount + "'",
                       kLongLife, Emission(0)));
        // Emit is called by hand so that the first Update already ages the particle. With Start
        // the birth would use up that update and shift the expected lists by one.
        System().Emit();
        std::vector<int> frames;
        for (int update = 0; update < 12; ++update) {
            effect_->Update();
            frames.push_back(Particle(0).currentFrame);
        }
        EXPECT_EQ(frames, row.frames) << "fps " << row.fps << ", frames " << row.frameCount;
    }
}

TEST_F(ParticlesTest, SizeAngleAndColourFollowTheAge)
{
    Load(EffectXml("count_max='5' emission_time='100'",
                   "<life_time min='1' max='1'/><size start_x='10' start_y='20' end_x='30' end_y='60'/>"
                   "<angle min='90' max='90'/><spin min='180' max='180'/>"
                   "<color start='FF000000' end='0000FF00'/>",
                   Emission(0)));
    System().Emit();
    // The reference stays good through the updates below because this is the only particle, it
    // does not outlive its second and the pool is not resized.
    const KS_APARTICLE& p = Particle(0);
    EXPECT_EQ(p.size.x, 10.0f);
    EXPECT_FLOAT_EQ(p.angle, 1.5707964f);
    EXPECT_EQ(p.color.ToARGB(), 0xFF000000u);
    for (int frame = 0; frame < 32; ++frame)
        effect_->Update();
    // 32 updates are half of the life, so size is halfway: 10 to 30 gives 20, and 20 to 60 gives
    // 40. The angle is 90 degrees plus 180 degrees a second for half a second, which is pi in
    // radians. Alpha and green are at 127.5 of 255, which rounds to 0x80.
    EXPECT_EQ(p.size.x, 20.0f);
    EXPECT_EQ(p.size.y, 40.0f);
    EXPECT_NEAR(p.angle, 3.1415927f, 1e-5f);
    EXPECT_EQ(p.color.ToARGB(), 0x80008000u);
}

TEST_F(ParticlesTest, RandomRangesAndTheSharedGenerator)
{
    const std::string particle = "<life_time min='1' max='2'/><speed min='10' max='20'/><size start_x='8' start_y='8' "
                                 "end_x='16' end_y='16' random='1'/><color start='FF000000' end='FFFFFFFF' random='1'/>";
    // Resetting the generator before the load makes each run start from the same seed, so two runs
    // differ only if the clock has moved.
    auto run = [&] {
        KC_APARTICLE_SYSTEM::ResetRandom();
        Load(EffectXml("count_max='50' emission_time='100'", particle, Emission(0)));
        for (int i = 0; i < 50; ++i)
            System().Emit();
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) {
            const KS_APARTICLE& p = Particle(i);
            EXPECT_GE(p.life, 1.0f);
            EXPECT_LE(p.life, 2.0f);
            EXPECT_GE(p.velocity.x, 10.0f);
            EXPECT_LE(p.velocity.x, 20.0f);
            // With a size random of 1 the start size is drawn anywhere between the start and end
            // sizes, so its bounds are 8 and 16. The current size begins equal to it.
            EXPECT_GE(p.startSize.x, 8.0f);
            EXPECT_LE(p.startSize.x, 16.0f);
            EXPECT_EQ(p.startSize.x, p.size.x);
            values.push_back(p.life);
            values.push_back(p.startColor.r);
        }
        return values;
    };
    const std::vector<float> first = run();
    EXPECT_EQ(run(), first); // the same clock, the same sequence
    // One tick of the clock changes the seed from 1000 to 1001, which is enough for another
    // sequence. The same 1001 goes into the formula below.
    clock_.Advance(1);
    EXPECT_NE(run(), first);
    // One draw: state = state x 1664525 + 1013904223, r = (state >> 16) / 65535.
    KC_APARTICLE_SYSTEM::ResetRandom();
    // The arithmetic is unsigned and 32 bits wide, so larger states wrap. Here the state is
    // 2680093748, its upper 16 bits are 40894, and the draw is 40894 / 65535, about 0.624.
    // Dividing by 65535 makes 1.0 reachable, so the range includes both ends.
    const uint32_t state = 1001u * 1664525u + 1013904223u;
    EXPECT_EQ(KC_APARTICLE_SYSTEM::Random(0.0f, 1.0f), static_cast<float>(state >> 16) / 65535.0f);
}

TEST_F(ParticlesTest, Impacts)
{
    struct Row {
        const char* element;
        bool magnet;
        float attraction;
        KS_VEC2f point;
        const char* name;
    };
    // Only type 1 yields an object. An absent or different type gives none, whatever other
    // attributes are present, and the effect loads all the same.
    const Row rows[] = {
        {"<impact type='1' name='pull' attraction='50' position='10 20'/>", true, 50, KS_VEC2f(10, 20), "pull"},
        {"<impact type='1'/>", true, 0, KS_VEC2f(0, 0), ""},
        {"<impact type='2' attraction='50'/>", false, 0, KS_VEC2f(), ""},
        {"<impact attraction='50'/>", false, 0, KS_VEC2f(), ""},
        {"", false, 0, KS_VEC2f(), ""},
    };
    for (const Row& row : rows) {
        Load(EffectXml("count_max='5' emission_time='1'", kLongLife, Emission(1),
                       std::string("<texture image='dot.png'/>") + row.element));
        KC_APARTICLE_IMPACT* impact = effect_->GetImpact();
        // The effect and its system have to show the same object, including the null case;
        // otherwise a magnet changed through the effect would not act on the particles.
        EXPECT_EQ(System().GetImpact(), impact) << row.element;
        if (!row.magnet) {
            EXPECT_EQ(impact, nullptr) << row.element;
            continue;
        }
        ASSERT_NE(impact, nullptr) << row.element;
        EXPECT_EQ(impact->type, 1);
        EXPECT_EQ(impact->name, row.name);
        // The type checked above is what makes this cast valid, because a pointer to the base
        // class alone does not say which kind of impact it is.
        auto* magnet = static_cast<KC_APARTICLE_IMPACT_MAGNET*>(impact);
        EXPECT_EQ(magnet->GetAttraction(), row.attraction);
        EXPECT_EQ(magnet->GetPosition().x, row.point.x);
        EXPECT_EQ(magnet->GetPosition().y, row.point.y);
    }
    EXPECT_EQ(CreateParticleImpact(pugi::xml_node()), nullptr);
    // A magnet made in code starts at 100, while one read from an element without the attribute
    // has 0, as the second row shows. Reading overwrites the default even when there is nothing to
    // read.
    EXPECT_EQ(KC_APARTICLE_IMPACT_MAGNET().GetAttraction(), 100.0f);
}

TEST_F(ParticlesTest, ReadingTheSystemAndTheEmitter)
{
    // Nearly each attribute has a different value, so a reader that mixed two of them up would
    // fail. The 'yes' for loop counts as true, one colour has a 0x prefix and the other uses lower
    // case letters.
    Load("<e><system type='sprite' name='burst' loop='yes' position='12.5 -3' emission_time='2.5' emission_delay='0.25' "
         "count_max='7' frame_count='4' row='2' col='3' frame_per_second='12'/>"
         "<emitter name='sparks'><emission><direction value='45'/><spread value='10'/><per_second value='20'/></emission>"
         "<particle><life_time min='0.5' max='1.5'/><speed min='1' max='2'/><acceleration min='3' max='4'/>"
         "<acceleration_tangential min='180' max='90'/><gravitation min='5' max='6'/><angle min='7' max='8'/>"
         "<spin min='9' max='10'/><size start_x='1' start_y='2' end_x='3' end_y='4' random='0.5'/>"
         "<color start='0x80FF0000' end='ff00ff00' random='0.25'/></particle></emitter>"
         "<texture image='dot.png'/></e>");
    const KC_APARTICLE_SYSTEM& s = System();
    EXPECT_EQ(s.GetName(), "burst");
    EXPECT_TRUE(s.IsLooping());
    EXPECT_EQ(s.GetPosition().x, 12.5f);
    EXPECT_EQ(s.GetPosition().y, -3.0f);
    EXPECT_EQ(s.GetEmissionTime(), 2.5f);
    EXPECT_EQ(s.GetEmissionDelay(), 0.25f);
    EXPECT_EQ(s.GetCountMax(), 7);
    EXPECT_EQ(s.GetFrameCount(), 4);
    EXPECT_EQ(s.GetRows(), 2);
    EXPECT_EQ(s.GetColumns(), 3);
    EXPECT_EQ(s.GetFramesPerSecond(), 12);
    EXPECT_FALSE(s.IsRunning());
    const KS_APARTICLE_DESC& d = s.GetDescription();
    EXPECT_EQ(d.name, "sparks");
    EXPECT_EQ(d.direction, 45.0f);
    EXPECT_EQ(d.spread, 10.0f);
    EXPECT_EQ(d.perSecond, 20.0f);
    EXPECT_EQ(d.lifeMin, 0.5f);
    EXPECT_EQ(d.lifeMax, 1.5f);
    EXPECT_EQ(d.accelerationMax, 4.0f);
    // The tangential angle is kept in radians, 180 becoming pi, while direction, angle and spin
    // stay in degrees in the description. The minimum above the maximum is kept as written and not
    // swapped.
    EXPECT_FLOAT_EQ(d.tangentialMin, 3.14159265f);
    EXPECT_FLOAT_EQ(d.tangentialMax, 1.57079633f);
    EXPECT_EQ(d.gravitationMin, 5.0f);
    EXPECT_EQ(d.angleMax, 8.0f);
    EXPECT_EQ(d.spinMin, 9.0f);
    EXPECT_EQ(d.endSize.y, 4.0f);
    EXPECT_EQ(d.sizeRandom, 0.5f);
    EXPECT_EQ(d.startColor.ToARGB(), 0x80FF0000u);
    EXPECT_EQ(d.endColor.ToARGB(), 0xFF00FF00u);
    EXPECT_EQ(d.colorRandom, 0.25f);
}

TEST_F(ParticlesTest, AbsentValuesOfTheElement)
{
    struct Row {
        const char* what;
        std::string emitter;
        float perSecond;
        float startSize;
        uint32_t startColour;
        uint32_t endColour;
    };
    // The emission element decides which defaults apply. Without it the description keeps its
    // built-in rate of 1 and size of 32; with it, each absent number reads as 0. Colours differ:
    // text with no hexadecimal digit at its start gives opaque white, not zero, while a readable
    // prefix counts, so ' 0x8040' becomes 0x00008040.
    const Row rows[] = {
        {"no emission: defaults", "<emitter name='x'/>", 1.0f, 32.0f, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"emission without particle", "<emitter><emission/></emitter>", 0.0f, 0.0f, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"colours absent", "<emitter><emission/><particle><color/></particle></emitter>", 0.0f, 0.0f, 0xFFFFFFFFu,
         0xFFFFFFFFu},
        {"colours not hexadecimal", "<emitter><emission/><particle><color start='white' end=''/></particle></emitter>",
         0.0f, 0.0f, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"colours read up to the first other character",
         "<emitter><emission/><particle><color start=' 0x8040' end='00000000zz'/></particle></emitter>", 0.0f, 0.0f,
         0x00008040u, 0x00000000u},
    };
    for (const Row& row : rows) {
        Load("<e><system/>" + row.emitter + "<texture/></e>");
        const KS_APARTICLE_DESC& d = System().GetDescription();
        EXPECT_EQ(d.perSecond, row.perSecond) << row.what;
        EXPECT_EQ(d.startSize.x, row.startSize) << row.what;
        EXPECT_EQ(d.startColor.ToARGB(), row.startColour) << row.what;
        EXPECT_EQ(d.endColor.ToARGB(), row.endColour) << row.what;
        // every system attribute absent: 0
        EXPECT_EQ(System().GetFrameCount(), 0) << row.what;
        EXPECT_EQ(System().GetFramesPerSecond(), 0) << row.what;
        EXPECT_EQ(System().GetColumns(), 0) << row.what;
        EXPECT_EQ(System().GetCountMax(), 0) << row.what;
    }
}

TEST_F(ParticlesTest, EffectsThatDoNotLoad)
{
    struct Row {
        const char* xml;
        bool loads;
    };
    // A sprite effect needs a system, an emitter and a texture element, though all three may be
    // bare. A font element does not stand in for the texture.
    const Row rows[] = {
        {"<e><system/><emitter/><texture/></e>", true},
        {"<e><emitter/><texture/></e>", false},
        {"<e><system/><texture/></e>", false},
        {"<e><system/><emitter/></e>", false},
        {"<e><system/><emitter/><font/></e>", false},
    };
    for (const Row& row : rows) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(row.xml));
        KCParticlesSprite sprite;
        EXPECT_EQ(sprite.LoadEffect(document.document_element()), row.loads) << row.xml;
    }
    KCParticlesSprite sprite;
    // A null node is refused with false, so a caller may pass on the result of a failed lookup
    // without testing it first.
    EXPECT_FALSE(sprite.LoadEffect(pugi::xml_node()));
}

TEST_F(ParticlesTest, RegistryMakesTheStockDrawers)
{
    KCParticleDrawerRegistry& registry = KCParticleDrawerRegistry::Get();
    struct Row {
        const char* name;
        const char* type;
    };
    // Names are matched exactly, including case, and an unknown name gives null.
    const Row rows[] = {{"sprite", "sprite"}, {"font", "font"}, {"Sprite", nullptr}, {"", nullptr}, {"mesh", nullptr}};
    for (const Row& row : rows) {
        // Create hands over a new object that the caller owns, hence the unique_ptr.
        std::unique_ptr<KCParticles> drawer(registry.Create(row.name));
        if (!row.type) {
            EXPECT_EQ(drawer, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(drawer, nullptr) << row.name;
        EXPECT_EQ(drawer->GetTypeName(), row.type);
    }
    // A name already taken is refused and the first factory stays. The rejected one would make a
    // font drawer, so the type name checked below shows which factory is in use.
    EXPECT_FALSE(registry.Register("sprite", [] { return static_cast<KCParticles*>(new KCParticlesFont); }));
    std::unique_ptr<KCParticles> still(registry.Create("sprite"));
    EXPECT_EQ(still->GetTypeName(), "sprite");
}

// ---------------------------------------------------------------- drawing

namespace {

// The centre of quad k of a draw (its top-left and bottom-right corners).
KS_VEC2f QuadCentre(const Platform::RecordingDrawDevice::DrawCall& call, size_t k)
{
    const auto& a = call.Indexed(k * 6);
    const auto& c = call.Indexed(k * 6 + 2);
    return KS_VEC2f((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f);
}

} // namespace

TEST_F(ParticlesTest, SpriteDrawerDrawsOneQuadPerParticleLastFirst)
{
    Load(EffectXml("count_max='5' emission_time='100'",
                   "<life_time min='10' max='10'/><size start_x='20' start_y='10' end_x='20' end_y='10'/>"
                   "<color start='FF00FF00' end='FF00FF00'/>",
                   Emission(0)));
    for (float x : {100.0f, 200.0f, 300.0f}) {
        effect_->SetPosition(x, 50);
        System().Emit();
    }
    auto& device = renderer_.Device();
    ASSERT_EQ(renderer_.Renderer().BeginFrame(), 1);
    EXPECT_EQ(effect_->Draw(), 1);
    renderer_.Renderer().EndFrame();
    ASSERT_EQ(device.Calls().size(), 1u);
    const auto& call = device.Calls()[0];
    // Three particles at two triangles each arrive in a single call, so the quads are batched and
    // not sent one by one.
    ASSERT_EQ(call.TriangleCount(), 6);
    // The particles are drawn from the end of the pool to the start, so the one emitted last, at
    // 300, is the first quad and lies beneath the others.
    const float expected[] = {300.0f, 200.0f, 100.0f};
    for (size_t k = 0; k < 3; ++k) {
        const KS_VEC2f centre = QuadCentre(call, k);
        EXPECT_NEAR(centre.x, expected[k], 0.5f) << k;
        EXPECT_NEAR(centre.y, 50.0f, 0.5f) << k;
        EXPECT_NEAR(call.Indexed(k * 6 + 2).x - call.Indexed(k * 6).x, 20.0f, 0.5f);
        EXPECT_NEAR(call.Indexed(k * 6 + 2).y - call.Indexed(k * 6).y, 10.0f, 0.5f);
        EXPECT_EQ(call.Indexed(k * 6).Color(), 0xFF00FF00u);
    }
    // No quad, nothing drawn.
    KC_APARTICLE_SYSTEM_S bare;
    // A system on its own has no quad to draw with and answers -1, unlike the 1 of a successful
    // Draw.
    EXPECT_EQ(bare.Draw(), -1);
}

TEST_F(ParticlesTest, SpriteDrawerSelectsAFrameOnlyWhenItChanges)
{
    Load(EffectXml("count_max='5' emission_time='100' frame_count='4' col='4' row='1' frame_per_second='64'",
                   "<life_time min='10' max='10'/><size start_x='8' start_y='8' end_x='8' end_y='8'/>", Emission(0)));
    // u of vertex 0 and of vertex 2 of each quad, in draw order.
    auto drawUs = [&] {
        renderer_.Device().ClearLog();
        renderer_.Renderer().BeginFrame();
        effect_->Draw();
        renderer_.Renderer().EndFrame();
        std::vector<float> us;
        const auto& call = renderer_.Device().Calls().at(0);
        for (size_t k = 0; k < static_cast<size_t>(call.TriangleCount() / 2); ++k) {
            us.push_back(call.Indexed(k * 6).u);
            us.push_back(call.Indexed(k * 6 + 2).u);
        }
        return us;
    };
    System().Emit();
    // Frame 0 everywhere: never selected, the whole region shows.
    EXPECT_EQ(drawUs(), (std::vector<float>{0.0f, 1.0f}));
    effect_->Update();
    // At 64 fps the timer has to exceed one update, so the frame changes on the second. The
    // particle emitted afterwards has not aged and still shows frame 0.
    effect_->Update(); // the first particle shows frame 1
    System().Emit();   // the second one frame 0
    ASSERT_EQ(Particle(0).currentFrame, 1);
    ASSERT_EQ(Particle(1).currentFrame, 0);
    // Last first: the second (frame 0, as the last one selected) leaves the
    // quad as it is; the first selects frame 1.
    EXPECT_EQ(drawUs(), (std::vector<float>{0.0f, 1.0f, 0.25f, 0.5f}));
    // Now frame 1 was the last selected: frame 0 is selected for the second.
    EXPECT_EQ(drawUs(), (std::vector<float>{0.0f, 0.25f, 0.25f, 0.5f}));
}

TEST_F(ParticlesTest, SpriteDrawerWithoutGridLeavesTheFrame)
{
    // With zero columns there is no grid to cut a frame from. The particle's frame counter still
    // advances to 1, but the drawer selects nothing and the whole texture stays in view.
    Load(EffectXml("count_max='5' emission_time='100' frame_count='4' col='0' row='1' frame_per_second='64'",
                   kLongLife, Emission(0)));
    System().Emit();
    effect_->Update();
    effect_->Update();
    ASSERT_EQ(Particle(0).currentFrame, 1);
    renderer_.Renderer().BeginFrame();
    EXPECT_EQ(effect_->Draw(), 1);
    renderer_.Renderer().EndFrame();
    const auto& call = renderer_.Device().Calls().at(0);
    EXPECT_EQ(call.Indexed(0).u, 0.0f);
    EXPECT_EQ(call.Indexed(2).u, 1.0f);
}

TEST_F(ParticlesTest, SpriteDrawerTextureAndFlags)
{
    struct Row {
        const char* texture;
        uint32_t additive;
        KS_VEC2f topLeft;
        KS_VEC2f bottomRight;
        bool rotated;
    };
    // The attribute is read under the spelling 'multyply', and its value matters, not just its
    // presence: '0' leaves additive blending off. The texture coordinates stay at the whole image
    // unless the element gives a region.
    const Row rows[] = {
        {"<texture image='dot.png'/>", 0, KS_VEC2f(0, 0), KS_VEC2f(1, 1), false},
        {"<texture image='dot.png' multyply='1'/>", RenderFlag::kAdditive, KS_VEC2f(0, 0), KS_VEC2f(1, 1), false},
        {"<texture image='dot.png' multyply='0'/>", 0, KS_VEC2f(0, 0), KS_VEC2f(1, 1), false},
        {"<texture image='dot.png' texX1='0.25' texY1='0' texX2='0.5' texY2='0.75' tex_rotate='true'/>", 0,
         KS_VEC2f(0.25f, 0), KS_VEC2f(0.5f, 0.75f), true},
    };
    for (const Row& row : rows) {
        KCParticlesSprite& sprite =
            Load(EffectXml("count_max='5' emission_time='1'",
                           "<size start_x='24' start_y='12' end_x='24' end_y='12'/>", Emission(1), row.texture));
        KC_QUAD& quad = sprite.GetQuad();
        EXPECT_EQ(quad.renderFlags & RenderFlag::kAdditive, row.additive) << row.texture;
        EXPECT_EQ((quad.renderFlags & RenderFlag::kFilterMask) >> RenderFlag::kFilterShift, 3u) << row.texture;
        EXPECT_EQ(quad.GetRegionTopLeft().x, row.topLeft.x) << row.texture;
        EXPECT_EQ(quad.GetRegionBottomRight().y, row.bottomRight.y) << row.texture;
        EXPECT_EQ(quad.IsRotated(), row.rotated) << row.texture;
        // Loading only stores the name 'dot.png'. The quad holds the renderer's default texture
        // until RestoreTextures runs, so it has something to draw with from the start.
        EXPECT_EQ(quad.texture, renderer_.Renderer().GetDefaultTexture());
        // The quad points at the drawer's own transform and keeps no copy, so moving that
        // transform moves the quad.
        EXPECT_EQ(quad.transform, sprite.GetTransform());
        EXPECT_EQ(sprite.GetTextureName(), "dot.png");
    }
    // With a region the quad takes the description's start size, centred.
    KC_QUAD& quad = effect_->GetQuad();
    EXPECT_EQ(quad.GetWidth(), 24.0f);
    EXPECT_EQ(quad.GetHeight(), 12.0f);
    EXPECT_EQ(effect_->GetTransform()->pivot.x, 12.0f);
}

TEST_F(ParticlesTest, SpriteDrawerFollowsItsParentTransform)
{
    Load(EffectXml("count_max='5' emission_time='100'",
                   "<life_time min='10' max='10'/><size start_x='10' start_y='10' end_x='10' end_y='10'/>",
                   Emission(0)));
    KS_TRANSFORM3 parent;
    parent.SetPosition(400, 100, 0);
    effect_->SetParentTransform(&parent);
    effect_->SetPosition(5, 6);
    System().Emit();
    renderer_.Renderer().BeginFrame();
    effect_->Draw();
    renderer_.Renderer().EndFrame();
    const KS_VEC2f centre = QuadCentre(renderer_.Device().Calls().at(0), 0);
    // The parent's position is added to the particle's own: 400 + 5 and 100 + 6.
    EXPECT_NEAR(centre.x, 405.0f, 0.5f);
    EXPECT_NEAR(centre.y, 106.0f, 0.5f);
}

namespace {

// A fixture texture: w x h of one colour, as PNG bytes.
std::string PngOf(int width, int height, uint32_t argb)
{
    Platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width * height), argb);
    KelTest::TempDir dir;
    const auto path = dir.Path() / "image.png";
    EXPECT_TRUE(Platform::SavePng(path.string(), image));
    return KelTest::ReadFile(path);
}

// Puts the font's description and its image into the directory that the test then mounts as 'fx',
// so both can be found as 'fx' followed by a space and the file name.
void CopyShippedFont()
{
    const auto fonts = KelTest::SourceDir() / "Resources/data/share/fonts";
    for (const char* file : {"dejavu_sans_16.xml", "dejavu_sans_16.png"})
        KelTest::ResourcesRoot::Write(std::string("fx/") + file, KelTest::ReadFile(fonts / file));
}

} // namespace

TEST_F(ParticlesTest, SpriteDrawerTexturesCountOnceAndGoBack)
{
    KelTest::ResourcesRoot::Write("fx/dot.png", PngOf(8, 8, 0xFFFFFFFF));
    ASSERT_EQ(repository_.Mount("fx"), 1);
    Load(EffectXml("count_max='5' emission_time='1'", kLongLife, Emission(1), "<texture image='fx dot.png'/>"));
    // Looks the resource up again on each call, so the count is the repository's current one and
    // not a value saved earlier.
    auto references = [&] { return repository_.Find("fx dot.png")->GetReferenceCount(); };
    KCTexture* fallback = renderer_.Renderer().GetDefaultTexture();
    // Repeating the cycle shows that the count does not drift. A second restore must not add a
    // reference and a second release must not take one away, so the count stays between 0 and 1.
    // After a release the quad falls back to the default texture, not to null.
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_TRUE(effect_->RestoreTextures());
        EXPECT_TRUE(effect_->RestoreTextures()); // already holding it: no second reference
        EXPECT_EQ(references(), 1);
        EXPECT_NE(effect_->GetQuad().texture, fallback);
        EXPECT_EQ(effect_->GetQuad().texture->GetWidth(), 8);
        EXPECT_TRUE(effect_->ReleaseTextures());
        EXPECT_TRUE(effect_->ReleaseTextures());
        EXPECT_EQ(references(), 0);
        EXPECT_EQ(effect_->GetQuad().texture, fallback);
    }
    // A texture that is not there: false, the default one stays; Restore
    // answers true all the same.
    Load(EffectXml("count_max='5' emission_time='1'", kLongLife, Emission(1), "<texture image='fx none.png'/>"));
    // An image that cannot be found does not keep the effect from loading. Only RestoreTextures
    // reports it; Restore does not pass the failure on, so a caller who needs to know has to ask
    // RestoreTextures.
    EXPECT_FALSE(effect_->RestoreTextures());
    EXPECT_EQ(effect_->GetQuad().texture, fallback);
    EXPECT_TRUE(effect_->Restore());
    EXPECT_TRUE(effect_->Release());
}

TEST_F(ParticlesTest, FontDrawerTexturesAndText)
{
    CopyShippedFont();
    ASSERT_EQ(repository_.Mount("fx"), 1);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<e><system type='font' count_max='4' emission_time='100'/><emitter><emission><per_second value='0'/>"
        "</emission><particle><life_time min='10' max='10'/><angle min='90' max='90'/>"
        "<color start='FF102030' end='FF102030'/></particle></emitter>"
        "<font xml='fx dejavu_sans_16.xml' image='fx dejavu_sans_16.png'/></e>"));
    KCParticlesFont font;
    ASSERT_TRUE(font.LoadEffect(document.document_element()));
    EXPECT_EQ(font.GetTypeName(), "font");
    EXPECT_TRUE(font.GetFont().IsLoaded());
    // The font's XML is needed only while it is being read, so its reference has already been
    // given back. The image is counted separately, by restore and release.
    EXPECT_EQ(repository_.Find("fx dejavu_sans_16.xml")->GetReferenceCount(), 0);
    auto references = [&] { return repository_.Find("fx dejavu_sans_16.png")->GetReferenceCount(); };
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_TRUE(font.RestoreTextures());
        // Here the second restore answers false, where the sprite drawer answers true. The
        // reference count of 1 below shows that false does not mean the texture was lost.
        EXPECT_FALSE(font.RestoreTextures()); // already holding a real texture
        EXPECT_EQ(references(), 1);
        EXPECT_TRUE(font.ReleaseTextures());
        EXPECT_EQ(references(), 0);
        EXPECT_EQ(font.GetFont().GetTexture(), renderer_.Renderer().GetDefaultTexture());
    }
    font.Restore();
    font.SetText("+100 %d");
    for (float x : {100.0f, 300.0f}) {
        // The two positions are 200 pixels apart, which lets a single x value tell the two texts
        // apart further down.
        font.SetPosition(x, 200);
        font.GetSystem()->Emit();
    }
    renderer_.Renderer().BeginFrame();
    EXPECT_EQ(font.Draw(), 1);
    renderer_.Renderer().EndFrame();
    const auto& calls = renderer_.Device().Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The text is drawn as it is, "%d" included: one quad per character
    // the font has, per particle.
    int quads = 0;
    // Counting the glyphs through the font itself follows the same rule as the drawer. All seven
    // characters are present, the space included, so the two particles need 2 x 7 quads, or 28
    // triangles.
    for (wchar_t c : std::wstring(L"+100 %d")) {
        const KC_TEXT_FONT::Glyph* glyph = font.GetFont().FindGlyph(static_cast<uint32_t>(c));
        quads += glyph && glyph->present ? 1 : 0;
    }
    EXPECT_EQ(quads, 7);
    EXPECT_EQ(calls[0].TriangleCount(), 2 * quads * 2);
    EXPECT_EQ(calls[0].Indexed(0).Color(), 0xFF102030u);
    // The first particle's text comes first and is turned a quarter.
    EXPECT_LT(calls[0].Indexed(0).x, 200.0f);
    EXPECT_FLOAT_EQ(font.GetFont().GetTransform().GetRotation().z, 1.5707964f);
    font.Release();
    EXPECT_EQ(references(), 0);

    KCParticlesFont missing;
    pugi::xml_document other;
    ASSERT_TRUE(other.load_string("<e><system/><emitter/><font xml='fx none.xml'/></e>"));
    // A font whose XML cannot be found makes LoadEffect fail, unlike a sprite whose image cannot
    // be found: without the glyph table there is nothing to lay text out with.
    EXPECT_FALSE(missing.LoadEffect(other.document_element()));
    KC_APARTICLE_SYSTEM_FONT bare;
    EXPECT_EQ(bare.Draw(), -1);
}
