// The whole-game data linter over a small tree that passes every check,
// then the same tree with one deliberate miss at a time: each row names
// the file and the name the linter must report, and what it says.
#include "tools/data-lint/DataLint.h"
#include "tools/data-lint/LintContext.h"

#include "game/shell/names/ShellNames.h"

#include "tests/support/ResourcesRoot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Builds a small game data tree in the test resource folder, runs the data linter over it and
// compares the misses it reports. BaseFiles holds the texts written here and kShipped the files
// copied from the source tree. The fixture keeps both as maps, so a test first edits the maps and
// then calls Lint, which empties the folder, writes everything afresh and passes on the code's
// names from TestNames. The table test repeats this for each row of MissRows, starting from the
// unchanged tree, which must report nothing for a row to prove anything. The last tests need no
// tree and look at the linter's name table, placeholder reader and message format directly.
KEL_TEST_RESOURCES_ROOT();

using KEL::KENameKind;
using KelTest::ResourcesRoot;

namespace {

// Reads from the source tree's Resources folder, not from the tree under test. A file that cannot
// be opened gives an empty string and no error here, so a wrong path shows up only later, as an
// empty file in the tree.
std::string ReadShipped(const std::string& relative)
{
    // Binary mode keeps pictures and sounds byte for byte; text mode could translate line ends on
    // some platforms and spoil them.
    std::ifstream in(KelTest::SourceDir() / "Resources" / relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shipped card-table settings without the level controller's section, so
// the fixture's strings need no bonus texts; a row adds its own section.
std::string ShippedTableSettings()
{
    std::string settings = ReadShipped("data/share/main/other/gameplay_settings.xml");
    // The opening tag is searched without its closing bracket, so it is found with or without
    // attributes.
    const size_t begin = settings.find("<gameprocess");
    const std::string endTag = "</gameprocess>";
    // The search starts at the opening tag, so the end found belongs after it. If there was no
    // opening tag, begin is npos and this search finds nothing either.
    const size_t end = settings.find(endTag, begin);
    // The erased length takes in the closing tag: with begin at 100, end at 250 and the 14
    // characters of the end tag, 250 + 14 - 100 = 164 characters go. If either tag is absent the
    // settings are returned whole.
    if (begin != std::string::npos && end != std::string::npos)
        settings.erase(begin, end + endTag.size() - begin);
    return settings;
}

// The source comes first and the destination second, the reverse of the shipped_ map, whose key is
// the destination.
void CopyShipped(const std::string& from, const std::string& to)
{
    ResourcesRoot::Write(to, ReadShipped(from));
}

// The body goes in as it is, so the caller supplies matching key and value elements and escapes
// any markup characters itself.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// Writes one spreadsheet row per pair, in the order of the vector and with no heading row, so the
// pair at index i becomes row i + 1 in the linter's messages. Keys and values are not escaped: an
// ampersand or a left angle bracket in them must already be written as an entity.
std::string Strings(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                       "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"s\"><Table>";
    for (const auto& [key, value] : rows)
        text += "<Row><Cell><Data ss:Type=\"String\">" + key + "</Data></Cell><Cell><Data ss:Type=\"String\">" + value +
                "</Data></Cell></Row>";
    return text + "</Table></Worksheet></Workbook>\n";
}

// The order counts. The row with placeholders across languages changes index 2, which must stay
// game_txt_level, and the row with a key twice expects word_strike as the ninth entry here. Each
// key is used by some other fixture file, by the shipped pack description or by TestNames, so
// removing one breaks the passing tree.
const std::vector<std::pair<std::string, std::string>> kStrings = {
    {"game_title", "Test Solitaire"},
    {"game_txt_hello", "Hello"},
    {"game_txt_level", "Level %d"},
    {"menu_txt_play", "Play"},
    {"trophy_money_name", "Saver"},
    {"trophy_money_desc", "Hold 1000 coins"},
    {"pack_txt_name_01", "First Light"},
    {"shop_txt_joker", "Jokers"},
    {"word_strike", "Strike!"},
    {"hud_txt_plus", "+%d"},
    {"player_joker_amount", "Jokers"},
};

// Control 9 answers the SIMPLESLIDER that TestNames demands of the window menu, and control 3 is
// the target of the tutorial's click and disable_gui. The label "1 / 10" is no key in kStrings and
// must still pass, whereas "Play now" in a row of MissRows must be reported.
const char kMenu[] = R"(<window _type="TEST_MENU" _name="menu" _typeOpen="SH_FADE" _typeClose="SH_FADE">
  <background>gui_dim.png</background>
  <GUI>
    <WLABEL ID="2" FONT="dejavu_sans_16.xml" FONT_TEXTURE="dejavu_sans_16.png" TEXT="menu_txt_play"/>
    <WLABEL ID="5" FONT="dejavu_sans_16.xml" FONT_TEXTURE="dejavu_sans_16.png" TEXT="1 / 10"/>
    <BUTTON5 ID="3" TEXTURE="gui_button_wide.png"/>
    <SIMPLESLIDER ID="9" PROGRESS="gui_slider_track.png" RUNNER="gui_slider_runner.png"/>
  </GUI>
  <settings><item key="word_strike" value="word_strike"/><item key="sound_strike" value="btnclick"/></settings>
  <sounds><item id="3" sound="btnclick"/></sounds>
</window>
)";

// Ties the HUD to four other files: the action opens the window menu of the scenes list,
// effect_text names a string that must take exactly one integer, fntName must be in the font map,
// and the window's own name is used by the tutorial's first step.
const char kHudCounter[] = R"(<window _type="HUD_COUNTER" _name="HUD_money" _typeOpen="SH_FADE" _typeClose="SH_FADE">
  <GUI>
    <WLABEL ID="4" FONT="dejavu_sans_16.xml" FONT_TEXTURE="dejavu_sans_16.png" TEXT="0"/>
    <BUTTON5 ID="3" TEXTURE="gui_button_wide.png"/>
  </GUI>
  <settings>
    <elements><element id="3"><item key="action" value="level_open menu"/></element></elements>
    <properties><item key="effect_text" value="hud_txt_plus"/></properties>
    <font_score fntName="small" fntColor="FFFFFFFF"/>
  </settings>
</window>
)";

// The first step's open event places it in a level, so its card names are checked against that
// level's file: pack 0, level 0 is Pack01/level01.xml. card_-1 and add_deck name neither a window
// nor a numbered card of the level in the usual way, yet they must pass.
const char kTutorial[] = R"(<tutorial>
  <step open="open.pack.0.level.0" compleat="level.click" hide="close.menu" button_close_sound="btnclick">
    <enabled_elements><e name="card_1"/><e name="card_-1"/><e name="HUD_money"/><e name="add_deck"/></enabled_elements>
    <disable_gui><e value="menu.3"/></disable_gui>
    <GUI><WLABEL ID="1" FONT="dejavu_sans_16.xml" FONT_TEXTURE="dejavu_sans_16.png" TEXT="game_txt_hello"/></GUI>
  </step>
  <step open="click.menu.3" compleat="any"/>
</tutorial>
)";

