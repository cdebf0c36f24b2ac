#include "FleeceLight.h"

#include <GL/glew.h>
#include <glm/matrix.hpp>

#include "CameraManager.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "FrameProfiler.h"
#include "FullViewQuadDrawer.h"
#include "ITexture.h"
#include "ResourceCache.h"
#include "Shader.h"
#include "Texture3D.h"
#include "VertexBuffer.h"

namespace Brisvane {

namespace {
constexpr int marchSteps = fleeceLightLayers * fleeceLightStepsPerLayer;

// Maps the fleece's box around the light frame's origin (half-edge `reach`,
// the light shining along -z of that frame) to texture coordinates: across
// the light 0..1, and along it 0 where the light enters to 1 where it leaves.
glm::mat4 boxToTexture(float reach) {
    glm::mat4 m(1.0f);
    m[0][0] = m[1][1] = 0.5f / reach;
    m[2][2] = -0.5f / reach;
    m[3][0] = m[3][1] = m[3][2] = 0.5f;
    return m;
}
// The light volume as a texture: R8 transmittance, filtered linearly in all
// three directions.
class LightVolumeTexture : public ITexture {
public:
    LightVolumeTexture() {
        glGenTextures(1, &id);
        bind(activeTextureUnit);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, fleeceLightSide, fleeceLightSide, fleeceLightLayers, 0, GL_RED,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
        // Beyond the box the light is what its edge holds: the full sun
        // across it, the light left behind the fleece beyond it.
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_EDGE);
    }
    ~LightVolumeTexture() override { glDeleteTextures(1, &id); }
    void bind(int unit) override { bindToUnit(GL_TEXTURE_3D, id, unit); }
    void unbind(int) override {}

    unsigned int id = 0;
};
} // namespace

FleeceLight::FleeceLight() {
    program = acquireShader("resources/shaders/FleeceLightVolume.vertexshader",
                            "resources/shaders/FleeceLightVolume.fragmentshader", "");
    quad = std::make_unique<VertexBuffer>(fullViewQuad());
    volumeToCubeLocation = program->uniformLocation("volumeToCube");
    divRefByCurSamplingRateLocation = program->uniformLocation("divRefByCurSamplingRate");
    volumeTextureLocation = program->uniformLocation("VolumeTexture");
    firstLayerLocation = program->uniformLocation("firstLayer");

    auto volumeTexture = std::make_unique<LightVolumeTexture>();
    const unsigned int textureId = volumeTexture->id;
    texture = std::move(volumeTexture);

    glGenFramebuffers(fleeceLightPasses, frameBuffers);
    complete = true;
    for (int pass = 0; pass < fleeceLightPasses; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[pass]);
        GLenum outputs[fleeceLightPassLayers];
        for (int i = 0; i < fleeceLightPassLayers; ++i) {
            outputs[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
            glFramebufferTextureLayer(GL_FRAMEBUFFER, outputs[i], textureId, 0, pass * fleeceLightPassLayers + i);
        }
        glDrawBuffers(fleeceLightPassLayers, outputs);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
}

// The frame buffers go before the texture attached to them.
FleeceLight::~FleeceLight() { glDeleteFramebuffers(fleeceLightPasses, frameBuffers); }

bool FleeceLight::usable() const { return complete && program->linked(); }

void FleeceLight::invalidate() { filled = false; }

void FleeceLight::bind(int unit) { texture->bind(unit); }

void FleeceLight::update(const glm::mat4& worldToCube, float reach, const glm::mat4& lightView,
                         Texture3D& volume) {
    if (filled && worldToCube == filledCube && lightView == filledLightView && volume.id == filledVolume)
        return;
    PassTimer timer(FramePass::WoolLightSlices);
    filled = true;
    filledCube = worldToCube;
    filledLightView = lightView;
    filledVolume = volume.id;
    toVolume = boxToTexture(reach) * lightView;
    ++fills;

    program->bind();
    const glm::mat4 volumeToCube = worldToCube * glm::inverse(toVolume);
    glUniformMatrix4fv(volumeToCubeLocation, 1, GL_FALSE, &volumeToCube[0][0]);
    // Each step's slab as a share of the reference slice spacing (half a
    // world unit over the reference rate), as the light slices' opacity is.
    const float stepLength = 2.0f * reach / static_cast<float>(marchSteps);
    glUniform1f(divRefByCurSamplingRateLocation, stepLength * 2.0f * referenceSamplingRate);
    volume.bind(0);
    glUniform1i(volumeTextureLocation, 0);

    // Every texel is written once, as it is: nothing to test, blend or cull.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    quad->bind();
    const GLsizei count = static_cast<GLsizei>(quad->data.size());
    for (int pass = 0; pass < fleeceLightPasses; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[pass]);
        setViewport(0, 0, fleeceLightSide, fleeceLightSide);
        glUniform1i(firstLayerLocation, pass * fleeceLightPassLayers);
        renderedVertices += count;
        glDrawArrays(GL_TRIANGLES, 0, count);
    }
    quad->unbind();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

} // namespace Brisvane
