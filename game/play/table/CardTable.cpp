/*
 * Runs the stock, the row of slots beside it and the abyss, the pile that removed pairs go to. A
 * click on the stock only sends a game command; TakeFromAddDeck does the dealing, Redeal sends the
 * slots back to the stock, and hub events drive pair removal, undo and the number of slots.
 * dealsUsed_ counts from 1 up to redealLimit_, and each redeal leaves a record that UndoEmptyTake
 * can play back. Chain mode works with one slot and has no redeals. drawOrder_ holds raw pointers
 * to the piles, so it must be rebuilt when slots come or go and sorted again when top cards
 * change.
 */
#include "game/play/table/CardTable.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "game/play/cards/Card.h"
#include "game/play/cards/CardDesc.h"
#include "game/play/cards/Deck.h"
#include "game/play/state/GameState.h"

#include <algorithm>

namespace {

// An empty pile has no top card and counts as not flying.
bool TopIsFlying(const gcPile* pile)
{
    const gcCard* top = pile->GetTopCard();
    return top && top->GetDesc().flying;
}

// A missing attribute leaves the fallback. ApplySettings passes the current value as the fallback,
// so settings that lack an attribute keep what was there.
KEL::KS_VEC2f ReadPair(const pugi::xml_node& node, const char* name, const KEL::KS_VEC2f& fallback)
{
    KEL::KS_VEC2f value = fallback;
    if (const pugi::xml_attribute attribute = node.attribute(name))
        value.Parse(attribute.as_string());
    return value;
}

} // namespace

gcCardTable::gcCardTable(gcDeck* deck)
    : deck_(deck)
{
    listener_.AddMethodHandler<&gcCardTable::OnPairRemoved>(KEL::kEventPairRemoved, this);
    listener_.AddMethodHandler<&gcCardTable::OnPairRestored>(KEL::kEventPairRestored, this);
    listener_.AddMethodHandler<&gcCardTable::OnChainCardRemoved>(KEL::kEventChainCardRemoved, this);
    listener_.AddMethodHandler<&gcCardTable::OnChainCardRestored>(KEL::kEventChainCardRestored, this);
    listener_.AddMethodHandler<&gcCardTable::OnPropertyChanged>(KEL::kEventPropertyChanged, this);
    listener_.AddMethodHandler<&gcCardTable::OnDealUndone>(KEL::kEventAddDeckDealUndone, this);
    // Without a hub at this point the listener is not added, and the table will not react to game
    // events. The hub therefore has to be registered before the table is made.
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(&listener_);
    // No slots exist yet, so the order holds just the stock and the abyss. SetSlotCount rebuilds
    // it once slots are added.
    RebuildDrawOrder();
    UpdateLabel();
}

gcCardTable::~gcCardTable() = default;

std::unique_ptr<KEL::KC_GUI_ROOT> gcCardTable::LoadStockGui(const pugi::xml_node& node)
{
    // A new root each time: loading into a used root would only detach the
    // controls it has.
    auto root = std::make_unique<KEL::KC_GUI_ROOT>();
    KEL::LoadGuiFromXml(root.get(), node, nullptr);
    KEL::TranslateGuiTexts(root->GetTopObject(), GetStringTable());
    // Hanging the controls on the stock's transform makes them follow the stock whenever LayOutRow
    // moves it.
    root->GetTopObject()->GetTransform()->parent = stock_.GetTransform();
    return root;
}

void gcCardTable::PostPlain(int32_t id, bool queued) const
{
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->Post(id, queued);
}

// ---------------------------------------------------------------- settings

void gcCardTable::LoadSettings()
{
    const std::string key = GetEdition().GetString("gameplay_settings");
    // Without a repository the table keeps the settings it has.
    if (!KEL::gResourceRepository)
        return;
    pugi::xml_document* document = KEL::gResourceRepository->GetXml(key);
    KEL::CheckXmlLoaded(document, key);
    // The nodes read by ApplySettings are handles into the document, so the document is released
    // only afterwards.
    ApplySettings(document->document_element());
    KEL::gResourceRepository->Release(document);
}

