/*
 * Runs a free-look camera that feeds one view in the global cameraManager. The constructor appends
 * the view and writes its projection. Each update turns cursor movement into yaw and pitch, moves
 * the eye along the resulting axes, and then writes the view matrix and the model matrix's
 * translation. The destructor takes the view out again.
 */
#include "Camera.h"

#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>

#include "CameraManager.h"
#include "Engine.h"
#include "LaunchSettings.h"
#include "Transform.h"

namespace Brisvane {

namespace {
constexpr float mouseSpeed = 0.005f; // radians per pixel
constexpr float moveSpeed = 3.0f;    // units per second
} // namespace

glm::mat4 cameraProjection(int windowWidth, int windowHeight, int playerCount) {
    return perspectiveProjection(viewAspect(windowWidth, windowHeight, playerCount));
}

// The index argument is the list length before the append, so it equals viewIndex, read as the new
// last position afterwards. The identity projection is a placeholder until the real one is written
// below.
Camera::Camera() {
    cameraManager.addView(this, glm::mat4(1.0f), glm::mat4(1.0f),
                          static_cast<int>(cameraManager.views.size()));
    viewIndex = static_cast<int>(cameraManager.views.size()) - 1;
    const TargetSize window = cameraManager.getFramebufferSize();
    const glm::mat4 projection = cameraProjection(window.width, window.height, launchSettings.playerCount);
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
        // Recentring after each read makes the next reading an offset from the centre: a cursor
        // 100 pixels left of it adds 0.005 * 100 = 0.5 radians to the yaw.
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

// A negative viewIndex becomes a huge size_t in the cast, so the one comparison rejects it too.
void Camera::setViewMatrix(const glm::mat4& view) {
    if (static_cast<size_t>(viewIndex) < cameraManager.views.size())
        cameraManager.views[static_cast<size_t>(viewIndex)].viewMatrix = view;
}

// Column 3 of a glm matrix holds the translation; the other columns keep their values.
void Camera::storePosition() { modelMatrix[3] = glm::vec4(position, 1.0f); }

} // namespace Brisvane
