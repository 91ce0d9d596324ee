#pragma once
// The stage of the level controller's tests: a Resources folder with the
// shipped gameplay settings and the test's level files, a repository, the
// game's window manager with two stand-ins for the level-ending windows
// and a pause window, a pack list with one pack, and a recording host in
// place of the game object. Header-only: it needs game_play, which the
// support library does not link. The test file registers the Resources
// root once: KEL_TEST_RESOURCES_ROOT().
//
//     KelTest::GameplayStage s(KelTest::Edition::kStandard);
//     ASSERT_TRUE(s.Load(level));            // through gcGameplay::LoadLevel
//     s.WaitIdle();
//     s.Click(card);                         // pointer, hover, mouse-down
//     s.host.calls;                          // what the controller asked
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/cards/Card.h"
#include "game/play/level/Gameplay.h"
#include "game/play/level/GameplayHost.h"
#include "game/play/level/LevelWindows.h"
#include "game/play/packs/PackList.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KelTest {

// The game object as the controller sees it, writing down each call.
class RecordingHost : public gIGameplayHost {
public:
    void OnCommand(const std::string& command) override
    {
        calls.push_back("OnCommand " + command);
        if (gameplay && command.rfind("level_", 0) == 0)
            gameplay->DoAction(command);
    }
    std::optional<std::string> GetStoreValue(const std::string& link) override
    {
        if (link == "store.undo.price")
            return std::string("25");
        return std::nullopt;
    }
    void SaveAll() override { ++saves; }
    bool StartLevel(int32_t levelIndex, const std::string& packName) override
    {
        calls.push_back("StartLevel " + std::to_string(levelIndex) + " '" + packName + "'");
        return false;
    }
    void ShowMainMenu(bool firstShow) override { calls.push_back(firstShow ? "ShowMainMenu 1" : "ShowMainMenu 0"); }
    void ShowAd(int32_t, const std::string& placement) override { calls.push_back("ShowAd " + placement); }
    void SubmitLeaderboardScores() override { calls.push_back("SubmitLeaderboardScores"); }
    void ReportTrophyProgress(const std::string& trophyName, const KEL::KCTrophyValue& value) override
    {
        trophies.emplace_back(trophyName, value);
    }

    gcGameplay* gameplay = nullptr;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, KEL::KCTrophyValue>> trophies;
    int saves = 0;
};

// The score window and the finish panel, keeping what they are told.
class FakeScoreWindow : public KEL::KCWindow, public gILevelScoreWindow {
public:
    void OnButton(int32_t) override {}
    void SetResult(int32_t frame, int32_t removed) override { results.emplace_back(frame, removed); }
    void SetBonus(const std::wstring& text) override { bonuses.push_back(text); }
    std::vector<std::pair<int32_t, int32_t>> results;
    std::vector<std::wstring> bonuses;
};

class FakeFinishPanel : public KEL::KCWindow, public gIFinishPanel {
public:
    void OnButton(int32_t) override {}
    void SetResult(int32_t frame, int32_t removed) override { results.emplace_back(frame, removed); }
    void SetScoreTexts(const std::wstring& best, const std::wstring& current) override
    {
        texts.emplace_back(best, current);
    }
    std::vector<std::pair<int32_t, int32_t>> results;
    std::vector<std::pair<std::wstring, std::wstring>> texts;
};

class PlainWindow : public KEL::KCWindow {
public:
    void OnButton(int32_t) override {}
};

inline KEL::KCWindow* GameWindowFactory(const pugi::xml_document* document)
{
    const pugi::xml_node root = document->document_element();
    const std::string type = root.attribute("_type").value();
    KEL::KCWindow* window = nullptr;
    if (type == "TEST_SCORE")
        window = new FakeScoreWindow;
    else if (type == "TEST_FINISH")
        window = new FakeFinishPanel;
    else if (type == "TEST")
        window = new PlainWindow;
    if (window)
        window->Load(root);
    return window;
}

