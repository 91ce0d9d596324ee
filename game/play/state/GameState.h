#pragma once
// The few values the whole game reads (settings, editions, design size,
// card faces, chain and card-in-flight flags, the current player) and the
// accessors through which every part of the game reaches its single
// objects. Game initialisation creates the objects and registers them
// here; game shutdown clears them (ClearGameObjects) before it deletes
// them. Until registered, and after that, every accessor yields null.
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>
#include <map>
#include <string>

namespace KEL {
class gPlist;
class KCEditionsConfig;
class KCEffectLibrary;
class KCEventHub;
class KCFontMap;
class KCLeaderboardIds;
class KCPlayerList;
class KCSoundLibrary;
class KCStringTable;
class KCTrophyList;
class KCTutorial;
class KCWindowManager;
} // namespace KEL

class gcGame;
class gPackList;
class gPlayer_Solitaire;

// ---------------------------------------------------------------- values

// The settings read from game.plist.
KEL::gPlist& GetSettings();
// Every edition of editions.plist and the selected one.
KEL::KCEditionsConfig& GetEditions();
// The selected edition's dictionary (empty before one is selected).
const KEL::gPlist& GetEdition();

// 1024 x 768 once initialisation has passed the edition check, 0 x 0 before.
KEL::KS_POINT GetDesignSize();
void SetDesignSize(const KEL::KS_POINT& size);

// Card-face set id to texture file, from cards_faces.xml.
std::map<int32_t, std::string>& GetCardFaces();
// The file of the id; empty for an id the map lacks.
std::string GetCardFaceFile(int32_t id);

// 1 in the chain edition, else 0.
int32_t IsChainMode();
void SetChainMode(int32_t chain);

bool IsCardInFlight();
void SetCardInFlight(bool inFlight);

// The edition's `free` flag; its `inapp` text is not empty.
bool IsFreeEdition();
bool IsInAppEdition();

// The settings `fullscreen` and `player_hash` ("" when absent).
bool IsFullscreen();
void SetFullscreenSetting(bool fullscreen);
std::string GetPlayerHash();
void SetPlayerHash(const std::string& hash);

// 0 on this platform; kinds other than 0 and 1 are mobile ones.
int32_t GetGamePlatformKind();
bool IsMobilePlatform();

// The user's application-data folder, then the edition's `company` and
// `product` folders, ending with "/". Both names must be one plain folder
// name each (not empty, not "." or "..", no '/' or '\'), since they come
// from a data file; otherwise, or when the application-data folder is not
// known, the result is empty and nothing may be written.
std::string GetUserDataFolder();
// Whether a name from data can stand as one folder of a path.
bool IsSingleFolderName(const std::string& name);

// Plays the sound of the group "sounds" when the sound groups exist.
void PlayNamedSound(const std::string& name);

// The game-wide command handler: play objects below the game object send
// it game commands ("level_take_from_add_deck", ...), which the game
// object registers a handler for. With no handler a command does nothing.
using GameCommandHandler = void (*)(void* user, const std::string& command);
void SetGameCommandHandler(void* user, GameCommandHandler handler);
void SendGameCommand(const std::string& command);

// The change callback of the current player's counters and of the level
// controller's HUD values (a gPlist change function): dispatches hub event
// 18 at once with the key and the dictionary that holds it. The user value
// is not read. Nothing without a hub.
void PostPropertyChangedEvent(uintptr_t user, const std::string& key, KEL::gPlist& dictionary);

// ---------------------------------------------------------------- single objects

gPlayer_Solitaire* GetCurrentPlayer();
void SetCurrentPlayer(gPlayer_Solitaire* player);

gcGame* GetGame();
KEL::KCEventHub* GetEventHub();
KEL::KCFontMap* GetFontMap();
KEL::KCLeaderboardIds* GetLeaderboardIds();
KEL::KCStringTable* GetStringTable();
gPackList* GetPackList();
KEL::KCEffectLibrary* GetEffectLibrary();
KEL::KCPlayerList* GetPlayerList();
KEL::KCSoundLibrary* GetSoundLibrary();
KEL::KCTrophyList* GetTrophyList();
KEL::KCTutorial* GetTutorial();
KEL::KCWindowManager* GetWindowManager();

// Registration by game initialisation (null unregisters). The current
// player belongs to the player list: registering another list, or none,
// forgets the current player first, so it never outlives its list.
void SetGame(gcGame* game);
void SetEventHub(KEL::KCEventHub* hub);
void SetFontMap(KEL::KCFontMap* fonts);
void SetLeaderboardIds(KEL::KCLeaderboardIds* leaderboards);
void SetStringTable(KEL::KCStringTable* strings);
void SetPackList(gPackList* packs);
void SetEffectLibrary(KEL::KCEffectLibrary* effects);
void SetPlayerList(KEL::KCPlayerList* players);
void SetSoundLibrary(KEL::KCSoundLibrary* sounds);
void SetTrophyList(KEL::KCTrophyList* trophies);
void SetTutorial(KEL::KCTutorial* tutorial);
void SetWindowManager(KEL::KCWindowManager* windows);

// Game shutdown's first step, before anything is deleted: the current
// player and the game command handler are forgotten, then every single object, in the order shutdown
// deletes them (sound groups, trophy list, string table, player list,
// window manager, pack list, font map, game object, event hub, tutorial,
// effect library, leaderboard table). Settings, editions, design size and
// card faces stay: they live to the process's end.
void ClearGameObjects();
