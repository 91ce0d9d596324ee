#pragma once
// The game's view of sound: named groups of named sounds read from
// sound.xml, each group with one volume. A group can run as a playlist
// that moves on to its next record when the current one has ended.
#include <map>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

class KCSound;

// One sound of a group, as sound.xml describes it.
struct KSSoundRecord {
    std::string name;
    std::string path; // resource key of the Ogg Vorbis file
    bool looped = false;
    // true: decoded whole into one buffer; false: streamed.
    bool streamed = false;
    int bufferCount = 0;
    KCSound* sound = nullptr; // null until the group is loaded
};

struct KSSoundGroup {
    std::map<std::string, KSSoundRecord> records; // ascending name order
    float volume = 1.0f;
    bool playing = false;  // the playlist runs
    std::string current;   // the playlist's record
};

class KCSoundLibrary {
public:
    KCSoundLibrary() = default;
    // Forgets every group and record; the sounds go with the repository's
    // collection.
    ~KCSoundLibrary() = default;
    KCSoundLibrary(const KCSoundLibrary&) = delete;
    KCSoundLibrary& operator=(const KCSoundLibrary&) = delete;

    // Builds the groups from the element `sound`: each child element is a
    // group named by its attribute `name`, each of its child elements a
    // record (`name`, `path`, `streamed`, `cnt_buffers`, `looped`). A later
    // record of the same name replaces the earlier one. 1.
    int LoadFromXml(const pugi::xml_node& node);

    // Asks the resource repository for the sound of every record that has
    // none. Unknown group: nothing.
    void LoadGroup(const std::string& name);
    // Releases every record's sound in the repository and forgets it, so
    // that a later LoadGroup asks again. 1, or 0 for an unknown group.
    int UnloadGroup(const std::string& name);
    // Stores the volume and sets it as the gain of every sound of the
    // group (a playing one changes at once). 1, or -1 for an unknown group.
    int SetGroupVolume(const std::string& name, float volume);
    // Starts the group's playlist at its first record and checks it every
    // period seconds. 1, or -1 for an unknown or empty group.
    int PlayPlaylist(const std::string& name, float period);
    // With a volume above 0, restarts the sound at the group's volume. 1
    // (also at volume 0, when nothing plays), or -1 when the group, the
    // record or its sound is missing.
    int PlaySound(const std::string& group, const std::string& sound);
    // The per-frame tick: moves every running playlist whose current
    // record has ended on to its next record, once per period.
    void Update();

    const KSSoundGroup* GetGroup(const std::string& name) const;
    bool IsCheckingPlaylists() const { return checking_; }
    float GetCheckPeriod() const { return period_; }

private:
    // Restarts the record's sound at the group's volume, when it has a
    // sound and the volume is above 0.
    static void Start(const KSSoundGroup& group, const KSSoundRecord& record);

    std::map<std::string, KSSoundGroup> groups_;
    bool checking_ = false;
    float period_ = 1.0f;
    float accumulator_ = 0.0f;
};

} // namespace KEL
