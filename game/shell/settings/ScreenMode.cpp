/*
 * Fits the 1024 x 768 picture to the desktop and covers what is left beside it. ApplyScreenMode
 * compares the desktop's shape with the design's and stores the outcome as flags;
 * UpdateLetterboxEars reads them and draws the two sprites that LoadLetterboxEars put into the
 * same LetterboxState. Nothing is drawn until both have run. The flags and the bar sizes both come
 * from GetScreenModeDesktop.
 */
#include "game/shell/settings/ScreenMode.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/objects/TransformAuto.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

#include <memory>

namespace {

constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;
constexpr uint32_t kWrapU = 1u << 15;
constexpr uint32_t kWrapV = 1u << 16;
constexpr const char* kEarsKey = "data/share/main/other ears.xml";

struct LetterboxState {
    std::optional<KEL::KS_POINT> desktop;
    KSLetterboxBars bars;
    std::unique_ptr<KEL::G_SPRITE> tile;
    std::unique_ptr<KEL::G_SPRITE> line;
};

LetterboxState& State()
{
    static LetterboxState state;
    return state;
}

// The line's own texture width or height, once it has its texture.
float LineTextureSide(const KEL::G_SPRITE& line, bool width)
{
    if (!line.texture)
        return 0.0f;
    return static_cast<float>(width ? line.texture->GetWidth() : line.texture->GetHeight());
}

// Draws one sprite twice, moving its hot spot in between so that each copy hangs from its own
// point. The second hot spot stays set afterwards.
void DrawBarPair(KEL::G_SPRITE& sprite, int32_t firstHotSpot, float firstX, float firstY, int32_t secondHotSpot,
                 float secondX, float secondY)
{
    sprite.SetHotSpot(firstHotSpot, 0.0f, 0.0f);
    sprite.DrawAt(firstX, firstY, 0.0f, 1.0f, 1.0f);
    sprite.SetHotSpot(secondHotSpot, 0.0f, 0.0f);
    sprite.DrawAt(secondX, secondY, 0.0f, 1.0f, 1.0f);
}

void DrawLeftRightBars(KEL::G_SPRITE& tile, KEL::G_SPRITE& line, const KEL::KS_POINT& desktop)
{
    const float w = static_cast<float>(kDesignWidth);
    const float h = static_cast<float>(kDesignHeight);
    // The width of one bar in design pixels, in whole numbers; the tile is
    // three times as wide so it covers the bar whatever the rounding.
    const float scaled = static_cast<float>(desktop.x) / static_cast<float>(desktop.y) * h;
    // A 1920 x 1080 desktop is about 1365.3 wide at a height of 768; cut to 1365, less 1024,
    // halved, it gives bars of 170 and a tile 510 wide.
    const int32_t e = (static_cast<int32_t>(scaled) - kDesignWidth) / 2;
    tile.SetSize(static_cast<float>(3 * e), h);
    tile.FitTexelToSize();
    line.SetSize(LineTextureSide(line, true), h);
    line.FitTexelToSize();
    // The tile goes first so that the edge line is drawn over it. Hot spot 0 is pinned to the
    // right edge at x = 1024, hot spot 2 to the left edge at x = 0.
    for (KEL::G_SPRITE* sprite : {&tile, &line})
        DrawBarPair(*sprite, 0, w, 0.0f, 2, 0.0f, 0.0f);
}

void DrawTopBottomBars(KEL::G_SPRITE& tile, KEL::G_SPRITE& line, const KEL::KS_POINT& desktop)
{
    const float w = static_cast<float>(kDesignWidth);
    const float h = static_cast<float>(kDesignHeight);
    tile.SetSize(w, static_cast<float>((desktop.y - kDesignHeight) / 2));
    tile.FitTexelToSize();
    line.SetSize(static_cast<float>(desktop.x), LineTextureSide(line, false));
    line.FitTexelToSize();
    for (KEL::G_SPRITE* sprite : {&tile, &line})
        DrawBarPair(*sprite, 0, 0.0f, h, 6, 0.0f, 0.0f);
}

// Clearing comes after setting, so a bit in both masks ends up off, and both override what the XML
// gave. The flags are final before the texture is restored.
std::unique_ptr<KEL::G_SPRITE> ReadEar(const pugi::xml_node& node, uint32_t setFlags, uint32_t clearFlags)
{
    auto sprite = std::make_unique<KEL::G_SPRITE>();
    sprite->LoadFromXml(node);
    sprite->renderFlags = (sprite->renderFlags | setFlags) & ~clearFlags;
    sprite->RestoreTexture();
    return sprite;
}

} // namespace

