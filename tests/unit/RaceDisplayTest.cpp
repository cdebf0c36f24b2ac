// The race's display without a window: what each readout says, where it goes
// in every view at the window sizes players use, the seams between views,
// where the course map and its dots go, and the glyph atlas's layout against
// the atlas the generator wrote.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BmpImage.h"
#include "CameraManager.h"
#include "CourseLayout.h"
#include "CourseMap.h"
#include "GlyphAtlasLayout.h"
#include "RaceDisplay.h"

using namespace Brisvane;
namespace Atlas = Brisvane::GlyphAtlasLayout;

namespace {

// Returns a std::string so that the checks compare characters, not the address of a buffer that is
// gone by then.
std::string raceTime(float seconds) {
    char text[32];
    formatRaceTime(text, sizeof text, seconds);
    return text;
}

// Edges may coincide: a rectangle counts as inside itself.
bool inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Rectangles that only share an edge do not overlap: one ending at x = 10 and one starting there
// give 10 < 10, which is false.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

// Rounding has to carry into the minutes: 59.999 rounds to 60.00 seconds and must read 1:00.00,
// not 0:60.00. Cutting off instead of rounding would turn 0.29, held as slightly less in a float,
// into 0:00.28.
TEST(RaceTime, MinutesSecondsAndHundredthsRoundedAsTheConsoleLineReads) {
    // Minutes run on past the hour, so 3600 seconds read 60:00.00. A negative time and NaN read as
    // zero, and a huge one stops at 9999:59.99, which bounds the length of the text.
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {0.0f, "0:00.00"},       {0.29f, "0:00.29"},  // 0.28999999 in a float
        {9.994f, "0:09.99"},     {9.996f, "0:10.00"}, {42.5f, "0:42.50"},
        {59.999f, "1:00.00"},    {60.0f, "1:00.00"},  {81.2345f, "1:21.23"},
        {3600.0f, "60:00.00"},   {-3.0f, "0:00.00"},  {std::numeric_limits<float>::quiet_NaN(), "0:00.00"},
        {1e9f, "9999:59.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raceTime(c.seconds), c.shown) << c.seconds;
}

// 11, 12 and 13 take "th" in spite of their last digit, and so does 111, so the last two digits
// decide. 21, 22 and 101 go by the last digit again.
TEST(RaceTime, PlacesReadAsOrdinals) {
    const struct {
        int place;
        const char* suffix;
    } cases[] = {{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {11, "th"}, {12, "th"},
                 {13, "th"}, {21, "st"}, {22, "nd"}, {101, "st"}, {111, "th"}};
    for (const auto& c : cases)
        EXPECT_STREQ(ordinalSuffix(c.place), c.suffix) << c.place;
    char text[24];
    formatPlace(text, sizeof text, 2, 4);
    EXPECT_STREQ(text, "2nd / 4");
}

TEST(Readout, NamesThePlayerTheirKeysUntilTheyPushTheirPlaceAndTheClock) {
    RacerReadout readout;
    // Players count from 0 and are shown from 1, so 2 reads P3.
    readout.player = 2;
    readout.racers = 4;
    readout.place = 3;
    readout.seconds = 75.5f;
    ReadoutTexts texts = readoutTexts(readout, KeyHint::Spaced);
    EXPECT_STREQ(texts.name, "P3");
    // The hint brings its own leading space and dot, so it can be drawn straight after the name.
    EXPECT_EQ(std::string(texts.keys), std::string(" ") + Atlas::middleDot + " NUM 8 4 5 6");
    EXPECT_STREQ(texts.place, "3rd / 4");
    EXPECT_STREQ(texts.clock, "1:15.50");

    EXPECT_STREQ(readoutTexts(readout, KeyHint::Compact).keys, " KP8456");
    EXPECT_STREQ(readoutTexts(readout, KeyHint::None).keys, "");
    // Turned off, the hint is empty even in the style that gave the full text above; left alone,
    // showKeys is on.
    readout.showKeys = false;
    EXPECT_STREQ(readoutTexts(readout, KeyHint::Spaced).keys, "");

    // Finishing changes only the clock's text. The place still comes from the readout, here set to
    // 1, and the time stays 75.5 s.
    readout.finished = true;
    readout.place = 1;
    texts = readoutTexts(readout, KeyHint::Spaced);
    EXPECT_STREQ(texts.clock, "FINISH 1:15.50");
    EXPECT_STREQ(texts.place, "1st / 4");
}

TEST(Readout, EveryPlayersKeysHaveGlyphs) {
    for (int player = 0; player < 4; ++player)
        for (KeyHint style : {KeyHint::Spaced, KeyHint::Compact}) {
            const std::string keys = keyHint(player, style);
            EXPECT_FALSE(keys.empty()) << player;
            // glyphOf gives -1 for a character without a glyph, so each character of the hint
            // needs an index of 0 or more.
            for (char c : keys)
                EXPECT_GE(Atlas::glyphOf(c), 0) << "player " << player << " key text " << keys;
        }
}

// Every view of every player count at the window sizes players use, from a
// small window to full HD: both panels lie inside the view, apart, in its top
// part (the camera keeps the sheep in the middle), with glyphs of at least 12
// pixels that grow with the view.
TEST(ReadoutLayout, SitsInTheTopCornersOfEveryViewAtEverySize) {
    const struct {
        int players, width, height;
    } windows[] = {{1, 320, 240}, {1, 1024, 768}, {1, 1920, 1080}, {2, 320, 240}, {2, 1024, 768},
                   {2, 1920, 1080}, {3, 1024, 768}, {4, 320, 240}, {4, 640, 480}, {4, 1024, 768}, {4, 1920, 1080}};
    for (const auto& w : windows) {
        for (int player = 0; player < w.players; ++player) {
            const ViewportRect view = viewportFor(viewRectFor(w.players, player), w.width, w.height);
            // Screen rectangles count y downwards from the window's top, so a panel's lowest edge
            // is y + height.
            const ScreenRect screenView = onScreen(view, w.height);
            for (bool showKeys : {true, false}) {
                RacerReadout readout;
                readout.player = player;
                readout.racers = w.players;
                // Everybody is shown in last place, the highest number their race can give.
                readout.place = w.players;
                // The keys show until the first push, early in the race; a
                // long race's clock is widest.
                readout.seconds = showKeys ? 5.0f : 1234.56f;
                readout.showKeys = showKeys;
                // Works out positions and texts without drawing, which is why no window is needed
                // here.
                const ReadoutLayout layout = layoutReadout(view, w.height, readout);
                SCOPED_TRACE(std::to_string(w.players) + " players at " + std::to_string(w.width) + " x " +
                             std::to_string(w.height) + ", player " + std::to_string(player + 1) +
                             (showKeys ? " with keys" : ""));
                EXPECT_TRUE(inside(layout.leftPanel, screenView));
                EXPECT_TRUE(inside(layout.rightPanel, screenView));
                EXPECT_TRUE(inside(layout.marker, layout.leftPanel));
                EXPECT_FALSE(overlap(layout.leftPanel, layout.rightPanel));
                // The two panels may differ in height; the one reaching further down decides.
                const int lowest = std::max(layout.leftPanel.y + layout.leftPanel.height,
                                            layout.rightPanel.y + layout.rightPanel.height);
                // In whole pixels: a view 384 high lets the panels reach 153 pixels down.
                EXPECT_LE(lowest - screenView.y, screenView.height * 2 / 5) << "reaches into the view's middle";
                EXPECT_GE(Atlas::pixelSizes[layout.sizeIndex], 12);
                // A view below 20 of the smallest lines passes with the smallest size; from 20
                // lines up it needs a larger one. Views under 16 lines are left out, and so are
                // readouts with keys, whose longer text also has to fit the width.
                if (view.height >= 16 * Atlas::lineHeight(0) && !showKeys) {
                    EXPECT_GT(Atlas::lineHeight(layout.sizeIndex), view.height / 20) << "too small for the view";
                }
                // The text's right edges stay in their panels, the name after the marker.
                EXPECT_GE(layout.nameX, layout.marker.x + layout.marker.width);
                // The panel has to be as wide as the text measured at the chosen size, or the hint
                // would run over its edge.
                EXPECT_LE(layout.keysX + ScreenBatch::textWidth(layout.sizeIndex, layout.texts.keys),
                          layout.leftPanel.x + layout.leftPanel.width);
                EXPECT_LE(layout.clockX + ScreenBatch::textWidth(layout.sizeIndex, layout.texts.clock),
                          layout.rightPanel.x + layout.rightPanel.width);
                // A layout short of room may shorten the hint but not drop it at these sizes.
                if (showKeys) {
                    EXPECT_STRNE(layout.texts.keys, "") << "room for the keys at every size here";
                }
            }
        }
    }
}

// Views too low for two lines of the smallest text in their top two fifths
// (a small window split in two): the place follows the name on one line, and
// the panels stay apart.
TEST(ReadoutLayout, ALowViewGetsOneLine) {
    // showKeys stays at its default, which is on, so the empty key text below is the layout's own
    // choice and not the readout's.
    RacerReadout readout;
    readout.racers = 2;
    readout.seconds = 20.24f;
    for (int player = 0; player < 2; ++player) {
        // Half of 200 rows leaves each view 100, and two fifths of that are 40 pixels for the
        // panel.
        const ViewportRect view = viewportFor(viewRectFor(2, player), 320, 200);
        const ReadoutLayout layout = layoutReadout(view, 200, readout);
        const ScreenRect screenView = onScreen(view, 200);
        EXPECT_EQ(layout.sizeIndex, 0);
        EXPECT_EQ(layout.secondLineY, layout.firstLineY) << "one line";
        EXPECT_STREQ(layout.texts.keys, "");
        EXPECT_TRUE(inside(layout.leftPanel, screenView));
        EXPECT_TRUE(inside(layout.rightPanel, screenView));
        EXPECT_FALSE(overlap(layout.leftPanel, layout.rightPanel));
        EXPECT_LE(layout.leftPanel.y + layout.leftPanel.height - screenView.y, screenView.height * 2 / 5);
        // Sharing a line, the place must start no earlier than the name ends.
        EXPECT_GE(layout.placeX, layout.nameX + ScreenBatch::textWidth(0, layout.texts.name));
    }
}

TEST(ReadoutLayout, LargerViewsGetLargerText) {
    RacerReadout readout;
    // Below every valid index, so the first height passes whatever size it gets.
    int previous = -1;
    for (int height : {120, 240, 384, 768, 1080}) {
        const ViewportRect view{0, 0, height * 4 / 3, height};
        const int size = layoutReadout(view, height, readout).sizeIndex;
        EXPECT_GE(size, previous) << height;
        previous = size;
    }
    // The loop alone would accept the smallest size at every height; this demands that the text
    // has grown by the end.
    EXPECT_GT(previous, 0);
}

TEST(ViewSeams, OneLineBetweenTwoViewsACrossBetweenFour) {
    EXPECT_EQ(viewSeams(1, 1024, 768, 2).count, 0);

    // The line straddles the boundary: 768 / 2 = 384, less half the thickness of 2, gives 383, so
    // it covers rows 383 and 384.
    const ViewSeams two = viewSeams(2, 1024, 768, 2);
    ASSERT_EQ(two.count, 1);
    EXPECT_EQ(two.lines[0].x, 0);
    EXPECT_EQ(two.lines[0].width, 1024);
    EXPECT_EQ(two.lines[0].y, 383);
    EXPECT_EQ(two.lines[0].height, 2);

    // Three players get the same cross as four, since their views are quarters too and the fourth
    // is free for the map.
    for (int players : {3, 4}) {
        const ViewSeams cross = viewSeams(players, 1025, 769, 3);
        ASSERT_EQ(cross.count, 2);
        // Centred on where the quarters meet: row 384 and column 512 (the odd pixel goes right and up).
        EXPECT_EQ(cross.lines[0].y, 384 - 1);
        EXPECT_EQ(cross.lines[0].height, 3);
        // Three pixels wide and starting one before the meeting column, the line covers columns
        // 511 to 513.
        EXPECT_EQ(cross.lines[1].x, 512 - 1);
        EXPECT_EQ(cross.lines[1].width, 3);
        EXPECT_EQ(cross.lines[1].height, 769);
    }
}

TEST(CourseMapPlacement, FillsTheFreeQuarterInTheCoursesProportions) {
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{320, 240}, std::pair{1920, 1080}}) {
        // With three players, index 3 is the quarter that no player looks through.
        const ViewportRect quarter = viewportFor(viewRectFor(3, 3), width, height);
        const ScreenRect area = onScreen(quarter, height);
        const ScreenRect map = CourseMap::mapRect(quarter, height);
        EXPECT_TRUE(inside(map, area)) << width << " x " << height;
        const float shape = static_cast<float>(map.width) / static_cast<float>(map.height);
        // Sides are whole pixels, so the proportions can only come close; the tolerance allows for
        // that rounding.
        EXPECT_NEAR(shape, CourseLayout::mapArea.width / CourseLayout::mapArea.depth, 0.02f);
        EXPECT_GT(map.height, area.height * 4 / 5) << "the map should fill most of the quarter";
        // Centred.
        EXPECT_LE(std::abs((map.x - area.x) - (area.x + area.width - map.x - map.width)), 1);
        // An odd number of spare pixels cannot be halved: 7 split into 3 and 4, so opposite
        // margins may differ by one.
        EXPECT_LE(std::abs((map.y - area.y) - (area.y + area.height - map.y - map.height)), 1);
    }
}

TEST(CourseMapPlacement, WorldPointsLandWhereTheImageShowsThem) {
    // The size matters: at 544 x 522 the map is drawn at the image's own scale, which the check by
    // mapPixelsPerUnit below relies on. Its far corner is (100 + 544, 50 + 522) = (644, 572).
    const ScreenRect map{100, 50, 544, 522};
    using CourseLayout::mapArea;
    const glm::vec2 topLeft = CourseMap::mapPoint(map, mapArea.minX, mapArea.minZ);
    EXPECT_FLOAT_EQ(topLeft.x, 100.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 50.0f);
    const glm::vec2 bottomRight = CourseMap::mapPoint(map, mapArea.minX + mapArea.width, mapArea.minZ + mapArea.depth);
    EXPECT_FLOAT_EQ(bottomRight.x, 644.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, 572.0f);
    // The image holds mapPixelsPerUnit pixels a unit, z down the image.
    const glm::vec2 start = CourseMap::mapPoint(map, 114.833f, 90.655f);
    // The map's corner plus the distance from the area's edge, turned into pixels. World z takes
    // the place of y here.
    EXPECT_NEAR(start.x, 100.0f + (114.833f - mapArea.minX) * CourseLayout::mapPixelsPerUnit, 0.01f);
    EXPECT_NEAR(start.y, 50.0f + (90.655f - mapArea.minZ) * CourseLayout::mapPixelsPerUnit, 0.01f);
    // A sheep beyond the map's edge stays on its border.
    const glm::vec2 away = CourseMap::mapPoint(map, 1000.0f, -1000.0f);
    // Each coordinate is held separately: x is too large and stops at the right edge, z is too
    // small and stops at the top.
    EXPECT_FLOAT_EQ(away.x, 644.0f);
    EXPECT_FLOAT_EQ(away.y, 50.0f);
}

// A glyph drawn from a cell that shared pixels with another would show parts of its neighbour, so
// cells are compared across sizes as well as within one.
TEST(GlyphAtlas, CellsOfEverySizeAreApartAndInsideTheAtlas) {
    std::vector<Atlas::Cell> cells;
    for (int size = 0; size < Atlas::sizeCount; ++size) {
        if (size > 0) {
            // Sizes must be in rising order, because a larger index is taken to mean larger text.
            EXPECT_GT(Atlas::pixelSizes[size], Atlas::pixelSizes[size - 1]);
            EXPECT_GE(Atlas::lineHeight(size), Atlas::lineHeight(size - 1));
        }
        for (int glyph = 0; glyph < Atlas::glyphCount; ++glyph) {
            const Atlas::Cell cell = Atlas::cellOf(size, glyph);
            // The padding lies on both sides of the glyph, hence twice.
            EXPECT_EQ(cell.width, Atlas::advance(size) + 2 * Atlas::padding);
            EXPECT_EQ(cell.height, Atlas::lineHeight(size) + 2 * Atlas::padding);
            EXPECT_TRUE(cell.x >= 0 && cell.y >= 0 && cell.x + cell.width <= Atlas::atlasWidth &&
                        cell.y + cell.height <= Atlas::atlasHeight())
                << "size " << size << " glyph " << glyph;
            cells.push_back(cell);
        }
    }
    // Each pair is looked at once, and the overlaps are counted so that a wrong layout gives one
    // failure instead of one per pair.
    int overlaps = 0;
    for (size_t a = 0; a < cells.size(); ++a)
        for (size_t b = a + 1; b < cells.size(); ++b)
            if (overlap({cells[a].x, cells[a].y, cells[a].width, cells[a].height},
                        {cells[b].x, cells[b].y, cells[b].width, cells[b].height}))
                ++overlaps;
    EXPECT_EQ(overlaps, 0);
}

TEST(GlyphAtlas, CharactersAndTheSizeForALine) {
    // Glyph indices start at the space. A character outside the atlas gives -1, so a caller has to
    // check before asking for its cell.
    EXPECT_EQ(Atlas::glyphOf(' '), 0);
    EXPECT_EQ(Atlas::codePointOf(Atlas::glyphOf('A')), static_cast<unsigned>('A'));
    EXPECT_EQ(Atlas::codePointOf(Atlas::glyphOf(Atlas::middleDot)), 0x00B7u);
    EXPECT_EQ(Atlas::codePointOf(Atlas::glyphOf(Atlas::upArrow)), 0x2191u);
    EXPECT_EQ(Atlas::codePointOf(Atlas::glyphOf(Atlas::disc)), 0x25CFu);
    EXPECT_EQ(Atlas::glyphOf('\n'), -1);
    EXPECT_EQ(Atlas::glyphOf('\xff'), -1);

    // The result is the largest size whose line fits the given height. Where none fits, as with 0,
    // it is still the smallest size, so the index can be used as it is.
    EXPECT_EQ(Atlas::sizeIndexForLineHeight(0), 0);
    EXPECT_EQ(Atlas::sizeIndexForLineHeight(1000), Atlas::sizeCount - 1);
    for (int size = 0; size < Atlas::sizeCount; ++size) {
        // This holds only if no two sizes share a line height, which is stricter than the order
        // checked in the test above.
        EXPECT_EQ(Atlas::sizeIndexForLineHeight(Atlas::lineHeight(size)), size);
        if (size + 1 < Atlas::sizeCount) {
            // One pixel short of the next size's line must not yet choose that size.
            EXPECT_EQ(Atlas::sizeIndexForLineHeight(Atlas::lineHeight(size + 1) - 1), size);
        }
    }
}

// The generator wrote the atlas this layout describes: its size, and ink in
// a glyph's cell but none in the space's (rows are stored bottom-up).
TEST(GlyphAtlas, TheGeneratedAtlasHasTheLayoutsSizeAndGlyphsInTheirCells) {
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    // The path is relative, so the test has to run from the directory that holds resources.
    // Without the image or with another size, the reads below would leave the pixel array, so
    // these checks stop the test.
    ASSERT_TRUE(readBmpImage(std::string("resources/") + Atlas::file, pixels, width, height));
    ASSERT_EQ(width, Atlas::atlasWidth);
    ASSERT_EQ(height, Atlas::atlasHeight());
    // BMP rows are padded to a multiple of four bytes, so a row may be longer than width * 3.
    const size_t row = bmpRowBytes(width);
    // Adds up one colour byte of each pixel in a cell, padding included. The cell's rows count
    // from the top but are stored from the bottom, so row 0 is read at height - 1.
    const auto ink = [&](const Atlas::Cell& cell) {
        int sum = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                sum += pixels[static_cast<size_t>(height - 1 - y) * row + static_cast<size_t>(x) * 3];
        return sum;
    };
    for (int size = 0; size < Atlas::sizeCount; ++size) {
        // Exactly zero, so ink spilling over from a neighbouring glyph would show here too.
        EXPECT_EQ(ink(Atlas::cellOf(size, Atlas::glyphOf(' '))), 0) << size;
        // A byte holds at most 255, so a sum above 255 * 3 takes at least four inked pixels; a
        // stray dot or two is not enough.
        for (char c : {'0', '9', 'P', 'g', ':', '/', Atlas::disc})
            EXPECT_GT(ink(Atlas::cellOf(size, Atlas::glyphOf(c))), 255 * 3) << "size " << size << " '" << c << "'";
    }
}
