// Collision shapes built ahead on a worker thread: a body gets exactly the
// shape it would have built itself from its drawn mesh's positions (the same
// triangles, the same BVH, the same ray hits), or nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "CollisionMesh.h"
#include "ObjReader.h"
#include "ShapeAhead.h"
#include "TestFiles.h"
#include "TestSupport.h"

using namespace Brisvane;

namespace {

// An uneven grid of `cells` x `cells` quads (two triangles each), as an OBJ
// file: enough triangles for a BVH of many nodes.
std::string gridObj(int cells, float lift) {
    std::ostringstream obj;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            obj << "v " << x << ' ' << lift + std::sin(0.7f * x) * std::cos(0.4f * z) << ' ' << z << '\n';
    obj << "vt 0 0\nvn 0 1 0\n";
    const auto corner = [&](int x, int z) { return z * (cells + 1) + x + 1; };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const int a = corner(x, z), b = corner(x + 1, z), c = corner(x + 1, z + 1), d = corner(x, z + 1);
            obj << "f " << a << "/1/1 " << d << "/1/1 " << c << "/1/1\n";
            obj << "f " << a << "/1/1 " << c << "/1/1 " << b << "/1/1\n";
        }
    return obj.str();
}

std::vector<glm::vec3> positionsOf(const std::string& path) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    EXPECT_EQ(parseObjMesh(path, positions, uvs, normals), ObjRead::Read) << path;
    return positions;
}

// The shape the physics builds on the spot from a drawn mesh's positions.
MeshShape builtOnTheSpot(const std::vector<glm::vec3>& positions) {
    MeshShape built;
    built.mesh.reset(createCollisionMesh(positions));
    built.shape = std::make_unique<btBvhTriangleMeshShape>(built.mesh.get(), true, true);
    return built;
}

// The triangle mesh's vertex and index arrays, byte for byte.
std::vector<unsigned char> meshBytes(btTriangleMesh& mesh) {
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, stride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, stride, &indexBase, indexStride,
                                          faces, indexType);
    std::vector<unsigned char> bytes(vertexBase, vertexBase + vertexCount * stride);
    bytes.insert(bytes.end(), indexBase, indexBase + faces * indexStride);
    mesh.unLockReadOnlyVertexBase(0);
    return bytes;
}

// The BVH as Bullet serialises it: every node and subtree header.
std::vector<unsigned char> bvhBytes(btBvhTriangleMeshShape& shape) {
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    std::vector<unsigned char> bytes(bvh->calculateSerializeBufferSize());
    EXPECT_TRUE(bvh->serializeInPlace(bytes.data(), static_cast<unsigned>(bytes.size()), false));
    return bytes;
}

// Every triangle a ray crosses, in the order the BVH reports them.
struct RayHits : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    std::vector<std::pair<int, btScalar>> hits;
    btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override {
        hits.emplace_back(triangle, fraction);
        return m_hitFraction; // keep going: every crossing counts
    }
};

std::vector<std::pair<int, btScalar>> hitsOf(btBvhTriangleMeshShape& shape, const btVector3& from,
                                             const btVector3& to) {
    RayHits hits(from, to);
    shape.performRaycast(&hits, from, to);
    return hits.hits;
}

class ShapeAheadTest : public ::testing::Test {
protected:
    testsupport::TempDir folder;
};

