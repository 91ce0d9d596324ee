#pragma once
// The process status the game leaves with. The game's main function ends
// with 100500 after a normal close and -100500 when it could not start;
// the system keeps only 8 bits of a status, which would turn the normal
// end into 148, a failure to every shell and launcher.

// The status of the process for the game's result: 0 for the normal end
// (100500); any other result is passed on, and the system keeps its low
// 8 bits (-100500 leaves as 108, -1 as 255). Only the process entry maps
// the result: the engine and the game keep their own values.
int ProcessExitStatus(int gameResult);
