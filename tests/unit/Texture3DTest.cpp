/*
 * Checks the fur volume, a cube of 100 cells a side with four floats per cell, and its conversion
 * to bytes for a texture. buildVolume takes its noise from std::rand, so the alpha values depend
 * on the seed and on the order in which cells are visited. Tests that look at the noise therefore
 * seed with 1 and replay the same sequence by hand. The conversion tests build their own input and
 * need no random numbers.
 */
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Texture3D.h"

using namespace Brisvane;

namespace {

// x varies slowest and z fastest; adding 0 to 3 to the result picks red, green, blue or alpha.
// Cell (50, 50, 50) starts at (505000 + 50) x 4 = 2020200.
std::size_t voxelIndex(int x, int y, int z) {
    return ((static_cast<std::size_t>(x) * volumeSize + y) * volumeSize + z) * 4;
}

// Cells whose distance from the centre is below 0.4, computed independently:
// each of them draws one random number.
int cellsInsideTheShell() {
    int count = 0;
    for (int x = 0; x < volumeSize; ++x)
        for (int y = 0; y < volumeSize; ++y)
            for (int z = 0; z < volumeSize; ++z) {
                const float dx = std::abs(x - 50) / 50.0f;
                const float dy = std::abs(y - 50) / 50.0f;
                const float dz = std::abs(z - 50) / 50.0f;
                // Strictly below: a cell 20 steps from the centre along one axis has distance 0.4
                // and draws nothing. A single cell judged differently from buildVolume would put
                // the count out of step.
                if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.4f)
                    ++count;
            }
    return count;
}

// The volume is expensive; build it once for all tests that only look at it.
const std::vector<float>& furVolume() {
    // Built on the first call, which also reseeds the shared generator and draws from it. Don't
    // call this between a test's own std::srand and the draws that depend on it.
    static const std::vector<float> volume = [] {
        std::srand(1);
        return buildVolume(0);
    }();
    return volume;
}

} // namespace

TEST(BuildVolume, HasOneRgbaValuePerCell) {
    EXPECT_EQ(furVolume().size(), 100u * 100u * 100u * 4u);
}

TEST(BuildVolume, CentreIsDense) {
    const float alpha = furVolume()[voxelIndex(50, 50, 50) + 3];
    // The centre has a base of 0.6, and the noise adds at least 0 and less than 0.2.
    EXPECT_GE(alpha, 0.6f);
    EXPECT_LT(alpha, 0.8f);
}

TEST(BuildVolume, OuterShellAndCornersAreEmpty) {
    EXPECT_EQ(furVolume()[voxelIndex(50, 50, 70) + 3], 0.0f); // d = 0.4 exactly
    EXPECT_EQ(furVolume()[voxelIndex(0, 0, 0) + 3], 0.0f);
    EXPECT_EQ(furVolume()[voxelIndex(99, 99, 99) + 3], 0.0f);
    EXPECT_EQ(furVolume()[voxelIndex(50, 50, 0) + 3], 0.0f);
}

TEST(BuildVolume, ShellFadesOutwards) {
    // d = 0.32, 0.36, 0.38 along z: the ramp falls faster than the noise can rise.
    const float inner = furVolume()[voxelIndex(50, 50, 66) + 3];
    const float outer = furVolume()[voxelIndex(50, 50, 69) + 3];
    EXPECT_GT(inner, 0.0f);
    EXPECT_LT(inner, 0.48f + 0.2f);
    // Noise only adds, so the ramp's own 0.06 is the floor; the 1e-5 leaves room for rounding.
    EXPECT_GE(outer, 0.06f - 1e-5f);
    EXPECT_LT(outer, 0.06f + 0.2f);
}

