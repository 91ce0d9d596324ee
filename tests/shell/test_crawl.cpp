// The whole game clicked through, as a curious player would, in each
// edition: from the title every enabled, visible control of every shown
// window (buttons, check boxes, list rows, page arrows, sliders, the items
// of paged lists and the tutorial's close button) is clicked, to a bounded
// depth of clicks; a level reached on the way gets its HUD and pause
// clicked as well. After every click the game must come to rest with no
// message box, still running (or ended on purpose by the exit question's
// yes, with a clean exit status), and every shown window must draw: its
// part of the frame is neither one flat colour nor transparent, and none
// of its visible buttons, check boxes, images or sliders lacks its
// picture.
//
// The crawl learns which click leads from which screen to which, so it
// goes back to a screen with controls still to click by the clicks that
// lead there (close, cancel, back) and starts the game afresh only when
// none does. A failure names the clicks since that fresh start, as a chain
// of window.control names.
#include "engine/foundation/app/Application.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/CheckBox.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/ListBox.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/controls/Panel.h"
#include "engine/scene/controls/SimpleSlider.h"
#include "engine/scene/controls/TrackSlider.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Mesh.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/pages/Pages.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/tutorial/TutorialStep.h"
#include "engine/scene/windows/Window.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/level/Gameplay.h"
#include "game/play/packs/LevelPages.h"
#include "game/shell/entry/ExitStatus.h"
#include "game/shell/menus/SelectionWindows.h"
#include "game/shell/menus/TitleWindows.h"
#include "game/shell/periphery/OptionsWindow.h"
#include "game/shell/periphery/ShopWindows.h"
#include "game/shell/periphery/TrophyWindows.h"
#include "tests/support/GameDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

KEL_TEST_GAME_ROOT();

namespace {

using KelTest::GameDriver;
using KelTest::GameOptions;

// How many clicks deep the crawl goes from the title: screens reached in
// fewer clicks have all their controls clicked. A level is four clicks
// from the title, and two more past the tutorial's question; it gets
// three clicks more, so its HUD buttons and its pause are clicked, and
// (without the tutorial) what the pause shows too.
constexpr int kMenuDepth = 4;
constexpr int kLevelDepth = 7;
// A bound on the whole crawl, far above what the shipped windows need; a
// crawl that reaches it keeps finding screens it cannot tell apart.
constexpr int kMaxClicks = 2500;
// Around each control's centre this much of the frame counts as the
// window's part of it.
constexpr int kControlMargin = 12;
// A click's effect is over within this many frames (20 s of game time).
constexpr int kRestFrames = 1200;
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;

// One thing a player can click, where it lies now.
struct Target {
    std::string window; // the shown window's name, or "tutorial" for the step's own GUI
    std::string part;   // the control id, "<id>.row<n>", "<list>.item<n>", "<id>.previous"
    KEL::KS_POINT at;

