#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "Camera.h"
#include "GlmExpect.h"
#include "Material3D.h"
#include "Shader.h"
#include "TestPaths.h"
#include "Texture3D.h"
#include "Transform.h"

using testsupport::expectVecNear;

using namespace Brisvane;

namespace {

const glm::vec3 gameLight = glm::normalize(glm::vec3(0.0f, -1.0f, -1.0f));

// The up vector is +y, so the direction must not be parallel to y: the view's sideways axis would
// then have no length.
glm::mat4 cameraLookingAlong(const glm::vec3& eye, const glm::vec3& direction) {
    return lookAt(eye, eye + direction, {0, 1, 0});
}

} // namespace

TEST(HalfAngleSlicing, CameraLookingAlongTheLightGivesTwentySlices) {
    // The view vector points back towards the eye, hence the minus sign. Here it is opposite to
    // the light, so the sign is -1 and the half vector is the light direction itself.
    const SliceSetup s = computeSliceSetup(cameraLookingAlong({0, 5, 5}, gameLight), gameLight);
    expectVecNear(s.viewVector, -gameLight, 1e-6f);
    EXPECT_EQ(s.sign, -1.0f);
    expectVecNear(s.halfVector, gameLight, 1e-6f);
    EXPECT_NEAR(s.samplingRate, 10.0f, 1e-5f);

    // A rate of 10 means steps of about 0.1 down from 1, so index 19 is at 1 - 19 * 0.1 = -0.9.
    const std::vector<float> z = slicePositions(s.step);
    ASSERT_EQ(z.size(), 20u);
    EXPECT_EQ(z[0], 1.0f);
    EXPECT_NEAR(z[1], 0.9f, 1e-6f);
    EXPECT_NEAR(z[19], -0.9f, 1e-5f);
    // The 21st position lies just below -1 and is not drawn.
    EXPECT_LT(z[19] - s.step, -1.0f);
}

TEST(HalfAngleSlicing, SignFlipsAcrossThePlanePerpendicularToTheLight) {
    // The light shines along -z; the camera turns from looking slightly along
    // it to looking slightly against it.
    const glm::vec3 light(0.0f, 0.0f, -1.0f);
    // The view vector is about (-1, 0, 0.01), whose dot product with the light is -0.01; for the
    // second camera it is +0.01. This tiny turn is enough to change the sign.
    const SliceSetup along = computeSliceSetup(cameraLookingAlong({0, 0, 0}, {1.0f, 0.0f, -0.01f}), light);
    const SliceSetup against = computeSliceSetup(cameraLookingAlong({0, 0, 0}, {1.0f, 0.0f, 0.01f}), light);
    EXPECT_EQ(along.sign, -1.0f);
    EXPECT_EQ(against.sign, 1.0f);
    // Either way the half vector stays within 45 degrees of the light.
    EXPECT_GE(glm::dot(along.halfVector, light), std::sqrt(0.5f) - 1e-4f);
    EXPECT_GE(glm::dot(against.halfVector, light), std::sqrt(0.5f) - 1e-4f);
}

