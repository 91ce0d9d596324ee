// The tutorial: steps read from XML (every attribute and child, control
// entries read whole), the step flow told to a recording delegate as one
// table of scripted cases (opening, completing, cancelling, skipping,
// rewinding, pausing, the step GUI's input and drawing, the close button
// and its sound), and a tutorial without a player or whose profile was
// deleted.
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/platform/Clock.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/players/Player.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Drives the tutorial through short text scripts and compares what it reports with expected log
// lines. Run turns each command into a call on the tutorial, the simulated input or the delegate.
// RecordingDelegate and Run append to one log, so delegate calls and the mouse, draw and sound
// results stand in the order they happened. The steps come from XML, built by Steps or written out
// in a test. The fixture first opens a loopback sound device and loads one sound, since the effect
// of the close button is read from that sound.
KEL_TEST_RESOURCES_ROOT();

using namespace KEL;
using KelTest::Join;

namespace {

// Every step's GUI: a plain button 2 and the close button 3.
const char* const kStepGui =
    "<GUI><BUTTON5 ID='2' TEXTURE='gui_button_wide.png'><POSITION>300 200</POSITION></BUTTON5>"
    "<BUTTON5 ID='3' TEXTURE='gui_close.png'><POSITION>900 100</POSITION></BUTTON5></GUI>";

// Where Click sends the mouse for a button. The points repeat the POSITION values in kStepGui, so
// a button moved there has to be moved here too, or the click misses it.
struct ButtonPlace {
    int32_t id;
    int x;
    int y;
};
const ButtonPlace kPlaces[] = {{2, 300, 200}, {3, 900, 100}};

// `count` steps opened by "open.<i>" and completed by "done.<i>", with
// checkpoints at the given indices and the shipped close sound.
std::string Steps(int count, std::vector<int> checkpoints = {})
{
    // Steps(8, {2, 5}) gives eight steps, of which the ones at index 2 and 5 carry checkpoint='1'
    // and the rest '0'. All of them share the same GUI, so a click on 2 or 3 means the same
    // whichever step is current.
    std::string xml = "<tutorial>";
    for (int i = 0; i < count; ++i) {
        const bool checkpoint = std::find(checkpoints.begin(), checkpoints.end(), i) != checkpoints.end();
        xml += Join({"<step open='open.", std::to_string(i), "' compleat='done.", std::to_string(i),
                     "' checkpoint='", checkpoint ? "1" : "0", "' button_close_sound='tutorial_close'>", kStepGui,
                     "</step>"});
    }
    return xml + "</tutorial>";
}

// Logs every call with the tutorial's [current last] at that moment.
class RecordingDelegate : public KITutorialDelegate {
public:
    // Keeps a reference, so the tutorial has to outlive the delegate. The tests declare the
    // tutorial first, which makes it the last of the two to be destroyed.
    explicit RecordingDelegate(KCTutorial& tutorial) : tutorial_(tutorial) {}

    void OnStepBegin(KCTutorialStep* step) override { Note("begin", step); }
    void OnStepCancel(KCTutorialStep* step) override { Note("cancel", step); }
    void OnStepComplete(KCTutorialStep* step) override { Note("complete", step); }
    // Logs the request before answering, so the line shows the indices as they were before a yes
    // changes them. An answer of 0 means no and 1 means yes.
    int32_t OnSkipRequest() override
    {
        log.push_back("skip? " + State());
        return answer;
    }
    void OnFinished() override { log.push_back("finished " + State()); }

    std::vector<std::string> log;
    int32_t answer = 0;

private:
    // Both indices are -1 when there is no such step: [0 -1] is step 0 running with none
    // completed, and [-1 0] is none running after step 0 was completed.
    std::string State() const
    {
        return Join({"[", std::to_string(tutorial_.GetCurrentIndex()), " ", std::to_string(tutorial_.GetLastIndex()),
                     "]"});
    }
    // The state is read at the moment of the call, not at the end of the script. That is how the
    // log shows whether the tutorial told the delegate before or after it moved its indices.
    void Note(const char* what, KCTutorialStep* step)
    {
        log.push_back(Join({what, " ", std::to_string(step->GetIndex()), " ", State()}));
    }

