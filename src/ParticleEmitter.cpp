#include "ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include "CameraManager.h"
#include "Engine.h"
#include "FrameProfiler.h"
#include "Material.h"
#include "PhysicsGameObject.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "RoundCasters.h"

namespace Brisvane {

namespace {

// The quad every particle is drawn as, a triangle strip facing +z.
const float quadCorners[12] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f};
const glm::vec4 dustColour(206.0f, 176.0f, 140.0f, 125.0f);
// Puffs thin out over their last seconds of life (the shader spreads them as
// they thin): those raised with a short life start out thinner.
constexpr float fadeSeconds = 3.0f;
// Dust is raised where the sheep's feet meet the ground, the bottom of its
// round body, a little above it so that a puff's lower half is not lost in it.
constexpr float footLift = 0.05f;
// The walk was tuned as one step per frame of a 60 Hz display; its upward
// steps of 0 or 0.1 drift lengths rise by this much per such frame on average.
constexpr float meanRise = 0.05f;

} // namespace

ParticleEmitter::ParticleEmitter()
    : quadBuffer(sizeof quadCorners, quadCorners, GL_STATIC_DRAW),
      positionBuffer(sizeof positionSizeData, nullptr, GL_STREAM_DRAW),
      colourBuffer(sizeof colourData, nullptr, GL_STREAM_DRAW) {
    program = acquireShader("resources/shaders/Particle.vertexshader", "resources/shaders/Particle.fragmentshader", "");
    cameraRightLocation = program->uniformLocation("CameraRight_worldspace");
    cameraUpLocation = program->uniformLocation("CameraUp_worldspace");
    viewProjectionLocation = program->uniformLocation("VP");
    textureSamplerLocation = program->uniformLocation("myTextureSampler");
    lightBiasVPLocation = program->uniformLocation("LightBiasVP");
    shadowMapLocation = program->uniformLocation("shadowMap");
    lightColorLocation = program->uniformLocation("LightColor");
    ambientColorLocation = program->uniformLocation("AmbientColor");
    towardsLightLocation = program->uniformLocation("invLightDirection_worldspace");
    roundCastersLocation = program->uniformLocation("RoundCasters");
    roundCasterCountLocation = program->uniformLocation("RoundCasterCount");
    freshOpacityLocation = program->uniformLocation("FreshOpacity");
    texture = acquireTexture("resources/texures/dustParticle.DDS");
}

ParticleEmitter::~ParticleEmitter() = default;

float ParticleEmitter::intensity() {
    const auto* sheep = dynamic_cast<PhysicsGameObject*>(parent);
    if (!sheep)
        return 0.5f;
    // No dust below a speed of sqrt(15), full dust from sqrt(150).
    const float speedSquared = sheep->body->getLinearVelocity().length2();
    return std::clamp((speedSquared - 15.0f) / 135.0f, 0.0f, 1.0f);
}

glm::vec3 ParticleEmitter::spawnPosition() {
    glm::vec3 position = getPosition();
    const auto* sheep = dynamic_cast<PhysicsGameObject*>(parent);
    if (sheep && sheep->body) {
        btVector3 low, high;
        sheep->body->getAabb(low, high);
        position.y = low.y() + footLift;
    }
    return position;
}

void ParticleEmitter::update(double dt) {
    GameObject::update(dt);

    // 10 to 49 particles per second at full intensity, fractions carried over.
    spawnAccumulator += static_cast<float>((std::rand() % 40 + 10) * dt) * intensity();
    const int owed = static_cast<int>(spawnAccumulator);
    for (int i = 0; i < owed; ++i)
        spawnParticle();

    // A frame of dt stands for `frames` steps of the 60 Hz walk: the mean rise
    // grows with the steps taken, the random spread with their square root, so
    // the dust climbs and spreads as fast per second at any frame rate (and
    // exactly as before at 1/60 s, where both factors are 1).
    const float frames = static_cast<float>(dt * 60.0);
    const float spread = std::sqrt(frames);

    particleCount = 0;
    for (int i = 0; i < maxParticles; ++i) {
        Particle& p = particles[i];
        p.life -= static_cast<float>(dt);
        // Shrinking stops at zero: a negative size would draw a growing mirrored quad.
        p.size = std::max(0.0f, p.size - 0.05f * static_cast<float>(dt));
        p.colour.a = std::min(p.colour.a, dustColour.a * std::clamp(p.life / fadeSeconds, 0.0f, 1.0f));
        if (p.life > 0.0f || p.colour.a > 0.0f || p.size > 0.0f) {
            // A random walk: sideways either way, upwards or not.
            float x = static_cast<float>(std::rand() % 10) / 10.0f;
            const float y = static_cast<float>(std::rand() % 2) / 10.0f;
            float z = static_cast<float>(std::rand() % 10) / 10.0f;
            if (std::rand() % 2)
                x = -x;
            if (std::rand() % 2)
                z = -z;
            const glm::vec3 step =
                glm::vec3(x, y - meanRise, z) * spread + glm::vec3(0.0f, meanRise * frames, 0.0f);
            p.position += p.drift * step;
            float* positionSize = &positionSizeData[i * 4];
            positionSize[0] = p.position.x;
            positionSize[1] = p.position.y;
            positionSize[2] = p.position.z;
            positionSize[3] = p.size;
            for (int c = 0; c < 4; ++c)
                colourData[i * 4 + c] = static_cast<unsigned char>(p.colour[c]);
        }
        // Every slot is drawn; one that was not written keeps its last, invisible, state.
        ++particleCount;
    }
}

