#pragma once
// HUD counters: a base HUD window whose watched value (`effect_link`)
// flies each rise as a short text ("+30") from its flying label (control
// 4) along `effect_shift`, fading from one colour to another over
// `effect_time`. Rises queue and fly one after another. The multiplier's
// window adds the gauge: image control 1 shows the frame of its strip that
// `multipler_percent` fills.
//
//     <properties>
//       <p key="effect_link" value="player_money"/>  <p key="effect_time" value="0.8"/>
//       <p key="effect_shift" value="0 -40"/>         <p key="effect_text" value="hud_txt_plus"/>
//       <p key="effect_color_start" value="FFFFE070"/> <p key="effect_color_end" value="00FFE070"/>
//     </properties>
#include "engine/foundation/core/BaseTypes.h"
#include "game/play/hud/HudBase.h"

#include <cstdint>
#include <deque>
#include <string>

namespace KEL {
class G_ANIMATION;
class KC_BASE;
class KC_GUI_WLABEL;
} // namespace KEL

class gcHUD_Counter : public gcHUD_Base {
public:
    gcHUD_Counter() = default;
    ~gcHUD_Counter() override;

    // The flying label is control 4 when that is a label.
    void OnLoadGui(const pugi::xml_node& gui) override;
    // The base's settings, then the flight from the properties; the label
    // starts hidden.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // The label hidden, the queue emptied and a running flight stopped.
    void OnShowBegin() override;
    // A rise of the watched value while shown queues its text (not from or
    // to 0); the value is remembered in any case.
    void OnPropertyChanged(const std::string& key, const KEL::gPlist& values) override;

    KEL::KC_GUI_WLABEL* GetFlyingLabel() const { return label_; }
    const std::deque<std::wstring>& GetQueue() const { return queue_; }
    int32_t GetLastValue() const { return last_; }
    float GetFlightTime() const { return time_; }
    const KEL::KS_VEC3f& GetFlightStart() const { return start_; }
    const KEL::KS_VEC3f& GetFlightEnd() const { return end_; }

private:
    void FlyFront();
    void StopFlight();
    static void OnFlightEnd(uintptr_t counter);
    static void OnColourEnd(uintptr_t counter);
    static void OnColourTick(uintptr_t counter, KEL::KS_COLORf* colour);

    KEL::KS_VEC3f start_;
    KEL::KS_VEC3f end_;
    float time_ = 1.0f;
    KEL::KS_COLORf startColour_{1.0f, 1.0f, 1.0f, 1.0f};
    KEL::KS_COLORf endColour_{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t last_ = 0;
    std::wstring effectText_;
    KEL::KC_GUI_WLABEL* label_ = nullptr;
    std::deque<std::wstring> queue_;
    // The two bots of the running flight, in the window's event bots.
    KEL::KC_BASE* moveBot_ = nullptr;
    KEL::KC_BASE* colourBot_ = nullptr;
};

class gcHUD_Multipler : public gcHUD_Counter {
public:
    // The gauge is image control 1's animation, at frame 0.
    void OnRestore() override;
    // The counter's behaviour; a new multipler_percent x shows frame
    // trunc(frames x x) while that is a frame of the strip.
    void OnPropertyChanged(const std::string& key, const KEL::gPlist& values) override;

    KEL::G_ANIMATION* GetGauge() const { return gauge_; }

private:
    KEL::G_ANIMATION* gauge_ = nullptr;
};
