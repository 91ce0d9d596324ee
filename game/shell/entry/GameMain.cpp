/*
 * Runs the game from lock to exit through callbacks that share one EntryState. BeginGame takes the
 * lock, installs the callbacks and creates the application; OnAppInit then builds the loading
 * screen, whose job fills the game object. OnAppFrame updates and draws that screen until it is
 * done, then SwitchToRunning frees it and sets gameState to 1, after which frames and input go to
 * the game. OnAppExit tears down along one of two paths, depending on whether loading was still
 * going on. The job runs beside the main thread, and its report of 100 is the point where the game
 * changes hands.
 */
#include "game/shell/entry/GameMain.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SingleInstance.h"
#include "engine/scene/names/SceneNames.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/init/GameInit.h"
#include "game/shell/loading/LoadingScreen.h"
#include "game/shell/players/PlayerList.h"
#include "game/shell/settings/LanguageFolders.h"
#include "game/shell/settings/ScreenMode.h"
#include "game/shell/settings/UserSettings.h"

namespace {

using KEL::KCApplication;
using KEL::KCCallback;

constexpr const char* kResourceListKey = "data/share/main/other resource_list.xml";
constexpr const char* kIconFile = "data/share/image/title/icon_128.png";
constexpr float kDefaultVolume = 0.8f;

// The folders mounted by the init callback, in mount order.
constexpr const char* kBaseFolders[] = {"", "data", "data/share/main/other", "data/share/image/gui",
                                        "data/share/image/title"};

struct EntryState {
    KEL::Platform::SingleInstanceLock lock;
    int32_t gameState = 0;
    // Owned here: made in OnAppInit, deleted in SwitchToRunning or, when loading is cut short, in
    // OnAppExit.
    gcLoadingScreen* loadingScreen = nullptr;
    KEL::KC_LOADER::Job job = &LoadingJob;
    // Written by the loading job before it reports 100, shown by the main
    // thread when the game switches to running.
    std::string pendingError;
};

EntryState& Entry()
{
    // A local static is built on the first call, and C++ guarantees a single construction even
    // when the main and loader threads call at once.
    static EntryState state;
    return state;
}

// ------------------------------------------------------------- callbacks

int32_t OnAppUpdate(uintptr_t) { return 1; }

// The edition's window title, in the player's options re-applied first.
void UpdateWindowTitle()
{
    // Selecting the same player again keeps the card faces but posts the option events once more,
    // so volumes, screen mode and cursor are applied now that the game runs.
    gcGame* game = GetGame();
    KEL::KCPlayerList* players = GetPlayerList();
    if (game && players)
        game->SelectPlayer(dynamic_cast<gPlayer_Solitaire*>(players->GetCurrentPlayer()));
    const KEL::KCStringTable* strings = GetStringTable();
    if (!strings || !KEL::gNativeWindow)
        return;
    const std::wstring title = strings->GetWideText(GetEdition().GetString("window_title"));
    KEL::gNativeWindow->SetTitle(KEL::WideToUtf8(title));
}

void SwitchToRunning()
{
    EntryState& entry = Entry();
    gcLoadingScreen* screen = entry.loadingScreen;
    // A negative code, such as the -112 of a failed job, stops the application, yet the steps
    // below still run: the screen is freed and gameState becomes 1, so OnAppExit takes its full
    // path.
    if (screen->GetExitCode() < 0)
        KCApplication::Get()->SetRunning(false);
    UpdateWindowTitle();
    entry.gameState = 1;
    screen->ReleaseTextures();
    delete screen;
    // OnAppExit and GetLoadingScreen test this pointer, so it must not outlive the object.
    entry.loadingScreen = nullptr;
    if (!entry.pendingError.empty() && KEL::gNativeWindow) {
        KEL::gNativeWindow->ShowMessage("Error", entry.pendingError);
        entry.pendingError.clear();
    }
}

// Updates and draws in one callback, so the game moves once per drawn frame; OnAppUpdate leaves
// everything to it. The frame that ends loading still shows the loading screen, and the game gets
// its first Update in the next one.
int32_t OnAppFrame(uintptr_t)
{
    EntryState& entry = Entry();
    gcGame* game = GetGame();
    if (entry.gameState == 0) {
        if (entry.loadingScreen)
            entry.loadingScreen->Update();
    } else if (game) {
        game->Update();
        if (KEL::KCSoundLibrary* sounds = GetSoundLibrary())
            sounds->Update();
    }
    if (entry.gameState != 0) {
        if (game)
            game->Draw();
        UpdateLetterboxEars();
    } else if (entry.loadingScreen) {
        entry.loadingScreen->Draw();
        if (entry.loadingScreen->IsDone())
            SwitchToRunning();
    }
    return 1;
}

int32_t OnAppInit(uintptr_t)
{
    KCApplication* app = KCApplication::Get();
    app->SetUpdateCap(60);
    app->SetDrawCap(60);
    if (KEL::gRenderer)
        KEL::gRenderer->SetClearColor(0xFF000000u);
    // The repository must exist before this callback, as it is used without a test. The password
    // is set before the first mount.
    KEL::gResourceRepository->SetPassword(KEL::ArchivePasswordSetting());
    for (const char* folder : kBaseFolders)
        KEL::gResourceRepository->Mount(folder);
    if (!GameInit(kSettingsFileName))
        return kInitFailed;
    if (!RegisterLanguageResources(kResourceListKey))
        return kInitFailed;
    EntryState& entry = Entry();
    entry.loadingScreen = new gcLoadingScreen(entry.job);
    // The screen's textures are restored before Start sets the job going. A failure above returns
    // before there is any screen to free.
    entry.loadingScreen->RestoreTextures();
    entry.loadingScreen->Start();
    return 1;
}

int32_t OnAppPointerDown(uintptr_t code)
{
    EntryState& entry = Entry();
    // While loading, a press can do no more than skip the splash; the game may be half built and
    // must not receive it.
    if (entry.gameState == 0) {
        if (entry.loadingScreen)
            entry.loadingScreen->SkipSplash();
    } else if (gcGame* game = GetGame()) {
        game->OnPointerDown(static_cast<int32_t>(code));
    }
    return 1;
}

int32_t OnAppPointerUp(uintptr_t code)
{
    // Releases and moves are dropped while loading, for the same reason as presses.
    if (Entry().gameState != 0) {
        if (gcGame* game = GetGame())
            game->OnPointerUp(static_cast<int32_t>(code));
    }
    return 1;
}

int32_t OnAppMouseMove(uintptr_t)
{
    if (Entry().gameState != 0) {
        if (gcGame* game = GetGame())
            game->OnMouseMove();
    }
    return 1;
}

void SetGroupVolumes(float music, float sounds)
{
    if (KEL::KCSoundLibrary* library = GetSoundLibrary()) {
        library->SetGroupVolume(KEL::SceneNames::kSoundGroupMusic, music);
        library->SetGroupVolume(KEL::SceneNames::kSoundGroupSounds, sounds);
    }
}

int32_t OnAppFocusGained(uintptr_t)
{
    if (!GetGame())
        return 0;
    if (Entry().gameState == 0)
        return 1;
    // Both groups go to 0.8 when no player is selected; otherwise the player's own values return.
    float music = kDefaultVolume;
    float sounds = kDefaultVolume;
    if (const gPlayer_Solitaire* player = GetCurrentPlayer()) {
        music = player->GetMusicVolume();
        sounds = player->GetSoundVolume();
    }
    SetGroupVolumes(music, sounds);
    return 0;
}

int32_t OnAppFocusLost(uintptr_t)
{
    if (!GetGame())
        return 0;
    if (Entry().gameState == 0)
        return 1;
    // Mutes the sound groups but leaves the player's stored volumes alone, which is why
    // OnAppFocusGained can read them back.
    SetGroupVolumes(0.0f, 0.0f);
    return 0;
}

int32_t OnAppCloseRequest(uintptr_t)
{
    // Asks the loop to end instead of ending here, which leaves the cleanup to OnAppExit.
    KCApplication::Get()->SetRunning(false);
    return 1;
}

void OpenEditionFile(const char* key)
{
    const std::string path = EditionFileToOpen(GetEdition().GetString(key));
    if (!path.empty())
        KEL::OpenUrl(path);
}

void UnmountBaseFolders()
{
    KEL::KCResourceRepository* repository = KEL::gResourceRepository;
    if (!repository)
        return;
    repository->CollectGarbage();
    // Folders leave in the reverse of their mount order: the language folders were registered
    // after the base folders, so they go first, and the base list is then walked from its last
    // entry to its first.
    UnmountLanguageFolders();
    for (auto folder = std::rbegin(kBaseFolders); folder != std::rend(kBaseFolders); ++folder)
        repository->Unmount(*folder);
    repository->CollectGarbage();
    if (!repository->GetFolders().empty())
        repository->WalkFolderEntries();
}

void RemoveCallbacks();

int32_t OnAppExit(uintptr_t)
{
    OpenEditionFile("url_file");
    OpenEditionFile("exe_file");
    EntryState& entry = Entry();
    if (entry.loadingScreen && !entry.loadingScreen->IsDone()) {
        // The loader may be building the game: it is stopped and waited
        // for, and nothing it built is saved or freed.
        delete entry.loadingScreen;
        entry.loadingScreen = nullptr;
        return 1;
    }
    // OnQuit saves the players and settings, so it comes before GameShutdown and before the
    // folders are unmounted.
    if (gcGame* game = GetGame()) {
        game->ReleaseLevelResources();
        game->OnQuit();
    }
    GameShutdown();
    UnmountBaseFolders();
    KCApplication::Get()->Shutdown();
    RemoveCallbacks();
    return 1;
}

// ----------------------------------------------------------- the slots

void Install(KCCallback*& slot, KCCallback::Function function)
{
    // Deleting first replaces an earlier handler, the engine's default or one left by a previous
    // run, without leaking it; an empty slot is fine, since deleting null does nothing.
    delete slot;
    slot = KCCallback::Create(function, nullptr, 0);
}

void Remove(KCCallback*& slot)
{
    delete slot;
    slot = nullptr;
}

void InstallCallbacks()
{
    Install(KEL::AppUpdate, &OnAppUpdate);
    // The drawing slot drives the whole frame, updating included.
    Install(KEL::AppDraw, &OnAppFrame);
    Install(KEL::AppInit, &OnAppInit);
    Install(KEL::AppKeyDown, &OnAppPointerDown);
    Install(KEL::AppKeyUp, &OnAppPointerUp);
    Install(KEL::AppMouseMove, &OnAppMouseMove);
    Install(KEL::AppExit, &OnAppExit);
    // The engine's default close handler ends the process at once.
    Install(KEL::AppClose, &OnAppCloseRequest);
    Install(KEL::AppFocusGained, &OnAppFocusGained);
    Install(KEL::AppFocusLost, &OnAppFocusLost);
}

void RemoveCallbacks()
{
    // Takes the ten installed slots and AppMain as well. The list holds the addresses of the
    // global pointers, so Remove sets the globals themselves to null, not copies.
    for (KCCallback** slot : {&KEL::AppUpdate, &KEL::AppDraw, &KEL::AppInit, &KEL::AppKeyDown, &KEL::AppKeyUp,
                              &KEL::AppMouseMove, &KEL::AppExit, &KEL::AppClose, &KEL::AppFocusGained,
                              &KEL::AppFocusLost, &KEL::AppMain})
        Remove(*slot);
}

// ------------------------------------------------------------ the job

bool StartCommandLineOrMenu(gcGame& game)
{
    // Each path returns true: a bad level falls back to the menu and does not fail the loading.
    KEL::KCPropertyMap* options = KEL::gCommandLineOptions;
    if (!options || !options->Has(kLevelOption)) {
        game.ShowMainMenu(true);
        return true;
    }
    const std::string key = options->Get(kLevelOption).GetString();
    if (game.StartCommandLineLevel(key))
        return true;
    // A level that does not load would leave the screen black: the player
    // gets the main menu and is told which level was asked for.
    game.ShowMainMenu(true);
    Entry().pendingError = "The level \"" + key + "\" could not be loaded.";
    return true;
}

int FailLoading(KEL::KC_LOADER* loader)
{
    // Failure reports 100 just as success does, so the loading screen does not wait for progress
    // that will never come; the negative result tells the two apart.
    loader->SetProgress(100);
    return kInitFailed;
}

} // namespace

