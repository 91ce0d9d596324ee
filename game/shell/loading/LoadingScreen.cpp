/*
 * Builds the loading picture from an XML description, then advances and draws it each frame while
 * the base loader runs the job. Two things are tracked side by side: the splash index, moved on by
 * time or by a skip, and the progress the job reports. Once both have reached their end, the
 * window manager is updated and drawn from here as well. The splash quads, their textures and the
 * plate texture are given back in the destructor, after the loader thread has stopped.
 */
#include "game/shell/loading/LoadingScreen.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/objects/Mesh.h"
#include "engine/scene/objects/NamedBots.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/state/GameState.h"
#include "game/shell/settings/ScreenMode.h"

#include <pugixml.hpp>

#include <array>

namespace {

// One flag for the whole process, not one per screen: a second loading screen in the same run does
// not skip its first update.
bool gFirstUpdate = true;

// A splash file from data: a relative path without "..", naming a file
// (not a folder) below the resources folder.
bool IsUsableSplashFile(const std::string& file)
{
    if (file.empty() || !KEL::IsConfinedName(file))
        return false;
    return KEL::GetPathKind(KEL::GetPaths().GetResourcesPath() + file) == KEL::kPathFile;
}

} // namespace

gcLoadingScreen::gcLoadingScreen(Job job) : KC_LOADER(job)
{
    ReadDescription();
}

gcLoadingScreen::~gcLoadingScreen()
{
    // The job may still be building the game; it must be over before any
    // part of this object goes, the loader part (destroyed last) included.
    StopAndWait();
    // The fades were created on the splash quads, so their list is emptied before those quads are
    // deleted.
    fades_.Clear();
    for (KEL::KC_QUAD* splash : splashes_) {
        // Read before the delete, because the quad can no longer be asked for its texture
        // afterwards.
        KEL::KCTexture* texture = splash->texture;
        delete splash;
        if (KEL::gRenderer && texture)
            KEL::gRenderer->ReleaseTexture(texture);
    }
    splashes_.clear();
    if (plateTexture_) {
        // The plate is bound to another texture, or to none without a renderer, before its own is
        // released.
        backPlate_.BindTexture(KEL::gRenderer ? KEL::gRenderer->GetDefaultTexture() : nullptr);
        if (KEL::gRenderer)
            KEL::gRenderer->ReleaseTexture(plateTexture_);
        plateTexture_ = nullptr;
    }
}

void gcLoadingScreen::ReadDescription()
{
    pugi::xml_document* document =
        KEL::gResourceRepository ? KEL::gResourceRepository->GetXml(kDescriptionKey) : nullptr;
    // Has to stay ahead of the dereference below: a missing or broken document does not get past
    // this call.
    KEL::CheckXmlLoaded(document, kDescriptionKey);
    const pugi::xml_node root = document->document_element();
    background_.LoadFromXml(root.child("background"));
    logo_.LoadFromXml(root.child("logo"));
    animation_.LoadFromXml(root.child("animation"));
    ReadSplashes(root.child("splashes"));
    // The nodes read above point into the document, so it is released only after the last of them
    // has been used.
    KEL::gResourceRepository->Release(document);
}

void gcLoadingScreen::ReadSplashes(const pugi::xml_node& splashes)
{
    // The attributes are optional: without them the defaults of 2.0 and 0.2 stay, and without a
    // colour no plate is made.
    if (const pugi::xml_attribute time = splashes.attribute("time_per_splash"))
        timePerSplash_ = KEL::StringToFloat(time.value());
    if (const pugi::xml_attribute fade = splashes.attribute("time_fade"))
        fadeTime_ = KEL::StringToFloat(fade.value());
    if (const pugi::xml_attribute color = splashes.attribute("back_color"))
        MakeBackPlate(color.value());
    for (const pugi::xml_node& splash : splashes.children()) {
        if (splash.type() == pugi::node_element)
            AddSplash(splash);
    }
}

void gcLoadingScreen::MakeBackPlate(const std::string& colorText)
{
    if (!KEL::gRenderer)
        return;
    KEL::KS_COLOR color;
    color.Parse(colorText);
    plateTexture_ = KEL::gRenderer->CreateTexture(2, 2);
    if (!plateTexture_)
        return;
    // One entry for each pixel of the 2 by 2 texture; a single colour needs no more, since the
    // sprite is sized to the design area below.
    const std::array<uint32_t, 4> pixels = {color.ToARGB(), color.ToARGB(), color.ToARGB(), color.ToARGB()};
    plateTexture_->SetPixels(pixels.data());
    backPlate_.BindTexture(plateTexture_);
    KEL::KCApplication* app = KEL::KCApplication::Get();
    const int32_t width = app->GetDesignWidth();
    const int32_t height = app->GetDesignHeight();
    backPlate_.SetSize(static_cast<float>(width), static_cast<float>(height));
    backPlate_.SetPosition(static_cast<float>(width / 2), static_cast<float>(height / 2), 0.0f);
}

