// The tutorial's bridge: the game's hub events as tutorial event names,
// the rules by which one event completes, cancels and opens steps, the
// step changes told again as hub events 6 to 9, the skip question and a
// game without it, and the window manager's texts reaching the tutorial.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/players/Player.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/windows/StockWindows.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/packs/PackList.h"
#include "game/play/state/GameState.h"
#include "game/shell/tutorial/TutorialBridge.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Builds a gcTutorialObject around an event hub, a KCTutorial loaded from inline XML and a window
// manager, and judges it by the text log of a recorder listening on the same hub. A test calls
// Build with its step elements, then posts hub events or forwards window texts, and compares the
// log with the expected sequence. The pack list and the resource repository are reached through
// globals, so the fixture sets them up before a test and clears them after it.
KEL_TEST_RESOURCES_ROOT();

using KelTest::Join;
using KelTest::ResourcesRoot;

namespace {

// Hub events 6 to 9 as "begin 2", "cancel 2", "complete 2", "finished".
class StepRecorder : public KEL::gListener {
public:
    // Binds the four handlers before joining the hub, so no step event can arrive while one of
    // them is still missing.
    explicit StepRecorder(KEL::KCEventHub& hub)
    {
        AddMethodHandler<&StepRecorder::Begun>(KEL::kEventTutorialStepBegun, this);
        AddMethodHandler<&StepRecorder::Cancelled>(KEL::kEventTutorialStepCancelled, this);
        AddMethodHandler<&StepRecorder::Completed>(KEL::kEventTutorialStepCompleted, this);
        AddMethodHandler<&StepRecorder::Finished>(KEL::kEventTutorialFinished, this);
        hub.AddListener(this);
    }
    // Kept in order of arrival and not emptied by Build, so a test that builds several tutorials
    // clears it before each post.
    std::vector<std::string> log;

private:
    // Stores the index as text instead of the step pointer, so the log stays readable after Build
    // has replaced the tutorial that owned the step.
    void Begun(KEL::KCTutorialStep* step) { log.push_back("begin " + std::to_string(step->GetIndex())); }
    void Cancelled(KEL::KCTutorialStep* step) { log.push_back("cancel " + std::to_string(step->GetIndex())); }
    void Completed(KEL::KCTutorialStep* step) { log.push_back("complete " + std::to_string(step->GetIndex())); }
    void Finished() { log.push_back("finished"); }
};

// A step element: open, compleat, hide and checkpoint.
std::string Step(const std::string& open, const std::string& compleat, const std::string& hide = "",
                 bool checkpoint = false)
{
    // The values stand in single quotes, so an argument must not contain one. Step("level.show",
    // "never") gives open='level.show' compleat='never' hide='' checkpoint='0'. The tests use
    // "never" as a name that they do not send, which keeps a step from completing by itself.
    return Join({"<step open='", open, "' compleat='", compleat, "' hide='", hide, "' checkpoint='",
                 checkpoint ? "1" : "0", "'/>"});
}

// A pack description without levels, so a scan finds the pack.
std::string PackDescription(const std::string& name)
{
    return Join({"<description><pack name='", name, "' name_in_game='", name, "' score_2_win='10' size='10 10'>",
                 "<GUI/><levels cols='1' rows='1'/></pack></description>"});
}

// The skip tests look this window up by its name and cast it to KCWindow_Confirm, so both
// attributes must stay as they are.
constexpr const char* kSkipWindow =
    "<window _type='G_WINDOW_CONFIRM' _name='tutorial_skip' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL'>"
    "<GUI/></window>";

// GoogleTest makes a new fixture for each test, so the hub, the recorder's log and the player's
// passed state do not carry over.
class TutorialBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Files left by an earlier test would otherwise be found by the scan or the mount.
        ResourcesRoot::Clear();
        repository_ = std::make_unique<KEL::KCResourceRepository>();
        // Set before the packs are scanned, with both descriptions already written by then.
        KEL::gResourceRepository = repository_.get();
        ResourcesRoot::Write("Pack01/Description.xml", PackDescription("pack01"));
        ResourcesRoot::Write("Pack02/Description.xml", PackDescription("pack02"));
        ASSERT_TRUE(packs_.ScanPacks());
        SetPackList(&packs_);
        // No factory is needed: the one window type used here, G_WINDOW_CONFIRM, comes from the
        // window-type registry.
        windows_ = std::make_unique<KEL::KCWindowManager>(nullptr, nullptr);
    }
    void TearDown() override
    {
        // The window manager goes first, while the bridge it reports to still exists, and the
        // bridge goes before the tutorial whose raw pointer it was given. The globals are cleared
        // before the objects they point to are destroyed.
        windows_.reset();
        bridge_.reset();
        tutorial_.reset();
        SetPackList(nullptr);
        KEL::gResourceRepository = nullptr;
        repository_.reset();
    }

    // The tutorial of these steps with the bridge as its delegate.
    void Build(const std::string& steps, bool withSkipWindow = true)
    {
        // On a repeated call the old bridge must go before the tutorial is replaced below, because
        // it was given a raw pointer to it. This also leaves one bridge, not two, answering the
        // hub.
        bridge_.reset();
        if (withSkipWindow) {
            // The file has to exist and its folder be mounted before the manager can create the
            // window from it. Without this block a skip request finds no question to show.
            ResourcesRoot::Write("windows/skip.xml", kSkipWindow);
            ASSERT_EQ(repository_->Mount("windows"), 1);
            ASSERT_NE(windows_->CreateWindowFromFile("skip.xml"), nullptr);
        }
        tutorial_ = std::make_unique<KEL::KCTutorial>();
        pugi::xml_document document;
        // The root element is needed because document_element() returns a single element: with
        // bare steps side by side, only the first would be reached.
        ASSERT_TRUE(document.load_string(("<tutorial>" + steps + "</tutorial>").c_str()));
        ASSERT_TRUE(tutorial_->LoadSteps(document.document_element(), nullptr));
        // The links run both ways: the bridge gets the tutorial to feed events into, and the
        // tutorial gets the bridge as delegate to report step changes back.
        bridge_ = std::make_unique<gcTutorialObject>(&hub_, tutorial_.get(), windows_.get());
        tutorial_->SetDelegate(bridge_.get());
        tutorial_->SetPlayer(&player_);
    }

    // Gives -1 while no step is open, as before the first open event.
    int32_t Current() const { return tutorial_->GetCurrentIndex(); }

    // Must stay above recorder_: members are initialized in the order of declaration, and
    // recorder_ joins this hub in its initializer.
    KEL::KCEventHub hub_;
    StepRecorder recorder_{hub_};
    gPackList packs_;
    KEL::KCPlayer player_;
    std::unique_ptr<KEL::KCResourceRepository> repository_;
    std::unique_ptr<KEL::KCWindowManager> windows_;
    std::unique_ptr<KEL::KCTutorial> tutorial_;
    std::unique_ptr<gcTutorialObject> bridge_;
};

