/*
 * Shows each rise of a watched value as a text that flies from a label's place and changes colour
 * on the way. Property changes put texts into a queue whose front entry is the one in flight; when
 * its move ends, the entry is popped and the next one starts. A flight is a pair of bots, one for
 * position and one for colour, handed to the window's bot list while this class keeps pointers to
 * stop them early. A derived window also sets a gauge's frame from a fraction.
 */
#include "game/play/hud/HudCounter.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Bot.h"
#include "engine/scene/objects/Sprite.h"
#include "game/play/state/GameState.h"

#include <cmath>
#include <cstdint>

namespace {

std::wstring LocalisedText(const std::string& key)
{
    const KEL::KCStringTable* strings = GetStringTable();
    // Without a string table the key itself is shown as the text.
    return strings ? strings->GetWideText(key) : KEL::Utf8ToWide(key);
}

} // namespace

gcHUD_Counter::~gcHUD_Counter()
{
    // The window's event bots are deleted by the window after this part
    // is gone; they must not call back into it.
    StopFlight();
}

void gcHUD_Counter::OnLoadGui(const pugi::xml_node&)
{
    label_ = dynamic_cast<KEL::KC_GUI_WLABEL*>(GetGui()->FindById(4));
}

void gcHUD_Counter::OnLoadSettings(const pugi::xml_node& settings)
{
    // The base fills the properties read below. The label must already have been found by
    // OnLoadGui, because its position becomes the start of the flight.
    gcHUD_Base::OnLoadSettings(settings);
    if (!label_)
        return;
    const KEL::KCPropertyMap& properties = GetProperties();
    start_ = label_->GetTransform()->position;
    const KEL::KS_VEC2f shift =
        properties.Has("effect_shift") ? properties.Get("effect_shift").GetPoint() : KEL::KS_VEC2f();
    // The shift is relative and leaves depth alone: from (100, 200), a shift of "0 -40" ends at
    // (100, 160).
    end_ = KEL::KS_VEC3f(start_.x + shift.x, start_.y + shift.y, start_.z);
    if (properties.Has("effect_time"))
        time_ = properties.Get("effect_time").GetFloat();
    if (properties.Has("effect_color_start"))
        startColour_ = KEL::KS_COLORf(KEL::ParseHexColor(properties.Get("effect_color_start").GetString()).ToARGB());
    if (properties.Has("effect_color_end"))
        endColour_ = KEL::KS_COLORf(KEL::ParseHexColor(properties.Get("effect_color_end").GetString()).ToARGB());
    if (properties.Has("effect_text"))
        effectText_ = LocalisedText(properties.Get("effect_text").GetString());
    label_->SetVisible(false);
}

void gcHUD_Counter::OnShowBegin()
{
    StopFlight();
    // StopFlight leaves the queue as it is. A leftover entry would make the next text the second
    // in line, and with no flight running nothing would ever start it.
    queue_.clear();
    if (label_) {
        label_->SetVisible(false);
        label_->GetTransform()->position = start_;
    }
}

void gcHUD_Counter::OnPropertyChanged(const std::string& key, const KEL::gPlist& values)
{
    const KEL::KCPropertyMap& properties = GetProperties();
    if (!properties.Has("effect_link") || properties.Get("effect_link").GetString() != key)
        return;
    const int32_t now = IntOf(values, key);
    // Taken in 64 bits because the difference of two 32-bit values can overflow: from -1 to
    // 2147483647 is a rise of 2147483648.
    const int64_t rise = static_cast<int64_t>(now) - last_;
    // A last value of 0 is also the state before the first event, so the first amount heard does
    // not fly as a gain. From 50 to 80 flies 30.
    if (IsShown() && rise > 0 && last_ != 0 && now != 0 && label_) {
        std::wstring text;
        KEL::FormatWString(text, effectText_.c_str(), rise);
        queue_.push_back(text);
        // The flying text stays at the front until it lands, so a size of 1 means that nothing was
        // in flight; otherwise OnFlightEnd starts this text in its turn.
        if (queue_.size() == 1)
            FlyFront();
    }
    // Remembered while hidden too, so the first rise after showing is measured from the latest
    // value.
    last_ = now;
}

