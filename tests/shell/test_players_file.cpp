// players.xml on a machine that misbehaves: damaged or missing files fall
// back to the previous copy and are set aside, never written over; folders
// that cannot be written keep their bytes; and a save killed at any
// instant leaves the last or the one before it.
#include "game/shell/players/PlayerList.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using KEL::KCPlayerList;

namespace {

std::string Folder(const KelTest::TempDir& dir)
{
    return dir.Path().string() + "/";
}

// A list of the given profiles, each with some money and a pack record.
std::string SavedList(const KelTest::TempDir& dir, const std::vector<std::wstring>& names)
{
    KCPlayerList list;
    int money = 0;
    for (const std::wstring& name : names) {
        auto* profile = new gPlayer_Solitaire;
        profile->SetName(name);
        profile->SetCounter("player_money", money += 100);
        profile->AddPack("Pack01", gPlayer_Solitaire::kEasyList);
        list.AddPlayer(profile);
    }
    const std::string path = list.Save(Folder(dir));
    EXPECT_FALSE(path.empty());
    return KelTest::ReadFile(path);
}

std::vector<std::wstring> LoadedNames(const KelTest::TempDir& dir, KCPlayerList::LoadResult* result = nullptr)
{
    KCPlayerList list;
    const KCPlayerList::LoadResult r = list.Load(Folder(dir));
    if (result)
        *result = r;
    return list.GetNames();
}

std::vector<std::string> FolderNames(const KelTest::TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(PlayersFile, DamagedOrMissingFilesFallBackToTheBackupAndLoseNothing)
{
    const std::vector<std::wstring> previous = {L"Anna", L"Bo"};
    const std::vector<std::wstring> latest = {L"Anna", L"Bo", L"Cy"};
    struct Case {
        const char* what;
        // From the latest file's bytes to what players.xml holds; null:
        // the file is missing.
        std::string (*damage)(const std::string& latest);
    };
    const Case cases[] = {
        {"truncated inside the byte-order mark", [](const std::string& s) { return s.substr(0, 2); }},
        {"truncated in the declaration", [](const std::string& s) { return s.substr(0, 12); }},
        {"truncated in the first profile", [](const std::string& s) { return s.substr(0, 90); }},
        {"truncated half way", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"truncated before the last end tag", [](const std::string& s) { return s.substr(0, s.size() - 6); }},
        {"not XML", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n garbage"); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"missing", nullptr},
    };
    for (const Case& c : cases) {
        KelTest::TempDir dir;
        const std::string previousBytes = SavedList(dir, previous);
        const std::string latestBytes = SavedList(dir, latest);
        ASSERT_EQ(KelTest::ReadFile(dir.Path() / "players.xml.bak"), previousBytes);
        std::string damaged;
        if (c.damage) {
            damaged = c.damage(latestBytes);
            dir.Write("players.xml", damaged);
        } else {
            fs::remove(dir.Path() / "players.xml");
        }

        KCPlayerList list;
        EXPECT_EQ(list.Load(Folder(dir)), KCPlayerList::LoadResult::kLoadedBackup) << c.what;
        EXPECT_EQ(list.GetNames(), previous) << c.what;
        if (c.damage) {
            // Set aside, whole, where no save will reach it.
            EXPECT_FALSE(fs::exists(dir.Path() / "players.xml")) << c.what;
            EXPECT_EQ(KelTest::ReadFile(dir.Path() / "players.xml.damaged"), damaged) << c.what;
        }
        // The next save writes the profiles loaded and keeps the backup
        // the list came from.
        ASSERT_FALSE(list.Save(Folder(dir)).empty()) << c.what;
        EXPECT_EQ(LoadedNames(dir), previous) << c.what;
        EXPECT_EQ(KelTest::ReadFile(dir.Path() / "players.xml.bak"), previousBytes) << c.what;
        if (c.damage) {
            EXPECT_EQ(KelTest::ReadFile(dir.Path() / "players.xml.damaged"), damaged) << c.what;
        }
    }
}

TEST(PlayersFile, BothFilesDamagedStartsEmptyAndKeepsBoth)
{
    KelTest::TempDir dir;
    dir.Write("players.xml", "<Players><player name='A'>");
    dir.Write("players.xml.bak", "<Players");
    KCPlayerList list;
    EXPECT_EQ(list.Load(Folder(dir)), KCPlayerList::LoadResult::kNothing);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"players.xml.bak.damaged", "players.xml.damaged"}));

