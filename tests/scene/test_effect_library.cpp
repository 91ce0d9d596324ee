// The effect library: which children of fx.xml become effects, lookups and
// start/stop by name, name order, texture references over repeated
// restore/release cycles, and pictures at t = 0.5 s, of two effects of its
// own and of the shipped effect file.
#include "engine/scene/effects/EffectLibrary.h"

#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ResourcesRoot.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

// A power of two, so sums of frames are exact in a float: 32 frames make 0.5 s with no rounding,
// and a single frame's elapsed time can be compared with plain equality.
constexpr float kFrame = 1.0f / 64.0f;

// A child of the effect file: a sprite effect with its own name, pool size
// and emitter position.
std::string SpriteEffect(const std::string& name, int countMax, float x = 0.0f, const std::string& texture = "fx dot.png")
{
    // The life of 10 s and the equal start and end sizes keep a particle alive and 4 wide
    // throughout a test. The arguments go into the XML unescaped, so a name or texture must not
    // hold a quote or markup.
    return "<effect name='" + name + "'><system type='sprite' count_max='" + std::to_string(countMax) +
           "' emission_time='100' position='" + std::to_string(x) + " 100'/>"
           "<emitter><emission><per_second value='0'/></emission><particle><life_time min='10' max='10'/>"
           "<size start_x='4' start_y='4' end_x='4' end_y='4'/></particle></emitter>"
           "<texture image='" + texture + "'/></effect>";
}

std::string PngOf(const Platform::Image& image)
{
    // SavePng() writes to a path, so the bytes take a detour through a file. The folder object has
    // to live until ReadFile() has returned its copy.
    KelTest::TempDir dir;
    const auto path = dir.Path() / "image.png";
    EXPECT_TRUE(Platform::SavePng(path.string(), image));
    return KelTest::ReadFile(path);
}

// A soft round spark, white with falling alpha.
Platform::Image Spark(int side)
{
    Platform::Image image;
    image.width = side;
    image.height = side;
    image.pixels.resize(static_cast<size_t>(side * side));
    // The centre lies between pixels when the side is even: for 16 it is 7.5. The side must be
    // larger than 1, since a middle of 0 would be a divisor below.
    const float middle = (static_cast<float>(side) - 1.0f) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = (static_cast<float>(x) - middle) / middle;
            const float dy = (static_cast<float>(y) - middle) / middle;
            // A corner has dx and dy of 1 in size, which gives 1 - 2 = -1 and is held to 0. Pixel
            // (7, 7) of a 16 wide spark gets 1 - 2 * 0.0667 squared, about 0.991, which is stored
            // as 253.
            const float alpha = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
            // Alpha goes into the top byte, rounded by the added half, over white in the lower
            // three.
            image.pixels[static_cast<size_t>(y * side + x)] =
                (static_cast<uint32_t>(alpha * 255.0f + 0.5f) << 24) | 0x00FFFFFFu;
        }
    }
    return image;
}

// Fills the fx folder of the test's resource root. It has to run before that folder is mounted,
// and it copies the font from the source tree so that font effects have a real description and
// glyph page.
void WriteFixtureArt()
{
    Platform::Image dot;
    dot.width = dot.height = 8;
    // 64 is 8 x 8, all opaque white.
    dot.pixels.assign(64, 0xFFFFFFFFu);
    KelTest::ResourcesRoot::Write("fx/dot.png", PngOf(dot));
    KelTest::ResourcesRoot::Write("fx/spark.png", PngOf(Spark(16)));
    const auto fonts = KelTest::SourceDir() / "Resources/data/share/fonts";
    for (const char* file : {"dejavu_sans_16.xml", "dejavu_sans_16.png"})
        KelTest::ResourcesRoot::Write(std::string("fx/") + file, KelTest::ReadFile(fonts / file));
}

