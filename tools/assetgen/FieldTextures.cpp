// Stone, straw, the gate's banner and the scarecrow's clothes.

#include <algorithm>
#include <cmath>

#include "Painting.h"
#include "Procedural.h"
#include "TexturePainters.h"
#include "TileableNoise.h"

namespace assetgen {

namespace {

// Pressed straw: layers of short stalks, most lying along u, each a bright
// tube with a darker edge, over the shadow of the stalks below.
Color strawStalks(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    // The darkest layer goes down first and shows wherever no stalk lands, which gives the gaps
    // their depth.
    Color c = mix(rgb(0x7a5e28), rgb(0x9c7a34), fractal(u, v, cellsU, cellsV, 3, seed));
    for (int layer = 0; layer < 4; ++layer) {
        // Each layer draws on seeds layerSeed to layerSeed + 4, so a step of 17 keeps the layers
        // from sharing random values. A step below 5 would make some of them overlap.
        const uint32_t layerSeed = seed + 17u * static_cast<uint32_t>(layer);
        // Each layer has one stalk per cell. The bale's side passes 6 and 4, giving 12 by 20
        // cells, or 240 stalks a layer.
        const int cu = cellsU * 2, cv = cellsV * 5;
        const float x = u * cu, y = v * cv;
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        // A stalk reaches beyond its own cell, so the neighbouring cells are searched for stalks
        // that cover this point too.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // The wrapped cell picks the random values while the unwrapped one places the
                // stalk, so the pattern repeats across the edge and distances stay right. The
                // second modulo is for negative cells: with cu = 12, cell -1 gives -1, then 11.
                const int cx = ((ix + dx) % cu + cu) % cu, cy = ((iy + dy) % cv + cv) % cv;
                const float px = static_cast<float>(ix + dx) + hashUnit(cx, cy, layerSeed);
                const float py = static_cast<float>(iy + dy) + hashUnit(cx, cy, layerSeed + 1u);
                // Mostly along u, some askew; lengths in cells, measured with v
                // stretched so a stalk looks as thin as it is in the world.
                const float angle = (hashUnit(cx, cy, layerSeed + 2u) - 0.5f) * 0.9f;
                // Measured from the middle to either tip: a hash of 0.5 gives 1.3, a stalk 2.6
                // cells long.
                const float length = 0.9f + 0.8f * hashUnit(cx, cy, layerSeed + 3u);
                const float ox = x - px, oy = (y - py) * 0.5f;
                const float along = ox * std::cos(angle) + oy * std::sin(angle);
                const float across = -ox * std::sin(angle) + oy * std::cos(angle);
                if (std::fabs(along) > length)
                    continue;
                // Half the stalk's thickness, tapering from 0.16 at the middle to 0.08 at the
                // tips.
                const float width = 0.16f * (1.0f - 0.5f * std::fabs(along) / length);
                if (std::fabs(across) < width) {
                    const float tone = hashUnit(cx, cy, layerSeed + 4u);
                    const float round = 1.0f - std::fabs(across) / width; // lit along its middle
                    const Color stalk = mix(rgb(0xd6ad52), rgb(0xfbe6a0), tone);
                    // Replaces the colour instead of blending, so later layers lie on top of
                    // earlier ones. The factor runs from 0.6 at the stalk's edge to 1.05 along its
                    // middle.
                    c = stalk * (0.6f + 0.45f * round);
                }
            }
    }
    return c;
}

// Coarse woven cloth: two sets of threads crossing.
float weave(float u, float v, float threadsU, float threadsV) {
    const float a = std::sin(u * threadsU * (2.0f * pi)), b = std::sin(v * threadsV * (2.0f * pi));
    // Neighbouring cells alternate which thread lies on top, like a chessboard. Whole, even thread
    // counts let both the threads and this alternation carry on across the edge at 1.
    const bool over = (static_cast<int>(std::floor(u * threadsU)) + static_cast<int>(std::floor(v * threadsV))) % 2 == 0;
    return 0.75f + 0.25f * (over ? std::fabs(a) : std::fabs(b));
}

} // namespace

// The cell counts given to the noise are whole numbers so that the stone can repeat without a
// seam. The crack cells take coordinates scaled by 5 and a period of 5, and these must change
// together. Each noise has its own seed, so that grains, cracks and lichen do not follow one
// another.
Image paintStoneTexture() {
    Image image(512, 512);
    paintImage(image, [](float u, float v) {
        // Weathered granite: mottled grey with dark grains, cracks and lichen.
        const float mottle = fractal(u, v, 6, 6, 5, 401u);
        const float grains = fractal(u, v, 64, 64, 3, 403u);
        const CellSample crack = tileableCells(u * 5.0f, v * 5.0f, 5, 5, 405u);
        // The two nearest cell points are equally far away on the border between cells, so a
        // difference near 0 marks a crack, fading out by 0.04.
        const float crackLine = 1.0f - smoothstep(0.0f, 0.04f, crack.second - crack.nearest);
        Color c = mix(rgb(0x6d6a66), rgb(0xaaa59c), mottle) * (0.85f + 0.3f * grains);
        // A second noise breaks up the net of cracks: below 0.45 a crack vanishes, above 0.65 it
        // darkens the stone by the full 40 percent.
        c *= 1.0f - 0.4f * crackLine * smoothstep(0.45f, 0.65f, fractal(u, v, 8, 8, 2, 407u));
        const float lichen = smoothstep(0.66f, 0.72f, fractal(u, v, 10, 10, 4, 409u));
        const Color lichenColor = mix(rgb(0x9aa14c), rgb(0xc3873a), fractal(u, v, 3, 3, 2, 411u));
        return mix(c, lichenColor * (0.8f + 0.3f * grains), lichen * 0.8f);
    });
    return image;
}

