/*
 * Checks the matrix and vector helpers against results reached another way: Rodrigues' formula,
 * GLM's own functions or matrices worked out by hand. Matrices are column-major, m[column][row],
 * with the translation in column 3. Rotations and translations multiply on the right, so each acts
 * along the axes left by the ones before it. Exact comparison is kept for parts an operation must
 * leave untouched; computed values get a small tolerance.
 */
#include <cmath>

#include <LinearMath/btTransform.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "GlmExpect.h"
#include "Transform.h"

using namespace Brisvane;

using testsupport::expectMatrixNear;
using testsupport::expectVecNear;

namespace {

// Rodrigues' formula, written independently of the engine: R v = v cos + (n x v) sin + n (n.v)(1 - cos).
glm::vec3 rodrigues(glm::vec3 v, glm::vec3 axis, double degrees) {
    const double a = degrees * M_PI / 180.0;
    // The axis may have any length, so it is normalised here. Working in double keeps the
    // reference's own error far below the 1e-5 allowed.
    const glm::dvec3 n = glm::normalize(glm::dvec3(axis));
    const glm::dvec3 dv(v);
    const glm::dvec3 r = dv * std::cos(a) + glm::cross(n, dv) * std::sin(a) + n * glm::dot(n, dv) * (1 - std::cos(a));
    return glm::vec3(r);
}

struct RotateCase {
    float degrees;
    glm::vec3 axis;
};

class RotateMatchesRodrigues : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateMatchesRodrigues, OnEveryBasisVectorAndKeepsTranslation) {
    const RotateCase c = GetParam();
    const glm::mat4 start = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, -2.0f, 5.0f));
    const glm::mat4 rotated = rotate(start, c.degrees, c.axis.x, c.axis.y, c.axis.z);
    // The start matrix has no rotation, so column i of the result is simply the image of basis
    // vector i.
    for (int i = 0; i < 3; ++i) {
        glm::vec3 basis(0.0f);
        basis[i] = 1.0f;
        const glm::vec3 expected = rodrigues(basis, c.axis, c.degrees);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rotated[i][k], expected[k], 1e-5f) << "column " << i;
    }
    // Multiplying a rotation on the right leaves column 3 alone, hence the exact comparison.
    EXPECT_EQ(rotated[3], start[3]);
}

// Several axes are not of unit length, and {0, 0, -5} also points backwards: 10 degrees about it
// is -10 degrees about +z.
INSTANTIATE_TEST_SUITE_P(Axes, RotateMatchesRodrigues,
                         ::testing::Values(RotateCase{90.0f, {0, 1, 0}}, RotateCase{-90.0f, {1, 0, 0}},
                                           RotateCase{45.0f, {0, 0, 1}}, RotateCase{30.0f, {1, 1, 1}},
                                           RotateCase{123.4f, {-2, 0.5f, 3}}, RotateCase{270.0f, {0, 1, 0}},
                                           RotateCase{0.0f, {0, 1, 0}}, RotateCase{10.0f, {0, 0, -5}}));

TEST(Rotate, CounterClockwiseSeenFromAxisTip) {
    // +90 degrees about +z turns +x into +y.
    const glm::mat4 r = rotate(glm::mat4(1.0f), 90.0f, 0, 0, 1);
    const glm::vec4 x = r * glm::vec4(1, 0, 0, 0);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
}

TEST(Rotate, AppliesInTheObjectsOwnFrame) {
    // Post-multiplication: a rotation after a 90 degree turn about y acts about the turned axes.
    const glm::mat4 turned = rotate(glm::mat4(1.0f), 90.0f, 0, 1, 0);
    const glm::mat4 both = rotate(turned, 90.0f, 1, 0, 0);
    // GLM's rotate takes radians where the engine's takes degrees. With the factors swapped, the
    // second turn would be about the world's x axis instead.
    const glm::mat4 expected = turned * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
    expectMatrixNear(both, expected, 1e-5f);
}

TEST(Translate, MovesAlongOwnAxes) {
    const glm::mat4 turned = rotate(glm::mat4(1.0f), 90.0f, 0, 1, 0); // own +x is world -z
    const glm::mat4 moved = translate(turned, 2.0f, 0.0f, 0.0f);
    EXPECT_NEAR(moved[3].x, 0.0f, 1e-6f);
    EXPECT_NEAR(moved[3].z, -2.0f, 1e-6f);
    EXPECT_EQ(moved[0], turned[0]);
}

