// Wood in all its forms: bark and leaves, barrels, the barn and the
// scarecrow's crossbar.

#include <algorithm>
#include <cmath>

#include "Painting.h"
#include "Procedural.h"
#include "TexturePainters.h"
#include "TileableNoise.h"

namespace assetgen {

namespace {

// Furrowed bark: long plates split by dark fissures running along v,
// seamless across u with `cellsU` fissures around.
Color furrowedBark(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    const float n = fractal(u, v, cellsU, cellsV, 4, seed);
    // The ridge is 1 where the noise is 0.5 and falls to 0 at either extreme. Noise from 0.4 to
    // 0.6 therefore gives a full plate, and noise below 0.25 or above 0.75 gives a full fissure.
    const float ridge = 1.0f - std::fabs(2.0f * n - 1.0f);
    const float plates = smoothstep(0.5f, 0.8f, ridge);
    const float grain = fractal(u, v, cellsU * 4, cellsV * 2, 3, seed + 1);
    // Halving cellsV is an integer division, so the lower bound of 1 keeps a whole cell to repeat
    // when a caller passes cellsV = 1.
    const float lichen = smoothstep(0.64f, 0.76f, fractal(u, v, 3, std::max(1, cellsV / 2), 3, seed + 2));
    Color c = mix(rgb(0x2a2019), rgb(0x8a745e), plates) * (0.7f + 0.55f * grain);
    return mix(c, rgb(0x9aa07a) * (0.8f + 0.4f * grain), lichen * 0.55f);
}

// Leaves: one leaf per cell, turned its own way, with shadow between them.
Color leafCanopy(float u, float v, int cells, uint32_t seed, const Color& dark, const Color& light) {
    const CellSample cell = tileableCells(u * cells, v * cells, cells, cells, seed);
    // The cell's id makes the whole leaf share one angle, also across the wrap. Half a turn is
    // enough because the ellipse below looks the same turned by pi. The second argument, 1 here
    // and 2 for the tone, keeps the two choices independent.
    const float angle = hashUnit(static_cast<int>(cell.id), 1, seed) * pi;
    const float c = std::cos(angle), s = std::sin(angle);
    // Rotates the offset into the leaf's own frame, with its long axis on `along` and the vein on
    // across = 0.
    const float along = cell.offsetX * c + cell.offsetY * s;
    const float across = -cell.offsetX * s + cell.offsetY * c;
    // Elliptical distance from the leaf's centre, 1 on an outline 0.6 cells long and about 0.32
    // wide, measured from the centre. A point 0.3 cells along the vein gives 0.5 and is solid
    // leaf; from 1.05 on only the gap colour is left.
    const float shape = std::sqrt(along * along / 0.36f + across * across / 0.1f);
    const float vein = 1.0f - 0.25f * (1.0f - smoothstep(0.0f, 0.03f, std::fabs(across)));
    const float tone = hashUnit(static_cast<int>(cell.id), 2, seed);
    const float clump = fractal(u, v, 4, 4, 3, seed + 5);
    Color leaf = mix(dark, light, 0.3f + 0.7f * tone) * vein * (0.75f + 0.5f * clump);
    const Color gap = dark * (0.35f + 0.3f * clump);
    return mix(leaf, gap, smoothstep(0.8f, 1.05f, shape));
}

// Growth rings of a cut face seen end on, (u, v) across it.
Color growthRings(float u, float v, uint32_t seed) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    // r is 0 at the centre and 1 at the middle of each side, so the corners reach about 1.41 and
    // fall wholly in the bark colour.
    const float r = std::hypot(dx, dy) * 2.0f;
    const float a = std::atan2(dy, dx);
    // The noise is sampled on a circle through the cosine and sine, because the angle itself jumps
    // from pi to -pi and would leave a visible break in the rings.
    const float wobble = 0.04f * fractal(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), 3, 3, 2, seed);
    // The sine completes 13 cycles from r = 0 to r = 1. The largest wobble, 0.04, moves a ring by
    // about half a cycle.
    const float ring = 0.5f + 0.5f * std::sin((r + wobble) * 26.0f * pi);
    Color wood = mix(rgb(0xa77e4f), rgb(0xd5b07a), 0.4f + 0.6f * ring);
    wood = mix(wood, rgb(0x6b4a2c), 1.0f - smoothstep(0.0f, 0.08f, r)); // darker heart
    // A few radial cracks.
    const float crack = std::fabs(fraction(a / (2.0f * pi) * 5.0f + 0.13f) - 0.5f);
    // The angle is cut into five sectors with a crack in the middle of each. Dividing the width by
    // r keeps a crack about equally wide as the sectors spread, and the last factor fades it out
    // towards the heart, where r is below 0.2.
    wood *= 1.0f - 0.5f * (1.0f - smoothstep(0.0f, 0.015f / std::max(r, 0.2f), crack)) * smoothstep(0.2f, 0.5f, r);
    return mix(wood, rgb(0x3a2b1f), smoothstep(0.86f, 0.92f, r)); // the bark round the edge
}

