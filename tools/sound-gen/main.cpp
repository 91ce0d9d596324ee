// sound-gen: synthesises the game's sound effects and music loops and
// writes them as Ogg Vorbis.
//
//   sound-gen <Resources folder>   effects into data/share/sound/, music
//                                  loops into data/share/music/
//   sound-gen --seeds <folder>     tiny streams for the decoder's fuzz corpus
#include "tools/sound-gen/OggWriter.h"
#include "tools/sound-gen/Synth.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace SoundGen;

namespace {

// Effects are short and mono; music is stereo at a modest quality.
constexpr float kEffectQuality = 0.3f;
constexpr float kMusicQuality = -0.1f;

bool Save(const std::string& path, const Track& track, float quality, int serial)
{
    const std::string bytes = EncodeVorbis(track.Samples(), track.Channels(), kRate, quality, serial);
    if (bytes.empty() || !WriteFile(path, bytes)) {
        std::fprintf(stderr, "sound-gen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%-48s %7zu bytes, %5.2f s\n", path.c_str(), bytes.size(),
                static_cast<double>(track.Frames()) / kRate);
    return true;
}

Track CardMatch()
{
    Track t(1, 0.6);
    t.Mix(Bell(Note(88), 0.5), 0.0, 1.0f);  // E6
    t.Mix(Bell(Note(95), 0.5), 0.07, 0.8f); // B6
    t.Normalize(0.8f);
    return t;
}

Track CardFly()
{
    Track t(1, 0.34);
    t.Mix(Whoosh(0.34, 350.0, 2800.0, 7), 0.0, 1.0f);
    t.Normalize(0.6f);
    return t;
}

Track CardSelect()
{
    Track t(1, 0.09);
    t.Mix(Click(1800.0, 1500.0, 0.05, 3), 0.0, 1.0f);
    t.Mix(Bell(Note(96), 0.09), 0.0, 0.3f);
    t.Normalize(0.6f);
    return t;
}

Track ButtonClick()
{
    Track t(1, 0.08);
    t.Mix(Click(900.0, 500.0, 0.07, 11), 0.0, 1.0f);
    t.Normalize(0.7f);
    return t;
}

Track JokerUse()
{
    Track t(1, 0.85);
    const int notes[] = {84, 88, 91, 96}; // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i)
        t.Mix(Bell(Note(notes[i]), 0.6), 0.06 * i, 0.8f);
    t.Mix(Chip(Note(103), 0.25), 0.24, 0.15f);
    t.Normalize(0.8f);
    return t;
}

Track Multiplier()
{
    Track t(1, 0.45);
    const int notes[] = {79, 83, 86, 91}; // G5 B5 D6 G6
    for (int i = 0; i < 4; ++i)
        t.Mix(Chip(Note(notes[i]), 0.18), 0.07 * i, 0.7f);
    t.Normalize(0.7f);
    return t;
}

Track PurchaseOpen()
{
    Track t(1, 0.52);
    t.Mix(Chip(Note(83), 0.1), 0.0, 0.7f);  // B5
    t.Mix(Chip(Note(88), 0.42), 0.09, 0.8f); // E6
    t.Mix(Bell(Note(100), 0.4), 0.09, 0.25f);
    t.Normalize(0.75f);
    return t;
}

// A riffle: a run of soft ticks that speeds up, then settles.
Track ReshuffleUse()
{
    Track t(1, 0.7);
    double at = 0.0;
    for (int i = 0; i < 14; ++i) {
        t.Mix(Click(2400.0 - 60.0 * i, 1400.0, 0.03, 40u + static_cast<uint32_t>(i)), at, 0.6f);
        at += 0.045 - 0.0018 * i;
    }
    t.Mix(Whoosh(0.25, 500.0, 1800.0, 61), 0.42, 0.5f);
    t.Normalize(0.7f);
    return t;
}

// The joker button: a bright two-note chirp.
Track JokerClick()
{
    Track t(1, 0.3);
    t.Mix(Chip(Note(91), 0.12), 0.0, 0.7f);  // G6
    t.Mix(Chip(Note(96), 0.18), 0.06, 0.8f); // C7
    t.Normalize(0.7f);
    return t;
}

// A bowling strike: a rising fanfare of bells over a crash of noise.
Track LevelStrike()
{
    Track t(1, 1.3);
    t.Mix(Whoosh(0.5, 200.0, 3000.0, 71), 0.0, 0.6f);
    const int notes[] = {72, 76, 79, 84, 88}; // C5 E5 G5 C6 E6
    for (int i = 0; i < 5; ++i)
        t.Mix(Bell(Note(notes[i]), 0.9), 0.25 + 0.08 * i, 0.8f);
    t.Normalize(0.8f);
    return t;
}

// A spare: two bells a fifth apart.
Track LevelSpare()
{
    Track t(1, 0.9);
    t.Mix(Bell(Note(79), 0.7), 0.0, 0.9f);  // G5
    t.Mix(Bell(Note(86), 0.7), 0.12, 0.8f); // D6
    t.Normalize(0.75f);
    return t;
}

// An open frame: a falling pair of soft tones.
Track LevelOther()
{
    Track t(1, 0.7);
    t.Mix(ElectricPiano(Note(72), 0.4), 0.0, 0.8f); // C5
    t.Mix(ElectricPiano(Note(67), 0.5), 0.18, 0.8f); // G4
    t.Normalize(0.7f);
    return t;
}

// A bonus: a quick sparkle of high chips.
Track Bonus()
{
    Track t(1, 0.6);
    const int notes[] = {88, 91, 95, 100}; // E6 G6 B6 E7
    for (int i = 0; i < 4; ++i)
        t.Mix(Chip(Note(notes[i]), 0.14), 0.05 * i, 0.6f);
    t.Mix(Bell(Note(100), 0.4), 0.2, 0.3f);
    t.Normalize(0.75f);
    return t;
}

// Closing a tutorial hint: a soft falling blip.
Track TutorialClose()
{
    Track t(1, 0.2);
    t.Mix(Click(1200.0, 600.0, 0.1, 81), 0.0, 0.7f);
    t.Mix(Chip(Note(84), 0.12), 0.0, 0.3f);
    t.Normalize(0.6f);
    return t;
}

// A coin: two bright bells close together.
Track Coin()
{
    Track t(1, 0.5);
    t.Mix(Bell(Note(95), 0.25), 0.0, 0.7f);  // B6
    t.Mix(Bell(Note(100), 0.45), 0.07, 0.9f); // E7
    t.Normalize(0.75f);
    return t;
}

std::vector<double> Frequencies(const std::vector<int>& notes, int shift = 0)
{
    std::vector<double> out;
    for (int n : notes)
        out.push_back(Note(n + shift));
    return out;
}

// 16 bars at 96 beats a minute: C, Am, F, G, two bars each, twice.
Track GreenFelt()
{
    const double beat = 60.0 / 96.0, bar = 4 * beat;
    const std::vector<std::vector<int>> chords = {
        {60, 64, 67}, {60, 64, 69}, {60, 65, 69}, {59, 62, 67}};
    const int roots[] = {48, 45, 41, 43};
    Track t(2, 16 * bar);
    for (int b = 0; b < 16; b += 2) {
        const size_t c = static_cast<size_t>(b / 2) % 4;
        t.Mix(Pad(Frequencies(chords[c]), 2 * bar + 0.8, 0.8, 1.0), b * bar, 0.22f);
        for (int beatIndex = 0; beatIndex < 8; beatIndex += 2)
            t.Mix(Pluck(Note(roots[c]), 1.2, 0.996f, 100u + static_cast<uint32_t>(b * 8 + beatIndex)),
                  b * bar + beatIndex * beat, 0.5f);
    }
    // An arpeggio over the chord from the third bar to the fourteenth.
    const int pattern[] = {0, 1, 2, 1};
    for (int step = 2 * 8; step < 14 * 8; ++step) {
        const int b = step / 8;
        const size_t c = static_cast<size_t>(b / 2) % 4;
        const int note = chords[c][static_cast<size_t>(pattern[step % 4])] + 12;
        t.Mix(Pluck(Note(note), 0.6, 0.994f, 500u + static_cast<uint32_t>(step)), step * beat / 2, 0.2f,
              step % 2 ? 0.35f : -0.35f);
    }
    for (int b = 4; b < 14; ++b)
        for (int k = 0; k < 4; ++k)
            t.Mix(Hat(0.06, 900u + static_cast<uint32_t>(b * 4 + k)), b * bar + (k + 0.5) * beat, 0.08f, 0.2f);
    // A bell over the top note on every other bar.
    for (int b = 1; b < 15; b += 2) {
        const size_t c = static_cast<size_t>(b / 2) % 4;
        t.Mix(Bell(Note(chords[c].back() + 12), 1.6), b * bar + 2 * beat, 0.1f, -0.2f);
    }
    t.Normalize(0.7f);
    t.FadeOut(2.0);
    return t;
}

// 10 bars at 80 beats a minute of seventh chords on an electric piano.
Track EveningDeal()
{
    const double beat = 60.0 / 80.0, bar = 4 * beat;
    const std::vector<std::vector<int>> chords = {
        {62, 65, 69, 72}, {62, 65, 67, 71}, {60, 64, 67, 71}, {60, 64, 67, 69}, {60, 64, 65, 69},
        {62, 64, 67, 71}, {62, 65, 69, 72}, {62, 65, 67, 71}, {60, 64, 67, 71}, {60, 64, 67, 71}};
    const int roots[] = {38, 43, 36, 45, 41, 40, 38, 43, 36, 36};
    const int melody[] = {76, 74, 72, 71, 72, 74, 76, 79, 77, 76, 74, 72, 71, 72, 74, 72, 71, 69, 67, 72};
    Track t(2, 10 * bar);
    for (int b = 0; b < 10; ++b) {
        const auto& chord = chords[static_cast<size_t>(b)];
        for (size_t n = 0; n < chord.size(); ++n) {
            const float pan = -0.3f + 0.2f * static_cast<float>(n);
            t.Mix(ElectricPiano(Note(chord[n]), 1.4), b * bar, 0.16f, pan);
            t.Mix(ElectricPiano(Note(chord[n]), 0.6), b * bar + 1.5 * beat, 0.1f, pan);
        }
        t.Mix(Pluck(Note(roots[b]), 1.4, 0.997f, 300u + static_cast<uint32_t>(b)), b * bar, 0.55f);
        t.Mix(Pluck(Note(roots[b] + 7), 1.4, 0.997f, 400u + static_cast<uint32_t>(b)), b * bar + 2 * beat, 0.4f);
        for (int k = 0; k < 8; ++k)
            t.Mix(Hat(0.05, 700u + static_cast<uint32_t>(b * 8 + k)), b * bar + k * beat / 2,
                  k % 2 ? 0.08f : 0.04f, 0.25f);
        if (b >= 1 && b < 9) {
            for (int k = 0; k < 2; ++k) {
                const int note = melody[static_cast<size_t>((b - 1) * 2 + k) % 20];
                t.Mix(Bell(Note(note), 1.2), b * bar + k * 2 * beat, 0.12f, -0.15f);
            }
        }
    }
    t.Normalize(0.7f);
    t.FadeOut(2.5);
    return t;
}

int WriteGameSounds(const std::string& resources)
{
    const std::string sound = resources + "/data/share/sound/";
    const std::string music = resources + "/data/share/music/";
    bool ok = true;
    int serial = 1;
    const struct {
        const char* name;
        Track (*make)();
    } effects[] = {
        {"card_match.ogg", CardMatch}, {"card_fly.ogg", CardFly},   {"card_select.ogg", CardSelect},
        {"btnclick.ogg", ButtonClick}, {"joker_use.ogg", JokerUse}, {"multiplier.ogg", Multiplier},
        {"success_purchase_open.ogg", PurchaseOpen},
    };
    for (const auto& e : effects)
        ok = Save(sound + e.name, e.make(), kEffectQuality, serial++) && ok;
    ok = Save(music + "green_felt.ogg", GreenFelt(), kMusicQuality, serial++) && ok;
    ok = Save(music + "evening_deal.ogg", EveningDeal(), kMusicQuality, serial++) && ok;
    // Later effects take the serial numbers after the music, so that the
    // files above stay byte for byte what they were.
    const struct {
        const char* name;
        Track (*make)();
    } more[] = {
        {"reshuffle_use.ogg", ReshuffleUse}, {"joker_click.ogg", JokerClick}, {"level_strike.ogg", LevelStrike},
        {"level_spare.ogg", LevelSpare},     {"level_other.ogg", LevelOther}, {"bonus.ogg", Bonus},
        {"tutorial_close.ogg", TutorialClose}, {"coin.ogg", Coin},
    };
    for (const auto& e : more)
        ok = Save(sound + e.name, e.make(), kEffectQuality, serial++) && ok;
    return ok ? 0 : 1;
}

// Small streams of every layout the decoder accepts, as starting points
// for the fuzzer.
int WriteSeeds(const std::string& folder)
{
    Track mono(1, 0.05);
    mono.Mix(Bell(Note(81), 0.05), 0.0, 0.8f);
    Track stereo(2, 0.05);
    stereo.Mix(Pluck(Note(69), 0.05, 0.99f, 5), 0.0, 0.8f, -0.5f);
    Track other(1, 0.03);
    other.Mix(Click(1200.0, 800.0, 0.03, 9), 0.0, 0.8f);
    const std::string a = EncodeVorbis(mono.Samples(), 1, kRate, 0.0f, 1);
    const std::string b = EncodeVorbis(stereo.Samples(), 2, kRate, 0.0f, 2);
    const std::string c = EncodeVorbis(other.Samples(), 1, kRate, 0.0f, 3);
    bool ok = !a.empty() && !b.empty() && !c.empty();
    ok = ok && WriteFile(folder + "/mono.ogg", a);
    ok = ok && WriteFile(folder + "/stereo.ogg", b);
    ok = ok && WriteFile(folder + "/chained.ogg", a + c); // two parts, one after the other
    std::printf("seeds: %zu, %zu and %zu bytes\n", a.size(), b.size(), a.size() + c.size());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0)
        return WriteSeeds(argv[2]);
    if (argc == 2 && argv[1][0] != '-')
        return WriteGameSounds(argv[1]);
    std::fprintf(stderr, "usage: sound-gen <Resources folder>\n       sound-gen --seeds <folder>\n");
    return 2;
}
