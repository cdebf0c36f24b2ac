#include "Material3D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "CameraManager.h"
#include "DeferredWool.h"
#include "Engine.h"
#include "FleeceLight.h"
#include "FrameBuffer.h"
#include "FrameProfiler.h"
#include "FullViewQuadDrawer.h"
#include "ITexture.h"
#include "LaunchSettings.h"
#include "ModelData.h"
#include "PassFlags.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "Shader.h"
#include "Texture3D.h"
#include "Transform.h"
#include "VertexBuffer.h"

namespace Brisvane {

namespace {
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
// Wool whose fleece spans more than this many pixels, at any scale, is
// close to its camera: it gets more slices in proportion, up to twice the
// rate (30 to 40 slices), so that each pixel's shift within the slice gap (the
// eye program's) stays a fine grain rather than a visible one.
constexpr float closeUpPixels = 320.0f;
constexpr float largestRateShare = 2.0f;
// The light buffer never shrinks below this many texels a side.
constexpr int smallestLightBufferSize = 64;

void setScissor(const PixelRect& r) { glScissor(r.x, r.y, r.width, r.height); }

// Ends the wool's draw with the engine's drawing state (depth test and
// blending on, back faces culled, depth writes on, no scissor) and the blend
// function in force when it began: every material sets the one it needs, and
// the wool leaves none of its own behind.
class EngineStateAfterWool {
public:
    EngineStateAfterWool() {
        glGetIntegerv(GL_BLEND_SRC_RGB, &sourceColour);
        glGetIntegerv(GL_BLEND_DST_RGB, &destinationColour);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &sourceAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &destinationAlpha);
    }
    ~EngineStateAfterWool() {
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(static_cast<GLenum>(sourceColour), static_cast<GLenum>(destinationColour),
                            static_cast<GLenum>(sourceAlpha), static_cast<GLenum>(destinationAlpha));
    }
    EngineStateAfterWool(const EngineStateAfterWool&) = delete;
    EngineStateAfterWool& operator=(const EngineStateAfterWool&) = delete;

private:
    GLint sourceColour = GL_ONE, destinationColour = GL_ZERO, sourceAlpha = GL_ONE, destinationAlpha = GL_ZERO;
};

// The slices and the composition are tested against the depth already in the
// view but write none of their own, and show both faces.
void useWoolDepthAndFaces() {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

// Maps the light's clip space (-1..1) onto the lower-left `share` of it, so
// that a texture lookup at the mapped position reads a buffer drawn through a
// viewport of that share of its size.
glm::mat4 lightAreaMatrix(float share) {
    glm::mat4 m(1.0f);
    m[0][0] = m[1][1] = share;
    m[3][0] = m[3][1] = share - 1.0f;
    return m;
}

// A slice of the wool's stack placed for drawing: where it stands, and the
// pixels of the eye and the light buffer it can add to.
struct PlacedSlice {
    glm::mat4 model{1.0f};
    PixelRect eyeRegion, lightRegion;
};

PlacedSlice placeSlice(float z, const WoolDraw& wool) {
    PlacedSlice slice;
    slice.model = sliceModelMatrix(wool.centre, wool.slicing.rotation, z);
    slice.eyeRegion = wool.furRegion;
    slice.lightRegion = {0, 0, wool.lightSize, wool.lightSize};
    if (!wool.tightSlices)
        return slice;
    // Only the square around the slice's cut through the fleece can add
    // anything, to either buffer; the scissor keeps each slice there (the quad
    // itself stays whole, so every pixel is shaded as before). A slice that
    // misses the fleece is still drawn, onto no pixel.
    slice.eyeRegion = slice.lightRegion = PixelRect{};
    // The eye program reads the volume up to half a step off the slice's
    // plane (each pixel at its own shift): the cut nearest the centre within
    // that reach bounds what the slice can show.
    const float nearestCut = std::max(std::fabs(z) - 0.5f * wool.slicing.step, 0.0f);
    const float halfWidth = fleeceSliceHalfWidth(nearestCut, wool.reach);
    if (halfWidth > 0.0f) {
        glm::mat4 cut = slice.model;
        cut[0] *= halfWidth;
        cut[1] *= halfWidth;
        const glm::vec3 low(-1.0f, -1.0f, 0.0f), high(1.0f, 1.0f, 0.0f);
        slice.eyeRegion = intersect(wool.furRegion, projectedBoxPixels(wool.P * wool.V * cut, low, high, wool.eyeWidth,
                                                                       wool.eyeHeight, furRegionMargin));
        slice.lightRegion = projectedBoxPixels(wool.lightProjection * wool.lightView * cut, low, high, wool.lightSize,
                                               wool.lightSize, furRegionMargin);
    }
    return slice;
}
} // namespace

bool sharesFleeceLight(float renderScale) { return renderScale < 1.0f; }

size_t lightGroupSize(float renderScale) { return renderScale >= 1.0f ? 1 : largestLightGroup; }

int lightBufferSizeAt(float renderScale) {
    const int size = static_cast<int>(std::lround(lightBufferSize * renderScale));
    return std::clamp(size, smallestLightBufferSize, lightBufferSize);
}

float sliceRateShare(int regionPixels, float renderScale) {
    const float pixels = static_cast<float>(regionPixels);
    if (pixels > closeUpPixels)
        return std::min(pixels / closeUpPixels, largestRateShare);
    if (renderScale >= 1.0f)
        return 1.0f;
    return std::clamp(pixels / fullRatePixels, smallestRateShare, 1.0f);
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
    composition = std::make_unique<FullViewQuadDrawer>();
    sliceQuad = std::make_unique<VertexBuffer>(fullViewQuad());
    if (!modelPath.empty())
        model = acquireModel(modelPath);
    // The eye slices below full scale: the same vertex stage, their light
    // read from the sheep's light volume.
    sharedLightProgram = acquireShader(vertexShaderPath, "resources/shaders/VolumeSharedLightRendering.fragmentshader",
                                       geometryShaderPath);
    fleeceLight = std::make_unique<FleeceLight>();

    lightTexture = std::make_unique<RenderTexture>(lightBufferSize, lightBufferSize, RenderTexture::colourKind);
    lightBuffer = std::make_shared<FrameBuffer>(lightTexture.get(), nullptr, "the wool's light buffer");
    const TargetSize size = cameraManager.viewTargetSize(launchSettings.width, launchSettings.height);
    sizeEyeBuffer(size.width, size.height);

    volumeLocations = lookUp(*volumeProgram);
    lightLocations = lookUp(*lightProgram);
    sharedLightLocations = lookUp(*sharedLightProgram);
    // The most slices a stack can have (at the largest rate share of 10 a
    // unit, 1 down to -1), so that no frame grows the list, whatever the view
    // and the scale.
    slices.reserve(static_cast<size_t>(2.0f * referenceSamplingRate * largestRateShare) + 1);
}

// The frame buffers go before the textures attached to them.
Material3D::~Material3D() {
    eyeBuffer.reset();
    lightBuffer.reset();
}

Material3D::Locations Material3D::lookUp(const Shader& program) {
    Locations at;
    at.volumeTexture = program.uniformLocation("VolumeTexture");
    at.pv = program.uniformLocation("PV");
    at.invM = program.uniformLocation("invM");
    at.size = program.uniformLocation("size");
    at.divRefByCurSamplingRate = program.uniformLocation("divRefByCurSamplingRate");
    at.sliceModel = program.uniformLocation("sliceModel");
    at.lightTexture = program.uniformLocation("lightTexture");
    at.lightPV = program.uniformLocation("lightPV");
    at.lightColor = program.uniformLocation("LightColor"); // the eye program's white balance
    at.lightVolume = program.uniformLocation("lightVolume");
    at.lightDepthShare = program.uniformLocation("lightDepthShare");
    at.lightLead = program.uniformLocation("lightLead");
    return at;
}

void Material3D::sizeEyeBuffer(int width, int height) {
    eyeBuffer.reset(); // before the texture attached to it
    eyeTexture = std::make_unique<RenderTexture>(width, height, RenderTexture::colourKind);
    eyeBuffer = std::make_unique<FrameBuffer>(eyeTexture.get(), nullptr, "the wool's eye buffer");
}

void Material3D::setVolumeTexture(std::shared_ptr<Texture3D> volume) {
    volumeTexture = std::move(volume);
    fleeceLight->invalidate();
}

void Material3D::draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    // Without a volume there is no wool; without a view nothing to depth-test
    // against or composite into.
    if (!volumeTexture || static_cast<size_t>(static_cast<unsigned>(player)) >= cameraManager.views.size())
        return;
    // The wool needs all three of its programs.
    if (!volumeProgram->linked() || !lightProgram->linked() || !composition->ready())
        return;
    PlayerView& view = cameraManager.viewOf(player);
    // The views' targets grow with the window; the eye buffer follows.
    if (eyeTexture->width != view.colourTexture->width || eyeTexture->height != view.colourTexture->height)
        sizeEyeBuffer(view.colourTexture->width, view.colourTexture->height);