int ParticleEmitter::findFreeParticle() {
    const auto isFree = [this](int i) {
        const Particle& p = particles[i];
        return p.life < 0.0f || p.colour.a < 0.0f || p.size < 0.0f;
    };
    for (int i = lastUsedParticle; i < maxParticles; ++i) {
        if (isFree(i)) {
            lastUsedParticle = i;
            return i;
        }
    }
    for (int i = 0; i < lastUsedParticle; ++i) {
        if (isFree(i)) {
            lastUsedParticle = i;
            return i;
        }
    }
    return 0; // none free: slot 0 is overwritten
}

void ParticleEmitter::spawnParticle() {
    Particle& p = particles[findFreeParticle()];
    p.position = spawnPosition();
    p.life = static_cast<float>(std::rand() % 5 + 1);
    p.drift = static_cast<float>(std::rand() % 2 + 1) / 10.0f;
    p.colour = dustColour;
    p.size = static_cast<float>(std::rand() % 1000) / 2000.0f + 0.1f;
    spawnAccumulator -= 1.0f;
}

void ParticleEmitter::draw(int player) {
    GameObject::draw(player);
    if (player < 0 || static_cast<size_t>(player) >= cameraManager.views.size() || !program->linked())
        return;
    PassTimer timer(FramePass::Dust);
    PlayerView& view = cameraManager.viewOf(player);
    view.frameBuffer->bind();

    positionBuffer.stream(particleCount * 4 * sizeof(float), positionSizeData);
    colourBuffer.stream(particleCount * 4, colourData);

    if (particleBlending) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // Dust is hidden by what stands in front of it but hides nothing itself.
    glDepthMask(GL_FALSE);

    program->bind();
    texture->bind(0);
    glUniform1i(textureSamplerLocation, 0);
    setLightUniforms();
    // The camera's right and up axes in world coordinates are the first two rows of V.
    const glm::mat4& v = view.viewMatrix;
    glUniform3f(cameraRightLocation, v[0][0], v[1][0], v[2][0]);
    glUniform3f(cameraUpLocation, v[0][1], v[1][1], v[2][1]);
    const glm::mat4 viewProjection = view.projectionMatrix * v;
    glUniformMatrix4fv(viewProjectionLocation, 1, GL_FALSE, &viewProjection[0][0]);

    quadBuffer.feedAttribute(0, 3, GL_FLOAT, false);
    positionBuffer.feedAttribute(1, 4, GL_FLOAT, false);
    colourBuffer.feedAttribute(2, 4, GL_UNSIGNED_BYTE, true);
    // The quad's corners advance per vertex, centre, size and colour per particle.
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);

    renderedVertices += particleCount;
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, particleCount);

    glDepthMask(GL_TRUE);
    glVertexAttribDivisor(1, 0);
    glVertexAttribDivisor(2, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    texture->unbind(0);
    program->unbind();
    for (GLuint location : {0u, 1u, 2u})
        glDisableVertexAttribArray(location);
    view.frameBuffer->unbind();
}

void ParticleEmitter::setLightUniforms() const {
    const glm::mat4 lightBiasVP = shadowBiasMatrix * lightProjection * lightView;
    glUniformMatrix4fv(lightBiasVPLocation, 1, GL_FALSE, &lightBiasVP[0][0]);
    if (shadowDepthTexture)
        shadowDepthTexture->bind(1);
    glUniform1i(shadowMapLocation, 1);
    glUniform3f(lightColorLocation, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(ambientColorLocation, ambientColor.x, ambientColor.y, ambientColor.z);
    const glm::vec3 towardsLight = -lightDirection;
    glUniform3f(towardsLightLocation, towardsLight.x, towardsLight.y, towardsLight.z);
    sendRoundCasters(roundCastersLocation, roundCasterCountLocation);
    glUniform1f(freshOpacityLocation, dustColour.a / 255.0f);
}

void ParticleEmitter::drawShadow() {}

} // namespace Brisvane
