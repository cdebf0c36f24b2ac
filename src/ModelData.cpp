/*
 * Fills a mesh's three buffers and finds its axis-aligned box by scanning the positions once for
 * each corner.
 */
#include "ModelData.h"

#include <limits>

namespace Brisvane {

namespace {

glm::vec3 lowestCorner(const std::vector<glm::vec3>& positions) {
    // Starts above any finite coordinate, so the first vertex replaces it on each axis.
    glm::vec3 corner(std::numeric_limits<float>::max());
    for (const glm::vec3& p : positions)
        for (int axis = 0; axis < 3; ++axis)
            if (p[axis] < corner[axis])
                corner[axis] = p[axis];
    return corner;
}

glm::vec3 highestCorner(const std::vector<glm::vec3>& positions) {
    // lowest() is the most negative float; min() is the smallest positive normal one and would
    // stay as the maximum of an all-negative axis.
    glm::vec3 corner(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : positions)
        for (int axis = 0; axis < 3; ++axis)
            if (p[axis] > corner[axis])
                corner[axis] = p[axis];
    return corner;
}

} // namespace

ModelData::ModelData(const std::vector<glm::vec3>& positions, const std::vector<glm::vec2>& uvs,
                     const std::vector<glm::vec3>& normals)
    : vertexBuffer(positions), uvBuffer(uvs), normalBuffer(normals),
      boundsMin(lowestCorner(positions)), boundsMax(highestCorner(positions)) {}

} // namespace Brisvane
