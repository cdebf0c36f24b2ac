/*
 * Drives a particle emitter through spawning, walking, expiry and drawing, and checks its pool and
 * its instance arrays after each stage. update() adds to a spawn accumulator at a rate set by the
 * parent's speed, a spawn takes 1 from it and fills a free slot, and update() then copies the
 * slots into the position, size and colour arrays that are drawn. Tests reach into these fields
 * directly to force a state, such as an expired slot or an accumulator too low to spawn. The
 * drawing tests edit the instance arrays after the last update(), because another one would
 * overwrite them.
 */
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "GlmExpect.h"
#include "ParticleEmitter.h"
#include "PhysicsGameObject.h"
#include "PhysicsWorld.h"
#include "RenderPasses.h"
#include "RenderScene.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

// A power of two: the accumulator's gains are exact in floats.
constexpr double frame = 1.0 / 64.0;

// Owns a fresh emitter for each test, with a physics world for the tests that hang it under a
// moving parent.
class ParticleEmitterTest : public RenderTest {
protected:
    void SetUp() override {
        // The emitter draws its particles' traits from std::rand(): each test
        // starts from the sequence of a fresh process (seed 1), whichever tests
        // ran before it in this one.
        std::srand(1);
        // A fatal failure inside a called function returns from that function alone; the macro
        // makes this one stop too, so no emitter is created on top of a failed base set-up.
        ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
        emitter = std::make_unique<ParticleEmitter>();
    }
    void TearDown() override {
        // The emitter goes first, while what the base fixture set up is still there.
        emitter.reset();
        RenderTest::TearDown();
    }

    // Counts slots whose life is above zero, which leaves out both the expired ones and those
    // never used, whose life is -1.
    int liveParticles() const {
        int live = 0;
        for (const Particle& p : emitter->particles)
            live += p.life > 0.0f ? 1 : 0;
        return live;
    }

    PhysicsWorld world;
    std::unique_ptr<ParticleEmitter> emitter;
};

TEST_F(ParticleEmitterTest, StartsWithAnEmptyPoolOfTwentyFiveSlots) {
    EXPECT_EQ(std::size(emitter->particles), 25u);
    for (const Particle& p : emitter->particles) {
        EXPECT_EQ(p.life, -1.0f);
        EXPECT_EQ(p.size, 0.0f);
        EXPECT_EQ(p.colour, glm::vec4(0.0f));
    }
    EXPECT_EQ(emitter->particleCount, 0);
    EXPECT_EQ(emitter->spawnAccumulator, 0.0f);
}

// How much dust a parent moving at a speed raises: the accumulator gains
// (10..49) x dt x intensity in one update.
struct SpeedCase {
    // Given squared, as the emitter's thresholds are; the test takes the root to get a velocity.
    float speedSquared;
    // The share of the full rate expected at that speed, from 0 for no dust to 1.
    float intensity;
};

class EmitterIntensityTest : public ParticleEmitterTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(EmitterIntensityTest, GrowsWithTheParentsSquaredSpeed) {
    PhysicsGameObject sheep(1.0f, 1.0f, 1.0f);
    sheep.addChild(emitter.get());
    sheep.body->setLinearVelocity(btVector3(0, 0, std::sqrt(GetParam().speedSquared)));
    emitter->update(frame);
    // The accumulator started at zero and one update adds at most 49/64 = 0.77, so no spawn can
    // have taken anything from it: its value is the whole gain.
    const float gain = emitter->spawnAccumulator;
    // Without dust there is no rate to work out, and the division below would be by zero.
    if (GetParam().intensity == 0.0f) {
        EXPECT_EQ(gain, 0.0f);
        return;
    }
    // Undoes the time step and the intensity to get back the rate drawn: a gain of 0.15625 at
    // intensity 0.5 is 0.15625 x 64 / 0.5 = 20 particles per second.
    const float perSecond = gain / static_cast<float>(frame) / GetParam().intensity;
    EXPECT_GE(perSecond, 10.0f);
    EXPECT_LE(perSecond, 49.0f);
    EXPECT_NEAR(perSecond, std::round(perSecond), 1e-3f) << "a whole number of particles per second";
}