// The name and desc are string keys, so both need a row in kStrings. The condition must agree with
// the trophy entry in TestNames in two ways: it tests player_money and its value type is int.
const char kTrophies[] = R"(<trophies>
  <trophy name="trophy_money_name" desc="trophy_money_desc" image_open="gui_button_wide.png"
          image_close="gui_button_wide.png" bonus="10">
    <condition name="player_money" value_type="int" value="1000" operator="&gt;="/>
  </trophy>
</trophies>
)";

// The system type is the effect's drawer, which TestNames requires to be "font" for pair_font. The
// font element refers to two of the files in kShipped.
const char kEffects[] = R"(<fx>
  <effect name="pair_font">
    <system type="font" count_max="1" emission_time="1"/>
    <emitter><emission><per_second value="0"/></emission><particle><life_time min="1" max="1"/></particle></emitter>
    <font xml="dejavu_sans_16.xml" image="dejavu_sans_16.png"/>
  </effect>
</fx>
)";

// The files of the tree that passes; a row replaces or removes some.
std::map<std::string, std::string> BaseFiles()
{
    // The files form a chain: game.plist picks the edition std, editions.plist names that
    // edition's scenes, HUD, tutorial, trophy, player and settings files, and the scenes and HUD
    // lists name the window files. In sound.xml a path is a folder and a file name parted by a
    // space, so "data/share/sound btnclick.ogg" stands for data/share/sound/btnclick.ogg. A folder
    // in resource_list.xml must exist in the tree, so each one listed needs at least one file in
    // it.
    return {
        {"game.plist", Plist("<key>lang</key><string>en</string><key>edition</key><string>std</string>")},
        {"data/share/main/other/editions.plist",
         Plist("<key>std</key><dict><key>scenes</key><string>scenes.xml</string>"
               "<key>gameplay_windows</key><string>hud.xml</string>"
               "<key>tutorial</key><string>tutorial.xml</string><key>trophies</key><string>trophies.xml</string>"
               "<key>player</key><string>player.xml</string>"
               "<key>gameplay_settings</key><string>gameplay_settings.xml</string>"
               "<key>window_title</key><string>game_title</string></dict>")},
        {"data/share/main/other/resource_list.xml",
         "<list><f value=\"data/share/sound\"/><f value=\"data/share/music\"/><f value=\"data/share/fonts\"/>"
         "<f value=\"data/share/main/windows\"/><f value=\"data/share/windows/hud\"/>"
         "<f value=\"data/share/fx\"/><f value=\"data/share/font\"/><f value=\"data/share/image/game\"/></list>"},
        {"data/en/strings.xml", Strings(kStrings)},
        {"data/share/main/other/sound.xml",
         "<sound><group name=\"music\"><sound name=\"01\" path=\"data/share/music evening_deal.ogg\" "
         "streamed=\"false\" cnt_buffers=\"2\"/></group><group name=\"sounds\">"
         "<sound name=\"btnclick\" path=\"data/share/sound btnclick.ogg\" streamed=\"true\"/>"
         "<sound name=\"card_fly\" path=\"data/share/sound card_fly.ogg\" streamed=\"true\"/></group></sound>"},
        {"data/share/main/other/scenes.xml",
         "<scenes><window file=\"menu.xml\"/><window file=\"shop.xml\"/></scenes>"},
        {"data/share/main/windows/shop.xml",
         "<window _type=\"NR_WINDOW_SHOP\" _name=\"shop\"><settings><pages file=\"shop_page.xml\"/></settings></window>"},
        {"data/share/main/windows/shop_page.xml",
         "<pages><item type=\"player_joker_amount\" button_sound=\"btnclick\"><GUI>"
         "<WLABEL ID=\"2\" FONT=\"dejavu_sans_16.xml\" FONT_TEXTURE=\"dejavu_sans_16.png\" TEXT=\"shop_txt_joker\"/>"
         "</GUI></item></pages>"},
        {"data/share/main/other/hud.xml", "<hud><window file=\"hud_counter.xml\"/></hud>"},
        {"data/share/main/windows/menu.xml", kMenu},
        {"data/share/windows/hud/hud_counter.xml", kHudCounter},
        {"data/share/main/other/tutorial.xml", kTutorial},
        {"data/share/main/other/trophies.xml", kTrophies},
        {"data/share/main/other/player.xml", "<player/>"},
        {"data/share/main/other/shop_items.xml",
         "<items><item name=\"player_joker_amount\" price=\"100\" annotation=\"shop_txt_joker\" "
         "image=\"gui_button_wide.png\" endless=\"1\"/></items>"},
        {"data/share/fx/fx.xml", kEffects},
        {"data/share/main/other/ears.xml",
         "<ears><ear_tile TEXTURE=\"gui_dim.png\"/><ear_line><FILE>gui_dim.png</FILE></ear_line></ears>"},
        {"data/share/main/other/gCursor.xml", "<cursor><file>gui_dim.png</file></cursor>"},
        {"data/share/main/other/screen_loading.xml",
         "<loading><background TEXTURE=\"gui_dim.png\"/><splashes time_per_splash=\"2\">"
         "<s><FILE>data/share/image/gui/gui_dim.png</FILE></s></splashes></loading>"},
        {"data/share/main/other/cards_faces.xml", "<faces><face id=\"0\" file=\"gui_button_wide.png\"/></faces>"},
        {"data/share/main/other/gameplay_settings.xml", ShippedTableSettings()},
        {"data/share/font/fonts.xml",
         "<root><fonts><font name=\"small\" texture=\"dejavu_sans_16.png\" xml=\"dejavu_sans_16.xml\"/></fonts></root>"},
    };
}