void gcLoadingScreen::AddSplash(const pugi::xml_node& splash)
{
    const std::string file = splash.child("FILE").text().get();
    if (!KEL::gRenderer || !IsUsableSplashFile(file))
        return;
    KEL::KCTexture* texture = KEL::gRenderer->LoadTexture(KEL::GetPaths().GetResourcesPath() + file);
    if (!texture)
        return;
    auto* quad = new KEL::KC_QUAD;
    quad->SetTexture(texture, nullptr);
    if (const pugi::xml_node position = splash.child("POS")) {
        KEL::KS_VEC2f xy;
        xy.Parse(position.text().get());
        quad->transform->SetPosition(xy.x, xy.y, 0.0f);
    }
    if (splash.child("HOT_SPOT"))
        quad->SetHotSpot(4, 0.0f, 0.0f);
    // The order in the description is the order of showing, as currentSplash_ indexes this list.
    splashes_.push_back(quad);
}

void gcLoadingScreen::RestoreTextures()
{
    background_.RestoreTexture();
    logo_.RestoreTexture();
    animation_.RestoreTexture();
}

void gcLoadingScreen::ReleaseTextures()
{
    background_.ReleaseTexture();
    logo_.ReleaseTexture();
    animation_.ReleaseTexture();
}

void gcLoadingScreen::Start()
{
    KC_LOADER::Start();
    animation_.Play(0.0f);
}

bool gcLoadingScreen::IsDone() const
{
    if (!done_ && LoadingReported() && AllSplashesShown())
        done_ = true;
    return done_;
}

void gcLoadingScreen::Update()
{
    if (gFirstUpdate) {
        gFirstUpdate = false;
        return;
    }
    animation_.Update();
    fades_.Update();
    // With a time of 2.0 and frame deltas of 0.5, the fourth update brings the timer to 2.0 and
    // starts the fade.
    if (!AllSplashesShown()) {
        splashTimer_ += KEL::gFrameDelta.load(std::memory_order_relaxed);
        if (splashTimer_ >= timePerSplash_)
            SkipSplash();
    } else if (LoadingReported()) {
        if (KEL::KCWindowManager* windows = GetWindowManager())
            windows->Update();
    }
}

void gcLoadingScreen::SkipSplash()
{
    if (AllSplashesShown())
        return;
    splashTimer_ = 0.0f;
    // Fades the splash at the current index, so the index moves on only afterwards; the other way
    // round the first splash would never fade.
    StartNextSplash();
    ++currentSplash_;
}

void gcLoadingScreen::StartNextSplash()
{
    if (AllSplashesShown())
        return;
    // The target colour has an alpha byte of 0, so the splash turns transparent and uncovers what
    // was drawn before it.
    fades_.Add(KEL::CreateColorBot(splashes_[currentSplash_], fadeTime_, KEL::KS_COLOR(0x00FFFFFFu), 0.0f));
}

void gcLoadingScreen::Draw()
{
    if (AllSplashesShown() && LoadingReported()) {
        if (KEL::KCWindowManager* windows = GetWindowManager())
            windows->Draw();
        UpdateLetterboxEars();
    }
    background_.KC_MESH::Draw();
    logo_.KC_MESH::Draw();
    animation_.KC_MESH::Draw();
    // Goes from the last splash to the first, so that the earliest one still visible lies on top.
    for (auto splash = splashes_.rbegin(); splash != splashes_.rend(); ++splash) {
        if (plateTexture_) {
            const uint32_t alpha = (*splash)->GetColor() & 0xFF000000u;
            // The plate keeps its own colour and takes the alpha of its splash, so both fade
            // together: 0x80FFFFFF on the splash and 0xFFFFFFFF on the plate give 0x80FFFFFF.
            backPlate_.SetColor((backPlate_.GetColor() & 0x00FFFFFFu) | alpha);
            backPlate_.KC_MESH::Draw();
        }
        (*splash)->Draw();
    }
}

void gcLoadingScreen::ResetFirstUpdateForTesting()
{
    gFirstUpdate = true;
}
