/*
 * Holds the game together: it loads the data, passes frames, input and commands to the level, the
 * windows and the tutorial, and keeps the current player's options, purchases and trophies in
 * step. Loading runs Start, CreateTitleWindows and PreparePacks in that order, then a level or the
 * main menu. Most methods fetch the shared managers through global getters and skip the part whose
 * manager is null; gameplay_ is null until Start succeeds. SelectPlayer is the hub for a change of
 * profile: it resets whatever depends on the player and posts events that lead to the option
 * handlers.
 */
#include "game/shell/game/Game.h"

#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "engine/foundation/window/NativeWindow.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "engine/scene/trophies/Trophies.h"
#include "engine/scene/tutorial/Tutorial.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/level/Gameplay.h"
#include "game/play/level/LevelResults.h"
#include "game/play/names/PlayNames.h"
#include "game/play/packs/PackList.h"
#include "game/play/progress/PackProgress.h"
#include "game/play/state/GameState.h"
#include "game/shell/names/ShellNames.h"
#include "game/shell/periphery/ShopWindows.h"
#include "game/shell/periphery/TrophyWindows.h"
#include "game/shell/players/PlayerList.h"
#include "game/shell/settings/ScreenMode.h"
#include "game/shell/settings/UserSettings.h"
#include "game/shell/tutorial/TutorialBridge.h"

#include <pugixml.hpp>

#include <deque>
#include <span>

