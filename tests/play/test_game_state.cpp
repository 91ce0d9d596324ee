// The game-wide state: values, queries and the registry of single objects,
// before initialisation, while registered and after shutdown's clearing.
#include "game/play/state/GameState.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "tests/support/OggEncoder.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

// Sets and reads the game-wide state through its free functions: registered objects, edition and
// settings values, card faces, named sounds and the command handler. Edition and settings tests
// load small property lists from memory and then ask the accessors, while the registry tests pass
// pointers in and compare what comes back. This state belongs to the process and outlives a single
// test, so the test of the untouched state has to run before the others in the same process. Tests
// that register local objects or handlers unregister them before those go out of scope.
KEL_TEST_RESOURCES_ROOT();

namespace {

// Loads a list whose one edition, named test, holds the given entries, and selects it. A failed
// assertion here leaves only this helper, and the calling test goes on.
void SelectEdition(const std::string& entries)
{
    const std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>test</key><dict>" + entries +
                             "</dict></dict></plist>";
    ASSERT_TRUE(GetEditions().LoadFromMemory(text.data(), text.size(), "test"));
}

// The text goes in unescaped, so it must not contain characters that are markup in XML.
std::string Key(const char* key, const std::string& text)
{
    return std::string("<key>") + key + "</key><string>" + text + "</string>";
}

// Stand-ins: the registry stores and hands back pointers, never uses them.
template <typename T>
T* Fake(int& storage)
{
    // The address of the int serves as the pointer, so a test can build the same value again for
    // its expectation. Different ints give different addresses.
    return reinterpret_cast<T*>(&storage);
}

// Used both before anything is registered and after the clearing. An accessor added to the
// registry must be added here too, or neither moment is checked for it.
void ExpectNoSingleObjects()
{
    EXPECT_EQ(GetCurrentPlayer(), nullptr);
    EXPECT_EQ(GetGame(), nullptr);
    EXPECT_EQ(GetEventHub(), nullptr);
    EXPECT_EQ(GetFontMap(), nullptr);
    EXPECT_EQ(GetLeaderboardIds(), nullptr);
    EXPECT_EQ(GetStringTable(), nullptr);
    EXPECT_EQ(GetPackList(), nullptr);
    EXPECT_EQ(GetEffectLibrary(), nullptr);
    EXPECT_EQ(GetPlayerList(), nullptr);
    EXPECT_EQ(GetSoundLibrary(), nullptr);
    EXPECT_EQ(GetTrophyList(), nullptr);
    EXPECT_EQ(GetTutorial(), nullptr);
    EXPECT_EQ(GetWindowManager(), nullptr);
}

// The application-data folder, read once per process by the paths layer:
// a folder of the test's own when the test starts first.
std::string DataHome()
{
    // The last argument 0 keeps a value the environment already has. The tests therefore build
    // expected paths from the folder reported here instead of writing the path out.
    setenv("XDG_DATA_HOME", "/tmp/kel-data-home", 0);
    const char* folder = KEL::GetAppDataFolder();
    return folder ? folder : "";
}

} // namespace

// Holds only while nothing in the process has registered objects or loaded an edition, settings or
// card faces, so it stays first among these tests.
TEST(GameState, BeforeInitialisation)
{
    ExpectNoSingleObjects();
    EXPECT_EQ(IsChainMode(), 0);
    EXPECT_EQ(GetDesignSize().x, 0);
    EXPECT_EQ(GetDesignSize().y, 0);
    EXPECT_TRUE(GetEdition().GetEntries().empty());
    EXPECT_FALSE(IsCardInFlight());
    EXPECT_FALSE(IsFreeEdition());
    EXPECT_FALSE(IsInAppEdition());
    EXPECT_FALSE(IsFullscreen());
    EXPECT_EQ(GetPlayerHash(), "");
    EXPECT_EQ(GetGamePlatformKind(), 0);
    EXPECT_FALSE(IsMobilePlatform());
    EXPECT_EQ(GetCardFaceFile(1), "");
    EXPECT_EQ(GetUserDataFolder(), ""); // no edition names its folders yet
}

