/*
 * Checks that the ground collides exactly where it is drawn: its Bullet triangle mesh is compared
 * with the drawn vertices, and bodies thrown, dropped or set on it must stay on the drawn surface.
 * The fixture builds a new ground for each test and takes the drawn triangles from its material's
 * model. drawnSurfaceAt computes heights from those triangles without asking Bullet, so the
 * expected values do not depend on the physics under test. Model coordinates serve directly as
 * world coordinates, which holds because the ground's matrix is the identity.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "Engine.h"
#include "GlTestContext.h"
#include "GlmExpect.h"
#include "Ground.h"
#include "Material.h"
#include "ModelData.h"
#include "PhysicsWorld.h"
#include "Sheep.h"
#include "Transform.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

glm::vec3 toVec(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

// The drawn surface straight below or above (x, z): its height and upward normal.
struct SurfacePoint {
    float height;
    glm::vec3 normal;
};
// Walks the unindexed vertices three at a time and returns the first triangle in buffer order that
// covers (x, z), not the highest one. Outside the mesh, or with an empty buffer, the result is
// nullopt.
std::optional<SurfacePoint> drawnSurfaceAt(const ModelData& model, float x, float z) {
    const std::vector<glm::vec3>& p = model.vertexBuffer.data;
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
        const glm::vec3 &a = p[i], &b = p[i + 1], &c = p[i + 2];
        // Barycentric coordinates of (x, z) in the triangle seen from above.
        const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // det is twice the triangle's signed area seen from above; a vertical triangle has next to
        // none, and the divisions below would blow up.
        if (std::abs(det) < 1e-9f)
            continue;
        // u weighs a, v weighs b and the rest weighs c. With a, b, c at (0, 0), (1, 0), (0, 1) and
        // the point (0.25, 0.25), det is 1, u is 0.5, v is 0.25 and c gets 0.25.
        const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
        const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
        if (u < 0.0f || v < 0.0f || u + v > 1.0f)
            continue;
        glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
        // The cross product's sign depends on the winding, so it is turned upward here.
        if (normal.y < 0.0f)
            normal = -normal;
        return SurfacePoint{u * a.y + v * b.y + (1.0f - u - v) * c.y, normal};
    }
    return std::nullopt;
}

class GroundTest : public GlTest {
protected:
    void SetUp() override {
        // A failed ASSERT in the base only leaves the base's function; this wrapper also stops
        // here, before a ground is built.
        ASSERT_NO_FATAL_FAILURE(GlTest::SetUp());
        ground = std::make_unique<Ground>();
        model = static_cast<Material*>(ground->getMaterial())->getModel();
        ASSERT_TRUE(model);
        ASSERT_GT(model->vertexBuffer.data.size(), 0u);
    }
    void TearDown() override {
        // The ground goes before the base's tear-down, while the world, a member, is still alive.
        ground.reset();
        GlTest::TearDown();
    }

    PhysicsWorld world;
    std::unique_ptr<Ground> ground;
    std::shared_ptr<ModelData> model;
};

TEST_F(GroundTest, CollisionMeshIsTheDrawnMeshTriangleForTriangle) {
    expectMatrixNear(ground->getModelMatrix(), glm::mat4(1.0f), 0.0f);
    ASSERT_EQ(ground->body->getCollisionShape()->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
    auto* shape = static_cast<btBvhTriangleMeshShape*>(ground->body->getCollisionShape());
    EXPECT_TRUE(shape->usesQuantizedAabbCompression());
    expectVecNear(toVec(shape->getLocalScaling()), glm::vec3(1.0f), 0.0f);

    const unsigned char *vertexBase = nullptr, *indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, triangleCount = 0;
    PHY_ScalarType vertexType, indexType;
    shape->getMeshInterface()->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride,
                                                                &indexBase, indexStride, triangleCount, indexType, 0);
    // The casts below read raw bytes as float and int, so other types must end the test here.
    ASSERT_EQ(vertexType, PHY_FLOAT);
    ASSERT_EQ(indexType, PHY_INTEGER);
    const std::vector<glm::vec3>& drawn = model->vertexBuffer.data;
    ASSERT_EQ(static_cast<size_t>(triangleCount) * 3, drawn.size());
    for (int t = 0; t < triangleCount; ++t) {
        // Strides count bytes, so the offset is added to the byte pointer before the cast.
        const auto* indices = reinterpret_cast<const int*>(indexBase + t * indexStride);
        for (int k = 0; k < 3; ++k) {
            const auto* v = reinterpret_cast<const float*>(vertexBase + indices[k] * vertexStride);
            ASSERT_EQ(glm::vec3(v[0], v[1], v[2]), drawn[static_cast<size_t>(t * 3 + k)]) << "triangle " << t;
        }
    }
    shape->getMeshInterface()->unLockReadOnlyVertexBase(0);
}

TEST_F(GroundTest, NeverMovesNorSleepsWhenHit) {
    EXPECT_TRUE(ground->body->isStaticObject()) << "immovable, so heavy bodies rest on it at any step";
    EXPECT_EQ(ground->body->getActivationState(), DISABLE_DEACTIVATION);
    expectVecNear(toVec(ground->body->getLinearFactor()), glm::vec3(0.0f), 0.0f);
    expectVecNear(toVec(ground->body->getAngularFactor()), glm::vec3(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ground->body->getFriction(), 0.5f);

    const std::optional<SurfacePoint> below = drawnSurfaceAt(*model, 0.0f, 0.0f);
    ASSERT_TRUE(below);
    const auto rock = throwBall(1.0f, 500.0f, glm::vec3(0.0f, below->height + 10.0f, 0.0f), glm::vec3(3, -60, 2));
    for (int frame = 0; frame < 60; ++frame) {
        PhysicsWorld::run(1.0 / 60.0);
        // Compared exactly after every frame, so a shift that is later undone fails too.
        ASSERT_EQ(ground->getModelMatrix(), glm::mat4(1.0f)) << "frame " << frame;
    }
    expectMatrixNear(toMatrix(ground->body->getWorldTransform()), glm::mat4(1.0f), 0.0f);
    EXPECT_GT(rock->body->getWorldTransform().getOrigin().y(), below->height) << "the rock did not fall through";
}

TEST_F(GroundTest, DroppedSphereComesToRestOnTheDrawnSurface) {
    // Where the race starts; a sheep-sized sphere that does not roll away.
    const float x = 103.698f, z = 86.447f;
    const std::optional<SurfacePoint> surface = drawnSurfaceAt(*model, x, z);
    ASSERT_TRUE(surface);
    PhysicsGameObject sheep(1.0f, 1.0f, 1.0f);
    const float radius = std::sqrt(3.0f);
    // Without rotation the sphere cannot roll, and the high friction keeps it from sliding far.
    sheep.body->setAngularFactor(btVector3(0, 0, 0));
    sheep.body->setFriction(2.0f);
    sheep.placeBody(placementAt(glm::vec3(x, surface->height + 4.0f, z)));
    PhysicsWorld::run(4.0);

    EXPECT_LT(sheep.body->getLinearVelocity().length(), 0.05f) << "at rest";
    const btVector3 centre = sheep.body->getWorldTransform().getOrigin();
    // Looked up again because the sphere may have drifted. The expected gap grows with the slope:
    // 1.732 on the flat, 1.732 / 0.8 = 2.165 where normal.y is 0.8.
    const std::optional<SurfacePoint> below = drawnSurfaceAt(*model, centre.x(), centre.z());
    ASSERT_TRUE(below);
    // Resting on a plane, the centre is one radius away along its normal.
    EXPECT_NEAR(centre.y() - below->height, radius / below->normal.y, 0.05f);
    EXPECT_NEAR(sheep.getModelMatrix()[3].y, centre.y(), 1e-3f);
}

// A body as heavy as a sheep, resting on the ground, stays on the drawn
// surface also when the physics steps long frames (a tenth of each, as the
// game steps them): the ground is immovable, so it pushes back fully.
TEST_F(GroundTest, HeavySheepRestsOnTheSurfaceAtAnyFrameLength) {
    const float x = 103.698f, z = 86.447f; // the start flag, on flat ground
    const std::optional<SurfacePoint> surface = drawnSurfaceAt(*model, x, z);
    ASSERT_TRUE(surface);
    namespace Tuning = SheepTuning;
    const float radius = Tuning::sphereRadius(0.5f, 0.5f, 0.5f);
    for (const float dt : {1.0f / 60.0f, 0.1f, 0.2f}) {
        SCOPED_TRACE(dt);
        PhysicsGameObject sheep(0.5f, 0.5f, 0.5f);
        sheep.installShape(new btSphereShape(radius));
        // Starts just touching the surface, so a lower centre means sinking and not the impact of
        // a fall.
        sheep.placeBody(placementAt(glm::vec3(x, surface->height + radius, z)));
        sheep.body->setMassProps(Tuning::mass, btVector3(Tuning::inertia, Tuning::inertia, Tuning::inertia));
        sheep.body->setGravity(btVector3(0, Tuning::gravity, 0));
        sheep.body->setFriction(Tuning::friction);
        // A sleeping body would no longer be simulated, and the remaining frames would test
        // nothing.
        sheep.body->setActivationState(DISABLE_DEACTIVATION);
        float lowest = radius;
        for (float t = 0.0f; t < 10.0f; t += dt) {
            // Ten substeps a frame: 0.02 s each at dt = 0.2.
            dynamicsWorld->stepSimulation(dt, 10, dt / 10.0f);
            const btVector3 centre = sheep.body->getWorldTransform().getOrigin();
            const std::optional<SurfacePoint> below = drawnSurfaceAt(*model, centre.x(), centre.z());
            ASSERT_TRUE(below) << "fell off the course at " << t << " s";
            lowest = std::min(lowest, centre.y() - below->height);
        }
        // On a slope the vertical gap is radius / normal.y, never less than the radius, so this
        // bound holds there too.
        EXPECT_GT(lowest, radius - 0.02f) << "sank into the ground";
    }
}

} // namespace
