#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "FrameRenderState.h"

namespace testsupport {

// Everything the render passes read besides the objects and the views: the
// light, the debug keys' render settings, the frame's render state and the
// camera manager's render scale. Tests that change any of it take a snapshot
// first and apply it afterwards. Applying it sets the render scale through
// the camera manager, so views that still exist follow it.
struct RenderStateSnapshot {
    // The values the globals hold now.
    static RenderStateSnapshot current();
    // Writes the values back into the globals.
    void apply() const;

    glm::vec3 lightDirection{0.0f};
    glm::vec3 lightColor{0.0f};
    glm::vec3 ambientColor{0.0f};
    glm::vec3 specularColor{0.0f};
    glm::mat4 lightView{1.0f};
    glm::mat4 lightProjection{1.0f};
    float shadowSampleDistance = 0.0f;
    bool cullingEnabled = false;
    bool wireframeMode = false;
    bool furBlending = false;
    bool particleBlending = false;
    unsigned int minFilter = 0;
    unsigned int magFilter = 0;
    Brisvane::FrameRenderState frame; // one value: a field added there is saved too
    float renderScale = 1.0f;
};

} // namespace testsupport
