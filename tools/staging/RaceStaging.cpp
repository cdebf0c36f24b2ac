/*
 * Turns a share of the route into a spot for each racer, then writes that spot into the sheep's
 * Bullet body and its follower camera. Places are computed from the route alone, so they can be
 * had without a game; only the later steps change the sheep.
 */
#include "RaceStaging.h"

#include <btBulletDynamicsCommon.h>
#include <glm/mat4x4.hpp>

#include "FollowerCamera.h"
#include "HBGameManager.h"
#include "Sheep.h"

namespace staging {

const Brisvane::CourseRoute::Sample& sampleAt(const Brisvane::CourseRoute& route, float distance) {
    const auto& samples = route.samples();
    auto sample = samples.begin();
    // Stops at the first sample at or past the distance, without interpolating. Testing for the
    // last sample first keeps the scan off end(), but the route needs at least one sample.
    while (sample + 1 != samples.end() && sample->distance < distance)
        ++sample;
    return *sample;
}

RoutePlace racerPlace(const Brisvane::CourseRoute& route, int player, float share, float spacing, float speed) {
    // Higher player numbers stand further ahead: on a route 200 long, share 0.5 and spacing 2.5
    // put player 3 at 107.5.
    const float along = share * route.length() + spacing * static_cast<float>(player);
    const Brisvane::CourseRoute::Sample& sample = sampleAt(route, along);
    // Even players get -0.75 along inward, odd ones +0.75.
    const glm::vec2 at = sample.position + sample.inward * (static_cast<float>(player % 2) * 1.5f - 0.75f);
    const glm::vec3 velocity = glm::vec3(sample.tangent.x, 0.0f, sample.tangent.y) * speed;
    return {glm::vec3(at.x, sample.floor + 1.0f, at.y), sample.tangent, velocity, sample.distance >= along};
}

void teleport(Brisvane::Sheep& sheep, const glm::vec3& position, const glm::vec3& velocity) {
    const btVector3 linear(velocity.x, velocity.y, velocity.z);
    btTransform transform = sheep.body->getWorldTransform();
    transform.setOrigin(btVector3(position.x, position.y, position.z));
    sheep.body->setWorldTransform(transform);
    // Bullet extrapolates the drawn pose from the interpolation state, so old values here would
    // pull the sheep back towards where it was.
    sheep.body->setInterpolationWorldTransform(transform);
    sheep.body->getMotionState()->setWorldTransform(transform);
    sheep.body->setLinearVelocity(linear);
    sheep.body->setAngularVelocity(btVector3(0, 0, 0));
    sheep.body->setInterpolationLinearVelocity(linear);
    sheep.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    sheep.body->clearForces();
    // A sleeping body would not be simulated, whatever its velocity.
    sheep.body->activate(true);
}

void placeRacer(Brisvane::Sheep& sheep, const glm::vec3& position, const glm::vec2& ahead, const glm::vec3& velocity) {
    teleport(sheep, position, velocity);
    glm::mat4 facing(1.0f);
    // Only the z axis is turned, so this is not a full rotation.
    facing[2] = glm::vec4(ahead.x, 0.0f, ahead.y, 0.0f);
    sheep.followCamera->position = Brisvane::followerStartPosition(facing, position);
}

void placeRacersOnRoute(Brisvane::HBGameManager& game, const Brisvane::CourseRoute& route, float share,
                        float spacing, float speed) {
    for (size_t player = 0; player < game.racers().size(); ++player) {
        const RoutePlace place = racerPlace(route, static_cast<int>(player), share, spacing, speed);
        placeRacer(*game.racers()[player], place.position, place.ahead, place.velocity);
    }
}

} // namespace staging