// Vertical boards with grain and dark joints; `boards` across the rectangle.
Color boards(float u, float v, int boardCount, const Color& paint, float wear, uint32_t seed) {
    const float x = u * boardCount;
    const int board = static_cast<int>(x);
    const float local = fraction(x);
    // Zero at both edges of a board and 1 from 6% of its width inwards, so neighbouring boards
    // darken together into one joint.
    const float joint = smoothstep(0.0f, 0.06f, local) * smoothstep(0.0f, 0.06f, 1.0f - local);
    const float grain = fractal(u, v, boardCount * 12, 3, 3, seed);
    const float tone = 0.85f + 0.3f * hashUnit(board, 7, seed);
    // Wear lowers the noise level at which paint gives way to grey wood: 0.25 starts it at 0.75
    // and completes it at 0.87. With wear 0 the threshold is 1, which noise in [0, 1] cannot pass,
    // so the paint stays whole.
    const float worn = smoothstep(1.0f - wear, 1.0f - wear + 0.12f, fractal(u, v, 6, 6, 4, seed + 1));
    Color c = mix(paint, rgb(0x857a6c) * (0.8f + 0.3f * grain), worn) * tone * (0.85f + 0.3f * grain);
    return c * (0.35f + 0.65f * joint);
}

void paintStaves(Image& image) {
    paintRect(image, StuffAtlas::staves, [](float u, float v) {
        Color c = boards(u, v, 16, rgb(0x8e5e34), 0.0f, 111u);
        // Iron bands at the barrel's height fractions (v runs down from the top).
        for (float band : StuffAtlas::barrelBands) {
            const float d = std::fabs((1.0f - v) - band);
            if (d < StuffAtlas::barrelBandHalfWidth) {
                const float rust = fractal(u, v, 24, 4, 3, 113u);
                Color iron = mix(rgb(0x2c2d31), rgb(0x6b3e22), smoothstep(0.55f, 0.75f, rust));
                // Puts one rivet in the middle of each of the 16 staves, so this 16 must follow
                // the board count above. Across the band the distance is scaled to reach 0.4 at
                // the rim, which keeps the rivet, at most 0.16, inside the iron.
                const float rivet = std::hypot(fraction(u * 16.0f) - 0.5f, (d / StuffAtlas::barrelBandHalfWidth) * 0.4f);
                iron *= 1.0f + 0.6f * (1.0f - smoothstep(0.1f, 0.16f, rivet));
                // The edges are given from high to low, so the iron is full over the inner 70% of
                // the band and fades out at its rim, where the wood darkened to 0.6 shows as a
                // shadow line.
                const float edge = smoothstep(StuffAtlas::barrelBandHalfWidth, StuffAtlas::barrelBandHalfWidth * 0.7f, d);
                c = mix(c * 0.6f, iron, edge);
            }
        }
        return c;
    });
}

void paintLid(Image& image) {
    paintRect(image, StuffAtlas::lid, [](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        // Boards running across the lid, rotated a quarter turn from the staves.
        Color c = boards(v, u, 5, rgb(0x946440), 0.0f, 117u);
        // An iron hoop that starts near the rim of the inscribed circle and also fills the corners
        // outside it.
        c = mix(c, rgb(0x2c2d31), smoothstep(0.86f, 0.9f, r));
        return c;
    });
}

} // namespace

