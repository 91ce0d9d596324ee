/*
 * Drives the tutorial from what happens in the game. Hub handlers and ForwardWindowEventToTutorial
 * both end in OnEvent, which asks the tutorial to complete, cancel or open a step. The tutorial
 * answers through the delegate methods, and only these change current_ and tell the hub. The
 * constructor does not make the bridge the tutorial's delegate; until the caller does, current_
 * stays null and no step can be completed or cancelled here.
 */
#include "game/shell/tutorial/TutorialBridge.h"

#include "engine/scene/windows/WindowManager.h"
#include "game/play/packs/PackList.h"
#include "game/play/state/GameState.h"

gcTutorialObject::gcTutorialObject(KEL::KCEventHub* hub, KEL::KCTutorial* tutorial, KEL::KCWindowManager* windows)
    : hub_(hub), tutorial_(tutorial), windows_(windows)
{
    // Data names step events by these texts, and the handlers run in this
    // order for an event several objects hear.
    AddMethodHandler<&gcTutorialObject::OnLevelStarted>(KEL::kEventLevelStarted, this);
    AddMethodHandler<&gcTutorialObject::OnLevelOpened>(KEL::kEventLevelOpened, this);
    AddMethodHandler<&gcTutorialObject::OnLevelShown>(KEL::kEventLevelShown, this);
    AddMethodHandler<&gcTutorialObject::OnCardSelected>(KEL::kEventCardSelected, this);
    AddMethodHandler<&gcTutorialObject::OnPairRemoved>(KEL::kEventPairRemoved, this);
    // Raises the same tutorial name as a removed pair, so a step cannot tell the two apart.
    AddMethodHandler<&gcTutorialObject::OnChainCardRemoved>(KEL::kEventChainCardRemoved, this);
    AddMethodHandler<&gcTutorialObject::OnAddDeckDealt>(KEL::kEventAddDeckDealDone, this);
    AddMethodHandler<&gcTutorialObject::OnReshuffled>(KEL::kEventCardsReshuffled, this);
    AddMethodHandler<&gcTutorialObject::OnJokerUsed>(KEL::kEventJokerUsed, this);
    AddMethodHandler<&gcTutorialObject::OnClickOnNoCard>(KEL::kEventClickOnNoCard, this);
    if (hub_)
        hub_->AddListener(this);
    if (windows_)
        windows_->SetEventCallback(reinterpret_cast<uintptr_t>(this), &ForwardWindowEventToTutorial);
}

gcTutorialObject::~gcTutorialObject()
{
    // The tutorial outlives the game object that owns the bridge (the
    // window manager goes before it, so it is left alone).
    if (tutorial_)
        tutorial_->SetDelegate(nullptr);
}

// The level index goes in first and the pack index second: level 3 of pack 1 gives
// "open.pack.3.level.1".
std::string gcTutorialObject::LevelOpenedName()
{
    const gPackList* packs = GetPackList();
    const int32_t level = packs ? packs->GetCurrentLevelIndex() : -1;
    const int32_t pack = packs ? packs->GetCurrentPackIndex() : -1;
    return ShellNames::kEventLevelOpened + std::to_string(level) + ShellNames::kEventLevelOpenedSeparator +
           std::to_string(pack);
}

void gcTutorialObject::OnEvent(const std::string& name)
{
    if (!tutorial_)
        return;
    // Completion is tested first, so a name that both completes and hides the step completes it.
    if (current_ && (current_->IsCompleteEvent(name) || current_->IsCompleteEvent(ShellNames::kEventAny)))
        tutorial_->CompleteCurrent();
    else if (current_ && (current_->IsHideEvent(name) || current_->IsHideEvent(ShellNames::kEventAny)))
        tutorial_->CancelCurrent();
    // Asked for after the current step is dealt with, so one event can finish a step and open the
    // following one. The test against current_ keeps an open step from being opened again.
    KEL::KCTutorialStep* next = tutorial_->GetNextStep();
    if (next && next != current_ && (next->IsOpenEvent(name) || next->IsOpenEvent(ShellNames::kEventAny)))
        tutorial_->OpenStep(next->GetIndex());
}

void gcTutorialObject::OnStepBegin(KEL::KCTutorialStep* step)
{
    // Set before the hub is told, so a listener that calls GetCurrentStep already sees the new
    // step.
    current_ = step;
    if (hub_)
        hub_->DispatchStepEvent(KEL::kEventTutorialStepBegun, false, step);
}

void gcTutorialObject::OnStepCancel(KEL::KCTutorialStep* step)
{
    // Cleared before the event goes out; listeners get the step from the event, while
    // GetCurrentStep returns null.
    current_ = nullptr;
    if (hub_)
        hub_->DispatchStepEvent(KEL::kEventTutorialStepCancelled, false, step);
}

void gcTutorialObject::OnStepComplete(KEL::KCTutorialStep* step)
{
    current_ = nullptr;
    if (hub_)
        hub_->DispatchStepEvent(KEL::kEventTutorialStepCompleted, false, step);
}

void gcTutorialObject::OnFinished()
{
    current_ = nullptr;
    if (hub_)
        hub_->Post(KEL::kEventTutorialFinished, false);
}

int32_t gcTutorialObject::OnSkipRequest()
{
    // A game without the question would pause the tutorial for good; it
    // skips at once instead, as the pause does without its confirmations.
    if (!windows_ || !windows_->FindWindow(kSkipWindow))
        return 1;
    windows_->ShowConfirm(kSkipWindow, reinterpret_cast<uintptr_t>(this), &OnSkipAnswerCallback, false);
    if (tutorial_)
        tutorial_->Pause();
    // 0 leaves the decision open; it arrives later through OnSkipAnswerCallback.
    return 0;
}

void gcTutorialObject::OnSkipAnswer(bool yes)
{
    if (!tutorial_)
        return;
    if (yes)
        tutorial_->Skip();
    // Runs for "no" as well, because OnSkipRequest paused the tutorial when it put the question.
    tutorial_->Resume();
}

void gcTutorialObject::OnSkipAnswerCallback(uintptr_t bridge, bool yes)
{
    reinterpret_cast<gcTutorialObject*>(bridge)->OnSkipAnswer(yes);
}

void ForwardWindowEventToTutorial(uintptr_t bridge, const std::string& name)
{
    if (bridge)
        reinterpret_cast<gcTutorialObject*>(bridge)->OnEvent(name);
}
