// The shipped data of the menus and the tutorial, read with the engine's
// own readers: every window file loads as a window with the type, name,
// effects and controls its class expects; the result rows, the tutorial's
// steps and the pack descriptions are what the windows and the level
// controller look for; and every string key these files use, or the code
// asks for, is in the shipped string table with the texts the code formats.
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "engine/scene/windows/StockWindows.h"
#include "game/play/packs/LevelPages.h"
#include "game/play/packs/PackList.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Most tests here parse a shipped XML file from the source tree with ReadShipped, hand its root
// node to an engine loader, and compare what the loader built, or the raw attributes, with a table
// written in the test. WindowRows is the shared list of window files: the loading, layer and
// string key tests each walk it, so a row added there widens all three. The string table is parsed
// once and then shared by the two string tests. The pack test differs in working through
// process-wide state: it links pack folders into the test's resources root and points
// gResourceRepository at a local repository while a pack list scans them.
KEL_TEST_RESOURCES_ROOT();

using KelTest::ResourcesRoot;

namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(KEL_SOURCE_DIR) / "Resources";
// Built from kShipped, so it has to stay below it: namespace-scope objects in one source file are
// initialised in the order they are defined.
const fs::path kWindows = kShipped / "data/share/main/windows";

// The caller must keep the returned pointer for as long as it uses nodes or attributes, because
// pugixml nodes are only handles into the document. A failed load is recorded with EXPECT rather
// than ASSERT, since ASSERT cannot be used in a function that returns a value; the caller then
// goes on with whatever was parsed, and its own checks fail too.
std::unique_ptr<pugi::xml_document> ReadShipped(const fs::path& path)
{
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_file(path.c_str());
    EXPECT_TRUE(result) << path << ": " << result.description();
    return document;
}

// The control kinds the window classes look their controls up as.
enum class Kind { kButton, kLabel, kPageNumber, kAny };

// A dynamic_cast of a null pointer gives null, so a control that FindById did not find is false
// for every kind, kAny included. A control of a class derived from the requested one is accepted
// as well.
bool IsKind(KEL::KC_GUI_OBJECT* control, Kind kind)
{
    switch (kind) {
    case Kind::kButton: return dynamic_cast<KEL::KC_GUI_BUTTON5*>(control) != nullptr;
    case Kind::kLabel: return dynamic_cast<KEL::KC_GUI_WLABEL*>(control) != nullptr;
    case Kind::kPageNumber: return dynamic_cast<KEL::KCGUI_PageNumber*>(control) != nullptr;
    case Kind::kAny: return control != nullptr;
    }
    // Reached only if kind holds a value that is none of the four enumerators.
    return false;
}

struct Control {
    int32_t id;
    Kind kind;
};

// The file is relative to kWindows, the type is compared with the root's _type attribute and the
// name with what the loaded window reports. The controls are a minimum: a control in the file that
// is not listed here is not reported.
struct WindowRow {
    const char* file;
    const char* type;
    const char* name;
    std::vector<Control> controls;
};

// B and L keep the table short for buttons and labels; other kinds are written out in braces, as
// in {6, Kind::kPageNumber}.
Control B(int32_t id) { return {id, Kind::kButton}; }
Control L(int32_t id) { return {id, Kind::kLabel}; }