    std::string Name() const { return window + "." + part; }
};

KEL::KS_POINT Rounded(const KEL::KS_VEC3f& position)
{
    return KEL::KS_POINT(static_cast<int32_t>(std::lround(position.x)), static_cast<int32_t>(std::lround(position.y)));
}

KEL::KS_POINT WorldOf(const KEL::KC_GUI_OBJECT* control)
{
    return Rounded(control->GetTransform()->GetWorld().position);
}

bool LooksEnabled(const KEL::KC_GUI_BUTTON5* button)
{
    return button->IsVisible() && button->IsEnabled() && button->GetState() != KEL::KC_GUI_BUTTON5::kDisabled &&
           button->GetQuad() != nullptr;
}

// The clickable controls below `control` (itself not included), depth
// first; a hidden or disabled control hides its subtree, as input does.
void AddControlTargets(KEL::KC_GUI_OBJECT* control, const std::string& window, const std::string& prefix,
                       std::vector<Target>& out)
{
    for (KEL::KC_GUI_OBJECT* child : control->GetChildren()) {
        if (!child->IsVisible() || !child->IsEnabled() || !child->GetTransform())
            continue;
        const std::string id = prefix + std::to_string(child->GetId());
        if (auto* button = dynamic_cast<KEL::KC_GUI_BUTTON5*>(child)) {
            if (LooksEnabled(button))
                out.push_back({window, id, WorldOf(button)});
        } else if (dynamic_cast<KEL::KC_GUI_CHECKBOX_INTERFACE*>(child)) {
            out.push_back({window, id, WorldOf(child)});
        } else if (auto* list = dynamic_cast<KEL::KC_GUI_LISTBOX*>(child)) {
            const int32_t rows =
                std::min(static_cast<int32_t>(list->GetRowCount()), std::max(list->GetVisibleCount(), 1));
            const KEL::KS_VEC3f centre = list->GetTransform()->GetWorld().position;
            const float top = centre.y - list->GetPanel()->GetPanelHeight() / 2.0f;
            for (int32_t row = 0; row < rows; ++row) {
                const float y = top + static_cast<float>(list->GetRowHeight()) * (static_cast<float>(row) + 0.5f);
                out.push_back({window, id + ".row" + std::to_string(row),
                               KEL::KS_POINT(static_cast<int32_t>(std::lround(centre.x)),
                                             static_cast<int32_t>(std::lround(y)))});
            }
        } else if (auto* slider = dynamic_cast<KEL::KC_GUI_SIMPLE_SLIDER*>(child)) {
            if (slider->GetRunner())
                out.push_back({window, id, Rounded(slider->GetRunner()->transform->GetWorld().position)});
        } else if (dynamic_cast<KEL::KC_BASESLIDER*>(child)) {
            out.push_back({window, id, WorldOf(child)});
        } else if (auto* pageNumber = dynamic_cast<KEL::KCGUI_PageNumber*>(child)) {
            if (KEL::KC_GUI_BUTTON5* previous = pageNumber->GetPreviousButton(); previous && LooksEnabled(previous))
                out.push_back({window, id + ".previous", WorldOf(previous)});
            if (KEL::KC_GUI_BUTTON5* next = pageNumber->GetNextButton(); next && LooksEnabled(next))
                out.push_back({window, id + ".next", WorldOf(next)});
        }
        AddControlTargets(child, window, prefix, out);
    }
}

// The paged lists a window shows, by name: the game's windows keep them
// beside their GUI, not in it. `tiles`: an item is clicked as a whole (a
// pack, a level button), not only through the controls it holds.
struct PagedList {
    std::string name;
    KEL::KCPages* pages = nullptr;
    bool tiles = false;
};

std::vector<PagedList> PagesOf(KEL::KCWindow* window)
{
    std::vector<PagedList> lists;
    if (auto* packs = dynamic_cast<gcWindow_Pack*>(window))
        lists.push_back({"packs", &packs->GetPages()});
    if (auto* levels = dynamic_cast<NR_WINDOW_LEVEL*>(window)) {
        if (levels->GetLevelPages())
            lists.push_back({"levels", levels->GetLevelPages()});
        lists.push_back({"scores", &levels->GetScorePages()});
    }
    if (auto* help = dynamic_cast<NR_WINDOW_HELP*>(window))
        lists.push_back({"pages", &help->GetPages()});
    if (auto* options = dynamic_cast<NR_WINDOW_OPTIONS*>(window)) {
        if (options->GetFacesList())
            lists.push_back({"faces", options->GetFacesList()});
        if (options->GetBacksList())
            lists.push_back({"backs", options->GetBacksList()});
    }
    if (auto* shop = dynamic_cast<NR_WINDOW_SHOP*>(window))
        lists.push_back({"items", &shop->GetPages()});
    if (auto* trophies = dynamic_cast<gcWindow_Trophy*>(window))
        lists.push_back({"trophies", &trophies->GetPages()});
    return lists;
}

// The items of the page a list shows now.
std::vector<std::pair<size_t, KEL::KCPagesItem*>> CurrentPageItems(KEL::KCPages& pages)
{
    std::vector<std::pair<size_t, KEL::KCPagesItem*>> items;
    const auto& all = pages.GetItems();
    const int64_t perPage = pages.GetItemsPerPage();
    const int64_t first = perPage > 0 ? static_cast<int64_t>(pages.GetCurrentPage()) * perPage : 0;
    const int64_t end = perPage > 0 ? std::min<int64_t>(first + perPage, static_cast<int64_t>(all.size()))
                                    : static_cast<int64_t>(all.size());
    for (int64_t i = std::max<int64_t>(first, 0); i < end; ++i)
        items.emplace_back(static_cast<size_t>(i), all[static_cast<size_t>(i)]);
    return items;
}

// The check box of a card list's entry, the controls an item holds (a
// shop item's buy button), and a pack or level tile as a whole.
void AddItemTargets(KEL::KCWindow* window, std::vector<Target>& out)
{
    for (const PagedList& list : PagesOf(window)) {
        for (const auto& [index, item] : CurrentPageItems(*list.pages)) {
            const std::string part = list.name + ".item" + std::to_string(index);
            if (auto* option = dynamic_cast<gOptionsPagesItem*>(item)) {
                if (option->GetCheckBox() && option->GetCheckBox()->IsVisible() && option->GetCheckBox()->IsEnabled())
                    out.push_back({window->GetName(), part, WorldOf(option->GetCheckBox())});
                continue;
            }
            KEL::KC_GUI_ROOT* gui = item->GetGui();
            KEL::KC_GUI_OBJECT* top = gui ? gui->GetTopObject() : nullptr;
            if (!top || !top->IsEnabled() || !top->IsVisible())
                continue;
            const size_t before = out.size();
            AddControlTargets(top, window->GetName(), part + ".", out);
            if (!list.tiles || out.size() != before)
                continue;
            // A tile answers through its control 1, or its box around the
            // GUI's position.
            KEL::KC_GUI_OBJECT* tile = gui->FindById(1);
            if (tile && tile->GetTransform() && tile->IsVisible() && tile->IsEnabled())
                out.push_back({window->GetName(), part, WorldOf(tile)});
            else if (item->GetSize().x > 0 && item->GetSize().y > 0 && top->GetTransform())
                out.push_back({window->GetName(), part, WorldOf(top)});
        }
    }
}

bool OnScreen(const KEL::KS_POINT& at)
{
    return at.x > 0 && at.y > 0 && at.x < kDesignWidth && at.y < kDesignHeight;
}

// Every shown window, the game's (top first) and then the level's HUD.
std::vector<KEL::KCWindow*> ShownWindows()
{
    std::vector<KEL::KCWindow*> windows;
    if (GetGameState() != 1)
        return windows;
    if (KEL::KCWindowManager* manager = GetWindowManager())
        windows = manager->GetShownWindows();
    gcGame* game = GetGame();
    gcGameplay* gameplay = game ? game->GetGameplay() : nullptr;
    if (KEL::KCWindowManager* hud = gameplay && gameplay->IsLoaded() ? gameplay->GetHudWindows() : nullptr)
        windows.insert(windows.end(), hud->GetShownWindows().begin(), hud->GetShownWindows().end());
    return windows;
}

KEL::KC_GUI_ROOT* TutorialGui()
{
    KEL::KCTutorial* tutorial = GetTutorial();
    KEL::KCTutorialStep* step = tutorial && !tutorial->IsPaused() ? tutorial->GetCurrentStep() : nullptr;
    return step ? &step->GetGuiRoot() : nullptr;
}

// What a player can click now: the tutorial step's controls (they take
// input first), then each window's, top window first; a modal window hides
// the input of every window below it.
std::vector<Target> ClickableNow()
{
    std::vector<Target> targets;
    if (KEL::KC_GUI_ROOT* step = TutorialGui())
        AddControlTargets(step->GetTopObject(), "tutorial", "", targets);
    for (KEL::KCWindow* window : ShownWindows()) {
        if (window->IsInputBlocked() || !window->GetGui())
            continue;
        AddControlTargets(window->GetGui()->GetTopObject(), window->GetName(), "", targets);
        AddItemTargets(window, targets);
        if (window->IsModal())
            break;
    }
    targets.erase(std::remove_if(targets.begin(), targets.end(), [](const Target& t) { return !OnScreen(t.at); }),
                  targets.end());
    return targets;
}

// What tells one screen from another: the shown windows, whether a level
// runs, and which tutorial step shows.
std::string Signature()
{
    std::vector<std::string> game;
    std::vector<std::string> hud;
    KEL::KCWindowManager* manager = GetWindowManager();
    for (KEL::KCWindow* window : ShownWindows()) {
        const bool ofTheGame = manager && manager->FindShownWindow(window->GetName()) == window;
        (ofTheGame ? game : hud).push_back(window->GetName());
    }
    std::sort(game.begin(), game.end());
    std::sort(hud.begin(), hud.end());
    std::string signature;
    for (const std::string& name : game)
        signature += name + " ";
    if (!hud.empty()) {
        signature += "| level:";
        for (const std::string& name : hud)
            signature += " " + name;
    }
    KEL::KCTutorial* tutorial = GetTutorial();
    if (TutorialGui())
        signature += " | step " + std::to_string(tutorial->GetCurrentIndex());
    // Without a profile the same windows lead elsewhere (to the name entry).
    if (!GetCurrentPlayer())
        signature += " | no profile";
    return signature;
}

bool LevelRuns()
{
    gcGame* game = GetGame();
    return GetGameState() == 1 && game && game->GetGameplay() && game->GetGameplay()->IsLoaded();
}

// A box of the design screen.
struct Box {
    int x0 = kDesignWidth;
    int y0 = kDesignHeight;
    int x1 = 0;
    int y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const KEL::KS_POINT& at, int margin)
    {
        x0 = std::min(x0, at.x - margin);
        y0 = std::min(y0, at.y - margin);
        x1 = std::max(x1, at.x + margin);
        y1 = std::max(y1, at.y + margin);
    }
    void Clip()
    {
        x0 = std::clamp(x0, 0, kDesignWidth);
        x1 = std::clamp(x1, 0, kDesignWidth);
        y0 = std::clamp(y0, 0, kDesignHeight);
        y1 = std::clamp(y1, 0, kDesignHeight);
    }
};

