#pragma once
// The rules of a level's result that need no level controller: whether a
// bowling frame allows another ball, whether a new result replaces the
// stored best one, the texts of frame scores, and what finishing a level
// opens in the player's progress. The level controller applies them; the
// game object and the level selection call the same rules.
//
//     if (IsBetterResult(record.GetProgress(), board.GetPinsTotal()))
//         record.SetProgress(board.GetBallResults());
//     UnlockNextLevelAndPack(player, packs);
//     FormatFrameScores({10, 7, 3}, 10, L" ");   // bowling: L"X 7 /"
#include "engine/scene/trophies/Trophies.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class gcCardsBoard;
class gLevelInfo;
class gPackList;
class gPlayer_Solitaire;

// Frame f (the level index) with the results of its balls so far: frames
// other than the tenth (index 9) allow another ball while at most one ball
// was played and at most 9 pins fell; the tenth refuses one after three
// balls, or after two that left pins standing.
bool IsBowlingFrameOpenFor(int32_t frame, const std::vector<int32_t>& balls);

// Whether the result of the balls (their sum freshTotal, freshCount values)
// replaces the stored values: a higher sum, or the same sum in fewer
// values.
bool IsBetterResult(const std::vector<int32_t>& stored, int32_t freshTotal, size_t freshCount);

// Outside the bowling edition: the sum of the values, the separator and
// the count ("7/10"). In the bowling edition one entry per value, "X" for
// a value that clears the frame it opens, "/" for one that clears it with
// the value before, else the number, the separator between entries.
std::wstring FormatFrameScores(const std::vector<int32_t>& values, int32_t count, const std::wstring& separator);
// The record's values against the board's special count.
std::wstring FormatLevelScoreText(const gLevelInfo& record, const gcCardsBoard& board, const std::wstring& separator);

// Finishing the current level of the current pack: the next level record
// of the pack opens (not after its last level), the hard list's last level
// becomes this one, and the next pack opens in the current list once the
// pack's total reaches its score to win. Nothing without a current pack.
void UnlockNextLevelAndPack(gPlayer_Solitaire& player, const gPackList& packs);

// The pack trophies' values for a player's progress, in each difficulty:
// packs with a score of 300 or more, perfect packs (int values) and all
// packs won (bool). Pack values carry no name. The level controller
// reports them after a level; the game object's silent recheck after a
// player's selection updates the same values.
struct KSPackTrophyValue {
    std::span<const char* const> trophies;
    KEL::KCTrophyValue value;
};
std::array<KSPackTrophyValue, 6> PackTrophyValues(const gPlayer_Solitaire& player, const gPackList* packs);
