#pragma once
// Two-dimensional particle effects. A drawer (KCParticles: the "sprite"
// drawer draws textured quads, the "font" drawer a line of text) owns a
// particle system, which emits particles with randomised life, speed,
// direction, accelerations, size, angle, spin and colour, and moves and
// ages them every frame; an optional magnet pulls them towards a point.
// Drawers are made by type name through the registry and read from one
// effect element:
//
//     KCParticles* effect = KCParticleDrawerRegistry::Get().Create("sprite");
//     if (!effect->LoadEffect(element)) delete effect;
//     effect->Restore();               // textures from the repository
//     effect->SetPosition(512, 384);
//     effect->Start();
//     every frame: effect->Update(); effect->Draw();
//     effect->Release();
//
// Loading may run on the loader thread; everything else, the shared random
// generator included, runs on the main thread.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/fonts/Font.h"
#include "engine/scene/names/SceneNames.h"
#include "engine/scene/objects/Mesh.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEL {

// The particle description: how each new particle is drawn at random.
// Angles are degrees (direction 0 points to +x, 90 to the top of the
// screen); the tangential accelerations are stored in radians (read in
// degrees).
struct KS_APARTICLE_DESC {
    std::string name;
    float direction = 0.0f;
    float spread = 0.0f;
    float perSecond = 1.0f;
    float lifeMin = 0.0f, lifeMax = 0.0f;
    float speedMin = 0.0f, speedMax = 0.0f;
    float accelerationMin = 0.0f, accelerationMax = 0.0f;
    float tangentialMin = 0.0f, tangentialMax = 0.0f;
    float gravitationMin = 0.0f, gravitationMax = 0.0f;
    KS_VEC2f startSize{32.0f, 32.0f};
    KS_VEC2f endSize{32.0f, 32.0f};
    float sizeRandom = 0.0f;
    float angleMin = 0.0f, angleMax = 0.0f;
    float spinMin = 0.0f, spinMax = 0.0f;
    KS_COLORf startColor{0xFFFFFFFFu};
    KS_COLORf endColor{0xFFFFFFFFu};
    float colorRandom = 0.0f;

    // The emitter element: its name, and with an "emission" child every
    // value (a missing one reads as 0; a missing or non-hexadecimal colour
    // as opaque white); without one only the name changes.
    void LoadFromXml(const pugi::xml_node& emitter);
};

// One live particle.
struct KS_APARTICLE {
    float life = 0.0f;
    float age = 0.0f;
    KS_VEC2f position;
    KS_VEC2f velocity;
    float acceleration = 0.0f;
    float tangentialAcceleration = 0.0f;
    KS_VEC2f gravity; // always (0, g)
    KS_VEC2f size;
    KS_VEC2f startSize;
    KS_VEC2f endSize;
    float angle = 0.0f; // radians
    float spin = 0.0f;  // radians per second
    KS_COLORf color;
    KS_COLORf startColor;
    KS_COLORf endColor;
    int32_t frameCount = 1;
    int32_t currentFrame = 0;
    float frameTime = 0.0f; // seconds per frame
    float frameTimer = 0.0f;
};

class KC_APARTICLE_IMPACT {
public:
    virtual ~KC_APARTICLE_IMPACT() = default;
    virtual void Apply(KS_APARTICLE& particle) = 0;

    int32_t type = 0;
    std::string name;
};

// Pulls particles towards a point: each frame the velocity gains the unit
// vector towards the point times the attraction times the frame delta.
class KC_APARTICLE_IMPACT_MAGNET final : public KC_APARTICLE_IMPACT {
public:
    static constexpr int32_t kType = 1;

    KC_APARTICLE_IMPACT_MAGNET() { type = kType; }
    void SetAttraction(float value) { attraction_ = value; }
    void SetPosition(float x, float y) { point_.Set(x, y); }
    float GetAttraction() const { return attraction_; }
    const KS_VEC2f& GetPosition() const { return point_; }
    // A particle on the point itself is not pulled.
    void Apply(KS_APARTICLE& particle) override;

private:
    KS_VEC2f point_;
    float attraction_ = 100.0f;
};

// Null for a missing element or a type other than 1; otherwise a new
// magnet with the element's name, attraction and position.
KC_APARTICLE_IMPACT* CreateParticleImpact(const pugi::xml_node& element);

// The emitter and its pool. Stopped after construction; Start begins
// emission, which ends by Stop or when the emission time has run out
// (without loop); live particles go on until their life ends.
class KC_APARTICLE_SYSTEM {
public:
    // The largest pool (count_max is held to 0..kMaxCount).
    static constexpr int32_t kMaxCount = 10000;
    // The shortest life a particle is given, in seconds.
    static constexpr float kMinLife = 0.001f;

    KC_APARTICLE_SYSTEM() = default;
    virtual ~KC_APARTICLE_SYSTEM() = default;
    KC_APARTICLE_SYSTEM(const KC_APARTICLE_SYSTEM&) = delete;
    KC_APARTICLE_SYSTEM& operator=(const KC_APARTICLE_SYSTEM&) = delete;

