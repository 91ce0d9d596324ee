/*
 * Turns effect elements into drawers and runs their particle systems. LoadEffect fills the system,
 * its description and its impact before the drawer reads its own part. Each Update ages and moves
 * the live particles, which fill the front of the pool, lets the impact change their velocities,
 * and may then emit one more. Draw shows them with the quad or font that belongs to the drawer.
 * Textures stay on the renderer's default until Restore fetches the named one, and Release gives
 * it back. The systems draw their random numbers from one shared generator.
 */
#include "engine/scene/effects/Particles.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Clock.h"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>

namespace KEL {

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
// Subtracting a frame delta from infinity leaves infinity, so a countdown set to this never
// reaches zero.
constexpr float kForever = std::numeric_limits<float>::infinity();

// The generator all systems share. It is seeded from the millisecond clock
// at the first draw, so each run differs; under a simulated clock a run
// repeats.
struct ParticleRandom {
    uint32_t state = 0;
    bool seeded = false;
};

ParticleRandom& SharedRandom()
{
    static ParticleRandom random;
    return random;
}

// Seconds per event of a rate: a rate of 0 or below (or not a number)
// never comes round again.
float PeriodOf(float rate)
{
    // The comparison is false for NaN as well as for 0 and negatives, so the division only sees
    // positive rates. A rate of 20 gives 0.05 seconds.
    return rate > 0.0f ? 1.0f / rate : kForever;
}

float PeriodOf(int32_t rate)
{
    return rate > 0 ? 1.0f / static_cast<float>(rate) : kForever;
}

// An ARGB colour written in hexadecimal (as the effect files do, "FF808080"
// or "0xFF808080"). Without an attribute or without a hexadecimal digit to
// read, opaque white.
KS_COLORf ReadHexColour(const pugi::xml_attribute& attribute)
{
    const std::string text = attribute.value();
    size_t at = 0;
    // Skips a space and the control characters from tab to carriage return.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    // The prefix is skipped only when at least one character follows it. In "0xG" the check below
    // then looks at the G and answers white, rather than accepting the leading 0 as a digit.
    if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        at += 2;
    if (!attribute || at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])))
        return KS_COLORf(0xFFFFFFFFu);
    return KS_COLORf(ParseHexColor(text).ToARGB());
}

void ReadRange(const pugi::xml_node& particle, const char* name, float& low, float& high)
{
    const pugi::xml_node node = particle.child(name);
    // pugixml answers 0 for a missing node or attribute, so a range left out of the file becomes 0
    // to 0.
    low = node.attribute("min").as_float();
    high = node.attribute("max").as_float();
}

float ChildValue(const pugi::xml_node& emission, const char* name)
{
    return emission.child(name).attribute("value").as_float();
}

KS_VEC2f ReadPoint(const pugi::xml_attribute& attribute)
{
    return KS_VEC2f(std::string(attribute.value()));
}

} // namespace

// ---------------------------------------------------------------- description

void KS_APARTICLE_DESC::LoadFromXml(const pugi::xml_node& emitter)
{
    name = emitter.attribute("name").value();
    const pugi::xml_node emission = emitter.child("emission");
    // Without an emission child the particle element is not read either, so the sizes, colours and
    // ranges keep what they held before.
    if (!emission)
        return;
    direction = ChildValue(emission, "direction");
    spread = ChildValue(emission, "spread");
    perSecond = ChildValue(emission, "per_second");

    const pugi::xml_node particle = emitter.child("particle");
    ReadRange(particle, "life_time", lifeMin, lifeMax);
    ReadRange(particle, "speed", speedMin, speedMax);
    ReadRange(particle, "acceleration", accelerationMin, accelerationMax);
    ReadRange(particle, "acceleration_tangential", tangentialMin, tangentialMax);
    // Converted here once, so Emit uses these two as they are; direction, spread, angle and spin
    // stay in degrees and are converted in Emit. 90 is stored as about 1.571.
    tangentialMin *= kDegreesToRadians;
    tangentialMax *= kDegreesToRadians;
    ReadRange(particle, "gravitation", gravitationMin, gravitationMax);
    ReadRange(particle, "angle", angleMin, angleMax);
    ReadRange(particle, "spin", spinMin, spinMax);

    const pugi::xml_node size = particle.child("size");
    startSize.Set(size.attribute("start_x").as_float(), size.attribute("start_y").as_float());
    endSize.Set(size.attribute("end_x").as_float(), size.attribute("end_y").as_float());
    sizeRandom = size.attribute("random").as_float();

    const pugi::xml_node color = particle.child("color");
    startColor = ReadHexColour(color.attribute("start"));
    endColor = ReadHexColour(color.attribute("end"));
    colorRandom = color.attribute("random").as_float();
}

