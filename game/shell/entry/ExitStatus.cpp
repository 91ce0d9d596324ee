/*
 * Maps the normal end to 0 and passes other results through.
 */
#include "game/shell/entry/ExitStatus.h"

namespace {
constexpr int kNormalEnd = 100500;
}

int ProcessExitStatus(int gameResult) { return gameResult == kNormalEnd ? 0 : gameResult; }
