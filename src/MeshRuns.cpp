/*
 * Splits a triangle list into fixed-size vertex runs with a box each, then turns the boxes that
 * pass the view test into draw ranges. Run i starts at vertex i * verticesPerRun, so only boxes
 * are stored.
 */
#include "MeshRuns.h"

#include <algorithm>

#include <glm/common.hpp>

#include "PixelBounds.h"

namespace Brisvane {

// A run size below 1 is raised to 1, as the loop would never advance with a step of 0.
MeshRuns::MeshRuns(const std::vector<glm::vec3>& positions, int trianglesPerRun)
    : verticesPerRun(3 * std::max(1, trianglesPerRun)),
      vertexCount(static_cast<int>(positions.size() - positions.size() % 3)) {
    for (int first = 0; first < vertexCount; first += verticesPerRun) {
        const int end = std::min(vertexCount, first + verticesPerRun);
        glm::vec3 low = positions[static_cast<size_t>(first)], high = low;
        for (int v = first + 1; v < end; ++v) {
            low = glm::min(low, positions[static_cast<size_t>(v)]);
            high = glm::max(high, positions[static_cast<size_t>(v)]);
        }
        boundsMin.push_back(low);
        boundsMax.push_back(high);
    }
}

void MeshRuns::visibleRanges(const glm::mat4& mvp, std::vector<int>& firsts, std::vector<int>& counts) const {
    firsts.clear();
    counts.clear();
    for (size_t run = 0; run < boundsMin.size(); ++run) {
        if (isBoxOutsideView(mvp, boundsMin[run], boundsMax[run]))
            continue;
        const int first = static_cast<int>(run) * verticesPerRun;
        // The last run may be short: 200 positions at 64 triangles a run keep 198 vertices, so run
        // 1 starts at 192 and has 6.
        const int count = std::min(verticesPerRun, vertexCount - first);
        if (!firsts.empty() && firsts.back() + counts.back() == first)
            counts.back() += count; // joins its neighbour: one range, one draw
        else {
            firsts.push_back(first);
            counts.push_back(count);
        }
    }
}

} // namespace Brisvane
