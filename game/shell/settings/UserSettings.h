#pragma once
// The user's copy of the settings: game.plist in the user data folder, an
// XML document whose root element `root` holds the whole settings
// dictionary. Only `fullscreen` and `player_hash` are taken back from it;
// the rest of the settings always come from the shipped game.plist.
//
//     LoadUserGameSettings("game.plist");   // at start-up, after the edition
//     SaveGameSettings();                   // after every change worth keeping
#include <string>

// The file name of the settings, shipped and in the user data folder.
constexpr const char* kSettingsFileName = "game.plist";
// What a user copy that no longer reads is renamed to (its name + this).
constexpr const char* kDamagedSettingsSuffix = ".broken";

// Reads the user copy of that name from the user data folder and takes its
// `fullscreen` (false when absent) and `player_hash` ("" when absent) into
// the settings. False, changing nothing, when there is no user data folder
// or no such file. A copy that does not parse as XML or whose dictionary
// does not decode is set aside under its name + ".broken" (so the next save
// cannot write over what the user had) and false is returned.
bool LoadUserGameSettings(const std::string& fileName);

// Writes the whole settings dictionary to game.plist in the user data
// folder (made when missing): `root` with the dictionary below it, a tab
// per level, a byte-order mark. The file is replaced whole or not at all;
// the previous copy stays beside it as game.plist.bak. False when nothing
// was written (no user data folder, or it cannot be written).
bool SaveGameSettings();