Image paintStrawTexture() {
    using namespace StrawAtlas;
    Image image(size, size);
    paintRect(image, side, [](float u, float v) {
        Color c = strawStalks(u, v, 6, 4, 501u);
        for (float twine : twines) {
            const float d = std::fabs(u - twine);
            // The string covers one half-width on either side of its line; from there to 1.6
            // half-widths the straw is darkened as its shadow.
            if (d < twineHalfWidth * 1.6f) {
                // Orange baler twine, twisted, pressing into the straw.
                const float twist = 0.8f + 0.2f * std::sin((v * 60.0f + u * 400.0f) * pi);
                const Color string = rgb(0xd0562a) * twist;
                c = d < twineHalfWidth ? string : c * 0.55f;
            }
        }
        return c;
    });
    paintRect(image, end, [](float u, float v) {
        // Cut stalks seen end on: little hollow rings, packed tightly.
        const CellSample stalk = tileableCells(u * 48.0f, v * 24.0f, 48, 24, 503u);
        // The ring is brightest 0.28 from the stalk's centre and gone at 0.16 and 0.40.
        const float ring = 1.0f - smoothstep(0.0f, 0.12f, std::fabs(stalk.nearest - 0.28f));
        const float hollow = 1.0f - smoothstep(0.12f, 0.2f, stalk.nearest);
        const Color base = mix(rgb(0x8c6a2a), rgb(0xe3c26a), fractal(u, v, 8, 4, 3, 505u));
        // Brightness is 0.25 in the hollow, 1.1 on the ring and 0.6 between stalks, before each
        // stalk's own tint from its id.
        return base * (0.6f + 0.5f * ring - 0.35f * hollow) * (0.85f + 0.3f * hashUnit(static_cast<int>(stalk.id), 1, 505u));
    });
    return image;
}

Image paintFlagTexture() {
    using namespace FlagAtlas;
    Image image(size, size);
    const Color red = rgb(0xc8231e), white = rgb(0xf0f0f0), black = rgb(0x1a1a1c), yellow = rgb(0xf5c518);
    auto cloth = [](float u, float v) { return 0.9f + 0.1f * weave(u, v, 90.0f, 30.0f); };
    paintRect(image, banner, [&](float u, float v) {
        // Red bands top and bottom, two rows of black and white squares between.
        if (v < 0.2f || v > 0.8f) {
            // Distance from the band's inner edge: yellow piping up to 0.02, then red from 0.03
            // outwards.
            const float piping = std::min(std::fabs(v - 0.2f), std::fabs(v - 0.8f));
            return mix(yellow, red, smoothstep(0.02f, 0.03f, piping)) * cloth(u, v);
        }
        // At u = 0.5, v = 0.6 this gives column 23 and row 1; the sum 24 is even, so the square is
        // white.
        const int column = static_cast<int>(u * 46.0f), row = static_cast<int>((v - 0.2f) / 0.3f);
        return ((column + row) % 2 ? black : white) * cloth(u, v);
    });
    paintRect(image, pole, [&](float u, float v) {
        const float stripe = fraction(v * 8.0f + u * 0.5f);
        return (stripe < 0.5f ? red : white) * (0.9f + 0.1f * fractal(u, v, 4, 8, 2, 601u));
    });
    paintRect(image, pennant, [&](float u, float v) {
        const float border = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        return (border < 0.08f ? red : yellow) * cloth(u, v);
    });
    paintRect(image, mat, [&](float u, float v) {
        const float border = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        if (border < 0.05f)
            return red * (0.85f + 0.15f * weave(u, v, 60.0f, 60.0f));
        // The squares are counted across the whole mat, so the border hides 0.05 of each outer
        // square's 0.125.
        const int column = static_cast<int>(u * 8.0f), row = static_cast<int>(v * 8.0f);
        const Color c = (column + row) % 2 ? black : white;
        return c * (0.8f + 0.2f * weave(u, v, 120.0f, 120.0f)) * (0.9f + 0.15f * fractal(u, v, 6, 6, 3, 603u));
    });
    paintRect(image, footing, [](float u, float v) {
        return rgb(0x9a9890) * (0.8f + 0.3f * fractal(u, v, 8, 12, 4, 605u));
    });
    // A darker shade of the mat's border red, so the slab's sides continue its rim.
    paintRect(image, matEdge, [&](float u, float v) { return red * 0.7f * (0.9f + 0.1f * weave(u, v, 60.0f, 8.0f)); });
    return image;
}

