#pragma once
// The bonus bar: each special or ordinary match adds a point, and a full
// bar (`max_point` points) pays `bonus` coins through hub event 21 and
// plays its effect. Points won since the last deal from the add deck are
// pending: at the next deal up to `save_point` of them are lost again,
// more are kept; undoing the deal gives them back. Undoing a match takes
// its point back until the bar is full, which holds to the next level.
//
//     <settings><p key="max_point" value="10"/><p key="save_point" value="2"/>
//               <p key="fill_time" value="0.5"/><p key="bonus" value="25"/></settings>
//
// Controls: 0 the pending label, 1 the bonus label, 2 the bar, 3 the
// image shown when the bar fills.
#include "engine/foundation/core/PropertyMap.h"
#include "engine/scene/objects/BaseObject.h"
#include "game/play/hud/HudBase.h"

#include <cstdint>
#include <deque>

class gcCard;

namespace KEL {
class KC_GUI_PROGRESS_BAR;
class KC_GUI_WLABEL;
} // namespace KEL

class gcHUD_LevelProgress_Bonus : public gcHUD_Base {
public:
    // Hears 11, 15, 35, 31, 29, 30, 25, 16 and 21.
    gcHUD_LevelProgress_Bonus();
    // Deletes the bar's bots.
    ~gcHUD_LevelProgress_Bonus() override;

    // The pending label is control 0, the bar control 2.
    void OnLoadGui(const pugi::xml_node& gui) override;
    // The key and value children into the settings (no elements or
    // properties); label 1 shows `bonus`.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // Ticks the bar's animation.
    void OnUpdate() override;

    bool IsFull() const;
    // The bar's target in percent: points / max_point x 100 (0 when
    // max_point is 0).
    float GetTarget() const;
    int32_t GetPoints() const { return points_; }
    int32_t GetPending() const { return pending_; }
    const std::deque<int32_t>& GetHistory() const { return history_; }
    const KEL::KCPropertyMap& GetSettings() const { return settings_; }
    KEL::KC_GUI_PROGRESS_BAR* GetBar() const { return bar_; }

private:
    void AddPoint();
    void TakePoint();
    void UpdateBar();
    void OnLevelStarted();
    void OnLevelComplete();
    void OnPairRemoved(gcCard* a, gcCard* b);
    void OnPairRestored(gcCard* a, gcCard* b);
    void OnChainCardRemoved(gcCard* card);
    void OnChainCardRestored(gcCard* card);
    void OnDealBegins();
    void OnDealUndone();
    void OnBonus(uint32_t amount);
    static void SetBarPercent(uintptr_t window, float* percent);

    KEL::KCPropertyMap settings_;
    int32_t pending_ = 0;
    int32_t points_ = 0;
    KEL::KC_BOT_QUEUE bots_;
    std::deque<int32_t> history_;
    KEL::KC_GUI_WLABEL* pendingLabel_ = nullptr;
    KEL::KC_GUI_PROGRESS_BAR* bar_ = nullptr;
};