TEST_F(ShapeAheadTest, GivesTheShapeBuiltOnTheSpotFromTheSamePositions) {
    const std::string path = testsupport::writeInto(folder, "ground.obj", gridObj(24, 0.0f));
    const std::vector<glm::vec3> positions = positionsOf(path);
    ShapeAhead ahead({path});
    MeshShape taken;
    ASSERT_TRUE(takeShapeAhead(positions, taken));
    ASSERT_TRUE(taken.mesh && taken.shape);
    EXPECT_EQ(taken.shape->getMeshInterface(), taken.mesh.get());

    MeshShape own = builtOnTheSpot(positions);
    EXPECT_EQ(taken.mesh->getNumTriangles(), 24 * 24 * 2);
    EXPECT_EQ(meshBytes(*taken.mesh), meshBytes(*own.mesh));
    EXPECT_EQ(bvhBytes(*taken.shape), bvhBytes(*own.shape));
    btVector3 takenMin, takenMax, ownMin, ownMax;
    taken.shape->getAabb(btTransform::getIdentity(), takenMin, takenMax);
    own.shape->getAabb(btTransform::getIdentity(), ownMin, ownMax);
    EXPECT_EQ(takenMin, ownMin);
    EXPECT_EQ(takenMax, ownMax);
    // Straight down, slanted across many cells, and along the grid's edge.
    const std::vector<std::pair<btVector3, btVector3>> rays = {{{3.3f, 5, 7.1f}, {3.3f, -5, 7.1f}},
                                                               {{-1, 2, -1}, {25, -1, 25}},
                                                               {{0, 3, 12.5f}, {0, -3, 12.5f}},
                                                               {{1, 0.1f, 0.5f}, {23, 0.1f, 20.5f}}};
    for (const auto& ray : rays) {
        const auto hits = hitsOf(*taken.shape, ray.first, ray.second);
        EXPECT_FALSE(hits.empty());
        EXPECT_EQ(hits, hitsOf(*own.shape, ray.first, ray.second));
    }
}

TEST_F(ShapeAheadTest, GivesNothingForOtherPositionsAndEachShapeOnce) {
    const std::string path = testsupport::writeInto(folder, "ground.obj", gridObj(6, 0.0f));
    const std::vector<glm::vec3> positions = positionsOf(path);
    // The same mesh moved, one corner a bit off, a corner's -0 for +0 (the
    // collision mesh would keep the sign it sees first), one triangle less.
    std::vector<std::vector<glm::vec3>> others(4, positions);
    for (glm::vec3& p : others[0])
        p.y += 1.0f;
    others[1][7].x = std::nextafter(others[1][7].x, 100.0f);
    ASSERT_EQ(positions[0].x, 0.0f);
    others[2][0].x = -0.0f;
    others[3].resize(positions.size() - 3);

    ShapeAhead ahead({path});
    MeshShape taken;
    for (const std::vector<glm::vec3>& other : others)
        EXPECT_FALSE(takeShapeAhead(other, taken));
    EXPECT_FALSE(takeShapeAhead({}, taken));
    EXPECT_TRUE(takeShapeAhead(positions, taken));
    MeshShape again;
    EXPECT_FALSE(takeShapeAhead(positions, again));
    EXPECT_FALSE(again.shape);
}

TEST_F(ShapeAheadTest, BuildsEachFileGivenAndSkipsOnesThatCannotBeRead) {
    const std::string first = testsupport::writeInto(folder, "a.obj", gridObj(4, 0.0f));
    const std::string second = testsupport::writeInto(folder, "b.obj", gridObj(5, 2.0f));
    const std::string broken = testsupport::writeInto(folder, "c.obj", std::string("f 1 2 3\n"));
    ShapeAhead ahead({folder.file("missing.obj"), broken, first, second});
    MeshShape taken;
    // Taken out of order: the second file's shape is found past the first's.
    EXPECT_TRUE(takeShapeAhead(positionsOf(second), taken));
    EXPECT_EQ(taken.mesh->getNumTriangles(), 5 * 5 * 2);
    EXPECT_TRUE(takeShapeAhead(positionsOf(first), taken));
    EXPECT_EQ(taken.mesh->getNumTriangles(), 4 * 4 * 2);
}

TEST_F(ShapeAheadTest, GivesNothingWhenNothingIsBuiltAheadOrAnotherIsBuilding) {
    const std::string path = testsupport::writeInto(folder, "ground.obj", gridObj(4, 0.0f));
    const std::vector<glm::vec3> positions = positionsOf(path);
    MeshShape taken;
    EXPECT_FALSE(takeShapeAhead(positions, taken));
    {
        ShapeAhead ahead({path});
        // A second one builds nothing and, going, does not end the first's.
        { ShapeAhead second({path}); }
        EXPECT_TRUE(takeShapeAhead(positions, taken));
    }
    // What nobody took went with the first.
    EXPECT_FALSE(takeShapeAhead(positions, taken));
}

} // namespace