KEL::KS_POINT GetScreenModeDesktop()
{
    KEL::KS_POINT desktop = State().desktop ? *State().desktop : KEL::KCApplication::Get()->GetDesktopSize();
    if (desktop.x <= 0 || desktop.y <= 0)
        desktop = KEL::KS_POINT{kDesignWidth, kDesignHeight};
    return desktop;
}

void SetScreenModeDesktop(std::optional<KEL::KS_POINT> desktop)
{
    State().desktop = desktop;
}

void ApplyScreenMode()
{
    const KEL::KS_POINT desktop = GetScreenModeDesktop();
    // Has to come before SetVideoMode, which is handed IsFullscreen(). One short side is enough:
    // 1280 x 720 forces full screen because 720 is below 768.
    if (desktop.x < kDesignWidth || desktop.y < kDesignHeight)
        SetFullscreenSetting(true);
    KEL::KCApplication* app = KEL::KCApplication::Get();
    app->SetVideoMode(kDesignWidth, kDesignHeight, IsFullscreen(), true);
    KSLetterboxBars& bars = State().bars;
    // Compared in whole numbers: height / width equals 768 / 1024 exactly
    // when height x 1024 equals width x 768.
    const int64_t heightByDesign = static_cast<int64_t>(desktop.y) * kDesignWidth;
    const int64_t widthByDesign = static_cast<int64_t>(desktop.x) * kDesignHeight;
    // Starts from no bars so that an earlier desktop's flag does not linger. For 1920 x 1080 the
    // products are 1105920 and 1474560, giving side bars; for 1280 x 1024 they are 1048576 and
    // 983040, giving bars at top and bottom.
    bars = KSLetterboxBars{};
    if (heightByDesign > widthByDesign)
        bars.topBottom = true;
    else if (heightByDesign < widthByDesign)
        bars.leftRight = true;
    KEL::KS_TRANSFORM3_AUTO::SetScreenSize(app->GetDesignWidth(), app->GetDesignHeight());
}

const KSLetterboxBars& GetLetterboxBars()
{
    return State().bars;
}

void LoadLetterboxEars()
{
    pugi::xml_document* document = KEL::gResourceRepository ? KEL::gResourceRepository->GetXml(kEarsKey) : nullptr;
    KEL::CheckXmlLoaded(document, kEarsKey);
    const pugi::xml_node root = document->document_element();
    LetterboxState& state = State();
    // Lets a second load give back the first pair's textures before new sprites take their place.
    ReleaseLetterboxEars();
    state.tile = ReadEar(root.child("ear_tile"), kWrapU | kWrapV, 0);
    state.line = ReadEar(root.child("ear_line"), kWrapV, kWrapU);
    // Comes last because root and its children point into the document.
    KEL::gResourceRepository->Release(document);
}

const KEL::G_SPRITE* GetLetterboxEarTile() { return State().tile.get(); }

const KEL::G_SPRITE* GetLetterboxEarLine() { return State().line.get(); }

void ReleaseLetterboxEars()
{
    LetterboxState& state = State();
    for (std::unique_ptr<KEL::G_SPRITE>* sprite : {&state.tile, &state.line}) {
        if (*sprite)
            (*sprite)->ReleaseTexture();
        sprite->reset();
    }
}

void UpdateLetterboxEars()
{
    LetterboxState& state = State();
    // A mobile platform draws the bars whatever the full-screen setting says.
    if ((!IsFullscreen() && !IsMobilePlatform()) || !state.tile || !state.line)
        return;
    const KEL::KS_POINT desktop = GetScreenModeDesktop();
    if (state.bars.leftRight)
        DrawLeftRightBars(*state.tile, *state.line, desktop);
    else if (state.bars.topBottom)
        DrawTopBottomBars(*state.tile, *state.line, desktop);
}
