#pragma once

// The race's results: who has finished, in which place and at what time, and
// the live places of everyone (RaceStandings) that follow from them.

#include <vector>

#include <glm/vec3.hpp>

#include "RaceStandings.h"

namespace Brisvane {

// True when `position` lies over the finish area: the flag's unrotated
// footprint `extent` (x and z) around `flagPosition`, widened by 1.5 on each
// side. The height is not tested.
bool isInFinishArea(const glm::vec3& position, const glm::vec3& flagPosition, const glm::vec3& extent);

class RaceResults {
public:
    // Starts a race of `playerCount` players, none of them finished. The only
    // call that allocates.
    void reset(int playerCount);
    // One finish check at time `now` (seconds) for the racers at `positions`
    // (player order): each racer still running that stands in the finish area
    // gets the next place, lower player indices first, and is announced on
    // standard output.
    void recordFinishers(const std::vector<glm::vec3>& positions, const glm::vec3& flagPosition,
                         const glm::vec3& flagExtent, float now);
    // Ranks the racers at `positions` (player order) by their progress along
    // the route behind those who finished; only once every racer of the race
    // is on the course, so not while it is still being built.
    void rank(const std::vector<glm::vec3>& positions);

    // 0 while racing, else the time the player finished; player order.
    const std::vector<float>& finishTimes() const { return times; }
    // -1 while racing, else the place (1 = first); player order.
    const std::vector<int>& places() const { return finishPlaces; }
    int finishedCount() const { return finished; }
    // The live places, by progress along the route.
    const RaceStandings& standings() const { return live; }

private:
    std::vector<float> times;
    std::vector<int> finishPlaces;
    int finished = 0;
    RaceStandings live;
};

} // namespace Brisvane