Image paintStuffTexture() {
    using namespace StuffAtlas;
    Image image(size, size);
    paintRect(image, StuffAtlas::bark, [](float u, float v) { return furrowedBark(u, v, 10, 8, 101u); });
    paintRect(image, StuffAtlas::leaves,
              [](float u, float v) { return leafCanopy(u, v, 22, 103u, rgb(0x2c4d17), rgb(0x8cc449)); });
    paintRect(image, darkLeaves,
              [](float u, float v) { return leafCanopy(u, v, 18, 105u, rgb(0x1e3a10), rgb(0x5f9530)); });
    paintRect(image, StuffAtlas::rings, [](float u, float v) { return growthRings(u, v, 107u); });
    paintStaves(image);
    paintLid(image);
    paintRect(image, mossyBark, [](float u, float v) {
        // Along the fallen log u runs its length, v round it.
        const Color b = furrowedBark(v, u, 8, 14, 109u);
        // Moss and its green use their own seeds and cell counts, so the patches do not follow the
        // fissures of the bark.
        const float moss = smoothstep(0.5f, 0.68f, fractal(u, v, 5, 3, 4, 119u));
        const Color green = mix(rgb(0x3c5a1e), rgb(0x7c9a3a), fractal(u, v, 40, 20, 2, 121u));
        return mix(b, green, moss);
    });
    paintRect(image, brokenWood, [](float u, float v) {
        // Splintered fibres, pale where freshly broken.
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::hypot(dx, dy) * 2.0f;
        const float a = std::atan2(dy, dx);
        // Many cells across the angle and only two along r stretch the noise into fibres that
        // radiate from the middle. The cosine has no jump at pi, and it makes the lower half
        // mirror the upper one.
        const float fibres = fractal(0.5f + 0.5f * std::cos(a), r, 24, 2, 3, 123u);
        Color c = mix(rgb(0x8a6a44), rgb(0xd9bd8c), fibres) * (0.8f + 0.3f * fractal(u, v, 8, 8, 2, 125u));
        return mix(c, rgb(0x3a2b1f), smoothstep(0.84f, 0.92f, r));
    });
    return image;
}