void AddControlBounds(KEL::KC_GUI_OBJECT* control, Box& box)
{
    for (KEL::KC_GUI_OBJECT* child : control->GetChildren()) {
        if (!child->IsVisible() || !child->GetTransform())
            continue;
        box.Add(WorldOf(child), kControlMargin);
        AddControlBounds(child, box);
    }
}

// The part of the screen a window draws on: around its visible controls
// and the items of its lists, or its background when it has no controls.
Box WindowBox(KEL::KCWindow* window)
{
    Box box;
    if (window->GetGui())
        AddControlBounds(window->GetGui()->GetTopObject(), box);
    for (const PagedList& list : PagesOf(window)) {
        for (const auto& [index, item] : CurrentPageItems(*list.pages)) {
            if (item->GetGui())
                AddControlBounds(item->GetGui()->GetTopObject(), box);
        }
    }
    box.Clip();
    if (box.Empty() && window->GetBackground())
        box = Box{0, 0, kDesignWidth, kDesignHeight};
    return box;
}

// Why the window's part of the frame shows nothing drawn, or nothing.
std::optional<std::string> BlankIn(const KEL::Platform::Image& frame, KEL::KCWindow* window)
{
    if (frame.IsEmpty())
        return "no frame was read back";
    Box box = WindowBox(window);
    if (box.Empty())
        return std::string("the window has nothing visible to draw");
    // The design screen is letter-boxed into the frame.
    const double scale = std::min(static_cast<double>(frame.width) / kDesignWidth,
                                  static_cast<double>(frame.height) / kDesignHeight);
    const int offsetX = static_cast<int>((frame.width - kDesignWidth * scale) / 2.0);
    const int offsetY = static_cast<int>((frame.height - kDesignHeight * scale) / 2.0);
    const auto mapX = [&](int x) { return std::clamp(offsetX + static_cast<int>(x * scale), 0, frame.width); };
    const auto mapY = [&](int y) { return std::clamp(offsetY + static_cast<int>(y * scale), 0, frame.height); };
    const uint32_t first = frame.At(mapX(box.x0), mapY(box.y0));
    bool varied = false;
    bool seen = false;
    for (int y = mapY(box.y0); y < mapY(box.y1) && !(varied && seen); ++y) {
        for (int x = mapX(box.x0); x < mapX(box.x1); ++x) {
            const uint32_t pixel = frame.At(x, y);
            varied = varied || pixel != first;
            seen = seen || (pixel >> 24) != 0;
        }
    }
    std::ostringstream why;
    why << "its box (" << box.x0 << ", " << box.y0 << ")-(" << box.x1 << ", " << box.y1 << ")";
    if (!seen)
        return why.str() + " is transparent";
    if (!varied) {
        why << " is one colour, 0x" << std::hex << first;
        return why.str();
    }
    return std::nullopt;
}

