#pragma once

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Brisvane {
class PhysicsGameObject;
}

namespace testsupport {

// The engine's physics world (without its debug drawer), built into the
// engine's globals for a scope and removed again at its end.
// Objects whose bodies are in the world must be deleted before it.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances the world by `seconds` in frames of 1/60 s, as the main loop steps it.
    static void run(double seconds);
};

// A translation to `position`, turned by `degrees` about `axis`.
glm::mat4 placementAt(const glm::vec3& position, float degrees = 0.0f, const glm::vec3& axis = glm::vec3(0, 1, 0));

// A ball (the default sphere of a uniform `scale`) of `mass` flying from `from`
// at `velocity`, untouched by gravity.
std::unique_ptr<Brisvane::PhysicsGameObject> throwBall(float scale, float mass, const glm::vec3& from,
                                                       const glm::vec3& velocity);

// Where a ray from `from` to `to` first meets any body in the world, as the
// fraction of the way (1 when it meets nothing).
float rayHitFraction(const glm::vec3& from, const glm::vec3& to);

} // namespace testsupport
