/*
 * Counts the special cards taken off the board and shows them in two styles of HUD window. Both
 * classes subscribe to hub events in their constructors and change their counts only in those
 * handlers, so a removal and its later restore cancel out. The plain window keeps one total and
 * rewrites its label at each change. The bowling window keeps one count per ball, shows their sum
 * as an animation frame and draws the single counts itself in Draw.
 */
#include "game/play/hud/HudLevelProgress.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Sprite.h"
#include "game/play/cards/Card.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>

int32_t CountSpecialCards(const gcCard* a, const gcCard* b)
{
    return (a && a->GetDesc().isSpecial ? 1 : 0) + (b && b->GetDesc().isSpecial ? 1 : 0);
}

namespace {

KEL::G_ANIMATION* ImageSprite(KEL::KC_GUI_ROOT* gui, int32_t id)
{
    auto* image = dynamic_cast<KEL::KC_GUI_IMAGE*>(gui->FindById(id));
    return image ? image->GetSprite() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- removed special cards

gcHUD_LevelProgress::gcHUD_LevelProgress()
{
    AddMethodHandler<&gcHUD_LevelProgress::OnLevelStarted>(KEL::kEventLevelStarted, this);
    AddMethodHandler<&gcHUD_LevelProgress::OnPairRemoved>(KEL::kEventPairRemoved, this);
    AddMethodHandler<&gcHUD_LevelProgress::OnPairRestored>(KEL::kEventPairRestored, this);
    AddMethodHandler<&gcHUD_LevelProgress::OnChainCardRemoved>(KEL::kEventChainCardRemoved, this);
    AddMethodHandler<&gcHUD_LevelProgress::OnChainCardRestored>(KEL::kEventChainCardRestored, this);
}

void gcHUD_LevelProgress::OnRestore()
{
    sprite_ = ImageSprite(GetGui(), 1);
}

void gcHUD_LevelProgress::OnLevelStarted()
{
    removed_ = 0;
    Change(0, false);
}

void gcHUD_LevelProgress::OnPairRemoved(gcCard* a, gcCard* b)
{
    const int32_t special = CountSpecialCards(a, b);
    Change(special, special > 0);
}

void gcHUD_LevelProgress::OnPairRestored(gcCard* a, gcCard* b)
{
    // Putting cards back takes off what their removal added: a pair with two special cards added 2
    // and now gives -2. The animation marks removals, so it stays still here.
    Change(-CountSpecialCards(a, b), false);
}

void gcHUD_LevelProgress::OnChainCardRemoved(gcCard* card)
{
    const int32_t special = CountSpecialCards(card, nullptr);
    Change(special, special > 0);
}

void gcHUD_LevelProgress::OnChainCardRestored(gcCard* card)
{
    Change(-CountSpecialCards(card, nullptr), false);
}

void gcHUD_LevelProgress::Change(int32_t delta, bool playAnimation)
{
    removed_ += delta;
    if (auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(GetGui()->FindById(2)))
        label->SetText(std::to_string(removed_));
    if (playAnimation && sprite_)
        sprite_->Play(0.0f);
}

// ---------------------------------------------------------------- bowling frame

gcHUD_LevelProgress_Bowling::gcHUD_LevelProgress_Bowling()
{
    AddMethodHandler<&gcHUD_LevelProgress_Bowling::OnLevelStarted>(KEL::kEventLevelStarted, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bowling::OnPairRemoved>(KEL::kEventPairRemoved, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bowling::OnAddDeckEmpty>(KEL::kEventAddDeckEmpty, this);
    AddMethodHandler<&gcHUD_LevelProgress_Bowling::OnPairRestored>(KEL::kEventPairRestored, this);
}

void gcHUD_LevelProgress_Bowling::OnLoadGui(const pugi::xml_node&)
{
    box_ = dynamic_cast<KEL::KC_GUI_IMAGE*>(GetGui()->FindById(2));
    // Hidden, the box stays out of the window's own drawing; Draw shows it just while it places
    // the copies.
    if (box_)
        box_->SetVisible(false);
}

void gcHUD_LevelProgress_Bowling::OnLoadSettings(const pugi::xml_node& settings)
{
    gcHUD_Base::OnLoadSettings(settings);
    if (const pugi::xml_node font = settings.child("font_score")) {
        if (const KEL::KCFontMap* fonts = GetFontMap())
            fontScore_.LoadFromXml(font, *fonts);
    }
    if (const pugi::xml_attribute shift = settings.attribute("score_shift"))
        scoreShift_ = KEL::KS_VEC2f(std::string(shift.value()));
}

void gcHUD_LevelProgress_Bowling::OnRestore()
{
    pins_ = ImageSprite(GetGui(), 1);
    // The sprite has just been fetched anew, so the frame for the present balls is set on it
    // again.
    ShowPins();
}

void gcHUD_LevelProgress_Bowling::OnLevelStarted()
{
    // A level begins with one ball at 0; OnAddDeckEmpty appends the next, and pairs count for the
    // last one in the list.
    balls_.assign(1, 0);
    boxes_ = kBoxes;
    ShowPins();
}

void gcHUD_LevelProgress_Bowling::OnAddDeckEmpty()
{
    balls_.push_back(0);
}

void gcHUD_LevelProgress_Bowling::OnPairRemoved(gcCard* a, gcCard* b)
{
    // A pair event may come before a level start has filled the list, and back() on an empty
    // vector is undefined.
    if (balls_.empty())
        balls_.push_back(0);
    balls_.back() += CountSpecialCards(a, b);
    ShowPins();
}

void gcHUD_LevelProgress_Bowling::OnPairRestored(gcCard* a, gcCard* b)
{
    if (balls_.empty())
        balls_.push_back(0);
    balls_.back() -= CountSpecialCards(a, b);
    ShowPins();
}

// The strip has a frame for 0 to 10 pins; a tenth frame's second and
// third balls give sums beyond it, which show every pin down rather than
// wrapping round to a few.
void gcHUD_LevelProgress_Bowling::ShowPins()
{
    if (!pins_)
        return;
    int64_t sum = 0;
    for (int32_t v : balls_)
        sum += v;
    // Kept at 0 or more, because clamp needs an upper bound that is not below its lower one. With
    // 11 frames last is 10: balls of 7 and 2 show frame 9, and a negative sum shows frame 0.
    const int64_t last = std::max(pins_->GetFrames() - 1, 0);
    pins_->SetFrame(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, last)));
}

void gcHUD_LevelProgress_Bowling::Draw()
{
    KEL::KCWindow::Draw();
    if (!box_ || !IsShown())
        return;
    KEL::KS_TRANSFORM3* transform = box_->GetTransform();
    // One box control serves all the balls, so it is moved for each copy and put back after the
    // loop; otherwise the boxes would wander further with each drawing.
    const KEL::KS_VEC3f home = transform->position;
    for (int32_t i = 0; i < boxes_; ++i) {
        transform->position = KEL::KS_VEC3f(home.x + scoreShift_.x * static_cast<float>(i),
                                            home.y + scoreShift_.y * static_cast<float>(i), home.z);
        box_->SetVisible(true);
        box_->Draw();
        if (fontScore_.HasFont() && static_cast<size_t>(i) < balls_.size()) {
            // Read after the move, so the number lands on this copy of the box. A box whose ball
            // has not begun is drawn without a number.
            const KEL::KS_TRANSFORM3 world = transform->GetWorld();
            KEL::KC_TEXT_FONT& font = *fontScore_.font;
            font.SetColor(fontScore_.color);
            font.SetHotSpot(fontScore_.hotSpot);
            font.DrawText(world.position.x, world.position.y, L"%i", balls_[static_cast<size_t>(i)]);
        }
    }
    transform->position = home;
    box_->SetVisible(false);
}