    WoolDraw wool = planDraw(view, M, V, P);
    wool.sharedLight = usesSharedLight();
    // Slice pixels outside the fleece get no colour and no opacity, so the
    // eye buffer stays (0, 0, 0, 1) there, which the composition leaves the
    // view unchanged by: the work is confined to the fur region, and a sheep
    // out of sight is skipped.
    if (cullingEnabled && wool.furRegion.empty())
        return;
    // The pass may hold the wool back until every view has its opaque
    // picture (DeferredWool): it then draws it with this same call.
    if (DeferredWool* later = passFlags().deferredWool; later && wool.sharedLight) {
        later->add(*this, player, M, V, P);
        return;
    }
    const EngineStateAfterWool restore;
    // The first view that shows the sheep this frame fills its light (if
    // the pass has not already); the others find it filled.
    if (wool.sharedLight)
        fillSharedLight(M);
    // Lit by it, the slices can go in any order: back to front straight over
    // the view, there is no eye buffer to clear, fill and read back.
    wool.overView = wool.sharedLight && frameRenderState.shortcuts.heldBackWool;
    if (wool.overView) {
        wool.target = view.frameBuffer.get();
        useWoolDepthAndFaces();
        drawSlices(wool);
        return;
    }
    wool.target = eyeBuffer.get();
    prepareBuffers(view, wool);
    useWoolDepthAndFaces();
    drawSlices(wool);
    compositeFur(*view.frameBuffer, wool.furRegion);
}