// The visible controls below `control` that should show a picture and
// hold only the renderer's stand-in: their texture was never restored,
// could not be read, or was given back while the window shows.
bool Pictured(const KEL::KC_QUAD* quad)
{
    return quad && KEL::Controls::IsRealTexture(quad->texture);
}

void AddMissingPictures(KEL::KC_GUI_OBJECT* control, std::vector<std::string>& out)
{
    for (KEL::KC_GUI_OBJECT* child : control->GetChildren()) {
        if (!child->IsVisible())
            continue;
        const std::string id = std::to_string(child->GetId());
        if (auto* button = dynamic_cast<KEL::KC_GUI_BUTTON5*>(child); button && !Pictured(button->GetQuad()))
            out.push_back("button " + id + " (" + button->GetTextureName() + ")");
        if (auto* box = dynamic_cast<KEL::KC_GUI_CHECKBOX5*>(child); box && !Pictured(box->GetQuad()))
            out.push_back("check box " + id);
        if (auto* image = dynamic_cast<KEL::KC_GUI_IMAGE*>(child);
            image && !image->GetTextureName().empty() && !image->GetSprite()->HoldsRealTexture())
            out.push_back("image " + id + " (" + image->GetTextureName() + ")");
        if (auto* slider = dynamic_cast<KEL::KC_GUI_SIMPLE_SLIDER*>(child);
            slider && !(Pictured(slider->GetTrack()) && Pictured(slider->GetRunner())))
            out.push_back("slider " + id);
        AddMissingPictures(child, out);
    }
}

