// Sound groups over the resource repository and the loopback device: the
// Ogg files lie in a temporary Resources tree, the mix is read back, and
// the frame delta, the sound thread's updates and the library's tick are
// driven by hand.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/sound/Sound.h"
#include "engine/foundation/sound/SoundDevice.h"
#include "engine/foundation/soundgroups/SoundLibrary.h"
#include "tests/support/OggEncoder.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>

// Drives sound groups from XML records to mixed samples. The fixture writes tone files and a sound
// document, mounts their folders, sets the global device and repository, and loads the document
// into the library. Tests then load groups, start sounds or playlists and call Run, which renders
// a block, updates the device and ticks the library, so time passes only as audio is mixed.
// Results are judged from the returned samples by pitch and peak, and from library, device and
// repository state. Unloading comes before garbage collection, and both happen while the globals
// are still set.
KEL_TEST_RESOURCES_ROOT();

using KEL::KCSoundLibrary;
using KelTest::EncodeOgg;
using KelTest::ResourcesRoot;
using KelTest::Tone;

namespace {

constexpr int kRate = 44100;
// 441 frames, or 10 ms, which has to match the 0.01 s that SetUp puts in gFrameDelta. If they
// differ, the playlist clock and the mixed audio drift apart.
constexpr int kBlock = kRate / 100;

// The music tracks are listed against their name order, so a playlist that followed document order
// would start with the wrong one. In a path, the space separates the mounted folder from the file
// name. SetUp writes no file for "lost", and "empty" has no records, which gives the failure cases
// something to hit.
const char* const kSoundXml = R"(<?xml version="1.0"?>
<root>
  <sound>
    <group name="music">
      <track name="b_second" path="data/share/music second.ogg" streamed="false" cnt_buffers="3"/>
      <track name="a_first" path="data/share/music first.ogg"/>
    </group>
    <group name="sounds">
      <sound name="click" path="data/share/sound click.ogg" streamed="true"/>
      <sound name="chime" path="data/share/sound chime.ogg" streamed="false"/>
      <sound name="lost" path="data/share/sound missing.ogg" streamed="true"/>
    </group>
    <group name="empty"/>
  </sound>
</root>)";

// Upward zero crossings of the left channel per second of its audible
// part: the tone's frequency (0 for silence).
double Frequency(const std::vector<int16_t>& stereo)
{
    // Both are indices into the interleaved samples, so they are even and differ by twice the
    // number of frames.
    size_t first = 0, last = 0;
    bool any = false;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        // Well above the level that Silent accepts as dither, so noise before or after a tone does
        // not stretch the measured part.
        if (std::abs(stereo[i]) > 100) {
            if (!any)
                first = i;
            any = true;
            last = i;
        }
    }
    // With a single audible frame the span is zero, and the division below would have no meaning.
    if (!any || last == first)
        return 0.0;
    int crossings = 0;
    for (size_t i = first + 2; i <= last; i += 2)
        if (stereo[i - 2] < 0 && stereo[i] >= 0)
            ++crossings;
    // A 300 Hz tone audible for 0.3 s has about 90 crossings over 13230 frames: 90 * 44100 / 13230
    // = 300. One crossing more or less shifts the result by about 3 Hz here and by 10 Hz over 0.1
    // s, hence the tolerances in the tests.
    return crossings * static_cast<double>(kRate) / static_cast<double>((last - first) / 2);
}

