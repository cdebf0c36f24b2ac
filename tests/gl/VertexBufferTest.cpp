/*
 * Checks how the position, texture coordinate and normal buffers upload their data, attach it to
 * an attribute location and free it. The fixture keeps one vertex array alive around each test,
 * because attribute state is stored in it. The helpers read the results back from OpenGL. Two of
 * them, bufferParameter() and contents(), bind the buffer they are asked about, so a test that
 * checks the binding left by a constructor must do so before calling them.
 */
#include <memory>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "VertexArray.h"
#include "VertexBuffer.h"

using namespace Brisvane;

namespace {

// Attribute arrays can only be specified with a vertex array bound.
class VertexBufferTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since creating a vertex array already makes OpenGL calls.
        GlTest::SetUp();
        vertexArray = std::make_unique<VertexArray>();
    }
    void TearDown() override {
        // Deleted before the base tear-down, because its destructor makes OpenGL calls as well.
        vertexArray.reset();
        GlTest::TearDown();
    }

    static GLint bufferParameter(GLuint buffer, GLenum parameter) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // A failed query leaves the value untouched, so -1 shows up as a mismatch instead of
        // passing as a real result.
        GLint value = -1;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, parameter, &value);
        return value;
    }

    static GLint arrayBufferBinding() { return testsupport::glInteger(GL_ARRAY_BUFFER_BINDING); }

    static GLint attribute(GLuint location, GLenum parameter) {
        GLint value = -1;
        glGetVertexAttribiv(location, parameter, &value);
        return value;
    }

    // The bytes the driver holds for `buffer`.
    static std::vector<float> contents(GLuint buffer, std::size_t floats) {
        std::vector<float> values(floats);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats * sizeof(float)), values.data());
        return values;
    }

    std::unique_ptr<VertexArray> vertexArray;
};

const std::vector<glm::vec3> triangle = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
const std::vector<glm::vec2> uvs = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};

} // namespace

TEST_F(VertexBufferTest, PositionsAreUploadedStaticAndLeftBound) {
    VertexBuffer buffer(triangle);
    EXPECT_EQ(arrayBufferBinding(), static_cast<GLint>(buffer.id));
    // Three positions of three 4-byte floats: 3 x 3 x 4 = 36 bytes.
    EXPECT_EQ(bufferParameter(buffer.id, GL_BUFFER_SIZE), 36);
    EXPECT_EQ(bufferParameter(buffer.id, GL_BUFFER_USAGE), GL_STATIC_DRAW);
    EXPECT_EQ(contents(buffer.id, 9), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(buffer.data, triangle);
}

TEST_F(VertexBufferTest, TextureCoordinatesAndNormalsAreUploaded) {
    UVBuffer uvBuffer(uvs);
    EXPECT_EQ(arrayBufferBinding(), static_cast<GLint>(uvBuffer.id));
    // Three pairs of 4-byte floats: 3 x 2 x 4 = 24 bytes.
    EXPECT_EQ(bufferParameter(uvBuffer.id, GL_BUFFER_SIZE), 24);
    EXPECT_EQ(bufferParameter(uvBuffer.id, GL_BUFFER_USAGE), GL_STATIC_DRAW);
    EXPECT_EQ(contents(uvBuffer.id, 6), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(uvBuffer.data, uvs);

    NormalBuffer normalBuffer(triangle);
    EXPECT_EQ(arrayBufferBinding(), static_cast<GLint>(normalBuffer.id));
    EXPECT_EQ(bufferParameter(normalBuffer.id, GL_BUFFER_SIZE), 36);
    EXPECT_EQ(bufferParameter(normalBuffer.id, GL_BUFFER_USAGE), GL_STATIC_DRAW);
    EXPECT_EQ(normalBuffer.data, triangle);
}

TEST_F(VertexBufferTest, EmptyPositionListOnlyCreatesAName) {
    // Leaves a known buffer bound, so the binding check below shows whether the empty one was
    // bound in its place.
    UVBuffer other(uvs);
    VertexBuffer buffer({});
    EXPECT_NE(buffer.id, 0u);
    // Never bound, so no buffer object exists behind the name yet.
    EXPECT_FALSE(glIsBuffer(buffer.id));
    EXPECT_EQ(arrayBufferBinding(), static_cast<GLint>(other.id));
    EXPECT_TRUE(buffer.data.empty());
}

TEST_F(VertexBufferTest, EmptyUvAndNormalListsGetAnEmptyStore) {
    UVBuffer uvBuffer({});
    // A generated name counts as a buffer only once it has been bound, so this shows that the
    // constructor bound it despite the empty list.
    EXPECT_TRUE(glIsBuffer(uvBuffer.id));
    EXPECT_EQ(bufferParameter(uvBuffer.id, GL_BUFFER_SIZE), 0);
    NormalBuffer normalBuffer({});
    EXPECT_TRUE(glIsBuffer(normalBuffer.id));
    EXPECT_EQ(bufferParameter(normalBuffer.id, GL_BUFFER_SIZE), 0);
}

TEST_F(VertexBufferTest, BindPointsEachKindAtItsOwnLocation) {
    VertexBuffer positions(triangle);
    UVBuffer texCoords(uvs);
    NormalBuffer normals(triangle);
    const struct {
        AttributeBuffer& buffer;
        GLuint location;
        GLint components;
    } cases[] = {{positions, 0, 3}, {texCoords, 1, 2}, {normals, 2, 3}};
    for (const auto& c : cases) {
        // An attribute pointer records whichever array buffer is bound at that moment. Clearing
        // the binding proves that bind() binds its own buffer first and does not rely on the
        // constructor having done so.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        c.buffer.bind();
        EXPECT_EQ(attribute(c.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE) << c.location;
        EXPECT_EQ(attribute(c.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), static_cast<GLint>(c.buffer.id));
        EXPECT_EQ(attribute(c.location, GL_VERTEX_ATTRIB_ARRAY_SIZE), c.components);
        EXPECT_EQ(attribute(c.location, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
        // A stride of 0 means that the elements are tightly packed.
        EXPECT_EQ(attribute(c.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 0);
        EXPECT_EQ(attribute(c.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
        EXPECT_EQ(arrayBufferBinding(), static_cast<GLint>(c.buffer.id));
    }
}

TEST_F(VertexBufferTest, UnbindDisablesOnlyItsOwnLocation) {
    VertexBuffer positions(triangle);
    UVBuffer texCoords(uvs);
    positions.bind();
    texCoords.bind();
    texCoords.unbind();
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    // The array-buffer binding is left alone.
    EXPECT_EQ(arrayBufferBinding(), static_cast<GLint>(texCoords.id));
    positions.unbind();
    EXPECT_EQ(attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
}

TEST_F(VertexBufferTest, DestructorDeletesTheBuffer) {
    GLuint id = 0;
    {
        // The inner scope ends the buffer's life while the context still exists, so its name can
        // be queried afterwards.
        NormalBuffer buffer(triangle);
        id = buffer.id;
        ASSERT_TRUE(glIsBuffer(id));
    }
    EXPECT_FALSE(glIsBuffer(id));
}
