#pragma once
// Saving and reading back the files that the user's machine can change
// (player profiles, the user's copy of the settings) so that nothing is
// lost: a crash, a kill or a power cut at any instant of a save leaves
// either the old file or the new one whole, the previous copy is kept
// beside it, and a file that no longer reads is set aside instead of being
// written over.
//
//     std::string path = SaveFileAtomically(GetUserDataFolder(), "players.xml", bytes);
//     if (path.empty()) { /* nothing was written; the old file is as it was */ }
#include <string>

namespace KEL {

// What the previous copy of a saved file is called: its name + ".bak".
constexpr const char* kBackupSuffix = ".bak";
// The temporary file a save writes first: its name + ".tmp".
constexpr const char* kSaveTempSuffix = ".tmp";

// The path of a file in a folder: the folder, a '/' when it has none at
// its end, and the name.
std::string JoinFolderAndName(const std::string& folder, const std::string& name);

// Replaces folder/name with the bytes. The folder (and its missing parents)
// is made when missing. The bytes go to folder/name.tmp, which is flushed
// to the disk; the file being replaced becomes folder/name.bak (its old
// .bak goes); the temporary file is renamed over folder/name and the
// folder is flushed. Returns the path written, or "" when the folder is
// empty, cannot be made or written, or any step fails; the file at
// folder/name then holds its old bytes (a failure after the rename cannot
// happen: the rename is the last step that can change the file).
std::string SaveFileAtomically(const std::string& folder, const std::string& name, const std::string& bytes);

// What a file set aside is called by default: its name + ".damaged".
constexpr const char* kDamagedSuffix = ".damaged";

// Moves a file that cannot be read as what it should be out of the way,
// to the first free name of path + suffix, path + suffix + "-2", "-3" ...
// (path.damaged, path.damaged-2, ... by default), so that a later save
// does not write over it. Never replaces an existing file. Returns the new
// path, or "" when the file could not be moved (it then stays where it is).
std::string SetDamagedFileAside(const std::string& path, const std::string& suffix = kDamagedSuffix);

} // namespace KEL
