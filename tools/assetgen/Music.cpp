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

constexpr const char* soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double beatsPerMinute = 150.0;

// MIDI channels and their General MIDI instruments.
namespace Channel {
constexpr int fiddle = 0, bass = 1, guitar = 2, banjo = 3, accordion = 4, xylophone = 5, pizzicato = 6, drums = 9;
} // namespace Channel

const std::vector<ChannelSetup> channelSetups = {
    // channel, program, volume, pan, reverb send
    {Channel::fiddle, 110, 112, 70, 40},   {Channel::bass, 32, 112, 64, 15},
    {Channel::guitar, 25, 84, 92, 30},     {Channel::banjo, 105, 96, 38, 30},
    {Channel::accordion, 21, 112, 56, 40}, {Channel::xylophone, 13, 115, 60, 45},
    {Channel::pizzicato, 45, 110, 70, 35}, {Channel::drums, 0, 100, 64, 25},
};

// General MIDI drum keys.
namespace Drum {
constexpr int kick = 36, snare = 38, clap = 39, closedHat = 42, openHat = 46, lowTom = 45, midTom = 47, highTom = 50;
constexpr int crash = 49, ride = 51, tambourine = 54, woodBlock = 76;
} // namespace Drum

// Bar numbers (0-based) where each part starts.
constexpr int introStart = 0, tuneAStart = 4, tuneBStart = 20, breakStart = 36, tuneAAgainStart = 44, endingStart = 60;
constexpr int barCount = 64;

// Tune A: sixteen bars of fiddle melody, and its chords.
constexpr const char* tuneAMelody =
    "D5 G5 G5 A5 B5:2 G5:2 | B5 A5 B5 G5 D5:2 B4:2 | E5 G5 G5 A5 C6:2 E6 D6 | B5:2 G5:2 D5:3 D5 | "
    "G5 G5 B5 A5 D6:2 B5:2 | E6:2 D6 B5 G5:2 E5:2 | A5 B5 C6 A5 F#5 G5 A5 F#5 | F#5:2 A5:2 D6:3 D5 | "
    "D5 G5 G5 A5 B5:2 G5:2 | B5 A5 B5 G5 D5:2 B4:2 | E5 G5 G5 A5 C6:2 E6:2 | D6:2 B5 G5 D6:2 B5 G5 | "
    "E6 D6 C6 D6 E6 C6 G5 E5 | D5 G5 B5 D6 B5:2 G5:2 | A5 G5 F#5 E5 D5 E5 F#5 A5 | G5:6 r:2";
constexpr const char* tuneAChords = "G G C G G Em7 Am,D D G G C G C G D G";

// Tune B: bouncier, starting on the subdominant.
constexpr const char* tuneBMelody =
    "E5 E5 r E5 G5 E5 C5:2 | E5 D5 C5 D5 E5:2 C5:2 | D5 D5 r D5 G5 D5 B4:2 | B4 A4 G4 A4 B4:2 G4:2 | "
    "F#4 A4 D5 F#5 A5:2 F#5:2 | F#5 E5 D5 E5 F#5:2 A5:2 | G5:2 D5:2 B4:2 D5:2 | G5:4 r:2 D5 D5 | "
    "E5 E5 r E5 G5 E5 C6:2 | C6 B5 G5 F5 E5:2 C5:2 | D5 D5 r D5 G5 D5 B5:2 | G5 F#5 E5 D5 B4:2 E5:2 | "
    "C5 E5 A5 C6 E6 C6 A5 G5 | F#5 A5 D6 A5 F#5 E5 D5 F#5 | G5:2 B5:2 D6:2 B5:2 | G5:4 r:4";
constexpr const char* tuneBChords = "C C G G D D G G C C G Em Am D G G";

constexpr const char* introChords = "G G C D7";
constexpr const char* introPickup = "r:8 | r:8 | r:8 | r:4 F#4 G4 A4 C5";

// The ending: an arpeggio run, then "shave and a haircut" with the band
// stopping to play only the last two notes with the melody.
constexpr const char* endingMelody = "G5 B5 D6 B5 G5 B5 D6 B5 | E6 C6 G5 E5 F#5 A5 D6 C6 | G5:2 D5 D5 E5:2 D5:2 | r:2 F#5:2 G5:2 r:2";
constexpr const char* endingChords = "G C,D"; // the band's two bars before the stop-time