std::string EditionFileToOpen(const std::string& value)
{
    if (value.empty() || !KEL::IsConfinedName(value))
        return std::string();
    // The value is checked alone, before it is joined. No separator is added, so the base path has
    // to end with one.
    const std::string path = KEL::GetPaths().GetBasePath() + value;
    return KEL::GetPathKind(path) == KEL::kPathFile ? path : std::string();
}

int LoadingJob(KEL::KC_LOADER* loader)
{
    loader->SetProgress(10);
    gcGame* game = GetGame();
    // Asked between the steps here and, passed to Start, between the files it loads, so a stop
    // takes effect after the current step and not in the middle of it.
    const auto stop = [loader] { return loader->IsStopRequested(); };
    if (!game || stop() || !game->Start(stop))
        return FailLoading(loader);
    if (stop() || !game->CreateTitleWindows())
        return FailLoading(loader);
    if (stop())
        return FailLoading(loader);
    // Follows CreateTitleWindows, which unloads the windows and would drop the pack window
    // preloaded here.
    game->PreparePacks();
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->RefreshAll();
    if (stop() || !StartCommandLineOrMenu(*game))
        return FailLoading(loader);
    // Must stay the last use of the game in this job: after it the main thread may switch over and
    // start updating the same objects.
    loader->SetProgress(100);
    return 1;
}

