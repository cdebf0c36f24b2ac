/*
 * Draws a texture over the current viewport as two triangles. The constructor prepares program,
 * uniform location and quad once, and draw binds them, submits the vertices and unbinds them
 * again.
 */
#include "FullViewQuadDrawer.h"

#include <GL/glew.h>

#include "ITexture.h"
#include "ResourceCache.h"
#include "Shader.h"
#include "VertexBuffer.h"

namespace Brisvane {

const std::vector<glm::vec3>& fullViewQuad() {
    static const std::vector<glm::vec3> quad = {
        {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f},
        {-1.0f, 1.0f, 0.0f},  {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f},
    };
    return quad;
}

// The members are initialized in declaration order, and the uniform location needs the program
// first.
FullViewQuadDrawer::FullViewQuadDrawer()
    : program(acquireShader("resources/shaders/Passthrough.vertexshader",
                            "resources/shaders/Passthrough.fragmentshader", "")),
      eyeTextureLocation(program->uniformLocation("eyeTexture")),
      quad(std::make_unique<VertexBuffer>(fullViewQuad())) {}

// Defined here, where VertexBuffer is complete, as unique_ptr needs the full type to delete it.
FullViewQuadDrawer::~FullViewQuadDrawer() = default;

bool FullViewQuadDrawer::ready() const { return program->linked(); }

void FullViewQuadDrawer::draw(ITexture& texture) const {
    if (!ready())
        return;
    program->bind();
    texture.bind(0);
    glUniform1i(eyeTextureLocation, 0);
    quad->bind();
    glDrawArrays(GL_TRIANGLES, 0, vertexCount());
    texture.unbind(0);
    quad->unbind();
    program->unbind();
}

int FullViewQuadDrawer::vertexCount() const { return static_cast<int>(quad->data.size()); }

} // namespace Brisvane
