// The start and finish gate and the barn: flat-sided buildings made of
// panels and boxes, with sharp edges. Both collide as their own triangles.

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "ModelBuilders.h"
#include "ModelDimensions.h"
#include "TextureAtlas.h"

namespace assetgen {

namespace {

UvRect barnUv(const PixelRect& r) { return uvOf(r, BarnAtlas::size, BarnAtlas::size); }

// Where the barn's parts meet: the walls stand on the foundation's top at
// `base`, the long walls at x = +-halfWidth rise to the eaves, and the gable
// ends at z = +-halfLength rise to the ridge, with a doorway in the middle.
struct BarnMeasures {
    float halfWidth = ModelDimensions::barnHalfWidth;
    float halfLength = ModelDimensions::barnHalfLength;
    float base = 0.45f;
    float eaves = 4.6f;
    float ridge = 7.4f;
    float doorHalf = 1.6f; // half the doorway's width
    float doorTop = 3.9f;
    float overhangSide = 0.5f; // of the roof beyond the long walls
    float overhangEnd = 0.45f; // of the roof beyond the gable ends
    float roofThickness = 0.18f;
};

// The stone foundation, a little wider than the walls.
Mesh barnFoundation(const BarnMeasures& m) {
    const float w = m.halfWidth, l = m.halfLength;
    return box({-w - 0.12f, -0.4f, -l - 0.12f}, {w + 0.12f, m.base, l + 0.12f}, barnUv(BarnAtlas::foundation));
}

// The long wall at x = side * halfWidth (side -1 or 1): three bays of planks
// with a window in each end bay, and trims at the corners and between bays.
Mesh barnLongWall(const BarnMeasures& m, float side) {
    const float w = m.halfWidth, l = m.halfLength;
    const UvRect planks = barnUv(BarnAtlas::planks);
    const float bays[] = {-l, -l / 3.0f, l / 3.0f, l};
    Mesh wall;
    for (int i = 0; i < 3; ++i) {
        const float z0 = bays[i], z1 = bays[i + 1];
        wall.append(panel({side * w, m.base, side > 0 ? z1 : z0}, {0, 0, side > 0 ? z0 - z1 : z1 - z0},
                          {0, m.eaves - m.base, 0}, planks));
        if (i != 1) {
            const float zc = 0.5f * (z0 + z1);
            wall.append(panel({side * (w + 0.03f), 2.1f, zc + side * 0.65f}, {0, 0, -side * 1.3f}, {0, 1.3f, 0},
                              barnUv(BarnAtlas::window)));
        }
    }
    for (float z : bays)
        wall.append(box({side * w - 0.12f, m.base, z - 0.12f}, {side * w + 0.12f, m.eaves, z + 0.12f},
                        barnUv(BarnAtlas::trim)));
    return wall;
}

// The gable end at z = side * halfLength: planks around the doorway up to the
// eaves, the gable triangle up to the ridge and a loft window in it.
Mesh barnGableWall(const BarnMeasures& m, float side) {
    const float w = m.halfWidth, z = side * m.halfLength;
    const UvRect planks = barnUv(BarnAtlas::planks);
    Mesh wall;
    auto wallPart = [&](float x0, float x1, float y0, float y1) {
        wall.append(panel({side > 0 ? x0 : x1, y0, z}, {side > 0 ? x1 - x0 : x0 - x1, 0, 0}, {0, y1 - y0, 0},
                          planks));
    };
    wallPart(-w, -m.doorHalf, m.base, m.eaves);
    wallPart(m.doorHalf, w, m.base, m.eaves);
    wallPart(-m.doorHalf, m.doorHalf, m.doorTop, m.eaves);
    Mesh gable;
    const UvRect g = barnUv(BarnAtlas::gablePlanks);
    gable.addTriangle(vertexAt({-w, m.eaves, z}, g.map(0, 0)), vertexAt({w, m.eaves, z}, g.map(1, 0)),
                      vertexAt({0, m.ridge, z}, g.map(0.5f, 1)));
    gable.faceTowards({0, 0, side});
    computeNormals(gable, 10.0f);
    wall.append(gable);
    wall.append(panel({side > 0 ? -0.6f : 0.6f, 5.15f, z + side * 0.03f}, {side * 1.2f, 0, 0}, {0, 1.1f, 0},
                      barnUv(BarnAtlas::window)));
    return wall;
}

// The big doors of the gable end at z = side * halfLength, standing a little
// proud of the wall in a white frame.
Mesh barnDoors(const BarnMeasures& m, float side) {
    const float z = side * m.halfLength, doorHalf = m.doorHalf, doorTop = m.doorTop;
    Mesh doors = panel({side > 0 ? -doorHalf : doorHalf, m.base, z + side * 0.06f}, {side * 2 * doorHalf, 0, 0},
                       {0, doorTop - m.base, 0}, barnUv(BarnAtlas::door));
    const UvRect trim = barnUv(BarnAtlas::trim);
    const float zIn = std::fmin(z - side * 0.1f, z + side * 0.14f);
    const float zOut = std::fmax(z - side * 0.1f, z + side * 0.14f);
    doors.append(box({-doorHalf - 0.22f, m.base, zIn}, {-doorHalf, doorTop + 0.2f, zOut}, trim));
    doors.append(box({doorHalf, m.base, zIn}, {doorHalf + 0.22f, doorTop + 0.2f, zOut}, trim));
    doors.append(box({-doorHalf - 0.22f, doorTop, zIn}, {doorHalf + 0.22f, doorTop + 0.2f, zOut}, trim));
    return doors;
}

// Where the lower edges of the roof run, at x = +-x and height y: the slope
// from the ridge down to the eaves, carried on over the overhang.
struct RoofEdge {
    float x, y;
};
RoofEdge roofEdge(const BarnMeasures& m) {
    const float slope = (m.ridge - m.eaves) / m.halfWidth;
    return {m.halfWidth + m.overhangSide, m.eaves - m.overhangSide * slope};
}

// The roof's side over the long wall at x = side * halfWidth: a sloping slab
// in three sections, shingled on top and dark wood beneath.
Mesh barnRoofSlope(const BarnMeasures& m, float side) {
    const UvRect roof = barnUv(BarnAtlas::roof);
    const UvRect under = barnUv(BarnAtlas::darkWood);
    const RoofEdge edge = roofEdge(m);
    const float l = m.halfLength, overhangEnd = m.overhangEnd;
    Mesh slope;
    for (int i = 0; i < 3; ++i) {
        const float z0 = -l - overhangEnd + (2 * (l + overhangEnd)) * static_cast<float>(i) / 3.0f;
        const float z1 = -l - overhangEnd + (2 * (l + overhangEnd)) * static_cast<float>(i + 1) / 3.0f;
        Mesh top = panel({side * edge.x, edge.y + m.roofThickness, side > 0 ? z1 : z0},
                         {0, 0, side > 0 ? z0 - z1 : z1 - z0}, {-side * edge.x, m.ridge - edge.y, 0}, roof);
        top.faceTowards({side, 1, 0});
        slope.append(top);
        Mesh bottom = panel({side * edge.x, edge.y, z0}, {0, 0, z1 - z0}, {-side * edge.x, m.ridge - edge.y, 0},
                            under);
        bottom.faceTowards({0, -1, 0});
        slope.append(bottom);
    }
    return slope;
}

// The fascia boards along that roof side's eaves and up its two gable edges.
Mesh barnRoofTrim(const BarnMeasures& m, float side) {
    const RoofEdge edge = roofEdge(m);
    const float reach = m.halfLength + m.overhangEnd;
    Mesh trim = panel({side * edge.x, edge.y, -reach}, {0, 0, 2 * reach}, {0, m.roofThickness, 0},
                      barnUv(BarnAtlas::trim));
    trim.faceTowards({side, 0, 0});
    for (float end : {-1.0f, 1.0f}) {
        Mesh gableEdge = panel({side * edge.x, edge.y, end * reach}, {-side * edge.x, m.ridge - edge.y, 0},
                               {0, m.roofThickness, 0}, barnUv(BarnAtlas::trim));
        gableEdge.faceTowards({0, 0, end});
        trim.append(gableEdge);
    }
    return trim;
}

// A cap along the ridge, over the join of the two roof sides.
Mesh barnRidgeCap(const BarnMeasures& m) {
    const float reach = m.halfLength + m.overhangEnd, top = m.ridge + m.roofThickness;
    return box({-0.2f, top - 0.05f, -reach}, {0.2f, top + 0.12f, reach}, barnUv(BarnAtlas::darkWood));
}

// The gate's material repeats its texture twice along u; halving u here puts
// each part back on its own rectangle.
UvRect flagUv(const PixelRect& r) {
    UvRect uv = uvOf(r, FlagAtlas::size, FlagAtlas::size);
    uv.u0 *= 0.5f;
    uv.u1 *= 0.5f;
    return uv;
}

} // namespace

Mesh buildFlag() {
    using ModelDimensions::gateHalfSize;
    Mesh gate;
    const float postX = gateHalfSize - 0.25f;

    // The mat: a thin checkered slab as deep as the gate is wide.
    const float matTop = 0.03f;
    const float h = gateHalfSize;
    gate.append(panel({-h, matTop, h}, {2 * h, 0, 0}, {0, 0, -2 * h}, flagUv(FlagAtlas::mat)));
    gate.append(panel({-h, -0.05f, h}, {2 * h, 0, 0}, {0, matTop + 0.05f, 0}, flagUv(FlagAtlas::matEdge)));
    gate.append(panel({h, -0.05f, -h}, {-2 * h, 0, 0}, {0, matTop + 0.05f, 0}, flagUv(FlagAtlas::matEdge)));
    gate.append(panel({h, -0.05f, h}, {0, 0, -2 * h}, {0, matTop + 0.05f, 0}, flagUv(FlagAtlas::matEdge)));
    gate.append(panel({-h, -0.05f, -h}, {0, 0, 2 * h}, {0, matTop + 0.05f, 0}, flagUv(FlagAtlas::matEdge)));

    const float bannerBottom = 3.7f, bannerTop = 4.9f, postTop = 5.3f;
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 foot(side * postX, 0.0f, 0.0f);
        Mesh footing = box(foot + glm::vec3(-0.25f, 0.0f, -0.3f), foot + glm::vec3(0.25f, 0.4f, 0.3f),
                           flagUv(FlagAtlas::footing));
        gate.append(footing);
        Mesh post = lathe({{0.15f, -0.1f}, {0.14f, postTop}}, 10, flagUv(FlagAtlas::pole));
        post.transform(glm::translate(glm::mat4(1.0f), foot));
        computeNormals(post, 40.0f);
        gate.append(post);
        gate.append(ellipsoid(foot + glm::vec3(0.0f, postTop + 0.12f, 0.0f), glm::vec3(0.2f), 2,
                              flagUv(FlagAtlas::footing)));
        // A pennant on each post, fluttering inwards so the gate's footprint
        // stays square.
        Mesh pennant;
        const UvRect p = flagUv(FlagAtlas::pennant);
        const glm::vec3 top = foot + glm::vec3(0.0f, postTop - 0.1f, 0.0f);
        pennant.addTriangle(vertexAt(top, p.map(0, 1)), vertexAt(top + glm::vec3(0.0f, -0.7f, 0.0f), p.map(0, 0)),
                            vertexAt(top + glm::vec3(-side * 1.1f, -0.3f, 0.12f), p.map(1, 0.5f)));
        pennant.faceTowards({0, 0, 1});
        computeNormals(pennant, 10.0f);
        pennant.makeDoubleSided();
        gate.append(pennant);
    }
    // The banner between the posts, printed on both faces.
    const float bx = postX - 0.15f, bz = 0.05f;
    gate.append(panel({-bx, bannerBottom, bz}, {2 * bx, 0, 0}, {0, bannerTop - bannerBottom, 0}, flagUv(FlagAtlas::banner)));
    gate.append(panel({bx, bannerBottom, -bz}, {-2 * bx, 0, 0}, {0, bannerTop - bannerBottom, 0}, flagUv(FlagAtlas::banner)));
    gate.append(panel({-bx, bannerTop, bz}, {2 * bx, 0, 0}, {0, 0, -2 * bz}, flagUv(FlagAtlas::pole)));
    gate.append(panel({-bx, bannerBottom, -bz}, {2 * bx, 0, 0}, {0, 0, 2 * bz}, flagUv(FlagAtlas::pole)));
    return gate;
}

Mesh buildBarn() {
    const BarnMeasures m;
    Mesh barn = barnFoundation(m);
    for (float side : {-1.0f, 1.0f})
        barn.append(barnLongWall(m, side));
    for (float side : {-1.0f, 1.0f}) {
        barn.append(barnGableWall(m, side));
        barn.append(barnDoors(m, side));
    }
    for (float side : {-1.0f, 1.0f}) {
        barn.append(barnRoofSlope(m, side));
        barn.append(barnRoofTrim(m, side));
    }
    barn.append(barnRidgeCap(m));
    return barn;
}

} // namespace assetgen