// Squared speeds of 0 and 14 raise nothing, 82.5 raises half and 150 the full amount. The row at
// 400 checks that the intensity stays at 1 beyond that.
INSTANTIATE_TEST_SUITE_P(Speeds, EmitterIntensityTest,
                         ::testing::Values(SpeedCase{0.0f, 0.0f}, SpeedCase{14.0f, 0.0f}, SpeedCase{82.5f, 0.5f},
                                           SpeedCase{150.0f, 1.0f}, SpeedCase{400.0f, 1.0f}));

TEST_F(ParticleEmitterTest, SheepAtRestRaisesNoDust) {
    PhysicsGameObject sheep(1.0f, 1.0f, 1.0f);
    sheep.addChild(emitter.get());
    for (int i = 0; i < 200; ++i)
        emitter->update(frame);
    EXPECT_EQ(emitter->spawnAccumulator, 0.0f);
    EXPECT_EQ(liveParticles(), 0);
}

TEST_F(ParticleEmitterTest, WithoutParentDustRisesAtHalfIntensity) {
    for (int i = 0; i < 16; ++i) {
        const float before = emitter->spawnAccumulator;
        emitter->update(frame);
        const float perSecond = (emitter->spawnAccumulator - before) / static_cast<float>(frame) / 0.5f;
        // One update gains at most 49/64 x 0.5 = 0.38 while a spawn costs 1, so a spawn leaves the
        // accumulator lower than before. Such a step says nothing about the rate and is skipped.
        if (emitter->spawnAccumulator < before)
            continue; // paid off by a spawn
        EXPECT_GE(perSecond, 10.0f);
        EXPECT_LE(perSecond, 49.0f);
        EXPECT_NEAR(perSecond, std::round(perSecond), 1e-3f);
    }
    // Over 2 s, 10 to 49 particles per second at half intensity.
    for (int i = 16; i < 128; ++i)
        emitter->update(frame);
    // Even the lowest rate gathers 10 x 2 x 0.5 = 10 particles' worth in this time. The seed set
    // in SetUp() makes the count the same from run to run.
    EXPECT_GE(liveParticles(), 9);
    EXPECT_LT(emitter->spawnAccumulator, 1.0f);
}

TEST_F(ParticleEmitterTest, SpawnsAtTheParentsPositionWithRandomTraits) {
    // A plain GameObject has no body, so the particle is expected exactly at the parent's
    // position, with no shift down to its feet.
    GameObject sheep;
    sheep.setPosition(3.0f, 4.0f, 5.0f);
    sheep.addChild(emitter.get());
    // Enough for one particle and a half: the spawn takes 1 and leaves the remainder for the next.
    emitter->spawnAccumulator = 1.5f;
    emitter->spawnParticle();
    EXPECT_EQ(emitter->spawnAccumulator, 0.5f);
    const Particle& p = emitter->particles[0];
    expectVecNear(p.position, glm::vec3(3, 4, 5), 0.0f);
    EXPECT_EQ(p.colour, glm::vec4(206, 176, 140, 125));
    EXPECT_GE(p.life, 1.0f);
    EXPECT_LE(p.life, 5.0f);
    // Lifetimes are whole seconds, from 1 to 5.
    EXPECT_EQ(p.life, std::floor(p.life));
    EXPECT_TRUE(p.drift == 0.1f || p.drift == 0.2f) << p.drift;
    EXPECT_GE(p.size, 0.1f);
    EXPECT_LE(p.size, 0.5995f + 1e-6f);
}

TEST_F(ParticleEmitterTest, UnderASheepDustRisesFromItsFeet) {
    // A physics parent: a ball of radius 0.7 whose centre is 4 above the origin.
    PhysicsGameObject sheep(0.5f, 0.5f, 0.5f);
    sheep.installShape(new btSphereShape(0.7f));
    // The body and the object's own position are set separately, so both are given the same point.
    sheep.placeBody(glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 4.0f, 5.0f)));
    sheep.setPosition(3.0f, 4.0f, 5.0f);
    sheep.addChild(emitter.get());
    emitter->spawnParticle();
    const Particle& p = emitter->particles[0];
    EXPECT_NEAR(p.position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.position.z, 5.0f, 1e-5f);
    // The bottom of the ball, a puff's lift above it; not the ball's middle.
    EXPECT_GT(p.position.y, 4.0f - 0.7f);
    // Together with the line above this puts the height between 3.3, the lowest point of the ball,
    // and 3.4.
    EXPECT_LT(p.position.y, 4.0f - 0.7f + 0.1f);
}

