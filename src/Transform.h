#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class btTransform;
class btVector3;

namespace Brisvane {

// Free helpers for the engine's transforms: matrices built the way the scene,
// the cameras, the wool and the course layout expect them, and the hand-over
// between GLM and Bullet. Angles given in degrees say so; the rest are radians.

constexpr float degreesToRadians = 0.017453292f; // multiply degrees by this for radians
constexpr float radiansToDegrees = 57.295776f;   // multiply radians by this for degrees

// Post-multiplies m by a translation: the result moves along m's own axes.
glm::mat4 translate(const glm::mat4& m, float x, float y, float z);
// Post-multiplies m by a right-handed rotation of `degrees` about the axis
// (ax, ay, az), which is normalised first; column 3 of m is kept.
glm::mat4 rotate(const glm::mat4& m, float degrees, float ax, float ay, float az);

// The rotation about (0, 0, 1) x h that turns +z onto the unit vector h; the
// identity for h = +z and a half turn about x for h = -z.
glm::mat4 rotationFromZ(const glm::vec3& h);

// The right-handed view matrix looking from `eye` towards `centre`: rows s, u
// and -f with f = normalise(centre - eye), s = normalise(f x normalise(up)),
// u = s x f; translation (-s.eye, -u.eye, f.eye).
glm::mat4 lookAt(const glm::vec3& eye, const glm::vec3& centre, const glm::vec3& up);

// The perspective projection of every camera: 45 degree vertical field of
// view, near 0.1, far 150, for a target `aspect` (width / height) wide.
glm::mat4 perspectiveProjection(float aspect);

// The free-look camera's viewing direction for its yaw and pitch, and its
// horizontal right vector.
glm::vec3 freeLookDirection(float horizontalAngle, float verticalAngle);
glm::vec3 freeLookRight(float horizontalAngle);

// Converts between a column-major model matrix and a Bullet transform (upper-left
// 3 x 3 block as the basis, column 3 as the origin).
btTransform toTransform(const glm::mat4& m);
glm::mat4 toMatrix(const btTransform& t);

// Converts a vector between Bullet and GLM.
glm::vec3 toGlm(const btVector3& v);
btVector3 toBullet(const glm::vec3& v);

} // namespace Brisvane
