#pragma once
// The tutorial's bridge to the game: gcTutorialObject hears the game's hub
// events and the window manager's "open.", "close." and "click." texts,
// turns each into a tutorial event name and matches it against the current
// and the next step. As the tutorial's delegate it keeps the current step,
// announces step changes as hub events 6 to 9, and asks "tutorial_skip"
// before the tutorial is skipped. The game object owns the one bridge.
//
//     gcTutorialObject bridge(hub, tutorial, windows);   // hub, window events
//     tutorial->SetDelegate(&bridge);
//     hud->SetEventCallback(uintptr_t(&bridge), &ForwardWindowEventToTutorial);
//
// Main thread only.
#include "engine/foundation/core/EventHub.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "game/shell/names/ShellNames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KEL {
class KCWindowManager;
}
class gcCard;

class gcTutorialObject : public KEL::KITutorialDelegate, public KEL::gListener {
public:
    // The window name of the skip question.
    static constexpr const char* kSkipWindow = ShellNames::kWindowTutorialSkip;

    // Registers the ten hub handlers (an id that has one keeps it), joins
    // the hub and becomes the window manager's event callback. Any of the
    // three may be null; what is missing is left out.
    gcTutorialObject(KEL::KCEventHub* hub, KEL::KCTutorial* tutorial, KEL::KCWindowManager* windows);
    // Leaves the hub and clears the tutorial's delegate. The window manager
    // is deleted before the game object and is not touched.
    ~gcTutorialObject() override;
    gcTutorialObject(const gcTutorialObject&) = delete;
    gcTutorialObject& operator=(const gcTutorialObject&) = delete;

    // Completes the current step on its `compleat` (or "any"), else cancels
    // it on a name of its hide list (or "any"); then opens the next step
    // due when it is not the current one and its `open` matches.
    void OnEvent(const std::string& name);

    void OnStepBegin(KEL::KCTutorialStep* step) override;
    void OnStepCancel(KEL::KCTutorialStep* step) override;
    void OnStepComplete(KEL::KCTutorialStep* step) override;
    // Shows "tutorial_skip" and pauses the tutorial until the answer; 0.
    // Without that window the tutorial is skipped at once (1), since no
    // answer would ever resume it.
    int32_t OnSkipRequest() override;
    void OnFinished() override;
    // Yes skips the tutorial; either answer resumes it.
    void OnSkipAnswer(bool yes);

    KEL::KCTutorialStep* GetCurrentStep() const { return current_; }

    // The name hub event 12 makes: "open.pack." + the current level index
    // + ".level." + the current pack index (-1 each without a pack list).
    static std::string LevelOpenedName();

private:
    void OnLevelStarted() {}
    void OnLevelOpened() { OnEvent(LevelOpenedName()); }
    void OnLevelShown() { OnEvent(ShellNames::kEventLevelShow); }
    void OnCardSelected(gcCard*) { OnEvent(ShellNames::kEventCardSelect); }
    void OnPairRemoved(gcCard*, gcCard*) { OnEvent(ShellNames::kEventCardsCompare); }
    void OnChainCardRemoved(gcCard*) { OnEvent(ShellNames::kEventCardsCompare); }
    void OnAddDeckDealt() { OnEvent(ShellNames::kEventUseAddDeck); }
    void OnReshuffled(const std::vector<int32_t>*) { OnEvent(ShellNames::kEventUseShuffle); }
    void OnJokerUsed() { OnEvent(ShellNames::kEventUseJoker); }
    void OnClickOnNoCard() { OnEvent(ShellNames::kEventClick); }
    static void OnSkipAnswerCallback(uintptr_t bridge, bool yes);

    KEL::KCEventHub* hub_;
    KEL::KCTutorial* tutorial_;
    KEL::KCWindowManager* windows_;
    KEL::KCTutorialStep* current_ = nullptr;
};

// The window manager's event callback: the text goes to the bridge given
// as the user value (null: nothing).
void ForwardWindowEventToTutorial(uintptr_t bridge, const std::string& name);