// Each pair is the source and then the destination, so a shipped file can stand in under another
// name. Not all of them are named by the texts above: icon_end.png, for one, is needed by the
// shipped gameplay settings.
const char* const kShipped[][2] = {
    {"data/share/sound/btnclick.ogg", "data/share/sound/btnclick.ogg"},
    {"data/share/sound/card_fly.ogg", "data/share/sound/card_fly.ogg"},
    {"data/share/music/evening_deal.ogg", "data/share/music/evening_deal.ogg"},
    {"data/share/image/gui/gui_button_wide.png", "data/share/image/gui/gui_button_wide.png"},
    {"data/share/image/gui/gui_slider_track.png", "data/share/image/gui/gui_slider_track.png"},
    {"data/share/image/gui/gui_slider_runner.png", "data/share/image/gui/gui_slider_runner.png"},
    {"data/share/image/gui/gui_dim.png", "data/share/image/gui/gui_dim.png"},
    {"data/share/fonts/dejavu_sans_16.xml", "data/share/fonts/dejavu_sans_16.xml"},
    {"data/share/fonts/dejavu_sans_16.png", "data/share/fonts/dejavu_sans_16.png"},
    {"data/share/fonts/dejavu_sans_24.xml", "data/share/fonts/dejavu_sans_24.xml"},
    {"data/share/fonts/dejavu_sans_24.png", "data/share/fonts/dejavu_sans_24.png"},
    {"data/share/image/gui/icon_redeal.png", "data/share/image/gui/icon_redeal.png"},
    {"data/share/image/gui/icon_end.png", "data/share/image/gui/icon_end.png"},
    {"data/share/image/game/pack_background_01.png", "data/share/image/game/pack_background_01.png"},
    {"data/share/image/game/pack_tile_01.png", "data/share/image/game/pack_tile_01.png"},
};

// The code's names the fixture tree answers.
KEL::KCNameTable TestNames()
{
    // The third column changes its meaning with the kind: the class a control must have, the
    // placeholders passed to a format string, the drawer of an effect, or the value a trophy's
    // condition tests. The last column is the user, which the linter puts in place of a file when
    // a name the code uses is found nowhere.
    return {
        {KENameKind::kSoundGroup, "sounds", "", 0, "", "code/tutorial"},
        {KENameKind::kSoundGroup, "music", "", 0, "", "code/music"},
        {KENameKind::kSound, "card_fly", "", 0, "", "code/board"},
        {KENameKind::kWindowType, "TEST_MENU", "", 0, "", "code/factory"},
        {KENameKind::kWindowType, "NR_WINDOW_SHOP", "", 0, "", "code/factory"},
        {KENameKind::kHudWindowType, "HUD_COUNTER", "", 0, "", "code/hud"},
        {KENameKind::kWindow, "menu", "", 0, "", "code/title"},
        {KENameKind::kControl, "menu", "SIMPLESLIDER", 9, "", "code/options"},
        {KENameKind::kStringKey, "game_txt_hello", "", 0, "", "code/title"},
        {KENameKind::kFormatKey, "game_txt_level", "%d", 0, "", "code/level"},
        {KENameKind::kEffect, "pair_font", "font", 0, "", "code/level"},
        {KENameKind::kTrophy, "trophy_money_name", "player_money", 0, "int", "code/trophies"},
        {KENameKind::kTutorialEvent, "level.click", "", 0, "", "code/bridge"},
    };
}

// Holds the tree as data until Lint writes it, so that a test can change, add or remove files
// without touching the disk. Changes made after a call to Lint have no effect until the next call.
class DataLintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files_ = BaseFiles();
        // The pair is turned round here so that the destination becomes the key, which allows one
        // source to serve several destinations but not the reverse.
        for (const auto& pair : kShipped)
            shipped_.emplace(pair[1], pair[0]);
    }

    // Rebuilds the whole tree and lints it, so calls do not affect one another and a test may lint
    // the same maps twice with different options. The order of writing matters: the files_ entries
    // go last and replace shipped files of the same path.
    DataLint::Report Lint(const DataLint::Options& options = {})
    {
        // Without this, a file that an earlier run wrote and the current maps no longer hold would
        // stay in the tree and hide a miss.
        ResourcesRoot::Clear();
        for (const auto& [to, from] : shipped_)
            CopyShipped(from, to);
        // Copies all ten levels of the pack under their two-digit names, level01.xml to
        // level10.xml; the zero is added below 10 only. The tutorial level row relies on there
        // being no level with the number 12.
        for (int level = 1; level <= 10; ++level) {
            const std::string name = "Pack01/level" + std::string(level < 10 ? "0" : "") + std::to_string(level) + ".xml";
            CopyShipped(name, name);
        }
        CopyShipped("Pack01/Description.xml", "Pack01/Description.xml");
        // Written after the shipped files on purpose. A row breaks a sound or picture by putting
        // text under its path in files_, and the level test replaces level02.xml in the same way;
        // in the other order the good copy would win.
        for (const auto& [file, text] : files_)
            ResourcesRoot::Write(file, text);
        return DataLint::LintResources(options, names_);
    }

    // Joins the misses into one text, a line for each, which is empty exactly when there are none.
    // Comparing it with "" therefore makes a failing test print every miss instead of a bare
    // count.
    static std::string Lines(const DataLint::Report& report)
    {
        std::string text;
        for (const DataLint::Miss& miss : report.misses)
            text += DataLint::Format(miss) + "\n";
        return text;
    }

    std::map<std::string, std::string> files_;
    std::map<std::string, std::string> shipped_; // to -> from
    // Starts as the small table and not the linter's real one, since the fixture has only a few of
    // the windows, sounds and strings that the real code uses.
    KEL::KCNameTable names_ = TestNames();
};

