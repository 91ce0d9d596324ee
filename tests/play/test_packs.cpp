// The level packs: which folders a scan finds, what a description gives,
// the special cards counted from the level files, the folders mounted for
// the packs and given back, the current pack and level, the progress
// queries for the current player, and the required-file ends.
#include "game/play/packs/PackList.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Label.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using KelTest::Join;
using KelTest::ResourcesRoot;

namespace {

// Expected result where the remaining score would leave the int32_t range: a target of 2147483647
// with a sum of -5 has to give this value instead of wrapping round.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A file below Resources: its path and its bytes.
using Tree = std::vector<std::pair<std::string, std::string>>;

// The width in %02d is a minimum, not a limit: 1 gives Pack01, 10 gives Pack10 and 100 gives
// Pack100, which is the naming the scan is expected to follow.
std::string PackFolder(int n)
{
    // Four letters, at most eleven characters for an int (sign included) and the terminator make
    // exactly 16, so no value of n is cut off.
    char name[16];
    std::snprintf(name, sizeof name, "Pack%02d", n);
    return name;
}

// A description: the resource_list children, the pack element's
// attributes and its inner elements (GUI, levels).
std::string Description(const std::string& packAttributes, const std::string& inner = "",
                        const std::string& resources = "")
{
    // The pieces go in as they are, without escaping, so each must already be valid XML and
    // attribute values must not contain double quotes. The resources come before the pack element
    // although they are the last parameter.
    return Join({"<?xml version=\"1.0\"?>\n<root>\n  <resource_list>", resources, "</resource_list>\n  <pack ",
                 packAttributes, ">", inner, "</pack>\n</root>\n"});
}

std::string Levels(const std::string& children)
{
    return Join({"<levels rows=\"2\" columns=\"5\">", children, "</levels>"});
}

// A level whose cards carry these isSpecial texts (null: no attribute).
std::string Level(const std::vector<const char*>& specials)
{
    std::string cards;
    // Card ids run from 0 in the order of the texts, so no two cards of a level share one.
    int id = 0;
    for (const char* special : specials) {
        // The start tag stays open here so that isSpecial can still be added; the closing
        // characters follow once that is decided.
        cards += Join({"<card id=\"", std::to_string(id++), "\" zLayer=\"1\" x=\"100\" y=\"200\" angle=\"0\" "
                                                             "assignedValue=\"-1\""});
        if (special)
            cards += Join({" isSpecial=\"", special, "\""});
        cards += "/>";
    }
    return Join({"<level levelNumber=\"1\" numberOfBonusCards=\"0\" numberOfCardsInStockPile=\"10\" "
                 "numberOfReservePiles=\"1\" deck=\"\">",
                 cards, "</level>"});
}

// Nothing is cleared first: files of an earlier tree stay in the folder unless the caller empties
// it before.
void WriteTree(const Tree& tree)
{
    for (const auto& [path, bytes] : tree)
        ResourcesRoot::Write(path, bytes);
}

// A pack folder holding only its description, named after the folder.
void WriteNamedPack(const std::string& folder, const std::string& extra = "")
{
    // The pack's name equals its folder, so a test can check from the name alone that each
    // description was read from the right folder.
    ResourcesRoot::Write(folder + "/Description.xml",
                         Description(Join({"name=\"", folder, "\" score_2_win=\"1\" ", extra})));
}

// Makes the given plist entries the whole edition. The third argument of the load has to match the
// key written into the dictionary, here test. Calling it again replaces what an earlier call
// selected, which the score tests use to switch editions between two queries.
void SelectEdition(const std::string& entries)
{
    const std::string text = Join({"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>test</key><dict>",
                                   entries, "</dict></dict></plist>"});
    // A failed ASSERT leaves only this helper, not the calling test, so the caller runs on with
    // the failure recorded.
    ASSERT_TRUE(GetEditions().LoadFromMemory(text.data(), text.size(), "test"));
}

// Every test starts from an empty Resources folder, its own repository and
// a plain edition, without a player, pack list or string table.
class PacksTest : public ::testing::Test {
protected:
    // The folder is emptied before anything else, so no file of an earlier test can be mounted.
    // The global pointer is set before any pack list exists, because the lists work on the
    // repository it names.
    void SetUp() override
    {
        ResourcesRoot::Clear();
        repository_ = std::make_unique<KEL::KCResourceRepository>();
        KEL::gResourceRepository = repository_.get();
        SelectEdition("");
    }
    // Players and string tables are locals of the test bodies and already destroyed at this point,
    // so the global pointers to them are dropped before anything else runs.
    void TearDown() override
    {
        SetCurrentPlayer(nullptr);
        SetPackList(nullptr);
        SetStringTable(nullptr);
        // The list gives its mounted folders back when it is destroyed, so it has to go while the
        // repository still exists and is still the global one.
        packs_.reset();
        KEL::gResourceRepository = nullptr;
        repository_.reset();
    }

