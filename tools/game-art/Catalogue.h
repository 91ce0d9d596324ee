#pragma once
// Every picture game-art draws: where it goes, how its frames lie and what
// it is meant for, with the function that draws it. The README catalogue
// is written from the same list, so the two cannot drift apart.
#include "tools/game-art/Paint.h"

#include <functional>
#include <string>
#include <vector>

namespace GameArt {

struct Piece {
    std::string folder; // below Resources/: "data/share/image/<area>"
    std::string file;   // unique among the mounted folders: prefixed by area
    std::string frames; // how the frames lie; empty for a single picture
    std::string use;    // what it is meant for
    std::function<cairo_surface_t*()> draw;
};

// The pieces in the order they are drawn and listed.
std::vector<Piece> Catalogue(const Fonts& fonts);

} // namespace GameArt
