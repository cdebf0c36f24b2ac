#pragma once

#include <array>
#include <memory>
#include <vector>

#include <LinearMath/btIDebugDraw.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "VertexArray.h"

namespace Brisvane {

class Shader;
class VertexBuffer;

// A line segment as a thin solid: four triangles that all share the edge
// from -> to, their third corners offset by (0.1, 0.1, 0.1) from either end.
std::array<glm::vec3, 12> debugLineVertices(const btVector3& from, const btVector3& to);

// Draws the physics world's diagnostics (collision shapes, contacts) as line
// segments with the Wireframe program, seen through the first player's camera,
// into whatever frame buffer is bound.
class BulletDebugDrawer : public btIDebugDraw {
public:
    // Creates the vertex array, the Wireframe program and an empty vertex buffer.
    BulletDebugDrawer();
    ~BulletDebugDrawer() override;
    BulletDebugDrawer(const BulletDebugDrawer&) = delete;
    BulletDebugDrawer& operator=(const BulletDebugDrawer&) = delete;

    // Draws one segment at once, in its own draw call; the colour is not used.
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    // Contact points are not drawn.
    void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance,
                          int lifeTime, const btVector3& color) override;
    // Writes the physics library's warning to standard output unchanged.
    void reportErrorWarning(const char* warningString) override;
    // Text is not drawn.
    void draw3dText(const btVector3& location, const char* textString) override;
    void setDebugMode(int mode) override;
    int getDebugMode() const override;

private:
    int debugMode = 0;
    glm::mat4 modelMatrix{1.0f};
    VertexArray vertexArray;
    std::unique_ptr<Shader> program;
    std::unique_ptr<VertexBuffer> vertexBuffer;
    int mvpLocation = -1;
    int viewLocation = -1;
    int modelLocation = -1;
    std::vector<glm::vec3> vertices;
};

} // namespace Brisvane