TEST(HalfAngleSlicing, BlendModeFollowsTheSign) {
    // Sign 1 draws the far slices first, each new one covering what is there. The target's alpha
    // holds the share of light still let through, not opacity, so every slice multiplies it by 1 -
    // source alpha.
    const BlendFactors backToFront = eyeSliceBlend(1.0f);
    EXPECT_EQ(backToFront.sourceColour, static_cast<unsigned>(GL_ONE));
    EXPECT_EQ(backToFront.destinationColour, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(backToFront.sourceAlpha, static_cast<unsigned>(GL_ZERO));
    EXPECT_EQ(backToFront.destinationAlpha, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));

    // Sign -1 draws the near slices first. A later slice lies behind them, so its colour is scaled
    // by the transmittance already stored in the target's alpha; the alpha factors stay the same.
    const BlendFactors frontToBack = eyeSliceBlend(-1.0f);
    EXPECT_EQ(frontToBack.sourceColour, static_cast<unsigned>(GL_DST_ALPHA));
    EXPECT_EQ(frontToBack.destinationColour, static_cast<unsigned>(GL_ONE));
    EXPECT_EQ(frontToBack.sourceAlpha, static_cast<unsigned>(GL_ZERO));
    EXPECT_EQ(frontToBack.destinationAlpha, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
}

// Both orders must give the same picture: composite two premultiplied slices
// with the blend equations and compare.
TEST(HalfAngleSlicing, BothOrdersCompositeTheSameColourAndTransmittance) {
    // One colour channel is enough, since the colour factors apply equally to red, green and blue.
    struct Rgba {
        float r, a;
    };
    const auto factor = [](unsigned f, const Rgba& src, const Rgba& dst) {
        switch (f) {
        case GL_ONE: return 1.0f;
        case GL_ZERO: return 0.0f;
        case GL_ONE_MINUS_SRC_ALPHA: return 1.0f - src.a;
        case GL_DST_ALPHA: return dst.a;
        case GL_ONE_MINUS_DST_ALPHA: return 1.0f - dst.a;
        }
        ADD_FAILURE() << "unexpected factor " << f;
        return 0.0f;
    };
    const auto blend = [&](const BlendFactors& b, const Rgba& src, const Rgba& dst) {
        return Rgba{src.r * factor(b.sourceColour, src, dst) + dst.r * factor(b.destinationColour, src, dst),
                    src.a * factor(b.sourceAlpha, src, dst) + dst.a * factor(b.destinationAlpha, src, dst)};
    };
    // Premultiplied values: the near slice is (0.18, 0.6) and the far one (0.45, 0.5).
    const Rgba nearSlice{0.3f * 0.6f, 0.6f}, farSlice{0.9f * 0.5f, 0.5f};
    // Alpha starts at 1 because nothing has been drawn to hold back light. Starting at 0 would
    // make every front-to-back slice vanish.
    const Rgba cleared{0.0f, 1.0f};
    // The inner call is the slice drawn first.
    const Rgba backToFront = blend(eyeSliceBlend(1.0f), nearSlice, blend(eyeSliceBlend(1.0f), farSlice, cleared));
    const Rgba frontToBack = blend(eyeSliceBlend(-1.0f), farSlice, blend(eyeSliceBlend(-1.0f), nearSlice, cleared));
    // Back to front, the far slice leaves (0.45, 0.5) and the near one makes it 0.18 + 0.45 * 0.4
    // = 0.36 with alpha 0.5 * 0.4 = 0.2. Front to back, the near slice leaves (0.18, 0.4) and the
    // far one adds 0.45 * 0.4, giving the same 0.36 and 0.2.
    EXPECT_NEAR(backToFront.r, 0.18f + 0.4f * 0.45f, 1e-6f);
    EXPECT_NEAR(frontToBack.r, backToFront.r, 1e-6f);
    EXPECT_NEAR(backToFront.a, 0.4f * 0.5f, 1e-6f);
    EXPECT_NEAR(frontToBack.a, backToFront.a, 1e-6f);
}

TEST(HalfAngleSlicing, RateAndSliceCountStayInRangeForAnyView) {
    // The fixed seed repeats the same directions on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i) {
        glm::vec3 direction(coordinate(random), coordinate(random), coordinate(random));
        // Very short vectors have an unreliable direction, and nearly vertical ones come too close
        // to the camera's up vector.
        if (glm::length(direction) < 0.1f || std::fabs(glm::normalize(direction).y) > 0.99f)
            continue;
        const SliceSetup s = computeSliceSetup(cameraLookingAlong({1, 2, 3}, direction), gameLight);
        // The lower bound is 10 * cos 45°, matching a half vector at most 45 degrees from the
        // light. At that rate the step is about 0.1414, and 1 - 14 * 0.1414 = -0.98 is the last
        // position above -1, which makes 15 slices.
        EXPECT_GE(s.samplingRate, 7.07f);
        EXPECT_LE(s.samplingRate, 10.0f + 1e-5f);
        const size_t count = slicePositions(s.step).size();
        EXPECT_GE(count, 15u);
        EXPECT_LE(count, 20u);
        // The rotation turns the slices' normal onto the half vector.
        expectVecNear(glm::vec3(s.rotation * glm::vec4(0, 0, 1, 0)), s.halfVector, 1e-5f);
    }
}