// Largest magnitude over both channels, 0 for an empty buffer. Widening to int lets -32768 become
// 32768 without overflow.
int Peak(const std::vector<int16_t>& stereo)
{
    int peak = 0;
    for (int16_t v : stereo)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// Nothing but the mixer's dither.
bool Silent(const std::vector<int16_t>& stereo)
{
    return Peak(stereo) <= 4;
}

// Gives each test a loopback device, a repository with the three folders mounted and a library
// that knows its groups but has loaded no sounds. Members are destroyed in reverse order: library,
// device, repository.
class SoundLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourcesRoot::Clear();
        ResourcesRoot::Write("data/share/main/other/sound.xml", kSoundXml);
        // Distinct tones tell the tracks apart in the mix.
        ResourcesRoot::Write("data/share/music/first.ogg", EncodeOgg(Tone(0.3, 300, 0.4f, kRate, 2), 2, kRate));
        ResourcesRoot::Write("data/share/music/second.ogg", EncodeOgg(Tone(0.3, 900, 0.4f, kRate, 2), 2, kRate));
        ResourcesRoot::Write("data/share/sound/click.ogg", EncodeOgg(Tone(0.2, 600, 0.4f, kRate, 1), 1, kRate));
        ResourcesRoot::Write("data/share/sound/chime.ogg", EncodeOgg(Tone(0.2, 1200, 0.4f, kRate, 1), 1, kRate));

        // One library tick stands for one full block of kBlock frames.
        KEL::gFrameDelta = 0.01f;
        ASSERT_EQ(device_.OpenLoopback(kRate), 1);
        KEL::gSoundDevice = &device_;
        KEL::gResourceRepository = &repository_;
        for (const char* folder : {"data/share/main/other", "data/share/music", "data/share/sound"})
            ASSERT_EQ(repository_.Mount(folder), 1);
        pugi::xml_document* document = repository_.GetXml("data/share/main/other sound.xml");
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(library_.LoadFromXml(document->child("root").child("sound")), 1);
        // Groups are loaded only after the document is released and collected, so the records
        // cannot depend on its memory. Collecting here also keeps the document out of the count
        // that the unload test expects from CollectGarbage.
        repository_.Release(document);
        repository_.CollectGarbage();
    }

    void TearDown() override
    {
        // Only these two groups are unloaded here, so a test that loads another group has to
        // unload it itself. The globals are cleared last, after unloading and collecting have run.
        library_.UnloadGroup("music");
        library_.UnloadGroup("sounds");
        repository_.CollectGarbage();
        KEL::gResourceRepository = nullptr;
        KEL::gSoundDevice = nullptr;
    }

    // Mixes in 10 ms blocks; after each block the sound thread's update and
    // the frame's library tick run, with a frame delta of 10 ms.
    std::vector<int16_t> Run(double seconds)
    {
        // Time advances in whole ticks even if the last block is short: Run(0.3) renders 13230
        // frames in 30 blocks and moves the clock by 0.30 s. Tests therefore pass multiples of 10
        // ms.
        const int frames = static_cast<int>(seconds * kRate);
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        for (int done = 0; done < frames; done += kBlock) {
            int n = std::min(kBlock, frames - done);
            // Rendering comes before the updates, so a track started by a library tick is first
            // heard in the following block. The device update in between lets the tick see a track
            // that ended in this block.
            device_.RenderLoopback(out.data() + static_cast<size_t>(done) * 2, n);
            device_.Update();
            library_.Update();
        }
        return out;
    }

    // The group has to exist, because the result of GetGroup is dereferenced unchecked, and at()
    // throws for an unknown record. The result is null while the record has no loaded sound.
    KEL::KCSound* SoundOf(const std::string& group, const std::string& name)
    {
        return library_.GetGroup(group)->records.at(name).sound;
    }

    KEL::KCResourceRepository repository_; // declared first: outlives the device
    KEL::KCSoundDevice device_;
    KCSoundLibrary library_;
};

} // namespace

