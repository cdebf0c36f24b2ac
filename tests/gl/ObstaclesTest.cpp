/*
 * Builds obstacles in a Bullet world and checks that their body, collision shape, model and drawn
 * matrix agree. A parameter row holds a build function and the model expected of it; the fixture's
 * make() builds from it and keeps the object, and the test then probes the body with rays,
 * impulses or a thrown ball. Sphere and mesh obstacles share expectFixedInPlace(), which tells
 * static bodies from turning ones by their angular factor. The scarecrow, straw bale and flag have
 * tests of their own, and the last fixture renders a barrel before and after the first physics
 * step.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "Barn.h"
#include "Barrel.h"
#include "Engine.h"
#include "Flag.h"
#include "GlTestContext.h"
#include "GlmExpect.h"
#include "Material.h"
#include "ModelData.h"
#include "PhysicsWorld.h"
#include "Pixels.h"
#include "RenderScene.h"
#include "ResourceCache.h"
#include "Scarecrow.h"
#include "Stone.h"
#include "StrawBale.h"
#include "Transform.h"
#include "Tree.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

glm::vec3 toVec(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

// None of the coordinates is zero, so an object left at the origin fails the position checks on
// each axis.
const glm::vec3 site(10.0f, 2.0f, -4.0f);

// Builds an obstacle of one kind at `site`, drawn at a uniform scale.
using Build = std::function<PhysicsGameObject*(float scale, const glm::mat4& placement)>;

// One row of the parameterised suites below. A row that leaves out angularFactor gets zero, which
// expectFixedInPlace() reads as a static body of mass 0.
struct ObstacleCase {
    std::string name;
    Build build;
    std::string model;            // the model it draws
    glm::vec3 angularFactor{0.0f}; // the rotation hits may give it
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// when a test fails; without it the struct would be shown as raw bytes.
void PrintTo(const ObstacleCase& kind, std::ostream* out) { *out << kind.name; }

// Obstacles in the engine's physics world, with a context for their materials.
class ObstacleTest : public GlTest {
protected:
    // Takes ownership of what `build` returns. The pointer handed back is only borrowed and
    // dangles once `objects` is cleared or the fixture is destroyed.
    PhysicsGameObject* make(const Build& build, float scale, const glm::mat4& placement) {
        objects.emplace_back(build(scale, placement));
        return objects.back().get();
    }
    // The downcast is unchecked, so it holds only for objects whose getMaterial() really yields a
    // Material.
    static Material& materialOf(PhysicsGameObject& object) { return *static_cast<Material*>(object.getMaterial()); }

    // Members are destroyed in reverse order of declaration, so the world has to stay declared
    // ahead of `objects` for the bodies to go while it still exists.
    PhysicsWorld world;
    std::vector<std::unique_ptr<PhysicsGameObject>> objects; // deleted before the world
};

// The centre of the model's (non-degenerate) triangle that faces along z the
// most; with `offCentre`, of the one farthest from the axis among those facing
// along z at least roughly.
glm::vec3 centreOfTriangleFacingZ(const ModelData& model, bool offCentre = false) {
    const std::vector<glm::vec3>& p = model.vertexBuffer.data;
    glm::vec3 best(0.0f);
    float bestScore = -1.0f;
    // The vertices are read as unindexed triples, three consecutive ones to a triangle; the bound
    // i + 2 ignores an incomplete triple at the end.
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
        const glm::vec3 n = glm::cross(p[i + 1] - p[i], p[i + 2] - p[i]);
        // The cross product is twice the triangle's area long, so slivers under 0.0005 square
        // units are passed over; their normal is too short to give a reliable direction.
        if (glm::length(n) < 1e-3f)
            continue;
        const glm::vec3 centre = (p[i] + p[i + 1] + p[i + 2]) / 3.0f;
        // The absolute value makes front and back faces count alike: a normal of (0, 0, -1) scores
        // 1 just as (0, 0, 1) does.
        const float facing = std::abs(glm::normalize(n).z);
        // With `offCentre`, a triangle tilted more than about 45 degrees from z scores -1, which
        // cannot beat the starting bestScore of -1 because the comparison is strict. The rest
        // compete on their distance from x = 0: a centre at x = -0.8 scores 0.8 and beats one at x
        // = 0.5.
        const float score = offCentre ? (facing > 0.7f ? std::abs(centre.x) : -1.0f) : facing;
        if (score > bestScore) {
            bestScore = score;
            best = centre;
        }
    }
    // Still the origin if no triangle qualified.
    return best;
}

// What never moves is static (mass 0); a scarecrow, which turns, has mass 1.
void expectFixedInPlace(PhysicsGameObject& object, const glm::vec3& angularFactor) {
    const bool turns = angularFactor != glm::vec3(0.0f);
    EXPECT_EQ(object.body->isStaticObject(), !turns);
    EXPECT_FLOAT_EQ(object.body->getInvMass(), turns ? 1.0f : 0.0f);
    if (turns)
        expectVecNear(toVec(object.body->getLocalInertia()), glm::vec3(1.0f), 0.0f);
    // A body with mass would be carried off by a hit; the zero linear factor is what holds a
    // scarecrow in place while its angular factor lets it turn.
    expectVecNear(toVec(object.body->getLinearFactor()), glm::vec3(0.0f), 0.0f);
    expectVecNear(toVec(object.body->getAngularFactor()), angularFactor, 0.0f);
    EXPECT_FLOAT_EQ(object.body->getFriction(), 0.5f);
    // Bullet multiplies the impulse by the inverse mass and the linear factor. The static body
    // cancels it through the first, the turning one through the second.
    object.body->applyCentralImpulse(btVector3(100, 100, 100));
    expectVecNear(toVec(object.body->getLinearVelocity()), glm::vec3(0.0f), 0.0f); // impulses cannot move it
}

// Barrels and stones collide as the sphere of their scale, whatever their model.
class SphereObstacleTest : public ObstacleTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(SphereObstacleTest, CollidesAsTheSphereOfItsScaleAroundItsPlacement) {
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        PhysicsGameObject& object = *make(GetParam().build, scale, placementAt(site, 40.0f));
        EXPECT_EQ(materialOf(object).getModel(), acquireModel(GetParam().model));
        EXPECT_EQ(object.body->getCollisionShape(), object.collisionShape);
        const float radius = std::sqrt(3.0f) * scale;
        const glm::vec3 from = site + glm::vec3(20, 0, 0);
        EXPECT_NEAR(rayHitFraction(from, site) * 20.0f, 20.0f - radius, 1e-3f);
        expectFixedInPlace(object, GetParam().angularFactor);

        PhysicsWorld::run(1.0 / 60.0);
        // The length of a matrix column is the scale along that axis, however the object is
        // turned.
        EXPECT_NEAR(glm::length(glm::vec3(object.getModelMatrix()[0])), scale, 1e-5f) << "drawn at its scale";
        expectVecNear(glm::vec3(object.getModelMatrix()[3]), site, 1e-5f);
        // `object` refers into this vector, so nothing may use it after this line.
        objects.clear();
    }
}

// The final lambda turns each row's name into the test's suffix. GoogleTest wants these names
// unique within the suite and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SphereObstacleTest,
    ::testing::Values(
        ObstacleCase{"Barrel", [](float s, const glm::mat4& p) { return new Barrel(s, s, s, p); },
                     "resources/models/barrel.obj"},
        ObstacleCase{"Stone1", [](float s, const glm::mat4& p) { return new Stone(ObstacleKind::boulder, s, s, s, p); },
                     "resources/models/stone_1.obj"},
        ObstacleCase{"Stone2", [](float s, const glm::mat4& p) { return new Stone(ObstacleKind::slab, s, s, s, p); },
                     "resources/models/stone_2.obj"},
        ObstacleCase{"Stone3", [](float s, const glm::mat4& p) { return new Stone(ObstacleKind::crag, s, s, s, p); },
                     "resources/models/stone_3.obj"}),
    [](const auto& info) { return info.param.name; });

// The other fixed obstacles collide with their model's own triangles, unscaled.
class MeshObstacleTest : public ObstacleTest, public ::testing::WithParamInterface<ObstacleCase> {};

// The obstacle is built at scale 2 so that a shape which followed the drawing scale would come out
// twice the model's size and miss the bounds check.
TEST_P(MeshObstacleTest, CollidesWithItsUnscaledModelAndStaysInPlace) {
    PhysicsGameObject& object = *make(GetParam().build, 2.0f, placementAt(site));
    const std::shared_ptr<ModelData> model = acquireModel(GetParam().model);
    ASSERT_EQ(materialOf(object).getModel(), model);
    ASSERT_GT(model->vertexBuffer.data.size(), 0u);

    const btCollisionShape* shape = object.body->getCollisionShape();
    ASSERT_EQ(shape->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
    EXPECT_EQ(object.collisionShape->getShapeType(), SPHERE_SHAPE_PROXYTYPE) << "the sphere stays in its field";
    btVector3 low, high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    // Bullet widens the box of a triangle mesh by the collision margin on each side, so the margin
    // is taken off again before comparing: with a margin of 0.04, a lower bound of -1 is reported
    // as -1.04.
    const float margin = shape->getMargin();
    expectVecNear(toVec(low) + margin, model->boundsMin, 1e-4f);
    expectVecNear(toVec(high) - margin, model->boundsMax, 1e-4f);
    expectFixedInPlace(object, GetParam().angularFactor);

    // A heavy ball thrown at the model's triangle that faces along z the most
    // hits it; the obstacle keeps its place.
    const glm::vec3 target = site + centreOfTriangleFacingZ(*model);
    // The ray ends 0.01 behind the triangle, so it crosses the surface instead of stopping right
    // on it. A fraction below 1 means something was hit on the way.
    EXPECT_LT(rayHitFraction(glm::vec3(target.x, target.y, site.z + 40.0f), target - glm::vec3(0, 0, 0.01f)), 1.0f)
        << "the unscaled mesh is where the ball is thrown";
    // The ball starts about 30 units away at 40 units per second and so needs roughly 0.75 s to
    // arrive, half of the time simulated next.
    const auto ball = throwBall(0.5f, 50.0f, glm::vec3(target.x, target.y, site.z + 30.0f), glm::vec3(0, 0, -40));
    PhysicsWorld::run(1.5);
    EXPECT_GT(ball->body->getLinearVelocity().distance(btVector3(0, 0, -40)), 1.0f) << "the ball hit it";
    expectVecNear(toVec(object.body->getWorldTransform().getOrigin()), site, 1e-5f);
    expectVecNear(glm::vec3(object.getModelMatrix()[3]), site, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(object.getModelMatrix()[1])), 2.0f, 1e-4f) << "drawn scaled";
}

// The two scarecrow rows alone pass an angular factor. It frees the y axis, which sends them
// through the branch of expectFixedInPlace() that expects mass 1 and unit inertia.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MeshObstacleTest,
    ::testing::Values(
        ObstacleCase{"Barn", [](float s, const glm::mat4& p) { return new Barn(s, s, s, p); },
                     "resources/models/barn.obj"},
        ObstacleCase{"Flag", [](float s, const glm::mat4& p) { return new Flag(s, s, s, p); },
                     "resources/models/flag.obj"},
        ObstacleCase{"Tree", [](float s, const glm::mat4& p) { return new Tree(ObstacleKind::tree, s, s, s, p); },
                     "resources/models/tree.obj"},
        ObstacleCase{"TreeStump", [](float s, const glm::mat4& p) { return new Tree(ObstacleKind::treeStump, s, s, s, p); },
                     "resources/models/tree_stump.obj"},
        ObstacleCase{"TreeTrunk", [](float s, const glm::mat4& p) { return new Tree(ObstacleKind::treeTrunk, s, s, s, p); },
                     "resources/models/tree_trunk.obj"},
        ObstacleCase{"ScarecrowBody", [](float s, const glm::mat4& p) { return new Scarecrow(ObstacleKind::scarecrowPost, s, s, s, p); },
                     "resources/models/scarecrow_body.obj", glm::vec3(0, 1, 0)},
        ObstacleCase{"ScarecrowArms", [](float s, const glm::mat4& p) { return new Scarecrow(ObstacleKind::scarecrowArms, s, s, s, p); },
                     "resources/models/scarecrow_arms.obj", glm::vec3(0, 1, 0)}),
    [](const auto& info) { return info.param.name; });

TEST_F(ObstacleTest, ScarecrowHitOffCentreTurnsAboutTheVerticalOnly) {
    const glm::mat4 placement = placementAt(site, 30.0f);
    PhysicsGameObject& post =
        *make([](float s, const glm::mat4& p) { return new Scarecrow(ObstacleKind::scarecrowPost, s, s, s, p); }, 1.0f, placement);
    const std::shared_ptr<ModelData> model = acquireModel("resources/models/scarecrow_body.obj");
    // A heavy ball thrown along -z at the part of the scarecrow farthest from its post.
    const glm::vec3 target = glm::vec3(placement * glm::vec4(centreOfTriangleFacingZ(*model, true), 1.0f));
    // About 20 units at 30 units per second take 0.67 s, which leaves part of the simulated second
    // for the post to turn.
    const auto ball = throwBall(0.3f, 50.0f, glm::vec3(target.x, target.y, site.z + 20.0f), glm::vec3(0, 0, -30));
    // Some twist in every direction as well: only the one about the vertical may act.
    post.body->applyTorqueImpulse(btVector3(3, 0.5f, 7));
    PhysicsWorld::run(1.0);

    const glm::mat4 body = toMatrix(post.body->getWorldTransform());
    expectVecNear(glm::vec3(body[3]), site, 1e-5f);
    // Column 1 is the body's up axis. Any tilt from the hit or from the x and z parts of the
    // torque impulse would show here.
    expectVecNear(glm::vec3(body[1]), glm::vec3(0, 1, 0), 1e-5f);
    // Angle between the x axis now and as placed. Rounding can push the dot product of two unit
    // vectors slightly above 1, where acos gives NaN, hence the clamp. The threshold of 0.05 is
    // about 3 degrees.
    const float turned = std::acos(std::min(1.0f, glm::dot(glm::vec3(body[0]), glm::vec3(placement[0]))));
    EXPECT_GT(turned, 0.05f) << "the hit turned the post";
    // The drawn post stands upright where it was put (its turn is interpolated).
    expectVecNear(glm::vec3(post.getModelMatrix()[1]), glm::vec3(0, 1, 0), 1e-5f);
    expectVecNear(glm::vec3(post.getModelMatrix()[3]), site, 1e-5f);
}

TEST_F(ObstacleTest, StrawBaleIsAHeavyBoxThatIsPushedAndFallsWithItsOwnGravity) {
    PhysicsGameObject& bale = *make([](float s, const glm::mat4& p) { return new StrawBale(s, s, s, p); }, 2.0f,
                                    placementAt(site));
    const std::shared_ptr<ModelData> model = acquireModel("resources/models/strawBale.obj");
    ASSERT_EQ(materialOf(bale).getModel(), model);
    ASSERT_EQ(bale.body->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
    const auto* box = static_cast<const btBoxShape*>(bale.body->getCollisionShape());
    // The box is measured from the model's bounds, so it keeps the model's size although the bale
    // is built at scale 2.
    expectVecNear(toVec(box->getHalfExtentsWithMargin()), (model->boundsMax - model->boundsMin) * 0.5f, 1e-4f);
    namespace Tuning = StrawBaleTuning;
    EXPECT_NEAR(bale.body->getInvMass(), 1.0f / 30.0f, 1e-6f);
    expectVecNear(toVec(bale.body->getLocalInertia()), glm::vec3(0.1f), 1e-6f);
    EXPECT_FLOAT_EQ(bale.body->getLinearDamping(), Tuning::linearDamping);
    EXPECT_FLOAT_EQ(bale.body->getAngularDamping(), Tuning::angularDamping);
    EXPECT_FLOAT_EQ(bale.body->getFriction(), Tuning::friction);
    expectVecNear(toVec(bale.body->getGravity()), glm::vec3(0, Tuning::gravity, 0), 0.0f);
    expectVecNear(toVec(bale.body->getAngularFactor()), glm::vec3(0.5f), 0.0f);
    expectVecNear(toVec(bale.body->getWorldTransform().getOrigin()), site, 0.0f);

    // Pushed sideways it slides, slowed by its damping, while it falls at 5 units/s^2.
    bale.body->applyCentralImpulse(btVector3(30.0f * 2.0f, 0, 0));
    PhysicsWorld::run(1.0 / 60.0);
    // Bullet scales the velocity by (1 - damping) to the power of the time step, here 0.9885 for a
    // damping of 0.5. The impulse of 60 on a mass of 30 gives 2 units/s, damped to 1.977; one step
    // of gravity gives -0.0833, damped to -0.0824.
    const float damping = std::pow(0.5f, 1.0f / 60.0f);
    EXPECT_NEAR(bale.body->getLinearVelocity().x(), 2.0f * damping, 1e-3f);
    EXPECT_NEAR(bale.body->getLinearVelocity().y(), -5.0f / 60.0f * damping, 1e-3f);
    EXPECT_GT(bale.getModelMatrix()[3].x, site.x) << "the drawn bale follows its body";
}

// The flag is built 1.5 times wider than the model, yet `extent` has to match the model's own
// bounds exactly, which shows that the scale does not enter into it.
TEST_F(ObstacleTest, FlagKnowsItsUnscaledSizeAndRepeatsItsTextureTwiceAcross) {
    auto* flag = static_cast<Flag*>(
        make([](float s, const glm::mat4& p) { return new Flag(1.5f * s, s, s, p); }, 1.0f, placementAt(site)));
    const std::shared_ptr<ModelData> model = acquireModel("resources/models/flag.obj");
    expectVecNear(flag->extent, model->boundsMax - model->boundsMin, 0.0f);
    EXPECT_GT(flag->extent.x, 0.0f);
    EXPECT_EQ(materialOf(*flag).textureTiling, glm::vec2(2.0f, 1.0f));
}

// When installMeshShape() has nothing to build from, it returns false and the body keeps the
// sphere held in `collisionShape`. The step at the end runs the world with that body in it.
TEST_F(ObstacleTest, ModelWithoutTrianglesKeepsTheDefaultSphere) {
    PhysicsGameObject object(1.0f, 1.0f, 1.0f);
    std::unique_ptr<Material> noModel(createShadowMappedMaterial("", "resources/texures/stuff_texture.bmp"));
    EXPECT_FALSE(object.installMeshShape(*noModel));
    EXPECT_EQ(object.body->getCollisionShape(), object.collisionShape);
    PhysicsWorld::run(1.0 / 60.0);
}

// Obstacles drawn by the render passes.
class ObstacleSceneTest : public RenderTest {
protected:
    // The views are cleared to this green; nothing the passes draw is as green.
    static bool isBackground(const Picture& picture, const glm::ivec2& pixel) {
        // Adds up the three channel differences, so small rounding errors pass: (54, 150, 54)
        // differs by 9 and counts as background, while one channel off by 12 is enough to count as
        // drawn.
        return std::abs(picture.at(pixel.x, pixel.y, 0) - 51) + std::abs(picture.at(pixel.x, pixel.y, 1) - 153) +
                   std::abs(picture.at(pixel.x, pixel.y, 2) - 51) < 12;
    }

    PhysicsWorld world; // outlives the objects, which TearDown deletes
};

TEST_F(ObstacleSceneTest, DrawnWhereItsBodyIsFromTheStart) {
    useGameLight();
    const glm::vec3 placed(8.0f, 0.0f, 0.0f);
    addGameObject(new Barrel(1.0f, 1.0f, 1.0f, placementAt(placed)));
    addView(cameraAt(glm::vec3(4, 2, 16), glm::vec3(4, 0, 0)), projection());
    // Both points go through view 0, which therefore has to be added first. The barrel is 8 units
    // from the origin, far enough for a barrel drawn at the wrong one of the two places to be told
    // apart.
    const glm::ivec2 originPixel = pixelOf(0, glm::vec3(0.0f)), placedPixel = pixelOf(0, placed);

    renderFrame();
    const Picture beforeStep = viewPicture(0);
    EXPECT_TRUE(isBackground(beforeStep, originPixel)) << "a static body is shown where it is placed";
    EXPECT_FALSE(isBackground(beforeStep, placedPixel));

    PhysicsWorld::run(1.0 / 60.0);
    renderFrame();
    const Picture afterStep = viewPicture(0);
    writePng(screenshotFolder() + "/barrel-after-first-step.png", afterStep);
    EXPECT_TRUE(isBackground(afterStep, originPixel));
    EXPECT_FALSE(isBackground(afterStep, placedPixel)) << "drawn at its body's place";
}

} // namespace
