// The race music: a cheerful barn-dance tune in G major at 150 beats per
// minute, about 100 seconds, written here as notes and chords and rendered
// with FluidSynth and the General MIDI sound font.
//
// Form (bars of 4/4): intro 4, tune A 16 (fiddle), tune B 16 (fiddle with
// banjo), a tiptoeing break 8 (xylophone and pizzicato), tune A again 16
// (accordion with the fiddle a third below), and a 4-bar ending that finishes
// on "shave and a haircut".
#include "AssetWriters.h"
#include "Generators.h"
#include "Score.h"
#include "Procedural.h"
#include "SynthRenderer.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace assetgen {

namespace {

const char* const kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const double kBeatsPerMinute = 150.0;

// MIDI channels and their General MIDI instruments.
enum Channel { kFiddle = 0, kBass = 1, kGuitar = 2, kBanjo = 3, kAccordion = 4, kXylophone = 5, kPizzicato = 6, kDrums = 9 };

const std::vector<ChannelSetup> kChannels = {
    // channel, program, volume, pan, reverb send
    {kFiddle, 110, 112, 70, 40},    {kBass, 32, 112, 64, 15},      {kGuitar, 25, 84, 92, 30},
    {kBanjo, 105, 96, 38, 30},      {kAccordion, 21, 112, 56, 40}, {kXylophone, 13, 115, 60, 45},
    {kPizzicato, 45, 110, 70, 35},  {kDrums, 0, 100, 64, 25},
};

// General MIDI drum keys.
enum Drum { kKick = 36, kSnare = 38, kClap = 39, kClosedHat = 42, kOpenHat = 46, kLowTom = 45, kMidTom = 47,
            kHighTom = 50, kCrash = 49, kRide = 51, kTambourine = 54, kWoodBlock = 76 };

// Bar numbers (0-based) where each part starts.
const int kIntro = 0, kTuneA = 4, kTuneB = 20, kBreak = 36, kTuneAAgain = 44, kEnding = 60, kBars = 64;

// Tune A: sixteen bars of fiddle melody, and its chords.
const char* const kMelodyA =
    "D5 G5 G5 A5 B5:2 G5:2 | B5 A5 B5 G5 D5:2 B4:2 | E5 G5 G5 A5 C6:2 E6 D6 | B5:2 G5:2 D5:3 D5 | "
    "G5 G5 B5 A5 D6:2 B5:2 | E6:2 D6 B5 G5:2 E5:2 | A5 B5 C6 A5 F#5 G5 A5 F#5 | F#5:2 A5:2 D6:3 D5 | "
    "D5 G5 G5 A5 B5:2 G5:2 | B5 A5 B5 G5 D5:2 B4:2 | E5 G5 G5 A5 C6:2 E6:2 | D6:2 B5 G5 D6:2 B5 G5 | "
    "E6 D6 C6 D6 E6 C6 G5 E5 | D5 G5 B5 D6 B5:2 G5:2 | A5 G5 F#5 E5 D5 E5 F#5 A5 | G5:6 r:2";
const char* const kChordsA = "G G C G G Em7 Am,D D G G C G C G D G";

// Tune B: bouncier, starting on the subdominant.
const char* const kMelodyB =
    "E5 E5 r E5 G5 E5 C5:2 | E5 D5 C5 D5 E5:2 C5:2 | D5 D5 r D5 G5 D5 B4:2 | B4 A4 G4 A4 B4:2 G4:2 | "
    "F#4 A4 D5 F#5 A5:2 F#5:2 | F#5 E5 D5 E5 F#5:2 A5:2 | G5:2 D5:2 B4:2 D5:2 | G5:4 r:2 D5 D5 | "
    "E5 E5 r E5 G5 E5 C6:2 | C6 B5 G5 F5 E5:2 C5:2 | D5 D5 r D5 G5 D5 B5:2 | G5 F#5 E5 D5 B4:2 E5:2 | "
    "C5 E5 A5 C6 E6 C6 A5 G5 | F#5 A5 D6 A5 F#5 E5 D5 F#5 | G5:2 B5:2 D6:2 B5:2 | G5:4 r:4";
const char* const kChordsB = "C C G G D D G G C C G Em Am D G G";

const char* const kChordsIntro = "G G C D7";
const char* const kIntroPickup = "r:8 | r:8 | r:8 | r:4 F#4 G4 A4 C5";

// The ending: an arpeggio run, then "shave and a haircut" with the band
// stopping to play only the last two notes with the melody.
const char* const kEndingMelody = "G5 B5 D6 B5 G5 B5 D6 B5 | E6 C6 G5 E5 F#5 A5 D6 C6 | G5:2 D5 D5 E5:2 D5:2 | r:2 F#5:2 G5:2 r:2";
const char* const kChordsEnding = "G C,D"; // the band's two bars before the stop-time

const int kScaleOfG[7] = {7, 9, 11, 0, 2, 4, 6};

double barBeat(int bar) { return bar * 4.0; }

// The first `count` bars of a written line.
std::string firstBars(const std::string& line, int count) {
    size_t end = 0;
    for (int bar = 0; bar < count; ++bar)
        end = line.find('|', end + 1);
    return line.substr(0, end);
}

// A little deterministic variation in loudness, so repeated notes do not sound mechanical.
int humanise(int velocity, double beat, int channel, int spread) {
    const uint32_t h = hashLattice(static_cast<int32_t>(beat * 8.0), channel, velocity, 909);
    return std::max(1, std::min(127, velocity + static_cast<int>(h % (2u * spread + 1)) - spread));
}

// Adds a written line from `bar` on; `gate` is the sounding part of each note's length.
void addLine(Score& score, int channel, int bar, const std::string& line, int velocity, int transpose = 0, double gate = 0.92) {
    for (const LineNote& note : parseLine(line)) {
        if (note.key < 0)
            continue;
        const double beat = barBeat(bar) + note.beat;
        // Notes on the beat are leaned on a little.
        const int accent = note.beat == static_cast<int>(note.beat) ? 8 : 0;
        score.add(beat, note.length * gate, channel, note.key + transpose, humanise(velocity + accent, beat, channel, 5));
    }
}

// The same line a diatonic third lower in G major: a second voice in harmony.
void addThirdBelow(Score& score, int channel, int bar, const std::string& line, int velocity) {
    for (const LineNote& note : parseLine(line)) {
        if (note.key < 0)
            continue;
        int below = note.key - 3;
        const int* degree = std::find(kScaleOfG, kScaleOfG + 7, note.key % 12);
        if (degree != kScaleOfG + 7) {
            const int target = kScaleOfG[(degree - kScaleOfG + 5) % 7];
            below = note.key - ((note.key % 12 - target + 12) % 12);
        }
        const double beat = barBeat(bar) + note.beat;
        score.add(beat, note.length * 0.9, channel, below, humanise(velocity, beat, channel, 4));
    }
}

// The lowest key of pitch class `pitchClass` at or above `low`.
int keyAtOrAbove(int pitchClass, int low) { return low + ((pitchClass - low % 12) + 12) % 12; }

// Oom-pah bass: root on beat 1, fifth on beat 3 (or the new root when the
// chord changes there), and a walking note on beat 4 leading into a new chord.
void addBass(Score& score, int channel, int bar, const std::vector<std::vector<Chord>>& chords, int velocity,
             bool walk = true) {
    for (size_t b = 0; b < chords.size(); ++b) {
        const std::vector<Chord>& beats = chords[b];
        const double start = barBeat(bar + static_cast<int>(b));
        const int root = keyAtOrAbove(beats[0].root, 40); // E2 upwards
        score.add(start, 0.9, channel, root, humanise(velocity + 6, start, channel, 4));
        const int third = beats[2].root == beats[0].root ? keyAtOrAbove((beats[0].root + 7) % 12, 38)
                                                         : keyAtOrAbove(beats[2].root, 40);
        score.add(start + 2.0, 0.9, channel, third, humanise(velocity, start + 2.0, channel, 4));
        if (walk && b + 1 < chords.size() && chords[b + 1][0].root != beats[2].root) {
            const int next = keyAtOrAbove(chords[b + 1][0].root, 40);
            const bool wholeStepInScale = std::find(kScaleOfG, kScaleOfG + 7, (next + 10) % 12) != kScaleOfG + 7;
            score.add(start + 3.0, 0.9, channel, next - (wholeStepInScale ? 2 : 1), humanise(velocity - 6, start + 3.0, channel, 4));
        }
    }
}

// Guitar "chick" on beats 2 and 4: the chord strummed quickly, short and light.
void addOffbeatStrums(Score& score, int channel, int bar, const std::vector<std::vector<Chord>>& chords, int velocity) {
    for (size_t b = 0; b < chords.size(); ++b) {
        for (int beatInBar : {1, 3}) {
            const Chord& chord = chords[b][beatInBar];
            std::vector<int> keys;
            for (int pitchClass : chord.pitchClasses())
                keys.push_back(keyAtOrAbove(pitchClass, 55)); // G3 upwards
            keys.push_back(keyAtOrAbove(chord.root, 55) + 12);
            std::sort(keys.begin(), keys.end());
            const double beat = barBeat(bar + static_cast<int>(b)) + beatInBar;
            for (size_t k = 0; k < keys.size(); ++k)
                score.add(beat + 0.02 * k, 0.35, channel, keys[k], humanise(velocity, beat + k, channel, 6));
        }
    }
}

// Banjo forward rolls: eighth notes through the chord tones, ringing on.
void addBanjoRolls(Score& score, int channel, int bar, const std::vector<std::vector<Chord>>& chords, int velocity) {
    static const int kRoll[8] = {0, 1, 2, 3, 1, 2, 3, 1};
    for (size_t b = 0; b < chords.size(); ++b) {
        for (int eighth = 0; eighth < 8; ++eighth) {
            const Chord& chord = chords[b][eighth / 2];
            const std::vector<int> classes = chord.pitchClasses();
            const int root = keyAtOrAbove(chord.root, 62); // D4 upwards
            const int tones[4] = {root, keyAtOrAbove(classes[1], root), keyAtOrAbove(classes[2], root), root + 12};
            const double beat = barBeat(bar + static_cast<int>(b)) + eighth * 0.5;
            score.add(beat, 0.7, channel, tones[kRoll[eighth]], humanise(velocity + (eighth % 2 ? 0 : 6), beat, channel, 6));
        }
    }
}

enum class Groove { Light, Driving, Full };

// One bar of drums. Light: kick, rim-side snare and hats. Driving adds the
// tambourine; Full rides the cymbal and opens the hat on the "and" of 4.
void addDrumBar(Score& score, int bar, Groove groove, bool crash) {
    const double start = barBeat(bar);
    auto hit = [&](double beat, int key, int velocity) {
        score.add(start + beat, 0.25, kDrums, key, humanise(velocity, start + beat, key, 6));
    };
    if (crash)
        hit(0.0, kCrash, 100);
    for (double beat : {0.0, 2.0})
        hit(beat, kKick, 108);
    hit(2.5, kKick, 70);
    for (double beat : {1.0, 3.0})
        hit(beat, kSnare, groove == Groove::Light ? 80 : 96);
    for (int eighth = 0; eighth < 8; ++eighth) {
        const double beat = eighth * 0.5;
        if (groove == Groove::Full)
            hit(beat, eighth == 7 ? kOpenHat : kRide, eighth % 2 ? 62 : 80);
        else
            hit(beat, kClosedHat, eighth % 2 ? 58 : 76);
        if (groove != Groove::Light && eighth % 2 == 1)
            hit(beat, kTambourine, 64);
    }
}

// A one-bar fill into the next part: snare, then toms rolling down.
void addDrumFill(Score& score, int bar) {
    const double start = barBeat(bar);
    score.add(start, 0.25, kDrums, kKick, 108);
    score.add(start + 1.0, 0.25, kDrums, kSnare, 90);
    const int toms[8] = {kSnare, kSnare, kHighTom, kHighTom, kMidTom, kMidTom, kLowTom, kLowTom};
    for (int sixteenth = 0; sixteenth < 8; ++sixteenth) {
        const double beat = 2.0 + sixteenth * 0.25;
        score.add(start + beat, 0.2, kDrums, toms[sixteenth], humanise(72 + sixteenth * 5, start + beat, kDrums, 4));
    }
}

void addDrums(Score& score, int firstBar, int bars, Groove groove, bool fillAtEnd) {
    for (int b = 0; b < bars; ++b) {
        if (fillAtEnd && b == bars - 1)
            addDrumFill(score, firstBar + b);
        else
            addDrumBar(score, firstBar + b, groove, b == 0 || b == 8);
    }
}

// The full band under a part: bass, guitar and drums, and the banjo if asked.
void addBand(Score& score, int bar, const char* chordText, Groove groove, bool banjo, bool fillAtEnd) {
    const auto chords = parseProgression(chordText);
    addBass(score, kBass, bar, chords, 96);
    addOffbeatStrums(score, kGuitar, bar, chords, 72);
    if (banjo)
        addBanjoRolls(score, kBanjo, bar, chords, 68);
    addDrums(score, bar, static_cast<int>(chords.size()), groove, fillAtEnd);
}

// The break: xylophone on the first half of tune A over pizzicato bass and a
// woodblock, the drums joining with a fill in the last bar.
void addBreak(Score& score) {
    addLine(score, kXylophone, kBreak, firstBars(kMelodyA, 8), 108, 0, 0.6);
    const auto chordsA = parseProgression(kChordsA);
    const std::vector<std::vector<Chord>> chords(chordsA.begin(), chordsA.begin() + 8);
    addBass(score, kPizzicato, kBreak, chords, 100, false);
    for (int b = 0; b < 7; ++b) {
        const double start = barBeat(kBreak + b);
        for (double beat : {1.0, 3.0})
            score.add(start + beat, 0.2, kDrums, kWoodBlock, humanise(84, start + beat, kDrums, 5));
        score.add(start, 0.25, kDrums, kKick, 80);
        if (b >= 4)
            for (double beat : {1.0, 3.0})
                score.add(start + beat, 0.2, kDrums, kClap, humanise(70, start + beat, kDrums, 5));
    }
    addDrumFill(score, kBreak + 7);
}

// The ending: two bars of band, then stop-time hits with the last notes.
void addEnding(Score& score) {
    addLine(score, kFiddle, kEnding, kEndingMelody, 100);
    addLine(score, kAccordion, kEnding, kEndingMelody, 84, -12);
    const auto runningBars = parseProgression(kChordsEnding);
    addBass(score, kBass, kEnding, runningBars, 96);
    addOffbeatStrums(score, kGuitar, kEnding, runningBars, 72);
    addBanjoRolls(score, kBanjo, kEnding, runningBars, 62);
    addDrumBar(score, kEnding, Groove::Full, true);
    addDrumBar(score, kEnding + 1, Groove::Full, false);
    // Stop-time: the band hits beat 1 of "shave", then "two bits" on beats 2 and 3 of the last bar.
    const double hits[3] = {barBeat(kEnding + 2), barBeat(kEnding + 3) + 1.0, barBeat(kEnding + 3) + 2.0};
    const int bassKeys[3] = {43, 50, 43};                 // G2, D3, G2
    const std::vector<int> chordKeys[3] = {{55, 59, 62, 67}, {54, 57, 62, 66}, {55, 59, 62, 67}};
    for (int i = 0; i < 3; ++i) {
        const bool last = i == 2;
        score.add(hits[i], last ? 2.5 : 0.5, kBass, bassKeys[i], 110);
        for (size_t k = 0; k < chordKeys[i].size(); ++k)
            score.add(hits[i] + 0.015 * k, last ? 2.5 : 0.4, kGuitar, chordKeys[i][k], 88);
        score.add(hits[i], 0.25, kDrums, kKick, 112);
        score.add(hits[i], 0.25, kDrums, last ? kCrash : kSnare, last ? 110 : 100);
    }
}

Score composeRaceTune() {
    Score score;
    // Intro: the band sets the groove, the fiddle picks up into tune A.
    addBand(score, kIntro, kChordsIntro, Groove::Light, false, false);
    addLine(score, kFiddle, kIntro, kIntroPickup, 96);

    addBand(score, kTuneA, kChordsA, Groove::Light, false, true);
    addLine(score, kFiddle, kTuneA, kMelodyA, 100);

    addBand(score, kTuneB, kChordsB, Groove::Driving, true, true);
    addLine(score, kFiddle, kTuneB, kMelodyB, 100);

    addBreak(score);

    addBand(score, kTuneAAgain, kChordsA, Groove::Full, true, true);
    addLine(score, kAccordion, kTuneAAgain, kMelodyA, 100);
    addThirdBelow(score, kFiddle, kTuneAAgain, kMelodyA, 74);

    addEnding(score);
    return score;
}

} // namespace

void generateMusic(const std::string& resourcesDir) {
    static_assert(kEnding + 4 == kBars, "the ending closes the piece");
    const StereoAudio audio = renderScore(composeRaceTune(), kChannels, kBeatsPerMinute, 1.5, kSoundFont);
    // Peaks at about -1 dBFS: loud, with headroom so nothing clips.
    writeFile(resourcesDir + "/sounds/tundel_sheep_version.wav", encodeWav(audio, 0.89f));
}

} // namespace assetgen
