#include "Material3D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "CameraManager.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "FrameProfiler.h"
#include "ITexture.h"
#include "LaunchSettings.h"
#include "ModelData.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "Shader.h"
#include "Texture3D.h"
#include "Transform.h"
#include "VertexBuffer.h"

namespace Brisvane {

namespace {
constexpr float referenceSamplingRate = 10.0f; // slices per unit the volume's opacity is made for
constexpr float volumeExtent = 2.0f;           // the volume spans -1..1 in the model's space
constexpr int lightBufferSize = 256;
// The slices are unit squares within a unit cube around the sheep; its corners
// lie at most sqrt(3) / 2 from the centre, whatever the slices' rotation.
constexpr float sliceCubeReach = 0.8661f;
// Pixels added around the projected slice cube against rounding in rasterisation.
constexpr int furRegionMargin = 2;

// Below full render scale, wool whose fur region is narrower than this many
// pixels gets a share of the sampling rate in proportion, down to the
// smallest share (15 to 20 slices become 8 to 10).
constexpr float fullRatePixels = 96.0f;
constexpr float smallestRateShare = 0.5f;
// The light buffer never shrinks below this many texels a side.
constexpr int smallestLightBufferSize = 64;

void setScissor(const PixelRect& r) { glScissor(r.x, r.y, r.width, r.height); }

// Maps the light's clip space (-1..1) onto the lower-left `share` of it, so
// that a texture lookup at the mapped position reads a buffer drawn through a
// viewport of that share of its size.
glm::mat4 lightAreaMatrix(float share) {
    glm::mat4 m(1.0f);
    m[0][0] = m[1][1] = share;
    m[3][0] = m[3][1] = share - 1.0f;
    return m;
}
} // namespace

size_t lightGroupSize(float renderScale) { return renderScale >= 1.0f ? 1 : largestLightGroup; }

int lightBufferSizeAt(float renderScale) {
    const int size = static_cast<int>(std::lround(lightBufferSize * renderScale));
    return std::clamp(size, smallestLightBufferSize, lightBufferSize);
}

float sliceRateShare(int regionPixels, float renderScale) {
    if (renderScale >= 1.0f)
        return 1.0f;
    return std::clamp(static_cast<float>(regionPixels) / fullRatePixels, smallestRateShare, 1.0f);
}

SliceSetup computeSliceSetup(const glm::mat4& V, const glm::vec3& lightDirection, float rateShare) {
    SliceSetup setup;
    setup.viewVector = glm::normalize(glm::vec3(V[0][2], V[1][2], V[2][2]));
    setup.sign = glm::dot(setup.viewVector, lightDirection) < 0.0f ? -1.0f : 1.0f;
    setup.halfVector = glm::normalize(lightDirection + setup.sign * setup.viewVector);
    const float cosine = std::clamp(glm::dot(setup.halfVector, lightDirection), -1.0f, 1.0f);
    setup.samplingRate = referenceSamplingRate * std::cos(std::acos(cosine)) * rateShare;
    setup.step = 1.0f / std::fabs(setup.samplingRate);
    setup.rotation = rotationFromZ(setup.halfVector);
    return setup;
}

glm::mat4 sliceModelMatrix(const glm::vec3& centre, const glm::mat4& rotation, float z) {
    glm::mat4 m = translate(glm::mat4(1.0f), centre.x, centre.y, centre.z) * rotation;
    m[0] *= 0.5f;
    m[1] *= 0.5f;
    m[2] *= 0.5f;
    return translate(m, 0.0f, 0.0f, -z);
}

std::vector<float> slicePositions(float step) {
    std::vector<float> positions;
    fillSlicePositions(step, positions);
    return positions;
}

void fillSlicePositions(float step, std::vector<float>& positions) {
    positions.clear();
    // A step that is not a positive finite number would never end the stack.
    if (!(step > 0.0f) || !std::isfinite(step))
        return;
    for (float z = 1.0f; z >= -1.0f; z -= step)
        positions.push_back(z);
}

float fleeceReach(const glm::mat4& M) {
    const float largestScale = std::max({glm::length(glm::vec3(M[0])), glm::length(glm::vec3(M[1])),
                                         glm::length(glm::vec3(M[2]))});
    return fleeceRadius * volumeExtent * largestScale;
}

float fleeceSliceHalfWidth(float z, float reach) {
    // A quad point (x, y) of the slice at z lies 0.5 |(x, y, z)| from the
    // centre in world units; the fleece needs that below `reach`.
    const float squared = 4.0f * reach * reach - z * z;
    return squared > 0.0f ? std::min(1.0f, std::sqrt(squared)) : 0.0f;
}

BlendFactors eyeSliceBlend(float sign) {
    if (sign > 0.0f) // colour = slice + colour (1 - a): the nearer slice goes over
        return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
    // colour = colour + slice T, where the alpha T is the transmittance left in
    // front of the slice: the farther slice goes under
    return {GL_DST_ALPHA, GL_ONE, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
}

glm::mat4 furLightView(const glm::vec3& centre, const glm::vec3& lightDirection) {
    return lookAt(centre, centre + lightDirection, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 furLightProjection() {
    glm::mat4 m(1.0f);
    m[0][0] = 0.5f;
    m[1][1] = 0.5f;
    m[2][2] = -0.5f;
    return m;
}

PixelRect projectedPixelBounds(const glm::mat4& pv, const glm::vec3& centre, float halfEdge, int width,
                               int height, int margin) {
    return projectedBoxPixels(pv, centre - glm::vec3(halfEdge), centre + glm::vec3(halfEdge), width, height,
                              margin);
}

Material3D::Material3D(std::string modelPath, std::string vertexShaderPath, std::string fragmentShaderPath,
                       std::string geometryShaderPath) {
    volumeProgram = acquireShader(vertexShaderPath, fragmentShaderPath, geometryShaderPath);
    lightProgram = acquireShader("resources/shaders/VolumeLightRendering.vertexshader",
                                 "resources/shaders/VolumeLightRendering.fragmentshader", "");
    compositionProgram = acquireShader("resources/shaders/Passthrough.vertexshader",
                                       "resources/shaders/Passthrough.fragmentshader", "");
    sliceQuad = std::make_unique<VertexBuffer>(fullViewQuad());
    if (!modelPath.empty())
        model = acquireModel(modelPath);

    lightTexture = std::make_unique<RenderTexture>(lightBufferSize, lightBufferSize, RenderTexture::colourKind);
    lightBuffer = std::make_shared<FrameBuffer>(lightTexture.get(), nullptr);
    const TargetSize size =
        renderTargetSize(launchSettings.width, launchSettings.height, launchSettings.playerCount);
    sizeEyeBuffer(size.width, size.height);

    volumeLocations = lookUp(volumeProgram->id);
    lightLocations = lookUp(lightProgram->id);
    eyeTextureLocation = glGetUniformLocation(compositionProgram->id, "eyeTexture");
    // The most slices a stack can have (at 10 a unit, 1 down to -1), so that
    // no frame grows the list, whatever the view and the scale.
    slices.reserve(21);
}

// The frame buffers go before the textures attached to them.
Material3D::~Material3D() {
    eyeBuffer.reset();
    lightBuffer.reset();
}

Material3D::Locations Material3D::lookUp(unsigned int program) {
    Locations at;
    at.volumeTexture = glGetUniformLocation(program, "VolumeTexture");
    at.pv = glGetUniformLocation(program, "PV");
    at.invM = glGetUniformLocation(program, "invM");
    at.size = glGetUniformLocation(program, "size");
    at.divRefByCurSamplingRate = glGetUniformLocation(program, "divRefByCurSamplingRate");
    at.sliceModel = glGetUniformLocation(program, "sliceModel");
    at.lightTexture = glGetUniformLocation(program, "lightTexture");
    at.lightPV = glGetUniformLocation(program, "lightPV");
    return at;
}

void Material3D::sizeEyeBuffer(int width, int height) {
    eyeBuffer.reset(); // before the texture attached to it
    eyeTexture = std::make_unique<RenderTexture>(width, height, RenderTexture::colourKind);
    eyeBuffer = std::make_unique<FrameBuffer>(eyeTexture.get(), nullptr);
}

void Material3D::setVolumeTexture(std::shared_ptr<Texture3D> volume) { volumeTexture = std::move(volume); }

void Material3D::draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    if (!volumeTexture)
        return;
    // Without a view there is nothing to depth-test against or composite into.
    if (static_cast<size_t>(static_cast<unsigned>(player)) >= cameraManager.views.size())
        return;
    PlayerView& view = cameraManager.views[static_cast<size_t>(player)];
    // The views' targets grow with the window; the eye buffer follows.
    if (eyeTexture->width != view.colourTexture->width || eyeTexture->height != view.colourTexture->height)
        sizeEyeBuffer(view.colourTexture->width, view.colourTexture->height);

    // The eye buffer covers the part of the view that its render scale draws into.
    const int eyeWidth = view.frameBuffer->drawWidth, eyeHeight = view.frameBuffer->drawHeight;

    // Slice pixels outside the fleece get no colour and no opacity, so the
    // eye buffer stays (0, 0, 0, 1) there, which the composition leaves the
    // view unchanged by: the work is confined to the fleece's pixels, and a
    // sheep out of sight is skipped.
    const glm::vec3 centre(M[3]);
    const glm::mat4 pv = P * V;
    const bool tight = frameRenderState.shortcuts.tightFurSlices;
    const float reach = tight ? fleeceReach(M) : sliceCubeReach;
    furRegion = projectedPixelBounds(pv, centre, reach, eyeWidth, eyeHeight, furRegionMargin);
    if (cullingEnabled && furRegion.empty())
        return;
    // The slices are depth-tested against the body and scenery already in the view.
    eyeBuffer->attach(eyeTexture.get(), view.depthTexture.get());
    eyeBuffer->setDrawArea(eyeWidth, eyeHeight);
    // The light buffer shrinks with the view: a sheep drawn at fewer pixels
    // needs no finer light than that.
    const int lightSize = lightBufferSizeAt(cameraManager.getRenderScale());
    lightBuffer->setDrawArea(lightSize, lightSize);
    // The composition filters the eye buffer linearly: one more pixel around
    // the region is cleared so that no stale colour bleeds in at its edge.
    const PixelRect clearedRegion =
        projectedPixelBounds(pv, centre, reach, eyeWidth, eyeHeight, furRegionMargin + 1);

    const glm::vec3 l = lightDirection;
    const float rateShare =
        sliceRateShare(std::max(furRegion.width, furRegion.height), cameraManager.getRenderScale());
    const SliceSetup slicing = computeSliceSetup(V, l, rateShare);
    fillSlicePositions(slicing.step, slices);

    lightBuffer->clear(true, false, lightColor.r, lightColor.g, lightColor.b, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    setScissor(clearedRegion);
    eyeBuffer->clear(true, false, 0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);

    const glm::mat4 lightViewMatrix = furLightView(centre, l);
    const glm::mat4 lightProjectionMatrix = furLightProjection();

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const glm::mat4 lightPV = lightProjectionMatrix * lightViewMatrix;
    lightAreaShare = static_cast<float>(lightSize) / static_cast<float>(lightBuffer->width);
    // Each slice is lit by the light the slices before it left. At a lower
    // render scale the light buffer takes the slices in groups: the eye slices
    // of a group see the light the earlier groups left. Every change between
    // the eye and the light buffer makes a software renderer finish its work
    // so far, so fewer changes make the wool much cheaper there. A group's
    // slices are placed once and drawn into both buffers.
    struct PlacedSlice {
        glm::mat4 model;
        PixelRect eyeRegion, lightRegion;
    };
    std::array<PlacedSlice, largestLightGroup> group;
    const size_t groupSize = lightGroupSize(cameraManager.getRenderScale());
    for (size_t first = 0; first < slices.size(); first += groupSize) {
        const size_t count = std::min(slices.size() - first, groupSize);
        for (size_t i = 0; i < count; ++i) {
            const float z = slices[first + i];
            PlacedSlice& slice = group[i];
            slice.model = sliceModelMatrix(centre, slicing.rotation, z);
            slice.eyeRegion = furRegion;
            slice.lightRegion = {0, 0, lightSize, lightSize};
            if (tight) {
                // Only the square around the slice's cut through the fleece can
                // add anything, to either buffer; the scissor keeps each slice
                // there (the quad itself stays whole, so every pixel is shaded
                // as before). A slice that misses the fleece is still drawn,
                // onto no pixel.
                slice.eyeRegion = slice.lightRegion = PixelRect{};
                const float halfWidth = fleeceSliceHalfWidth(z, reach);
                if (halfWidth > 0.0f) {
                    glm::mat4 cut = slice.model;
                    cut[0] *= halfWidth;
                    cut[1] *= halfWidth;
                    const glm::vec3 low(-1.0f, -1.0f, 0.0f), high(1.0f, 1.0f, 0.0f);
                    slice.eyeRegion = intersect(
                        furRegion, projectedBoxPixels(pv * cut, low, high, eyeWidth, eyeHeight, furRegionMargin));
                    slice.lightRegion =
                        projectedBoxPixels(lightPV * cut, low, high, lightSize, lightSize, furRegionMargin);
                }
            }
            eyeSliceRegion = slice.eyeRegion;
            drawEyeSlice(slice.model, M, V, P, slicing.sign, slicing.samplingRate, lightViewMatrix,
                         lightProjectionMatrix);
        }
        for (size_t i = 0; i < count; ++i) {
            lightSliceRegion = group[i].lightRegion;
            drawLightSlice(group[i].model, M, slicing.samplingRate, lightViewMatrix, lightProjectionMatrix);
        }
    }
    compositeFur(player);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void Material3D::drawShadow(const glm::mat4&, const glm::mat4&, const glm::mat4&) {}

void Material3D::setTextureFilter(unsigned int min, unsigned int mag) {
    if (!volumeTexture)
        return;
    volumeTexture->bind(activeTextureUnit);
    // The volume has one level; capping the chain there keeps it complete, and
    // visible, under a mipmapped minification filter.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
}

void Material3D::setSliceUniforms(const Locations& at, const glm::mat4& sliceModel, const glm::mat4& M,
                                  float samplingRate, const glm::mat4& lightPV) {
    const glm::mat4 invM = glm::inverse(M);
    glUniformMatrix4fv(at.invM, 1, GL_FALSE, &invM[0][0]);
    glUniform1f(at.size, volumeExtent);
    glUniform1f(at.divRefByCurSamplingRate, referenceSamplingRate / samplingRate);
    glUniformMatrix4fv(at.sliceModel, 1, GL_FALSE, &sliceModel[0][0]);
    glUniformMatrix4fv(at.lightPV, 1, GL_FALSE, &lightPV[0][0]);
}

void Material3D::drawEyeSlice(const glm::mat4& sliceModel, const glm::mat4& M, const glm::mat4& V,
                              const glm::mat4& P, float sign, float samplingRate,
                              const glm::mat4& sliceLightView, const glm::mat4& sliceLightProjection) {
    PassTimer timer(FramePass::WoolEyeSlices);
    volumeProgram->bind();
    const glm::mat4 pv = P * V;
    glUniformMatrix4fv(volumeLocations.pv, 1, GL_FALSE, &pv[0][0]);
    // The eye reads the light where the light slices left it: in the light
    // buffer's draw area, which is all of it at full scale.
    const glm::mat4 lightPV = lightAreaMatrix(lightAreaShare) * sliceLightProjection * sliceLightView;
    setSliceUniforms(volumeLocations, sliceModel, M, samplingRate, lightPV);

    if (furBlending) {
        const BlendFactors blend = eyeSliceBlend(sign);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(blend.sourceColour, blend.destinationColour, blend.sourceAlpha,
                            blend.destinationAlpha);
    } else {
        glDisable(GL_BLEND);
    }

    volumeTexture->bind(0);
    glUniform1i(volumeLocations.volumeTexture, 0);
    lightTexture->bind(1);
    glUniform1i(volumeLocations.lightTexture, 1);
    eyeBuffer->bind();
    glEnable(GL_SCISSOR_TEST);
    setScissor(eyeSliceRegion);

    sliceQuad->bind();
    const GLsizei count = static_cast<GLsizei>(sliceQuad->data.size());
    renderedVertices += count;
    glDrawArrays(wireframeMode ? GL_LINES : GL_TRIANGLES, 0, count);
    sliceQuad->unbind();
}

void Material3D::drawLightSlice(const glm::mat4& sliceModel, const glm::mat4& M, float samplingRate,
                                const glm::mat4& sliceLightView, const glm::mat4& sliceLightProjection) {
    PassTimer timer(FramePass::WoolLightSlices);
    lightProgram->bind();
    setSliceUniforms(lightLocations, sliceModel, M, samplingRate, sliceLightProjection * sliceLightView);
    volumeTexture->bind(0);
    glUniform1i(lightLocations.volumeTexture, 0);
    lightBuffer->bind();
    glEnable(GL_SCISSOR_TEST);
    setScissor(lightSliceRegion);

    sliceQuad->bind();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLsizei count = static_cast<GLsizei>(sliceQuad->data.size());
    renderedVertices += count;
    glDrawArrays(GL_TRIANGLES, 0, count);
    sliceQuad->unbind();
}

void Material3D::compositeFur(int player) {
    if (static_cast<size_t>(static_cast<unsigned>(player)) >= cameraManager.views.size())
        return;
    PassTimer timer(FramePass::WoolComposition);
    // view = fur + view x transmittance left by the wool
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    FrameBuffer& target = *cameraManager.views[static_cast<size_t>(player)].frameBuffer;
    target.bind();
    // The quad spans the whole target, so that each eye-buffer texel lands on
    // its own view pixel at any render scale; the scissor keeps it to the wool.
    setViewport(0, 0, target.width, target.height);
    glEnable(GL_SCISSOR_TEST);
    setScissor(furRegion);
    compositionProgram->bind();
    eyeTexture->bind(0);
    glUniform1i(eyeTextureLocation, 0);

    sliceQuad->bind();
    const GLsizei count = static_cast<GLsizei>(sliceQuad->data.size());
    renderedVertices += count;
    glDrawArrays(GL_TRIANGLES, 0, count);
    sliceQuad->unbind();
}

} // namespace Brisvane
