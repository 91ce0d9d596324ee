// The level buttons of a pack: what a click on a button does for the
// current player's progress (ignored, asked first, faded out and started),
// the answer to starting a pack over, which buttons a refresh enables and
// what they show, and the score rows' slashes.
#include "game/play/packs/LevelPages.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "game/play/packs/PackInfo.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using KelTest::Join;
using KelTest::ResourcesRoot;

namespace {

// Ten levels fill the 5 by 2 grid of PackElement() exactly, which is why the pack has a single
// page. The rows of expected outcomes below are written for this count.
constexpr int32_t kLevelCount = 10;

// What the pages asked of their host, in order: "confirm", "fade 3",
// "start 0".
class RecordingHost : public gILevelPagesHost {
public:
    // Only records the question and who asked it. No answer is given here, so a test decides when
    // to call AnswerStartFromBeginning(), and progress stays as it was until then.
    void ConfirmStartFromBeginning(gPages_Level& pages) override
    {
        calls.push_back("confirm");
        asked = &pages;
    }
    void FadeAndStartLevel(int32_t index) override { calls.push_back("fade " + std::to_string(index)); }
    void StartLevel(int32_t index) override { calls.push_back("start " + std::to_string(index)); }
    // A plain format that makes each input visible: a score of 3, the separator "/" and three
    // special cards give "3/3".
    std::wstring FormatLevelScore(const gLevelInfo& record, int32_t specialCount,
                                  const std::wstring& separator) const override
    {
        return std::to_wstring(record.GetScore()) + separator + std::to_wstring(specialCount);
    }

    // Kept in order of arrival, since a test may expect a question to be followed by a start.
    std::vector<std::string> calls;
    gPages_Level* asked = nullptr;
};

// A level button as the pack descriptions write it: the button, label 2
// for the number and label 3 for the score.
std::string LevelElement(int32_t n)
{
    // Only level 1 names a file, the one SetUp() writes. The other levels have no cards to count,
    // so their number of special cards is 0.
    const std::string file = n == 1 ? " file=\"level01.xml\"" : "";
    return Join({"<level", file, " size=\"96 96\" spaces=\"/\"><GUI>",
                 "<BUTTON5 ID=\"1\" TEXTURE=\"level_button.png\"><CONTEXT>",
                 "<WLABEL ID=\"2\" FONT=\"f.xml\" FONT_TEXTURE=\"f.png\" TEXT=\"x\"/>",
                 "<WLABEL ID=\"3\" FONT=\"f.xml\" FONT_TEXTURE=\"f.png\" TEXT=\"y\"/>",
                 "</CONTEXT></BUTTON5></GUI></level>"});
}

// The pack name must be the same as in GiveRecord(), because a player's record is found by that
// name.
std::string PackElement(bool showNumbers)
{
    std::string levels;
    for (int32_t n = 1; n <= kLevelCount; ++n)
        levels += LevelElement(n);
    return Join({"<pack name=\"pack01\" show_lvl_number=\"", showNumbers ? "1" : "0",
                 "\"><levels cols=\"5\" rows=\"2\" interval_x=\"20\" interval_y=\"20\">", levels,
                 "</levels></pack>"});
}

// Level 1 of the pack holds three special cards among four.
const char* const kLevelFile =
    "<level levelNumber=\"1\"><card id=\"0\" isSpecial=\"1\"/><card id=\"1\" isSpecial=\"1\"/>"
    "<card id=\"2\"/><card id=\"3\" isSpecial=\"1\"/></level>";

std::wstring LabelText(const KEL::KCPagesItem* item, int32_t id)
{
    auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(item->GetGui()->FindById(id));
    return label ? label->GetText() : L"<none>";
}

class LevelPagesTest : public ::testing::Test {
protected:
    // The level file is written before its folder is mounted, and the repository is made global
    // before a pack is built from it. The edition is an empty dictionary under the key "test", and
    // no string table is set.
    void SetUp() override
    {
        ResourcesRoot::Clear();
        ResourcesRoot::Write("Pack01/level01.xml", kLevelFile);
        repository_ = std::make_unique<KEL::KCResourceRepository>();
        KEL::gResourceRepository = repository_.get();
        repository_->Mount("Pack01");
        SetStringTable(nullptr);
        const std::string edition = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>test</key>"
                                    "<dict></dict></dict></plist>";
        ASSERT_TRUE(GetEditions().LoadFromMemory(edition.data(), edition.size(), "test"));
        SetCurrentPlayer(&player_);
    }
    // The pack is destroyed while the repository still exists, and the global pointer is cleared
    // before the repository goes, so nothing is left pointing at a dead object.
    void TearDown() override
    {
        SetCurrentPlayer(nullptr);
        pack_.reset();
        KEL::gResourceRepository = nullptr;
        repository_.reset();
    }

