/*
 * Turns racer positions into finishing times and places, and passes those places on to the live
 * standings. A reset sizes the lists for the race; a finish check then fills them, and ranking
 * reads them, so a check made before ranking lets new finishers count at once.
 */
#include "RaceResults.h"

#include <iostream>

namespace Brisvane {

namespace {

// The finish area reaches this far beyond the flag's footprint on every side.
constexpr float finishMargin = 1.5f;

} // namespace

// Edges count as inside: an extent of 4 along x reaches 2 + 1.5 = 3.5 either way from the flag.
bool isInFinishArea(const glm::vec3& position, const glm::vec3& flagPosition, const glm::vec3& extent) {
    const float halfX = extent.x * 0.5f + finishMargin;
    const float halfZ = extent.z * 0.5f + finishMargin;
    return flagPosition.x - halfX <= position.x && position.x <= flagPosition.x + halfX &&
           flagPosition.z - halfZ <= position.z && position.z <= flagPosition.z + halfZ;
}

void RaceResults::reset(int playerCount) {
    times.assign(playerCount, 0.0f);
    finishPlaces.assign(playerCount, -1);
    finished = 0;
    live.reset(playerCount);
}

void RaceResults::recordFinishers(const std::vector<glm::vec3>& positions, const glm::vec3& flagPosition,
                                  const glm::vec3& flagExtent, float now) {
    for (size_t i = 0; i < positions.size() && i < times.size(); ++i) {
        // A non-zero time marks a racer as finished, so later checks keep their first time and
        // place.
        if (times[i] != 0.0f || !isInFinishArea(positions[i], flagPosition, flagExtent))
            continue;
        // Counted before it is stored, so the first finisher gets 1; two arriving in one check
        // share a time but not a place.
        ++finished;
        times[i] = now;
        finishPlaces[i] = finished;
        std::cout << "### PLACE " << finished << "###" << std::endl;
        std::cout << "Player " << i + 1 << " reached the finish line in " << times[i] << "seconds!" << std::endl;
    }
}

void RaceResults::rank(const std::vector<glm::vec3>& positions) {
    // RaceStandings::update fails an assertion on lists of another length, so a mismatch leaves
    // the previous live places standing.
    if (positions.size() == finishPlaces.size() && static_cast<int>(finishPlaces.size()) == live.racerCount())
        live.update(positions, finishPlaces);
}

} // namespace Brisvane
