/*
 * Runs the cards of one level: reads them from XML, flies them in and out, reacts to removal and
 * restore events, and keeps the score of each ball. Longer sequences are chained through flights_:
 * a method starts a batch with a completion function, and that function takes the next step, as
 * when a restart flies the cards out, resets them and flies them in again. IsBusy guards the
 * starts of such sequences. The deck holds the cards, while levelCards_ lists them in file order,
 * boardCards_ in layer order, and specialCards_ names those whose removal completes the level.
 */
#include "game/play/board/CardsBoard.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/CardDesc.h"
#include "game/play/names/PlayNames.h"
#include "game/play/state/GameState.h"

#include <algorithm>
#include <string>

namespace {

// Both limits are inclusive. Preset stock values and card values from the file both pass through
// here, so neither can carry a number outside the range into the deck.
int32_t ValueOrDealt(int32_t value)
{
    return value < gcCardsBoard::kLowestValue || value > gcCardsBoard::kHighestValue ? gcCardDesc::kDealtValue
                                                                                      : value;
}

// The pieces of a text cut at single spaces, each read as a decimal
// integer (no number gives 0), at most `limit` of them.
std::deque<int32_t> ReadValueList(const std::string& text, size_t limit)
{
    std::deque<int32_t> values;
    if (text.empty())
        return values;
    size_t start = 0;
    while (values.size() < limit) {
        const size_t end = text.find(' ', start);
        // For the last piece end is npos, and the huge length is cut by substr to the rest of the
        // text. "5 7 " gives 5 and 7, because a trailing space ends the loop; "5  7" gives 5, 0
        // and 7, because the empty piece between the two spaces reads as 0.
        values.push_back(KEL::StringToInt(text.substr(start, end - start)));
        if (end == std::string::npos || end + 1 >= text.size())
            break;
        start = end + 1;
    }
    return values;
}

} // namespace

// The deck's mode is chosen here once, while OnReshuffleFlownOut asks IsChainMode() again, so the
// answer must not change during the board's life.
gcCardsBoard::gcCardsBoard(gcCardSheet* sheet)
    : sheet_(sheet), deck_(sheet, IsChainMode() ? gcDeck::kModeChain : gcDeck::kModePairs), table_(&deck_)
{
    listener_.AddMethodHandler<&gcCardsBoard::OnPairRemoved>(KEL::kEventPairRemoved, this);
    listener_.AddMethodHandler<&gcCardsBoard::OnPairRestored>(KEL::kEventPairRestored, this);
    listener_.AddMethodHandler<&gcCardsBoard::OnChainCardRemoved>(KEL::kEventChainCardRemoved, this);
    listener_.AddMethodHandler<&gcCardsBoard::OnChainCardRestored>(KEL::kEventChainCardRestored, this);
    listener_.AddMethodHandler<&gcCardsBoard::OnChainCheck>(KEL::kEventChainCardRemovedCheck, this);
    listener_.AddMethodHandler<&gcCardsBoard::OnAddDeckEmpty>(KEL::kEventAddDeckEmpty, this);
    listener_.AddMethodHandler<&gcCardsBoard::OnReshuffle>(KEL::kEventCardsReshuffled, this);
    // Without a hub the handlers above hear nothing, and PostPlain drops what the board would
    // announce.
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(&listener_);
}

gcCardsBoard::~gcCardsBoard()
{
    // Same order as in LoadLevel: the board's and the table's flights let go of the cards before
    // the deck is cleared.
    flights_.Empty();
    table_.EmptyFlightGroups();
    deck_.Clear();
}

void gcCardsBoard::PostPlain(int32_t id, bool queued) const
{
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->Post(id, queued);
}

// ---------------------------------------------------------------- settings

void gcCardsBoard::RestoreResources()
{
    const std::string key = GetEdition().GetString("gameplay_settings");
    if (KEL::gResourceRepository) {
        pugi::xml_document* document = KEL::gResourceRepository->GetXml(key);
        KEL::CheckXmlLoaded(document, key);
        // The settings are read while the document is held; the node must not outlive the Release
        // below.
        ApplySettings(document->document_element());
        KEL::gResourceRepository->Release(document);
    }
    table_.RestoreResources();
}

