// Course props: barrels, stones, straw bales and scarecrows. Barrels and stones
// collide as a sphere of radius sqrt(3) around their origin, so their models
// are built around that sphere and reach down to its bottom; a straw bale
// collides as its own bounding box around the origin; a scarecrow stands on the
// foot of its post.

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "ModelBuilders.h"
#include "ModelDimensions.h"
#include "Procedural.h"
#include "TextureAtlas.h"

namespace assetgen {

namespace {

UvRect stuffUv(const PixelRect& r) { return uvOf(r, StuffAtlas::size, StuffAtlas::size); }
UvRect strawUv(const PixelRect& r) { return uvOf(r, StrawAtlas::size, StrawAtlas::size); }
UvRect scarecrowUv(const PixelRect& r) { return uvOf(r, ScarecrowAtlas::size, ScarecrowAtlas::size); }

// A closed rock around the origin: a lumpy ball squashed by `scale`, lowered
// by `drop` and cut flat at `floorHeight` (the part under the ground).
Mesh rock(const glm::vec3& scale, float roughness, float frequency, float drop, float floorHeight, uint32_t seed,
          float smoothAngle) {
    Mesh mesh = blob(4,
                     [&](const glm::vec3& d) {
                         const float lumps = fractalNoise(d.x * frequency + 3.1f, d.y * frequency, d.z * frequency,
                                                          3, 0.5f, seed);
                         glm::vec3 p = d * scale * (1.0f + roughness * (lumps - 0.5f) * 2.0f);
                         p.y -= drop;
                         p.y = std::fmax(p.y, floorHeight);
                         return p;
                     },
                     UvRect{});
    mesh.orientOutwards();
    computeNormals(mesh, smoothAngle);
    // Project the repeating stone texture along each face's main axis, about
    // one repeat per 2.5 units, so no face stretches it.
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        const glm::vec3 n = glm::cross(mesh.vertices[i + 1].position - mesh.vertices[i].position,
                                       mesh.vertices[i + 2].position - mesh.vertices[i].position);
        const glm::vec3 a = glm::abs(n);
        for (size_t k = i; k < i + 3; ++k) {
            const glm::vec3& p = mesh.vertices[k].position;
            glm::vec2 uv;
            if (a.y >= a.x && a.y >= a.z)
                uv = {p.x, p.z};
            else if (a.x >= a.z)
                uv = {p.z, p.y};
            else
                uv = {p.x, p.y};
            mesh.vertices[k].uv = uv * 0.4f + glm::vec2(static_cast<float>(seed % 7) * 0.13f);
        }
    }
    return mesh;
}

} // namespace

Mesh buildBarrel() {
    using ModelDimensions::sphereRadius;
    // Bottom just below the collision sphere's lowest point, so the barrel
    // stands in the ground rather than on top of it.
    const float bottom = -sphereRadius - 0.05f;
    const float height = ModelDimensions::barrelHeight;
    const float top = bottom + height;
    const float endRadius = 1.2f, bulge = 0.22f, lidDepth = 0.1f, chime = 0.07f;
    std::vector<glm::vec2> profile;
    const int rows = 8;
    for (int i = 0; i <= rows; ++i) {
        const float f = static_cast<float>(i) / rows;
        const float m = 2.0f * f - 1.0f;
        profile.emplace_back(endRadius + bulge * (1.0f - m * m), bottom + f * height);
    }
    Mesh barrel = lathe(profile, 14, stuffUv(StuffAtlas::staves));
    computeNormals(barrel, 50.0f);

    // Over the rim and down the inside to the recessed lid.
    Mesh chimeRing = lathe({{endRadius, top}, {endRadius - chime, top}, {endRadius - chime, top - lidDepth}}, 14,
                           stuffUv(StuffAtlas::staves));
    // Its profile runs inwards and then down, so it faces up and then inwards.
    for (MeshVertex& v : chimeRing.vertices)
        v.uv.y = stuffUv(StuffAtlas::staves).t1 - 0.002f;
    computeNormals(chimeRing, 50.0f);
    barrel.append(chimeRing);

    Mesh lid = disc(endRadius - chime, top - lidDepth, 14, true, stuffUv(StuffAtlas::lid));
    computeNormals(lid, 10.0f);
    barrel.append(lid);
    Mesh base = disc(endRadius, bottom, 14, false, stuffUv(StuffAtlas::lid));
    computeNormals(base, 10.0f);
    barrel.append(base);
    return barrel;
}