TEST(SoundLibraryXml, GroupsAndRecordsFromTheSoundElement)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<sound>
        <group name="fx">
          <s name="one" path="a one.ogg" streamed="true" cnt_buffers="4" looped="true"/>
          <!-- a comment is no record -->
          <s name="two"/>
          <s name="one" path="a later.ogg"/>
        </group>
        <anything><s name="x" path="x.ogg"/></anything>
      </sound>)"));
    KCSoundLibrary library;
    EXPECT_EQ(library.LoadFromXml(document.child("sound")), 1);

    const KEL::KSSoundGroup* fx = library.GetGroup("fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->volume, 1.0f);
    EXPECT_FALSE(fx->playing);
    // Three elements and a comment leave two records, since the second "one" takes the place of
    // the first.
    ASSERT_EQ(fx->records.size(), 2u);
    const KEL::KSSoundRecord& one = fx->records.at("one");
    EXPECT_EQ(one.path, "a later.ogg") << "the later record replaces the earlier";
    // Replacement is complete: the later element has none of these attributes, so they fall back
    // to defaults instead of keeping true, 4 and true from the earlier one.
    EXPECT_FALSE(one.streamed);
    EXPECT_EQ(one.bufferCount, 0);
    EXPECT_FALSE(one.looped);
    EXPECT_EQ(one.sound, nullptr);
    const KEL::KSSoundRecord& two = fx->records.at("two");
    EXPECT_EQ(two.path, "");

    // A group element without a name is the group "".
    const KEL::KSSoundGroup* unnamed = library.GetGroup("");
    // Element names play no part: <anything> is read as a group just as <group> is.
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->records.at("x").path, "x.ogg");
    EXPECT_FALSE(library.IsCheckingPlaylists());
    EXPECT_FLOAT_EQ(library.GetCheckPeriod(), 1.0f);

    pugi::xml_document attributes;
    ASSERT_TRUE(attributes.load_string(
        R"(<sound><g name="g"><s name="s" path="p" streamed="true" cnt_buffers="12" looped="1"/></g></sound>)"));
    library.LoadFromXml(attributes.child("sound"));
    const KEL::KSSoundRecord& s = library.GetGroup("g")->records.at("s");
    EXPECT_TRUE(s.streamed);
    EXPECT_EQ(s.bufferCount, 12);
    EXPECT_TRUE(s.looped);
}

TEST(SoundLibraryXml, UnknownNamesWithoutARepository)
{
    KCSoundLibrary library;
    // No device or repository is set up in this test, so these calls have to give up on the
    // unknown name before needing either. Volume and play report -1, while unloading reports 0.
    EXPECT_EQ(library.SetGroupVolume("music", 0.5f), -1);
    EXPECT_EQ(library.PlaySound("sounds", "click"), -1);
    EXPECT_EQ(library.UnloadGroup("music"), 0);
    library.LoadGroup("music");
    EXPECT_FALSE(library.IsCheckingPlaylists());
    EXPECT_EQ(library.PlayPlaylist("music", 2.5f), -1);
    EXPECT_TRUE(library.IsCheckingPlaylists()) << "checking starts even for an unknown name";
}

TEST_F(SoundLibraryTest, LoadGroupGetsEverySoundFromTheRepository)
{
    library_.LoadGroup("sounds");
    library_.LoadGroup("no such group");
    KEL::KCSound* click = SoundOf("sounds", "click");
    KEL::KCSound* chime = SoundOf("sounds", "chime");
    ASSERT_NE(click, nullptr);
    ASSERT_NE(chime, nullptr);
    EXPECT_EQ(SoundOf("sounds", "lost"), nullptr) << "a file that cannot be loaded is skipped";
    // "streamed" true means decoded whole.
    EXPECT_TRUE(click->IsDecodedWhole());
    EXPECT_FALSE(chime->IsDecodedWhole());
    EXPECT_EQ(SoundOf("music", "a_first"), nullptr) << "music is not loaded yet";

    library_.LoadGroup("music");
    EXPECT_EQ(SoundOf("music", "b_second")->GetBufferCount(), 3);
    // Two effects and two tracks; the missing file adds no sound to the device.
    EXPECT_EQ(device_.GetSoundCount(), 4u);
    KEL::KCSound* again = SoundOf("sounds", "click");
    library_.LoadGroup("sounds");
    EXPECT_EQ(SoundOf("sounds", "click"), again) << "a loaded record keeps its sound";
    // Loading the group twice must not take a second reference, because a reference left over
    // after UnloadGroup would keep the resource from being collected.
    EXPECT_EQ(repository_.Find("data/share/sound click.ogg")->GetReferenceCount(), 1);
}

