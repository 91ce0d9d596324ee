// The desktop forms of the online services: provider names, an ads
// document that registers nothing, forwarding that answers "none", the
// local login, and the leaderboard table read through the repository.
#include "engine/scene/services/Services.h"

#include "engine/foundation/resources/ResourceRepository.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

// Matching is exact: case, a trailing space or a shortened name all lead to 13, the answer for
// unknown names. The ids don't follow the row order, as admob is 2 but stands eleventh.
TEST(AdProviderTest, NamesToIds)
{
    struct Row {
        const char* name;
        int32_t id;
    };
    const Row rows[] = {
        {"iad", 0},        {"iad_fs", 1},      {"chartboost", 3},       {"adbuddiz", 4},
        {"adcolony", 5},   {"quillpond", 6},   {"flurry", 7},           {"millennialmedia", 8},
        {"sponsorpay", 9}, {"tapjoy", 10},     {"admob", 2},            {"unityads", 11},
        {"AdMob", 13},     {"ADMOB", 13},      {"admob ", 13},          {"", 13},
        {"iad_f", 13},     {"all", 13},        {"12", 13},              {"unity ads", 13},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AdProviderFromName(row.name), row.id) << '"' << row.name << '"';
    // The order counts here too: it is that of the first twelve rows, with 2 next to last.
    EXPECT_EQ(kAllAdProviders, (std::array<int32_t, 12>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 2, 11}));
}

namespace {

// A delegate that counts every callback it receives.
class CountingDelegate : public KIAdDelegate {
public:
    void OnRewardMoney(int32_t, int32_t) override { ++calls; }
    void OnAdNotifyA(int32_t) override { ++calls; }
    void OnAdDismissed(int32_t) override { ++calls; }
    void OnAdStateChanged(int32_t, int32_t, int32_t) override { ++calls; }
    void OnOfferwallReward(int32_t, int32_t) override { ++calls; }
    // One counter serves all five callbacks, so a single comparison with zero shows that none of
    // them fired.
    int calls = 0;
};

} // namespace

TEST(AdManagerTest, NoProviderRegistersAndEveryRequestAnswersNone)
{
    pugi::xml_document document;
    // The entries cover a known name, the same name in the wrong case, one with a debug setting,
    // an unknown name and a provider with no items. None makes loading fail, and none leaves a
    // provider behind.
    ASSERT_TRUE(document.load_string(R"(
<ads>
  <provider><item key="name" value="admob"/><item key="app_id" value="x"/></provider>
  <provider><item key="name" value="ADMOB"/></provider>
  <provider><item key="name" value="tapjoy"/><item key="debug" value="true"/></provider>
  <provider><item key="name" value="nobody"/></provider>
  <provider/>
</ads>)"));
    KCAdManager manager;
    CountingDelegate delegate;
    manager.SetDelegate(&delegate);
    EXPECT_TRUE(manager.LoadFromXml(document.document_element()));
    // The range runs one past both ends of 0 to 13, so it takes in the twelve provider ids, the
    // unknown-name id 13, and values that no name maps to.
    for (int32_t id = -1; id <= 14; ++id) {
        EXPECT_FALSE(manager.HasProvider(id)) << id;
        EXPECT_FALSE(manager.ShowAd(id, 0, "BeforeMainMenu")) << id;
        EXPECT_EQ(manager.CacheAd(id, 1, "x"), 0) << id;
        EXPECT_EQ(manager.CacheVideo(id, "x"), 0) << id;
        EXPECT_EQ(manager.RequestRewards(id), 0) << id;
        EXPECT_EQ(manager.ShowOfferwall(id), 0) << id;
        EXPECT_EQ(manager.ClaimReward(id, "x"), 0) << id;
        manager.HideAd(id, 0, "x");
    }
    manager.HideAd(kAdProviderAll, 0, "FocusLost");
    // Checked after the loop and the final HideAd, so it also covers the HideAd calls, which
    // return nothing to test.
    EXPECT_EQ(delegate.calls, 0);
    EXPECT_EQ(manager.GetDelegate(), &delegate);
}

TEST(AdManagerTest, TheSingleManagerStartsEmpty)
{
    // This instance is shared by the whole process, so the checks below hold only while no earlier
    // test has loaded providers into it.
    KCAdManager& manager = KCAdManager::Get();
    EXPECT_EQ(&manager, &KCAdManager::Get());
    EXPECT_FALSE(manager.HasProvider(kAdProviderAdmob));
    EXPECT_FALSE(manager.ShowAd(kAdProviderAdmob, 0, "LevelGameToMainMenu"));
    manager.HideAd(kAdProviderAll, 0, "");
}

TEST(AdWrapperTest, CannotBeInitialised)
{
    KCAdManager manager;
    KCAdWrapperTest wrapper(&manager);
    KCPropertyMap settings;
    // A valid provider name is supplied, so the refusal can't be put down to missing settings.
    settings.SetString("name", "admob");
    EXPECT_FALSE(wrapper.Init(settings));
    EXPECT_FALSE(wrapper.ShowAd(0, "x"));
    EXPECT_EQ(wrapper.GetManager(), &manager);
}

TEST(GameServicesTest, LoginSucceedsLocally)
{
    KCGameServices& services = KCGameServices::Get();
    EXPECT_EQ(&services, &KCGameServices::Get());
    EXPECT_TRUE(services.IsEnabled());
    // Login state lives in the shared instance and this test never logs out, so this must run
    // before any other login in the process.
    EXPECT_FALSE(services.IsLoggedIn());
    EXPECT_TRUE(services.Login());
    EXPECT_TRUE(services.IsLoggedIn());
    // Logging in again while already logged in also succeeds.
    EXPECT_TRUE(services.Login());
    // Neither call returns a result; the test only needs an empty board name and the largest
    // 64-bit score to be accepted without a crash.
    services.ReportScore("", 0);
    services.ReportScore("board.score", INT64_MAX);
}

namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own repository, and
// SetUp clears the resources root before it is used.
class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::ResourcesRoot::Clear();
        gResourceRepository = &repository_;
    }
    void TearDown() override
    {
        // Collection runs while the global pointer still refers to this repository. The pointer is
        // then reset, because the member it refers to dies with the fixture.
        repository_.CollectGarbage();
        gResourceRepository = nullptr;
    }
    KCResourceRepository repository_;
};

} // namespace

