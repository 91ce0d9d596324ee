#pragma once
// The engine's window: a screen or panel described by one XML file, with a
// GUI tree, an optional full-screen background, tweening bots and a map of
// click sounds. It shows and hides itself with an effect (a slide from one
// side, a fade, or instantly), routes the mouse and keys to its GUI and
// reports clicks through OnButton and its callbacks. The window manager
// creates, shows, hides, updates, draws and feeds windows.
//
//     class MyWindow : public KCWindow { void OnButton(int32_t id) override; };
//     window->Load(document->document_element());
//     window->RestoreResources();
//     window->Show(false);
//     every frame: window->Update(); window->Draw();
//     window->Hide(false);   // Update returns 0 once the hide has ended
//
// Main thread only, except that loading may run on the loader thread before
// the window is first shown.
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/core/Callback.h"
#include "engine/scene/objects/BaseObject.h"
#include "engine/scene/objects/TransformAuto.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEL {

class G_SPRITE;
class KC_GUI_ROOT;
class KCPropertyMap;
class KCWindowManager;
struct KS_GUI_EVENT;

// Show and hide effects (`_typeOpen`, `_typeClose`).
enum : int32_t {
    kShowHideInstant = 0,
    kShowHideFade = 1,
    kShowHideMoveUp = 2,
    kShowHideMoveDown = 3,
    kShowHideMoveLeft = 4,
    kShowHideMoveRight = 5,
    kShowHideMomental = 6,
};

// Position modes (`_typePos`).
enum : int32_t {
    kPositionMiddleScreen = 0,
    kPositionInPixels = 1,
    kPositionRelative = 2,
};

// The exact, case-sensitive effect names; any other text (null included)
// is 0, instant.
int32_t ParseShowHideType(const char* name);
// "POS_MIDDLE_SCREEN" 0, "POS_IN_PIX" 1, any other text 2.
int32_t ParsePositionType(const char* name);

// The record a window's mouse-down answers while a show or hide effect
// runs: it is not null, so the manager's walk stops there, but it names no
// control. Test for it with IsRefusedInput, never by its fields.
KS_GUI_EVENT* RefusedInputRecord();
bool IsRefusedInput(const KS_GUI_EVENT* event);

class KCWindow {
public:
    using ButtonFunction = void (*)(uintptr_t user, int32_t controlId);
    using StageFunction = void (*)(uintptr_t user);
    using SoundFunction = void (*)(uintptr_t user, const std::string& soundName);

    // Stage callbacks, in the order a show and a hide reach them.
    enum Stage : int32_t {
        kStageBeforeShow = 0,
        kStageShowStarted = 1,
        kStageShown = 2,
        kStageBeforeHide = 3,
        kStageHideStarted = 4,
        kStageHidden = 5,
        kStageCount = 6,
    };

    static constexpr float kDefaultEffectTime = 0.5f;

    // The defaults: name "gWidnow", slides down in and down out, centred,
    // layer 0, effects of 0.5 s without delays. The GUI tree follows the
    // window's own transform.
    KCWindow();
    // Deletes the bots of the three lists first, then the GUI tree, the
    // background and the transform.
    virtual ~KCWindow();
    KCWindow(const KCWindow&) = delete;
    KCWindow& operator=(const KCWindow&) = delete;

