// The sheep's body and legs and the bonus duck. The sheep is drawn at scale
// 0.5: its woolly volume fills a ball of about woolBallRadius model units
// around the origin, so the opaque body stays inside it and only the head, ears
// and lower legs come out; the legs hang from their hips down to the hoof sole
// 1.4 units below, where the ground is when the sheep rests on its 0.7 sphere.

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "ModelBuilders.h"
#include "ModelDimensions.h"
#include "Procedural.h"
#include "TextureAtlas.h"

namespace assetgen {

namespace {

UvRect sheepUv(const PixelRect& r) { return uvOf(r, SheepAtlas::size, SheepAtlas::size); }
UvRect duckUv(const PixelRect& r) { return uvOf(r, DuckAtlas::size, DuckAtlas::size); }

// A thin curved leaf (an ear), lying along +z from the origin, cupped towards
// +y; its front (+y side) uses `front`, its back `back`.
Mesh leaf(float length, float width, float cup, const UvRect& front, const UvRect& back) {
    auto shape = [=](float s, float t) {
        const float half = width * std::sin(pi * std::fmin(t * 1.15f, 1.0f)) * (1.0f - 0.35f * t);
        const float x = (s * 2.0f - 1.0f) * half;
        return glm::vec3(x, cup * (x * x) / (width * width) * 4.0f, t * length);
    };
    Mesh frontSide = gridSurface(3, 3, [&](float s, float t) { return shape(1.0f - s, t); }, front);
    Mesh backSide = gridSurface(3, 3, [&](float s, float t) { return shape(s, t) - glm::vec3(0, 0.004f, 0); }, back);
    computeNormals(frontSide, 60.0f);
    computeNormals(backSide, 60.0f);
    frontSide.append(backSide);
    return frontSide;
}

} // namespace

Mesh ellipsoid(const glm::vec3& centre, const glm::vec3& radii, int n, const UvRect& uv) {
    Mesh mesh = blob(n, [&](const glm::vec3& d) { return centre + d * radii; }, uv);
    computeNormals(mesh, 80.0f);
    return mesh;
}

Mesh lumpyBlob(int n, const std::function<float(const glm::vec3& direction)>& radius, const glm::vec3& scale,
               const UvRect& uv, float smoothAngleDegrees) {
    Mesh mesh = blob(n, [&](const glm::vec3& d) { return d * radius(d) * scale; }, uv);
    mesh.orientOutwards();
    computeNormals(mesh, smoothAngleDegrees);
    return mesh;
}

Mesh buildSheepBody() {
    using ModelDimensions::woolBallRadius;
    Mesh body;
    // The torso stays deep inside the woolly ball, which the fur is drawn as,
    // so it gives the fleece an opaque core without showing through it.
    const UvRect wool = sheepUv(SheepAtlas::wool);
    body.append(ellipsoid({0.0f, 0.0f, 0.0f}, {0.42f, 0.42f, 0.5f}, 4, wool));

    Mesh neck = tube({{0.0f, 0.06f, 0.38f}, {0.0f, 0.16f, 0.66f}, {0.0f, 0.24f, 0.86f}}, {0.22f, 0.2f, 0.17f}, 8,
                     sheepUv(SheepAtlas::face));
    computeNormals(neck, 70.0f);
    body.append(neck);

    // The head comes out of the front of the wool: long towards the muzzle,
    // narrower at the nose, tipped down a little.
    const glm::vec3 headCentre(0.0f, 0.26f, woolBallRadius + 0.1f);
    const glm::mat4 headTilt = glm::rotate(glm::translate(glm::mat4(1.0f), headCentre), 0.35f, glm::vec3(1, 0, 0));
    Mesh head = blob(4,
                     [](const glm::vec3& d) {
                         const float front = std::fmax(d.z, 0.0f);
                         const float narrowing = 1.0f - 0.35f * front * front;
                         return glm::vec3(d.x * 0.2f * narrowing, d.y * 0.22f * narrowing,
                                          d.z * (d.z > 0.0f ? 0.34f : 0.2f));
                     },
                     sheepUv(SheepAtlas::face));
    head.transform(headTilt);
    computeNormals(head, 80.0f);
    body.append(head);

    // Nose pad at the tip of the muzzle, eyes on either side of the head.
    Mesh nose = ellipsoid({0.0f, -0.015f, 0.325f}, {0.085f, 0.07f, 0.04f}, 2, sheepUv(SheepAtlas::nose));
    nose.transform(headTilt);
    body.append(nose);
    for (float side : {-1.0f, 1.0f}) {
        Mesh eye = ellipsoid({side * 0.15f, 0.085f, 0.1f}, {0.05f, 0.055f, 0.05f}, 2, sheepUv(SheepAtlas::eye));
        eye.transform(headTilt);
        body.append(eye);

        // Ears stick out sideways past the wool and droop a little, pink inside.
        Mesh ear = leaf(0.3f, 0.088f, 0.022f, sheepUv(SheepAtlas::earInside), sheepUv(SheepAtlas::earOutside));
        glm::mat4 m = glm::translate(glm::mat4(1.0f), headCentre + glm::vec3(side * 0.14f, 0.15f, -0.1f));
        m = glm::rotate(m, side * 1.45f, glm::vec3(0, 1, 0));   // point sideways
        m = glm::rotate(m, 0.35f, glm::vec3(1, 0, 0));          // droop
        m = glm::rotate(m, -side * 0.5f, glm::vec3(0, 0, 1));   // open towards the front
        ear.transform(m);
        body.append(ear);
    }
    return body;
}

Mesh buildSheepLeg() {
    using ModelDimensions::legLength;
    // The leg spans from its top, hidden in the wool below the hip, to the
    // sole; the texture's rows spread evenly over that height. The hips lie
    // in the fleece's outer shell, which thins out towards its edge: the top
    // stays low enough that the wool over it is dense from every side, so
    // no leg shows through the fleece (the leg swings about the hip above it).
    const float top = -0.35f;
    auto heightOfRow = [&](int row) { return top - (top + legLength) * static_cast<float>(row) / LegAtlas::height; };
    const float woolEnd = heightOfRow(LegAtlas::woolBottom), hoofTop = heightOfRow(LegAtlas::hoofTop);
    // Profile from the sole up: hoof, slender lower leg, knee, a woolly thigh.
    // Below the fleece only the lower leg and the hoof show.
    const std::vector<glm::vec2> profile = {
        {0.0f, -legLength},         {0.095f, -legLength},      {0.09f, hoofTop},
        {0.066f, hoofTop + 0.05f},  {0.058f, -1.0f},           {0.066f, woolEnd - 0.05f},
        {0.085f, woolEnd},          {0.1f, woolEnd + 0.18f},   {0.095f, top - 0.1f},
        {0.07f, top - 0.02f},       {0.0f, top}};
    Mesh leg = lathe(profile, 8, UvRect{0.0f, 0.0f, 1.0f, 1.0f});
    // Texture rows follow the height, so the hoof colour stays on the hoof.
    for (MeshVertex& v : leg.vertices)
        v.uv.y = (v.position.y + legLength) / (top + legLength);
    leg.orientOutwards();
    computeNormals(leg, 50.0f);
    return leg;
}

Mesh buildDuck() {
    // A rubber duck whose sole is at y = -1.4 (where the ground is under a
    // sheep's centre at scale 0.5), nose towards +z.
    Mesh duck;
    Mesh body = blob(5,
                     [](const glm::vec3& d) {
                         glm::vec3 p(d.x * 0.8f, d.y * 0.62f, d.z * 1.02f);
                         // An upturned tail at the back, a rounder chest at the front.
                         const float back = std::fmax(-d.z, 0.0f);
                         const float tail = back * back * back;
                         p.y += 0.55f * tail * (0.6f + 0.4f * d.y);
                         p.x *= 1.0f - 0.45f * tail;
                         p.z -= 0.15f * tail;
                         // A flat sole so the duck stands.
                         p.y = std::fmax(p.y, -0.6f);
                         return p + glm::vec3(0.0f, -0.78f, -0.05f);
                     },
                     duckUv(DuckAtlas::body));
    computeNormals(body, 55.0f);
    duck.append(body);

    const glm::vec3 headCentre(0.0f, 0.22f, 0.48f);
    duck.append(ellipsoid(headCentre, {0.46f, 0.48f, 0.48f}, 4, duckUv(DuckAtlas::head)));

    // The beak: a flattened, slightly open wedge pointing forwards.
    Mesh beak = blob(2,
                     [](const glm::vec3& d) {
                         const float front = 0.5f + 0.5f * d.z;
                         const float taper = 1.0f - 0.45f * front;
                         return glm::vec3(d.x * 0.26f * taper, d.y * 0.1f * taper + 0.03f * d.x * d.x, d.z * 0.3f);
                     },
                     duckUv(DuckAtlas::beak));
    beak.transform(glm::rotate(glm::translate(glm::mat4(1.0f), headCentre + glm::vec3(0.0f, -0.06f, 0.5f)), 0.12f,
                               glm::vec3(1, 0, 0)));
    computeNormals(beak, 60.0f);
    duck.append(beak);

    for (float side : {-1.0f, 1.0f}) {
        duck.append(ellipsoid(headCentre + glm::vec3(side * 0.26f, 0.14f, 0.32f), {0.09f, 0.11f, 0.08f}, 2,
                              duckUv(DuckAtlas::eye)));
        // Wings folded along the flanks.
        Mesh wing = blob(2,
                         [](const glm::vec3& d) {
                             const float back = std::fmax(-d.z, 0.0f);
                             return glm::vec3(d.x * 0.12f, d.y * 0.32f * (1.0f - 0.5f * back), d.z * 0.52f);
                         },
                         duckUv(DuckAtlas::wing));
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(side * 0.7f, -0.58f, -0.2f));
        m = glm::rotate(m, side * -0.18f, glm::vec3(0, 1, 0));
        m = glm::rotate(m, -0.25f, glm::vec3(1, 0, 0));
        wing.transform(m);
        computeNormals(wing, 60.0f);
        duck.append(wing);
    }
    return duck;
}

} // namespace assetgen
