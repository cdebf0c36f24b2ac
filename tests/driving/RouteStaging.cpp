/*
 * Stages race situations by teleporting sheep instead of driving them: one function spreads the
 * racers along the route, the other builds on it to bring player 1 to the finish flag.
 */
#include "RouteStaging.h"

#include <glm/vec3.hpp>

#include "CourseRoute.h"
#include "Flag.h"
#include "HBGameManager.h"
#include "RaceStaging.h"
#include "RealGame.h"

namespace testsupport {

bool placeSheepOnRoute(Brisvane::HBGameManager& game, float share, float speed) {
    const Brisvane::CourseRoute& route = Brisvane::raceRoute();
    constexpr float spacing = 2.5f;
    for (size_t player = 0; player < game.racers().size(); ++player) {
        const staging::RoutePlace place = staging::racerPlace(route, static_cast<int>(player), share, spacing, speed);
        // Sheep handled before this one have already been moved and stay moved.
        if (!place.onRoute)
            return false;
        // The cameras stay where they are and follow their sheep from there.
        staging::teleport(*game.racers()[player], place.position, place.velocity);
    }
    return true;
}

bool finishFirstPlayer(Brisvane::HBGameManager& game) {
    if (!placeSheepOnRoute(game, 0.6f, 0.0f))
        return false;
    const glm::vec3 finish = game.finishFlag()->getPosition();
    // Must come after the placing, which moves player 1's sheep too and would take it away again.
    staging::teleport(*game.racers()[0], finish + glm::vec3(0.0f, 1.0f, 0.0f));
    playFrames(10, 1.0 / 60.0);
    return game.places()[0] == 1;
}

} // namespace testsupport
