// A strip of cards, one in each state, drawn with the committed classic
// card sheet on SDL's software renderer and compared with a committed
// image: back, special back, another back, plain face, special face,
// selected (the highlight), joker, bonus mark, and a special joker with a
// bonus, selected.
//
// To make the image again after a deliberate change, run the test with
// KEL_UPDATE_GOLDEN=1; it then writes tests/play/golden/card_states.png
// instead of comparing. Look at the new image before committing it.
#include "engine/foundation/render/Renderer.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/state/GameState.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace KEL;

namespace {

constexpr int kWidth = 9 * 80;
constexpr int kHeight = 116;


struct State {
    int32_t value;
    bool covered;
    bool special;
    bool selected;
    bool joker;
    bool bonus;
    int32_t backId;
};

} // namespace

TEST(CardGolden, EveryCardStateMatchesTheCommittedImage)
{
    auto device = Platform::CreateOffscreenDrawDevice(kWidth, kHeight);
    ASSERT_TRUE(device);
    KCRenderer renderer;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    renderer.SetMode(kWidth, kHeight, false, false);
    renderer.SetClearColor(0xFF1E5A32);
    gRenderer = &renderer;
    KCTexture* faces =
        renderer.LoadTexture((KelTest::SourceDir() / "Resources/data/share/image/cards/cards_classic.png").string());
    ASSERT_NE(faces, renderer.GetDefaultTexture());
    ASSERT_EQ(faces->GetWidth(), 13 * 72);

    const State states[] = {
        {37, true, false, false, false, false, 0}, // back
        {37, true, true, false, false, false, 0},  // special back
        {37, true, false, false, false, false, 5}, // the sixth back
        {37, false, false, false, false, false, 0}, // king of hearts
        {12, false, true, false, false, false, 0},  // special ace of spades
        {23, false, false, true, false, false, 0},  // queen of clubs, selected
        {8, false, false, false, true, false, 0},   // joker
        {44, false, false, false, false, true, 0},  // seven of diamonds with a bonus
        {48, false, true, true, true, true, 0},     // all at once
    };
    gcCardSheet sheet;
    sheet.SetTexture(faces);
    std::vector<std::unique_ptr<gcCard>> cards;
    for (size_t i = 0; i < std::size(states); ++i) {
        const State& s = states[i];
        sheet.SetBackId(s.backId);
        auto card = std::make_unique<gcCard>(&sheet, nullptr);
        gcCardDesc desc;
        desc.id = static_cast<int32_t>(i);
        desc.value = s.value;
        desc.isSpecial = s.special;
        desc.position = {40.0f + 80.0f * static_cast<float>(i), kHeight / 2.0f};
        if (s.covered)
            desc.over = {99};
        desc.free = !s.covered;
        card->SetDesc(desc);
        card->GetDesc().selected = s.selected;
        if (s.joker)
            card->MakeJoker();
        if (s.bonus)
            card->SetBonus();
        cards.push_back(std::move(card));
    }

    ASSERT_EQ(renderer.BeginFrame(), 1);
    for (auto& card : cards)
        card->Draw();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(renderer.ReadPixels(pixels, width, height));
    renderer.EndFrame();
    cards.clear();
    renderer.ReleaseTexture(faces);
    gRenderer = nullptr;
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);

    Platform::Image actual;
    actual.width = width;
    actual.height = height;
    actual.pixels = pixels;
    EXPECT_TRUE(KelTest::MatchesGolden(actual, "tests/play/golden/card_states.png"));
}