std::vector<std::string> MissingPictures(KEL::KCWindow* window)
{
    std::vector<std::string> missing;
    if (window->GetGui())
        AddMissingPictures(window->GetGui()->GetTopObject(), missing);
    for (const PagedList& list : PagesOf(window)) {
        for (const auto& [index, item] : CurrentPageItems(*list.pages)) {
            if (item->GetGui())
                AddMissingPictures(item->GetGui()->GetTopObject(), missing);
        }
    }
    return missing;
}

std::string Chain(const std::vector<std::string>& clicks)
{
    std::string chain = "start";
    for (const std::string& click : clicks)
        chain += " > " + click;
    return chain;
}

class Crawler {
public:
    explicit Crawler(GameOptions options) : options_(std::move(options)) {}

    void Run()
    {
        Restart();
        while (!::testing::Test::HasFatalFailure()) {
            if (clicks_ >= kMaxClicks) {
                ADD_FAILURE() << "the crawl did not end within " << kMaxClicks << " clicks";
                break;
            }
            if (ClickNextPending())
                continue;
            if (GoToPending())
                continue;
            // Nothing left from here: from a fresh start, by the clicks
            // that first led to a screen with work left.
            const State* target = AnyPending();
            if (!target)
                break;
            if (!Replay(*target))
                Abandon(target->signature);
        }
        if (game_ && running_) {
            EXPECT_EQ(game_->Close(), 100500) << Chain(sinceStart_);
        }
        if (game_)
            frames_ += game_->FramesDrawn();
        game_.reset();
    }

    void Report(std::ostream& out) const
    {
        out << states_.size() << " screens, " << clicks_ << " clicks, " << restarts_ << " fresh starts\n";
        out << frames_ << " frames drawn\n";
        for (const auto& [signature, state] : states_)
            out << "  [" << state.depth << "] " << signature << " (" << state.next << " of " << state.targets.size()
                << " clicked)  <-  " << Chain(state.seenAfter) << "\n";
    }

    size_t ScreenCount() const { return states_.size(); }
    bool ReachedLevel() const { return reachedLevel_; }
    bool ReachedPause() const { return reachedPause_; }
    bool QuitOnPurpose() const { return quits_ > 0; }

private:
    struct State {
        std::string signature;
        int depth = 0;
        bool level = false;
        // The clicks that first led here, screen by screen from the title,
        // and the clicks since the fresh start before (which may have
        // changed what the screens do: a profile deleted, an option set).
        std::vector<std::string> path;
        std::vector<std::string> seenAfter;
        // The targets seen here on the first visit, clicked in order.
        std::vector<std::string> targets;
        size_t next = 0;
        // Where each click led; a click that ended the game leads nowhere.
        std::map<std::string, std::string> leadsTo;
        bool abandoned = false;