    // A fresh repository and pack list over the tree as it is now.
    gPackList& Scan()
    {
        // The old list goes first. The assignment below destroys the old repository, and the list
        // still has folders to give back to it.
        packs_.reset();
        repository_ = std::make_unique<KEL::KCResourceRepository>();
        // Until this line the global pointer still names the repository that was just destroyed,
        // so it must be renewed before a list is built or a scan runs.
        KEL::gResourceRepository = repository_.get();
        packs_ = std::make_unique<gPackList>();
        // The scan also reports success when it finds no pack at all, so this check holds for the
        // tests with an empty tree.
        EXPECT_TRUE(packs_->ScanPacks());
        return *packs_;
    }

    // Walks the list through GetPack, whose null past the last pack ends the loop, and checks on
    // the way that each pack's own index is its place in the list. Needs an earlier Scan().
    std::vector<std::string> ScannedFolders() const
    {
        std::vector<std::string> folders;
        for (int32_t i = 0; const gPackInfo* pack = packs_->GetPack(i); ++i) {
            EXPECT_EQ(pack->GetIndex(), i);
            folders.push_back(pack->GetFolder());
        }
        return folders;
    }

    // Declared before the list, so that even without TearDown the list would be destroyed first
    // and the repository after it.
    std::unique_ptr<KEL::KCResourceRepository> repository_;
    std::unique_ptr<gPackList> packs_;
};

// A player whose records in the list have these level values.
struct Record {
    std::string name;
    // One inner list for each level, in level order; each inner list is handed to that level's
    // SetProgress as it is. An empty outer list leaves the record as AddPack made it.
    std::vector<std::vector<int32_t>> levels;
};

// Works through the player's own calls: AddPack creates the record, FindPackProgress gets it back,
// and the level values are set on what it returns. The player is changed directly and need not be
// the current one.
void AddRecords(gPlayer_Solitaire& player, const std::vector<Record>& records, int32_t list)
{
    for (const Record& record : records) {
        player.AddPack(record.name, list);
        gPackProgress* progress = player.FindPackProgress(record.name, list);
        for (size_t i = 0; i < record.levels.size(); ++i) {
            // A new record already has its first level, so only the second and later ones are
            // opened. With {{100}, {20}} AddOpenLevel runs once, and levels 0 and 1 then get their
            // values.
            if (i > 0)
                progress->AddOpenLevel();
            progress->GetLevel(static_cast<int32_t>(i))->SetProgress(record.levels[i]);
        }
    }
}

} // namespace

// The scan counts up from Pack01 and stops at the first folder that is not there, so folders
// behind a gap are never reached. Each row writes some folders and lists those expected, in order.
TEST_F(PacksTest, TheScanEndsAtTheFirstMissingNumber)
{
    std::vector<std::string> tenFolders;
    for (int n = 1; n <= 10; ++n)
        tenFolders.push_back(PackFolder(n));
    std::vector<std::string> hundredFolders;
    for (int n = 1; n <= 100; ++n)
        hundredFolders.push_back(PackFolder(n));
    // The end iterator less one drops Pack10, which leaves Pack01 to Pack09. Pack010 is then added
    // where Pack10 would be, to show that the tenth name is compared exactly and not read as a
    // number.
    std::vector<std::string> nineAndPack010(tenFolders.begin(), tenFolders.end() - 1);
    nineAndPack010.push_back("Pack010");

    struct Row {
        const char* what;
        std::vector<std::string> present;
        std::vector<std::string> scanned;
    };
    // With Pack01 and Pack03 the scan finds the first, misses Pack02 and stops, so one pack is
    // listed. Pack1 and Pack2 give none, since the first name looked for is Pack01.
    const Row rows[] = {
        {"no Pack01", {}, {}},
        {"a gap after the first", {"Pack01", "Pack03"}, {"Pack01"}},
        {"no first pack", {"Pack02", "Pack03"}, {}},
        {"one digit is not two", {"Pack1", "Pack2"}, {}},
        {"ten: Pack10 follows Pack09", tenFolders, tenFolders},
        {"Pack010 is not Pack10", nineAndPack010, {tenFolders.begin(), tenFolders.end() - 1}},
        {"Pack100 follows Pack99", hundredFolders, hundredFolders},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Folders of the row before would lengthen the scan: a Pack10 left over from the row of
        // ten would turn the nine packs of the next row into ten.
        ResourcesRoot::Clear();
        for (const std::string& folder : row.present)
            WriteNamedPack(folder);
        gPackList& packs = Scan();
        EXPECT_EQ(ScannedFolders(), row.scanned);
        EXPECT_EQ(packs.GetPack(-1), nullptr);
        for (size_t i = 0; i < row.scanned.size(); ++i)
            EXPECT_EQ(packs.GetPack(static_cast<int32_t>(i))->GetName(), row.scanned[i]);
    }
}

