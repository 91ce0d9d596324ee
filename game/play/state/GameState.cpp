/*
 * Holds the game's process-wide values and the pointers to its single objects, reached through
 * free functions. Values such as settings and editions live in function-local statics, while the
 * flags, the object pointers and the command handler are file-level variables with setters. The
 * pointers are borrowed: registering one neither takes ownership nor deletes the one before it.
 * The edition queries read the selected edition afresh on each call, and the user data folder is
 * built from it. Sounds, commands and property changes are passed on to whatever is registered at
 * that moment and dropped when nothing is. There is no locking around any of this state.
 */
#include "game/play/state/GameState.h"

#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/scene/names/SceneNames.h"

namespace {

// The single objects; none is owned here.
struct SingleObjects {
    gPlayer_Solitaire* currentPlayer = nullptr;
    gcGame* game = nullptr;
    KEL::KCEventHub* eventHub = nullptr;
    KEL::KCFontMap* fontMap = nullptr;
    KEL::KCLeaderboardIds* leaderboardIds = nullptr;
    KEL::KCStringTable* stringTable = nullptr;
    gPackList* packList = nullptr;
    KEL::KCEffectLibrary* effectLibrary = nullptr;
    KEL::KCPlayerList* playerList = nullptr;
    KEL::KCSoundLibrary* soundLibrary = nullptr;
    KEL::KCTrophyList* trophyList = nullptr;
    KEL::KCTutorial* tutorial = nullptr;
    KEL::KCWindowManager* windowManager = nullptr;
};

// Its members start as constant nulls, so even code that runs during static initialisation reads
// null here, not an undefined pointer.
SingleObjects gObjects;

// The function and the user pointer it expects are kept and replaced as a pair, so a handler is
// not called with another one's user pointer.
struct CommandHandler {
    void* user = nullptr;
    GameCommandHandler function = nullptr;
};
CommandHandler gCommandHandler;
int32_t gChainMode = 0;
bool gCardInFlight = false;

// Hands out a reference to the one stored size: GetDesignSize copies from it, SetDesignSize writes
// through it.
KEL::KS_POINT& DesignSize()
{
    static KEL::KS_POINT size;
    return size;
}

} // namespace

// ---------------------------------------------------------------- values

KEL::gPlist& GetSettings()
{
    // Built on the first call, so it can be used from other static initialisers whatever their
    // order. The editions and the card faces below work the same way.
    static KEL::gPlist settings;
    return settings;
}

KEL::KCEditionsConfig& GetEditions()
{
    static KEL::KCEditionsConfig editions;
    return editions;
}

// Goes through GetSelected on each call, so a later change of selection shows at the next call.
// Fetch it again when needed; a reference held across a new selection may no longer be the
// selected edition.
const KEL::gPlist& GetEdition()
{
    return GetEditions().GetSelected();
}

KEL::KS_POINT GetDesignSize()
{
    return DesignSize();
}

void SetDesignSize(const KEL::KS_POINT& size)
{
    DesignSize() = size;
}

std::map<int32_t, std::string>& GetCardFaces()
{
    static std::map<int32_t, std::string> faces;
    return faces;
}

std::string GetCardFaceFile(int32_t id)
{
    // Uses find and not operator[], which would insert an empty file name for an unknown id.
    const auto& faces = GetCardFaces();
    auto it = faces.find(id);
    return it == faces.end() ? std::string() : it->second;
}

int32_t IsChainMode()
{
    return gChainMode;
}

void SetChainMode(int32_t chain)
{
    gChainMode = chain;
}

bool IsCardInFlight()
{
    return gCardInFlight;
}

void SetCardInFlight(bool inFlight)
{
    gCardInFlight = inFlight;
}

bool IsFreeEdition()
{
    return GetEdition().GetBool("free");
}

bool IsInAppEdition()
{
    // Only emptiness is tested, so a text such as "0" also counts as an in-app edition.
    return !GetEdition().GetString("inapp").empty();
}

bool IsFullscreen()
{
    return GetSettings().GetBool("fullscreen");
}

void SetFullscreenSetting(bool fullscreen)
{
    GetSettings().SetBool("fullscreen", fullscreen);
}

std::string GetPlayerHash()
{
    return GetSettings().GetString("player_hash");
}

void SetPlayerHash(const std::string& hash)
{
    GetSettings().SetString("player_hash", hash);
}

int32_t GetGamePlatformKind()
{
    return 0;
}

bool IsMobilePlatform()
{
    const int32_t kind = GetGamePlatformKind();
    // With kind 0, as returned above, this is false; a kind of 2 would make it true.
    return kind != 0 && kind != 1;
}

bool IsSingleFolderName(const std::string& name)
{
    // Only the exact names "." and ".." are refused here: "my.game" and "..x" pass.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        // Both separators are refused whatever the platform. A std::string can carry a zero
        // character, but a C path function would stop there and see a shorter name than the one
        // checked.
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    }
    return true;
}