TEST_F(SoundLibraryTest, PlaySoundPlaysAtTheGroupVolume)
{
    library_.LoadGroup("sounds");
    EXPECT_EQ(library_.PlaySound("sounds", "click"), 1);
    EXPECT_TRUE(SoundOf("sounds", "click")->IsPlaying());
    std::vector<int16_t> full = Run(0.1);
    EXPECT_NEAR(Frequency(full), 600, 30);

    // Click lasts 0.2 s and 0.1 s has been mixed, so this runs past its end and the next PlaySound
    // is a fresh start.
    Run(0.2); // it ends

    // Started at half the volume from its first sample on.
    EXPECT_EQ(library_.SetGroupVolume("sounds", 0.5f), 1);
    EXPECT_FLOAT_EQ(library_.GetGroup("sounds")->volume, 0.5f);
    EXPECT_EQ(library_.PlaySound("sounds", "click"), 1);
    std::vector<int16_t> half = Run(0.1);
    // Peak keeps the loudest sample of the whole run, so even a brief start at full volume before
    // a fade to half would fail here.
    EXPECT_NEAR(Peak(half), Peak(full) / 2, Peak(full) / 10);
    // Only 0.1 s of the 0.2 s click has been mixed, so it is still sounding when it is started
    // again.
    EXPECT_EQ(library_.PlaySound("sounds", "click"), 1) << "a restart";
    EXPECT_TRUE(SoundOf("sounds", "click")->IsPlaying());

    // "lost" has a record but no sound; the next two lines lack the record and then the group. All
    // three cases report -1.
    EXPECT_EQ(library_.PlaySound("sounds", "lost"), -1);
    EXPECT_EQ(library_.PlaySound("sounds", "nothing"), -1);
    EXPECT_EQ(library_.PlaySound("nothing", "click"), -1);
}

TEST_F(SoundLibraryTest, VolumeChangeReachesSoundsThatPlay)
{
    library_.LoadGroup("sounds");
    library_.PlaySound("sounds", "chime");
    int full = Peak(Run(0.05));
    library_.SetGroupVolume("sounds", 0.25f);
    // This stretch is thrown away so that the fade does not enter the second peak. The three runs
    // add up to 0.13 s, within the 0.2 s that chime lasts.
    Run(0.03); // the mixer fades to a new gain
    int quarter = Peak(Run(0.05));
    EXPECT_NEAR(quarter, full / 4, full / 20);
}

TEST_F(SoundLibraryTest, VolumeZeroPlaysNothingAndReportsOne)
{
    library_.LoadGroup("sounds");
    EXPECT_EQ(library_.SetGroupVolume("sounds", 0.0f), 1);
    EXPECT_EQ(library_.PlaySound("sounds", "click"), 1);
    // The call counts as a success, yet the sound is not marked as playing and takes up no source.
    EXPECT_FALSE(SoundOf("sounds", "click")->IsMarkedPlaying());
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
    EXPECT_TRUE(Silent(Run(0.2)));
}

TEST_F(SoundLibraryTest, PlaylistMovesOnAtTheTickAfterTheTrackEnds)
{
    library_.LoadGroup("music");
    EXPECT_EQ(library_.PlayPlaylist("music", 0.5f), 1);
    const KEL::KSSoundGroup* music = library_.GetGroup("music");
    EXPECT_TRUE(music->playing);
    EXPECT_EQ(music->current, "a_first") << "the first record in name order";

    // a_first plays for 0.3 s, then the group is silent until the tick at
    // 0.5 s starts b_second, and the tick at 1.0 s wraps to a_first.
    std::vector<int16_t> first = Run(0.3);
    EXPECT_NEAR(Frequency(first), 300, 20);
    EXPECT_EQ(music->current, "a_first");
    Run(0.05);
    // The runs so far make 49 ticks, or 0.49 s, just short of the 0.5 s check. The next 0.02 s
    // carries the clock to 0.51 s, leaving a tick of margin for rounding in the summed float
    // deltas.
    EXPECT_TRUE(Silent(Run(0.14))) << "an ended track is silent until the next tick";
    EXPECT_EQ(music->current, "a_first");
    Run(0.02);
    EXPECT_EQ(music->current, "b_second");
    std::vector<int16_t> second = Run(0.25);
    EXPECT_NEAR(Frequency(second), 900, 40);
    // Brings the clock to about 1.03 s, past the second check, with enough of a_first left for the
    // 0.25 s measured next.
    Run(0.27);
    EXPECT_EQ(music->current, "a_first") << "after the last record comes the first";
    EXPECT_NEAR(Frequency(Run(0.25)), 300, 20);
}