// An empty pack list is a valid state: every query has an answer for it, and none needs a pack to
// be present.
TEST_F(PacksTest, WithoutPacksNothingIsCurrentAndEveryPackIsWon)
{
    gPackList& packs = Scan();
    EXPECT_EQ(packs.GetPack(0), nullptr);
    // No pack is left unwon, so the answer is true, and it does not depend on a player: none is
    // set here. With packs in the list and no player the answer is false, as a later test checks.
    EXPECT_TRUE(packs.AreAllPacksWon(gPlayer_Solitaire::kEasyList));
    gPlayer_Solitaire player;
    SetCurrentPlayer(&player);
    EXPECT_TRUE(packs.AreAllPacksWon(gPlayer_Solitaire::kHardList));
    // Index 0 is already out of range in an empty list. The call is ignored, so the current pack
    // stays unset and its index stays -1.
    packs.SetCurrentPackByIndex(0);
    EXPECT_EQ(packs.GetCurrentPack(), nullptr);
    EXPECT_EQ(packs.GetCurrentPackIndex(), -1);
    EXPECT_EQ(packs.GetCurrentPackName(), "");
    EXPECT_EQ(packs.GetCurrentLevelIndex(), -1);
    EXPECT_EQ(packs.GetCurrentLevel(), nullptr);
    EXPECT_TRUE(packs.GetExtraFolders().empty());
}

TEST_F(PacksTest, TheDescriptionGivesThePacksFields)
{
    struct Row {
        const char* attributes;
        const char* name;
        const char* nameInGame;
        const char* background;
        float width, height;
        bool showLevelNumber;
        int32_t scoreToWin;
    };
    // The first row gives 300 and not 250 because the fixture's edition has no in-app entry. In
    // the third, 12 points reads as 12, a size of one number leaves both sides 0, and Yes counts
    // as true. 0x10 stops at the x and gives 0.
    const Row rows[] = {
        {"name=\"Meadow\" name_in_game=\"pack_txt_meadow\" score_2_win=\"300\" score_2_win_mobile=\"250\" "
         "background=\"bg_meadow.png\" size=\"220 140.5\" show_lvl_number=\"true\"",
         "Meadow", "pack_txt_meadow", "bg_meadow.png", 220.0f, 140.5f, true, 300},
        {"", "", "", "", 0.0f, 0.0f, false, 0},
        // Numbers are decimal and stop at the first character that cannot
        // continue them; a size needs two pieces.
        {"score_2_win=\"12 points\" size=\"7\" show_lvl_number=\"Yes\"", "", "", "", 0.0f, 0.0f, true, 12},
        {"score_2_win=\"0x10\" show_lvl_number=\"0\"", "", "", "", 0.0f, 0.0f, false, 0},
        {"score_2_win=\"-5\" show_lvl_number=\"false\"", "", "", "", 0.0f, 0.0f, false, -5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        ResourcesRoot::Clear();
        ResourcesRoot::Write("Pack01/Description.xml", Description(row.attributes));
        gPackList& packs = Scan();
        const gPackInfo* pack = packs.GetPack(0);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->GetName(), row.name);
        EXPECT_EQ(pack->GetNameInGame(), row.nameInGame);
        EXPECT_EQ(pack->GetBackground(), row.background);
        // Exact comparison is fine here: 220 and 140.5 can both be held in a float without
        // rounding.
        EXPECT_EQ(pack->GetSize().x, row.width);
        EXPECT_EQ(pack->GetSize().y, row.height);
        EXPECT_EQ(pack->GetShowLevelNumber(), row.showLevelNumber);
        EXPECT_EQ(pack->GetScoreToWin(), row.scoreToWin);
        EXPECT_EQ(pack->GetFolder(), "Pack01");
        EXPECT_EQ(pack->GetIndex(), 0);
        // The packs of this table have no levels element, which has to read as zero levels and a
        // maximum of 0, not as an error.
        EXPECT_EQ(pack->GetLevelCount(), 0);
        EXPECT_EQ(pack->GetMaxScore(), 0);
    }
}

// Only a missing or unreadable description ends the process. One that parses but has no pack
// element still takes its place in the list, so the packs after it keep their numbers.
TEST_F(PacksTest, ADescriptionWithoutAPackElementKeepsFolderAndIndex)
{
    // The first pack gets a name so that the second is the only nameless one, which lets the
    // lookup at the end tell them apart.
    WriteNamedPack("Pack01");
    ResourcesRoot::Write("Pack02/Description.xml", "<root><resource_list/></root>");
    gPackList& packs = Scan();
    const gPackInfo* pack = packs.GetPack(1);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetFolder(), "Pack02");
    EXPECT_EQ(pack->GetIndex(), 1);
    EXPECT_EQ(pack->GetName(), "");
    EXPECT_EQ(pack->GetLevelCount(), 0);
    EXPECT_EQ(packs.FindPack(""), pack);
}

