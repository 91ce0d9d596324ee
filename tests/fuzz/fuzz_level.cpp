// layer: game_play
// Level files as the board reads them, on arbitrary bytes, in each
// edition (chosen by the input's length): whatever parses loads, every
// card shows a face of the sheet, and a few seconds of play follow, the
// moves picked by the input's bytes: clicks on cards and on the stock,
// jokers, reshuffles, undos, restarts and next balls, with a stand-in
// for the level controller running the commands. Then everything is
// undone and the board drawn.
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
#include "tests/fuzz/FuzzRenderer.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kSettings = R"(<gameplay_settings>
  <cards_deck>
    <property pos="512 698" offset_slots="24 0" offset_between_slots="88 0"/>
    <deck><fly_property time="0.3" turnover="0 1 0"/>
      <params><param key="shift_one" value="1 -1"/><param key="max_draw_cards" value="4"/></params></deck>
    <slot><fly_property time="0.3"/>
      <params><param key="max_draw_cards" value="2"/><param key="is_face" value="true"/></params></slot>
    <abyss><fly_property time="0.35"/>
      <params><param key="max_draw_cards" value="2"/><param key="is_face" value="true"/></params></abyss>
  </cards_deck>
  <cards_board>
    <fly_pair time="0.45" turnover="0 0 2" delayminmax="0 0.05"/>
    <fly_all time="0.5" delayminmax="0 0.3"/>
  </cards_board>
</gameplay_settings>)";

// Turns what the board reports into commands on an undo stack. It must be created after
// SetEventHub, since the constructor registers with the current hub, and it must die before the
// board it points to.
struct Controller : KEL::gListener {
    gcCardsBoard* board = nullptr;
    KEL::KCCommandStack stack;
    explicit Controller(gcCardsBoard* b) : board(b)
    {
        AddHandler(KEL::kEventPairFound, this, &Controller::OnPair);
        AddHandler(KEL::kEventChainMatchFound, this, &Controller::OnChain);
        AddHandler(KEL::kEventAddDeckEmpty, this, &Controller::OnEmpty);
        GetEventHub()->AddListener(this);
        SetGameCommandHandler(this, &Controller::OnCommand);
    }
    // The handler is global and holds this object's address, so it is cleared before the object
    // goes.
    ~Controller() { SetGameCommandHandler(nullptr, nullptr); }
    static void OnPair(void* self, gcCard* a, gcCard* b)
    {
        auto* c = static_cast<Controller*>(self);
        // The new command is handed to the stack; nothing here deletes it.
        c->stack.Execute(new nrCommand_RemovePair(&c->board->GetDeck(), a, b));
    }
    static void OnChain(void* self, gcCard* card)
    {
        auto* c = static_cast<Controller*>(self);
        c->stack.Execute(new nrCommand_RemoveChain(&c->board->GetDeck(), card));
    }
    // The redeal calls the table directly and not through the stack, so it leaves no command of
    // its own to undo.
    static void OnEmpty(void* self) { static_cast<Controller*>(self)->board->GetTable().Redeal(); }
    static void OnCommand(void* self, const std::string& command)
    {
        auto* c = static_cast<Controller*>(self);
        // Any other command text is ignored.
        if (command == "level_take_from_add_deck")
            c->stack.Execute(new nrCommand_TakeFromAddDeck(&c->board->GetTable()));
    }
};

// Kind 1 writes a true chain key, kind 2 a true bowling key, and kind 0 leaves the edition's
// dictionary empty.
void SelectEdition(int kind)
{
    std::string entries;
    if (kind == 1)
        entries = "<key>chain</key><true/>";
    if (kind == 2)
        entries = "<key>bowling</key><true/>";
    const std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>fuzz</key><dict>" + entries +
                             "</dict></dict></plist>";
    GetEditions().LoadFromMemory(text.data(), text.size(), "fuzz");
    // Set for every kind, because the mode is global and would otherwise carry over from the
    // previous input.
    SetChainMode(kind == 1 ? 1 : 0);
}