// Each accessor hands back what was registered under it and nothing else
// (distinct stand-ins catch two accessors sharing a slot); shutdown's
// clearing leaves every accessor null.
TEST(GameState, RegisteredObjectsAndShutdownClearing)
{
    // One int for each of the thirteen accessors: a shared variable would let two of them swap
    // their pointers unnoticed.
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0, i = 0, j = 0, k = 0, l = 0, m = 0;
    SetGame(Fake<gcGame>(a));
    SetEventHub(Fake<KEL::KCEventHub>(b));
    SetFontMap(Fake<KEL::KCFontMap>(c));
    SetLeaderboardIds(Fake<KEL::KCLeaderboardIds>(d));
    SetStringTable(Fake<KEL::KCStringTable>(e));
    SetPackList(Fake<gPackList>(f));
    SetEffectLibrary(Fake<KEL::KCEffectLibrary>(g));
    SetPlayerList(Fake<KEL::KCPlayerList>(h));
    SetSoundLibrary(Fake<KEL::KCSoundLibrary>(i));
    SetTrophyList(Fake<KEL::KCTrophyList>(j));
    SetTutorial(Fake<KEL::KCTutorial>(k));
    SetWindowManager(Fake<KEL::KCWindowManager>(l));
    SetCurrentPlayer(Fake<gPlayer_Solitaire>(m));
    EXPECT_EQ(GetGame(), Fake<gcGame>(a));
    EXPECT_EQ(GetEventHub(), Fake<KEL::KCEventHub>(b));
    EXPECT_EQ(GetFontMap(), Fake<KEL::KCFontMap>(c));
    EXPECT_EQ(GetLeaderboardIds(), Fake<KEL::KCLeaderboardIds>(d));
    EXPECT_EQ(GetStringTable(), Fake<KEL::KCStringTable>(e));
    EXPECT_EQ(GetPackList(), Fake<gPackList>(f));
    EXPECT_EQ(GetEffectLibrary(), Fake<KEL::KCEffectLibrary>(g));
    EXPECT_EQ(GetPlayerList(), Fake<KEL::KCPlayerList>(h));
    EXPECT_EQ(GetSoundLibrary(), Fake<KEL::KCSoundLibrary>(i));
    EXPECT_EQ(GetTrophyList(), Fake<KEL::KCTrophyList>(j));
    EXPECT_EQ(GetTutorial(), Fake<KEL::KCTutorial>(k));
    EXPECT_EQ(GetWindowManager(), Fake<KEL::KCWindowManager>(l));
    EXPECT_EQ(GetCurrentPlayer(), Fake<gPlayer_Solitaire>(m));

    ClearGameObjects();
    ExpectNoSingleObjects();
}

TEST(GameState, TheCurrentPlayerNeverOutlivesItsList)
{
    int list = 0, other = 0, player = 0;
    SetPlayerList(Fake<KEL::KCPlayerList>(list));
    SetCurrentPlayer(Fake<gPlayer_Solitaire>(player));
    // Registering the same list again must not count as a change, or the player would be lost
    // without reason.
    SetPlayerList(Fake<KEL::KCPlayerList>(list)); // the same list: the player stays
    EXPECT_EQ(GetCurrentPlayer(), Fake<gPlayer_Solitaire>(player));
    // A player belongs to the list it came from, so another list drops it; a pointer kept here
    // could outlast the player's owner.
    SetPlayerList(Fake<KEL::KCPlayerList>(other));
    EXPECT_EQ(GetCurrentPlayer(), nullptr);
    SetCurrentPlayer(Fake<gPlayer_Solitaire>(player));
    // Null counts as a change of list as well, so the player goes before the list's owner deletes
    // it.
    SetPlayerList(nullptr); // unregistered before it is deleted
    EXPECT_EQ(GetCurrentPlayer(), nullptr);
    EXPECT_EQ(GetPlayerList(), nullptr);
}

TEST(GameState, UserDataFolderEndsWithASlash)
{
    SelectEdition(Key("company", "Vorlint Games") + Key("product", "Solitaire"));
    // The path is the data folder, the company and the product, joined by slashes.
    EXPECT_EQ(GetUserDataFolder(), DataHome() + "/Vorlint Games/Solitaire/");
    EXPECT_EQ(GetUserDataFolder().back(), '/');
}