void gcCardTable::ApplySettings(const pugi::xml_node& root)
{
    const pugi::xml_node section = root.child("cards_deck");
    if (const pugi::xml_node property = section.child("property")) {
        pos_ = ReadPair(property, "pos", pos_);
        offsetSlots_ = ReadPair(property, "offset_slots", offsetSlots_);
        offsetBetweenSlots_ = ReadPair(property, "offset_between_slots", offsetBetweenSlots_);
    }
    stock_.LoadFromXml(section.child("deck"));
    slotTemplate_.LoadFromXml(section.child("slot"));
    abyss_.LoadFromXml(section.child("abyss"));
    // Slots made before the settings were first read (the slot count can
    // be told first) copied an empty template; each takes the slot's XML
    // too, so every slot is what the template is.
    for (auto& slot : slots_)
        slot->LoadFromXml(section.child("slot"));
    // The stock's XML names a position of its own; the row puts it back in
    // its place beside the slots.
    LayOutRow();
    guiFinish_ = LoadStockGui(section.child("GUI_Finish"));
    guiShuffle_ = LoadStockGui(section.child("GUI_Shuffle"));
    // Dropped first, so that settings without a WLABEL leave no label behind. The other methods
    // test label_ before they use it.
    label_.reset();
    if (const pugi::xml_node label = section.child("WLABEL"))
        label_.reset(KEL::CreateWLabelFromXml(label));
    if (label_)
        label_->GetTransform()->parent = stock_.GetTransform();
    UpdateLabel();
}

// ---------------------------------------------------------------- level

void gcCardTable::SetupLevel(int32_t stockCount, const std::deque<int32_t>& presetValues, int32_t reservePiles)
{
    // The limit is at least 1 because the first deal counts as used. With a limit of 3 the level
    // starts at dealsUsed_ 1 and allows two redeals.
    redealLimit_ = std::max(1, reservePiles);
    presetValues_ = presetValues;
    // Flights, the deal to undo and the redeal records all refer to cards of the previous level,
    // so they go before FillStock clears the piles.
    EmptyFlightGroups();
    dealToUndo_.clear();
    redeals_.clear();
    FillStock(stockCount);
    dealsUsed_ = 1;
    UpdateLabel();
    addDeckLocked_ = false;
    // Chain play needs a card in the slot from the start, so the first one is dealt here and not
    // by a click.
    if (IsChainMode())
        TakeFromAddDeck();
}

void gcCardTable::FillStock(int32_t n)
{
    stock_.Clear();
    abyss_.Clear();
    for (auto& slot : slots_)
        slot->Clear();
    // A negative count becomes 0, and one above kMaxStockCards is cut to it.
    n = std::clamp(n, 0, kMaxStockCards);
    if (!deck_)
        return;
    std::vector<gcCard*> made;
    made.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        gcCard* card = deck_->CreateCard();
        gcCardDesc description;
        description.Reset();
        description.id = kStockIdBase + i + 1;
        // Presets are used up from the front. With n 3 and presets 5 and 9, the first card gets 5,
        // the second 9, and the third keeps the value Reset gave it.
        if (!presetValues_.empty()) {
            description.value = presetValues_.front();
            presetValues_.pop_front();
        }
        card->SetDesc(description);
        made.push_back(card);
    }
    // The first card made (lowest id, first preset value) ends on top.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        stock_.AddCard(*it);
    SortDrawOrder();
}

