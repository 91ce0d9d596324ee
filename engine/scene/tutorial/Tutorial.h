#pragma once
// The step-by-step tutorial. Its steps come from the edition's tutorial
// XML; whoever turns game and window events into event names (the game's
// tutorial bridge) matches them against the current and the next step and
// calls OpenStep, CompleteCurrent or CancelCurrent. Every change is told to
// the delegate. While a step is current its GUI is drawn over the game and
// gets the mouse first; its control 3 is the close button, which asks the
// delegate whether to skip the tutorial.
//
//     KCTutorial tutorial;
//     tutorial.SetDelegate(&bridge);
//     tutorial.SetSoundLibrary(sounds);     // the close button's sound
//     tutorial.LoadSteps(element, strings);
//     tutorial.SetPlayer(player);           // none: nothing opens
//     tutorial.OpenStep(0);
//
// The tutorial is finished when the player's passed-tutorial flag is set.
// Without a player it behaves as finished: no step opens and nothing is
// written. Main thread only, apart from LoadSteps on the loader thread
// before the game runs.
#include "engine/scene/tutorial/TutorialStep.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEL {

class KCPlayer;
class KCSoundLibrary;
class KCStringTable;

// What the tutorial tells about its steps. The step handed over is owned by
// the tutorial and lives as long as it does.
class KITutorialDelegate {
public:
    virtual ~KITutorialDelegate() = default;
    virtual void OnStepBegin(KCTutorialStep* step) = 0;
    // The current step was abandoned: by a hide event, or because another
    // step begins.
    virtual void OnStepCancel(KCTutorialStep* step) = 0;
    // The step is still current during the call.
    virtual void OnStepComplete(KCTutorialStep* step) = 0;
    // The close button was pressed: 1 skips the tutorial now.
    virtual int32_t OnSkipRequest() = 0;
    // The tutorial has just been marked passed.
    virtual void OnFinished() = 0;
};

class KCTutorial {
public:
    KCTutorial() = default;
    // Deletes every step.
    ~KCTutorial();
    KCTutorial(const KCTutorial&) = delete;
    KCTutorial& operator=(const KCTutorial&) = delete;

    // Appends one step per child element of the element, whatever its tag,
    // in document order. False for a missing element, which adds nothing.
    bool LoadSteps(const pugi::xml_node& element, const KCStringTable* strings);

    // Not owned. Without a delegate nothing is told and a skip request
    // answers 0.
    void SetDelegate(KITutorialDelegate* delegate) { delegate_ = delegate; }
    // Stores the player (not owned; null for none) and forgets the current
    // and the last step, telling nothing. Whoever deletes the profile hands
    // the tutorial none first.
    void SetPlayer(KCPlayer* player);
    KCPlayer* GetPlayer() const { return player_; }
    // Not owned; null plays no close-button sound.
    void SetSoundLibrary(KCSoundLibrary* sounds) { sounds_ = sounds; }

    // The player's passed-tutorial flag; true without a player.
    bool IsPassed() const;

    KCTutorialStep* GetCurrentStep() const;
    // The step after the last completed one, or null.
    KCTutorialStep* GetNextStep() const;
    int32_t GetCurrentIndex() const { return current_; }
    int32_t GetLastIndex() const { return last_; }
    int32_t GetStepCount() const { return static_cast<int32_t>(steps_.size()); }
    KCTutorialStep* GetStep(int32_t index) const;

    // Nothing when passed; an index at or beyond the step count marks the
    // tutorial passed; a step's index begins it; a negative one does nothing.
    void OpenStep(int32_t index);
    // Cancels the current step, if any, then begins the step (an index
    // outside the steps does nothing).
    void BeginStep(int32_t index);
    // Tells the delegate, marks the tutorial passed after its last step,
    // then makes the step the last one completed. Nothing without a step.
    void CompleteCurrent();
    // Tells the delegate; the same step is due again. Nothing without a step.
    void CancelCurrent();
    // Completes the current step, if any, then marks the tutorial passed;
    // the delegate hears OnFinished once.
    void Skip();
    // Begins the nearest checkpoint before the current step (or from the
    // last completed one when none is current); step 0 is never one.
    void RewindToCheckpoint();

    // While paused the current step's GUI is neither drawn nor given input.
    void Pause() { paused_ = 1; }
    void Resume() { paused_ = 0; }
    bool IsPaused() const { return paused_ != 0; }

    // The current step's GUI takes the input (not while paused); true when
    // one of its controls answered with an event, so the input goes no
    // further. A mouse-up answered by control 3 plays the step's close
    // sound and asks the delegate about skipping; any other answer is false.
    bool OnMouseDown();
    bool OnMouseMove();
    bool OnMouseUp();
    // The current step's GUI, unless paused.
    void Draw();
    // Every step's GUI textures; each step releases its own.
    void RestoreResources();

private:
    // The current step's GUI root when it may take input or be drawn.
    KC_GUI_ROOT* ActiveGui() const;
    // Sets the player's flag (when there is a player) and tells the delegate.
    void MarkPassed();

    std::vector<KCTutorialStep*> steps_;
    int32_t current_ = -1;
    int32_t last_ = -1;
    KITutorialDelegate* delegate_ = nullptr;
    KCPlayer* player_ = nullptr;
    KCSoundLibrary* sounds_ = nullptr;
    uint8_t paused_ = 0;
};

} // namespace KEL
