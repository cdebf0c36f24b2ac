#include "CollisionMesh.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <btBulletCollisionCommon.h>

namespace Brisvane {

namespace {
// Exact coordinates as a hash key; -0 and +0 are the same point.
struct PointKey {
    float x, y, z;
    bool operator==(const PointKey& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
};
struct PointKeyHash {
    size_t operator()(const PointKey& key) const {
        const auto bits = [](float value) {
            std::uint32_t result;
            value = value == 0.0f ? 0.0f : value;
            std::memcpy(&result, &value, sizeof result);
            return static_cast<size_t>(result);
        };
        return bits(key.x) * 73856093u ^ bits(key.y) * 19349663u ^ bits(key.z) * 83492791u;
    }
};
} // namespace

btTriangleMesh* createCollisionMesh(const std::vector<glm::vec3>& positions) {
    auto* mesh = new btTriangleMesh(true, true);
    // Bullet's own duplicate removal searches every vertex so far for each new
    // one; a hash map gives the same vertices and indices in linear time.
    std::unordered_map<PointKey, int, PointKeyHash> indices;
    const size_t triangleCorners = positions.size() - positions.size() % 3;
    for (size_t i = 0; i < triangleCorners; i += 3) {
        int corner[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& p = positions[i + static_cast<size_t>(k)];
            const PointKey key{p.x, p.y, p.z};
            const auto found = indices.find(key);
            if (found != indices.end()) {
                corner[k] = found->second;
            } else {
                corner[k] = mesh->findOrAddVertex(btVector3(p.x, p.y, p.z), false);
                indices.emplace(key, corner[k]);
            }
        }
        mesh->addTriangleIndices(corner[0], corner[1], corner[2]);
    }
    return mesh;
}

} // namespace Brisvane
