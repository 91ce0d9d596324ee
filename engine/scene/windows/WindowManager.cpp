/*
 * Creates windows from XML documents, owns them in all_, and keeps the visible ones in shown_ with
 * the top window first. The mouse button and update walks step through shown_ by index with
 * dispatching_ set; a window shown meanwhile waits in pending_ and joins when the walk is over, so
 * the indexes stay valid. Closing only asks a window to hide: it leaves shown_ later, in Update,
 * which also reports the close and moves the queue on. shown_, queue_ and pending_ hold plain
 * pointers to windows of all_, so DeleteAll has to empty them together.
 */
#include "engine/scene/windows/WindowManager.h"

#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "engine/scene/names/SceneNames.h"
#include "engine/scene/windows/StockWindows.h"

#include <pugixml.hpp>

#include <algorithm>

namespace KEL {

// ------------------------------------------------------------ the registry

KCWindowTypeRegistry::KCWindowTypeRegistry()
{
    // Here rather than in a static initialiser of the stock windows' file,
    // which a static link drops from programs that never name that file.
    RegisterStockWindowTypes(*this);
}

KCWindowTypeRegistry& KCWindowTypeRegistry::Get()
{
    // The constructor runs inside this initialisation, so the stock registration must work on the
    // reference it is handed; calling Get() from there would re-enter the initialisation, which is
    // undefined behaviour.
    static KCWindowTypeRegistry registry;
    return registry;
}

KCWindowTypeRegistry::Creator KCWindowTypeRegistry::RegisterWindowType(const std::string& typeName, Creator creator)
{
    // A null creator is stored like any other: Has() then answers true, while
    // CreateRegisteredWindow still returns null for the name.
    creators_[typeName] = creator;
    return creator;
}

KCWindow* KCWindowTypeRegistry::CreateRegisteredWindow(const std::string& typeName) const
{
    const auto it = creators_.find(typeName);
    return it == creators_.end() || !it->second ? nullptr : it->second();
}

KCWindowTypeRegistry::Creator RegisterWindowType(const std::string& typeName, KCWindowTypeRegistry::Creator creator)
{
    return KCWindowTypeRegistry::Get().RegisterWindowType(typeName, creator);
}

KCWindow* CreateRegisteredWindow(const std::string& typeName)
{
    return KCWindowTypeRegistry::Get().CreateRegisteredWindow(typeName);
}

// ------------------------------------------------------------- the manager

KCWindowManager::KCWindowManager(Factory factory, const KCStringTable* strings)
    : strings_(strings)
    , factory_(factory)
{
}

KCWindowManager::~KCWindowManager()
{
    DeleteAll();
}

void KCWindowManager::SetEventCallback(uintptr_t user, EventFunction function)
{
    // There is room for one listener, so a second call replaces the first; a null function turns
    // the reports off.
    eventUser_ = user;
    eventFunction_ = function;
}

void KCWindowManager::SetSoundCallback(uintptr_t user, SoundFunction function)
{
    // Only stored here and handed on in CreateWindowFromFile. Windows created earlier are not told
    // of a change, so set this before loading the window list.
    soundUser_ = user;
    soundFunction_ = function;
}

KCWindow* KCWindowManager::CreateWindowFromFile(const std::string& key)
{
    pugi::xml_document* document = gResourceRepository ? gResourceRepository->GetXml(key) : nullptr;
    // Everything below uses the document and the repository without a test. That holds because a
    // null repository also gives a null document, and this check does not return for one.
    CheckXmlLoaded(document, key);
    const pugi::xml_node root = document->document_element();
    // pugixml gives an empty string for a missing attribute; a name without a creator simply moves
    // on to the factory.
    const std::string type = root.attribute("_type").value();
    KCWindow* window = KCWindowTypeRegistry::Get().CreateRegisteredWindow(type);
    if (window)
        window->Load(root);
    else if (factory_)
        window = factory_(document);
    if (window) {
        window->SetManager(this);
        window->SetSoundCallback(soundUser_, soundFunction_);
        // GetGui() is used unchecked, so a window must have its GUI by now, whether Load or the
        // factory built it.
        TranslateGuiTexts(window->GetGui()->GetTopObject(), strings_);
        all_.push_back(window);
    }
    // Balances the GetXml above. The root node is only a handle into the document and must not be
    // used after this.
    gResourceRepository->Release(document);
    return window;
}

bool KCWindowManager::LoadWindowList(const std::string& key)
{
    if (!factory_)
        return false;
    pugi::xml_document* document = gResourceRepository ? gResourceRepository->GetXml(key) : nullptr;
    CheckXmlLoaded(document, key);
    // The list document stays held until the loop ends, because child and file point into it while
    // each window's own document is fetched and released. Children without the attribute are
    // skipped.
    for (pugi::xml_node child : document->document_element().children())
        if (pugi::xml_attribute file = child.attribute("file"))
            CreateWindowFromFile(file.value());
    gResourceRepository->Release(document);
    return true;
}

KCWindow* KCWindowManager::FindWindow(const std::string& name) const
{
    // Showing, queueing, preloading, unloading and refreshing by name go through this search, so
    // of two windows with the same name the later one cannot be reached by it.
    for (KCWindow* window : all_)
        if (window->GetName() == name)
            return window;
    return nullptr;
}

KCWindow* KCWindowManager::FindShownWindow(const std::string& name) const
{
    // Searches from the top, so the uppermost of equally named windows is found. A window still
    // hiding is found too, since it stays listed until Update removes it.
    for (KCWindow* window : shown_)
        if (window->GetName() == name)
            return window;
    return nullptr;
}

// ------------------------------------------------------ showing and hiding

KCWindow* KCWindowManager::ShowWindow(const std::string& name, bool immediately)
{
    KCWindow* window = FindWindow(name);
    if (!window || window->IsShown())
        return window;
    if (!window->IsLoaded())
        window->RestoreResources();
    window->Show(immediately);
    if (dispatching_)
        pending_.push_back(window);
    else
        InsertShown(window);
    return window;
}

// A window shown again from its own hide's last hook never left the list,
// so it is not inserted (nor announced) a second time.
void KCWindowManager::InsertShown(KCWindow* window)
{
    if (std::find(shown_.begin(), shown_.end(), window) != shown_.end())
        return;
    // Put in front before the stable sort, so a new window lands above those of its own layer.
    // With layers 5, 2, 2 shown, a new 2 gives 2, 5, 2, 2 and after sorting 5, new 2, 2, 2.
    shown_.insert(shown_.begin(), window);
    if (window->IsModal())
        RecomputeActivation();
    // Unsigned: a negative layer lies above every other.
    std::stable_sort(shown_.begin(), shown_.end(), [](const KCWindow* a, const KCWindow* b) {
        // Layer -1 compares as 4294967295 and so comes before layer 1000, and also before layer
        // -2, which compares as 4294967294.
        return static_cast<uint32_t>(a->GetLayer()) > static_cast<uint32_t>(b->GetLayer());
    });
    // The report comes last: the callback may show or close windows itself, and nothing here
    // touches the list afterwards.
    ReportEvent(SceneNames::kEventWindowOpen, window->GetName());
}

void KCWindowManager::InsertPending()
{
    // Moved out first: an insertion's callbacks may show further windows.
    std::vector<KCWindow*> pending;
    // The callers have cleared dispatching_ by now, so a window shown from these callbacks goes
    // straight into shown_ and not back into pending_.
    pending.swap(pending_);
    for (KCWindow* window : pending)
        InsertShown(window);
}

void KCWindowManager::RecomputeActivation()
{
    // Everything down to and including the first modal window is active, everything below it is
    // not. With A, modal M and B from the top, A and M are activated and B is deactivated; once M
    // has left, B is activated again.
    bool modalSeen = false;
    for (KCWindow* window : shown_) {
        if (modalSeen) {
            window->Deactivate();
            continue;
        }
        window->Activate();
        modalSeen = window->IsModal();
    }
}

KCWindow* KCWindowManager::CloseWindow(const std::string& name, bool immediately)
{
    KCWindow* window = FindShownWindow(name);
    if (window)
        window->Hide(immediately);
    return window;
}

void KCWindowManager::CloseAll(bool immediately)
{
    // Called from a walk, the flag stays set for the rest of that walk.
    const uint8_t outer = dispatching_;
    // A hide may call back and show another window. The flag sends that one to pending_, so the
    // list does not shift under the index.
    dispatching_ = 1;
    for (size_t i = 0; i < shown_.size(); ++i)
        shown_[i]->Hide(immediately);
    dispatching_ = outer;
    if (!outer)
        InsertPending();
}

KCWindow* KCWindowManager::QueueWindow(const std::string& name, bool immediately)
{
    KCWindow* window = FindWindow(name);
    if (!window)
        return nullptr;
    // The front of the queue is the window now having its turn, so it stays queued while shown.
    // After queueing A, B and C only A is shown; B follows when A closes.
    if (queue_.empty())
        ShowWindow(name, immediately);
    queue_.push_back(window);
    return window;
}

void KCWindowManager::AdvanceQueue()
{
    // The queue must not be empty here. Update calls this with dispatching_ set, so the next
    // window passes through pending_ and is inserted at the end of the same Update.
    queue_.pop_front();
    if (!queue_.empty())
        ShowWindow(queue_.front()->GetName(), false);
}

KCWindow* KCWindowManager::ShowConfirm(const std::string& name, uintptr_t user, ResultFunction function,
                                       bool immediately)
{
    // A window that was already shown gets its callback replaced. One that is no KCWindow_Confirm
    // is still shown and returned, but the callback is dropped; the cast also copes with null.
    KCWindow* window = ShowWindow(name, immediately);
    if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(window))
        confirm->SetResultCallback(user, function);
    return window;
}

