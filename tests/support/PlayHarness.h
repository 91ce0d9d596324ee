#pragma once
// The stage of the play tests and a stand-in for the level controller.
// Header-only: it needs game_play, which the support library does not link.
//
//     KelTest::PlayStage stage(KelTest::Edition::kStandard);
//     gcCardsBoard board(&stage.sheet);
//     KelTest::LevelHarness level(board, stage);   // registers after the board
//     board.ApplySettings(settings);  board.GetTable().ApplySettings(settings);
//     level.PostSlots();                           // 18: without it no slot
//     board.LoadLevel(document.child("level"), &stage.player);
//     level.WaitIdle();
//     level.Click(card);                           // pointer, hover, mouse-down
//
// The harness runs what the level controller runs: on 28 the pair command,
// on 34 the chain command, on the game command "level_take_from_add_deck"
// the deal command, all on one command stack; on 17 a re-deal. Every frame
// updates the board and flushes the hub's queue, on simulated time.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/commands/CommandStack.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/commands/GameCommands.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace KelTest {

enum class Edition { kStandard, kChain, kBowling };

// The settings key the selected test edition names.
inline const char* kGameplaySettingsKey = "data/share/main/other gameplay_settings.xml";

// Selects an edition "test" with the given flags and the settings key,
// and the chain flag to match.
inline void SelectTestEdition(Edition edition)
{
    std::string entries = std::string("<key>gameplay_settings</key><string>") + kGameplaySettingsKey + "</string>";
    if (edition == Edition::kChain)
        entries += "<key>chain</key><true/>";
    if (edition == Edition::kBowling)
        entries += "<key>bowling</key><true/>";
    const std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>test</key><dict>" + entries +
                             "</dict></dict></plist>";
    EXPECT_TRUE(GetEditions().LoadFromMemory(text.data(), text.size(), "test"));
    SetChainMode(edition == Edition::kChain ? 1 : 0);
}

// The shipped gameplay settings, read straight from the source tree.
inline bool LoadShippedSettings(pugi::xml_document& document)
{
    const auto path = SourceDir() / "Resources/data/share/main/other/gameplay_settings.xml";
    return static_cast<bool>(document.load_file(path.c_str()));
}

// Renderer, card sheet (13 x 6 cells of 72 x 100), hub, current player and
// mouse position, installed for the object's life.
class PlayStage {
public:
    explicit PlayStage(Edition edition)
    {
        EXPECT_TRUE(recording.Ok());
        sheet.SetTexture(recording.Renderer().CreateTexture(13 * 72, 6 * 100));
        SelectTestEdition(edition);
        SetEventHub(&hub);
        SetCurrentPlayer(&player);
        SetCardInFlight(false);
        KEL::gMousePosition = &mouse;
        KEL::gFrameDelta = 0.0f;
        std::srand(1);
    }
    ~PlayStage()
    {
        KEL::gMousePosition = nullptr;
        SetGameCommandHandler(nullptr, nullptr);
        SetCurrentPlayer(nullptr);
        SetEventHub(nullptr);
        SetChainMode(0);
        SetCardInFlight(false);
        SelectTestEdition(Edition::kStandard);
    }
    PlayStage(const PlayStage&) = delete;
    PlayStage& operator=(const PlayStage&) = delete;

    RecordingRenderer recording;
    gcCardSheet sheet;
    KEL::KCEventHub hub;
    gPlayer_Solitaire player;
    KEL::KS_POINT mouse;
};

class LevelHarness : public KEL::gListener {
public:
    LevelHarness(gcCardsBoard& board, PlayStage& stage) : board_(board), stage_(stage)
    {
        Plain<11, 12, 13, 14, 15, 16, 17, 19, 20, 24, 25, 26>();
        Cards<22, 27, 31, 33, 34, 35>();
        Pairs<28, 29, 30>();
        AddHandler(KEL::kEventCardsReshuffled, this, &LevelHarness::OnValues);
        stage_.hub.AddListener(this);
        SetGameCommandHandler(this, &LevelHarness::OnGameCommand);
    }
    ~LevelHarness() { SetGameCommandHandler(nullptr, nullptr); }
    LevelHarness(const LevelHarness&) = delete;
    LevelHarness& operator=(const LevelHarness&) = delete;

    // Event 18 for the slot count, as the level controller posts it.
    void PostSlots()
    {
        stage_.hub.DispatchPlistEvent(KEL::kEventPropertyChanged, false, "player_slots_amount",
                                      stage_.player.GetCounters());
    }
    void SetSlots(int32_t count)
    {
        stage_.player.SetCounter("player_slots_amount", count);
        PostSlots();
    }

