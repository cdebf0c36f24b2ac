#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Brisvane {

// A mesh's triangles cut into runs of consecutive triangles, each with its
// bounding box, so that a view can skip the runs it cannot see. Consecutive
// triangles of a grid (the ground) or of one part of a model lie close
// together, so a run's box is small and often wholly outside a view. Skipping
// such a run changes no pixel: none of its triangles reaches the view.
class MeshRuns {
public:
    // Cuts the triangle list `positions` (three vertices a triangle; a
    // trailing incomplete triangle is ignored) into runs of `trianglesPerRun`.
    explicit MeshRuns(const std::vector<glm::vec3>& positions, int trianglesPerRun = 64);

    // The vertex ranges (first vertex and count) of the runs whose boxes are
    // not wholly outside one plane of the view volume of `mvp` (model space to
    // clip space), neighbouring ranges joined. Written into `firsts` and
    // `counts`, whose storage is reused from draw to draw.
    void visibleRanges(const glm::mat4& mvp, std::vector<int>& firsts, std::vector<int>& counts) const;

    // The number of runs.
    size_t size() const { return boundsMin.size(); }

private:
    int verticesPerRun;
    int vertexCount; // of the whole triangles
    std::vector<glm::vec3> boundsMin, boundsMax;
};

} // namespace Brisvane