// All rows become levels of a single pack, in table order, so level i of the pack belongs to row
// i. Two more children without a row of their own follow.
TEST_F(PacksTest, SpecialCardsAreCountedFromEachLevelFile)
{
    struct Row {
        const char* what;
        std::string file;  // the levels child's file attribute, or none
        std::string level; // the level file's bytes, written when not empty
        int32_t specials;
    };
    // Of the nine texts in the second row, 1, true, T, yes and Y count, while 0, no, 2 and f do
    // not, which makes 5. In the mixed row the first and the last outer card count; the bonus
    // element and the inner card do not, which makes 2.
    const Row rows[] = {
        {"no card special", "plain.xml", Level({nullptr, "0", "false", ""}), 0},
        {"the texts that read true", "truths.xml", Level({"1", "true", "T", "yes", "Y", "0", "no", "2", "f"}), 5},
        {"one card", "single.xml", Level({"1"}), 1},
        // Only the cards the board plays count: a special element of
        // another name, or a card inside a card, is not one of them.
        {"other elements", "mixed.xml",
         "<level><card isSpecial=\"1\"/><bonus isSpecial=\"1\"/><!-- a note --><card isSpecial=\"1\">"
         "<card isSpecial=\"1\"/></card></level>",
         2},
        {"a card after other elements", "late.xml", "<level><note/><card isSpecial=\"1\"/></level>", 1},
        {"no cards", "empty.xml", "<level levelNumber=\"4\"/>", 0},
    };
    std::string children;
    for (const Row& row : rows) {
        children += Join({"<level file=\"", row.file, "\"/>"});
        ResourcesRoot::Write("Pack01/" + row.file, row.level);
    }
    // A child without a file: an empty name, counted 0, nothing read.
    children += "<level/> <item file=\"single.xml\"/>";
    // Written last because the levels element needs the children collected from all the rows.
    ResourcesRoot::Write("Pack01/Description.xml", Description("name=\"Meadow\"", Levels(children)));

    gPackList& packs = Scan();
    const gPackInfo* pack = packs.GetPack(0);
    ASSERT_NE(pack, nullptr);
    // The rows plus two: the level child without a file and the item child. This has to hold
    // before the loop, which relies on each row having its entry.
    ASSERT_EQ(pack->GetLevelCount(), static_cast<int32_t>(std::size(rows)) + 2);
    int32_t sum = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        const gPackInfo::LevelEntry* level = pack->GetLevel(static_cast<int32_t>(i));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->file, rows[i].file);
        EXPECT_EQ(level->specialCount, rows[i].specials);
        // The rows add up to 0 + 5 + 1 + 2 + 1 + 0 = 9. The item child names single.xml again and
        // adds 1, so the pack's maximum is 10.
        sum += rows[i].specials;
        // Each level document is given back once counted.
        EXPECT_EQ(repository_->Find("Pack01 " + rows[i].file)->GetReferenceCount(), 0);
    }
    // The first entry behind the rows is the child without a file. It keeps its place in the list,
    // so a level's index is its position among the children.
    const gPackInfo::LevelEntry* nameless = pack->GetLevel(static_cast<int32_t>(std::size(rows)));
    EXPECT_EQ(nameless->file, "");
    EXPECT_EQ(nameless->specialCount, 0);
    // Any element name is a level; the same file twice counts twice.
    EXPECT_EQ(pack->GetLevel(pack->GetLevelCount() - 1)->file, "single.xml");
    EXPECT_EQ(pack->GetLevel(pack->GetLevelCount() - 1)->specialCount, 1);
    EXPECT_EQ(pack->GetMaxScore(), sum + 1);
    EXPECT_EQ(pack->GetLevel(-1), nullptr);
    EXPECT_EQ(pack->GetLevel(pack->GetLevelCount()), nullptr);
    // The description, like the level files, may be held only while the scan reads it. The
    // repository keeps the entry, but nobody refers to it any more.
    EXPECT_EQ(repository_->Find("Pack01 Description.xml")->GetReferenceCount(), 0);
}

// The same pack is asked twice, first under the row's edition and then under one without entries,
// with no new scan between the two. Both scores therefore have to be kept when the description is
// read, and the choice made on each query.
TEST_F(PacksTest, ScoreToWinIsTheMobileScoreInAnInAppEdition)
{
    struct Row {
        const char* edition;
        const char* attributes;
        int32_t scoreToWin;
        int32_t withoutInApp;
    };
    const Row rows[] = {
        {"", "score_2_win=\"300\" score_2_win_mobile=\"250\"", 300, 300},
        {"<key>inapp</key><string>store</string>", "score_2_win=\"300\" score_2_win_mobile=\"250\"", 250, 300},
        // Also when the mobile score is absent.
        {"<key>inapp</key><string>store</string>", "score_2_win=\"300\"", 0, 300},
        {"<key>inapp</key><string></string>", "score_2_win=\"300\" score_2_win_mobile=\"250\"", 300, 300},
        {"<key>inapp</key><string>store</string>", "score_2_win_mobile=\"250\"", 250, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Join({row.edition, " / ", row.attributes}));
        ResourcesRoot::Clear();
        ResourcesRoot::Write("Pack01/Description.xml", Description(Join({"name=\"Meadow\" ", row.attributes})));
        // Selected before the scan, so the edition is already in force while the description is
        // read.
        SelectEdition(row.edition);
        gPackList& packs = Scan();
        ASSERT_NE(packs.GetPack(0), nullptr);
        EXPECT_EQ(packs.GetPack(0)->GetScoreToWin(), row.scoreToWin);
        // The edition is asked each time, not when the pack was read.
        SelectEdition("");
        EXPECT_EQ(packs.GetPack(0)->GetScoreToWin(), row.withoutInApp);
    }
}

