#pragma once

#include <cstddef>

#include "ScreenBatch.h"

namespace Brisvane {

// One player's race as their corner of the display shows it.
struct RacerReadout {
    int player = 0;       // 0 to 3
    int racers = 1;       // how many race
    int place = 1;        // live place, 1 = leading; the finishing place once finished
    bool finished = false;
    float seconds = 0.0f; // the race clock now, or the player's finishing time once finished
    bool showKeys = true; // whether to name the player's keys (until their first push)
};

// "m:ss.cc": minutes, seconds and hundredths, rounded to the hundredth.
// Negative times show as 0:00.00.
void formatRaceTime(char* out, size_t size, float seconds);
// "2nd / 4": the place with its English suffix, of how many race.
void formatPlace(char* out, size_t size, int place, int racers);
// "st", "nd", "rd" or "th" for a place (11th to 13th included).
const char* ordinalSuffix(int place);
// How the display names a player's driving keys: spaced out ("W A S D"),
// run together where a view is narrow ("WASD"), or not at all.
enum class KeyHint { Spaced, Compact, None };
// The driving keys of player `player` in the order forward, left, back,
// right (arrows for player 2) in that style.
const char* keyHint(int player, KeyHint style);
// The texts of one readout, each written into its buffer.
struct ReadoutTexts {
    char name[12];  // "P1"
    char keys[24];  // " · W A S D" (" WASD" compact), or empty once the player has pushed
    char place[24]; // "2nd / 4"
    char clock[40]; // "1:21.23", or "FINISH 1:21.23" once finished
};
ReadoutTexts readoutTexts(const RacerReadout& readout, KeyHint style);

// What one view's readout says and where it goes, inside the view's window
// rectangle and clear of its middle, where the camera keeps the player's
// sheep: the player's marker, name and place in the top-left corner, the clock in the
// top-right corner, all at one atlas size (lines about a sixteenth of the
// view high, never smaller than the atlas's smallest size), in the view's top
// two fifths. Where the view is too small, the size goes down first, then the
// keys are run together, then left out, then the place follows the name on
// one line.
struct ReadoutLayout {
    ReadoutTexts texts;
    int sizeIndex = 0;
    ScreenRect leftPanel, rightPanel; // the panels' backgrounds
    ScreenRect marker;                // the square the player's wool marker is centred in
    int nameX = 0, keysX = 0, firstLineY = 0, placeX = 0, secondLineY = 0, clockX = 0;
};
// `view` is the view's window rectangle (pixels, y from the bottom) in a
// window `windowHeight` pixels high.
ReadoutLayout layoutReadout(const ViewportRect& view, int windowHeight, const RacerReadout& readout);

// A player's marker, as the readouts and the course map show them: a disc of
// their wool colour with a light rim (which sets off dark wool from dark
// ground), centred on (x, y): the atlas's disc at size `sizeIndex` inside the
// one a size larger.
void addWoolMarker(ScreenBatch& batch, float x, float y, int sizeIndex, int player);

// The heads-up display drawn over the composed window at the window's own
// resolution: every player's readout in their view and the seams between
// the views; the course map adds to the same batch.
class RaceDisplay {
public:
    RaceDisplay() = default;
    RaceDisplay(const RaceDisplay&) = delete;
    RaceDisplay& operator=(const RaceDisplay&) = delete;

    // Starts a frame's display for a window of width x height pixels.
    void begin(int windowWidth, int windowHeight);
    // The lines between the views of `playerCount` players.
    void addSeams(int playerCount);
    // One player's readout in their view's window rectangle `view`.
    void addReadout(const ViewportRect& view, const RacerReadout& readout);
    // Draws the frame's display onto the window.
    void draw();
    // The batch the display collects into, for the course map.
    ScreenBatch& batch() { return screen; }

private:
    ScreenBatch screen;
    int windowWidth = 0, windowHeight = 0;
};

} // namespace Brisvane
