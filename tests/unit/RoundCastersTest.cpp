/*
 * Checks a registry that holds round casters by the address of their placement matrix and, on
 * refresh, turns them into spheres of centre and radius. The tests register matrices owned by the
 * fixture, refresh, then read the spheres. The registry outlives a single test, so the fixture has
 * to empty it before its matrices are destroyed.
 */
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "RoundCasters.h"

using namespace Brisvane;

namespace {

// Placements registered by a test, removed again at its end.
class RoundCastersTest : public ::testing::Test {
protected:
    // Goes through the whole array, so removing a placement that a test did not register has to be
    // harmless.
    void TearDown() override {
        for (const glm::mat4& placement : placements)
            removeRoundCaster(&placement);
        refreshRoundCasters();
    }

    // The scale of 0.5 is there to show up if a refresh lets it into the centre or the radius.
    static glm::mat4 at(float x, float y, float z) {
        return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)), glm::vec3(0.5f));
    }

    glm::mat4 placements[maxRoundCasters + 1];
};

TEST_F(RoundCastersTest, RefreshReadsWhereTheCastersStandNow) {
    placements[0] = at(1.0f, 2.0f, 3.0f);
    placements[1] = at(-4.0f, 0.5f, 6.0f);
    addRoundCaster(&placements[0], 0.44f);
    addRoundCaster(&placements[1], 0.3f);
    placements[0] = at(1.5f, 2.0f, 3.0f); // moved after registering
    refreshRoundCasters();
    const RoundCasterSpheres& casters = roundCasterSpheres();
    ASSERT_EQ(casters.count, 2);
    EXPECT_EQ(casters.spheres[0], glm::vec4(1.5f, 2.0f, 3.0f, 0.44f)) << "the centre, not scaled by the placement";
    EXPECT_EQ(casters.spheres[1], glm::vec4(-4.0f, 0.5f, 6.0f, 0.3f));
}

TEST_F(RoundCastersTest, FullRegistryIgnoresMoreAndRemovalKeepsTheRestInOrder) {
    for (int i = 0; i <= maxRoundCasters; ++i) {
        placements[i] = at(static_cast<float>(i), 0.0f, 0.0f);
        addRoundCaster(&placements[i], 1.0f);
    }
    refreshRoundCasters();
    EXPECT_EQ(roundCasterSpheres().count, maxRoundCasters) << "the one too many is left out";

    removeRoundCaster(&placements[1]);
    EXPECT_EQ(roundCasterSpheres().count, 0) << "a removed caster's sphere is not sent again before a refresh";
    refreshRoundCasters();
    const RoundCasterSpheres& casters = roundCasterSpheres();
    ASSERT_EQ(casters.count, maxRoundCasters - 1);
    EXPECT_EQ(casters.spheres[0].x, 0.0f);
    // With x = 1 removed, sphere 1 holds x = 2, sphere 2 holds x = 3.
    for (int i = 1; i < casters.count; ++i)
        EXPECT_EQ(casters.spheres[i].x, static_cast<float>(i + 1));
}

} // namespace
