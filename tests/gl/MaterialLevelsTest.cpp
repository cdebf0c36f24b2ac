// What a shadow-mapped material draws of a model with levels of detail: the
// full mesh at full scale wherever it stands, below full scale a coarser level
// the farther it stands, the same triangles in the depth pre-pass as in the
// shading, and the ground's chunks each at its own level.
#include <memory>
#include <string>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "ConsoleInput.h"
#include "TestSupport.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "FrameRenderState.h"
#include "GlTestContext.h"
#include "MaterialDrawing.h"
#include "Material.h"
#include "MeshLevels.h"
#include "ModelData.h"
#include "RenderPasses.h"

using namespace Brisvane;

namespace {

const std::string trunkPath = "resources/models/tree_trunk.obj";
const std::string groundPath = "resources/models/ground.obj";

class MaterialLevels : public testsupport::MaterialDrawingTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MaterialDrawingTest::SetUp());
        testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
        trunk.reset(createShadowMappedMaterial(trunkPath, "resources/texures/woodTexture.bmp"));
        quiet.text();
    }
    void TearDown() override {
        trunk.reset();
        MaterialDrawingTest::TearDown();
    }

    // The trunk drawn lit, seen from `distance` units in front of it.
    GLuint trunkTrianglesAt(float distance, float renderScale) {
        cameraManager.setRenderScale(renderScale);
        const glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 0.5f, distance), glm::vec3(0.0f, 0.5f, 0.0f),
                                           glm::vec3(0.0f, 1.0f, 0.0f));
        return trianglesOf([&] { trunk->draw(0, glm::mat4(1.0f), view, projection); });
    }

    static int levelTriangles(const std::string& path, size_t level) {
        return acquireMeshLevels(path)->parts()[0].levels[level].count / 3;
    }

    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.1f, 5000.0f);
    std::unique_ptr<Material> trunk;
};

} // namespace

TEST_F(MaterialLevels, AtFullScaleDrawTheFullMeshNearAndFar) {
    const GLuint full = static_cast<GLuint>(trunk->getModel()->vertexBuffer.data.size() / 3);
    for (float distance : {5.0f, 50.0f, 2000.0f})
        EXPECT_EQ(trunkTrianglesAt(distance, 1.0f), full) << "at " << distance;
}

TEST_F(MaterialLevels, BelowFullScaleDrawCoarserLevelsFartherAway) {
    ASSERT_NE(acquireMeshLevels(trunkPath), nullptr);
    const size_t levels = acquireMeshLevels(trunkPath)->parts()[0].levels.size();
    ASSERT_GE(levels, 3u);
    const GLuint full = static_cast<GLuint>(trunk->getModel()->vertexBuffer.data.size() / 3);
    // Near enough, even the finest coarser level would show: the full mesh.
    EXPECT_EQ(trunkTrianglesAt(2.0f, 0.25f), full);
    EXPECT_EQ(trunkTrianglesAt(2000.0f, 0.25f), static_cast<GLuint>(levelTriangles(trunkPath, levels - 1)));
    GLuint previous = full;
    for (float distance : {2.0f, 20.0f, 60.0f, 200.0f, 2000.0f}) {
        const GLuint drawn = trunkTrianglesAt(distance, 0.25f);
        EXPECT_LE(drawn, previous) << "at " << distance;
        previous = drawn;
    }
}

// The shading after the depth pre-pass passes only where its depth equals the
// pre-pass's: both must draw the same level.
TEST_F(MaterialLevels, DepthPrePassDrawsTheLevelTheShadingDraws) {
    cameraManager.setRenderScale(0.25f);
    for (float distance : {2.0f, 60.0f, 2000.0f}) {
        const glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 0.5f, distance), glm::vec3(0.0f, 0.5f, 0.0f),
                                           glm::vec3(0.0f, 1.0f, 0.0f));
        const GLuint shaded = trianglesOf([&] { trunk->draw(0, glm::mat4(1.0f), view, projection); });
        const GLuint depth = trianglesOf([&] { trunk->drawDepthOnly(glm::mat4(1.0f), view, projection); });
        EXPECT_EQ(depth, shaded) << "at " << distance;
    }
}

// The vertex count stays the model's, whatever level is drawn.
TEST_F(MaterialLevels, CountTheModelsVerticesAtEveryLevel) {
    const int full = static_cast<int>(trunk->getModel()->vertexBuffer.data.size());
    for (float distance : {2.0f, 2000.0f}) {
        const int before = renderedVertices;
        trunkTrianglesAt(distance, 0.25f);
        EXPECT_EQ(renderedVertices - before, full) << "at " << distance;
    }
}

// Seen from above one end of the course, below full scale: the near chunks
// in detail, the far ones coarse, so fewer triangles than the ground has, and
// at full scale the whole ground as before.
TEST_F(MaterialLevels, GroundChunksTakeTheirOwnLevels) {
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    std::unique_ptr<Material> ground(createShadowMappedMaterial(groundPath, "resources/texures/ground_texture.bmp"));
    quiet.text();
    const std::shared_ptr<MeshLevels> chunks = acquireMeshLevels(groundPath);
    ASSERT_NE(chunks, nullptr);
    ASSERT_GT(chunks->parts().size(), 1u);
    const ModelData& model = *ground->getModel();
    const glm::vec3 centre = 0.5f * (model.boundsMin + model.boundsMax);
    const glm::vec3 eye(centre.x, model.boundsMax.y + 5.0f, model.boundsMin.z - 5.0f);
    const glm::mat4 view = glm::lookAt(eye, centre, glm::vec3(0.0f, 1.0f, 0.0f));
    const GLuint full = static_cast<GLuint>(model.vertexBuffer.data.size() / 3);

    cameraManager.setRenderScale(1.0f);
    frameRenderState.shortcuts.culledMeshRuns = false;
    EXPECT_EQ(trianglesOf([&] { ground->draw(0, glm::mat4(1.0f), view, projection); }), full);
    cameraManager.setRenderScale(0.25f);
    const GLuint reduced = trianglesOf([&] { ground->draw(0, glm::mat4(1.0f), view, projection); });
    EXPECT_GT(reduced, 0u);
    EXPECT_LT(reduced, full / 2);
}
