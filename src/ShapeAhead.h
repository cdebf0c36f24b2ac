#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

class btBvhTriangleMeshShape;
class btTriangleMesh;

namespace Brisvane {

// Building static triangle-mesh collision shapes beside the window's opening.
// A worker thread reads each OBJ mesh it is given and builds, from its
// positions, the collision mesh (createCollisionMesh) and the BVH shape over
// it (quantized AABB compression on, BVH built) that the physics would build
// on the main thread. Neither needs the GL context. A body takes a shape only
// when it was built from exactly the positions (bit for bit) of the body's
// drawn mesh: the same triangles in the same order give the same BVH, so the
// simulation is the same as with a shape built on the spot.
class ShapeAhead {
public:
    // Starts building the shapes of the OBJ files `paths`, in that order.
    // Builds nothing while another one is building.
    explicit ShapeAhead(const std::vector<std::string>& paths);
    // Stops the worker after the shape it is building; what nobody took is dropped.
    ~ShapeAhead();
    ShapeAhead(const ShapeAhead&) = delete;
    ShapeAhead& operator=(const ShapeAhead&) = delete;

private:
    // Whether this one started the worker (only one builds at a time).
    bool started = false;
};

// A collision mesh and the BVH shape built over it.
struct MeshShape {
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// When a shape is being built ahead from exactly `positions`: waits for it,
// moves it into `built` and returns true. False otherwise (nothing built
// ahead, no shape of these positions, already taken, or its file could not be
// read): the caller builds its own.
bool takeShapeAhead(const std::vector<glm::vec3>& positions, MeshShape& built);

} // namespace Brisvane
