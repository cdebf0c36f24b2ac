#include "ShapeAhead.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <btBulletCollisionCommon.h>

#include "CollisionMesh.h"
#include "ObjReader.h"

namespace Brisvane {

namespace {

struct Built {
    std::vector<glm::vec3> positions; // what the shape was built from
    MeshShape shape;
    bool ready = false; // built, or given up (then shape is empty)
};

// What the worker shares with the main thread, under `lock`.
struct Building {
    std::mutex lock;
    std::condition_variable shapeBuilt;
    std::vector<std::string> paths;
    std::vector<Built> shapes;
    bool stopping = false;
    bool finished = false; // the worker built its last shape or stopped
    std::thread worker;
};

Building* building = nullptr;

// The mesh and shape of the OBJ file at `path`, or none when it cannot be
// read or has no triangle (the physics then keeps the body's sphere).
MeshShape buildShape(const std::string& path, std::vector<glm::vec3>& positions) {
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    MeshShape built;
    if (parseObjMesh(path, positions, uvs, normals) != ObjRead::Read)
        return built;
    built.mesh.reset(createCollisionMesh(positions));
    if (built.mesh->getNumTriangles() == 0) {
        built.mesh.reset();
        return built;
    }
    built.shape = std::make_unique<btBvhTriangleMeshShape>(built.mesh.get(), true, true);
    return built;
}

void buildShapes(Building& shared) {
    for (std::size_t i = 0;; ++i) {
        std::string path;
        {
            const std::lock_guard<std::mutex> guard(shared.lock);
            if (shared.stopping || i == shared.paths.size()) {
                shared.finished = true;
                shared.shapeBuilt.notify_all();
                return;
            }
            path = shared.paths[i];
        }
        Built built;
        try {
            built.shape = buildShape(path, built.positions);
        } catch (...) {
            // Out of memory, most likely: the bodies build their own, and say
            // so if it fails again.
            built = Built();
        }
        const std::lock_guard<std::mutex> guard(shared.lock);
        shared.shapes[i] = std::move(built);
        shared.shapes[i].ready = true;
        shared.shapeBuilt.notify_all();
    }
}

bool samePositions(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    // Bit for bit: -0 and +0, which the collision mesh would merge, are still
    // stored as they come.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

} // namespace

ShapeAhead::ShapeAhead(const std::vector<std::string>& paths) {
    if (paths.empty() || building)
        return;
    building = new Building;
    building->paths = paths;
    building->shapes.resize(paths.size());
    try {
        building->worker = std::thread(buildShapes, std::ref(*building));
        started = true;
    } catch (const std::system_error&) {
        // No thread to be had: every body builds its own.
        delete building;
        building = nullptr;
    }
}

ShapeAhead::~ShapeAhead() {
    if (!started)
        return;
    {
        const std::lock_guard<std::mutex> guard(building->lock);
        building->stopping = true;
    }
    building->worker.join();
    delete building;
    building = nullptr;
}

bool takeShapeAhead(const std::vector<glm::vec3>& positions, MeshShape& built) {
    if (!building || positions.empty())
        return false;
    std::unique_lock<std::mutex> guard(building->lock);
    for (std::size_t i = 0; i < building->shapes.size(); ++i) {
        Built& shape = building->shapes[i];
        // Which file a shape is of shows only once it is read: wait for each in turn.
        building->shapeBuilt.wait(guard, [&] { return shape.ready || building->finished; });
        if (!shape.ready)
            return false;
        if (shape.shape.shape && samePositions(shape.positions, positions)) {
            built = std::move(shape.shape);
            shape.shape = MeshShape();
            shape.positions.clear();
            return true;
        }
    }
    return false;
}

} // namespace Brisvane
