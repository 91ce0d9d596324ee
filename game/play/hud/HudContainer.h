#pragma once
// The window manager that holds the HUD windows during a level. The level
// controller owns it: it creates it with the links to itself and to the
// game object, loads the edition's HUD window list, preloads the windows
// when resources are restored, shows them all at each level load and
// updates, draws and feeds the manager like any other.
//
//     gcHudContainer hud;
//     hud.Create(gHudLinks{sendCommand, storeValue, &hudValues});
//     hud.LoadWindowList(edition's gameplay_windows);
//     hud.ShowAll();
//     every frame: hud.GetManager()->Update(); hud.GetManager()->Draw();
//     hud.Destroy();
//
// The windows are made by CreateHudWindow and labelled through the game's
// string table; clicks play their sounds through PlayNamedSound.
#include "game/play/hud/HudBase.h"

#include <string>

namespace KEL {
class KCWindowManager;
}

class gcHudContainer {
public:
    gcHudContainer() = default;
    // Destroy.
    ~gcHudContainer();
    gcHudContainer(const gcHudContainer&) = delete;
    gcHudContainer& operator=(const gcHudContainer&) = delete;

    // A new manager (the one before destroyed first); the links are kept
    // and handed to every HUD window the manager loads.
    void Create(const gHudLinks& links);
    // The manager's LoadWindowList, then the links handed to each window.
    // False without a manager or when the manager loads nothing.
    bool LoadWindowList(const std::string& key);
    // Every window the manager knows preloaded.
    void PreloadAll();
    // Every window shown.
    void ShowAll();
    // Input blocked or let through: for the window of that name, or for
    // every window when the name is empty.
    void SetInputBlocked(bool blocked, const std::string& windowName = std::string());
    // Every window closed and unloaded, then the manager deleted.
    void Destroy();

    // Null before Create and after Destroy.
    KEL::KCWindowManager* GetManager() const { return manager_; }
    const gHudLinks& GetLinks() const { return links_; }

private:
    static void PlayGuiSound(uintptr_t user, const std::string& soundName);

    KEL::KCWindowManager* manager_ = nullptr;
    gHudLinks links_;
};
