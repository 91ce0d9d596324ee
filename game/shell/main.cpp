// The process entry: everything else reaches the engine through the
// application slots that the game registered before this runs. The game's
// normal end leaves the process with status 0 (see ExitStatus.h).
#include "engine/foundation/app/Application.h"
#include "game/shell/entry/ExitStatus.h"

int main(int argc, char** argv) { return ProcessExitStatus(KEL::EngineMain(argc, argv)); }
