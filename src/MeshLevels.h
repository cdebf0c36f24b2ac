#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "ModelData.h"

namespace Brisvane {

// A model's levels of detail as the asset generator writes them beside it
// (MeshLevelFile.h): one mesh holding, one after the other, every level of
// every part (the whole model, or each chunk of the ground), so that a view
// draws the levels it picks in one draw from one set of buffers.
class MeshLevels {
public:
    // One level of a part: its vertex range in the mesh and its error.
    struct Level {
        int first = 0;
        int count = 0;
        float error = 0.0f;
    };
    // One part: the bounds of its full level and its levels, finest first.
    struct Part {
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
        std::vector<Level> levels;
    };

    // Reads the levels file at `path`; null when it is missing, unreadable or
    // names no level. Silent: a model without levels is drawn in full.
    static std::unique_ptr<MeshLevels> load(const std::string& path);

    MeshLevels(const std::vector<glm::vec3>& positions, const std::vector<glm::vec2>& uvs,
               const std::vector<glm::vec3>& normals, std::vector<Part> parts);
    MeshLevels(const MeshLevels&) = delete;
    MeshLevels& operator=(const MeshLevels&) = delete;

    // The vertex ranges (first, count) to draw in a view of `viewHeight` pixels
    // at `renderScale` (see chooseLevel): for each part not wholly outside the
    // view, the level its bounds call for, neighbouring ranges joined. Written
    // into `firsts` and `counts`, whose storage is reused: at most one range a
    // part. False when the model is better drawn whole instead: a one-part
    // model at its full level, which the model's own runs cull more finely.
    bool chosenRanges(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P, float viewHeight,
                      float renderScale, std::vector<int>& firsts, std::vector<int>& counts) const;

    // The level to draw of the first part (a one-part model's whole) in a
    // view as chosenRanges would choose it; -1 when the part lies wholly
    // outside the view.
    int firstPartLevel(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P, float viewHeight,
                       float renderScale) const;

    // The levels' buffers (binding them changes no level).
    ModelData& mesh() const { return *data; }
    const std::vector<Part>& parts() const { return partList; }

private:
    std::unique_ptr<ModelData> data;
    std::vector<Part> partList;
    // The parts' level errors, each part's in a row, for chooseLevel.
    std::vector<float> errors;
};

// The levels of the model at `modelPath` (read from levelsPathFor(modelPath)),
// shared while any holder keeps them; null when the model has none.
std::shared_ptr<MeshLevels> acquireMeshLevels(const std::string& modelPath);

} // namespace Brisvane