// Deals one card to each slot in row order until the stock runs out, and returns the dealt cards
// in that order. With three slots and two cards left, the third slot gets nothing. SetDealToUndo
// takes such a list for a later undo.
std::vector<gcCard*> gcCardTable::TakeFromAddDeck()
{
    std::vector<gcCard*> dealt;
    // Only a running level reports the empty stock and stops here. Otherwise an empty stock still
    // posts the begin and done events around a deal of no cards.
    if (stock_.GetCount() == 0 && levelRunning_) {
        PostPlain(KEL::kEventAddDeckEmpty, false);
        return dealt;
    }
    PostPlain(KEL::kEventAddDeckDealBegins, false);
    for (auto& slot : slots_) {
        gcCard* card = stock_.MoveTopTo(*slot);
        if (!card)
            break;
        if (deck_)
            deck_->SetChainCard(card);
        dealt.push_back(card);
    }
    PostPlain(KEL::kEventAddDeckDealDone, true);
    SortDrawOrder();
    UpdateLabel();
    return dealt;
}

bool gcCardTable::Redeal()
{
    // Chain mode has no redeals. Elsewhere, with a limit of 3, calls at dealsUsed_ 1 and 2 go
    // through and the call at 3 is refused.
    if (IsChainMode() || dealsUsed_ >= redealLimit_)
        return false;
    ++dealsUsed_;
    UpdateLabel();
    // The entries are copied, one list per slot in row order, before ReturnSlotsToStock empties
    // the slots. UndoEmptyTake needs both the cards and their origins.
    RedealRecord record;
    for (const auto& slot : slots_)
        record.slots.push_back(slot->GetEntries());
    redeals_.push_back(std::move(record));
    ReturnSlotsToStock();
    return true;
}

// Starts the return of the first slot that has cards and leaves the others for later: the pile
// calls OnSlotsReturned, which calls this again for the next one. The result is true when a return
// was started and false once all slots are empty.
bool gcCardTable::ReturnSlotsToStock()
{
    for (auto& slot : slots_) {
        if (slot->GetCount() == 0)
            continue;
        slot->MoveAllStaggered(stock_, this, &gcCardTable::OnSlotsReturned);
        SortDrawOrder();
        UpdateLabel();
        return true;
    }
    SortDrawOrder();
    UpdateLabel();
    return false;
}

// The void pointer is the table passed to MoveAllStaggered. When no slot has cards left, chain
// mode deals its next card; otherwise the stock just waits for a click.
void gcCardTable::OnSlotsReturned(void* table)
{
    auto* self = static_cast<gcCardTable*>(table);
    if (!self->ReturnSlotsToStock() && IsChainMode())
        self->TakeFromAddDeck();
}

void gcCardTable::Restart()
{
    dealsUsed_ = 1;
    dealToUndo_.clear();
    // The records describe deals from before the restart; playing one back afterwards would pull
    // cards out of the fresh stock.
    redeals_.clear();
    UpdateLabel();
    // This has to happen before the slots are returned, so that entries without an origin are not
    // sent to the stock with the rest.
    if (IsChainMode() && !slots_.empty())
        slots_.front()->RemoveEntriesWithoutOrigin();
    abyss_.MoveAllTo(stock_);
    ReturnSlotsToStock();
}

void gcCardTable::ReturnSlotsForReshuffle()
{
    if (!IsChainMode())
        ReturnSlotsToStock();
}

// ---------------------------------------------------------------- undo

void gcCardTable::SetDealToUndo(const std::vector<gcCard*>& dealt)
{
    dealToUndo_ = dealt;
}

void gcCardTable::OnDealUndone()
{
    std::vector<gcCard*> dealt;
    // Swapping empties dealToUndo_, so a second undo event for the same deal moves nothing.
    dealt.swap(dealToUndo_);
    bool moved = false;
    // Goes backwards through the deal. If c1, c2 and c3 were dealt, c3 returns first and c1 last,
    // which puts c1 on top of the stock again as before the deal. A card that is no longer the top
    // of a slot stays where it is.
    for (auto it = dealt.rbegin(); it != dealt.rend(); ++it) {
        for (auto& slot : slots_) {
            if (slot->GetTopCard() == *it) {
                slot->MoveTopTo(stock_);
                moved = true;
                break;
            }
        }
    }
    if (!moved)
        return;
    // The card uncovered by the undo becomes the chain card again, or null when the slot is now
    // empty.
    if (IsChainMode() && deck_)
        deck_->SetChainCard(GetFirstSlotTopCard());
    SortDrawOrder();
    UpdateLabel();
}

