/*
 * Draws one textured, lit mesh in the shaded, depth-only and shadow passes, alone or as a copy in
 * an instanced group. The camera passes test the bounding box, then either hand the copy to its
 * group or pick vertex ranges and draw them. Those ranges travel in the scratch lists rangeFirsts
 * and rangeCounts, so a draw must use them before anything refills them. The depth-only and shaded
 * passes pick ranges through the same calls, which lets shading accept equal depth. Instancing
 * needs prepareInstancing first; until then each object draws itself.
 */
#include "Material.h"

#include <algorithm>
#include <vector>

#include <GL/glew.h>

#include "CameraManager.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "FrameProfiler.h"
#include "InstanceGroup.h"
#include "MeshLevels.h"
#include "ModelData.h"
#include "PixelBounds.h"
#include "PassFlags.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "RoundCasters.h"
#include "ShadowCache.h"
#include "Shader.h"
#include "Texture.h"

namespace Brisvane {

// Takes light clip coordinates from -1..1 to the 0..1 range of texture coordinates and depth: each
// axis becomes 0.5 * x + 0.5 * w, so with w 1, -1 gives 0 and 1 gives 1. GLM fills columns first,
// so the last four numbers are the translation.
const glm::mat4 shadowBiasMatrix(0.5f, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.5f, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.5f, 0.0f,
                                 0.5f, 0.5f, 0.5f, 1.0f);

// A render scale of 0.75 takes 4 shadow samples and 1.0 takes 16, so a reduced scale also lowers
// the shading work per pixel.
int shadowSampleCountAt(float renderScale) { return renderScale < 1.0f ? 4 : 16; }

bool isBoundingBoxVisible(const glm::mat4& mvp, const glm::vec3& boundsMin, const glm::vec3& boundsMax) {
    const glm::vec3 corners[8] = {
        {boundsMin.x, boundsMin.y, boundsMin.z}, {boundsMin.x, boundsMin.y, boundsMax.z},
        {boundsMin.x, boundsMax.y, boundsMin.z}, {boundsMin.x, boundsMax.y, boundsMax.z},
        {boundsMax.x, boundsMin.y, boundsMin.z}, {boundsMax.x, boundsMin.y, boundsMax.z},
        {boundsMax.x, boundsMax.y, boundsMin.z}, {boundsMax.x, boundsMax.y, boundsMax.z},
    };
    // One coordinate inside its half-open clip range is enough to accept the box: a corner at (5,
    // 1, 9) with w 2 passes through y, as -2 <= 1 < 2. Comparing with w avoids a division by it.
    for (const glm::vec3& corner : corners) {
        const glm::vec4 c = mvp * glm::vec4(corner, 1.0f);
        const auto within = [&c](float value) { return -c.w <= value && value < c.w; };
        if (within(c.x) || within(c.y) || within(c.z))
            return true;
    }
    return false;
}

Material::Material(std::string modelPath, std::string texturePath, std::string vertexShaderPath,
                   std::string fragmentShaderPath, const std::vector<std::string>& programSwitches) {
    program = acquireShader(vertexShaderPath, fragmentShaderPath, "", programSwitches);
    mvpLocation = program->uniformLocation("MVP");
    viewLocation = program->uniformLocation("V");
    modelLocation = program->uniformLocation("M");

    texture = acquireTexture(texturePath);

    // Without a model path there is no mesh, no runs and no group; isDrawnUnder then refuses the
    // material, so the camera passes draw nothing.
    if (!modelPath.empty()) {
        model = acquireModel(modelPath);
        runs = std::make_unique<MeshRuns>(model->vertexBuffer.data);
        levels = acquireMeshLevels(modelPath);
        // Never more ranges than runs or parts: no draw needs to grow these.
        const size_t ranges = std::max(runs->size(), levels ? levels->parts().size() : size_t{0});
        rangeFirsts.reserve(ranges);
        rangeCounts.reserve(ranges);
    }

    program->bind();
    lit.lookUp(*program);
    lightBiasMVPLocation = program->uniformLocation("LightBiasMVP");

    if (model) {
        this->fragmentPath = fragmentShaderPath;
        switches = programSwitches;
        // Joined last, because the group is found from the model, texture and program acquired
        // above.
        group = &joinInstanceGroup(*this, model.get(), texture.get(), program.get());
    }
}

// The shadow cache and the group refer to this object, so both must let go of it here, while its
// members still exist.
Material::~Material() {
    if (shadowCache)
        shadowCache->forget(*this);
    if (group)
        leaveInstanceGroup(*this, *group);
}

// Locations belong to one linked program, so this runs once for the single-object program and once
// for the instanced one, each filling its own LitLocations.
void Material::LitLocations::lookUp(const Shader& shader) {
    diffuseTexture = shader.uniformLocation("DiffuseTextureSampler");
    invLightDirection = shader.uniformLocation("invLightDirection_worldspace");
    lightColor = shader.uniformLocation("LightColor");
    ambientColor = shader.uniformLocation("AmbientColor");
    specularColor = shader.uniformLocation("SpecularColor");
    textureTiling = shader.uniformLocation("TextureTiling");
    shadowMap = shader.uniformLocation("shadowMap");
    sampleDistance = shader.uniformLocation("ShadowMappingSampleDistance");
    sampleCount = shader.uniformLocation("ShadowMappingSampleCount");
    roundCasters = shader.uniformLocation("RoundCasters");
    roundCasterCount = shader.uniformLocation("RoundCasterCount");
}

bool Material::isDrawnUnder(const glm::mat4& mvp) const {
    // Without its program the object is left out of the view, depth included.
    return model && texture && program->linked() &&
           (!cullingEnabled || isBoundingBoxVisible(mvp, model->boundsMin, model->boundsMax));
}

// Draws the object shaded for one player's view. The order matters: culling first, then the
// hand-over to the group, then the choice of ranges, and only then the GL state, so an object with
// nothing to show costs few GL calls.
void Material::draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    const glm::mat4 mvp = P * V * M;
    if (!isDrawnUnder(mvp))
        return;
    // A grouped copy draws nothing itself: while copies are being gathered it is counted and added
    // to the group, and at other times this call does nothing. drawInstances later draws all the
    // gathered copies together.
    if (gathersInstances()) {
        if (instanceGathering()) {
            renderedVertices += static_cast<int>(model->vertexBuffer.data.size());
            gatherCopy(M, V, P);
        }
        return;
    }

