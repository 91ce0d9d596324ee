#pragma once
// The game object as the game's windows see it. The windows sit below the
// game object (the game creates them through its factory and hands trophies
// and rewards to two of them), so they reach it through this interface,
// which gcGame implements and registers while it exists.
//
//     if (gIGameHost* game = GetGameHost())
//         game->OnCommand("level_pause");
#include "game/play/level/GameplayHost.h"

#include <string>

class gcGameplay;
class gPlayer_Solitaire;

namespace KEL {
class KCStoreItem;
}

class gIGameHost : public gIGameplayHost {
public:
    // A copy of the template profile named so, added to the player list;
    // null for an empty name or one the list has.
    virtual gPlayer_Solitaire* CreatePlayer(const std::wstring& name) = 0;
    // Makes the profile current (null: none), re-applies its options,
    // recomputes the trophies and saves.
    virtual void SelectPlayer(gPlayer_Solitaire* profile) = 0;
    // The shop item of that name for the current player's count of it.
    virtual KEL::KCStoreItem* FindStoreItem(const std::string& name) = 0;
    // The level controller, null until loading has made it.
    virtual gcGameplay* GetGameplay() const = 0;
    // The profile every new player copies; its volumes stand in for a
    // profile's unusable ones.
    virtual gPlayer_Solitaire& GetPlayerTemplate() = 0;
};

// A volume the sound groups can take: 0..1, with not-a-number (a
// hand-edited profile) replaced by the fallback, itself held to 0..1 (and
// 0 when it is not a number either).
float UsableVolume(float volume, float fallback);

// The registered game object, or null.
gIGameHost* GetGameHost();
// The game object registers itself when made and clears itself when
// deleted; tests register their own hosts.
void SetGameHost(gIGameHost* host);
// Whether a level is loaded in the level controller.
bool IsLevelLoaded();
