#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class btCollisionShape;

namespace testsupport {

// The engine's physics world, built into its globals as the engine's start-up
// builds it (gravity (0, -10, 0)) and removed again at the end of the scope.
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

// Where a ray from `from` to `to` first meets any body in the world, as the
// fraction of the way (1 when it meets nothing).
float rayHitFraction(const glm::vec3& from, const glm::vec3& to);

} // namespace testsupport
