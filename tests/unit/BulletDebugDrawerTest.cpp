/*
 * Checks debugLineVertices, which turns a line segment into twelve vertices forming four thin
 * triangles. Each triangle uses both end points plus a third corner shifted by 0.1 on all axes,
 * down then up, first from the end and then from the start.
 */
#include <gtest/gtest.h>

#include "BulletDebugDrawer.h"

using namespace Brisvane;

TEST(DebugLineVertices, FourTrianglesSharingTheSegment) {
    const std::array<glm::vec3, 12> v = debugLineVertices(btVector3(0, 0, 0), btVector3(1, 0, 0));
    const std::array<glm::vec3, 12> expected = {
        glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0.9f, -0.1f, -0.1f),
        glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(1.1f, 0.1f, 0.1f),
        glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(-0.1f, -0.1f, -0.1f),
        glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0.1f, 0.1f, 0.1f),
    };
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(v[i], expected[i]) << "vertex " << i;
}

TEST(DebugLineVertices, OffsetsAreSummedInDoubleThenRounded) {
    // 0.9f is not 1.0f - 0.1f in float arithmetic for every input; the double sum is.
    const btVector3 to(3.3f, -7.7f, 1e-3f);
    // Vertex 2 is the end point less 0.1 and vertex 5 the end point plus 0.1; both are compared
    // exactly, without a tolerance.
    const std::array<glm::vec3, 12> v = debugLineVertices(btVector3(0, 0, 0), to);
    EXPECT_EQ(v[2].x, static_cast<float>(static_cast<double>(3.3f) - 0.1));
    EXPECT_EQ(v[5].y, static_cast<float>(static_cast<double>(-7.7f) + 0.1));
    EXPECT_EQ(v[2].z, static_cast<float>(static_cast<double>(1e-3f) - 0.1));
}
