#pragma once
// The pictures of the menus (the game folder): pack tiles and level-screen
// backgrounds, the level button with its star and lock, the tutorial's
// arrow and plate, the shop's item pictures, trophy cups, effect textures,
// the game-mode buttons and the menu window panel with its nine pieces.
#include "tools/game-art/Paint.h"

namespace GameArt {

// Packs 1 to 10, then the chain pack (11) and the bowling pack (12).
constexpr int kChainPack = 11;
constexpr int kBowlingPack = 12;
// Five frames of 200 x 140.
cairo_surface_t* DrawPackTile(const Fonts& fonts, int pack);
// 1024 x 768, pack 1 to 10.
cairo_surface_t* DrawPackBackground(const Fonts& fonts, int pack);

cairo_surface_t* DrawLevelButton();
cairo_surface_t* DrawLevelStar();
cairo_surface_t* DrawLockBadge();
cairo_surface_t* DrawTutorialArrow();
cairo_surface_t* DrawTutorialPlate();

enum class ShopItem { kJoker, kShuffle, kUndo, kSlot, kCoin };
cairo_surface_t* DrawShopPicture(const Fonts& fonts, ShopItem item);
cairo_surface_t* DrawShopMaximum(const Fonts& fonts);

enum class Metal { kGold, kSilver, kBronze };
// A cup of the metal; closed is its dark silhouette with a question mark.
cairo_surface_t* DrawTrophy(const Fonts& fonts, Metal metal, bool open);

cairo_surface_t* DrawFxSpark();
// Six pieces of 16 x 16 in a row.
cairo_surface_t* DrawFxConfetti();
cairo_surface_t* DrawFxStar();

// Five frames of 240 x 80; the caption is left to the window's label.
cairo_surface_t* DrawModeButton(bool hard);

// The menu panel, 640 x 480, and its nine-slice pieces of 16 x 16 (row and
// column 1 to 3), cut from the same drawing so a PANEL9 of any size looks
// like the large panel.
cairo_surface_t* DrawWindowPanel();
cairo_surface_t* DrawWindowPanelPiece(int row, int column);

} // namespace GameArt