// Takes back the latest redeal: the recorded cards leave the stock for the slots they were in,
// with their old origins. Without a record nothing happens.
void gcCardTable::UndoEmptyTake()
{
    if (redeals_.empty())
        return;
    const RedealRecord record = std::move(redeals_.back());
    redeals_.pop_back();
    // The slot count may have changed since the redeal, so the loop stops at the shorter of the
    // two lists. Recorded cards of a slot that no longer exists stay in the stock.
    for (size_t s = 0; s < record.slots.size() && s < slots_.size(); ++s) {
        gcPile& slot = *slots_[s];
        bool prepared = false;
        for (const gcPile::Entry& entry : record.slots[s]) {
            // A card that has left the stock since the redeal is skipped.
            if (!stock_.RemoveCard(entry.card))
                continue;
            // Done once per slot, and only when at least one card really comes back to it.
            if (!prepared)
                slot.PrepareArrival();
            prepared = true;
            stock_.MoveCardTo(entry.card, slot, entry.origin);
        }
    }
    // Gives the deal back but never goes below 1, the value a level starts with.
    dealsUsed_ = std::max(1, dealsUsed_ - 1);
    SortDrawOrder();
    UpdateLabel();
}

// ---------------------------------------------------------------- events

gcPile* gcCardTable::FindSlotHolding(const gcCard* card)
{
    for (auto& slot : slots_) {
        if (slot->Holds(card))
            return slot.get();
    }
    return nullptr;
}

void gcCardTable::OnPairRemoved(gcCard* a, gcCard* b)
{
    // The abyss is placed at the corner before the cards are handed over, so they are sent to the
    // new position.
    abyss_.SetPosition(GetCornerPoint(-1));
    for (gcCard* card : {a, b}) {
        // Only cards lying in a slot are moved here; a pair can also include a card that no slot
        // holds, and that one is left alone.
        if (gcPile* slot = FindSlotHolding(card))
            slot->TransferCard(card, abyss_);
    }
}

void gcCardTable::OnPairRestored(gcCard* a, gcCard* b)
{
    abyss_.ReturnCard(a);
    abyss_.ReturnCard(b);
    SortDrawOrder();
}

// Chain play gathers its cards in the first slot, so the removed card flies there.
// OnChainCardRestored undoes it.
void gcCardTable::OnChainCardRemoved(gcCard* card)
{
    if (!slots_.empty() && card)
        slots_.front()->FlyCardIn(card, KEL::KS_VEC3f(0.0f, 0.0f, kChainTurns));
}

void gcCardTable::OnChainCardRestored(gcCard*)
{
    if (slots_.empty())
        return;
    // Popped first, so that the top read below is the card that lay underneath. It becomes the
    // chain card again.
    slots_.front()->PopTop();
    if (deck_)
        deck_->SetChainCard(slots_.front()->GetTopCard());
}

void gcCardTable::OnPropertyChanged(const std::string& key, const KEL::gPlist& values)
{
    // This event carries the changes of many values; only this key concerns the table.
    if (key != "player_slots_amount")
        return;
    SetSlotCount(SlotCountFor(values.GetInt(key)));
}

// ---------------------------------------------------------------- slots

int32_t gcCardTable::SlotCountFor(int32_t wanted)
{
    if (IsChainMode())
        return 1;
    return std::clamp(wanted, 1, kMaxSlots);
}

void gcCardTable::SetSlotCount(int32_t count)
{
    const size_t wanted = static_cast<size_t>(count);
    if (wanted == slots_.size())
        return;
    // Slots are held by pointer, so a pile keeps its address while the vector grows. The draw
    // order and the origins kept in entries depend on that.
    while (slots_.size() < wanted)
        slots_.push_back(std::make_unique<gcPile>(slotTemplate_));
    while (slots_.size() > wanted)
        RemoveLastSlot();
    // Must follow the removals directly: until then drawOrder_ still points at the deleted piles.
    // The row comes next, as its positions depend on the number of slots.
    RebuildDrawOrder();
    LayOutRow();
    SortDrawOrder();
}

