#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Brisvane {

// The one directional light.
extern glm::vec3 lightDirection;     // direction the light shines along (normalised by setLightDirection)
extern glm::vec3 lightColor;         // "LightColor"
extern glm::vec3 ambientColor;       // "AmbientColor"
extern glm::vec3 specularColor;      // "SpecularColor"
extern glm::mat4 lightView;          // the light's view matrix
extern glm::mat4 lightProjection;    // the light's orthographic projection
extern float shadowSampleDistance;   // "ShadowMappingSampleDistance"

// Render settings switched by the debug keys and read while drawing.
extern bool cullingEnabled;
extern bool wireframeMode;
extern bool furBlending;
extern bool particleBlending;
extern unsigned int minFilter;
extern unsigned int magFilter;

} // namespace Brisvane
