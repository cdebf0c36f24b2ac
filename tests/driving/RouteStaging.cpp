#include "RouteStaging.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>
#include <glm/vec2.hpp>

#include "CourseRoute.h"
#include "Flag.h"
#include "HBGameManager.h"
#include "RealGame.h"
#include "Sheep.h"

namespace testsupport {

bool placeSheepOnRoute(Brisvane::HBGameManager& game, float share, float speed) {
    static const assetgen::CourseRoute route;
    const auto& samples = route.samples();
    for (size_t player = 0; player < game.racers.size(); ++player) {
        const float along = share * route.length() + 2.5f * static_cast<float>(player);
        const auto sample =
            std::find_if(samples.begin(), samples.end(), [&](const auto& s) { return s.distance >= along; });
        if (sample == samples.end())
            return false;
        const glm::vec2 side = sample->inward * (static_cast<float>(player % 2) * 1.5f - 0.75f);
        const glm::vec2 at = sample->position + side;
        moveSheep(*game.racers[player], glm::vec3(at.x, sample->floor + 1.0f, at.y),
                  glm::vec3(sample->tangent.x, 0.0f, sample->tangent.y) * speed);
    }
    return true;
}

bool finishFirstPlayer(Brisvane::HBGameManager& game) {
    if (!placeSheepOnRoute(game, 0.6f, 0.0f))
        return false;
    const glm::vec3 finish = game.finishFlag->getPosition();
    moveSheep(*game.racers[0], finish + glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f));
    playFrames(10, 1.0 / 60.0);
    return game.places[0] == 1;
}

void moveSheep(Brisvane::Sheep& sheep, const glm::vec3& position, const glm::vec3& velocity) {
    btTransform transform = sheep.body->getWorldTransform();
    transform.setOrigin(btVector3(position.x, position.y, position.z));
    sheep.body->setWorldTransform(transform);
    sheep.body->getMotionState()->setWorldTransform(transform);
    sheep.body->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
    sheep.body->setAngularVelocity(btVector3(0, 0, 0));
    sheep.body->activate(true);
}

} // namespace testsupport