TEST_F(TutorialBridgeTest, HubEventsBecomeTutorialEventNames)
{
    struct Row {
        const char* what;
        std::function<void(KEL::KCEventHub&)> post;
        std::string name;
    };
    // Events 29 and 35 share one name, so a step waiting for a compare accepts either. The null
    // cards show that the name does not depend on which card was involved.
    const std::vector<Row> rows = {
        {"13 level shown", [](KEL::KCEventHub& h) { h.Post(KEL::kEventLevelShown, false); }, "level.show"},
        {"27 card selected", [](KEL::KCEventHub& h) { h.DispatchCardEvent(KEL::kEventCardSelected, false, nullptr); },
         "level.cards.select"},
        {"29 pair removed",
         [](KEL::KCEventHub& h) { h.DispatchCardPairEvent(KEL::kEventPairRemoved, false, nullptr, nullptr); },
         "level.cards.compare"},
        {"35 chain card removed",
         [](KEL::KCEventHub& h) { h.DispatchCardEvent(KEL::kEventChainCardRemoved, false, nullptr); },
         "level.cards.compare"},
        {"26 add deck dealt", [](KEL::KCEventHub& h) { h.Post(KEL::kEventAddDeckDealDone, false); },
         "level.use.add_deck"},
        {"23 reshuffled", [](KEL::KCEventHub& h) { h.DispatchIntListEvent(KEL::kEventCardsReshuffled, false, nullptr); },
         "level.use.shuffle"},
        {"24 joker used", [](KEL::KCEventHub& h) { h.Post(KEL::kEventJokerUsed, false); }, "level.use.joker"},
        {"20 click on no card", [](KEL::KCEventHub& h) { h.Post(KEL::kEventClickOnNoCard, false); }, "level.click"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The step opens only on its own name; a step opened by another
        // name would show that the event was named otherwise.
        Build(Step(row.name, "never"), false);
        // The recorder outlives each row's tutorial; without this the "begin 0" of the row before
        // would still be in the log.
        recorder_.log.clear();
        row.post(hub_);
        EXPECT_EQ(recorder_.log, std::vector<std::string>{"begin 0"});
        EXPECT_EQ(bridge_->GetCurrentStep(), tutorial_->GetStep(0));
    }
}

TEST_F(TutorialBridgeTest, LevelStartedOpensNothingEvenForAnAnyStep)
{
    // A step that opens on "any" would open on whatever name reached the tutorial, so an empty log
    // means the event passed on no name at all.
    Build(Step("any", "never"), false);
    hub_.Post(KEL::kEventLevelStarted, false);
    EXPECT_TRUE(recorder_.log.empty());
    EXPECT_EQ(Current(), -1);
}

TEST_F(TutorialBridgeTest, LevelOpenedNamesTheLevelIndexThenThePackIndex)
{
    struct Row {
        int32_t pack;
        int32_t level;
        const char* name;
    };
    // Only the second row can tell the order of the two numbers: pack index 1 and level index 4
    // give "open.pack.4.level.1", with the level index after "pack".
    for (const Row& row : {Row{0, 0, "open.pack.0.level.0"}, Row{1, 4, "open.pack.4.level.1"}}) {
        SCOPED_TRACE(row.name);
        // The name is built from the list's current indices, so they are set before it is asked
        // for or the event is posted.
        packs_.SetCurrentPackByIndex(row.pack);
        packs_.SetCurrentLevelIndex(row.level);
        EXPECT_EQ(gcTutorialObject::LevelOpenedName(), row.name);
        Build(Step(row.name, "never"), false);
        recorder_.log.clear();
        hub_.Post(KEL::kEventLevelOpened, false);
        EXPECT_EQ(recorder_.log, std::vector<std::string>{"begin 0"});
    }
    // With no pack list both indices read as -1 and a name is still returned.
    SetPackList(nullptr);
    EXPECT_EQ(gcTutorialObject::LevelOpenedName(), "open.pack.-1.level.-1");
}

TEST_F(TutorialBridgeTest, OneEventCompletesTheCurrentStepAndOpensTheNext)
{
    Build(Step("level.show", "level.click") + Step("level.click", "level.use.joker"), false);
    hub_.Post(KEL::kEventLevelShown, false);
    // The click matches the compleat name of step 0 and the open name of step 1. The log fixes the
    // order: step 0 completes before step 1 begins, and the last index becomes 0.
    hub_.Post(KEL::kEventClickOnNoCard, false);
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"begin 0", "complete 0", "begin 1"}));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(tutorial_->GetLastIndex(), 0);
}

