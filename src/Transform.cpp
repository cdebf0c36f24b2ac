/*
 * Builds column-major matrices for placing objects and viewing the scene, and converts values
 * between GLM and Bullet. No function keeps state; each returns a new value and leaves its input
 * unchanged. rotationFromZ relies on rotate to normalise the axis, so it can pass the bare cross
 * product.
 */
#include "Transform.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btTransform.h>
#include <glm/geometric.hpp>

namespace Brisvane {

glm::mat4 translate(const glm::mat4& m, float x, float y, float z) {
    glm::mat4 result = m;
    // The offset is weighted by m's own columns: if m scales x by 2, an x of 3 moves the result 6
    // units.
    result[3] = m[0] * x + m[1] * y + m[2] * z + m[3];
    return result;
}

glm::mat4 rotate(const glm::mat4& m, float degrees, float ax, float ay, float az) {
    const float angle = degrees * degreesToRadians;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float length = std::sqrt(ax * ax + ay * ay + az * az);
    if (length == 0.0f)
        return m; // no axis, no rotation
    const glm::vec3 n(ax / length, ay / length, az / length);
    const glm::vec3 t = (1.0f - c) * n;

    glm::mat4 r(1.0f);
    r[0] = glm::vec4(c + t.x * n.x, t.x * n.y + s * n.z, t.x * n.z - s * n.y, 0.0f);
    r[1] = glm::vec4(t.y * n.x - s * n.z, c + t.y * n.y, t.y * n.z + s * n.x, 0.0f);
    r[2] = glm::vec4(t.z * n.x + s * n.y, t.z * n.y - s * n.x, c + t.z * n.z, 0.0f);

    glm::mat4 result = m * r;
    result[3] = m[3];
    return result;
}

glm::mat4 rotationFromZ(const glm::vec3& h) {
    const glm::vec3 axis = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), h);
    // The cross product vanishes for both +z and -z, so the sign of h.z decides between no turn
    // and a half turn.
    if (glm::length(axis) == 0.0f)
        return h.z >= 0.0f ? glm::mat4(1.0f) : rotate(glm::mat4(1.0f), 180.0f, 1.0f, 0.0f, 0.0f);
    // Rounding can leave h.z just outside [-1, 1], where acos gives NaN. For h = (1, 0, 0) the
    // result is 90 degrees about +y.
    const float degrees = std::acos(std::clamp(h.z, -1.0f, 1.0f)) * radiansToDegrees;
    return rotate(glm::mat4(1.0f), degrees, axis.x, axis.y, axis.z);
}

glm::mat4 lookAt(const glm::vec3& eye, const glm::vec3& centre, const glm::vec3& up) {
    // eye and centre must differ, and up must not be parallel to the view direction: normalising a
    // zero vector gives NaN.
    const glm::vec3 f = glm::normalize(centre - eye);
    const glm::vec3 s = glm::normalize(glm::cross(f, glm::normalize(up)));
    const glm::vec3 u = glm::cross(s, f);

    glm::mat4 m(1.0f);
    // Column-major: element [column][row]; the rows are s, u and -f.
    m[0][0] = s.x;
    m[1][0] = s.y;
    m[2][0] = s.z;
    m[0][1] = u.x;
    m[1][1] = u.y;
    m[2][1] = u.z;
    m[0][2] = -f.x;
    m[1][2] = -f.y;
    m[2][2] = -f.z;
    m[3][0] = -glm::dot(s, eye);
    m[3][1] = -glm::dot(u, eye);
    m[3][2] = glm::dot(f, eye);
    return m;
}

glm::mat4 perspectiveProjection(float aspect) {
    // The tangent of half the 45 degree angle, times near, is half the near plane's height: about
    // 0.0414, which makes m[1][1] about 2.414.
    const float top = static_cast<float>(std::tan(0.39269909262657166)) * 0.1f;

    glm::mat4 m(0.0f);
    m[0][0] = 0.2f / (2.0f * top * aspect);
    m[1][1] = 0.2f / (2.0f * top);
    m[2][2] = -1.0013343f;  // -(far + near) / (far - near) for near 0.1, far 150
    m[2][3] = -1.0f;
    m[3][2] = -0.20013343f; // -2 far near / (far - near)
    return m;
}

glm::vec3 freeLookDirection(float horizontalAngle, float verticalAngle) {
    return glm::vec3(std::cos(verticalAngle) * std::sin(horizontalAngle), std::sin(verticalAngle),
                     std::cos(verticalAngle) * std::cos(horizontalAngle));
}

glm::vec3 freeLookRight(float horizontalAngle) {
    // 1.57 is close to a quarter turn: at angle 0 the view is along +z and this gives about (-1,
    // 0, 0).
    return glm::vec3(std::sin(horizontalAngle - 1.57f), 0.0f, std::cos(horizontalAngle - 1.57f));
}

btTransform toTransform(const glm::mat4& m) {
    btTransform t;
    // The bottom row of m is ignored, and any scale in m ends up in the basis.
    t.setFromOpenGLMatrix(&m[0][0]);
    return t;
}

glm::mat4 toMatrix(const btTransform& t) {
    glm::mat4 m(1.0f);
    t.getOpenGLMatrix(&m[0][0]);
    return m;
}

glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }

} // namespace Brisvane