// ---------------------------------------------------------------- impacts

void KC_APARTICLE_IMPACT_MAGNET::Apply(KS_APARTICLE& particle)
{
    // Only the direction to the point counts, so the pull does not weaken with distance:
    // attraction 100 over a frame of 0.02 seconds adds 2 to the speed towards it. A negative
    // attraction pushes away.
    KS_VEC2f towards = point_ - particle.position;
    towards.Normalize();
    particle.velocity += towards * (attraction_ * gFrameDelta);
}

KC_APARTICLE_IMPACT* CreateParticleImpact(const pugi::xml_node& element)
{
    // A missing type attribute reads as 0, which is not kType, and so also gives null. The caller
    // owns the magnet returned.
    if (!element || element.attribute("type").as_int() != KC_APARTICLE_IMPACT_MAGNET::kType)
        return nullptr;
    auto* magnet = new KC_APARTICLE_IMPACT_MAGNET;
    magnet->name = element.attribute("name").value();
    magnet->SetAttraction(element.attribute("attraction").as_float());
    const KS_VEC2f point = ReadPoint(element.attribute("position"));
    magnet->SetPosition(point.x, point.y);
    return magnet;
}

// ---------------------------------------------------------------- the system

void KC_APARTICLE_SYSTEM::ResetRandom()
{
    SharedRandom().seeded = false;
}

float KC_APARTICLE_SYSTEM::Random(float a, float b)
{
    ParticleRandom& random = SharedRandom();
    if (!random.seeded) {
        random.state = Platform::GetMilliseconds();
        random.seeded = true;
    }
    // The unsigned state wraps around on overflow by design. Only its upper 16 bits are used,
    // divided by 65535 so that both ends can be reached: 0 gives a, 65535 gives b, and 32768 lands
    // just past the middle.
    random.state = random.state * 1664525u + 1013904223u;
    const float r = static_cast<float>(random.state >> 16) / 65535.0f;
    return a + (b - a) * r;
}

bool KC_APARTICLE_SYSTEM::LoadFromXml(const pugi::xml_node& system)
{
    if (!system)
        return false;
    name_ = system.attribute("name").value();
    SetLoop(system.attribute("loop").as_bool());
    position_ = ReadPoint(system.attribute("position"));
    emissionTime_ = system.attribute("emission_time").as_float();
    emissionDelay_ = system.attribute("emission_delay").as_float();
    // Goes through the setter because the pool must be resized together with the limit.
    SetCountMax(system.attribute("count_max").as_int());
    frameCount_ = system.attribute("frame_count").as_int();
    rows_ = system.attribute("row").as_int();
    columns_ = system.attribute("col").as_int();
    framesPerSecond_ = system.attribute("frame_per_second").as_int();
    return true;
}

bool KC_APARTICLE_SYSTEM::Start()
{
    if (state_ == kRunning)
        return false;
    elapsed_ = 0.0f;
    // The delay serves as the first countdown, so with a delay of 0 the next Update can already
    // emit. Particles still alive from an earlier run are left in the pool.
    countdown_ = emissionDelay_;
    state_ = kRunning;
    return true;
}

bool KC_APARTICLE_SYSTEM::Stop()
{
    if (state_ != kRunning)
        return false;
    state_ = kStopped;
    return true;
}