void Frame(gcCardsBoard& board, KEL::KCEventHub& hub)
{
    // One frame is 0.05 s. The queue is flushed after the update, so events queued during it are
    // delivered within the same frame.
    KEL::gFrameDelta = 1.0f / 20.0f;
    board.Update();
    hub.FlushQueue();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The statics are built by the first input and reused. The renderer has to come first, because
    // the sheet's texture, 936 x 600 pixels, is created through gRenderer.
    static KelFuzz::FuzzRenderer& renderer = KelFuzz::InstallRenderer();
    static gcCardSheet* sheet = [] {
        auto* s = new gcCardSheet;
        s->SetTexture(KEL::gRenderer->CreateTexture(13 * 72, 6 * 100));
        return s;
    }();
    static pugi::xml_document settings;
    static const bool settingsRead = settings.load_string(kSettings);
    if (!settingsRead)
        std::abort();
    pugi::xml_document document;
    // An empty input fails to parse and returns here, which is why data can later be indexed
    // modulo size.
    if (!document.load_buffer(data, size))
        return 0;

    SelectEdition(static_cast<int>(size % 3));
    KEL::KCEventHub hub;
    SetEventHub(&hub);
    gPlayer_Solitaire player;
    player.SetCounter("player_joker_amount", 2);
    player.SetCounter("player_shuffle_amount", 2);
    // The length also picks the edition, so the two are tied: edition 0 gets 0 or 3, edition 1
    // gets 1 or 4, edition 2 gets 2 or 5.
    player.SetCounter("player_slots_amount", static_cast<int32_t>(size % 6));
    SetCurrentPlayer(&player);
    SetCardInFlight(false);
    KEL::KS_POINT mouse;
    // The board finds the mouse through this global pointer to a local variable, so it must be
    // reset before the function returns.
    KEL::gMousePosition = &mouse;
    {
        gcCardsBoard board(sheet);
        Controller controller(&board);
        board.ApplySettings(settings.document_element());
        board.GetTable().ApplySettings(settings.document_element());
        // This player has no counter observer, so the change is announced by hand, before the
        // level is loaded.
        hub.DispatchPlistEvent(KEL::kEventPropertyChanged, false, "player_slots_amount", player.GetCounters());
        board.LoadLevel(document.document_element(), &player);
        board.SetLevelRunning(true);
        // Every card shows one of the sheet's faces, whatever the file said.
        for (const gcCard* card : board.GetDeck().GetCards()) {
            if (card->GetDesc().value < 0 || card->GetDesc().value > 51)
                std::abort();
        }
        const auto& cards = board.GetLevelCards();
        for (size_t step = 0; step < 48; ++step) {
            // Steps through the input seven bytes at a time: with 10 bytes the order is 0, 7, 4,
            // 1, 8 and so on, reaching all of them. A length of 7 reads byte 0 every time.
            const uint8_t pick = data[(step * 7) % size];
            // The low three bits choose the move, the rest the card: 26 gives move 2, a click, on
            // card 3 when there are at least four cards.
            switch (pick % 8) {
            case 0:
            case 1:
            case 2:
                // Checked before each pick, because the remainder by an empty list would divide by
                // zero.
                if (!cards.empty()) {
                    const gcCard* card = cards[(pick / 8) % cards.size()];
                    mouse = KEL::KS_POINT(static_cast<int32_t>(card->GetTransform().position.x),
                                          static_cast<int32_t>(card->GetTransform().position.y));
                    board.OnMouseDown(1);
                }
                break;
            case 3:
                mouse = KEL::KS_POINT(static_cast<int32_t>(board.GetTable().GetStock().GetPosition().x),
                                      static_cast<int32_t>(board.GetTable().GetStock().GetPosition().y));
                board.OnMouseDown(1);
                break;
            case 4:
                // An undo is skipped while the board is busy, so it does not run into a move still
                // in progress.
                if (!board.IsBusy())
                    controller.stack.Undo();
                break;
            case 5:
                if (!cards.empty())
                    controller.stack.Execute(new nrCommand_JokerUse(cards[(pick / 8) % cards.size()]));
                // Outside the if, so the reshuffle is tried even when no card is left for a joker.
                controller.stack.Execute(new nrCommand_ShuffleUse(&board));
                break;
            case 6:
                // Bit 3 separates the two: 14 brings the next ball, 6 restarts the level.
                if (pick & 8)
                    board.NextBall();
                else
                    board.RestartLevel();
                // The recorded commands belong to the position just left, so they must not be
                // undone against the new one.
                controller.stack.Clear();
                break;
            default:
                board.RemoveAllFreePairs();
                break;
            }
            // Four frames are 0.2 s, less than the fly times in kSettings, so the next move can
            // arrive while cards are still in the air.
            for (int f = 0; f < 4; ++f)
                Frame(board, hub);
        }
        board.FrameResult();
        board.GetPinsTotal();
        // Waits at most 200 frames, 10 s of play, so a board that stays busy cannot hang the run.
        for (int f = 0; f < 200 && board.IsBusy(); ++f)
            Frame(board, hub);
        // Ends only because each Undo shortens the stack. Each one first gives the board up to 10
        // s to settle, then goes ahead even if it is still busy.
        while (controller.stack.GetCount() > 0) {
            for (int f = 0; f < 200 && board.IsBusy(); ++f)
                Frame(board, hub);
            controller.stack.Undo();
        }
        for (int f = 0; f < 40; ++f)
            Frame(board, hub);
        // Drawing and EndFrame happen only when the frame really began.
        if (renderer.renderer->BeginFrame() == 1) {
            board.Draw();
            renderer.EndFrame();
        }
    }
    // The board and controller are already gone; these globals would otherwise point to locals of
    // this call when the next input starts.
    KEL::gMousePosition = nullptr;
    SetCurrentPlayer(nullptr);
    SetEventHub(nullptr);
    SetCardInFlight(false);
    return 0;
}