    void Frame(float dt = kFrame)
    {
        KEL::gFrameDelta = dt;
        board_.Update();
        stage_.hub.FlushQueue();
    }
    // Frames until nothing flies (at most maxFrames); whether it got there.
    bool WaitIdle(int maxFrames = 2000)
    {
        stage_.hub.FlushQueue();
        for (int i = 0; i < maxFrames; ++i) {
            if (!board_.IsBusy()) {
                stage_.hub.FlushQueue();
                return true;
            }
            Frame();
        }
        return false;
    }
    void PointAt(const gcCard* card)
    {
        stage_.mouse = KEL::KS_POINT(static_cast<int32_t>(std::lround(card->GetTransform().position.x)),
                                     static_cast<int32_t>(std::lround(card->GetTransform().position.y)));
        board_.UpdateHover();
    }
    // A pointer move onto the card, then a left mouse-down; the board's
    // answer (-109 when something took it).
    int32_t Click(const gcCard* card)
    {
        PointAt(card);
        return board_.OnMouseDown(1);
    }
    int32_t ClickStock()
    {
        const KEL::KS_VEC2f at = board_.GetTable().GetStock().GetTopCard()
                                     ? board_.GetTable().GetStock().GetTopCard()->GetTransform().GetPositionXY()
                                     : board_.GetTable().GetStock().GetPosition();
        stage_.mouse = KEL::KS_POINT(static_cast<int32_t>(std::lround(at.x)), static_cast<int32_t>(std::lround(at.y)));
        board_.UpdateHover();
        return board_.OnMouseDown(1);
    }
    // The newest undoable command, once nothing flies; whether one was.
    bool Undo()
    {
        WaitIdle();
        return stack.Undo();
    }
    // Events seen (as delivered) and how often one was.
    size_t Count(int32_t id) const
    {
        size_t n = 0;
        for (int32_t seen : events)
            n += seen == id ? 1 : 0;
        return n;
    }
    std::vector<int32_t> TakeEvents()
    {
        std::vector<int32_t> taken;
        taken.swap(events);
        return taken;
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    KEL::KCCommandStack stack;
    std::vector<int32_t> events;
    std::vector<std::string> commands;
    // Whether 17 re-deals, as the level controller does.
    bool redealOnEmpty = true;

private:
    template <int32_t... Ids>
    void Plain()
    {
        (AddHandler(Ids, this, &LevelHarness::OnPlain<Ids>), ...);
    }
    template <int32_t... Ids>
    void Cards()
    {
        (AddHandler(Ids, this, &LevelHarness::OnCard<Ids>), ...);
    }
    template <int32_t... Ids>
    void Pairs()
    {
        (AddHandler(Ids, this, &LevelHarness::OnPair<Ids>), ...);
    }
    template <int32_t Id>
    static void OnPlain(void* self)
    {
        auto* h = static_cast<LevelHarness*>(self);
        h->events.push_back(Id);
        if (Id == KEL::kEventAddDeckEmpty && h->redealOnEmpty)
            h->board_.GetTable().Redeal();
    }
    template <int32_t Id>
    static void OnCard(void* self, gcCard* card)
    {
        auto* h = static_cast<LevelHarness*>(self);
        h->events.push_back(Id);
        if (Id == KEL::kEventChainMatchFound)
            h->stack.Execute(new nrCommand_RemoveChain(&h->board_.GetDeck(), card));
    }
    template <int32_t Id>
    static void OnPair(void* self, gcCard* a, gcCard* b)
    {
        auto* h = static_cast<LevelHarness*>(self);
        h->events.push_back(Id);
        if (Id == KEL::kEventPairFound)
            h->stack.Execute(new nrCommand_RemovePair(&h->board_.GetDeck(), a, b));
    }
    static void OnValues(void* self, const std::vector<int32_t>*)
    {
        static_cast<LevelHarness*>(self)->events.push_back(KEL::kEventCardsReshuffled);
    }
    static void OnGameCommand(void* self, const std::string& command)
    {
        auto* h = static_cast<LevelHarness*>(self);
        h->commands.push_back(command);
        if (command == "level_take_from_add_deck")
            h->stack.Execute(new nrCommand_TakeFromAddDeck(&h->board_.GetTable()));
    }

    gcCardsBoard& board_;
    PlayStage& stage_;
};

// A stage, a board with the shipped settings and the harness, in the
// order the game makes them, with the slot count posted.
class BoardSetup {
public:
    explicit BoardSetup(Edition edition, int32_t slots = 2) : stage(edition), board(&stage.sheet), level(board, stage)
    {
        pugi::xml_document settings;
        EXPECT_TRUE(LoadShippedSettings(settings));
        board.ApplySettings(settings.document_element());
        board.GetTable().ApplySettings(settings.document_element());
        level.SetSlots(slots);
    }
    // Loads the level text and sets the level running.
    bool Load(const std::string& text)
    {
        EXPECT_TRUE(document.load_string(text.c_str())) << text;
        const bool loaded = board.LoadLevel(document.child("level"), &stage.player);
        board.SetLevelRunning(true);
        return loaded;
    }
    // Loads, waits for the fly-in and forgets the events so far.
    bool Start(const std::string& text)
    {
        const bool ok = Load(text) && level.WaitIdle();
        level.TakeEvents();
        return ok;
    }
    gcCard* Card(int32_t id) const
    {
        for (gcCard* card : const_cast<gcCardsBoard&>(board).GetDeck().GetCards()) {
            if (card->GetDesc().id == id)
                return card;
        }
        return nullptr;
    }

    PlayStage stage;
    gcCardsBoard board;
    LevelHarness level;
    pugi::xml_document document;
};

} // namespace KelTest