TEST_F(LeaderboardTest, NamesToIds)
{
    // Of the six children, three become entries. The first score has no id and is skipped, which
    // leaves the name free for the later one; the orphan has no name; the second money comes too
    // late. The tag isn't checked, so other counts as well, and its empty id is kept.
    KelTest::ResourcesRoot::Write("other/leaderboards.xml", R"(<leaderboards>
  <board name="money" leaderboard_id="com.example.money"/>
  <board name="score"/>
  <board leaderboard_id="orphan"/>
  <board name="score" leaderboard_id="com.example.score"/>
  <board name="money" leaderboard_id="second"/>
  <other name="empty" leaderboard_id=""/>
</leaderboards>)");
    ASSERT_EQ(repository_.Mount("other"), 1);
    KCLeaderboardIds ids;
    // A lookup before anything is loaded gives an empty id rather than failing.
    EXPECT_EQ(ids.GetId("score"), "");
    EXPECT_TRUE(ids.Load("other leaderboards.xml"));
    struct Row {
        const char* name;
        const char* id;
    };
    const Row rows[] = {
        {"money", "com.example.money"}, // the first pair of a name stays
        {"score", "com.example.score"}, // the child without an id was skipped
        {"empty", ""},
        {"orphan", ""},
        {"Money", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ids.GetId(row.name), row.id) << row.name;
    // GetId answers the same for a stored empty id and for an unknown name, so only the count
    // shows that the entry named empty was kept.
    EXPECT_EQ(ids.GetCount(), 3u);
    // The document is given back once read.
    EXPECT_EQ(repository_.Find("other leaderboards.xml")->GetReferenceCount(), 0);
}

TEST_F(LeaderboardTest, MissingDocumentEndsTheProgram)
{
    // The statement runs in a child process, so the exit it causes doesn't take the test runner
    // down, and the parent checks the exit status.
    ASSERT_EXIT(
        {
            KCLeaderboardIds ids;
            ids.Load("other missing.xml");
        },
        ::testing::ExitedWithCode(255), "");
}
