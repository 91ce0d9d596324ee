#pragma once
// The folders the game mounts from resource_list.xml, and the language
// folder "data/<lang>" that holds the localised texts. They are mounted
// once, in the application's init callback, and unmounted at exit.
//
//     RegisterLanguageResources("data/share/main/other resource_list.xml");
//     ...
//     UnmountLanguageFolders();
#include <string>
#include <vector>

// Mounts the folder or archive named by the `value` of each child element
// of the list's root, in order, keeping the names mounted now (a name the
// repository refuses, finds nothing at or already has mounted is skipped),
// then the language folder "data/" + the setting `lang`. Folders mounted by
// an earlier call are unmounted first. False when the list cannot be read
// or the language folder does not exist.
bool RegisterLanguageResources(const std::string& listKey);
// Unmounts the listed folders in order, then the language folder, and
// forgets them.
void UnmountLanguageFolders();

// The folders mounted from the list, in order, and the language folder.
const std::vector<std::string>& GetExtraFolders();
const std::string& GetLanguageFolder();
