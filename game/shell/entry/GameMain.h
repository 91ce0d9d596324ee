#pragma once
// The game's side of the engine's start-up: the main function handed to
// the engine before the process entry runs, the single-instance lock, the
// ten application callbacks, the loading job on the loader thread and the
// per-frame switch from the loading screen to the running game.
//
//     EngineMain(argc, argv);      // the registered GameMain runs the game
//
// The game driver of the tests runs the two halves itself, with the
// application's passes between them:
//     if (BeginGame() == 1) { app->BeginRun(); while (...) app->RunPass(); app->EndRun(); }
//     EndGame();
#include "engine/foundation/app/Loader.h"

#include <cstdint>
#include <string>

class gcLoadingScreen;

// The name of the single-instance lock.
constexpr const char* kInstanceName = "VorlintSolitaire";
// The command-line option that starts a level directly ("-level Pack01/level03.xml").
constexpr const char* kLevelOption = "level";
// What the second instance is told.
constexpr const char* kAlreadyRunningText = "Failed to start game (app already running).";
// The results of the game's main function.
constexpr int32_t kGameEnded = 100500;
constexpr int32_t kGameRefused = -100500;
// The results of the init callback and the loading job on failure.
constexpr int32_t kInitFailed = -112;

// The whole run: BeginGame, the application's loop, EndGame. 100500 after a
// normal close, -100500 when the game could not start.
int32_t GameMain(uintptr_t);

// Takes the single-instance lock (a second instance is told so and
// refused; when no lock file can be made the game starts without one),
// installs the ten callbacks and creates the application, which runs the
// init callback. 1 when the application is ready to run, else -100500.
int32_t BeginGame();
// Gives the lock back; 100500.
int32_t EndGame();

// The loading job: the game object's start, the title windows, the packs,
// then the command-line level or the main menu; progress 10 at its start
// and 100 at its end. 1, or -112 when a step failed or a stop was asked.
int LoadingJob(KEL::KC_LOADER* loader);

// The path the desktop is asked to open for an edition's `url_file` or
// `exe_file` value when the game ends: the start folder followed by the
// value, only for a relative path without "..", naming an existing file
// (not a folder); "" for any other value, which is then not opened, so
// data cannot make the desktop open anything else.
std::string EditionFileToOpen(const std::string& value);

// 0 while loading, 1 once the game runs.
int32_t GetGameState();
// The loading screen while loading, null before the init callback and
// after the switch to the running state.
gcLoadingScreen* GetLoadingScreen();

// Tests replace the loading job (null restores LoadingJob) before the
// game starts.
void SetLoadingJobForTesting(KEL::KC_LOADER::Job job);