        bool Pending() const
        {
            return !abandoned && depth < (level ? kLevelDepth : kMenuDepth) && next < targets.size();
        }
    };

    void Restart()
    {
        if (game_ && running_) {
            EXPECT_EQ(game_->Close(), 100500) << Chain(sinceStart_);
        }
        if (game_)
            frames_ += game_->FramesDrawn();
        game_.reset();
        running_ = false;
        ++restarts_;
        game_ = std::make_unique<GameDriver>(options_);
        ASSERT_EQ(game_->Start(), 1);
        ASSERT_TRUE(game_->WaitForWindow("title"));
        ASSERT_TRUE(game_->WaitIdle());
        running_ = true;
        sinceStart_.clear();
        messagesSeen_ = game_->Messages().size();
        ASSERT_TRUE(game_->Messages().empty()) << game_->Messages().front().second;
        current_ = Visit(0, {});
        CheckDrawn();
    }

    // Records the screen the game shows now, reached by `path`.
    std::string Visit(int depth, const std::vector<std::string>& path)
    {
        const std::string signature = Signature();
        auto [at, added] = states_.try_emplace(signature);
        if (added) {
            State& state = at->second;
            state.signature = signature;
            state.depth = depth;
            state.level = LevelRuns();
            state.path = path;
            state.seenAfter = sinceStart_;
            for (const Target& target : ClickableNow())
                state.targets.push_back(target.Name());
            reachedLevel_ = reachedLevel_ || state.level;
            reachedPause_ = reachedPause_ || (state.level && signature.find("gameplay_pause") != std::string::npos);
        }
        return signature;
    }

    std::optional<Target> Find(const std::string& name) const
    {
        for (const Target& target : ClickableNow()) {
            if (target.Name() == name)
                return target;
        }
        return std::nullopt;
    }


    // Clicks the target where it lies and lets the game come to rest; the
    // checks follow. False when the game ended.
    bool Click(const Target& target)
    {
        ++clicks_;
        sinceStart_.push_back(target.Name());
        game_->ClickAt(target.at.x, target.at.y);
        if (!KEL::KCApplication::Get()->IsRunning())
            return Ended(target);
        Settle();
        if (!KEL::KCApplication::Get()->IsRunning())
            return Ended(target);
        CheckMessages();
        CheckDrawn();
        return true;
    }

    // Until no window moves, no card flies and the screen stays the same
    // for a moment: a level's start passes through the black screen and a
    // loading pause. A window waiting in the queue behind the one shown
    // (a second trophy's popup) is at rest too.
    void Settle()
    {
        std::string last;
        for (int round = 0; round < 8; ++round) {
            if (!game_->RunUntil(AtRest, kRestFrames)) {
                if (KEL::KCApplication::Get()->IsRunning())
                    ADD_FAILURE() << "the game did not come to rest after " << Chain(sinceStart_);
                return;
            }
            const std::string now = Signature();
            if (now == last)
                return;
            last = now;
            if (!game_->Frames(2))
                return;
        }
    }

    static bool AtRest()
    {
        if (!GameDriver::NoTransitions())
            return false;
        KEL::KCWindowManager* windows = GetWindowManager();
        if (windows && !windows->GetQueue().empty() && !windows->GetQueue().front()->IsShown())
            return false;
        gcGame* game = GetGame();
        gcGameplay* gameplay = game ? game->GetGameplay() : nullptr;
        // Cards stand still in their flight while a window pauses the
        // level (a trophy's popup over a reshuffle): that waits for a click.
        return !(gameplay && gameplay->IsLoaded() && gameplay->IsBusy() && !gameplay->IsPaused());
    }