TEST_F(ParticleEmitterTest, FullPoolOverwritesSlotZeroAndExpiredSlotsAreReused) {
    for (int i = 0; i < 25; ++i) {
        // The search only finds a slot and does not claim it: the spawn that follows fills slot i,
        // and only then does the next search move on to i + 1.
        EXPECT_EQ(emitter->findFreeParticle(), i);
        emitter->spawnParticle();
    }
    EXPECT_EQ(emitter->findFreeParticle(), 0) << "every slot alive";
    // Falling back to slot 0 leaves lastUsedParticle alone, so the next search still starts from
    // 24.
    EXPECT_EQ(emitter->lastUsedParticle, 24);

    emitter->particles[7].life = -0.5f;
    EXPECT_EQ(emitter->findFreeParticle(), 7) << "the search wraps around";
    EXPECT_EQ(emitter->lastUsedParticle, 7);
    // Fills slot 7 again, so the next search runs upwards from there and meets slot 20 before it
    // could wrap round to slot 3.
    emitter->spawnParticle();
    emitter->particles[3].life = -0.5f;
    emitter->particles[20].life = -0.5f;
    EXPECT_EQ(emitter->findFreeParticle(), 20) << "searched from the last used slot on";
}

TEST_F(ParticleEmitterTest, UpdateWalksShrinksAndFillsTheInstanceData) {
    emitter->spawnParticle();
    // A copy, not a reference: the update below changes the slot in place.
    const Particle before = emitter->particles[0];
    // One step of the walk as tuned: a frame of 1/60 s.
    const double sixtieth = 1.0 / 60.0;
    // The spawn above took the accumulator to -1, and this update adds at most 49/60 x 0.5 = 0.41.
    // No second particle appears, which the check of the empty slots at the end relies on.
    emitter->update(sixtieth);
    EXPECT_EQ(emitter->particleCount, 25) << "every slot is drawn";
    const Particle& p = emitter->particles[0];
    // Dividing by the drift expresses the step in drift lengths, so the same limits hold whether
    // the particle drew 0.1 or 0.2.
    const glm::vec3 step = (p.position - before.position) / before.drift;
    EXPECT_LE(std::abs(step.x), 0.9f + 1e-5f);
    EXPECT_LE(std::abs(step.z), 0.9f + 1e-5f);
    EXPECT_NEAR(step.x * 10.0f, std::round(step.x * 10.0f), 1e-4f) << "a tenth of the drift at a time";
    EXPECT_NEAR(step.z * 10.0f, std::round(step.z * 10.0f), 1e-4f) << "a tenth of the drift at a time";
    EXPECT_TRUE(std::abs(step.y) < 1e-5f || std::abs(step.y - 0.1f) < 1e-5f) << step.y;
    EXPECT_NEAR(p.size, before.size - 0.05f * static_cast<float>(sixtieth), 1e-6f);
    EXPECT_NEAR(p.life, before.life - static_cast<float>(sixtieth), 1e-6f);
    // Each slot takes four floats, the position followed by the size, and four colour bytes. Slot
    // 0 is therefore floats 0 to 3 and bytes 0 to 3, and the other 24 slots are bytes 4 to 99.
    expectVecNear(glm::vec3(emitter->positionSizeData[0], emitter->positionSizeData[1], emitter->positionSizeData[2]),
                  p.position, 0.0f);
    EXPECT_EQ(emitter->positionSizeData[3], p.size);
    const unsigned char dust[4] = {206, 176, 140, 125};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(emitter->colourData[c], dust[c]) << "channel " << c;
    for (int i = 4; i < 100; ++i)
        EXPECT_EQ(emitter->colourData[i], 0) << "unspawned slots stay empty";
}

TEST_F(ParticleEmitterTest, ExpiredParticlesFadeAndNeverGrowBackMirrored) {
    emitter->spawnParticle();
    // Long enough for both ends: a life is at most 5 s, and the largest size of about 0.6,
    // shrinking by 0.05 a second, would pass zero after 12 s.
    for (int i = 0; i < 64 * 30; ++i) { // 30 s with no new dust
        // Reset before each update, since a single gain of at most 0.38 cannot reach the 1 a spawn
        // needs. Otherwise new dust could take over slot 0 and hide the old particle's end.
        emitter->spawnAccumulator = 0.0f;
        emitter->update(frame);
        EXPECT_GE(emitter->particles[0].size, 0.0f);
    }
    EXPECT_EQ(emitter->particles[0].colour.a, 0.0f);
    EXPECT_EQ(emitter->colourData[3], 0) << "drawn fully transparent";
    EXPECT_GE(emitter->positionSizeData[3], 0.0f);
}

