// Progress along the race's route and the live places that follow from it:
// where a point counts as being along the route, that a racer's progress runs
// on without jumps, how racers are ranked, and that a frame's update takes no
// memory from the heap.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "CourseRoute.h"
#include "HeapAllocationCounter.h"
#include "RaceStandings.h"

namespace {

using Brisvane::CourseRoute;
using Brisvane::RaceStandings;
using Brisvane::raceRoute;
using Brisvane::routeProgress;

constexpr int racing = -1;

// The route's first sample at or beyond `along`.
const CourseRoute::Sample& sampleAt(float along) {
    const std::vector<CourseRoute::Sample>& samples = raceRoute().samples();
    size_t i = 0;
    while (i + 1 < samples.size() && samples[i].distance < along)
        ++i;
    return samples[i];
}

// A point of the centre line near `along`, moved `sideways` towards the inside
// of the loop (negative: the outside).
glm::vec2 besideRoute(float along, float sideways) {
    const CourseRoute::Sample& s = sampleAt(along);
    return s.position + s.inward * sideways;
}

glm::vec3 ground(const glm::vec2& p) { return {p.x, -5.0f, p.y}; }

// --- routeProgress ---------------------------------------------------------

struct ProgressCase {
    std::string name;
    glm::vec2 point;
    float expected;
    float tolerance;
};

// Points beside the centre line count as far along as the centre line point
// they stand beside. In a bend, the sampled line's corners put them up to a
// few tenths off.
std::vector<ProgressCase> progressCases() {
    const float length = raceRoute().length();
    auto beside = [](std::string name, float along, float sideways, float tolerance) {
        return ProgressCase{name, besideRoute(along, sideways), sampleAt(along).distance, tolerance};
    };
    return {
        {"the route's start", {133.0f, 88.4f}, 0.0f, 1e-4f},
        {"before the start on the route's line", {140.0f, 88.4f}, 0.0f, 1e-4f},
        {"before the start and off to the side", {150.0f, 95.0f}, 0.0f, 1e-4f},
        // The start straight runs along -x: progress is how far west of x = 133.
        {"player 1's start place", {114.833f, 90.655f}, 133.0f - 114.833f, 1e-3f},
        {"player 4's start place", {114.833f, 86.155f}, 133.0f - 114.833f, 1e-3f},
        {"the start gate", {104.0f, 88.4f}, 29.0f, 1e-3f},
        beside("the northern straight, on the centre line", 490.0f, 0.0f, 1e-3f),
        beside("the northern straight, inside", 490.0f, 5.0f, 0.05f),
        beside("the northern straight, outside", 490.0f, -5.0f, 0.05f),
        beside("the corner under the barn's hill, on the centre line", 158.8f, 0.0f, 1e-3f),
        beside("the corner under the barn's hill, inside", 158.8f, 4.0f, 0.25f),
        beside("the corner under the barn's hill, outside", 158.8f, -4.0f, 0.25f),
        beside("just after the corner", 170.0f, 3.0f, 0.25f),
        beside("the finish gate's bend, on the centre line", 689.8f, 0.0f, 1e-3f),
        beside("the finish gate's bend, inside", 689.8f, 3.0f, 0.25f),
        beside("the finish gate's bend, outside", 689.8f, -3.0f, 0.25f),
        beside("after the finish gate", 700.0f, 4.0f, 0.25f),
        {"the route's end", {133.0f, 28.5f}, length, 1e-3f},
        {"beyond the end on the route's line", {150.0f, 28.5f}, length, 1e-3f},
        {"beyond the end and off to the side", {150.0f, 33.0f}, length, 1e-3f},
    };
}

TEST(RouteProgress, IsTheDistanceOfTheCentreLinePointBesideThePoint) {
    for (const ProgressCase& c : progressCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(routeProgress(raceRoute(), c.point.x, c.point.y), c.expected, c.tolerance);
    }
}

// --- following a racer -----------------------------------------------------

// Steps of half a sample down the whole route, at a steady distance from the
// centre line: progress must grow at each step by about the step, never jump
// ahead or back. The offsets stay within the tightest bend's radius (about
// 4.8, at the finish gate); beyond it the points inside that bend lie nearer
// to the bend's other leg.
TEST(RaceStandings, ProgressRunsOnWithoutJumpsThroughEveryBend) {
    const std::vector<CourseRoute::Sample>& samples = raceRoute().samples();
    for (float sideways : {-4.0f, 0.0f, 4.0f}) {
        SCOPED_TRACE("sideways " + std::to_string(sideways));
        RaceStandings standings;
        standings.reset(1);
        float last = -1.0f, lastAlong = 0.0f;
        int faults = 0;
        for (size_t i = 0; i + 1 < samples.size() && faults < 3; ++i) {
            for (float t : {0.0f, 0.5f}) {
                const CourseRoute::Sample& a = samples[i];
                const CourseRoute::Sample& b = samples[i + 1];
                const glm::vec2 centre = a.position + (b.position - a.position) * t;
                const glm::vec2 inward = glm::normalize(a.inward + (b.inward - a.inward) * t);
                const float along = a.distance + (b.distance - a.distance) * t;
                standings.update({ground(centre + inward * sideways)}, {racing});
                const float progress = standings.progress(0);
                if (last >= 0.0f) {
                    const float step = along - lastAlong;
                    const bool steady = progress > last && progress - last < 2.0f * step;
                    if (!steady)
                        ++faults;
                    EXPECT_TRUE(steady) << "at " << along << " along: progress went from " << last << " to "
                                        << progress << " for a step of " << step;
                }
                last = progress;
                lastAlong = along;
            }
        }
        EXPECT_NEAR(last, raceRoute().length(), 0.5f);
    }
}

// At the duck's corner the route turns from west to north: a sheep pushed 14
// up the inner bank just before it stands nearer to the stretch beyond the
// corner than to its own. Followed, its progress stays where it left the track.
TEST(RaceStandings, SheepOffTheTrackKeepsItsOwnStretchWhereAnotherIsNearer) {
    constexpr float leftAt = 240.9f;
    const CourseRoute::Sample& left = sampleAt(leftAt);
    const glm::vec2 onBank = besideRoute(leftAt, 14.0f);
    ASSERT_GT(routeProgress(raceRoute(), onBank.x, onBank.y), left.distance + 15.0f)
        << "the bank is no longer nearer to the route after the bend; pick another place";

    RaceStandings standings;
    standings.reset(1);
    for (float along = leftAt - 20.0f; along <= leftAt; along += 1.0f)
        standings.update({ground(besideRoute(along, 0.0f))}, {racing});
    for (float sideways = 1.0f; sideways <= 14.0f; sideways += 1.0f) {
        standings.update({ground(besideRoute(leftAt, sideways))}, {racing});
        EXPECT_NEAR(standings.progress(0), left.distance, 1.0f) << sideways << " up the bank";
    }
}

// A racer put somewhere in one step (further than a sheep runs in a frame)
// is found where they were put, not held back near where they were.
TEST(RaceStandings, RacerMovedFarInOneUpdateIsFoundWhereTheyAre) {
    struct Jump {
        const char* name;
        float from, to;
    };
    for (const Jump& jump : {Jump{"along the same straight", 480.0f, 520.0f},
                             Jump{"across the course", 30.0f, 650.0f},
                             Jump{"back to the start", 650.0f, 20.0f}}) {
        SCOPED_TRACE(jump.name);
        RaceStandings standings;
        standings.reset(1);
        standings.update({ground(besideRoute(jump.from, 0.0f))}, {racing});
        standings.update({ground(besideRoute(jump.to, 0.0f))}, {racing});
        EXPECT_NEAR(standings.progress(0), sampleAt(jump.to).distance, 1e-3f);
    }
}

// --- places ----------------------------------------------------------------

struct PlacesCase {
    const char* name;
    std::vector<glm::vec2> positions;
    std::vector<int> finishPlaces;
    std::vector<int> expected;
};

glm::vec2 along(float distance) { return besideRoute(distance, 0.0f); }
// On the start straight, which runs exactly along -x: `distance` along it,
// `sideways` north (+z) of the centre line.
glm::vec2 onStartStraight(float distance, float sideways) { return {133.0f - distance, 88.4f + sideways}; }

TEST(RaceStandings, RanksFinishersByTheirPlaceThenTheOthersByProgress) {
    const PlacesCase cases[] = {
        {"further along leads", {along(10), along(500), along(300), along(20)}, {racing, racing, racing, racing},
         {4, 1, 2, 3}},
        {"the start line: side by side, in player order",
         {{114.833f, 90.655f}, {114.833f, 89.155f}, {114.833f, 87.655f}, {114.833f, 86.155f}},
         {racing, racing, racing, racing}, {1, 2, 3, 4}},
        {"equal progress beside each other: lower player first",
         {onStartStraight(15, -1.5f), onStartStraight(20, 0), onStartStraight(15, 0), onStartStraight(15, 1.5f)},
         {racing, racing, racing, racing}, {2, 1, 3, 4}},
        {"finishers keep their finishing order ahead of racers further along",
         {along(690), along(694), along(720), along(660)}, {racing, 2, racing, 1}, {4, 2, 3, 1}},
        {"all finished: the finishing order", {along(700), along(700), along(700), along(700)}, {3, 1, 4, 2},
         {3, 1, 4, 2}},
        {"one racer", {along(100)}, {racing}, {1}},
        {"two racers, the finisher behind in progress", {along(694), along(723)}, {1, racing}, {1, 2}},
    };
    for (const PlacesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<glm::vec3> positions;
        for (const glm::vec2& p : c.positions)
            positions.push_back(ground(p));
        RaceStandings standings;
        standings.reset(static_cast<int>(positions.size()));
        standings.update(positions, c.finishPlaces);
        std::vector<int> places;
        for (int player = 0; player < standings.racerCount(); ++player)
            places.push_back(standings.place(player));
        EXPECT_EQ(places, c.expected);
    }
}

// A race of two over many frames: player 2 overtakes player 1, finishes first
// and stops in the gate; player 1 runs on past them into the run-out and stays
// second.
TEST(RaceStandings, OvertakingSwapsPlacesAndAFinisherStaysAhead) {
    RaceStandings standings;
    standings.reset(2);
    std::vector<int> finishPlaces = {racing, racing};
    const float finishAt = routeProgress(raceRoute(), 103.698f, 28.013f);
    float first = 650.0f, second = 620.0f;
    bool overtaken = false;
    for (int frame = 0; frame < 120; ++frame) {
        first += 0.5f;
        second = std::min(second + 1.0f, finishAt);
        if (second >= finishAt)
            finishPlaces[1] = 1;
        standings.update({ground(along(first)), ground(along(second))}, finishPlaces);
        const bool secondAhead = standings.progress(1) > standings.progress(0) || finishPlaces[1] == 1;
        overtaken = overtaken || secondAhead;
        EXPECT_EQ(standings.place(0), secondAhead ? 2 : 1) << "frame " << frame;
        EXPECT_EQ(standings.place(1), secondAhead ? 1 : 2) << "frame " << frame;
    }
    EXPECT_TRUE(overtaken);
    EXPECT_EQ(finishPlaces[1], 1);
    EXPECT_GT(standings.progress(0), finishAt) << "player 1 has not passed the finisher";
    EXPECT_EQ(standings.place(0), 2);
}

// Every race size the game plays, started after another race with finishers:
// nothing of that race is left, and places start in player order.
TEST(RaceStandings, ResetStartsAFreshRaceOfOneToFourRacers) {
    for (int count = 1; count <= 4; ++count) {
        SCOPED_TRACE(std::to_string(count) + " racers");
        RaceStandings standings;
        standings.reset(4);
        standings.update({ground(along(700)), ground(along(650)), ground(along(600)), ground(along(550))},
                         {1, racing, 2, racing});
        standings.reset(count);
        ASSERT_EQ(standings.racerCount(), count);
        for (int player = 0; player < count; ++player) {
            EXPECT_EQ(standings.progress(player), 0.0f);
            EXPECT_EQ(standings.place(player), player + 1);
        }
        // The last player furthest along: places come out reversed.
        std::vector<glm::vec3> positions;
        for (int player = 0; player < count; ++player)
            positions.push_back(ground(onStartStraight(5.0f + 2.0f * static_cast<float>(player), 0.0f)));
        standings.update(positions, std::vector<int>(static_cast<size_t>(count), racing));
        for (int player = 0; player < count; ++player) {
            EXPECT_NEAR(standings.progress(player), 5.0f + 2.0f * static_cast<float>(player), 1e-3f);
            EXPECT_EQ(standings.place(player), count - player);
        }
    }
}

// --- the frame's cost ------------------------------------------------------

// The race updates the standings every frame, where nothing may allocate:
// including the first update, a racer put elsewhere (searched on the whole
// route) and finishers.
TEST(RaceStandings, UpdateAllocatesNothing) {
    RaceStandings standings;
    standings.reset(4);
    std::vector<glm::vec3> positions = {ground(along(30)), ground(along(31)), ground(along(32)), ground(along(33))};
    std::vector<int> finishPlaces(4, racing);
    testsupport::HeapAllocationCounter allocations;
    for (int frame = 0; frame < 50; ++frame) {
        for (glm::vec3& p : positions)
            p.x -= 0.3f;
        if (frame == 20)
            positions[2] = ground(along(690));
        if (frame == 30)
            finishPlaces[2] = 1;
        standings.update(positions, finishPlaces);
    }
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_EQ(standings.place(2), 1);
}

// --- misuse ----------------------------------------------------------------

TEST(RaceStandingsDeathTest, UpdateWithTheWrongNumberOfRacersStops) {
    RaceStandings standings;
    standings.reset(2);
    EXPECT_DEATH(standings.update({ground(along(10))}, {racing, racing}), "positions.size\\(\\) == racerCount\\(\\)");
    EXPECT_DEATH(standings.update({ground(along(10)), ground(along(20))}, {racing}),
                 "finishPlaces.size\\(\\) == racerCount\\(\\)");
    EXPECT_DEATH(standings.place(2), "player < racerCount");
}

} // namespace
