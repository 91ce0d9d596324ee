#pragma once
// The owner of every window: KCWindowManager creates windows from their XML
// files by type, keeps the shown ones ordered by layer (index 0 on top),
// shows, hides and queues them by name, routes input from the top down,
// updates and draws them, and reports "open.", "close." and "click." texts
// to one event callback. KCWindowTypeRegistry maps a type name to a creator;
// the manager asks it before the game's factory.
//
//     KCWindowManager windows(&CreateGameWindow, &strings);
//     windows.SetSoundCallback(game, &PlayGuiSound);
//     windows.LoadWindowList("scenes.xml");
//     windows.ShowWindow("title", false);
//     every frame: windows.Update(); windows.Draw();
//     on input: windows.DispatchMouseDown(code) / DispatchMouseUp / DispatchMouseMove
//
// Main thread only; the loader thread may create windows before the main
// thread first uses the manager.
#include "engine/scene/windows/Window.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace KEL {

class KCStringTable;

class KCWindowTypeRegistry {
public:
    using Creator = KCWindow* (*)();

    // Made on first use, so registrations from static initialisers in any
    // order find it; it registers the engine's own types ("G_WINDOW_CONFIRM")
    // itself when it is made, so they exist in every program that uses it,
    // whatever the linker keeps.
    static KCWindowTypeRegistry& Get();

    // Stores the pair (a later one replaces an earlier one of the same
    // name) and returns the creator.
    Creator RegisterWindowType(const std::string& typeName, Creator creator);
    // A new window from the creator of the name (exact bytes), else null.
    KCWindow* CreateRegisteredWindow(const std::string& typeName) const;
    bool Has(const std::string& typeName) const { return creators_.count(typeName) != 0; }

private:
    KCWindowTypeRegistry();

    std::map<std::string, Creator> creators_;
};

// The registry's two operations on the one registry.
KCWindowTypeRegistry::Creator RegisterWindowType(const std::string& typeName, KCWindowTypeRegistry::Creator creator);
KCWindow* CreateRegisteredWindow(const std::string& typeName);

// Puts the engine's stock window types into a registry (StockWindows).
void RegisterStockWindowTypes(KCWindowTypeRegistry& registry);

class KCWindowManager {
public:
    // The game's factory: a new, loaded window for the document, or null.
    using Factory = KCWindow* (*)(const pugi::xml_document* document);
    using EventFunction = void (*)(uintptr_t user, const std::string& text);
    using SoundFunction = KCWindow::SoundFunction;
    using ResultFunction = void (*)(uintptr_t user, bool result);
    using ChoiceFunction = void (*)(uintptr_t user, int32_t choice);

    // The string table translates the labels of created windows; neither is
    // owned, both may be null.
    KCWindowManager(Factory factory, const KCStringTable* strings);
    // Deletes every window it created.
    ~KCWindowManager();
    KCWindowManager(const KCWindowManager&) = delete;
    KCWindowManager& operator=(const KCWindowManager&) = delete;

    void SetEventCallback(uintptr_t user, EventFunction function);
    void SetSoundCallback(uintptr_t user, SoundFunction function);

    // The document is required: one that is missing or malformed ends the
    // program (CheckXmlLoaded). A `_type` the registry knows is made and
    // loaded by it, any other goes to the factory. Null when neither made
    // one; nothing is added then.
    KCWindow* CreateWindowFromFile(const std::string& key);
    // Creates the window of every child of the list's root element that has
    // a `file` attribute. False, doing nothing, without a factory.
    bool LoadWindowList(const std::string& key);

    // The first created window with exactly this name, or null.
    KCWindow* FindWindow(const std::string& name) const;
    KCWindow* FindShownWindow(const std::string& name) const;

    // Restores the window's resources when needed and shows it; during an
    // input or update walk it joins the shown list when the walk ends. A
    // window already shown (also one still hiding) is returned unchanged.
    KCWindow* ShowWindow(const std::string& name, bool immediately);
    KCWindow* CloseWindow(const std::string& name, bool immediately);
    void CloseAll(bool immediately);
    // Shows the window at once when the queue is empty; in any case it joins
    // the queue, which moves on when its front window closes.
    KCWindow* QueueWindow(const std::string& name, bool immediately);
    // ShowWindow, then the confirm window's result or choice callback.
    KCWindow* ShowConfirm(const std::string& name, uintptr_t user, ResultFunction function, bool immediately);
    KCWindow* ShowChoice(const std::string& name, uintptr_t user, ChoiceFunction function, bool immediately);

    KCWindow* PreloadWindow(const std::string& name);
    KCWindow* UnloadWindow(const std::string& name);
    // Releases every loaded window's resources, then collects unreferenced
    // repository entries.
    void UnloadAll(bool force);
    KCWindow* RefreshWindow(const std::string& name);
    void RefreshAll();

    // Walk the shown windows from the top: the first one that answers, or a
    // modal one, takes the input and ends the walk. Whether one took it.
    bool DispatchMouseDown(int32_t button);
    bool DispatchMouseUp(int32_t button);
    bool DispatchMouseMove();

    // Once per frame. At most one window leaves the shown list per frame.
    void Update();
    // From the bottom up, so the top window is drawn last.
    void Draw();

    // Deletes every created window and empties every list and the queue.
    void DeleteAll();

    const std::vector<KCWindow*>& GetShownWindows() const { return shown_; }
    const std::vector<KCWindow*>& GetAllWindows() const { return all_; }
    const std::deque<KCWindow*>& GetQueue() const { return queue_; }
    bool IsDispatching() const { return dispatching_ != 0; }

private:
    void InsertShown(KCWindow* window);
    void InsertPending();
    void RecomputeActivation();
    void AdvanceQueue();
    void ReportEvent(const char* prefix, const std::string& name) const;

    const KCStringTable* strings_;
    std::vector<KCWindow*> shown_;
    std::vector<KCWindow*> all_;
    std::deque<KCWindow*> queue_;
    Factory factory_;
    uintptr_t eventUser_ = 0;
    EventFunction eventFunction_ = nullptr;
    uint8_t dispatching_ = 0;
    std::vector<KCWindow*> pending_;
    uintptr_t soundUser_ = 0;
    SoundFunction soundFunction_ = nullptr;
};

} // namespace KEL