// The dust climbs and spreads as fast per second at 15 frames a second as at
// 60: the mean rise (3 drift lengths a second) and the mean squared sideways
// spread per axis (17.1 squared drift lengths a second) of the particles of
// every slot, walked 8 times for 10 s with no new dust, within five times
// the sampling error.
TEST_F(ParticleEmitterTest, DustRisesAndSpreadsAsFastPerSecondAtAnyFrameRate) {
    for (const double dt : {1.0 / 60.0, 1.0 / 15.0}) {
        SCOPED_TRACE("frames of " + std::to_string(dt) + " s");
        const double seconds = 10.0;
        const int rounds = 8;
        double rise = 0.0, spread = 0.0;
        for (int round = 0; round < rounds; ++round) {
            for (Particle& p : emitter->particles) {
                p.position = glm::vec3(0.0f);
                // With a drift of 1 the distances below come out directly in drift lengths.
                p.drift = 1.0f;
                p.life = 100.0f; // walking all along
            }
            // Rounded, because 10 s divided by a frame of 1/60 s may land just below 600 and would
            // lose a frame if truncated. Inside this loop `frame` is the counter, not the constant
            // of that name.
            for (int frame = 0; frame < static_cast<int>(std::lround(seconds / dt)); ++frame) {
                emitter->spawnAccumulator = -1000.0f; // no new dust
                emitter->update(dt);
            }
            for (const Particle& p : emitter->particles) {
                rise += p.position.y;
                spread += p.position.x * p.position.x + p.position.z * p.position.z;
            }
        }
        const double walks = rounds * std::size(emitter->particles);
        // 200 walks of 10 s each. A rise of 0 or 0.1 per sixtieth of a second, equally often,
        // averages 0.05 x 60 = 3 a second.
        EXPECT_NEAR(rise / (walks * seconds), 3.0, 0.05);
        // The factor 2 is for the two sideways axes added together. Steps of 0 to 0.9 in tenths,
        // equally likely, have a mean square of 0.285, and 0.285 x 60 = 17.1.
        EXPECT_NEAR(spread / (walks * seconds * 2.0), 17.1, 17.1 * 0.25);
    }
}

// Draw state for one player view looking at the emitter.
class ParticleDrawTest : public ParticleEmitterTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ParticleEmitterTest::SetUp());
        addView(cameraAt(glm::vec3(0, 0, 3), glm::vec3(0)), projection());
        cameraManager.views[0].frameBuffer->clear(true, true, 0, 0, 0, 1);
        emitter->spawnParticle();
        // Fills the instance arrays from the spawned particle. The lines after it then replace its
        // place, size and opacity, so the puff sits in the middle of the view, one unit large and
        // opaque whatever traits were drawn.
        emitter->update(frame);
        emitter->particles[0].position = glm::vec3(0.0f);
        emitter->positionSizeData[0] = emitter->positionSizeData[1] = emitter->positionSizeData[2] = 0.0f;
        emitter->positionSizeData[3] = 1.0f;
        emitter->colourData[3] = 255;
    }
};

// Counts the primitives drawn from its creation until result() is asked.
class PrimitivesCount {
public:
    // The query runs from here on. OpenGL allows one active query per target, so two counters must
    // not overlap.
    PrimitivesCount() {
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    }
    ~PrimitivesCount() { glDeleteQueries(1, &query); }
    // A copy would delete the same query object a second time.
    PrimitivesCount(const PrimitivesCount&) = delete;
    PrimitivesCount& operator=(const PrimitivesCount&) = delete;

    // To be called once, as it ends the query. Asking for GL_QUERY_RESULT waits until the GPU has
    // finished the counted draws.
    GLuint result() {
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint primitives = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        return primitives;
    }

private:
    GLuint query = 0;
};

