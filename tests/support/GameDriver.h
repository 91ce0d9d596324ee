#pragma once
// The real game run headless for the menu tests: the game's own start-up
// (init callback, loading screen and loader thread, main menu) over the
// shipped Resources folder, SDL's offscreen driver with the software
// renderer, OpenAL Soft's null device, simulated time and a user data
// folder emptied for every run. Input goes through pushed platform events
// at a control's or a card's world position; frames are read back from the
// renderer. Header-only: it needs game_shell, which the support library
// does not link.
//
//     KelTest::GameDriver game;              // loads, shows the main menu
//     ASSERT_TRUE(game.Started());
//     game.Click("title", 1);
//     ASSERT_TRUE(game.WaitShown("mode_select"));
//     game.commands;                         // every gcGame::OnCommand text
//     KEL::Platform::Image frame = game.Frame();
//
// One driver at a time; the process must not have built its paths object
// before the first driver (the Resources folder lies below the source
// folder, which becomes the current directory).
#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Events.h"
#include "engine/platform/Image.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/cards/Card.h"
#include "game/play/board/CardsBoard.h"
#include "game/play/cards/Deck.h"
#include "game/play/level/Gameplay.h"
#include "game/play/state/GameState.h"
#include "game/shell/entry/GameMain.h"
#include "game/shell/game/Game.h"
#include "tests/support/EventBuilders.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace KelTest {

class GameDriver {
public:
    // The pass budget of every wait: about 100 s of game time.
    static constexpr int kMaxPasses = 6000;