bool Material3D::seenByAnyView(const glm::mat4& M) {
    const glm::vec3 centre(M[3]);
    const float reach = frameRenderState.shortcuts.tightFurSlices ? fleeceReach(M) : sliceCubeReach;
    const size_t players = static_cast<size_t>(std::max(launchSettings.playerCount, 0));
    const size_t drawn = std::min(cameraManager.views.size(), players);
    for (size_t i = 0; i < drawn; ++i) {
        const PlayerView& view = cameraManager.views[i];
        const FrameBuffer& target = *view.frameBuffer;
        if (!projectedPixelBounds(view.projectionMatrix * view.viewMatrix, centre, reach, target.drawWidth,
                                  target.drawHeight, furRegionMargin)
                 .empty())
            return true;
    }
    return false;
}

bool Material3D::usesSharedLight() const {
    // Without its programs or its volume the shared light gives way to the
    // light slices.
    return sharesFleeceLight(cameraManager.getRenderScale()) && sharedLightProgram->linked() && fleeceLight->usable();
}

void Material3D::fillSharedLight(const glm::mat4& M) {
    if (!volumeTexture || !usesSharedLight() || (cullingEnabled && !seenByAnyView(M)))
        return;
    glm::mat4 worldToCube = glm::inverse(M);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            worldToCube[column][row] /= volumeExtent;
    fleeceLight->update(worldToCube, fleeceReach(M), furLightView(glm::vec3(M[3]), lightDirection), *volumeTexture);
}