    // Each call destroys the pack of the call before, so page and item references obtained earlier
    // must not be used afterwards. The host is attached here; a test that needs none takes it away
    // again.
    gPages_Level& MakePack(bool showNumbers = false)
    {
        document_.load_string(PackElement(showNumbers).c_str());
        pack_ = std::make_unique<gPackInfo>(document_.child("pack"), 0, "Pack01");
        pack_->GetLevelPages().SetHost(&host_);
        return pack_->GetLevelPages();
    }

    // The player's record of the pack in the difficulty's list: levels 0
    // to open - 1 opened, each with the values given (missing: none), and
    // the last level finished.
    gPackProgress& GiveRecord(int32_t difficulty, int32_t open, int32_t lastLevel,
                              const std::vector<std::vector<int32_t>>& values = {})
    {
        // The difficulty comes first because kCurrentList then picks the list that the next two
        // calls work on: 0 is the easy list, 1 the hard one.
        player_.SetDifficulty(difficulty);
        player_.AddPack("pack01", gPlayer_Solitaire::kCurrentList);
        gPackProgress* record = player_.FindPackProgress("pack01", gPlayer_Solitaire::kCurrentList);
        // The loop starts at 1 because a newly added pack already has its first level open. With
        // open = 4 it adds three, which makes four records.
        for (int32_t i = 1; i < open; ++i)
            record->AddOpenLevel();
        // The values may not be more than the opened levels, since the record of each index is
        // used without a check.
        for (size_t i = 0; i < values.size(); ++i)
            record->GetLevel(static_cast<int32_t>(i))->SetProgress(values[i]);
        // The index counts from 0, and -1 stands for no level finished yet.
        record->SetLastLevel(lastLevel);
        return *record;
    }

    // Clicks every button in turn and notes the host's first call. Questions are left unanswered,
    // so no click changes the progress that the next one is judged by.
    std::vector<std::string> ClickEach(gPages_Level& pages)
    {
        std::vector<std::string> outcomes;
        for (KEL::KCPagesItem* item : pages.GetItems()) {
            host_.calls.clear();
            pages.OnItemClick(item);
            // The clicked item is remembered even if the click is then ignored.
            EXPECT_EQ(pages.GetClickedItem(), item);
            outcomes.push_back(host_.calls.empty() ? "-" : host_.calls.front());
            // A click may lead to one request at most; without this check a second one would go
            // unnoticed, as only the first is returned.
            EXPECT_LE(host_.calls.size(), 1u);
        }
        return outcomes;
    }

    // RestoreResources() is what brings the buttons up to date with the player's record, so the
    // states are read only after it.
    std::vector<bool> EnabledAfterRefresh(gPages_Level& pages)
    {
        pages.RestoreResources();
        std::vector<bool> enabled;
        for (KEL::KCPagesItem* item : pages.GetItems())
            enabled.push_back(item->GetGui()->GetTopObject()->IsEnabled());
        return enabled;
    }

    std::unique_ptr<KEL::KCResourceRepository> repository_;
    // Kept as a member because the pack is built from a node of this document, and a pugixml node
    // is only a handle into its document.
    pugi::xml_document document_;
    std::unique_ptr<gPackInfo> pack_;
    gPlayer_Solitaire player_;
    // Declared last and so destroyed first. The pages hold a pointer to it, which is one more
    // reason why TearDown() drops the pack early.
    RecordingHost host_;
};

} // namespace

