/*
 * Turns compact text notation for melodies, chords and chord progressions into note and chord
 * values. Pitch letters and accidentals are decoded in one place, parsePitch, which both the
 * melody and the chord parser call, and progressions are built from parsed chords. The functions
 * share no state between calls, and text they reject ends in an exception rather than a partial
 * result.
 */
#include "Score.h"

#include <sstream>
#include <stdexcept>

namespace assetgen {

int parsePitch(const std::string& name) {
    // Semitones above C, indexed by letter from A, so A is 9 and C is 0.
    static constexpr int naturals[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("not a pitch: " + name);
    int pitchClass = naturals[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        // The result may leave 0..11: "Cb4" gives -1 and so key 59, "B#4" gives 12 and so key 72.
        pitchClass += name[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one octave digit must remain. The length test comes first, so "C#" is rejected
    // before a character past its end is examined.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        throw std::invalid_argument("not a pitch: " + name);
    // "Bb3" gives 12 * 4 + 10 = 58.
    return 12 * (name[i] - '0' + 1) + pitchClass;
}

std::vector<LineNote> parseLine(const std::string& line) {
    std::vector<LineNote> notes;
    std::istringstream words(line);
    std::string word;
    // Time is counted in whole eighths, so the bar check is exact; beats are derived only when a
    // note is stored.
    int eighths = 0, barStart = 0, bar = 1;
    auto closeBar = [&]() {
        if (eighths - barStart != 8)
            throw std::invalid_argument("bar " + std::to_string(bar) + " of \"" + line + "\" has " +
                                        std::to_string(eighths - barStart) + " eighths");
        barStart = eighths;
        ++bar;
    };
    while (words >> word) {
        if (word == "|") {
            closeBar();
            continue;
        }
        int length = 1;
        const size_t colon = word.find(':');
        if (colon != std::string::npos) {
            length = std::stoi(word.substr(colon + 1));
            word = word.substr(0, colon);
        }
        if (length <= 0)
            throw std::invalid_argument("bad length in \"" + line + "\"");
        // "G5:3" after two eighths becomes beat 1.0 with length 1.5. Rests are stored too, with
        // key -1.
        notes.push_back({eighths * 0.5, length * 0.5, word == "r" ? -1 : parsePitch(word)});
        eighths += length;
    }
    // The last bar has no "|" after it, so it is checked here. An empty line or a trailing "|"
    // therefore throws for a bar of 0 eighths.
    closeBar();
    return notes;
}

std::vector<int> Chord::pitchClasses() const {
    std::vector<int> classes;
    // D7 has root 2 and yields 2, 6, 9, 0: the seventh wraps round from 12.
    for (int interval : intervals)
        classes.push_back((root + interval) % 12);
    return classes;
}

Chord parseChord(const std::string& name) {
    // Any octave would do: "4" only completes the name for parsePitch, and the remainder drops it
    // again. An empty name becomes "4" and is rejected there.
    const int root = parsePitch(name.substr(0, name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1) + "4") % 12;
    const std::string quality = name.substr(name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1);
    if (quality.empty())
        return {root, {0, 4, 7}};
    if (quality == "m")
        return {root, {0, 3, 7}};
    if (quality == "7")
        return {root, {0, 4, 7, 10}};
    if (quality == "m7")
        return {root, {0, 3, 7, 10}};
    throw std::invalid_argument("not a chord: " + name);
}

std::vector<std::vector<Chord>> parseProgression(const std::string& text) {
    std::vector<std::vector<Chord>> bars;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const size_t comma = word.find(',');
        if (comma == std::string::npos) {
            const Chord chord = parseChord(word);
            bars.push_back({chord, chord, chord, chord});
        } else {
            // Only the first comma splits the word; a second one ends up in the second chord's
            // quality and makes parseChord throw.
            const Chord first = parseChord(word.substr(0, comma)), second = parseChord(word.substr(comma + 1));
            bars.push_back({first, first, second, second});
        }
    }
    return bars;
}

} // namespace assetgen