void gcCardTable::RemoveLastSlot()
{
    // Held locally, so the pile is out of slots_ but alive to the end of the method. Its address
    // is still needed to find the origins that name it.
    std::unique_ptr<gcPile> slot = std::move(slots_.back());
    slots_.pop_back();
    // Cards on their way onto it stop where they are; they are among its
    // cards already and go to the stock with them.
    const std::vector<gcCard*> arriving = slot->GetFlyQueue().GetCards();
    for (gcCard* card : arriving)
        slot->GetFlyQueue().Cancel(card);
    for (const gcPile::Entry& entry : slot->GetEntries()) {
        KEL::KS_TRANSFORM3& transform = entry.card->GetTransform();
        // A card stopped in mid-flight can be left partly turned, so each one is set straight
        // before it joins the stock.
        transform.rotation.x = 0.0f;
        transform.rotation.y = 0.0f;
        entry.card->SetAngle(0.0f);
    }
    slot->MoveAllTo(stock_);
    // Cards anywhere on the table may have come from this slot. Their origin becomes the stock, so
    // that a later return does not lead to a deleted pile.
    stock_.ReplaceOrigin(slot.get(), &stock_);
    abyss_.ReplaceOrigin(slot.get(), &stock_);
    for (auto& other : slots_)
        other->ReplaceOrigin(slot.get(), &stock_);
    UpdateLabel();
}

// Centres the row on pos_. Along x, with pos_ 500, offset_slots 20, offset_between_slots 100 and
// two slots, the stock goes to 500 - (200 + 20) / 2 = 390 and the slots to 510 and 610, so the
// middle is 500 again.
void gcCardTable::LayOutRow()
{
    const float n = static_cast<float>(slots_.size());
    const KEL::KS_VEC2f stock = pos_ - (offsetBetweenSlots_ * n + offsetSlots_) / 2.0f;
    stock_.SetPosition(stock);
    for (size_t k = 0; k < slots_.size(); ++k)
        slots_[k]->SetPosition(stock + offsetSlots_ + offsetBetweenSlots_ * static_cast<float>(k + 1));
}

void gcCardTable::RebuildDrawOrder()
{
    drawOrder_.clear();
    drawOrder_.push_back(&stock_);
    drawOrder_.push_back(&abyss_);
    for (auto& slot : slots_)
        drawOrder_.push_back(slot.get());
}

// Moves the piles whose top card is flying to the end, so they are drawn over the others. From
// stock (flying), abyss, A, B (flying) it makes A, abyss, stock, B. The order among resting piles
// may change, as the example shows.
void gcCardTable::SortDrawOrder()
{
    if (drawOrder_.size() < 2)
        return;
    size_t last = drawOrder_.size() - 1;
    // From here on, last marks the rearmost pile that is not flying, or has run down to the front.
    // Everything behind it is already in place.
    while (last > 0 && TopIsFlying(drawOrder_[last]))
        --last;
    for (size_t i = 0; i < last; ++i) {
        if (!TopIsFlying(drawOrder_[i]))
            continue;
        std::swap(drawOrder_[i], drawOrder_[last]);
        --last;
        while (last > i && TopIsFlying(drawOrder_[last]))
            --last;
    }
}

// ---------------------------------------------------------------- flights

bool gcCardTable::HasFlightsRunning() const
{
    if (stock_.GetFlyQueue().HasCardsInFlight() || abyss_.GetFlyQueue().HasCardsInFlight())
        return true;
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const auto& slot) { return slot->GetFlyQueue().HasCardsInFlight(); });
}

// The caller need not know which pile the card is flying to, so each queue is asked.
void gcCardTable::CancelFlyingCard(gcCard* card)
{
    stock_.GetFlyQueue().Cancel(card);
    abyss_.GetFlyQueue().Cancel(card);
    for (auto& slot : slots_)
        slot->GetFlyQueue().Cancel(card);
}