TEST_F(SoundLibraryTest, OneTrackPlaylistReplaysItsTrack)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        R"(<sound><g name="solo"><t name="only" path="data/share/music first.ogg"/></g></sound>)"));
    library_.LoadFromXml(document.child("sound"));
    library_.LoadGroup("solo");
    ASSERT_EQ(library_.PlayPlaylist("solo", 0.4f), 1);
    EXPECT_NEAR(Frequency(Run(0.35)), 300, 20);
    // Ends at 0.39 s, one tick before the check at 0.4 s; the following run steps over it.
    EXPECT_TRUE(Silent(Run(0.04)));
    Run(0.02);
    EXPECT_NEAR(Frequency(Run(0.25)), 300, 20) << "played again from the tick at 0.4 s";
    // TearDown does not know this group.
    library_.UnloadGroup("solo");
}

TEST_F(SoundLibraryTest, SilentPlaylistStillAdvances)
{
    library_.LoadGroup("music");
    library_.PlayPlaylist("music", 0.5f);
    library_.SetGroupVolume("music", 0.0f);
    // Passes the check at 0.5 s. At volume zero the track is not started, but the playlist still
    // moves its current name on.
    Run(0.6);
    const KEL::KSSoundGroup* music = library_.GetGroup("music");
    EXPECT_EQ(music->current, "b_second");
    EXPECT_FALSE(SoundOf("music", "b_second")->IsMarkedPlaying());
    EXPECT_TRUE(Silent(Run(0.3)));
    library_.SetGroupVolume("music", 1.0f);
    // The clock goes from 0.9 s to 1.05 s, so the check at 1.0 s starts a_first at the restored
    // volume.
    Run(0.15);
    EXPECT_EQ(music->current, "a_first");
    EXPECT_NEAR(Frequency(Run(0.25)), 300, 20);
}

TEST_F(SoundLibraryTest, PlaylistOfAnEmptyGroupIsRefused)
{
    EXPECT_EQ(library_.PlayPlaylist("empty", 2.5f), -1);
    EXPECT_EQ(library_.PlayPlaylist("nothing", 2.5f), -1);
    EXPECT_TRUE(library_.IsCheckingPlaylists());
    // The period was taken before the empty group was found.
    EXPECT_FLOAT_EQ(library_.GetCheckPeriod(), 2.5f);
    // 300 ticks cross the 2.5 s period, so a check falls due although both playlists were refused,
    // and it has to cope with that.
    Run(3.0);
}

// The repository frees a sound's bytes only after the device has stopped
// and removed the sound: stopping rewinds the stream, which reads those
// bytes, so the other order reads freed memory (which the sanitiser
// build reports).
TEST_F(SoundLibraryTest, UnloadReleasesSoundsWhichStopBeforeTheirBytesGo)
{
    library_.LoadGroup("music");
    library_.LoadGroup("sounds");
    library_.PlayPlaylist("music", 2.5f);
    library_.PlaySound("sounds", "chime");
    library_.PlaySound("sounds", "click");
    Run(0.1);
    // The first music track, chime and click; both effects last 0.2 s and are still sounding after
    // 0.1 s.
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 3);

    EXPECT_EQ(library_.UnloadGroup("music"), 1);
    EXPECT_EQ(library_.UnloadGroup("sounds"), 1);
    EXPECT_EQ(library_.UnloadGroup("nothing"), 0);
    EXPECT_EQ(SoundOf("music", "a_first"), nullptr) << "an unloaded record forgets its sound";
    // Two tracks and two effects. The sounds leave the device during this call.
    EXPECT_EQ(repository_.CollectGarbage(), 4);
    EXPECT_EQ(device_.GetSoundCount(), 0u);
    EXPECT_EQ(KEL::GetSoundSourcesInUse(), 0);
    Run(0.01);
    EXPECT_TRUE(Silent(Run(0.1)));
    Run(3.0); // the playlist's tick finds no sounds

    library_.LoadGroup("sounds");
    EXPECT_EQ(library_.PlaySound("sounds", "click"), 1) << "a group loads again after an unload";
    EXPECT_GT(Peak(Run(0.1)), 0);
}

