// The note and chord notation the race music is written in.
#include "Score.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using assetgen::parseChord;
using assetgen::parseLine;
using assetgen::parsePitch;
using assetgen::parseProgression;

// A key is 12 * (octave + 1) plus the semitones above C: F#5 is 72 + 6 = 78, Bb3 is 48 + 10 = 58.
TEST(Score, PitchNamesGiveMidiKeys) {
    const struct {
        const char* name;
        int key;
    } cases[] = {{"C4", 60}, {"A4", 69}, {"F#5", 78}, {"Bb3", 58}, {"E2", 40}, {"C0", 12}, {"B8", 119}};
    for (const auto& c : cases)
        EXPECT_EQ(parsePitch(c.name), c.key) << c.name;
}

TEST(Score, MalformedPitchNamesAreRejected) {
    for (const char* name : {"", "H4", "C", "C#", "C9", "c4", "C#4x", "Cx4"})
        EXPECT_THROW(parsePitch(name), std::invalid_argument) << '"' << name << '"';
}

TEST(Score, LineTimesNotesInEighthsAndSkipsNothing) {
    // The number after the colon counts eighths, one if left out, while beats are quarters. The
    // first bar holds 1 + 2 + 1 + 4 = 8 eighths, so A5 starts at 0.5 + 1 + 0.5 = 2 beats and C6 at
    // 4.
    const auto notes = parseLine("D5 G5:2 r A5:4 | C6:8");
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_DOUBLE_EQ(notes[0].beat, 0.0);
    EXPECT_DOUBLE_EQ(notes[0].length, 0.5);
    EXPECT_DOUBLE_EQ(notes[1].beat, 0.5);
    EXPECT_DOUBLE_EQ(notes[1].length, 1.0);
    EXPECT_EQ(notes[2].key, -1); // the rest keeps its place in time
    EXPECT_DOUBLE_EQ(notes[3].beat, 2.0);
    EXPECT_EQ(notes[4].key, 84);
    EXPECT_DOUBLE_EQ(notes[4].beat, 4.0);
    EXPECT_DOUBLE_EQ(notes[4].length, 4.0);
}

TEST(Score, BarsThatDoNotAddUpAreRejected) {
    // A bar must hold exactly 8 eighths. The last two lines fail differently: a closing bar line
    // leaves nothing after it, and a note of length 0 is refused although its bar adds up to 8.
    for (const char* line : {"C5:7", "C5:9", "C5:8 | C5:7", "C5:4 C5:4 |", "C5:0 C5:8"})
        EXPECT_THROW(parseLine(line), std::invalid_argument) << line;
}

// Tones count semitones from C = 0, listed from the root up and wrapped at 12: F#m7 is 6, 9, 13,
// 16, giving 6, 9, 1, 4.
TEST(Score, ChordsSpellTheirTones) {
    EXPECT_EQ(parseChord("G").pitchClasses(), (std::vector<int>{7, 11, 2}));
    EXPECT_EQ(parseChord("Em").pitchClasses(), (std::vector<int>{4, 7, 11}));
    EXPECT_EQ(parseChord("D7").pitchClasses(), (std::vector<int>{2, 6, 9, 0}));
    EXPECT_EQ(parseChord("F#m7").pitchClasses(), (std::vector<int>{6, 9, 1, 4}));
    EXPECT_THROW(parseChord("Gsus"), std::invalid_argument);
}

TEST(Score, ProgressionSplitsTwoChordBarsInHalves) {
    // A space separates bars and a comma splits one: Am (root 9) takes beats 0 and 1, D (root 2)
    // beats 2 and 3.
    const auto bars = parseProgression("G Am,D");
    ASSERT_EQ(bars.size(), 2u);
    for (int beat = 0; beat < 4; ++beat)
        EXPECT_EQ(bars[0][beat].root, 7);
    EXPECT_EQ(bars[1][0].root, 9);
    EXPECT_EQ(bars[1][1].root, 9);
    EXPECT_EQ(bars[1][2].root, 2);
    EXPECT_EQ(bars[1][3].root, 2);
}

} // namespace
