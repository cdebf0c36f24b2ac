#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace Brisvane {

class ITexture;
class Shader;
class VertexBuffer;

// The six positions of a quad covering -1..1 as two counter-clockwise triangles.
const std::vector<glm::vec3>& fullViewQuad();

// Draws a texture over the whole viewport with the Passthrough program: the
// views onto the window, the wool's eye buffer onto its view, the place
// images onto the finished players' views. Owns its quad; the program is the
// shader cache's. Needs the GL context from construction to destruction.
class FullViewQuadDrawer {
public:
    // Gets the program from the shader cache, looks up its "eyeTexture" and
    // uploads the quad.
    FullViewQuadDrawer();
    ~FullViewQuadDrawer();
    FullViewQuadDrawer(const FullViewQuadDrawer&) = delete;
    FullViewQuadDrawer& operator=(const FullViewQuadDrawer&) = delete;

    // Whether the program linked; without it draw draws nothing.
    bool ready() const;
    // Draws `texture` (bound to unit 0) over the current viewport of the bound
    // frame buffer. Blending, depth, culling and scissor stay the caller's;
    // no vertices are counted.
    void draw(ITexture& texture) const;
    // The vertices one draw submits, for the callers that count them.
    int vertexCount() const;

private:
    std::shared_ptr<Shader> program;
    int eyeTextureLocation = -1;
    std::unique_ptr<VertexBuffer> quad;
};

} // namespace Brisvane
