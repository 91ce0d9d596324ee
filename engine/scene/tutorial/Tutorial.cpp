/*
 * Runs the tutorial as a small state machine over an owned list of steps. One index marks the
 * current step and another the last completed one, with -1 meaning none; opening, completing,
 * cancelling and rewinding move these two and report to the delegate. Mouse input and drawing go
 * to the current step's GUI, and a release on the close button can lead back into completing and
 * finishing. Delegate calls happen in the middle of these changes and may re-enter the tutorial,
 * so the order of calls and index updates matters.
 */
#include "engine/scene/tutorial/Tutorial.h"

#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/scene/names/SceneNames.h"
#include "engine/scene/players/Player.h"

#include <pugixml.hpp>

#include <algorithm>

namespace KEL {

namespace {

// The id of a step's close button, whatever kind of control carries it.
constexpr int32_t kCloseButtonId = 3;

const char* const kSoundGroup = SceneNames::kSoundGroupSounds;

} // namespace

KCTutorial::~KCTutorial()
{
    for (KCTutorialStep* step : steps_)
        delete step;
}

bool KCTutorial::LoadSteps(const pugi::xml_node& element, const KCStringTable* strings)
{
    if (!element)
        return false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // The count is read before the step is appended, so each step's index equals its position,
        // also when a second load continues the list.
        if (child.type() == pugi::node_element)
            steps_.push_back(new KCTutorialStep(GetStepCount(), strings, child));
    }
    return true;
}

void KCTutorial::SetPlayer(KCPlayer* player)
{
    player_ = player;
    // With the last index back at -1, GetNextStep returns step 0 again.
    current_ = -1;
    last_ = -1;
}

bool KCTutorial::IsPassed() const
{
    return !player_ || player_->GetPassedTutorial();
}

KCTutorialStep* KCTutorial::GetStep(int32_t index) const
{
    if (index < 0 || index >= GetStepCount())
        return nullptr;
    return steps_[static_cast<size_t>(index)];
}

KCTutorialStep* KCTutorial::GetCurrentStep() const
{
    return GetStep(current_);
}

KCTutorialStep* KCTutorial::GetNextStep() const
{
    return GetStep(last_ + 1);
}

void KCTutorial::MarkPassed()
{
    if (player_)
        player_->SetPassedTutorial(true);
    if (delegate_)
        delegate_->OnFinished();
}

void KCTutorial::OpenStep(int32_t index)
{
    if (IsPassed())
        return;
    if (index >= GetStepCount())
        MarkPassed();
    else if (index >= 0)
        BeginStep(index);
}

void KCTutorial::BeginStep(int32_t index)
{
    // The index is checked before anything is cancelled, so a bad one leaves the current step
    // running. The passed flag is not tested here; OpenStep and RewindToCheckpoint do that first.
    KCTutorialStep* next = GetStep(index);
    if (!next)
        return;
    if (KCTutorialStep* step = GetCurrentStep()) {
        if (delegate_)
            delegate_->OnStepCancel(step);
        current_ = -1;
    }
    // Set before the delegate is told, so that GetCurrentStep already returns the new step inside
    // OnStepBegin.
    current_ = index;
    if (delegate_)
        delegate_->OnStepBegin(next);
}

void KCTutorial::CompleteCurrent()
{
    KCTutorialStep* step = GetCurrentStep();
    if (!step)
        return;
    // Kept in a local because the delegate may change current_ during the calls below.
    const int32_t index = current_;
    if (delegate_)
        delegate_->OnStepComplete(step);
    // This runs before last_ moves, so during OnFinished GetLastIndex does not yet show the step
    // being completed.
    if (index + 1 == GetStepCount())
        MarkPassed();
    last_ = index;
    // A delegate that began another step meanwhile keeps that one current.
    if (current_ == index)
        current_ = -1;
}

void KCTutorial::CancelCurrent()
{
    KCTutorialStep* step = GetCurrentStep();
    if (!step)
        return;
    const int32_t index = current_;
    if (delegate_)
        delegate_->OnStepCancel(step);
    if (current_ == index)
        current_ = -1;
}

void KCTutorial::Skip()
{
    CompleteCurrent();
    // Completing the final step has already marked the tutorial passed; without this test the
    // delegate would hear OnFinished a second time.
    if (!IsPassed())
        MarkPassed();
}

void KCTutorial::RewindToCheckpoint()
{
    // With step 5 current and checkpoints at 1 and 3, the search starts at 4 and stops at 3. last_
    // becomes 2, so step 3 is also the next step while step 5 is being cancelled. When step 0 or
    // no step is current, the search starts at last_.
    int32_t i = current_ > 0 ? current_ - 1 : last_;
    i = std::min(i, GetStepCount() - 1);
    while (i >= 1 && !steps_[static_cast<size_t>(i)]->IsCheckpoint())
        --i;
    if (i < 1)
        return;
    last_ = i - 1;
    if (IsPassed())
        return;
    BeginStep(i);
}

KC_GUI_ROOT* KCTutorial::ActiveGui() const
{
    KCTutorialStep* step = GetCurrentStep();
    if (!step || paused_)
        return nullptr;
    return &step->GetGuiRoot();
}

bool KCTutorial::OnMouseDown()
{
    KC_GUI_ROOT* gui = ActiveGui();
    return gui && gui->OnMouseDown() != nullptr;
}

bool KCTutorial::OnMouseMove()
{
    KC_GUI_ROOT* gui = ActiveGui();
    return gui && gui->OnMouseMove() != nullptr;
}

bool KCTutorial::OnMouseUp()
{
    KC_GUI_ROOT* gui = ActiveGui();
    if (!gui)
        return false;
    // Read while a current step is certain, since ActiveGui has just found one.
    const std::string sound = GetCurrentStep()->GetCloseSound();
    const KS_GUI_EVENT* event = gui->OnMouseUp();
    if (!event || event->id != kCloseButtonId)
        return false;
    if (sounds_)
        sounds_->PlaySound(kSoundGroup, sound);
    // Skipping comes after the sound has been requested. The release counts as handled even when
    // the delegate declines.
    if (delegate_ && delegate_->OnSkipRequest() == 1)
        Skip();
    return true;
}

void KCTutorial::Draw()
{
    if (KC_GUI_ROOT* gui = ActiveGui())
        gui->Draw();
}

void KCTutorial::RestoreResources()
{
    for (KCTutorialStep* step : steps_)
        step->RestoreResources();
}

} // namespace KEL