TEST_F(LevelPagesTest, ThePackMakesOneNumberedButtonPerLevel)
{
    gPages_Level& pages = MakePack();
    ASSERT_EQ(pages.GetItems().size(), static_cast<size_t>(kLevelCount));
    EXPECT_EQ(pages.GetColumns(), 5);
    EXPECT_EQ(pages.GetRows(), 2);
    EXPECT_EQ(pages.GetPageCount(), 1);
    EXPECT_EQ(&pages.GetPack(), pack_.get());
    for (int32_t i = 0; i < kLevelCount; ++i) {
        auto* item = dynamic_cast<gLevel_Item*>(pages.GetItems()[static_cast<size_t>(i)]);
        ASSERT_NE(item, nullptr);
        // Ids count from 0 while the shown numbers count from 1, so the button with id 0 reads
        // "1".
        EXPECT_EQ(item->id, i);
        EXPECT_EQ(item->GetNumberText(), std::to_wstring(i + 1));
        EXPECT_EQ(item->GetSpaces(), L"/");
        EXPECT_EQ(item->GetSize().x, 96);
        EXPECT_FALSE(item->GetShowNumber());
        EXPECT_EQ(LabelText(item, 2), std::to_wstring(i + 1));
        // Scores stay blank until the first refresh, even though the number is already in place.
        EXPECT_EQ(LabelText(item, 3), L"");
    }
    // This builds a second pack and ends the life of the first, so it has to come after the checks
    // on pages.
    EXPECT_TRUE(dynamic_cast<gLevel_Item*>(MakePack(true).GetItems()[0])->GetShowNumber());
}

