#pragma once

// Who leads the race: each racer's progress along the race's route and the
// live places that follow from it and from the places of those who finished.

#include <vector>

#include <glm/vec3.hpp>

#include "CourseRoute.h"

namespace Brisvane {

// A racer's distance along the race's route from the route's start, for a
// point (x, z): the distance of the nearest point of the whole centre line, so
// 0 before the start and the route's length beyond its end.
float routeProgress(const CourseRoute& route, float x, float z);

// Each racer's progress along the route and their live place in the race.
class RaceStandings {
public:
    // Starts a race of `racerCount` racers, none of them placed yet: all at
    // progress 0, so their places follow the player order until the first
    // update. The only call that allocates.
    void reset(int racerCount);
    // This frame's racer positions (player order) and finishing places (-1
    // while racing, else 1, 2, ...): updates each racer's progress and ranks
    // them. Both lists hold one entry per racer. After the first update a
    // racer's progress is followed along the route from the last one, so it
    // does not jump to a nearer stretch of the loop. Allocates nothing.
    void update(const std::vector<glm::vec3>& positions, const std::vector<int>& finishPlaces);
    int racerCount() const;
    // Player's distance along the route (as of the last update).
    float progress(int player) const;
    // Player's live place, 1 = leading: finished racers keep their finishing
    // place for good; the others follow them, ordered by progress (further
    // first; equal progress: lower player index first).
    int place(int player) const;

private:
    struct Racer {
        float progress = 0.0f;
        int segment = -1; // route segment of the last projection; -1 before the first update
        int place = 0;
    };

    const Racer& racer(int player) const;
    void rank(const std::vector<int>& finishPlaces);

    const CourseRoute* route = nullptr;
    std::vector<Racer> racers;
};

} // namespace Brisvane