std::string GetUserDataFolder()
{
    const char* appData = KEL::GetAppDataFolder();
    // The null test must come before the dereference that tests for an empty text.
    if (!appData || !*appData)
        return std::string();
    const std::string company = GetEdition().GetString("company");
    const std::string product = GetEdition().GetString("product");
    // Both come from editions.plist: each must stay one folder below the
    // application-data folder.
    if (!IsSingleFolderName(company) || !IsSingleFolderName(product))
        return std::string();
    // With the application-data folder "C:/Data", company "Foo" and product "Bar" this gives
    // "C:/Data/Foo/Bar/". The folders are only named here, not created.
    return std::string(appData) + "/" + company + "/" + product + "/";
}

void PlayNamedSound(const std::string& name)
{
    if (gObjects.soundLibrary)
        gObjects.soundLibrary->PlaySound(KEL::SceneNames::kSoundGroupSounds, name);
}

// Replaces the previous handler, as there is room for one. The user pointer is kept as given, so
// its object must unregister, by passing a null handler, before it goes away.
void SetGameCommandHandler(void* user, GameCommandHandler handler)
{
    gCommandHandler = {user, handler};
}

void SendGameCommand(const std::string& command)
{
    // Copied first: a handler may register another one while it runs.
    const CommandHandler handler = gCommandHandler;
    if (handler.function)
        handler.function(handler.user, command);
}

// The first parameter is unnamed because it is there only to fit the callback signature. The card
// table listens for this event and takes its slot count from it.
void PostPropertyChangedEvent(uintptr_t, const std::string& key, KEL::gPlist& dictionary)
{
    if (gObjects.eventHub)
        gObjects.eventHub->DispatchPlistEvent(KEL::kEventPropertyChanged, false, key, dictionary);
}

// ---------------------------------------------------------------- single objects

gPlayer_Solitaire* GetCurrentPlayer() { return gObjects.currentPlayer; }
// Set the player after its list: SetPlayerList with a different list sets this pointer back to
// null.
void SetCurrentPlayer(gPlayer_Solitaire* player) { gObjects.currentPlayer = player; }

gcGame* GetGame() { return gObjects.game; }
KEL::KCEventHub* GetEventHub() { return gObjects.eventHub; }
KEL::KCFontMap* GetFontMap() { return gObjects.fontMap; }
KEL::KCLeaderboardIds* GetLeaderboardIds() { return gObjects.leaderboardIds; }
KEL::KCStringTable* GetStringTable() { return gObjects.stringTable; }
gPackList* GetPackList() { return gObjects.packList; }
KEL::KCEffectLibrary* GetEffectLibrary() { return gObjects.effectLibrary; }
KEL::KCPlayerList* GetPlayerList() { return gObjects.playerList; }
KEL::KCSoundLibrary* GetSoundLibrary() { return gObjects.soundLibrary; }
KEL::KCTrophyList* GetTrophyList() { return gObjects.trophyList; }
KEL::KCTutorial* GetTutorial() { return gObjects.tutorial; }
KEL::KCWindowManager* GetWindowManager() { return gObjects.windowManager; }

void SetGame(gcGame* game) { gObjects.game = game; }
void SetEventHub(KEL::KCEventHub* hub) { gObjects.eventHub = hub; }
void SetFontMap(KEL::KCFontMap* fonts) { gObjects.fontMap = fonts; }
void SetLeaderboardIds(KEL::KCLeaderboardIds* leaderboards) { gObjects.leaderboardIds = leaderboards; }
void SetStringTable(KEL::KCStringTable* strings) { gObjects.stringTable = strings; }
void SetPackList(gPackList* packs) { gObjects.packList = packs; }
void SetEffectLibrary(KEL::KCEffectLibrary* effects) { gObjects.effectLibrary = effects; }
void SetSoundLibrary(KEL::KCSoundLibrary* sounds) { gObjects.soundLibrary = sounds; }
void SetTrophyList(KEL::KCTrophyList* trophies) { gObjects.trophyList = trophies; }
void SetTutorial(KEL::KCTutorial* tutorial) { gObjects.tutorial = tutorial; }
void SetWindowManager(KEL::KCWindowManager* windows) { gObjects.windowManager = windows; }

// Registering the list that is already registered keeps the current player; only a different list
// or null drops it.
void SetPlayerList(KEL::KCPlayerList* players)
{
    // The current player is one of the list's: it goes with the list.
    if (players != gObjects.playerList)
        gObjects.currentPlayer = nullptr;
    gObjects.playerList = players;
}

// Deletes nothing. Shutdown code that still has to delete the objects needs its own pointers to
// them, because the getters return null from here on.
void ClearGameObjects()
{
    gObjects.currentPlayer = nullptr;
    // Commands sent during the rest of shutdown then find no handler and do nothing.
    gCommandHandler = {};
    gObjects.soundLibrary = nullptr;
    gObjects.trophyList = nullptr;
    gObjects.stringTable = nullptr;
    // Goes through the setter so that the rule tying the current player to its list stays in one
    // place.
    SetPlayerList(nullptr);
    gObjects.windowManager = nullptr;
    gObjects.packList = nullptr;
    gObjects.fontMap = nullptr;
    gObjects.game = nullptr;
    gObjects.eventHub = nullptr;
    gObjects.tutorial = nullptr;
    gObjects.effectLibrary = nullptr;
    gObjects.leaderboardIds = nullptr;
}
