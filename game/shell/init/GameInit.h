#pragma once
// Game initialisation and shutdown: the game's single objects, the
// settings from game.plist, the edition from editions.plist, the letter-box
// ears, the user's copy of the settings, the screen mode and the card-face
// table. Initialisation runs once in the application's init callback,
// before the loading screen starts; shutdown runs in the exit callback.
//
//     if (!GameInit("game.plist")) return -112;
//     ...
//     GameShutdown();
#include <string>

// The editions file and the key of the shipped settings.
constexpr const char* kEditionsKey = "data/share/main/other editions.plist";

// Creates the single objects (leaderboard table, pack list, sound groups,
// event hub, trophy list, string table, player list, window manager, font
// map, tutorial, game object, effect library) and registers them with the
// game-wide state; reads the settings and selects their edition; then the
// ears, the user copy, the screen mode, the card faces, the services'
// login and a fresh user copy. False when the settings cannot be had, when
// the edition is not in editions.plist ("Error" message "EDITION with name
// "<name>" not found") or when the edition's company and product give no
// user data folder ("Error" message). A shipped game.plist or
// editions.plist that does not decode ends the program with the
// repository's required-file message (caption the key, status 255).
bool GameInit(const std::string& settingsKey);

// Gives the ears back, unloads the sound groups and deletes the single
// objects (sound groups, trophy list, string table, player list, window
// manager, pack list, font map, game object, event hub, tutorial, effect
// library, leaderboard table), skipping any that were never made. Every
// accessor yields null afterwards.
void GameShutdown();
