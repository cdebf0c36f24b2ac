// The dust sprite: a soft, irregular heap of greyish-white dust lumps with alpha,
// DXT5-compressed with the full mip chain down to 1 x 1, in a DDS file.
#include "AssetWriters.h"
#include "Generators.h"
#include "Procedural.h"

#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen {

namespace {

constexpr int dustSize = 64;
constexpr uint32_t dustSeed = 5101;

// An RGBA image, 8 bits per channel, rows top-down.
struct RgbaImage {
    int width;
    int height;
    std::vector<uint8_t> rgba;
};

// How many round lumps a puff is heaped from, and how far their centres lie
// from the sprite's middle (share of its half-size).
constexpr int puffLumps = 6;
constexpr float lumpReach = 0.56f;

// A share 0..1 from the hash of (i, salt).
float hashShare(int i, int salt) {
    return static_cast<float>(hashLattice(i, salt, 0, dustSeed) & 0xFFFFu) / 65535.0f;
}

// The puff: a heap of soft lumps of different sizes around a thicker middle,
// with a billowy, irregular outline broken up by wisps of noise, fully
// transparent well before the sprite's border, so that neither the quad's
// edges nor a round disc's outline ever show. Each lump is lighter on its
// upper side and the heap darker towards its bottom, as if lit from above;
// the shader lights the whole by the scene's light and shade.
RgbaImage drawPuff(int size) {
    float lumpX[puffLumps], lumpY[puffLumps], lumpRadius[puffLumps];
    for (int i = 0; i < puffLumps; ++i) {
        // The first lump sits in the middle; the others around it at uneven turns.
        const float angle = (static_cast<float>(i) + 0.7f * hashShare(i, 1)) * 6.2831853f / (puffLumps - 1);
        const float reach = i == 0 ? 0.0f : lumpReach * (0.6f + 0.4f * hashShare(i, 2));
        lumpX[i] = reach * std::cos(angle);
        lumpY[i] = reach * std::sin(angle);
        lumpRadius[i] = i == 0 ? 0.3f : 0.16f + 0.16f * hashShare(i, 3);
    }
    RgbaImage image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = (x + 0.5f) / size * 2.0f - 1.0f;
            const float py = (y + 0.5f) / size * 2.0f - 1.0f; // rows top-down: py < 0 is the top
            float density = 0.0f, lightness = 0.0f;
            for (int i = 0; i < puffLumps; ++i) {
                const float dx = (px - lumpX[i]) / lumpRadius[i], dy = (py - lumpY[i]) / lumpRadius[i];
                const float lump = std::exp(-1.0f * (dx * dx + dy * dy));
                density += lump;
                lightness += lump * std::clamp(0.55f - 0.45f * dy, 0.0f, 1.0f);
            }
            const float wisps = fractalNoise(px * 5.0f + 11.0f, py * 5.0f + 5.0f, 0.5f, 4, 0.55f, dustSeed + 17);
            const float radius = std::sqrt(px * px + py * py);
            const float border = 1.0f - smoothstep(0.75f, 0.97f, radius);
            const float thickness = density * (0.45f + 1.1f * wisps);
            const float alpha = smoothstep(0.0f, 1.6f, thickness) * (0.75f + 0.25f * wisps) * border;
            const float shade = 0.55f + 0.45f * std::clamp(lightness / std::max(density, 1e-4f), 0.0f, 1.0f)
                              - 0.12f * py;
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = toByte(shade);
            p[1] = toByte(shade * 0.98f);
            p[2] = toByte(shade * 0.95f);
            p[3] = toByte(alpha);
        }
    }
    return image;
}

// Halves an image with a 2 x 2 box filter (a 1-pixel side stays 1).
RgbaImage halve(const RgbaImage& source) {
    const int w = std::max(1, source.width / 2), h = std::max(1, source.height / 2);
    RgbaImage result{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0, count = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        const int sx = std::min(source.width - 1, 2 * x + dx);
                        const int sy = std::min(source.height - 1, 2 * y + dy);
                        sum += source.rgba[(static_cast<size_t>(sy) * source.width + sx) * 4 + c];
                        ++count;
                    }
                }
                result.rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return result;
}

// The 128-byte DDS preamble: magic, then the 124-byte header describing a
// mip-mapped DXT5 texture.
std::vector<uint8_t> ddsHeader(int width, int height, uint32_t levels, uint32_t linearSize) {
    std::vector<uint8_t> out{'D', 'D', 'S', ' '};
    putLittleEndian32(out, 124);                                       // header size
    putLittleEndian32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000); // caps, height, width, pixel format, mip count, linear size
    putLittleEndian32(out, static_cast<uint32_t>(height));
    putLittleEndian32(out, static_cast<uint32_t>(width));
    putLittleEndian32(out, linearSize);
    putLittleEndian32(out, 0); // depth
    putLittleEndian32(out, levels);
    for (int reserved = 0; reserved < 11; ++reserved)
        putLittleEndian32(out, 0);
    // Pixel format: 32 bytes, given by its FourCC.
    putLittleEndian32(out, 32);
    putLittleEndian32(out, 0x4);
    for (char c : {'D', 'X', 'T', '5'})
        out.push_back(static_cast<uint8_t>(c));
    for (int mask = 0; mask < 5; ++mask) // bit count and four channel masks: unused
        putLittleEndian32(out, 0);
    putLittleEndian32(out, 0x8 | 0x1000 | 0x400000); // complex, texture, mip-map
    for (int unused = 0; unused < 4; ++unused)      // more caps and a reserved field
        putLittleEndian32(out, 0);
    return out;
}

} // namespace

void generateDust(const std::string& resourcesDir) {
    const int flags = squish::kDxt5 | squish::kColourIterativeClusterFit | squish::kWeightColourByAlpha;

    std::vector<RgbaImage> levels{drawPuff(dustSize)};
    while (levels.back().width > 1 || levels.back().height > 1)
        levels.push_back(halve(levels.back()));

    std::vector<uint8_t> data;
    for (const RgbaImage& level : levels) {
        std::vector<uint8_t> blocks(static_cast<size_t>(squish::GetStorageRequirements(level.width, level.height, flags)));
        squish::CompressImage(level.rgba.data(), level.width, level.height, blocks.data(), flags);
        data.insert(data.end(), blocks.begin(), blocks.end());
    }

    const uint32_t linearSize = static_cast<uint32_t>(squish::GetStorageRequirements(dustSize, dustSize, flags));
    // Readers of mip-mapped files take twice the level-0 size as the data block;
    // pad with zeros so that block is complete (the chain itself is smaller).
    data.resize(std::max<size_t>(data.size(), 2 * static_cast<size_t>(linearSize)), 0);

    std::vector<uint8_t> file = ddsHeader(dustSize, dustSize, static_cast<uint32_t>(levels.size()), linearSize);
    file.insert(file.end(), data.begin(), data.end());
    writeFile(resourcesDir + "/texures/dustParticle.DDS", file);
}

} // namespace assetgen
