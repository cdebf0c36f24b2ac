#include "Material.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <GL/glew.h>
#include <btBulletCollisionCommon.h>

#include "Engine.h"
#include "FrameBuffer.h"
#include "FrameProfiler.h"
#include "ModelData.h"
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
        // Never more ranges than runs: no draw needs to grow these.
        rangeFirsts.reserve(runs->size());
        rangeCounts.reserve(runs->size());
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
    program->bind();
    setTransformUniforms(mvp, M, V);
    setLightUniforms();
    bindTextures();
    model->vertexBuffer.bind();
    model->uvBuffer.bind();
    model->normalBuffer.bind();

    glDisable(GL_BLEND);
    renderedVertices += static_cast<int>(model->vertexBuffer.data.size());
    drawShaded(wireframeMode ? GL_LINES : GL_TRIANGLES, mvp, frameRenderState.viewDepthPrepared);

    model->vertexBuffer.unbind();
    model->uvBuffer.unbind();
    model->normalBuffer.unbind();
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
    glUniform1i(sampleCountLocation, shadowSampleCountAt(frameRenderState.renderScale));
    sendRoundCasters(roundCastersLocation, roundCasterCountLocation);
}

void Material::bindTextures() const {
    texture->bind(0);
    glUniform1i(diffuseTextureLocation, 0);
    if (shadowDepthTexture)
        shadowDepthTexture->bind(1);
    glUniform1i(shadowMapLocation, 1);
}

void Material::drawShaded(unsigned int mode, const glm::mat4& mvp, bool depthPrepared) const {
    if (!depthPrepared) {
        drawMesh(mode, mvp, true);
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
    drawMesh(mode, mvp, true);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
}

void Material::drawDepthOnly(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    const glm::mat4 mvp = P * V * M;
    if (isDrawnUnder(mvp))
        drawDepth(mvp, true);
}

void Material::drawShadow(const glm::mat4& M, const glm::mat4& shadowView, const glm::mat4& shadowProjection) {
    if (!model || !shadowFrameBuffer || !depthProgram || !program->linked())
        return;
    // Counted as drawn even when the shadow cache keeps the caster's depth.
    renderedVertices += static_cast<int>(model->vertexBuffer.data.size());
    if (frameRenderState.shadowCasterCollector) {
        frameRenderState.shadowCasterCollector->submit(*this, M);
        return;
    }
    shadowFrameBuffer->bind();
    drawDepth(shadowProjection * shadowView * M);
}

void Material::drawDepth(const glm::mat4& mvp, bool onlyVisibleRuns) const {
    if (!model || !depthProgram || !depthProgram->linked())
        return;
    depthProgram->bind();
    model->vertexBuffer.bind();
    glUniformMatrix4fv(lightMVPLocation, 1, GL_FALSE, &mvp[0][0]);
    drawMesh(GL_TRIANGLES, mvp, onlyVisibleRuns);
    model->vertexBuffer.unbind();
}

void Material::drawMesh(unsigned int mode, const glm::mat4& mvp, bool onlyVisibleRuns) const {
    const GLsizei count = static_cast<GLsizei>(model->vertexBuffer.data.size());
    if (!onlyVisibleRuns || !frameRenderState.shortcuts.culledMeshRuns || !runs) {
        glDrawArrays(mode, 0, count);
        return;
    }
    // Runs of whole triangles keep an even number of vertices, so the pairs
    // of vertices that wire frame draws as lines stay the same.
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

namespace {
// Exact coordinates as a hash key; -0 and +0 are the same point.
struct PointKey {
    float x, y, z;
    bool operator==(const PointKey& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
};
struct PointKeyHash {
    size_t operator()(const PointKey& key) const {
        const auto bits = [](float value) {
            std::uint32_t result;
            value = value == 0.0f ? 0.0f : value;
            std::memcpy(&result, &value, sizeof result);
            return static_cast<size_t>(result);
        };
        return bits(key.x) * 73856093u ^ bits(key.y) * 19349663u ^ bits(key.z) * 83492791u;
    }
};
} // namespace

btTriangleMesh* Material::createTriangleMesh() const {
    auto* mesh = new btTriangleMesh(true, true);
    if (!model)
        return mesh;
    // Bullet's own duplicate removal searches every vertex so far for each new
    // one; a hash map gives the same vertices and indices in linear time.
    std::unordered_map<PointKey, int, PointKeyHash> indices;
    const std::vector<glm::vec3>& positions = model->vertexBuffer.data;
    const size_t triangleCorners = positions.size() - positions.size() % 3;
    for (size_t i = 0; i < triangleCorners; i += 3) {
        int corner[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& p = positions[i + static_cast<size_t>(k)];
            const PointKey key{p.x, p.y, p.z};
            const auto found = indices.find(key);
            if (found != indices.end()) {
                corner[k] = found->second;
            } else {
                corner[k] = mesh->findOrAddVertex(btVector3(p.x, p.y, p.z), false);
                indices.emplace(key, corner[k]);
            }
        }
        mesh->addTriangleIndices(corner[0], corner[1], corner[2]);
    }
    return mesh;
}

Material* createShadowMappedMaterial(const std::string& modelPath, const std::string& texturePath,
                                     const std::vector<std::string>& programSwitches) {
    return new Material(modelPath, texturePath, "resources/shaders/ShadowMapping.vertexshader",
                        "resources/shaders/ShadowMapping.fragmentshader", programSwitches);
}

} // namespace Brisvane