// Holds one repository, one effect library and one renderer, either the recording or the offscreen
// one. Tests set up the renderer first, then load a library, because textures belong to the
// renderer that is current.
class EffectLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::ResourcesRoot::Clear();
        WriteFixtureArt();
        ASSERT_EQ(repository_.Mount("fx"), 1);
        gResourceRepository = &repository_;
        gFrameDelta = kFrame;
        // Starts the particles' random sequence afresh, so a picture does not depend on which
        // tests ran earlier in the same process.
        KC_APARTICLE_SYSTEM::ResetRandom();
    }
    void TearDown() override
    {
        // Textures go back while their renderer still stands.
        library_.reset();
        // With the library gone its references are back, so this can drop the loaded textures. It
        // has to happen before the renderer pointer is cleared and the renderer deleted.
        repository_.CollectGarbage();
        gResourceRepository = nullptr;
        recording_.reset();
        gRenderer = nullptr;
        offscreen_.reset();
        gFrameDelta = 0.0f;
    }
    KelTest::RecordingRenderer& UseRecording()
    {
        recording_ = std::make_unique<KelTest::RecordingRenderer>();
        return *recording_;
    }
    // Wraps the children in one root, as an XML document needs, and loads them into a new library.
    // The document is a member, so its nodes stay valid after the return. The checks here do not
    // stop the test, so the returned library can always be used.
    KCEffectLibrary& Load(const std::string& children)
    {
        const std::string xml = "<fx>" + children + "</fx>";
        EXPECT_TRUE(document_.load_string(xml.c_str())) << xml;
        library_ = std::make_unique<KCEffectLibrary>();
        EXPECT_TRUE(library_->LoadFromXml(document_.document_element()));
        return *library_;
    }
    // The result of Find() is used unchecked, so the key must name a file in a mounted folder.
    int References(const char* key) { return repository_.Find(key)->GetReferenceCount(); }
    // The shipped effect file from its resource key, over the shipped effect
    // art and fonts mounted as the game mounts them.
    void LoadShippedEffects()
    {
        for (const char* folder : {"data/share/fx", "data/share/image/game", "data/share/fonts"}) {
            KelTest::CopyShippedFolder(folder);
            ASSERT_EQ(repository_.Mount(folder), 1) << folder;
        }
        pugi::xml_document* document = repository_.GetXml("data/share/fx fx.xml");
        ASSERT_NE(document, nullptr);
        shippedChildren_ = 0;
        // Only elements are counted; a comment in the file is a child node too, but never an
        // effect.
        for (const pugi::xml_node child : document->document_element().children())
            shippedChildren_ += child.type() == pugi::node_element ? 1 : 0;
        library_ = std::make_unique<KCEffectLibrary>();
        EXPECT_TRUE(library_->LoadFromXml(document->document_element()));
        // Gives back the reference taken by GetXml(). The library must have read all it needs by
        // then.
        repository_.Release(document);
    }

    Platform::SimulatedTime clock_{4242};
    KCResourceRepository repository_;
    pugi::xml_document document_;
    std::unique_ptr<KCEffectLibrary> library_;
    std::unique_ptr<KelTest::RecordingRenderer> recording_;
    std::unique_ptr<KCRenderer> offscreen_;
    size_t shippedChildren_ = 0;
};

// Collects the names in the order of ForEach(), which is the order the library updates and draws
// in.
std::vector<std::string> Names(const KCEffectLibrary& library)
{
    std::vector<std::string> names;
    library.ForEach([&](const std::string& name, const KCParticles&) { names.push_back(name); });
    return names;
}

} // namespace