// Selects an edition "test" with the settings key, the given flags and
// extra plist entries, and the chain flag to match.
inline void SelectGameplayEdition(Edition edition, const std::string& extra)
{
    std::string entries = std::string("<key>gameplay_settings</key><string>") + kGameplaySettingsKey + "</string>";
    if (edition == Edition::kChain)
        entries += "<key>chain</key><true/>";
    if (edition == Edition::kBowling)
        entries += "<key>bowling</key><true/>";
    entries += extra;
    const std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>test</key><dict>" + entries +
                             "</dict></dict></plist>";
    EXPECT_TRUE(GetEditions().LoadFromMemory(text.data(), text.size(), "test"));
}

// A level of the given cards (ids 1...), free unless linked.
inline std::string GameplayCard(int32_t id, float x, float y, int32_t value, bool special = true,
                                const std::string& links = "")
{
    return "<card id='" + std::to_string(id) + "' zLayer='1' x='" + std::to_string(x) + "' y='" +
           std::to_string(y) + "' angle='0' assignedValue='" + std::to_string(value) + "' isSpecial='" +
           (special ? "1" : "0") + "'>" + links + "</card>";
}

inline std::string GameplayLevel(const std::string& cards, int32_t stock = 2, int32_t bonusCards = 0,
                                 int32_t reserve = 0, const std::string& deck = "")
{
    return "<level levelNumber='1' numberOfBonusCards='" + std::to_string(bonusCards) +
           "' numberOfCardsInStockPile='" + std::to_string(stock) + "' numberOfReservePiles='" +
           std::to_string(reserve) + "' deck='" + deck + "'>" + cards + "</level>";
}