    // The background (with its own transform), the GUI, the event bots,
    // then OnDraw.
    virtual void Draw();
    // Null while input is blocked; RefusedInputRecord() during a show or
    // hide effect. Otherwise the GUI's answer (event 47 goes to the event
    // bots; a click reaches OnButton).
    virtual KS_GUI_EVENT* OnMouseDown(int32_t button);
    // Null during an effect or while input is blocked. A click plays the
    // mapped sound, then OnButton, then the button callback; an event of
    // type 0 plays the mapped sound only.
    virtual KS_GUI_EVENT* OnMouseUp(int32_t button);
    // Null during an effect or while blocked; event 49 to the event bots,
    // then the GUI.
    virtual KS_GUI_EVENT* OnMouseMove();
    virtual void OnLoadXml(const pugi::xml_node& root);
    virtual void OnLoadGui(const pugi::xml_node& gui);
    virtual void OnLoadSettings(const pugi::xml_node& settings);
    virtual void OnShowBegin() {}
    virtual void OnShowStarted() {}
    virtual void OnShown() {}
    virtual void OnHideBegin() {}
    virtual void OnHideStarted() {}
    virtual void OnHidden() {}
    virtual void OnDeactivate() {}
    virtual void OnActivate() {}
    virtual void OnRefresh() {}
    virtual void OnRestore() {}
    virtual void OnRelease() {}
    virtual void OnDraw() {}
    virtual void OnUpdate() {}
    virtual void OnSecond() {}
    // No engine code sends messages.
    virtual void OnMessage(const std::string& name, const std::string& text);
    virtual void OnButton(int32_t controlId) = 0;
    // Once per frame: 0 when the window is closed (also when its hide ended
    // in this frame), 2 otherwise.
    virtual int32_t Update();

    // Reads the window XML (attributes, GUI, background, bots, sounds,
    // settings) and computes where the effects start and end. Once per
    // window.
    void Load(const pugi::xml_node& root);
    // Nothing while shown (also while a hide still runs).
    void Show(bool immediately);
    // Nothing unless shown, and nothing while a hide already runs.
    void Hide(bool immediately);
    // Called by the effect's sleep bots. The show's end does nothing once a
    // hide has begun.
    void OnShowFinished();
    void OnHideFinished();

    void RestoreResources();
    // During an effect, without force, only marks the release as pending:
    // it runs when the hide ends.
    void ReleaseResources(bool force);
    void Refresh() { OnRefresh(); }
    void Activate();
    void Deactivate();
    // The event bots; removing does not delete.
    void AddBot(KC_BASE* bot) { eventBots_.Add(bot); }
    bool RemoveBot(KC_BASE* bot) { return eventBots_.Remove(bot); }

    // Stage 0..5; others are ignored.
    void SetStageCallback(int32_t stage, uintptr_t user, StageFunction function);
    // Kept only for event type 8 (click).
    void SetButtonCallback(int32_t eventType, uintptr_t user, ButtonFunction function);
    void SetSoundCallback(uintptr_t user, SoundFunction function);
    void SetInputBlocked(bool blocked) { inputBlocked_ = blocked ? 1 : 0; }
    void SetManager(KCWindowManager* manager) { manager_ = manager; }

    const std::string& GetName() const { return name_; }
    KC_GUI_ROOT* GetGui() const { return gui_; }
    bool IsShown() const { return shown_ != 0; }
    bool IsLoaded() const { return loaded_ != 0; }
    bool IsModal() const { return modal_ != 0; }
    bool IsClosed() const { return closed_ != 0; }
    bool IsActive() const { return active_ != 0; }
    bool IsInTransition() const { return inTransition_ != 0; }
    bool IsHiding() const { return hiding_ != 0; }
    bool IsUnloadPending() const { return unloadPending_ != 0; }
    bool IsInputBlocked() const { return inputBlocked_ != 0; }
    // The mapped sound of a control, or an empty text.
    std::string GetSoundName(int32_t controlId) const;
    int32_t GetLayer() const { return layer_; }
    int32_t GetOpenEffect() const { return openEffect_; }
    int32_t GetCloseEffect() const { return closeEffect_; }
    int32_t GetPositionMode() const { return positionMode_; }
    float GetShowTime() const { return showTime_; }
    float GetHideTime() const { return hideTime_; }
    float GetShowDelay() const { return showDelay_; }
    float GetHideDelay() const { return hideDelay_; }
    KCWindowManager* GetManager() const { return manager_; }
    KS_GUI_EVENT* GetLastEvent() const { return lastEvent_; }
    KS_TRANSFORM3_AUTO* GetTransform() const { return transform_; }
    const KS_TRANSFORM3_AUTO& GetTarget() const { return target_; }
    const KS_TRANSFORM3_AUTO& GetOpenStart() const { return openStart_; }
    const KS_TRANSFORM3_AUTO& GetCloseEnd() const { return closeEnd_; }
    G_SPRITE* GetBackground() const { return background_; }
    const KS_COLOR& GetBackgroundStartColor() const { return backgroundStart_; }
    const KS_COLOR& GetBackgroundEndColor() const { return backgroundEnd_; }
    const std::vector<KCPropertyMap*>& GetBotDescriptions() const { return botDescriptions_; }
    const std::map<int32_t, std::string>& GetSounds() const { return sounds_; }
    const KC_BASE_LIST& GetXmlBots() const { return xmlBots_; }
    const KC_BASE_LIST& GetEffectBots() const { return effectBots_; }
    const KC_BASE_LIST& GetEventBots() const { return eventBots_; }

protected:
    void PlaySound(int32_t controlId) const;

private:
    struct StageHook {
        uintptr_t user = 0;
        StageFunction function = nullptr;
    };