int32_t BeginGame()
{
    EntryState& entry = Entry();
    // Every run starts loading, whatever an earlier run of this process
    // (a test's, a benchmark's) left behind.
    entry.gameState = 0;
    entry.loadingScreen = nullptr;
    entry.pendingError.clear();
    // One atomic lock: a second instance can never slip in between a test
    // and a creation. Without a place for the lock file the game still
    // starts, as it would where locks are not offered.
    if (entry.lock.Acquire(kInstanceName) == KEL::Platform::SingleInstanceLock::Result::Refused) {
        KEL::Platform::ShowMessageBox(nullptr, "Error", kAlreadyRunningText, KEL::Platform::MessageKind::Error);
        return kGameRefused;
    }
    KCApplication* app = KCApplication::Get();
    // Has to come before Create, which runs the init callback.
    InstallCallbacks();
    app->SetIconFile(KEL::GetPaths().GetResourcesPath() + kIconFile);
    if (app->Create("") < 0)
        return kGameRefused;
    return 1;
}

int32_t EndGame()
{
    Entry().lock.Release();
    return kGameEnded;
}

int32_t GameMain(uintptr_t)
{
    // Any result but 1 means there is no loop to run.
    if (BeginGame() != 1)
        return kGameRefused;
    KCApplication::Get()->Run();
    return EndGame();
}

int32_t GetGameState() { return Entry().gameState; }

gcLoadingScreen* GetLoadingScreen() { return Entry().loadingScreen; }

// Takes effect only when set before OnAppInit, which hands the job to the new loading screen.
void SetLoadingJobForTesting(KEL::KC_LOADER::Job job) { Entry().job = job ? job : &LoadingJob; }