// The ground for all the other tests: when this one fails, a miss found by a row of MissRows may
// come from the base tree and not from the row's change.
TEST_F(DataLintTest, TheFixtureTreePassesEveryCheck)
{
    const DataLint::Report report = Lint();
    EXPECT_EQ(Lines(report), "");
    EXPECT_TRUE(report.notes.empty());
}

// Changes only the first match, so a pattern has to be long enough to hit the intended place. The
// cursor and ears rows show both cases: "gui_dim.png" is enough where it occurs once, while
// "<FILE>gui_dim.png" skips the ear_tile texture that stands before it.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // Keeps a row from passing or failing for the wrong reason once the fixture text has changed.
    // The assertion leaves only this function, with the text unchanged, and the calling test
    // carries on.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// One deliberate miss: a change to the fresh tree or name table, and the miss that must then be
// among those reported.
struct MissRow {
    const char* label;
    std::function<void(std::map<std::string, std::string>&, KEL::KCNameTable&)> change;
    // The file and the name have to be equal in full. For a name that only the code uses, the file
    // is the user from the name table, such as code/bank.
    DataLint::Miss expected; // `what` is matched as the start of the text
};

// These paths must match the keys in BaseFiles letter for letter, since the rows use them both to
// find the text to edit and as the file expected in the miss.
const char kScenes[] = "data/share/main/other/scenes.xml";
const char kMenuFile[] = "data/share/main/windows/menu.xml";
const char kHudFile[] = "data/share/windows/hud/hud_counter.xml";
const char kTutorialFile[] = "data/share/main/other/tutorial.xml";
const char kStringsFile[] = "data/en/strings.xml";
const char kSoundFile[] = "data/share/main/other/sound.xml";
const char kEditions[] = "data/share/main/other/editions.plist";
const char kTrophyFile[] = "data/share/main/other/trophies.xml";
const char kFx[] = "data/share/fx/fx.xml";
const char kShopPage[] = "data/share/main/windows/shop_page.xml";

using Files = std::map<std::string, std::string>;
using Names = KEL::KCNameTable;

