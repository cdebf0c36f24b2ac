#pragma once

#include <vector>

#include <glm/vec3.hpp>

class btTriangleMesh;

namespace Brisvane {

// A new Bullet triangle mesh (32-bit indices, four-component vertices) of a
// drawn mesh's unindexed positions, taken three at a time as triangles in
// order, equal corners merged into one vertex; a trailing one or two
// positions are left out. The caller owns it and builds a static collision
// shape over it.
btTriangleMesh* createCollisionMesh(const std::vector<glm::vec3>& positions);

} // namespace Brisvane
