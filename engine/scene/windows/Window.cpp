/*
 * Runs a window's life from its XML description through showing, input, drawing and hiding. Load
 * fills the members and works out where the effects start and end, so it has to come before the
 * first Show. Show and Hide only queue timed bots in effectBots_; Update advances them, and a
 * sleep bot at the end calls OnShowFinished or OnHideFinished through a trampoline. Until then
 * inTransition_ keeps input out and postpones an unforced resource release. The flags shown_,
 * hiding_ and closed_ decide which calls are ignored and when Update reports the end.
 */
#include "engine/scene/windows/Window.h"

#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "engine/scene/objects/Bot.h"
#include "engine/scene/objects/NamedBots.h"
#include "engine/scene/objects/Sprite.h"

#include <pugixml.hpp>

#include <cstring>

namespace KEL {

namespace {

// Where an instant show parks the window until its delay has passed.
constexpr float kParkedPosition = -1000.0f;
// The middle of a quad: the background's hot spot.
constexpr int32_t kHotSpotMiddle = 4;

float FrameDelta()
{
    // Only the number itself is needed and no other data is synchronised through it, so relaxed
    // order is enough.
    return gFrameDelta.load(std::memory_order_relaxed);
}

// The GUI loader's rule for booleans: the first character 1, t, T, y or Y.
bool ReadBoolean(const char* text)
{
    // The test for an empty text is needed because strchr also finds the terminating zero, which
    // would make "" count as true.
    return text && text[0] != '\0' && std::strchr("1tTyY", text[0]);
}

// One record shared by all windows and recognised by its address, so its contents play no part in
// the test.
KS_GUI_EVENT gRefusedInput{kProcessStop, kProcessStop};

// Buttons lit or pressed when the window last hid go back to normal, so a
// window shown again has no pointer over any control until the pointer
// moves: a button left lit would answer the first move with its leave,
// which ends that move's walk before the button under the pointer, and the
// first click there would only light it. Disabled looks stay.
void ForgetPointer(KC_GUI_OBJECT& control)
{
    // Walks the whole tree below the given control, including the children of buttons; the control
    // passed in is not examined itself.
    for (KC_GUI_OBJECT* child : control.GetChildren()) {
        if (auto* button = dynamic_cast<KC_GUI_BUTTON5*>(child)) {
            const int32_t state = button->GetState();
            if (state == KC_GUI_BUTTON5::kHovered || state == KC_GUI_BUTTON5::kPressed)
                button->SetStateNormal();
        }
        ForgetPointer(*child);
    }
}

} // namespace

int32_t ParseShowHideType(const char* name)
{
    static const struct {
        const char* name;
        int32_t code;
    } kNames[] = {
        {"SH_FADE", kShowHideFade},           {"SH_MOVE_UP", kShowHideMoveUp},
        {"SH_MOVE_DOWN", kShowHideMoveDown},  {"SH_MOVE_LEFT", kShowHideMoveLeft},
        {"SH_MOVE_RIGHT", kShowHideMoveRight}, {"SH_MOMENTAL", kShowHideMomental},
    };
    // strcmp must not be given null, so this case is settled before the search.
    if (!name)
        return kShowHideInstant;
    for (const auto& entry : kNames)
        if (std::strcmp(entry.name, name) == 0)
            return entry.code;
    return kShowHideInstant;
}

int32_t ParsePositionType(const char* name)
{
    if (name && std::strcmp(name, "POS_MIDDLE_SCREEN") == 0)
        return kPositionMiddleScreen;
    if (name && std::strcmp(name, "POS_IN_PIX") == 0)
        return kPositionInPixels;
    // Unknown text ends up here, but a window without the attribute never calls this function and
    // keeps the member's default, the middle of the screen.
    return kPositionRelative;
}

KS_GUI_EVENT* RefusedInputRecord()
{
    return &gRefusedInput;
}

bool IsRefusedInput(const KS_GUI_EVENT* event)
{
    return event == &gRefusedInput;
}

// ------------------------------------------------------------------ KCWindow

KCWindow::KCWindow()
    : gui_(new KC_GUI_ROOT)
    , transform_(new KS_TRANSFORM3_AUTO)
    , showFinished_(&KCWindow::ShowFinishedTrampoline, "window_show_finished", reinterpret_cast<uintptr_t>(this))
    , hideFinished_(&KCWindow::HideFinishedTrampoline, "window_hide_finished", reinterpret_cast<uintptr_t>(this))
{
    // With the window's transform as parent, the effects move transform_ alone and the whole GUI
    // follows.
    gui_->GetTopObject()->GetTransform()->parent = transform_;
}

KCWindow::~KCWindow()
{
    // The bots point into the GUI, the background and the transform.
    xmlBots_.Clear();
    effectBots_.Clear();
    eventBots_.Clear();
    delete gui_;
    delete background_;
    // Deleted after the GUI, whose top object holds a pointer to it as its parent.
    delete transform_;
    // The descriptions are owned here from ReadBots on; the bots built from them are already gone.
    for (KCPropertyMap* description : botDescriptions_)
        delete description;
}

void KCWindow::OnLoadXml(const pugi::xml_node&) {}
void KCWindow::OnLoadGui(const pugi::xml_node&) {}
void KCWindow::OnLoadSettings(const pugi::xml_node&) {}
void KCWindow::OnMessage(const std::string&, const std::string&) {}

// ------------------------------------------------------------------- loading

void KCWindow::Load(const pugi::xml_node& root)
{
    // Comes first because the later steps depend on the effects, position mode and target read
    // here.
    ReadAttributes(root);
    // Runs before the GUI is built, so this hook cannot look up controls; OnLoadGui is the place
    // for that.
    OnLoadXml(root);
    if (pugi::xml_node gui = root.child("GUI")) {
        LoadGuiFromXml(gui_, gui, nullptr);
        // Called only when the XML has a GUI element; otherwise control pointers that a subclass
        // fetches in this hook keep their initial values.
        OnLoadGui(gui);
    }
    if (pugi::xml_node background = root.child("background"))
        ReadBackground(background);
    if (pugi::xml_node bots = root.child("bots"))
        ReadBots(bots);
    if (pugi::xml_node sounds = root.child("sounds"))
        ReadSounds(sounds);
    pugi::xml_node settings = root.child("settings");
    // The lower-case element wins; the upper-case one is read only when it is absent.
    if (!settings)
        settings = root.child("SETTINGS");
    if (settings)
        OnLoadSettings(settings);
    ComputeEffectPositions();
}

void KCWindow::ReadAttributes(const pugi::xml_node& root)
{
    if (pugi::xml_attribute a = root.attribute("_name"))
        name_ = a.value();
    if (pugi::xml_attribute a = root.attribute("_typeOpen"))
        openEffect_ = ParseShowHideType(a.value());
    if (pugi::xml_attribute a = root.attribute("_typeClose"))
        closeEffect_ = ParseShowHideType(a.value());
    if (pugi::xml_attribute a = root.attribute("_typePos"))
        positionMode_ = ParsePositionType(a.value());
    // Sets both times, so the hide follows the show unless `_timeHide` comes after it: 0.3 alone
    // gives 0.3 for both, and 0.3 with a `_timeHide` of 0.8 gives 0.3 and 0.8. Both effects must
    // be parsed before this point, because the time is ignored for an instant one.
    if (pugi::xml_attribute a = root.attribute("_timeShow"); a && openEffect_ != kShowHideInstant)
        showTime_ = hideTime_ = StringToFloat(a.value());
    if (pugi::xml_attribute a = root.attribute("_timeHide"); a && closeEffect_ != kShowHideInstant)
        hideTime_ = StringToFloat(a.value());
    if (pugi::xml_attribute a = root.attribute("_delayHide"))
        hideDelay_ = StringToFloat(a.value());
    if (pugi::xml_attribute a = root.attribute("_delayShow"))
        showDelay_ = StringToFloat(a.value());
    if (pugi::xml_attribute a = root.attribute("_modal"))
        modal_ = ReadBoolean(a.value()) ? 1 : 0;
    if (pugi::xml_attribute a = root.attribute("layer"))
        layer_ = StringToInt(a.value());
    // Read after `layer`, so it wins when both attributes are present.
    if (pugi::xml_attribute a = root.attribute("_layer"))
        layer_ = StringToInt(a.value());
    // Depends on the mode read above. A centred window ignores this attribute, since
    // ComputeEffectPositions sets its target.
    if (pugi::xml_attribute a = root.attribute("_position")) {
        const KS_VEC2f position{std::string(a.value())};
        if (positionMode_ == kPositionInPixels)
            target_.SetPosition(position.x, position.y, 0.0f);
        else if (positionMode_ == kPositionRelative)
            target_.SetRelative(position.x, position.y);
    }
}

void KCWindow::ReadBackground(const pugi::xml_node& element)
{
    delete background_;
    background_ = new G_SPRITE(element.child_value());
    if (pugi::xml_attribute a = element.attribute("START_COLOR"))
        backgroundStart_.Parse(a.value());
    if (pugi::xml_attribute a = element.attribute("END_COLOR"))
        backgroundEnd_.Parse(a.value());
    if (pugi::xml_attribute a = element.attribute("SIZE")) {
        const KS_VEC2f size{std::string(a.value())};
        background_->SetSize(size.x, size.y);
    }
    // The start colour is applied now, after both colours have been read; Show and Hide fade
    // between the two when they differ.
    background_->SetColor(backgroundStart_.ToARGB());
    const KCApplication* application = KCApplication::Get();
    // Half the design size together with the middle hot spot centres the sprite: a 1024 by 768
    // design puts it at (512, 384). The application object must exist by now.
    background_->GetTransform()->SetPosition(static_cast<float>(application->GetDesignWidth()) * 0.5f,
                                             static_cast<float>(application->GetDesignHeight()) * 0.5f, 0.0f);
    background_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
}

void KCWindow::ReadBots(const pugi::xml_node& element)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Text and comments between the elements are nodes too and describe no bot.
        if (child.type() != pugi::node_element)
            continue;
        // Only the description is kept; the bots themselves are built anew from it at each show.
        auto* description = new KCPropertyMap;
        description->LoadFromXml(child);
        botDescriptions_.push_back(description);
    }
}