// Follows the folders named in the resource lists from mounting to giving back: what is recorded,
// what is really mounted, and that the resources folder's own files stay untouched.
TEST_F(PacksTest, ResourceListFoldersAreMountedKeptAndGivenBack)
{
    // The resources folder's own files, mounted as the game mounts them.
    ResourcesRoot::Write("game.plist", "<plist/>");
    // The content is no picture on purpose: the test only needs the file to be known to the
    // repository, not to be decoded.
    ResourcesRoot::Write("art_meadow/bg_meadow.png", "not really a picture");
    ResourcesRoot::Write("Pack01/Description.xml",
                         Description("name=\"Meadow\"", "",
                                     "<folder value=\"art_meadow\"/><folder value=\"missing_folder\"/>"
                                     "<folder/><folder value=\"../outside\"/> <!-- kept in order -->"));
    ResourcesRoot::Write("Pack02/Description.xml",
                         Description("name=\"Dunes\"", "", "<folder value=\"art_meadow\"/>"));
    ResourcesRoot::Write("Pack02/level01.xml", Level({"1"}));

    // Built by hand instead of with Scan(), which would replace the repository and so lose the
    // mount of the resources folder made on the next line.
    packs_ = std::make_unique<gPackList>();
    ASSERT_EQ(repository_->Mount(""), 1);
    ASSERT_TRUE(packs_->ScanPacks());
    // The record has one entry for each folder element, over both packs and in file order: the
    // missing folder, the element without a value and the repeated name are all kept.
    const std::vector<std::string> expected = {"art_meadow", "missing_folder", "", "../outside", "art_meadow"};
    EXPECT_EQ(packs_->GetExtraFolders(), expected);
    EXPECT_NE(repository_->Find("art_meadow bg_meadow.png"), nullptr);
    EXPECT_NE(repository_->Find("Pack02 level01.xml"), nullptr);
    // Pack01, art_meadow and Pack02: nothing else was mounted.
    ASSERT_EQ(repository_->GetFolders().size(), 3u);
    // Place 1 lies between the two packs: a pack's extra folders are mounted right after the
    // pack's own and before the next pack. The second mention of art_meadow adds no further mount.
    EXPECT_EQ(repository_->GetFolders()[1]->name, "art_meadow");

    // Destroying the list is what gives the folders back; afterwards neither the packs' files nor
    // those of the extra folder can be found.
    packs_.reset();
    EXPECT_TRUE(repository_->GetFolders().empty());
    EXPECT_EQ(repository_->Find("art_meadow bg_meadow.png"), nullptr);
    EXPECT_EQ(repository_->Find("Pack01 Description.xml"), nullptr);
    // The entry without a value never touched the resources folder's own
    // files, neither when mounting nor when giving the folders back.
    const KEL::KCResourceEntry* own = repository_->Find("game.plist");
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->IsMarkedForRemoval());
}

// The same GUI is loaded twice, with and without a string table. Label 3 has a text that is a key
// of the table, label 4 one that is not and so has to stay unchanged in both rounds.
TEST_F(PacksTest, ThePackGuiIsLoadedAndItsTextsTranslated)
{
    const std::string gui = "<GUI><WLABEL ID=\"3\" FONT=\"f\" FONT_TEXTURE=\"t\" TEXT=\"pack_txt_meadow\"/>"
                            "<WLABEL ID=\"4\" FONT=\"f\" FONT_TEXTURE=\"t\" TEXT=\"not a key\"/></GUI>";
    ResourcesRoot::Write("Pack01/Description.xml", Description("name=\"Meadow\"", gui));
    // Each table row holds the key in its first cell and the shown text in its second.
    pugi::xml_document spreadsheet;
    ASSERT_TRUE(spreadsheet.load_string("<Workbook><Worksheet><Table><Row><Cell><Data>pack_txt_meadow</Data></Cell>"
                                        "<Cell><Data>Meadow walk</Data></Cell></Row></Table></Worksheet></Workbook>"));
    KEL::KCStringTable table;
    table.LoadSpreadsheet(&spreadsheet);

    struct Row {
        KEL::KCStringTable* table;
        const wchar_t* text;
    };
    for (const Row& row : {Row{&table, L"Meadow walk"}, Row{nullptr, L"pack_txt_meadow"}}) {
        // Set before the scan, so the table is in place when the GUI is read. The scan in each
        // round builds a new list, so the second round cannot see texts translated in the first.
        SetStringTable(row.table);
        gPackList& packs = Scan();
        KEL::KC_GUI_ROOT& root = packs.GetPack(0)->GetGui();
        // The cast gives null both when no element has the id and when it is not a label, so the
        // one check below covers both.
        auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(root.FindById(3));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), row.text);
        EXPECT_EQ(dynamic_cast<KEL::KC_GUI_WLABEL*>(root.FindById(4))->GetText(), L"not a key");
    }
}

