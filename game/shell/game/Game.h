#pragma once
// The game object: one per run, made by game initialisation and deleted by
// game shutdown. It loads every game resource on the loader thread
// (Start), builds the title windows, runs the game's update and draw each
// frame, routes pointer input (tutorial first, then the windows, then the
// level), carries out the command strings windows send, owns the player
// template, the shop items, the cursor and the card sheet, makes and
// selects players, applies option changes, keeps the trophies and saves
// everything. The advertising and game-centre callbacks do nothing
// observable on this platform.
//
//     gcGame* game = new gcGame;        // game initialisation
//     game->Start();                    // the loading job, on its thread
//     game->CreateTitleWindows(); game->PreparePacks(); game->ShowMainMenu(true);
//     every frame: game->Update(); game->Draw();
//     on input: game->OnPointerDown(code) / OnPointerUp(code) / OnMouseMove()
//     game->OnCommand("level_pause");
//
// Main thread only, but for Start, which runs on the loader thread before
// the main thread first updates or draws the game.
#include "engine/scene/services/Services.h"
#include "engine/scene/store/StoreItems.h"
#include "game/play/cards/CardSheet.h"
#include "game/play/progress/OptionsListener.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/shell/cursor/Cursor.h"
#include "game/shell/host/GameHost.h"
#include "game/shell/periphery/ShopWindows.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KEL {
class G_TROPHY;
class KCPropertyValue;
struct KCTrophyValue;
} // namespace KEL

// The level controller; the game makes it at the end of Start.
class gcGameplay;
class gcTutorialObject;

