// The list of player profiles: adding, finding, removing and the current
// profile (also the game-wide player it may be), and players.xml written
// and read back.
#include "game/shell/players/PlayerList.h"
#include "engine/foundation/core/TextUtils.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

using KEL::KCPlayer;
using KEL::KCPlayerList;

namespace {

// The profile comes from plain new, so someone must own it. A list that accepts it in AddPlayer
// takes it over; when AddPlayer returns false the test still has to delete it.
gPlayer_Solitaire* Profile(const std::wstring& name)
{
    auto* profile = new gPlayer_Solitaire;
    profile->SetName(name);
    return profile;
}

// The trailing slash matters: the path Save returns is compared with this string followed directly
// by "players.xml".
std::string Folder(const KelTest::TempDir& dir)
{
    return dir.Path().string() + "/";
}

// Gives null for a null player or one of another kind, which the loading tests use to check what
// kind of profile Load created.
gPlayer_Solitaire* Solitaire(KCPlayer* player)
{
    return dynamic_cast<gPlayer_Solitaire*>(player);
}

} // namespace

TEST(PlayerList, TheFirstProfileAddedIsCurrentAndNamesAreUnique)
{
    KCPlayerList list;
    // Nothing is current until a first profile is added.
    EXPECT_EQ(list.GetCurrentPlayer(), nullptr);
    gPlayer_Solitaire* anna = Profile(L"Anna");
    EXPECT_TRUE(list.AddPlayer(anna));
    EXPECT_EQ(list.GetCurrentPlayer(), anna);
    EXPECT_TRUE(list.AddPlayer(Profile(L"Bo")));
    EXPECT_EQ(list.GetCurrentPlayer(), anna);
    // A different object with a name already taken: uniqueness goes by name, not by pointer.
    gPlayer_Solitaire* twin = Profile(L"Anna");
    EXPECT_FALSE(list.AddPlayer(twin)); // the caller keeps it
    delete twin;
    EXPECT_FALSE(list.AddPlayer(nullptr));
    // Neither the refused twin nor the null left an entry behind.
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetNames(), (std::vector<std::wstring>{L"Anna", L"Bo"}));
    EXPECT_EQ(list.FindPlayer(L"Bo"), list.GetPlayers()[1]);
    // Lookup is case-sensitive, so "bo" does not find "Bo".
    EXPECT_EQ(list.FindPlayer(L"bo"), nullptr);
}

TEST(PlayerList, SettingTheCurrentProfile)
{
    KCPlayerList list;
    list.AddPlayer(Profile(L"Anna"));
    KCPlayer* bo = Profile(L"Bo");
    list.AddPlayer(bo);
    EXPECT_TRUE(list.SetCurrentPlayerByName(L"Bo"));
    EXPECT_EQ(list.GetCurrentPlayer(), bo);
    // An unknown name is refused and the earlier choice stands, rather than falling back to none
    // or to the first profile.
    EXPECT_FALSE(list.SetCurrentPlayerByName(L"Cy"));
    EXPECT_EQ(list.GetCurrentPlayer(), bo);
    // A copy is found by its name: the list's own profile becomes current.
    gPlayer_Solitaire copy(*Solitaire(list.GetPlayers()[0]));
    // The copy lives on this test's stack, so its address is not in the list. If the list kept the
    // pointer it was given, the next check would fail and the pointer would dangle after the test.
    EXPECT_TRUE(list.SetCurrentPlayer(&copy));
    EXPECT_EQ(list.GetCurrentPlayer(), list.GetPlayers()[0]);
    // None clears it, as the players window asks when it closes.
    EXPECT_TRUE(list.SetCurrentPlayer(nullptr));
    EXPECT_EQ(list.GetCurrentPlayer(), nullptr);
}