TEST_F(TutorialBridgeTest, AnyCompletesOnTheNextEventOfAnyKindIncludingWindowNames)
{
    Build(Step("level.show", "any") + Step("open.packs", "never"), false);
    hub_.Post(KEL::kEventLevelShown, false);
    // The bridge travels as an integer, so the address must be that of a live gcTutorialObject.
    // The text "open.packs" completes step 0 through "any" and opens step 1 by its own name.
    ForwardWindowEventToTutorial(reinterpret_cast<uintptr_t>(bridge_.get()), "open.packs");
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"begin 0", "complete 0", "begin 1"}));
}

TEST_F(TutorialBridgeTest, TheOpenEventOfTheCurrentStepChangesNothing)
{
    Build(Step("level.show", "never"), false);
    hub_.Post(KEL::kEventLevelShown, false);
    // A repeated open event gives neither a second "begin 0" nor a cancel.
    hub_.Post(KEL::kEventLevelShown, false);
    EXPECT_EQ(recorder_.log, std::vector<std::string>{"begin 0"});
    EXPECT_EQ(Current(), 0);
}

TEST_F(TutorialBridgeTest, AHideEventCancelsAndTheStepOpensAgainOnItsOpenEvent)
{
    // The hide value is a list split at '|'; the test sends its second entry, so matching the
    // whole string or only the first name would fail.
    Build(Step("level.show", "never", "level.click|close.packs"), false);
    hub_.Post(KEL::kEventLevelShown, false);
    ForwardWindowEventToTutorial(reinterpret_cast<uintptr_t>(bridge_.get()), "close.packs");
    EXPECT_EQ(bridge_->GetCurrentStep(), nullptr);
    hub_.Post(KEL::kEventLevelShown, false);
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"begin 0", "cancel 0", "begin 0"}));
    // A cancelled step does not count as the last one: the index stays -1, whereas a completed
    // step 0 would make it 0.
    EXPECT_EQ(tutorial_->GetLastIndex(), -1);
}

