#include "Tree.h"

#include "FixedBody.h"

namespace Brisvane {

namespace {

const char* treeModel(int kind) {
    switch (kind) {
    case 2: return "resources/models/tree_stump.obj";
    case 3: return "resources/models/tree_trunk.obj";
    default: return "resources/models/tree.obj"; // kind 1, and any kind there is no model for
    }
}

} // namespace

Tree::Tree(int kind, float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    buildFixedBody(*this, treeModel(kind), "resources/texures/stuff_texture.bmp", placement, FixedShape::modelMesh);
}

Tree::~Tree() = default;

} // namespace Brisvane