KCWindow* KCWindowManager::ShowChoice(const std::string& name, uintptr_t user, ChoiceFunction function,
                                      bool immediately)
{
    KCWindow* window = ShowWindow(name, immediately);
    if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(window))
        confirm->SetChoiceCallback(user, function);
    return window;
}

// ---------------------------------------------------------------- resources

KCWindow* KCWindowManager::PreloadWindow(const std::string& name)
{
    KCWindow* window = FindWindow(name);
    if (window)
        window->RestoreResources();
    return window;
}

KCWindow* KCWindowManager::UnloadWindow(const std::string& name)
{
    // The window object stays in all_ and can be shown again, as ShowWindow restores a window it
    // finds unloaded.
    KCWindow* window = FindWindow(name);
    if (window)
        window->ReleaseResources(false);
    return window;
}

void KCWindowManager::UnloadAll(bool force)
{
    for (KCWindow* window : all_)
        if (window->IsLoaded())
            window->ReleaseResources(force);
    // Collected last, since an entry can go only after the windows have given up their references
    // to it.
    if (gResourceRepository)
        gResourceRepository->CollectGarbage();
}

KCWindow* KCWindowManager::RefreshWindow(const std::string& name)
{
    KCWindow* window = FindWindow(name);
    if (window)
        window->Refresh();
    return window;
}