void gcCardsBoard::ApplySettings(const pugi::xml_node& root)
{
    // A missing section leaves the current flights as they are. The transform has to be in place
    // before LoadLevel, since ReadCards moves each card by it as it is read.
    if (const pugi::xml_node board = root.child("cards_board")) {
        flyPair_.LoadFromXml(board.child("fly_pair"));
        flyAll_.LoadFromXml(board.child("fly_all"));
    }
    if (const pugi::xml_node transform = root.child("gameprocess").child("transform"))
        transform_.Parse(transform.text().as_string());
}

void gcCardsBoard::ReleaseResources()
{
    table_.ReleaseResources();
}

// ---------------------------------------------------------------- loading

bool gcCardsBoard::LoadLevel(const pugi::xml_node& level, gPlayer_Solitaire* player)
{
    player_ = player;
    // The cards about to be deleted may still be flying; no group may keep
    // them.
    flights_.Empty();
    table_.EmptyFlightGroups();
    deck_.Clear();
    levelCards_.clear();
    boardCards_.clear();
    specialCards_.clear();
    // These steps build on each other: the header supplies the bonus and stock counts, ReadCards
    // fills the lists, and only then can bonus cards be picked, the board sorted and the table set
    // up.
    ReadHeader(level);
    ReadCards(level);
    MarkBonusCards();
    SortBoardCards();
    table_.SetupLevel(stockCount_, presetStockValues_, reservePiles_);
    ballResults_.clear();
    deck_.ShuffleValues();
    // The reset has to come before FlyCards, or it would hit the flights just started. A board
    // that is already active had its flights emptied above.
    if (!active_) {
        flights_.Reset();
        active_ = true;
    }
    FlyCards(false, false, &gcCardsBoard::OnLevelFlyIn);
    completePosted_ = false;
    ballBase_ = 0;
    PostPlain(KEL::kEventLevelStarted, true);
    return active_;
}

void gcCardsBoard::ReadHeader(const pugi::xml_node& level)
{
    levelNumber_ = KEL::StringToInt(level.attribute("levelNumber").as_string());
    bonusCount_ = KEL::StringToUInt(level.attribute("numberOfBonusCards").as_string());
    // May still be negative or too large here. It is clamped before it becomes a size_t limit,
    // where -1 would turn into an enormous number.
    stockCount_ = KEL::StringToInt(level.attribute("numberOfCardsInStockPile").as_string());
    reservePiles_ = KEL::StringToInt(level.attribute("numberOfReservePiles").as_string());
    // ReadCards counts upward from here, so a second load without this would add to the previous
    // level's count and the level could not be completed.
    specialCount_ = 0;
    // A stock count from the file is held to what the table can make.
    stockCount_ = std::clamp(stockCount_, 0, gcCardTable::kMaxStockCards);
    // Only the first stockCount pieces can ever reach a stock card.
    presetStockValues_ = ReadValueList(level.attribute("deck").as_string(), static_cast<size_t>(stockCount_));
    for (int32_t& value : presetStockValues_)
        value = ValueOrDealt(value);
}

void gcCardsBoard::ReadCards(const pugi::xml_node& level)
{
    for (const pugi::xml_node node : level.children("card")) {
        gcCard* card = deck_.CreateCard();
        gcCardDesc description;
        description.LoadFromXml(node);
        // A value outside the sheet's faces would draw another cell (a back
        // or a mark) as the card's face.
        description.value = ValueOrDealt(description.value);
        card->SetDesc(description);
        if (card->GetDesc().isSpecial) {
            ++specialCount_;
            specialCards_.push_back(card);
        }
        card->MoveBy(transform_);
        // Both lists hold the same pointers but part ways later: levelCards_ keeps the file order
        // and every card until the next load, while boardCards_ is sorted by layer and loses cards
        // in OnChainCardRemoved.
        levelCards_.push_back(card);
        boardCards_.push_back(card);
    }
}