TEST_F(PacksTest, TheCurrentPackAndLevel)
{
    // The first pack has three levels, so 0 to 2 are valid level indexes; the second has none.
    ResourcesRoot::Write("Pack01/Description.xml",
                         Description("name=\"Meadow\"", Levels("<level file=\"a.xml\"/><level file=\"b.xml\"/>"
                                                               "<level file=\"c.xml\"/>")));
    for (const char* file : {"a.xml", "b.xml", "c.xml"})
        ResourcesRoot::Write(Join({"Pack01/", file}), Level({"1"}));
    ResourcesRoot::Write("Pack02/Description.xml", Description("name=\"Dunes\""));
    gPackList& packs = Scan();

    packs.SetCurrentPackByIndex(1);
    EXPECT_EQ(packs.GetCurrentPackName(), "Dunes");
    EXPECT_EQ(packs.GetCurrentPackIndex(), 1);
    EXPECT_EQ(packs.GetCurrentPack(), packs.GetPack(1));
    // Indexes outside the list, here 2 and -1 with two packs, leave the selection as it was, so
    // Dunes stays current.
    packs.SetCurrentPackByIndex(2);
    packs.SetCurrentPackByIndex(-1);
    EXPECT_EQ(packs.GetCurrentPackName(), "Dunes");

    packs.SetCurrentPackName("Meadow");
    struct Row {
        int32_t level;
        const char* file;
    };
    // Unlike the pack index, the level index is stored without a check: -1 and 3 are read back as
    // set, and only looking up the level gives null.
    for (const Row& row : {Row{-1, nullptr}, Row{0, "a.xml"}, Row{2, "c.xml"}, Row{3, nullptr}}) {
        packs.SetCurrentLevelIndex(row.level);
        EXPECT_EQ(packs.GetCurrentLevelIndex(), row.level);
        const gPackInfo::LevelEntry* level = packs.GetCurrentLevel();
        if (row.file) {
            ASSERT_NE(level, nullptr) << row.level;
            EXPECT_EQ(level->file, row.file);
        } else {
            EXPECT_EQ(level, nullptr) << row.level;
        }
    }
    // The name is compared byte for byte.
    packs.SetCurrentLevelIndex(0);
    // Level 0 would be valid in Meadow, so the null level comes from the pack not being found. The
    // name itself is kept although no pack has it, unlike an index out of range, which is ignored.
    for (const char* name : {"meadow", "Meadow ", "Mead", ""}) {
        packs.SetCurrentPackName(name);
        EXPECT_EQ(packs.GetCurrentPack(), nullptr) << name;
        EXPECT_EQ(packs.GetCurrentPackIndex(), -1) << name;
        EXPECT_EQ(packs.GetCurrentLevel(), nullptr) << name;
        EXPECT_EQ(packs.GetCurrentPackName(), name);
    }
}

// The progress queries combine four things: current player, pack name, level index and the list
// for the player's difficulty. Each is changed in turn, and a missing one has to give null.
TEST_F(PacksTest, ProgressOfTheCurrentPackForTheCurrentPlayer)
{
    ResourcesRoot::Write("Pack01/Description.xml", Description("name=\"Meadow\""));
    gPackList& packs = Scan();
    packs.SetCurrentPackName("Meadow");
    packs.SetCurrentLevelIndex(1);
    EXPECT_EQ(packs.GetCurrentPackProgress(), nullptr);
    EXPECT_EQ(packs.GetCurrentLevelProgress(), nullptr);
    EXPECT_EQ(packs.GetPackProgress("Meadow", gPlayer_Solitaire::kEasyList), nullptr);

    gPlayer_Solitaire player;
    SetCurrentPlayer(&player);
    AddRecords(player, {{"Meadow", {{3}, {2, 1}}}}, gPlayer_Solitaire::kEasyList);
    // The comparisons below are between pointers: the pack list must hand out the player's own
    // record and not a copy.
    gPackProgress* record = player.FindPackProgress("Meadow", gPlayer_Solitaire::kEasyList);
    EXPECT_EQ(packs.GetCurrentPackProgress(), record);
    EXPECT_EQ(packs.GetCurrentLevelProgress(), record->GetLevel(1));
    EXPECT_EQ(packs.GetPackProgress("Meadow", gPlayer_Solitaire::kEasyList), record);
    EXPECT_EQ(packs.GetPackProgress("Meadow", gPlayer_Solitaire::kHardList), nullptr);
    // The record has two levels, 0 and 1, so index 2 finds no progress. The pack record itself is
    // still there.
    packs.SetCurrentLevelIndex(2);
    EXPECT_EQ(packs.GetCurrentLevelProgress(), nullptr);
    // The current difficulty's list: the hard one lacks the pack.
    packs.SetCurrentLevelIndex(0);
    // Difficulty 1 makes the hard list the current one. The Meadow record is in the easy list
    // only, so both queries turn null although pack and level are unchanged.
    player.SetDifficulty(1);
    EXPECT_EQ(packs.GetCurrentPackProgress(), nullptr);
    EXPECT_EQ(packs.GetCurrentLevelProgress(), nullptr);
    // A record of a name no pack has is still the player's.
    packs.SetCurrentPackName("Gone");
    AddRecords(player, {{"Gone", {{1}}}}, gPlayer_Solitaire::kHardList);
    EXPECT_EQ(packs.GetCurrentPackProgress(), player.FindPackProgress("Gone", gPlayer_Solitaire::kHardList));
}

