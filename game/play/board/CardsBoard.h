#pragma once
// The playing surface of one level: reads the level file, creates the
// level's cards through its deck and lays them out, owns the card table,
// flies cards in at the start, away when they are removed and back when a
// move is undone, decides when the level is complete, records how many
// special cards each ball removed (the bowling edition scores a level as
// a frame of ten-pin bowling) and passes mouse input to the table and the
// cards. The level controller owns one board and drives it; everything
// else reaches it through hub events.
//
//     gcCardsBoard board(&sheet);
//     board.RestoreResources();            // flights, transform, piles
//     board.LoadLevel(document.child("level"), player);
//     each frame: board.Update(); board.Draw();
//
// Events posted: 11, 12, 13 and 15 queued; 20 and 22 at once.
// Events heard: 29, 30, 35, 31, 14, 17 and 23.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/EventHub.h"
#include "game/play/cards/Deck.h"
#include "game/play/table/CardTable.h"
#include "game/play/table/FlyProperty.h"
#include "game/play/table/FlyQueue.h"

#include <pugixml.hpp>

#include <cstdint>
#include <deque>
#include <vector>

class gcCard;
class gcCardSheet;
class gPlayer_Solitaire;

class gcCardsBoard {
public:
    // Values a level may give a card or a stock card; others read as -1.
    static constexpr int32_t kLowestValue = -1;
    static constexpr int32_t kHighestValue = 51;
    // The layer removed cards fly away on.
    static constexpr int32_t kRemovedLayer = 500;
    // Frame results.
    static constexpr int32_t kStrike = 0;
    static constexpr int32_t kSpare = 1;
    static constexpr int32_t kOpen = 2;

    // Builds the deck (chain rules in the chain edition) and the table;
    // registers with the hub after them.
    explicit gcCardsBoard(gcCardSheet* sheet);
    ~gcCardsBoard();
    gcCardsBoard(const gcCardsBoard&) = delete;
    gcCardsBoard& operator=(const gcCardsBoard&) = delete;

    // Reads the level element (the root "level" of a level file) and
    // starts the level; returns whether the board is active.
    bool LoadLevel(const pugi::xml_node& level, gPlayer_Solitaire* player);
    // While nothing flies: every card back, values dealt again, the ball
    // results cleared (RestartLevel) or kept (NextBall). Whether it began.
    bool RestartLevel();
    bool NextBall();
    // While nothing flies: every card still in play flies out and runs the
    // completion when all have landed; the table restarts at once.
    bool FlyOutThen(void* user, gcFlyQueue::Completion completion);
    void SetActive(bool active);
    void SetInputBlocked(bool blocked) { inputBlocked_ = blocked; }
    // The level controller's "level running" flag, handed to the table.
    void SetLevelRunning(bool running) { table_.SetLevelRunning(running); }
    // Whether cards fly: the board's group (polling it may run its
    // completion) or any of the table's piles (not run).
    bool IsBusy();

    int32_t OnMouseDown(int32_t button);
    int32_t OnMouseUp(int32_t button);
    void UpdateHover();
    void Update();
    void Draw();
    // Reads "cards_board" and "gameprocess/transform" from the edition's
    // gameplay settings, then restores the table.
    void RestoreResources();
    void ReleaseResources();
    // The same settings from a settings document's root element.
    void ApplySettings(const pugi::xml_node& root);

    // The bonus that removes every special card in pairs (an odd one with
    // an ordinary card); not undoable.
    void RemoveAllFreePairs();
    gcCard* FindMatchForHint(const gcCard* card) const;
    // The values of the board's cards in file order (the order a reshuffle
    // gives values back in).
    void GetBoardValues(std::vector<int32_t>& out) const;
    int32_t FrameResult() const;
    int32_t GetPinsTotal() const;
    int32_t GetRemovedSpecialCount() const;
    int32_t GetSpecialCount() const { return specialCount_; }

    gcCardTable& GetTable() { return table_; }
    gcDeck& GetDeck() { return deck_; }
    bool IsActive() const { return active_; }
    bool IsInputBlocked() const { return inputBlocked_; }
    gPlayer_Solitaire* GetPlayer() const { return player_; }
    const std::vector<int32_t>& GetBallResults() const { return ballResults_; }
    int32_t GetLevelNumber() const { return levelNumber_; }
    int32_t GetStockCount() const { return stockCount_; }
    uint32_t GetBonusCount() const { return bonusCount_; }
    int32_t GetReservePiles() const { return reservePiles_; }
    const std::deque<int32_t>& GetPresetStockValues() const { return presetStockValues_; }
    const std::vector<gcCard*>& GetLevelCards() const { return levelCards_; }
    const std::vector<gcCard*>& GetBoardCards() const { return boardCards_; }
    const std::vector<gcCard*>& GetSpecialCards() const { return specialCards_; }
    const gcFlyProperty& GetFlyPair() const { return flyPair_; }
    const gcFlyProperty& GetFlyAll() const { return flyAll_; }
    const KEL::KS_TRANSFORM3& GetBoardTransform() const { return transform_; }
    gcFlyQueue& GetFlights() { return flights_; }

private:
    void ReadHeader(const pugi::xml_node& level);
    void ReadCards(const pugi::xml_node& level);
    void MarkBonusCards();
    void SortBoardCards();
    // Flies every card of boardCards (those still in play when asked) out
    // to, or in from, the corners; the completion runs when all have
    // landed, at once when none moved.
    void FlyCards(bool out, bool skipRemoved, gcFlyQueue::Completion completion);
    bool StartRestart(bool clearBalls);
    // The card's flights stop and it leaves every flight group.
    void CancelFlights(gcCard* card);
    bool IsLevelCard(const gcCard* card) const;
    // The cards of boardCards, in file order.
    std::vector<gcCard*> BoardCardsInFileOrder() const;
    void CheckLevelComplete();
    void RecordBallResult();
    void PostPlain(int32_t id, bool queued) const;

    static void OnLevelFlyIn(void* board);
    static void OnRestartFlownOut(void* board);
    static void OnReshuffleFlownOut(void* board);
    static void OnReshuffleFlownIn(void* board);
    static void OnCheckLevelComplete(void* board);
    static void OnCardBackInPlace(void* board, gcCard* card);

    void OnPairRemoved(gcCard* a, gcCard* b);
    void OnPairRestored(gcCard* a, gcCard* b);
    void OnChainCardRemoved(gcCard* card);
    void OnChainCardRestored(gcCard* card);
    void OnChainCheck();
    void OnAddDeckEmpty();
    void OnReshuffle(const std::vector<int32_t>* values);

    gcCardSheet* sheet_;
    KEL::KS_TRANSFORM3 transform_;
    std::vector<int32_t> ballResults_;
    int32_t ballBase_ = 0;
    gcDeck deck_;
    gcCardTable table_;
    gPlayer_Solitaire* player_ = nullptr;
    bool active_ = false;
    bool completePosted_ = false;
    bool inputBlocked_ = false;
    int32_t levelNumber_ = 0;
    int32_t stockCount_ = 0;
    uint32_t bonusCount_ = 0;
    int32_t specialCount_ = 0;
    int32_t reservePiles_ = 0;
    gcFlyProperty flyPair_;
    gcFlyProperty flyAll_;
    std::vector<gcCard*> levelCards_;
    std::vector<gcCard*> boardCards_;
    std::vector<gcCard*> specialCards_;
    gcFlyQueue flights_;
    std::vector<int32_t> reshuffleValues_;
    std::deque<int32_t> presetStockValues_;
    KEL::gListener listener_;
};