TEST_F(EffectLibraryTest, WhichChildrenBecomeEffects)
{
    UseRecording();
    // A child needs a system of a known type and an emitter. A sprite also needs a texture
    // element, though an empty one will do, and a font needs a description that can be read. The
    // tag name does not matter, so "anything" is accepted, and a missing name becomes the empty
    // string. For a repeated name the later child is dropped.
    KCEffectLibrary& library = Load(
        SpriteEffect("twice", 3) + SpriteEffect("twice", 5) +
        "<effect name='no_emitter'><system type='sprite' count_max='3'/><texture image='fx dot.png'/></effect>"
        "<effect name='no_system'><emitter/><texture image='fx dot.png'/></effect>"
        "<effect name='unknown_type'><system type='mesh' count_max='3'/><emitter/><texture/></effect>"
        "<effect name='no_type'><system count_max='3'/><emitter/><texture/></effect>"
        "<effect name='sprite_without_texture'><system type='sprite'/><emitter/></effect>"
        "<effect name='font_without_font_file'><system type='font'/><emitter/><font xml='fx none.xml'/></effect>"
        "<!-- a comment -->"
        "<anything name='font'><system type='font' count_max='2'/><emitter/>"
        "<font xml='fx dejavu_sans_16.xml' image='fx dejavu_sans_16.png'/></anything>"
        "<effect><system type='sprite'/><emitter/><texture/></effect>");
    EXPECT_EQ(Names(library), (std::vector<std::string>{"", "font", "twice"}));
    ASSERT_NE(library.Find("twice"), nullptr);
    EXPECT_EQ(library.Find("twice")->GetSystem()->GetCountMax(), 3); // the first one stays
    EXPECT_EQ(library.Find("font")->GetTypeName(), "font");
    EXPECT_EQ(library.Find("twice")->GetTypeName(), "sprite");
    // The last name differs from a loaded one only in its capital letter, so lookups must respect
    // case.
    for (const char* name : {"no_emitter", "no_system", "unknown_type", "no_type", "sprite_without_texture",
                             "font_without_font_file", "Twice"}) {
        EXPECT_FALSE(library.Has(name)) << name;
        EXPECT_EQ(library.Find(name), nullptr) << name;
    }
    KCEffectLibrary empty;
    // A null node is refused without harm and leaves the library empty.
    EXPECT_FALSE(empty.LoadFromXml(pugi::xml_node()));
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST_F(EffectLibraryTest, StartAndStopByName)
{
    UseRecording();
    KCEffectLibrary& library = Load(SpriteEffect("twice", 3) + SpriteEffect("twice", 5) + SpriteEffect("other", 1));
    struct Step {
        bool start;
        const char* name;
        bool result;
    };
    // Start and stop answer true only when they change something: a second start of a running
    // effect, a second stop, or an unknown name gives false. "other" is left running and "twice"
    // stopped for the checks below.
    const Step steps[] = {
        {true, "twice", true},  {true, "twice", false}, {false, "twice", true}, {false, "twice", false},
        {true, "missing", false}, {false, "missing", false}, {true, "", false}, {true, "other", true},
    };
    for (const Step& step : steps)
        EXPECT_EQ(step.start ? library.Start(step.name) : library.Stop(step.name), step.result)
            << (step.start ? "start " : "stop ") << step.name;
    // A second start changes nothing: the emission clock runs on.
    library.UpdateAll();
    const float elapsed = library.Find("other")->GetSystem()->GetElapsed();
    // One update of 1/64 s from zero is exact. The value has to be above zero here, or the next
    // start could reset the clock unnoticed.
    ASSERT_EQ(elapsed, kFrame);
    EXPECT_FALSE(library.Start("other"));
    EXPECT_EQ(library.Find("other")->GetSystem()->GetElapsed(), elapsed);
    EXPECT_TRUE(library.Find("other")->GetSystem()->IsRunning());
    EXPECT_FALSE(library.Find("twice")->GetSystem()->IsRunning());
}

TEST_F(EffectLibraryTest, UpdatesAndDrawsEveryEffectInNameOrder)
{
    KelTest::RecordingRenderer& renderer = UseRecording();
    // The children are given out of order, so the sorted result comes from the library, not from
    // the file. Names compare by character code, which puts "B" before "a".
    KCEffectLibrary& library =
        Load(SpriteEffect("b", 1, 200) + SpriteEffect("c", 1, 300) + SpriteEffect("a", 1, 100) + SpriteEffect("B", 1, 50));
    EXPECT_EQ(Names(library), (std::vector<std::string>{"B", "a", "b", "c"}));
    for (const char* name : {"a", "b", "c", "B"})
        ASSERT_TRUE(library.Start(name));
    library.UpdateAll(); // each emits its one particle
    // Stopped effects are still updated and drawn.
    ASSERT_TRUE(library.Stop("c"));
    library.UpdateAll();
    ASSERT_EQ(renderer.Renderer().BeginFrame(), 1);
    library.DrawAll();
    renderer.Renderer().EndFrame();
    // The four effects share one texture, so their quads end up in a single call: 4 quads of 2
    // triangles make 8.
    ASSERT_EQ(renderer.Device().Calls().size(), 1u);
    const auto& call = renderer.Device().Calls()[0];
    ASSERT_EQ(call.TriangleCount(), 8);
    const float expected[] = {50, 100, 200, 300};
    // A quad has six indices, and its first and third are opposite corners, so their mean is the
    // centre. For k = 1 these are indices 6 and 8, near 98 and 102, which gives 100 for effect
    // "a".
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR((call.Indexed(k * 6).x + call.Indexed(k * 6 + 2).x) * 0.5f, expected[k], 0.5f) << k;
}

TEST_F(EffectLibraryTest, RestoreAndReleaseCyclesEndAtZeroReferences)
{
    UseRecording();
    // "fx none.png" does not exist. Its effect is still loaded and counted, and it must not make
    // RestoreAll() or ReleaseAll() fail.
    KCEffectLibrary& library = Load(
        SpriteEffect("dot_a", 2) + SpriteEffect("dot_b", 2) + SpriteEffect("missing", 2, 0, "fx none.png") +
        "<effect name='points'><system type='font' count_max='2'/><emitter/>"
        "<font xml='fx dejavu_sans_16.xml' image='fx dejavu_sans_16.png'/></effect>");
    ASSERT_EQ(library.GetCount(), 4u);
    // The font description was read at load and given back.
    EXPECT_EQ(References("fx dejavu_sans_16.xml"), 0);
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_TRUE(library.RestoreAll());
        // dot_a and dot_b hold one reference each to the same texture.
        EXPECT_EQ(References("fx dot.png"), 2) << cycle;
        EXPECT_EQ(References("fx dejavu_sans_16.png"), 1) << cycle;
        EXPECT_TRUE(library.ReleaseAll());
        EXPECT_EQ(References("fx dot.png"), 0) << cycle;
        EXPECT_EQ(References("fx dejavu_sans_16.png"), 0) << cycle;
        // Something must be dropped in each cycle, so the next restore has to load again instead
        // of finding the textures still in memory.
        EXPECT_GT(repository_.CollectGarbage(), 0) << cycle;
    }
    // Deleting a library that still holds textures gives them back too.
    library.RestoreAll();
    library_.reset();
    EXPECT_EQ(References("fx dot.png"), 0);
    EXPECT_EQ(References("fx dejavu_sans_16.png"), 0);
}

