/*
 * Pins down how a GameObject combines its matrix with its parent's, animates over time and passes
 * drawing on to its children. The transform and animation tests work on the matrices alone and
 * need no material. The drawing tests attach materials that write each call into a shared log, so
 * the order of a walk through the tree can be compared as a list of strings. Objects own their
 * materials and delete them, and the log must outlive the objects because that deletion is
 * recorded too.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "CameraManager.h"
#include "GameObject.h"
#include "IMaterial.h"
#include "RenderPasses.h"
#include "Transform.h"
#include "TestSupport.h"

using Brisvane::GameObject;

namespace {

// glm matrices are indexed by column first, then row. The tolerance is absolute, which suits the
// rotation matrices compared here, whose entries lie between -1 and 1.
void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-5f) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "column " << c << " row " << r;
}

TEST(GameObjectTransform, SetPositionKeepsRotation) {
    GameObject object;
    object.rotate(30.0f, 0, 1, 0);
    const glm::mat4 before = object.getModelMatrix();
    object.setPosition(1.0f, 2.0f, 3.0f);
    // Columns 0 to 2 hold rotation and scale, column 3 the position. Exact comparison is right
    // because setting a position must not recompute the first three.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(object.getModelMatrix()[c], before[c]);
    EXPECT_EQ(object.getPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST(GameObjectTransform, TranslateOnRotatedObjectFollowsItsAxes) {
    GameObject object;
    object.setPosition(10.0f, 0.0f, 0.0f);
    object.rotate(90.0f, 0, 1, 0);
    object.translate(0.0f, 0.0f, 1.0f); // own +z is world +x after the turn
    // 10 from setPosition plus one unit along the turned axis gives 11. The sine and cosine of 90
    // degrees are not exact in float, hence the tolerance.
    const glm::vec3 p = object.getPosition();
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

TEST(GameObjectTransform, ScaleMultipliesColumnsOnly) {
    GameObject object;
    object.setPosition(1.0f, 2.0f, 3.0f);
    // The scale acts in the object's own space and leaves column 3 alone. Applied from the other
    // side it would also scale the position, giving (0.5, 2, 6).
    object.scale(0.5f, 1.0f, 2.0f);
    EXPECT_EQ(object.getModelMatrix()[0], glm::vec4(0.5f, 0, 0, 0));
    EXPECT_EQ(object.getModelMatrix()[2], glm::vec4(0, 0, 2.0f, 0));
    EXPECT_EQ(object.getPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST(GameObjectTransform, WorldMatrixComposesExactlyOneLevel) {
    GameObject grandparent, parent, child;
    grandparent.addChild(&parent);
    parent.addChild(&child);
    parent.setPosition(0.0f, 5.0f, 0.0f);
    child.setPosition(1.0f, 0.0f, 0.0f);
    grandparent.setPosition(100.0f, 0.0f, 0.0f);

    // getPosition includes the parent's matrix while setPosition writes the object's own, so for a
    // child the two are not inverse. Walking up the whole chain would give (101, 5, 0) here.
    EXPECT_EQ(child.getPosition(), glm::vec3(1.0f, 5.0f, 0.0f)); // grandparent ignored
    EXPECT_EQ(parent.getPosition(), glm::vec3(100.0f, 5.0f, 0.0f));
    EXPECT_EQ(grandparent.getWorldMatrix(), grandparent.getModelMatrix());
}

TEST(GameObjectTransform, WorldMatrixAppliesRotatedParent) {
    GameObject parent, child;
    parent.addChild(&child);
    parent.rotate(90.0f, 0, 0, 1);
    child.setPosition(1.0f, 0.0f, 0.0f);
    // The parent's turn about z carries the child's offset from +x to +y. Multiplying the two
    // matrices in the opposite order would leave the child at (1, 0, 0).
    const glm::vec3 p = child.getPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
}

TEST(GameObjectHierarchy, SecondParentWarns) {
    GameObject first, second, child;
    first.addChild(&child);
    testsupport::CapturedStream out(testsupport::CapturedStream::out);
    second.addChild(&child);
    // The second addChild only warns and still goes through: the new parent replaces the old one.
    // The message ends without a line break.
    EXPECT_EQ(out.text(), "child can only have one parent!");
    EXPECT_EQ(child.getParent(), &second);
}

// A 45 degree swing about x at 450 degrees per second, starting forward at the limit.
void startSwing(GameObject& leg) {
    leg.setAutoRotation(1, 0, 0, 450.0f);
    leg.swingEnabled = true;
    leg.swingLimit = 45.0f;
    // swingRemaining is the angle left in the current stroke, so starting at the limit gives a
    // full first stroke of 45 degrees, 0.1 seconds at this speed.
    leg.swingRemaining = 45.0f;
    leg.swingForward = true;
}

TEST(GameObjectAnimation, SwingGoesToLimitAndBackRepeatedly) {
    GameObject leg;
    startSwing(leg);

    // Track the accumulated angle from the matrix itself: column 1 is (0, cos, sin).
    auto angle = [&] {
        const glm::mat4& m = leg.getModelMatrix();
        // atan2 keeps the sign, so a swing that went below the starting pose would show as a
        // negative angle.
        return std::atan2(m[1][2], m[1][1]) * 180.0 / M_PI;
    };
    const double dt = 0.01; // 4.5 degrees per update: 10 updates per stroke
    std::vector<double> angles;
    std::vector<bool> forward;
    // Forty updates are four strokes of ten, which makes two complete swings; index 9 is the tenth
    // update.
    for (int i = 0; i < 40; ++i) {
        leg.update(dt);
        angles.push_back(angle());
        forward.push_back(leg.swingForward);
    }
    EXPECT_NEAR(angles[9], 45.0, 1e-3);   // reached the limit after 10 steps
    EXPECT_FALSE(forward[9]);             // turned around in that very update
    EXPECT_NEAR(angles[19], 0.0, 1e-3);   // back at the starting pose
    EXPECT_TRUE(forward[19]);
    EXPECT_NEAR(angles[29], 45.0, 1e-3);  // and again
    EXPECT_NEAR(angles[39], 0.0, 1e-3);
    // The return stroke must retrace the way to the starting pose, not carry on to -45 degrees.
    for (double a : angles) {
        EXPECT_GE(a, -1e-3);
        EXPECT_LE(a, 45.0 + 1e-3);
    }
}

TEST(GameObjectAnimation, LargeStepOvershootsByUpToOneStep) {
    GameObject leg;
    startSwing(leg);
    leg.update(0.07); // 31.5 degrees
    EXPECT_TRUE(leg.swingForward);
    leg.update(0.07); // 63 degrees: past the limit, turns around now
    EXPECT_FALSE(leg.swingForward);
    // The limit is tested after the step is applied: 45 - 31.5 = 13.5 is left after the first
    // update, and 13.5 - 31.5 = -18 after the second. The overshoot is neither clamped nor reset
    // at the turn.
    EXPECT_NEAR(leg.swingRemaining, -18.0f, 1e-3f);
}

TEST(GameObjectAnimation, ContinuousRotationAndZeroSpeed) {
    GameObject spinner;
    spinner.setAutoRotation(0, 1, 0, 90.0f);
    spinner.update(1.0);
    expectMatrixNear(spinner.getModelMatrix(), Brisvane::rotate(glm::mat4(1.0f), 90.0f, 0, 1, 0));

    GameObject still;
    still.setPosition(1, 2, 3);
    still.setAutoRotation(0, 1, 0, 0.0f);
    const glm::mat4 before = still.getModelMatrix();
    still.update(0.5);
    // Compared exactly: at zero speed the matrix must not pick up even rounding errors.
    EXPECT_EQ(still.getModelMatrix(), before);
}

TEST(GameObjectAnimation, UpdatesReachChildrenWithSameDt) {
    GameObject parent, child;
    parent.addChild(&child);
    child.setAutoRotation(0, 0, 1, 10.0f);
    parent.update(2.0);
    // Only the parent is updated, and 10 degrees per second for 2 seconds give 20. A child updated
    // twice would stand at 40.
    expectMatrixNear(child.getModelMatrix(), Brisvane::rotate(glm::mat4(1.0f), 20.0f, 0, 0, 1));
}

// A material that records every call into a shared log.
class RecordingMaterial : public Brisvane::IMaterial {
public:
    // The log is held by reference and written to even in the destructor, so it has to outlive the
    // material. In the SceneWalk tests it belongs to the fixture, which outlives the objects local
    // to a test body.
    RecordingMaterial(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    ~RecordingMaterial() override { log.push_back("destroy " + name); }
    void draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) override {
        log.push_back("draw " + name + " " + std::to_string(player));
        // Both passes store into the same three fields, so they describe the latest call only and
        // must be checked before the next one.
        lastModel = M;
        lastView = V;
        lastProjection = P;
    }
    void drawShadow(const glm::mat4& M, const glm::mat4& lightView, const glm::mat4& lightProjection) override {
        log.push_back("shadow " + name);
        lastModel = M;
        lastView = lightView;
        lastProjection = lightProjection;
    }
    void setTextureFilter(unsigned int, unsigned int) override { log.push_back("filter " + name); }

    std::string name;
    std::vector<std::string>& log;
    glm::mat4 lastModel{1.0f}, lastView{1.0f}, lastProjection{1.0f};
};

class SceneWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera manager is global. Clearing before resizing makes both views new, where
        // resizing alone could keep views left by another test.
        Brisvane::cameraManager.views.clear();
        Brisvane::cameraManager.views.resize(2); // views without render targets
        // Only view 1 gets a matrix of its own, so a draw that used view 0 by mistake would be
        // noticed.
        Brisvane::cameraManager.views[1].viewMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -7));
    }
    void TearDown() override { Brisvane::cameraManager.views.clear(); }

    std::vector<std::string> log;
};

TEST_F(SceneWalk, ChildrenDrawnBeforeParentsInBothPasses) {
    GameObject root, a, b, grandchild;
    root.setMaterial(new RecordingMaterial("root", log));
    a.setMaterial(new RecordingMaterial("a", log));
    b.setMaterial(new RecordingMaterial("b", log));
    grandchild.setMaterial(new RecordingMaterial("grandchild", log));
    root.addChild(&a);
    root.addChild(&b);
    a.addChild(&grandchild);

    root.draw(1);
    root.drawShadow();
    root.setSubtreeTextureFilter(0, 0);
    // Drawing and shadows visit children first, in the order they were added, and then the object
    // itself. The texture filter goes the other way, parent before children. Comparing the whole
    // log also shows that no material is called twice.
    const std::vector<std::string> expected{
        "draw grandchild 1", "draw a 1",  "draw b 1", "draw root 1",
        "shadow grandchild", "shadow a",  "shadow b", "shadow root",
        "filter root",       "filter a",  "filter grandchild", "filter b"};
    EXPECT_EQ(log, expected);
}

TEST_F(SceneWalk, InvisibleParentStillDrawsVisibleChildren) {
    GameObject parent, child;
    auto* parentMaterial = new RecordingMaterial("parent", log);
    parent.setMaterial(parentMaterial);
    child.setMaterial(new RecordingMaterial("child", log));
    parent.addChild(&child);
    // The flag holds back the object's own material only; the walk still reaches its children in
    // both passes.
    parent.visible = false;

    parent.draw(0);
    parent.drawShadow();
    EXPECT_EQ(log, (std::vector<std::string>{"draw child 0", "shadow child"}));
}

TEST_F(SceneWalk, DrawPassesWorldMatrixAndTheViewsMatrices) {
    GameObject parent, child;
    auto* material = new RecordingMaterial("child", log);
    child.setMaterial(material);
    parent.addChild(&child);
    parent.setPosition(0, 3, 0);
    child.setPosition(1, 0, 0);

    // The walk may start at a child: its matrix still includes the parent, placing it at (1, 3,
    // 0).
    child.draw(1);
    EXPECT_EQ(material->lastModel, child.getWorldMatrix());
    EXPECT_EQ(material->lastView, Brisvane::cameraManager.views[1].viewMatrix);

    child.drawShadow();
    EXPECT_EQ(material->lastView, Brisvane::lightView);
    EXPECT_EQ(material->lastProjection, Brisvane::lightProjection);
}

TEST_F(SceneWalk, PlayerWithoutViewDrawsNothingButAsksChildren) {
    GameObject parent, child;
    parent.setMaterial(new RecordingMaterial("parent", log));
    parent.addChild(&child);
    // With two views, index 2 is one past the end and -1 lies before the start. Neither may be
    // used to index the views, even though the parent has a material to draw.
    parent.draw(2);
    parent.draw(-1);
    EXPECT_TRUE(log.empty());
}

TEST(GameObjectMaterial, ReplacingDestroysTheOldOneAtOnce) {
    // Declared outside the block so that it still exists when the object's destructor deletes the
    // second material and that writes its entry.
    std::vector<std::string> log;
    {
        GameObject object;
        object.setMaterial(new RecordingMaterial("first", log));
        EXPECT_TRUE(log.empty());
        object.setMaterial(new RecordingMaterial("second", log));
        EXPECT_EQ(log, std::vector<std::string>{"destroy first"});
    }
    EXPECT_EQ(log, (std::vector<std::string>{"destroy first", "destroy second"}));
}

} // namespace

namespace {

TEST(Rotate, ZeroAxisLeavesTheMatrixUnchanged) {
    const glm::mat4 start = Brisvane::translate(glm::mat4(1.0f), 1.0f, 2.0f, 3.0f);
    // Normalising a zero axis would divide by zero and fill the matrix with NaN, which compares
    // unequal even to itself, so this check would fail.
    EXPECT_EQ(Brisvane::rotate(start, 30.0f, 0, 0, 0), start);

    GameObject spinner;
    spinner.setAutoRotation(0, 0, 0, 90.0f); // an axis was never given
    spinner.update(0.5);
    EXPECT_EQ(spinner.getModelMatrix(), glm::mat4(1.0f));
}

TEST(GameObjectMaterial, SettingTheSameMaterialAgainKeepsIt) {
    std::vector<std::string> log;
    {
        GameObject object;
        auto* material = new RecordingMaterial("only", log);
        object.setMaterial(material);
        // Deleting the old material before storing the new one would destroy the very object being
        // set. The empty log here and the single entry after the block show that it is deleted
        // exactly once, with its owner.
        object.setMaterial(material);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(object.getMaterial(), material);
    }
    EXPECT_EQ(log, std::vector<std::string>{"destroy only"});
}

} // namespace