void KCWindow::ReadSounds(const pugi::xml_node& element)
{
    for (pugi::xml_node child = element.child("item"); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // A later entry with the same id replaces the earlier one.
        sounds_[StringToInt(child.attribute("id").value())] = child.attribute("sound").value();
    }
}

// The effects work on the relative pair alone: a target given in pixels
// has relative (0, 0), so its slides start or end at the top-left corner.
void KCWindow::ComputeEffectPositions()
{
    if (positionMode_ == kPositionMiddleScreen)
        target_.SetRelative(0.5f, 0.5f);
    const float x = target_.relative.x;
    const float y = target_.relative.y;
    openStart_ = target_;
    // For a centred target (0.5, 0.5), moving up starts at y 1.5, one screen below, and moving
    // down starts at -0.5, one screen above. Effects without a case start on the target itself, so
    // a fade happens in place.
    switch (openEffect_) {
    case kShowHideMoveUp: openStart_.SetRelative(x, 3.0f * y); break;
    case kShowHideMoveDown: openStart_.SetRelative(x, -y); break;
    case kShowHideMoveLeft: openStart_.SetRelative(3.0f * x, y); break;
    case kShowHideMoveRight: openStart_.SetRelative(-x, y); break;
    default: break;
    }
    // The end lies on the far side, so a window keeps its direction: with moving down for both
    // effects it comes from -0.5, rests at 0.5 and leaves to 1.5.
    closeEnd_ = target_;
    switch (closeEffect_) {
    case kShowHideMoveUp: closeEnd_.SetRelative(x, -y); break;
    case kShowHideMoveDown: closeEnd_.SetRelative(x, 3.0f * y); break;
    case kShowHideMoveLeft: closeEnd_.SetRelative(-x, y); break;
    case kShowHideMoveRight: closeEnd_.SetRelative(3.0f * x, y); break;
    default: break;
    }
    *transform_ = openStart_;
}

