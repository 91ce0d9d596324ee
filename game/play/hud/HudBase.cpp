/*
 * Turns changes of named values into what the HUD's controls show, following rules read from the
 * window XML. A property event applies the rules of each loaded element to its control, then goes
 * on to a virtual hook where derived windows add their own reaction. Button presses run the other
 * way, from a control id to a command sent through the links. Elements have to be loaded before
 * the links are set, since shop texts are filled in at that moment.
 */
#include "game/play/hud/HudBase.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/gui/GuiRoot.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

bool IsPlayerValue(const std::string& name)
{
    // Searching backwards from position 0 can match only at the very start, so "my_player_x" does
    // not count as a player value.
    return name.rfind("player_", 0) == 0;
}

bool ListNames(const std::string& list, const std::string& name)
{
    for (const std::string& piece : KEL::SplitString(list, '|', true))
        if (piece == name)
            return true;
    return false;
}

} // namespace

gcHUD_Base::gcHUD_Base()
{
    AddMethodHandler<&gcHUD_Base::OnPropertyEvent>(KEL::kEventPropertyChanged, this);
    if (KEL::KCEventHub* hub = GetEventHub())
        hub->AddListener(this);
}

gcHUD_Base::~gcHUD_Base() = default;

void gcHUD_Base::OnLoadSettings(const pugi::xml_node& settings)
{
    for (const pugi::xml_node& child : settings.child("elements").children()) {
        // Nodes that are not elements, such as text, carry no rules and are passed over; a missing
        // `elements` node simply gives an empty loop.
        if (child.type() != pugi::node_element)
            continue;
        Element element;
        element.first = KEL::StringToInt(child.attribute("id").value());
        element.second.LoadFromXml(child);
        elements_.push_back(std::move(element));
    }
    properties_.LoadFromXml(settings.child("properties"));
}

void gcHUD_Base::SetLinks(const gHudLinks* links)
{
    // Stored even when null, because OnButton and ReadNamedValue test it on each use. Just the
    // address is kept, so the links must outlive the window's use of them.
    links_ = links;
    if (!links_ || !links_->storeValue)
        return;
    for (const Element& element : elements_) {
        if (!element.second.Has("link"))
            continue;
        const std::optional<std::string> value = links_->storeValue(element.second.Get("link").GetString());
        if (!value)
            continue;
        if (auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(GetGui()->FindById(element.first)))
            label->SetText(*value);
    }
}

void gcHUD_Base::OnButton(int32_t controlId)
{
    for (const Element& element : elements_) {
        if (element.first != controlId || !element.second.Has("action"))
            continue;
        // A copy: the command may reach code that reloads this window's
        // settings.
        const std::string action = element.second.Get("action").GetString();
        // Calling an empty std::function throws, so a press without links or without a command
        // function does nothing.
        if (links_ && links_->sendCommand)
            links_->sendCommand(action);
    }
}

void gcHUD_Base::OnPropertyChanged(const std::string&, const KEL::gPlist&) {}

void gcHUD_Base::OnPropertyEvent(const std::string& key, const KEL::gPlist& values)
{
    // The rules run first, so an override of OnPropertyChanged finds the controls already updated
    // and has the last word.
    for (const Element& element : elements_)
        ApplyRules(element, key, values);
    OnPropertyChanged(key, values);
}

void gcHUD_Base::ApplyRules(const Element& element, const std::string& key, const KEL::gPlist& values)
{
    KEL::KC_GUI_OBJECT* control = GetGui()->FindById(element.first);
    if (!control)
        return;
    const KEL::KCPropertyMap& rules = element.second;
    if (rules.Has("link") && rules.Get("link").GetString() == key) {
        if (auto* label = dynamic_cast<KEL::KC_GUI_WLABEL*>(control))
            label->SetText(TextOf(values, key));
    }
    if (rules.Has("enable")) {
        const std::string list = rules.Get("enable").GetString();
        if (ListNames(list, key)) {
            // The event tells of one value, but the control needs every listed one above 0, so
            // they are read afresh by name. With "a|b", a = 2 and b = 0, a change of a leaves the
            // control disabled.
            bool all = true;
            for (const std::string& name : KEL::SplitString(list, '|', true))
                all = all && ReadNamedValue(name) > 0.0;
            control->SetEnabled(all);
        }
    }
    // The rules below look at the changed value alone, cut to a whole number: 0.5 counts as 0
    // here, though it satisfies `enable`. Their order matters when one key stands in two lists:
    // `disable` overrides `enable`, and `hide` overrides `show`.
    const int32_t number = IntOf(values, key);
    if (rules.Has("disable") && ListNames(rules.Get("disable").GetString(), key))
        control->SetEnabled(number == 0);
    if (rules.Has("show") && ListNames(rules.Get("show").GetString(), key))
        control->SetVisible(number != 0);
    if (rules.Has("hide") && ListNames(rules.Get("hide").GetString(), key))
        control->SetVisible(number == 0);
}

double gcHUD_Base::ReadNamedValue(const std::string& name) const
{
    if (IsPlayerValue(name)) {
        const gPlayer_Solitaire* player = GetCurrentPlayer();
        // With no current player a counter reads as 0, which leaves an `enable` rule unmet.
        return player ? NumberOf(player->GetCounters(), name) : 0.0;
    }
    return links_ && links_->hudValues ? NumberOf(*links_->hudValues, name) : 0.0;
}

double gcHUD_Base::NumberOf(const KEL::gPlist& values, const std::string& key)
{
    if (!values.Has(key))
        return 0.0;
    const KEL::gAny& value = values.GetValue(key);
    if (const auto* i = value.TryGet<int32_t>())
        return *i;
    if (const auto* u = value.TryGet<uint32_t>())
        return *u;
    // A real that is not a number becomes 0, so callers can compare and cut the result without a
    // special case.
    if (const auto* f = value.TryGet<float>())
        return std::isnan(*f) ? 0.0 : *f;
    if (const auto* d = value.TryGet<double>())
        return std::isnan(*d) ? 0.0 : *d;
    if (const auto* b = value.TryGet<bool>())
        return *b ? 1.0 : 0.0;
    return 0.0;
}

int32_t gcHUD_Base::IntOf(const KEL::gPlist& values, const std::string& key)
{
    if (values.Has(key)) {
        if (const auto* i = values.GetValue(key).TryGet<int32_t>())
            return *i;
    }
    // Other numbers cut toward zero and held to 32 bits.
    const double number = std::trunc(NumberOf(values, key));
    // Casting a double outside the range of int32_t is undefined, so both ends are caught first:
    // an unsigned 3000000000 gives 2147483647, while -2.7 passes through as -2.
    if (number >= 2147483647.0)
        return INT32_MAX;
    if (number <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

std::string gcHUD_Base::TextOf(const KEL::gPlist& values, const std::string& key)
{
    if (!values.Has(key))
        return std::string();
    const KEL::gAny& value = values.GetValue(key);
    if (const auto* text = value.TryGet<std::string>())
        return *text;
    if (const auto* i = value.TryGet<int32_t>())
        return std::to_string(*i);
    if (const auto* u = value.TryGet<uint32_t>())
        return std::to_string(*u);
    if (const auto* b = value.TryGet<bool>())
        return *b ? "1" : "0";
    if (value.TryGet<float>() || value.TryGet<double>()) {
        std::ostringstream out;
        // The classic locale keeps the decimal point a dot whatever the global locale. The
        // stream's six significant digits turn 0.25 into "0.25" and 1234567.0 into "1.23457e+06".
        out.imbue(std::locale::classic());
        out << NumberOf(values, key);
        return out.str();
    }
    return std::string();
}