std::vector<MissRow> MissRows()
{
    // Makes a change that replaces one piece of one file. A path that is not in the map creates an
    // empty entry, in which Replace then finds nothing and fails the test. The closure keeps bare
    // pointers, so the arguments must be literals or the constants above, which outlive it.
    auto edit = [](const char* file, const char* from, const char* to) {
        return [=](Files& files, Names&) { Replace(files[file], from, to); };
    };
    // Makes a change that leaves the tree alone and lets the code ask for one more name. The entry
    // is captured by value, because the row outlives the call that built it.
    auto addName = [](KEL::KSUsedName name) { return [=](Files&, Names& names) { names.push_back(name); }; };
    // A change may cause more misses than the one expected; the test looks only for the row's own.
    // Some expected texts are traced from numbers in the fixture. In "tutorial level" the event
    // open.pack.12.level.0 is read as level 12 of pack 0, so the first number is the level. In
    // "key twice" the added row is row 1 and pushes word_strike from row 9 to row 10.
    return {
        {"window list entry", edit(kScenes, "menu.xml\"/>", "menu.xml\"/><window file=\"gone.xml\"/>"),
         {kScenes, "gone.xml", "window file does not resolve or parse"}},
        {"unknown type", edit(kMenuFile, "TEST_MENU", "TEST_MENUS"), {kMenuFile, "TEST_MENUS", "no window type"}},
        {"HUD type in the scenes list",
         [](Files& files, Names&) {
             // HUD_COUNTER is a known type, but TestNames has it as a HUD window type, so it
             // counts as unknown for a window that the scenes list names.
             files["data/share/main/windows/extra.xml"] = "<w _type=\"HUD_COUNTER\" _name=\"extra\"/>";
             Replace(files[kScenes], "menu.xml\"/>", "menu.xml\"/><window file=\"extra.xml\"/>");
         },
         {"data/share/main/windows/extra.xml", "HUD_COUNTER", "no window type"}},
        {"no name", edit(kMenuFile, "_name=\"menu\"", ""), {kMenuFile, "_name", "the window has no name"}},
        {"name twice",
         [](Files& files, Names&) {
             // The second window goes into the list right after menu.xml, so the miss is reported
             // against menu2.xml and its text points back to the first holder of the name.
             files["data/share/main/windows/menu2.xml"] = "<w _type=\"TEST_MENU\" _name=\"menu\"/>";
             Replace(files[kScenes], "menu.xml\"/>", "menu.xml\"/><window file=\"menu2.xml\"/>");
         },
         {"data/share/main/windows/menu2.xml", "menu", "the name is also the name of " + std::string(kMenuFile)}},
        {"code window missing", addName({KENameKind::kWindow, "bank", "", 0, "", "code/bank"}),
         {"code/bank", "bank", "no window of that name in the scenes list"}},
        {"code HUD window missing", addName({KENameKind::kWindow, "HUD_score", "", 0, "", "code/hud"}),
         {"code/hud", "HUD_score", "no window of that name in the HUD list"}},
        {"control of another class", edit(kMenuFile, "<SIMPLESLIDER ID=\"9\"", "<SIMPLESLIDER ID=\"8\""),
         {"code/options", "menu.9", "window " + std::string(kMenuFile) + " has no control 9"}},
        {"control class", edit(kMenuFile, "<BUTTON5 ID=\"3\"", "<BUTTON5 ID=\"9\""),
         {kMenuFile, "menu.9", "control is a BUTTON5 where the code needs a SIMPLESLIDER"}},
        // The shell's own table: a window its code shows that the scenes list
        // lacks is reported against the folder that shows it, and the options
        // window's sound slider must be a SIMPLESLIDER.
        {"shell window missing", [](Files&, Names& names) { ShellNames::AppendTo(names); },
         {"game/shell/tutorial", ShellNames::kWindowTutorialSkip,
          "no window of that name in the scenes list (shown by the code)"}},
        {"shell control class",
         [](Files& files, Names& names) {
             // Adds the shell's real table to the small one, which brings many misses for windows
             // the fixture lacks besides the one this row expects.
             ShellNames::AppendTo(names);
             // The shell's table asks for sliders 9 and 10 in a window called options, so the
             // fixture's menu takes that name. Its slider already answers 9.
             Replace(files[kMenuFile], "_name=\"menu\"", "_name=\"options\"");
             // Gives the button the number 10, so the control exists but has the wrong class. Had
             // the number stayed free, the miss would be a missing control instead.
             Replace(files[kMenuFile], "<BUTTON5 ID=\"3\"", "<BUTTON5 ID=\"10\"");
         },
         {kMenuFile, "options.10", "control is a BUTTON5 where the code needs a SIMPLESLIDER"}},
        {"level_open window", edit(kHudFile, "level_open menu", "level_open bank"),
         {kHudFile, "bank", "no window of that name in the scenes list (a level_open action)"}},
        {"level_open form", edit(kHudFile, "level_open menu", "level_open menu bank"),
         {kHudFile, "level_open menu bank", "a level_open action names exactly one window"}},
        {"tutorial window event", edit(kTutorialFile, "hide=\"close.menu\"", "hide=\"close.bank\""),
         {kTutorialFile, "bank", "no window of that name in the scenes list (step 0: hide)"}},
        {"tutorial click on no control", edit(kTutorialFile, "click.menu.3", "click.menu.42"),
         {kTutorialFile, "menu.42", "window " + std::string(kMenuFile) + " has no control 42 (step 1: open)"}},
        {"tutorial unknown event", edit(kTutorialFile, "compleat=\"level.click\"", "compleat=\"level.dance\""),
         {kTutorialFile, "level.dance", "step 0: compleat names no event the tutorial bridge produces"}},
        {"tutorial level", edit(kTutorialFile, "open.pack.0.level.0", "open.pack.12.level.0"),
         {kTutorialFile, "open.pack.12.level.0", "no level 12 in pack 0"}},
        {"disable_gui control", edit(kTutorialFile, "menu.3\"/></disable_gui>", "menu.77\"/></disable_gui>"),
         {kTutorialFile, "menu.77", "window " + std::string(kMenuFile) + " has no control 77 (disable_gui)"}},
        {"step card", edit(kTutorialFile, "card_1\"", "card_999\""),
         {kTutorialFile, "card_999", "step 0: no card 999 in Pack01/level01.xml"}},
        {"step HUD window", edit(kTutorialFile, "HUD_money\"", "HUD_bonus\""),
         {kTutorialFile, "HUD_bonus", "no window of that name in the HUD list"}},
        {"step element", edit(kTutorialFile, "add_deck", "add_decks"),
         {kTutorialFile, "add_decks", "step 0: enabled_elements names nothing"}},
        {"label text no key", edit(kMenuFile, "TEXT=\"menu_txt_play\"", "TEXT=\"Play now\""),
         {kMenuFile, "Play now", "label text is no string key"}},
        {"key of a second language",
         [](Files& files, Names&) { files["data/fr/strings.xml"] = Strings({{"menu_txt_play", "Jouer"}}); },
         {"code/title", "game_txt_hello", "no text in data/fr/strings.xml (used by the code)"}},
        {"placeholders across languages",
         [](Files& files, Names&) {
             // Starts from the full set of strings so that the French file lacks no key, and the
             // placeholder is the only difference that matters.
             auto rows = kStrings;
             // Index 2 is game_txt_level. Its %s reads as "s", where the English %d reads as "i".
             rows[2].second = "Niveau %s";
             files["data/fr/strings.xml"] = Strings(rows);
         },
         {"data/fr/strings.xml", "game_txt_level", "placeholders \"s\" differ from \"i\" in data/en/strings.xml"}},
        {"code format", edit(kStringsFile, "Level %d", "Level"),
         {kStringsFile, "game_txt_level", "placeholders \"\" where the code passes \"i\""}},
        {"effect text format", edit(kStringsFile, "+%d", "+%d of %d"),
         {kStringsFile, "hud_txt_plus", "the counter's effect text takes one integer"}},
        {"key twice", edit(kStringsFile, "<Table>", "<Table><Row><Cell><Data>word_strike</Data></Cell></Row>"),
         {kStringsFile, "word_strike", "appears twice (rows 1 and 10)"}},
        {"setting word", edit(kMenuFile, "value=\"word_strike\"", "value=\"word_spare\""),
         {kMenuFile, "word_spare", "no text in data/en/strings.xml (the setting word_strike)"}},
        {"window title", edit(kEditions, "game_title", "game_name"),
         {kEditions, "game_name", "no text in data/en/strings.xml (the edition's window_title)"}},
        {"sounds map", edit(kMenuFile, "sound=\"btnclick\"", "sound=\"btnclik\""),
         {kMenuFile, "btnclik", "no sound of that name in the group \"sounds\""}},
        {"sound setting", edit(kMenuFile, "value=\"btnclick\"", "value=\"strike\""),
         {kMenuFile, "strike", "no sound of that name"}},
        {"close-button sound", edit(kTutorialFile, "button_close_sound=\"btnclick\"", "button_close_sound=\"close\""),
         {kTutorialFile, "close", "no sound of that name"}},
        {"code sound", addName({KENameKind::kSound, "card_match", "", 0, "", "code/level"}),
         {"code/level", "card_match", "no sound of that name"}},
        {"sound file", [](Files& files, Names&) { files["data/share/sound/card_fly.ogg"] = "not a vorbis stream"; },
         {kSoundFile, "card_fly", "file data/share/sound card_fly.ogg does not decode"}},
        {"sound path", edit(kSoundFile, "sound btnclick.ogg", "sound click.ogg"),
         {kSoundFile, "btnclick", "file data/share/sound click.ogg does not resolve"}},
        {"no music", edit(kSoundFile, "<group name=\"music\">", "<group name=\"musics\">"),
         {kSoundFile, "music", "no group of that name with a sound in it"}},
        {"texture", edit(kMenuFile, "gui_button_wide.png", "gui_button.png"),
         {kMenuFile, "gui_button.png", "texture does not resolve in the mount order"}},
        {"texture decodes", [](Files& files, Names&) { files["data/share/image/gui/gui_dim.png"] = "no picture"; },
         {kMenuFile, "gui_dim.png", "texture does not decode"}},
        {"slider texture", edit(kMenuFile, "RUNNER=\"gui_slider_runner.png\"", "RUNNER=\"runner.png\""),
         {kMenuFile, "runner.png", "texture does not resolve"}},
        {"font", edit(kMenuFile, "FONT=\"dejavu_sans_16.xml\"", "FONT=\"dejavu_sans_15.xml\""),
         {kMenuFile, "dejavu_sans_15.xml", "font does not resolve or parse"}},
        {"effect loads", edit(kFx, "type=\"font\"", "type=\"smoke\""), {kFx, "pair_font", "the effect does not load"}},
        {"effect drawer",
         [](Files& files, Names& names) {
             // Adds a second user of the same effect instead of changing the first one, so one
             // effect is asked for with two drawers. The file has "font", which suits code/level
             // and not code/points.
             names.push_back({KENameKind::kEffect, "pair_font", "sprite", 0, "", "code/points"});
             (void)files;
         },
         {kFx, "pair_font", "the effect's drawer is \"font\" where code/points needs \"sprite\""}},
        {"effect named by a window", edit(kHudFile, "</properties>", "<item key=\"particle_win\" value=\"confetti\"/></properties>"),
         {kHudFile, "confetti", "no effect of that name in fx.xml"}},
        {"trophy missing", addName({KENameKind::kTrophy, "trophy_jokers_name", "player_joker_counter", 0, "int", "code/t"}),
         {kTrophyFile, "trophy_jokers_name", "no trophy of that name"}},
        {"trophy condition name", edit(kTrophyFile, "name=\"player_money\"", "name=\"money\""),
         {kTrophyFile, "trophy_money_name", "the condition tests \"money\" where the code sends \"player_money\""}},
        {"trophy condition type", edit(kTrophyFile, "value_type=\"int\"", "value_type=\"float\""),
         {kTrophyFile, "trophy_money_name", "the condition's value type is float where the code sends int"}},
        {"trophy two conditions",
         edit(kTrophyFile, "</trophy>", "<condition name=\"x\" value_type=\"int\" value=\"1\" operator=\"&gt;\"/></trophy>"),
         {kTrophyFile, "trophy_money_name", "has 2 conditions"}},
        {"trophy text", edit(kTrophyFile, "trophy_money_desc", "trophy_money_text"),
         {kTrophyFile, "trophy_money_text", "no text in data/en/strings.xml (a trophy's description)"}},
        {"store price", edit("data/share/main/other/shop_items.xml", "price=\"100\"", "price=\"-5\""),
         {"data/share/main/other/shop_items.xml", "player_joker_amount", "price -5 is below 0"}},
        {"store value", edit("data/share/main/other/shop_items.xml", "endless=\"1\"", "value=\"-1\""),
         {"data/share/main/other/shop_items.xml", "player_joker_amount", "value -1 is below 0"}},
        {"shop type", edit(kShopPage, "player_joker_amount", "player_bomb_amount"),
         {kShopPage, "player_bomb_amount", "a shop type that is no store item"}},
        {"buy action", edit(kHudFile, "level_open menu", "buy_thanks player_bomb_amount"),
         {kHudFile, "buy_thanks player_bomb_amount", "a buy action that names no store item"}},
        {"shop title", edit(kStringsFile, "player_joker_amount", "player_jokers"),
         {kShopPage, "player_joker_amount", "no text in data/en/strings.xml (a shop item's title)"}},
        {"page item label", edit(kShopPage, "TEXT=\"shop_txt_joker\"", "TEXT=\"Buy\""),
         {kShopPage, "Buy", "label text is no string key"}},
        {"page item sound", edit(kShopPage, "button_sound=\"btnclick\"", "button_sound=\"coin\""),
         {kShopPage, "coin", "no sound of that name"}},
        {"pack name", edit(kStringsFile, "pack_txt_name_01", "pack_txt_name_1"),
         {"Pack01/Description.xml", "pack_txt_name_01", "no text in data/en/strings.xml (the pack's name_in_game)"}},
        {"edition", edit("game.plist", "<string>std</string>", "<string>gold</string>"),
         {kEditions, "gold", "no edition of that name"}},
        {"edition file", edit(kEditions, "<string>player.xml</string>", "<string>nobody.xml</string>"),
         {kEditions, "nobody.xml", "the edition's player does not resolve or parse"}},
        {"ears", edit("data/share/main/other/ears.xml", "<ear_line><FILE>gui_dim.png</FILE></ear_line>", ""),
         {"data/share/main/other/ears.xml", "ear_line", "the ears have no sprite of that name"}},
        {"ears texture", edit("data/share/main/other/ears.xml", "<FILE>gui_dim.png", "<FILE>ears.png"),
         {"data/share/main/other/ears.xml", "ears.png", "texture does not resolve"}},
        {"cursor", edit("data/share/main/other/gCursor.xml", "gui_dim.png", "cursor.png"),
         {"data/share/main/other/gCursor.xml", "cursor.png", "texture does not resolve"}},
        {"splash", edit("data/share/main/other/screen_loading.xml", "gui/gui_dim.png", "title/splash_1.png"),
         {"data/share/main/other/screen_loading.xml", "data/share/image/title/splash_1.png",
          "the splash file does not exist"}},
        {"card faces", edit("data/share/main/other/cards_faces.xml", "gui_button_wide.png", "cards_classic.png"),
         {"data/share/main/other/cards_faces.xml", "cards_classic.png", "texture does not resolve"}},
        {"font map", edit("data/share/font/fonts.xml", "dejavu_sans_16.xml", "dejavu_sans_17.xml"),
         {"data/share/font/fonts.xml", "dejavu_sans_17.xml", "font does not resolve or parse"}},
        {"font style", edit(kHudFile, "fntName=\"small\"", "fntName=\"large\""),
         {kHudFile, "large", "no font of that name in the font map"}},
        {"card table GUI", [](Files& files, Names&) { files["data/share/image/gui/icon_end.png"] = "none"; },
         {"data/share/main/other/gameplay_settings.xml", "icon_end.png", "texture does not decode"}},
        {"bonus text",
         [](Files& files, Names&) {
             // The base tree has this section cut out, so the row adds a small one of its own with
             // a single bonus, whose text key is not in kStrings.
             std::string settings = ShippedTableSettings();
             Replace(settings, "</gameplay_settings>",
                     "<gameprocess><bonuses><bonus type=\"player_money\" probability=\"1\" value=\"5\" "
                     "text=\"bonus_txt_money\"/></bonuses></gameprocess></gameplay_settings>");
             files["data/share/main/other/gameplay_settings.xml"] = settings;
         },
         {"data/share/main/other/gameplay_settings.xml", "bonus_txt_money", "no text in data/en/strings.xml (a bonus text)"}},
        {"mount", edit("data/share/main/other/resource_list.xml", "data/share/fx", "data/share/effects"),
         {"data/share/main/other/resource_list.xml", "data/share/effects", "nothing to mount of that name"}},
    };
}

