// The first level of the first pack, end to end and headless: the shipped
// settings, pictures and level read through the resource repository, the
// board with its table drawn on SDL's software renderer and compared with
// a committed image once the cards have flown in, then every move of the
// level's certificate made as a player makes it: the pointer moves onto a
// card and the left button goes down.
//
// To make the image again after a deliberate change, run the test with
// KEL_UPDATE_GOLDEN=1; it then writes tests/play/golden/board_pack01_level01.png
// instead of comparing. Look at the new image before committing it.
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/ResourcesRoot.h"
#include "tools/level-lint/LevelRules.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using namespace KEL;

namespace {

// The shipped files the level needs, copied into the test's Resources.
class ShippedLevel : public KelTest::ResourcesRoot {
public:
    void BeforePaths() override
    {
        const fs::path from = KelTest::SourceDir() / "Resources";
        const fs::path to = Start() / "Resources";
        for (const char* folder : {"data/share/main/other", "data/share/image/gui", "data/share/image/cards",
                                   "data/share/fonts", "Pack01"}) {
            fs::create_directories(to / folder);
            fs::copy(from / folder, to / folder, fs::copy_options::recursive);
        }
    }
};
KEL_TEST_RESOURCES_ROOT_AS(ShippedLevel);


} // namespace

TEST(BoardEndToEnd, TheFirstLevelIsDealtDrawnAndWonByItsCertificate)
{
    auto device = Platform::CreateOffscreenDrawDevice(1024, 768);
    ASSERT_TRUE(device);
    KCRenderer renderer;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    renderer.SetMode(1024, 768, false, false);
    renderer.SetClearColor(0xFF1E5A32);

    KelTest::PlayStage stage(KelTest::Edition::kStandard);
    gRenderer = &renderer;
    KCResourceRepository repository;
    gResourceRepository = &repository;
    for (const char* folder : {"data/share/main/other", "data/share/image/gui", "data/share/image/cards",
                               "data/share/fonts", "Pack01"})
        ASSERT_EQ(repository.Mount(folder), 1) << folder;
    KCTexture* faces = repository.GetTexture("data/share/image/cards cards_classic.png");
    ASSERT_NE(faces, renderer.GetDefaultTexture());
    stage.sheet.SetTexture(faces);
    KCInput input;

    {
        gcCardsBoard board(&stage.sheet);
        KelTest::LevelHarness level(board, stage);
        level.PostSlots();
        board.RestoreResources();
        ASSERT_NE(board.GetTable().GetLabel(), nullptr);
        EXPECT_TRUE(board.GetTable().GetLabel()->IsFontLoaded());

        pugi::xml_document* document = repository.GetXml("Pack01 level01.xml");
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(board.LoadLevel(document->document_element(), &stage.player));
        repository.Release(document);
        board.SetLevelRunning(true);
        ASSERT_TRUE(level.WaitIdle());
        EXPECT_EQ(level.TakeEvents(), (std::vector<int32_t>{11, 12, 13}));
        EXPECT_EQ(board.GetTable().GetLabel()->GetText(), L"2");

        ASSERT_EQ(renderer.BeginFrame(), 1);
        board.Draw();
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(renderer.ReadPixels(pixels, width, height));
        renderer.EndFrame();
        Platform::Image actual;
        actual.width = width;
        actual.height = height;
        actual.pixels = pixels;
        EXPECT_TRUE(KelTest::MatchesGolden(actual, "tests/play/golden/board_pack01_level01.png"));

        // Every pair of the certificate, as the player plays it.
        std::vector<LevelRules::Move> moves;
        ASSERT_TRUE(LevelRules::ParseCertificate(
            KelTest::ReadFile(KelTest::SourceDir() / "tests/play/data/certificates/Pack01/level01.txt"), moves));
        auto find = [&board](int32_t id) {
            for (gcCard* card : board.GetDeck().GetCards()) {
                if (card->GetDesc().id == id)
                    return card;
            }
            return static_cast<gcCard*>(nullptr);
        };
        for (const LevelRules::Move& move : moves) {
            ASSERT_EQ(move.kind, LevelRules::Move::kPair);
            ASSERT_TRUE(level.WaitIdle());
            for (int32_t id : {move.a, move.b}) {
                const gcCard* card = find(id);
                ASSERT_NE(card, nullptr);
                input.OnMouseMove(KS_POINT(static_cast<int32_t>(card->GetTransform().position.x),
                                           static_cast<int32_t>(card->GetTransform().position.y)));
                board.UpdateHover();
                EXPECT_EQ(board.OnMouseDown(1), -109) << id;
            }
            EXPECT_EQ(level.TakeEvents(), (std::vector<int32_t>{27, 28, 29})) << move.a << " " << move.b;
        }
        ASSERT_TRUE(level.WaitIdle());
        EXPECT_EQ(level.Count(KEL::kEventLevelComplete), 1u);
        EXPECT_EQ(board.GetRemovedSpecialCount(), board.GetSpecialCount());
        EXPECT_EQ(board.FrameResult(), gcCardsBoard::kStrike);
        EXPECT_FALSE(IsCardInFlight());
        board.ReleaseResources();
    }
    stage.sheet.SetTexture(nullptr);
    repository.ReleaseTexture(faces);
    repository.CollectGarbage();
    gResourceRepository = nullptr;
    gRenderer = nullptr;
}

