#include "Camera.h"

#include <cmath>

#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>

#include "CameraManager.h"
#include "Engine.h"
#include "LaunchSettings.h"

namespace Brisvane {

namespace {
constexpr float mouseSpeed = 0.005f; // radians per pixel
constexpr float moveSpeed = 3.0f;    // units per second
} // namespace

glm::mat4 lookAt(const glm::vec3& eye, const glm::vec3& centre, const glm::vec3& up) {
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

glm::mat4 cameraProjection(int windowWidth, int windowHeight, int playerCount) {
    // The aspect of the view's render target: two players get stacked halves.
    const int targetHeight = renderTargetSize(windowWidth, windowHeight, playerCount).height;
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(targetHeight);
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
    return glm::vec3(std::sin(horizontalAngle - 1.57f), 0.0f, std::cos(horizontalAngle - 1.57f));
}

Camera::Camera() {
    cameraManager.addView(this, glm::mat4(1.0f), glm::mat4(1.0f),
                          static_cast<int>(cameraManager.views.size()));
    viewIndex = static_cast<int>(cameraManager.views.size()) - 1;
    const glm::mat4 projection =
        cameraProjection(launchSettings.width, launchSettings.height, launchSettings.playerCount);
    if (static_cast<size_t>(viewIndex) < cameraManager.views.size())
        cameraManager.views[static_cast<size_t>(viewIndex)].projectionMatrix = projection;
}

Camera::~Camera() {
    // The view is found by its camera rather than by viewIndex: once a view in
    // front was removed, the index names another camera's view. The views behind
    // move forward; their cameras keep their old index.
    for (size_t i = 0; i < cameraManager.views.size(); ++i)
        if (cameraManager.views[i].camera == this) {
            cameraManager.removeView(static_cast<int>(i));
            break;
        }
}

void Camera::update(double dt) {
    const float seconds = static_cast<float>(dt);
    const unsigned halfWidth = static_cast<unsigned>(launchSettings.width) / 2;
    const unsigned halfHeight = static_cast<unsigned>(launchSettings.height) / 2;

    if (window) {
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(window, &x, &y);
        glfwSetCursorPos(window, halfWidth, halfHeight);
        horizontalAngle += mouseSpeed * static_cast<float>(halfWidth - x);
        verticalAngle += mouseSpeed * static_cast<float>(halfHeight - y);
    }

    const glm::vec3 direction = freeLookDirection(horizontalAngle, verticalAngle);
    const glm::vec3 right = freeLookRight(horizontalAngle);
    const glm::vec3 up = glm::cross(right, direction);

    if (window) {
        if (glfwGetKey(window, GLFW_KEY_UP) == GLFW_PRESS)
            position += direction * seconds * moveSpeed;
        if (glfwGetKey(window, GLFW_KEY_DOWN) == GLFW_PRESS)
            position -= direction * seconds * moveSpeed;
        if (glfwGetKey(window, GLFW_KEY_RIGHT) == GLFW_PRESS)
            position += right * seconds * moveSpeed;
        if (glfwGetKey(window, GLFW_KEY_LEFT) == GLFW_PRESS)
            position -= right * seconds * moveSpeed;
    }

    setViewMatrix(lookAt(position, position + direction, up));
    storePosition();
}

void Camera::setViewMatrix(const glm::mat4& view) {
    if (static_cast<size_t>(viewIndex) < cameraManager.views.size())
        cameraManager.views[static_cast<size_t>(viewIndex)].viewMatrix = view;
}

void Camera::storePosition() { modelMatrix[3] = glm::vec4(position, 1.0f); }

} // namespace Brisvane