void gcHUD_Counter::FlyFront()
{
    if (!label_ || queue_.empty())
        return;
    label_->SetText(queue_.front());
    // The previous flight left the label at its end position and in another colour, so colour,
    // position and visibility are all set anew.
    label_->SetFontColor(startColour_.ToARGB());
    label_->GetTransform()->position = start_;
    label_->SetVisible(true);
    auto* move = new KEL::KCBot_Move(label_->GetTransform(), start_, end_, time_, 0.0f);
    move->SetFinishCallback(reinterpret_cast<uintptr_t>(this), &gcHUD_Counter::OnFlightEnd);
    auto* colour = new KEL::KCBot_LerpTick<KEL::KS_COLORf>(time_, startColour_, endColour_,
                                                             reinterpret_cast<uintptr_t>(this),
                                                             &gcHUD_Counter::OnColourTick, 0.0f);
    colour->SetFinishCallback(reinterpret_cast<uintptr_t>(this), &gcHUD_Counter::OnColourEnd);
    moveBot_ = move;
    colourBot_ = colour;
    AddBot(move);
    AddBot(colour);
}

// Outside the bots' own handlers only: the two are taken out of the event
// bots and deleted.
void gcHUD_Counter::StopFlight()
{
    for (KEL::KC_BASE** bot : {&moveBot_, &colourBot_}) {
        if (*bot) {
            // Taken out of the list before the delete, so that the list never holds a dead bot.
            RemoveBot(*bot);
            delete *bot;
            *bot = nullptr;
        }
    }
}

void gcHUD_Counter::OnFlightEnd(uintptr_t counter)
{
    auto* self = reinterpret_cast<gcHUD_Counter*>(counter);
    // The move finishes now and its list deletes it; the colour bot, with
    // the same time, may still be due this frame and would paint the next
    // flight's label with its end colour.
    self->moveBot_ = nullptr;
    if (self->colourBot_) {
        self->RemoveBot(self->colourBot_);
        delete self->colourBot_;
        self->colourBot_ = nullptr;
    }
    if (self->label_)
        self->label_->SetVisible(false);
    if (!self->queue_.empty())
        self->queue_.pop_front();
    // Comes last, since it stores new bots in the two pointers cleared above and needs the
    // finished text gone from the queue. With an empty queue it does nothing and the label stays
    // hidden.
    self->FlyFront();
}

void gcHUD_Counter::OnColourEnd(uintptr_t counter)
{
    // When the colour bot ends before the move, forgetting it here keeps OnFlightEnd and
    // StopFlight from deleting it a second time.
    reinterpret_cast<gcHUD_Counter*>(counter)->colourBot_ = nullptr;
}

void gcHUD_Counter::OnColourTick(uintptr_t counter, KEL::KS_COLORf* colour)
{
    auto* self = reinterpret_cast<gcHUD_Counter*>(counter);
    if (self->label_)
        self->label_->SetFontColor(colour->ToARGB());
}

// ---------------------------------------------------------------- multiplier

void gcHUD_Multipler::OnRestore()
{
    auto* image = dynamic_cast<KEL::KC_GUI_IMAGE*>(GetGui()->FindById(1));
    // Without an image in control 1 the gauge is null, and the window behaves as a plain counter.
    gauge_ = image ? image->GetSprite() : nullptr;
    if (gauge_)
        gauge_->SetFrame(0);
}

void gcHUD_Multipler::OnPropertyChanged(const std::string& key, const KEL::gPlist& values)
{
    gcHUD_Counter::OnPropertyChanged(key, values);
    if (key != "multipler_percent" || !gauge_)
        return;
    const double frames = gauge_->GetFrames();
    // The value is a fraction despite its key: with 10 frames, 0.37 gives frame 3. A value of 1.0
    // gives 10, beyond the last frame 9, and the gauge keeps the frame it had.
    const double frame = std::trunc(frames * NumberOf(values, key));
    if (frame >= 0.0 && frame < frames)
        gauge_->SetFrame(static_cast<int32_t>(frame));
}
