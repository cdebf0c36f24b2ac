/*
 * Checks that creating a vertex array binds it, that bind() and unbind() leave the binding as it
 * is, and that destroying the bound one resets it to zero. The tests read the binding back from
 * OpenGL instead of trusting the object's own state.
 */
#include <memory>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "VertexArray.h"

using namespace Brisvane;

namespace {

class VertexArrayTest : public testsupport::GlTest {
protected:
    static GLint boundVertexArray() { return testsupport::glInteger(GL_VERTEX_ARRAY_BINDING); }
};

} // namespace

TEST_F(VertexArrayTest, ConstructionBindsTheNewVertexArray) {
    VertexArray first;
    EXPECT_EQ(boundVertexArray(), static_cast<GLint>(first.id));
    VertexArray second;
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(boundVertexArray(), static_cast<GLint>(second.id));
}

TEST_F(VertexArrayTest, BindAndUnbindChangeNothing) {
    VertexArray first;
    VertexArray second;
    first.bind();
    EXPECT_EQ(boundVertexArray(), static_cast<GLint>(second.id));
    second.unbind();
    EXPECT_EQ(boundVertexArray(), static_cast<GLint>(second.id));
}

TEST_F(VertexArrayTest, DestroyingTheBoundOneLeavesNoneBound) {
    auto first = std::make_unique<VertexArray>();
    auto second = std::make_unique<VertexArray>();
    const GLuint secondId = second->id;
    // Deleting a vertex array that is not bound leaves the binding alone, so the second must stay
    // bound.
    first.reset();
    EXPECT_EQ(boundVertexArray(), static_cast<GLint>(secondId));
    second.reset();
    EXPECT_EQ(boundVertexArray(), 0);
    EXPECT_FALSE(glIsVertexArray(secondId));
}