namespace {

using KEL::KCTrophyValue;

// A key is a folder, a space and a file name; StartLevel joins a pack's folder and a level's file
// in the same form.
constexpr const char* kFontsKey = "data/share/font fonts.xml";
constexpr const char* kStringsKey = "strings.xml";
constexpr const char* kSoundsKey = "data/share/main/other sound.xml";
constexpr const char* kEffectsKey = "data/share/fx fx.xml";
constexpr const char* kShopKey = "data/share/main/other shop_items.xml";
constexpr const char* kCursorKey = "data/share/main/other gCursor.xml";
constexpr const char* kMusicGroup = KEL::SceneNames::kSoundGroupMusic;
constexpr const char* kSoundsGroup = KEL::SceneNames::kSoundGroupSounds;
constexpr float kMusicCheckPeriod = 2.5f;
constexpr const wchar_t* kDefaultPlayerName = L"player";

// The windows built in advance for the main menu.
constexpr const char* kTitleWindows[] = {
    ShellNames::kWindowBackground, ShellNames::kWindowTitle, ShellNames::kWindowTitleTop, ShellNames::kWindowTitleLogo,
    ShellNames::kWindowOptions, ShellNames::kWindowTitleExit, ShellNames::kWindowPlayers};

// The document of a required file; a missing or broken one ends the
// program with the repository's message.
pugi::xml_document* RequiredXml(const std::string& key)
{
    // Without a repository the document is null too, so both cases end in the same check. Callers
    // use the result without testing it and must hand it back through ReleaseXml.
    pugi::xml_document* document = KEL::gResourceRepository ? KEL::gResourceRepository->GetXml(key) : nullptr;
    KEL::CheckXmlLoaded(document, key);
    return document;
}

void ReleaseXml(pugi::xml_document* document)
{
    if (document && KEL::gResourceRepository)
        KEL::gResourceRepository->Release(document);
}

// The document of an optional file, or null when the repository has none.
pugi::xml_document* OptionalXml(const std::string& key)
{
    // Find comes first because RequiredXml ends the program for a missing file. A file that exists
    // but is broken still ends it.
    if (!KEL::gResourceRepository || !KEL::gResourceRepository->Find(key))
        return nullptr;
    return RequiredXml(key);
}

bool StopRequested(const std::function<bool()>& stop)
{
    // An empty function means that no stop can be asked; calling one would throw
    // std::bad_function_call.
    return stop && stop();
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start, so "level_next" has the
    // prefix "level_" and "my level_next" does not, and the rest of the text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

void UpdateSilently(KEL::KCTrophyList& trophies, std::span<const char* const> names, const KCTrophyValue& value)
{
    // The answer of Update is dropped on purpose: trophies found here are neither announced nor
    // paid, unlike in ReportTrophyProgress.
    for (const char* name : names)
        trophies.Update(name, value);
}

void SendToGame(void* user, const std::string& command)
{
    // `user` is the `this` that the constructor registered, so the cast gives back the same
    // object.
    static_cast<gcGame*>(user)->OnCommand(command);
}

} // namespace

// The event hub, tutorial and window manager are read once, for the bridge, so they have to exist
// before the game object. The object then hands out its own address as listener, command handler
// and host, and must not move afterwards.
gcGame::gcGame()
    : tutorialBridge_(new gcTutorialObject(GetEventHub(), GetTutorial(), GetWindowManager()))
{
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(this);
    // The card table and the other play objects reach the game's commands
    // through the game-wide handler.
    SetGameCommandHandler(this, &SendToGame);
    SetGameHost(this);
}

gcGame::~gcGame()
{
    // Commands are cut off first, so none can arrive while the members below are being freed.
    SetGameCommandHandler(nullptr, nullptr);
    // Cleared only while it still points here, so a host that has since taken over stays
    // registered; the ad delegate below gets the same test.
    if (GetGameHost() == this)
        SetGameHost(nullptr);
    // The level goes before the bridge, because its HUD callback holds the bridge's address.
    delete gameplay_;
    gameplay_ = nullptr;
    delete tutorialBridge_;
    tutorialBridge_ = nullptr;
    KEL::FreeStoreItems(storeItems_);
    cursor_.ReleaseTexture();
    if (KEL::KCAdManager::Get().GetDelegate() == this)
        KEL::KCAdManager::Get().SetDelegate(nullptr);
}

// ---------------------------------------------------------------- loading

bool gcGame::Start(const std::function<bool()>& stop)
{
    // False stands for a failed file and for a requested stop alike; the caller treats both as a
    // failed loading. The order matters, as the edition's files use the players, strings and packs
    // loaded by the first step.
    if (!LoadStartFiles(stop) || StopRequested(stop))
        return false;
    if (!LoadEditionFiles(stop) || StopRequested(stop))
        return false;
    gameplay_ = new gcGameplay(&cardSheet_, *this);
    // The HUD's window events reach the tutorial as the game's windows' do.
    gameplay_->SetHudEventCallback(reinterpret_cast<uintptr_t>(tutorialBridge_), &ForwardWindowEventToTutorial);
    // Needs the music group, which LoadStartFiles has loaded.
    StartMusic();
    return true;
}

bool gcGame::LoadStartFiles(const std::function<bool()>& stop)
{
    // The saved profiles come first: SelectStartPlayer later decides by their number whether a
    // default one is needed.
    if (KEL::KCPlayerList* players = GetPlayerList())
        players->Load(GetUserDataFolder());
    if (StopRequested(stop))
        return false;
    pugi::xml_document* fonts = RequiredXml(kFontsKey);
    // The font list is the child `fonts` of the file's root element.
    const bool fontsLoaded =
        !GetFontMap() || GetFontMap()->LoadFromXml(fonts->document_element().child("fonts")) == 1;
    // Released before the result is tested, so the early return below does not leave the document
    // held. A missing font map counts as loaded.
    ReleaseXml(fonts);
    if (!fontsLoaded || StopRequested(stop))
        return false;
    pugi::xml_document* strings = RequiredXml(kStringsKey);
    if (KEL::KCStringTable* table = GetStringTable())
        table->LoadSpreadsheet(strings);
    ReleaseXml(strings);
    if (StopRequested(stop))
        return false;
    pugi::xml_document* sounds = RequiredXml(kSoundsKey);
    if (KEL::KCSoundLibrary* library = GetSoundLibrary()) {
        // The library reads its description first; the two groups are then loaded by name.
        library->LoadFromXml(sounds->child("sound"));
        library->LoadGroup(kMusicGroup);
        library->LoadGroup(kSoundsGroup);
    }
    ReleaseXml(sounds);
    if (StopRequested(stop))
        return false;
    if (pugi::xml_document* effects = OptionalXml(kEffectsKey)) {
        if (KEL::KCEffectLibrary* library = GetEffectLibrary())
            library->LoadFromXml(effects->document_element());
        ReleaseXml(effects);
    }
    // The shop's catalogue comes with the shop; until a build ships one
    // there is nothing to sell.
    if (pugi::xml_document* shop = OptionalXml(kShopKey)) {
        KEL::LoadStoreItems(storeItems_, shop->document_element());
        ReleaseXml(shop);
    }
    if (StopRequested(stop))
        return false;
    // Has to be finished before a player is selected, because the trophy check that follows a
    // selection reads the pack list.
    if (gPackList* packs = GetPackList())
        packs->ScanPacks();
    return true;
}

bool gcGame::LoadEditionFiles(const std::function<bool()>& stop)
{
    const KEL::gPlist& edition = GetEdition();
    // An edition without a trophy list has no trophies; one that names a
    // list needs it.
    if (const std::string key = edition.GetString("trophies"); !key.empty()) {
        pugi::xml_document* trophies = RequiredXml(key);
        // The result is kept in a variable so that the document can be released before a failure
        // returns. Having no trophy list object is not a failure.
        const bool loaded = !GetTrophyList() || GetTrophyList()->LoadFromXml(trophies->document_element());
        ReleaseXml(trophies);
        if (!loaded)
            return false;
    }
    // An edition that names no leaderboard file leaves the ids as they are.
    if (const std::string key = edition.GetString("leaderboard"); !key.empty() && GetLeaderboardIds())
        GetLeaderboardIds()->Load(key);
    pugi::xml_document* profile = RequiredXml(edition.GetString("player"));
    // The template is what CreatePlayer copies and what the volume handlers use when nobody is
    // selected, so it is filled before the first selection.
    playerTemplate_.LoadFromXml(profile->document_element());
    ReleaseXml(profile);
    if (StopRequested(stop))
        return false;
    // Placed after trophies, packs and template, all of which SelectPlayer or CreatePlayer reads.
    SelectStartPlayer();
    if (const std::string key = edition.GetString("tutorial"); !key.empty() && GetTutorial()) {
        pugi::xml_document* steps = RequiredXml(key);
        // The string table is passed along, which is why the strings are loaded in the earlier
        // step.
        GetTutorial()->LoadSteps(steps->document_element(), GetStringTable());
        ReleaseXml(steps);
    }
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->SetDelegate(tutorialBridge_);
    KEL::KCAdManager::Get().SetDelegate(this);
    // A missing cursor file fails the loading, unlike the effects and the shop, which may be
    // absent.
    if (!cursor_.LoadFromXml(kCursorKey) || StopRequested(stop))
        return false;
    KEL::KCWindowManager* windows = GetWindowManager();
    // The window manager is required here, whereas CreateTitleWindows gets by without one.
    if (!windows || !windows->LoadWindowList(edition.GetString("scenes")))
        return false;
    // A purchase's answer may show over a level (the HUD's buy buttons):
    // the level waits under it as under the shop.
    answerPause_.Attach(*windows);
    return true;
}

void gcGame::SelectStartPlayer()
{
    KEL::KCPlayerList* players = GetPlayerList();
    if (!players)
        return;
    if (players->GetCount() > 0) {
        // The cast gives null for no player or one of another type, and SelectPlayer accepts null.
        SelectPlayer(dynamic_cast<gPlayer_Solitaire*>(players->GetCurrentPlayer()));
        return;
    }
    // With no saved profile and no `default_player` in the edition, the game goes on without a
    // player; this is why so many methods test for one.
    if (GetEdition().GetBool("default_player")) {
        if (gPlayer_Solitaire* created = CreatePlayer(kDefaultPlayerName))
            SelectPlayer(created);
    }
}

bool gcGame::CreateTitleWindows()
{
    if (KEL::KCEffectLibrary* effects = GetEffectLibrary())
        effects->RestoreAll();
    cursor_.RestoreTexture();
    KEL::KCWindowManager* windows = GetWindowManager();
    if (!windows)
        return true;
    // Unloading comes before the loop, or it would throw away the windows being preloaded.
    windows->UnloadAll(false);
    for (const char* name : kTitleWindows)
        windows->PreloadWindow(name);
    return true;
}

void gcGame::PreparePacks()
{
    // Called after the title windows are built, since that step unloads the windows and would take
    // the pack window with it.
    if (gameplay_)
        gameplay_->RestoreResources();
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->RestoreResources();
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->PreloadWindow(ShellNames::kWindowPacks);
}

bool gcGame::StartCommandLineLevel(const std::string& key)
{
    if (!gameplay_)
        return false;
    std::string resourceKey = key;
    // Turns the path form of the option into a repository key: "Pack01/level03.xml" becomes
    // "Pack01 level03.xml".
    KEL::ReplaceAll(resourceKey, "/", " ");
    // The windows are closed only after the level has loaded, so a failure leaves them for the
    // main menu that the caller then shows.
    if (!gameplay_->LoadLevel(resourceKey))
        return false;
    CloseAndUnloadWindows();
    // No pack is chosen on this path, so there is no pack background to pass.
    gameplay_->SetBackground(std::string());
    return true;
}

void gcGame::ShowMainMenu(bool firstShow)
{
    if (KEL::KCWindowManager* windows = GetWindowManager()) {
        windows->ShowWindow(ShellNames::kWindowBackground, false);
        windows->ShowWindow(ShellNames::kWindowTitle, true);
    }
    // Any call uses up the first time, whatever its argument, so the advertisement is asked for at
    // most once, and only when the very first showing passes true.
    const bool firstTime = !mainMenuShown_;
    mainMenuShown_ = true;
    if (firstShow && firstTime)
        ShowAd(0, "BeforeMainMenu");
}

void gcGame::StartMusic()
{
    if (KEL::KCSoundLibrary* library = GetSoundLibrary())
        library->PlayPlaylist(kMusicGroup, kMusicCheckPeriod);
}

bool gcGame::StartLevel(int32_t levelIndex, const std::string& packName)
{
    if (!gameplay_)
        return false;
    gPackList* packs = GetPackList();
    if (!packs)
        return false;
    // The choice is stored first because GetCurrentPack and GetCurrentLevel below read it back. An
    // empty pack name keeps the current pack.
    packs->SetCurrentLevelIndex(levelIndex);
    if (!packName.empty())
        packs->SetCurrentPackName(packName);
    const gPackInfo* pack = packs->GetCurrentPack();
    const gPackInfo::LevelEntry* level = packs->GetCurrentLevel();
    if (!pack || !level)
        return false;
    // With the folder "Pack01" and the file "level03.xml" the key is "Pack01 level03.xml". The
    // open windows are touched only once this has succeeded.
    if (!gameplay_->LoadLevel(pack->GetFolder() + " " + level->file))
        return false;
    CloseAndUnloadWindows();
    gPlayer_Solitaire* player = GetCurrentPlayer();
    // Until the tutorial is passed, a player without an undo starts each level with one. The
    // counter is set, not raised: 0 becomes 1, while 2 stays 2.
    if (player && !player->GetPassedTutorial() && player->GetCounters().GetInt("player_undo_amount") == 0)
        player->SetCounter("player_undo_amount", 1);
    // Sends the four amounts even if none has changed, so that displays start from the player's
    // present numbers.
    PublishPlayerCounters({"player_joker_amount", "player_shuffle_amount", "player_undo_amount", "player_money"});
    gameplay_->SetBackground(pack->GetBackground());
    return true;
}

void gcGame::UnlockNextLevelAndPack()
{
    gPackList* packs = GetPackList();
    gPlayer_Solitaire* player = GetCurrentPlayer();
    const gPackInfo* pack = packs ? packs->GetCurrentPack() : nullptr;
    if (!pack || !player)
        return;
    const std::string name = packs->GetCurrentPackName();
    const int32_t level = packs->GetCurrentLevelIndex();
    gPackProgress* record = packs->GetCurrentPackProgress();
    // Indices start at 0. In a pack of 10 levels, finishing index 8 gives 9 < 10 and opens index
    // 9, while finishing index 9 gives 10 < 10 and opens nothing. A level that already has a
    // record is not opened again.
    if (level + 1 < pack->GetLevelCount() && record && !record->GetLevel(level + 1))
        player->OpenNextLevel(name, gPlayer_Solitaire::kCurrentList);
    // Remembers the level just played, not the one that was opened.
    player->SetLastLevel(name, level);
    const gPackInfo* next = packs->GetPack(pack->GetIndex() + 1);
    // Reaching the score exactly is enough: with 5000 needed, a total of 5000 opens the next pack
    // and 4999 does not. After the last pack `next` is null, and a pack the player already has is
    // not added twice.
    if (next && record && record->GetTotalScore() >= pack->GetScoreToWin() &&
        !player->FindPackProgress(next->GetName(), gPlayer_Solitaire::kCurrentList))
        player->AddPack(next->GetName(), gPlayer_Solitaire::kCurrentList);
}

void gcGame::ReleaseLevelResources()
{
    if (gameplay_)
        gameplay_->ReleaseResources();
    if (KEL::KCTutorial* tutorial = GetTutorial()) {
        // Each tutorial step holds resources of its own, so they are released one by one.
        for (int32_t i = 0; i < tutorial->GetStepCount(); ++i)
            tutorial->GetStep(i)->ReleaseResources();
    }
}

void gcGame::CloseAndUnloadWindows()
{
    if (KEL::KCWindowManager* windows = GetWindowManager()) {
        // Closed before they are unloaded, so that no window is still open when its contents go.
        windows->CloseAll(false);
        windows->UnloadAll(false);
    }
}

// Gives back textures and windows but keeps the player and the managers, so the final SaveAll
// still has its data. It must therefore run while the shared objects exist.
void gcGame::OnQuit()
{
    cursor_.ReleaseTexture();
    if (gPlayer_Solitaire* player = GetCurrentPlayer())
        player->ReleaseCardFaces();
    if (KEL::KCEffectLibrary* effects = GetEffectLibrary())
        effects->ReleaseAll();
    if (KEL::KCWindowManager* windows = GetWindowManager()) {
        windows->CloseAll(false);
        windows->UnloadAll(true);
    }
    if (KEL::KCFontMap* fonts = GetFontMap())
        fonts->ReleaseTextures();
    SaveAll();
}

// ------------------------------------------------------------ each frame

void gcGame::Update()
{
    // Stays true from the first frame on; OnGameCenterCallback1 reads it to hold back
    // advertisements while the game is still loading.
    gameRunning_ = true;
    if (gameplay_)
        gameplay_->Update();
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->Update();
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->FlushQueue();
    if (KEL::KCEffectLibrary* effects = GetEffectLibrary())
        effects->UpdateAll();
}

// Draws from bottom to top: level, windows, tutorial, effects and cursor. Changing the order
// changes what covers what.
void gcGame::Draw()
{
    if (gameplay_)
        gameplay_->Draw();
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->Draw();
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->Draw();
    if (KEL::KCEffectLibrary* effects = GetEffectLibrary())
        effects->DrawAll();
    cursor_.Draw();
}

// Input runs against the drawing order: the tutorial, drawn above, is asked first, then the
// windows, and the level gets the press only when neither has taken it. The result is 1 whoever
// handled it.
int32_t gcGame::OnPointerDown(int32_t code)
{
    KEL::KCTutorial* tutorial = GetTutorial();
    if (tutorial && tutorial->OnMouseDown())
        return 1;
    KEL::KCWindowManager* windows = GetWindowManager();
    if (windows && windows->DispatchMouseDown(code))
        return 1;
    if (gameplay_)
        gameplay_->OnPointerDown(code);
    return 1;
}

// Follows the same chain as OnPointerDown, but asks afresh, so a release can go to another
// receiver than its press did.
int32_t gcGame::OnPointerUp(int32_t code)
{
    KEL::KCTutorial* tutorial = GetTutorial();
    if (tutorial && tutorial->OnMouseUp())
        return 1;
    KEL::KCWindowManager* windows = GetWindowManager();
    if (windows && windows->DispatchMouseUp(code))
        return 1;
    if (gameplay_)
        gameplay_->OnPointerUp(code);
    return 1;
}

// Takes no position; the receivers have to look the mouse up themselves.
int32_t gcGame::OnMouseMove()
{
    KEL::KCTutorial* tutorial = GetTutorial();
    if (tutorial && tutorial->OnMouseMove())
        return 1;
    KEL::KCWindowManager* windows = GetWindowManager();
    if (windows && windows->DispatchMouseMove())
        return 1;
    if (gameplay_)
        gameplay_->OnPointerMove();
    return 1;
}

// -------------------------------------------------------------- commands

void gcGame::OnCommand(const std::string& command)
{
    // Runs before the command is handled and sees every one, including those that nothing below
    // recognises.
    if (commandObserver_)
        commandObserver_(command);
    if (StartsWith(command, "level_")) {
        if (gameplay_)
            gameplay_->DoAction(command);
        return;
    }
    // Anything that starts with neither "level_" nor "buy" is dropped without a message.
    if (StartsWith(command, "buy"))
        BuyItem(command);
}

void gcGame::BuyItem(const std::string& command)
{
    // The form is a verb, a space and an item name, as in "buy_thanks player_undo_amount". Further
    // words are ignored, and fewer than two end the purchase.
    const std::deque<std::string> words = KEL::SplitString(command, ' ', true);
    if (words.size() < 2)
        return;
    const std::string& verb = words[0];
    const std::string& name = words[1];
    KEL::KCStoreItem* item = FindStoreItem(name);
    gPlayer_Solitaire* player = GetCurrentPlayer();
    KEL::KCWindowManager* windows = GetWindowManager();
    if (!item || !player)
        return;
    // Read before the counters change, so the price is that of the item found for the amount owned
    // before this purchase.
    const int32_t price = item->GetPrice();
    // Exactly enough money buys: 50 against a price of 50 passes and leaves 0, while 49 is
    // refused. On refusal the verb picks the window: "buy_force" opens the money shop, "buy_fail"
    // the notice, and other verbs show nothing.
    if (player->GetCounters().GetInt("player_money") < price) {
        if (windows && verb == "buy_force")
            windows->ShowWindow(ShellNames::kWindowShopMoney, false);
        else if (windows && verb == "buy_fail")
            windows->ShowWindow(ShellNames::kWindowMoneyNotEnough, false);
        return;
    }
    // Counts undos bought apart from undos owned.
    if (name == "player_undo_amount")
        player->AddCounter("player_undo_bought", 1);
    // The item's name is also the name of the counter that grows by one.
    player->AddCounter(name, 1);
    player->SubtractCounter("player_money", price);
    if (verb == "buy_thanks") {
        // The window is queued and not shown directly, as other windows may be open. Only this
        // verb gives thanks; the others buy without a word.
        if (windows)
            windows->QueueWindow(ShellNames::kWindowPurchaseSuccess, false);
        PlaySound(ShellNames::kSoundPurchase);
    }
    // Written at once, so that goods and payment are stored together.
    SaveAll();
}

KEL::KCStoreItem* gcGame::FindStoreItem(const std::string& name)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    if (!player)
        return nullptr;
    // For a "player_" name the list is searched with the amount the player now holds, say 3 undos;
    // other names search with 0.
    const int32_t count = StartsWith(name, "player_") ? player->GetCounters().GetInt(name) : 0;
    return KEL::FindStoreItemInList(storeItems_, name, count);
}

