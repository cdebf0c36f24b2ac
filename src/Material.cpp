#include "Material.h"

#include <algorithm>
#include <vector>

#include <GL/glew.h>

#include "CameraManager.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "FrameProfiler.h"
#include "MeshLevels.h"
#include "ModelData.h"
#include "PassFlags.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "RoundCasters.h"
#include "ShadowCache.h"
#include "Shader.h"
#include "Texture.h"

namespace Brisvane {

const glm::mat4 shadowBiasMatrix(0.5f, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.5f, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.5f, 0.0f,
                                 0.5f, 0.5f, 0.5f, 1.0f);

int shadowSampleCountAt(float renderScale) { return renderScale < 1.0f ? 4 : 16; }

bool isBoundingBoxVisible(const glm::mat4& mvp, const glm::vec3& boundsMin, const glm::vec3& boundsMax) {
    const glm::vec3 corners[8] = {
        {boundsMin.x, boundsMin.y, boundsMin.z}, {boundsMin.x, boundsMin.y, boundsMax.z},
        {boundsMin.x, boundsMax.y, boundsMin.z}, {boundsMin.x, boundsMax.y, boundsMax.z},
        {boundsMax.x, boundsMin.y, boundsMin.z}, {boundsMax.x, boundsMin.y, boundsMax.z},
        {boundsMax.x, boundsMax.y, boundsMin.z}, {boundsMax.x, boundsMax.y, boundsMax.z},
    };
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
    diffuseTextureLocation = program->uniformLocation("DiffuseTextureSampler");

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
    invLightDirectionLocation = program->uniformLocation("invLightDirection_worldspace");
    lightColorLocation = program->uniformLocation("LightColor");
    ambientColorLocation = program->uniformLocation("AmbientColor");
    specularColorLocation = program->uniformLocation("SpecularColor");
    textureTilingLocation = program->uniformLocation("TextureTiling");
    lightBiasMVPLocation = program->uniformLocation("LightBiasMVP");
    shadowMapLocation = program->uniformLocation("shadowMap");
    sampleDistanceLocation = program->uniformLocation("ShadowMappingSampleDistance");
    sampleCountLocation = program->uniformLocation("ShadowMappingSampleCount");
    roundCastersLocation = program->uniformLocation("RoundCasters");
    roundCasterCountLocation = program->uniformLocation("RoundCasterCount");
}

Material::~Material() {
    if (shadowCache)
        shadowCache->forget(*this);
}

bool Material::isDrawnUnder(const glm::mat4& mvp) const {
    // Without its program the object is left out of the view, depth included.
    return model && texture && program->linked() &&
           (!cullingEnabled || isBoundingBoxVisible(mvp, model->boundsMin, model->boundsMax));
}

void Material::draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    const glm::mat4 mvp = P * V * M;
    if (!isDrawnUnder(mvp))
        return;

    PassTimer timer(FramePass::Opaque, player);
    const bool reduced = chooseLevels(M, V, P);
    ModelData& drawn = reduced ? levels->mesh() : *model;
    program->bind();
    setTransformUniforms(mvp, M, V);
    setLightUniforms();
    bindTextures();
    drawn.vertexBuffer.bind();
    drawn.uvBuffer.bind();
    drawn.normalBuffer.bind();

    glDisable(GL_BLEND);
    renderedVertices += static_cast<int>(model->vertexBuffer.data.size());
    drawShaded(wireframeMode ? GL_LINES : GL_TRIANGLES, mvp, passFlags().viewDepthPrepared, reduced);

    drawn.vertexBuffer.unbind();
    drawn.uvBuffer.unbind();
    drawn.normalBuffer.unbind();
    texture->unbind(0);
    program->unbind();
}

void Material::setTransformUniforms(const glm::mat4& mvp, const glm::mat4& M, const glm::mat4& V) const {
    const glm::mat4 lightBiasMVP = shadowBiasMatrix * lightProjection * lightView * M;
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, &mvp[0][0]);
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, &M[0][0]);
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, &V[0][0]);
    glUniformMatrix4fv(lightBiasMVPLocation, 1, GL_FALSE, &lightBiasMVP[0][0]);
}

void Material::setLightUniforms() const {
    const glm::vec3 towardsLight = -lightDirection;
    glUniform3f(invLightDirectionLocation, towardsLight.x, towardsLight.y, towardsLight.z);
    glUniform3f(lightColorLocation, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(ambientColorLocation, ambientColor.x, ambientColor.y, ambientColor.z);
    glUniform3f(specularColorLocation, specularColor.x, specularColor.y, specularColor.z);
    glUniform2f(textureTilingLocation, textureTiling.x, textureTiling.y);
    glUniform1f(sampleDistanceLocation, shadowSampleDistance);
    glUniform1i(sampleCountLocation, shadowSampleCountAt(cameraManager.getRenderScale()));
    sendRoundCasters(roundCastersLocation, roundCasterCountLocation);
}

void Material::bindTextures() const {
    texture->bind(0);
    glUniform1i(diffuseTextureLocation, 0);
    if (shadowDepthTexture)
        shadowDepthTexture->bind(1);
    glUniform1i(shadowMapLocation, 1);
}

bool Material::chooseLevels(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) const {
    // At full scale, and for the wire frame's pairs of vertices, the model is
    // drawn in full, as without levels.
    if (!levels || cameraManager.getRenderScale() >= 1.0f || wireframeMode)
        return false;
    return levels->chosenRanges(M, V, P, static_cast<float>(viewportCache.height), cameraManager.getRenderScale(),
                                rangeFirsts, rangeCounts);
}

void Material::drawShaded(unsigned int mode, const glm::mat4& mvp, bool depthPrepared, bool reduced) const {
    if (!depthPrepared) {
        drawMesh(mode, mvp, true, reduced);
        return;
    }
    // After the depth pre-pass the view already holds the nearest depth: the
    // visible pixels pass as equal, the hidden ones fail before shading. The
    // stencil marks pixels once shaded, so that of several surfaces at the
    // same depth the first drawn stays, as the less-than test alone keeps it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    drawMesh(mode, mvp, true, reduced);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
}

void Material::drawDepthOnly(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    const glm::mat4 mvp = P * V * M;
    if (!isDrawnUnder(mvp))
        return;
    // The levels the shading picks: its depth must meet this one exactly.
    const bool reduced = chooseLevels(M, V, P);
    drawDepthOf(reduced ? levels->mesh() : *model, mvp, true, reduced);
}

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

void Material::drawCasterDepth(const glm::mat4& mvp) const { drawDepth(mvp, false); }

void Material::drawDepth(const glm::mat4& mvp, bool onlyVisibleRuns) const {
    if (model)
        drawDepthOf(*model, mvp, onlyVisibleRuns, false);
}

void Material::drawDepthOf(ModelData& mesh, const glm::mat4& mvp, bool onlyVisibleRuns, bool reduced) const {
    if (!depthProgram || !depthProgram->linked())
        return;
    depthProgram->bind();
    mesh.vertexBuffer.bind();
    glUniformMatrix4fv(lightMVPLocation, 1, GL_FALSE, &mvp[0][0]);
    drawMesh(GL_TRIANGLES, mvp, onlyVisibleRuns, reduced);
    mesh.vertexBuffer.unbind();
}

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

Material* createShadowMappedMaterial(const std::string& modelPath, const std::string& texturePath,
                                     const std::vector<std::string>& programSwitches) {
    return new Material(modelPath, texturePath, "resources/shaders/ShadowMapping.vertexshader",
                        "resources/shaders/ShadowMapping.fragmentshader", programSwitches);
}

} // namespace Brisvane
