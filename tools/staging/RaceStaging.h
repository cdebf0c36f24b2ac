#pragma once

// Puts the running race's sheep where a benchmark or a picture wants them:
// on the race's route (src/CourseRoute.h), each follower camera
// straight behind its sheep. Used by the frame benchmark and the README's
// screenshots, with the engine started and the race built; the picture tests
// place their sheep at the same places on the route (racerPlace).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "CourseRoute.h"

namespace Brisvane {
class HBGameManager;
class Sheep;
} // namespace Brisvane

namespace staging {

// The sample of the route's centre line at `distance` along it (its end if beyond).
const Brisvane::CourseRoute::Sample& sampleAt(const Brisvane::CourseRoute& route, float distance);

// Where a racer stands on the route: 1 above its floor, facing down the route
// (`ahead`, horizontal) and moving at `velocity`.
struct RoutePlace {
    glm::vec3 position;
    glm::vec2 ahead;
    glm::vec3 velocity;
    bool onRoute; // false beyond the route's end: the place is then at its last sample
};

// The place of racer `player` when the racers stand `share` of the way along
// the route, `spacing` apart along it and alternately 0.75 left and right of
// its centre, moving down the route at `speed`.
RoutePlace racerPlace(const Brisvane::CourseRoute& route, int player, float share, float spacing, float speed);

// Moves a sheep to `position` with `velocity`, keeping its orientation. The
// motion state is written too, so the drawn sheep is there before the next step.
void teleport(Brisvane::Sheep& sheep, const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f));

// Teleports a sheep and puts its camera straight behind it, looking down the
// route's direction `ahead` there: a follower keeps the line along which it
// came, so one left at the start would settle looking across the course.
void placeRacer(Brisvane::Sheep& sheep, const glm::vec3& position, const glm::vec2& ahead,
                const glm::vec3& velocity = glm::vec3(0.0f));

// Every racer `share` of the way along the route, `spacing` apart along it
// and alternately 0.75 left and right of its centre, moving down the route at
// `speed`.
void placeRacersOnRoute(Brisvane::HBGameManager& game, const Brisvane::CourseRoute& route, float share,
                        float spacing, float speed = 0.0f);

} // namespace staging