std::optional<std::string> gcGame::GetStoreValue(const std::string& link)
{
    // A link has exactly three parts: "store", the item's name and the property's name. Any other
    // form gives no value, which the caller can tell apart from a property holding empty text.
    const std::deque<std::string> parts = KEL::SplitString(link, '.', true);
    if (parts.size() != 3 || parts[0] != "store")
        return std::nullopt;
    const KEL::KCPropertyValue* value = KEL::GetStoreItemProperty(storeItems_, parts[1], parts[2]);
    if (!value)
        return std::nullopt;
    return value->GetString();
}

// --------------------------------------------------------------- players

gPlayer_Solitaire* gcGame::CreatePlayer(const std::wstring& name)
{
    KEL::KCPlayerList* players = GetPlayerList();
    if (name.empty() || !players)
        return nullptr;
    // New profiles start as a copy of the edition's template; only the name differs.
    auto* profile = new gPlayer_Solitaire(playerTemplate_);
    profile->SetName(name);
    if (!players->AddPlayer(profile)) {
        // A refused profile still belongs to this method and is deleted; an accepted one stays
        // with the list, and the caller gets a pointer it must not delete.
        delete profile;
        return nullptr;
    }
    return profile;
}

void gcGame::SelectPlayer(gPlayer_Solitaire* profile)
{
    // Read before the switch, since SetCurrentPlayer replaces it. Selecting the same profile again
    // skips the release but repeats the steps below, which UpdateWindowTitle relies on.
    gPlayer_Solitaire* previous = GetCurrentPlayer();
    if (previous && previous != profile)
        previous->ReleaseCardFaces();
    SetCurrentPlayer(profile);
    if (KEL::KCPlayerList* players = GetPlayerList())
        players->SetCurrentPlayer(profile);
    gPlayer_Solitaire* current = GetCurrentPlayer();
    if (current) {
        current->LoadCardFaces();
        // From here on a changed counter is reported as an event, so code that adds money or undos
        // need not send one itself.
        current->SetCounterObserver(reinterpret_cast<uintptr_t>(this), &PostPropertyChangedEvent);
    }
    // A tutorial never keeps a profile that is no longer current.
    if (KEL::KCTutorial* tutorial = GetTutorial())
        tutorial->SetPlayer(current);
    if (KEL::KCEventHub* hub = GetEventHub()) {
        // Stands for all six options having changed, so sound, cards, screen and cursor follow the
        // new player. They are posted even when the profile is null, and the handlers cope with
        // that.
        for (int32_t event : {KEL::kEventSoundVolumeChanged, KEL::kEventMusicVolumeChanged,
                              KEL::kEventCardBackChanged, KEL::kEventCardFacesChanged,
                              KEL::kEventFullscreenChanged, KEL::kEventCursorChanged})
            hub->Post(event, false);
    }
    // Which trophies count as reached depends on the player, so it is worked out again for this
    // one.
    CheckAchievements();
    if (KEL::KCWindowManager* windows = GetWindowManager())
        windows->RefreshWindow(ShellNames::kWindowTitleTop);
    // Also stores which profile is the current one.
    SaveAll();
}

