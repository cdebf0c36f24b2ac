#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ArrayBuffer.h"
#include "GameObject.h"
#include "VertexArray.h"

namespace Brisvane {

class Shader;
class Texture;

// One dust particle of the pool.
struct Particle {
    glm::vec3 position{0.0f}; // world coordinates
    glm::vec4 colour{0.0f};   // r, g, b, a on a 0..255 scale
    float drift = 0.0f;       // step length of the random walk
    float size = 0.0f;        // edge length of the quad, world units
    float life = -1.0f;       // seconds left; negative: the slot is free
};

// Dust kicked up by a running sheep: a fixed pool of camera-facing textured
// quads spawned at the parent's feet (the bottom of the sheep's body) at a rate
// that grows with the parent's speed. They wander, shrink, thin out over the
// end of their life and are drawn with one instanced draw per view, lit and
// shadowed like the scene. Casts no shadow.
class ParticleEmitter : public GameObject {
public:
    static constexpr int maxParticles = 25;

    // Creates the buffers and gets the particle program and dust sprite from the caches.
    ParticleEmitter();
    ~ParticleEmitter() override;

    // Spawns particles by the parent's speed, moves and shrinks every particle
    // and fills the per-instance data.
    void update(double dt) override;
    // Draws all particleCount instances into player `player`'s view, if it exists.
    void draw(int player) override;
    // Does nothing: dust casts no shadow.
    void drawShadow() override;

    // The slot for a new particle: the first free one from lastUsedParticle on,
    // wrapping around; slot 0 when none is free.
    int findFreeParticle();
    // Starts a particle at spawnPosition and pays one off the accumulator.
    void spawnParticle();

    Particle particles[maxParticles];
    int lastUsedParticle = 0;
    int particleCount = 0;        // instances drawn
    float spawnAccumulator = 0.0f; // particles owed, with fractions
    float positionSizeData[maxParticles * 4] = {}; // per slot: x, y, z, size
    unsigned char colourData[maxParticles * 4] = {}; // per slot: r, g, b, a

private:
    // How much dust the parent raises, 0..1: by its squared speed for a physics
    // parent, 0.5 otherwise (no parent, or one without a body).
    float intensity();
    // Where dust rises: under a physics parent at the bottom of its body (the
    // sheep's feet), a little above the ground; otherwise the emitter's position.
    glm::vec3 spawnPosition();
    // The scene's light for the program: the shadow map on unit 1, the light's
    // colours and direction and the round casters' shadows.
    void setLightUniforms() const;

    VertexArray vertexArray;
    std::shared_ptr<Shader> program;
    std::shared_ptr<Texture> texture;
    int cameraRightLocation = -1;
    int cameraUpLocation = -1;
    int viewProjectionLocation = -1;
    int textureSamplerLocation = -1;
    int lightBiasVPLocation = -1;
    int shadowMapLocation = -1;
    int lightColorLocation = -1;
    int ambientColorLocation = -1;
    int towardsLightLocation = -1;
    int roundCastersLocation = -1;
    int roundCasterCountLocation = -1;
    int freshOpacityLocation = -1;
    ArrayBuffer quadBuffer;     // the particle quad's corners
    ArrayBuffer positionBuffer; // centre and size per particle, rewritten every draw
    ArrayBuffer colourBuffer;   // colour per particle, rewritten every draw
};

} // namespace Brisvane
