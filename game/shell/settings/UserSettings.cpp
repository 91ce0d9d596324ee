/*
 * Carries two settings over from the user's file at start-up and writes the whole dictionary back
 * on saving. Loading goes through a separate gPlist, so a file that fails halfway leaves the live
 * settings untouched.
 */
#include "game/shell/settings/UserSettings.h"

#include "engine/foundation/data/Plist.h"
#include "engine/foundation/data/PlistCodec.h"
#include "engine/foundation/resources/AtomicFile.h"
#include "engine/foundation/resources/Paths.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

#include <sstream>

namespace {

// Reads the dictionary of a user copy; false for one that does not parse
// or decode.
bool ReadUserCopy(const std::string& path, KEL::gPlist& user)
{
    pugi::xml_document document;
    if (!document.load_file(path.c_str(), pugi::parse_default))
        return false;
    // A decoding error is turned into the same false as a parse error, so the caller sets the file
    // aside in both cases.
    try {
        return user.LoadFromXmlNode(document.document_element());
    } catch (const KEL::PlistError&) {
        return false;
    }
}

} // namespace

bool LoadUserGameSettings(const std::string& fileName)
{
    const std::string folder = GetUserDataFolder();
    if (folder.empty())
        return false;
    const std::string path = KEL::JoinFolderAndName(folder, fileName);
    // A missing file ends here, before the damage check, so a first start renames nothing.
    if (KEL::GetPathKind(path) != KEL::kPathFile)
        return false;
    KEL::gPlist user;
    if (!ReadUserCopy(path, user)) {
        KEL::SetDamagedFileAside(path, kDamagedSettingsSuffix);
        return false;
    }
    SetFullscreenSetting(user.GetBool("fullscreen"));
    SetPlayerHash(user.GetString("player_hash"));
    return true;
}

bool SaveGameSettings()
{
    const std::string folder = GetUserDataFolder();
    if (folder.empty())
        return false;
    pugi::xml_document document;
    GetSettings().SaveXml(document.append_child("root"));
    std::ostringstream bytes;
    document.save(bytes, "\t", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    // An empty string from SaveFileAtomically means that nothing was written.
    return !KEL::SaveFileAtomically(folder, kSettingsFileName, bytes.str()).empty();
}
