#pragma once
// The card-face sets the options offer: cards_faces.xml maps a set id to
// the texture of its card sheet.
//
//     LoadCardFaces();
//     GetCardFaceFile(1);   // "data/share/image/cards cards_four_colour.png"

// Each child element of the root of "data/share/main/other
// cards_faces.xml" enters its `id` (0 when absent) and `file` ("" when
// absent) in the game-wide card-face map, unless the id is there already:
// the first entry of an id stays. Nothing when the file is missing.
void LoadCardFaces();