// Runs each row against its own newly written tree. A row that fails does not stop the rest, and
// the trace gives its label.
TEST_F(DataLintTest, EachDeliberateMissIsReportedWithItsFileAndName)
{
    for (const MissRow& row : MissRows()) {
        SCOPED_TRACE(row.label);
        // The previous row changed both maps, so both start again from the base; otherwise the
        // misses would pile up and a later row could pass through an earlier change. No row
        // touches shipped_, so it needs no reset.
        files_ = BaseFiles();
        names_ = TestNames();
        row.change(files_, names_);
        const DataLint::Report report = Lint();
        bool found = false;
        // Looks through all the misses, since one change often causes several. Renaming the window
        // menu, for example, also upsets the tutorial and the HUD action that refer to it.
        for (const DataLint::Miss& miss : report.misses) {
            if (miss.file == row.expected.file && miss.name == row.expected.name &&
                miss.what.rfind(row.expected.what, 0) == 0)
                found = true;
        }
        EXPECT_TRUE(found) << "expected: " << DataLint::Format(row.expected) << "\nreported:\n" << Lines(report);
    }
}

// The counterpart of the "name twice" row, where both windows are in the scenes list. The new
// window has no controls, so the clean result also shows that menu.3 and menu.9 are still looked
// up in the window of the scenes list.
TEST_F(DataLintTest, AHudWindowMayShareANameWithAWindowOfTheGamesManager)
{
    // The HUD windows live in a manager of their own.
    files_["data/share/main/windows/hud_menu.xml"] = "<w _type=\"HUD_COUNTER\" _name=\"menu\"/>";
    Replace(files_["data/share/main/other/hud.xml"], "</hud>", "<window file=\"hud_menu.xml\"/></hud>");
    EXPECT_EQ(Lines(Lint()), "");
}