// ------------------------------------------------------------ show and hide

void KCWindow::Show(bool immediately)
{
    if (shown_)
        return;
    // Drops what earlier effects left behind, including a show's sleep bot that a hide overtook,
    // so it cannot end this show early.
    effectBots_.Clear();
    // Before the hooks, so a window that gives a control the focus when it
    // shows (the edit box's line) keeps it.
    ForgetPointer(*gui_->GetTopObject());
    gui_->GetTopObject()->SetFocusedTree(false);
    // Runs while shown_ is still 0, so IsShown answers false in this hook and in the stage
    // callback after it.
    OnShowBegin();
    CallStage(kStageBeforeShow);
    closed_ = 0;
    shown_ = 1;
    inTransition_ = 1;
    hiding_ = 0;
    // An immediate show skips the effect's time but not its delay: with a delay of 0.2 the
    // transition still lasts 0.2.
    const bool instant = openEffect_ == kShowHideInstant || immediately;
    const float time = instant ? 0.0f : showTime_;
    AddShowEffect(instant, time);
    // A fade-out leaves the GUI transparent; any show that does not fade it
    // in again makes it opaque here, before the XML bots (a GUI-show bot
    // then hides its own control again).
    if (instant || openEffect_ != kShowHideFade)
        gui_->SetAlpha(1.0f);
    // Equal colours, which are the default, need no fade and keep the colour already set.
    if (background_ && backgroundStart_.ToARGB() != backgroundEnd_.ToARGB())
        AddBackgroundFade(backgroundStart_, backgroundEnd_, time, showDelay_);
    // Ends the transition when delay and effect are both over: a delay of 0.2 and a time of 0.5
    // give 0.7. The effect bots themselves get no finish callback, so this timer has to match
    // their length.
    effectBots_.Add(CreateSleepBot(nullptr, &showFinished_, showDelay_ + time, 0));
    // Rebuilt at each show so that the animations start from their beginning again.
    RebuildXmlBots();
    OnShowStarted();
    CallStage(kStageShowStarted);
}