TEST(HalfAngleSlicing, SliceIsAUnitSquareAroundTheSheepMovedAlongTheHalfVector) {
    const glm::vec3 sheep(10.0f, 2.0f, -4.0f);
    const glm::vec3 h = glm::normalize(glm::vec3(0.3f, -0.5f, -0.8f));
    const glm::mat4 r = rotationFromZ(h);
    for (float z : {1.0f, 0.0f, -1.0f}) {
        const glm::mat4 slice = sliceModelMatrix(sheep, r, z);
        const glm::vec3 centre(slice * glm::vec4(0, 0, 0, 1));
        // Positions descend from 1 to -1, so the minus sign makes successive slices advance along
        // h, from half a unit before the sheep to half a unit past it.
        expectVecNear(centre, sheep - 0.5f * z * h, 1e-5f);
        // The quad's corners are at -1 and 1, two units apart; sides of length 1 show that the
        // matrix halves it.
        const glm::vec3 corner0(slice * glm::vec4(-1, -1, 0, 1));
        const glm::vec3 corner1(slice * glm::vec4(1, -1, 0, 1));
        const glm::vec3 corner2(slice * glm::vec4(-1, 1, 0, 1));
        EXPECT_NEAR(glm::length(corner1 - corner0), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(corner2 - corner0), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(corner1 - corner0, h), 0.0f, 1e-5f);
    }
}

// A zero step would never get past -1, so it has to be refused before any stepping starts. NaN and
// infinity also give an empty list, not a lone slice at 1.
TEST(HalfAngleSlicing, DegenerateStepGivesNoSlices) {
    EXPECT_TRUE(slicePositions(0.0f).empty());
    EXPECT_TRUE(slicePositions(NAN).empty());
    EXPECT_TRUE(slicePositions(INFINITY).empty());
}

TEST(FurLight, OrthographicBoxOfFourUnitsAroundTheSheep) {
    const glm::mat4 p = furLightProjection();
    // The factor 0.5 maps -2..2 onto -1..1. It is negative for z because a view looks along its -z
    // axis, so depth grows in the light's direction.
    EXPECT_EQ(p, glm::mat4(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1));
    const glm::vec3 sheep(3.0f, 1.0f, -7.0f);
    const glm::mat4 view = furLightView(sheep, gameLight);
    // The sheep is at the centre of the light's picture, one unit upstream at depth -1 .. +1.
    const glm::vec4 centre = p * view * glm::vec4(sheep, 1.0f);
    expectVecNear(glm::vec3(centre), {0, 0, 0}, 1e-5f);
    // One unit towards the light is a quarter of the four-unit box, hence depth -0.5, nearer to
    // the light than the sheep at 0.
    const glm::vec4 upstream = p * view * glm::vec4(sheep - gameLight, 1.0f);
    EXPECT_NEAR(upstream.z, -0.5f, 1e-5f);
}

TEST(FurRegion, CoversEveryProjectedCornerOfTheCubeWithinTheView) {
    const glm::mat4 P = glm::perspective(glm::radians(45.0f), 4.0f / 3.0f, 0.1f, 100.0f);
    const glm::mat4 V = lookAt({0.0f, 0.6f, 2.2f}, {0, 0, 0}, {0, 1, 0});
    const glm::vec3 centre(0.3f, -0.2f, 0.0f);
    const PixelRect r = projectedPixelBounds(P * V, centre, 0.5f, 320, 240, 0);
    ASSERT_FALSE(r.empty());
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, 320);
    EXPECT_LE(r.y + r.height, 240);
    EXPECT_LT(r.width, 320) << "a small cube in the middle bounds fewer pixels than the view";
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the signs of x, y and z: i = 5 gives (+, -, +).
        const glm::vec3 corner = centre + 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec4 c = P * V * glm::vec4(corner, 1.0f);
        // After the division by w, -1..1 maps to 0..320 and 0..240 pixels; 0.25 across, for
        // instance, is pixel 200.
        const float px = (c.x / c.w + 1.0f) * 160.0f, py = (c.y / c.w + 1.0f) * 120.0f;
        EXPECT_GE(px, static_cast<float>(r.x));
        EXPECT_LE(px, static_cast<float>(r.x + r.width));
        EXPECT_GE(py, static_cast<float>(r.y));
        EXPECT_LE(py, static_cast<float>(r.y + r.height));
    }
    // The margin widens the rectangle on every side.
    const PixelRect wider = projectedPixelBounds(P * V, centre, 0.5f, 320, 240, 3);
    // Three pixels on either side move x by 3 and widen by 6. This holds only because the
    // rectangle is clear of the view's edges, where it would be clipped.
    EXPECT_EQ(wider.x, r.x - 3);
    EXPECT_EQ(wider.width, r.width + 6);
}

