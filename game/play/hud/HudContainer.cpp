/*
 * Owns the window manager of the HUD and passes calls on to its windows. Create must come before
 * LoadWindowList, which gives each HUD window the address of the container's own copy of the
 * links. Without a manager the other calls do nothing.
 */
#include "game/play/hud/HudContainer.h"

#include "engine/scene/windows/WindowManager.h"
#include "game/play/hud/HudWindowFactory.h"
#include "game/play/state/GameState.h"

gcHudContainer::~gcHudContainer()
{
    Destroy();
}

void gcHudContainer::Create(const gHudLinks& links)
{
    // The old windows point at `links_`, so they are destroyed before it is overwritten.
    Destroy();
    links_ = links;
    manager_ = new KEL::KCWindowManager(&CreateHudWindow, GetStringTable());
    manager_->SetSoundCallback(0, &gcHudContainer::PlayGuiSound);
}

bool gcHudContainer::LoadWindowList(const std::string& key)
{
    if (!manager_ || !manager_->LoadWindowList(key))
        return false;
    for (KEL::KCWindow* window : manager_->GetAllWindows()) {
        // Windows of other types may be in the list and take no links.
        if (auto* hud = dynamic_cast<gcHUD_Base*>(window))
            hud->SetLinks(&links_);
    }
    return true;
}

void gcHudContainer::PreloadAll()
{
    if (!manager_)
        return;
    for (KEL::KCWindow* window : manager_->GetAllWindows())
        manager_->PreloadWindow(window->GetName());
}

void gcHudContainer::ShowAll()
{
    if (!manager_)
        return;
    for (KEL::KCWindow* window : manager_->GetAllWindows())
        manager_->ShowWindow(window->GetName(), false);
}

void gcHudContainer::SetInputBlocked(bool blocked, const std::string& windowName)
{
    if (!manager_)
        return;
    for (KEL::KCWindow* window : manager_->GetAllWindows()) {
        if (windowName.empty() || window->GetName() == windowName)
            window->SetInputBlocked(blocked);
    }
}

void gcHudContainer::Destroy()
{
    if (!manager_)
        return;
    // Windows are closed, then unloaded, while their manager still exists. The pointer is nulled
    // so a second call, as from the destructor, returns at once.
    manager_->CloseAll(true);
    manager_->UnloadAll(true);
    delete manager_;
    manager_ = nullptr;
}

void gcHudContainer::PlayGuiSound(uintptr_t, const std::string& soundName)
{
    PlayNamedSound(soundName);
}