TEST_F(TutorialBridgeTest, TheWindowManagerReportsToTheBridge)
{
    Build(Step("open.tutorial_skip", "never"));
    // The test never forwards a text itself; "open.tutorial_skip" is the manager's own report,
    // made of "open." and the window's name. The log is read after Update, so either call may have
    // sent it.
    windows_->ShowWindow("tutorial_skip", true);
    windows_->Update();
    EXPECT_EQ(recorder_.log, std::vector<std::string>{"begin 0"});
}

TEST_F(TutorialBridgeTest, SkipAnsweredNoKeepsTheStepAndResumes)
{
    Build(Step("level.show", "never") + Step("level.click", "never"));
    hub_.Post(KEL::kEventLevelShown, false);
    // 0 means the question is on screen and the answer is still to come; the tutorial stays paused
    // until then.
    EXPECT_EQ(bridge_->OnSkipRequest(), 0);
    EXPECT_TRUE(tutorial_->IsPaused());
    auto* question = dynamic_cast<KEL::KCWindow_Confirm*>(windows_->FindShownWindow("tutorial_skip"));
    ASSERT_NE(question, nullptr);
    // Button 4 is the answer no: the pause ends, step 0 stays current and the player is not marked
    // as passed.
    question->OnButton(4);
    EXPECT_FALSE(tutorial_->IsPaused());
    EXPECT_EQ(Current(), 0);
    EXPECT_FALSE(player_.GetPassedTutorial());
    EXPECT_EQ(recorder_.log, std::vector<std::string>{"begin 0"});
}

TEST_F(TutorialBridgeTest, SkipAnsweredYesCompletesFinishesAndNothingOpensAfterwards)
{
    Build(Step("level.show", "never") + Step("level.click", "never"));
    hub_.Post(KEL::kEventLevelShown, false);
    ASSERT_EQ(bridge_->OnSkipRequest(), 0);
    auto* question = dynamic_cast<KEL::KCWindow_Confirm*>(windows_->FindShownWindow("tutorial_skip"));
    ASSERT_NE(question, nullptr);
    // Button 3 is the answer yes: the open step is completed first, then the tutorial finishes,
    // and step 1 is passed over without a "begin 1".
    question->OnButton(3);
    EXPECT_FALSE(tutorial_->IsPaused());
    EXPECT_TRUE(player_.GetPassedTutorial());
    EXPECT_EQ(bridge_->GetCurrentStep(), nullptr);
    // This is the open event of step 1, which would add "begin 1" if the tutorial still listened.
    hub_.Post(KEL::kEventClickOnNoCard, false);
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"begin 0", "complete 0", "finished"}));
}

TEST_F(TutorialBridgeTest, WithoutTheSkipQuestionTheTutorialIsSkippedAtOnce)
{
    // No window would ever answer, and a paused tutorial would stay paused
    // (at the title nothing resumes it).
    Build(Step("level.show", "never") + Step("level.click", "never"), false);
    hub_.Post(KEL::kEventLevelShown, false);
    // 1 tells the caller that no question was shown and that it may skip at once; the bridge
    // leaves the skipping to the caller.
    EXPECT_EQ(bridge_->OnSkipRequest(), 1);
    EXPECT_FALSE(tutorial_->IsPaused());
    // Answering 1 makes the tutorial skip itself.
    tutorial_->Skip();
    EXPECT_TRUE(player_.GetPassedTutorial());
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"begin 0", "complete 0", "finished"}));
}

TEST_F(TutorialBridgeTest, StepEventsReachListenersAtOnce)
{
    // Listeners hear 6, 8 and 9 during the call that caused them, not at
    // the next update: nothing is left in the queue.
    Build(Step("level.show", "level.click"), false);
    // With a single step, the click both completes step 0 and finishes the tutorial, so one post
    // yields two entries.
    hub_.Post(KEL::kEventLevelShown, false);
    hub_.Post(KEL::kEventClickOnNoCard, false);
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"begin 0", "complete 0", "finished"}));
    // Emptied so that an event told a second time or late by the flush would stand alone in the
    // log.
    recorder_.log.clear();
    hub_.FlushQueue();
    EXPECT_TRUE(recorder_.log.empty());
}

} // namespace
