#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

namespace Brisvane {

class Camera;
class FrameBuffer;
class RenderTexture;
class VertexBuffer;

// One player's picture: the camera's matrices and the off-screen target that the
// per-player pass renders into. The position in the view list is the player index.
struct PlayerView {
    Camera* camera = nullptr;                 // not owned
    glm::mat4 viewMatrix{1.0f};               // written by the camera on every update
    glm::mat4 projectionMatrix{1.0f};         // written by the camera when it is created
    RenderTexture* colourTexture = nullptr;
    RenderTexture* depthTexture = nullptr;
    FrameBuffer* frameBuffer = nullptr;
    VertexBuffer* quad = nullptr;
    int index = 0;
};

// Keeps the player views and composes them onto the window.
class CameraManager {
public:
    std::vector<PlayerView> views;
};

extern CameraManager cameraManager;

} // namespace Brisvane
