// Trees: a whole tree with layered foliage, a stump and a fallen trunk. All
// stand on the origin (the foot of the trunk, or the underside of the fallen
// trunk), so the course's positions put them on the ground. Textured from the
// shared stuff_texture atlas.

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "ModelBuilders.h"
#include "ModelDimensions.h"
#include "Procedural.h"
#include "TextureAtlas.h"

namespace assetgen {

namespace {

UvRect stuffUv(const PixelRect& r) { return uvOf(r, StuffAtlas::size, StuffAtlas::size); }

// Angle for a coordinate running once around (s = 1 is exactly s = 0 again).
float around(float s) { return s >= 1.0f ? 0.0f : 2.0f * pi * s; }

// The shape of a woody stem: its radius at the foot and how it tapers, how
// much it flares and how far its root lobes reach.
struct Stem {
    float baseRadius, taper;
    int roots;
    float flare, rootReach;
    uint32_t seed;
};

// The radius of a stem at height h and angle a: tapering, flaring into root
// lobes at the foot, with bark bumps.
float stemRadius(const Stem& stem, float h, float a) {
    const float flare = stem.flare * (1.0f - smoothstep(0.0f, 0.7f, h));
    const float lobe = std::fmax(0.0f, std::cos(static_cast<float>(stem.roots) * a + 0.7f));
    const float rootBulge = stem.rootReach * lobe * lobe * (1.0f - smoothstep(-0.2f, 0.9f, h));
    const uint32_t seed = stem.seed;
    const float baseRadius = stem.baseRadius, taper = stem.taper;
    const float bumps = 0.06f * (valueNoise(std::cos(a) * 2.0f, h * 1.5f, std::sin(a) * 2.0f, seed) - 0.5f);
    return (baseRadius - taper * h + flare) * (1.0f + rootBulge + bumps);
}

// A clump of leaves: a lumpy ball, light leaves on top and round the sides,
// the darker ones underneath.
Mesh leafClump(const glm::vec3& centre, float radius, uint32_t seed) {
    const UvRect light = stuffUv(StuffAtlas::leaves), dark = stuffUv(StuffAtlas::darkLeaves);
    const UvRect faces[6] = {light, light, light, dark, light, light};
    Mesh clump = blob(2,
                      [&](const glm::vec3& d) {
                          const float lumps = 0.8f + 0.4f * valueNoise(d.x * 1.8f + 7.0f, d.y * 1.8f, d.z * 1.8f, seed);
                          // A little flatter underneath, as foliage hangs.
                          const glm::vec3 squash(1.0f, d.y < 0.0f ? 0.7f : 0.95f, 1.0f);
                          return centre + d * squash * radius * lumps;
                      },
                      faces);
    computeNormals(clump, 85.0f);
    return clump;
}

// The part of the bark rectangle for a stem `height` units tall, so the bark
// keeps the proportions it has on a whole tree's trunk (5 units for the rectangle).
UvRect barkFor(float height) {
    UvRect uv = stuffUv(StuffAtlas::bark);
    uv.t1 = uv.t0 + (uv.t1 - uv.t0) * std::min(height / 5.0f, 1.0f);
    return uv;
}

// A woody branch from `from` to `to`, slightly bent upwards.
Mesh branch(const glm::vec3& from, const glm::vec3& to, float startRadius, float endRadius) {
    const glm::vec3 middle = (from + to) * 0.5f + glm::vec3(0.0f, 0.25f, 0.0f);
    Mesh mesh = tube({from, middle, to}, {startRadius, (startRadius + endRadius) * 0.5f, endRadius}, 5,
                     stuffUv(StuffAtlas::bark));
    computeNormals(mesh, 70.0f);
    return mesh;
}

// A cut face: a disc of growth rings on top of a stem, following its rim.
Mesh cutFace(const std::vector<glm::vec3>& rim, const glm::vec3& centre, float radius) {
    Mesh mesh;
    const UvRect uv = stuffUv(StuffAtlas::rings);
    auto corner = [&](const glm::vec3& p) {
        MeshVertex v;
        v.position = p;
        v.uv = uv.map(0.5f + 0.5f * (p.x - centre.x) / radius, 0.5f + 0.5f * (p.z - centre.z) / radius);
        return v;
    };
    for (size_t i = 0; i + 1 < rim.size(); ++i)
        mesh.addTriangle(corner(centre), corner(rim[i]), corner(rim[i + 1]));
    mesh.faceTowards({0.0f, 1.0f, 0.0f});
    return mesh;
}

} // namespace

Mesh buildTree() {
    Mesh tree;
    const Stem trunkStem{0.42f, 0.04f, 5, 0.2f, 0.3f, 11u};
    // The trunk rises from just below the ground into the crown.
    const float trunkTop = 4.9f;
    Mesh trunk = gridSurface(8, 5,
                             [&](float s, float t) {
                                 const float a = around(s);
                                 const float h = -0.2f + t * (trunkTop + 0.2f);
                                 const float r = stemRadius(trunkStem, h, a);
                                 const float lean = 0.12f * std::sin(h * 0.7f);
                                 return glm::vec3(r * std::cos(a) + lean, h, -r * std::sin(a));
                             },
                             stuffUv(StuffAtlas::bark));
    computeNormals(trunk, 70.0f);
    tree.append(trunk);

    // Three layers of leaf clumps: four round the trunk, two above them and
    // one on top, the lower ones carried by branches.
    struct Clump {
        glm::vec3 centre;
        float radius;
    };
    const Clump clumps[] = {{{1.6f, 3.7f, 0.3f}, 1.55f},  {{-0.3f, 3.9f, 1.6f}, 1.45f}, {{-1.5f, 3.6f, -0.2f}, 1.5f},
                            {{0.2f, 3.8f, -1.6f}, 1.45f}, {{0.7f, 5.1f, 0.6f}, 1.45f},  {{-0.6f, 5.2f, -0.5f}, 1.4f},
                            {{0.1f, 6.3f, 0.1f}, 1.2f}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 start(0.05f * static_cast<float>(i), 2.6f + 0.25f * static_cast<float>(i), 0.0f);
        tree.append(branch(start, clumps[i].centre * glm::vec3(0.7f, 1.0f, 0.7f), 0.14f, 0.07f));
    }
    uint32_t seed = 21u;
    for (const Clump& clump : clumps)
        tree.append(leafClump(clump.centre, clump.radius, seed++));
    return tree;
}

Mesh buildTreeStump() {
    Mesh stump;
    const Stem stumpStem{0.52f, 0.02f, 4, 0.12f, 0.25f, 7u};
    const int columns = 12;
    auto topHeight = [](float a) { return 0.85f + 0.12f * valueNoise(std::cos(a) * 2.0f, 0.0f, std::sin(a) * 2.0f, 5u); };
    Mesh side = gridSurface(columns, 4,
                            [&](float s, float t) {
                                const float a = around(s);
                                const float h = -0.2f + t * (topHeight(a) + 0.2f);
                                const float r = stemRadius(stumpStem, h, a);
                                return glm::vec3(r * std::cos(a), h, -r * std::sin(a));
                            },
                            barkFor(1.2f));
    computeNormals(side, 70.0f);
    stump.append(side);

    std::vector<glm::vec3> rim;
    for (int i = 0; i <= columns; ++i) {
        const float a = around(static_cast<float>(i) / columns);
        const float h = topHeight(a);
        const float r = stemRadius(stumpStem, h, a);
        rim.emplace_back(r * std::cos(a), h, -r * std::sin(a));
    }
    Mesh top = cutFace(rim, {0.0f, 0.82f, 0.0f}, 0.56f);
    computeNormals(top, 30.0f);
    stump.append(top);
    return stump;
}

Mesh buildTreeTrunk() {
    using ModelDimensions::trunkHalfLength;
    using ModelDimensions::trunkRadius;
    Mesh log;
    // The log lies along x; its underside sinks a little into the ground.
    const float axisHeight = trunkRadius - 0.05f;
    const int columns = 10;
    auto radiusAt = [&](float x, float a) {
        const float along = (x + trunkHalfLength) / (2.0f * trunkHalfLength);
        const float bumps = 0.06f * (valueNoise(x * 0.8f, std::cos(a) * 2.0f, std::sin(a) * 2.0f, 3u) - 0.5f);
        return trunkRadius * (1.0f - 0.16f * along) * (1.0f + bumps);
    };
    // The broken end is ragged: splinters stick out by different lengths.
    auto endX = [&](float a) {
        return trunkHalfLength + 0.35f * valueNoise(std::cos(a) * 3.0f, 4.0f, std::sin(a) * 3.0f, 9u);
    };
    auto surface = [&](float s, float t) {
        const float a = around(s);
        const float x = -trunkHalfLength + t * (endX(a) + trunkHalfLength);
        const float r = radiusAt(x, a);
        return glm::vec3(x, axisHeight + r * std::sin(a), r * std::cos(a));
    };
    Mesh bark = gridSurface(columns, 8, surface, stuffUv(StuffAtlas::mossyBark));
    // gridSurface's front side follows s x t; here that points inwards.
    bark.flip();
    computeNormals(bark, 70.0f);
    log.append(bark);

    // The sawn end shows its rings, the broken end splintered wood.
    std::vector<glm::vec3> sawnRim, brokenRim;
    for (int i = 0; i <= columns; ++i) {
        const float s = static_cast<float>(i) / columns;
        sawnRim.push_back(surface(s, 0.0f));
        brokenRim.push_back(surface(s, 1.0f));
    }
    Mesh sawn;
    const UvRect rings = stuffUv(StuffAtlas::rings);
    const UvRect broken = stuffUv(StuffAtlas::brokenWood);
    auto endCap = [&](const std::vector<glm::vec3>& rim, const glm::vec3& centre, const UvRect& uv) {
        Mesh cap;
        auto corner = [&](const glm::vec3& p) {
            MeshVertex v;
            v.position = p;
            v.uv = uv.map(0.5f + 0.5f * p.z / trunkRadius, 0.5f + 0.5f * (p.y - axisHeight) / trunkRadius);
            return v;
        };
        for (size_t i = 0; i + 1 < rim.size(); ++i)
            cap.addTriangle(corner(centre), corner(rim[i]), corner(rim[i + 1]));
        return cap;
    };
    Mesh left = endCap(sawnRim, {-trunkHalfLength, axisHeight, 0.0f}, rings);
    Mesh right = endCap(brokenRim, {trunkHalfLength + 0.1f, axisHeight, 0.0f}, broken);
    left.faceTowards({-1.0f, 0.0f, 0.0f});
    right.faceTowards({1.0f, 0.0f, 0.0f});
    computeNormals(left, 30.0f);
    computeNormals(right, 60.0f);
    log.append(left);
    log.append(right);

    // Two broken-off branch stubs.
    const glm::vec3 stubs[][2] = {{{-1.2f, axisHeight + 0.3f, 0.2f}, {-1.5f, axisHeight + 1.0f, 0.45f}},
                                  {{1.6f, axisHeight + 0.1f, -0.35f}, {2.0f, axisHeight + 0.4f, -0.95f}}};
    for (const auto& stub : stubs) {
        Mesh piece = tube({stub[0], stub[1]}, {0.14f, 0.1f}, 6, stuffUv(StuffAtlas::bark));
        computeNormals(piece, 70.0f);
        log.append(piece);
        Mesh tip = disc(0.1f, 0.0f, 6, true, stuffUv(StuffAtlas::rings));
        const glm::vec3 direction = glm::normalize(stub[1] - stub[0]);
        const glm::vec3 axis = glm::cross(glm::vec3(0, 1, 0), direction);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), stub[1]);
        if (glm::length(axis) > 1e-4f)
            m = glm::rotate(m, std::acos(glm::dot(glm::vec3(0, 1, 0), direction)), glm::normalize(axis));
        tip.transform(m);
        computeNormals(tip, 30.0f);
        log.append(tip);
    }
    return log;
}

} // namespace assetgen