constexpr int scaleOfG[7] = {7, 9, 11, 0, 2, 4, 6};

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
        const int* degree = std::find(scaleOfG, scaleOfG + 7, note.key % 12);
        if (degree != scaleOfG + 7) {
            const int target = scaleOfG[(degree - scaleOfG + 5) % 7];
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
            const bool wholeStepInScale = std::find(scaleOfG, scaleOfG + 7, (next + 10) % 12) != scaleOfG + 7;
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
    static constexpr int rollOrder[8] = {0, 1, 2, 3, 1, 2, 3, 1};
    for (size_t b = 0; b < chords.size(); ++b) {
        for (int eighth = 0; eighth < 8; ++eighth) {
            const Chord& chord = chords[b][eighth / 2];
            const std::vector<int> classes = chord.pitchClasses();
            const int root = keyAtOrAbove(chord.root, 62); // D4 upwards
            const int tones[4] = {root, keyAtOrAbove(classes[1], root), keyAtOrAbove(classes[2], root), root + 12};
            const double beat = barBeat(bar + static_cast<int>(b)) + eighth * 0.5;
            score.add(beat, 0.7, channel, tones[rollOrder[eighth]], humanise(velocity + (eighth % 2 ? 0 : 6), beat, channel, 6));
        }
    }
}

enum class Groove { Light, Driving, Full };

// One bar of drums. Light: kick, rim-side snare and hats. Driving adds the
// tambourine; Full rides the cymbal and opens the hat on the "and" of 4.
void addDrumBar(Score& score, int bar, Groove groove, bool crash) {
    const double start = barBeat(bar);
    auto hit = [&](double beat, int key, int velocity) {
        score.add(start + beat, 0.25, Channel::drums, key, humanise(velocity, start + beat, key, 6));
    };
    if (crash)
        hit(0.0, Drum::crash, 100);
    for (double beat : {0.0, 2.0})
        hit(beat, Drum::kick, 108);
    hit(2.5, Drum::kick, 70);
    for (double beat : {1.0, 3.0})
        hit(beat, Drum::snare, groove == Groove::Light ? 80 : 96);
    for (int eighth = 0; eighth < 8; ++eighth) {
        const double beat = eighth * 0.5;
        if (groove == Groove::Full)
            hit(beat, eighth == 7 ? Drum::openHat : Drum::ride, eighth % 2 ? 62 : 80);
        else
            hit(beat, Drum::closedHat, eighth % 2 ? 58 : 76);
        if (groove != Groove::Light && eighth % 2 == 1)
            hit(beat, Drum::tambourine, 64);
    }
}

