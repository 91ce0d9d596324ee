// The process entry. The game's main function reaches the engine through
// the registration object below, made before main() runs; everything else
// reaches the engine through the application slots GameMain installs. The
// game's normal end leaves the process with status 0 (see ExitStatus.h).
//
// The registration lives here, in the program's own file, rather than in
// the entry's library: a test that links that library (and so may pull
// its objects in for any symbol they define) never finds a game main
// registered behind its back.
#include "engine/foundation/app/Application.h"
#include "game/shell/entry/ExitStatus.h"
#include "game/shell/entry/GameMain.h"

namespace {
const KEL::KCAppRegistrar gRegistrar(&GameMain);
}

int main(int argc, char** argv) { return ProcessExitStatus(KEL::EngineMain(argc, argv)); }
