/*
 * Drives frame-based objects through their Process handlers, and lets those handlers change the
 * container that is calling them. The priority list counts passes and running handlers: while a
 * pass is open, removed elements leave null slots so indexes hold, and deletion waits until the
 * handler count is back at zero. The queue runs its front element alone and holds back deletion
 * just for that one. The timer is an element that adds up frame time and reports itself finished,
 * upon which its container deletes it.
 */
#include "engine/scene/objects/BaseObject.h"

#include "engine/foundation/core/FrameClock.h"

#include <algorithm>
#include <bit>

namespace KEL {

const float kNamedBotPriority = std::bit_cast<float>(uint32_t{0x7F7FC99E});

// ---------------------------------------------------------------- KC_BASE_LIST

KC_BASE_LIST::~KC_BASE_LIST()
{
    // What a Clear during a pass took out is still ours to delete.
    std::vector<KC_BASE*> pending;
    pending.swap(pendingDelete_);
    for (KC_BASE* object : pending)
        delete object;
}

// With the default mode and a threshold of 2, groups 2 and 3 pass and group 1 does not. An
// unlisted mode lets every group through.
bool KC_BASE_LIST::Passes(uint8_t group, uint8_t threshold) const
{
    switch (filterMode) {
    case kFilterAtMost: return group <= threshold;
    case kFilterEqual: return group == threshold;
    case kFilterAtLeast: return group >= threshold;
    case kFilterDifferent: return group != threshold;
    default: return true;
    }
}

void KC_BASE_LIST::Add(KC_BASE* object)
{
    elements_.push_back(object);
}

bool KC_BASE_LIST::Remove(KC_BASE* object)
{
    if (!object)
        return false;
    auto it = std::find(elements_.begin(), elements_.end(), object);
    if (it == elements_.end())
        return false;
    if (passDepth_ > 0)
        *it = nullptr; // a pass walks by index: keep the positions
    else
        elements_.erase(it);
    return true;
}

void KC_BASE_LIST::Clear()
{
    if (passDepth_ == 0) {
        // The elements move to a local first, so a destructor that calls back into this list finds
        // it empty and cannot disturb the loop.
        std::deque<KC_BASE*> all;
        all.swap(elements_);
        for (KC_BASE* object : all)
            delete object;
        return;
    }
    // A handler is running, perhaps one of these very elements: take them
    // out now, delete them once it has returned.
    for (KC_BASE*& slot : elements_) {
        if (slot) {
            pendingDelete_.push_back(slot);
            slot = nullptr;
        }
    }
    DeletePending();
}

// Handlers can nest, for example when a tick handler broadcasts to its own list. The inner call
// then still sees a depth of 1 and leaves the deletion to the outermost one.
void KC_BASE_LIST::DeletePending()
{
    if (handlerDepth_ > 0)
        return;
    // A destructor may clear this list again; loop until nothing is left.
    while (!pendingDelete_.empty()) {
        std::vector<KC_BASE*> pending;
        pending.swap(pendingDelete_);
        for (KC_BASE* object : pending)
            delete object;
    }
}

void KC_BASE_LIST::EndPass()
{
    --passDepth_;
    if (passDepth_ > 0)
        return;
    DeletePending();
    // Only the outermost pass may compact, because an outer loop still holds an index into these
    // slots.
    elements_.erase(std::remove(elements_.begin(), elements_.end(), nullptr), elements_.end());
}

size_t KC_BASE_LIST::Count() const
{
    if (passDepth_ == 0)
        return elements_.size();
    return static_cast<size_t>(std::count_if(elements_.begin(), elements_.end(),
                                             [](const KC_BASE* e) { return e != nullptr; }));
}

void KC_BASE_LIST::Update()
{
    if (elements_.empty())
        return;
    BeginPass();
    bool havePrevious = false;
    float previousPriority = 0.0f;
    // The size is read at every step: elements appended by a handler are
    // processed in this same pass.
    for (size_t i = 0; i < elements_.size(); ++i) {
        KC_BASE* object = elements_[i];
        if (!object) {
            havePrevious = false; // no comparison across a taken-out slot
            continue;
        }
        // Priorities 1, 3, 2 set the flag at the second element, since 3 is above 1. This pass
        // still runs in the old order, and the sort at its end gives 3, 2, 1.
        if (havePrevious && object->priority > previousPriority)
            resort_ = true;
        havePrevious = true;
        previousPriority = object->priority;
        if (!Passes(object->updateGroup, updateThreshold))
            continue;

        ++handlerDepth_;
        int32_t result = object->Process(kEventTick, 0.0f, 0.0f, 0.0f, 0);
        --handlerDepth_;

        // Taken out by its own handler (Remove or Clear): not ours to act on.
        bool stillHere = elements_[i] == object;
        if (result == kProcessFinished && stillHere) {
            // The slot is emptied before the object is deleted, so no later step of this pass or
            // an outer one can reach a dead pointer.
            elements_[i] = nullptr;
            pendingDelete_.push_back(object);
            havePrevious = false;
        } else if (!stillHere) {
            havePrevious = false;
        }
        DeletePending();
        if (result == kProcessStop) {
            EndPass(); // the re-sort flag stays for the next pass
            return;
        }
    }
    EndPass();
    // A nested update must not reorder slots under an outer walk, so the flag waits. At depth zero
    // the null slots are already gone, which lets the comparison dereference every element.
    if (passDepth_ == 0 && resort_) {
        std::sort(elements_.begin(), elements_.end(),
                  [](const KC_BASE* a, const KC_BASE* b) { return a->priority > b->priority; });
        resort_ = false;
    }
}

void KC_BASE_LIST::Draw()
{
    BeginPass();
    // Walking down from the size at the start means that elements appended by a draw handler are
    // not drawn until the next pass. Only a stop result matters here; a finished one deletes
    // nothing.
    for (size_t i = elements_.size(); i-- > 0;) {
        KC_BASE* object = elements_[i];
        if (!object || !Passes(object->drawGroup, drawThreshold))
            continue;
        ++handlerDepth_;
        int32_t result = object->Process(kEventDraw, 0.0f, 0.0f, 0.0f, 0);
        --handlerDepth_;
        DeletePending();
        if (result == kProcessStop)
            break;
    }
    EndPass();
}

// The filters combine, so an element must match each one given. Elements appended by a handler are
// reached too, as the size is read at every step.
int32_t KC_BASE_LIST::Broadcast(int32_t event, float a, float b, float c, uintptr_t d,
                                const char* nameFilter, const char* lastNameFilter, int32_t idFilter)
{
    int32_t last = 0;
    BeginPass();
    for (size_t i = 0; i < elements_.size(); ++i) {
        KC_BASE* object = elements_[i];
        if (!object)
            continue;
        if (nameFilter && object->name != nameFilter)
            continue;
        if (lastNameFilter && object->lastName != lastNameFilter)
            continue;
        if (idFilter != 0 && object->id != idFilter)
            continue;
        ++handlerDepth_;
        last = object->Process(event, a, b, c, d);
        --handlerDepth_;
        DeletePending();
    }
    EndPass();
    return last;
}

// ---------------------------------------------------------------- KC_BOT_QUEUE

void KC_BOT_QUEUE::Add(KC_BASE* object)
{
    elements_.push_back(object);
}

void KC_BOT_QUEUE::Clear()
{
    std::deque<KC_BASE*> all;
    all.swap(elements_);
    for (KC_BASE* object : all) {
        // The running element's handler is still on the call stack, so deleting it here would pull
        // the object from under its own code.
        if (running_ && object == running_) {
            // Deleted by Update once its handler has returned.
            pendingDelete_.push_back(object);
            runningCleared_ = true;
        } else {
            delete object;
        }
    }
}

bool KC_BOT_QUEUE::Update()
{
    if (elements_.empty())
        return false;
    while (!elements_.empty()) {
        KC_BASE* front = elements_.front();
        running_ = front;
        runningCleared_ = false;
        int32_t result = front->Process(kEventTick, 0.0f, 0.0f, 0.0f, 0);
        running_ = nullptr;
        // After a Clear the front is no longer the element that ran, but perhaps one its handler
        // added since, so nothing is popped here.
        if (runningCleared_) {
            runningCleared_ = false;
            std::vector<KC_BASE*> pending;
            pending.swap(pendingDelete_);
            for (KC_BASE* object : pending)
                delete object;
        } else if (result == kProcessFinished) {
            elements_.pop_front();
            delete front;
        }
        // A finished result goes on to the next front in the same frame, even after a Clear; any
        // other result ends the frame's work.
        if (result != kProcessFinished)
            return true;
    }
    return true;
}

// ---------------------------------------------------------------- KCTimer

KCTimer::KCTimer(float duration, uintptr_t userData, Function function)
    : userData_(userData), function_(function), duration_(duration)
{
}

int32_t KCTimer::Process(int32_t event, float, float, float, uintptr_t)
{
    if (event != kEventTick || !running_)
        return kProcessContinue;
    // With a duration of 0.5 and frames of 0.2, the sum reaches 0.6 on the third tick and the
    // function is called then. A duration of zero fires on the first tick.
    elapsed_ += gFrameDelta.load(std::memory_order_relaxed);
    if (duration_ > elapsed_)
        return kProcessContinue;
    if (function_)
        function_(userData_);
    // The state is reset after the call, so the function still runs with the timer marked as
    // running.
    running_ = 0;
    elapsed_ = 0.0f;
    return kProcessFinished;
}

} // namespace KEL