    // A new profile saved twice: neither damaged file is touched.
    auto* profile = new gPlayer_Solitaire;
    profile->SetName(L"New");
    list.AddPlayer(profile);
    ASSERT_FALSE(list.Save(Folder(dir)).empty());
    ASSERT_FALSE(list.Save(Folder(dir)).empty());
    EXPECT_EQ(KelTest::ReadFile(dir.Path() / "players.xml.damaged"), "<Players><player name='A'>");
    EXPECT_EQ(KelTest::ReadFile(dir.Path() / "players.xml.bak.damaged"), "<Players");
    EXPECT_EQ(LoadedNames(dir), std::vector<std::wstring>{L"New"});
}

TEST(PlayersFile, RepeatedDamageGetsFreshNames)
{
    KelTest::TempDir dir;
    dir.Write("players.xml", "first");
    LoadedNames(dir);
    dir.Write("players.xml", "second");
    LoadedNames(dir);
    EXPECT_EQ(KelTest::ReadFile(dir.Path() / "players.xml.damaged"), "first");
    EXPECT_EQ(KelTest::ReadFile(dir.Path() / "players.xml.damaged-2"), "second");
}

TEST(PlayersFile, AReadOnlyOrEmptyFolderWritesNothingAndKeepsTheBytes)
{
    KelTest::TempDir dir;
    const std::string bytes = SavedList(dir, {L"Anna"});
    KCPlayerList list;
    auto* profile = new gPlayer_Solitaire;
    profile->SetName(L"Other");
    list.AddPlayer(profile);

    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    const int result = KelTest::RunUnprivileged([&] { return list.Save(Folder(dir)).empty() ? 0 : 1; });
    chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(KelTest::ReadFile(dir.Path() / "players.xml"), bytes);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"players.xml"});

    EXPECT_EQ(list.Save(""), "");
}

namespace {

// The list a saving child writes: a few profiles whose money is the save's
// number.
void FillNumberedList(KCPlayerList& list, int32_t n, int profiles)
{
    for (int p = 0; p < profiles; ++p) {
        auto* profile = new gPlayer_Solitaire;
        profile->SetName(L"Player " + std::to_wstring(p));
        profile->SetCounter("player_money", n);
        for (int k = 0; k < 6; ++k)
            profile->AddPack("Pack" + std::to_string(k), gPlayer_Solitaire::kEasyList);
        list.AddPlayer(profile);
    }
}

// Starts the saving children. Forking the test process itself gets slower
// with every round, as the memory it has touched grows; a small process
// forked once at the start, which does nothing but fork savers and reap
// them, keeps every round as cheap as the first.
class SaverSpawner {
public:
    // Each saver writes the numbers of the saves it finished to `reports`.
    SaverSpawner(const std::string& folder, int profiles, int reports) : folder_(folder), profiles_(profiles)
    {
        int commands[2];
        int replies[2];
        if (pipe(commands) != 0 || pipe(replies) != 0)
            return;
        spawner_ = fork();
        if (spawner_ == 0) {
            close(commands[1]);
            close(replies[0]);
            Serve(commands[0], replies[1], reports);
        }
        close(commands[0]);
        close(replies[1]);
        commands_ = commands[1];
        replies_ = replies[0];
    }
    ~SaverSpawner()
    {
        if (spawner_ <= 0)
            return;
        close(commands_);
        close(replies_);
        waitpid(spawner_, nullptr, 0);
    }
    SaverSpawner(const SaverSpawner&) = delete;
    SaverSpawner& operator=(const SaverSpawner&) = delete;

