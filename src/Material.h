#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "IMaterial.h"
#include "InstanceGroup.h"
#include "MeshRuns.h"
#include "PixelBounds.h"
#include "ShadowCaster.h"
#include "VertexArray.h"

namespace Brisvane {

class Shader;
class MeshLevels;
class Texture;
struct ModelData;

// Maps clip coordinates -1..1 to shadow-map coordinates 0..1.
extern const glm::mat4 shadowBiasMatrix;

// How many depth comparisons soften a shadow's edge in views drawn at
// `renderScale`: 16 at full scale, 4 below it, where the filter is most of
// what a coarse pixel costs and the pixels are too coarse to show the finer one.
int shadowSampleCountAt(float renderScale);

// The culling test: true when at least one corner of the box, taken to clip
// space by mvp, has at least one of x, y, z within [-w, w). Coarse on purpose:
// it only drops meshes that lie wholly behind the camera or far outside it.
bool isBoundingBoxVisible(const glm::mat4& mvp, const glm::vec3& boundsMin, const glm::vec3& boundsMax);

// A textured mesh lit by the directional light, receiving shadows from the
// shadow map and casting shadows into it (or handing itself, as a caster, to
// the shadow cache).
class Material : public IMaterial, public ShadowCaster, public InstanceDrawer {
public:
    // Gets the program (its variant of the loader's `programSwitches`), the
    // texture and (for a non-empty path) the model from the caches and looks
    // up the uniform locations once.
    Material(std::string modelPath, std::string texturePath, std::string vertexShaderPath,
             std::string fragmentShaderPath, const std::vector<std::string>& programSwitches = {});
    ~Material() override;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Draws the mesh lit and shadowed, unless it is culled or has no model or texture.
    void draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) override;
    // Writes the mesh's depth into the bound view, unless it is culled.
    void drawDepthOnly(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) override;
    // Draws the mesh's depth into the shadow map with the depth program; in a
    // shadow pass with a caster collector, submits itself to it instead.
    void drawShadow(const glm::mat4& M, const glm::mat4& lightView, const glm::mat4& lightProjection) override;
    // The whole mesh's depth through the depth program with `mvp` as its
    // "lightMVP" (see drawDepth).
    void drawCasterDepth(const glm::mat4& mvp) const override;
    // The pixels of a size x size target that the mesh can cover under `mvp`,
    // widened by `margin` (see projectedBoxPixels); empty without a model.
    PixelRect projectedPixels(const glm::mat4& mvp, int size, int margin) const override;
    // Reloads the texture from its file with the given filters.
    void setTextureFilter(unsigned int minFilter, unsigned int magFilter) override;
    // True below full scale, in a pass that gathers copies (or drew them
    // already), when other materials share this one's mesh, texture and
    // program: its view and depth draws then add the object, culled and
    // levelled, to their group (or draw nothing).
    bool gathersInstances() const override;
    // Gets the instanced programs from the cache (see InstanceDrawer).
    void prepareInstancing() override;
    // Draws the group's copies, lit and shadowed or (in a depth pass) only
    // their depth, with this material's texture and tiling.
    void drawInstances(InstanceGroup& group, const GatheredView& view) override;

    // The shared mesh (empty when the model path was empty).
    std::shared_ptr<ModelData> getModel() const;