void gcGame::SaveAll()
{
    // The list computes no hash on this platform, so `player_hash` keeps
    // the value it was read with.
    if (KEL::KCPlayerList* players = GetPlayerList())
        players->Save(GetUserDataFolder());
    SaveGameSettings();
}

void gcGame::PublishPlayerCounters(std::initializer_list<const char*> keys)
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    KEL::KCEventHub* hub = GetEventHub();
    if (!player || !hub)
        return;
    // Each event carries the key together with the player's whole set of counters, from which a
    // listener takes its value.
    for (const char* key : keys)
        hub->DispatchPlistEvent(KEL::kEventPropertyChanged, false, key, player->GetCounters());
}

// --------------------------------------------------------- option events

void gcGame::OnSoundVolumeChanged()
{
    // Without a player the template's volume is used. It is also passed as the second value, to
    // fall back on when a stored volume is not usable.
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    if (KEL::KCSoundLibrary* library = GetSoundLibrary())
        library->SetGroupVolume(kSoundsGroup, UsableVolume((player ? *player : playerTemplate_).GetSoundVolume(),
                                                           playerTemplate_.GetSoundVolume()));
}

void gcGame::OnMusicVolumeChanged()
{
    // Works as for the sounds, on the music group.
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    if (KEL::KCSoundLibrary* library = GetSoundLibrary())
        library->SetGroupVolume(kMusicGroup, UsableVolume((player ? *player : playerTemplate_).GetMusicVolume(),
                                                          playerTemplate_.GetMusicVolume()));
}

