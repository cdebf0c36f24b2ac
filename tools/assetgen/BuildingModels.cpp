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
    using ModelDimensions::barnHalfLength;
    using ModelDimensions::barnHalfWidth;
    const float w = barnHalfWidth, l = barnHalfLength;
    const float base = 0.45f, eaves = 4.6f, ridge = 7.4f;
    const float doorHalf = 1.6f, doorTop = 3.9f;
    const float overhangSide = 0.5f, overhangEnd = 0.45f;
    Mesh barn;

    // Stone foundation.
    barn.append(box({-w - 0.12f, -0.4f, -l - 0.12f}, {w + 0.12f, base, l + 0.12f}, barnUv(BarnAtlas::foundation)));

    const UvRect planks = barnUv(BarnAtlas::planks);
    // Long walls (x = +-w), in three bays with a window in each end bay.
    const float bays[] = {-l, -l / 3.0f, l / 3.0f, l};
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 3; ++i) {
            const float z0 = bays[i], z1 = bays[i + 1];
            Mesh wall = panel({side * w, base, side > 0 ? z1 : z0}, {0, 0, side > 0 ? z0 - z1 : z1 - z0},
                              {0, eaves - base, 0}, planks);
            barn.append(wall);
            if (i != 1) {
                const float zc = 0.5f * (z0 + z1);
                barn.append(panel({side * (w + 0.03f), 2.1f, zc + side * 0.65f}, {0, 0, -side * 1.3f}, {0, 1.3f, 0},
                                  barnUv(BarnAtlas::window)));
            }
        }
        // Corner and bay trims.
        for (float z : bays)
            barn.append(box({side * w - 0.12f, base, z - 0.12f}, {side * w + 0.12f, eaves, z + 0.12f},
                            barnUv(BarnAtlas::trim)));
    }
    // Gable ends (z = +-l) with the big doors and a loft window.
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * l;
        auto wallPart = [&](float x0, float x1, float y0, float y1) {
            barn.append(panel({side > 0 ? x0 : x1, y0, z}, {side > 0 ? x1 - x0 : x0 - x1, 0, 0}, {0, y1 - y0, 0},
                              planks));
        };
        wallPart(-w, -doorHalf, base, eaves);
        wallPart(doorHalf, w, base, eaves);
        wallPart(-doorHalf, doorHalf, doorTop, eaves);
        // The gable triangle.
        Mesh gable;
        const UvRect g = barnUv(BarnAtlas::gablePlanks);
        gable.addTriangle(vertexAt({-w, eaves, z}, g.map(0, 0)), vertexAt({w, eaves, z}, g.map(1, 0)),
                          vertexAt({0, ridge, z}, g.map(0.5f, 1)));
        gable.faceTowards({0, 0, side});
        computeNormals(gable, 10.0f);
        barn.append(gable);
        barn.append(panel({side > 0 ? -0.6f : 0.6f, 5.15f, z + side * 0.03f}, {side * 1.2f, 0, 0}, {0, 1.1f, 0},
                          barnUv(BarnAtlas::window)));
        // The doors stand a little proud of the wall, in a white frame.
        barn.append(panel({side > 0 ? -doorHalf : doorHalf, base, z + side * 0.06f}, {side * 2 * doorHalf, 0, 0},
                          {0, doorTop - base, 0}, barnUv(BarnAtlas::door)));
        const UvRect trim = barnUv(BarnAtlas::trim);
        const float zIn = std::fmin(z - side * 0.1f, z + side * 0.14f);
        const float zOut = std::fmax(z - side * 0.1f, z + side * 0.14f);
        barn.append(box({-doorHalf - 0.22f, base, zIn}, {-doorHalf, doorTop + 0.2f, zOut}, trim));
        barn.append(box({doorHalf, base, zIn}, {doorHalf + 0.22f, doorTop + 0.2f, zOut}, trim));
        barn.append(box({-doorHalf - 0.22f, doorTop, zIn}, {doorHalf + 0.22f, doorTop + 0.2f, zOut}, trim));
    }
    // The roof: two sloping slabs with an overhang, shingled on top.
    const UvRect roof = barnUv(BarnAtlas::roof);
    const UvRect under = barnUv(BarnAtlas::darkWood);
    const float slope = (ridge - eaves) / w;
    const float edgeX = w + overhangSide, edgeY = eaves - overhangSide * slope;
    const float thickness = 0.18f;
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 3; ++i) {
            const float z0 = -l - overhangEnd + (2 * (l + overhangEnd)) * static_cast<float>(i) / 3.0f;
            const float z1 = -l - overhangEnd + (2 * (l + overhangEnd)) * static_cast<float>(i + 1) / 3.0f;
            Mesh top = panel({side * edgeX, edgeY + thickness, side > 0 ? z1 : z0},
                             {0, 0, side > 0 ? z0 - z1 : z1 - z0}, {-side * edgeX, ridge - edgeY, 0}, roof);
            top.faceTowards({side, 1, 0});
            barn.append(top);
            Mesh bottom = panel({side * edgeX, edgeY, z0}, {0, 0, z1 - z0}, {-side * edgeX, ridge - edgeY, 0}, under);
            bottom.faceTowards({0, -1, 0});
            barn.append(bottom);
        }
        // Fascia along the eaves and the gable edges.
        Mesh fascia = panel({side * edgeX, edgeY, -l - overhangEnd}, {0, 0, 2 * (l + overhangEnd)}, {0, thickness, 0},
                            barnUv(BarnAtlas::trim));
        fascia.faceTowards({side, 0, 0});
        barn.append(fascia);
        for (float end : {-1.0f, 1.0f}) {
            const float ze = end * (l + overhangEnd);
            Mesh edge = panel({side * edgeX, edgeY, ze}, {-side * edgeX, ridge - edgeY, 0}, {0, thickness, 0},
                              barnUv(BarnAtlas::trim));
            edge.faceTowards({0, 0, end});
            barn.append(edge);
        }
    }
    // A ridge cap over the join.
    barn.append(box({-0.2f, ridge + thickness - 0.05f, -l - overhangEnd}, {0.2f, ridge + thickness + 0.12f, l + overhangEnd},
                    barnUv(BarnAtlas::darkWood)));
    return barn;
}

} // namespace assetgen
