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
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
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
// them, keeps every round as cheap as the first. A saver dies with its
// spawner, and the spawner with the test.
class SaverSpawner {
public:
    SaverSpawner(const std::string& folder, int profiles) : folder_(folder), profiles_(profiles)
    {
        int commands[2];
        int replies[2];
        int reports[2];
        if (pipe(commands) != 0 || pipe(replies) != 0 || pipe(reports) != 0)
            return;
        spawner_ = fork();
        if (spawner_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(commands[1]);
            close(replies[0]);
            close(reports[0]);
            Serve(commands[0], replies[1], reports[1]);
        }
        close(commands[0]);
        close(replies[1]);
        close(reports[1]);
        commands_ = commands[1];
        replies_ = replies[0];
        reports_ = reports[0];
        fcntl(replies_, F_SETFL, O_NONBLOCK);
        fcntl(reports_, F_SETFL, O_NONBLOCK);
    }
    ~SaverSpawner()
    {
        if (spawner_ <= 0)
            return;
        kill(spawner_, SIGKILL);
        waitpid(spawner_, nullptr, 0);
        close(commands_);
        close(replies_);
        close(reports_);
    }
    SaverSpawner(const SaverSpawner&) = delete;
    SaverSpawner& operator=(const SaverSpawner&) = delete;

    bool Ok() const { return spawner_ > 0; }
    // A saver whose saves are numbered from `first` on; its process id.
    pid_t Start(int32_t first)
    {
        if (write(commands_, &first, sizeof first) != sizeof first)
            return -1;
        pid_t saver = -1;
        while (!ReadValue(replies_, saver)) {
        }
        return saver;
    }
    // Once the saver is gone: 1 when a kill ended it, 0 when it stopped by
    // itself; -1 while it is still there.
    int Reaped()
    {
        int signalled = 0;
        return ReadValue(replies_, signalled) ? signalled : -1;
    }
    // The number of the last save reported, or `last` when none came.
    int32_t LastReport(int32_t last)
    {
        int32_t n = 0;
        while (ReadValue(reports_, n))
            last = n;
        return last;
    }
    // Waits for the next report.
    int32_t NextReport()
    {
        int32_t n = -1;
        while (!ReadValue(reports_, n)) {
        }
        return n;
    }

private:
    // One value from a pipe that is never waited on; its writers write
    // whole values (4 bytes, written at once), so a read gets all or none.
    template <typename T>
    static bool ReadValue(int fd, T& value)
    {
        return read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }

    [[noreturn]] void Serve(int commands, int replies, int reports)
    {
        int32_t first = 0;
        while (read(commands, &first, sizeof first) == sizeof first) {
            const pid_t saver = fork();
            if (saver == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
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
    int reports_ = -1;
};

// One folder with its own saver; several run side by side, so one
// saver's start and end overlap another's saves.
struct Lane {
    enum class Step { kIdle, kSaving, kKilled };

    KelTest::TempDir dir;
    std::unique_ptr<SaverSpawner> spawner;
    Step step = Step::kIdle;
    pid_t saver = -1;
    int32_t loaded = 0; // the save number the folder holds
    std::chrono::steady_clock::time_point killAt;

    std::string Folder() const { return dir.Path().string() + "/"; }
};

} // namespace

// Children save in a loop and report each finished save; each is killed
// at a random instant of its start or its first saves. After every kill
// the file loads whole, holding the last save reported or the one the
// child was writing.
TEST(PlayersFile, SavesKilledAtRandomInstantsLeaveTheLastOrThePreviousSave)
{
    constexpr int kKills = 1000;
    constexpr int kLanes = 4;
    constexpr int kProfiles = 4;
    std::vector<std::unique_ptr<Lane>> lanes;
    for (int i = 0; i < kLanes; ++i) {
        lanes.push_back(std::make_unique<Lane>());
        lanes.back()->spawner = std::make_unique<SaverSpawner>(lanes.back()->Folder(), kProfiles);
        ASSERT_TRUE(lanes.back()->spawner->Ok());
    }
    // Every folder starts with save 0 (forked first, the spawners stay
    // small).
    for (auto& lane : lanes) {
        KCPlayerList list;
        FillNumberedList(list, 0, kProfiles);
        ASSERT_FALSE(list.Save(lane->Folder()).empty());
    }
    // How long a saver takes to its first save and for one more, to spread
    // the instants over its start and its first two saves.
    Lane& first = *lanes[0];
    const auto started = std::chrono::steady_clock::now();
    const pid_t calibration = first.spawner->Start(1);
    ASSERT_GT(calibration, 0);
    first.spawner->NextReport();
    const auto firstSave = std::chrono::steady_clock::now();
    first.loaded = first.spawner->NextReport();
    const auto secondSave = std::chrono::steady_clock::now();
    kill(calibration, SIGKILL);
    while (first.spawner->Reaped() < 0) {
    }
    first.loaded = first.spawner->LastReport(first.loaded);
    const int64_t window =
        std::chrono::duration_cast<std::chrono::microseconds>((firstSave - started) + 2 * (secondSave - firstSave))
            .count();

    std::mt19937 random(20240611);
    int kills = 0;
    int finished = 0;
    int killedAfterTheRename = 0;
    while (finished < kKills) {
        for (auto& lanePointer : lanes) {
            Lane& lane = *lanePointer;
            const auto now = std::chrono::steady_clock::now();
            if (lane.step == Lane::Step::kIdle && kills < kKills) {
                lane.saver = lane.spawner->Start(lane.loaded + 1);
                ASSERT_GT(lane.saver, 0);
                lane.killAt = now + std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, window)(random));
                lane.step = Lane::Step::kSaving;
            } else if (lane.step == Lane::Step::kSaving && now >= lane.killAt) {
                kill(lane.saver, SIGKILL);
                ++kills;
                lane.step = Lane::Step::kKilled;
            } else if (lane.step == Lane::Step::kKilled) {
                const int reaped = lane.spawner->Reaped();
                if (reaped < 0)
                    continue;
                ASSERT_EQ(reaped, 1) << "the saver stopped by itself";
                // Everything it reported is in the pipe by now.
                const int32_t reported = lane.spawner->LastReport(lane.loaded);
                KCPlayerList list;
                ASSERT_EQ(list.Load(lane.Folder()), KCPlayerList::LoadResult::kLoaded) << "kill " << finished;
                ASSERT_EQ(list.GetCount(), static_cast<size_t>(kProfiles)) << "kill " << finished;
                const int32_t held = dynamic_cast<gPlayer_Solitaire*>(list.GetPlayers()[kProfiles - 1])
                                         ->GetCounters()
                                         .GetInt("player_money");
                ASSERT_TRUE(held == reported || held == reported + 1)
                    << "kill " << finished << ": the file holds save " << held << ", the last one reported is "
                    << reported;
                for (const std::string& name : FolderNames(lane.dir))
                    ASSERT_EQ(name.find("damaged"), std::string::npos) << "kill " << finished << ": " << name;
                killedAfterTheRename += held == reported + 1 ? 1 : 0;
                lane.loaded = held;
                lane.step = Lane::Step::kIdle;
                ++finished;
            }
        }
    }
    int saves = 0;
    for (const auto& lane : lanes)
        saves += lane->loaded;
    RecordProperty("saves_finished", saves);
    RecordProperty("killed_between_rename_and_report", killedAfterTheRename);
    // The instants fell inside saves, not only before the first one.
    EXPECT_GT(saves, kKills / 4);
}