    KCTutorial& tutorial_;
};

// A control that answers every mouse-up with its id and a given type, as a
// slider (10) or any other control might.
class AnsweringControl : public KC_GUI_OBJECT {
public:
    // The type is fixed at construction, so a script can pair any id with any type, for example id
    // 3 with 4 or id 4 with 8, and show which of the two the tutorial goes by.
    AnsweringControl(int32_t id, int32_t type) : KC_GUI_OBJECT(id) { answer_ = type; }
    // Answers wherever the mouse is, without a hit test. The returned pointer is to a member, so
    // it stays valid only as long as the control does.
    KS_GUI_EVENT* OnMouseUp() override
    {
        event_.type = answer_;
        return &event_;
    }

private:
    int32_t answer_;
};

class TutorialTest : public KelTest::GuiTest {
protected:
    // The base fixture comes first, then the folder is copied before it is mounted, and the device
    // is open before the global points to it. Loading the group comes last, after the library has
    // read which sounds the group holds.
    void SetUp() override
    {
        KelTest::GuiTest::SetUp();
        KelTest::CopyShippedFolder("data/share/sound");
        ASSERT_EQ(repository_.Mount("data/share/sound"), 1);
        ASSERT_EQ(device_.OpenLoopback(44100), 1);
        gSoundDevice = &device_;
        pugi::xml_document sounds;
        ASSERT_TRUE(sounds.load_string("<sound><group name='sounds'><s name='tutorial_close' "
                                       "path='data/share/sound tutorial_close.ogg' streamed='true'/></group></sound>"));
        library_.LoadFromXml(sounds.child("sound"));
        library_.LoadGroup("sounds");
        // CloseSound's result is used without a null check in the scripts, so a sound that did not
        // load has to stop the test here.
        ASSERT_NE(CloseSound(), nullptr);
    }
    // The group is unloaded while gSoundDevice still points to the open device. The global is
    // cleared last, so it does not keep the address of a member that is about to be destroyed with
    // the fixture.
    void TearDown() override
    {
        library_.UnloadGroup("sounds");
        KelTest::GuiTest::TearDown();
        gSoundDevice = nullptr;
    }

    // Valid only between SetUp and TearDown: at() throws when the record is missing, as it would
    // be before the library was read.
    KCSound* CloseSound() { return library_.GetGroup("sounds")->records.at("tutorial_close").sound; }

    // Moves onto the button, presses and releases it: what each of the
    // tutorial's three mouse handlers answered.
    std::string Click(KCTutorial& tutorial, int32_t id)
    {
        // Each handler is called right after the input change it reacts to, and all three run even
        // if an earlier one was not taken. The digits stand for move, down and up: 110 means that
        // the tutorial took the move and the press but not the release.
        for (const ButtonPlace& place : kPlaces) {
            if (place.id != id)
                continue;
            input_.MouseTo(place.x, place.y);
            const bool moved = tutorial.OnMouseMove();
            input_.Down(1);
            const bool down = tutorial.OnMouseDown();
            input_.Up(1);
            const bool up = tutorial.OnMouseUp();
            return Join({"click ", std::to_string(id), ": ", moved ? "1" : "0", down ? "1" : "0", up ? "1" : "0"});
        }
        // An id that is not in kPlaces leaves this text in the log, where it fails the comparison
        // with the expected lines.
        return "no such button";
    }

    // The bridge's matching of one event name: complete or cancel the
    // current step, then open the next one due on its open event.
    static void Event(KCTutorial& tutorial, const std::string& name)
    {
        // Completing has priority: a name that both completes and hides the current step completes
        // it. The wildcard is asked for separately because the step compares names exactly and
        // does not treat "any" in its own attributes as a match for other names.
        if (KCTutorialStep* current = tutorial.GetCurrentStep()) {
            if (current->IsCompleteEvent(name) || current->IsCompleteEvent("any"))
                tutorial.CompleteCurrent();
            else if (current->IsHideEvent(name) || current->IsHideEvent("any"))
                tutorial.CancelCurrent();
        }
        // Asked only after the current step was completed or cancelled, so one event can do both
        // jobs. With step 0 completed by level.click, the last index is now 0, the next step is 1,
        // and the same level.click opens it.
        KCTutorialStep* next = tutorial.GetNextStep();
        // The running step is itself the next one due, because the last index moves only on
        // completion: with [0 -1] the next index is -1 + 1 = 0. Without the comparison a repeated
        // open event would open the running step again.
        if (next && next != tutorial.GetCurrentStep() && (next->IsOpenEvent(name) || next->IsOpenEvent("any")))
            tutorial.OpenStep(next->GetIndex());
    }