// Every window file of the menus and the level, with the controls its class
// finds by id.
const std::vector<WindowRow>& WindowRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The file is what identifies a row: levels.xml and levels_bowling.xml share both their
    // type and their name.
    static const std::vector<WindowRow> rows = {
        {"title.xml", "NR_WINDOW_TITLE", "title", {B(1), B(3), B(5)}},
        {"title_top.xml", "NR_WINDOW_TITLE_TOP", "title_top", {{1, Kind::kAny}, B(3)}},
        {"mode_select.xml", "NR_WINDOW_GAME_MODE", "mode_select", {B(1), B(2), B(3), L(4), L(5)}},
        {"mode_select_pack_lock.xml", "G_WINDOW_SIMPLE", "mode_select_pack_lock", {B(3)}},
        {"help.xml", "NR_WINDOW_HELP", "help", {B(2), B(3), B(4), {6, Kind::kPageNumber}}},
        {"credits.xml", "NR_WINDOW_CREDITS", "credits", {B(1)}},
        {"packs.xml", "NR_WINDOW_PACK", "packs", {B(1), L(2), L(3), {6, Kind::kPageNumber}}},
        {"pack_lock.xml", "G_WINDOW_CONFIRM", "pack_lock", {L(2), B(3)}},
        {"levels.xml", "NR_WINDOW_LEVEL", "levels", {B(1), L(2), L(4)}},
        {"levels_bowling.xml", "NR_WINDOW_LEVEL", "levels", {B(1), L(2), L(4)}},
        {"levels_confirm_from_begin.xml", "G_WINDOW_CONFIRM", "levels_confirm_from_begin", {L(2), B(3), B(4), B(5)}},
        {"gameplay_pause.xml", "NR_WINDOW_PAUSE", "gameplay_pause", {B(1), B(2), B(4), B(5)}},
        {"gameplay_restart_confirm.xml", "G_WINDOW_CONFIRM", "gameplay_restart_confirm", {L(2), B(3), B(4), B(5)}},
        {"gameplay_levels_confirm.xml", "G_WINDOW_CONFIRM", "gameplay_levels_confirm", {L(2), B(3), B(4), B(5)}},
        {"gameplay_menu_confirm.xml", "G_WINDOW_CONFIRM", "gameplay_menu_confirm", {L(2), B(3), B(4), B(5)}},
        {"gameplay_finish.xml", "NR_FINISH_PANEL", "gameplay_finish",
         {B(1), B(2), B(3), L(4), L(5), L(6), L(7), L(8)}},
        {"gameplay_score.xml", "NR_WINDOW_LEVEL_SCORE", "gameplay_score", {L(1)}},
        {"tutorial_skip.xml", "G_WINDOW_CONFIRM", "tutorial_skip", {L(2), B(3), B(4), B(5)}},
        {"title_exit.xml", "G_WINDOW_CONFIRM", "title_exit", {L(2), B(3), B(4), B(5)}},
        {"player_enter_name.xml", "G_WINDOW_EDITBOX", "player_enter_name", {B(3), B(4), L(5)}},
    };
    return rows;
}

// An attribute missing from the XML reads as an empty string, which is not in this set, so a
// window without an open or close effect fails just like one with a misspelt effect.
const std::set<std::string> kEffects = {"SH_FADE", "SH_MOVE_UP", "SH_MOVE_DOWN", "SH_MOVE_LEFT",
                                        "SH_MOVE_RIGHT", "SH_MOMENTAL"};

// Takes the layer from a loaded window instead of from the XML, so the comparisons use the number
// the engine works with. Each call parses the file again. The document is declared before the
// window and is therefore destroyed after it.
int32_t LayerOf(const char* file)
{
    auto document = ReadShipped(kWindows / file);
    KEL::KCWindow_Simple window;
    window.Load(document->document_element());
    return window.GetLayer();
}

// The keys of the texts a tree of GUI elements shows: every label's TEXT
// that is not empty, below any element.
void CollectLabelKeys(const pugi::xml_node& node, const std::string& where, std::map<std::string, std::string>& keys)
{
    // Walks the tree depth first. The map keeps the first entry for a key, so a text used by
    // several files is reported under the file collected first.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Comments and plain text are nodes to pugixml too; neither can be a label.
        if (child.type() != pugi::node_element)
            continue;
        // A missing TEXT attribute gives an empty string, not a null pointer, so reading its first
        // character is valid and yields zero, which skips the label.
        if (std::string(child.name()) == "WLABEL" && *child.attribute("TEXT").value())
            keys.emplace(child.attribute("TEXT").value(), where);
        // Runs for labels as well as for other elements, so labels nested in any depth of
        // containers are found.
        CollectLabelKeys(child, where, keys);
    }
}

// Counts up in each tree until a folder is missing, so the numbering must have no gap: with
// Pack01, Pack02 and Pack04 present, Pack04 would not be listed. The zero is added below ten,
// giving Pack09 and then Pack10. Only the folder is tested for, so a pack without its
// Description.xml is still listed and fails later in ReadShipped.
std::vector<fs::path> PackDescriptions()
{
    std::vector<fs::path> files;
    for (const char* tree : {"", "editions/chain", "editions/bowling"})
        for (int n = 1; fs::exists(kShipped / tree / ("Pack" + std::string(n < 10 ? "0" : "") + std::to_string(n)));
             ++n)
            files.push_back(kShipped / tree / ("Pack" + std::string(n < 10 ? "0" : "") + std::to_string(n)) /
                            "Description.xml");
    return files;
}

