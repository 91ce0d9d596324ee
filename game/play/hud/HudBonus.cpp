/*
 * Counts matches towards a bonus and animates a progress bar to show them. Hub events for removed
 * cards and pairs add a point, their undo events take one back, and both end in UpdateBar, which
 * restarts the animation and rewrites the pending label. Deals from the add deck move the pending
 * count onto a history stack, which undoing a deal pops. Once the bar is full, points, pending
 * count and history stay frozen until the next level start resets them.
 */
#include "game/play/hud/HudBonus.h"

#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/ProgressBar.h"
#include "engine/scene/effects/EffectLibrary.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Bot.h"
#include "engine/scene/objects/Sprite.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

#include <string>

gcHUD_LevelProgress_Bonus::gcHUD_LevelProgress_Bonus()
{
    // The base constructor has already joined the hub as a listener, so only the handlers are
    // added here.
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnLevelStarted>(KEL::kEventLevelStarted, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnLevelComplete>(KEL::kEventLevelComplete, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnChainCardRemoved>(KEL::kEventChainCardRemoved, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnChainCardRestored>(KEL::kEventChainCardRestored, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnPairRemoved>(KEL::kEventPairRemoved, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnPairRestored>(KEL::kEventPairRestored, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnDealBegins>(KEL::kEventAddDeckDealBegins, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnDealUndone>(KEL::kEventAddDeckDealUndone, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bonus::OnBonus>(KEL::kEventBonusReached, this);
}

gcHUD_LevelProgress_Bonus::~gcHUD_LevelProgress_Bonus()
{
    // The bots carry this window's address as a plain integer, so they must go before the window
    // does.
    bots_.Clear();
}

void gcHUD_LevelProgress_Bonus::OnLoadGui(const pugi::xml_node&)
{
    pendingLabel_ = dynamic_cast<KEL::KC_GUI_WLABEL*>(GetGui()->FindById(0));
    bar_ = dynamic_cast<KEL::KC_GUI_PROGRESS_BAR*>(GetGui()->FindById(2));
}

void gcHUD_LevelProgress_Bonus::OnLoadSettings(const pugi::xml_node& settings)
{
    // The base loader is not called, so this window has no elements and the base's rule loop finds
    // nothing to do.
    settings_.LoadFromXml(settings);
    if (auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(GetGui()->FindById(1)))
        label->SetText(std::to_string(settings_.Get("bonus").GetUInt()));
}

void gcHUD_LevelProgress_Bonus::OnUpdate()
{
    bots_.Update();
}

bool gcHUD_LevelProgress_Bonus::IsFull() const
{
    // Equality is enough because AddPoint stops at the maximum. Both sides are widened to 64 bits
    // so a large unsigned maximum does not turn negative. A maximum of 0 counts as full from the
    // start, and no point is then ever added.
    return static_cast<int64_t>(points_) == static_cast<int64_t>(settings_.Get("max_point").GetUInt());
}

float gcHUD_LevelProgress_Bonus::GetTarget() const
{
    const uint32_t max = settings_.Get("max_point").GetUInt();
    if (max == 0)
        return 0.0f;
    return static_cast<float>(points_) / static_cast<float>(max) * 100.0f;
}

void gcHUD_LevelProgress_Bonus::AddPoint()
{
    if (IsFull())
        return;
    ++pending_;
    ++points_;
    // True just for the point that completes the bar, since the guard above turns later ones away;
    // the bonus event therefore goes out once per level. This window hears it too, in OnBonus.
    if (IsFull()) {
        if (KEL::KCEventHub* hub = GetEventHub())
            hub->DispatchUIntEvent(KEL::kEventBonusReached, false, settings_.Get("bonus").GetUInt());
    }
    UpdateBar();
}

void gcHUD_LevelProgress_Bonus::TakePoint()
{
    if (points_ == 0 || IsFull())
        return;
    --pending_;
    --points_;
    UpdateBar();
}

void gcHUD_LevelProgress_Bonus::UpdateBar()
{
    // The old animation is dropped first, or two bots would set the bar at once. The new one
    // starts from the percentage now shown: with 10 points to win, a fifth point arriving while
    // the bar passes 37 runs it from 37 to 50.
    bots_.Clear();
    if (bar_) {
        bots_.Add(new KEL::KCBot_LerpTick<float>(settings_.Get("fill_time").GetFloat(), bar_->GetPercent(), GetTarget(),
                                                 reinterpret_cast<uintptr_t>(this),
                                                 &gcHUD_LevelProgress_Bonus::SetBarPercent, 0.0f));
    }
    if (pendingLabel_)
        pendingLabel_->SetText(std::to_string(static_cast<uint32_t>(pending_)));
}

void gcHUD_LevelProgress_Bonus::SetBarPercent(uintptr_t window, float* percent)
{
    // The bot hands back the address given to it in UpdateBar.
    auto* self = reinterpret_cast<gcHUD_LevelProgress_Bonus*>(window);
    if (self->bar_)
        self->bar_->SetPercent(*percent);
}

void gcHUD_LevelProgress_Bonus::OnLevelStarted()
{
    history_.clear();
    if (pendingLabel_)
        pendingLabel_->SetVisible(true);
    // Clearing the points also lifts the full state, so the handlers count again; the bar then
    // runs back to 0 instead of jumping.
    points_ = 0;
    pending_ = 0;
    UpdateBar();
    if (auto* image = dynamic_cast<KEL::KC_GUI_IMAGE*>(GetGui()->FindById(3))) {
        image->SetVisible(false);
        image->GetSprite()->Stop();
    }
}

void gcHUD_LevelProgress_Bonus::OnLevelComplete()
{
    const std::string effect = settings_.Get("particle_win").GetString();
    if (KEL::KCEffectLibrary* effects = GetEffectLibrary(); effects && !effect.empty())
        effects->Stop(effect);
}

void gcHUD_LevelProgress_Bonus::OnPairRemoved(gcCard*, gcCard*)
{
    AddPoint();
}

void gcHUD_LevelProgress_Bonus::OnPairRestored(gcCard*, gcCard*)
{
    TakePoint();
}

void gcHUD_LevelProgress_Bonus::OnChainCardRemoved(gcCard*)
{
    AddPoint();
}

void gcHUD_LevelProgress_Bonus::OnChainCardRestored(gcCard*)
{
    TakePoint();
}

void gcHUD_LevelProgress_Bonus::OnDealBegins()
{
    if (IsFull())
        return;
    // With a `save_point` of 2 and 5 points, 2 pending ones are lost and leave 3, while 3 pending
    // ones are kept and leave 5. The pending count is pushed in either case, so each recorded deal
    // has one entry to undo.
    if (static_cast<int64_t>(settings_.Get("save_point").GetUInt()) >= pending_)
        points_ -= pending_;
    history_.push_back(pending_);
    pending_ = 0;
    UpdateBar();
}

void gcHUD_LevelProgress_Bonus::OnDealUndone()
{
    if (IsFull() || history_.empty())
        return;
    const int32_t last = history_.back();
    history_.pop_back();
    // The same test as in OnDealBegins tells whether the points were lost. If so, they are added
    // again one by one, which rebuilds the pending count as well: 3 points and a last count of 2
    // give 5 points, 2 pending. Otherwise the points never left, and only the pending count is put
    // back.
    if (static_cast<int64_t>(settings_.Get("save_point").GetUInt()) >= last) {
        for (int32_t i = 0; i < last; ++i)
            AddPoint();
    } else {
        pending_ = last;
        UpdateBar();
    }
}

void gcHUD_LevelProgress_Bonus::OnBonus(uint32_t)
{
    const std::string effect = settings_.Get("particle_win").GetString();
    if (KEL::KCEffectLibrary* effects = GetEffectLibrary(); effects && !effect.empty())
        effects->Start(effect);
    // OnLevelStarted reverses this: it hides the image and shows the pending label again.
    if (auto* image = dynamic_cast<KEL::KC_GUI_IMAGE*>(GetGui()->FindById(3))) {
        image->SetVisible(true);
        image->GetSprite()->Play(0.0f);
    }
    if (pendingLabel_)
        pendingLabel_->SetVisible(false);
}