Mesh buildStone(int kind) {
    // All three are boulders sunk into the ground: their flat underside lies
    // below the collision sphere's bottom and their sides stay close to it.
    const float floorHeight = -ModelDimensions::sphereRadius - 0.15f;
    switch (kind) {
    case 1: // a rounded boulder
        return rock({1.5f, 1.05f, 1.45f}, 0.12f, 1.4f, 0.75f, floorHeight, 101u, 70.0f);
    case 2: // a flat, split slab
        return rock({1.75f, 0.85f, 1.35f}, 0.2f, 2.1f, 0.95f, floorHeight, 202u, 38.0f);
    default: // a tall craggy rock
        return rock({1.35f, 1.55f, 1.3f}, 0.24f, 2.6f, 0.3f, floorHeight, 303u, 42.0f);
    }
}

Mesh buildStrawBale() {
    using namespace ModelDimensions;
    const glm::vec3 e(baleHalfLength, baleHalfHeight, baleHalfDepth);
    const float b = 0.1f; // rounded-off edge
    Mesh bale;
    const UvRect side = strawUv(StrawAtlas::side);
    const UvRect end = strawUv(StrawAtlas::end);
    // The four long faces, u along the bale so the twines painted across the
    // side texture run round it.
    auto longFace = [&](const glm::vec3& normal, const glm::vec3& across) {
        const glm::vec3 centre = normal * glm::dot(glm::abs(normal), e);
        const float halfAcross = glm::dot(glm::abs(across), e) - b;
        const glm::vec3 x(e.x, 0, 0);
        const glm::vec3 a = across * halfAcross;
        bale.append(panel(centre - x - a, 2.0f * x, 2.0f * a, side));
    };
    longFace({0, 1, 0}, {0, 0, -1});
    longFace({0, -1, 0}, {0, 0, 1});
    longFace({0, 0, 1}, {0, 1, 0});
    longFace({0, 0, -1}, {0, -1, 0});
    // The bevels between them.
    auto bevel = [&](const glm::vec3& n1, const glm::vec3& n2) {
        const glm::vec3 p1 = n1 * glm::dot(glm::abs(n1), e) + n2 * (glm::dot(glm::abs(n2), e) - b);
        const glm::vec3 p2 = n2 * glm::dot(glm::abs(n2), e) + n1 * (glm::dot(glm::abs(n1), e) - b);
        const glm::vec3 x(e.x, 0, 0);
        Mesh strip = panel(p1 - x, 2.0f * x, p2 - p1, side);
        strip.faceTowards(n1 + n2);
        bale.append(strip);
    };
    bevel({0, 1, 0}, {0, 0, 1});
    bevel({0, 0, 1}, {0, -1, 0});
    bevel({0, -1, 0}, {0, 0, -1});
    bevel({0, 0, -1}, {0, 1, 0});
    // The cut ends: an octagon of the cross-section at each end.
    const std::vector<glm::vec2> outline = {{e.z - b, e.y},  {e.z, e.y - b},   {e.z, -e.y + b},  {e.z - b, -e.y},
                                            {-e.z + b, -e.y}, {-e.z, -e.y + b}, {-e.z, e.y - b}, {-e.z + b, e.y}};
    for (float sign : {-1.0f, 1.0f}) {
        Mesh cap;
        const glm::vec3 centre(sign * e.x, 0.0f, 0.0f);
        for (size_t i = 0; i < outline.size(); ++i) {
            const glm::vec2& p = outline[i];
            const glm::vec2& q = outline[(i + 1) % outline.size()];
            cap.addTriangle(vertexAt(centre, end.map(0.5f, 0.5f)),
                            vertexAt({sign * e.x, p.y, p.x}, end.map(0.5f + 0.5f * p.x / e.z, 0.5f + 0.5f * p.y / e.y)),
                            vertexAt({sign * e.x, q.y, q.x}, end.map(0.5f + 0.5f * q.x / e.z, 0.5f + 0.5f * q.y / e.y)));
        }
        cap.faceTowards({sign, 0.0f, 0.0f});
        computeNormals(cap, 10.0f);
        bale.append(cap);
    }
    // Soften the long edges: the bevels share their normals with the faces.
    computeNormals(bale, 50.0f);
    return bale;
}

