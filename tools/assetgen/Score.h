#pragma once

#include <string>
#include <vector>

namespace assetgen {

// A piece of music as note events, timed in beats from the start.
struct NoteEvent {
    double beat;
    double length; // beats
    int channel;   // MIDI channel 0..15 (9 is the drum kit)
    int key;       // MIDI key number, 60 = middle C
    int velocity;  // 1..127
};

struct Score {
    std::vector<NoteEvent> notes;
    void add(double beat, double length, int channel, int key, int velocity) {
        notes.push_back({beat, length, channel, key, velocity});
    }
};

// One note of a written line; key < 0 is a rest.
struct LineNote {
    double beat; // from the start of the line
    double length;
    int key;
};

// Parses a note name with octave ("C4" = 60, "F#5", "Bb3") into a MIDI key.
// Throws std::invalid_argument for anything else.
int parsePitch(const std::string& name);

// Parses a line of melody written in eighth notes: words like "D5" (an eighth),
// "G5:3" (three eighths) or "r:2" (a rest), with "|" between bars of 4/4.
// Every bar must add up to exactly eight eighths; a bar that does not throws
// std::invalid_argument naming the bar, which catches slips in the writing.
std::vector<LineNote> parseLine(const std::string& line);

// A chord: its root as a pitch class (0 = C) and its tones as semitones above the root.
struct Chord {
    int root;
    std::vector<int> intervals;
    // Pitch classes of the chord's tones, root first.
    std::vector<int> pitchClasses() const;
};

// Parses "G", "Em", "D7" or "Am7". Throws std::invalid_argument otherwise.
Chord parseChord(const std::string& name);

// Parses a progression of one word per bar; a bar of two chords is written
// "Am,D" (two beats each). Each bar is returned as its four beats' chords.
std::vector<std::vector<Chord>> parseProgression(const std::string& text);

} // namespace assetgen