TEST_F(DataLintTest, ALevelThatBreaksALevelRuleIsReported)
{
    // Takes the place of the shipped level 2, because files_ is written after the pack. The single
    // card lies far to the left, at x -900.
    files_["Pack01/level02.xml"] = "<level levelNumber=\"2\"><card id=\"1\" x=\"-900\" y=\"0\"/></level>";
    const std::string lines = Lines(Lint());
    // Asks only that the file is named and that some level rule is cited, so the test does not
    // depend on which rules this level breaks or on their wording.
    EXPECT_NE(lines.find("Pack01/level02.xml: "), std::string::npos) << lines;
    EXPECT_NE(lines.find("level rule "), std::string::npos) << lines;
}

// Lints one tree twice, first as partial and then with the default options, to show that the
// option alone decides whether absent start-up files are misses.
TEST_F(DataLintTest, ATreeWithoutItsStartFilesIsCheckedAsItIsWhenPartial)
{
    files_.erase("game.plist");
    files_.erase("data/share/main/other/editions.plist");
    files_.erase("data/share/main/other/resource_list.xml");
    DataLint::Options partial;
    partial.partial = true;
    const DataLint::Report report = Lint(partial);
    EXPECT_EQ(Lines(report), "");
    // Three files were taken out and three notes are expected: what a partial run leaves unchecked
    // is told in the notes and not passed over in silence.
    EXPECT_EQ(report.notes.size(), 3u);

    // Without --partial the same tree misses its start-up files.
    const std::string strict = Lines(Lint());
    // The path appears twice because the first part is the file and the second the name, and for a
    // file at the top of the tree the two are the same. For editions.plist below, the first is the
    // full path and the second the bare name.
    EXPECT_NE(strict.find("game.plist: game.plist: the settings file is missing"), std::string::npos) << strict;
    EXPECT_NE(strict.find("data/share/main/other/editions.plist: editions.plist: the editions file is missing"),
              std::string::npos)
        << strict;
}