int32_t KC_APARTICLE_SYSTEM::Update()
{
    // Runs before the state check so that particles of a stopped system finish their lives, and
    // before Emit so that a newborn is first drawn at the emitter, unmoved.
    UpdateParticles();
    if (state_ != kRunning)
        return 0;
    const float dt = gFrameDelta;
    elapsed_ += dt;
    // A looping system ignores the emission time. A system that runs out still answers 1 for this
    // frame and 0 from the next one on.
    if (elapsed_ > emissionTime_ && !loop_) {
        state_ = kStopped;
        return 1;
    }
    // While the pool is full the countdown stands still, and it resumes once a particle has died.
    if (liveCount_ < countMax_) {
        countdown_ -= dt;
        if (countdown_ <= 0.0f) {
            Emit();
            // The full period is set anew each time, so at most one particle is born per frame
            // however high the rate. With a rate of 0 the first particle still comes after the
            // delay, and then no other until the next Start.
            countdown_ = PeriodOf(description_.perSecond);
        }
    }
    return 1;
}

void KC_APARTICLE_SYSTEM::Emit()
{
    if (liveCount_ >= countMax_)
        return;
    const KS_APARTICLE_DESC& d = description_;
    // The order of the Random calls from here on decides which number each property gets. Adding,
    // removing or moving one changes every later draw of the shared generator, and with it runs
    // that are meant to repeat.
    const float theta = (d.direction + Random(-d.spread, d.spread)) * kDegreesToRadians;
    float life = Random(d.lifeMin, d.lifeMax);
    // Written as a negation so that NaN is caught too. The life must stay above zero because
    // UpdateParticles divides the age by it.
    if (!(life >= kMinLife))
        life = kMinLife;
    const float speed = Random(d.speedMin, d.speedMax);
    const float acceleration = Random(d.accelerationMin, d.accelerationMax);
    const float tangential = Random(d.tangentialMin, d.tangentialMax);
    const float gravitation = Random(d.gravitationMin, d.gravitationMax);
    const float angle = Random(d.angleMin, d.angleMax) * kDegreesToRadians;
    const float spin = Random(d.spinMin, d.spinMax) * kDegreesToRadians;

    // The pool holds countMax_ entries, so the check at the top keeps this index inside it. The
    // slot may still contain a dead particle, which is why it is reset first; otherwise its old
    // age would carry over.
    KS_APARTICLE& p = pool_[static_cast<size_t>(liveCount_)];
    p = KS_APARTICLE();
    p.life = life;
    p.position = position_;
    // Screen y grows downwards, hence the minus: direction 90 with speed 100 gives a velocity of
    // about (0, -100), straight up.
    p.velocity.Set(speed * std::cos(theta), -speed * std::sin(theta));
    p.acceleration = acceleration;
    p.tangentialAcceleration = tangential;
    p.gravity.Set(0.0f, gravitation);
    p.startSize = d.startSize;
    p.endSize = d.endSize;
    if (d.sizeRandom > 0.0f)
        p.startSize += (d.endSize - d.startSize) * (Random(0.0f, 1.0f) * d.sizeRandom);
    p.size = p.startSize;
    p.angle = angle;
    p.spin = spin;
    p.startColor = d.startColor;
    p.endColor = d.endColor;
    if (d.colorRandom > 0.0f)
        p.startColor += (d.endColor - d.startColor) * (Random(0.0f, 1.0f) * d.colorRandom);
    p.color = p.startColor;
    p.frameCount = frameCount_;
    p.currentFrame = 0;
    p.frameTime = PeriodOf(framesPerSecond_);
    p.frameTimer = 0.0f;
    ++liveCount_;
}