void KCWindowManager::RefreshAll()
{
    for (KCWindow* window : all_)
        window->Refresh();
}

// -------------------------------------------------------------------- input

bool KCWindowManager::DispatchMouseDown(int32_t button)
{
    dispatching_ = 1;
    bool taken = false;
    for (size_t i = 0; i < shown_.size() && !taken; ++i) {
        KCWindow* window = shown_[i];
        // The window is asked before IsModal() is, so a modal window still handles the press
        // itself; one that misses all its controls is swallowed all the same.
        taken = window->OnMouseDown(button) != nullptr || window->IsModal();
    }
    dispatching_ = 0;
    InsertPending();
    return taken;
}

bool KCWindowManager::DispatchMouseUp(int32_t button)
{
    dispatching_ = 1;
    bool taken = false;
    for (size_t i = 0; i < shown_.size() && !taken; ++i) {
        KCWindow* window = shown_[i];
        if (const KS_GUI_EVENT* event = window->OnMouseUp(button)) {
            // Window "title" and event id 3 give a text ending in "title.3". The callback runs
            // inside the walk, so a window it shows is inserted only afterwards. The click counts
            // as taken even without a callback.
            if (eventFunction_)
                eventFunction_(eventUser_, SceneNames::kEventWindowClick + window->GetName() + "." + std::to_string(event->id));
            taken = true;
        }
        taken = taken || window->IsModal();
    }
    dispatching_ = 0;
    InsertPending();
    return taken;
}

bool KCWindowManager::DispatchMouseMove()
{
    for (size_t i = 0; i < shown_.size(); ++i) {
        KCWindow* window = shown_[i];
        if (window->OnMouseMove() || window->IsModal())
            return true;
    }
    return false;
}

// ------------------------------------------------------------- frame, draw

void KCWindowManager::Update()
{
    dispatching_ = 1;
    for (size_t i = 0; i < shown_.size(); ++i) {
        KCWindow* window = shown_[i];
        // The result steers the walk: 1 ends it for this frame, leaving the windows below without
        // an update, 0 takes this window off the list, and any other value goes on to the next.
        const int32_t result = window->Update();
        if (result == 1)
            break;
        if (result != 0)
            continue;
        // Erased before the report and the recount, so the close callback no longer finds the
        // window among the shown ones and a closed modal window no longer blocks those below.
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
        ReportEvent(SceneNames::kEventWindowClose, window->GetName());
        if (window->IsModal())
            RecomputeActivation();
        // Only the front window's closing moves the queue; closing some other window leaves it
        // waiting.
        if (!queue_.empty() && queue_.front() == window)
            AdvanceQueue();
        break;
    }
    dispatching_ = 0;
    InsertPending();
}

void KCWindowManager::Draw()
{
    // Testing before decrementing lets the unsigned index stop at 0, and an empty list draws
    // nothing.
    for (size_t i = shown_.size(); i-- > 0;)
        shown_[i]->Draw();
}

void KCWindowManager::DeleteAll()
{
    // Deletes through all_ alone; the other lists name the same windows, and deleting through them
    // as well would free a window twice.
    for (KCWindow* window : all_)
        delete window;
    all_.clear();
    shown_.clear();
    queue_.clear();
    pending_.clear();
}

void KCWindowManager::ReportEvent(const char* prefix, const std::string& name) const
{
    if (eventFunction_)
        eventFunction_(eventUser_, prefix + name);
}

} // namespace KEL
