// layer: game_play
// One frame of the largest shipped level (the level with the most cards,
// found by counting): the board's update, hover and draw with every card at
// rest, the same while every card flies in, and the draw alone on SDL's
// software renderer, pixels and all.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/window/Input.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// The shipped level with the most cards.
fs::path LargestLevel()
{
    // Stays an empty path when no file qualifies, since a level with no cards never beats the
    // starting count of zero.
    fs::path best;
    size_t most = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KEL_SOURCE_DIR) / "Resources")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("level", 0) != 0 || entry.path().extension() != ".xml")
            continue;
        pugi::xml_document document;
        if (!document.load_file(entry.path().c_str()))
            continue;
        // Counts only the direct card children of the root element; cards nested deeper are not
        // seen.
        const size_t cards = static_cast<size_t>(
            std::distance(document.document_element().children("card").begin(),
                          document.document_element().children("card").end()));
        // A directory walk has no fixed order, so ties go to the smaller path: of two levels with
        // 80 cards each, the same one is picked on every machine.
        if (cards > most || (cards == most && entry.path() < best)) {
            most = cards;
            best = entry.path();
        }
    }
    return best;
}

// A board with the shipped settings and the largest level loaded, on the
// given draw device.
struct Stage {
    // The renderer, event hub, player and mouse globals are set before the board is built, and the
    // settings are applied before the level loads. By the end the cards have had time to land, so
    // a benchmark starts from a board at rest.
    explicit Stage(std::unique_ptr<KEL::Platform::DrawDevice> device)
    {
        renderer.Init(std::move(device));
        renderer.SetMode(1024, 768, false, false);
        KEL::gRenderer = &renderer;
        sheet.SetTexture(renderer.CreateTexture(13 * 72, 6 * 100));
        SetEventHub(&hub);
        SetCurrentPlayer(&player);
        KEL::gMousePosition = &mouse;
        board = std::make_unique<gcCardsBoard>(&sheet);
        settings.load_file((fs::path(KEL_SOURCE_DIR) / "Resources/data/share/main/other/gameplay_settings.xml").c_str());
        board->ApplySettings(settings.document_element());
        board->GetTable().ApplySettings(settings.document_element());
        hub.DispatchPlistEvent(KEL::kEventPropertyChanged, false, "player_slots_amount", player.GetCounters());
        level.load_file(LargestLevel().c_str());
        Load();
        Settle();
        mouse = KEL::KS_POINT(512, 300);
    }
    // The board goes first, while the globals it was built under still point at live objects. Left
    // to the member destructors, it would be destroyed after they had been cleared.
    ~Stage()
    {
        board.reset();
        KEL::gMousePosition = nullptr;
        SetCurrentPlayer(nullptr);
        SetEventHub(nullptr);
        KEL::gRenderer = nullptr;
    }
    // Works from the already parsed document, so loading again costs no file access or XML
    // parsing.
    void Load() { board->LoadLevel(level.document_element(), &player); }
    void Step()
    {
        // A fixed delta makes each step advance the game by the same time, however fast the
        // machine runs.
        KEL::gFrameDelta = 1.0f / 60.0f;
        board->Update();
        hub.FlushQueue();
    }
    // Gives up after 600 steps, which is 10 seconds of game time at 60 steps a second, so a board
    // that stays busy cannot hang the setup.
    void Settle()
    {
        for (int i = 0; i < 600 && board->IsBusy(); ++i)
            Step();
    }
    void Frame()
    {
        Step();
        board->UpdateHover();
        renderer.BeginFrame();
        board->Draw();
        renderer.EndFrame();
    }

    // Members are destroyed in reverse order, so the renderer outlives the sheet whose texture it
    // created.
    KEL::KCRenderer renderer;
    gcCardSheet sheet;
    KEL::KCEventHub hub;
    gPlayer_Solitaire player;
    KEL::KS_POINT mouse;
    pugi::xml_document settings;
    pugi::xml_document level;
    std::unique_ptr<gcCardsBoard> board;
};

std::unique_ptr<KEL::Platform::DrawDevice> Recording()
{
    return std::make_unique<KEL::Platform::RecordingDrawDevice>(1024, 768);
}

void BM_LargestLevelFrameAtRest(benchmark::State& state)
{
    Stage stage(Recording());
    for (auto _ : state)
        stage.Frame();
    // Read after the loop, so the counting is not timed.
    state.counters["cards"] = static_cast<double>(stage.board->GetLevelCards().size());
}
BENCHMARK(BM_LargestLevelFrameAtRest);

void BM_LargestLevelFrameFlyingIn(benchmark::State& state)
{
    Stage stage(Recording());
    // The constructor left the cards settled; loading again starts them flying before the first
    // timed frame.
    stage.Load();
    for (auto _ : state) {
        if (!stage.board->IsBusy()) {
            // Once the cards have landed the level is loaded again with the clock stopped, so the
            // reload is not charged to the frame that follows.
            state.PauseTiming();
            stage.Load();
            state.ResumeTiming();
        }
        stage.Frame();
    }
}
BENCHMARK(BM_LargestLevelFrameFlyingIn);

void BM_LargestLevelDrawSoftwareRenderer(benchmark::State& state)
{
    auto device = KEL::Platform::CreateOffscreenDrawDevice(1024, 768);
    // Checked before the stage is built, because the stage hands the device straight to the
    // renderer.
    if (!device) {
        state.SkipWithError("no offscreen device");
        return;
    }
    Stage stage(std::move(device));
    // No step is taken here, so the board does not advance and each pass draws the same settled
    // cards.
    for (auto _ : state) {
        stage.renderer.BeginFrame();
        stage.board->Draw();
        stage.renderer.EndFrame();
    }
}
BENCHMARK(BM_LargestLevelDrawSoftwareRenderer);

} // namespace

// With no pairs given, the run prints the usual benchmark table and no ratios.
KEL_BENCH_MAIN()