// The shipped string table, read as the game reads it.
const KEL::KCStringTable& ShippedStrings()
{
    // The lambda runs once, on the first call, and its document is freed when it returns, before
    // any lookup. A parse failure is therefore reported in whichever test asks for the table
    // first.
    static const KEL::KCStringTable table = [] {
        KEL::KCStringTable strings;
        auto document = ReadShipped(kShipped / "data/en/strings.xml");
        strings.LoadSpreadsheet(document.get());
        return strings;
    }();
    return table;
}

// Searches the entries themselves for an exact match, so the answer does not depend on what
// GetText returns for a key that is absent.
bool HasKey(const std::string& key)
{
    for (const KEL::KCStringTable::Entry& entry : ShippedStrings().GetEntries())
        if (entry.key == key)
            return true;
    return false;
}

} // namespace

TEST(MenuData, EveryWindowFileLoadsWithItsTypeNameEffectsAndControls)
{
    // The checks are EXPECTs, so one run reports the problems of every window file, and the trace
    // adds the file's name to each failure.
    for (const WindowRow& row : WindowRows()) {
        SCOPED_TRACE(row.file);
        auto document = ReadShipped(kWindows / row.file);
        const pugi::xml_node root = document->document_element();
        // The type is compared as text because each file is loaded below as a plain
        // KCWindow_Simple, not as the class its type stands for.
        EXPECT_STREQ(root.attribute("_type").value(), row.type);
        EXPECT_EQ(kEffects.count(root.attribute("_typeOpen").value()), 1u) << "_typeOpen";
        EXPECT_EQ(kEffects.count(root.attribute("_typeClose").value()), 1u) << "_typeClose";
        KEL::KCWindow_Simple window;
        window.Load(root);
        EXPECT_EQ(window.GetName(), row.name);
        for (const Control& control : row.controls)
            EXPECT_TRUE(IsKind(window.GetGui()->FindById(control.id), control.kind)) << "control " << control.id;
    }
}

TEST(MenuData, PagesOfTheHelpAndPackWindowsNameTheirPageDots)
{
    struct Row {
        const char* file;
        int32_t columns;
        int32_t rows;
        size_t items;
    };
    // The packs.xml row expects no items: its node gives the grid of three columns and two rows
    // but holds no item of its own, while help.xml holds two.
    for (const Row& row : {Row{"help.xml", 1, 1, 2}, Row{"packs.xml", 3, 2, 0}}) {
        SCOPED_TRACE(row.file);
        auto document = ReadShipped(kWindows / row.file);
        const pugi::xml_node pages = document->document_element().child("gPages");
        // An ASSERT ends the whole test, so if help.xml lacks this node packs.xml is not looked at
        // either.
        ASSERT_TRUE(pages);
        // This is the id under which WindowRows lists the page number control of both windows;
        // renumbering that control means changing this attribute and both rows together.
        EXPECT_STREQ(pages.attribute("gui").value(), "6");
        // Tests only that both attributes are there; their values are free.
        EXPECT_TRUE(pages.attribute("pos_x") && pages.attribute("pos_y"));
        KEL::KCPages loaded;
        loaded.LoadFromNode(pages, nullptr);
        EXPECT_EQ(loaded.GetColumns(), row.columns);
        EXPECT_EQ(loaded.GetRows(), row.rows);
        EXPECT_EQ(loaded.GetItems().size(), row.items);
    }
}