WoolDraw Material3D::planDraw(const PlayerView& view, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    const float renderScale = cameraManager.getRenderScale();
    WoolDraw wool;
    wool.M = M;
    wool.V = V;
    wool.P = P;
    wool.centre = glm::vec3(M[3]);
    wool.tightSlices = frameRenderState.shortcuts.tightFurSlices;
    wool.fleeceReach = fleeceReach(M);
    wool.reach = wool.tightSlices ? wool.fleeceReach : sliceCubeReach;
    // The eye buffer covers the part of the view that its render scale draws into.
    wool.eyeWidth = view.frameBuffer->drawWidth;
    wool.eyeHeight = view.frameBuffer->drawHeight;
    wool.furRegion =
        projectedPixelBounds(P * V, wool.centre, wool.reach, wool.eyeWidth, wool.eyeHeight, furRegionMargin);
    // The light buffer shrinks with the view: a sheep drawn at fewer pixels
    // needs no finer light than that.
    wool.lightSize = lightBufferSizeAt(renderScale);
    // The slices follow the size of the fleece itself, which the render
    // shortcuts leave as it is.
    const PixelRect fleece =
        projectedPixelBounds(P * V, wool.centre, wool.fleeceReach, wool.eyeWidth, wool.eyeHeight, furRegionMargin);
    const float rateShare = sliceRateShare(std::max(fleece.width, fleece.height), renderScale);
    wool.slicing = computeSliceSetup(V, lightDirection, rateShare);
    // The extra slices of wool close up share the light buffer in pairs:
    // the light then changes at the full rate's spacing, as far off, and the
    // switches between the buffers (each a wait for a software renderer) do
    // not grow with the slices.
    wool.lightGroup = rateShare > 1.0f ? largestLightGroup : lightGroupSize(renderScale);
    wool.lightView = furLightView(wool.centre, lightDirection);
    wool.lightProjection = furLightProjection();
    return wool;
}