    // Runs a script of ';'-separated commands.
    void Run(KCTutorial& tutorial, RecordingDelegate& delegate, KCPlayer* player, const std::string& script)
    {
        // The script is split at semicolons and each piece into a verb and at most one argument;
        // spaces around them do not matter. The player is used by the "player" command alone and
        // may be null.
        std::istringstream commands(script);
        std::string command;
        while (std::getline(commands, command, ';')) {
            std::istringstream words(command);
            std::string verb, argument;
            words >> verb >> argument;
            // A missing argument reads as 0, and reading stops at the first character that is no
            // digit, so "3/10" gives 3 here and leaves the part after the slash to the control
            // command.
            const int32_t n = static_cast<int32_t>(std::strtol(argument.c_str(), nullptr, 10));
            if (verb == "open")
                tutorial.OpenStep(n);
            else if (verb == "begin")
                tutorial.BeginStep(n);
            else if (verb == "complete")
                tutorial.CompleteCurrent();
            else if (verb == "cancel")
                tutorial.CancelCurrent();
            else if (verb == "skip")
                tutorial.Skip();
            else if (verb == "rewind")
                tutorial.RewindToCheckpoint();
            else if (verb == "pause")
                tutorial.Pause();
            else if (verb == "resume")
                tutorial.Resume();
            else if (verb == "player")
                tutorial.SetPlayer(player);
            else if (verb == "event")
                Event(tutorial, argument);
            else if (verb == "answer")
                delegate.answer = n;
            else if (verb == "click")
                delegate.log.push_back(Click(tutorial, n));
            else if (verb == "control") { // control <id>/<type>: appended to the current step's GUI
                // Points just past the slash, so "3/10" gives the type 10.
                const char* type = argument.c_str() + argument.find('/') + 1;
                // Needs a current step: there is no null check, so a script has to open or begin
                // one before this command.
                KC_GUI_ROOT& gui = tutorial.GetCurrentStep()->GetGuiRoot();
                gui.AddControl(new AnsweringControl(n, static_cast<int32_t>(std::strtol(type, nullptr, 10))));
                // The control joins a GUI that is already loaded, so its lists are rebuilt before
                // the next command sends a mouse event.
                gui.RebuildDrawLists();
            } else if (verb == "up") {
                // Releases without moving or pressing first. The table parks the mouse at 0, 0,
                // away from both buttons, so an answer to this release comes from an added
                // AnsweringControl.
                input_.Up(1);
                delegate.log.push_back(tutorial.OnMouseUp() ? "up: 1" : "up: 0");
            } else if (verb == "draw")
                delegate.log.push_back(DrawFrame([&] { tutorial.Draw(); }).empty() ? "not drawn" : "drawn");
            else if (verb == "sound")
                delegate.log.push_back(CloseSound()->IsMarkedPlaying() ? "sound on" : "sound off");
            else if (!verb.empty())
                ADD_FAILURE() << "unknown command " << verb;
        }
    }

    Platform::SimulatedTime time_;
    // Declared before the library, so it is destroyed after it.
    KCSoundDevice device_;
    KCSoundLibrary library_;
};

// Turns the literals into strings, so that the comparison with the log is by text and not by
// pointer.
std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

} // namespace

// ------------------------------------------------------------------ reading

TEST_F(TutorialTest, EveryChildElementIsOneStepInDocumentOrder)
{
    // The element names differ on purpose: a, b and STEP all become steps, while the comment and
    // the text between them take no index.
    pugi::xml_node root = Xml("<tutorial><a open='x'/><!-- no step -->text<b open='y'/><STEP open='z'/></tutorial>");
    KCTutorial tutorial;
    ASSERT_TRUE(tutorial.LoadSteps(root, nullptr));
    ASSERT_EQ(tutorial.GetStepCount(), 3);
    const char* const opens[] = {"x", "y", "z"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tutorial.GetStep(i)->GetIndex(), i);
        EXPECT_EQ(tutorial.GetStep(i)->GetOpenEvent(), opens[i]);
    }
    // A second load appends, the indices going on.
    ASSERT_TRUE(tutorial.LoadSteps(Xml("<t><s open='w'/></t>"), nullptr));
    ASSERT_EQ(tutorial.GetStepCount(), 4);
    EXPECT_EQ(tutorial.GetStep(3)->GetIndex(), 3);
    // An index at the count or below 0 gives null, which callers rely on to mean that there is no
    // step.
    EXPECT_EQ(tutorial.GetStep(4), nullptr);
    EXPECT_EQ(tutorial.GetStep(-1), nullptr);

    // A null element is refused and leaves the four loaded steps as they were.
    EXPECT_FALSE(tutorial.LoadSteps(pugi::xml_node(), nullptr)) << "a missing element";
    EXPECT_EQ(tutorial.GetStepCount(), 4);
}

TEST_F(TutorialTest, StepAttributesAndEventNames)
{
    // The index is given by the caller and not taken from the XML, and a null string table is
    // allowed.
    KCTutorialStep step(4, nullptr,
                        Xml("<s open='open.packs' compleat='open.levels' hide='level.click|level.show' "
                            "checkpoint='true' button_close_sound='tutorial_close'/>"));
    EXPECT_EQ(step.GetIndex(), 4);
    EXPECT_TRUE(step.IsOpenEvent("open.packs"));
    EXPECT_TRUE(step.IsCompleteEvent("open.levels"));
    // One character less, one more, another case, the wildcard and the empty name all fail, so the
    // comparison is of whole names.
    for (const char* other : {"open.pack", "open.packs.", "OPEN.PACKS", "any", ""}) {
        EXPECT_FALSE(step.IsOpenEvent(other)) << other;
        EXPECT_FALSE(step.IsCompleteEvent(other)) << other;
    }
    // The hide text is split at the bar into two names. Neither the joined text nor the common
    // beginning "level" matches afterwards.
    EXPECT_EQ(step.GetHideEvents(), (std::deque<std::string>{"level.click", "level.show"}));
    EXPECT_TRUE(step.IsHideEvent("level.click"));
    EXPECT_TRUE(step.IsHideEvent("level.show"));
    for (const char* other : {"level", "level.click|level.show", "any", ""})
        EXPECT_FALSE(step.IsHideEvent(other)) << other;
    EXPECT_TRUE(step.IsCheckpoint());
    EXPECT_EQ(step.GetCloseSound(), "tutorial_close");

    KCTutorialStep bare(0, nullptr, Xml("<s/>"));
    EXPECT_EQ(bare.GetOpenEvent(), "");
    EXPECT_EQ(bare.GetCompleteEvent(), "");
    EXPECT_TRUE(bare.GetHideEvents().empty());
    // A missing hide attribute gives no entries at all, not one empty entry, so an empty event
    // name cannot cancel the step.
    EXPECT_FALSE(bare.IsHideEvent(""));
    EXPECT_FALSE(bare.IsCheckpoint());
    EXPECT_EQ(bare.GetCloseSound(), "");
    EXPECT_TRUE(bare.GetEnabledElements().empty());
    EXPECT_TRUE(bare.GetGuiRoot().GetTopObject()->GetChildren().empty());

    KCTutorialStep wildcard(0, nullptr, Xml("<s open='any' compleat='any' hide='a|any'/>"));
    EXPECT_TRUE(wildcard.IsOpenEvent("any"));
    EXPECT_TRUE(wildcard.IsCompleteEvent("any"));
    EXPECT_TRUE(wildcard.IsHideEvent("any"));
    // The step matches "any" only as a literal name. A caller that wants the wildcard has to ask
    // twice, as Event does.
    EXPECT_FALSE(wildcard.IsOpenEvent("open.packs")) << "the caller asks with \"any\" itself";
}