    // Draws the live particles: 1, or -1 without what the system draws with.
    virtual int32_t Draw() = 0;

    // The system element: every field is set from it (an absent attribute
    // sets 0). False for a missing element.
    bool LoadFromXml(const pugi::xml_node& system);

    // Stopped: emission starts after the delay, true. Running: false.
    bool Start();
    // Running: stopped, true. Stopped: false.
    bool Stop();
    // One frame of gFrameDelta: the particles move (also when stopped),
    // then at most one is born. 0 when stopped, else 1.
    int32_t Update();
    // One particle at the emitter position; nothing when the pool is full.
    void Emit();
    void UpdateParticles();
    // The pool of n particles (n held to 0..kMaxCount) keeps the first live
    // ones; nothing when n is the current size.
    void SetCountMax(int32_t n);

    void SetName(const std::string& name) { name_ = name; }
    void SetLoop(bool loop) { loop_ = loop ? 1 : 0; }
    void SetPosition(float x, float y) { position_.Set(x, y); }
    void SetEmissionTime(float seconds) { emissionTime_ = seconds; }
    void SetEmissionDelay(float seconds) { emissionDelay_ = seconds; }
    void SetFrameCount(int32_t count) { frameCount_ = count; }
    void SetFramesPerSecond(int32_t fps) { framesPerSecond_ = fps; }
    void SetRows(int32_t rows) { rows_ = rows; }
    void SetColumns(int32_t columns) { columns_ = columns; }
    void SetDescription(const KS_APARTICLE_DESC& description) { description_ = description; }
    // Not owned.
    void SetImpact(KC_APARTICLE_IMPACT* impact) { impact_ = impact; }

    const std::string& GetName() const { return name_; }
    bool IsLooping() const { return loop_ != 0; }
    bool IsRunning() const { return state_ == kRunning; }
    const KS_VEC2f& GetPosition() const { return position_; }
    float GetEmissionTime() const { return emissionTime_; }
    float GetEmissionDelay() const { return emissionDelay_; }
    int32_t GetCountMax() const { return countMax_; }
    int32_t GetFrameCount() const { return frameCount_; }
    int32_t GetFramesPerSecond() const { return framesPerSecond_; }
    int32_t GetRows() const { return rows_; }
    int32_t GetColumns() const { return columns_; }
    const KS_APARTICLE_DESC& GetDescription() const { return description_; }
    KC_APARTICLE_IMPACT* GetImpact() const { return impact_; }
    int32_t GetLiveCount() const { return liveCount_; }
    // The live particles are the first GetLiveCount() entries.
    const KS_APARTICLE* GetParticles() const { return pool_.data(); }
    float GetElapsed() const { return elapsed_; }
    float GetCountdown() const { return countdown_; }

    // The generator all systems share: seeded from the millisecond clock
    // when it is first needed after start-up or after ResetRandom (tests
    // reset it under a simulated clock so that their runs repeat).
    static void ResetRandom();
    // a + (b - a) x r, r drawn in 0..1.
    static float Random(float a, float b);

protected:
    enum : int32_t { kStopped = 0, kRunning = 1 };

    uint8_t loop_ = 0;
    KS_VEC2f position_;
    float emissionTime_ = 0.0f;
    float emissionDelay_ = 0.0f;
    int32_t countMax_ = 0;
    int32_t frameCount_ = 1;
    int32_t framesPerSecond_ = 1;
    int32_t rows_ = 1;
    int32_t columns_ = 1;
    int32_t state_ = kStopped;
    KS_APARTICLE_DESC description_;
    KC_APARTICLE_IMPACT* impact_ = nullptr;
    std::vector<KS_APARTICLE> pool_;
    int32_t liveCount_ = 0;
    float elapsed_ = 0.0f;
    float countdown_ = 0.0f;
    std::string name_;
};

// Draws each particle with one shared quad, last particle first.
class KC_APARTICLE_SYSTEM_S final : public KC_APARTICLE_SYSTEM {
public:
    // Not owned (the drawer's).
    void SetQuad(KC_QUAD* quad) { quad_ = quad; }
    KC_QUAD* GetQuad() const { return quad_; }
    int32_t Draw() override;

private:
    KC_QUAD* quad_ = nullptr;
    int32_t lastFrame_ = 0;
};

// Draws the system's text at each particle, first particle first.
class KC_APARTICLE_SYSTEM_FONT final : public KC_APARTICLE_SYSTEM {
public:
    // Not owned (the drawer's).
    void SetFont(KC_TEXT_FONT* font) { font_ = font; }
    KC_TEXT_FONT* GetFont() const { return font_; }
    void SetText(const std::wstring& text) { text_ = text; }
    const std::wstring& GetText() const { return text_; }
    int32_t Draw() override;

private:
    KC_TEXT_FONT* font_ = nullptr;
    std::wstring text_;
};

// A particle effect: a drawer that owns its system and its impact.
class KCParticles {
public:
    virtual ~KCParticles();
    KCParticles(const KCParticles&) = delete;
    KCParticles& operator=(const KCParticles&) = delete;

