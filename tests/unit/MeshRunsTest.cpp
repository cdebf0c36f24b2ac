// Runs of a mesh's triangles culled against a view: a run is skipped only
// when none of its triangles can reach the view, and the ranges drawn cover
// every other triangle, in order, with neighbours joined into one draw.
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "MeshRuns.h"
#include "Transform.h"

using namespace Brisvane;

namespace {

// A row of unit triangles along x, one every 2 units from x = 0 on, at z = 0.
std::vector<glm::vec3> triangleRow(int triangles) {
    std::vector<glm::vec3> positions;
    for (int i = 0; i < triangles; ++i) {
        const float x = 2.0f * static_cast<float>(i);
        positions.insert(positions.end(), {{x, 0.0f, 0.0f}, {x + 1.0f, 0.0f, 0.0f}, {x, 1.0f, 0.0f}});
    }
    return positions;
}

// A camera at `x` on the row, 10 units in front of it, looking straight at it
// with a 90-degree field of view: it sees x - 10 .. x + 10 of the row.
glm::mat4 cameraAt(float x) {
    const glm::mat4 view = lookAt({x, 0.5f, 10.0f}, {x, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f});
    return glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f) * view;
}

struct Ranges {
    std::vector<int> firsts, counts;
};

Ranges visible(const MeshRuns& runs, const glm::mat4& mvp) {
    Ranges ranges;
    runs.visibleRanges(mvp, ranges.firsts, ranges.counts);
    return ranges;
}

} // namespace

TEST(MeshRuns, AWholeMeshInViewIsOneRange) {
    const std::vector<glm::vec3> row = triangleRow(10); // x 0..19, all in view from x = 9.5
    const MeshRuns runs(row, 2);
    EXPECT_EQ(runs.size(), 5u);
    const Ranges r = visible(runs, cameraAt(9.5f));
    EXPECT_EQ(r.firsts, std::vector<int>{0});
    EXPECT_EQ(r.counts, std::vector<int>{30});
}

TEST(MeshRuns, RunsOutsideTheViewAreLeftOutAndTheRestJoined) {
    const std::vector<glm::vec3> row = triangleRow(40); // x 0..79
    const MeshRuns runs(row, 4);                      // runs of 8 units of x
    // Sees x -0.5..19.5: runs 0 (x 0..7), 1 (8..15) and 2 (16..23, partly).
    const Ranges left = visible(runs, cameraAt(9.5f));
    EXPECT_EQ(left.firsts, std::vector<int>{0});
    EXPECT_EQ(left.counts, std::vector<int>{36});
    // Sees x 30..50: runs 3 (24..31), 4, 5 and 6 (48..55).
    const Ranges middle = visible(runs, cameraAt(40.0f));
    EXPECT_EQ(middle.firsts, std::vector<int>{36});
    EXPECT_EQ(middle.counts, std::vector<int>{48});
}

TEST(MeshRuns, SeparateVisibleRunsGiveSeparateRanges) {
    // Two clusters of triangles far apart in space but next to each other in
    // the list, then the first cluster again: the camera sees the first only.
    std::vector<glm::vec3> positions = triangleRow(2);
    for (const glm::vec3& p : triangleRow(2))
        positions.push_back(p + glm::vec3(500.0f, 0.0f, 0.0f));
    for (const glm::vec3& p : triangleRow(2))
        positions.push_back(p);
    const MeshRuns runs(positions, 2);
    const Ranges r = visible(runs, cameraAt(1.0f));
    EXPECT_EQ(r.firsts, (std::vector<int>{0, 12}));
    EXPECT_EQ(r.counts, (std::vector<int>{6, 6}));
}

TEST(MeshRuns, ARunBehindTheCameraOrBeyondItsFarPlaneIsLeftOut) {
    std::vector<glm::vec3> positions = triangleRow(1);                        // in view
    for (const glm::vec3& p : triangleRow(1))
        positions.push_back(p + glm::vec3(0.0f, 0.0f, 20.0f));              // behind the camera
    for (const glm::vec3& p : triangleRow(1))
        positions.push_back(p + glm::vec3(0.0f, 0.0f, -200.0f));            // beyond the far plane
    const MeshRuns runs(positions, 1);
    const Ranges r = visible(runs, cameraAt(0.5f));
    EXPECT_EQ(r.firsts, std::vector<int>{0});
    EXPECT_EQ(r.counts, std::vector<int>{3});
}

TEST(MeshRuns, ARunStraddlingTheViewIsKept) {
    // One long triangle from far left to far right of the view: no corner of
    // its box is in view, but the triangle crosses it.
    const std::vector<glm::vec3> positions = {{-500.0f, 0.0f, 0.0f}, {500.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const MeshRuns runs(positions, 1);
    const Ranges r = visible(runs, cameraAt(0.0f));
    EXPECT_EQ(r.counts, std::vector<int>{3});
}

TEST(MeshRuns, ATrailingIncompleteTriangleIsNeverDrawnAndRunsKeepEvenVertexCounts) {
    std::vector<glm::vec3> positions = triangleRow(5);
    positions.push_back({0.0f, 0.0f, 0.0f}); // two stray vertices
    positions.push_back({1.0f, 0.0f, 0.0f});
    const MeshRuns runs(positions, 2);
    const Ranges r = visible(runs, cameraAt(4.0f));
    ASSERT_EQ(r.counts.size(), 1u);
    EXPECT_EQ(r.counts[0], 15);
    // Wire frame draws each range's vertices as pairs: a run of whole
    // triangles of an even count keeps every pair where it was.
    const MeshRuns farRow(triangleRow(40), 4);
    const Ranges middle = visible(farRow, cameraAt(40.0f));
    for (int first : middle.firsts)
        EXPECT_EQ(first % 2, 0);
}

TEST(MeshRuns, AnEmptyMeshHasNoRuns) {
    const MeshRuns runs({}, 64);
    EXPECT_EQ(runs.size(), 0u);
    EXPECT_TRUE(visible(runs, cameraAt(0.0f)).firsts.empty());
}