TEST(LookAt, RowsAreSideUpAndBackwardWithTranslationFromEye) {
    // f = (0.6, 0.8, 0), s = (0, 0, 1), u = (-0.8, 0.6, 0).
    const glm::mat4 m = lookAt({1, 2, 3}, {4, 6, 3}, {0, 1, 0});
    // Column-major: m[column][row].
    const glm::mat4 expected(0.0f, -0.8f, -0.6f, 0.0f,   // column 0: s.x, u.x, -f.x
                             0.0f, 0.6f, -0.8f, 0.0f,    // column 1
                             1.0f, 0.0f, 0.0f, 0.0f,     // column 2
                             -3.0f, -0.4f, 2.2f, 1.0f);  // -s.eye, -u.eye, f.eye
    expectMatrixNear(m, expected, 1e-6f);
}

TEST(LookAt, NormalisesTheUpVectorAndMatchesTheRightHandedForm) {
    // This up vector is neither of unit length nor at right angles to the line of sight, so lookAt
    // has to correct both.
    const glm::vec3 eye(3.0f, -2.0f, 7.5f), centre(-1.0f, 0.5f, 2.0f), up(0.0f, 5.0f, 0.5f);
    expectMatrixNear(lookAt(eye, centre, up), glm::lookAtRH(eye, centre, up), 1e-5f);
}

TEST(LookAt, LightViewOfTheInitialDirection) {
    const float a = std::sqrt(0.5f);
    // Here f = (0, a, a), so s = f x up points along -x and u = s x f = (0, a, -a). With the eye
    // at the origin, no translation remains.
    const glm::mat4 m = lookAt({0, 0, 0}, {0, 1, 1}, {0, 1, 0});
    const glm::mat4 expected(-1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, a, -a, 0.0f,
                             0.0f, -a, -a, 0.0f,
                             0.0f, 0.0f, 0.0f, 1.0f);
    expectMatrixNear(m, expected, 1e-6f);
}

TEST(FreeLook, StartingYawLooksAlongMinusZ) {
    // 3.14 falls short of pi by about 0.0016, and that is the small x component left over.
    const glm::vec3 direction = freeLookDirection(3.14f, 0.0f);
    expectVecNear(direction, {0.0016f, 0.0f, -1.0f}, 1e-4f);
    // Moving right or left never changes the height.
    EXPECT_EQ(freeLookRight(3.14f).y, 0.0f);
    // A z of 0.0008 fits a quarter turn taken as 1.57. An exact half pi would give about 0.0016,
    // outside the tolerance.
    expectVecNear(freeLookRight(3.14f), {1.0f, 0.0f, 0.0008f}, 1e-4f);
}

TEST(RotationFromZ, IdentityAlongPlusZAndAHalfTurnAboutXAlongMinusZ) {
    EXPECT_EQ(rotationFromZ({0, 0, 1}), glm::mat4(1.0f));
    // Opposite directions have a zero cross product and so give no axis of their own; the half
    // turn has to be about a fixed one.
    const glm::mat4 halfTurn = rotationFromZ({0, 0, -1});
    expectVecNear(glm::vec3(halfTurn * glm::vec4(0, 0, 1, 0)), {0, 0, -1}, 1e-6f);
    // +x staying in place shows that the turn is about x; about y it would end at -x.
    expectVecNear(glm::vec3(halfTurn * glm::vec4(1, 0, 0, 0)), {1, 0, 0}, 1e-6f);
}

TEST(BulletConversion, RoundTripKeepsBasisAndOrigin) {
    // The rotation comes after the translation and turns only the axes, so the origin stays at (7,
    // -8, 9).
    const glm::mat4 m = rotate(translate(glm::mat4(1.0f), 7, -8, 9), 75.0f, 1, 2, 3);
    const btTransform t = toTransform(m);
    // Bullet's basis is indexed by row first and GLM's matrix by column first, so the indices
    // swap. A transposed copy would turn the object the opposite way.
    EXPECT_NEAR(t.getBasis()[0][1], m[1][0], 1e-6f); // row 0 of the basis is (m[0], m[4], m[8])
    EXPECT_NEAR(t.getOrigin().z(), 9.0f, 1e-6f);
    expectMatrixNear(toMatrix(t), m, 1e-6f);
}

TEST(BulletConversion, VectorsKeepTheirComponents) {
    const btVector3 v = toBullet({1.5f, -2.0f, 3.25f});
    EXPECT_EQ(v.x(), 1.5f);
    EXPECT_EQ(v.y(), -2.0f);
    EXPECT_EQ(v.z(), 3.25f);
    EXPECT_EQ(toGlm(v), glm::vec3(1.5f, -2.0f, 3.25f));
}

} // namespace