// Dead particles are removed by moving the last live one into their place, which keeps the live
// ones contiguous without shifting the rest but does not preserve their order. The index advances
// only past survivors. When the last particle itself dies, it is copied onto itself and the
// smaller count ends the loop.
void KC_APARTICLE_SYSTEM::UpdateParticles()
{
    const float dt = gFrameDelta;
    int32_t i = 0;
    while (i < liveCount_) {
        KS_APARTICLE& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age > p.life) {
            // The last one takes the gap and is handled next, in this place.
            p = pool_[static_cast<size_t>(liveCount_ - 1)];
            --liveCount_;
            continue;
        }
        // Acceleration works along the current direction of flight and the tangential one at right
        // angles to it. For a particle flying to +x, n is (1, 0) and a positive tangential value
        // pushes it towards +y, down the screen.
        KS_VEC2f n = p.velocity;
        n.Normalize();
        const KS_VEC2f radial = n * p.acceleration;
        const KS_VEC2f tangential(-(n.y * p.tangentialAcceleration), n.x * p.tangentialAcceleration);
        // The position moves by the velocity from before this frame's accelerations, so those, and
        // the impact's pull below, first show in the next frame's movement.
        p.position += p.velocity * dt;
        p.velocity += (p.gravity + radial + tangential) * dt;
        if (p.startSize != p.endSize)
            p.size = p.startSize + (p.endSize - p.startSize) * (p.age / p.life);
        p.angle += p.spin * dt;
        if (p.startColor != p.endColor)
            p.color = p.startColor + (p.endColor - p.startColor) * (p.age / p.life);
        if (p.frameCount > 1) {
            p.frameTimer += dt;
            // At most one frame is advanced per update, and the timer restarts from zero, so a
            // long frame does not skip pictures.
            if (p.frameTime < p.frameTimer) {
                p.frameTimer = 0.0f;
                p.currentFrame = (p.currentFrame + 1) % p.frameCount;
            }
        }
        if (impact_)
            impact_->Apply(p);
        ++i;
    }
}

// Keeps the pool's size equal to countMax_, which Emit relies on for its index. Shrinking drops
// the live particles past the new limit: with 5 alive and n 3, the first 3 stay. Pointers from
// GetParticles are invalid after a change of size.
void KC_APARTICLE_SYSTEM::SetCountMax(int32_t n)
{
    n = Clamp<int32_t>(n, 0, kMaxCount);
    if (n == countMax_)
        return;
    countMax_ = n;
    if (liveCount_ > n)
        liveCount_ = n;
    std::vector<KS_APARTICLE> pool(static_cast<size_t>(n));
    for (int32_t i = 0; i < liveCount_; ++i)
        pool[static_cast<size_t>(i)] = pool_[static_cast<size_t>(i)];
    pool_.swap(pool);
}

int32_t KC_APARTICLE_SYSTEM_S::Draw()
{
    if (!quad_)
        return -1;
    // An absent row or col attribute is read as 0; the grid is then left alone and the quad keeps
    // its region.
    const bool gridUsable = columns_ >= 1 && rows_ >= 1;
    for (int32_t i = liveCount_ - 1; i >= 0; --i) {
        const KS_APARTICLE& p = pool_[static_cast<size_t>(i)];
        if (quad_->transform)
            quad_->transform->SetPosition(p.position.x, p.position.y, 0.0f);
        quad_->SetRotationZ(p.angle);
        quad_->SetSizeWH(p.size.x, p.size.y);
        quad_->SetColor(p.color.ToARGB());
        // All particles share the quad, so the grid frame set for one is still in place for the
        // next. It is set again only when the number differs, and lastFrame_ remembers it from one
        // Draw to the next.
        if (p.currentFrame != lastFrame_ && gridUsable) {
            quad_->SetGridFrame(columns_, rows_, p.currentFrame, false);
            lastFrame_ = p.currentFrame;
        }
        quad_->SetHotSpot(4, 0.0f, 0.0f);
        quad_->DrawWorld();
    }
    return 1;
}

int32_t KC_APARTICLE_SYSTEM_FONT::Draw()
{
    if (!font_)
        return -1;
    for (int32_t i = 0; i < liveCount_; ++i) {
        const KS_APARTICLE& p = pool_[static_cast<size_t>(i)];
        font_->GetTransform().SetRotationZ(p.angle);
        font_->SetColorf(p.color);
        // The text is the game's (points won, a word), drawn as it is.
        font_->DrawTextLiteral(p.position.x, p.position.y, text_);
    }
    return 1;
}