// The committed sound.xml with the files tools/sound-gen made: every record
// resolves and every effect is heard.
TEST(ShippedSounds, EveryRecordLoadsAndEveryEffectIsHeard)
{
    // The copy below throws if a target file already exists, and the fixture writes its own
    // sound.xml to the same place, so the tree is cleared first.
    ResourcesRoot::Clear();
    // A recursive copy creates the target directory but not its missing parents.
    std::filesystem::create_directories(ResourcesRoot::Resources() / "data");
    std::filesystem::copy(KelTest::SourceDir() / "Resources/data/share", ResourcesRoot::Resources() / "data/share",
                          std::filesystem::copy_options::recursive);
    KEL::KCResourceRepository repository;
    KEL::KCSoundDevice device;
    ASSERT_EQ(device.OpenLoopback(kRate), 1);
    KEL::gSoundDevice = &device;
    KEL::gResourceRepository = &repository;
    for (const char* folder : {"data/share/main/other", "data/share/music", "data/share/sound"})
        ASSERT_EQ(repository.Mount(folder), 1);
    pugi::xml_document* document = repository.GetXml("data/share/main/other sound.xml");
    ASSERT_NE(document, nullptr);
    KCSoundLibrary library;
    library.LoadFromXml(document->child("sound"));
    repository.Release(document);
    library.LoadGroup("music");
    library.LoadGroup("sounds");

    const KEL::KSSoundGroup* music = library.GetGroup("music");
    const KEL::KSSoundGroup* sounds = library.GetGroup("sounds");
    ASSERT_TRUE(music && sounds);
    EXPECT_EQ(music->records.size(), 2u);
    for (const auto& [name, record] : music->records) {
        SCOPED_TRACE(name);
        ASSERT_NE(record.sound, nullptr);
        EXPECT_FALSE(record.sound->IsDecodedWhole());
        EXPECT_EQ(record.sound->GetChannels(), 2);
    }
    // The loop below walks only the records that the document has, so a name missing from it would
    // go unnoticed without this list.
    for (const char* name : {"btnclick", "card_fly", "card_match", "card_select", "joker_use", "multiplier",
                             "success_purchase_open", "reshuffle_use", "joker_click", "level_strike",
                             "level_spare", "level_other", "bonus", "tutorial_close", "coin"})
        EXPECT_EQ(sounds->records.count(name), 1u) << name;
    for (const auto& [name, record] : sounds->records) {
        SCOPED_TRACE(name);
        KEL::KCSound* sound = record.sound;
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->IsDecodedWhole());
        EXPECT_EQ(sound->GetChannels(), 1);
        EXPECT_EQ(library.PlaySound("sounds", name.c_str()), 1);
        // Two seconds of stereo: 88200 frames, exactly 200 blocks, so no short last block is
        // needed. The library is not ticked because no playlist runs.
        std::vector<int16_t> out(static_cast<size_t>(kRate) * 2 * 2);
        for (int done = 0; done < 2 * kRate; done += kBlock) {
            device.RenderLoopback(out.data() + static_cast<size_t>(done) * 2, kBlock);
            device.Update();
        }
        EXPECT_GT(Peak(out), 3000);
        // Having ended, the effect also cannot add to the peak measured for the next one.
        EXPECT_FALSE(sound->IsMarkedPlaying()) << "an effect lasts less than two seconds";
    }
    // Every sound file and the document.
    const int entries = static_cast<int>(music->records.size() + sounds->records.size() + 1);
    // The count above is taken first. It includes the document because that was released but not
    // collected, unlike in SetUp, and it relies on no two records sharing a file.
    library.UnloadGroup("music");
    library.UnloadGroup("sounds");
    EXPECT_EQ(repository.CollectGarbage(), entries);
    KEL::gResourceRepository = nullptr;
    KEL::gSoundDevice = nullptr;
}
