/*
 * Reads the levels of detail of a model into one set of vertex data and picks, view by view, which
 * corner ranges of it to draw. Loading turns the file's groups into parts, each with a box and its
 * levels; the constructor also copies the levels' errors into one flat list, which the choosing
 * methods pass on as plain arrays. That list and the part list must keep the same order. Models
 * with the same path share one loaded object for as long as someone holds it.
 */
#include "MeshLevels.h"

#include <map>

#include <glm/common.hpp>

#include "LevelOfDetail.h"
#include "MeshLevelFile.h"
#include "ObjReader.h"
#include "PixelBounds.h"

namespace Brisvane {

std::unique_ptr<MeshLevels> MeshLevels::load(const std::string& path) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    std::vector<ObjGroupRange> groups;
    if (!readObjGroups(path, positions, uvs, normals, groups))
        return nullptr;
    std::vector<Part> parts;
    for (const ObjGroupRange& group : groups) {
        int part = 0, level = 0;
        float error = 0.0f;
        // The part number is read but not used: level 0 is what opens a new part. Empty groups
        // must be skipped, since the box below starts from the group's first corner.
        if (!parseLevelGroupName(group.name.c_str(), part, level, error) || group.cornerCount == 0)
            continue;
        // Parts come in order, each with its levels finest first.
        if (level == 0 || parts.empty()) {
            // The box comes from the group that opens the part, and its later levels are culled
            // and measured by the same box.
            Part full;
            full.boundsMin = full.boundsMax = positions[group.firstCorner];
            for (size_t i = group.firstCorner; i < group.firstCorner + group.cornerCount; ++i) {
                full.boundsMin = glm::min(full.boundsMin, positions[i]);
                full.boundsMax = glm::max(full.boundsMax, positions[i]);
            }
            parts.push_back(full);
        }
        parts.back().levels.push_back(
            {static_cast<int>(group.firstCorner), static_cast<int>(group.cornerCount), error});
    }
    if (parts.empty())
        return nullptr;
    return std::make_unique<MeshLevels>(positions, uvs, normals, std::move(parts));
}

MeshLevels::MeshLevels(const std::vector<glm::vec3>& positions, const std::vector<glm::vec2>& uvs,
                       const std::vector<glm::vec3>& normals, std::vector<Part> parts)
    : data(std::make_unique<ModelData>(positions, uvs, normals)), partList(std::move(parts)) {
    // Parts with 3 and 2 levels fill entries 0 to 2 and 3 to 4.
    for (const Part& part : partList)
        for (const Level& level : part.levels)
            errors.push_back(level.error);
}

// Returns false for a single part at level 0, and also for a single part out of view, when both
// lists stay empty.
bool MeshLevels::chosenRanges(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P, float viewHeight,
                              float renderScale, std::vector<int>& firsts, std::vector<int>& counts) const {
    firsts.clear();
    counts.clear();
    const glm::mat4 modelView = V * M;
    const glm::mat4 mvp = P * modelView;
    const float* partErrors = errors.data();
    bool coarser = false;
    for (const Part& part : partList) {
        const int levelCount = static_cast<int>(part.levels.size());
        const float* levelErrors = partErrors;
        // Advanced before the culling test, so that a skipped part still leaves the pointer at the
        // next part's errors.
        partErrors += levelCount;
        // A part wholly outside the view has no pixel to draw.
        if (isBoxOutsideView(mvp, part.boundsMin, part.boundsMax))
            continue;
        const int chosen = chooseLevel(levelErrors, levelCount, renderScale, modelView, P, viewHeight,
                                       part.boundsMin, part.boundsMax);
        coarser = coarser || chosen > 0;
        const Level& level = part.levels[static_cast<size_t>(chosen)];
        // A range from 0 with 300 corners followed by a level starting at 300 with 120 becomes one
        // range of 420.
        if (!firsts.empty() && firsts.back() + counts.back() == level.first)
            counts.back() += level.count; // joins its neighbour: one range
        else {
            firsts.push_back(level.first);
            counts.push_back(level.count);
        }
    }
    return coarser || partList.size() > 1;
}

// Gives -1 when the part is out of view. The first part's errors open the flat list, so no offset
// is needed.
int MeshLevels::firstPartLevel(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P, float viewHeight,
                               float renderScale) const {
    const Part& part = partList.front();
    const glm::mat4 modelView = V * M;
    if (isBoxOutsideView(P * modelView, part.boundsMin, part.boundsMax))
        return -1;
    return chooseLevel(errors.data(), static_cast<int>(part.levels.size()), renderScale, modelView, P, viewHeight,
                       part.boundsMin, part.boundsMax);
}

std::shared_ptr<MeshLevels> acquireMeshLevels(const std::string& modelPath) {
    // Held by the materials that draw them, as long as any does; a model
    // without levels is looked for again by each new material, which is
    // only at course building.
    static std::map<std::string, std::weak_ptr<MeshLevels>> shared;
    // A new path gets an empty entry here, whose lock yields null and so leads to loading. The
    // weak pointer keeps nothing alive: once the last holder lets go, the next call reads the file
    // again.
    std::weak_ptr<MeshLevels>& entry = shared[modelPath];
    if (std::shared_ptr<MeshLevels> held = entry.lock())
        return held;
    std::shared_ptr<MeshLevels> loaded = MeshLevels::load(levelsPathFor(modelPath));
    entry = loaded;
    return loaded;
}

} // namespace Brisvane