    bool Ended(const Target& target)
    {
        running_ = false;
        const int32_t result = game_->End();
        if (target.window == "title_exit") {
            ++quits_;
            EXPECT_EQ(result, 100500) << Chain(sinceStart_);
            EXPECT_EQ(ProcessExitStatus(result), 0) << Chain(sinceStart_);
        } else {
            ADD_FAILURE() << "the game ended (result " << result << ") after " << Chain(sinceStart_);
        }
        CheckMessages();
        return false;
    }

    void CheckMessages()
    {
        const auto& messages = game_->Messages();
        for (; messagesSeen_ < messages.size(); ++messagesSeen_) {
            ADD_FAILURE() << "a message box \"" << messages[messagesSeen_].first << "\": \""
                          << messages[messagesSeen_].second << "\" after " << Chain(sinceStart_);
        }
    }

    void CheckDrawn()
    {
        if (!running_)
            return;
        const std::vector<KEL::KCWindow*> windows = ShownWindows();
        if (windows.empty()) {
            ADD_FAILURE() << "no window shows after " << Chain(sinceStart_);
            return;
        }
        const KEL::Platform::Image frame = game_->Frame();
        for (KEL::KCWindow* window : ShownWindows()) {
            if (const std::optional<std::string> blank = BlankIn(frame, window))
                ADD_FAILURE() << "\"" << window->GetName() << "\" draws nothing: " << *blank << ", after "
                              << Chain(sinceStart_);
            for (const std::string& control : MissingPictures(window))
                ADD_FAILURE() << "\"" << window->GetName() << "\" shows its " << control << " without a picture, after "
                              << Chain(sinceStart_);
        }
        if (KEL::KC_GUI_ROOT* step = TutorialGui()) {
            std::vector<std::string> missing;
            AddMissingPictures(step->GetTopObject(), missing);
            for (const std::string& control : missing)
                ADD_FAILURE() << "the tutorial step shows its " << control << " without a picture, after "
                              << Chain(sinceStart_);
        }
    }

    // Clicks the next target of the screen shown now, if it has one left.
    bool ClickNextPending()
    {
        State& state = states_.at(current_);
        while (state.Pending()) {
            const std::string name = state.targets[state.next++];
            const std::optional<Target> target = Find(name);
            if (!target)
                continue;
            Step(state, *target);
            return true;
        }
        return false;
    }

    // One click from the screen `from`, the new screen recorded.
    void Step(State& from, const Target& target)
    {
        const int depth = from.depth + 1;
        std::vector<std::string> path = from.path;
        path.push_back(target.Name());
        const std::string signature = from.signature;
        if (!Click(target)) {
            states_.at(signature).leadsTo[target.Name()] = std::string();
            Restart();
            return;
        }
        const std::string reached = Visit(depth, path);
        states_.at(signature).leadsTo[target.Name()] = reached;
        current_ = reached;
    }

    // The clicks that lead from the screen shown now to the nearest screen
    // with work left, by what earlier clicks did; empty when none is known.
    std::vector<std::string> RouteToPending() const
    {
        std::map<std::string, std::pair<std::string, std::string>> cameFrom; // screen -> (screen, click)
        std::deque<std::string> queue{current_};
        cameFrom[current_] = {};
        while (!queue.empty()) {
            const std::string at = queue.front();
            queue.pop_front();
            const State& state = states_.at(at);
            if (at != current_ && state.Pending()) {
                std::vector<std::string> route;
                for (std::string step = at; step != current_; step = cameFrom[step].first)
                    route.insert(route.begin(), cameFrom[step].second);
                return route;
            }
            for (const auto& [click, next] : state.leadsTo) {
                if (next.empty() || cameFrom.count(next))
                    continue;
                cameFrom[next] = {at, click};
                queue.push_back(next);
            }
        }
        return {};
    }

    // Goes to a screen with work left by known clicks. False when none is
    // known or the way went elsewhere too often.
    bool GoToPending()
    {
        for (int tries = 0; tries < 4; ++tries) {
            const std::vector<std::string> route = RouteToPending();
            if (route.empty())
                return false;
            if (Follow(route))
                return true;
            if (!running_)
                Restart();
        }
        return false;
    }

    // Follows known clicks from the screen shown now; false when a click
    // is missing or leads elsewhere (what it did instead is recorded).
    bool Follow(const std::vector<std::string>& route)
    {
        for (const std::string& name : route) {
            State& from = states_.at(current_);
            const std::optional<Target> target = Find(name);
            if (!target)
                return false;
            const std::string expected = from.leadsTo[name];
            Step(from, *target);
            if (!running_ || current_ != expected)
                return false;
        }
        return true;
    }