// The remaining score is the pack's target less the sum of the player's level values, held between
// 0 and the int32_t maximum. A missing player, pack or record gives 0 as well, so 0 alone does not
// mean that the target was reached.
TEST_F(PacksTest, ScoreToWinLeft)
{
    ResourcesRoot::Write("Pack01/Description.xml", Description("name=\"Meadow\" score_2_win=\"300\""));
    ResourcesRoot::Write("Pack02/Description.xml", Description("name=\"Peak\" score_2_win=\"2147483647\""));
    gPackList& packs = Scan();
    struct Row {
        const char* what;
        std::vector<Record> records;
        const char* pack;
        int32_t left;
    };
    // Part of the way: 300 - (100 + 20) = 180. Passed: 300 - 450 is negative and becomes 0. A
    // fresh record sums to 0 and leaves all 300. The last row is 2147483647 + 5, too large for the
    // type, and becomes the maximum.
    const Row rows[] = {
        {"part of the way", {{"Meadow", {{100}, {20}}}}, "Meadow", 180},
        {"reached", {{"Meadow", {{300}}}}, "Meadow", 0},
        {"passed", {{"Meadow", {{450}}}}, "Meadow", 0},
        {"no record", {{"Peak", {{1}}}}, "Meadow", 0},
        {"no pack", {{"Nowhere", {{1}}}}, "Nowhere", 0},
        {"fresh record", {{"Meadow", {}}}, "Meadow", 300},
        // Values from a profile may be negative: the difference stays in
        // range.
        {"below nothing", {{"Peak", {{-5}}}}, "Peak", kMax},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gPlayer_Solitaire player;
        // Asked before the player is made current, so this also shows that the pointer was cleared
        // at the end of the previous round.
        EXPECT_EQ(packs.GetScoreToWinLeft(row.pack, gPlayer_Solitaire::kEasyList), 0) << "no player";
        SetCurrentPlayer(&player);
        AddRecords(player, row.records, gPlayer_Solitaire::kHardList);
        EXPECT_EQ(packs.GetScoreToWinLeft(row.pack, gPlayer_Solitaire::kHardList), row.left);
        EXPECT_EQ(packs.GetScoreToWinLeft(row.pack, gPlayer_Solitaire::kEasyList), 0) << "the other list";
        // The player lives for one round only, so the global pointer is cleared before it is
        // destroyed.
        SetCurrentPlayer(nullptr);
    }
}

// Won means that every pack of the list has a record whose sum is at least its target. One pack
// short or without a record is enough to make the answer false.
TEST_F(PacksTest, AllPacksAreWonWhenEveryRecordReachesItsScore)
{
    ResourcesRoot::Write("Pack01/Description.xml", Description("name=\"Meadow\" score_2_win=\"10\""));
    ResourcesRoot::Write("Pack02/Description.xml", Description("name=\"Dunes\" score_2_win=\"20\""));
    gPackList& packs = Scan();
    struct Row {
        const char* what;
        std::vector<Record> records;
        bool won;
    };
    // In the first row the records stand in the opposite order to the packs, and Meadow's 4 + 6
    // just meets its target of 10, so records are matched by name and equality is enough. In the
    // third, 19 misses Dunes' 20 by one.
    const Row rows[] = {
        {"both reached", {{"Dunes", {{20}}}, {"Meadow", {{4}, {6}}}}, true},
        {"both passed", {{"Meadow", {{11}}}, {"Dunes", {{25}}}}, true},
        {"one short", {{"Meadow", {{10}}}, {"Dunes", {{19}}}}, false},
        {"first short", {{"Meadow", {{9}}}, {"Dunes", {{20}}}}, false},
        {"one missing", {{"Meadow", {{10}}}}, false},
        {"none", {}, false},
    };
    EXPECT_FALSE(packs.AreAllPacksWon(gPlayer_Solitaire::kEasyList)) << "no player";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gPlayer_Solitaire player;
        SetCurrentPlayer(&player);
        AddRecords(player, row.records, gPlayer_Solitaire::kHardList);
        EXPECT_EQ(packs.AreAllPacksWon(gPlayer_Solitaire::kHardList), row.won);
        EXPECT_FALSE(packs.AreAllPacksWon(gPlayer_Solitaire::kEasyList));
        player.SetDifficulty(1);
        // kCurrentList is resolved through the player's difficulty. With difficulty 1 it is the
        // hard list, where the records are, so the answer matches the row again.
        EXPECT_EQ(packs.AreAllPacksWon(gPlayer_Solitaire::kCurrentList), row.won);
        SetCurrentPlayer(nullptr);
    }
}

