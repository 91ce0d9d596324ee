// layer: kel_soundgroups sound_gen_ogg
// Any bytes as sound.xml: the library builds its groups and records, loads
// every group through the repository (two short Ogg Vorbis files are there
// to be named, streamed and decoded whole, with any buffer count), sets
// volumes, plays sounds and playlists for a few ticks on the loopback
// device, and unloads again; afterwards no sound and no source is left.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "tests/fuzz/FuzzResources.h"
#include "tools/sound-gen/OggWriter.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kBlock = kRate / 100;
// Enough groups and records to reach every path, few enough to stay fast.
constexpr int kMaxGroups = 8;
constexpr int kMaxRecords = 16;

KEL::KCResourceRepository* gRepository = nullptr;
KEL::KCSoundDevice* gDevice = nullptr;
std::vector<int16_t>* gMix = nullptr;

// A short tone, written as an Ogg Vorbis file.
void WriteTone(const std::string& path, double seconds, int channels)
{
    std::vector<float> samples;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(0.3f * static_cast<float>(std::sin(i * 0.05)));
    const std::string bytes = SoundGen::EncodeVorbis(samples, channels, kRate, 0.1f, 1);
    if (bytes.empty())
        std::abort();
    KelFuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void Tick(KEL::KCSoundLibrary& library, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        gDevice->RenderLoopback(gMix->data(), kBlock);
        gDevice->Update();
        library.Update();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string resources = KelFuzz::PrepareResources();
    std::filesystem::create_directories(resources + "fuzz");
    WriteTone(resources + "fuzz/tone.ogg", 0.15, 2);
    WriteTone(resources + "fuzz/click.ogg", 0.05, 1);
    gDevice = new KEL::KCSoundDevice;
    if (gDevice->OpenLoopback(kRate) != 1)
        std::abort();
    KEL::gSoundDevice = gDevice;
    gMix = new std::vector<int16_t>(static_cast<size_t>(kBlock) * 2);
    gRepository = new KEL::KCResourceRepository;
    if (gRepository->Mount("fuzz") != 1)
        std::abort();
    KEL::gResourceRepository = gRepository;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    KEL::gFrameDelta = 0.05f;
    {
        KEL::KCSoundLibrary library;
        if (library.LoadFromXml(document.child("sound")) != 1)
            std::abort();

        std::vector<std::string> groups;
        for (pugi::xml_node group : document.child("sound").children()) {
            if (group.type() == pugi::node_element && static_cast<int>(groups.size()) < kMaxGroups)
                groups.push_back(group.attribute("name").as_string());
        }
        for (const std::string& name : groups) {
            library.LoadGroup(name);
            const KEL::KSSoundGroup* group = library.GetGroup(name);
            if (!group)
                std::abort();
            const float volume = static_cast<float>(group->records.size() % 3) * 0.5f;
            if (library.SetGroupVolume(name, volume) != 1)
                std::abort();
            int played = 0;
            for (const auto& [key, record] : group->records) {
                if (++played > kMaxRecords)
                    break;
                const int result = library.PlaySound(name, key);
                if (result != (record.sound ? 1 : -1))
                    std::abort();
            }
            const int started = library.PlayPlaylist(name, 0.1f);
            if (started != (group->records.empty() ? -1 : 1))
                std::abort();
        }
        Tick(library, 8);
        for (const std::string& name : groups)
            library.SetGroupVolume(name, 0.0f);
        Tick(library, 4);
        for (const std::string& name : groups) {
            if (library.UnloadGroup(name) != 1)
                std::abort();
        }
    }
    gRepository->CollectGarbage();
    if (gDevice->GetSoundCount() != 0 || KEL::GetSoundSourcesInUse() != 0)
        std::abort();
    KEL::gFrameDelta = 0.0f;
    return 0;
}