    const State* AnyPending() const
    {
        const State* best = nullptr;
        for (const auto& [signature, state] : states_) {
            if (state.Pending() && (!best || state.path.size() < best->path.size()))
                best = &state;
        }
        return best;
    }

    // From a fresh start, the clicks that first led to the screen.
    bool Replay(const State& state)
    {
        const std::string signature = state.signature;
        const std::vector<std::string> path = state.path;
        Restart();
        if (::testing::Test::HasFatalFailure())
            return false;
        for (const std::string& name : path) {
            const std::optional<Target> target = Find(name);
            if (!target)
                return false;
            Step(states_.at(current_), *target);
            if (!running_)
                return false;
        }
        return current_ == signature;
    }

    // A screen the crawl cannot reach again is left with what was clicked.
    void Abandon(const std::string& signature)
    {
        State& state = states_.at(signature);
        std::cout << "cannot reach again: " << signature << " <- " << Chain(state.path) << "\n";
        state.abandoned = true;
    }

    GameOptions options_;
    std::unique_ptr<GameDriver> game_;
    bool running_ = false;
    std::map<std::string, State> states_;
    std::string current_;
    std::vector<std::string> sinceStart_;
    size_t messagesSeen_ = 0;
    int clicks_ = 0;
    int restarts_ = 0;
    uint64_t frames_ = 0;
    int quits_ = 0;
    bool reachedLevel_ = false;
    bool reachedPause_ = false;
};

// The picture check sees what the colour check cannot over the title's
// background: a logo whose texture cannot be read shows the renderer's
// stand-in, and the game shows no message box for it.
TEST(CrawlCheck, AnImageWithoutItsPictureIsReported)
{
    GameOptions options;
    options.skipSplashes = true;
    options.files["data/share/main/windows/title_logo.xml"] =
        "<window _type=\"G_WINDOW_SIMPLE\" _name=\"title_logo\" _typePos=\"POS_RELATIVE\" _position=\"0.5 0.22\">"
        "<GUI><IMAGE ID=\"1\" TEXTURE=\"no_such_logo.png\"/></GUI></window>";
    GameDriver game(options);
    ASSERT_EQ(game.Start(), 1);
    ASSERT_TRUE(game.WaitForWindow("title_logo"));
    ASSERT_TRUE(game.WaitIdle());
    EXPECT_TRUE(game.Messages().empty());
    std::map<std::string, std::vector<std::string>> missing;
    for (KEL::KCWindow* window : ShownWindows()) {
        if (std::vector<std::string> controls = MissingPictures(window); !controls.empty())
            missing[window->GetName()] = controls;
    }
    const std::map<std::string, std::vector<std::string>> expected{{"title_logo", {"image 1 (no_such_logo.png)"}}};
    EXPECT_EQ(missing, expected);
    EXPECT_EQ(game.Close(), 100500);
}

struct EditionCase {
    const char* name;
    const char* tree; // below Resources/editions, or empty for the standard tree
};

void PrintTo(const EditionCase& edition, std::ostream* out) { *out << edition.name; }

class Crawl : public ::testing::TestWithParam<EditionCase> {};

TEST_P(Crawl, EveryReachableControlIsClickedWithoutAFault)
{
    GameOptions options;
    options.skipSplashes = true;
    if (*GetParam().tree)
        options.tree = KelTest::EditionTree(GetParam().tree);
    Crawler crawler(options);
    crawler.Run();
    crawler.Report(std::cout);
    // The crawl went where it should: past the menus into a level and its
    // pause, and out through the exit question.
    EXPECT_GT(crawler.ScreenCount(), 10u);
    EXPECT_TRUE(crawler.ReachedLevel());
    EXPECT_TRUE(crawler.ReachedPause());
    EXPECT_TRUE(crawler.QuitOnPurpose());
}

INSTANTIATE_TEST_SUITE_P(Editions, Crawl,
                         ::testing::Values(EditionCase{"standard", ""}, EditionCase{"chain", "chain"},
                                           EditionCase{"bowling", "bowling"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
