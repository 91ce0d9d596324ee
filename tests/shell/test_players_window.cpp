// The players window in the headless game: the profile list through
// create, duplicate, over-long names, a full list, deleting the current
// profile and selecting with no row; after each step players.xml holds
// exactly the list, written whole (no temporary file left, the previous
// file kept as players.xml.bak).
#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/controls/ListBox.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/windows/StockWindows.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/players/PlayerList.h"
#include "game/shell/profiles/PlayersWindow.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GameDriverInput.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using KelTest::GameDriver;

KEL_TEST_GAME_ROOT();

namespace {

constexpr int32_t kListBox = 4;
constexpr int32_t kCreate = 5;
constexpr int32_t kDelete = 6;
constexpr int32_t kSelect = 8;
constexpr int32_t kEntryOk = 3;
constexpr int32_t kEntryCancel = 4;
constexpr int32_t kNameTaken = 58;
constexpr int32_t kConfirmYes = 3;

NR_WINDOW_PLAYERS* Players(GameDriver& game)
{
    return dynamic_cast<NR_WINDOW_PLAYERS*>(game.Find("player_list"));
}

std::vector<std::wstring> ListRows(GameDriver& game)
{
    std::vector<std::wstring> rows;
    KEL::KC_GUI_LISTBOX* list = Players(game)->GetListBox();
    for (size_t i = 0; i < list->GetRowCount(); ++i)
        rows.push_back(list->GetRowText(static_cast<int32_t>(i)));
    return rows;
}

std::wstring SelectedRow(GameDriver& game)
{
    const std::wstring* text = Players(game)->GetListBox()->GetSelectedText();
    return text ? *text : L"<none>";
}

std::wstring CurrentName()
{
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    return player ? player->GetName() : L"<none>";
}

// players.xml read back by a list of its own: the names in order and the
// current one; no temporary file beside it.
::testing::AssertionResult FileHolds(const std::vector<std::wstring>& names, const std::wstring& current)
{
    const std::filesystem::path folder = GameDriver::PlayersFile().parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "players.xml" && name != "players.xml.bak" && name != "game.plist" && name != "game.plist.bak")
            return ::testing::AssertionFailure() << "stray file " << name;
    }
    if (!std::filesystem::exists(folder / "players.xml.bak"))
        return ::testing::AssertionFailure() << "no players.xml.bak";
    KEL::KCPlayerList read;
    if (read.Load(folder.string() + "/") != KEL::KCPlayerList::LoadResult::kLoaded)
        return ::testing::AssertionFailure() << "players.xml does not read";
    if (read.GetNames() != names)
        return ::testing::AssertionFailure() << "names differ: " << read.GetNames().size() << " in the file";
    const KEL::KCPlayer* readCurrent = read.GetCurrentPlayer();
    const std::wstring readName = readCurrent ? readCurrent->GetName() : L"<none>";
    if (readName != current)
        return ::testing::AssertionFailure() << "current " << KEL::WideToUtf8(readName);
    return ::testing::AssertionSuccess();
}

class PlayersWindowTest : public ::testing::Test {
protected:
    // The pointer leaves first, so a button under a window that just
    // closed sees it come in.
    ::testing::AssertionResult Click(const std::string& window, int32_t id)
    {
        game_.MoveTo(1, 1);
        return game_.Click(window, id);
    }
    void SetUp() override
    {
        ASSERT_TRUE(game_.Started());
        game_.Windows().ShowWindow("player_list", false);
        ASSERT_TRUE(game_.WaitShown("player_list"));
        ASSERT_NE(Players(game_), nullptr);
    }

    // Create through the name entry: type the name, then OK.
    void Create(const std::wstring& name)
    {
        ASSERT_TRUE(Click("player_list", kCreate));
        ASSERT_TRUE(game_.WaitShown("player_enter_name"));
        KelTest::TypeText(game_, name);
        ASSERT_TRUE(Click("player_enter_name", kEntryOk));
        ASSERT_TRUE(game_.WaitClosed("player_enter_name"));
    }
    void DeleteSelected()
    {
        ASSERT_TRUE(Click("player_list", kDelete));
        ASSERT_TRUE(game_.WaitShown("player_confirm_delete"));
        ASSERT_TRUE(Click("player_confirm_delete", kConfirmYes));
        ASSERT_TRUE(game_.WaitClosed("player_confirm_delete"));
    }
    int32_t ButtonState(int32_t id)
    {
        auto* button = dynamic_cast<KEL::KC_GUI_BUTTON5*>(game_.Find("player_list")->GetGui()->FindById(id));
        return button ? button->GetState() : -1;
    }

    GameDriver game_;
};

