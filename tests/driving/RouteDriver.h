#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Sheep.h"

namespace testsupport {

// The keys a driver holds this frame: forward +1 (forward key), -1 (back key)
// or 0; side +1 (left key), -1 (right key) or 0.
struct DriverKeys {
    int forward = 0;
    int side = 0;
};

// The keys that bring a sheep at `position` moving at `velocity` towards
// moving at `speed` straight for `aim` (all in x, z), the push being along
// `push` (the sheep's camera-relative directions). A key is held while the
// velocity misses the wanted one by more than a small dead band along its
// direction; so a player with digital keys steers and brakes.
DriverKeys keysTowards(const glm::vec2& position, const glm::vec2& velocity, const glm::vec2& aim, float speed,
                       const Brisvane::PushDirections& push);

// The keys that brake a sheep moving at `velocity` (x, z) to a stop.
DriverKeys keysToStop(const glm::vec2& velocity, const Brisvane::PushDirections& push);

// A pure-pursuit driver on a driving line: each frame it finds the line's
// point nearest to the sheep (searching ahead of the last one) and steers for
// the point `lookahead` further along, at a cruising speed that drops before
// sharp bends. Optional waypoints pull it off the line: once the sheep is
// within `approach` of a waypoint along the line, it steers for the waypoint
// until it has come within `reach` of it. A driver that makes no headway for
// a few seconds (a pushed straw bale or another sheep in the way) steers
// past the point ahead on one side for a while, the other side next time.
class RouteDriver {
public:
    // `line`: points (x, z) from the start to beyond the finish, about 1 apart.
    explicit RouteDriver(std::vector<glm::vec2> line);

    // Adds a point to drive through on the way.
    void addWaypoint(const glm::vec2& point, float reach = 0.8f, float approach = 14.0f);
    // This frame's keys for a sheep at `position` with `velocity`, `dt` seconds after the last frame.
    DriverKeys steer(const glm::vec3& position, const glm::vec3& velocity, const Brisvane::PushDirections& push,
                     float dt);
    // This frame's keys for `sheep`, as its player would press them: along the
    // line while it races, braking to a stop once `finished`.
    DriverKeys drive(Brisvane::Sheep& sheep, bool finished, float dt);
    // Forgets where the sheep was along the line (after it was moved).
    void relocate();

    // Distance along the line of the point nearest to the sheep at the latest steer.
    float progress() const;
    // The line's length.
    float length() const { return distances.back(); }
    // The point `distance` along the line (clamped to its ends).
    glm::vec2 pointAt(float distance) const;
    // Distance along the line of the line's point nearest to `point`.
    float distanceOf(const glm::vec2& point) const;

    float lookahead = 7.0f;
    float cruiseSpeed = 13.0f;
    float bendSpeed = 7.0f; // speed into the sharpest bends

private:
    struct Waypoint {
        glm::vec2 point;
        float distance;
        float reach;
        float approach;
        bool passed = false;
    };

    int nearestIndex(const glm::vec2& position) const;
    float bendAhead(float from) const; // 0 for straight, 1 for a right angle within the next stretch

    std::vector<glm::vec2> points;
    std::vector<float> distances;
    std::vector<Waypoint> waypoints;
    int nearest = -1;
    float bestProgress = 0.0f; // the furthest the sheep has come
    float stuckTime = 0.0f;    // seconds without getting further
    float detourTime = 0.0f;   // seconds of the current detour left
    float detourSide = 1.0f;   // +1 to the left of the line, -1 to its right
};

} // namespace testsupport
