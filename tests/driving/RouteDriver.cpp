/*
 * Chooses digital keys that take a sheep along a line of points. steer finds the nearest point,
 * turns it into a distance along the line and picks a point to aim at; keysTowards then compares
 * the wanted velocity with the present one. A running detour comes before a waypoint in range, and
 * that before the line ahead. `nearest` and the timers carry over between calls, so steer expects
 * one call per frame, and relocate after the sheep has been moved elsewhere.
 */
#include "RouteDriver.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "FollowerCamera.h"

namespace testsupport {

namespace {

constexpr float deadBand = 0.35f;  // speed error (units per second) a driver lets pass
constexpr int searchAhead = 60;    // line points searched beyond the last nearest one

int keyFor(float error) { return error > deadBand ? 1 : (error < -deadBand ? -1 : 0); }

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

} // namespace

DriverKeys keysTowards(const glm::vec2& position, const glm::vec2& velocity, const glm::vec2& aim, float speed,
                       const Brisvane::PushDirections& push) {
    const glm::vec2 toAim = aim - position;
    const float distance = glm::length(toAim);
    // This close to the aim the direction is meaningless and the division could blow up, so the
    // wanted velocity is zero.
    const glm::vec2 wanted = distance > 1e-3f ? toAim * (speed / distance) : glm::vec2(0.0f);
    const glm::vec2 error = wanted - velocity;
    return {keyFor(glm::dot(error, flat(push.forward))), keyFor(glm::dot(error, flat(push.side)))};
}

DriverKeys keysToStop(const glm::vec2& velocity, const Brisvane::PushDirections& push) {
    // With aim and position equal the wanted velocity is zero, so the error is the velocity
    // reversed and the keys push against the motion.
    return keysTowards(glm::vec2(0.0f), velocity, glm::vec2(0.0f), 0.0f, push);
}

// The line needs at least one point, as the lookups read its ends. Each distance sums the segments
// before it: segments of 3 and 4 give 0, 3, 7.
RouteDriver::RouteDriver(std::vector<glm::vec2> line) : points(std::move(line)) {
    distances.resize(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i)
        distances[i] = distances[i - 1] + glm::length(points[i] - points[i - 1]);
}

void RouteDriver::addWaypoint(const glm::vec2& point, float reach, float approach) {
    waypoints.push_back({point, distanceOf(point), reach, approach});
}

int RouteDriver::nearestIndex(const glm::vec2& position) const {
    const int count = static_cast<int>(points.size());
    const int first = nearest < 0 ? 0 : nearest;
    // After the first search only a window starting at the last nearest point is searched. A later
    // stretch that passes close by is not mistaken for the present one, and the index never moves
    // back until relocate.
    const int last = nearest < 0 ? count : std::min(count, nearest + searchAhead);
    int best = first;
    for (int i = first; i < last; ++i)
        if (glm::length(points[i] - position) < glm::length(points[best] - position))
            best = i;
    return best;
}

float RouteDriver::progress() const { return nearest < 0 ? 0.0f : distances[nearest]; }

glm::vec2 RouteDriver::pointAt(float distance) const {
    const auto after = std::lower_bound(distances.begin(), distances.end(), distance);
    if (after == distances.begin())
        return points.front();
    if (after == distances.end())
        return points.back();
    const size_t i = static_cast<size_t>(after - distances.begin());
    const float span = distances[i] - distances[i - 1];
    // For distances 0, 1, 2.5 and a request of 1.75, i is 2 and t is 0.75 / 1.5 = 0.5.
    const float t = span > 0.0f ? (distance - distances[i - 1]) / span : 0.0f;
    return glm::mix(points[i - 1], points[i], t);
}

float RouteDriver::distanceOf(const glm::vec2& point) const {
    size_t best = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (glm::length(points[i] - point) < glm::length(points[best] - point))
            best = i;
    return distances[best];
}

float RouteDriver::bendAhead(float from) const {
    // The largest turn between the heading here and the headings over the next stretch.
    const glm::vec2 here = glm::normalize(pointAt(from + 2.0f) - pointAt(from));
    float sharpest = 0.0f;
    for (float ahead = 4.0f; ahead <= 20.0f; ahead += 4.0f) {
        const glm::vec2 there = glm::normalize(pointAt(from + ahead + 2.0f) - pointAt(from + ahead));
        // A turn of 60 degrees gives 0.5 and a right angle 1. Past the line's end both points
        // coincide and the heading is NaN; std::max then keeps its first argument, so `sharpest`
        // has to stay first.
        sharpest = std::max(sharpest, 1.0f - glm::dot(here, there));
    }
    return std::min(1.0f, sharpest);
}

DriverKeys RouteDriver::drive(Brisvane::Sheep& sheep, bool finished, float dt) {
    const btVector3 v = sheep.body->getLinearVelocity();
    const glm::vec3 velocity(v.x(), v.y(), v.z());
    const Brisvane::PushDirections push =
        Brisvane::pushDirections(sheep.followCamera->position, sheep.getPosition()); // as the sheep pushes
    return finished ? keysToStop(flat(velocity), push) : steer(sheep.getPosition(), velocity, push, dt);
}

void RouteDriver::relocate() {
    // Makes the next steer search the whole line. Waypoints already passed stay passed.
    nearest = -1;
    bestProgress = 0.0f;
    stuckTime = detourTime = 0.0f;
}

DriverKeys RouteDriver::steer(const glm::vec3& position, const glm::vec3& velocity,
                              const Brisvane::PushDirections& push, float dt) {
    constexpr float stuckAfter = 3.0f;    // seconds without headway
    constexpr float detourSeconds = 2.5f;
    constexpr float detourWidth = 4.0f;   // how far beside the line a detour aims

    const glm::vec2 here = flat(position);
    const bool first = nearest < 0;
    nearest = nearestIndex(here);
    const float at = distances[nearest];
    // Halfway between straight and sharpest, a bend value of 0.5 gives 10 with the default speeds.
    const float speed = glm::mix(cruiseSpeed, bendSpeed, bendAhead(at));

    // bestProgress stays put until the gain exceeds 0.5, so slow but steady progress adds up and
    // still counts as headway.
    if (first || at > bestProgress + 0.5f) {
        bestProgress = std::max(bestProgress, at);
        stuckTime = 0.0f;
    } else if ((stuckTime += dt) > stuckAfter && detourTime <= 0.0f) {
        detourTime = detourSeconds;
        // Flipped before use, so the first detour goes to the right. The stuck timer also runs
        // during a detour, but needs 3 seconds against the detour's 2.5, so detours do not
        // overlap.
        detourSide = -detourSide;
        stuckTime = 0.0f;
    }
    if (detourTime > 0.0f) {
        detourTime -= dt;
        const glm::vec2 ahead = pointAt(at + lookahead);
        const glm::vec2 tangent = glm::normalize(pointAt(at + lookahead + 1.0f) - ahead);
        const glm::vec2 left(tangent.y, -tangent.x);
        return keysTowards(here, flat(velocity), ahead + left * (detourWidth * detourSide), bendSpeed, push);
    }

    for (Waypoint& waypoint : waypoints) {
        // A waypoint at distance 100 with approach 14 attracts the sheep from 86 to 114. Beyond
        // that it is given up as passed, so a missed one cannot pull the sheep back.
        if (waypoint.passed || at < waypoint.distance - waypoint.approach)
            continue;
        if (glm::length(waypoint.point - here) < waypoint.reach || at > waypoint.distance + waypoint.approach) {
            waypoint.passed = true;
            continue;
        }
        return keysTowards(here, flat(velocity), waypoint.point, std::min(speed, bendSpeed), push);
    }
    return keysTowards(here, flat(velocity), pointAt(at + lookahead), speed, push);
}

} // namespace testsupport