TEST(GameState, FolderNamesFromTheEditionMustBeSingleFolders)
{
    struct Case {
        const char* company;
        const char* product;
    };
    // Refused are an empty name, a name that is exactly one or two dots, and a name with a slash
    // or a backslash in it. Any of these could make the path shorter, or lead out of the data
    // folder.
    const Case refused[] = {{"", "Solitaire"},       {"Vorlint", ""},          {"..", "Solitaire"},
                            {"Vorlint", ".."},       {".", "Solitaire"},       {"../../etc", "x"},
                            {"Vorlint/..", "x"},     {"Vorlint", "a/b"},       {"Vorlint", "/abs"},
                            {"Vor\\..\\lint", "x"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.company << " | " << c.product);
        SelectEdition(Key("company", c.company) + Key("product", c.product));
        // One bad name refuses the whole path: the result is empty, not the part that could be
        // built.
        EXPECT_EQ(GetUserDataFolder(), "");
    }
    // Dots inside a name are fine.
    SelectEdition(Key("company", "Vorlint..Games") + Key("product", ".hidden"));
    EXPECT_EQ(GetUserDataFolder(), DataHome() + "/Vorlint..Games/.hidden/");
    // A missing key is an empty name.
    SelectEdition(Key("product", "Solitaire"));
    EXPECT_EQ(GetUserDataFolder(), "");
}