void KCWindow::AddShowEffect(bool instant, float time)
{
    if (instant) {
        // Kept off the screen during the delay; the bot then puts the window on its target in one
        // step.
        transform_->SetPosition(kParkedPosition, kParkedPosition, 0.0f);
        effectBots_.Add(CreateTransformSleepBot(transform_, nullptr, showDelay_, target_));
    } else if (openEffect_ == kShowHideFade) {
        // Set at once because the lerp waits for the delay, during which the GUI would otherwise
        // be visible.
        gui_->SetAlpha(0.0f);
        effectBots_.Add(new KCBot_LerpTick<float>(time, 0.0f, 1.0f, reinterpret_cast<uintptr_t>(this),
                                                  &KCWindow::SetGuiAlphaStep, showDelay_));
    } else {
        // The slide begins at openStart_, where Load or the end of the last hide has left the
        // transform.
        effectBots_.Add(CreateMoveBot(transform_, time, 0.0f, target_.position.x, target_.position.y, 0.0f,
                                      showDelay_));
    }
}

void KCWindow::Hide(bool immediately)
{
    // A second hide while one runs would end it twice.
    if (!shown_ || hiding_)
        return;
    // Runs before hiding_ is set, so IsHiding still answers false here, while shown_ stays 1 until
    // the hide has ended.
    OnHideBegin();
    CallStage(kStageBeforeHide);
    inTransition_ = 1;
    hiding_ = 1;
    // As with a show, only the effect's time is dropped; hideDelay_ still applies.
    const bool instant = closeEffect_ == kShowHideInstant || immediately;
    const float time = instant ? 0.0f : hideTime_;
    AddHideEffect(instant, time);
    // The same fade as in Show with the colours swapped.
    if (background_ && backgroundStart_.ToARGB() != backgroundEnd_.ToARGB())
        AddBackgroundFade(backgroundEnd_, backgroundStart_, time, hideDelay_);
    effectBots_.Add(CreateSleepBot(nullptr, &hideFinished_, hideDelay_ + time, 0));
    OnHideStarted();
    CallStage(kStageHideStarted);
}

void KCWindow::AddHideEffect(bool instant, float time)
{
    if (instant) {
        // The window stays in place for the delay and then jumps to its end position.
        effectBots_.Add(CreateTransformSleepBot(transform_, nullptr, hideDelay_, closeEnd_));
    } else if (closeEffect_ == kShowHideFade) {
        effectBots_.Add(new KCBot_LerpTick<float>(time, 1.0f, 0.0f, reinterpret_cast<uintptr_t>(this),
                                                  &KCWindow::SetGuiAlphaStep, hideDelay_));
    } else {
        effectBots_.Add(CreateMoveBot(transform_, time, 0.0f, closeEnd_.position.x, closeEnd_.position.y, 0.0f,
                                      hideDelay_));
    }
}

void KCWindow::AddBackgroundFade(const KS_COLOR& from, const KS_COLOR& to, float time, float delay)
{
    // Applied at once so that the background has its starting colour during the delay as well. The
    // callers have checked that there is a background.
    background_->SetColor(from.ToARGB());
    effectBots_.Add(CreateColorBot(background_, time, to, delay));
}

void KCWindow::OnShowFinished()
{
    // The show's sleep bot keeps running through a hide; its end must not
    // end the hide's transition.
    if (!shown_ || hiding_)
        return;
    // Cleared before the hooks, so they find a window that already accepts input.
    inTransition_ = 0;
    OnShown();
    CallStage(kStageShown);
}