Image paintScarecrowTexture() {
    using namespace ScarecrowAtlas;
    Image image(size, size);
    paintRect(image, shirt, [](float u, float v) {
        // Red flannel check.
        const float a = fraction(u * 6.0f), b = fraction(v * 6.0f);
        const float darkU = a < 0.28f ? 1.0f : 0.0f, darkV = b < 0.28f ? 1.0f : 0.0f;
        const float thinU = std::fabs(a - 0.62f) < 0.03f ? 1.0f : 0.0f, thinV = std::fabs(b - 0.62f) < 0.03f ? 1.0f : 0.0f;
        Color c = rgb(0xb3261e);
        // The dark bands add up: 0.45 for one alone, 0.9 where two cross, which makes the check's
        // darkest squares.
        c = mix(c, rgb(0x2a1f3a), 0.45f * darkU + 0.45f * darkV);
        // The larger value is taken here, so crossing thin lines are no stronger than a single
        // one.
        c = mix(c, rgb(0xe8d8b0), 0.6f * std::max(thinU, thinV));
        return c * weave(u, v, 80.0f, 80.0f) * (0.85f + 0.25f * fractal(u, v, 4, 4, 3, 701u));
    });
    paintRect(image, sackFace, [](float u, float v) {
        // Burlap, with a face stitched on the front (u = 0.75 faces +z).
        Color c = mix(rgb(0x9c7f50), rgb(0xc8ad7a), fractal(u, v, 6, 3, 3, 703u)) * weave(u, v, 110.0f, 40.0f);
        for (float side : {-1.0f, 1.0f}) {
            // Dividing by 0.35 allows for the different scales of u and v on the head: a button
            // reaches 0.07 in v but only 0.0245 in u.
            const float d = std::hypot((u - 0.75f - side * 0.055f) / 0.35f, v - 0.4f);
            if (d < 0.07f)
                c = mix(rgb(0x141414), rgb(0x3a3a3a), smoothstep(0.02f, 0.07f, d)); // button eyes
        }
        // A stitched grin: short dark stitches along an arc.
        const float x = (u - 0.75f) / 0.35f;
        const float arc = 0.55f + 0.6f * x * x;
        // Sixteen dashes fit between x = -0.2 and 0.2, each filling 60 percent of its step.
        if (std::fabs(x) < 0.2f && std::fabs(v - arc) < 0.012f && fraction(x * 40.0f) < 0.6f)
            c = rgb(0x2a1a12);
        // Eight taller, thin ticks cross the dashes at half their frequency, like the stitches of
        // a seam.
        if (std::fabs(x) < 0.2f && std::fabs(v - arc) < 0.035f && std::fabs(fraction(x * 20.0f) - 0.5f) < 0.06f)
            c = rgb(0x2a1a12);
        return c;
    });
    paintRect(image, hat, [](float u, float v) {
        const Color base = mix(rgb(0xb8913c), rgb(0xe6c676), fractal(u, v, 8, 4, 3, 705u));
        return base * weave(u, v, 48.0f, 16.0f);
    });
    paintRect(image, post, [](float u, float v) {
        // Many cells across u and few along v stretch the noise into wood grain running along the
        // post.
        const float grain = fractal(u, v, 12, 2, 4, 707u);
        return mix(rgb(0x5e554a), rgb(0x9a8f80), grain) * (0.85f + 0.25f * fractal(u, v, 3, 6, 3, 709u));
    });
    // Swapping u and v turns the stalks to lie along v.
    paintRect(image, straw, [](float u, float v) { return strawStalks(v, u, 2, 3, 711u); });
    paintRect(image, trousers, [](float u, float v) {
        // Faded denim twill with a patch. The twill's phase turns by the float
        // one step below pi per unit, not by pi itself: the rounding of some
        // of the cloth's pixels depends on that last bit.
        const float twillTurn = std::nextafter(pi, 0.0f);
        // Adding u and v makes the ridges diagonal; the brightness swings between 0.7 and 1.
        const float twill = 0.85f + 0.15f * std::sin((u * 120.0f + v * 60.0f) * twillTurn);
        Color c = mix(rgb(0x2c4a78), rgb(0x5e7ea8), fractal(u, v, 6, 3, 4, 713u)) * twill;
        // The halved v distance makes the patch twice as long in v: u from 0.21 to 0.39, v from
        // 0.32 to 0.68.
        const float patch = std::max(std::fabs(u - 0.3f) * 1.0f, std::fabs(v - 0.5f) * 0.5f);
        if (patch < 0.09f)
            c = rgb(0x8a6a3a) * weave(u, v, 60.0f, 30.0f);
        return c;
    });
    return image;
}

} // namespace assetgen