TEST(PlayerList, ClearingOrRemovingTheGameWidePlayerForgetsIt)
{
    KCPlayerList list;
    gPlayer_Solitaire* anna = Profile(L"Anna");
    gPlayer_Solitaire* bo = Profile(L"Bo");
    list.AddPlayer(anna);
    list.AddPlayer(bo);

    // Anna, added first, is already the list's current profile, so both pointers now name one
    // object and clearing the list's has to clear the game's as well.
    SetCurrentPlayer(anna);
    EXPECT_TRUE(list.SetCurrentPlayer(nullptr));
    EXPECT_EQ(GetCurrentPlayer(), nullptr);

    // Switching the list's current profile leaves the game's player alone:
    // only the game's own selection sets it.
    SetCurrentPlayer(anna);
    list.SetCurrentPlayerByName(L"Bo");
    EXPECT_EQ(GetCurrentPlayer(), anna);

    // Removing the current profile: no current one, and the game-wide
    // player does not point at the freed profile (ASan would see it).
    SetCurrentPlayer(bo);
    // Anna is still in the list, yet she is not promoted: removing the current profile leaves
    // none.
    EXPECT_TRUE(list.RemovePlayer(L"Bo"));
    EXPECT_EQ(list.GetCurrentPlayer(), nullptr);
    EXPECT_EQ(GetCurrentPlayer(), nullptr);
    EXPECT_FALSE(list.RemovePlayer(L"Bo"));

    // Also a profile that is not the list's current one.
    SetCurrentPlayer(anna);
    // The list has no current profile by now, so the game-wide player can only be cleared by
    // comparing it with the profile being removed.
    EXPECT_TRUE(list.RemovePlayer(L"Anna"));
    EXPECT_EQ(GetCurrentPlayer(), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(PlayerList, RemovingAnotherProfileKeepsTheCurrentOne)
{
    KCPlayerList list;
    gPlayer_Solitaire* anna = Profile(L"Anna");
    list.AddPlayer(anna);
    list.AddPlayer(Profile(L"Bo"));
    SetCurrentPlayer(anna);
    EXPECT_TRUE(list.RemovePlayer(L"Bo"));
    EXPECT_EQ(list.GetCurrentPlayer(), anna);
    EXPECT_EQ(GetCurrentPlayer(), anna);
    // The game-wide player outlives this test, so it is reset while Anna still exists.
    SetCurrentPlayer(nullptr);
}

TEST(PlayerList, DeletingTheListForgetsTheGameWidePlayer)
{
    // Made on the heap so that its destructor runs before the check below.
    auto* list = new KCPlayerList;
    gPlayer_Solitaire* anna = Profile(L"Anna");
    list->AddPlayer(anna);
    SetCurrentPlayer(anna);
    delete list;
    EXPECT_EQ(GetCurrentPlayer(), nullptr);
}

TEST(PlayerList, TheWrittenFile)
{
    KelTest::TempDir dir;
    KCPlayerList list;
    list.AddPlayer(Profile(L"Anna"));
    list.AddPlayer(Profile(L"Bo"));
    list.SetCurrentPlayerByName(L"Bo");
    const std::string path = list.Save(Folder(dir));
    ASSERT_EQ(path, Folder(dir) + "players.xml");
    const std::string bytes = KelTest::ReadFile(path);
    // The file opens with the three bytes of the UTF-8 byte-order mark; the 22 characters of the
    // declaration and its line break follow at offset 3.
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(3, 22), "<?xml version=\"1.0\"?>\n");
    // One literal search fixes the attribute order, the tab indentation and the values of an
    // untouched profile. It also shows Bo as current although Anna comes first.
    EXPECT_NE(bytes.find("\n<Players current=\"Bo\">\n\t<player name=\"Anna\" sound_volume=\"50\" "
                         "music_volume=\"50\" passed_tutorial=\"false\" game_cursor=\"true\" difficulty=\"0\">\n"
                         "\t\t<playeritems />\n\t\t<plist version=\"1.0\">\n\t\t\t<dict>\n"),
              std::string::npos)
        << bytes;
    // Pack lists with nothing in them are still written, as empty elements.
    EXPECT_NE(bytes.find("\t\t<packs>\n\t\t\t<packs_easy />\n\t\t\t<packs_hard />\n\t\t</packs>\n\t</player>\n"),
              std::string::npos)
        << bytes;
}

TEST(PlayerList, SavingWithoutACurrentProfileWritesAnEmptyName)
{
    KCPlayerList list;
    list.AddPlayer(Profile(L"Anna"));
    list.SetCurrentPlayer(nullptr);
    pugi::xml_document document;
    list.SaveToXml(document);
    // pugixml returns an empty string for a missing attribute too, so its presence is checked
    // before its value.
    ASSERT_TRUE(document.child("Players").attribute("current"));
    EXPECT_STREQ(document.child("Players").attribute("current").value(), "");
}

TEST(PlayerList, XmlRoundTripOfEveryKindOfContent)
{
    // Names are stored in an attribute. These cover accents, Cyrillic, Japanese, a character
    // beyond 16 bits, XML's special characters, and a tab, which would be read back as a space
    // unless written as a character reference.
    const std::wstring names[] = {L"Zoë", L"Ёлка", L"山田太郎", L"🂡 Ace", L"a&b<\"c\">", L"tab\there"};
    KCPlayerList list;
    int32_t n = 0;
    for (const std::wstring& name : names) {
        gPlayer_Solitaire* profile = Profile(name);
        // For n from 0 to 5 this gives 0 to 1.25, and the music 100 down to 95. Values above 1
        // must therefore come back unclamped, and multiples of 0.25 are exact in binary, so plain
        // equality works.
        profile->SetSoundVolume(0.25f * static_cast<float>(n));
        profile->SetMusicVolume(100.0f - static_cast<float>(n));
        profile->SetPassedTutorial(n % 2 == 0);
        // Together with the tutorial flag this yields all four combinations: n = 0 both on, 1 both
        // off, 2 only the tutorial, 3 only the cursor.
        profile->SetGameCursor(n % 3 == 0);
        profile->SetItemCount("undo", n);
        // A non-ASCII key with a count of zero or less.
        profile->SetItemCount("шоп", -n);
        profile->SetCounter("player_money", 1000 * n);
        profile->SetDifficulty(n % 2);
        profile->AddPack("Pack0" + std::to_string(n), gPlayer_Solitaire::kEasyList);
        // Each profile gets its own pair, for instance {3, 7} in "Pack03", so mixed-up profiles
        // would show.
        profile->FindLevelProgress("Pack0" + std::to_string(n), 0, 0)->SetProgress({n, 10 - n});
        profile->AddPack("Hard", gPlayer_Solitaire::kHardList);
        profile->SetLastLevel("Hard", n);
        list.AddPlayer(profile);
        ++n;
    }
    // The third name, so falling back to the first profile would not pass.
    list.SetCurrentPlayerByName(L"山田太郎");
    KelTest::TempDir dir;
    ASSERT_FALSE(list.Save(Folder(dir)).empty());

    KCPlayerList back;
    EXPECT_EQ(back.Load(Folder(dir)), KCPlayerList::LoadResult::kLoaded);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(back.GetNames(), list.GetNames());
    ASSERT_NE(back.GetCurrentPlayer(), nullptr);
    EXPECT_EQ(back.GetCurrentPlayer()->GetName(), L"山田太郎");
    for (size_t i = 0; i < list.GetCount(); ++i) {
        gPlayer_Solitaire* a = Solitaire(list.GetPlayers()[i]);
        gPlayer_Solitaire* b = Solitaire(back.GetPlayers()[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->GetSoundVolume(), b->GetSoundVolume()) << i;
        EXPECT_EQ(a->GetMusicVolume(), b->GetMusicVolume()) << i;
        EXPECT_EQ(a->GetPassedTutorial(), b->GetPassedTutorial()) << i;
        EXPECT_EQ(a->GetGameCursor(), b->GetGameCursor()) << i;
        EXPECT_EQ(a->GetItems(), b->GetItems()) << i;
        EXPECT_EQ(a->GetCounters().GetInt("player_money"), b->GetCounters().GetInt("player_money")) << i;
        // Not set above, so the 2 is a value the profile has without this test's help.
        EXPECT_EQ(b->GetCounters().GetInt("player_slots_amount"), 2) << i;
        EXPECT_EQ(a->GetDifficulty(), b->GetDifficulty()) << i;
        // Compares addresses: the current list must be the profile's own easy list at difficulty 0
        // and its hard list at 1.
        EXPECT_EQ(&b->GetCurrentList(), a->GetDifficulty() == 0 ? &b->GetEasyList() : &b->GetHardList()) << i;
        ASSERT_EQ(b->GetEasyList().size(), 1u) << i;
        EXPECT_EQ(b->GetEasyList()[0].GetName(), a->GetEasyList()[0].GetName()) << i;
        EXPECT_EQ(b->GetEasyList()[0].GetLevel(0)->GetProgress(), a->GetEasyList()[0].GetLevel(0)->GetProgress())
            << i;
        EXPECT_EQ(b->GetHardList()[0].GetLastLevel(), static_cast<int32_t>(i)) << i;
    }
}

TEST(PlayerList, ReadingTheCasesOfTheFile)
{
    struct Case {
        const char* what;
        const char* xml;
        std::vector<std::wstring> names;
        const wchar_t* current; // null: none
        // Looked at only when the list holds an Anna. In the first case it also tells the twins
        // apart, since only the first has the attribute.
        bool annaCursor;
    };
    const Case cases[] = {
        {"two profiles of one name keep the first",
         "<Players current='Anna'><player name='Anna' game_cursor='true'/><player name='Anna'/></Players>",
         {L"Anna"}, L"Anna", true},
        {"current naming nobody leaves the first",
         "<Players current='Nobody'><player name='Anna'/><player name='Bo'/></Players>", {L"Anna", L"Bo"}, L"Anna",
         false},
        {"an empty current leaves the first", "<Players current=''><player name='Bo'/><player name='Anna'/></Players>",
         {L"Bo", L"Anna"}, L"Bo", false},
        {"current names the second", "<Players current='Bo'><player name='Anna'/><player name='Bo'/></Players>",
         {L"Anna", L"Bo"}, L"Bo", false},
        {"neither root nor profile tag is checked", "<Whatever current='Bo'><p name='Anna'/><q name='Bo'/></Whatever>",
         {L"Anna", L"Bo"}, L"Bo", false},
        {"no profiles", "<Players current='Anna'/>", {}, nullptr, false},
    };
    for (const Case& c : cases) {
        KelTest::TempDir dir;
        dir.Write("players.xml", c.xml);
        KCPlayerList list;
        // A readable file without profiles counts as loaded too, unlike a missing one.
        EXPECT_EQ(list.Load(Folder(dir)), KCPlayerList::LoadResult::kLoaded) << c.what;
        EXPECT_EQ(list.GetNames(), c.names) << c.what;
        if (c.current) {
            ASSERT_NE(list.GetCurrentPlayer(), nullptr) << c.what;
            EXPECT_EQ(list.GetCurrentPlayer()->GetName(), c.current) << c.what;
        } else {
            EXPECT_EQ(list.GetCurrentPlayer(), nullptr) << c.what;
        }
        // No game_cursor attribute reads as off, though a new profile has it on.
        if (KCPlayer* anna = list.FindPlayer(L"Anna")) {
            EXPECT_EQ(anna->GetGameCursor(), c.annaCursor) << c.what;
        }
        // Every profile read is a solitaire profile.
        for (KCPlayer* profile : list.GetPlayers())
            EXPECT_NE(Solitaire(profile), nullptr) << c.what;
    }
}

TEST(PlayerList, AMissingFileLeavesTheListAsItWas)
{
    KelTest::TempDir dir;
    KCPlayerList list;
    list.AddPlayer(Profile(L"Anna"));
    // Anna was added beforehand so that a Load which emptied the list before looking for the file
    // would be caught.
    EXPECT_EQ(list.Load(Folder(dir)), KCPlayerList::LoadResult::kNothing);
    EXPECT_EQ(list.GetNames(), std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(list.Load(""), KCPlayerList::LoadResult::kNothing);
}