void Material3D::prepareBuffers(PlayerView& view, const WoolDraw& wool) {
    // The slices are depth-tested against the body and scenery already in the view.
    eyeBuffer->attach(eyeTexture.get(), view.depthTexture.get());
    eyeBuffer->setDrawArea(wool.eyeWidth, wool.eyeHeight);
    if (!wool.sharedLight) {
        lightBuffer->setDrawArea(wool.lightSize, wool.lightSize);
        lightBuffer->clear(true, false, lightColor.r, lightColor.g, lightColor.b, 1.0f);
    }
    // The composition filters the eye buffer linearly: one more pixel around
    // the region is cleared so that no stale colour bleeds in at its edge.
    glEnable(GL_SCISSOR_TEST);
    setScissor(projectedPixelBounds(wool.P * wool.V, wool.centre, wool.reach, wool.eyeWidth, wool.eyeHeight,
                                    furRegionMargin + 1));
    eyeBuffer->clear(true, false, 0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
}

void Material3D::drawSlices(const WoolDraw& wool) {
    fillSlicePositions(wool.slicing.step, slices);
    // With the light shared, the eye buffer takes every slice in turn
    // without a change of buffer in between (and the pass timing fences the
    // stack, not each slice, as the driver sees it; with the light slices it
    // fences each slice, which each change of buffer makes wait anyway).
    if (wool.sharedLight) {
        PassTimer timer(FramePass::WoolEyeSlices);
        // Over the view the slices go back to front: the stack's order for a
        // positive sign, else the reverse. The eye buffer takes the stack's order.
        const bool backToFront = !wool.overView || wool.slicing.sign > 0.0f;
        for (size_t i = 0; i < slices.size(); ++i) {
            const PlacedSlice slice = placeSlice(slices[backToFront ? i : slices.size() - 1 - i], wool);
            drawEyeSlice(slice.model, slice.eyeRegion, wool);
        }
        return;
    }
    // Each slice is lit by the light the slices before it left. At a lower
    // render scale the light buffer takes the slices in groups: the eye slices
    // of a group see the light the earlier groups left. Every change between
    // the eye and the light buffer makes a software renderer finish its work
    // so far, so fewer changes make the wool much cheaper there. A group's
    // slices are placed once and drawn into both buffers.
    std::array<PlacedSlice, largestLightGroup> group;
    for (size_t first = 0; first < slices.size(); first += wool.lightGroup) {
        const size_t count = std::min(slices.size() - first, wool.lightGroup);
        for (size_t i = 0; i < count; ++i) {
            group[i] = placeSlice(slices[first + i], wool);
            PassTimer timer(FramePass::WoolEyeSlices);
            drawEyeSlice(group[i].model, group[i].eyeRegion, wool);
        }
        for (size_t i = 0; i < count; ++i) {
            PassTimer timer(FramePass::WoolLightSlices);
            drawLightSlice(group[i].model, group[i].lightRegion, wool);
        }
    }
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
    // The light volume was filled through the old filters.
    fleeceLight->invalidate();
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

void Material3D::drawEyeSlice(const glm::mat4& sliceModel, const PixelRect& region, const WoolDraw& wool) {
    Shader& program = wool.sharedLight ? *sharedLightProgram : *volumeProgram;
    const Locations& at = wool.sharedLight ? sharedLightLocations : volumeLocations;
    program.bind();
    const glm::mat4 pv = wool.P * wool.V;
    glUniformMatrix4fv(at.pv, 1, GL_FALSE, &pv[0][0]);
    // The eye reads the light where the light slices left it: in the light
    // buffer's draw area, which is all of it at full scale. The light volume
    // is read at the world position itself.
    const float lightAreaShare = static_cast<float>(wool.lightSize) / static_cast<float>(lightBuffer->width);
    const glm::mat4 lightPV = wool.sharedLight ? fleeceLight->worldToVolume()
                                               : lightAreaMatrix(lightAreaShare) * wool.lightProjection * wool.lightView;
    setSliceUniforms(at, sliceModel, wool.M, wool.slicing.samplingRate, lightPV);

    if (furBlending) {
        // Straight over the view the slices keep its alpha.
        const BlendFactors blend = wool.overView ? BlendFactors{GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE}
                                                    : eyeSliceBlend(wool.slicing.sign);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(blend.sourceColour, blend.destinationColour, blend.sourceAlpha,
                            blend.destinationAlpha);
    } else {
        glDisable(GL_BLEND);
    }

    volumeTexture->bind(0);
    glUniform1i(at.volumeTexture, 0);
    if (wool.sharedLight) {
        fleeceLight->bind(1);
        glUniform1i(at.lightVolume, 1);
        // The light slices' path between two slices lengthens as the half
        // vector turns from the light; the volume holds the light straight along it.
        const float share = glm::dot(wool.slicing.halfVector, lightDirection);
        glUniform1f(at.lightDepthShare, share);
        // Half the spacing of the full rate's slices along the light, in the
        // volume's depth (which spans twice the fleece's reach).
        const float spacing = 0.5f / (referenceSamplingRate * share * share);
        glUniform1f(at.lightLead, 0.5f * spacing / (2.0f * wool.fleeceReach));
    } else {
        lightTexture->bind(1);
        glUniform1i(at.lightTexture, 1);
    }
    glUniform3f(at.lightColor, lightColor.r, lightColor.g, lightColor.b);
    wool.target->bind();
    glEnable(GL_SCISSOR_TEST);
    setScissor(region);

    sliceQuad->bind();
    const GLsizei count = static_cast<GLsizei>(sliceQuad->data.size());
    renderedVertices += count;
    glDrawArrays(wireframeMode ? GL_LINES : GL_TRIANGLES, 0, count);
    sliceQuad->unbind();
}

void Material3D::drawLightSlice(const glm::mat4& sliceModel, const PixelRect& region, const WoolDraw& wool) {
    lightProgram->bind();
    setSliceUniforms(lightLocations, sliceModel, wool.M, wool.slicing.samplingRate,
                     wool.lightProjection * wool.lightView);
    volumeTexture->bind(0);
    glUniform1i(lightLocations.volumeTexture, 0);
    lightBuffer->bind();
    glEnable(GL_SCISSOR_TEST);
    setScissor(region);

    sliceQuad->bind();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLsizei count = static_cast<GLsizei>(sliceQuad->data.size());
    renderedVertices += count;
    glDrawArrays(GL_TRIANGLES, 0, count);
    sliceQuad->unbind();
}

void Material3D::compositeFur(FrameBuffer& view, const PixelRect& region) {
    PassTimer timer(FramePass::WoolComposition);
    // view = fur + view x transmittance left by the wool
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    view.bind();
    // The quad spans the whole target, so that each eye-buffer texel lands on
    // its own view pixel at any render scale; the scissor keeps it to the wool.
    setViewport(0, 0, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    setScissor(region);
    renderedVertices += composition->vertexCount();
    composition->draw(*eyeTexture);
}

} // namespace Brisvane
