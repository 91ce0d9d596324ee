#pragma once
// The pictures of the title folder: the game icon, the title screen, the
// loading screen and its splashes, the letter-box bars and the cursor.
// Each function returns a new surface the caller destroys.
#include "tools/game-art/Paint.h"

namespace GameArt {

// A fan of three cards on a felt tile with a gold rim, size x size.
cairo_surface_t* DrawIcon(const Fonts& fonts, int size);
// 1024 x 768: felt, a soft vignette and a few scattered cards and coins.
cairo_surface_t* DrawTitleBackground(const Fonts& fonts);
// "Vorlint Solitaire" on a cartouche; 600 x 200 at scale 1.
cairo_surface_t* DrawLogo(const Fonts& fonts, double scale);
// 1024 x 768: darker felt with a faint diagonal grid of suit symbols.
cairo_surface_t* DrawLoadBackground(const Fonts& fonts);
// Eight frames of 64 x 64 in a row: a ring of dots whose bright head
// moves one step clockwise per frame.
cairo_surface_t* DrawSpinner();
// The splashes, 1024 x 768 each: 1 the engine, 2 the maker's card,
// 3 a card table scene with the game's name.
cairo_surface_t* DrawSplash(const Fonts& fonts, int which);
// The letter-box bars: a seamless felt tile (wraps both ways) and the gold
// edge drawn where a bar meets the picture, upright for left and right
// bars (wraps along v) and lying for top and bottom bars.
cairo_surface_t* DrawEarTile();
cairo_surface_t* DrawEarLineUpright();
cairo_surface_t* DrawEarLineLying();
// 32 x 32 arrow pointer whose tip is the top-left pixel (the hot spot).
cairo_surface_t* DrawCursor();

} // namespace GameArt
