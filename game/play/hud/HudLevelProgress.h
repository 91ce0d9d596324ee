#pragma once
// The HUD windows that follow the level's special cards: the count of
// special cards removed (label 2, with image 1 playing its animation when
// a special card goes), and the bowling frame: the pins knocked down so
// far (image 1 shows the frame of the balls' sum) and a box per ball
// (image 2, drawn twice, `score_shift` apart) with the ball's count in the
// `font_score` style.
//
//     <window _type="NR_HUD_LEVEL_PROGRESS_BOWLING" _name="HUD_bowling" ...>
//       <settings score_shift="52 0"><font_score fntName="sans_24" fntColor="FF3A2608"/></settings>
#include "engine/foundation/core/BaseTypes.h"
#include "engine/foundation/fonts/Font.h"
#include "game/play/hud/HudBase.h"

#include <cstdint>
#include <vector>

class gcCard;

namespace KEL {
class G_ANIMATION;
class KC_GUI_IMAGE;
} // namespace KEL

class gcHUD_LevelProgress : public gcHUD_Base {
public:
    // Hears 11, 29, 30, 35 and 31.
    gcHUD_LevelProgress();
    // The sprite of image control 1.
    void OnRestore() override;

    int32_t GetRemovedCount() const { return removed_; }

private:
    void OnLevelStarted();
    void OnPairRemoved(gcCard* a, gcCard* b);
    void OnPairRestored(gcCard* a, gcCard* b);
    void OnChainCardRemoved(gcCard* card);
    void OnChainCardRestored(gcCard* card);
    void Change(int32_t delta, bool playAnimation);

    int32_t removed_ = 0;
    KEL::G_ANIMATION* sprite_ = nullptr;
};

class gcHUD_LevelProgress_Bowling : public gcHUD_Base {
public:
    static constexpr int32_t kBoxes = 2;

    // Hears 11, 29, 17 and 30.
    gcHUD_LevelProgress_Bowling();
    // The window, then each ball box with its ball's count.
    void Draw() override;
    // The ball box is image control 2, kept hidden: Draw places it.
    void OnLoadGui(const pugi::xml_node& gui) override;
    // The base's settings, then the child font_score and the attribute
    // score_shift.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // The pins are image control 1's animation.
    void OnRestore() override;
    // Buttons do nothing here.
    void OnButton(int32_t) override {}

    const std::vector<int32_t>& GetBalls() const { return balls_; }
    int32_t GetBoxCount() const { return boxes_; }
    const KEL::KS_VEC2f& GetScoreShift() const { return scoreShift_; }
    const KEL::KS_FONT_STYLE& GetFontStyle() const { return fontScore_; }

private:
    void OnLevelStarted();
    void OnPairRemoved(gcCard* a, gcCard* b);
    void OnAddDeckEmpty();
    void OnPairRestored(gcCard* a, gcCard* b);
    void ShowPins();

    std::vector<int32_t> balls_;
    int32_t boxes_ = kBoxes;
    KEL::KS_VEC2f scoreShift_;
    KEL::KC_GUI_IMAGE* box_ = nullptr;
    KEL::G_ANIMATION* pins_ = nullptr;
    KEL::KS_FONT_STYLE fontScore_;
};

// The special cards among the given ones (null ones not counted).
int32_t CountSpecialCards(const gcCard* a, const gcCard* b);