// ---------------------------------------------------------------- drawers

KCParticles::~KCParticles()
{
    // The subclass and its system are already destroyed at this point, so nothing is left that
    // could still apply the impact.
    delete impact_;
}

KCTexture* KCParticles::DefaultTexture()
{
    return gRenderer ? gRenderer->GetDefaultTexture() : nullptr;
}

bool KCParticles::IsRealTexture(const KCTexture* texture)
{
    // Without a renderer the default is null, and any texture that is not null counts as real.
    return texture && texture != DefaultTexture();
}

// The drawer's part comes last because the sprite drawer sizes its quad from the description set
// here. A failure midway leaves the parts already read in place, so a drawer that answered false
// should be discarded.
bool KCParticles::LoadEffect(const pugi::xml_node& effect)
{
    if (!effect)
        return false;
    if (!system_->LoadFromXml(effect.child("system")))
        return false;
    const pugi::xml_node emitter = effect.child("emitter");
    if (!emitter)
        return false;
    KS_APARTICLE_DESC description;
    description.LoadFromXml(emitter);
    system_->SetDescription(description);
    if (const pugi::xml_node impact = effect.child("impact")) {
        // The old impact is deleted and the system handed its successor at once, so that no frame
        // can apply a deleted one. An unknown type yields null and turns the impact off; an effect
        // without the element keeps the one it had.
        delete impact_;
        impact_ = CreateParticleImpact(impact);
        system_->SetImpact(impact_);
    }
    return LoadFromXml(effect);
}

bool KCParticles::Restore()
{
    RestoreTextures();
    return true;
}

bool KCParticles::Release()
{
    ReleaseTextures();
    return true;
}

// ---------------------------------------------------------------- sprite drawer

KCParticlesSprite::KCParticlesSprite()
    : KCParticles(&system_)
{
    // The base received the address of system_ before that member was constructed. This works
    // because it only stores the pointer; the system is first used here, when all members exist.
    quad_.SetTexture(DefaultTexture(), &transform_);
    quad_.transform = &transform_;
    system_.SetQuad(&quad_);
}

KCParticlesSprite::~KCParticlesSprite()
{
    // Done in this destructor because virtual calls from the base's destructor no longer reach the
    // subclass.
    ReleaseTextures();
}

bool KCParticlesSprite::LoadFromXml(const pugi::xml_node& effect)
{
    const pugi::xml_node texture = effect.child("texture");
    if (!texture)
        return false;
    textureName_ = texture.attribute("image").value();
    transform_ = KS_TRANSFORM3();
    KCTexture* fallback = DefaultTexture();
    if (const pugi::xml_attribute x1 = texture.attribute("texX1")) {
        KS_TEXTURE_REGION region;
        region.texture = fallback;
        region.topLeft.Set(x1.as_float(), texture.attribute("texY1").as_float());
        region.bottomRight.Set(texture.attribute("texX2").as_float(), texture.attribute("texY2").as_float());
        region.rotated = texture.attribute("tex_rotate").as_bool();
        // The real image is not bound yet, so the region's pixel size is worked out from the
        // default texture's width: texX1 0.25 and texX2 0.5 on a width of 64 give 16. It is 0
        // without a renderer.
        const float side = fallback ? static_cast<float>(fallback->GetWidth()) : 0.0f;
        region.width = (region.bottomRight.x - region.topLeft.x) * side;
        region.height = (region.bottomRight.y - region.topLeft.y) * side;
        quad_.SetTextureRegion(&region, &transform_);
        quad_.SetSize(system_.GetDescription().startSize);
    } else {
        quad_.SetTexture(fallback, &transform_);
    }
    quad_.transform = &transform_;
    if (const pugi::xml_attribute multiply = texture.attribute("multyply"))
        quad_.SetMultiply(multiply.as_bool());
    // Clears the filter bits before setting them, so the other render flags survive.
    quad_.renderFlags = (quad_.renderFlags & ~RenderFlag::kFilterMask) | (3u << RenderFlag::kFilterShift);
    quad_.SetHotSpot(4, 0.0f, 0.0f);
    return true;
}