void gcCardsBoard::MarkBonusCards()
{
    // Draws without putting back: each pick leaves the candidates, special or not, so the loop
    // ends after at most one draw per card. With 10 cards, 4 of them special, and 8 bonus cards
    // wanted, the 6 ordinary ones are marked.
    std::vector<size_t> candidates(levelCards_.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        candidates[i] = i;
    uint32_t marked = 0;
    while (marked < bonusCount_ && !candidates.empty()) {
        // The upper bound has to be exclusive: with 5 candidates the pick must lie in 0 to 4.
        const int32_t pick = KEL::KCRandom::Get().NextInt(0, static_cast<int32_t>(candidates.size()));
        gcCard* card = levelCards_[candidates[static_cast<size_t>(pick)]];
        candidates.erase(candidates.begin() + pick);
        if (card->GetDesc().isSpecial)
            continue;
        card->SetBonus();
        ++marked;
    }
}

void gcCardsBoard::SortBoardCards()
{
    // Stable, so cards of the same layer keep their order however often the list is sorted again
    // after a removal or a return.
    std::stable_sort(boardCards_.begin(), boardCards_.end(), CompareCardsByLayer);
}

// ---------------------------------------------------------------- flights

void gcCardsBoard::FlyCards(bool out, bool skipRemoved, gcFlyQueue::Completion completion)
{
    if (out)
        deck_.ClearSelection();
    // Set before any card is added and before Poll below, so the completion is known even when the
    // batch turns out empty.
    flights_.SetHandlers(this, completion, {});
    int32_t k = 0;
    const std::vector<gcCard*> cards = boardCards_;
    for (gcCard* card : cards) {
        if (skipRemoved && card->GetDesc().removed)
            continue;
        // k counts the cards that fly, not list positions, so skipped cards leave no gap in the
        // round of four corners: the sixth flying card has k = 5 and uses corner 1.
        const KEL::KS_VEC2f corner = GetCornerPoint(k % 4);
        KEL::KS_TRANSFORM3 outside = card->GetTransform();
        if (out) {
            outside.SetPositionXY(corner);
            flyAll_.SetFromTo(card->GetTransform(), outside);
        } else {
            outside.SetPositionXY(corner);
            // Flying in starts at the corner and ends at the card's home, wherever the card is
            // now; flying out starts from its current place.
            flyAll_.SetFromTo(outside, card->GetHomeTransform());
        }
        // flyAll_ is one shared object set anew for each card, so Add must have taken what it
        // needs before the next pass.
        flights_.Add(card, flyAll_);
        ++k;
    }
    // With nothing in the air no landing would ever finish the batch; polling the empty queue lets
    // the completion run, so a restart does not stall.
    if (k == 0)
        flights_.Poll();
    else
        PlayNamedSound(PlayNames::kSoundCardFly);
}

bool gcCardsBoard::IsBusy()
{
    // Polled first and kept in a variable, so it runs on each call whatever the table answers. It
    // is more than a query: it can finish a batch and run its completion, which may start the next
    // one.
    const bool boardIdle = flights_.Poll();
    return !boardIdle || table_.HasFlightsRunning();
}

void gcCardsBoard::CancelFlights(gcCard* card)
{
    // A flight can be known in three places, the card itself, the board's queue and the table's
    // groups, and has to be ended in all of them.
    card->CancelFlights();
    flights_.Cancel(card);
    table_.CancelFlyingCard(card);
}

void gcCardsBoard::OnLevelFlyIn(void* board)
{
    auto* self = static_cast<gcCardsBoard*>(board);
    self->PostPlain(KEL::kEventLevelOpened, true);
    self->PostPlain(KEL::kEventLevelShown, true);
    // Dropped once used, so that a later poll of the idle queue does not announce the opening
    // again.
    self->flights_.ClearCompletion();
}

bool gcCardsBoard::StartRestart(bool clearBalls)
{
    // A refused restart changes nothing: the check comes before the ball counters are touched.
    if (IsBusy())
        return false;
    // The reset brings the special cards back, so counting starts again from zero removed.
    // RestartLevel also forgets the earlier balls, whereas NextBall keeps them for the frame's
    // sum.
    completePosted_ = false;
    ballBase_ = 0;
    if (clearBalls)
        ballResults_.clear();
    FlyCards(true, true, &gcCardsBoard::OnRestartFlownOut);
    return true;
}

bool gcCardsBoard::RestartLevel()
{
    return StartRestart(true);
}

bool gcCardsBoard::NextBall()
{
    return StartRestart(false);
}

void gcCardsBoard::OnRestartFlownOut(void* board)
{
    auto* self = static_cast<gcCardsBoard*>(board);
    self->deck_.ResetAll();
    self->table_.Restart();
    // Chain removals have taken cards out of boardCards_, so it is rebuilt from the full list.
    // ResetAll comes first because OnPairRemoved changes layers and the sort reads them.
    self->boardCards_ = self->levelCards_;
    self->SortBoardCards();
    self->PostPlain(KEL::kEventLevelStarted, true);
    self->FlyCards(false, false, &gcCardsBoard::OnLevelFlyIn);
}

bool gcCardsBoard::FlyOutThen(void* user, gcFlyQueue::Completion completion)
{
    if (IsBusy())
        return false;
    deck_.ClearSelection();
    // Unlike FlyCards, which always passes the board, this hands the completion the caller's own
    // pointer, so the function must expect that type and not a board.
    flights_.SetHandlers(user, completion, {});
    int32_t k = 0;
    const std::vector<gcCard*> cards = boardCards_;
    for (gcCard* card : cards) {
        if (card->GetDesc().removed)
            continue;
        KEL::KS_TRANSFORM3 outside = card->GetTransform();
        outside.SetPositionXY(GetCornerPoint(k % 4));
        flyAll_.SetFromTo(card->GetTransform(), outside);
        flights_.Add(card, flyAll_);
        ++k;
    }
    // Done before Poll, because an empty batch can run the caller's completion there, and that may
    // already change the board.
    table_.Restart();
    if (k == 0)
        flights_.Poll();
    else
        PlayNamedSound(PlayNames::kSoundCardFly);
    return true;
}

void gcCardsBoard::SetActive(bool active)
{
    // Without this return, setting the same state again would reset flights that are under way.
    if (active == active_)
        return;
    flights_.Reset();
    active_ = active;
}

// ---------------------------------------------------------------- completion and balls

void gcCardsBoard::OnCheckLevelComplete(void* board)
{
    static_cast<gcCardsBoard*>(board)->CheckLevelComplete();
}

int32_t gcCardsBoard::GetRemovedSpecialCount() const
{
    return static_cast<int32_t>(std::count_if(specialCards_.begin(), specialCards_.end(),
                                              [](const gcCard* card) { return card->GetDesc().removed; }));
}

void gcCardsBoard::CheckLevelComplete()
{
    // Reached after pair landings and chain checks alike, so the flag keeps the completion to one
    // report until a load or restart clears it. A level without special cards passes the count at
    // once, as 0 is not below 0.
    if (GetRemovedSpecialCount() < specialCount_ || completePosted_)
        return;
    completePosted_ = true;
    RecordBallResult();
    PostPlain(KEL::kEventLevelComplete, true);
}

void gcCardsBoard::RecordBallResult()
{
    // Counts only the special cards removed since the last record. With 6 of 10 gone when the
    // stock runs out, 6 is stored and the base becomes 6; when all 10 are gone, 4 is added.
    const int32_t n = GetRemovedSpecialCount() - ballBase_;
    ballResults_.push_back(n);
    ballBase_ += n;
}

int32_t gcCardsBoard::GetPinsTotal() const
{
    int32_t sum = 0;
    for (int32_t pins : ballResults_)
        sum += pins;
    return sum;
}

int32_t gcCardsBoard::FrameResult() const
{
    int32_t s = GetPinsTotal();
    if (GetEdition().GetBool("bowling") && levelNumber_ == 10) {
        // Level 10 counts afresh after each full ten unless that was the last ball: 10 then 4
        // leaves 4, an open frame, while 4 then 6 keeps 10 and goes on to the strike or spare
        // test. Three balls are always open.
        s = 0;
        for (size_t i = 0; i < ballResults_.size(); ++i) {
            s += ballResults_[i];
            if (s >= 10 && i + 1 < ballResults_.size())
                s = 0;
        }
        if (ballResults_.size() == 3)
            return kOpen;
    }
    // A level without special cards removes none: no frame to score.
    if (s == 0 || specialCount_ <= 0 || s % specialCount_ != 0)
        return kOpen;
    // All special cards are down here; the number of deals it took decides. Balls of 6 and 4 with
    // 10 special cards reach this line with s = 10.
    return table_.GetDealsUsed() == 1 ? kStrike : kSpare;
}

// ---------------------------------------------------------------- events

void gcCardsBoard::OnPairRemoved(gcCard* a, gcCard* b)
{
    a->SetZLayer(kRemovedLayer);
    b->SetZLayer(kRemovedLayer);
    SortBoardCards();
    // The level check waits until the removed cards have landed. In this mode they stay in
    // boardCards_ and are only flagged as removed, which is why FlyCards can skip them.
    flights_.SetHandlers(this, &gcCardsBoard::OnCheckLevelComplete, {});
    for (gcCard* card : {a, b}) {
        KEL::KS_TRANSFORM3 corner = card->GetTransform();
        corner.SetPositionXY(GetCornerPoint(-1));
        flyPair_.SetFromTo(card->GetTransform(), corner);
        flights_.Add(card, flyPair_);
    }
}

bool gcCardsBoard::IsLevelCard(const gcCard* card) const
{
    // Compares pointers with the cards read from the level file. OnPairRestored uses it to leave
    // any other card of a pair alone.
    return std::find(levelCards_.begin(), levelCards_.end(), card) != levelCards_.end();
}

void gcCardsBoard::OnCardBackInPlace(void* board, gcCard* card)
{
    (void)board;
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->DispatchCardEvent(KEL::kEventCardBackInPlace, false, card);
}

void gcCardsBoard::OnPairRestored(gcCard* a, gcCard* b)
{
    // Called back while still flying away, the cards leave that batch
    // first, so its handlers do not take their landings home.
    for (gcCard* card : {a, b}) {
        if (IsLevelCard(card))
            CancelFlights(card);
    }
    // No completion for the batch but a handler for each card, so every card that lands back home
    // is announced by itself.
    flights_.SetHandlers(this, nullptr, {this, &gcCardsBoard::OnCardBackInPlace});
    for (gcCard* card : {a, b}) {
        if (!IsLevelCard(card))
            continue;
        flyAll_.SetFromTo(card->GetTransform(), card->GetHomeTransform());
        flights_.Add(card, flyAll_);
    }
}

void gcCardsBoard::OnChainCardRemoved(gcCard* card)
{
    // Once off this list the card gets no more clicks, hover, updates or drawing from the board,
    // but levelCards_ still holds it for a restart. A card that is not listed is ignored.
    auto it = std::find(boardCards_.begin(), boardCards_.end(), card);
    if (it != boardCards_.end())
        boardCards_.erase(it);
}

void gcCardsBoard::OnChainCardRestored(gcCard* card)
{
    CancelFlights(card);
    flights_.SetHandlers(this, nullptr, {this, &gcCardsBoard::OnCardBackInPlace});
    // Appended at the end and only brought to its place by the sort below; without that it would
    // be drawn after cards of other layers.
    boardCards_.push_back(card);
    flyPair_.SetFromToReverse(card->GetTransform(), card->GetHomeTransform());
    flights_.Add(card, flyPair_);
    SortBoardCards();
}

void gcCardsBoard::OnChainCheck()
{
    // Chain removals start no flight in this class, so no landing leads to the check; this event
    // does.
    CheckLevelComplete();
}

void gcCardsBoard::OnAddDeckEmpty()
{
    // Stores a ball even when no special card fell, as 0. Cards removed afterwards count towards
    // the next one.
    RecordBallResult();
}

void gcCardsBoard::OnReshuffle(const std::vector<int32_t>* values)
{
    // A request during flights is dropped, not kept for later.
    if (IsBusy())
        return;
    // Copied, because the values are needed only after the cards have flown out, when the caller's
    // list may be gone. Null becomes an empty list, which means a random shuffle.
    reshuffleValues_ = values ? *values : std::vector<int32_t>();
    FlyCards(true, true, &gcCardsBoard::OnReshuffleFlownOut);
}

void gcCardsBoard::OnReshuffleFlownOut(void* board)
{
    auto* self = static_cast<gcCardsBoard*>(board);
    if (IsChainMode()) {
        // Only the cards still on the board take part, and in file order, the same order
        // GetBoardValues uses, so a list written there fits the same cards when it is assigned
        // here.
        const std::vector<gcCard*> cards = self->BoardCardsInFileOrder();
        if (self->reshuffleValues_.empty())
            self->deck_.ShuffleValues(&cards);
        else
            self->deck_.AssignValues(self->reshuffleValues_, &cards);
    } else {
        if (self->reshuffleValues_.empty())
            self->deck_.ShuffleValues();
        else
            self->deck_.AssignValues(self->reshuffleValues_);
        self->table_.ReturnSlotsForReshuffle();
    }
    self->FlyCards(false, true, &gcCardsBoard::OnReshuffleFlownIn);
}

void gcCardsBoard::OnReshuffleFlownIn(void* board)
{
    auto* self = static_cast<gcCardsBoard*>(board);
    // Only the shown event is posted, not the opened one as in OnLevelFlyIn, since the level has
    // been open all along.
    self->PostPlain(KEL::kEventLevelShown, true);
    self->flights_.ClearCompletion();
}

// ---------------------------------------------------------------- input, update, draw

int32_t gcCardsBoard::OnMouseDown(int32_t button)
{
    if (!active_)
        return 0;
    // Hover flags may be stale (the pointer moved while cards flew, or a
    // slot card was covered): every card looks again before it is offered.
    UpdateHover();
    if (table_.OnClick(button))
        return -109;
    // The block covers the board's cards only: the table above has already been offered the click.
    // A blocked click still falls through and clears the selection.
    if (!inputBlocked_) {
        // A taken click may remove cards and re-sort the list.
        const std::vector<gcCard*> cards = boardCards_;
        for (gcCard* card : cards) {
            if (card->OnClick(button))
                return -109;
        }
    }
    deck_.ClearSelection();
    PostPlain(KEL::kEventClickOnNoCard, false);
    return 1;
}

int32_t gcCardsBoard::OnMouseUp(int32_t)
{
    return 0;
}

void gcCardsBoard::UpdateHover()
{
    if (!active_)
        return;
    table_.OnHover();
    for (gcCard* card : boardCards_)
        card->OnHover();
}

void gcCardsBoard::Update()
{
    if (!active_)
        return;
    table_.Update();
    // A landing may restart the level and replace the list.
    const std::vector<gcCard*> cards = boardCards_;
    for (gcCard* card : cards)
        card->Update();
}

void gcCardsBoard::Draw()
{
    if (!active_)
        return;
    for (gcCard* card : boardCards_)
        card->Draw();
    // Drawn last, so the table lies over the board's cards; this agrees with OnMouseDown, which
    // offers it the click first.
    table_.Draw();
}

// ---------------------------------------------------------------- bonus and queries

void gcCardsBoard::RemoveAllFreePairs()
{
    deck_.ClearSelection();
    std::vector<gcCard*> list;
    for (gcCard* card : specialCards_) {
        if (!card->GetDesc().removed)
            list.push_back(card);
    }
    // Cards go in pairs, so an odd number of special cards borrows one ordinary card without a
    // bonus. With 5 left, the sixth makes the pairs 0-1, 2-3 and 4-5; if none can be borrowed, the
    // last special card stays.
    if (list.size() % 2 == 1) {
        for (gcCard* card : levelCards_) {
            const gcCardDesc& d = card->GetDesc();
            if (!d.removed && !d.isSpecial && !d.bonus) {
                list.push_back(card);
                break;
            }
        }
    }
    // Neither free state nor matching values are tested here: the cards are paired as listed. The
    // list was built beforehand, so removals cannot disturb it.
    for (size_t i = 0; i + 1 < list.size(); i += 2)
        deck_.RemovePair(list[i], list[i + 1]);
}

gcCard* gcCardsBoard::FindMatchForHint(const gcCard* card) const
{
    for (gcCard* other : boardCards_) {
        // Takes the first match in layer order. Only cards of the board are searched, not those
        // the table holds.
        const gcCardDesc& d = other->GetDesc();
        if (d.free && !d.removed && deck_.Matches(other, card))
            return other;
    }
    return nullptr;
}

std::vector<gcCard*> gcCardsBoard::BoardCardsInFileOrder() const
{
    std::vector<gcCard*> cards;
    // Walking levelCards_ gives the file order, which boardCards_ has lost by sorting. Cards
    // flagged as removed but still listed are included, so callers must not take the result as the
    // cards in play.
    for (gcCard* card : levelCards_) {
        if (std::find(boardCards_.begin(), boardCards_.end(), card) != boardCards_.end())
            cards.push_back(card);
    }
    return cards;
}

void gcCardsBoard::GetBoardValues(std::vector<int32_t>& out) const
{
    const std::vector<gcCard*> cards = BoardCardsInFileOrder();
    deck_.GetValues(out, &cards);
}