TEST(GameState, EditionFlags)
{
    struct Case {
        std::string entries;
        bool free;
        bool inApp;
    };
    // The in-app flag comes from a text, so a non-empty one turns it on and an empty one counts as
    // off. The free flag is a boolean, and a stored false reads like a missing key.
    const Case cases[] = {
        {"", false, false},
        {"<key>free</key><true/>", true, false},
        {"<key>free</key><false/>" + Key("inapp", "store"), false, true},
        {Key("inapp", ""), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        SelectEdition(c.entries);
        EXPECT_EQ(IsFreeEdition(), c.free);
        EXPECT_EQ(IsInAppEdition(), c.inApp);
    }
}

// The two settings the game reads back from its settings file.
TEST(GameState, FullscreenAndPlayerHashAreReadFromTheSettings)
{
    struct Case {
        std::string entries;
        bool fullscreen;
        std::string hash;
    };
    // The third row also shows that loading replaces the settings: the hash of the second row is
    // gone, although the third does not mention one.
    const Case cases[] = {
        {"", false, ""},
        {"<key>fullscreen</key><true/>" + Key("player_hash", "9f2c"), true, "9f2c"},
        {"<key>fullscreen</key><false/>", false, ""},
        // Values of another kind read as absent.
        {"<key>fullscreen</key><integer>1</integer><key>player_hash</key><integer>7</integer>", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // The settings sit directly in the outer dictionary, with no edition level around them as
        // in the editions list.
        const std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + c.entries + "</dict></plist>";
        ASSERT_TRUE(GetSettings().LoadFromMemory(text.data(), text.size()));
        EXPECT_EQ(IsFullscreen(), c.fullscreen);
        EXPECT_EQ(GetPlayerHash(), c.hash);
    }
}

// What the setters change is what the saved settings file carries, beside
// the settings that were there.
TEST(GameState, FullscreenAndPlayerHashReachTheSavedSettings)
{
    // Starts with one setting the setters leave alone and with fullscreen on, so both keeping and
    // overwriting can be seen.
    const std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + Key("lang", "en") +
                             "<key>fullscreen</key><true/></dict></plist>";
    ASSERT_TRUE(GetSettings().LoadFromMemory(text.data(), text.size()));
    SetFullscreenSetting(false);
    SetPlayerHash("4e1a");

    pugi::xml_document document;
    // Saved into a node and read back by a separate property list, so the checks see what was
    // written and not what is in memory.
    ASSERT_TRUE(GetSettings().SaveXml(document.append_child("root")));
    KEL::gPlist saved;
    ASSERT_TRUE(saved.LoadFromXmlNode(document.child("root")));
    // Three entries: the language, the overwritten fullscreen setting and the added hash. A fourth
    // would mean a setter stored its value under a second key.
    EXPECT_EQ(saved.GetEntries().size(), 3u);
    // Checked before the value, because a missing fullscreen setting reads as false too.
    EXPECT_TRUE(saved.Has("fullscreen"));
    EXPECT_FALSE(saved.GetBool("fullscreen"));
    EXPECT_EQ(saved.GetString("player_hash"), "4e1a");
    EXPECT_EQ(saved.GetString("lang"), "en");
}

TEST(GameState, CardFaceFileOfAnIdTheMapLacksIsEmpty)
{
    // Writes the process-wide map through the reference it returns. Id 1 is left out on purpose,
    // to have a gap between two known ids.
    GetCardFaces() = {{0, "cards_classic.png"}, {2, "cards_large.png"}};
    const std::pair<int32_t, std::string> cases[] = {
        {0, "cards_classic.png"}, {2, "cards_large.png"}, {1, ""}, {3, ""}, {-1, ""}};
    for (const auto& [id, file] : cases)
        EXPECT_EQ(GetCardFaceFile(id), file) << id;
    // The three unknown ids would have brought the map to 5 entries if the lookup inserted them,
    // as the map's index operator does.
    EXPECT_EQ(GetCardFaces().size(), 2u); // looking up creates no entry
}

TEST(GameState, NamedSoundsGoToTheSoundsGroup)
{
    // Two groups hold a sound of the same name; only the one of "sounds"
    // may start.
    using KelTest::ResourcesRoot;
    ResourcesRoot::Clear();
    // The same encoded tone serves both files, so the two sounds differ only in their group.
    const std::string ogg = KelTest::EncodeOgg(KelTest::Tone(0.2, 600, 0.4f, 44100, 1), 1, 44100);
    ResourcesRoot::Write("snd/click.ogg", ogg);
    ResourcesRoot::Write("snd/other.ogg", ogg);
    KEL::KCResourceRepository repository; // outlives the device
    KEL::KCSoundDevice device;
    ASSERT_EQ(device.OpenLoopback(44100), 1);
    KEL::gSoundDevice = &device;
    KEL::gResourceRepository = &repository;
    ASSERT_EQ(repository.Mount("snd"), 1);
    pugi::xml_document document;
    // The other group comes first, so a search through the groups in file order would start the
    // wrong sound.
    ASSERT_TRUE(document.load_string("<sound>"
                                     "<group name='music'>"
                                     "<s name='click' path='snd other.ogg' streamed='true'/></group>"
                                     "<group name='sounds'>"
                                     "<s name='click' path='snd click.ogg' streamed='true'/></group>"
                                     "</sound>"));
    {
        // The inner block ends the library's life before the repository collects and before the
        // global pointers are cleared.
        KEL::KCSoundLibrary library;
        library.LoadFromXml(document.child("sound"));
        library.LoadGroup("music");
        library.LoadGroup("sounds");
        // Both pointers are taken after the groups are loaded, and they are the very sounds whose
        // playing state is watched below.
        KEL::KCSound* wanted = library.GetGroup("sounds")->records.at("click").sound;
        KEL::KCSound* other = library.GetGroup("music")->records.at("click").sound;
        ASSERT_NE(wanted, nullptr);
        ASSERT_NE(other, nullptr);

        PlayNamedSound("click"); // not registered yet: nothing plays
        EXPECT_FALSE(wanted->IsPlaying());
        SetSoundLibrary(&library);
        PlayNamedSound("missing"); // a name the group lacks: nothing plays
        EXPECT_FALSE(wanted->IsPlaying());
        EXPECT_FALSE(other->IsPlaying());
        PlayNamedSound("click");
        EXPECT_TRUE(wanted->IsPlaying());
        EXPECT_FALSE(other->IsPlaying());
        // Unregistered while the library still exists, so the registry does not keep a pointer to
        // a local object after the block.
        SetSoundLibrary(nullptr);
        library.UnloadGroup("music");
        library.UnloadGroup("sounds");
    }
    // Runs after the library is gone and while the device and the repository are still registered;
    // the globals are cleared last.
    repository.CollectGarbage();
    KEL::gResourceRepository = nullptr;
    KEL::gSoundDevice = nullptr;
}

TEST(GameState, GameCommandsGoToTheRegisteredHandlerAndNowhereWithout)
{
    // The handler is a plain function with a pointer to its object, so a static member casts that
    // pointer back and appends to the list.
    struct Heard {
        std::vector<std::string> commands;
        static void On(void* self, const std::string& command)
        {
            static_cast<Heard*>(self)->commands.push_back(command);
        }
    } heard;
    SendGameCommand("level_take_from_add_deck"); // nobody: nothing
    SetGameCommandHandler(&heard, &Heard::On);
    SendGameCommand("level_take_from_add_deck");
    SendGameCommand("level_undo");
    EXPECT_EQ(heard.commands, (std::vector<std::string>{"level_take_from_add_deck", "level_undo"}));
    // The clearing drops the handler too. Its object is local to this test, so a handler left
    // registered would later be called with a dead pointer.
    ClearGameObjects();
    SendGameCommand("level_pause");
    // Still the two commands from before: the pause went nowhere.
    EXPECT_EQ(heard.commands.size(), 2u);
}