    glm::vec2 textureTiling{1.0f, 1.0f}; // texture repeats along u and v

private:
    // Draws the mesh's depth, and nothing else, into the bound frame buffer:
    // the depth program with `mvp` as its "lightMVP". Counts no vertices.
    // With `onlyVisibleRuns`, the runs of triangles wholly outside the view
    // of `mvp` are left out.
    void drawDepth(const glm::mat4& mvp, bool onlyVisibleRuns) const;
    // True when the view pass draws the mesh under `mvp`: it has a model, a
    // texture and a linked program and is not culled.
    bool isDrawnUnder(const glm::mat4& mvp) const;
    // Draws the mesh's triangles (as `mode`) with the bound program and
    // buffers; with `onlyVisibleRuns`, only the runs that can reach the view
    // of `mvp`; with `reduced`, the drawn ranges as chooseLevels or
    // visibleRunRanges left them instead.
    void drawMesh(unsigned int mode, const glm::mat4& mvp, bool onlyVisibleRuns, bool reduced) const;
    // Below full scale, picks each part's level of detail for the view (its
    // height: the bound viewport's) into the drawn ranges; true when the
    // levels' mesh is then drawn instead of the model (see chosenRanges).
    bool chooseLevels(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) const;
    // With the runs culled (culledMeshRuns), puts the ranges of the runs that
    // can reach the view of `mvp` into the drawn ranges and returns true;
    // false when the model is drawn whole.
    bool visibleRunRanges(const glm::mat4& mvp) const;
    // drawDepth with the buffers of `mesh`: the model's, or with `reduced`
    // the levels' and their chosen ranges.
    void drawDepthOf(ModelData& mesh, const glm::mat4& mvp, bool onlyVisibleRuns, bool reduced) const;
    // The view pass's steps, with the program current: the matrices, the
    // light and the textures (own on unit 0, shadow map on unit 1).
    void setTransformUniforms(const glm::mat4& mvp, const glm::mat4& M, const glm::mat4& V) const;
    // The locations that the plain and the instanced lit program share.
    struct LitLocations {
        int diffuseTexture = -1;
        int invLightDirection = -1;
        int lightColor = -1;
        int ambientColor = -1;
        int specularColor = -1;
        int textureTiling = -1;
        int shadowMap = -1;
        int sampleDistance = -1;
        int sampleCount = -1;
        int roundCasters = -1;
        int roundCasterCount = -1;
        void lookUp(const Shader& shader);
    };
    void setLightUniforms(const LitLocations& at) const;
    void bindTextures(const LitLocations& at) const;
    // Adds the object under M to the group for the gathered view, unless it
    // lies wholly outside the view: at the level its distance calls for.
    void gatherCopy(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P);
    // The mesh whose buffers the copies are drawn from, and a level's range in it.
    ModelData& instancedMesh() const;
    void levelRange(int level, int& first, int& count) const;
    // Draws every level run of the group with the bound program and buffers.
    void drawLevelRuns(const InstanceGroup& group, unsigned int mode) const;
    // Draws the bound mesh shaded; after the view's depth pre-pass only where
    // its depth is the view's nearest, each pixel once. Leaves the depth test
    // less-than and the stencil test off, as it finds them.
    void drawShaded(unsigned int mode, const glm::mat4& mvp, bool depthPrepared, bool reduced) const;

    VertexArray vertexArray;
    std::shared_ptr<Shader> program;
    std::shared_ptr<ModelData> model;
    std::shared_ptr<Texture> texture;
    std::unique_ptr<MeshRuns> runs; // the model's triangles in runs, for culling
    std::shared_ptr<MeshLevels> levels; // its coarser levels of detail, if it has any
    // The ranges of the runs drawn, kept to reuse their storage.
    mutable std::vector<int> rangeFirsts, rangeCounts;

    int mvpLocation = -1;
    int viewLocation = -1;
    int modelLocation = -1;
    int lightBiasMVPLocation = -1;
    LitLocations lit;

    // The copies drawn together (null without a model), and the programs
    // that draw them, got once the group has a second member.
    InstanceGroup* group = nullptr;
    std::shared_ptr<Shader> instancedProgram, instancedDepthProgram;
    LitLocations instancedLit;
    int instancedVPLocation = -1;
    int instancedViewLocation = -1;
    int instancedLightBiasLocation = -1;
    int instancedDepthVPLocation = -1;
    std::string fragmentPath;                  // for the instanced lit program
    std::vector<std::string> switches;         // its variant
};

// The material of every course mesh, sheep and leg: the model and texture lit
// and shadowed by the ShadowMapping program (its variant of `programSwitches`,
// Shader.h). The caller owns it.
Material* createShadowMappedMaterial(const std::string& modelPath, const std::string& texturePath,
                                     const std::vector<std::string>& programSwitches = {});

} // namespace Brisvane
