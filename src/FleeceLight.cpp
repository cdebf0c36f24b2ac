#include "FleeceLight.h"

#include <algorithm>
#include <vector>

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
// The light volumes as one texture, `slots` of them side by side along its
// first axis: R8 transmittance, filtered linearly in all three directions.
class LightVolumeTexture : public ITexture {
public:
    explicit LightVolumeTexture(int slots) {
        glGenTextures(1, &id);
        bind(activeTextureUnit);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, fleeceLightSide * slots, fleeceLightSide, fleeceLightLayers, 0,
                     GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
        // Beyond the box the light is what its edge holds: the full sun
        // across it, the light left behind the fleece beyond it. Between two
        // slots the edge columns lie outside both fleeces, in full sun.
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_EDGE);
    }
    ~LightVolumeTexture() override { glDeleteTextures(1, &id); }
    void bind(int unit) override { bindToUnit(GL_TEXTURE_3D, id, unit); }
    void unbind(int) override {}

    unsigned int id = 0;
};

// The slots the shared volume starts with: four sheep.
constexpr int firstSlotCount = 4;

// One slot's fill, held until its batch ends.
struct PendingFill {
    int slot;
    glm::mat4 volumeToCube;
    float divRefByCurSamplingRate;
    Texture3D* volume;
};

// The open fill batches (they nest); fills wait while one is open.
int openBatches = 0;
std::weak_ptr<FleeceLight::Shared> liveShared;
} // namespace

struct FleeceLight::Shared {
    Shared() {
        program = acquireShader("resources/shaders/FleeceLightVolume.vertexshader",
                                "resources/shaders/FleeceLightVolume.fragmentshader", "");
        quad = std::make_unique<VertexBuffer>(fullViewQuad());
        volumeToCubeLocation = program->uniformLocation("volumeToCube");
        divRefByCurSamplingRateLocation = program->uniformLocation("divRefByCurSamplingRate");
        volumeTextureLocation = program->uniformLocation("VolumeTexture");
        firstLayerLocation = program->uniformLocation("firstLayer");
        pending.reserve(firstSlotCount);
        makeVolume(firstSlotCount);
    }
    // The frame buffers go before the texture attached to them.
    ~Shared() { glDeleteFramebuffers(fleeceLightPasses, frameBuffers); }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // Makes the volume anew with room for `slots` (what the old one held is lost).
    void makeVolume(int slots) {
        if (frameBuffers[0])
            glDeleteFramebuffers(fleeceLightPasses, frameBuffers);
        auto volumeTexture = std::make_unique<LightVolumeTexture>(slots);
        const unsigned int textureId = volumeTexture->id;
        texture = std::move(volumeTexture);
        slotCount = slots;
        used.resize(static_cast<size_t>(slots), false);
        ++generation;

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

    int takeSlot() {
        for (size_t i = 0; i < used.size(); ++i)
            if (!used[i]) {
                used[i] = true;
                return static_cast<int>(i);
            }
        // A volume grows only while sheep are made, never in a frame.
        makeVolume(slotCount * 2);
        pending.reserve(used.size());
        return takeSlot();
    }

    // Draws every fill held: each pass's layers for all of them, one target per pass.
    void drawPending() {
        if (pending.empty())
            return;
        PassTimer timer(FramePass::WoolLightSlices);
        program->bind();
        // Every texel is written once, as it is: nothing to test, blend or cull.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        quad->bind();
        const GLsizei count = static_cast<GLsizei>(quad->data.size());
        for (int pass = 0; pass < fleeceLightPasses; ++pass) {
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[pass]);
            glUniform1i(firstLayerLocation, pass * fleeceLightPassLayers);
            for (const PendingFill& fill : pending) {
                setViewport(fill.slot * fleeceLightSide, 0, fleeceLightSide, fleeceLightSide);
                glUniformMatrix4fv(volumeToCubeLocation, 1, GL_FALSE, &fill.volumeToCube[0][0]);
                glUniform1f(divRefByCurSamplingRateLocation, fill.divRefByCurSamplingRate);
                fill.volume->bind(0);
                glUniform1i(volumeTextureLocation, 0);
                renderedVertices += count;
                glDrawArrays(GL_TRIANGLES, 0, count);
            }
        }
        quad->unbind();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        pending.clear();
    }

    std::shared_ptr<Shader> program;
    std::unique_ptr<VertexBuffer> quad;
    std::unique_ptr<ITexture> texture;
    unsigned int frameBuffers[fleeceLightPasses] = {}; // each pass's layers on its colour outputs
    bool complete = false;
    int slotCount = 0;
    std::vector<bool> used;
    unsigned int generation = 0; // counts the volumes made
    std::vector<PendingFill> pending;
    int volumeToCubeLocation = -1, divRefByCurSamplingRateLocation = -1, volumeTextureLocation = -1,
        firstLayerLocation = -1;
};

FleeceLight::FleeceLight() {
    shared = liveShared.lock();
    if (!shared) {
        shared = std::make_shared<Shared>();
        liveShared = shared;
    }
    slot = shared->takeSlot();
}

FleeceLight::~FleeceLight() {
    // A fill still held for this slot would read a volume that may be gone.
    auto& pending = shared->pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [this](const PendingFill& fill) { return fill.slot == slot; }),
                  pending.end());
    shared->used[static_cast<size_t>(slot)] = false;
}

FleeceLight::FillBatch::FillBatch() { ++openBatches; }

FleeceLight::FillBatch::~FillBatch() {
    if (--openBatches > 0)
        return;
    if (const std::shared_ptr<Shared> live = liveShared.lock())
        live->drawPending();
}

bool FleeceLight::usable() const { return shared->complete && shared->program->linked(); }

void FleeceLight::invalidate() { filled = false; }

void FleeceLight::bind(int unit) { shared->texture->bind(unit); }

void FleeceLight::update(const glm::mat4& worldToCube, float reach, const glm::mat4& lightView,
                         Texture3D& volume) {
    if (filled && filledGeneration == shared->generation && worldToCube == filledCube &&
        lightView == filledLightView && volume.id == filledVolume)
        return;
    filled = true;
    filledGeneration = shared->generation;
    filledCube = worldToCube;
    filledLightView = lightView;
    filledVolume = volume.id;
    // The box's texture coordinates, moved into this volume's slot.
    glm::mat4 toSlot(1.0f);
    toSlot[0][0] = 1.0f / static_cast<float>(shared->slotCount);
    toSlot[3][0] = static_cast<float>(slot) / static_cast<float>(shared->slotCount);
    const glm::mat4 toBox = boxToTexture(reach) * lightView;
    toVolume = toSlot * toBox;
    ++fills;

    // Each step's slab as a share of the reference slice spacing (half a
    // world unit over the reference rate), as the light slices' opacity is.
    const float stepLength = 2.0f * reach / static_cast<float>(marchSteps);
    const PendingFill fill{slot, worldToCube * glm::inverse(toBox), stepLength * 2.0f * referenceSamplingRate, &volume};
    // A batch holds one fill per slot, the latest: the storage never grows in a frame.
    auto& pending = shared->pending;
    const auto held =
        std::find_if(pending.begin(), pending.end(), [&](const PendingFill& f) { return f.slot == slot; });
    if (held != pending.end())
        *held = fill;
    else
        pending.push_back(fill);
    if (openBatches == 0)
        shared->drawPending();
}

} // namespace Brisvane