    void ReadAttributes(const pugi::xml_node& root);
    void ReadBackground(const pugi::xml_node& element);
    void ReadBots(const pugi::xml_node& element);
    void ReadSounds(const pugi::xml_node& element);
    void ComputeEffectPositions();
    void AddShowEffect(bool instant, float time);
    void AddHideEffect(bool instant, float time);
    void AddBackgroundFade(const KS_COLOR& from, const KS_COLOR& to, float time, float delay);
    void RebuildXmlBots();
    void AddXmlBot(const KCPropertyMap& description);
    void CallStage(int32_t stage);
    void ReleaseNow();
    static int32_t ShowFinishedTrampoline(uintptr_t window);
    static int32_t HideFinishedTrampoline(uintptr_t window);
    static void SetGuiAlphaStep(uintptr_t window, float* alpha);

    KCWindowManager* manager_ = nullptr;
    KC_GUI_ROOT* gui_;
    KS_GUI_EVENT* lastEvent_ = nullptr;
    G_SPRITE* background_ = nullptr;
    std::string name_ = "gWidnow";
    KS_TRANSFORM3_AUTO* transform_;
    KS_TRANSFORM3_AUTO openStart_;
    KS_TRANSFORM3_AUTO target_;
    KS_TRANSFORM3_AUTO closeEnd_;
    KC_BASE_LIST xmlBots_;
    KC_BASE_LIST eventBots_;
    int32_t openEffect_ = kShowHideMoveDown;
    int32_t closeEffect_ = kShowHideMoveDown;
    int32_t positionMode_ = kPositionMiddleScreen;
    uint8_t closed_ = 0;
    uint8_t modal_ = 0;
    uint8_t shown_ = 0;
    uint8_t loaded_ = 0;
    uint8_t active_ = 0;
    uint8_t inTransition_ = 0;
    uint8_t unloadPending_ = 0;
    uint8_t inputBlocked_ = 0;
    // Set from a hide's start to its end: a second hide and the show's
    // finish are ignored meanwhile.
    uint8_t hiding_ = 0;
    int32_t layer_ = 0;
    float showTime_ = kDefaultEffectTime;
    float hideTime_ = kDefaultEffectTime;
    float showDelay_ = 0.0f;
    float hideDelay_ = 0.0f;
    KS_COLOR backgroundStart_{0xFFFFFFFFu};
    KS_COLOR backgroundEnd_{0xFFFFFFFFu};
    std::vector<KCPropertyMap*> botDescriptions_;
    KC_BASE_LIST effectBots_;
    KCCallback showFinished_;
    KCCallback hideFinished_;
    std::map<int32_t, std::string> sounds_;
    float secondAccumulator_ = 0.0f;
    uintptr_t buttonUser_ = 0;
    ButtonFunction buttonFunction_ = nullptr;
    StageHook stages_[kStageCount];
    uintptr_t soundUser_ = 0;
    SoundFunction soundFunction_ = nullptr;
};

} // namespace KEL
