#include "game/shell/init/GameInit.h"

#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/data/PlistCodec.h"
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "engine/scene/names/SceneNames.h"
#include "engine/scene/services/Services.h"
#include "engine/scene/trophies/Trophies.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/packs/PackList.h"
#include "game/play/state/GameState.h"
#include "game/shell/game/Game.h"
#include "game/shell/players/PlayerList.h"
#include "game/shell/settings/CardFaces.h"
#include "game/shell/settings/ScreenMode.h"
#include "game/shell/settings/UserSettings.h"
#include "game/shell/windows/GameWindowFactory.h"

namespace {

constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;

void ShowError(const std::string& text)
{
    if (KEL::gNativeWindow)
        KEL::gNativeWindow->ShowMessage("Error", text);
}

void CreateSingleObjects()
{
    SetLeaderboardIds(new KEL::KCLeaderboardIds);
    SetPackList(new gPackList);
    auto* sounds = new KEL::KCSoundLibrary;
    SetSoundLibrary(sounds);
    SetEventHub(new KEL::KCEventHub);
    SetTrophyList(new KEL::KCTrophyList);
    auto* strings = new KEL::KCStringTable;
    SetStringTable(strings);
    SetPlayerList(new KEL::KCPlayerList);
    // The registry's game types are entered before any window file is read.
    RegisterGameWindowTypes();
    SetWindowManager(new KEL::KCWindowManager(&CreateGameWindow, strings));
    SetFontMap(new KEL::KCFontMap);
    auto* tutorial = new KEL::KCTutorial;
    tutorial->SetSoundLibrary(sounds);
    SetTutorial(tutorial);
    auto* game = new gcGame;
    SetGame(game);
    SetEffectLibrary(new KEL::KCEffectLibrary);
    GetWindowManager()->SetSoundCallback(reinterpret_cast<uintptr_t>(game), &PlayGuiSound);
}

// Whether the key's bytes come from a folder file, which the repository
// ends with a zero byte that is not part of the file.
bool IsFolderFile(const std::string& key)
{
    const KEL::KCResourceEntry* entry = KEL::gResourceRepository->Find(key);
    return entry && KEL::GetPathKind(KEL::GetPaths().GetResourcesPath() + entry->GetContainer()) == KEL::kPathFolder;
}

// The shipped settings. False when the repository cannot give them; bytes
// that do not decode end the program with the required-file message.
bool LoadShippedSettings(const std::string& key)
{
    if (!KEL::gResourceRepository)
        return false;
    int size = 0;
    const void* data = KEL::gResourceRepository->GetData(key, &size);
    if (!data || size < 0)
        return false;
    auto length = static_cast<size_t>(size);
    if (length > 0 && static_cast<const unsigned char*>(data)[length - 1] == 0 && IsFolderFile(key))
        --length;
    const bool decoded = GetSettings().TryLoadFromMemory(data, length, nullptr);
    KEL::gResourceRepository->ReleaseByName(key);
    if (!decoded)
        KEL::CheckXmlLoaded(nullptr, key);
    return true;
}

// The edition the settings name. A missing or undecodable editions file
// ends the program with the required-file message.
bool SelectEdition(const std::string& name)
{
    if (!KEL::gResourceRepository || !KEL::gResourceRepository->Find(kEditionsKey))
        KEL::CheckXmlLoaded(nullptr, kEditionsKey);
    bool selected = false;
    try {
        selected = GetEditions().Load(kEditionsKey, name);
    } catch (const KEL::PlistError&) {
        KEL::CheckXmlLoaded(nullptr, kEditionsKey);
    }
    if (!selected)
        ShowError("EDITION with name \"" + name + "\" not found");
    return selected;
}

} // namespace

bool GameInit(const std::string& settingsKey)
{
    CreateSingleObjects();
    if (!LoadShippedSettings(settingsKey))
        return false;
    if (!SelectEdition(GetSettings().GetString("edition")))
        return false;
    // The user's files go below the data folder in the edition's company
    // and product folders; names that are no single folder would put them
    // nowhere (or elsewhere), so the game does not start.
    if (GetUserDataFolder().empty()) {
        ShowError("The edition's \"company\" and \"product\" must each be one folder name; the game has "
                  "nowhere to keep its settings and players.");
        return false;
    }
    if (GetEdition().GetBool("chain"))
        SetChainMode(1);
    SetDesignSize(KEL::KS_POINT{kDesignWidth, kDesignHeight});
    LoadLetterboxEars();
    LoadUserGameSettings(kSettingsFileName);
    ApplyScreenMode();
    LoadCardFaces();
    KEL::KCGameServices::Get().Login();
    SaveGameSettings();
    return true;
}

void GameShutdown()
{
    ReleaseLetterboxEars();
    KEL::KCSoundLibrary* sounds = GetSoundLibrary();
    if (sounds) {
        sounds->UnloadGroup(KEL::SceneNames::kSoundGroupMusic);
        sounds->UnloadGroup(KEL::SceneNames::kSoundGroupSounds);
    }
    KEL::KCTrophyList* trophies = GetTrophyList();
    KEL::KCStringTable* strings = GetStringTable();
    KEL::KCPlayerList* players = GetPlayerList();
    KEL::KCWindowManager* windows = GetWindowManager();
    gPackList* packs = GetPackList();
    KEL::KCFontMap* fonts = GetFontMap();
    gcGame* game = GetGame();
    KEL::KCEventHub* hub = GetEventHub();
    KEL::KCTutorial* tutorial = GetTutorial();
    KEL::KCEffectLibrary* effects = GetEffectLibrary();
    KEL::KCLeaderboardIds* leaderboards = GetLeaderboardIds();
    // No accessor hands out an object while it is being deleted.
    ClearGameObjects();
    delete sounds;
    delete trophies;
    delete strings;
    delete players;
    delete windows;
    delete packs;
    delete fonts;
    delete game;
    delete hub;
    delete tutorial;
    delete effects;
    delete leaderboards;
}