void gcGame::OnFullscreenChanged()
{
    ApplyScreenMode();
}

void gcGame::OnCursorChanged()
{
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    // Off a mobile platform exactly one pointer is meant to show: with no player or the option on,
    // the game's own is enabled and the system's hidden; with the option off it is the other way
    // round. On a mobile platform the game's pointer is off and the system's is left alone.
    const bool use = !IsMobilePlatform() && (!player || player->GetGameCursor());
    if (KEL::gNativeWindow && !IsMobilePlatform())
        KEL::gNativeWindow->ShowSystemCursor(!use);
    cursor_.SetEnabled(use);
}

void gcGame::OnCardFacesChanged()
{
    // Without a player the sheet keeps the texture it has.
    if (const gPlayer_Solitaire* player = GetCurrentPlayer())
        cardSheet_.SetTexture(player->GetFacesTexture());
}

void gcGame::OnCardBackChanged()
{
    if (const gPlayer_Solitaire* player = GetCurrentPlayer())
        cardSheet_.SetBackId(player->GetCounters().GetInt("player_back_id"));
}

// -------------------------------------------------------------- trophies

void gcGame::CheckAchievements()
{
    gPlayer_Solitaire* player = GetCurrentPlayer();
    KEL::KCTrophyList* trophies = GetTrophyList();
    if (!player || !trophies)
        return;
    // Clears what the previous player had reached; the loops below then build the state from the
    // current player's counters and packs.
    trophies->ResetReached();
    for (const PlayNames::KSCounterTrophies& row : PlayNames::kCounterTrophies) {
        // Each counter's value carries the counter's name, as the level
        // controller sends it, so the trophies it reached stay reached and
        // pay no bonus again at the next change.
        KCTrophyValue value;
        value.name = row.counter;
        value.intValue = player->GetCounters().GetInt(row.counter);
        UpdateSilently(*trophies, row.trophies, value);
    }
    for (const KSPackTrophyValue& pack : PackTrophyValues(*player, GetPackList()))
        UpdateSilently(*trophies, pack.trophies, pack.value);
}

