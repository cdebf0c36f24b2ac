/*
 * Sorts the ground's triangles into a grid of separate meshes, builds levels for each mesh on its
 * own, and hands all of them to the level writer in a single call.
 */
#include "GroundChunks.h"

#include <algorithm>

#include <glm/common.hpp>

namespace assetgen {

std::vector<Mesh> cutIntoChunks(const Mesh& ground, int columns, int rows) {
    std::vector<Mesh> cells(static_cast<size_t>(columns * rows));
    if (ground.vertices.empty())
        return {};
    glm::vec3 low, high;
    ground.bounds(low, high);
    // The floor keeps the divisions below finite when the ground has no extent along an axis;
    // every triangle then falls in index 0 there.
    const glm::vec3 extent = glm::max(high - low, glm::vec3(1.0e-6f));
    for (size_t i = 0; i + 2 < ground.vertices.size(); i += 3) {
        const glm::vec3 centre =
            (ground.vertices[i].position + ground.vertices[i + 1].position + ground.vertices[i + 2].position) / 3.0f;
        // With 8 columns, a centre 0.3 of the way across gives 2.4, so column 2; one exactly at
        // the far edge gives 8, which the clamp brings back to 7.
        const int column = std::clamp(static_cast<int>((centre.x - low.x) / extent.x * columns), 0, columns - 1);
        const int row = std::clamp(static_cast<int>((centre.z - low.z) / extent.z * rows), 0, rows - 1);
        Mesh& cell = cells[static_cast<size_t>(row * columns + column)];
        cell.vertices.insert(cell.vertices.end(), ground.vertices.begin() + static_cast<long>(i),
                             ground.vertices.begin() + static_cast<long>(i + 3));
    }
    std::vector<Mesh> chunks;
    // Chunks come out row by row, but with empty cells dropped a chunk's index no longer tells its
    // grid cell.
    for (Mesh& cell : cells)
        if (!cell.vertices.empty())
            chunks.push_back(std::move(cell));
    return chunks;
}

std::vector<std::vector<MeshLevel>> buildGroundChunkLevels(const Mesh& ground) {
    std::vector<std::vector<MeshLevel>> parts;
    for (const Mesh& chunk : cutIntoChunks(ground, groundChunkColumns, groundChunkRows))
        parts.push_back(buildLevels(chunk, true));
    return parts;
}

void writeGroundChunkLevels(const std::string& groundPath, const Mesh& ground) {
    writeLevels(groundPath, buildGroundChunkLevels(ground), "levels of detail of the ground's chunks");
}

} // namespace assetgen
