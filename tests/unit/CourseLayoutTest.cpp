// The course layout's constants: every object the builder places, and the
// placement matrices made from them.
#include <cmath>

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "CourseLayout.h"

namespace Layout = Brisvane::CourseLayout;

namespace {

glm::vec3 place(const Layout::Placement& p, const glm::vec3& modelPoint) {
    return glm::vec3(Layout::placementMatrix(p) * glm::vec4(modelPoint, 1.0f));
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(CourseLayout, HoldsEveryObjectOfTheCourse) {
    EXPECT_EQ(std::size(Layout::trees), 34u);
    EXPECT_EQ(std::size(Layout::stones), 17u);
    EXPECT_EQ(std::size(Layout::scarecrows), 4u);
    EXPECT_EQ(std::size(Layout::strawBales), 5u);
    EXPECT_EQ(std::size(Layout::barrels), 8u);
    int kinds[Brisvane::obstacleKindCount] = {};
    for (const auto& tree : Layout::trees)
        ++kinds[static_cast<size_t>(tree.kind)];
    EXPECT_EQ(kinds[static_cast<size_t>(Brisvane::ObstacleKind::tree)], 25);
    EXPECT_EQ(kinds[static_cast<size_t>(Brisvane::ObstacleKind::treeStump)], 5);
    EXPECT_EQ(kinds[static_cast<size_t>(Brisvane::ObstacleKind::treeTrunk)], 4);
}

TEST(CourseLayout, UnrotatedPlacementOnlyMoves) {
    const Layout::Placement& barrel = Layout::barrels[0];
    EXPECT_FALSE(Layout::isRotated(barrel.rotation));
    expectNear(place(barrel, {1.0f, 2.0f, 3.0f}), {-51.021f + 1.0f, -9.102f + 2.0f, 65.809f + 3.0f});
}

TEST(CourseLayout, PlacementTurnsBeforeItMoves) {
    // The fallen trunk 31 is turned by -34.692 degrees about y: its own +x axis
    // points to (cos a, 0, -sin a) with a = -34.692 degrees.
    const Layout::ObstaclePlacement& trunk = Layout::trees[30];
    ASSERT_EQ(trunk.kind, Brisvane::ObstacleKind::treeTrunk);
    const float a = -34.692f * 3.14159265f / 180.0f;
    expectNear(place(trunk, {1.0f, 0.0f, 0.0f}),
               {-71.561f + std::cos(a), -15.203f, -102.656f - std::sin(a)});
    // The flags are turned a quarter about y: their own x runs along -z.
    expectNear(place(Layout::finishFlag, {1.0f, 0.0f, 0.0f}), {103.698f, -14.815f, 28.013f - 1.0f});
}

TEST(CourseLayout, TiltedTreeLeansOverTheTrackAndStumpTowardsX) {
    // Tree 2 is turned about x, stump 26 about z; both keep their foot in place.
    expectNear(place(Layout::trees[1], {0.0f, 0.0f, 0.0f}), {64.108f, -1.14f, 95.543f});
    const glm::vec3 top = place(Layout::trees[1], {0.0f, 1.0f, 0.0f});
    EXPECT_LT(top.z, 95.543f);
    EXPECT_EQ(Layout::trees[25].rotation.axis.z, 1.0f);
}

TEST(CourseLayout, SheepStartSideBySideBehindTheStartFlag) {
    const float expectedZ[] = {90.655f, 89.155f, 87.655f, 86.155f};
    for (int player = 0; player < Layout::maxPlayers; ++player) {
        const glm::vec3 p = Layout::sheepStartPosition(player);
        EXPECT_FLOAT_EQ(p.x, 114.833f);
        EXPECT_FLOAT_EQ(p.y, 4.78f);
        EXPECT_NEAR(p.z, expectedZ[player], 1e-4f) << "player " << player;
        EXPECT_GT(p.x, Layout::startFlag.position.x);
    }
}

TEST(CourseLayout, OnlyTheBigStoneIsScaled) {
    for (size_t i = 0; i < std::size(Layout::stones); ++i) {
        const float expected = i == 13 ? 2.357f : 1.0f;
        EXPECT_FLOAT_EQ(Layout::stones[i].scale.x, expected) << "stone " << i + 1;
        EXPECT_FLOAT_EQ(Layout::stones[i].scale.y, expected) << "stone " << i + 1;
    }
}

} // namespace