TEST(FurRegion, EmptyOutOfSightAndTheWholeViewAcrossTheCameraPlane) {
    const glm::mat4 P = glm::perspective(glm::radians(45.0f), 4.0f / 3.0f, 0.1f, 100.0f);
    const glm::mat4 V = lookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    struct Case {
        glm::vec3 centre;
        bool empty, wholeView;
    };
    // The cube has a half edge of 0.5, so the one at z = 0.2 reaches from -0.3 to 0.7 and has
    // corners on both sides of the camera. Dividing by w gives no usable bounds for those behind
    // it, so the answer is the whole view. The cube at x = 9 starts at 8.5, while the view is only
    // about 3 units wide to each side at that depth.
    const Case cases[] = {
        {{0, 0, 5}, true, false},      // behind the camera
        {{-20, 0, -5}, true, false},   // far off to the left
        {{0, 0, -200}, true, false},   // beyond the far plane
        {{0, 0, 0.2f}, false, true},   // around the camera itself
        {{9, 0, -5}, true, false},     // just off to the right
        {{1.5f, 0, -5}, false, false}, // in sight, off the middle
    };
    for (const Case& c : cases) {
        const PixelRect r = projectedPixelBounds(P * V, c.centre, 0.5f, 320, 240, 2);
        EXPECT_EQ(r.empty(), c.empty) << c.centre.x << ", " << c.centre.z;
        EXPECT_EQ(r.x == 0 && r.y == 0 && r.width == 320 && r.height == 240, c.wholeView)
            << c.centre.x << ", " << c.centre.z;
    }
}

TEST(FleeceBounds, ReachFollowsTheLargestScaleOfTheModel) {
    // The sheep's wool: scale 0.5, turned and moved; the volume spans -1..1.
    glm::mat4 M = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 1.0f, -3.0f));
    M = glm::rotate(M, 0.7f, glm::vec3(0.3f, 1.0f, 0.2f));
    // Both results are 0.96 times the largest axis scale, 0.5 and then 2. The turn and the move
    // must have no influence.
    EXPECT_NEAR(fleeceReach(glm::scale(M, glm::vec3(0.5f))), 0.48f, 1e-5f);
    EXPECT_NEAR(fleeceReach(glm::scale(M, glm::vec3(0.5f, 2.0f, 1.0f))), 1.92f, 1e-5f);
}

TEST(FleeceBounds, SliceSquareHoldsTheCutThroughTheFleece) {
    struct Case {
        float z, reach, halfWidth;
    };
    // Widths are in the quad's own units, where the world reach counts double: 0.48 becomes 0.96.
    // At z = 0.6 Pythagoras gives sqrt(0.9216 - 0.36), about 0.749. Past the radius that
    // difference is negative and the result must be 0, not NaN; a large reach is capped at 1.
    const Case cases[] = {
        {0.0f, 0.48f, 0.96f},                  // through the centre: the cut's radius
        {0.6f, 0.48f, std::sqrt(0.9216f - 0.36f)},
        {-0.6f, 0.48f, std::sqrt(0.9216f - 0.36f)},
        {0.96f, 0.48f, 0.0f},                  // touching the fleece: nothing to draw
        {1.0f, 0.48f, 0.0f},                   // beyond it
        {0.0f, 2.0f, 1.0f},                    // a fleece wider than the slice: the whole quad
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fleeceSliceHalfWidth(c.z, c.reach), c.halfWidth, 1e-5f) << "z " << c.z << " reach " << c.reach;
}

TEST(FleeceBounds, BothFleeceShadersEndTheEnvelopeAtTheCppRadius) {
    // The text each fleece shader is compiled from declares fleeceRadius once,
    // with the C++ value, and the envelope fades the wool out to nothing there
    // (the gl tests draw the fleece with another radius).
    const std::string declaration = "const float fleeceRadius = ";
    for (const char* shader :
         {"VolumeRendering", "VolumeLightRendering", "VolumeSharedLightRendering", "FleeceLightVolume"}) {
        const std::string source = loadShaderSource(std::string(HOLLOWBRAKE_SOURCE_DIR) + "/resources/shaders/" +
                                                    shader + ".fragmentshader");
        const std::size_t declared = source.find(declaration);
        ASSERT_NE(declared, std::string::npos) << shader;
        EXPECT_EQ(source.find(declaration, declared + 1), std::string::npos) << shader;
        EXPECT_EQ(std::strtof(source.c_str() + declared + declaration.size(), nullptr), fleeceRadius) << shader;
        EXPECT_NE(source.find("float depth = fleeceRadius - length(cube)"), std::string::npos) << shader;
    }
}