void gcGame::ReportTrophyProgress(const std::string& trophyName, const KCTrophyValue& value)
{
    KEL::KCTrophyList* trophies = GetTrophyList();
    // Goes on only when Update answers true, so a report that brings nothing new neither announces
    // nor pays.
    if (!trophies || !trophies->Update(trophyName, value))
        return;
    KEL::G_TROPHY* trophy = trophies->FindByName(trophyName);
    AnnounceTrophy(trophy);
    if (gPlayer_Solitaire* player = GetCurrentPlayer(); player && trophy) {
        // The bonus is saved straight away, so a reached trophy and its money do not part if the
        // game ends abruptly.
        player->AddCounter("player_money", trophy->GetBonus());
        SaveAll();
    }
}

void gcGame::AnnounceTrophy(KEL::G_TROPHY* trophy)
{
    if (!trophy)
        return;
    // Sent even when the popup cannot be found, because the scores do not depend on it.
    SubmitLeaderboardScores();
    KEL::KCWindowManager* windows = GetWindowManager();
    auto* popup =
        windows ? dynamic_cast<gcWindow_TrophyGet*>(windows->FindWindow(ShellNames::kWindowTrophyGet)) : nullptr;
    if (!popup)
        return;
    // The trophy is handed over before the window is queued, so the popup has something to show
    // when it opens. Further trophies join the same queue.
    popup->QueueTrophy(trophy);
    windows->QueueWindow(ShellNames::kWindowTrophyGet, false);
}

