#pragma once
// The pictures of the in-level HUD: plates under the counters, the
// multiplier gauge, the progress and bonus bars, the round command buttons
// with their count badge and buy button, the bowling boxes and pins, and
// the coin. Also the command icons, which the shop pictures reuse.
#include "tools/game-art/Paint.h"

namespace GameArt {

enum class HudPanel { kTop, kScore, kMoney, kLevel, kSmall };
enum class Command { kJoker, kShuffle, kUndo, kPause };

cairo_surface_t* DrawHudPanel(HudPanel kind);
// Ten frames of 72 x 72 in a row: a ring gauge of nine segments, frame k
// lighting the first k.
cairo_surface_t* DrawMultiplierStrip(const Fonts& fonts);
// Empty bar in the left half, full bar in the right half.
cairo_surface_t* DrawHudProgress();
cairo_surface_t* DrawBonusBar();
// Five frames of 72 x 72: a gold disc with the command's icon.
cairo_surface_t* DrawHudButton(Command command);
// Five frames of 28 x 28: a green disc with a plus.
cairo_surface_t* DrawBuyPlus();
cairo_surface_t* DrawCountBadge();
cairo_surface_t* DrawBowlingBox();
// Eleven frames of 64 x 64: ten pins, the first k of them knocked down.
cairo_surface_t* DrawBowlingPins();
cairo_surface_t* DrawHudCoin();
// Eight frames of 40 x 40: a gold star flaring and settling back, played
// when a special card leaves the table.
cairo_surface_t* DrawSpecialPulse();
// Eight frames of 64 x 64: a ring of gold rays bursting out and fading,
// played when the bonus bar fills.
cairo_surface_t* DrawBonusBurst();

// A command's icon centred on (cx, cy), about `size` across. The joker's
// hat is coloured unless `ink` is given; the others take the ink.
void CommandIcon(cairo_t* cr, Command command, double cx, double cy, double size, const Rgb& ink, bool coloured);

} // namespace GameArt