TEST_F(ParticleDrawTest, OneInstancedDrawOfEveryParticleInTheView) {
    renderedVertices = 0;
    PrimitivesCount counter;
    emitter->draw(0);
    const GLuint primitives = counter.result();

    EXPECT_EQ(primitives, 2u * 25u) << "a two-triangle strip per particle";
    // The engine's counter goes up by one per particle here, not by the four corners of each
    // strip.
    EXPECT_EQ(renderedVertices, 25);
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    // An attribute left enabled or with a divisor would leak into the next draw call. Both
    // variables start at 1, so a query that writes nothing fails the test.
    for (GLuint location : {0u, 1u, 2u}) {
        GLint enabled = 1, divisor = 1;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        EXPECT_EQ(enabled, 0) << location;
        EXPECT_EQ(divisor, 0) << location;
    }

    const Picture picture = viewPicture(0);
    writePng(screenshotFolder() + "/dust-particle.png", picture);
    const glm::ivec2 centre = pixelOf(0, glm::vec3(0.0f));
    EXPECT_GT(picture.brightness(centre.x, centre.y), 10.0f) << "the dust shows where it is";
    EXPECT_EQ(picture.brightness(2, 2), 0.0f) << "and nowhere far from it";
}

TEST_F(ParticleDrawTest, BlendingFollowsTheRenderSettingAndStaysSo) {
    particleBlending = false;
    // Blending is switched on beforehand so that the draw has to turn it off itself to pass.
    glEnable(GL_BLEND);
    emitter->draw(0);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);

    particleBlending = true;
    emitter->draw(0);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_SRC_ALPHA), GL_ONE);
    EXPECT_EQ(glInteger(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(ParticleDrawTest, DustInTheShadeIsDarkerThanInTheSun) {
    // Two opaque puffs side by side; a slab high up towards the light (which
    // shines along (0, -1, -1)) shades the left one only. The slab is behind
    // the camera, out of the view.
    useGameLight();
    // The slab is centred on (-1.5, 4, 4), which is the left puff's place moved 4 units up and 4
    // forward, straight against the light. It spans x from -2.5 to -0.5, so the right puff at 1.5
    // is clear of its shadow.
    addObject(litMaterial("slab", boxObj({-2.5f, 3.9f, 3.0f}, {-0.5f, 4.1f, 5.0f}), solidBmp(8, 8, 90, 90, 90)));
    const glm::vec3 shaded(-1.5f, 0.0f, 0.0f), sunny(1.5f, 0.0f, 0.0f);
    // Has to come before the arrays are written by hand, since it fills them from the particles.
    emitter->update(frame);
    for (int i = 0; i < 2; ++i) {
        const glm::vec3& at = i == 0 ? shaded : sunny;
        float* positionSize = &emitter->positionSizeData[i * 4];
        positionSize[0] = at.x;
        positionSize[1] = at.y;
        positionSize[2] = at.z;
        positionSize[3] = 1.0f;
        for (int c = 0; c < 4; ++c)
            emitter->colourData[i * 4 + c] = static_cast<unsigned char>(c == 3 ? 255 : 200);
    }
    // Size 0 shrinks the remaining quads to a point, so only the two puffs show.
    for (int i = 2; i < ParticleEmitter::maxParticles; ++i)
        emitter->positionSizeData[i * 4 + 3] = 0.0f;
    renderFrame(); // the slab's shadow into the shadow map; the view cleared
    emitter->draw(0);

    const Picture picture = viewPicture(0);
    writePng(screenshotFolder() + "/dust-sun-and-shade.png", picture);
    const glm::ivec2 inShade = pixelOf(0, shaded), inSun = pixelOf(0, sunny);
    const float shadeBrightness = picture.brightness(inShade.x, inShade.y);
    const float sunBrightness = picture.brightness(inSun.x, inSun.y);
    std::cout << "dust in the shade " << shadeBrightness << ", in the sun " << sunBrightness << std::endl;
    EXPECT_LT(shadeBrightness, 0.7f * sunBrightness);
}

TEST_F(ParticleDrawTest, PlayerWithoutViewDrawsNothing) {
    renderedVertices = 0;
    // The set-up added a view for player 0 only, so index 1 has none to draw into.
    emitter->draw(1);
    emitter->drawShadow();
    EXPECT_EQ(renderedVertices, 0);
}

} // namespace