void gcGame::SubmitLeaderboardScores()
{
    const gPlayer_Solitaire* player = GetCurrentPlayer();
    const KEL::KCLeaderboardIds* ids = GetLeaderboardIds();
    if (!player || !ids)
        return;
    KEL::KCGameServices& services = KEL::KCGameServices::Get();
    services.ReportScore(ids->GetId("money"), player->GetCounters().GetInt("player_money_counter"));
    // Widened before the addition: two scores of 1,500,000,000 make 3,000,000,000, which does not
    // fit in 32 bits.
    services.ReportScore(ids->GetId("score"),
                         static_cast<int64_t>(player->GetEasyScore()) + player->GetHardScore());
}

// ---------------------------------------------------------------- sounds

void gcGame::PlaySound(const std::string& name)
{
    if (KEL::KCSoundLibrary* library = GetSoundLibrary())
        library->PlaySound(kSoundsGroup, name);
}

// ---------------------------------------------- advertising, game centre

void gcGame::ShowAd(int32_t, const std::string& placement)
{
    // Advertisements appear only in a free edition on a mobile platform, so callers can ask
    // anywhere without testing for it.
    if (!IsFreeEdition() || !IsMobilePlatform())
        return;
    KEL::KCAdManager& ads = KEL::KCAdManager::Get();
    // Providers are tried in queue order, and the first that shows something ends the search; if
    // none does, the request is dropped.
    for (int32_t provider : adQueue_) {
        if (ads.ShowAd(provider, 0, placement))
            return;
    }
}