void KCWindow::OnHideFinished()
{
    // The flags and the transform are settled before the hooks run, so a hook may call Show again:
    // with shown_ still 1 that call would be ignored.
    closed_ = 1;
    inTransition_ = 0;
    shown_ = 0;
    hiding_ = 0;
    *transform_ = openStart_;
    OnHidden();
    CallStage(kStageHidden);
    // A show started from the hooks keeps the request for its own end.
    if (unloadPending_ && loaded_ && !inTransition_)
        ReleaseNow();
}

// The callback takes a plain function and an integer, so the window's address travels as the
// integer and is cast back here.
int32_t KCWindow::ShowFinishedTrampoline(uintptr_t window)
{
    reinterpret_cast<KCWindow*>(window)->OnShowFinished();
    return 0;
}

int32_t KCWindow::HideFinishedTrampoline(uintptr_t window)
{
    reinterpret_cast<KCWindow*>(window)->OnHideFinished();
    return 0;
}

// Called by the fade bots with the current alpha, between 0 and 1.
void KCWindow::SetGuiAlphaStep(uintptr_t window, float* alpha)
{
    reinterpret_cast<KCWindow*>(window)->gui_->SetAlpha(*alpha);
}

void KCWindow::RebuildXmlBots()
{
    xmlBots_.Clear();
    for (const KCPropertyMap* description : botDescriptions_)
        AddXmlBot(*description);
}

void KCWindow::AddXmlBot(const KCPropertyMap& description)
{
    // A copy: a missing key's value is shared and reset by the next lookup.
    const std::string type = description.Get("type").GetString();
    // A factory that returns null adds nothing to the list.
    auto add = [this](KC_BASE* bot) {
        if (bot)
            xmlBots_.Add(bot);
    };
    if (type == "move" || type == "move_loop" || type == "animation") {
        KC_GUI_OBJECT* control = gui_->FindById(description.Get("gui").GetInt());
        if (type == "move")
            add(CreateMoveBotFromDescription(description, control));
        else if (type == "move_loop")
            add(CreateMoveLoopBotFromDescription(description, control));
        else
            add(CreateAnimationBotFromDescription<KC_GUI_IMAGE>(description, control));
    } else if (type == "show" || type == "hide") {
        // One description can serve several controls: "3|7" creates a bot for control 3 and
        // another for control 7.
        for (const std::string& id : SplitString(description.Get("gui").GetString(), '|', true)) {
            KC_GUI_OBJECT* control = gui_->FindById(StringToInt(id));
            if (type == "show")
                add(CreateGuiShowBotFromDescription(description, control));
            else
                add(CreateGuiHideBotFromDescription(description, control));
        }
    }
}

void KCWindow::CallStage(int32_t stage)
{
    // The calls in this class pass Stage constants, which keeps the index inside the array.
    const StageHook& hook = stages_[stage];
    if (hook.function)
        hook.function(hook.user);
}

// -------------------------------------------------------------------- input

KS_GUI_EVENT* KCWindow::OnMouseDown(int32_t button)
{
    // Tested before the block, so a window that is both blocked and in an effect still answers
    // with the record.
    if (inTransition_)
        return RefusedInputRecord();
    if (inputBlocked_)
        return nullptr;
    // The GUI handles the press first, so lastEvent_ is already up to date when the event bots
    // hear of it.
    lastEvent_ = gui_->OnMouseDown();
    eventBots_.Broadcast(kEventMouseDown, 0.0f, 0.0f, 0.0f, static_cast<uintptr_t>(button));
    // A click reported on the press reaches OnButton only; the sound and the button callback
    // belong to the release.
    if (lastEvent_ && lastEvent_->type == kGuiEventClick)
        OnButton(lastEvent_->id);
    return lastEvent_;
}

KS_GUI_EVENT* KCWindow::OnMouseUp(int32_t button)
{
    if (inTransition_ || inputBlocked_)
        return nullptr;
    lastEvent_ = gui_->OnMouseUp();
    eventBots_.Broadcast(kEventMouseUp, 0.0f, 0.0f, 0.0f, static_cast<uintptr_t>(button));
    KS_GUI_EVENT* event = lastEvent_;
    if (event && event->type == kGuiEventClick) {
        // Copied along with the event pointer, because OnButton may lead to further input that
        // changes lastEvent_; the button callback must still get this click's id.
        const int32_t id = event->id;
        PlaySound(id);
        OnButton(id);
        if (buttonFunction_)
            buttonFunction_(buttonUser_, id);
    } else if (event && event->type == kGuiEventNone) {
        PlaySound(event->id);
    }
    return event;
}