TEST_F(DataLintTest, APartialTreeStillChecksTheWindowFilesItHas)
{
    // editions.plist is what points to scenes.xml and hud.xml, so with it gone those lists are
    // still on the disk but nothing leads to them, and the windows have to be found among the
    // tree's own files.
    files_.erase("game.plist");
    files_.erase("data/share/main/other/editions.plist");
    files_.erase("data/share/main/other/resource_list.xml");
    Replace(files_[kMenuFile], "sound=\"btnclick\"", "sound=\"btnclik\"");
    DataLint::Options partial;
    partial.partial = true;
    Replace(files_[kHudFile], "level_open menu", "level_open bank");
    // Without the lists, two files of one name may serve two editions.
    files_["data/share/main/windows/menu_bowling.xml"] = "<w _type=\"TEST_MENU\" _name=\"menu\"/>";
    const std::string lines = Lines(Lint(partial));
    // The same pair of names in the scenes list is a miss in the "name twice" row; here it must
    // not be.
    EXPECT_EQ(lines.find("the name is also the name of"), std::string::npos) << lines;
    // A missing sound name is still reported, since sound.xml was left in the tree.
    EXPECT_NE(lines.find(std::string(kMenuFile) + ": btnclik: no sound of that name"), std::string::npos) << lines;
    // The HUD window is found by its type, outside the windows folder too.
    EXPECT_NE(lines.find(std::string(kHudFile) + ": bank: no window of that name among the tree's window files"),
              std::string::npos)
        << lines;
}

// Uses the linter's real name table, not the fixture's, and samples a few names from several
// layers. A layer whose table is no longer added shows up here, where the tests above, with their
// own small table, would not notice it.
TEST(DataLintNames, EveryLayersTableIsWalkedAndNoNameIsEmpty)
{
    const KEL::KCNameTable names = DataLint::CodeNames();
    auto has = [&](KENameKind kind, const std::string& name) {
        return std::any_of(names.begin(), names.end(),
                           [&](const KEL::KSUsedName& used) { return used.kind == kind && used.name == name; });
    };
    EXPECT_TRUE(has(KENameKind::kSoundGroup, "sounds"));           // the scene layer's
    EXPECT_TRUE(has(KENameKind::kSound, "card_fly"));              // the play layer's
    EXPECT_TRUE(has(KENameKind::kWindowType, "NR_WINDOW_TROPHY")); // the shell layer's
    EXPECT_TRUE(has(KENameKind::kWindow, "purchase_success"));
    // The controls the shell's windows cast, with the class they cast to.
    auto control = [&](const std::string& window, int32_t id) {
        for (const KEL::KSUsedName& used : names) {
            if (used.kind == KENameKind::kControl && used.name == window && used.id == id)
                return used.spec;
        }
        return std::string("(none)");
    };
    EXPECT_EQ(control("options", 9), "SIMPLESLIDER");
    EXPECT_EQ(control("options", 10), "SIMPLESLIDER");
    EXPECT_EQ(control("player_list", 4), "LISTBOX");
    // An empty name could never be matched to anything, and an empty user would leave a miss
    // without a place to look, since the user is printed where the file would be.
    for (const KEL::KSUsedName& name : names) {
        EXPECT_FALSE(name.name.empty());
        EXPECT_FALSE(name.user.empty()) << name.name;
    }
}

// Reduces a text to one letter for each value it takes, so that two languages, or a text and the
// code, can be compared as strings: "%s scored %d" gives "si".
TEST(DataLintFormat, PlaceholdersAreReadAsTheEngineFormatterReadsThem)
{
    // %d, %i and %u all read as "i", and width and precision are passed over, so "%5.2f" gives
    // "f". A doubled percent sign takes no value, which makes "%%d" plain text. An unknown letter,
    // a minus flag and a percent sign at the very end yield nothing either, and "%q and %-5d"
    // gives an empty result.
    const std::pair<const char*, const char*> rows[] = {
        {"Level %d", "i"},       {"%i of %u", "ii"},    {"%s scored %d", "si"}, {"%5.2f s", "f"},
        {"100%% sure", ""},      {"%%d", ""},           {"%q and %-5d", ""},    {"ends with %", ""},
        {"", ""},                {"+%d", "i"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(DataLint::Placeholders(text), expected) << text;
}

// Fixes the layout of file, name and text parted by a colon and a space. The tests above that
// search the joined lines for "Pack01/level02.xml: " or ": btnclik: " depend on it.
TEST(DataLintFormat, AMissIsOneLineOfFileNameAndWhat)
{
    EXPECT_EQ(DataLint::Format({"data/en/strings.xml", "word_strike", "appears twice (rows 1 and 10)"}),
              "data/en/strings.xml: word_strike: appears twice (rows 1 and 10)");
}

} // namespace
