#include "game/play/table/FlyQueue.h"

#include "game/play/cards/Card.h"
#include "game/play/table/FlyProperty.h"

#include <algorithm>

void gcFlyQueue::SetHandlers(void* user, Completion completion, const Landing& landing)
{
    user_ = user;
    completion_ = completion;
    landings_.push_back(landing);
}

void gcFlyQueue::Add(gcCard* card, const gcFlyProperty& flight)
{
    if (!card)
        return;
    flight.FlyCard(card, {}, {this, &gcFlyQueue::OnLanded});
    cards_.push_back(card);
}

void gcFlyQueue::OnLanded(void* group, gcCard* card)
{
    static_cast<gcFlyQueue*>(group)->Landed(card);
}

void gcFlyQueue::Landed(gcCard* card)
{
    card->UpdateFree();
    const bool tracked = Forget(card);
    if (!landings_.empty()) {
        const Landing landing = landings_.front();
        if (landing.function)
            landing.function(landing.user, card);
    }
    // A card the group had forgotten (a staggered move starts afresh) still
    // lands on its pile, but it belongs to no batch of this group and must
    // not complete the one in flight, nor run a finished one's completion
    // again.
    if (tracked && cards_.empty())
        Complete();
}

void gcFlyQueue::Complete()
{
    // Handlers queued during the completion belong to the flights it
    // starts; those queued before it are done with.
    const size_t done = landings_.size();
    if (completion_)
        completion_(user_);
    const size_t drop = std::min(done, landings_.size());
    landings_.erase(landings_.begin(), landings_.begin() + static_cast<std::ptrdiff_t>(drop));
}

bool gcFlyQueue::Poll()
{
    if (!cards_.empty())
        return false;
    Complete();
    return true;
}

bool gcFlyQueue::IsTracking(const gcCard* card) const
{
    return std::find(cards_.begin(), cards_.end(), card) != cards_.end();
}

void gcFlyQueue::Reset()
{
    landings_.clear();
    completion_ = nullptr;
    user_ = nullptr;
}

void gcFlyQueue::ClearCards()
{
    cards_.clear();
}

void gcFlyQueue::Empty()
{
    Reset();
    ClearCards();
}

bool gcFlyQueue::Forget(gcCard* card)
{
    auto it = std::find(cards_.begin(), cards_.end(), card);
    if (it == cards_.end())
        return false;
    cards_.erase(it);
    return true;
}

bool gcFlyQueue::Cancel(gcCard* card)
{
    if (!Forget(card))
        return false;
    card->CancelFlights();
    if (cards_.empty())
        landings_.clear();
    return true;
}