TEST_F(TutorialTest, CheckpointIsAValueBeginningWithOneTOrY)
{
    // Only the first character decides. Leading space is not skipped, so ' 1' is false, and a
    // missing attribute counts as an empty one.
    const struct {
        const char* attribute;
        bool checkpoint;
    } rows[] = {{"checkpoint='1'", true},   {"checkpoint='T'", true},     {"checkpoint='t'", true},
                {"checkpoint='Y'", true},   {"checkpoint='yes'", true},   {"checkpoint='true'", true},
                {"checkpoint='0'", false},  {"checkpoint='false'", false}, {"checkpoint='N'", false},
                {"checkpoint=''", false},   {"checkpoint=' 1'", false},   {"", false}};
    for (const auto& row : rows) {
        // The joined string is a temporary, but it lives until the end of this full declaration,
        // so the pointer from c_str() is still good while Xml parses it.
        KCTutorialStep step(0, nullptr, Xml(Join({"<s ", row.attribute, "/>"}).c_str()));
        EXPECT_EQ(step.IsCheckpoint(), row.checkpoint) << row.attribute;
    }
}

TEST_F(TutorialTest, EnabledElementsAndControlLists)
{
    KCTutorialStep step(0, nullptr, Xml(R"(<s>
        <enabled_elements><e name='card_a'/><!-- c --><e name='HUD_buttons'/><e/></enabled_elements>
        <disable_gui><v value='mode_select.1'/><v value='mode_select.3'/></disable_gui>
        <hide_gui><v value='packs.12'/></hide_gui>
      </s>)"));
    // An element without a name still gives an entry, an empty one, while the comment gives none.
    // The order is that of the document.
    EXPECT_EQ(step.GetEnabledElements(), (std::vector<std::string>{"card_a", "HUD_buttons", ""}));
    ASSERT_EQ(step.GetDisabledGui().size(), 2u);
    EXPECT_EQ(step.GetDisabledGui()[1].window, "mode_select");
    EXPECT_EQ(step.GetDisabledGui()[1].id, 3);
    // The ids are filtered by window and keep their document order. The disabled and hidden lists
    // are separate: packs has a hidden id but no disabled one.
    EXPECT_EQ(step.GetDisabledIds("mode_select"), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(step.GetHiddenIds("packs"), (std::vector<int32_t>{12}));
    EXPECT_TRUE(step.GetHiddenIds("mode_select").empty());
    EXPECT_TRUE(step.GetDisabledIds("packs").empty());
}

// An entry names a window exactly: an entry for "mode_select_pack_lock"
// (or one without an id) never reaches "mode_select" as control 0.
TEST_F(TutorialTest, ControlEntriesAreANameAPointAndADecimalId)
{
    // The split is at the last point: a.b.12 is window a.b with id 12, while a.3.b fails because b
    // is no number. The id may hold digits only, which rules out signs, spaces and hexadecimal.
    // 2147483647 is the largest int32_t, so 2147483648 is refused instead of wrapping, and so is
    // the twenty-digit number, which would not fit in 64 bits either.
    const struct {
        const char* entry;
        bool read;
        const char* window;
        int32_t id;
    } rows[] = {
        {"mode_select.1", true, "mode_select", 1},
        {"mode_select_pack_lock.2", true, "mode_select_pack_lock", 2},
        {"packs.0", true, "packs", 0},
        {"packs.007", true, "packs", 7},
        {"a.b.12", true, "a.b", 12},
        {"w.2147483647", true, "w", 2147483647},
        {"mode_select_pack_lock", false, "", 0},
        {"mode_select", false, "", 0},
        {"mode_select.", false, "", 0},
        {".3", false, "", 0},
        {"", false, "", 0},
        {".", false, "", 0},
        {"mode_select.x", false, "", 0},
        {"mode_select.1a", false, "", 0},
        {"mode_select.-1", false, "", 0},
        {"mode_select.+1", false, "", 0},
        {"mode_select. 1", false, "", 0},
        {"mode_select.1 ", false, "", 0},
        {"mode_select.0x1A", false, "", 0},
        {"w.2147483648", false, "", 0},
        {"w.99999999999999999999", false, "", 0},
        {"a.3.b", false, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        // The odd starting values show that a failed parse writes neither field. A caller can
        // therefore test the result alone, without resetting the struct first.
        KSTutorialControl control{"untouched", -5};
        EXPECT_EQ(ParseTutorialControl(row.entry, &control), row.read);
        EXPECT_EQ(control.window, row.read ? row.window : "untouched");
        EXPECT_EQ(control.id, row.read ? row.id : -5);
    }

    // Of the six disable entries three read: mode_select.1, mode_select_pack_lock.2 and
    // mode_select.3. The ones that fail lie between them, which shows that a bad entry does not
    // end the list.
    KCTutorialStep step(0, nullptr, Xml(R"(<s>
        <disable_gui><v value='mode_select_pack_lock'/><v value='mode_select.1'/><v value='mode_select_pack_lock.2'/>
          <v value='mode_select.x'/><v/><v value='mode_select.3'/></disable_gui>
        <hide_gui><v value='mode_select'/><v value='mode_select_pack_lock.4'/></hide_gui></s>)"));
    EXPECT_EQ(step.GetDisabledGui().size(), 3u) << "the entries that do not read are skipped";
    EXPECT_EQ(step.GetDisabledIds("mode_select"), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(step.GetDisabledIds("mode_select_pack_lock"), (std::vector<int32_t>{2}));
    EXPECT_TRUE(step.GetHiddenIds("mode_select").empty());
    EXPECT_EQ(step.GetHiddenIds("mode_select_pack_lock"), (std::vector<int32_t>{4}));
}

// The GUI element's children are the controls (no block is chosen by
// name), and the label texts are looked up in the string table.
TEST_F(TutorialTest, StepGuiIsLoadedWithoutABlockNameThenTranslated)
{
    pugi::xml_document sheet;
    ASSERT_TRUE(sheet.load_string("<Workbook><Worksheet><Table><Row>"
                                  "<Cell><Data>tutorial_txt_step</Data></Cell>"
                                  "<Cell><Data>Pick two cards 100%</Data></Cell>"
                                  "</Row></Table></Worksheet></Workbook>"));
    KCStringTable strings;
    // The table has to be filled before the step is built, because the texts are looked up while
    // the step loads: they are read below with no further call.
    strings.LoadSpreadsheet(&sheet);
    KCTutorialStep step(0, &strings, Xml(R"(<s><GUI>
        <IMAGE ID='5' NAME='hint' TEXTURE='gui_dim.png'/>
        <WLABEL ID='6' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' TEXT='tutorial_txt_step'/>
        <WLABEL ID='7' FONT='dejavu_sans_16.xml' FONT_TEXTURE='dejavu_sans_16.png' TEXT='no key'/>
        <BUTTON5 ID='3' TEXTURE='gui_close.png'/></GUI></s>)"));
    KC_GUI_ROOT& gui = step.GetGuiRoot();
    // All four children arrive, though no block name was given to choose among them.
    ASSERT_EQ(gui.GetTopObject()->GetChildren().size(), 4u);
    EXPECT_NE(dynamic_cast<KC_GUI_IMAGE*>(gui.FindById(5)), nullptr);
    EXPECT_NE(dynamic_cast<KC_GUI_BUTTON5*>(gui.FindById(3)), nullptr);
    EXPECT_EQ(dynamic_cast<KC_GUI_WLABEL*>(gui.FindById(6))->GetText(), L"Pick two cards 100%");
    // A text that is not in the table stays as it is and is shown as its own text.
    EXPECT_EQ(dynamic_cast<KC_GUI_WLABEL*>(gui.FindById(7))->GetText(), L"no key");

    // The tutorial restores every step's textures; each step gives its own back.
    KCTutorial tutorial;
    tutorial.LoadSteps(Xml(Steps(2).c_str()), &strings);
    tutorial.RestoreResources();
    // Each of the two steps holds one reference. The single step built above uses the same texture
    // but was not restored, so it adds none.
    EXPECT_EQ(References("gui_close.png"), 2);
    EXPECT_EQ(References("gui_button_wide.png"), 2);
    // The count falls by one for each step, from 2 to 1 to 0, so releasing one step does not take
    // the texture from another that still uses it.
    tutorial.GetStep(0)->ReleaseResources();
    EXPECT_EQ(References("gui_close.png"), 1);
    tutorial.GetStep(1)->ReleaseResources();
    EXPECT_EQ(References("gui_close.png"), 0);
}

// ------------------------------------------------------------------ the flow

// Each row runs its setup (whose calls are not kept), then its script; the
// log shows every delegate call with [current last] at the moment of the
// call, and what the mouse, draw and sound commands saw.
TEST_F(TutorialTest, StepFlowTable)
{
    // The setup and script texts use the commands of Run. The fields current, last and passed
    // describe the state after the script, which the log alone does not show, since the indices
    // can still move after the last delegate call.
    struct Row {
        const char* what;
        std::string steps;
        bool passedBefore;
        const char* setup;
        const char* script;
        std::vector<std::string> log;
        int32_t current;
        int32_t last;
        bool passed;
    };
    // The order of calls differs between two endings. Completing the last step tells complete and
    // finished while the indices are still [2 -1]. Skipping in the middle completes step 1 first,
    // which moves the indices, so finished then sees [-1 1]. A rewind sets the last index to one
    // below the checkpoint before it cancels: with checkpoint 5 the cancel line already shows [7
    // 4]. The command begin starts a step without passing through the earlier ones, hence a last
    // index of -1 in those rows.
    const std::vector<Row> rows = {
        {"opening the next step begins it", Steps(3), false, "", "open 0",
         Lines({"begin 0 [0 -1]"}), 0, -1, false},
        {"completing a step makes it the last one", Steps(3), false, "open 0", "complete",
         Lines({"complete 0 [0 -1]"}), -1, 0, false},
        {"completing the last step: complete, finished, then the indices", Steps(3), false, "begin 2", "complete",
         Lines({"complete 2 [2 -1]", "finished [2 -1]"}), -1, 2, true},
        {"skipping during the last step finishes once", Steps(3), false, "begin 2", "skip",
         Lines({"complete 2 [2 -1]", "finished [2 -1]"}), -1, 2, true},
        {"skipping during a middle step completes it, then finishes", Steps(3), false, "begin 1", "skip",
         Lines({"complete 1 [1 -1]", "finished [-1 1]"}), -1, 1, true},
        {"skipping without a current step only finishes", Steps(3), false, "", "skip",
         Lines({"finished [-1 -1]"}), -1, -1, true},
        {"skipping a passed tutorial tells nothing", Steps(3), true, "", "skip", {}, -1, -1, true},
        {"beginning a step cancels the current one first", Steps(3), false, "begin 1", "begin 2",
         Lines({"cancel 1 [1 -1]", "begin 2 [2 -1]"}), 2, -1, false},
        {"beginning outside the steps does nothing", Steps(3), false, "begin 1", "begin 3; begin -1", {}, 1, -1,
         false},
        {"a rewind from step 7 cancels it and begins checkpoint 5", Steps(8, {2, 5}), false, "begin 7", "rewind",
         Lines({"cancel 7 [7 4]", "begin 5 [5 4]"}), 5, 4, false},
        {"a rewind from step 1 without an earlier checkpoint changes nothing", Steps(8, {0, 5}), false,
         "open 0; complete; open 1", "rewind", {}, 1, 0, false},
        {"a rewind from step 0 changes nothing", Steps(8, {0, 5}), false, "open 0", "rewind", {}, 0, -1, false},
        {"with no current step a rewind searches from the last index", Steps(8, {2, 6}), false,
         "begin 6; complete", "rewind", Lines({"begin 6 [6 5]"}), 6, 5, false},
        {"... and downwards from it", Steps(8, {2, 5}), false, "begin 6; complete", "rewind",
         Lines({"begin 5 [5 4]"}), 5, 4, false},
        {"a rewind when passed only moves the last index", Steps(8, {2, 5}), true, "begin 6; complete", "rewind",
         {}, -1, 4, true},
        {"cancelling keeps the last index, so the same step is due", Steps(3), false, "open 0; complete; open 1",
         "cancel", Lines({"cancel 1 [1 0]"}), -1, 0, false},
        {"requests without a current step do nothing", Steps(3), false, "", "complete; cancel", {}, -1, -1,
         false},
        {"a hide name cancels the step; its open event opens it again",
         "<t><s open='open.levels' compleat='level.use.joker' hide='level.click|level.show'/></t>", false, "",
         "event open.levels; event level.click; event level; event open.levels; event level.show; "
         "event open.levels; event open.levels",
         Lines({"begin 0 [0 -1]", "cancel 0 [0 -1]", "begin 0 [0 -1]", "cancel 0 [0 -1]", "begin 0 [0 -1]"}), 0,
         -1, false},
        {"one event completes a step and opens the next",
         "<t><s open='level.show' compleat='level.click'/><s open='level.click' compleat='x'/></t>", false, "",
         "event level.show; event level.click",
         Lines({"begin 0 [0 -1]", "complete 0 [0 -1]", "begin 1 [1 0]"}), 1, 0, false},
        {"opening at the step count marks passed; then step 0 does not open", Steps(3), false, "", "open 3; open 0",
         Lines({"finished [-1 -1]"}), -1, -1, true},
        {"a negative index opens nothing", Steps(3), false, "", "open -1", {}, -1, -1, false},
        {"no steps: opening step 0 marks passed", "<t/>", false, "", "open 0", Lines({"finished [-1 -1]"}), -1, -1,
         true},
        {"a passed player opens nothing", Steps(3), true, "", "open 0; open 3", {}, -1, -1, true},
        {"selecting the player forgets the steps and tells nothing", Steps(8), false, "open 0; complete; open 1",
         "player; draw", Lines({"not drawn"}), -1, -1, false},
        {"the current step is drawn; without one nothing is", Steps(3), false, "", "draw; open 0; draw; complete; draw",
         Lines({"not drawn", "begin 0 [0 -1]", "drawn", "complete 0 [0 -1]", "not drawn"}), -1, 0, false},
        {"while paused the GUI is not drawn and the mouse passes on", Steps(3), false, "open 0",
         "pause; draw; click 3; click 2; resume; draw; click 2",
         Lines({"not drawn", "click 3: 000", "click 2: 000", "drawn", "click 2: 110"}), 0, -1, false},
        {"a mouse-up on a control other than 3 is not taken", Steps(3), false, "open 0", "click 2; sound",
         Lines({"click 2: 110", "sound off"}), 0, -1, false},
        {"the close button plays its sound and asks; no keeps the step", Steps(3), false, "open 1",
         "click 3; sound", Lines({"skip? [1 -1]", "click 3: 111", "sound on"}), 1, -1, false},
        {"the close button answered yes skips the tutorial", Steps(3), false, "open 1", "answer 1; click 3",
         Lines({"skip? [1 -1]", "complete 1 [1 -1]", "finished [-1 1]", "click 3: 111"}), -1, 1, true},
        {"control 3 is the close button whatever its event type: 10", Steps(3), false, "open 0",
         "control 3/10; up; sound", Lines({"skip? [0 -1]", "up: 1", "sound on"}), 0, -1, false},
        {"... 0", Steps(3), false, "open 0", "control 3/0; up; sound", Lines({"skip? [0 -1]", "up: 1", "sound on"}),
         0, -1, false},
        {"... 4, answered yes", Steps(3), false, "open 0", "answer 1; control 3/4; up",
         Lines({"skip? [0 -1]", "complete 0 [0 -1]", "finished [-1 0]", "up: 1"}), -1, 0, true},
        {"another control's event of any type is not taken", Steps(3), false, "open 0", "control 4/8; up; sound",
         Lines({"up: 0", "sound off"}), 0, -1, false},
        {"a mouse-up that no control answers is not taken", Steps(3), false, "open 0", "up", Lines({"up: 0"}), 0,
         -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The sound belongs to the fixture and is shared by all rows, so a row that played it
        // would make the next one read "sound on".
        CloseSound()->Stop();
        KCTutorial tutorial;
        RecordingDelegate delegate(tutorial);
        KCPlayer player;
        // Set before the tutorial gets the player, because a passed player opens nothing.
        player.SetPassedTutorial(row.passedBefore);
        tutorial.SetDelegate(&delegate);
        tutorial.SetSoundLibrary(&library_);
        ASSERT_TRUE(tutorial.LoadSteps(Xml(row.steps.c_str()), nullptr));
        tutorial.SetPlayer(&player);
        tutorial.RestoreResources();
        // The previous row may have left the mouse on a button, and the up commands depend on it
        // being on none.
        input_.MouseTo(0, 0);
        Run(tutorial, delegate, &player, row.setup);
        // Drops the lines of the setup but leaves the tutorial in the state that the setup
        // reached.
        delegate.log.clear();
        // Set back to no, so a row that wants a yes has to say so in its own script.
        delegate.answer = 0;
        Run(tutorial, delegate, &player, row.script);
        EXPECT_EQ(delegate.log, row.log);
        EXPECT_EQ(tutorial.GetCurrentIndex(), row.current);
        EXPECT_EQ(tutorial.GetLastIndex(), row.last);
        EXPECT_EQ(player.GetPassedTutorial(), row.passed);
        // Holds without a current step too: the index is then -1, and GetStep(-1) is null.
        EXPECT_EQ(tutorial.GetCurrentStep(), tutorial.GetStep(row.current));
        // The next step follows from the last index alone, not from the current one or the passed
        // flag. After the last of three steps, 2 + 1 is outside the range and gives null.
        EXPECT_EQ(tutorial.GetNextStep(), tutorial.GetStep(row.last + 1));
        // Gives back the textures restored for this row before its tutorial goes out of scope.
        for (int32_t i = 0; i < tutorial.GetStepCount(); ++i)
            tutorial.GetStep(i)->ReleaseResources();
    }
}

// ------------------------------------------------------------------ no player

// Without a player the tutorial behaves as passed: nothing opens, nothing
// is written, and a profile deleted elsewhere is never reached again once
// the tutorial has been handed none (ASan would report the freed profile).
TEST_F(TutorialTest, WithoutAPlayerNothingOpensAndNothingIsWritten)
{
    KCTutorial tutorial;
    RecordingDelegate delegate(tutorial);
    tutorial.SetDelegate(&delegate);
    tutorial.SetSoundLibrary(&library_);
    ASSERT_TRUE(tutorial.LoadSteps(Xml(Steps(4, {2}).c_str()), nullptr));
    tutorial.RestoreResources();
    // With yes as the answer, a skip request that did get through would change the tutorial and
    // show in the log.
    delegate.answer = 1;

    // Never given a player.
    EXPECT_EQ(tutorial.GetPlayer(), nullptr);
    EXPECT_TRUE(tutorial.IsPassed());
    // The list covers an index inside the steps, the step count itself, which with an unpassed
    // player would tell finished, and the requests that need a current step.
    Run(tutorial, delegate, nullptr, "open 0; open 4; skip; rewind; complete; cancel");
    EXPECT_TRUE(delegate.log.empty());
    EXPECT_EQ(tutorial.GetCurrentStep(), nullptr);

    // A profile that the players window deletes while one of its steps is
    // current, after handing the tutorial none.
    auto* profile = new KCPlayer;
    tutorial.SetPlayer(profile);
    EXPECT_FALSE(tutorial.IsPassed());
    // Leaves step 0 completed and step 1 running, so that taking the player away has both a
    // current and a last index to reset.
    tutorial.OpenStep(0);
    tutorial.CompleteCurrent();
    tutorial.OpenStep(1);
    ASSERT_EQ(tutorial.GetCurrentIndex(), 1);
    // The order is the point: the tutorial lets go of the profile while it still exists, and only
    // then is it deleted. After this line the tutorial must not read or write it.
    tutorial.SetPlayer(nullptr);
    delete profile;
    delegate.log.clear();
    EXPECT_EQ(tutorial.GetCurrentStep(), nullptr);
    EXPECT_EQ(tutorial.GetLastIndex(), -1);
    std::vector<std::string> seen;
    for (const char* script : {"open 0", "open 1", "open 4", "skip", "rewind", "complete", "cancel", "draw",
                               "click 3", "click 2", "pause; resume; open 3; skip"}) {
        Run(tutorial, delegate, nullptr, script);
    }
    // These three lines come from Run itself, which notes what drawing and clicking answered. No
    // line comes from the delegate, and the zeros show that the mouse passed through.
    EXPECT_EQ(delegate.log, Lines({"not drawn", "click 3: 000", "click 2: 000"}));

    // Another profile handed over and then taken away keeps its flag.
    KCPlayer other;
    tutorial.SetPlayer(&other);
    tutorial.SetPlayer(nullptr);
    tutorial.Skip();
    tutorial.OpenStep(4);
    // Skip and OpenStep(4) would both mark a player as passed if one were set. The flag stays
    // false because the profile had been taken away before they ran.
    EXPECT_FALSE(other.GetPassedTutorial());
    EXPECT_EQ(delegate.log.size(), 3u) << "nothing more was told";
}

// A step begun directly while no player is set still runs; completing the
// last one tells the delegate but writes nowhere.
TEST_F(TutorialTest, WithoutAPlayerCompletingTheLastStepWritesNothing)
{
    KCTutorial tutorial;
    RecordingDelegate delegate(tutorial);
    tutorial.SetDelegate(&delegate);
    ASSERT_TRUE(tutorial.LoadSteps(Xml(Steps(2).c_str()), nullptr));
    // BeginStep does not ask whether the tutorial is passed, unlike OpenStep, which opens nothing
    // without a player.
    tutorial.BeginStep(1);
    tutorial.CompleteCurrent();
    // Adds no second finished line, because a tutorial without a player counts as passed and Skip
    // then tells nothing.
    tutorial.Skip();
    EXPECT_EQ(delegate.log, Lines({"begin 1 [1 -1]", "complete 1 [1 -1]", "finished [1 -1]"}));
}

// With no delegate and no sound library, every request still works and a
// skip request is answered no.
TEST_F(TutorialTest, WithoutADelegateOrSoundsNothingIsTold)
{
    KCTutorial tutorial;
    KCPlayer player;
    ASSERT_TRUE(tutorial.LoadSteps(Xml(Steps(2).c_str()), nullptr));
    tutorial.SetPlayer(&player);
    tutorial.RestoreResources();
    tutorial.OpenStep(0);
    // Not set on the tutorial. Run needs a delegate only as the place where it writes the result
    // of the click.
    RecordingDelegate none(tutorial);
    Run(tutorial, none, &player, "click 3");
    // The click is taken as usual, 111, and there is no skip line, since the recorder was not
    // asked.
    EXPECT_EQ(none.log, Lines({"click 3: 111"}));
    EXPECT_EQ(tutorial.GetCurrentIndex(), 0) << "no skip without an answer";
    // Without a sound library the step's sound name leads nowhere, and the shared sound stays off.
    EXPECT_FALSE(CloseSound()->IsMarkedPlaying());
    tutorial.CompleteCurrent();
    tutorial.OpenStep(1);
    // Step 1 is the last of two, so skipping completes it and sets the player's flag, though no
    // delegate hears of it.
    tutorial.Skip();
    EXPECT_TRUE(player.GetPassedTutorial());
    tutorial.GetStep(0)->ReleaseResources();
    tutorial.GetStep(1)->ReleaseResources();
}