    PassTimer timer(FramePass::Opaque, player);
    const bool reduced = chooseLevels(M, V, P);
    // The short circuit matters: visibleRunRanges would overwrite the level ranges that
    // chooseLevels has just stored.
    const bool ranged = reduced || visibleRunRanges(mvp);
    // Counts the full model, even when a coarser level or only some runs are drawn.
    renderedVertices += static_cast<int>(model->vertexBuffer.data.size());
    glDisable(GL_BLEND);
    // No triangle reaches the view: nothing to set up.
    if (ranged && rangeFirsts.empty())
        return;
    // Level ranges index the vertices of the levels' own mesh, while run ranges index the model's,
    // so the buffers bound must match whichever filled the lists.
    ModelData& drawn = reduced ? levels->mesh() : *model;
    program->bind();
    setTransformUniforms(mvp, M, V);
    setLightUniforms(lit);
    bindTextures(lit);
    drawn.vertexBuffer.bind();
    drawn.uvBuffer.bind();
    drawn.normalBuffer.bind();

    drawShaded(wireframeMode ? GL_LINES : GL_TRIANGLES, mvp, passFlags().viewDepthPrepared, ranged);

    drawn.vertexBuffer.unbind();
    drawn.uvBuffer.unbind();
    drawn.normalBuffer.unbind();
    texture->unbind(0);
    program->unbind();
}

// glUniform calls act on the program in use, so the single-object program must be bound before
// this. The fourth matrix takes a model-space vertex straight to its place in the shadow map.
void Material::setTransformUniforms(const glm::mat4& mvp, const glm::mat4& M, const glm::mat4& V) const {
    const glm::mat4 lightBiasMVP = shadowBiasMatrix * lightProjection * lightView * M;
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, &mvp[0][0]);
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, &M[0][0]);
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, &V[0][0]);
    glUniformMatrix4fv(lightBiasMVPLocation, 1, GL_FALSE, &lightBiasMVP[0][0]);
}