TEST_F(PacksTest, PerfectPacksAreCountedOverThePackList)
{
    // Meadow's maximum is 3, Dunes' 0 (no special card).
    ResourcesRoot::Write("Pack01/Description.xml",
                         Description("name=\"Meadow\"", Levels("<level file=\"a.xml\"/><level file=\"b.xml\"/>")));
    ResourcesRoot::Write("Pack01/a.xml", Level({"1", "1", "0"}));
    ResourcesRoot::Write("Pack01/b.xml", Level({"0", "1"}));
    ResourcesRoot::Write("Pack02/Description.xml",
                         Description("name=\"Dunes\"", Levels("<level file=\"a.xml\"/><level/>")));
    ResourcesRoot::Write("Pack02/a.xml", Level({"0", nullptr}));
    gPackList& packs = Scan();
    // The table below rests on these two maximums, so the test stops here if the level files were
    // counted differently.
    ASSERT_EQ(packs.GetPack(0)->GetMaxScore(), 3);
    ASSERT_EQ(packs.GetPack(1)->GetMaxScore(), 0);

    struct Row {
        const char* what;
        std::vector<Record> records;
        int32_t perfect;
    };
    // A pack is perfect when its record's sum equals its maximum: Meadow's 2 + 1 is 3, and an
    // empty Dunes record has 0 of 0. A sum of 4 against 3 does not count, and Gone is skipped
    // because no pack has that name.
    const Row rows[] = {
        {"both perfect", {{"Meadow", {{2}, {1}}}, {"Dunes", {}}}, 2},
        {"one short", {{"Meadow", {{2}}}, {"Dunes", {}}}, 1},
        {"above the maximum is not equal", {{"Meadow", {{4}}}}, 0},
        {"a pack no list has", {{"Gone", {}}}, 0},
        {"none", {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The player is handed to the count directly and never made current, so the result cannot
        // depend on the global player.
        gPlayer_Solitaire player;
        AddRecords(player, row.records, gPlayer_Solitaire::kEasyList);
        SetPackList(nullptr);
        EXPECT_EQ(CountPerfectPacks(player, gPlayer_Solitaire::kEasyList), 0) << "no pack list";
        SetPackList(&packs);
        EXPECT_EQ(CountPerfectPacks(player, gPlayer_Solitaire::kEasyList), row.perfect);
        EXPECT_EQ(CountPerfectPacks(player, gPlayer_Solitaire::kHardList), 0);
    }
}

// A required file that is missing or does not parse ends the process with
// the repository's message, captioned with the file's key.
TEST_F(PacksTest, AMissingRequiredFileEndsTheProcess)
{
    struct Row {
        const char* what;
        Tree tree;
        const char* key;
    };
    const std::string oneLevel = Description("name=\"Meadow\"", Levels("<level file=\"level01.xml\"/>"));
    // In the second row the file lies one folder deeper, so Pack01 exists without a description.
    // In the fourth the name lacks its extension, so the folder is found but the description is
    // not, and the key names the second pack.
    const Row rows[] = {
        {"no description", {{"Pack01/level01.xml", Level({"1"})}}, "Pack01 Description.xml"},
        {"an empty pack folder", {{"Pack01/.keep/x", ""}}, "Pack01 Description.xml"},
        {"a description that does not parse", {{"Pack01/Description.xml", "<root><pack name=\"x\"></root>"}},
         "Pack01 Description.xml"},
        {"the second pack's description",
         {{"Pack01/Description.xml", Description("name=\"Meadow\"")}, {"Pack02/Description", "<root/>"}},
         "Pack02 Description.xml"},
        {"a listed level file", {{"Pack01/Description.xml", oneLevel}}, "Pack01 level01.xml"},
        {"a level that does not parse",
         {{"Pack01/Description.xml", oneLevel}, {"Pack01/level01.xml", "<level><card isSpecial=\"1\">"}},
         "Pack01 level01.xml"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ResourcesRoot::Clear();
        WriteTree(row.tree);
        const std::string key = row.key;
        std::string pattern;
        // The key becomes part of a regular expression, where a bare dot would match any
        // character, so each dot is escaped.
        for (char c : key)
            pattern += (c == '.') ? std::string("\\.") : std::string(1, c);
        // The statement runs in a child process, so the exit does not end the test run, and its
        // standard error is matched against the pattern. The key has to appear twice, as the
        // caption in brackets and in the message. The list is built inside the statement, so it
        // exists only in the child.
        EXPECT_EXIT(
            {
                gPackList packs;
                packs.ScanPacks();
            },
            ::testing::ExitedWithCode(255), Join({"^\\[", pattern, "\\] Ошибка загрузки \"", pattern, "\"\\.\n"}));
    }
}