    bool Ok() const { return spawner_ > 0; }
    // A saver whose saves are numbered from `first` on; its process id.
    pid_t Start(int32_t first)
    {
        pid_t saver = -1;
        if (write(commands_, &first, sizeof first) != sizeof first ||
            read(replies_, &saver, sizeof saver) != sizeof saver)
            return -1;
        return saver;
    }
    // Kills the saver and waits until it is gone; whether it died of the
    // kill (not by stopping on its own).
    bool Kill(pid_t saver)
    {
        kill(saver, SIGKILL);
        int signalled = 0;
        return read(replies_, &signalled, sizeof signalled) == sizeof signalled && signalled == 1;
    }

private:
    [[noreturn]] void Serve(int commands, int replies, int reports)
    {
        int32_t first = 0;
        while (read(commands, &first, sizeof first) == sizeof first) {
            const pid_t saver = fork();
            if (saver == 0) {
                close(commands);
                close(replies);
                SaveForever(first, reports);
            }
            if (write(replies, &saver, sizeof saver) != sizeof saver)
                break;
            int status = 0;
            waitpid(saver, &status, 0);
            const int signalled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
            if (write(replies, &signalled, sizeof signalled) != sizeof signalled)
                break;
        }
        _exit(0);
    }

    [[noreturn]] void SaveForever(int32_t first, int reports)
    {
        for (int32_t n = first;; ++n) {
            KCPlayerList list;
            FillNumberedList(list, n, profiles_);
            if (list.Save(folder_).empty())
                _exit(3);
            if (write(reports, &n, sizeof n) != sizeof n)
                _exit(4);
        }
    }

    std::string folder_;
    int profiles_;
    pid_t spawner_ = -1;
    int commands_ = -1;
    int replies_ = -1;
};

} // namespace

// A child saves in a loop and reports each finished save; it is killed at
// a random instant of its start or its first saves. After every kill the
// file loads whole, holding the last save reported or the one the child
// was writing.
TEST(PlayersFile, SavesKilledAtRandomInstantsLeaveTheLastOrThePreviousSave)
{
    KelTest::TempDir dir;
    const std::string folder = Folder(dir);
    constexpr int kKills = 1000;
    constexpr int kProfiles = 4;
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    SaverSpawner spawner(folder, kProfiles, reports[1]);
    ASSERT_TRUE(spawner.Ok());
    close(reports[1]);
    // How long one save takes here (the median: the disk's flushes vary a
    // lot), to spread the instants over the saver's start and first saves.
    std::vector<int64_t> saves;
    for (int i = 0; i < 11; ++i) {
        KCPlayerList list;
        FillNumberedList(list, 0, kProfiles);
        const auto before = std::chrono::steady_clock::now();
        ASSERT_FALSE(list.Save(folder).empty());
        saves.push_back(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before)
                            .count());
    }
    std::sort(saves.begin(), saves.end());
    const int64_t window = 2000 + 2 * saves[saves.size() / 2];

    std::mt19937 random(20240611);
    int32_t loaded = 0; // the save number the folder holds
    int killedAfterTheRename = 0;
    for (int round = 0; round < kKills; ++round) {
        const pid_t saver = spawner.Start(loaded + 1);
        ASSERT_GT(saver, 0);
        // The instant, waited for busily (the saver runs meanwhile): in its
        // start, its first save or the next.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, window)(random));
        while (std::chrono::steady_clock::now() < until) {
        }
        ASSERT_TRUE(spawner.Kill(saver)) << "the saver stopped by itself";
        // Everything it reported is in the pipe by now.
        int32_t reported = loaded;
        int32_t n = 0;
        fcntl(reports[0], F_SETFL, O_NONBLOCK);
        while (read(reports[0], &n, sizeof n) == sizeof n)
            reported = n;
        fcntl(reports[0], F_SETFL, 0);

        KCPlayerList list;
        ASSERT_EQ(list.Load(folder), KCPlayerList::LoadResult::kLoaded) << "round " << round;
        ASSERT_EQ(list.GetCount(), static_cast<size_t>(kProfiles)) << "round " << round;
        const int32_t held = dynamic_cast<gPlayer_Solitaire*>(list.GetPlayers()[kProfiles - 1])
                                 ->GetCounters()
                                 .GetInt("player_money");
        ASSERT_TRUE(held == reported || held == reported + 1)
            << "round " << round << ": the file holds save " << held << ", the last one reported is " << reported;
        for (const std::string& name : FolderNames(dir))
            ASSERT_EQ(name.find("damaged"), std::string::npos) << "round " << round << ": " << name;
        killedAfterTheRename += held == reported + 1 ? 1 : 0;
        loaded = held;
    }
    close(reports[0]);
    RecordProperty("killed_between_rename_and_report", killedAfterTheRename);
    // The instants fell inside saves, not only before the first one.
    EXPECT_GT(loaded, kKills / 10);
}
