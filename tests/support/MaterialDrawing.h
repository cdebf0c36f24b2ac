#pragma once

#include <GL/glew.h>

#include "FrameRenderState.h"
#include "GlTestContext.h"

namespace testsupport {

// Base fixture of the tests that draw shadow-mapped materials into the
// window's 256 x 192 lower-left corner: the shadow map and its depth program
// made, wire frame off, and the frame render state and render scale put back
// after the test, with a query that counts the triangles a draw sends.
class MaterialDrawingTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The triangles that `draw` sends to the driver.
    template <typename Draw>
    GLuint trianglesOf(Draw draw) {
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        return count;
    }

private:
    Brisvane::FrameRenderState saved;
    float savedScale = 1.0f;
    bool savedWireframe = false;
    GLuint query = 0;
};

} // namespace testsupport
