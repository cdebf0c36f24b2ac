/*
 * These tests check how a window is shared among one to four players, first as edges in the range
 * -1 to 1, then as pixel viewports, and also the render target size and the full-view quad. The
 * pixel tests feed the result of viewRectFor straight into viewportFor, so a change in either
 * shows up there. Expected values are written out as tables instead of being recomputed.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "CameraManager.h"
#include "FullViewQuadDrawer.h"

using namespace Brisvane;

namespace Brisvane {

// gtest compares inside its own templates and finds this through argument-dependent lookup, so it
// has to stay in the namespace of ViewportRect.
bool operator==(const ViewportRect& a, const ViewportRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, const ViewportRect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

} // namespace Brisvane

namespace {

struct LayoutCase {
    int players, width, height;
    // Indexed by player, and all four entries are compared even when fewer take part.
    ViewportRect expected[4];
};

// Lets gtest name a failing parameter in words instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
    return out << c.players << " players in " << c.width << " x " << c.height;
}

} // namespace

TEST(ViewRect, TableByPlayerCountAndIndex) {
    struct Case {
        int players, player;
        float top, bottom, left, right;
    };
    // The all-zero rows ask for an index equal to the player count, one past the last player.
    const Case cases[] = {
        {1, 0, 1, -1, -1, 1},
        {1, 1, 0, 0, 0, 0},
        {2, 0, 1, 0, -1, 1},  {2, 1, 0, -1, -1, 1}, {2, 2, 0, 0, 0, 0},
        {3, 0, 1, 0, -1, 0},  {3, 1, 1, 0, 0, 1},   {3, 2, 0, -1, -1, 0}, {3, 3, 0, -1, 0, 1},
        {4, 0, 1, 0, -1, 0},  {4, 1, 1, 0, 0, 1},   {4, 2, 0, -1, -1, 0}, {4, 3, 0, -1, 0, 1},
        {4, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ViewRect r = viewRectFor(c.players, c.player);
        // Exact float comparison works here because every expected edge is -1, 0 or 1.
        EXPECT_EQ(std::make_tuple(r.top, r.bottom, r.left, r.right),
                  std::make_tuple(c.top, c.bottom, c.left, c.right))
            << c.players << " players, index " << c.player;
    }
}

class ViewportLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Top edge 1 becomes y = 0, so the rows run upwards in pixels. For width 1025 the middle edge
// 512.5 is cut to 512, leaving widths 512 and 513 that still add up to 1025.
TEST_P(ViewportLayoutTest, PlayerZeroAtTheBottomAndTruncatedEdges) {
    const LayoutCase c = GetParam();
    for (int player = 0; player < 4; ++player)
        EXPECT_EQ(viewportFor(viewRectFor(c.players, player), c.width, c.height), c.expected[player])
            << c.players << " players, index " << player;
}

// Indices without a place get the empty viewport in the window centre.
INSTANTIATE_TEST_SUITE_P(
    Windows, ViewportLayoutTest,
    ::testing::Values(
        LayoutCase{1, 1024, 768, {{0, 0, 1024, 768}, {512, 384, 0, 0}, {512, 384, 0, 0}, {512, 384, 0, 0}}},
        LayoutCase{2, 1024, 768, {{0, 0, 1024, 384}, {0, 384, 1024, 384}, {512, 384, 0, 0}, {512, 384, 0, 0}}},
        LayoutCase{3, 1024, 768, {{0, 0, 512, 384}, {512, 0, 512, 384}, {0, 384, 512, 384}, {512, 384, 512, 384}}},
        LayoutCase{4, 1024, 768, {{0, 0, 512, 384}, {512, 0, 512, 384}, {0, 384, 512, 384}, {512, 384, 512, 384}}},
        // Odd sizes: the left and bottom parts get the smaller half.
        LayoutCase{4, 1025, 769, {{0, 0, 512, 384}, {512, 0, 513, 384}, {0, 384, 512, 385}, {512, 384, 513, 385}}},
        LayoutCase{2, 1025, 769, {{0, 0, 1025, 384}, {0, 384, 1025, 385}, {512, 384, 0, 0}, {512, 384, 0, 0}}}));

TEST(RenderTargetSize, HalfHeightOnlyForTwoPlayers) {
    // A pair already has the comparison and printing that EXPECT_EQ needs.
    const auto size = [](int w, int h, int players) {
        const TargetSize s = renderTargetSize(w, h, players);
        return std::make_pair(s.width, s.height);
    };
    EXPECT_EQ(size(1024, 768, 1), std::make_pair(1024, 768));
    EXPECT_EQ(size(1024, 768, 2), std::make_pair(1024, 384));
    EXPECT_EQ(size(1024, 768, 3), std::make_pair(1024, 768));
    EXPECT_EQ(size(1024, 768, 4), std::make_pair(1024, 768));
    // 769 / 2 is cut to 384.
    EXPECT_EQ(size(1025, 769, 2), std::make_pair(1025, 384));
    // A frame buffer needs at least one pixel.
    EXPECT_EQ(size(640, 1, 2), std::make_pair(640, 1));
}

TEST(FullViewQuad, TwoCounterClockwiseTrianglesOverTheWholeView) {
    const std::vector<glm::vec3>& quad = fullViewQuad();
    ASSERT_EQ(quad.size(), 6u);
    for (size_t t = 0; t < 6; t += 3) {
        const glm::vec3 a = quad[t], b = quad[t + 1], c = quad[t + 2];
        // Twice the triangle's area, positive when a, b, c turn counter-clockwise with y pointing
        // up.
        const float signedArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_GT(signedArea, 0.0f) << "triangle " << t / 3;
        EXPECT_EQ(a.z + b.z + c.z, 0.0f);
    }
    EXPECT_EQ(quad.front(), glm::vec3(-1, -1, 0));
    EXPECT_EQ(quad.back(), glm::vec3(1, 1, 0));
}

// gtest runs suites whose names end in DeathTest before the others.
TEST(CameraManagerDeathTest, NegativePlayerStops) {
    float top, bottom, left, right;
    // The pattern is matched against the dying process's stderr, so the failure message must keep
    // this text.
    EXPECT_DEATH(cameraManager.getViewRect(-1, top, bottom, left, right), "player >= 0");
}