class GameplayStage {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // extraEdition: more plist entries of the test edition (the HUD's
    // window list, flags); shipped: folders of the shipped Resources copied
    // into the test's and mounted; renderer: the renderer the windows and
    // the controller are made with (the stage's recording one when none).
    explicit GameplayStage(Edition edition, const std::string& extraEdition = "",
                           const std::vector<std::string>& shipped = {}, KEL::KCRenderer* renderer = nullptr)
        : stage(edition)
    {
        if (renderer)
            KEL::gRenderer = renderer;
        SelectGameplayEdition(edition, extraEdition);
        ResourcesRoot::Clear();
        // The shipped settings, sounds and window lists.
        std::filesystem::create_directories(ResourcesRoot::Resources() / "data/share/main/other");
        std::filesystem::copy(SourceDir() / "Resources/data/share/main/other",
                              ResourcesRoot::Resources() / "data/share/main/other",
                              std::filesystem::copy_options::recursive);
        const char* instant = "_typeOpen='none' _typeClose='none'";
        ResourcesRoot::Write("windows/score.xml", std::string("<w _type='TEST_SCORE' _name='gameplay_score' ") +
                                                      instant + "/>");
        ResourcesRoot::Write("windows/finish.xml", std::string("<w _type='TEST_FINISH' _name='gameplay_finish' ") +
                                                       instant + "/>");
        ResourcesRoot::Write("windows/pause.xml", std::string("<w _type='TEST' _name='gameplay_pause' ") + instant +
                                                      "/>");
        ResourcesRoot::Write("windows/levels.xml", std::string("<w _type='TEST' _name='levels' ") + instant + "/>");
        KEL::gResourceRepository = &repository;
        for (const char* folder : {"data/share/main/other", "windows"})
            EXPECT_EQ(repository.Mount(folder), 1) << folder;
        for (const std::string& folder : shipped) {
            std::filesystem::create_directories(ResourcesRoot::Resources() / folder);
            std::filesystem::copy(SourceDir() / "Resources" / folder, ResourcesRoot::Resources() / folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
            EXPECT_EQ(repository.Mount(folder.c_str()), 1) << folder;
        }
        windows = std::make_unique<KEL::KCWindowManager>(&GameWindowFactory, nullptr);
        for (const char* file : {"score.xml", "finish.xml", "pause.xml", "levels.xml"})
            EXPECT_NE(windows->CreateWindowFromFile(file), nullptr) << file;
        SetWindowManager(windows.get());
        SetPackList(&packs);
        stage.player.SetCounter("player_slots_amount", 2);
        gameplay = std::make_unique<gcGameplay>(&stage.sheet, host);
        host.gameplay = gameplay.get();
    }
    ~GameplayStage()
    {
        gameplay.reset();
        SetPackList(nullptr);
        SetWindowManager(nullptr);
        windows.reset();
        KEL::gResourceRepository = nullptr;
    }
    GameplayStage(const GameplayStage&) = delete;
    GameplayStage& operator=(const GameplayStage&) = delete;

    // Writes the level into a folder of its own (the repository lists a
    // folder's files when it is mounted), mounts it and loads the level
    // through the controller.
    bool Load(const std::string& level)
    {
        const std::string folder = "levels/" + std::to_string(++levels_);
        ResourcesRoot::Write(folder + "/level.xml", level);
        EXPECT_EQ(repository.Mount(folder.c_str()), 1) << folder;
        return gameplay->LoadLevel(folder + " level.xml");
    }
    // Loads, waits for the fly-in and forgets the calls so far.
    bool Start(const std::string& level)
    {
        const bool ok = Load(level) && WaitIdle();
        host.calls.clear();
        return ok;
    }
    void Frame(float dt = kFrame)
    {
        KEL::gFrameDelta = dt;
        gameplay->Update();
        windows->Update();
        stage.hub.FlushQueue();
    }
    // Packs Pack01 and Pack02 of `levels` levels each (two special cards
    // a level), named pack_txt_name_01 and _02 in game, scanned; Pack01 and its level 0 current, the player's
    // current list holding Pack01.
    void MakePacks(int32_t levels, int32_t scoreToWin)
    {
        for (const char* folder : {"Pack01", "Pack02"}) {
            std::string children;
            for (int32_t i = 0; i < levels; ++i) {
                const std::string file = "level" + std::to_string(i + 1) + ".xml";
                ResourcesRoot::Write(std::string(folder) + "/" + file,
                                     GameplayLevel(GameplayCard(1, 100, 200, 3) + GameplayCard(2, 250, 200, 16)));
                children += "<level file='" + file + "'/>";
            }
            ResourcesRoot::Write(std::string(folder) + "/Description.xml",
                                 "<root><resource_list/><pack name='" + std::string(folder) +
                                     "' name_in_game='pack_txt_name_0" + folder[5] + "' score_2_win='" +
                                     std::to_string(scoreToWin) + "'><levels>" + children + "</levels></pack></root>");
        }
        packs.ScanPacks();
        packs.SetCurrentPackByIndex(0);
        packs.SetCurrentLevelIndex(0);
        stage.player.AddPack("Pack01", gPlayer_Solitaire::kCurrentList);
    }
    // Frames until nothing flies (at most maxFrames); whether it got there.
    bool WaitIdle(int maxFrames = 2000)
    {
        stage.hub.FlushQueue();
        for (int i = 0; i < maxFrames; ++i) {
            if (!gameplay->GetBoard().IsBusy()) {
                stage.hub.FlushQueue();
                return true;
            }
            Frame();
        }
        return false;
    }
    void PointAt(const gcCard* card)
    {
        stage.mouse = KEL::KS_POINT(static_cast<int32_t>(std::lround(card->GetTransform().position.x)),
                                    static_cast<int32_t>(std::lround(card->GetTransform().position.y)));
        gameplay->OnPointerMove();
    }
    bool Click(const gcCard* card)
    {
        PointAt(card);
        return gameplay->OnPointerDown(1);
    }
    gcCard* Card(int32_t id) const
    {
        for (gcCard* card : gameplay->GetBoard().GetDeck().GetCards()) {
            if (card->GetDesc().id == id)
                return card;
        }
        return nullptr;
    }
    int32_t Counter(const char* key) const { return stage.player.GetCounters().GetInt(key); }
    int32_t Hud(const char* key) const { return gameplay->GetHudValues().GetInt(key); }
    FakeScoreWindow* Score() const { return dynamic_cast<FakeScoreWindow*>(windows->FindWindow("gameplay_score")); }
    FakeFinishPanel* Finish() const
    {
        return dynamic_cast<FakeFinishPanel*>(windows->FindWindow("gameplay_finish"));
    }

    PlayStage stage;
    KEL::KCResourceRepository repository;
    std::unique_ptr<KEL::KCWindowManager> windows;
    gPackList packs;
    RecordingHost host;
    std::unique_ptr<gcGameplay> gameplay;

private:
    int levels_ = 0;
};

} // namespace KelTest
