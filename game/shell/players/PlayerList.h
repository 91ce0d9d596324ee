#pragma once
// All player profiles of the game, the current one among them, and their
// file players.xml in the user folder. The list owns its profiles. Loading
// never loses a profile: a file that does not read is set aside under a
// new name and the previous copy (players.xml.bak) is read instead; saving
// replaces the file whole or not at all.
//
//     KCPlayerList players;
//     players.Load(GetUserDataFolder());
//     players.AddPlayer(new gPlayer_Solitaire(templateProfile));
//     players.Save(GetUserDataFolder());
#include "engine/scene/players/Player.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace KEL {

class KCPlayerList {
public:
    // What Load found.
    enum class LoadResult {
        kLoaded,       // players.xml was read
        kLoadedBackup, // players.xml was missing or damaged; the .bak was read
        kNothing,      // neither file could be read; the list is unchanged
    };

    static constexpr const char* kFileName = "players.xml";

    KCPlayerList() = default;
    // Deletes every profile; the game-wide player is forgotten first when
    // it is one of them.
    ~KCPlayerList();
    KCPlayerList(const KCPlayerList&) = delete;
    KCPlayerList& operator=(const KCPlayerList&) = delete;

    // Takes the profile over and appends it, current when it is the only
    // one. False, taking nothing, for null or a name already in the list
    // (the caller keeps the profile).
    bool AddPlayer(KCPlayer* profile);
    // The first profile of exactly that name, or null.
    KCPlayer* FindPlayer(const std::wstring& name) const;
    // Deletes the first profile of that name. When it was current there is
    // no current profile afterwards; the game-wide player is cleared when
    // it was this profile. False when no profile has the name.
    bool RemovePlayer(const std::wstring& name);
    // Makes the list's profile of that profile's name current; false for a
    // name not in the list. Null clears the current profile (true), and the
    // game-wide player too when it was the profile cleared.
    bool SetCurrentPlayer(KCPlayer* profile);
    bool SetCurrentPlayerByName(const std::wstring& name);
    KCPlayer* GetCurrentPlayer() const { return current_; }

    size_t GetCount() const { return profiles_.size(); }
    std::vector<std::wstring> GetNames() const;
    const std::vector<KCPlayer*>& GetPlayers() const { return profiles_; }

    // Writes players.xml into the folder (made when missing) with a
    // byte-order mark, a declaration and tab indentation, replacing the
    // old file whole and keeping it as players.xml.bak. The path written,
    // or "" when nothing was written (empty or unwritable folder); the old
    // file then keeps its bytes.
    std::string Save(const std::string& folder) const;
    // Reads players.xml from the folder, falling back to players.xml.bak
    // when it is missing or does not parse. A file that does not parse is
    // set aside (players.xml.damaged, ...) so no later save writes over it.
    LoadResult Load(const std::string& folder);

    // The document Save writes, and the reading of one: the root's
    // `current`, then one solitaire profile per child element of the root
    // (neither tag is checked), a name already present being skipped.
    void SaveToXml(pugi::xml_document& document) const;
    void LoadFromXml(const pugi::xml_node& root);

private:
    void ForgetGameWidePlayer(const KCPlayer* profile) const;

    KCPlayer* current_ = nullptr;
    std::vector<KCPlayer*> profiles_;
};

} // namespace KEL
