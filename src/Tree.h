#pragma once

#include <glm/mat4x4.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// A tree on the course, fixed in place, colliding with its own (unscaled)
// triangles.
class Tree : public PhysicsGameObject {
public:
    // kind 1 a whole tree, 2 a stump, 3 a fallen trunk; any other
    // kind is not a tree model and builds a whole tree.
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Tree(int kind, float sx, float sy, float sz, const glm::mat4& placement);
    ~Tree() override;
};

} // namespace Brisvane