bool KCParticlesSprite::RestoreTextures()
{
    if (IsRealTexture(quad_.texture))
        return true;
    if (!gResourceRepository)
        return false;
    KCTexture* texture = gResourceRepository->GetTexture(textureName_);
    if (!IsRealTexture(texture))
        return false;
    // Qualified to reach KC_MESH's SetTexture, which takes the texture alone; the quad calls used
    // in loading take the transform as well.
    quad_.KC_MESH::SetTexture(texture);
    return true;
}

bool KCParticlesSprite::ReleaseTextures()
{
    if (!IsRealTexture(quad_.texture))
        return true;
    if (gResourceRepository)
        gResourceRepository->ReleaseTexture(quad_.texture);
    // Going back to the default marks the texture as returned: a second release, or the destructor
    // after Release, finds no real texture and does nothing.
    quad_.KC_MESH::SetTexture(DefaultTexture());
    return true;
}

// ---------------------------------------------------------------- font drawer

KCParticlesFont::KCParticlesFont()
    : KCParticles(&system_)
{
    system_.SetFont(&font_);
}

KCParticlesFont::~KCParticlesFont()
{
    if (IsRealTexture(font_.GetTexture()))
        ReleaseTextures();
}

bool KCParticlesFont::LoadFromXml(const pugi::xml_node& effect)
{
    const pugi::xml_node font = effect.child("font");
    if (!font || !gResourceRepository)
        return false;
    pugi::xml_document* document = gResourceRepository->GetXml(font.attribute("xml").value());
    if (!document)
        return false;
    textureName_ = font.attribute("image").value();
    font_.LoadFromXml(document, DefaultTexture(), KCFontMap::kFontCapacity);
    // The document is needed only while the font is read, and each successful GetXml is paired
    // with this Release. The glyph texture stays the default until RestoreTextures.
    gResourceRepository->Release(document);
    return true;
}

bool KCParticlesFont::RestoreTextures()
{
    if (IsRealTexture(font_.GetTexture()))
        return false;
    if (!gResourceRepository)
        return false;
    font_.SetTexture(gResourceRepository->GetTexture(textureName_));
    return true;
}

bool KCParticlesFont::ReleaseTextures()
{
    if (gResourceRepository && font_.GetTexture())
        gResourceRepository->ReleaseTexture(font_.GetTexture());
    font_.SetTexture(DefaultTexture());
    return true;
}

void KCParticlesFont::SetText(const std::string& text)
{
    system_.SetText(Utf8ToWide(text));
}

// ---------------------------------------------------------------- registry

namespace {

KCParticles* CreateSpriteDrawer()
{
    return new KCParticlesSprite;
}

KCParticles* CreateFontDrawer()
{
    return new KCParticlesFont;
}

} // namespace

// Runs inside the first Get, before any other code can call Register, so the two stock names are
// already taken and cannot be claimed by another creator.
KCParticleDrawerRegistry::KCParticleDrawerRegistry()
{
    // The stock drawers, registered here rather than by static objects in
    // their own files, which a static link could drop.
    Register(SceneNames::kDrawerSprite, &CreateSpriteDrawer);
    Register(SceneNames::kDrawerFont, &CreateFontDrawer);
}

KCParticleDrawerRegistry& KCParticleDrawerRegistry::Get()
{
    static KCParticleDrawerRegistry registry;
    return registry;
}

bool KCParticleDrawerRegistry::Register(const std::string& name, Creator creator)
{
    if (!creator)
        return false;
    // emplace leaves an existing entry untouched, and its second value tells whether the name was
    // new.
    return creators_.emplace(name, creator).second;
}

KCParticles* KCParticleDrawerRegistry::Create(const std::string& name) const
{
    const auto it = creators_.find(name);
    return it == creators_.end() ? nullptr : it->second();
}

} // namespace KEL
