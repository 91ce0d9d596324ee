/*
 * Owns the player profiles as plain pointers in the order they were added, and moves them to and
 * from one XML file. The name is the key: AddPlayer refuses a duplicate, and finding, removing and
 * selecting go by name. The list's current profile and the game-wide player are separate pointers,
 * and the latter is cleared before the list deletes the profile it refers to. Load tries the main
 * file and then the backup, passing the first that parses through LoadFromXml to AddPlayer.
 */
#include "game/shell/players/PlayerList.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/AtomicFile.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

namespace KEL {

namespace {

// Load sets only a kDamaged file aside. A kUnreadable one stays where it is, because its contents
// were never seen to be bad; every state but kRead leads on to the backup.
enum class FileState { kRead, kMissing, kUnreadable, kDamaged };

// Parses the file with the reader's default options.
FileState ParseFile(const std::string& path, pugi::xml_document& document)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? FileState::kMissing : FileState::kUnreadable;
    // On some systems a directory can be opened for reading, so anything but a regular file is
    // refused first.
    if (!S_ISREG(info.st_mode))
        return FileState::kUnreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileState::kUnreadable;
    // The bytes are read before parsing so that a read error is not mistaken for bad XML, which
    // would set a good file aside. An empty file counts as damaged, since pugixml reports a
    // missing root element as an error.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return FileState::kUnreadable;
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default))
        return FileState::kDamaged;
    return FileState::kRead;
}

} // namespace

KCPlayerList::~KCPlayerList()
{
    for (KCPlayer* profile : profiles_) {
        ForgetGameWidePlayer(profile);
        delete profile;
    }
}

void KCPlayerList::ForgetGameWidePlayer(const KCPlayer* profile) const
{
    gPlayer_Solitaire* gameWide = ::GetCurrentPlayer();
    // Compares addresses, not names, after converting to the common base type; another profile
    // with the same name clears nothing.
    if (gameWide && profile && static_cast<const KCPlayer*>(gameWide) == profile)
        ::SetCurrentPlayer(nullptr);
}

bool KCPlayerList::AddPlayer(KCPlayer* profile)
{
    if (!profile || FindPlayer(profile->GetName()))
        return false;
    profiles_.push_back(profile);
    // Tested after the append, so it holds only for a profile added to an empty list. If the
    // current one of two profiles is removed, the next one added makes the size 2 and the list
    // still has no current profile.
    if (profiles_.size() == 1)
        current_ = profile;
    return true;
}

KCPlayer* KCPlayerList::FindPlayer(const std::wstring& name) const
{
    for (KCPlayer* profile : profiles_) {
        if (profile->GetName() == name)
            return profile;
    }
    return nullptr;
}

bool KCPlayerList::RemovePlayer(const std::wstring& name)
{
    for (auto it = profiles_.begin(); it != profiles_.end(); ++it) {
        KCPlayer* profile = *it;
        if (profile->GetName() != name)
            continue;
        // Erasing invalidates the iterator, so the loop must end with this pass; the pointer was
        // copied out beforehand for the steps below.
        profiles_.erase(it);
        if (current_ == profile)
            current_ = nullptr;
        // The game keeps its own pointer to the player being played; it
        // must not outlive the profile.
        ForgetGameWidePlayer(profile);
        delete profile;
        return true;
    }
    return false;
}

bool KCPlayerList::SetCurrentPlayer(KCPlayer* profile)
{
    if (!profile) {
        // Must come before current_ is cleared, as it needs the pointer to compare with the
        // game-wide player.
        ForgetGameWidePlayer(current_);
        current_ = nullptr;
        return true;
    }
    // Goes by name, so a profile object outside the list selects the listed one that bears its
    // name.
    return SetCurrentPlayerByName(profile->GetName());
}

bool KCPlayerList::SetCurrentPlayerByName(const std::wstring& name)
{
    KCPlayer* found = FindPlayer(name);
    if (!found)
        return false;
    // The game-wide player is not changed here; making a profile the game's player is the game
    // object's work.
    current_ = found;
    return true;
}

std::vector<std::wstring> KCPlayerList::GetNames() const
{
    std::vector<std::wstring> names;
    for (const KCPlayer* profile : profiles_)
        names.push_back(profile->GetName());
    return names;
}

void KCPlayerList::SaveToXml(pugi::xml_document& document) const
{
    pugi::xml_node root = document.append_child("Players");
    root.append_attribute("current").set_value(current_ ? current_->GetNameUtf8().c_str() : "");
    for (const KCPlayer* profile : profiles_) {
        pugi::xml_node element = root.append_child("player");
        profile->SaveToXml(element);
    }
}

std::string KCPlayerList::Save(const std::string& folder) const
{
    pugi::xml_document document;
    SaveToXml(document);
    std::ostringstream bytes;
    document.save(bytes, "\t", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return SaveFileAtomically(folder, kFileName, bytes.str());
}

void KCPlayerList::LoadFromXml(const pugi::xml_node& root)
{
    const std::wstring current = Utf8ToWide(root.attribute("current").value());
    for (const pugi::xml_node& element : root.children()) {
        if (element.type() != pugi::node_element)
            continue;
        auto* profile = new gPlayer_Solitaire;
        profile->LoadFromXml(element);
        // A refused profile still belongs to this function and has to be deleted here.
        if (!AddPlayer(profile))
            delete profile;
    }
    // An empty or unknown name keeps the choice AddPlayer made, so a list that was empty before
    // loading ends with its first profile current.
    if (!current.empty())
        SetCurrentPlayerByName(current);
}

// The list is not emptied first: loaded profiles are appended to those already there, and on equal
// names the existing one stays.
KCPlayerList::LoadResult KCPlayerList::Load(const std::string& folder)
{
    if (folder.empty())
        return LoadResult::kNothing;
    const std::string path = JoinFolderAndName(folder, kFileName);
    const std::string backup = path + kBackupSuffix;
    pugi::xml_document document;
    const FileState main = ParseFile(path, document);
    if (main == FileState::kRead) {
        // With its default options pugixml drops the declaration and comments, so the first child
        // is the root element.
        LoadFromXml(document.first_child());
        return LoadResult::kLoaded;
    }
    // Left in place, a damaged file would be written over by the next
    // save, and the profiles it may still hold with it.
    if (main == FileState::kDamaged)
        SetDamagedFileAside(path);
    document.reset();
    const FileState previous = ParseFile(backup, document);
    if (previous == FileState::kRead) {
        LoadFromXml(document.first_child());
        return LoadResult::kLoadedBackup;
    }
    if (previous == FileState::kDamaged)
        SetDamagedFileAside(backup);
    return LoadResult::kNothing;
}

} // namespace KEL