TEST(MenuData, ConfirmsLieAboveTheWindowsTheyAreAskedOver)
{
    const int32_t pause = LayerOf("gameplay_pause.xml");
    for (const char* confirm : {"gameplay_restart_confirm.xml", "gameplay_levels_confirm.xml",
                                "gameplay_menu_confirm.xml"})
        EXPECT_GT(LayerOf(confirm), pause) << confirm;
    EXPECT_GT(LayerOf("levels_confirm_from_begin.xml"), LayerOf("levels.xml"));
    EXPECT_GT(LayerOf("pack_lock.xml"), LayerOf("packs.xml"));
    EXPECT_GT(LayerOf("mode_select_pack_lock.xml"), LayerOf("mode_select.xml"));
    // Help and Credits are reached from the options, which the pause opens
    // over itself: below either they could not be used.
    for (const char* detour : {"help.xml", "credits.xml"}) {
        EXPECT_GT(LayerOf(detour), pause) << detour;
        EXPECT_GT(LayerOf(detour), LayerOf("options.xml")) << detour;
    }
    // The skip question comes over whatever the tutorial is showing.
    for (const WindowRow& row : WindowRows()) {
        // Unlike the pairs above, sharing a layer with the skip question is accepted here.
        if (std::string(row.file) != "tutorial_skip.xml") {
            EXPECT_GE(LayerOf("tutorial_skip.xml"), LayerOf(row.file)) << row.file;
        }
    }
}