TEST_F(EffectLibraryTest, CreatesDrawersByRegisteredTypeName)
{
    UseRecording();
    // The caller owns the drawer that is created, hence the unique_ptr.
    std::unique_ptr<KCParticles> sprite(CreateParticleDrawer("sprite"));
    std::unique_ptr<KCParticles> font(CreateParticleDrawer("font"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(sprite->GetTypeName(), "sprite");
    EXPECT_EQ(font->GetTypeName(), "font");
    // Type names respect case, and a name that is not registered gives null, so there is nothing
    // to delete.
    EXPECT_EQ(CreateParticleDrawer("FONT"), nullptr);
    EXPECT_EQ(CreateParticleDrawer(""), nullptr);
}

// The shipped effect file, read from the game's resource key over the
// shipped effect art and fonts: every child becomes an effect, each name
// the game uses has the drawer type its user casts to, and repeated
// restore and release cycles give every texture back.
TEST_F(EffectLibraryTest, EveryChildOfTheShippedEffectFileLoads)
{
    UseRecording();
    LoadShippedEffects();
    ASSERT_TRUE(library_);
    // Compared with the elements counted in the file itself, so a child that is dropped, for
    // instance for a repeated name, shows up here.
    EXPECT_EQ(library_->GetCount(), shippedChildren_);
    EXPECT_EQ(Names(*library_), (std::vector<std::string>{"pair_font", "pair_sprite", "particle_win", "score_burst"}));
    // These are the settings the game relies on. A change of the shipped file that alters a type
    // or makes an effect loop has to be matched here.
    const struct {
        const char* name;
        const char* type;
        bool loops;
    } uses[] = {
        {"pair_font", "font", false},
        {"pair_sprite", "sprite", false},
        {"particle_win", "sprite", true},
        {"score_burst", "sprite", false},
    };
    for (const auto& use : uses) {
        KCParticles* effect = library_->Find(use.name);
        ASSERT_NE(effect, nullptr) << use.name;
        EXPECT_EQ(effect->GetTypeName(), use.type) << use.name;
        EXPECT_EQ(effect->GetSystem()->IsLooping(), use.loops) << use.name;
        EXPECT_GT(effect->GetSystem()->GetCountMax(), 0) << use.name;
    }
    // The type name is only a string; the cast checks that the object really is of the class
    // behind it.
    EXPECT_NE(dynamic_cast<KCParticlesFont*>(library_->Find("pair_font")), nullptr);
    EXPECT_NE(dynamic_cast<KCParticlesSprite*>(library_->Find("pair_sprite")), nullptr);
    EXPECT_EQ(References("dejavu_sans_24.xml"), 0); // read at load and given back

    // The shipped files are looked up by bare file name, unlike the test's own art, whose keys
    // carry the folder in front.
    const char* const textures[] = {"fx_spark.png", "fx_confetti.png", "fx_star.png", "dejavu_sans_24.png"};
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_TRUE(library_->RestoreAll());
        // One effect holds each texture.
        for (const char* texture : textures)
            EXPECT_EQ(References(texture), 1) << texture << " cycle " << cycle;
        EXPECT_TRUE(library_->ReleaseAll());
        for (const char* texture : textures)
            EXPECT_EQ(References(texture), 0) << texture << " cycle " << cycle;
        EXPECT_GT(repository_.CollectGarbage(), 0) << cycle;
    }
}

// The four shipped effects 0.5 s after their start, each placed as its user
// places it, on the software renderer, against the committed image.
TEST_F(EffectLibraryTest, ShippedEffectsAtHalfASecondMatchTheGoldenImage)
{
    auto device = Platform::CreateOffscreenDrawDevice(320, 240);
    ASSERT_TRUE(device);
    offscreen_ = std::make_unique<KCRenderer>();
    KCRenderer& renderer = *offscreen_;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    // The global has to point at this renderer before the effects are loaded and restored, since
    // their textures are made for it.
    gRenderer = &renderer;
    renderer.SetMode(320, 240, false, false);
    renderer.SetClearColor(0xFF183828);

    LoadShippedEffects();
    ASSERT_TRUE(library_);
    KCEffectLibrary& library = *library_;
    library.RestoreAll();
    auto* points = dynamic_cast<KCParticlesFont*>(library.Find("pair_font"));
    ASSERT_NE(points, nullptr);
    points->SetText("+120");
    // The points rise from their offset above the pointer.
    const KS_VEC2f offset = points->GetPosition();
    points->SetPosition(offset.x + 230.0f, offset.y + 170.0f);
    library.Find("pair_sprite")->SetPosition(80.0f, 150.0f);
    // Above the top edge, since y grows downwards; the particles fall into the picture.
    library.Find("particle_win")->SetPosition(160.0f, -16.0f);
    library.Find("score_burst")->SetPosition(230.0f, 110.0f);
    for (const char* name : {"pair_font", "pair_sprite", "particle_win", "score_burst"})
        ASSERT_TRUE(library.Start(name)) << name;
    // 32 frames of 1/64 s are exactly 0.5 s.
    for (int frame = 0; frame < 32; ++frame)
        library.UpdateAll();

    ASSERT_EQ(renderer.BeginFrame(), 1);
    library.DrawAll();
    Platform::Image frame;
    // The pixels are copied out after the drawing and before the frame ends. The copy is the
    // test's own, so the textures can be released before the comparison.
    ASSERT_TRUE(renderer.ReadPixels(frame.pixels, frame.width, frame.height));
    renderer.EndFrame();
    library.ReleaseAll();

    EXPECT_TRUE(KelTest::MatchesGolden(frame, "tests/scene/data/shipped_effects_frame.png"));
}

// Two effects, a spark burst and rising points, after 0.5 s of 1/64 s
// frames on the software renderer, against the committed image.
TEST_F(EffectLibraryTest, EffectsAtHalfASecondMatchTheGoldenImage)
{
    auto device = Platform::CreateOffscreenDrawDevice(128, 96);
    ASSERT_TRUE(device);
    offscreen_ = std::make_unique<KCRenderer>();
    KCRenderer& renderer = *offscreen_;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    gRenderer = &renderer;
    renderer.SetMode(128, 96, false, false);
    renderer.SetClearColor(0xFF101828);

    // The burst asks for 64 sparks a second, one per frame, for 0.3 s. That is about 19 frames, so
    // the pool of 40 is never full. Lives of 0.4 to 0.7 s mean that some sparks may be gone at 0.5
    // s while others are still fading. The points start at y = 70 and move at 40 a second, so they
    // are about 20 pixels higher in the picture and have lost about a quarter of their alpha.
    KCEffectLibrary& library = Load(R"(
<effect name="burst">
  <system type="sprite" count_max="40" emission_time="0.3" position="44 60"/>
  <emitter name="sparks">
    <emission><direction value="90"/><spread value="70"/><per_second value="64"/></emission>
    <particle>
      <life_time min="0.4" max="0.7"/><speed min="40" max="90"/><gravitation min="60" max="60"/>
      <spin min="90" max="180"/>
      <size start_x="10" start_y="10" end_x="2" end_y="2" random="0.5"/>
      <color start="FFFFD040" end="40FF4010" random="0.3"/>
    </particle>
  </emitter>
  <texture image="fx spark.png" multyply="1"/>
</effect>
<effect name="points">
  <system type="font" count_max="1" emission_time="1" position="92 70"/>
  <emitter>
    <emission><direction value="90"/><per_second value="0"/></emission>
    <particle><life_time min="2" max="2"/><speed min="40" max="40"/>
      <color start="FFFFFFFF" end="00FFFFFF"/></particle>
  </emitter>
  <font xml="fx dejavu_sans_16.xml" image="fx dejavu_sans_16.png"/>
</effect>)");
    // Both effects must be there, because the lookups below use the result unchecked.
    ASSERT_EQ(library.GetCount(), 2u);
    library.RestoreAll();
    // This cast is not checked at run time. It holds only as long as the type of "points" above is
    // "font".
    static_cast<KCParticlesFont*>(library.Find("points"))->SetText("+150");
    ASSERT_TRUE(library.Start("burst"));
    ASSERT_TRUE(library.Start("points"));
    for (int frame = 0; frame < 32; ++frame)
        library.UpdateAll();

    ASSERT_EQ(renderer.BeginFrame(), 1);
    library.DrawAll();
    Platform::Image frame;
    ASSERT_TRUE(renderer.ReadPixels(frame.pixels, frame.width, frame.height));
    renderer.EndFrame();
    library.ReleaseAll();

    EXPECT_TRUE(KelTest::MatchesGolden(frame, "tests/scene/data/effect_frame.png"));
}