Mesh buildScarecrowBody() {
    Mesh body;
    // A rough-hewn post from below the ground to just under the hat.
    Mesh post = lathe({{0.09f, -0.25f}, {0.085f, 1.5f}, {0.075f, 2.55f}}, 6, scarecrowUv(ScarecrowAtlas::post));
    computeNormals(post, 40.0f);
    body.append(post);

    // The stuffed shirt, a little wider at the shoulders.
    Mesh shirt = blob(3,
                      [](const glm::vec3& d) {
                          const float shoulders = 1.0f + 0.25f * std::fmax(d.y, 0.0f);
                          return glm::vec3(d.x * 0.42f * shoulders, d.y * 0.5f, d.z * 0.24f) + glm::vec3(0, 1.95f, 0);
                      },
                      scarecrowUv(ScarecrowAtlas::shirt));
    computeNormals(shirt, 70.0f);
    body.append(shirt);

    // Trouser legs hanging from the shirt, with straw poking out of the cuffs.
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 hip(side * 0.17f, 1.55f, 0.0f), knee(side * 0.2f, 1.15f, 0.06f), ankle(side * 0.22f, 0.82f, 0.04f);
        Mesh leg = tube({hip, knee, ankle}, {0.15f, 0.13f, 0.12f}, 7, scarecrowUv(ScarecrowAtlas::trousers));
        computeNormals(leg, 70.0f);
        body.append(leg);
        Mesh tuft = lathe({{0.11f, 0.0f}, {0.07f, -0.12f}, {0.0f, -0.22f}}, 6, scarecrowUv(ScarecrowAtlas::straw));
        tuft.transform(glm::translate(glm::mat4(1.0f), ankle));
        computeNormals(tuft, 60.0f);
        body.append(tuft);
    }

    // The sack head, its painted face towards +z.
    std::vector<glm::vec2> headProfile;
    for (int i = 0; i <= 6; ++i) {
        const float a = -0.5f * pi + pi * static_cast<float>(i) / 6.0f;
        headProfile.emplace_back(0.27f * std::cos(a) + 0.001f, 2.78f + 0.3f * std::sin(a));
    }
    Mesh head = lathe(headProfile, 12, scarecrowUv(ScarecrowAtlas::sackFace));
    computeNormals(head, 70.0f);
    body.append(head);
    Mesh neckTuft = lathe({{0.2f, 2.42f}, {0.12f, 2.56f}}, 8, scarecrowUv(ScarecrowAtlas::straw));
    neckTuft.makeDoubleSided();
    body.append(neckTuft);

    // A straw hat: a wide brim and a crown.
    Mesh brim = lathe({{0.23f, 3.0f}, {0.42f, 2.99f}, {0.58f, 2.93f}}, 14, scarecrowUv(ScarecrowAtlas::hat));
    brim.makeDoubleSided();
    computeNormals(brim, 40.0f);
    body.append(brim);
    Mesh crown = lathe({{0.25f, 2.96f}, {0.24f, 3.2f}, {0.21f, 3.28f}}, 12, scarecrowUv(ScarecrowAtlas::hat));
    computeNormals(crown, 50.0f);
    body.append(crown);
    Mesh crownTop = disc(0.21f, 3.28f, 12, true, scarecrowUv(ScarecrowAtlas::hat));
    computeNormals(crownTop, 10.0f);
    body.append(crownTop);
    return body;
}

Mesh buildScarecrowArms() {
    // A crooked branch lashed across the post at shoulder height, with twigs
    // for fingers. The arms are placed 1.762 above the scarecrow's foot.
    const UvRect wood{0.0f, 0.0f, 1.0f, 1.0f};
    Mesh arms;
    const float y = 0.45f;
    Mesh bar = tube({{-1.45f, y + 0.08f, 0.02f}, {-0.7f, y - 0.02f, 0.0f}, {0.0f, y, 0.18f}, {0.75f, y + 0.03f, 0.0f},
                     {1.45f, y + 0.1f, -0.03f}},
                    {0.05f, 0.07f, 0.08f, 0.07f, 0.05f}, 6, UvRect{0.0f, 0.0f, 1.0f, 4.0f});
    computeNormals(bar, 70.0f);
    arms.append(bar);
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 hand(side * 1.45f, y + 0.1f, 0.0f);
        const glm::vec3 twigs[] = {{side * 0.3f, 0.2f, 0.1f}, {side * 0.35f, -0.05f, -0.12f}, {side * 0.25f, -0.22f, 0.08f}};
        for (const glm::vec3& twig : twigs) {
            Mesh t = tube({hand - glm::vec3(side * 0.1f, 0, 0), hand + twig}, {0.03f, 0.012f}, 4, wood);
            computeNormals(t, 70.0f);
            arms.append(t);
        }
    }
    // The lashing where the bar crosses the post.
    Mesh lashing = lathe({{0.17f, y - 0.1f}, {0.2f, y}, {0.17f, y + 0.1f}}, 8, UvRect{0.0f, 0.0f, 2.0f, 0.5f});
    lashing.transform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0.08f)));
    computeNormals(lashing, 60.0f);
    arms.append(lashing);
    return arms;
}

} // namespace assetgen