    // `level` starts the run in test mode with that level key;
    // `keepUserData` starts it over the user data of the run before (a
    // second start of the game), instead of an empty folder.
    explicit GameDriver(const std::string& level = std::string(), bool keepUserData = false)
    {
        PrepareProcess();
        if (!keepUserData)
            std::filesystem::remove_all(DataHome());
        std::filesystem::create_directories(DataHome());
        if (!level.empty()) {
            options_ = std::make_unique<KEL::KCPropertyMap>();
            options_->SetString(kLevelOption, level);
            KEL::gCommandLineOptions = options_.get();
        }
        time_ = std::make_unique<KEL::Platform::SimulatedTime>(0);
        began_ = BeginGame() == 1 && KEL::KCApplication::Get()->BeginRun();
        if (!began_)
            return;
        gcGame* game = GetGame();
        if (game)
            game->SetCommandObserver([this](const std::string& command) { commands.push_back(command); });
        // Splashes give way to a click; the loader itself runs in real time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (GetGameState() == 0 && KEL::KCApplication::Get()->IsRunning() &&
               std::chrono::steady_clock::now() < deadline) {
            Pass();
            Push(Button(1, true, 1, 1));
            Pass();
            Push(Button(1, false, 1, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        started_ = GetGameState() == 1;
        if (started_)
            WaitIdle();
    }

    ~GameDriver()
    {
        if (began_) {
            if (GetGame())
                GetGame()->SetCommandObserver({});
            KEL::KCApplication* app = KEL::KCApplication::Get();
            app->SetRunning(false);
            app->EndRun();
            EndGame();
        }
        if (options_ && KEL::gCommandLineOptions == options_.get())
            KEL::gCommandLineOptions = nullptr;
        time_.reset();
    }

    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    bool Started() const { return started_; }

    // The user data folder of every run (emptied when a driver starts).
    static std::filesystem::path DataHome() { return ProcessFolder() / "data"; }
    // The shipped edition's profile file.
    static std::filesystem::path PlayersFile() { return DataHome() / "Vorlint" / "Solitaire" / "players.xml"; }

    // One pass of the frame loop: an update step and a draw step.
    void Pass() { KEL::KCApplication::Get()->RunPass(); }
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            Pass();
    }
    // Passes until the condition holds; false when the budget ran out.
    bool RunUntil(const std::function<bool()>& condition, int maxPasses = kMaxPasses)
    {
        for (int i = 0; i < maxPasses; ++i) {
            if (condition())
                return true;
            Pass();
        }
        return condition();
    }

    KEL::KCWindowManager& Windows() const { return *GetWindowManager(); }
    KEL::KCWindow* Find(const std::string& name) const { return Windows().FindWindow(name); }
    bool IsShown(const std::string& name) const { return Windows().FindShownWindow(name) != nullptr; }
    // Shown and no window moving any more.
    bool IsShownAndIdle(const std::string& name) const
    {
        KEL::KCWindow* window = Windows().FindShownWindow(name);
        return window && !window->IsInTransition() && NoTransitions();
    }
    bool NoTransitions() const
    {
        for (KEL::KCWindow* window : Windows().GetShownWindows()) {
            if (window->IsInTransition())
                return false;
        }
        return true;
    }
    bool WaitShown(const std::string& name) { return RunUntil([&] { return IsShownAndIdle(name); }); }
    bool WaitClosed(const std::string& name)
    {
        return RunUntil([&] { return !IsShown(name) && NoTransitions(); });
    }
    // Every window at rest and no card in flight.
    bool WaitIdle()
    {
        return RunUntil([&] {
            gcGameplay* gameplay = GetGame() ? GetGame()->GetGameplay() : nullptr;
            return NoTransitions() && !(gameplay && gameplay->IsLoaded() && gameplay->IsBusy()) &&
                   Windows().GetQueue().empty();
        });
    }

    // The world position of a window's control; false without one.
    bool ControlPosition(const std::string& window, int32_t id, int& x, int& y) const
    {
        KEL::KCWindow* found = Find(window);
        KEL::KC_GUI_OBJECT* control = found && found->GetGui() ? found->GetGui()->FindById(id) : nullptr;
        if (!control || !control->GetTransform())
            return false;
        const KEL::KS_VEC3f position = control->GetTransform()->GetWorld().position;
        x = static_cast<int>(std::lround(position.x));
        y = static_cast<int>(std::lround(position.y));
        return true;
    }

    // Moves the pointer there, presses and releases the left button, with
    // a pass after each event.
    void ClickAt(int x, int y)
    {
        Push(Move(x, y));
        Pass();
        Push(Button(1, true, x, y));
        Pass();
        Push(Button(1, false, x, y));
        Pass();
    }
    void MoveTo(int x, int y)
    {
        Push(Move(x, y));
        Pass();
    }
    // A click on the control of that id of the named window.
    ::testing::AssertionResult Click(const std::string& window, int32_t id)
    {
        int x = 0;
        int y = 0;
        if (!ControlPosition(window, id, x, y))
            return ::testing::AssertionFailure() << "no control " << id << " in " << window;
        ClickAt(x, y);
        return ::testing::AssertionSuccess();
    }
    // A click on the board's card of that id.
    ::testing::AssertionResult ClickCard(int32_t cardId)
    {
        const gcCard* card = Card(cardId);
        if (!card)
            return ::testing::AssertionFailure() << "no card " << cardId;
        const KEL::KS_VEC3f& position = card->GetTransform().position;
        ClickAt(static_cast<int>(std::lround(position.x)), static_cast<int>(std::lround(position.y)));
        return ::testing::AssertionSuccess();
    }

    gcCard* Card(int32_t cardId) const
    {
        gcGameplay* gameplay = GetGame() ? GetGame()->GetGameplay() : nullptr;
        if (!gameplay)
            return nullptr;
        for (gcCard* card : gameplay->GetBoard().GetDeck().GetCards()) {
            if (card->GetDesc().id == cardId)
                return card;
        }
        return nullptr;
    }

    // The frame the game draws now, read back from the renderer.
    KEL::Platform::Image Frame()
    {
        KEL::Platform::Image image;
        if (!KEL::gRenderer || KEL::gRenderer->BeginFrame() != 1)
            return image;
        if (GetGame())
            GetGame()->Draw();
        KEL::gRenderer->ReadPixels(image.pixels, image.width, image.height);
        KEL::gRenderer->EndFrame();
        return image;
    }

    // Every command the game object received, in order.
    std::vector<std::string> commands;

private:
    static void Push(const KEL::Platform::Event& event) { KEL::Platform::PushEvent(event); }

    // The process's folder for user data and the lock, and the source
    // folder as the current directory, made once.
    static std::filesystem::path ProcessFolder()
    {
        static const std::filesystem::path folder = [] {
            char name[] = "/tmp/kel-game-driver-XXXXXX";
            const char* made = mkdtemp(name);
            return std::filesystem::path(made ? made : "/tmp");
        }();
        return folder;
    }
    static void PrepareProcess()
    {
        static const bool prepared = [] {
            setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
            std::filesystem::create_directories(ProcessFolder() / "run");
            setenv("XDG_RUNTIME_DIR", (ProcessFolder() / "run").c_str(), 1);
            if (chdir(SourceDir().c_str()) != 0)
                ADD_FAILURE() << "cannot enter the source folder";
            KEL::GetPaths();
            return true;
        }();
        (void)prepared;
    }

    std::unique_ptr<KEL::KCPropertyMap> options_;
    std::unique_ptr<KEL::Platform::SimulatedTime> time_;
    bool began_ = false;
    bool started_ = false;
};

} // namespace KelTest