void gcCardTable::EmptyFlightGroups()
{
    stock_.GetFlyQueue().Empty();
    abyss_.GetFlyQueue().Empty();
    for (auto& slot : slots_)
        slot->GetFlyQueue().Empty();
}

// ---------------------------------------------------------------- input, update, draw

bool gcCardTable::OnClick(int32_t button)
{
    if (button != 1)
        return false;
    // The stock is tried before the slots. While addDeckLocked_ is set, the click goes on to the
    // slots.
    if (stock_.IsMouseOver() && !addDeckLocked_) {
        SendGameCommand("level_take_from_add_deck");
        return true;
    }
    for (auto& slot : slots_) {
        if (slot->OnClick(button))
            return true;
    }
    return false;
}

bool gcCardTable::OnHover()
{
    for (auto& slot : slots_) {
        if (slot->OnHover())
            return true;
    }
    return false;
}

void gcCardTable::Update()
{
    for (auto& slot : slots_)
        slot->Update();
    stock_.Update();
    abyss_.Update();
}

void gcCardTable::Draw()
{
    // All the backs are drawn before any pile, so a card flying from one pile to another is not
    // hidden behind a back.
    stock_.DrawBack();
    for (auto& slot : slots_)
        slot->DrawBack();
    if (stock_.GetCount() == 0) {
        // Shown in place of the empty stock: the finish picture when the last deal is used, the
        // shuffle picture while a redeal is left.
        KEL::KC_GUI_ROOT* gui = dealsUsed_ == redealLimit_ ? guiFinish_.get() : guiShuffle_.get();
        if (gui)
            gui->Draw();
    }
    if (label_)
        label_->Draw();
    for (gcPile* pile : drawOrder_)
        pile->Draw();
}

void gcCardTable::RestoreResources()
{
    // Comes first because it makes new stock pictures and a new label; the calls below must reach
    // those and not the old ones.
    LoadSettings();
    stock_.RestoreResources();
    slotTemplate_.RestoreResources();
    for (auto& slot : slots_)
        slot->RestoreResources();
    for (KEL::KC_GUI_ROOT* gui : {guiShuffle_.get(), guiFinish_.get()}) {
        if (gui)
            gui->RestoreResources();
    }
    if (label_)
        label_->RestoreResources();
}

void gcCardTable::ReleaseResources()
{
    stock_.ReleaseResources();
    slotTemplate_.ReleaseResources();
    for (auto& slot : slots_)
        slot->ReleaseResources();
    for (KEL::KC_GUI_ROOT* gui : {guiShuffle_.get(), guiFinish_.get()}) {
        if (gui)
            gui->ReleaseResources();
    }
    if (label_)
        label_->ReleaseResources();
}

// ---------------------------------------------------------------- queries

std::vector<gcCard*> gcCardTable::GetSlotTopCards() const
{
    std::vector<gcCard*> tops;
    for (const auto& slot : slots_) {
        if (gcCard* top = slot->GetTopCard())
            tops.push_back(top);
    }
    return tops;
}

gcCard* gcCardTable::GetFirstSlotTopCard() const
{
    for (const auto& slot : slots_) {
        if (gcCard* top = slot->GetTopCard())
            return top;
    }
    return nullptr;
}

std::wstring gcCardTable::GetLabelText() const
{
    // Chain mode shows the cards left in the stock, other play the redeals left: a limit of 3 with
    // 1 deal used shows 2.
    const int32_t value = IsChainMode() ? static_cast<int32_t>(stock_.GetCount()) : redealLimit_ - dealsUsed_;
    return KEL::Utf8ToWide(KEL::IntToString(value));
}

// The label does not follow the counts by itself, so this must be called after each change to the
// stock's cards, dealsUsed_ or redealLimit_.
void gcCardTable::UpdateLabel()
{
    if (label_)
        label_->SetText(GetLabelText());
}
