#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "VertexBuffer.h"

namespace Brisvane {

// One mesh as an unindexed triangle list: element i of the three buffers is
// the same corner, three elements per triangle. Shared through the model cache.
struct ModelData {
    // Uploads the three lists (copied) and computes the bounds of the positions;
    // with no positions the bounds stay at +max / lowest float.
    ModelData(const std::vector<glm::vec3>& positions, const std::vector<glm::vec2>& uvs,
              const std::vector<glm::vec3>& normals);
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;

    VertexBuffer vertexBuffer;
    UVBuffer uvBuffer;
    NormalBuffer normalBuffer;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
};

} // namespace Brisvane