// A one-bar fill into the next part: snare, then toms rolling down.
void addDrumFill(Score& score, int bar) {
    const double start = barBeat(bar);
    score.add(start, 0.25, Channel::drums, Drum::kick, 108);
    score.add(start + 1.0, 0.25, Channel::drums, Drum::snare, 90);
    const int toms[8] = {Drum::snare,  Drum::snare,  Drum::highTom, Drum::highTom,
                         Drum::midTom, Drum::midTom, Drum::lowTom,  Drum::lowTom};
    for (int sixteenth = 0; sixteenth < 8; ++sixteenth) {
        const double beat = 2.0 + sixteenth * 0.25;
        score.add(start + beat, 0.2, Channel::drums, toms[sixteenth], humanise(72 + sixteenth * 5, start + beat, Channel::drums, 4));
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
    addBass(score, Channel::bass, bar, chords, 96);
    addOffbeatStrums(score, Channel::guitar, bar, chords, 72);
    if (banjo)
        addBanjoRolls(score, Channel::banjo, bar, chords, 68);
    addDrums(score, bar, static_cast<int>(chords.size()), groove, fillAtEnd);
}

// The break: xylophone on the first half of tune A over pizzicato bass and a
// woodblock, the drums joining with a fill in the last bar.
void addBreak(Score& score) {
    addLine(score, Channel::xylophone, breakStart, firstBars(tuneAMelody, 8), 108, 0, 0.6);
    const auto chordsA = parseProgression(tuneAChords);
    const std::vector<std::vector<Chord>> chords(chordsA.begin(), chordsA.begin() + 8);
    addBass(score, Channel::pizzicato, breakStart, chords, 100, false);
    for (int b = 0; b < 7; ++b) {
        const double start = barBeat(breakStart + b);
        for (double beat : {1.0, 3.0})
            score.add(start + beat, 0.2, Channel::drums, Drum::woodBlock, humanise(84, start + beat, Channel::drums, 5));
        score.add(start, 0.25, Channel::drums, Drum::kick, 80);
        if (b >= 4)
            for (double beat : {1.0, 3.0})
                score.add(start + beat, 0.2, Channel::drums, Drum::clap, humanise(70, start + beat, Channel::drums, 5));
    }
    addDrumFill(score, breakStart + 7);
}

// The ending: two bars of band, then stop-time hits with the last notes.
void addEnding(Score& score) {
    addLine(score, Channel::fiddle, endingStart, endingMelody, 100);
    addLine(score, Channel::accordion, endingStart, endingMelody, 84, -12);
    const auto runningBars = parseProgression(endingChords);
    addBass(score, Channel::bass, endingStart, runningBars, 96);
    addOffbeatStrums(score, Channel::guitar, endingStart, runningBars, 72);
    addBanjoRolls(score, Channel::banjo, endingStart, runningBars, 62);
    addDrumBar(score, endingStart, Groove::Full, true);
    addDrumBar(score, endingStart + 1, Groove::Full, false);
    // Stop-time: the band hits beat 1 of "shave", then "two bits" on beats 2 and 3 of the last bar.
    const double hits[3] = {barBeat(endingStart + 2), barBeat(endingStart + 3) + 1.0, barBeat(endingStart + 3) + 2.0};
    const int bassKeys[3] = {43, 50, 43};                 // G2, D3, G2
    const std::vector<int> chordKeys[3] = {{55, 59, 62, 67}, {54, 57, 62, 66}, {55, 59, 62, 67}};
    for (int i = 0; i < 3; ++i) {
        const bool last = i == 2;
        score.add(hits[i], last ? 2.5 : 0.5, Channel::bass, bassKeys[i], 110);
        for (size_t k = 0; k < chordKeys[i].size(); ++k)
            score.add(hits[i] + 0.015 * k, last ? 2.5 : 0.4, Channel::guitar, chordKeys[i][k], 88);
        score.add(hits[i], 0.25, Channel::drums, Drum::kick, 112);
        score.add(hits[i], 0.25, Channel::drums, last ? Drum::crash : Drum::snare, last ? 110 : 100);
    }
}

Score composeRaceTune() {
    Score score;
    // Intro: the band sets the groove, the fiddle picks up into tune A.
    addBand(score, introStart, introChords, Groove::Light, false, false);
    addLine(score, Channel::fiddle, introStart, introPickup, 96);

    addBand(score, tuneAStart, tuneAChords, Groove::Light, false, true);
    addLine(score, Channel::fiddle, tuneAStart, tuneAMelody, 100);

    addBand(score, tuneBStart, tuneBChords, Groove::Driving, true, true);
    addLine(score, Channel::fiddle, tuneBStart, tuneBMelody, 100);

    addBreak(score);

    addBand(score, tuneAAgainStart, tuneAChords, Groove::Full, true, true);
    addLine(score, Channel::accordion, tuneAAgainStart, tuneAMelody, 100);
    addThirdBelow(score, Channel::fiddle, tuneAAgainStart, tuneAMelody, 74);

    addEnding(score);
    return score;
}

} // namespace

void generateMusic(const std::string& resourcesDir) {
    static_assert(endingStart + 4 == barCount, "the ending closes the piece");
    const StereoAudio audio = renderScore(composeRaceTune(), channelSetups, beatsPerMinute, 1.5, soundFont);
    // Peaks at about -1 dBFS: loud, with headroom so nothing clips.
    writeFile(resourcesDir + "/sounds/tundel_sheep_version.wav", encodeWav(audio, 0.89f));
}

} // namespace assetgen