void gcGame::OnRewardMoney(int32_t, int32_t amount)
{
    if (gPlayer_Solitaire* player = GetCurrentPlayer()) {
        player->AddCounter("player_money", amount);
        SaveGameSettings();
    }
}

void gcGame::OnAdNotifyA(int32_t)
{
    if (GetGamePlatformKind() != 3)
        KEL::KCAdManager::Get().HideAd(KEL::kAdProviderAll, 0, std::string());
}

void gcGame::OnAdNotifyB(int32_t provider)
{
    OnAdNotifyA(provider);
}

void gcGame::OnAdDismissed(int32_t provider)
{
    KEL::KCAdManager& ads = KEL::KCAdManager::Get();
    // Once an advertisement is closed, its provider is first asked for rewards and then told to
    // fetch the next video, so that one is ready in time.
    ads.RequestRewards(provider);
    ads.CacheVideo(provider, std::string());
}

void gcGame::OnAdStateChanged(int32_t provider, int32_t state, int32_t value)
{
    if (state == 0 || state == 2)
        KEL::KCAdManager::Get().CacheAd(provider, value, std::string());
}

void gcGame::OnOfferwallReward(int32_t provider, int32_t)
{
    // No provider ever calls this on this platform.
    KEL::KCWindowManager* windows = GetWindowManager();
    auto* offerwall =
        windows ? dynamic_cast<gcWindow_Offerwall*>(windows->FindWindow(ShellNames::kWindowOfferwall)) : nullptr;
    if (offerwall)
        offerwall->AddReward(provider);
}

void gcGame::OnGameCenterCallback1()
{
    focusLost_ = true;
    // Before the first Update there is no running game to interrupt, so the loss of focus is only
    // noted.
    if (gameRunning_)
        ShowAd(0, "FocusLost");
}

void gcGame::OnGameCenterCallback2()
{
    OnGameCenterCallback1();
}

// -------------------------------------------------------- free functions

void PlayGuiSound(uintptr_t, const std::string& name)
{
    // A plain function, so it can serve as a callback where no game object is at hand; the first
    // argument is unused.
    if (KEL::KCSoundLibrary* library = GetSoundLibrary())
        library->PlaySound(kSoundsGroup, name);
}

void ReportTrophyProgress(const std::string& trophyName, const KCTrophyValue& value)
{
    // Lets code without a game pointer report progress; with no game object the report is dropped.
    if (gcGame* game = GetGame())
        game->ReportTrophyProgress(trophyName, value);
}