// The empty stock shows the re-deal icon while a re-deal is left and the
// end icon when none is, and the counter beside the stock follows it.
TEST(BoardEndToEnd, TheEmptyStockShowsItsIconAndTheCounterFollowsTheStock)
{
    KelTest::PlayStage stage(KelTest::Edition::kStandard);
    KCResourceRepository repository;
    gResourceRepository = &repository;
    for (const char* folder : {"data/share/main/other", "data/share/image/gui", "data/share/fonts"})
        ASSERT_EQ(repository.Mount(folder), 1) << folder;
    Platform::Image redeal, end;
    ASSERT_TRUE(Platform::LoadImageFile(
        (KelTest::SourceDir() / "Resources/data/share/image/gui/icon_redeal.png").string(), redeal));
    ASSERT_TRUE(
        Platform::LoadImageFile((KelTest::SourceDir() / "Resources/data/share/image/gui/icon_end.png").string(), end));
    auto& device = stage.recording.Device();
    // Which of the two icons a frame of the board draws.
    auto icons = [&](gcCardsBoard& board) {
        device.ClearLog();
        EXPECT_EQ(stage.recording.Renderer().BeginFrame(), 1);
        board.Draw();
        stage.recording.Renderer().EndFrame();
        std::string seen;
        for (const auto& call : device.Calls()) {
            const std::vector<uint32_t> pixels = device.TexturePixels(call.texture);
            if (pixels == redeal.pixels)
                seen += "redeal ";
            if (pixels == end.pixels)
                seen += "end ";
        }
        return seen;
    };
    {
        gcCardsBoard board(&stage.sheet);
        KelTest::LevelHarness level(board, stage);
        level.PostSlots();
        board.RestoreResources();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string("<level levelNumber='1' numberOfBonusCards='0' numberOfCardsInStockPile='2' "
                                         "numberOfReservePiles='2' deck=''><card id='1' zLayer='1' x='300' y='200' "
                                         "angle='0' assignedValue='4' isSpecial='1'/></level>"));
        ASSERT_TRUE(board.LoadLevel(document.document_element(), &stage.player));
        board.SetLevelRunning(true);
        ASSERT_TRUE(level.WaitIdle());
        gcCardTable& table = board.GetTable();
        EXPECT_EQ(icons(board), "");
        EXPECT_EQ(table.GetLabel()->GetText(), L"1");

        table.TakeFromAddDeck();
        ASSERT_TRUE(level.WaitIdle());
        EXPECT_EQ(icons(board), "redeal ");
        level.redealOnEmpty = true;
        table.TakeFromAddDeck(); // empty: 17, and the re-deal
        ASSERT_TRUE(level.WaitIdle());
        EXPECT_EQ(table.GetLabel()->GetText(), L"0");
        EXPECT_EQ(icons(board), "");
        table.TakeFromAddDeck();
        ASSERT_TRUE(level.WaitIdle());
        EXPECT_EQ(icons(board), "end ");

        // The icons and the counter hang on the stock.
        for (int32_t slots : {1, 4}) {
            level.SetSlots(slots);
            const KS_TRANSFORM3 world = table.GetLabel()->GetTransform()->GetWorld();
            EXPECT_FLOAT_EQ(world.position.x, table.GetStock().GetPosition().x - 58.0f) << slots;
            EXPECT_FLOAT_EQ(world.position.y, table.GetStock().GetPosition().y) << slots;
            const KS_TRANSFORM3 icon = table.GetFinishGui()->FindById(1)->GetTransform()->GetWorld();
            EXPECT_FLOAT_EQ(icon.position.x, table.GetStock().GetPosition().x) << slots;
        }
        board.ReleaseResources();
    }
    repository.CollectGarbage();
    gResourceRepository = nullptr;
}