TEST_F(LevelPagesTest, ClickRulesByModeAndProgress)
{
    struct Row {
        const char* what;
        int32_t difficulty;
        int32_t open;
        int32_t lastLevel;
        std::vector<std::string> outcomes; // per button, "-" for nothing
    };
    // In hard mode the next level is the last one plus 1, and it must be open too: with last level
    // 2, level 3 starts if five levels are open (0 to 4) but not if three are (0 to 2). Level 0
    // asks only once level 1 has a record, as there is then progress to lose.
    const Row rows[] = {
        {"easy: every level with a record fades out and starts", 0, 3, 1,
         {"fade 0", "fade 1", "fade 2", "-", "-", "-", "-", "-", "-", "-"}},
        {"hard, last level 2: level 0 asks first, level 3 starts, the rest is ignored", 1, 5, 2,
         {"confirm", "-", "-", "fade 3", "-", "-", "-", "-", "-", "-"}},
        {"hard, only level 0 open: it starts without asking", 1, 1, -1,
         {"fade 0", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        {"hard, last level 2 but level 3 not yet open: only level 0 asks", 1, 3, 2,
         {"confirm", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both lists are emptied so that a row starts without the record of the row before it,
        // whose opened levels would otherwise count as well.
        player_.GetEasyList().clear();
        player_.GetHardList().clear();
        GiveRecord(row.difficulty, row.open, row.lastLevel);
        gPages_Level& pages = MakePack();
        EXPECT_EQ(ClickEach(pages), row.outcomes);
    }
}

TEST_F(LevelPagesTest, WithoutPlayerRecordOrHostAClickChangesNothing)
{
    gPages_Level& pages = MakePack();
    SetCurrentPlayer(nullptr);
    EXPECT_EQ(ClickEach(pages), std::vector<std::string>(kLevelCount, "-"));

    SetCurrentPlayer(&player_);
    EXPECT_EQ(ClickEach(pages), std::vector<std::string>(kLevelCount, "-")) << "no record of the pack";

    GiveRecord(0, 2, 0);
    // The record went into the easy list; switching to hard makes the other, empty list the
    // current one.
    player_.SetDifficulty(1);
    EXPECT_EQ(ClickEach(pages), std::vector<std::string>(kLevelCount, "-")) << "a record only in the easy list";

    player_.SetDifficulty(0);
    pages.SetHost(nullptr);
    // With no host there is nobody to record a call, so this mainly shows that the click gets
    // through without one.
    pages.OnItemClick(pages.GetItems()[0]);
    EXPECT_TRUE(host_.calls.empty());
    // A null item is accepted and replaces the button remembered from the click just before.
    pages.OnItemClick(nullptr);
    EXPECT_EQ(pages.GetClickedItem(), nullptr);
}

TEST_F(LevelPagesTest, StartingFromTheBeginningResetsThePackToOneOpenLevel)
{
    // Four open levels and a finished level 2 make this a pack whose level 0 has to ask first. The
    // reference is used again after the reset, so the reset must change this record in place and
    // not put a new one in the list.
    gPackProgress& record = GiveRecord(1, 4, 2, {{5}, {6}, {7}});
    gPages_Level& pages = MakePack();
    pages.OnItemClick(pages.GetItems()[0]);
    ASSERT_EQ(host_.calls, (std::vector<std::string>{"confirm"}));
    ASSERT_EQ(host_.asked, &pages);

    pages.AnswerStartFromBeginning(false);
    // A refusal leads to no further call and leaves all four level records alone.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"confirm"}));
    EXPECT_EQ(record.GetLevelCount(), 4u);

    pages.AnswerStartFromBeginning(true);
    // After the question the level starts directly, without the fade that an ordinary click asks
    // for.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"confirm", "start 0"}));
    ASSERT_EQ(record.GetLevelCount(), 1u);
    // The value 5 given above is gone: the one remaining level is fresh, not merely the old first
    // record kept.
    EXPECT_TRUE(record.GetLevel(0)->GetProgress().empty());
    EXPECT_EQ(record.GetName(), "pack01");

    // Level 1 has no record any more: level 0 starts without asking.
    host_.calls.clear();
    pages.OnItemClick(pages.GetItems()[0]);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"fade 0"}));
}

TEST_F(LevelPagesTest, RefreshEnablesOnlyPlayableLevels)
{
    struct Row {
        const char* what;
        int32_t difficulty;
        int32_t open;
        int32_t lastLevel;
        std::vector<bool> enabled;
    };
    // The second row shows the difference between open and playable: levels 0 to 4 are open, but
    // with last level 2 only 0 and 3 can be clicked. Before anything is finished, hard mode
    // enables the opened levels just as easy mode does.
    const Row rows[] = {
        {"easy: the opened levels", 0, 5, 2, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"hard, last level 2: only 0 and 3", 1, 5, 2, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"hard, nothing finished: the opened levels", 1, 2, -1, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        player_.GetEasyList().clear();
        player_.GetHardList().clear();
        GiveRecord(row.difficulty, row.open, row.lastLevel);
        gPages_Level& pages = MakePack();
        EXPECT_EQ(EnabledAfterRefresh(pages), row.enabled);
    }

    // Without a record of the pack every button stays open.
    player_.GetHardList().clear();
    EXPECT_EQ(EnabledAfterRefresh(MakePack()), std::vector<bool>(kLevelCount, true));
}

TEST_F(LevelPagesTest, RefreshShowsScoresAndNumbersOfOpenLevels)
{
    // Level 0 gets the values 2 and 1, which add up to a score of 3. Level 1 is open without
    // values, and level 2 is still closed.
    GiveRecord(0, 2, 0, {{2, 1}});
    gPages_Level& pages = MakePack();
    pages.RestoreResources();
    const auto& items = pages.GetItems();
    // The host formats the record against the level's three special cards.
    EXPECT_EQ(LabelText(items[0], 3), L"3/3");
    EXPECT_EQ(LabelText(items[0], 2), L"1");
    // Nothing is scored yet and this level has no file, so both halves are 0. An open level shows
    // its score even then; a closed one shows none.
    EXPECT_EQ(LabelText(items[1], 3), L"0/0");
    EXPECT_EQ(LabelText(items[1], 2), L"2");
    EXPECT_EQ(LabelText(items[2], 3), L"");
    EXPECT_EQ(LabelText(items[2], 2), L"") << "a closed level hides its number";
    EXPECT_FALSE(dynamic_cast<gLevel_Item*>(items[2])->IsOpen());

    // The first pack, with its items, is gone from here on.
    gPages_Level& numbered = MakePack(true);
    numbered.RestoreResources();
    EXPECT_EQ(LabelText(numbered.GetItems()[2], 2), L"3") << "show_lvl_number keeps every number";

    // Without a host the scores are empty.
    numbered.SetHost(nullptr);
    // The labels still hold the scores of the refresh before, so a second refresh is needed to see
    // them emptied.
    numbered.RestoreResources();
    EXPECT_EQ(LabelText(numbered.GetItems()[0], 3), L"");
}

TEST(ScoreRows, SlashesAtOddPositionsBecomeBlanks)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* shown;
    };
    // Positions count from 0, and a slash that ends the text is kept even at an odd position. In
    // "7/3/" the slash at 1 becomes a blank while the one at 3 is last and stays; in "10/10" it
    // sits at 2, which is even, and stays as well.
    const Row rows[] = {
        {L"7/3", L"7 3"}, {L"7//", L"7 /"}, {L"5", L"5"},       {L"", L""},
        {L"/", L"/"},     {L"X/", L"X/"},   {L"7/10", L"7 10"}, {L"10/10", L"10/10"},
        {L"7/3/", L"7 3/"}, {L"1/2/3", L"1 2 3"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BlankFrameSlashes(row.text), row.shown) << "row " << (&row - rows);
}