// Below full render scale the wool does less work; at full scale it does
// exactly what it always did, but for wool close to its camera.
TEST(WoolAtLowerRenderScale, FullScaleKeepsEverySliceTheWholeLightBufferAndSliceBySliceLight) {
    for (int pixels : {1, 20, 64, 200, 320}) {
        EXPECT_EQ(sliceRateShare(pixels, 1.0f), 1.0f) << pixels << " pixels";
    }
    EXPECT_EQ(lightBufferSizeAt(1.0f), 256);
    EXPECT_EQ(lightGroupSize(1.0f), 1u);
    EXPECT_FALSE(sharesFleeceLight(1.0f));
}

// Below full scale, at every scale the governor can choose, the views share
// one light per sheep.
TEST(WoolAtLowerRenderScale, EveryLowerScaleSharesTheLight) {
    for (float scale : {0.99f, 0.75f, 0.5f, 0.35f, 0.25f, 0.1f})
        EXPECT_TRUE(sharesFleeceLight(scale)) << scale;
}

// Wool wider than 320 pixels, at any scale, is close to its camera: more
// slices in proportion to its size, at most twice as many.
TEST(WoolCloseToItsCamera, GetsMoreSlicesUpToTwiceTheRate) {
    for (float scale : {1.0f, 0.5f, 0.25f}) {
        EXPECT_FLOAT_EQ(sliceRateShare(480, scale), 1.5f) << scale;
        EXPECT_FLOAT_EQ(sliceRateShare(640, scale), 2.0f) << scale;
        EXPECT_FLOAT_EQ(sliceRateShare(4000, scale), 2.0f) << scale;
    }
    // Twice the rate gives twice the slices: 40 along the light, each as
    // opaque as the thinner slab it stands for.
    const glm::mat4 V = cameraLookingAlong({0, 5, 5}, gameLight);
    const SliceSetup twice = computeSliceSetup(V, gameLight, sliceRateShare(640, 1.0f));
    EXPECT_EQ(slicePositions(twice.step).size(), 40u);
    EXPECT_FLOAT_EQ(twice.samplingRate, 2.0f * computeSliceSetup(V, gameLight).samplingRate);
}

TEST(WoolAtLowerRenderScale, SmallWoolGetsFewerSlicesDownToAFloor) {
    EXPECT_EQ(sliceRateShare(320, 0.5f), 1.0f) << "a sheep filling much of the view keeps every slice";
    EXPECT_LT(sliceRateShare(64, 0.5f), 1.0f);
    EXPECT_LT(sliceRateShare(32, 0.5f), sliceRateShare(64, 0.5f));
    EXPECT_EQ(sliceRateShare(1, 0.25f), sliceRateShare(0, 0.25f)) << "never below the floor";
    EXPECT_GE(sliceRateShare(0, 0.25f), 0.5f) << "at most half the slices go";

    // A share of the rate gives that share of the slices, each more opaque in
    // proportion (the eye program divides the reference rate by this rate).
    const glm::mat4 V = cameraLookingAlong({0, 5, 5}, gameLight);
    const SliceSetup full = computeSliceSetup(V, gameLight);
    const SliceSetup half = computeSliceSetup(V, gameLight, 0.5f);
    EXPECT_NEAR(half.samplingRate, full.samplingRate * 0.5f, 1e-5f);
    EXPECT_NEAR(static_cast<double>(slicePositions(half.step).size()),
                static_cast<double>(slicePositions(full.step).size()) / 2.0, 1.0);
    expectVecNear(half.halfVector, full.halfVector, 0.0f);
}

TEST(WoolAtLowerRenderScale, LightBufferAndItsGroupsFollowTheScale) {
    struct Case {
        float scale;
        int lightSize;
        size_t group;
    };
    // Sizes are 256 times the scale, rounded to nearest, and at least 64: 0.35 gives 89.6, so 90,
    // while 0.1 would give 26 and is raised to 64. The group size is 2 for all these scales,
    // against 1 at full scale.
    for (const Case& c : {Case{0.84f, 215, 2}, Case{0.5f, 128, 2}, Case{0.35f, 90, 2}, Case{0.25f, 64, 2},
                          Case{0.1f, 64, 2}}) {
        EXPECT_EQ(lightBufferSizeAt(c.scale), c.lightSize) << "scale " << c.scale;
        EXPECT_EQ(lightGroupSize(c.scale), c.group) << "scale " << c.scale;
    }
}
