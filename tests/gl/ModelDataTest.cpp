/*
 * Builds ModelData from position, uv and normal vectors and checks what it keeps: the vectors
 * themselves, the GL buffers filled from them and the bounds of the positions. Buffer sizes are
 * read back from GL, so the tests need a current context.
 */
#include <limits>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "TestSupport.h"
#include "GlTestContext.h"
#include "ModelData.h"
#include "ObjReader.h"
#include "TestFiles.h"

using namespace Brisvane;

namespace {

class ModelDataTest : public testsupport::GlTest {
protected:
    // Leaves `buffer` bound to GL_ARRAY_BUFFER. With id 0 the query is a GL error and `size` stays
    // -1, so an expected 0 means a real but empty buffer.
    static GLint bufferSize(GLuint buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        GLint size = -1;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        return size;
    }
};

} // namespace

TEST_F(ModelDataTest, OneTriangleFileGivesThreeCornersAndTheirBounds) {
    testsupport::TempDir folder;
    const std::string path = testsupport::writeInto(folder, "triangle.obj", std::string("v 1 -2 3\nv -4 5 0.5\nv 2 0 -6\n"
                                                                      "vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n"
                                                                      "f 1/1/1 2/2/1 3/3/1\n"));
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    ASSERT_TRUE(readObjMesh(path, positions, uvs, normals));
    quiet.text();

    ModelData model(positions, uvs, normals);
    EXPECT_EQ(model.vertexBuffer.data, positions);
    EXPECT_EQ(model.uvBuffer.data, uvs);
    EXPECT_EQ(model.normalBuffer.data, normals);
    // 3 corners of 3 four-byte floats make 36 bytes; the uvs have 2 floats each, so 24.
    EXPECT_EQ(bufferSize(model.vertexBuffer.id), 36);
    EXPECT_EQ(bufferSize(model.uvBuffer.id), 24);
    EXPECT_EQ(bufferSize(model.normalBuffer.id), 36);
    // Each axis is taken by itself: the least x comes from the second corner, the least y from the
    // first and the least z from the third.
    EXPECT_EQ(model.boundsMin, glm::vec3(-4, -2, -6));
    EXPECT_EQ(model.boundsMax, glm::vec3(2, 5, 3));
}

TEST_F(ModelDataTest, EmptyMeshKeepsTheStartBounds) {
    ModelData model({}, {}, {});
    // No position narrows the start values, so min stays above max on each axis.
    EXPECT_EQ(model.boundsMin, glm::vec3(std::numeric_limits<float>::max()));
    EXPECT_EQ(model.boundsMax, glm::vec3(std::numeric_limits<float>::lowest()));
    EXPECT_EQ(model.boundsMax.x, -3.4028235e38f);
    EXPECT_TRUE(model.vertexBuffer.data.empty());
    EXPECT_FALSE(glIsBuffer(model.vertexBuffer.id));
    EXPECT_EQ(bufferSize(model.uvBuffer.id), 0);
    EXPECT_EQ(bufferSize(model.normalBuffer.id), 0);
}

TEST_F(ModelDataTest, SinglePointIsBothBounds) {
    ModelData model({{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, {{0, 0}, {0, 0}, {0, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(model.boundsMin, glm::vec3(3));
    EXPECT_EQ(model.boundsMax, glm::vec3(3));
}