Image paintBarnTexture() {
    using namespace BarnAtlas;
    Image image(size, size);
    const Color barnRed = rgb(0x96281b);
    const Color white = rgb(0xe9e5da);
    paintRect(image, planks, [&](float u, float v) {
        Color c = boards(u, v, 10, barnRed, 0.25f, 201u);
        // Nail heads where the boards cross the rails behind them.
        for (float row : {0.06f, 0.5f, 0.94f}) {
            // The factor 0.1 turns board widths back into u, so a nail has the same size on both
            // axes. It and the 10 must change together with the board count above.
            const float d = std::hypot((fraction(u * 10.0f) - 0.5f) * 0.1f, (v - row) * 1.0f);
            c *= 1.0f - 0.5f * (1.0f - smoothstep(0.004f, 0.008f, d));
        }
        return c;
    });
    paintRect(image, gablePlanks, [&](float u, float v) { return boards(u, v, 20, barnRed, 0.3f, 203u); });
    paintRect(image, roof, [](float u, float v) {
        // Overlapping shingles, each row shifted by half a shingle.
        const float rows = 10.0f, perRow = 8.0f;
        const float y = v * rows;
        const int row = static_cast<int>(y);
        // Odd rows start half a shingle in. At u = 0.5, v = 0.37 the row is 3 and x is 4.5, the
        // middle of shingle 4.
        const float x = u * perRow + (row % 2 ? 0.5f : 0.0f);
        const int shingle = static_cast<int>(std::floor(x));
        const float inRow = fraction(y), across = fraction(x);
        const float tone = 0.75f + 0.4f * hashUnit(shingle, row, 205u);
        const float gap = smoothstep(0.0f, 0.04f, across) * smoothstep(0.0f, 0.04f, 1.0f - across);
        const float lip = 0.55f + 0.45f * smoothstep(0.0f, 0.85f, 1.0f - inRow); // shadow under the row above
        const float grain = fractal(u, v, 64, 10, 2, 207u);
        const float moss = smoothstep(0.62f, 0.78f, fractal(u, v, 5, 5, 4, 209u));
        Color c = mix(rgb(0x4b4540), rgb(0x61584c), grain) * tone * lip * (0.3f + 0.7f * gap);
        // The moss is multiplied by the lip too, so the rows stay readable under it, and it covers
        // at most 70% of the shingle colour.
        return mix(c, rgb(0x56672e) * lip, moss * 0.7f);
    });
    paintRect(image, door, [&](float u, float v) {
        // Two leaves of boards, each with a white frame, rail and cross brace.
        const float leafU = u < 0.5f ? u * 2.0f : (u - 0.5f) * 2.0f;
        Color c = boards(leafU, v, 5, barnRed, 0.15f, 211u);
        const float frame = 0.09f;
        // The factors bring distances in leafU and v to one scale. The paint ends at 0.045, which
        // is 0.09 of a leaf's width from its sides and 0.06 of the height from top and bottom.
        const float toEdge = std::min(std::min(leafU, 1.0f - leafU) * 0.5f, std::min(v, 1.0f - v) * 0.75f);
        const float rail = std::fabs(v - 0.5f) * 0.75f;
        const float braceA = std::fabs((1.0f - v) - leafU) * 0.45f, braceB = std::fabs(v - leafU) * 0.45f;
        // The smallest distance to the frame, the rail or either diagonal merges all the white
        // strips into one shape without drawing their crossings twice.
        const float stripe = std::min(std::min(toEdge, rail), std::min(braceA, braceB));
        const Color paint = white * (0.85f + 0.15f * fractal(u, v, 8, 8, 2, 213u));
        c = mix(paint, c, smoothstep(frame * 0.45f, frame * 0.5f, stripe));
        // Handles near the middle.
        const float handle = std::hypot((u - 0.5f) * 1.0f, (v - 0.52f) * 0.6f);
        // Dark only where `handle` is within about 0.01 of 0.05, which draws a thin ring around
        // the centre rather than a filled spot.
        return mix(rgb(0x1c1c1c), c, smoothstep(0.03f, 0.04f, std::fabs(handle - 0.05f) + 0.02f));
    });
    paintRect(image, window, [&](float u, float v) {
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        const float bar = std::min(std::fabs(u - 0.5f), std::fabs(v - 0.5f));
        Color glass = mix(rgb(0x1d2833), rgb(0x556b7d), smoothstep(0.2f, 1.0f, 1.0f - v));
        // A diagonal glint along the line u + v = 0.8, added before the frame and bars are chosen
        // so that it stays on the glass.
        glass += rgb(0x303840) * (1.0f - smoothstep(0.0f, 0.08f, std::fabs(u + v - 0.8f)));
        const bool wood = edge < 0.1f || bar < 0.035f;
        return wood ? white * (0.85f + 0.1f * fractal(u, v, 4, 4, 2, 215u)) : glass;
    });
    paintRect(image, trim, [&](float u, float v) {
        return white * (0.82f + 0.12f * fractal(u, v, 16, 2, 3, 217u) - 0.1f * smoothstep(0.6f, 0.9f, fractal(u, v, 4, 1, 3, 219u)));
    });
    paintRect(image, foundation, [](float u, float v) {
        // Field stones set in mortar.
        const CellSample stone = tileableCells(u * 10.0f, v * 5.0f, 10, 5, 221u);
        // The two nearest distances are equal on the border between stones, so a small difference
        // marks mortar: 0.40 and 0.43 differ by 0.03 and give full mortar, while 0.12 or more is
        // stone.
        const float mortar = 1.0f - smoothstep(0.05f, 0.12f, stone.second - stone.nearest);
        const float tone = hashUnit(static_cast<int>(stone.id), 3, 221u);
        Color c = mix(rgb(0x6f6a62), rgb(0xa49b8c), tone) * (0.75f + 0.4f * fractal(u, v, 20, 10, 3, 223u));
        c *= 1.0f - 0.25f * smoothstep(0.2f, 0.7f, stone.nearest); // rounded stones
        return mix(c, rgb(0x8f8a80) * 0.8f, mortar);
    });
    // Swapping u and v lays the boards along u.
    paintRect(image, darkWood, [](float u, float v) { return boards(v, u, 4, rgb(0x4a3425), 0.0f, 225u); });
    return image;
}

Image paintWoodTexture() {
    Image image(256, 256);
    paintImage(image, [](float u, float v) {
        // Weathered branch wood: grain along v, a knot or two.
        const float grain = fractal(u, v, 16, 2, 4, 301u);
        const CellSample knot = tileableCells(u * 3.0f, v * 3.0f, 3, 3, 303u);
        // Rings around the feature point of each of the 3 by 3 cells, about 0.16 cells apart and
        // gone by 0.28, so they stay local to the knot.
        const float knotRing = std::sin(knot.nearest * 40.0f) * (1.0f - smoothstep(0.0f, 0.28f, knot.nearest));
        Color c = mix(rgb(0x5a4632), rgb(0x9c8566), grain + 0.15f * knotRing);
        return c * (0.85f + 0.25f * fractal(u, v, 4, 4, 3, 305u));
    });
    return image;
}

} // namespace assetgen
