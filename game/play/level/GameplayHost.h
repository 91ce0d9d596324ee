#pragma once
// What the level controller asks of the game object that owns it. The game
// object implements it and hands itself to the controller at construction,
// so the play layer never reaches up into the game shell:
//
//     class gcGame : public gIGameplayHost { ... };
//     gcGameplay* gameplay = new gcGameplay(cardSheet, *this);
//
// Tests hand the controller a recording fake instead.
#include "engine/scene/trophies/Trophies.h"

#include <cstdint>
#include <optional>
#include <string>

class gIGameplayHost {
public:
    virtual ~gIGameplayHost() = default;

    // A command string from a HUD button; those beginning with "level_"
    // come back to the controller's DoAction.
    virtual void OnCommand(const std::string& command) = 0;
    // The text of the shop-item property a HUD link names ("store", an
    // item name and a property name joined by dots); none for any other
    // link or an unknown item or property.
    virtual std::optional<std::string> GetStoreValue(const std::string& link) = 0;
    // Writes players.xml and then the user copy of the settings.
    virtual void SaveAll() = 0;
    // Makes the level of that index (and the named pack, when the name is
    // not empty) current and loads it; false when it cannot.
    virtual bool StartLevel(int32_t levelIndex, const std::string& packName) = 0;
    // Shows the title screen; firstShow asks for the first-show placement.
    virtual void ShowMainMenu(bool firstShow) = 0;
    // Asks for the advertisement placement of that name (the number is
    // carried along unused).
    virtual void ShowAd(int32_t number, const std::string& placement) = 0;
    // Reports the current player's money and score to the leaderboards.
    virtual void SubmitLeaderboardScores() = 0;
    // Hands a value to the named trophy; the game announces a trophy that
    // becomes reached and pays its bonus.
    virtual void ReportTrophyProgress(const std::string& trophyName, const KEL::KCTrophyValue& value) = 0;
};