TEST(BuildVolume, ColourFollowsTheVolumeKind) {
    struct Case {
        int kind;
        float r, g, b;
    };
    // Kinds outside 0 to 3, negative ones included, share the plain grey.
    const Case cases[] = {{0, 0.8f, 0.8f, 0.8f}, {1, 0.2f, 0.2f, 0.2f}, {2, 0.5f, 0.2f, 0.2f},
                          {3, 0.4f, 0.3f, 0.0f}, {4, 0.5f, 0.5f, 0.5f}, {-1, 0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        const std::vector<float> volume = buildVolume(c.kind);
        // The corner cell has zero alpha, yet it must carry the colour too.
        for (const std::size_t cell : {voxelIndex(0, 0, 0), voxelIndex(50, 50, 50), voxelIndex(12, 34, 56)}) {
            EXPECT_EQ(volume[cell + 0], c.r) << "kind " << c.kind;
            EXPECT_EQ(volume[cell + 1], c.g) << "kind " << c.kind;
            EXPECT_EQ(volume[cell + 2], c.b) << "kind " << c.kind;
        }
    }
}

TEST(BuildVolume, DrawsOneRandomNumberPerCellInsideTheShell) {
    const int draws = cellsInsideTheShell();
    std::srand(1);
    buildVolume(2);
    // The volume is thrown away; only how far the build advanced the generator matters. The next
    // number shows it, since one draw more or less would give another place in the sequence.
    const int nextAfterBuild = std::rand();

    std::srand(1);
    for (int i = 0; i < draws; ++i)
        std::rand();
    EXPECT_EQ(std::rand(), nextAfterBuild) << "expected " << draws << " draws";
}

TEST(BuildVolume, NoiseFollowsTheRandomSequence) {
    // The centre cell's noise is the draw made for it in x, y, z order.
    std::srand(1);
    int draw = 0;
    int centreDraw = -1;
    // The break below leaves only the z loop, so the two outer loops stop on centreDraw as well.
    for (int x = 0; x < volumeSize && centreDraw < 0; ++x)
        for (int y = 0; y < volumeSize && centreDraw < 0; ++y)
            for (int z = 0; z < volumeSize; ++z) {
                const float dx = std::abs(x - 50) / 50.0f, dy = std::abs(y - 50) / 50.0f, dz = std::abs(z - 50) / 50.0f;
                // Cells outside the shell must be passed over without a draw, or each later cell
                // would get the wrong number.
                if (std::sqrt(dx * dx + dy * dy + dz * dz) >= 0.4f)
                    continue;
                const int value = std::rand();
                if (x == 50 && y == 50 && z == 50) {
                    centreDraw = value;
                    break;
                }
                ++draw;
            }
    // A draw ending in 500 gives 0.5 x 0.2 + 0.6 = 0.7. This matches the shared volume only
    // because that was seeded with 1 too.
    const float expected = static_cast<float>(centreDraw % 1000) * 0.001f * 0.2f + 0.6f;
    EXPECT_FLOAT_EQ(furVolume()[voxelIndex(50, 50, 50) + 3], expected);
}

TEST(VolumeComponentToByte, TruncatesTowardZero) {
    struct Case {
        float component;
        int byte;
    };
    // 0.5 x 255 = 127.5 becomes 127 and 0.7998 x 255 = 203.9 becomes 203, where rounding would
    // give 128 and 204.
    const Case cases[] = {{0.8f, 204}, {0.2f, 51}, {0.5f, 127}, {0.4f, 102}, {0.3f, 76},
                          {0.0f, 0},   {1.0f, 255}, {0.7998f, 203}, {0.6f, 153}};
    for (const Case& c : cases)
        EXPECT_EQ(volumeComponentToByte(c.component), c.byte) << c.component;
}

TEST(VolumeComponentToByte, OutOfRangeValuesAreClamped) {
    EXPECT_EQ(volumeComponentToByte(-0.5f), 0);
    EXPECT_EQ(volumeComponentToByte(2.0f), 255);
    // NaN fails every ordered comparison and has no defined conversion to an integer, so it needs
    // a settled result.
    EXPECT_EQ(volumeComponentToByte(std::nanf("")), 0);
}

TEST(VolumeToTexels, OrdersTexelsZThenXThenY) {
    // Mark each cell with its own coordinates to see where it lands.
    std::vector<float> volume(static_cast<std::size_t>(volumeSize) * volumeSize * volumeSize * 4);
    for (int x = 0; x < volumeSize; ++x)
        for (int y = 0; y < volumeSize; ++y)
            for (int z = 0; z < volumeSize; ++z) {
                float* cell = &volume[voxelIndex(x, y, z)];
                // The extra 0.001 adds about a quarter of a byte step, so truncation gives x even
                // if x / 255 was rounded down.
                cell[0] = x / 255.0f + 0.001f;
                cell[1] = y / 255.0f + 0.001f;
                cell[2] = z / 255.0f + 0.001f;
                cell[3] = 1.0f;
            }
    const std::vector<unsigned char> texels = volumeToTexels(volume);
    ASSERT_EQ(texels.size(), volume.size());
    const int probes[][3] = {{0, 0, 0}, {1, 2, 3}, {99, 0, 0}, {0, 99, 0}, {0, 0, 99}, {12, 34, 56}};
    for (const auto& p : probes) {
        // Here z is slowest and y fastest: cell (1, 2, 3) is texel 30000 + 100 + 2 = 30102, while
        // in the volume it is cell 10203.
        const std::size_t texel = (static_cast<std::size_t>(p[2]) * 10000 + p[0] * 100 + p[1]) * 4;
        EXPECT_EQ(texels[texel + 0], p[0]);
        EXPECT_EQ(texels[texel + 1], p[1]);
        EXPECT_EQ(texels[texel + 2], p[2]);
        EXPECT_EQ(texels[texel + 3], 255);
    }
}