KS_GUI_EVENT* KCWindow::OnMouseMove()
{
    if (inTransition_ || inputBlocked_)
        return nullptr;
    // Unlike a press or release, a move reaches the event bots before the GUI.
    eventBots_.Broadcast(kEventMouseMove, 0.0f, 0.0f, 0.0f, 0);
    lastEvent_ = gui_->OnMouseMove();
    return lastEvent_;
}

void KCWindow::PlaySound(int32_t controlId) const
{
    // A control without a mapped sound still reaches the callback, with an empty name.
    if (soundFunction_)
        soundFunction_(soundUser_, GetSoundName(controlId));
}

// ------------------------------------------------------------ frame, draw

int32_t KCWindow::Update()
{
    // A window that has never been shown passes this test, since closed_ starts at 0 and is set
    // only when a hide ends.
    if (closed_)
        return 0;
    xmlBots_.Update();
    // May end the hide and run its hooks, which is why closed_ is tested again below before the
    // rest of the frame.
    effectBots_.Update();
    gui_->Update();
    if (closed_)
        return 0;
    OnUpdate();
    eventBots_.Update();
    secondAccumulator_ += FrameDelta();
    // Starts again from zero, and OnSecond runs at most once a frame: with frames of 0.3 it comes
    // at 1.2, and the extra 0.2 is dropped.
    if (secondAccumulator_ >= 1.0f) {
        OnSecond();
        secondAccumulator_ = 0.0f;
    }
    return 2;
}

void KCWindow::Draw()
{
    // Drawn first so that it lies behind the GUI.
    if (background_)
        static_cast<KC_MESH*>(background_)->Draw();
    gui_->Draw();
    eventBots_.Draw();
    OnDraw();
}

// ---------------------------------------------------------------- resources

void KCWindow::RestoreResources()
{
    if (loaded_)
        return;
    loaded_ = 1;
    gui_->RestoreResources();
    if (background_)
        background_->RestoreTexture();
    // Sent after the GUI and the background have been restored, so the event bots and OnRestore
    // can rely on that step being done.
    eventBots_.Broadcast(kEventResourcesRestored, 0.0f, 0.0f, 0.0f, 0);
    OnRestore();
}

void KCWindow::ReleaseResources(bool force)
{
    if (!loaded_)
        return;
    // A request made during a show also waits for the end of the next hide, because OnShowFinished
    // does not look at it.
    if (inTransition_ && !force) {
        unloadPending_ = 1;
        return;
    }
    ReleaseNow();
}

void KCWindow::ReleaseNow()
{
    // Cleared here too, so a forced release also settles an earlier pending request.
    unloadPending_ = 0;
    loaded_ = 0;
    gui_->ReleaseResources();
    if (background_)
        background_->ReleaseTexture();
    eventBots_.Broadcast(kEventResourcesReleased, 0.0f, 0.0f, 0.0f, 0);
    OnRelease();
    // Comes last, so that what the GUI, the background, the bots and the hook have let go of can
    // be collected in the same pass.
    if (gResourceRepository)
        gResourceRepository->CollectGarbage();
}

void KCWindow::Activate()
{
    active_ = 1;
    // Lets the GUI react to a resting pointer without waiting for a real move. The call is
    // virtual, so an override runs as well, and during an effect the base version does nothing.
    OnMouseMove();
    OnActivate();
}

void KCWindow::Deactivate()
{
    active_ = 0;
    OnDeactivate();
}

// ---------------------------------------------------------------- callbacks

void KCWindow::SetStageCallback(int32_t stage, uintptr_t user, StageFunction function)
{
    // Keeps an outside value from indexing past the array. A null function is stored like any
    // other and turns the hook off.
    if (stage < 0 || stage >= kStageCount)
        return;
    stages_[stage] = {user, function};
}

void KCWindow::SetButtonCallback(int32_t eventType, uintptr_t user, ButtonFunction function)
{
    if (eventType != kGuiEventClick)
        return;
    buttonUser_ = user;
    buttonFunction_ = function;
}

void KCWindow::SetSoundCallback(uintptr_t user, SoundFunction function)
{
    soundUser_ = user;
    soundFunction_ = function;
}

std::string KCWindow::GetSoundName(int32_t controlId) const
{
    // find is used because operator[] would add an empty entry for an unknown id and cannot be
    // called in a const method.
    const auto it = sounds_.find(controlId);
    return it == sounds_.end() ? std::string() : it->second;
}

} // namespace KEL
