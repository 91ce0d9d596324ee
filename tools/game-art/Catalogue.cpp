/*
 * Builds the list of pictures that the tool can make, one Piece for each output file. Catalogue()
 * passes one vector through TitlePieces, HudPieces and GamePieces, and each appends its entries,
 * so the order of the push_back calls is the order of the list. Nothing is drawn here: an entry
 * holds a lambda with its arguments bound, and a surface comes into being only when its draw is
 * called. These lambdas refer to the caller's Fonts and do not copy it, so the Fonts object has to
 * outlive the list.
 */
#include "tools/game-art/Catalogue.h"

#include "tools/game-art/HudArt.h"
#include "tools/game-art/MenuArt.h"
#include "tools/game-art/TitleArt.h"

#include <cstdio>

namespace GameArt {

namespace {

const char* const kTitle = "data/share/image/title";
const char* const kHud = "data/share/image/hud";
const char* const kGame = "data/share/image/game";

// Shared by every strip made of five button frames; each entry adds its own frame size after it.
// The fourth place is left empty and disabled is the fifth, so a reader who counts four states
// would pick the wrong frame. It is plain text that nothing checks against the drawing code, so a
// change to the frame order has to be made in both.
const char* const kButtonFrames = "5 in a row: normal, hover, pressed, unused (empty), disabled";

// Pads with a zero so that file names sort in pack order: 3 gives "03" and 10 gives "10". The
// buffer holds seven characters and the terminator, and snprintf would cut a longer number instead
// of writing past it.
std::string TwoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The first four members of a Piece are all strings, given here by position as folder, file,
// frames and use, so two swapped texts would still compile. The lambdas capture f by reference,
// which binds to the caller's object and not to this parameter, so they stay usable after the
// return for as long as that object lives.
void TitlePieces(std::vector<Piece>& out, const Fonts& f)
{
    // Gives icon_32.png up to icon_256.png. The size is captured by value because the loop
    // variable is gone by the time draw runs.
    for (int size : {32, 64, 128, 256})
        out.push_back({kTitle, "icon_" + std::to_string(size) + ".png", "",
                       "the game's window icon: a fan of three cards on felt", [&f, size] { return DrawIcon(f, size); }});
    out.push_back({kTitle, "title_background.png", "", "the main menu's background (opaque); the middle is left calm",
                   [&f] { return DrawTitleBackground(f); }});
    // The same drawing serves twice: at scale 1.0 here, and at two thirds for load_logo.png below.
    // The fraction there is written with decimals because 2 / 3 in integers would be 0.
    out.push_back({kTitle, "title_logo.png", "", "the name \"Vorlint Solitaire\" on a cartouche, over the main menu",
                   [&f] { return DrawLogo(f, 1.0); }});
    out.push_back({kTitle, "load_background.png", "", "the loading screen's background (opaque)",
                   [&f] { return DrawLoadBackground(f); }});
    out.push_back({kTitle, "load_logo.png", "", "the logo, smaller, for the loading screen",
                   [&f] { return DrawLogo(f, 2.0 / 3.0); }});
    out.push_back({kTitle, "load_spinner.png", "8 of 64 x 64 in a row (grid 8 x 1), played in order; the bright dot "
                                               "moves clockwise",
                   "the loading screen's looping animation (a strip of frames, not one image to rotate)",
                   [] { return DrawSpinner(); }});
    // The file names count from 1 and the array from 0, so splash_1.png takes splashes[0]. The
    // text is joined while the list is built, so only the number i has to live on in the lambda.
    const char* splashes[3] = {"the KelVANE engine", "Vorlint presents", "a card table with the game's name"};
    for (int i = 1; i <= 3; ++i)
        out.push_back({kTitle, "splash_" + std::to_string(i) + ".png", "",
                       std::string("splash ") + std::to_string(i) + " of the loading screen (opaque): " + splashes[i - 1],
                       [&f, i] { return DrawSplash(f, i); }});
    // The three pieces for the bars differ in how they may repeat: the tile wraps both ways, the
    // upright line along v only, and the lying line is the same in every column so that it can be
    // stretched in u.
    out.push_back({kTitle, "ears_tile.png", "", "`ear_tile` of the letter-box bars: seamless dark felt, wraps both ways",
                   [] { return DrawEarTile(); }});
    out.push_back({kTitle, "ears_line_upright.png", "",
                   "`ear_line` for left and right bars: a gold edge, the same from both sides, wraps along v",
                   [] { return DrawEarLineUpright(); }});
    out.push_back({kTitle, "ears_line_lying.png", "",
                   "`ear_line` for top and bottom bars: the same edge lying, the same in every column (the clamp in u "
                   "stretches it)",
                   [] { return DrawEarLineLying(); }});
    out.push_back({kTitle, "cursor.png", "", "the game's own pointer: an arrow whose tip is the top-left pixel (hot "
                                             "spot 0, offset 0, 0)",
                   [] { return DrawCursor(); }});
}

// Adds the pieces of the HUD. Of these only the multiplier strip takes the fonts, so the other
// lambdas capture nothing or just the enum value that selects their picture.
void HudPieces(std::vector<Piece>& out, const Fonts& f)
{
    // A table keeps the enum value, the file name and the text of a panel on one row, so a new
    // panel needs one row here besides its drawing.
    const struct {
        HudPanel kind;
        const char* file;
        const char* use;
    } panels[] = {
        {HudPanel::kTop, "hud_panel_top.png", "a strip across the top of the screen behind the counters"},
        {HudPanel::kScore, "hud_panel_score.png", "plate under the score counter"},
        {HudPanel::kMoney, "hud_panel_money.png", "plate under the money counter, a coin at its left (text from x 42)"},
        {HudPanel::kLevel, "hud_panel_level.png", "plate under the level and pack names"},
        {HudPanel::kSmall, "hud_panel_small.png", "plate under a small counter (slots, special cards)"},
    };
    // The init-capture copies the enum value out of the row. Capturing p by reference would leave
    // the lambda pointing into panels, a local array that no longer exists when draw is called.
    for (const auto& p : panels)
        out.push_back({kHud, p.file, "", p.use, [kind = p.kind] { return DrawHudPanel(kind); }});
    // Ten frames for nine segments, because frame 0 shows the ring with none lit. The strip is
    // therefore 720 pixels wide, and the grid in the text has to change with the frame count in
    // DrawMultiplierStrip.
    out.push_back({kHud, "hud_multiplier_strip.png",
                   "10 of 72 x 72 in a row (grid 10 x 1): frame k lights k of the ring's 9 segments, clockwise from the top",
                   "the multiplier gauge (image 1 of the multiplier window); the multiplier's text goes in the middle",
                   [&f] { return DrawMultiplierStrip(f); }});
    // Both bars keep their two states in one picture, empty on the left and full on the right, so
    // this file is 480 x 24 in all.
    out.push_back({kHud, "hud_progress.png", "2 halves of 240 x 24: empty, then full",
                   "a progress bar (level progress)", [] { return DrawHudProgress(); }});
    out.push_back({kHud, "hud_bonus_bar.png", "2 halves of 200 x 28: empty, then full",
                   "the bonus bar (control 2 of the bonus window); the star at its end lights when full",
                   [] { return DrawBonusBar(); }});
    const struct {
        Command command;
        const char* file;
        const char* use;
    } buttons[] = {
        {Command::kJoker, "hud_button_joker.png", "the joker button"},
        {Command::kShuffle, "hud_button_shuffle.png", "the reshuffle button"},
        {Command::kUndo, "hud_button_undo.png", "the undo button"},
        {Command::kPause, "hud_button_pause.png", "the pause button"},
    };
    // The conversion to std::string is needed for the join, since two plain character pointers
    // cannot be added. The command is copied for the same reason as the panel kind above.
    for (const auto& b : buttons)
        out.push_back({kHud, b.file, std::string(kButtonFrames) + ", 72 x 72 each", b.use,
                       [command = b.command] { return DrawHudButton(command); }});
    out.push_back({kHud, "hud_buy_plus.png", std::string(kButtonFrames) + ", 28 x 28 each",
                   "the small buy button above each count of `hud_buttons.xml` (joker, reshuffle, undo)",
                   [] { return DrawBuyPlus(); }});
    out.push_back({kHud, "hud_count_badge.png", "", "the badge under a command button's count",
                   [] { return DrawCountBadge(); }});
    out.push_back({kHud, "hud_bowling_box.png", "", "one ball box of the bowling frame (the second ball's box top right)",
                   [] { return DrawBowlingBox(); }});
    // Eleven frames, as the count runs from 0 to 10 pins down.
    out.push_back({kHud, "hud_bowling_pins.png",
                   "11 of 64 x 64 in a row (grid 11 x 1): frame k shows k pins down",
                   "the pins of the bowling window (image 1), frame = the balls' sum", [] { return DrawBowlingPins(); }});
    out.push_back({kHud, "hud_coin.png", "", "a coin beside money texts", [] { return DrawHudCoin(); }});
    out.push_back({kHud, "hud_special_pulse.png",
                   "8 of 40 x 40 in a row (grid 8 x 1): a star swelling and settling back",
                   "image 1 of the special-card window, played once when a special card is removed",
                   [] { return DrawSpecialPulse(); }});
    out.push_back({kHud, "hud_bonus_burst.png", "8 of 64 x 64 in a row (grid 8 x 1): gold rays bursting out and fading",
                   "image 3 of the bonus window, played once when the bar fills", [] { return DrawBonusBurst(); }});
}

// Adds the pictures of the menus, packs, shop, trophies, tutorial and particles. The same capture
// rules hold as in the two functions above: f by reference, everything from a loop or a table by
// value.
void GamePieces(std::vector<Piece>& out, const Fonts& f)
{
    // Indexed by pack - 1, so the order here has to follow the pack numbers: pack 3 is described
    // as the club.
    const char* emblems[12] = {"spade", "heart", "club", "diamond", "crown", "star", "moon", "sun", "gem", "cup",
                               "chain", "bowling ball and pins"};
    // The file name is chosen by the pack constants but the emblem text by position. The constants
    // therefore have to match the places of "chain" and "bowling ball and pins", the 11th and 12th
    // entries. The other packs get a number, so pack 3 becomes pack_tile_03.png.
    for (int pack = 1; pack <= 12; ++pack) {
        const std::string name = pack == kChainPack ? "chain" : (pack == kBowlingPack ? "bowling" : TwoDigits(pack));
        out.push_back({kGame, "pack_tile_" + name + ".png", std::string(kButtonFrames) + ", 200 x 140 each",
                       std::string("a pack button: ") + emblems[pack - 1] +
                           " on the pack's colour, a cream band below for its texts; a locked pack shows the "
                           "disabled frame",
                       [&f, pack] { return DrawPackTile(f, pack); }});
    }
    // Stops at 10, while the tiles above run to 12: the last two packs get a tile but no
    // background from this loop.
    for (int pack = 1; pack <= 10; ++pack)
        out.push_back({kGame, "pack_background_" + TwoDigits(pack) + ".png", "",
                       "the level screen of pack " + std::to_string(pack) +
                           " (opaque), in the colour and pattern of its tile",
                       [&f, pack] { return DrawPackBackground(f, pack); }});
    out.push_back({kGame, "level_button.png", std::string(kButtonFrames) + ", 96 x 96 each",
                   "a level button; its number and score are labels over it", [] { return DrawLevelButton(); }});
    out.push_back({kGame, "level_star.png", "", "a star of a level's result", [] { return DrawLevelStar(); }});
    out.push_back({kGame, "lock_badge.png", "", "a padlock over a locked pack or level", [] { return DrawLockBadge(); }});
    out.push_back({kGame, "tutorial_arrow.png", "", "the tutorial's pointer, pointing down, its tip at (32, 75)",
                   [] { return DrawTutorialArrow(); }});
    out.push_back({kGame, "tutorial_plate.png", "",
                   "the tutorial's hint plate (fixed size; edges and middle even, so it also cuts into nine at 16 px)",
                   [] { return DrawTutorialPlate(); }});
    const struct {
        ShopItem item;
        const char* file;
        const char* use;
    } shop[] = {
        {ShopItem::kJoker, "shop_joker.png", "the shop's joker item"},
        {ShopItem::kShuffle, "shop_shuffle.png", "the shop's reshuffle item"},
        {ShopItem::kUndo, "shop_undo.png", "the shop's undo item"},
        {ShopItem::kSlot, "shop_slot.png", "the shop's extra slot item"},
        {ShopItem::kCoin, "shop_coin.png", "the shop's coins item"},
    };
    for (const auto& s : shop)
        out.push_back({kGame, s.file, "", s.use, [&f, item = s.item] { return DrawShopPicture(f, item); }});
    out.push_back({kGame, "shop_maximum.png", "", "the \"MAX\" badge of an item bought to its limit",
                   [&f] { return DrawShopMaximum(f); }});
    // The closed trophy is listed once, with gold as its metal, while the open one comes in three
    // metals.
    const struct {
        Metal metal;
        bool open;
        const char* file;
        const char* use;
    } trophies[] = {
        {Metal::kGold, true, "trophy_open.png", "a reached trophy: a gold cup"},
        {Metal::kGold, false, "trophy_closed.png", "a trophy not yet reached: the cup's dark shape with a question mark"},
        {Metal::kSilver, true, "trophy_open_silver.png", "a reached trophy, silver"},
        {Metal::kBronze, true, "trophy_open_bronze.png", "a reached trophy, bronze"},
    };
    for (const auto& t : trophies)
        out.push_back({kGame, t.file, "", t.use,
                       [&f, metal = t.metal, open = t.open] { return DrawTrophy(f, metal, open); }});
    out.push_back({kGame, "fx_spark.png", "", "a soft spark for particles (white to gold, fading out)",
                   [] { return DrawFxSpark(); }});
    out.push_back({kGame, "fx_confetti.png", "6 of 16 x 16 in a row (grid 6 x 1): red, gold, green, blue, purple, cream",
                   "confetti pieces for particles", [] { return DrawFxConfetti(); }});
    out.push_back({kGame, "fx_star.png", "", "a four-pointed twinkle for particles", [] { return DrawFxStar(); }});
    out.push_back({kGame, "mode_easy.png", std::string(kButtonFrames) + ", 240 x 80 each",
                   "the easy mode button: one star on green; caption from x 86", [] { return DrawModeButton(false); }});
    out.push_back({kGame, "mode_hard.png", std::string(kButtonFrames) + ", 240 x 80 each",
                   "the hard mode button: three stars on red; caption from x 86", [] { return DrawModeButton(true); }});
    out.push_back({kGame, "window_panel.png", "",
                   "a large menu panel (16-pixel rims, flat middle)", [] { return DrawWindowPanel(); }});
    // The same row and column go into the file name, the text and the call, so a piece cannot be
    // listed under another's name. The column runs fastest: 1_1, 1_2, 1_3, then 2_1, nine files in
    // all.
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            out.push_back({kGame, "window_panel_" + std::to_string(row) + "_" + std::to_string(column) + ".png", "",
                           "piece " + std::to_string(row) + "_" + std::to_string(column) +
                               " of the same panel for a PANEL9 (TX_" + std::to_string(row) + "_" +
                               std::to_string(column) + ")",
                           [row, column] { return DrawWindowPanelPiece(row, column); }});
}

} // namespace

// Building the list is cheap, since it only fills in texts and lambdas. Don't pass a temporary
// Fonts and keep the result: the entries that draw text would refer to an object that is gone.
std::vector<Piece> Catalogue(const Fonts& fonts)
{
    std::vector<Piece> pieces;
    TitlePieces(pieces, fonts);
    HudPieces(pieces, fonts);
    GamePieces(pieces, fonts);
    return pieces;
}

} // namespace GameArt
