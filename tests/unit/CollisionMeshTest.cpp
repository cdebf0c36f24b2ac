// The collision mesh the physics builds from a drawn mesh's positions: the
// same triangles in the same order, over one vertex per distinct corner.

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "CollisionMesh.h"

using namespace Brisvane;

namespace {

// The unindexed positions of an axis-aligned box: 12 triangles over 8 corners.
std::vector<glm::vec3> boxPositions(const glm::vec3& min, const glm::vec3& max) {
    const auto corner = [&](int bits) {
        return glm::vec3(bits & 1 ? max.x : min.x, bits & 2 ? max.y : min.y, bits & 4 ? max.z : min.z);
    };
    // Corner bits: 1 = max x, 2 = max y, 4 = max z; each face counter-clockwise from outside.
    const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    std::vector<glm::vec3> positions;
    for (const auto& f : faces)
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]})
            positions.push_back(corner(k));
    return positions;
}

// The mesh's triangles as their corners' positions, and its vertex count.
struct MeshContents {
    std::vector<glm::vec3> corners;
    int vertexCount = 0;
};

MeshContents contentsOf(btTriangleMesh& mesh) {
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, stride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, stride, &indexBase, indexStride,
                                          faces, indexType);
    MeshContents contents;
    contents.vertexCount = vertexCount;
    for (int t = 0; t < faces; ++t) {
        const auto* index = reinterpret_cast<const unsigned int*>(indexBase + t * indexStride);
        for (int k = 0; k < 3; ++k) {
            const auto* v = reinterpret_cast<const float*>(vertexBase + index[k] * static_cast<unsigned>(stride));
            contents.corners.emplace_back(v[0], v[1], v[2]);
        }
    }
    mesh.unLockReadOnlyVertexBase(0);
    return contents;
}

TEST(CollisionMesh, MergesEqualCornersAndKeepsTheTrianglesInOrder) {
    const std::vector<glm::vec3> positions = boxPositions({0, 0, 0}, {2, 1, 1});
    std::unique_ptr<btTriangleMesh> mesh(createCollisionMesh(positions));
    EXPECT_EQ(mesh->getNumTriangles(), 12);
    EXPECT_TRUE(mesh->getUse32bitIndices());
    EXPECT_TRUE(mesh->getUse4componentVertices());
    const MeshContents contents = contentsOf(*mesh);
    EXPECT_EQ(contents.vertexCount, 8);
    EXPECT_EQ(contents.corners, positions) << "each triangle's corners are the drawn corners, in order";
}

TEST(CollisionMesh, NegativeAndPositiveZeroAreOneCorner) {
    const std::vector<glm::vec3> positions = {{0.0f, 0.0f, 0.0f}, {1, 0, 0}, {0, 1, 0},
                                              {-0.0f, 0.0f, -0.0f}, {0, 1, 0}, {-1, 0, 0}};
    std::unique_ptr<btTriangleMesh> mesh(createCollisionMesh(positions));
    EXPECT_EQ(mesh->getNumTriangles(), 2);
    EXPECT_EQ(contentsOf(*mesh).vertexCount, 4);
}

struct PositionCountCase {
    size_t positions;
    int triangles;
};

class CollisionMeshOfPositions : public ::testing::TestWithParam<PositionCountCase> {};

// Only whole triangles count: one or two positions left over are no triangle.
TEST_P(CollisionMeshOfPositions, TakesWholeTrianglesOnly) {
    const std::vector<glm::vec3> box = boxPositions({0, 0, 0}, {1, 1, 1});
    const std::vector<glm::vec3> positions(box.begin(), box.begin() + static_cast<long>(GetParam().positions));
    std::unique_ptr<btTriangleMesh> mesh(createCollisionMesh(positions));
    EXPECT_EQ(mesh->getNumTriangles(), GetParam().triangles);
}

INSTANTIATE_TEST_SUITE_P(Counts, CollisionMeshOfPositions,
                         ::testing::Values(PositionCountCase{0, 0}, PositionCountCase{2, 0}, PositionCountCase{3, 1},
                                           PositionCountCase{7, 2}, PositionCountCase{36, 12}));

} // namespace
