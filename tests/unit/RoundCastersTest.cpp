#include <gtest/gtest.h>

#include "GameObject.h"
#include "RoundCasters.h"

using namespace Brisvane;

namespace {

// Registers the objects given and removes them again at the end of the test.
class RoundCastersTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (GameObject& object : objects)
            removeRoundCaster(&object);
        refreshRoundCasters();
    }

    GameObject objects[maxRoundCasters + 1];
};

TEST_F(RoundCastersTest, RefreshReadsWhereTheVisibleCastersStandNow) {
    objects[0].setPosition(1.0f, 2.0f, 3.0f);
    objects[1].setPosition(-4.0f, 0.5f, 6.0f);
    addRoundCaster(&objects[0], 0.44f);
    addRoundCaster(&objects[1], 0.3f);
    objects[0].setPosition(1.5f, 2.0f, 3.0f); // moved after registering
    refreshRoundCasters();
    const RoundCasterSpheres& casters = roundCasterSpheres();
    ASSERT_EQ(casters.count, 2);
    EXPECT_EQ(casters.spheres[0], glm::vec4(1.5f, 2.0f, 3.0f, 0.44f));
    EXPECT_EQ(casters.spheres[1], glm::vec4(-4.0f, 0.5f, 6.0f, 0.3f));

    // A hidden caster (its wool not drawn) casts no shadow either.
    objects[0].visible = false;
    refreshRoundCasters();
    ASSERT_EQ(roundCasterSpheres().count, 1);
    EXPECT_EQ(roundCasterSpheres().spheres[0], glm::vec4(-4.0f, 0.5f, 6.0f, 0.3f));
}

TEST_F(RoundCastersTest, FullRegistryIgnoresMoreAndRemovalKeepsTheRestInOrder) {
    for (int i = 0; i <= maxRoundCasters; ++i) {
        objects[i].setPosition(static_cast<float>(i), 0.0f, 0.0f);
        addRoundCaster(&objects[i], 1.0f);
    }
    refreshRoundCasters();
    EXPECT_EQ(roundCasterSpheres().count, maxRoundCasters) << "the one too many is left out";

    removeRoundCaster(&objects[1]);
    EXPECT_EQ(roundCasterSpheres().count, 0) << "a removed caster's sphere is not sent again before a refresh";
    refreshRoundCasters();
    const RoundCasterSpheres& casters = roundCasterSpheres();
    ASSERT_EQ(casters.count, maxRoundCasters - 1);
    EXPECT_EQ(casters.spheres[0].x, 0.0f);
    for (int i = 1; i < casters.count; ++i)
        EXPECT_EQ(casters.spheres[i].x, static_cast<float>(i + 1));
}

} // namespace
