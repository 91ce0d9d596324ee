/*
 * Keeps named groups of sound records read from XML and plays them singly or as endless playlists.
 * LoadFromXml only describes the sounds; LoadGroup must then fetch them from the resource
 * repository before they can be heard, and UnloadGroup hands them back. Each group has one volume,
 * which is applied to its loaded sounds and again at each start. Playlists advance by polling in
 * Update, which depends on being called each frame.
 */
#include "engine/foundation/soundgroups/SoundLibrary.h"

#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"

#include <pugixml.hpp>

namespace KEL {

int KCSoundLibrary::LoadFromXml(const pugi::xml_node& node)
{
    for (pugi::xml_node groupNode : node.children()) {
        if (groupNode.type() != pugi::node_element)
            continue;
        // Groups with the same name merge, and a repeated record name within a group replaces the
        // earlier record.
        KSSoundGroup& group = groups_[groupNode.attribute("name").as_string()];
        for (pugi::xml_node recordNode : groupNode.children()) {
            if (recordNode.type() != pugi::node_element)
                continue;
            KSSoundRecord record;
            record.name = recordNode.attribute("name").as_string();
            record.path = recordNode.attribute("path").as_string();
            record.streamed = recordNode.attribute("streamed").as_bool(false);
            record.bufferCount = recordNode.attribute("cnt_buffers").as_int(0);
            record.looped = recordNode.attribute("looped").as_bool(false);
            group.records[record.name] = record;
        }
    }
    return 1;
}

void KCSoundLibrary::LoadGroup(const std::string& name)
{
    auto it = groups_.find(name);
    if (it == groups_.end() || !gResourceRepository)
        return;
    for (auto& [key, record] : it->second.records) {
        // Skipping filled records makes a repeated call harmless: each held pointer is matched by
        // one Release in UnloadGroup. A null result is tried again on the next call.
        if (!record.sound)
            record.sound = gResourceRepository->GetSound(record.path, record.streamed, record.bufferCount);
    }
}

int KCSoundLibrary::UnloadGroup(const std::string& name)
{
    auto it = groups_.find(name);
    if (it == groups_.end())
        return 0;
    for (auto& [key, record] : it->second.records) {
        if (record.sound && gResourceRepository)
            gResourceRepository->Release(record.sound);
        // The repository may delete the sound at its next collection.
        record.sound = nullptr;
    }
    return 1;
}

int KCSoundLibrary::SetGroupVolume(const std::string& name, float volume)
{
    auto it = groups_.find(name);
    if (it == groups_.end())
        return -1;
    it->second.volume = volume;
    for (auto& [key, record] : it->second.records) {
        if (record.sound)
            record.sound->SetGain(volume);
    }
    return 1;
}

// Does nothing for an unloaded sound or a volume of zero or less, so PlaySound can return 1
// without anything starting. The lock spans both calls, so the sound thread's update cannot run
// between them.
void KCSoundLibrary::Start(const KSSoundGroup& group, const KSSoundRecord& record)
{
    if (!record.sound || group.volume <= 0.0f)
        return;
    // The gain first: the new source then starts at the group's volume.
    KCSoundLockGuard lock;
    record.sound->SetGain(group.volume);
    record.sound->Restart();
}

int KCSoundLibrary::PlaySound(const std::string& groupName, const std::string& soundName)
{
    auto group = groups_.find(groupName);
    if (group == groups_.end())
        return -1;
    auto record = group->second.records.find(soundName);
    if (record == group->second.records.end() || !record->second.sound)
        return -1;
    Start(group->second, record->second);
    return 1;
}

int KCSoundLibrary::PlayPlaylist(const std::string& name, float period)
{
    checking_ = true;
    auto it = groups_.find(name);
    if (it == groups_.end())
        return -1;
    // Period and accumulator are shared, so the latest playlist sets the checking pace for all
    // groups.
    period_ = period;
    accumulator_ = 0.0f;
    KSSoundGroup& group = it->second;
    if (group.records.empty())
        return -1;
    auto first = group.records.begin();
    group.current = first->first;
    Start(group, first->second);
    group.playing = true;
    return 1;
}

void KCSoundLibrary::Update()
{
    if (!checking_)
        return;
    accumulator_ += gFrameDelta.load(std::memory_order_relaxed);
    if (accumulator_ < period_)
        return;
    // The overshoot is dropped: with a period of 2 and frame deltas of 0.75, the check runs at
    // 2.25 and counting restarts from 0.
    accumulator_ = 0.0f;
    for (auto& [name, group] : groups_) {
        if (!group.playing || group.records.empty())
            continue;
        auto current = group.records.find(group.current);
        if (current != group.records.end() && current->second.sound && current->second.sound->IsPlaying())
            continue;
        // The first key after the current one, wrapping at the end: with a, b and c, b leads to c
        // and c to a. A lone record repeats itself.
        auto next = group.records.upper_bound(group.current);
        if (next == group.records.end())
            next = group.records.begin();
        group.current = next->first;
        Start(group, next->second);
    }
}

const KSSoundGroup* KCSoundLibrary::GetGroup(const std::string& name) const
{
    auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : &it->second;
}

} // namespace KEL
