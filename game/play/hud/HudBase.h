#pragma once
// The in-level HUD windows: ordinary windows built from window XML whose
// behaviour is mostly declared there as "elements", each bound to a GUI
// control by id and to named values: a button's game command (`action`),
// a label showing a value (`link`), and the values that enable, disable,
// show or hide the control. Values named "player_..." are the current
// player's counters; the others are the level controller's HUD values.
// Every change of either comes as hub event 18 (key and the dictionary
// holding it), which every HUD window hears.
//
//     <settings>
//       <elements>
//         <e id="3"><p key="action" value="level_use_joker"/><p key="enable" value="player_joker_amount"/></e>
//         <e id="5"><p key="link" value="player_joker_amount"/></e>
//       </elements>
//       <properties><p key="effect_link" value="player_money"/></properties>
//     </settings>
//
// The HUD container hands each window its links to the level controller
// (gHudLinks) once the window list is read.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/scene/windows/Window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KEL {
class gAny;
class gPlist;
} // namespace KEL

// What the HUD windows ask of the level controller and the game object.
struct gHudLinks {
    // A button's action, sent to the game object as a command.
    std::function<void(const std::string& command)> sendCommand;
    // The shop value a "store.<item>.<property>" link names; none for any
    // other link.
    std::function<std::optional<std::string>(const std::string& link)> storeValue;
    // The level controller's HUD values (name_level, score_earned, ...).
    const KEL::gPlist* hudValues = nullptr;
};

class gcHUD_Base : public KEL::KCWindow, public KEL::gListener {
public:
    using Element = std::pair<int32_t, KEL::KCPropertyMap>;

    // Hears event 18 and registers with the game's hub when there is one.
    gcHUD_Base();
    ~gcHUD_Base() override;

    // Every child of `elements` an element (its id and its key/value
    // children), in document order; then the `properties` map.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // Sends the action of every element of that id.
    void OnButton(int32_t controlId) override;
    // After the element rules of a value change; nothing here.
    virtual void OnPropertyChanged(const std::string& key, const KEL::gPlist& values);

    // Stores the links (not owned; null for none) and gives every element
    // whose link the shop resolves that value as its label's text.
    void SetLinks(const gHudLinks* links);
    const gHudLinks* GetLinks() const { return links_; }

    const std::vector<Element>& GetElements() const { return elements_; }
    const KEL::KCPropertyMap& GetProperties() const { return properties_; }

    // The value of that name, read from the player's counters for
    // "player_..." names and from the HUD values otherwise; 0 when absent.
    double ReadNamedValue(const std::string& name) const;

    // A dictionary's value for the key as a number (integer, unsigned,
    // float, real or boolean; 0 for anything else or no entry), and as
    // text (numbers in decimal, texts as they are).
    static double NumberOf(const KEL::gPlist& values, const std::string& key);
    // The number cut toward zero and held to 32 bits.
    static int32_t IntOf(const KEL::gPlist& values, const std::string& key);
    static std::string TextOf(const KEL::gPlist& values, const std::string& key);

protected:
    KEL::KCPropertyMap& Properties() { return properties_; }

private:
    void OnPropertyEvent(const std::string& key, const KEL::gPlist& values);
    void ApplyRules(const Element& element, const std::string& key, const KEL::gPlist& values);

    std::vector<Element> elements_;
    KEL::KCPropertyMap properties_;
    const gHudLinks* links_ = nullptr;
};
