// The ground: the track (packed dirt with pebbles and ruts between grassy
// verges) and the grass and rock that cover the rest of the course.

#include <cmath>

#include "Painting.h"
#include "Procedural.h"
#include "TexturePainters.h"
#include "TileableNoise.h"

namespace assetgen {

namespace {

// Meadow grass seen from above: tufts and blades, lighter and darker patches,
// some dry spots and a few flowers. Seamless over cellsU by cellsV cells.
Color meadow(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    const float patches = fractal(u, v, cellsU, cellsV, 4, seed);
    const float blades = fractal(u, v, cellsU * 24, cellsV * 24, 2, seed + 1);
    const CellSample tuft = tileableCells(u * cellsU * 10, v * cellsV * 10, cellsU * 10, cellsV * 10, seed + 2);
    const float tuftShade = 0.75f + 0.35f * (1.0f - smoothstep(0.0f, 0.8f, tuft.nearest));
    Color c = mix(rgb(0x35601b), rgb(0x84b23f), smoothstep(0.25f, 0.75f, patches));
    c *= tuftShade * (0.72f + 0.5f * blades);
    const float dry = smoothstep(0.6f, 0.75f, fractal(u, v, cellsU * 2, cellsV * 2, 3, seed + 3));
    c = mix(c, rgb(0xa7a152) * tuftShade, dry * 0.45f);
    const CellSample flower = tileableCells(u * cellsU * 6, v * cellsV * 6, cellsU * 6, cellsV * 6, seed + 4);
    if (flower.nearest < 0.07f && hashUnit(static_cast<int>(flower.id), 9, seed) < 0.12f)
        c = hashUnit(static_cast<int>(flower.id), 10, seed) < 0.6f ? rgb(0xf4f1e0) : rgb(0xf2d23c);
    return c;
}

// Packed dirt with pebbles and ruts running along u.
Color dirt(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    const float base = fractal(u, v, cellsU, cellsV, 5, seed);
    Color c = mix(rgb(0x7a5f40), rgb(0xb09770), smoothstep(0.25f, 0.75f, base));
    const float ruts = fractal(u, v, cellsU, cellsV * 10, 3, seed + 1);
    c *= 0.88f + 0.24f * ruts;
    const int pebbleCellsU = cellsU * 20, pebbleCellsV = cellsV * 20;
    const CellSample pebble = tileableCells(u * pebbleCellsU, v * pebbleCellsV, pebbleCellsU, pebbleCellsV, seed + 2);
    const bool hasPebble = hashUnit(static_cast<int>(pebble.id), 3, seed) < 0.3f;
    const float size = 0.15f + 0.2f * hashUnit(static_cast<int>(pebble.id), 1, seed);
    if (hasPebble && pebble.nearest < size) {
        const float tone = hashUnit(static_cast<int>(pebble.id), 2, seed);
        const Color stone = mix(rgb(0x857d70), rgb(0xb8ae9c), tone);
        const float light = 0.85f + 0.3f * clamp01(0.5f - (pebble.offsetX + pebble.offsetY) / size);
        c = mix(stone * light, c, smoothstep(size * 0.6f, size, pebble.nearest));
    }
    return c * (0.9f + 0.2f * fractal(u, v, cellsU * 30, cellsV * 30, 1, seed + 3));
}

// Craggy rock for cliffs and steep slopes: broken blocks with cracks between.
Color rockFace(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    const CellSample block = tileableCells(u * cellsU * 3, v * cellsV * 3, cellsU * 3, cellsV * 3, seed);
    const float crack = 1.0f - smoothstep(0.0f, 0.08f, block.second - block.nearest);
    const float tone = hashUnit(static_cast<int>(block.id), 1, seed);
    const float grain = fractal(u, v, cellsU * 8, cellsV * 8, 3, seed + 1);
    const float weathering = fractal(u, v, cellsU, cellsV, 4, seed + 2);
    Color c = mix(rgb(0x6b6660), rgb(0xa8a298), 0.35f * tone + 0.65f * weathering);
    c *= (0.8f + 0.35f * grain) * (1.0f - 0.3f * smoothstep(0.1f, 0.6f, block.nearest)); // rounded edges
    c *= 1.0f - 0.6f * crack;
    const float moss = smoothstep(0.64f, 0.74f, fractal(u, v, cellsU * 2, cellsV * 2, 4, seed + 3));
    return mix(c, rgb(0x4e6a25) * (0.8f + 0.3f * grain), moss * 0.6f);
}

// A terrain band: one tile framed by wrapped rows, so the tile's own top and
// bottom rows continue into the border exactly as the tile repeats.
void paintTerrainBand(Image& image, const PixelRect& band, const std::function<Color(float u, float v)>& paint) {
    using GroundAtlas::tileBorder;
    using GroundAtlas::tileRows;
    paintRect(image, band, [&](float u, float v) {
        const float row = v * static_cast<float>(band.h) - static_cast<float>(tileBorder);
        return paint(u, fraction(row / static_cast<float>(tileRows)));
    });
}

} // namespace

Image paintGroundTexture() {
    using namespace GroundAtlas;
    Image image(size, size);
    // The track band spans about twice as many world units along u as across.
    paintRect(image, track, [](float u, float v) {
        const float across = std::fabs(v - 0.5f) * 2.0f;
        const Color d = dirt(u, v, 12, 6, 801u);
        const Color g = meadow(u, v, 16, 8, 803u);
        const float ragged = 0.12f * (fractal(u, v, 48, 12, 3, 805u) - 0.5f);
        const float toGrass = smoothstep(trackVergeFrom, trackVergeTo, across + ragged);
        // Worn tyre-less ruts: two darker lanes where most sheep run.
        const float lanes = 1.0f - 0.08f * (1.0f - smoothstep(0.05f, 0.15f, std::fabs(across - 0.3f)));
        return mix(d * lanes, g, toGrass);
    });
    // The terrain tiles are 32 by 7 cells, which keeps them square in the world
    // (the ground maps 1024 / 224 times as many units along u as across).
    paintTerrainBand(image, GroundAtlas::grass, [](float u, float v) { return meadow(u, v, 32, 7, 807u); });
    paintTerrainBand(image, GroundAtlas::rock, [](float u, float v) { return rockFace(u, v, 32, 7, 809u); });
    return image;
}

} // namespace assetgen