TEST_F(PlayersWindowTest, ProfilesThroughTheWindowAndTheFileFollowsEachStep)
{
    // The edition makes "player" at the first start.
    EXPECT_EQ(ListRows(game_), (std::vector<std::wstring>{L"player"}));
    EXPECT_EQ(SelectedRow(game_), L"player");

    // Deleting the current profile lets it go everywhere before it is
    // deleted: no current player, the tutorial holds none.
    DeleteSelected();
    EXPECT_EQ(GetPlayerList()->GetCount(), 0u);
    EXPECT_EQ(CurrentName(), L"<none>");
    EXPECT_EQ(GetTutorial()->GetPlayer(), nullptr);
    EXPECT_EQ(ListRows(game_), std::vector<std::wstring>{});
    EXPECT_EQ(ButtonState(kDelete), KEL::KC_GUI_BUTTON5::kDisabled);
    EXPECT_NE(ButtonState(kCreate), KEL::KC_GUI_BUTTON5::kDisabled);
    EXPECT_TRUE(FileHolds({}, L"<none>"));

    // The first profile on an empty list is selected, not only made
    // current by the list: its faces are loaded and the tutorial has it.
    Create(L"Zoë");
    EXPECT_EQ(CurrentName(), L"Zoë");
    ASSERT_NE(GetCurrentPlayer(), nullptr);
    EXPECT_EQ(GetTutorial()->GetPlayer(), GetCurrentPlayer());
    EXPECT_EQ(SelectedRow(game_), L"Zoë");
    EXPECT_TRUE(FileHolds({L"Zoë"}, L"Zoë"));

    // A second profile is listed and its row selected; the current player
    // stays.
    Create(L"Bob");
    EXPECT_EQ(ListRows(game_), (std::vector<std::wstring>{L"Zoë", L"Bob"}));
    EXPECT_EQ(SelectedRow(game_), L"Bob");
    EXPECT_EQ(CurrentName(), L"Zoë");
    EXPECT_TRUE(FileHolds({L"Zoë", L"Bob"}, L"Zoë"));

    // A name that exists shows control 58 and cannot be confirmed.
    ASSERT_TRUE(Click("player_list", kCreate));
    ASSERT_TRUE(game_.WaitShown("player_enter_name"));
    auto* entry = dynamic_cast<KEL::KCWindow_Editbox*>(game_.Find("player_enter_name"));
    ASSERT_NE(entry, nullptr);
    KEL::KC_GUI_OBJECT* taken = entry->GetGui()->FindById(kNameTaken);
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(taken->IsVisible());
    KelTest::TypeText(game_, L"Bob");
    EXPECT_TRUE(taken->IsVisible());
    ASSERT_TRUE(Click("player_enter_name", kEntryOk));
    game_.Passes(5);
    EXPECT_TRUE(game_.IsShown("player_enter_name"));
    EXPECT_EQ(GetPlayerList()->GetCount(), 2u);
    // A 21st character is not typed.
    KelTest::TypeText(game_, L"xxxxxxxxxxxxxxxxxxxxxx");
    EXPECT_EQ(entry->GetText().size(), 20u);
    ASSERT_TRUE(Click("player_enter_name", kEntryCancel));
    ASSERT_TRUE(game_.WaitClosed("player_enter_name"));
    EXPECT_EQ(GetPlayerList()->GetCount(), 2u);

    // The list holds eight rows: the create button shows disabled.
    for (const wchar_t* name : {L"c", L"d", L"e", L"f", L"g"})
        Create(name);
    EXPECT_NE(ButtonState(kCreate), KEL::KC_GUI_BUTTON5::kDisabled);
    Create(L"h");
    EXPECT_EQ(ListRows(game_).size(), 8u);
    EXPECT_EQ(ButtonState(kCreate), KEL::KC_GUI_BUTTON5::kDisabled);
    EXPECT_TRUE(FileHolds({L"Zoë", L"Bob", L"c", L"d", L"e", L"f", L"g", L"h"}, L"Zoë"));

    // Deleting a profile that is not current keeps the current one; the
    // create button is usable again.
    DeleteSelected();
    EXPECT_EQ(CurrentName(), L"Zoë");
    EXPECT_EQ(SelectedRow(game_), L"Zoë");
    EXPECT_NE(ButtonState(kCreate), KEL::KC_GUI_BUTTON5::kDisabled);
    EXPECT_TRUE(FileHolds({L"Zoë", L"Bob", L"c", L"d", L"e", L"f", L"g"}, L"Zoë"));

    // Select with no row: the window closes and no player is current.
    Players(game_)->GetListBox()->SetSelection(-1);
    ASSERT_TRUE(Click("player_list", kSelect));
    ASSERT_TRUE(game_.WaitClosed("player_list"));
    EXPECT_EQ(CurrentName(), L"<none>");
    EXPECT_TRUE(game_.WaitShown("title"));
}

TEST_F(PlayersWindowTest, SelectMakesTheChosenRowCurrent)
{
    Create(L"Bob");
    EXPECT_EQ(CurrentName(), L"player");
    ASSERT_TRUE(Click("player_list", kSelect));
    ASSERT_TRUE(game_.WaitClosed("player_list"));
    EXPECT_EQ(CurrentName(), L"Bob");
    EXPECT_EQ(GetTutorial()->GetPlayer(), GetCurrentPlayer());
    EXPECT_TRUE(FileHolds({L"player", L"Bob"}, L"Bob"));
}

TEST_F(PlayersWindowTest, TheListAndTheDeleteQuestionLookAsCommitted)
{
    Create(L"Zoë");
    Players(game_)->GetListBox()->SelectRowByText(L"Zoë");
    game_.Passes(2);
    EXPECT_TRUE(KelTest::MatchesGolden(game_.CaptureFrame(), "tests/shell/golden/players_list.png"));
    ASSERT_TRUE(Click("player_list", kDelete));
    ASSERT_TRUE(game_.WaitShown("player_confirm_delete"));
    auto* confirm = dynamic_cast<KEL::KCWindow_Confirm*>(game_.Find("player_confirm_delete"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->GetMessageLabel(), nullptr);
    EXPECT_EQ(KEL::WideToUtf8(confirm->GetMessageLabel()->GetText()), "Delete Zoë?");
    EXPECT_TRUE(KelTest::MatchesGolden(game_.CaptureFrame(), "tests/shell/golden/players_confirm_delete.png"));
}

} // namespace
