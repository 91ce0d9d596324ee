#pragma once
// What the player sees while the loading job runs on the loader thread: a
// background, a logo, a looping animation and a sequence of full-screen
// splashes that fade one after another. The screen owns the loader thread
// (it is the game's KC_LOADER); it is done once the job has reported 100
// and every splash has begun to fade, and from then on it also updates and
// draws the game's windows beneath itself until the game switches over.
//
//     gcLoadingScreen* screen = new gcLoadingScreen(&LoadingJob);
//     screen->RestoreTextures();
//     screen->Start();
//     every frame: screen->Update(); screen->Draw(); if (screen->IsDone()) ...
//     on any key or button: screen->SkipSplash();
//     screen->ReleaseTextures(); delete screen;
//
// Main thread only, but for the job and the progress it writes.
#include "engine/foundation/app/Loader.h"
#include "engine/scene/objects/BaseObject.h"
#include "engine/scene/objects/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KEL {
class KC_QUAD;
class KCTexture;
} // namespace KEL

class gcLoadingScreen : public KEL::KC_LOADER {
public:
    static constexpr const char* kDescriptionKey = "data/share/main/other screen_loading.xml";
    static constexpr float kDefaultTimePerSplash = 2.0f;
    static constexpr float kDefaultFadeTime = 0.2f;

    // Reads screen_loading.xml (required: a missing or broken file ends the
    // program with the repository's message). A splash is kept only when
    // its FILE is a relative path without "..", naming an existing file
    // below the resources folder; any other is left out without a word.
    explicit gcLoadingScreen(Job job);
    // Stops a job that still runs and waits for it before anything of the
    // screen goes, then gives the textures back.
    ~gcLoadingScreen() override;

    // Background, logo and animation take their textures; and give them back.
    void RestoreTextures();
    void ReleaseTextures();

    // Starts the loader thread, then the animation.
    void Start() override;
    // Once the job has reported progress 100 and the last splash has begun
    // to fade; stays true from then on.
    bool IsDone() const override;
    void Update() override;
    void Draw() override;
    // Fades the current splash out and moves on to the next, restarting its
    // time; nothing once every splash has been shown.
    void SkipSplash();

    size_t GetSplashCount() const { return splashes_.size(); }
    uint32_t GetCurrentSplash() const { return currentSplash_; }
    float GetTimePerSplash() const { return timePerSplash_; }
    float GetFadeTime() const { return fadeTime_; }
    KEL::KC_QUAD* GetSplash(size_t index) const { return splashes_[index]; }
    bool HasBackPlate() const { return plateTexture_ != nullptr; }

    // The first update after the program starts does nothing, so the frame
    // that took the loading screen's textures does not count as time shown.
    static void ResetFirstUpdateForTesting();

private:
    void ReadDescription();
    void ReadSplashes(const pugi::xml_node& splashes);
    void AddSplash(const pugi::xml_node& splash);
    void MakeBackPlate(const std::string& colorText);
    void StartNextSplash();
    bool AllSplashesShown() const { return currentSplash_ >= splashes_.size(); }
    bool LoadingReported() const { return GetProgress() > 99; }

    KEL::G_SPRITE background_;
    KEL::G_SPRITE logo_;
    KEL::G_ANIMATION animation_;
    float fadeTime_ = kDefaultFadeTime;
    float timePerSplash_ = kDefaultTimePerSplash;
    KEL::G_SPRITE backPlate_;
    KEL::KCTexture* plateTexture_ = nullptr;
    std::vector<KEL::KC_QUAD*> splashes_;
    mutable bool done_ = false;
    uint32_t currentSplash_ = 0;
    float splashTimer_ = 0.0f;
    KEL::KC_BASE_LIST fades_;
};