TEST(MenuData, WindowSettingsTheClassesRead)
{
    auto top = ReadShipped(kWindows / "title_top.xml");
    const pugi::xml_node settings = top->document_element().child("settings");
    EXPECT_STREQ(settings.attribute("font_big").value(), "sans_24");
    EXPECT_STREQ(settings.attribute("font_med").value(), "sans_16");

    struct Row {
        const char* file;
        std::map<std::string, std::string> entries;
    };
    // The maps are compared whole, so a setting added to either file fails the test just as a
    // removed or renamed one does, and has to be entered here too.
    const Row rows[] = {
        {"gameplay_finish.xml",
         {{"word_strike", "level_word_strike"}, {"word_spare", "level_word_spare"}, {"word_other", "level_word_other"}}},
        {"gameplay_score.xml",
         {{"word_strike", "level_word_strike"},
          {"word_spare", "level_word_spare"},
          {"word_other", "level_word_other"},
          {"sound_strike", "level_strike"},
          {"sound_spare", "level_spare"},
          {"sound_other", "level_other"},
          {"sound_bonus", "bonus"},
          {"particles", "score_burst"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        auto document = ReadShipped(kWindows / row.file);
        std::map<std::string, std::string> entries;
        // If a file repeats a key, the first value is the one compared.
        for (const pugi::xml_node item : document->document_element().child("settings").children())
            entries.emplace(item.attribute("key").value(), item.attribute("value").value());
        EXPECT_EQ(entries, row.entries);
    }

    auto score = ReadShipped(kWindows / "gameplay_score.xml");
    // A missing attribute reads as 0, so it fails this check too.
    EXPECT_GT(score->document_element().attribute("_delayHide").as_float(), 0.5f);

    auto name = ReadShipped(kWindows / "player_enter_name.xml");
    KEL::KCWindow_Simple entry;
    entry.Load(name->document_element());
    // Control 2 is a line box, which Kind has no value for, so it is cast here instead of being
    // listed in this file's row of WindowRows.
    auto* line = dynamic_cast<KEL::KC_GUI_LINEBOX*>(entry.GetGui()->FindById(2));
    // Must be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetMaxLength(), 20);
}

TEST(MenuData, ScoreRowsOfBothLevelWindows)
{
    struct Row {
        const char* file;
        // Says whether control 2 is a label. For levels_score.xml the test requires that it is
        // not, so adding such a label there fails.
        bool frameLabel;
    };
    for (const Row& row : {Row{"levels_score.xml", false}, Row{"levels_score_bowling.xml", true}}) {
        SCOPED_TRACE(row.file);
        auto document = ReadShipped(kWindows / row.file);
        KEL::KCPages pages;
        pages.LoadFromNode(document->document_element(), nullptr);
        // Asserted before the loop because the loop indexes the items by level.
        ASSERT_EQ(pages.GetItems().size(), 10u);
        // Pairs the XML elements with the loaded items by position: the first element must say
        // level 1 and goes with item 0, the tenth must say level 10 and goes with item 9.
        // Reordering the elements in the file therefore fails the test.
        int32_t level = 1;
        for (const pugi::xml_node element : document->document_element().children()) {
            EXPECT_EQ(element.attribute("level").as_int(), level);
            EXPECT_STREQ(element.attribute("spaces").value(), "/");
            const KEL::KCPagesItem* item = pages.GetItems()[static_cast<size_t>(level - 1)];
            EXPECT_TRUE(IsKind(item->GetGui()->FindById(1), Kind::kLabel));
            EXPECT_EQ(IsKind(item->GetGui()->FindById(2), Kind::kLabel), row.frameLabel);
            EXPECT_TRUE(IsKind(item->GetGui()->FindById(3), Kind::kLabel));
            ++level;
        }
    }
    auto levels = ReadShipped(kWindows / "levels.xml");
    // The attribute holds the folder and the file name separated by a space, not one joined path.
    EXPECT_STREQ(levels->document_element().child("gPagesScore").attribute("file").value(),
                 "data/share/main/windows levels_score.xml");
    auto bowling = ReadShipped(kWindows / "levels_bowling.xml");
    EXPECT_STREQ(bowling->document_element().child("gPagesScore").attribute("file").value(),
                 "data/share/main/windows levels_score_bowling.xml");
}

TEST(MenuData, TutorialStepsFollowTheTable)
{
    auto document = ReadShipped(kShipped / "data/share/main/other/tutorial.xml");
    KEL::KCTutorial tutorial;
    ASSERT_TRUE(tutorial.LoadSteps(document->document_element(), nullptr));
    struct Row {
        const char* open;
        const char* compleat;
        bool checkpoint;
        std::vector<std::string> enabled;
        std::vector<std::string> disabled;
    };
    // Every window of the standard edition's HUD list (the bowling frame is
    // only in the bowling edition's list, which has no tutorial).
    const std::vector<std::string> hud = {"HUD_score", "HUD_money",   "HUD_multiplier",
                                          "HUD_progress", "HUD_bonus", "HUD_buttons"};
    // The last step enables eight names: these two followed by the six HUD names. Vectors compare
    // in order, so the file must list them in this sequence.
    std::vector<std::string> last = {"all_card", "add_deck"};
    last.insert(last.end(), hud.begin(), hud.end());
    // The steps form a chain: from the third row on, each step opens on the event that completes
    // the one before it. The second is the exception, as the first completes on
    // click.mode_select.2 and the second waits for open.packs. An event changed in one row usually
    // has to change in its neighbour too.
    const Row rows[] = {
        {"open.mode_select", "click.mode_select.2", false, {}, {"mode_select.1", "mode_select.3"}},
        {"open.packs", "open.levels", true, {}, {"packs.1"}},
        {"open.levels", "open.pack.0.level.0", false, {}, {}},
        {"open.pack.0.level.0", "level.cards.compare", true, {"card_1", "card_2"}, {}},
        {"level.cards.compare", "level.use.add_deck", false, {"add_deck"}, {}},
        {"level.use.add_deck", "level.cards.compare", false, {"card_6", "card_-1"}, {}},
        {"level.cards.compare", "level.use.joker", false, {"HUD_buttons", "card_7"}, {}},
        {"level.use.joker", "level.cards.compare", false, {"card_7", "card_5"}, {}},
        {"level.cards.compare", "level.cards.compare", false, last, {}},
    };
    // Guards the indexing of rows and hides below, which both hold one entry per step.
    ASSERT_EQ(tutorial.GetStepCount(), static_cast<int32_t>(std::size(rows)));
    // A step's hide list never holds a name that arrives after the event
    // completing it: only the window it waits in may hide it.
    const std::vector<std::vector<std::string>> hides = {{"close.mode_select"}, {"close.packs"}, {}, {}, {},
                                                         {},                    {},              {}, {}};
    for (int32_t i = 0; i < tutorial.GetStepCount(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Row& row = rows[i];
        KEL::KCTutorialStep* step = tutorial.GetStep(i);
        EXPECT_EQ(step->GetOpenEvent(), row.open);
        EXPECT_EQ(step->GetCompleteEvent(), row.compleat);
        EXPECT_EQ(step->IsCheckpoint(), row.checkpoint);
        EXPECT_EQ(step->GetEnabledElements(), row.enabled);
        std::vector<std::string> disabled;
        // Joins window and id into the form the table uses, so a control with window mode_select
        // and id 1 becomes mode_select.1.
        for (const KEL::KSTutorialControl& control : step->GetDisabledGui())
            disabled.push_back(control.window + "." + std::to_string(control.id));
        EXPECT_EQ(disabled, row.disabled);
        EXPECT_TRUE(step->GetHiddenGui().empty());
        // Copied into a vector so that it can be compared with the table whatever container the
        // step keeps its events in.
        EXPECT_EQ(std::vector<std::string>(step->GetHideEvents().begin(), step->GetHideEvents().end()), hides[i]);
        EXPECT_EQ(step->GetCloseSound(), "tutorial_close");
        EXPECT_TRUE(IsKind(step->GetGuiRoot().FindById(3), Kind::kButton)) << "the close button";
    }

    // Step GUIs hold pictures, texts and the close button only.
    int32_t index = 0;
    // Reads the raw XML again, because the tag names checked here are properties of the file, not
    // of the loaded steps. The index serves only the failure trace.
    for (const pugi::xml_node step : document->document_element().children("step")) {
        SCOPED_TRACE("step " + std::to_string(index++));
        for (const pugi::xml_node control : step.child("GUI").children()) {
            const std::string tag = control.name();
            // A button is allowed only with ID 3, the id the loop above looks up as the close
            // button.
            EXPECT_TRUE(tag == "IMAGE" || tag == "WLABEL" || (tag == "BUTTON5" && control.attribute("ID").as_int() == 3))
                << tag << " " << control.attribute("ID").value();
            EXPECT_FALSE(control.child("CONTEXT")) << "no nested controls";
        }
    }

    // The cards the steps name are cards of Pack01's first level.
    auto level = ReadShipped(kShipped / "Pack01/level01.xml");
    // The ids get the card_ prefix here so that they can be matched directly against the names the
    // steps enable.
    std::set<std::string> ids;
    for (const pugi::xml_node card : level->document_element().children("card"))
        ids.insert(std::string("card_") + card.attribute("id").value());
    for (int32_t i = 0; i < tutorial.GetStepCount(); ++i) {
        for (const std::string& name : tutorial.GetStep(i)->GetEnabledElements()) {
            // Searching backwards from position 0 is a test for a prefix. It lets card_6 through
            // to the lookup and passes over add_deck, HUD_bonus and all_card; card_-1 has the
            // prefix but is exempt from the lookup.
            if (name.rfind("card_", 0) == 0 && name != "card_-1") {
                EXPECT_EQ(ids.count(name), 1u) << name;
            }
        }
    }
}

TEST(MenuData, PackDescriptionsGiveTheirTilesAndLevelButtons)
{
    struct Tree {
        const char* folder;
        int32_t packs;
        const char* spaces;
    };
    for (const Tree& tree : {Tree{"", 10, "/"}, Tree{"editions/chain", 2, "/"}, Tree{"editions/bowling", 2, " "}}) {
        SCOPED_TRACE(tree.folder);
        // The three trees use the same folder names, and creating a link throws if the name
        // already exists, so the root has to be cleared before the next tree's packs are linked.
        ResourcesRoot::Clear();
        for (int32_t n = 1; n <= tree.packs; ++n) {
            const std::string folder = std::string("Pack") + (n < 10 ? "0" : "") + std::to_string(n);
            // Linking puts one tree's packs directly under the resources root, so a pack from
            // editions/chain is scanned from the same place as a standard one.
            fs::create_directory_symlink(kShipped / tree.folder / folder, ResourcesRoot::Resources() / folder);
        }
        KEL::KCResourceRepository repository;
        // Set before the scan, so that the repository is in place while the packs load.
        KEL::gResourceRepository = &repository;
        {
            // The inner block ends the pack list's life while the repository is still alive and
            // the global still points at it; only after that is the global reset.
            gPackList packs;
            packs.ScanPacks();
            for (int32_t i = 0; i < tree.packs; ++i) {
                SCOPED_TRACE(i);
                gPackInfo* pack = packs.GetPack(i);
                ASSERT_NE(pack, nullptr);
                EXPECT_EQ(pack->GetSize().x, 220.0f);
                EXPECT_EQ(pack->GetSize().y, 180.0f);
                EXPECT_FALSE(pack->GetShowLevelNumber());
                // The index starts at 0 and the file numbers at 1, so the zero is added up to
                // index 8: index 8 gives pack_background_09.png and index 9 gives
                // pack_background_10.png. Counting restarts in each tree, so the first pack of
                // every edition names pack_background_01.png.
                EXPECT_EQ(pack->GetBackground(), std::string("pack_background_") + (i < 9 ? "0" : "") +
                                                     std::to_string(i + 1) + ".png");
                // Looked up in the source tree, because only the pack folders were linked into the
                // resources root.
                EXPECT_TRUE(fs::exists(kShipped / "data/share/image/game" / pack->GetBackground()));
                EXPECT_TRUE(IsKind(pack->GetGui().FindById(1), Kind::kButton));
                EXPECT_TRUE(IsKind(pack->GetGui().FindById(2), Kind::kLabel));
                EXPECT_TRUE(IsKind(pack->GetGui().FindById(3), Kind::kLabel));
                gPages_Level& pages = pack->GetLevelPages();
                EXPECT_EQ(pages.GetColumns(), 5);
                EXPECT_EQ(pages.GetRows(), 2);
                // There must be exactly one button for each level the pack counts, so adding a
                // level means adding its item to the description.
                ASSERT_EQ(pages.GetItems().size(), static_cast<size_t>(pack->GetLevelCount()));
                for (KEL::KCPagesItem* item : pages.GetItems()) {
                    // The pages hand out base class items; the cast both proves that each is a
                    // level item and gives access to GetSpaces.
                    auto* level = dynamic_cast<gLevel_Item*>(item);
                    ASSERT_NE(level, nullptr);
                    EXPECT_EQ(level->GetSpaces(), KEL::Utf8ToWide(tree.spaces));
                    EXPECT_EQ(level->GetSize().x, 96);
                    EXPECT_TRUE(IsKind(level->GetGui()->FindById(2), Kind::kLabel));
                    EXPECT_TRUE(IsKind(level->GetGui()->FindById(3), Kind::kLabel));
                }
            }
        }
        KEL::gResourceRepository = nullptr;
    }
    ResourcesRoot::Clear();
}

TEST(MenuData, EveryStringKeyIsInTheShippedTable)
{
    std::map<std::string, std::string> keys; // key -> the file using it
    for (const WindowRow& row : WindowRows()) {
        auto document = ReadShipped(kWindows / row.file);
        CollectLabelKeys(document->document_element(), row.file, keys);
        for (const pugi::xml_node item : document->document_element().child("settings").children())
            if (std::string(item.attribute("key").value()).rfind("word_", 0) == 0)
                keys.emplace(item.attribute("value").value(), row.file);
    }
    for (const char* file : {"levels_score.xml", "levels_score_bowling.xml"}) {
        auto document = ReadShipped(kWindows / file);
        CollectLabelKeys(document->document_element(), file, keys);
    }
    auto tutorial = ReadShipped(kShipped / "data/share/main/other/tutorial.xml");
    CollectLabelKeys(tutorial->document_element(), "tutorial.xml", keys);
    for (const fs::path& description : PackDescriptions()) {
        auto document = ReadShipped(description);
        CollectLabelKeys(document->document_element(), description.string(), keys);
    }
    // Keys the code asks for by name, which must be in the table whether or not a file uses them.
    // One already collected from a file keeps that file as its source.
    for (const char* key : {"title_txt_hello_player", "profiles_txt_default_name", "label_change_player"})
        keys.emplace(key, "the code");
    // Without a lower bound the loop below would pass on an empty map, for example if labels were
    // no longer found under the tag WLABEL.
    ASSERT_GT(keys.size(), 60u);
    for (const auto& [key, where] : keys)
        EXPECT_TRUE(HasKey(key)) << key << " (" << where << ")";
}

TEST(MenuData, TextsTheCodeFormatsKeepTheirPlaceholders)
{
    // The texts are compared in full, so rewording one fails here even if its placeholder is kept.
    // The kind of placeholder matters as well: the best score is %d in the mode selection but %s
    // in the finish window, so the two texts are not interchangeable.
    const std::pair<const char*, const char*> rows[] = {
        {"title_txt_hello_player", "Hello, %s!"},
        {"mode_select_txt_best", "Best: %d"},
        {"gameplay_finish_txt_level", "Level %d"},
        {"gameplay_finish_txt_best", "Best: %s"},
        {"gameplay_finish_txt_this_game", "This game: %s"},
        {"gameplay_finish_txt_points_missing", "%d more points open the next pack"},
        {"level_word_other", "%d down"},
    };
    for (const auto& [key, text] : rows)
        EXPECT_EQ(ShippedStrings().GetText(key), text) << key;
}
