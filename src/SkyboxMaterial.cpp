/*
 * Draws the sky with a program, box mesh and cube map obtained once in the constructor. Each draw
 * strips the camera's translation from the view, changes the culling and depth state for the box,
 * then sets both for the objects that follow.
 */
#include "SkyboxMaterial.h"

#include <GL/glew.h>

#include "CubemapTexture.h"
#include "FrameProfiler.h"
#include "ModelData.h"
#include "ResourceCache.h"
#include "Shader.h"

namespace Brisvane {

namespace {
constexpr int boxVertices = 36; // the twelve triangles of the box
}

glm::mat4 rotationOnly(const glm::mat4& V) {
    // Starting from the identity leaves column 3 at (0, 0, 0, 1), so a view translated by (5, 2,
    // -3) loses that offset and keeps its rotation.
    glm::mat4 m(1.0f);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m[column][row] = V[column][row];
    return m;
}

SkyboxMaterial::SkyboxMaterial() {
    program = acquireShader("resources/shaders/Skybox.vertexshader", "resources/shaders/Skybox.fragmentshader", "");
    model = acquireModel("resources/models/skybox.obj");
    cubeMap = std::make_shared<CubemapTexture>("resources/texures/", "posx.bmp", "negx.bmp", "posy.bmp",
                                               "negy.bmp", "posz.bmp", "negz.bmp");
}

SkyboxMaterial::~SkyboxMaterial() = default;

void SkyboxMaterial::draw(int, const glm::mat4&, const glm::mat4& V, const glm::mat4& P) {
    // A box without its 36 corners would make the draw read past the buffer.
    if (model->vertexBuffer.data.size() < boxVertices || !program->linked())
        return;
    PassTimer timer(FramePass::Sky);
    program->bind();
    glDisable(GL_CULL_FACE); // the box is seen from inside
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // On the far plane the box has depth 1.0, equal to the default cleared depth, which GL_LESS
    // would reject.
    glDepthFunc(GL_LEQUAL);

    const glm::mat4 view = rotationOnly(V);
    glUniformMatrix4fv(glGetUniformLocation(program->id, "view"), 1, GL_FALSE, &view[0][0]);
    glUniformMatrix4fv(glGetUniformLocation(program->id, "projection"), 1, GL_FALSE, &P[0][0]);

    model->vertexBuffer.bind();
    cubeMap->bind(0);
    glDrawArrays(GL_TRIANGLES, 0, boxVertices);
    cubeMap->unbind(0);
    model->vertexBuffer.unbind();

    glDepthFunc(GL_LESS);
    // The mask also governs glClear, so with it left off the next depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    program->unbind();
}

void SkyboxMaterial::drawShadow(const glm::mat4&, const glm::mat4&, const glm::mat4&) {}

void SkyboxMaterial::setTextureFilter(unsigned int, unsigned int) {}

} // namespace Brisvane
