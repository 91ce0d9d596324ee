#pragma once
// The screen mode and the letter-box bars. The game draws at the design
// size of 1024 x 768; on a desktop of another shape the picture keeps its
// aspect and bars fill the rest, left and right or top and bottom, drawn
// with two sprites from ears.xml (a tile that wraps both ways and an edge
// line that wraps along v). A desktop smaller than the design size forces
// full screen.
//
//     LoadLetterboxEars();      // game initialisation, after the edition
//     ApplyScreenMode();        // then, and whenever full screen changes
//     every frame, last: UpdateLetterboxEars();
#include "engine/foundation/core/BaseTypes.h"

#include <optional>

namespace KEL {
class G_SPRITE;
}

// Which bars the screen has, set by ApplyScreenMode.
struct KSLetterboxBars {
    bool leftRight = false;
    bool topBottom = false;
};

// The desktop the screen mode is worked out for: the application's desktop
// size, or the one given to SetScreenModeDesktop. A desktop with a side of
// 0 or less (a display that reports no size) is taken as the design size,
// 1024 x 768, so it neither forces full screen nor divides by zero.
KEL::KS_POINT GetScreenModeDesktop();
// Tests give the desktop here; nullopt returns to the application's.
void SetScreenModeDesktop(std::optional<KEL::KS_POINT> desktop);

// A desktop narrower than 1024 or lower than 768 makes the setting
// `fullscreen` true (and it stays so in the user copy); then the video mode
// becomes 1024 x 768 with the setting's full screen, aspect kept; the bar
// flags follow the desktop's shape (none for an aspect of exactly 3 : 4);
// the screen-relative transforms take the design size.
void ApplyScreenMode();
const KSLetterboxBars& GetLetterboxBars();

// Reads "data/share/main/other ears.xml" (required: a missing or broken
// file ends the program with the repository's message): the root's
// `ear_tile` and `ear_line` sprites, the tile wrapping in u and v (render
// bits 15 and 16), the line in v only (bit 16). Both take their textures
// at once. Main thread.
void LoadLetterboxEars();
// The ear sprites (null before they are read or after they are released):
// sized for the bars each time the bars are drawn.
const KEL::G_SPRITE* GetLetterboxEarTile();
const KEL::G_SPRITE* GetLetterboxEarLine();
// Gives the ears' textures back and deletes them; nothing when never read.
void ReleaseLetterboxEars();

// In full screen, draws the bars of the screen mode in design coordinates
// over whatever lies outside the design rectangle; nothing otherwise or
// without ears.
void UpdateLetterboxEars();
