// The finish check: who stands in the finish area, the places and times it
// gives and the lines that announce them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RaceResults.h"
#include "TestSupport.h"

using namespace Brisvane;
using testsupport::CapturedStream;

struct AreaCase {
    const char* name;
    glm::vec3 position;
    bool inside;
};

class FinishArea : public ::testing::TestWithParam<AreaCase> {};

// Flag at (100, -14, 30) with a 4 x 2 footprint: x from 96.5 to 103.5, z from 27.5 to 32.5.
TEST_P(FinishArea, FootprintWidenedByOneAndAHalf) {
    const AreaCase& c = GetParam();
    EXPECT_EQ(isInFinishArea(c.position, {100.0f, -14.0f, 30.0f}, {4.0f, 3.0f, 2.0f}), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FinishArea,
    ::testing::Values(AreaCase{"Centre", {100.0f, -14.0f, 30.0f}, true},
                      AreaCase{"HighAboveStillCounts", {100.0f, 500.0f, 30.0f}, true},
                      AreaCase{"LowEdgesIncluded", {96.5f, -14.0f, 27.5f}, true},
                      AreaCase{"HighEdgesIncluded", {103.5f, -14.0f, 32.5f}, true},
                      AreaCase{"JustWestOfIt", {96.4f, -14.0f, 30.0f}, false},
                      AreaCase{"JustEastOfIt", {103.6f, -14.0f, 30.0f}, false},
                      AreaCase{"JustSouthOfIt", {100.0f, -14.0f, 32.6f}, false},
                      AreaCase{"JustNorthOfIt", {100.0f, -14.0f, 27.4f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class FinishCheck : public ::testing::Test {
protected:
    void SetUp() override { results.reset(3); }
    // One check with the flag of the area cases above.
    std::string check(const std::vector<glm::vec3>& positions, float now) {
        CapturedStream out(CapturedStream::out);
        results.recordFinishers(positions, flag, extent, now);
        return out.text();
    }
    RaceResults results;
    const glm::vec3 flag{100.0f, -14.0f, 30.0f};
    const glm::vec3 extent{4.0f, 3.0f, 2.0f};
    const glm::vec3 inside{100.0f, -14.0f, 30.0f};
    const glm::vec3 outside{0.0f, 0.0f, 0.0f};
};

TEST_F(FinishCheck, NewRaceHasNobodyFinished) {
    EXPECT_EQ(results.finishTimes(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(results.places(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(results.finishedCount(), 0);
}

TEST_F(FinishCheck, SameFrameFinishersAreRankedByPlayerIndexAndAnnounced) {
    EXPECT_EQ(check({outside, inside, inside}, 42.5f),
              "### PLACE 1###\nPlayer 2 reached the finish line in 42.5seconds!\n"
              "### PLACE 2###\nPlayer 3 reached the finish line in 42.5seconds!\n");
    EXPECT_EQ(results.places(), (std::vector<int>{-1, 1, 2}));
    EXPECT_EQ(results.finishTimes(), (std::vector<float>{0.0f, 42.5f, 42.5f}));
    EXPECT_EQ(results.finishedCount(), 2);
}

TEST_F(FinishCheck, PlacesNeverChangeOnceGiven) {
    check({outside, inside, outside}, 10.0f);
    // Player 2 stays in the area and player 1 left it; only player 0 is new.
    EXPECT_EQ(check({inside, outside, inside}, 12.25f),
              "### PLACE 2###\nPlayer 1 reached the finish line in 12.25seconds!\n"
              "### PLACE 3###\nPlayer 3 reached the finish line in 12.25seconds!\n");
    EXPECT_EQ(check({inside, inside, inside}, 20.0f), "");
    EXPECT_EQ(results.places(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(results.finishTimes(), (std::vector<float>{12.25f, 10.0f, 12.25f}));
}

// The live places follow the finishers, and only a full field is ranked: a
// race whose racers are still being put on the course keeps the player order.
TEST_F(FinishCheck, RanksTheFinishersFirstOnceEveryRacerIsThere) {
    check({outside, outside, inside}, 5.0f);
    results.rank({outside, outside});
    EXPECT_EQ(results.standings().place(2), 3) << "ranked without player 2";
    results.rank({outside, outside, inside});
    EXPECT_EQ(results.standings().place(2), 1);
    EXPECT_EQ(results.standings().place(0), 2);
    EXPECT_EQ(results.standings().place(1), 3);
}
