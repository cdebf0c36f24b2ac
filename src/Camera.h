#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "GameObject.h"

namespace Brisvane {

// The perspective projection every camera uses: 45 degree vertical field of
// view, near 0.1, far 150, and the aspect of a player view's render target
// (the window, or half its height when two players share it).
glm::mat4 cameraProjection(int windowWidth, int windowHeight, int playerCount);

// A scene object that feeds one player view: it appends a view to the camera
// manager when created, writes the view's projection once and its view matrix
// on every update. This one is a free-look camera (mouse and arrow keys).
class Camera : public GameObject {
public:
    // Adds this camera's view and writes its projection matrix.
    Camera();
    // Removes this camera's own view, if it still exists.
    ~Camera() override;

    // Turns with the mouse, moves with the arrow keys at 3 units per second and
    // writes the view matrix.
    void update(double dt) override;

    int viewIndex = 0;                    // position of this camera's view in the view list
    glm::vec3 position{0.0f, 2.0f, 25.0f}; // eye position in world coordinates
    float horizontalAngle = 3.14f;        // yaw, radians
    float verticalAngle = 0.0f;           // pitch, radians

protected:
    // Writes the view matrix of this camera's view; skipped when the view is gone.
    void setViewMatrix(const glm::mat4& view);
    // Puts `position` into the translation of the model matrix.
    void storePosition();
};

} // namespace Brisvane
