#pragma once

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "FrameRenderState.h" // the shortcuts the passes share with the materials

namespace Brisvane {

class FrameBuffer;
class RenderTexture;
class Shader;
class ShadowCache;

// The light's colours at start-up; the race lights its course with them too.
inline const glm::vec3 defaultLightColor(0.8f, 0.6f, 0.6f);
inline const glm::vec3 defaultAmbientColor(0.1f, 0.1f, 0.1f);
inline const glm::vec3 defaultSpecularColor(0.3f, 0.3f, 0.3f);

// The one directional light.
extern glm::vec3 lightDirection;     // direction the light shines along (normalised by setLightDirection)
extern glm::vec3 lightColor;         // "LightColor"
extern glm::vec3 ambientColor;       // "AmbientColor"
extern glm::vec3 specularColor;      // "SpecularColor"
extern glm::mat4 lightView;          // the light's view matrix
extern glm::mat4 lightProjection;    // the light's orthographic projection
extern float shadowSampleDistance;   // "ShadowMappingSampleDistance"; despite the name a divisor: the larger, the closer together the samples

// The shadow map, created by initShadowMap and released by releaseShadowMap.
constexpr int shadowMapSize = 4096;
extern RenderTexture* shadowDepthTexture;      // depth with comparison, sampled as a shadow sampler
extern FrameBuffer* shadowFrameBuffer;         // depth only, shadowDepthTexture attached
extern std::shared_ptr<Shader> depthProgram;   // DepthRTT
extern int lightMVPLocation;                   // "lightMVP" in depthProgram
extern ShadowCache* shadowCache;               // the resting casters' depth, kept between frames

// Render settings switched by the debug keys and read while drawing.
extern bool cullingEnabled;     // Material skips meshes whose bounds are outside the view
extern bool wireframeMode;      // draw meshes and fur slices as lines
extern bool furBlending;        // blend the fur slices in the eye buffer
extern bool particleBlending;   // blend the dust particles
extern unsigned int minFilter;  // texture minification filter (GL enum)
extern unsigned int magFilter;  // texture magnification filter (GL enum)

// Normalises (x, y, z) into lightDirection and points lightView along it, from
// the origin with up (0, 1, 0). The direction must be non-zero and not vertical.
void setLightDirection(float x, float y, float z);

// Creates the 4096 x 4096 shadow map, its frame buffer and the depth program.
// Called once, with the context current and the global GL state set up.
void initShadowMap();
// Deletes the shadow map and releases the depth program; needs the context.
void releaseShadowMap();

// What the passes draw, handed in by the scene's owner so that drawing needs
// to know nothing of the objects it draws (the engine hands in its game
// objects: gameObjectScene).
struct SceneDrawing {
    void (*shadowCasters)();                                      // every caster into the bound shadow map
    void (*opaqueDepth)(const glm::mat4& V, const glm::mat4& P);  // opaque depth into the bound view
    void (*playerView)(int player);                               // everything into player's view
    // Whether an opaque image will cover the whole of player's view after
    // the pass (the game's place images), so that the scene beneath need not
    // be drawn; null: no view is covered.
    bool (*viewCovered)(int player) = nullptr;
    // Work that every view's pass reads and that needs no view, done before
    // the first view below full scale (the wool's light volumes), so that
    // the driver has it done by the time the views read it; null: none.
    void (*sharedViewWork)() = nullptr;
};

// Clears the shadow map and draws the scene's shadow casters into it, with a
// slope-scaled polygon offset against self-shadowing.
void renderShadowPass(const SceneDrawing& scene);
// Clears each player's view and draws the scene into it.
void renderPlayerViews(const SceneDrawing& scene);

} // namespace Brisvane
