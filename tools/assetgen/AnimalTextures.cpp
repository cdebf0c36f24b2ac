// The sheep's body, legs and the duck.

#include <algorithm>
#include <cmath>

#include "Painting.h"
#include "TexturePainters.h"
#include "TileableNoise.h"

namespace assetgen {

namespace {

// Curly wool: small round curls, bright where they bulge and softly shaded
// where they press together, in two sizes, with a fine crinkle over all.
Color curlyWool(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    float bulge = 0.0f;
    for (int layer = 0; layer < 2; ++layer) {
        const int cu = cellsU * (layer + 1), cv = cellsV * (layer + 1);
        const CellSample curl = tileableCells(u * cu, v * cv, cu, cv, seed + 11u * layer);
        const float dome = 1.0f - smoothstep(0.0f, 0.7f, curl.nearest);
        const float crease = smoothstep(0.0f, 0.3f, curl.second - curl.nearest);
        bulge += (layer == 0 ? 0.6f : 0.4f) * (0.55f + 0.45f * dome) * (0.75f + 0.25f * crease);
    }
    const float crinkle = fractal(u, v, cellsU * 8, cellsV * 8, 2, seed + 3);
    const float tint = fractal(u, v, 3, 2, 3, seed + 5);
    const Color base = mix(rgb(0xf2ede2), rgb(0xd8cfbd), tint);
    return base * (0.62f + 0.42f * bulge + 0.12f * (crinkle - 0.5f));
}

// Short dark hair of the face and legs.
Color darkHair(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    const float streak = fractal(u, v * 0.25f, cellsU * 8, std::max(1, cellsV * 2), 3, seed);
    const float blotch = fractal(u, v, cellsU, cellsV, 3, seed + 1);
    const Color base = mix(rgb(0x2a2522), rgb(0x4a413a), blotch);
    return base * (0.8f + 0.45f * streak);
}

} // namespace

Image paintSheepTexture() {
    using namespace SheepAtlas;
    Image image(size, size);
    paintRect(image, SheepAtlas::wool, [](float u, float v) { return curlyWool(u, v, 24, 12, 31u); });
    paintRect(image, face, [](float u, float v) { return darkHair(u, v, 4, 4, 41u); });
    paintRect(image, earOutside, [](float u, float v) { return darkHair(u, v, 2, 2, 43u); });
    paintRect(image, earInside, [](float u, float v) {
        // Pink inside, the dark skin showing round the edge.
        const float edge = smoothstep(0.3f, 0.48f, std::fabs(u - 0.5f)) + smoothstep(0.85f, 1.0f, v);
        const Color pink = rgb(0xd99a8f) * (0.9f + 0.2f * fractal(u, v, 3, 3, 2, 47u));
        return mix(pink, rgb(0x3a322d), clamp01(edge));
    });
    paintRect(image, eye, [](float u, float v) {
        // A dark, glossy eye with an amber rim and a highlight.
        const float r = std::hypot(u - 0.5f, v - 0.5f);
        Color c = mix(rgb(0x17110d), rgb(0x6b4a1c), smoothstep(0.22f, 0.42f, r));
        const float glint = 1.0f - smoothstep(0.0f, 0.09f, std::hypot(u - 0.38f, v - 0.36f));
        return mix(c, rgb(0xffffff), glint);
    });
    paintRect(image, nose, [](float u, float v) {
        const float nostrils = std::fmin(std::hypot(u - 0.33f, v - 0.4f), std::hypot(u - 0.67f, v - 0.4f));
        const Color skin = mix(rgb(0x3b2f2e), rgb(0x5e4645), fractal(u, v, 4, 4, 2, 53u));
        return mix(rgb(0x120c0b), skin, smoothstep(0.06f, 0.12f, nostrils));
    });
    return image;
}

Image paintLegTexture() {
    using namespace LegAtlas;
    Image image(width, height);
    paintImage(image, [](float u, float v) {
        const float row = v * height;
        const Color leg = darkHair(u, v, 4, 8, 61u);
        if (row < woolBottom) {
            // The thigh goes up into the fleece, which only thins out over
            // it: the same dark hair, darker where the wool shades it, so it
            // reads as the fleece's shadowed underside, not as a pale band
            // through the wool of any colour.
            const float fringe = static_cast<float>(woolBottom) - 10.0f * fractal(u, 0.0f, 12, 1, 2, 65u);
            return leg * (0.55f + 0.45f * smoothstep(fringe - 40.0f, fringe, row));
        }
        if (row < hoofTop)
            return leg;
        // The hoof: dark horn with growth lines and the cleft at the front
        // (u = 0.75 faces the way the sheep looks).
        const float lines = 0.85f + 0.15f * std::sin(row * 0.9f + 3.0f * fractal(u, v, 8, 2, 2, 67u));
        const float cleft = 1.0f - 0.7f * (1.0f - smoothstep(0.0f, 0.025f, std::fabs(u - 0.75f)));
        const float rim = 1.0f - 0.4f * (1.0f - smoothstep(hoofTop, hoofTop + 6.0f, row));
        return rgb(0x2b2622) * lines * cleft * rim * (0.9f + 0.3f * fractal(u, v, 6, 2, 2, 69u));
    });
    return image;
}

Image paintDuckTexture() {
    using namespace DuckAtlas;
    Image image(size, size);
    auto feathers = [](float u, float v, int cellsU, int cellsV, uint32_t seed) {
        // Soft overlapping feathers: scallops that darken towards their edge.
        const CellSample f = tileableCells(u * cellsU, v * cellsV, cellsU, cellsV, seed);
        const float edge = smoothstep(0.0f, 0.25f, f.second - f.nearest);
        const float sheen = fractal(u, v, cellsU * 4, cellsV * 4, 2, seed + 2);
        const Color base = mix(rgb(0xffcf1a), rgb(0xffe45c), fractal(u, v, 3, 3, 3, seed + 1));
        return base * (0.93f + 0.07f * edge) * (0.95f + 0.1f * sheen);
    };
    paintRect(image, body, [&](float u, float v) { return feathers(u, v, 20, 10, 71u); });
    paintRect(image, head, [&](float u, float v) { return feathers(u, v, 16, 8, 73u); });
    paintRect(image, wing, [&](float u, float v) {
        // Long flight feathers running along the wing, outlined in orange.
        const float along = u * 5.0f + 0.4f * std::sin(v * 3.0f);
        const float outline = smoothstep(0.0f, 0.12f, std::fabs(along - std::round(along)));
        const Color c = feathers(u, v, 4, 4, 75u);
        return mix(rgb(0xe39a12), c, 0.35f + 0.65f * outline);
    });
    paintRect(image, beak, [](float u, float v) {
        const Color orange = mix(rgb(0xf07818), rgb(0xff9a2e), fractal(u, v, 3, 3, 2, 77u));
        // A darker line where the mandibles meet.
        const float mouth = 1.0f - 0.35f * (1.0f - smoothstep(0.0f, 0.04f, std::fabs(v - 0.55f)));
        return orange * mouth;
    });
    paintRect(image, eye, [](float u, float v) {
        const Color c = rgb(0x0c0c10);
        const float glint = 1.0f - smoothstep(0.0f, 0.1f, std::hypot(u - 0.36f, v - 0.34f));
        return mix(c, rgb(0xffffff), glint);
    });
    return image;
}

} // namespace assetgen