    // The registered type name: "sprite" or "font".
    virtual std::string GetTypeName() const = 0;
    // The parent of the drawing transform.
    virtual void SetParentTransform(const KS_TRANSFORM3* parent) = 0;
    virtual KS_TRANSFORM3* GetTransform() = 0;
    // The drawer's own part of the effect element.
    virtual bool LoadFromXml(const pugi::xml_node& effect) = 0;
    virtual bool RestoreTextures() = 0;
    virtual bool ReleaseTextures() = 0;

    // The system, emitter and impact children, then the drawer's part.
    // False for a missing element, system or emitter, or when the drawer's
    // part fails.
    bool LoadEffect(const pugi::xml_node& effect);
    bool Start() { return system_->Start(); }
    bool Stop() { return system_->Stop(); }
    int32_t Update() { return system_->Update(); }
    int32_t Draw() { return system_->Draw(); }
    // RestoreTextures / ReleaseTextures; true whatever they answered.
    bool Restore();
    bool Release();
    // Where new particles start; live ones keep moving where they are.
    void SetPosition(float x, float y) { system_->SetPosition(x, y); }
    const KS_VEC2f& GetPosition() const { return system_->GetPosition(); }

    KC_APARTICLE_SYSTEM* GetSystem() const { return system_; }
    KC_APARTICLE_IMPACT* GetImpact() const { return impact_; }

protected:
    // The system belongs to the subclass, which outlives this base's use.
    explicit KCParticles(KC_APARTICLE_SYSTEM* system) : system_(system) {}
    // Whether a texture is one of the repository's (not null, not the
    // renderer's default one).
    static bool IsRealTexture(const KCTexture* texture);
    static KCTexture* DefaultTexture();

private:
    KC_APARTICLE_SYSTEM* system_;
    KC_APARTICLE_IMPACT* impact_ = nullptr;
};

// Textured quads, one region of one texture, optionally additive and
// frame-animated.
class KCParticlesSprite final : public KCParticles {
public:
    KCParticlesSprite();
    // Gives a real texture back.
    ~KCParticlesSprite() override;

    std::string GetTypeName() const override { return SceneNames::kDrawerSprite; }
    void SetParentTransform(const KS_TRANSFORM3* parent) override { transform_.parent = parent; }
    KS_TRANSFORM3* GetTransform() override { return &transform_; }
    // The "texture" child: image, the optional region texX1 texY1 texX2
    // texY2 (fractions of the texture) with tex_rotate, and multyply.
    bool LoadFromXml(const pugi::xml_node& effect) override;
    // True at once while a real texture is bound; false when the image is
    // not found (the default texture stays).
    bool RestoreTextures() override;
    bool ReleaseTextures() override;

    const std::string& GetTextureName() const { return textureName_; }
    KC_QUAD& GetQuad() { return quad_; }

private:
    KS_TRANSFORM3 transform_;
    KC_QUAD quad_;
    std::string textureName_;
    KC_APARTICLE_SYSTEM_S system_;
};

// A line of text (set by the game, drawn literally) at every particle.
class KCParticlesFont final : public KCParticles {
public:
    KCParticlesFont();
    // Gives a real texture back.
    ~KCParticlesFont() override;

    std::string GetTypeName() const override { return SceneNames::kDrawerFont; }
    void SetParentTransform(const KS_TRANSFORM3* parent) override { font_.SetParentTransform(parent); }
    KS_TRANSFORM3* GetTransform() override { return &font_.GetTransform(); }
    // The "font" child: xml (the bitmap font's resource key, read at once)
    // and image (the glyph texture, got at restore). False when the child
    // is missing or the font document cannot be got.
    bool LoadFromXml(const pugi::xml_node& effect) override;
    // False while a real texture is held; otherwise the named texture (the
    // default one when it is not found) and true.
    bool RestoreTextures() override;
    bool ReleaseTextures() override;

    // UTF-8 text, drawn at each particle.
    void SetText(const std::string& text);
    const std::string& GetTextureName() const { return textureName_; }
    KC_TEXT_FONT& GetFont() { return font_; }

private:
    std::string textureName_;
    KC_TEXT_FONT font_;
    KC_APARTICLE_SYSTEM_FONT system_;
};

// Drawer creators by type name. The stock drawers "sprite" and "font" are
// registered by the registry itself when it is first used, so no static
// link can leave them out; the registry lives until the process ends.
class KCParticleDrawerRegistry {
public:
    using Creator = KCParticles* (*)();

    static KCParticleDrawerRegistry& Get();

    // The first creator of a name stays: false when the name is taken.
    bool Register(const std::string& name, Creator creator);
    // A new drawer of that type, or null for a name not registered.
    KCParticles* Create(const std::string& name) const;
    bool Has(const std::string& name) const { return creators_.count(name) != 0; }

private:
    KCParticleDrawerRegistry();

    std::map<std::string, Creator> creators_;
};

} // namespace KEL
