#pragma once
// Engine objects that live over several frames (bots, timers, page items,
// card flights) and the two containers that drive them: the priority list,
// ticked and drawn every frame, and the queue, whose front alone runs.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace KEL {

// Event codes sent to KC_BASE::Process.
enum : int32_t {
    kEventTick = 1,            // advance by gFrameDelta
    kEventDraw = 2,
    kEventFinishNow = 45,      // jump to the end state
    kEventMouseDown = 47,      // d = key or button code
    kEventMouseUp = 48,        // d = key or button code
    kEventMouseMove = 49,
    kEventResourcesRestored = 50,
    kEventResourcesReleased = 51,
};

// Results of KC_BASE::Process; any other value means "go on".
enum : int32_t {
    kProcessContinue = 0,
    kProcessFinished = -113,   // the list or queue deletes the object
    kProcessStop = -109,       // the current pass ends at once
};

// The priority the named bots take so that they run before anything else
// in a list: the float whose bits are 0x7F7FC99E (just below FLT_MAX).
extern const float kNamedBotPriority;

class KC_BASE {
public:
    KC_BASE() = default;
    KC_BASE(const KC_BASE&) = delete;
    KC_BASE& operator=(const KC_BASE&) = delete;
    virtual ~KC_BASE() = default;

    // One engine event. d may carry a pointer, so it is pointer-wide.
    virtual int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) = 0;

    std::string name = "nonamed";
    std::string lastName = "nolastname";
    std::vector<void*> reserved; // no engine code fills it
    int32_t id = 0x64696F6E;     // the bytes "noid" in memory order
    float priority = 0.0f;       // higher runs first
    uint8_t updateGroup = 1;
    uint8_t drawGroup = 1;
};

// Elements in priority order, front first. Finished elements (-113 to a
// tick) are deleted by Update; Clear deletes all; the destructor deletes
// none (owners call Clear first).
//
// Handlers may change the list that is running them: Add appends (the new
// element is seen by the same pass), and Remove and Clear during a pass
// only mark the slots empty. What Clear takes out is deleted once no
// handler of this list is running any more, and the empty slots are
// dropped when the outermost pass ends.
class KC_BASE_LIST {
public:
    // Filter modes, applied to both passes.
    enum : int32_t {
        kFilterAtMost = 2,
        kFilterEqual = 3,
        kFilterAtLeast = 5,
        kFilterDifferent = 6,
    };

    KC_BASE_LIST() = default;
    KC_BASE_LIST(const KC_BASE_LIST&) = delete;
    KC_BASE_LIST& operator=(const KC_BASE_LIST&) = delete;
    ~KC_BASE_LIST();

    // Appends at the back; no sorting until the next update pass.
    void Add(KC_BASE* object);
    // Takes the first element equal to the pointer out without deleting it.
    bool Remove(KC_BASE* object);
    // Deletes every element, front to back.
    void Clear();

    // One tick pass (event 1).
    void Update();
    // One draw pass (event 2), back to front.
    void Draw();
    // Sends an event to every element that passes the filters (a null text
    // or id 0 filters nothing; groups do not apply). Results are not acted
    // on; the last one is returned, 0 when nothing was reached.
    int32_t Broadcast(int32_t event, float a, float b, float c, uintptr_t d,
                      const char* nameFilter = nullptr, const char* lastNameFilter = nullptr,
                      int32_t idFilter = 0);

    bool IsEmpty() const { return Count() == 0; }
    // Elements in the list (slots emptied during a pass are not counted).
    size_t Count() const;
    // The element at a position, null for a slot emptied during a pass.
    KC_BASE* At(size_t index) const { return elements_[index]; }
    size_t SlotCount() const { return elements_.size(); }

    int32_t filterMode = kFilterAtLeast;
    uint8_t updateThreshold = 1;
    uint8_t drawThreshold = 1;

private:
    bool Passes(uint8_t group, uint8_t threshold) const;
    void BeginPass() { ++passDepth_; }
    // Leaves a pass; the outermost one deletes what Clear took out and
    // drops the empty slots.
    void EndPass();
    // Deletes what Clear took out, unless a handler of this list runs.
    void DeletePending();

    std::deque<KC_BASE*> elements_;      // null: emptied during a pass
    std::vector<KC_BASE*> pendingDelete_;
    int passDepth_ = 0;                  // passes of this list under way
    int handlerDepth_ = 0;               // handlers of this list running
    bool resort_ = false;
};

// Only the front element runs; when it finishes the next one starts in the
// same frame. A Clear from inside the running element's handler deletes
// that element only after the handler has returned.
class KC_BOT_QUEUE {
public:
    KC_BOT_QUEUE() = default;
    KC_BOT_QUEUE(const KC_BOT_QUEUE&) = delete;
    KC_BOT_QUEUE& operator=(const KC_BOT_QUEUE&) = delete;
    ~KC_BOT_QUEUE() = default; // frees its storage only

    void Add(KC_BASE* object);
    // False when empty; otherwise ticks the front (and the ones behind it
    // as long as each finishes at once) and returns true.
    bool Update();
    void Clear();

    bool IsEmpty() const { return elements_.empty(); }
    size_t Count() const { return elements_.size(); }
    KC_BASE* Front() const { return elements_.empty() ? nullptr : elements_.front(); }

private:
    std::deque<KC_BASE*> elements_;
    std::vector<KC_BASE*> pendingDelete_;
    KC_BASE* running_ = nullptr;
    bool runningCleared_ = false;
};

// Waits a number of seconds of frame time, then calls its function once
// and finishes.
class KCTimer : public KC_BASE {
public:
    using Function = void (*)(uintptr_t userData);

    KCTimer(float duration, uintptr_t userData, Function function);

    int32_t Process(int32_t event, float a, float b, float c, uintptr_t d) override;

    float GetElapsed() const { return elapsed_; }
    bool IsRunning() const { return running_ != 0; }

private:
    uintptr_t userData_ = 0;
    Function function_ = nullptr;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    uint8_t running_ = 1;
};

} // namespace KEL
