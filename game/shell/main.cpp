// The process entry: everything else reaches the engine through the
// application slots that the game registered before this runs.
#include "engine/foundation/app/Application.h"

int main(int argc, char** argv) { return KEL::EngineMain(argc, argv); }
