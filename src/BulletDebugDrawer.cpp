/*
 * Turns each debug line it is handed into four thin triangles and draws them at once, in a draw
 * call of their own. The constructor loads the wireframe shader, looks up its uniforms and makes
 * one vertex buffer, which drawLine refills for every line, so a GL context must be current from
 * construction on. The debug mode is only stored and returned, and warnings go to standard output.
 */
#include "BulletDebugDrawer.h"

#include <iostream>

#include <GL/glew.h>

#include "CameraManager.h"
#include "Engine.h"
#include "Shader.h"
#include "Transform.h"
#include "VertexBuffer.h"

namespace Brisvane {

namespace {
constexpr double thickness = 0.1; // offset of the third corners, on every axis

// The point offset by `delta` on every axis, summed in double and rounded to float.
glm::vec3 offset(const btVector3& point, double delta) {
    return glm::vec3(static_cast<float>(static_cast<double>(point.x()) + delta),
                     static_cast<float>(static_cast<double>(point.y()) + delta),
                     static_cast<float>(static_cast<double>(point.z()) + delta));
}

} // namespace

// All four triangles share the edge from-to; the third corners give it width. For (0,0,0) to
// (1,0,0) they are (0.9,-0.1,-0.1), (1.1,0.1,0.1), (-0.1,-0.1,-0.1) and (0.1,0.1,0.1).
std::array<glm::vec3, 12> debugLineVertices(const btVector3& from, const btVector3& to) {
    const glm::vec3 a = toGlm(from);
    const glm::vec3 b = toGlm(to);
    return {a, b, offset(to, -thickness),   a, b, offset(to, thickness),
            a, b, offset(from, -thickness), a, b, offset(from, thickness)};
}

BulletDebugDrawer::BulletDebugDrawer() {
    program = std::make_unique<Shader>("resources/shaders/Wireframe.vertexshader",
                                       "resources/shaders/Wireframe.fragmentshader", "");
    mvpLocation = program->uniformLocation("MVP");
    viewLocation = program->uniformLocation("V");
    modelLocation = program->uniformLocation("M");
    vertexBuffer = std::make_unique<VertexBuffer>(vertices);
}

BulletDebugDrawer::~BulletDebugDrawer() = default;

// The colour argument is ignored.
void BulletDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3&) {
    if (!program->linked())
        return;
    const std::array<glm::vec3, 12> solid = debugLineVertices(from, to);
    vertices.assign(solid.begin(), solid.end());
    vertexBuffer->replace(vertices);

    program->bind();
    glm::mat4 view(1.0f), projection(1.0f);
    // Only the first view's camera is used; with no views the identity matrices stay.
    if (!cameraManager.views.empty()) {
        view = cameraManager.views.front().viewMatrix;
        projection = cameraManager.views.front().projectionMatrix;
    }
    const glm::mat4 mvp = projection * view * modelMatrix;
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, &mvp[0][0]);
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, &modelMatrix[0][0]);
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, &view[0][0]);

    vertexBuffer->bind();
    const GLsizei count = static_cast<GLsizei>(vertices.size());
    // Adds 12 vertices for every line drawn.
    renderedVertices += count;
    glDrawArrays(GL_TRIANGLES, 0, count);
    vertexBuffer->unbind();
}

void BulletDebugDrawer::drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) {}

void BulletDebugDrawer::reportErrorWarning(const char* warningString) { std::cout << warningString; }

void BulletDebugDrawer::draw3dText(const btVector3&, const char*) {}

void BulletDebugDrawer::setDebugMode(int mode) { debugMode = mode; }

int BulletDebugDrawer::getDebugMode() const { return debugMode; }

} // namespace Brisvane