class gcGame : public gOptionsListener,
               public KEL::KIAdDelegate,
               public KEL::KCGameCenter_Delegate,
               public gIGameHost {
public:
    // Tests watch the commands the game receives; nothing else sets this.
    using CommandObserver = std::function<void(const std::string& command)>;

    // The option handlers, the template profile, the cursor, the card
    // sheet; the game joins the event hub as a listener.
    gcGame();
    ~gcGame() override;
    gcGame(const gcGame&) = delete;
    gcGame& operator=(const gcGame&) = delete;

    // ---------------------------------------------------------- loading

    // Loads the profiles, fonts, texts, sounds, effects, shop, packs,
    // trophies, leaderboard names, template, current player, tutorial,
    // cursor and window list; makes the level controller and starts the
    // music. Required files that are missing end the program with the
    // repository's message. False when the font map, the trophy list, the
    // cursor or the window list fails, or when `stop` (polled between the
    // steps) asks to stop.
    bool Start(const std::function<bool()>& stop = {});
    // The effects' and the cursor's textures; every window unloaded; the
    // title windows preloaded.
    bool CreateTitleWindows();
    // The level controller's and the tutorial's resources, the pack
    // selection preloaded.
    void PreparePacks();
    // Plays the level of the resource key written with '/' for the space
    // ("Pack01/level03.xml"); every window closed and unloaded and no
    // background when it loads. The pack list's current pack and level
    // stay. False without a level controller or when the level does not
    // load.
    bool StartCommandLineLevel(const std::string& key);
    // "window_background" (with its effect) and "title" (at once).
    void ShowMainMenu(bool firstShow) override;
    void StartMusic();
    // Plays the level at that index of the named pack (the current pack
    // when the name is empty): every window closed and unloaded, the HUD
    // counters published, the pack's background. False without a level
    // controller, without such a pack or level, or when it does not load.
    bool StartLevel(int32_t levelIndex, const std::string& packName) override;
    // Opens the next level of the current pack and the next pack when the
    // current one has reached its score to win.
    void UnlockNextLevelAndPack();
    void ReleaseLevelResources();
    // Textures given back, windows closed and unloaded, everything saved.
    void OnQuit();

    gcGameplay* GetGameplay() const override { return gameplay_; }
    // The tutorial's delegate and the window manager's event callback.
    gcTutorialObject* GetTutorialObject() const { return tutorialBridge_; }

    // -------------------------------------------------------- each frame

    void Update();
    void Draw();
    // Tutorial, windows, level, in that order; the first that takes the
    // input ends the walk. Always 1.
    int32_t OnPointerDown(int32_t code);
    int32_t OnPointerUp(int32_t code);
    int32_t OnMouseMove();

    // ---------------------------------------------------------- commands

    // "level_..." goes to the level controller, "buy..." to BuyItem;
    // anything else does nothing.
    void OnCommand(const std::string& command) override;
    // "<verb> <item>": the item is bought with in-game money when the
    // player has enough, else the verbs "buy_force" and "buy_fail" show
    // their windows.
    void BuyItem(const std::string& command);
    // The shop item of that name for the current player's count of it
    // (items named "player_..." have steps); null without a player.
    KEL::KCStoreItem* FindStoreItem(const std::string& name) override;
    // "store.<item>.<property>": the text of that property of the item;
    // none for any other link, an unknown item or property.
    std::optional<std::string> GetStoreValue(const std::string& link) override;
    void SetCommandObserver(CommandObserver observer) { commandObserver_ = std::move(observer); }

    // ----------------------------------------------------------- players

    // A copy of the template named so, added to the player list; null for
    // an empty name or one the list has.
    gPlayer_Solitaire* CreatePlayer(const std::wstring& name) override;
    // Makes the profile current (null: none), re-applies its options,
    // recomputes the trophies and saves.
    void SelectPlayer(gPlayer_Solitaire* profile) override;
    // players.xml, then the settings.
    void SaveAll() override;

    // ---------------------------------------------------------- trophies

    // The trophies recomputed for the current player without telling.
    void CheckAchievements();
    // The value to the trophy list; a trophy it reaches is announced and
    // pays its bonus to the current player.
    void ReportTrophyProgress(const std::string& trophyName, const KEL::KCTrophyValue& value) override;
    void AnnounceTrophy(KEL::G_TROPHY* trophy);
    void SubmitLeaderboardScores() override;

    // ------------------------------------------------------------ sounds

    void PlaySound(const std::string& name);

    // ----------------------------------------- advertising, game centre

    // Only free editions on mobile platforms show ads; here it returns.
    void ShowAd(int32_t number, const std::string& placement) override;
    void OnRewardMoney(int32_t provider, int32_t amount) override;
    void OnAdNotifyA(int32_t provider) override;
    void OnAdNotifyB(int32_t provider) override;
    void OnAdDismissed(int32_t provider) override;
    void OnAdStateChanged(int32_t provider, int32_t state, int32_t value) override;
    void OnOfferwallReward(int32_t provider, int32_t amount) override;
    void OnGameCenterCallback1() override;
    void OnGameCenterCallback2() override;

    gPlayer_Solitaire& GetPlayerTemplate() override { return playerTemplate_; }
    gcCursor& GetCursor() { return cursor_; }
    gcCardSheet& GetCardSheet() { return cardSheet_; }
    const KEL::KCStoreItemList& GetStoreItems() const { return storeItems_; }
    bool IsFocusLost() const { return focusLost_; }
    const gcPurchaseAnswerPause& GetPurchaseAnswerPause() const { return answerPause_; }

    // -------------------------------------------------- option handlers

    void OnSoundVolumeChanged() override;
    void OnMusicVolumeChanged() override;
    void OnFullscreenChanged() override;
    void OnCursorChanged() override;
    void OnCardFacesChanged() override;
    void OnCardBackChanged() override;

private:
    bool LoadStartFiles(const std::function<bool()>& stop);
    bool LoadEditionFiles(const std::function<bool()>& stop);
    void SelectStartPlayer();
    void CloseAndUnloadWindows();
    void PublishPlayerCounters(std::initializer_list<const char*> keys);

    gPlayer_Solitaire playerTemplate_;
    gcCursor cursor_;
    KEL::KCStoreItemList storeItems_;
    gcTutorialObject* tutorialBridge_;
    bool focusLost_ = false;
    bool gameRunning_ = false;
    bool mainMenuShown_ = false;
    gcCardSheet cardSheet_;
    gcGameplay* gameplay_ = nullptr;
    std::vector<int32_t> adQueue_;
    std::vector<int32_t> rewardAdQueue_;
    CommandObserver commandObserver_;
    // Holds a loaded level paused under the windows that answer a purchase.
    gcPurchaseAnswerPause answerPause_;
};

// The window manager's sound callback: the sound of the group "sounds".
void PlayGuiSound(uintptr_t user, const std::string& name);
// The game object's ReportTrophyProgress, when there is a game object.
void ReportTrophyProgress(const std::string& trophyName, const KEL::KCTrophyValue& value);
