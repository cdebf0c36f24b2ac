#include "RaceStandings.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "FatalError.h"

namespace Brisvane {

namespace {

// A racer's progress is found by following them along the route instead of
// asking the whole route each frame: the nearest point of the whole centre
// line can lie on another stretch of the loop (across the inside of a bend,
// or for a sheep pushed up a bank), and progress would jump there and back.
// After the first update the search starts at the racer's last projection
// and walks along the centre line, segment by segment, while the next one
// lies nearer to them: it stops at the nearest point of their own stretch,
// however near another stretch is, and follows a sheep however fast it runs
// along the track. Only a racer still more than `lostGap` from that point
// (further than any ground a sheep reaches beside the track: the inner walls
// stand at most 20 from the centre) has been put elsewhere, and is searched on
// the whole route.
constexpr float lostGap = 25.0f;

// The nearest point of the centre line to a point: its distance along the
// route, its squared distance from the point and the segment it lies on.
struct Projection {
    float distance;
    float squaredGap;
    int segment;
};

// The nearest point to `p` on segments first..last of the centre line
// (segment i joins samples i and i + 1); the earlier segment on a tie.
Projection nearestOnSegments(const std::vector<CourseRoute::Sample>& samples, const glm::vec2& p, int first,
                             int last) {
    Projection best{0.0f, std::numeric_limits<float>::max(), first};
    for (int i = first; i <= last; ++i) {
        const CourseRoute::Sample& a = samples[i];
        const CourseRoute::Sample& b = samples[i + 1];
        const glm::vec2 segment = b.position - a.position;
        const float t = std::clamp(glm::dot(p - a.position, segment) / glm::dot(segment, segment), 0.0f, 1.0f);
        const glm::vec2 gap = p - (a.position + segment * t);
        const float squaredGap = glm::dot(gap, gap);
        if (squaredGap < best.squaredGap)
            best = {a.distance + (b.distance - a.distance) * t, squaredGap, i};
    }
    return best;
}

int lastSegment(const std::vector<CourseRoute::Sample>& samples) { return static_cast<int>(samples.size()) - 2; }

Projection nearestOnRoute(const CourseRoute& route, const glm::vec2& p) {
    return nearestOnSegments(route.samples(), p, 0, lastSegment(route.samples()));
}

// The racer at `p`, last projected onto `segment`, followed along the route.
Projection followRacer(const CourseRoute& route, const glm::vec2& p, int segment) {
    const std::vector<CourseRoute::Sample>& samples = route.samples();
    Projection found = nearestOnSegments(samples, p, segment, segment);
    for (int step : {1, -1}) {
        for (int next = found.segment + step; next >= 0 && next <= lastSegment(samples); next += step) {
            const Projection there = nearestOnSegments(samples, p, next, next);
            if (there.squaredGap >= found.squaredGap)
                break;
            found = there;
        }
    }
    if (found.squaredGap > lostGap * lostGap)
        return nearestOnRoute(route, p);
    return found;
}

} // namespace

float routeProgress(const CourseRoute& route, float x, float z) { return nearestOnRoute(route, {x, z}).distance; }

void RaceStandings::reset(int racerCount) {
    if (racerCount < 0)
        failAssertion("racerCount >= 0", "src/RaceStandings", __LINE__);
    // Built here, not in the first update, which must not allocate.
    route = &raceRoute();
    racers.assign(static_cast<size_t>(racerCount), Racer{});
    for (int player = 0; player < racerCount; ++player)
        racers[player].place = player + 1;
}

void RaceStandings::update(const std::vector<glm::vec3>& positions, const std::vector<int>& finishPlaces) {
    if (positions.size() != racers.size())
        failAssertion("positions.size() == racerCount()", "src/RaceStandings", __LINE__);
    if (finishPlaces.size() != racers.size())
        failAssertion("finishPlaces.size() == racerCount()", "src/RaceStandings", __LINE__);
    for (size_t player = 0; player < racers.size(); ++player) {
        Racer& racer = racers[player];
        const glm::vec2 p(positions[player].x, positions[player].z);
        const Projection found = racer.segment < 0 ? nearestOnRoute(*route, p) : followRacer(*route, p, racer.segment);
        racer.progress = found.distance;
        racer.segment = found.segment;
    }
    rank(finishPlaces);
}

// At most four racers: each one's place is counted directly, without sorting.
void RaceStandings::rank(const std::vector<int>& finishPlaces) {
    const int count = racerCount();
    int finished = 0;
    for (int place : finishPlaces)
        finished += place > 0 ? 1 : 0;
    for (int player = 0; player < count; ++player) {
        if (finishPlaces[player] > 0) {
            racers[player].place = finishPlaces[player];
            continue;
        }
        int ahead = 0;
        for (int other = 0; other < count; ++other) {
            if (other == player || finishPlaces[other] > 0)
                continue;
            const float mine = racers[player].progress, theirs = racers[other].progress;
            ahead += theirs > mine || (theirs == mine && other < player) ? 1 : 0;
        }
        racers[player].place = finished + ahead + 1;
    }
}

int RaceStandings::racerCount() const { return static_cast<int>(racers.size()); }

float RaceStandings::progress(int player) const { return racer(player).progress; }

int RaceStandings::place(int player) const { return racer(player).place; }

const RaceStandings::Racer& RaceStandings::racer(int player) const {
    if (player < 0 || player >= racerCount())
        failAssertion("0 <= player < racerCount()", "src/RaceStandings", __LINE__);
    return racers[player];
}

} // namespace Brisvane