// `at` must hold the locations of the program now bound. The light direction is negated because
// the shader wants the way towards the light: (0, -1, 0) is sent as (0, 1, 0).
void Material::setLightUniforms(const LitLocations& at) const {
    const glm::vec3 towardsLight = -lightDirection;
    glUniform3f(at.invLightDirection, towardsLight.x, towardsLight.y, towardsLight.z);
    glUniform3f(at.lightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(at.ambientColor, ambientColor.x, ambientColor.y, ambientColor.z);
    glUniform3f(at.specularColor, specularColor.x, specularColor.y, specularColor.z);
    glUniform2f(at.textureTiling, textureTiling.x, textureTiling.y);
    glUniform1f(at.sampleDistance, shadowSampleDistance);
    glUniform1i(at.sampleCount, shadowSampleCountAt(cameraManager.getRenderScale()));
    sendRoundCasters(at.roundCasters, at.roundCasterCount);
}

void Material::bindTextures(const LitLocations& at) const {
    texture->bind(0);
    glUniform1i(at.diffuseTexture, 0);
    if (shadowDepthTexture)
        shadowDepthTexture->bind(1);
    // Set even without a shadow texture: a sampler nobody has set reads unit 0, where the diffuse
    // texture is.
    glUniform1i(at.shadowMap, 1);
}

// Returns true when the range lists have been filled for levels->mesh(); on false the caller must
// draw from the model instead.
bool Material::chooseLevels(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) const {
    // At full scale, and for the wire frame's pairs of vertices, the model is
    // drawn in full, as without levels.
    if (!levels || cameraManager.getRenderScale() >= 1.0f || wireframeMode)
        return false;
    return levels->chosenRanges(M, V, P, static_cast<float>(viewportCache.height), cameraManager.getRenderScale(),
                                rangeFirsts, rangeCounts);
}

// False means that no ranges were chosen and the whole model is to be drawn. True with empty lists
// means the opposite: no run is visible, and nothing is to be drawn.
bool Material::visibleRunRanges(const glm::mat4& mvp) const {
    if (!frameRenderState.shortcuts.culledMeshRuns || !runs)
        return false;
    runs->visibleRanges(mvp, rangeFirsts, rangeCounts);
    return true;
}

namespace {
// Runs `draw`, after the view's depth pre-pass only where its depth is the
// view's nearest, each pixel once: the visible pixels pass as equal, the
// hidden ones fail before shading. The stencil marks pixels once shaded, so
// that of several surfaces at the same depth the first drawn stays, as the
// less-than test alone keeps it. Leaves the depth test less-than and the
// stencil test off, as it finds them.
template <typename Draw>
void drawEachPixelOnce(bool depthPrepared, Draw draw) {
    if (!depthPrepared) {
        draw();
        return;
    }
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    // Only a pixel that passes both tests is raised from 0 to 1, and the next surface there then
    // fails the stencil test. Nothing here clears the stencil, so the marks also hold against
    // objects drawn later, until it is cleared elsewhere.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    draw();
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
}
} // namespace

// `reduced` here means that the range lists are already filled, whether by levels or by visible
// runs, so drawMesh must not choose again.
void Material::drawShaded(unsigned int mode, const glm::mat4& mvp, bool depthPrepared, bool reduced) const {
    drawEachPixelOnce(depthPrepared, [&] { drawMesh(mode, mvp, true, reduced); });
}

// Lays down the depth that the shaded pass later compares with, so its culling, grouping and
// choice of ranges have to stay in step with draw. A triangle drawn only there would find no
// matching depth here.
void Material::drawDepthOnly(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    const glm::mat4 mvp = P * V * M;
    if (!isDrawnUnder(mvp))
        return;
    if (gathersInstances()) {
        if (instanceGathering())
            gatherCopy(M, V, P);
        return;
    }
    // The levels the shading picks: its depth must meet this one exactly.
    const bool reduced = chooseLevels(M, V, P);
    const bool ranged = reduced || visibleRunRanges(mvp);
    if (!ranged || !rangeFirsts.empty())
        drawDepthOf(reduced ? levels->mesh() : *model, mvp, true, ranged);
}

// No culling against the light's view happens here. With a collector set, the caster is only
// submitted and its depth is left to the shadow cache; otherwise it is drawn at once into the
// shadow frame buffer.
void Material::drawShadow(const glm::mat4& M, const glm::mat4& shadowView, const glm::mat4& shadowProjection) {
    if (!model || !shadowFrameBuffer || !depthProgram || !program->linked())
        return;
    // Counted as drawn even when the shadow cache keeps the caster's depth.
    renderedVertices += static_cast<int>(model->vertexBuffer.data.size());
    if (ShadowCache* collector = passFlags().shadowCasterCollector) {
        collector->submit(*this, M);
        return;
    }
    shadowFrameBuffer->bind();
    drawDepth(shadowProjection * shadowView * M, false);
}

// Binds no frame buffer, so the depth goes to whichever target the caller has bound, and all runs
// are drawn.
void Material::drawCasterDepth(const glm::mat4& mvp) const { drawDepth(mvp, false); }

void Material::drawDepth(const glm::mat4& mvp, bool onlyVisibleRuns) const {
    if (model)
        drawDepthOf(*model, mvp, onlyVisibleRuns, false);
}

// When `reduced` is false, `mesh` must be the model itself, because drawMesh then takes its vertex
// count and runs from the model. When it is true, the range lists must have been chosen for
// `mesh`.
void Material::drawDepthOf(ModelData& mesh, const glm::mat4& mvp, bool onlyVisibleRuns, bool reduced) const {
    if (!depthProgram || !depthProgram->linked())
        return;
    depthProgram->bind();
    mesh.vertexBuffer.bind();
    glUniformMatrix4fv(lightMVPLocation, 1, GL_FALSE, &mvp[0][0]);
    drawMesh(GL_TRIANGLES, mvp, onlyVisibleRuns, reduced);
    mesh.vertexBuffer.unbind();
}

// Issues the draw for the buffers already bound, either whole or by ranges. With ranges of 90
// vertices at 0 and 90 at 210 in a 300-vertex model, one multi-draw covers 180 vertices; empty
// lists draw nothing.
void Material::drawMesh(unsigned int mode, const glm::mat4& mvp, bool onlyVisibleRuns, bool reduced) const {
    const GLsizei count = static_cast<GLsizei>(model->vertexBuffer.data.size());
    if (!reduced && (!onlyVisibleRuns || !frameRenderState.shortcuts.culledMeshRuns || !runs)) {
        glDrawArrays(mode, 0, count);
        return;
    }
    // Runs of whole triangles keep an even number of vertices, so the pairs
    // of vertices that wire frame draws as lines stay the same. The levels'
    // ranges are chosen already (chooseLevels).
    if (!reduced)
        runs->visibleRanges(mvp, rangeFirsts, rangeCounts);
    if (rangeFirsts.size() == 1)
        glDrawArrays(mode, rangeFirsts[0], rangeCounts[0]);
    else if (!rangeFirsts.empty())
        glMultiDrawArrays(mode, rangeFirsts.data(), rangeCounts.data(), static_cast<GLsizei>(rangeFirsts.size()));
}

// The target is taken as a square of `size` by `size` pixels; without a model the result is a
// default PixelRect.
PixelRect Material::projectedPixels(const glm::mat4& mvp, int size, int margin) const {
    if (!model)
        return {};
    return projectedBoxPixels(mvp, model->boundsMin, model->boundsMax, size, size, margin);
}

void Material::setTextureFilter(unsigned int min, unsigned int mag) {
    if (!texture)
        return;
    texture->reload(min, mag);
}

std::shared_ptr<ModelData> Material::getModel() const { return model; }

// Decides between group and single drawing, and is asked again on each pass. It stays false until
// prepareInstancing has run, for a group of one, and at full render scale, so in those cases draw
// and drawDepthOnly handle the object directly.
bool Material::gathersInstances() const {
    // Wire frame draws pairs of vertices as lines, one object at a time.
    return group && copyPhase() != CopyPhase::drawnAlone && group->memberCount() >= 2 && instancedProgram &&
           instancedProgram->linked() && instancedDepthProgram && instancedDepthProgram->linked() &&
           frameRenderState.shortcuts.instancedCopies && cameraManager.getRenderScale() < 1.0f && !wireframeMode;
}

// Acquires the instanced programs once; instancedProgram doubles as the mark that this was done.
// The shaded one reuses this material's fragment shader and switches, so only the vertex stage
// differs from the single-object program.
void Material::prepareInstancing() {
    if (instancedProgram)
        return;
    instancedProgram = acquireShader("resources/shaders/ShadowMappingInstanced.vertexshader", fragmentPath, "",
                                     switches);
    instancedLit.lookUp(*instancedProgram);
    // These matrices leave out the model matrix, which the instanced draw feeds separately for
    // each copy.
    instancedVPLocation = instancedProgram->uniformLocation("VP");
    instancedViewLocation = instancedProgram->uniformLocation("V");
    instancedLightBiasLocation = instancedProgram->uniformLocation("LightBiasVP");
    instancedDepthProgram = acquireShader("resources/shaders/DepthRTTInstanced.vertexshader",
                                          "resources/shaders/DepthRTT.fragmentshader", "");
    instancedDepthVPLocation = instancedDepthProgram->uniformLocation("VP");
}

void Material::gatherCopy(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    const glm::mat4 mvp = P * V * M;
    // The finer test of what the runs would cull: a copy wholly outside the
    // view is left out.
    if (isBoxOutsideView(mvp, model->boundsMin, model->boundsMax))
        return;
    const int level = levels ? levels->firstPartLevel(M, V, P, static_cast<float>(viewportCache.height),
                                                      cameraManager.getRenderScale())
                             : 0;
    // A negative level means that there is nothing of this copy to draw.
    if (level < 0)
        return;
    // The group's members differ at most in their tiling (the flags').
    const InstanceDrawer* drawer = group->pendingDrawer();
    // One member draws for all, with its own uniforms, so the group is told whether this copy's
    // tiling matches the pending drawer's: (2, 1) against (1, 1) gives false. The first copy has
    // no drawer to differ from and counts as matching. The cast relies on the drawers being
    // Materials.
    const bool sameLook = !drawer || static_cast<const Material*>(drawer)->textureTiling == textureTiling;
    group->add(*this, M, level, sameLook);
}

ModelData& Material::instancedMesh() const { return levels ? levels->mesh() : *model; }

// Gives the vertices of one level within instancedMesh. Without levels the whole model is the only
// range, which fits the level 0 that gatherCopy then assigns; with levels it reads part 0, the
// part firstPartLevel chose for.
void Material::levelRange(int level, int& first, int& count) const {
    if (!levels) {
        first = 0;
        count = static_cast<int>(model->vertexBuffer.data.size());
        return;
    }
    const MeshLevels::Level& range = levels->parts()[0].levels[static_cast<size_t>(level)];
    first = range.first;
    count = range.count;
}

// Needs the program and the vertex buffers bound by the caller, and issues one instanced call per
// run of copies at the same level.
void Material::drawLevelRuns(const InstanceGroup& group, unsigned int mode) const {
    for (const InstanceGroup::LevelRun& run : group.levelRuns()) {
        int first = 0, count = 0;
        levelRange(run.level, first, count);
        // glDrawArraysInstanced starts counting instances at 0, so the matrices are fed anew from
        // each run's start: a run with firstInstance 3 and count 5 uses matrices 3 to 7.
        group.feedModelMatrices(run.firstInstance);
        glDrawArraysInstanced(mode, first, count, run.count);
    }
    // Ends the per-instance matrix feed, so that later single-object draws do not inherit it.
    InstanceGroup::stopFeeding();
}

// Draws all the gathered copies with this material's texture, tiling and light, for the view they
// were gathered in. The depth-only branch needs positions alone and returns before the timer and
// the frame buffer are touched.
void Material::drawInstances(InstanceGroup& group, const GatheredView& view) {
    ModelData& mesh = instancedMesh();
    const glm::mat4 vp = view.P * view.V;
    if (view.depthOnly) {
        instancedDepthProgram->bind();
        glUniformMatrix4fv(instancedDepthVPLocation, 1, GL_FALSE, &vp[0][0]);
        mesh.vertexBuffer.bind();
        drawLevelRuns(group, GL_TRIANGLES);
        mesh.vertexBuffer.unbind();
        return;
    }
    PassTimer timer(FramePass::Opaque, view.player);
    // The group is drawn apart from its members' own draw calls, so the player's target is bound
    // again here. A player outside the list of views, such as -1, keeps the target now bound.
    if (view.player >= 0 && static_cast<size_t>(view.player) < cameraManager.views.size())
        if (FrameBuffer* target = cameraManager.viewOf(view.player).frameBuffer.get())
            target->bind();
    instancedProgram->bind();
    // The same product as in setTransformUniforms but without M, so that each copy's own matrix
    // can be applied in the vertex shader.
    const glm::mat4 lightBiasVP = shadowBiasMatrix * lightProjection * lightView;
    glUniformMatrix4fv(instancedVPLocation, 1, GL_FALSE, &vp[0][0]);
    glUniformMatrix4fv(instancedViewLocation, 1, GL_FALSE, &view.V[0][0]);
    glUniformMatrix4fv(instancedLightBiasLocation, 1, GL_FALSE, &lightBiasVP[0][0]);
    setLightUniforms(instancedLit);
    bindTextures(instancedLit);
    mesh.vertexBuffer.bind();
    mesh.uvBuffer.bind();
    mesh.normalBuffer.bind();
    glDisable(GL_BLEND);
    drawEachPixelOnce(passFlags().viewDepthPrepared, [&] { drawLevelRuns(group, GL_TRIANGLES); });
    mesh.vertexBuffer.unbind();
    mesh.uvBuffer.unbind();
    mesh.normalBuffer.unbind();
}

// The material is created with new and not kept here, so whoever receives the pointer takes it
// over; Leg passes it straight to setMaterial.
Material* createShadowMappedMaterial(const std::string& modelPath, const std::string& texturePath,
                                     const std::vector<std::string>& programSwitches) {
    return new Material(modelPath, texturePath, "resources/shaders/ShadowMapping.vertexshader",
                        "resources/shaders/ShadowMapping.fragmentshader", programSwitches);
}

} // namespace Brisvane
